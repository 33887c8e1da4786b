/*
 * Prepares one picture or container at a time on a worker thread and hands it to the caller. Start
 * records the wanted key (path and sizing), Work prepares it with the mutex released, and Take
 * waits for the matching result and moves it out. m_wanted and m_doneKey drive the exchange: work
 * is pending while a wanted key differs from the done one, and a result counts only while its key
 * is still wanted. One condition variable wakes both sides.
 */
#include "display/pictures/PictureFetcher.h"

#include "display/pictures/PicturePreparation.h"
#include "platform/gfx/pictures/PictureOnBlack.h"

#include <utility>

namespace qlc {

PreparedPicture PreparePlainPicture(
    const std::string& path, const PlainSizing& sizing, const PreparationStop& stop)
{
    // The decoded picture becomes the resampling's source as it is, without a copy.
    TBitmap32 picture;
    static_cast<Bitmap&>(picture) = LoadPictureOnBlack(path);
    // Asked once, between decoding and resampling, the two long steps.
    if (stop && stop())
        throw PreparationDropped();
    PreparedPicture out;
    // The picture's own size holds unless a branch below replaces it; it is read before the last
    // branch moves the picture away.
    out.imageW = picture.Width();
    out.imageH = picture.Height();
    if (sizing.presenter) {
        // The presenter stretches its frame, of the screen's proportions,
        // over the screen; the picture fills it, or keeps its proportions
        // inside it.
        out.imageW = sizing.screenW;
        out.imageH = sizing.screenH;
        int w = sizing.frameW, h = sizing.frameH;
        if (sizing.proportional)
            ProportionalSize(picture.Width(), picture.Height(), sizing.frameW, sizing.frameH, w, h);
        out.picture.ResizeForOverwrite(w, h);
        StretchLanczos(picture, out.picture);
    } else if (sizing.stretch) {
        out.imageW = sizing.screenW;
        out.imageH = sizing.screenH;
        if (sizing.proportional)
            ProportionalSize(
                picture.Width(), picture.Height(), sizing.screenW, sizing.screenH, out.imageW, out.imageH);
        out.picture.ResizeForOverwrite(out.imageW, out.imageH);
        StretchLanczos(picture, out.picture);
    } else {
        out.picture = std::move(picture);
    }
    // Comes after the sizing because it compares the final picture with the area to cover. For an
    // 800x600 screen, an 800x450 picture gets a black 800x600 bitmap and an 800x600 picture gets
    // an empty one.
    if (sizing.transition)
        out.transitionBackground = sizing.presenter
            ? TransitionBackground(out.picture, sizing.frameW, sizing.frameH)
            : TransitionBackground(out.picture, sizing.screenW, sizing.screenH);
    return out;
}

PictureFetcher::PictureFetcher()
    : m_thread([this] { Work(); })
{
}

PictureFetcher::~PictureFetcher()
{
    // The worker must be told to stop before the join, or it would sleep on in its wait and the
    // join would not return.
    Stop();
    m_thread.join();
}

void PictureFetcher::Stop()
{
    {
        // Set under the lock, so the worker cannot miss the change between testing its condition
        // and falling asleep.
        std::lock_guard<std::mutex> lock(m_lock);
        m_stop = true;
    }
    m_changed.notify_all();
}

void PictureFetcher::Start(const std::string& path, const PlainSizing& sizing)
{
    Ask(Key { path, sizing });
}

void PictureFetcher::Start(const std::string& path, const ContainerSizing& sizing)
{
    Ask(Key { path, sizing });
}

void PictureFetcher::Ask(Key key)
{
    Result dropped; // released outside the lock
    {
        std::lock_guard<std::mutex> lock(m_lock);
        // Also holds after a failure: the stored error stays for Take, and the same request does
        // not start another attempt.
        if (m_wanted == key)
            return;
        m_wanted = std::move(key);
        // Key, result and error are cleared together, so an old result cannot be paired with the
        // new request.
        m_doneKey.reset();
        dropped = std::exchange(m_done, Result {});
        m_error = nullptr;
    }
    m_changed.notify_all();
}

PictureFetcher::Result PictureFetcher::TakeResult(const Key& key)
{
    Result out;
    std::exception_ptr error;
    {
        std::unique_lock<std::mutex> lock(m_lock);
        const bool asked = m_wanted == key;
        // The wait releases the lock, which the worker needs to store its result. A failure sets
        // m_doneKey as well, so it ends the wait too.
        if (asked)
            m_changed.wait(lock, [&] { return m_doneKey == key; });
        // Taken once; anything else asked for is of no use any more.
        m_wanted.reset();
        m_doneKey.reset();
        out = std::exchange(m_done, Result {});
        error = std::exchange(m_error, nullptr);
        if (!asked) {
            lock.unlock();
            out = Result {}; // a stale result goes here, outside the lock
            return out;
        }
    }
    // Rethrown on the caller's thread, after the lock is released.
    if (error)
        std::rethrow_exception(error);
    return out;
}

std::optional<PreparedPicture> PictureFetcher::Take(const std::string& path, const PlainSizing& sizing)
{
    Result result = TakeResult(Key { path, sizing });
    if (auto* picture = std::get_if<PreparedPicture>(&result))
        return std::move(*picture);
    return std::nullopt;
}

std::optional<PreparedContainer> PictureFetcher::Take(const std::string& path, const ContainerSizing& sizing)
{
    Result result = TakeResult(Key { path, sizing });
    if (auto* container = std::get_if<PreparedContainer>(&result))
        return std::move(*container);
    return std::nullopt;
}

bool PictureFetcher::Ready()
{
    std::lock_guard<std::mutex> lock(m_lock);
    // Two empty optionals compare equal, so without the first test an idle fetcher would report a
    // picture ready.
    return m_wanted && m_doneKey == m_wanted;
}

void PictureFetcher::Work()
{
    std::unique_lock<std::mutex> lock(m_lock);
    for (;;) {
        m_changed.wait(lock, [this] { return m_stop || (m_wanted && m_doneKey != m_wanted); });
        if (m_stop)
            return;
        // A copy, since Start or Take may replace or clear m_wanted while the lock is released.
        const Key key = *m_wanted;
        lock.unlock();
        Result result;
        std::exception_ptr error;
        bool dropped = false;
        // Given up between its steps when the fetcher closes or another
        // picture is asked for.
        const PreparationStop stop = [this, &key] {
            // The preparation runs with the lock released, so this can take it; std::mutex must
            // not be locked twice by one thread.
            std::lock_guard<std::mutex> guard(m_lock);
            return m_stop || m_wanted != key;
        };
        try {
            if (const auto* plain = std::get_if<PlainSizing>(&key.sizing))
                result = PreparePlainPicture(key.path, *plain, stop);
            else
                result = PrepareContainerFile(key.path, std::get<ContainerSizing>(key.sizing), stop);
        } catch (const PreparationDropped&) {
            dropped = true; // asked for again meanwhile: prepared once more
        } catch (...) {
            // An exception leaving the thread's function would end the program, so it is kept for
            // TakeResult to rethrow.
            error = std::current_exception();
        }
        lock.lock();
        // If A is asked for, then B, then A again before the stop check runs, the key matches once
        // more and the finished A is kept.
        if (!dropped && m_wanted == key) { // else asked for another picture meanwhile
            m_done = std::move(result);
            m_error = error;
            m_doneKey = key;
            m_changed.notify_all();
        } else {
            // Dropped outside the lock: a container takes a while to free.
            lock.unlock();
            result = Result {};
            lock.lock();
        }
    }
}

} // namespace qlc
