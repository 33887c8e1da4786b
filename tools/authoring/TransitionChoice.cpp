/*
 * Turns a typed list into effect ids, and ids into the setting's text. Each entry is tried as a
 * number, then as a range, then as a name; the first reading that fits wins, and an entry that
 * fits none ends the parse with an exception.
 */
#include "tools/authoring/TransitionChoice.h"

#include "platform/core/text/Text.h"
#include "transitions/Catalogue.h"

#include <algorithm>
#include <charconv>
#include <optional>

namespace qlc::authoring {
namespace {

// A whole decimal number, or nothing.
std::optional<int> Number(std::string_view text)
{
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The end check rejects leftovers such as "12x". A minus sign is accepted, so "-5" is read as
    // a number and fails in CheckedId; a number too large for int counts as no number.
    if (text.empty() || ec != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

int CheckedId(int id, std::string_view entry)
{
    if (id < 1 || id > kEffectCount)
        throw TransitionChoiceError("no transition " + std::to_string(id) + " in \"" + std::string(entry)
            + "\" (ids run from 1 to " + std::to_string(kEffectCount) + ")");
    return id;
}

std::optional<int> IdOfName(std::string_view name)
{
    // The table is indexed by id, so the search starts at 1, not 0.
    for (int id = 1; id <= kEffectCount; ++id)
        if (SameText(EffectTable()[static_cast<size_t>(id)].Name, name))
            return id;
    return std::nullopt;
}

} // namespace

std::vector<int> ParseTransitionChoice(std::string_view text)
{
    std::vector<int> ids;
    auto add = [&](int id) {
        if (std::find(ids.begin(), ids.end(), id) == ids.end())
            ids.push_back(id);
    };
    for (const std::string& piece : Split(text, ',')) {
        const std::string entry = Trim(piece);
        // Empty entries are skipped: "1,,5" gives 1 and 5, while "," alone ends at the check for
        // an empty list.
        if (entry.empty())
            continue;
        if (const auto id = Number(entry)) {
            add(CheckedId(*id, entry));
            continue;
        }
        // No effect name holds a '-', so a dash between two numbers is a range.
        const size_t dash = entry.find('-');
        if (dash != std::string::npos) {
            const auto first = Number(Trim(entry.substr(0, dash)));
            const auto last = Number(Trim(entry.substr(dash + 1)));
            if (first && last) {
                if (*first > *last)
                    throw TransitionChoiceError("the range \"" + entry + "\" runs backwards");
                // Both ends are checked before the first id is added, so "160-300" fails at once.
                // Overlaps are dropped by add: "3-5,4-6" gives 3, 4, 5, 6.
                for (int id = CheckedId(*first, entry); id <= CheckedId(*last, entry); ++id)
                    add(id);
                continue;
            }
        }
        if (const auto id = IdOfName(entry)) {
            add(*id);
            continue;
        }
        throw TransitionChoiceError(
            "no transition named \"" + entry + "\" (qlcsaver --list-transitions lists the ids and names)");
    }
    if (ids.empty())
        throw TransitionChoiceError("no transition given");
    return ids;
}

std::string TransitionEffectsValue(const std::vector<int>& ids)
{
    std::string value;
    for (const int id : ids)
        value += (value.empty() ? "" : ",") + std::to_string(id);
    return value;
}

} // namespace qlc::authoring
