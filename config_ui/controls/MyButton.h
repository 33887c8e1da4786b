#pragma once
// TMyButton: a button drawn entirely from pictures (up, down, over and
// disabled), with an optional caption over them.
//
// This class holds the button's state and rules; the widget that shows it
// (in MyButton.cpp) forwards mouse and key events here and paints what
// Look() and PictureToDraw() say.
#include <cstdint>
#include <functional>
#include <string>

#include "platform/gfx/Bitmap.h"

namespace qlc {

enum class MouseButton { Left, Right, Middle };

class TMyButton {
public:
    // What a paint shows.
    enum class Look { Up, Over, Down, Disabled };
    // What stands in for a missing picture.
    enum class Face {
        Picture, // the picture PictureToDraw() returns
        PushButton, // the system's push-button face over the whole button
        SunkenEdge, // a sunken outer edge around the whole button
    };

    std::string Caption; // "&" marks the accelerator letter
    int Width = 0;
    int Height = 0;

    const Bitmap& ButtonUp() const { return m_up; }
    const Bitmap& ButtonDown() const { return m_down; }
    const Bitmap& ButtonOver() const { return m_over; }
    const Bitmap& ButtonDisable() const { return m_disable; }
    void SetButtonUp(const Bitmap& picture);
    void SetButtonDown(const Bitmap& picture);
    void SetButtonOver(const Bitmap& picture);
    void SetButtonDisable(const Bitmap& picture);

    bool AutoSize() const { return m_autoSize; }
    void SetAutoSize(bool on);
    bool ShowCaption() const { return m_showCaption; }
    void SetShowCaption(bool on);
    bool Transparent() const { return m_transparent; }
    void SetTransparent(bool on);
    // Ignored unless AllowDown is on.
    bool Down() const { return m_down_; }
    void SetDown(bool on);
    // Switching it off while Down is on clears Down.
    bool AllowDown() const { return m_allowDown; }
    void SetAllowDown(bool on);
    bool Enabled() const { return m_enabled; }
    void SetEnabled(bool on);
    // Visible and on a showing parent (the window keeps it up to date).
    bool Visible = true;

    bool Pressed() const { return m_pressed; }
    bool MouseInControl() const { return m_mouseInControl; }

    // Mouse rules. MouseUp raises OnClick when the release is over the button.
    void MouseDown(MouseButton button);
    void MouseUp(MouseButton button, bool overButton);
    void MouseEnter();
    void MouseLeave();
    // A dialog character: when it is the caption's accelerator and the
    // button is enabled, visible and on a showing parent, the button is
    // clicked and the character consumed (true).
    bool DialogChar(char32_t ch);
    void Click();

    // Paint rules: AutoSize first (the size of ButtonUp), then the look and
    // the picture to draw for it.
    void ApplyAutoSize();
    Look CurrentLook() const;
    Face FaceToDraw() const;
    // The picture for FaceToDraw() == Face::Picture; empty otherwise.
    const Bitmap& PictureToDraw() const;
    // The caption is drawn when ShowCaption is on and the button enabled.
    bool CaptionShown() const { return m_showCaption && m_enabled; }

    std::function<void()> OnClick;
    std::function<void()> OnRepaint; // the widget repaints
    std::function<void()> OnResize; // AutoSize changed Width or Height

private:
    void Repaint();

    Bitmap m_up, m_down, m_over, m_disable;
    bool m_autoSize = true;
    bool m_showCaption = false;
    bool m_transparent = true;
    bool m_down_ = false;
    bool m_allowDown = false;
    bool m_enabled = true;
    bool m_pressed = false;
    bool m_mouseInControl = false;
};

// The accelerator letter of a caption: the character after a single "&"
// ("&&" stands for "&"); 0 when there is none.
char32_t AcceleratorOf(const std::string& caption);
// Whether ch is that accelerator, ignoring letter case.
bool IsAccelerator(char32_t ch, const std::string& caption);

} // namespace qlc
