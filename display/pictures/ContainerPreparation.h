#pragma once
// The pure part of showing an image container: reading the file into a
// TProject, fitting its picture, mask and waves to the screen and laying out
// its water. Nothing here draws from the shared random generator or touches
// the engine, so it may run on any thread; binding the container to the
// engine (sprites, weather, sounds) stays with the slideshow on its own
// thread.
#include "animation/water/WaterLayout.h"
#include "display/pictures/PicturePreparation.h"
#include "package/container/Container.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

namespace qlc {

// How a container is sized for the screen. For the presenter it is fitted
// to the frame when the quality names one.
struct ContainerSizing : ScreenSizing {
    bool presenterFrame = false; // the quality names a frame size
    int32_t speedPercent = 100;
    // The size a container is fitted to before it is shown (the presenter's
    // frame, or the screen when stretched); false when it keeps its own size.
    bool FitSize(int& w, int& h) const;
    // The presenter's frame a container picture of pictureW x pictureH is
    // shown in: the quality's, or the smallest of the screen's proportions
    // that holds the picture.
    void PresenterFrame(int pictureW, int pictureH, int& w, int& h) const;
    friend bool operator==(const ContainerSizing&, const ContainerSizing&) = default;
};

// A container that cannot be shown; what() is the reason the slideshow names.
class ContainerLoadError : public std::runtime_error {
public:
    explicit ContainerLoadError(const std::string& reason)
        : std::runtime_error(reason.empty() ? "the container could not be loaded" : reason)
    {
    }
};

// Asked between the long steps of a preparation (after reading, before
// resampling or fitting); true gives the preparation up by throwing
// PreparationDropped. Lets a worker drop a picture nobody wants any more
// without finishing it.
using PreparationStop = std::function<bool()>;
class PreparationDropped : public std::exception {
public:
    const char* what() const noexcept override { return "the preparation was dropped"; }
};

// A container ready to bind: loaded, its speed set, fitted, its water laid
// out for the engine's start (the fitted mask is then let go: the layout
// holds all the engine reads of it); and the size it is shown at. When it
// comes with a transition but does not cover the screen by itself, a black
// bitmap of the screen's size for the transition to draw its frames into.
struct PreparedContainer {
    std::unique_ptr<TProject> container;
    std::unique_ptr<TWaterLayout> water;
    int imageW = 0, imageH = 0;
    Bitmap transitionBackground;
};

// A black bitmap of screenW x screenH when a frame of `frame`'s size does not
// cover that screen by itself; else an empty one.
Bitmap TransitionBackground(const Bitmap& frame, int screenW, int screenH);

// Loads, fits and lays out the container at path. Throws ContainerLoadError with "there
// is no such file" for a path that names no regular file, and with the
// loader's reason for one that does not load.
PreparedContainer PrepareContainerFile(
    const std::string& path, const ContainerSizing& sizing, const PreparationStop& stop = {});

} // namespace qlc
