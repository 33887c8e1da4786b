#pragma once
// Shape reveals: the incoming picture shows through one shape, or a few
// shapes combined, that grow or shrink with the progress.
#include <span>

#include "transitions/Catalogue.h"

namespace qlc {

// The ids this family draws and their procedures.
std::span<const TEffectEntry> ShapeEffects();

} // namespace qlc
