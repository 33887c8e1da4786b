#pragma once
// Shared pieces of the slideshow tests: an off-screen target on a driven
// clock, temporary folders, and small pictures written to disk.
#include "display/slideshow/SlideshowWindow.h"
#include "package/settings/ProjectSettings.h"
#include "platform/core/cpu/Ticks.h"
#include "platform/core/text/Log.h"
#include "platform/gfx/Bitmap.h"
#include "platform/gfx/pictures/Picture.h"

#include <QGuiApplication>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <unistd.h>

namespace qlc::slideshowtest {

// A GUI application on the off-screen platform, made once per process.
inline void EnsureGuiApp()
{
    if (QCoreApplication::instance())
        return;
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static int argc = 1;
    static char name[] = "test_display";
    static char* argv[] = { name, nullptr };
    new QGuiApplication(argc, argv);
}

class TempFolder {
public:
    explicit TempFolder(const std::string& tag)
    {
        std::string templ
            = (std::filesystem::temp_directory_path() / ("qlcshow-" + tag + "-XXXXXX")).string();
        if (!mkdtemp(templ.data()))
            throw std::runtime_error("mkdtemp failed");
        m_path = templ;
    }
    ~TempFolder()
    {
        std::error_code ec;
        std::filesystem::remove_all(m_path, ec);
    }
    std::string File(const std::string& name) const
    {
        return (std::filesystem::path(m_path) / name).string();
    }
    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
};

inline std::string WriteBmp(const TempFolder& dir, const std::string& name, int w, int h, Pixel colour)
{
    const std::string path = dir.File(name);
    SaveBmp(Bitmap(w, h, colour), path);
    return path;
}

// The screen of a test: a bitmap (lent for frames drawn straight into it), a
// presenter that keeps its surface, and a clock on which every frame shown
// takes frameCost milliseconds.
class FakeTarget final : public TSlideshowTarget {
public:
    FakeTarget(int w, int h, ManualClock& clock, bool presenter = false)
        : screen(w, h, 0)
        , m_clock(clock)
        , m_presenter(presenter)
    {
    }
    int ScreenWidth() const override { return screen.Width(); }
    int ScreenHeight() const override { return screen.Height(); }
    void DrawOpaque(const FrameView& frame, int x, int y) override
    {
        for (int row = 0; row < frame.height; ++row)
            for (int col = 0; col < frame.width; ++col) {
                const int sx = x + col, sy = y + row;
                if (sx >= 0 && sy >= 0 && sx < screen.Width() && sy < screen.Height())
                    screen.At(sx, sy) = frame.Row(row)[col];
            }
        ++draws;
        m_clock.Advance(frameCost);
        if (onDraw)
            onDraw();
    }
    void FillRect(const Rect& r, Pixel colour) override
    {
        for (int y = std::max(r.top, 0); y < std::min(r.bottom, screen.Height()); ++y)
            for (int x = std::max(r.left, 0); x < std::min(r.right, screen.Width()); ++x)
                screen.At(x, y) = colour;
        ++fills;
    }
    void CopyClientArea(Bitmap& out) override { out = screen; }
    // Lends the screen for frames drawn straight into it, as the real window
    // does, unless told not to.
    Bitmap* DrawingCanvas() override { return lendCanvas ? &screen : nullptr; }
    void ShowCanvas() override
    {
        ++draws;
        m_clock.Advance(frameCost);
        if (onDraw)
            onDraw();
    }
    bool InitPresenter(int, int, int) override { return m_presenter; }
    bool PresenterCanDraw() override { return m_presenter; }
    void PresentFrame(const FrameView& frame) override
    {
        surface.Resize(frame.width, frame.height);
        for (int row = 0; row < frame.height; ++row)
            std::copy(frame.Row(row), frame.Row(row) + frame.width, surface.Row(row));
        ++presents;
        m_clock.Advance(frameCost);
        if (onPresent)
            onPresent();
    }
    const Bitmap& Surface() const override { return surface; }
    void ProcessMessages() override { ++processed; }
    void Sleep(uint32_t ms) override
    {
        slept += ms;
        m_clock.Advance(ms);
    }
    void SetCursorHidden(bool hidden) override { cursorHidden = hidden; }

    Bitmap screen;
    Bitmap surface;
    int draws = 0;
    int presents = 0;
    int fills = 0;
    int processed = 0;
    uint64_t slept = 0;
    uint32_t frameCost = 33;
    bool lendCanvas = true;
    std::function<void()> onDraw;
    std::function<void()> onPresent;
    bool cursorHidden = false;

private:
    ManualClock& m_clock;
    bool m_presenter;
};

// A project of the given pictures with quiet, predictable settings: list
// order, no music, no sound, no presenter, no stretching.
inline void MakeProject(TQLCProject& project, const std::vector<std::string>& files)
{
    project.FileList.Files = files;
    project.FileList.Included.assign(files.size(), "TRUE");
    TQLCSetting& s = project.Setting;
    s.ShowImageMode = 1;
    s.Music = false;
    s.Sound = false;
    s.DirectX = false;
    s.Stretch = false;
    s.Proportional = false;
    s.Duration = 2;
    s.Transition = true;
    s.TransitionTime = 500;
    s.TransitionEffects = "1";
    s.Random = true;
}

// A slideshow test that reads what --verbose says: a fresh input state and
// once-only messages, and --verbose off again afterwards.
class SlideshowLogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureGuiApp();
        ScrSvrInput() = TScrSvrInputState {};
        ResetVerboseOnce();
    }
    void TearDown() override
    {
        SetVerbose(false);
        ResetVerboseOnce();
    }
};

} // namespace qlc::slideshowtest
