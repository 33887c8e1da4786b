// Making a picture the current one: a plain picture decoded and scaled, a
// container loaded, fitted and bound to the engine (either prepared on the
// spot or taken from the fetcher, which is started on the picture that comes
// next); a picture that fails; the current picture prepared again for a new
// screen size.
#include "display/slideshow/SlideshowWindow.h"

#include "animation/sound/SoundSchedule.h"
#include "animation/sprites/ImageSprite.h"
#include "animation/sprites/Sprite.h"
#include "display/pictures/ContainerPreparation.h"
#include "display/pictures/PictureFetcher.h"
#include "display/pictures/PicturePreparation.h"
#include "display/pictures/Playlist.h"
#include "package/PackageReader.h"
#include "platform/core/files/Files.h"
#include "platform/core/numbers/Random.h"
#include "platform/core/text/Log.h"
#include "platform/core/text/Text.h"
#include "platform/gfx/pictures/Picture.h"
#include "platform/ui/windows/MessageBox.h"

#include <algorithm>

namespace qlc {

namespace {

// Why a picture could not be prepared, without the path the caller names.
std::string FailureReason(const std::exception& e)
{
    if (const auto* picture = dynamic_cast<const PictureError*>(&e))
        return picture->Reason();
    return e.what();
}

} // namespace

void TQLfmScrSvr::PrepareImage()
{
    PrepareImageAt(m_nextPath);
}

void TQLfmScrSvr::PrepareImageAt(const std::string& path)
{
    if (IsPlainPictureFile(path))
        PreparePlain(path);
    else
        PrepareContainer(path);
}

ScreenSizing TQLfmScrSvr::CurrentScreenSizing() const
{
    ScreenSizing sizing;
    sizing.presenter = m_useDirectX;
    sizing.stretch = m_stretch;
    sizing.proportional = m_proportional;
    sizing.screenW = m_target.ScreenWidth();
    sizing.screenH = m_target.ScreenHeight();
    sizing.transition = m_transition;
    return sizing;
}

PlainSizing TQLfmScrSvr::CurrentPlainSizing() const
{
    PlainSizing sizing { CurrentScreenSizing() };
    if (m_useDirectX) {
        int w = 0, h = 0;
        PlainPictureFrameSize(m_project.Setting.DirectXQuality, w, h);
        FrameOfScreenProportions(w, h, sizing.screenW, sizing.screenH, sizing.frameW, sizing.frameH);
    }
    return sizing;
}

ContainerSizing TQLfmScrSvr::CurrentContainerSizing() const
{
    ContainerSizing sizing { CurrentScreenSizing() };
    int w = 0, h = 0;
    if (m_useDirectX && QualityFrameSize(m_project.Setting.DirectXQuality, w, h)) {
        sizing.presenterFrame = true;
        FrameOfScreenProportions(w, h, sizing.screenW, sizing.screenH, sizing.frameW, sizing.frameH);
    }
    sizing.speedPercent = m_speed;
    return sizing;
}

void TQLfmScrSvr::ReserveContainerMemory()
{
    // A container fitted to the screen (or to the presenter's frame) gets
    // that size's engine memory before the first frame rather than at the
    // first container's change, where fresh pages for a 4K picture held the
    // change up for hundreds of milliseconds.
    int w = 0, h = 0;
    if (!m_engine || !CurrentContainerSizing().FitSize(w, h))
        return;
    if (std::all_of(
            m_playlist.begin(), m_playlist.end(), [](const std::string& p) { return IsPlainPictureFile(p); }))
        return;
    m_engine->ReserveFor(w, h);
}

void TQLfmScrSvr::ChooseUpcoming()
{
    // The position the next change takes is drawn now, right after this
    // change, instead of at the next one: the sprites, the water and the
    // weather draw from the same generator while the picture shows, so a
    // draw at the change could not be foreseen. The generator is seeded
    // from the clock, so only when the draw happens changes, not what it
    // means: the same picture never comes twice in a row.
    m_upcomingIndex = qlc::NextIndex(m_imageIndex, static_cast<int32_t>(m_playlist.size()), m_showImageMode);
    PrefetchNext();
}

void TQLfmScrSvr::PrefetchNext()
{
    if (!m_fetcher || m_upcomingIndex < 0 || m_playlist.size() < 2)
        return;
    const std::string& next = m_playlist[static_cast<size_t>(m_upcomingIndex)];
    if (next == m_shownPath)
        return;
    m_foreseenPath = next;
    if (IsPlainPictureFile(next))
        m_fetcher->Start(next, CurrentPlainSizing());
    else
        m_fetcher->Start(next, CurrentContainerSizing());
}

void TQLfmScrSvr::PreparePlain(const std::string& path)
{
    // Decoded into a temporary first (or on the fetcher's thread beforehand):
    // a picture that fails leaves the current one. A GIF is drawn onto black,
    // not over its background colour.
    const PlainSizing sizing = CurrentPlainSizing();
    std::optional<PreparedPicture> ready;
    if (m_fetcher)
        ready = m_fetcher->Take(path, sizing); // else prepared on the spot
    PreparedPicture prepared = ready ? std::move(*ready) : PreparePlainPicture(path, sizing);
    const int imageW = prepared.imageW, imageH = prepared.imageH;
    // The picture shown before goes: a container is let go by the engine
    // (its sprites stop) rather than held until the next container.
    if (m_container) {
        m_engineBound = false;
        m_engine->ReleaseProject();
        RecycleAsOutgoing(m_container->Picture);
        m_container.reset();
    }
    RecycleAsOutgoing(m_plainPicture);
    m_plainPicture = std::move(prepared.picture);
    m_newPicture = std::move(prepared.transitionBackground);
    m_presenterFrameW = sizing.frameW;
    m_presenterFrameH = sizing.frameH;
    m_isPlain = true;
    m_imageWidth = imageW;
    m_imageHeight = imageH;
    if (m_sounds)
        m_sounds->StopSounds();
    m_shownPath = path;
    m_frameDirty = true;
}

void TQLfmScrSvr::PrepareContainer(const std::string& path)
{
    // Loaded into a container of its own: one that fails to load is skipped
    // and the current picture goes on. With the fetcher the loading and
    // fitting run on its thread (started in advance when the next picture
    // was foreseen), so that at most two containers are held at once: the
    // current one and this one.
    const ContainerSizing sizing = CurrentContainerSizing();
    PreparedContainer prepared;
    if (m_fetcher) {
        m_fetcher->Start(path, sizing); // nothing new when foreseen
        prepared = std::move(m_fetcher->Take(path, sizing).value());
    } else {
        prepared = PrepareContainerFile(path, sizing);
    }
    TProject& next = *prepared.container;
    const int imageW = prepared.imageW, imageH = prepared.imageH;

    // Bind the engine; it builds the container's sprites. A sprite description
    // that cannot be built leaves the current picture going on; the current
    // sprites run on until the new picture is up.
    std::unique_ptr<TAnimObjects> previousSprites = m_engine->SetProject(next);
    m_engineBound = false;
    if (m_drivenSprites) {
        SetSpritesDriven(m_engine->GetSprites(), true);
        m_spritesAdvancedAt = Now();
    }

    // Sprite pictures that are not where the container says are looked for
    // among the package's files.
    if (HasPackageFolder()) {
        for (auto& item : m_engine->GetSprites().Items) {
            auto* sprite = dynamic_cast<TAnimImgObject*>(item.get());
            if (sprite && !IsRegularFile(sprite->FilePath()))
                sprite->Filename = PackageFolder() + ExtractFileName(sprite->Filename);
        }
    }

    m_engine->SetWeather(false);
    m_engine->Start(prepared.water.get());
    m_engine->SetWeather(next.Weather.Kind > 0);
    std::swap(m_container, prepared.container);
    m_engineBound = true;
    // The previous container's sprites stop, and then nothing needs the
    // previous container any more, nor a plain picture shown before it.
    previousSprites.reset();
    if (prepared.container)
        RecycleAsOutgoing(prepared.container->Picture);
    prepared.container.reset();
    prepared.water.reset();
    RecycleAsOutgoing(m_plainPicture);
    m_plainPicture = TBitmap32();
    m_newPicture = std::move(prepared.transitionBackground);

    m_isPlain = false;
    m_imageWidth = imageW;
    m_imageHeight = imageH;
    sizing.PresenterFrame(m_engine->GetWidth(), m_engine->GetHeight(), m_presenterFrameW, m_presenterFrameH);
    if (m_sound && m_sounds) {
        m_sounds->StopSounds();
        m_sounds->LoadSounds(m_container->Sounds);
        m_sounds->SoundTick();
    }
    m_shownPath = path;
    m_frameDirty = true;
}

bool TQLfmScrSvr::PrepareNext()
{
    std::string reason;
    try {
        PrepareImage();
        m_advanceNow = false;
        m_failedPaths.clear();
        return true;
    } catch (const std::exception& e) {
        reason = FailureReason(e);
    } catch (...) {
        reason = "unknown error";
    }
    PictureFailed(m_nextPath, reason);
    return false;
}

void TQLfmScrSvr::PictureFailed(const std::string& path, const std::string& reason)
{
    VerboseOnce("cannot show the picture " + path + ": " + reason);
    m_failedPaths.insert(path);
    m_advanceNow = true;
    for (const std::string& p : m_playlist)
        if (p != m_shownPath && m_failedPaths.count(p) == 0)
            return; // another picture may still come
    // Every other picture has failed since the last change.
    m_advanceNow = false;
    m_failedPaths.clear();
    if (!m_shownPath.empty()) {
        // The picture on screen stays for another duration before the
        // others are tried again.
        m_imageStart = Now();
        return;
    }
    // Not one picture of the list can be shown: as for an empty list.
    m_idleInstalled = false;
    m_target.SetCursorHidden(false);
    VerboseOnce("no picture of the list can be shown");
    ShowMessageBox(PleaseConfigure, MessageBoxIcon::Error);
}

void TQLfmScrSvr::ScreenResized()
{
    m_frameDirty = true;
    m_target.FillRect(Rect { 0, 0, m_target.ScreenWidth(), m_target.ScreenHeight() }, 0);
    if (!m_shownPath.empty()) {
        const std::string shown = m_shownPath;
        PrepareImageAt(shown);
        m_newPicture = Bitmap(); // no transition follows
        PrefetchNext(); // for the new size
    }
}

} // namespace qlc
