/*
 * Renders a described window to a bitmap or shows it modally, translating its settings into the
 * toolkit's rules just before it opens.
 */
#include "config_ui/window/reader/WindowHandle.h"

#include "config_ui/window/reader/ControlLayout.h"

namespace qlc::windowreader {

Bitmap WidgetWindowHandle::Render()
{
    m_root->Polish();
    // Must come before the grab, which would otherwise catch children not yet laid out.
    for (auto& s : m_states)
        if (s->cls & kContainers)
            LayoutChildren(*s);
    return m_root->Grab();
}

void WidgetWindowHandle::ShowModal()
{
    WindowRules rules;
    rules.NoFrame = m_window.NoFrame;
    rules.Sizeable = m_window.Sizeable;
    rules.ShowButtons = m_window.ShowButtons;
    rules.MaximizeButton = m_window.MaximizeButton;
    rules.MinimizeButton = m_window.MinimizeButton;
    rules.MaximizeOnShow = m_window.MaximizeOnShow;
    // A blend value of 51 gives opacity 0.2; without alphaBlend the rules keep their default.
    if (RootState().alphaBlend)
        rules.Opacity = RootState().alphaBlendValue / 255.0;
    const ClientWindow* owner = nullptr;
    if (m_window.Owner)
        if (auto* handle = dynamic_cast<WidgetWindowHandle*>(m_window.Owner->Handle()))
            owner = &handle->Root();
    m_root->ShowModal(rules, owner);
}

} // namespace qlc::windowreader
