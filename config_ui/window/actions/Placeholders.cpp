#include "config_ui/window/actions/Placeholders.h"

#include "config_ui/window/DescribedWindow.h"
#include "package/settings/ProjectSettings.h"
#include "platform/core/text/Text.h"

#include <vector>

namespace qlc {

namespace {

// Every occurrence of what in text replaced by with, left to right; the
// replacement is not searched again.
std::string ReplacedEvery(const std::string& text, const std::string& what, const std::string& with)
{
    std::string out;
    size_t from = 0;
    for (size_t at; (at = text.find(what, from)) != std::string::npos; from = at + what.size())
        out.append(text, from, at - from).append(with);
    return out.append(text, from, std::string::npos);
}

std::string DoubledQuotes(const std::string& value)
{
    return ReplacedEvery(value, "'", "''");
}

std::string Filled(
    std::string text, const std::string& name, const std::string& company, const std::string& web)
{
    text = ReplacedEvery(text, "<ScreensaverName>", name);
    text = ReplacedEvery(text, "<CompanyName>", company);
    return ReplacedEvery(text, "<Website>", web);
}

// The project's three values as shown in captions (UTF-8).
struct ShownValues {
    std::string name, company, web;
};

// Controls placed on the window or on one panel, in child order.
void FillControls(const std::vector<TComponent*>& controls, const ShownValues& v)
{
    for (TComponent* c : controls) {
        if (c->Is("TLabel") || c->Is("TBitBtn") || c->Is("TMyButton") || c->Is("TMyMemo"))
            c->SetCaption(Filled(c->Caption(), v.name, v.company, v.web));
        else if (c->Is("TPanel"))
            FillControls(c->Children, v);
    }
}

} // namespace

std::string FillPlaceholderText(const std::string& text, const TQLCProject& project)
{
    // A parameter is used as it stands (an address, a window name): the
    // values go in unchanged.
    const TQLCSetting& s = project.Setting;
    return Filled(text, s.ProductName, s.Publisher, s.Website);
}

void FillPlaceholders(TfmQLCOnfigWindow& window, const TQLCProject& project)
{
    // Captions are UTF-8; the project's texts are Windows-1252. Captions show
    // each single quote of the values doubled.
    const TQLCSetting& s = project.Setting;
    const ShownValues v { DoubledQuotes(Cp1252ToUtf8(s.ProductName)),
        DoubledQuotes(Cp1252ToUtf8(s.Publisher)), DoubledQuotes(Cp1252ToUtf8(s.Website)) };
    window.SetCaption(Filled(window.Caption(), v.name, v.company, v.web));
    FillControls(window.TopLevelControls(), v);
}

} // namespace qlc
