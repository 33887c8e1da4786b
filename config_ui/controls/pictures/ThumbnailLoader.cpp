/*
 * Decodes picture files into thumbnail slots on a worker thread, one load at a time. Start stops
 * any earlier load, creates a Pending slot per path and launches Run, which goes through the paths
 * in LoadAll and then marks the load finished. Slots, errors and the finished flag are shared
 * under m_mutex, while decoding itself runs without the lock.
 */
#include "config_ui/controls/pictures/ThumbnailLoader.h"

#include <utility>

#include "package/container/Container.h"
#include "platform/core/files/Files.h"
#include "platform/core/text/ErrorText.h"
#include "platform/core/text/Log.h"
#include "platform/core/text/Text.h"
#include "platform/gfx/Scale.h"
#include "platform/gfx/pictures/Picture.h"

namespace qlc {

namespace {

// Keeps the boxes a container load would show, for the GUI thread to show later.
class CollectingMessageBox : public MessageBoxService {
public:
    explicit CollectingMessageBox(std::vector<MessageBoxRequest>& errors)
        : m_errors(errors)
    {
    }
    // Answers Ok at once, so a load on the worker never waits for a user.
    MessageBoxResult Show(const MessageBoxRequest& request) override
    {
        m_errors.push_back(request);
        return MessageBoxResult::Ok;
    }

private:
    std::vector<MessageBoxRequest>& m_errors;
};

} // namespace

// The slot begins as Missing with the file name as title, so every early return yields a usable
// placeholder; only reaching the end makes it Loaded. An unsupported extension adds no error.
ThumbnailSlot LoadThumbnailSlot(
    const std::string& path, int width, int height, std::vector<MessageBoxRequest>& errors)
{
    ThumbnailSlot slot;
    slot.Status = ThumbnailSlot::State::Missing;
    slot.Title = ExtractFileName(path);
    if (!IsRegularFile(path) || width < 1 || height < 1 || width > MaxThumbnailSide
        || height > MaxThumbnailSide)
        return slot;
    const std::string ext = UpperCase(ExtractFileExt(path));
    if (ext == ".QLP") {
        TProject project;
        CollectingMessageBox box(errors);
        // A message raised by the project load is already in errors at this point, so nothing is
        // added here.
        if (!project.LoadThumbnail(path, box) || project.Thumbnail.Empty())
            return slot;
        slot.Image = ScaleBitmapArea(project.Thumbnail, width, height);
        slot.Title = Cp1252ToUtf8(project.Title);
    } else if (IsPlainPictureFile(path)) {
        // Failures here become an error box of their own; exceptions from the project branch pass
        // on to LoadAll.
        try {
            slot.Image = ScaleBitmapArea(LoadPictureThumbnail(path, width, height), width, height);
        } catch (const std::exception& e) {
            errors.push_back(
                MessageBoxRequest { {}, e.what(), MessageBoxIcon::Error, MessageBoxButtons::Ok });
            return slot;
        }
    } else {
        return slot;
    }
    slot.Status = ThumbnailSlot::State::Loaded;
    return slot;
}

ThumbnailLoader::~ThumbnailLoader()
{
    Cancel();
}

// Waits for the picture being decoded, since the flag is only looked at between pictures. It must
// not be called from the progress callback: that runs on the worker, which cannot join itself.
void ThumbnailLoader::Cancel()
{
    m_cancel.store(true);
    if (m_worker.joinable())
        m_worker.join();
    // Cleared only after the join, or the old worker could miss it; left set, it would stop the
    // next load at once.
    m_cancel.store(false);
    std::lock_guard lock(m_mutex);
    m_finished = true;
    m_finishedChanged.notify_all();
}

void ThumbnailLoader::Start(
    std::vector<std::string> paths, int width, int height, std::function<void()> progress)
{
    // Needed before anything else: the old worker still writes to m_slots, and assigning to a
    // std::thread that is joinable ends the process.
    Cancel();
    {
        std::lock_guard lock(m_mutex);
        // All slots exist before the worker starts, so its index is always in range. Errors not
        // yet taken from an earlier load stay queued.
        m_slots.assign(paths.size(), ThumbnailSlot {});
        m_finished = paths.empty();
    }
    if (paths.empty())
        return;
    m_worker = std::thread(&ThumbnailLoader::Run, this, std::move(paths), width, height, std::move(progress));
}

void ThumbnailLoader::Run(
    std::vector<std::string> paths, int width, int height, std::function<void()> progress)
{
    try {
        LoadAll(paths, width, height, progress);
    } catch (...) {
        // Nothing leaves the thread (it would end the process): the slots
        // not reached stay Pending, painted without a picture.
    }
    // Reached after success, cancellation and exceptions alike, so WaitUntilFinished cannot be
    // left hanging.
    std::lock_guard lock(m_mutex);
    m_finished = true;
    m_finishedChanged.notify_all();
}

void ThumbnailLoader::LoadAll(
    const std::vector<std::string>& paths, int width, int height, const std::function<void()>& progress)
{
    bool told = false;
    for (size_t i = 0; i < paths.size() && !m_cancel.load(); ++i) {
        std::vector<MessageBoxRequest> errors;
        ThumbnailSlot slot;
        try {
            slot = LoadThumbnailSlot(paths[i], width, height, errors);
        } catch (const std::exception& e) {
            // Whatever else fails (memory, above all) leaves this picture
            // without a thumbnail; the grid tells the first such failure.
            slot = ThumbnailSlot {};
            slot.Status = ThumbnailSlot::State::Missing;
            slot.Title = ExtractFileName(paths[i]);
            const std::string text = "The thumbnail of " + paths[i] + " could not be made: "
                + ErrorText(e,
                    "make a thumbnail of " + std::to_string(width) + " x " + std::to_string(height)
                        + " pixels");
            // Three such failures in one load give one box and two calls of VerboseOnce, which
            // spares the user a box per picture.
            if (!std::exchange(told, true))
                errors.push_back(
                    MessageBoxRequest { {}, text, MessageBoxIcon::Error, MessageBoxButtons::Ok });
            else
                VerboseOnce(text);
        }
        {
            // The lock covers only the moves, so painting is not held up by decoding.
            std::lock_guard lock(m_mutex);
            m_slots[i] = std::move(slot);
            for (auto& e : errors)
                m_errors.push_back(std::move(e));
        }
        // Called after the slot is stored and the lock released, because the repaint it triggers
        // may read the slots through Visit. It comes for failed pictures too; after the last one
        // the load is not yet marked finished.
        if (progress)
            progress();
    }
}

// The callback runs under the lock, so it should be short and keep no reference to the slots
// afterwards.
void ThumbnailLoader::Visit(const std::function<void(const std::vector<ThumbnailSlot>&)>& visit) const
{
    std::lock_guard lock(m_mutex);
    visit(m_slots);
}

bool ThumbnailLoader::Finished() const
{
    std::lock_guard lock(m_mutex);
    return m_finished;
}

void ThumbnailLoader::WaitUntilFinished() const
{
    std::unique_lock lock(m_mutex);
    // The condition is checked before sleeping, so a load already finished returns at once; Cancel
    // also ends the wait.
    m_finishedChanged.wait(lock, [this] { return m_finished; });
}

std::vector<MessageBoxRequest> ThumbnailLoader::TakeErrors()
{
    std::lock_guard lock(m_mutex);
    // Leaves an empty list behind, so each error is handed out once, even while loading goes on.
    return std::exchange(m_errors, {});
}

} // namespace qlc
