/*
 * Loads an image container from disk and fits it to the screen or the presenter's frame, reporting
 * the size it will cover. Failures leave as exceptions, so a caller receives either a complete
 * result or nothing.
 */
#include "display/ContainerPreparation.h"

#include "animation/AnimationEngine.h"
#include "platform/core/Files.h"

namespace qlc {

PreparedContainer PrepareContainerFile(
    const std::string& path, const ContainerSizing& sizing, const PreparationStop& stop)
{
    // A path that names no file is a failure like any other.
    if (!IsRegularFile(path))
        throw ContainerLoadError("there is no such file");
    PreparedContainer out;
    out.container = std::make_unique<TProject>();
    TProject& next = *out.container;
    if (!next.LoadFromFile(path))
        throw ContainerLoadError(next.LoadFailure());
    // Asked once, between loading and fitting; the throw also frees the project just loaded, since
    // out owns it.
    if (stop && stop())
        throw PreparationDropped();
    next.SetSpeedPercent(sizing.speedPercent);
    out.imageW = next.Picture.Width();
    out.imageH = next.Picture.Height();
    if (sizing.presenter) {
        // The presenter stretches the frame over the screen.
        out.imageW = sizing.screenW;
        out.imageH = sizing.screenH;
        if (sizing.presenterFrame)
            FitProjectToSize(sizing.proportional, next, sizing.frameW, sizing.frameH);
    } else if (sizing.stretch) {
        FitProjectToSize(sizing.proportional, next, sizing.screenW, sizing.screenH);
        // Read again after fitting, as a proportional fit may leave one side shorter than the
        // screen.
        out.imageW = next.Picture.Width();
        out.imageH = next.Picture.Height();
    }
    return out;
}

} // namespace qlc
