/*
 * Builds the union by asking shapeAt for a new shape at each grid centre and uniting them one by
 * one, in the same centre order as the span-based StampedUnion.
 */
#include "transitions/shapes/Tiles.h"

namespace qlc::reference {

Region StampedUnion(const std::function<Region(int32_t, int32_t)>& shapeAt, std::span<const int32_t> xs,
    std::span<const int32_t> ys)
{
    Region result;
    bool first = true;
    for (const int32_t x : xs)
        for (const int32_t y : ys) {
            // The first shape is assigned, not united; without centres the result stays a default
            // Region.
            if (first)
                result = shapeAt(x, y);
            else
                result.UnionWith(shapeAt(x, y));
            first = false;
        }
    return result;
}

} // namespace qlc::reference
