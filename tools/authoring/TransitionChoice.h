#pragma once
// The transitions a user picks for a screensaver, written the way a person
// would: ids, ranges of ids and effect names from the catalogue.
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace qlc::authoring {

class TransitionChoiceError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Reads a comma-separated list whose entries are ids ("12"), ranges of ids
// ("20-30") and effect names as `qlcsaver --list-transitions` prints them,
// in any letter case ("fade"). Returns the ids in the order given, each
// once. Throws TransitionChoiceError naming an entry it cannot read, an id
// outside 1 to 169, a name the catalogue lacks, or an empty list.
std::vector<int> ParseTransitionChoice(std::string_view text);

// The ids as the TransitionEffects setting stores them: "1,5,9".
std::string TransitionEffectsValue(const std::vector<int>& ids);

} // namespace qlc::authoring
