/*
 * Accumulates the shapes in a single region first, so pixels under several shapes need only one
 * copy.
 */
#include "transitions/ComplexRegion.h"

namespace qlc {

namespace reference {

void CopyThroughUnion(Bitmap& Target, const Bitmap& Incoming, std::span<const Region> shapes)
{
    Region all;
    for (const Region& s : shapes)
        all.UnionWith(s);
    qlc::CopyThroughRegion(Target, Incoming, all);
}

} // namespace reference

} // namespace qlc
