#pragma once
// The thumbnail grid's pictures, decoded once on one worker thread: every
// picture file of the list becomes a thumbnail of a fixed size (stretched,
// without keeping its proportions) and a title, in list order, while the
// grid paints placeholders for those still to come.
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/gfx/Bitmap.h"
#include "platform/ui/windows/MessageBox.h"

namespace qlc {

// The largest thumbnail side the loader makes: a larger one gives no
// thumbnail (a cell that large could not be seen whole on any screen).
inline constexpr int MaxThumbnailSide = 4096;

struct ThumbnailSlot {
    enum class State { Pending, Loaded, Missing };
    State Status = State::Pending;
    Bitmap Image; // width x height when Loaded
    std::string Title; // UTF-8; the file name until (and unless) the picture says otherwise
};

// One picture's thumbnail, loaded on the calling thread. A container (".QLP")
// gives its stored thumbnail and title; a plain picture (IsPlainPictureFile;
// a JPEG decoded at a reduced scale) gives the picture and its file name. A file that does not
// exist, an unknown kind, a size beyond MaxThumbnailSide or a picture that
// cannot be read gives a Missing slot titled with its file name; unknown
// kinds and unreadable pictures add the error box they would have shown to
// errors. Other failures (memory) are thrown.
ThumbnailSlot LoadThumbnailSlot(
    const std::string& path, int width, int height, std::vector<MessageBoxRequest>& errors);

class ThumbnailLoader {
public:
    ThumbnailLoader() = default;
    ~ThumbnailLoader(); // cancels and joins the worker
    ThumbnailLoader(const ThumbnailLoader&) = delete;
    ThumbnailLoader& operator=(const ThumbnailLoader&) = delete;

    // Cancels any load in progress, makes one Pending slot per path and starts
    // the worker. progress runs on the worker thread after each slot is filled
    // (it must not wait for the thread that calls Start or the destructor).
    // Nothing thrown on the worker leaves it: a picture whose thumbnail fails
    // otherwise (memory) gets a Missing slot, and the first such failure of
    // a load becomes an error box (TakeErrors).
    void Start(std::vector<std::string> paths, int width, int height, std::function<void()> progress);
    // Stops the worker after the picture it is on; the remaining slots stay Pending.
    void Cancel();

    // Calls visit with the slots under the lock; keep it short.
    void Visit(const std::function<void(const std::vector<ThumbnailSlot>&)>& visit) const;
    bool Finished() const;
    void WaitUntilFinished() const;
    // The error boxes the loads produced since the last call.
    std::vector<MessageBoxRequest> TakeErrors();

private:
    void Run(std::vector<std::string> paths, int width, int height, std::function<void()> progress);
    void LoadAll(
        const std::vector<std::string>& paths, int width, int height, const std::function<void()>& progress);

    mutable std::mutex m_mutex;
    mutable std::condition_variable m_finishedChanged;
    std::vector<ThumbnailSlot> m_slots;
    std::vector<MessageBoxRequest> m_errors;
    bool m_finished = true;
    std::atomic<bool> m_cancel { false };
    std::thread m_worker;
};

} // namespace qlc
