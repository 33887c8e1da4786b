#pragma once
// TQLPreview: an image control that shows one picture file scaled to its
// size. Here: its published properties and the picture it holds.
#include <functional>
#include <string>

#include "platform/gfx/Bitmap.h"

namespace qlc {

class TQLPreview {
public:
    std::string FileName; // the path last shown
    bool Stretch = false;
    bool Center = false;

    const Bitmap& Picture() const { return m_picture; }
    void SetPicture(Bitmap picture);

    std::function<void()> OnChange; // the widget repaints

private:
    Bitmap m_picture;
};

} // namespace qlc
