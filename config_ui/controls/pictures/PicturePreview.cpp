/*
 * Loads a picture according to its file kind, resamples it to the control's size and draws it on
 * request. ShowFile works on local bitmaps and replaces m_picture only at the end, before
 * OnChange, so an exception on the way leaves the previous picture in place.
 */
#include "config_ui/controls/pictures/PicturePreview.h"

#include <algorithm>

#include "animation/AnimationEngine.h"
#include "package/container/Container.h"
#include "platform/core/text/Text.h"
#include "platform/gfx/pictures/Picture.h"

namespace qlc {

namespace {

constexpr Pixel kBlank = 0xFFFFFF;

} // namespace

void TQLPreview::SetSize(int width, int height)
{
    m_width = std::max(0, width);
    m_height = std::max(0, height);
}

void TQLPreview::ShowFile(const std::string& path)
{
    FileName = path;
    Stretch = true;
    const std::string ext = UpperCase(ExtractFileExt(path));
    Bitmap loaded;
    if (ext == ".QLP") {
        TProject project;
        project.LoadFromFile(path); // silent on failure; whatever was read is shown
        loaded.Swap(project.Picture);
    } else if (IsPlainPictureFile(path)) {
        loaded = LoadPicture(path);
    }
    Bitmap result(m_width, m_height, kBlank);
    // Either can be empty, when nothing was loaded or the control has no area; the result then
    // stays as it was created.
    if (!loaded.Empty() && !result.Empty())
        SmoothResize(loaded, result);
    m_picture.Swap(result);
    if (OnChange)
        OnChange();
}

void TQLPreview::SetPicture(Bitmap picture)
{
    m_picture = std::move(picture);
    if (OnChange)
        OnChange();
}

bool TQLPreview::Paint(Bitmap& target) const
{
    if (m_picture.Empty())
        return false;
    if (target.Width() == m_picture.Width() && target.Height() == m_picture.Height())
        target.Draw(0, 0, m_picture);
    else if (!target.Empty())
        StretchNearest(m_picture, target);
    // Also true for an empty target: the result only tells whether there is a picture.
    return true;
}

} // namespace qlc
