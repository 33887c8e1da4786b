#pragma once
// TQLPreview: a configuration window's preview of one picture, without any
// toolkit. ShowFile resamples the picture once to the control's size; the
// control paints that bitmap, stretched when it has been resized since.
#include <functional>
#include <string>

#include "platform/gfx/Bitmap.h"

namespace qlc {

class TQLPreview {
public:
    // The path last shown.
    std::string FileName;
    // How the image control draws a picture of another size: stretched over
    // the control, else centred, else at the top-left corner. ShowFile
    // switches stretching on.
    bool Stretch = false;
    bool Center = false;
    // Called after the picture changed (the control repaints).
    std::function<void()> OnChange;

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    // The control's size; the bitmap already made keeps its size.
    void SetSize(int width, int height);

    // A container (".QLP") shows its picture (a container that does not load
    // shows what was read of it, else a blank bitmap); a plain picture
    // (IsPlainPictureFile) is resampled bilinearly to Width x Height without
    // keeping its proportions; any other kind gives a blank (white) bitmap.
    // A plain picture that cannot be read raises PictureError (FileName is
    // already set; the previous bitmap stays).
    void ShowFile(const std::string& path);

    // Width x Height as of the last ShowFile; empty before the first.
    const Bitmap& Picture() const { return m_picture; }
    // A picture given by the window's description (its image data).
    void SetPicture(Bitmap picture);
    // Draws Picture stretched over the whole target (nearest pixels); false,
    // drawing nothing, when there is no picture yet.
    bool Paint(Bitmap& target) const;

private:
    int m_width = 105;
    int m_height = 105;
    Bitmap m_picture;
};

} // namespace qlc
