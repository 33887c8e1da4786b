/*
 * Prepares plain pictures on a worker thread so that a later change need not wait for decoding.
 * There is a single request slot: Start fills it, Work prepares it, and Take empties it and hands
 * over the result. The mutex guards the slot, the result and the error, and a result counts only
 * while its key, path plus sizing, equals the wanted one.
 */
#include "display/PictureFetcher.h"

#include "display/PicturePreparation.h"
#include "platform/gfx/PictureOnBlack.h"

namespace qlc {

PreparedPicture PreparePlainPicture(const std::string& path, const PlainSizing& sizing)
{
    const Bitmap picture = LoadPictureOnBlack(path);
    PreparedPicture out;
    out.imageW = picture.Width();
    out.imageH = picture.Height();
    if (sizing.presenter) {
        // The presenter stretches the frame over the screen.
        out.imageW = sizing.screenW;
        out.imageH = sizing.screenH;
        out.picture.SetSize(sizing.frameW, sizing.frameH);
        StretchLanczos(picture, out.picture);
    } else if (sizing.stretch) {
        out.imageW = sizing.screenW;
        out.imageH = sizing.screenH;
        // A 4000 x 3000 picture on a 1920 x 1080 screen becomes 1440 x 1080.
        if (sizing.proportional)
            ProportionalSize(
                picture.Width(), picture.Height(), sizing.screenW, sizing.screenH, out.imageW, out.imageH);
        out.picture.SetSize(out.imageW, out.imageH);
        StretchLanczos(picture, out.picture);
    } else {
        out.picture.Assign(picture);
    }
    return out;
}

PictureFetcher::PictureFetcher()
    : m_thread([this] { Work(); })
{
}

// Waits for a picture already being prepared, since the worker sees m_stop only between requests.
PictureFetcher::~PictureFetcher()
{
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_stop = true;
    }
    m_changed.notify_all();
    m_thread.join();
}

void PictureFetcher::Start(const std::string& path, const PlainSizing& sizing)
{
    {
        std::lock_guard<std::mutex> lock(m_lock);
        Key key { path, sizing };
        // Repeating the current request keeps its finished or running work.
        if (m_wanted == key)
            return;
        m_wanted = std::move(key);
        m_doneKey.reset();
        m_done.reset();
        m_error = nullptr;
    }
    m_changed.notify_all();
}

// Returns nothing if this exact request is not the current one; otherwise blocks until it is done
// and rethrows the worker's exception, if there was one.
std::optional<PreparedPicture> PictureFetcher::Take(const std::string& path, const PlainSizing& sizing)
{
    const Key key { path, sizing };
    std::unique_lock<std::mutex> lock(m_lock);
    if (m_wanted != key)
        return std::nullopt;
    m_changed.wait(lock, [&] { return m_doneKey == key; });
    // The slot is emptied before any rethrow, so the same picture can be requested again after a
    // failure.
    m_wanted.reset();
    m_doneKey.reset();
    std::optional<PreparedPicture> out = std::move(m_done);
    m_done.reset();
    const std::exception_ptr error = m_error;
    m_error = nullptr;
    if (error)
        std::rethrow_exception(error);
    return out;
}

bool PictureFetcher::Ready()
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_wanted && m_doneKey == m_wanted;
}

void PictureFetcher::Work()
{
    std::unique_lock<std::mutex> lock(m_lock);
    for (;;) {
        // A failed request also sets m_doneKey, so it is not retried in a loop.
        m_changed.wait(lock, [this] { return m_stop || (m_wanted && m_doneKey != m_wanted); });
        if (m_stop)
            return;
        const Key key = *m_wanted;
        // Unlocked while decoding, so Start and Ready need not wait for it.
        lock.unlock();
        std::optional<PreparedPicture> result;
        std::exception_ptr error;
        try {
            result = PreparePlainPicture(key.path, key.sizing);
        } catch (...) {
            error = std::current_exception();
        }
        lock.lock();
        if (m_wanted == key) { // else asked for another picture meanwhile
            m_done = std::move(result);
            m_error = error;
            m_doneKey = key;
            m_changed.notify_all();
        }
    }
}

} // namespace qlc
