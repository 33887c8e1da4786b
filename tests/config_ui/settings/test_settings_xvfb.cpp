// The settings dialog and a thumbnail grid in real windows on a virtual X
// server: values set and "OK" clicked with real input reach the user settings
// file and change what the slideshow plays; "Cancel" writes nothing; and
// screenshots of the dialog and of a grid with titles and check boxes, kept
// under the build folder, show what was designed.
//
// Each window runs in a child process (this program started again for the
// SettingsXvfbChild test) with its own X connection on the xcb platform.
#include "app/TestProcess.h"
#include "app/VirtualScreen.h"
#include "config_ui/controls/pictures/ThumbnailGrid.h"
#include "config_ui/settings/SettingsDialog.h"
#include "config_ui/test_picture_files.h"
#include "display/pictures/Playlist.h"
#include "package/settings/ProjectSettings.h"
#include "platform/core/text/IniFile.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSlider>
#include <QTimer>
#include <QWindow>

#include <X11/Xlib.h>

// After the toolkit's headers: the X headers define Bool and Status.
#include "config_ui/XClicks.h"

#include <dlfcn.h>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace qlc {
QWidget* CreateThumbnailWidget(TQLThumbnail2& grid, QWidget* parent);
}

using namespace qlc;
using namespace qlc::picturetest;
using qlc::test::ClickAt;
using qlc::test::Xt;

namespace {

constexpr int kScreenW = 800;
constexpr int kScreenH = 600;
constexpr Pixel kPictureColours[] = { RGB(200, 30, 30), RGB(30, 160, 40), RGB(30, 30, 200), RGB(220, 180, 20),
    RGB(120, 40, 160), RGB(20, 170, 170), RGB(240, 120, 30) };

void ClickWidget(QWidget* w)
{
    ClickAt(w->mapToGlobal(w->rect().center()));
}

std::string ShotFolder()
{
    const std::string dir = std::string(QLC_BINARY_DIR) + "/screenshots";
    std::filesystem::create_directories(dir);
    return dir;
}

// The pictures of the grid: one colour each, in folder dir.
std::vector<std::string> GridPictures(const std::string& dir)
{
    const char* names[] = { "Sunrise over the quiet harbour.bmp", "Meadow.bmp", "Deep blue.bmp",
        "Golden hour.bmp", "Violet.bmp", "Lagoon.bmp", "Ember.bmp" };
    std::vector<std::string> files;
    for (size_t i = 0; i < std::size(names); ++i) {
        const std::string path = dir + "/" + names[i];
        SaveBmp(Bitmap(64, 48, kPictureColours[i]), path);
        files.push_back(path);
    }
    return files;
}

// Waits until the widget's window is on the screen and drawn.
bool WaitExposed(QWidget* w, int ms)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        if (w->windowHandle() && w->windowHandle()->isExposed())
            return true;
    }
    return false;
}

void Settle(int ms)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
}

QImage GrabScreen(const QRect& area)
{
    return QGuiApplication::primaryScreen()
        ->grabWindow(0, area.x(), area.y(), area.width(), area.height())
        .toImage();
}

double SameFraction(const QImage& a, const QImage& b)
{
    if (a.size() != b.size() || a.isNull())
        return 0;
    long same = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            same += (a.pixel(x, y) & 0xFFFFFF) == (b.pixel(x, y) & 0xFFFFFF);
    return double(same) / (double(a.width()) * a.height());
}

// The window as the X server shows it, once that is what the window draws
// of itself (drawing may lag behind on a busy machine); the last picture
// after a few seconds otherwise.
QImage GrabWhenDrawn(QWidget* window)
{
    QImage shot;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    do {
        Settle(100);
        shot = GrabScreen(window->geometry());
    } while (SameFraction(shot, window->grab().toImage()) < 0.99 && std::chrono::steady_clock::now() < end);
    return shot;
}

// ---- the child's scenarios ----

// "ok" or "cancel": the dialog modally, driven by real clicks. Exit code 0
// when EditUserSettings answered as expected.
int RunDialog(const std::string& mode, const std::string& ini, const std::string& shots)
{
    TQLCProject project;
    project.Setting.Speed = 100;
    project.Setting.Transition = false;
    project.Setting.Duration = 30;
    const TUserSettingsStore store(ini, true);

    bool drove = false;
    QTimer timer;
    timer.setInterval(20);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        QWidget* dialog = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == "fmSettingWindow" && w->isVisible())
                dialog = w;
        if (!dialog || drove || !dialog->windowHandle() || !dialog->windowHandle()->isExposed())
            return;
        drove = true;
        timer.stop();
        if (mode == "cancel") {
            ClickWidget(dialog->findChild<QPushButton*>("Button2"));
            return;
        }
        dialog->findChild<QComboBox*>("cbShowImageMode")->setCurrentIndex(3);
        dialog->findChild<QComboBox*>("cbImageSize")->setCurrentIndex(0);
        dialog->findChild<QLineEdit*>("txtDuration")->setText("45");
        dialog->findChild<QSlider*>("tbSpeed")->setValue(12);
        // "Enable Transition" by a real click: it must be within reach.
        ClickWidget(dialog->findChild<QWidget*>("cbTransition"));
        GrabWhenDrawn(dialog).save(QString::fromStdString(shots + "/settings_dialog.png"));
        dialog->grab().toImage().save(QString::fromStdString(shots + "/settings_dialog_render.png"));
        ClickWidget(dialog->findChild<QPushButton*>("Button1"));
    });
    timer.start();
    const bool saved = EditUserSettings(store, project, nullptr);
    if (!drove)
        return 2;
    return saved == (mode == "ok") ? 0 : 3;
}

// A grid with titles and check boxes in a window, photographed.
int RunGrid(const std::string& pictures, const std::string& shots)
{
    TQLThumbnail2 grid;
    QWidget window;
    window.setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    QWidget* control = CreateThumbnailWidget(grid, &window);
    QPalette palette = control->palette();
    palette.setColor(QPalette::Base, Qt::white);
    control->setPalette(palette);
    grid.SetColor(0x00FFFFFF);
    grid.SetShowTitle(true);
    grid.SetShowCheckBox(true);
    control->setGeometry(0, 0, 350, 250);
    window.resize(350, 250);
    window.move(20, 20);
    grid.SetItems(GridPictures(pictures));
    grid.WaitForThumbnails();
    for (int i : { 0, 2, 3, 6 })
        grid.SetChecked(i, true);
    grid.SelectIndex(1);
    window.show();
    if (!WaitExposed(&window, 5000))
        return 2;
    GrabWhenDrawn(&window).save(QString::fromStdString(shots + "/thumbnail_grid.png"));
    // Where the cells start inside the window (the control's frame).
    QWidget* viewport = control->findChild<QWidget*>("qt_scrollarea_viewport");
    const QPoint origin = viewport ? viewport->mapTo(&window, QPoint(0, 0)) : QPoint(0, 0);
    std::ofstream(shots + "/thumbnail_grid.txt") << origin.x() << " " << origin.y() << "\n";
    return 0;
}

// ---- the parent's side ----

class SettingsXvfb : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!Xt().ok)
            GTEST_SKIP() << "libX11 or libXtst is not available";
        if (!std::filesystem::exists("/usr/bin/Xvfb"))
            GTEST_SKIP() << "Xvfb is not installed";
        screen = std::make_unique<test::VirtualScreen>(
            71, std::to_string(kScreenW) + "x" + std::to_string(kScreenH) + "x24");
        ASSERT_TRUE(screen->Ok()) << "no virtual X server could be started";
    }

    int RunChild(const std::string& mode, const std::string& arg)
    {
        test::Process child({ "/proc/self/exe", "--gtest_filter=SettingsXvfbChild.Run" },
            { { "QLC_SETTINGS_XVFB_CHILD", mode + "\n" + arg + "\n" + shots }, { "DISPLAY", screen->Name() },
                { "QT_QPA_PLATFORM", "xcb" }, { "SDL_AUDIODRIVER", "dummy" } },
            dir.Path());
        const test::ProcessResult r = child.Wait(60000);
        if (r.exitCode != 0)
            ADD_FAILURE() << "child " << mode << ": exit " << r.exitCode << " signal " << r.signal << "\n"
                          << r.out << r.err;
        return r.exitCode;
    }

    TempFolder dir { "settingsxvfb" };
    std::string shots = ShotFolder();
    std::unique_ptr<test::VirtualScreen> screen;
};

Pixel PixelOf(const QImage& image, int x, int y)
{
    return static_cast<Pixel>(image.pixel(x, y)) & 0xFFFFFF;
}

} // namespace

// The child's side; skipped unless started by a SettingsXvfb test.
TEST(SettingsXvfbChild, Run)
{
    const char* config = std::getenv("QLC_SETTINGS_XVFB_CHILD");
    if (!config)
        GTEST_SKIP() << "run by the SettingsXvfb tests";
    std::istringstream in(config);
    std::string mode, arg, shots;
    std::getline(in, mode);
    std::getline(in, arg);
    std::getline(in, shots);
    static int argc = 1;
    static char name[] = "test_config_ui";
    static char* argv[] = { name, nullptr };
    QApplication app(argc, argv);
    const int code = mode == "grid" ? RunGrid(arg, shots) : RunDialog(mode, arg, shots);
    std::fflush(nullptr);
    ::_exit(code);
}

TEST_F(SettingsXvfb, OkWritesWhatWasSetAndTheSlideshowObeys)
{
    const std::string ini = dir.File("Ocean.ini");
    // The configuration window closed earlier with picture 2 selected.
    TUserSettingsStore(ini, true).WriteSelectedIndex(2);
    ASSERT_EQ(RunChild("ok", ini), 0);

    const IniFile file(ini);
    EXPECT_EQ(file.ReadInteger("Setting", "ImageMode", -5), 3);
    EXPECT_EQ(file.ReadInteger("Setting", "ImageSize", -5), 0);
    EXPECT_EQ(file.ReadInteger("Setting", "Duration", -5), 45);
    EXPECT_EQ(file.ReadInteger("Setting", "Speed", -5), 12);
    EXPECT_EQ(file.ReadInteger("Setting", "Transition", -5), 1);
    EXPECT_EQ(file.ReadInteger("Setting", "Index", -5), 2);

    // "Single - Selected Image": the slideshow plays only picture 2.
    TQLCProject saver;
    for (int i = 0; i < 5; ++i) {
        saver.FileList.Files.push_back(dir.File("p" + std::to_string(i) + ".bmp"));
        saver.FileList.Included.push_back("TRUE");
    }
    ApplyUserSettingsFile(saver, ini);
    EXPECT_EQ(BuildPlaylist(saver), (std::vector<std::string> { dir.File("p2.bmp") }));
    EXPECT_EQ(saver.Setting.Duration, 45);
    EXPECT_EQ(saver.Setting.Speed, 140);
    EXPECT_TRUE(saver.Setting.Transition);
    EXPECT_FALSE(saver.Setting.Stretch);

    // The screenshot: the dialog's client area as the X server shows it,
    // the same picture the dialog draws of itself.
    const QImage shot(QString::fromStdString(shots + "/settings_dialog.png"));
    const QImage render(QString::fromStdString(shots + "/settings_dialog_render.png"));
    // 297 high; wider than 364 where the lists' texts need it.
    ASSERT_EQ(shot.height(), 297);
    ASSERT_GE(shot.width(), 364);
    ASSERT_EQ(render.size(), shot.size());
    EXPECT_GT(SameFraction(shot, render), 0.97);
    // Below the pages, left of the buttons: the dialog's plain face.
    const Pixel face = PixelOf(shot, 4, 292);
    for (int x = 4; x < 190; x += 7)
        EXPECT_EQ(PixelOf(shot, x, 270), face) << x;
    // Text drawn in "Enable Transition"'s place (page origin inside the page control).
    int dark = 0;
    for (int y = 40; y < 90; ++y)
        for (int x = 230; x < 340; ++x)
            dark += qGray(shot.pixel(x, y)) < 100;
    EXPECT_GT(dark, 20);
}

TEST_F(SettingsXvfb, CancelWritesNothing)
{
    const std::string ini = dir.File("Ocean.ini");
    ASSERT_EQ(RunChild("cancel", ini), 0);
    EXPECT_FALSE(std::filesystem::exists(ini));
}

TEST_F(SettingsXvfb, GridWithTitlesAndCheckBoxes)
{
    ASSERT_EQ(RunChild("grid", dir.Path()), 0);
    const QImage shot(QString::fromStdString(shots + "/thumbnail_grid.png"));
    ASSERT_EQ(shot.size(), QSize(350, 250));
    int ox = 0, oy = 0;
    std::ifstream(shots + "/thumbnail_grid.txt") >> ox >> oy;
    EXPECT_LE(ox, 3);
    EXPECT_LE(oy, 3);

    // Cells of 100 x 110 (80 x 60 pictures with titles); cell 0 unselected
    // and checked, cell 1 selected, cell 4 (second row) unselected, unchecked.
    auto at = [&](int cell, int dx, int dy) {
        const int col = cell % 3, row = cell / 3;
        return PixelOf(shot, ox + col * 100 + dx, oy + row * 110 + dy);
    };
    const Pixel white = RGB(255, 255, 255);
    for (int cell : { 0, 2, 4 }) {
        SCOPED_TRACE(cell);
        EXPECT_EQ(at(cell, 5, 5), white); // the grid's colour
        EXPECT_EQ(at(cell, 10, 40), RGB(204, 204, 204)); // frame pen
        EXPECT_EQ(at(cell, 97, 40), RGB(243, 243, 243)); // frame brush
        EXPECT_EQ(at(cell, 13, 70), RGB(179, 179, 179)); // check box pen
        EXPECT_TRUE(Near(at(cell, 55, 30), kPictureColours[cell], 2)); // the thumbnail
    }
    EXPECT_EQ(at(1, 97, 40), RGB(230, 230, 230)); // the selected cell's brush
    EXPECT_TRUE(Near(at(1, 55, 30), kPictureColours[1], 2));
    // The tick of a checked box against the empty box of an unchecked one:
    // the stroke from (x + 1, y + 4) to (x + 5, y + 8), box at (13, 66).
    EXPECT_NE(at(0, 16, 72), white);
    EXPECT_EQ(at(4, 16, 72), white);
    // Titles under the pictures: dark text in the title band.
    for (int cell : { 0, 4 }) {
        int dark = 0;
        for (int y = 84; y < 110; ++y)
            for (int x = 10; x < 100; ++x)
                dark += at(cell, x, y) != white && qGray(at(cell, x, y)) < 128;
        EXPECT_GT(dark, 10) << cell;
    }
}
