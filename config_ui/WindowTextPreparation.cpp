/*
 * Rewrites a form's stored lines into one text for the window reader, judging each line by its
 * leading characters alone and without tracking which object it belongs to.
 */
#include "config_ui/WindowTextPreparation.h"

#include "config_ui/UIDescription.h"
#include "platform/core/Text.h"

namespace qlc {

namespace {

bool StartsWithNoCase(const std::string& line, std::string_view prefix)
{
    return line.size() >= prefix.size() && SameText(std::string_view(line).substr(0, prefix.size()), prefix);
}

} // namespace

std::string PrepareWindowText(const TQLForm& form)
{
    std::string out = "object " + form.Name + ": TfmQLConfigWindow";
    bool visibleSeen = false;
    for (size_t i = 1; i < form.Lines.size(); ++i) {
        const std::string& line = form.Lines[i];
        const std::string t = Trim(line);
        // The test is case-sensitive: "OnClick = X" has a capital in third place and goes, while
        // "Online = 1" has a lower-case letter there and stays.
        if (t.size() >= 2 && t[0] == 'O' && t[1] == 'n' && !(t.size() > 2 && t[2] >= 'a' && t[2] <= 'z'))
            continue;
        if (StartsWithNoCase(t, "BORDERICONS") || StartsWithNoCase(t, "BORDERSTYLE")
            || StartsWithNoCase(t, "FORMSTYLE"))
            continue;
        if (!visibleSeen && StartsWithNoCase(t, "VISIBLE")) {
            visibleSeen = true;
            continue;
        }
        out += "\r\n";
        out += line;
    }
    return out;
}

} // namespace qlc
