/*
 * Forwards the calls on windows and components to the toolkit through the handles the reader
 * attaches. Without a handle, queries give an empty or default value and commands do nothing, so
 * callers need not tell timers from controls first. The window owns its components in creation
 * order, and lookups walk that list. Parent, Children and the pointers handed out are plain
 * references into it, valid while the window lives.
 */
#include "config_ui/window/DescribedWindow.h"

#include "config_ui/controls/MyBevel.h"
#include "config_ui/controls/MyButton.h"
#include "config_ui/controls/MyMemo.h"
#include "config_ui/controls/MyShape.h"
#include "config_ui/controls/pictures/PicturePreview.h"
#include "config_ui/controls/pictures/ThumbnailGrid.h"
#include "platform/core/text/Text.h"

namespace qlc {

TComponent::TComponent(std::string className, std::string name)
    : m_className(std::move(className))
    , m_name(std::move(name))
{
}

// Defined here because the header only forward-declares the classes that the unique_ptr members
// delete.
TComponent::~TComponent() = default;

bool TComponent::Is(std::string_view className) const
{
    // Compares the whole name, ignoring case, and knows no inheritance: a "TMyShape" is not a
    // "TShape".
    return SameText(m_className, className);
}

Rect TComponent::Bounds() const
{
    return m_handle ? m_handle->Bounds() : Rect {};
}

Rect TComponent::WindowBounds() const
{
    return m_handle ? m_handle->WindowBounds() : Rect {};
}

bool TComponent::Visible() const
{
    return m_handle ? m_handle->Visible() : false;
}

void TComponent::SetVisible(bool on)
{
    if (m_handle)
        m_handle->SetVisible(on);
}

bool TComponent::Enabled() const
{
    // A timer's own flag takes precedence over a handle.
    if (m_timer)
        return m_timer->Enabled;
    return m_handle ? m_handle->Enabled() : false;
}

void TComponent::SetEnabled(bool on)
{
    if (m_timer)
        m_timer->Enabled = on;
    if (m_handle)
        m_handle->SetEnabled(on);
}

void TComponent::Repaint()
{
    if (m_handle)
        m_handle->Repaint();
}

void TComponent::SetReadOnly(bool on)
{
    if (m_handle)
        m_handle->SetReadOnly(on);
}

void TComponent::SetCaption(const std::string& text)
{
    // Text for a class without a caption is dropped; HasCaption tells beforehand.
    if (m_setCaption)
        m_setCaption(text);
}

void TComponent::Click()
{
    if (OnClick)
        OnClick(*this);
}

void TComponent::SetHandle(std::unique_ptr<TControlHandle> handle)
{
    m_handle = std::move(handle);
}

void TComponent::SetCaptionAccess(
    std::function<std::string()> get, std::function<void(const std::string&)> set)
{
    m_getCaption = std::move(get);
    m_setCaption = std::move(set);
}

TfmQLCOnfigWindow::TfmQLCOnfigWindow() = default;

TfmQLCOnfigWindow::~TfmQLCOnfigWindow()
{
    // The widgets go first: they refer to the components' objects.
    m_handle.reset();
}

std::string TfmQLCOnfigWindow::Caption() const
{
    return m_handle ? m_handle->Caption() : std::string(DefaultCaption);
}

void TfmQLCOnfigWindow::SetCaption(const std::string& caption)
{
    if (m_handle)
        m_handle->SetCaption(caption);
}

int TfmQLCOnfigWindow::ClientWidth() const
{
    return m_handle ? m_handle->ClientWidth() : 0;
}

int TfmQLCOnfigWindow::ClientHeight() const
{
    return m_handle ? m_handle->ClientHeight() : 0;
}

// Unnamed components are skipped, so an empty name finds nothing. Of two components with the same
// name, the one created first is returned.
TComponent* TfmQLCOnfigWindow::FindComponent(std::string_view name) const
{
    for (const auto& c : m_components)
        if (!c->Name().empty() && SameText(c->Name(), name))
            return c.get();
    return nullptr;
}

std::vector<TComponent*> TfmQLCOnfigWindow::TopLevelControls() const
{
    std::vector<TComponent*> out;
    // Timers have no handle and are left out here.
    for (const auto& c : m_components)
        if (c->IsControl() && !c->Parent)
            out.push_back(c.get());
    return out;
}

Bitmap TfmQLCOnfigWindow::RenderToImage()
{
    return m_handle ? m_handle->Render() : Bitmap {};
}

void TfmQLCOnfigWindow::ShowModal()
{
    if (m_handle)
        m_handle->ShowModal();
}

void TfmQLCOnfigWindow::Close()
{
    if (m_handle)
        m_handle->Close();
}

TComponent& TfmQLCOnfigWindow::AddComponent(std::unique_ptr<TComponent> component)
{
    m_components.push_back(std::move(component));
    // The reference stays valid as the list grows, because the vector moves the pointers and not
    // the components.
    return *m_components.back();
}

void TfmQLCOnfigWindow::SetHandle(std::unique_ptr<TWindowHandle> handle)
{
    // Replacing a handle destroys the previous one and its hold on the widgets.
    m_handle = std::move(handle);
}

} // namespace qlc
