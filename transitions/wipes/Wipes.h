#pragma once
// Block-copy wipes, slides, expands, quarters and pushes.
#include <span>

#include "transitions/Catalogue.h"

namespace qlc {

// The ids this family draws and their procedures.
std::span<const TEffectEntry> WipeEffects();

} // namespace qlc
