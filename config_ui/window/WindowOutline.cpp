/*
 * Parses a prepared window text and walks the object tree depth first, collecting the caption and
 * one entry per nested object, with no widget created.
 */
#include "config_ui/window/WindowOutline.h"

#include "config_ui/forms/FormText.h"
#include "config_ui/window/DescribedWindow.h"
#include "config_ui/window/WindowReader.h"
#include "platform/core/text/Text.h"

namespace qlc {

namespace {

void OutlineChildren(const form::Object& object, WindowOutline& outline)
{
    for (const form::Object& child : object.Children) {
        std::string className;
        // The entry takes the table's spelling rather than the text's; a name still empty after
        // the search means no class matched.
        for (const std::string_view available : AvailableClasses())
            if (SameText(available, child.ClassName))
                className = available;
        if (className.empty())
            throw WindowReadError(child.Line, "class " + child.ClassName + " is not available");
        outline.controls.push_back({ className, child.Name });
        OutlineChildren(child, outline);
    }
}

} // namespace

WindowOutline OutlineWindow(std::string_view preparedText)
{
    const form::Object root = ParseWindowText(preparedText);
    WindowOutline outline;
    outline.caption = TfmQLCOnfigWindow::DefaultCaption;
    // Only the root's own properties count. A later string Caption replaces an earlier one.
    for (const form::Property& p : root.Properties)
        if (SameText(p.Path, "Caption") && p.GetValue().Kind == form::ValueKind::String)
            outline.caption = p.GetValue().Text;
    OutlineChildren(root, outline);
    return outline;
}

} // namespace qlc
