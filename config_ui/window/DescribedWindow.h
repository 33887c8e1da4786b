#pragma once
// A window built from a window text, with every component it owns.
//
// TfmQLCOnfigWindow is the class every described window is built as. The
// toolkit widgets behind the window and its controls are reached through
// the handle interfaces below, which the window reader implements.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "config_ui/forms/FormParent.h"
#include "platform/gfx/Bitmap.h"

namespace qlc {

class TMyBevel;
class TMyButton;
class TMyMemo;
class TMyShape;
class TQLThumbnail2;
class TQLPreview;

// The toolkit side of one control.
class TControlHandle {
public:
    virtual ~TControlHandle() = default;
    // In the parent control's client area, and in the window's client area.
    virtual Rect Bounds() const = 0;
    virtual Rect WindowBounds() const = 0;
    virtual bool Visible() const = 0;
    virtual void SetVisible(bool on) = 0;
    virtual bool Enabled() const = 0;
    virtual void SetEnabled(bool on) = 0;
    virtual void Repaint() = 0;
    // Edits only; other controls ignore it.
    virtual void SetReadOnly(bool on) { (void)on; }
};

// A non-visual timer: it only keeps its two properties.
class TTimer {
public:
    bool Enabled = true;
    int32_t Interval = 1000;
};

// One component of a described window.
class TComponent {
public:
    TComponent(std::string className, std::string name);
    ~TComponent();
    TComponent(const TComponent&) = delete;
    TComponent& operator=(const TComponent&) = delete;

    // The class as the class table spells it ("TLabel"), whatever case the text used.
    const std::string& ClassName() const { return m_className; }
    const std::string& Name() const { return m_name; }
    bool Is(std::string_view className) const;
    int32_t Tag = 0;
    // The control it is placed in; nullptr for one placed on the window.
    TComponent* Parent = nullptr;
    std::vector<TComponent*> Children; // controls placed in this one, in creation order

    bool IsControl() const { return m_handle != nullptr; }
    Rect Bounds() const;
    Rect WindowBounds() const;
    bool Visible() const;
    void SetVisible(bool on);
    bool Enabled() const;
    void SetEnabled(bool on);
    void Repaint();
    // Edits: whether the user may type into it.
    void SetReadOnly(bool on);

    // Caption, or Text for edits and memos; HasCaption says whether the class has either.
    bool HasCaption() const { return static_cast<bool>(m_setCaption); }
    std::string Caption() const { return m_getCaption ? m_getCaption() : std::string(); }
    void SetCaption(const std::string& text);

    // The click handler; Click() runs it (the controls call it when clicked).
    std::function<void(TComponent&)> OnClick;
    void Click();

    // The component's own object, when its class has one.
    TMyButton* MyButton() const { return m_myButton.get(); }
    TMyMemo* MyMemo() const { return m_myMemo.get(); }
    TMyShape* Shape() const { return m_shape.get(); } // TShape and TMyShape
    TMyBevel* Bevel() const { return m_bevel.get(); }
    TQLThumbnail2* Thumbnail() const { return m_thumbnail.get(); }
    TQLPreview* Preview() const { return m_preview.get(); }
    TTimer* Timer() const { return m_timer.get(); }

    // For the reader, which builds the component.
    void SetHandle(std::unique_ptr<TControlHandle> handle);
    TControlHandle* Handle() const { return m_handle.get(); }
    void SetCaptionAccess(std::function<std::string()> get, std::function<void(const std::string&)> set);
    std::unique_ptr<TMyButton> m_myButton;
    std::unique_ptr<TMyMemo> m_myMemo;
    std::unique_ptr<TMyShape> m_shape;
    std::unique_ptr<TMyBevel> m_bevel;
    std::unique_ptr<TQLThumbnail2> m_thumbnail;
    std::unique_ptr<TQLPreview> m_preview;
    std::unique_ptr<TTimer> m_timer;

private:
    std::string m_className;
    std::string m_name;
    std::unique_ptr<TControlHandle> m_handle;
    std::function<std::string()> m_getCaption;
    std::function<void(const std::string&)> m_setCaption;
};

// The toolkit side of the window.
class TWindowHandle {
public:
    virtual ~TWindowHandle() = default;
    virtual std::string Caption() const = 0;
    virtual void SetCaption(const std::string& caption) = 0;
    virtual int ClientWidth() const = 0;
    virtual int ClientHeight() const = 0;
    // The client area as it is drawn now, laid out at its current size.
    virtual Bitmap Render() = 0;
    // Shows the window modally (window rules applied first: frame, caption
    // buttons, maximised, centred on the screen that holds the mouse, on top
    // of its owner); returns when it is closed.
    virtual void ShowModal() = 0;
    virtual void Close() = 0;
};

class TfmQLCOnfigWindow : public TfmQLFormParent {
public:
    // The built-in look, before any description is read.
    static constexpr int DefaultWidth = 588;
    static constexpr int DefaultHeight = 478;
    static constexpr const char* DefaultCaption = "fmQLCOnfigWindow";
    static constexpr const char* DefaultFontName = "MS Sans Serif";
    static constexpr int DefaultFontHeight = -11;

    TfmQLCOnfigWindow();
    ~TfmQLCOnfigWindow() override;

    std::string Name;
    int32_t Tag = 0;
    int32_t CurrentIndex = 0;
    // The window it was opened from (a "Show window" command), which it is
    // shown on top of; nullptr for the first window.
    TfmQLCOnfigWindow* Owner = nullptr;

    std::string Caption() const;
    void SetCaption(const std::string& caption);
    int ClientWidth() const;
    int ClientHeight() const;

    // Every component the window owns, in creation order.
    const std::vector<std::unique_ptr<TComponent>>& Components() const { return m_components; }
    // The first component of that name, ignoring case; nullptr when none.
    TComponent* FindComponent(std::string_view name) const;
    // Controls placed directly on the window, in creation order.
    std::vector<TComponent*> TopLevelControls() const;

    // The client area as a picture, pixels 0x00RRGGBB.
    Bitmap RenderToImage();
    void ShowModal();
    void Close();

    // For the reader.
    TComponent& AddComponent(std::unique_ptr<TComponent> component);
    void SetHandle(std::unique_ptr<TWindowHandle> handle);
    TWindowHandle* Handle() const { return m_handle.get(); }

private:
    std::vector<std::unique_ptr<TComponent>> m_components;
    // Declared after the components: released first, the widgets go before the objects they show.
    std::unique_ptr<TWindowHandle> m_handle;
};

} // namespace qlc
