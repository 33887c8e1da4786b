#pragma once
// The next picture prepared on a worker thread while the current one is
// shown, so that a picture change costs its transition and nothing more: a
// plain picture decoded and resampled, a container loaded and fitted. Only
// the pure part of the preparation runs there; choosing the picture, the
// shared random generator and the engine stay with the slideshow on its own
// thread. One picture at a time: a new request drops the previous one and
// its result, so at most one prepared container is held here.
#include <condition_variable>
#include <exception>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <variant>

#include "display/pictures/ContainerPreparation.h"
#include "display/pictures/PicturePreparation.h"
#include "platform/gfx/Bitmap32.h"

namespace qlc {

// How a plain picture is sized for the screen. For the presenter it is
// resampled to fill the frame, or fitted into it keeping its own
// proportions when proportional.
struct PlainSizing : ScreenSizing {
    friend bool operator==(const PlainSizing&, const PlainSizing&) = default;
};

// A plain picture ready to show: its pixels and the size it is shown at;
// and, when it comes with a transition but does not cover the screen by
// itself, a black bitmap of the screen's size for the transition to draw it
// into (made here, off the slideshow's thread, where fresh memory may take
// long to come).
struct PreparedPicture {
    TBitmap32 picture;
    int imageW = 0, imageH = 0;
    Bitmap transitionBackground;
};

// Loads the picture at path (a GIF onto black) and sizes it; throws what the
// loader throws.
PreparedPicture PreparePlainPicture(
    const std::string& path, const PlainSizing& sizing, const PreparationStop& stop = {});

class PictureFetcher {
public:
    PictureFetcher();
    ~PictureFetcher(); // waits for a preparation under way to reach its next step
    // Asks the worker to give up what it prepares and to take nothing more,
    // without waiting for it; Start and Take are not called afterwards.
    void Stop();
    PictureFetcher(const PictureFetcher&) = delete;
    PictureFetcher& operator=(const PictureFetcher&) = delete;

    // Starts preparing the plain picture or container at path; a result or
    // request for another picture is dropped. Asking again for the picture
    // under way (or ready) changes nothing.
    void Start(const std::string& path, const PlainSizing& sizing);
    void Start(const std::string& path, const ContainerSizing& sizing);
    // The picture prepared for exactly this path and sizing, waiting for it
    // when it is still under way (rethrowing the loader's exception), or
    // nothing when it was not asked for; then whatever was asked for instead
    // is dropped (its result at once, a preparation under way when it ends).
    std::optional<PreparedPicture> Take(const std::string& path, const PlainSizing& sizing);
    std::optional<PreparedContainer> Take(const std::string& path, const ContainerSizing& sizing);
    // True once the picture last asked for is prepared (or has failed), so
    // that Take will not wait.
    bool Ready();

private:
    using Sizing = std::variant<PlainSizing, ContainerSizing>;
    using Result = std::variant<std::monostate, PreparedPicture, PreparedContainer>;
    struct Key {
        std::string path;
        Sizing sizing;
        friend bool operator==(const Key&, const Key&) = default;
    };
    void Ask(Key key);
    // The result for key, or monostate when key was not asked for.
    Result TakeResult(const Key& key);
    void Work();

    std::mutex m_lock; // every field below
    std::condition_variable m_changed;
    std::optional<Key> m_wanted; // the latest request
    std::optional<Key> m_doneKey;
    Result m_done;
    std::exception_ptr m_error;
    bool m_stop = false;
    std::thread m_thread; // last: starts once the fields exist
};

} // namespace qlc
