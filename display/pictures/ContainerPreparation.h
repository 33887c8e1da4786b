#pragma once
// The pure part of showing an image container: reading the file into a
// TProject and fitting its picture, mask and waves to the screen. Nothing
// here draws from the shared random generator or touches the engine, so it
// may run on any thread; binding the container to the engine (sprites,
// weather, sounds) stays with the slideshow on its own thread.
#include "package/Container.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

namespace qlc {

// How a container is sized for the screen.
struct ContainerSizing {
    bool presenter = false; // fitted to the presenter's frame (frameW x frameH) when it has one
    bool presenterFrame = false; // the quality names a frame size
    int frameW = 0, frameH = 0;
    bool stretch = false;
    bool proportional = false;
    int screenW = 0, screenH = 0;
    int32_t speedPercent = 100;
    // The size a container is fitted to before it is shown (the presenter's
    // frame, or the screen when stretched); false when it keeps its own size.
    bool FitSize(int& w, int& h) const;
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

// A container ready to bind: loaded, its speed set, fitted; and the size it
// is shown at.
struct PreparedContainer {
    std::unique_ptr<TProject> container;
    int imageW = 0, imageH = 0;
};

// Loads and fits the container at path. Throws ContainerLoadError with "there
// is no such file" for a path that names no regular file, and with the
// loader's reason for one that does not load.
PreparedContainer PrepareContainerFile(
    const std::string& path, const ContainerSizing& sizing, const PreparationStop& stop = {});

} // namespace qlc
