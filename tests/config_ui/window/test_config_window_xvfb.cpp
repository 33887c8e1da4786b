// The configuration window in real windows on a virtual X server, driven by
// real mouse clicks (the X test extension): placeholders filled in, a grid
// click and "Next picture", a control without a command, "About" on top and
// back, the settings dialog, "Open URL" refused and handed on, "Close"
// saving the current picture and the check marks, reopening restoring them,
// the single-picture show coming back to the window, the favourites' picture
// shown full screen; a click reaching the
// one control under it (controls with a window of their own above those
// without, a label's click not running its panel's, a disabled label's
// going to its panel), and a picture button pressed, left and entered
// again with the mouse button held.
//
// Each scenario runs in a child process (this program started again for the
// ConfigWindowXvfbChild test) with its own X connection on the xcb platform.
#include "app/TestProcess.h"
#include "config_ui/controls/pictures/PicturePreview.h"
#include "config_ui/controls/pictures/ThumbnailGrid.h"
#include "config_ui/settings/UserSettings.h"
#include "config_ui/window/ConfigWindow.h"
#include "config_ui/window/DescribedWindow.h"
#include "platform/core/text/IniFile.h"
#include "platform/ui/Application.h"
#include "platform/ui/windows/MessageBox.h"

#include "app/VirtualScreen.h"
#include "config_ui/WindowTestSupport.h"
#include "config_ui/config_window_fixture.h"
#include "config_ui/controls/MyButton.h"
#include "platform/gfx/pictures/Picture.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <X11/Xlib.h>

// After the toolkit's headers: the X headers define Bool and Status.
#include "config_ui/XClicks.h"

#include <dlfcn.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

using namespace qlc;
using namespace qlc::configtest;
using qlc::test::ClickAt;
using qlc::test::Pointer;
using qlc::test::PointerStep;
using qlc::test::Xt;

namespace {

// ---- the child's side ----

QWidget* TopLevel(const char* name)
{
    // Hidden windows are passed over, so a closed dialog whose object still exists counts as gone.
    // The steps that wait for !TopLevel(...) depend on this.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == name && w->isVisible())
            return w;
    return nullptr;
}

// Accepts null, so the result of TopLevel can be passed straight in. A widget has a window handle
// only once its native window is created, and until the window is exposed a real click could miss
// it.
bool Exposed(QWidget* w)
{
    return w && w->isVisible() && w->windowHandle() && w->windowHandle()->isExposed();
}

// The pointer is a real one, so the control's centre is mapped to screen coordinates. With a null
// root or an unknown name nothing is clicked and nothing is reported here; it shows up only in a
// later step's condition or check.
void ClickControl(QWidget* root, const char* name)
{
    QWidget* w = root ? root->findChild<QWidget*>(name) : nullptr;
    if (w)
        ClickAt(w->mapToGlobal(w->rect().center()));
}

// Drops the folder, so the checks can compare bare names such as "picture1.bmp" wherever the
// pictures lie.
std::string FileOf(const std::string& path)
{
    return std::filesystem::path(path).filename().string();
}

// A script of steps: each waits for its condition, then acts. Runs from a
// timer inside whatever modal loop is current.
class Script {
public:
    // "what" labels the step in fault messages. "ready" is asked again on each tick until it
    // returns true, so it must be quick and harmless to repeat; "act" then runs once.
    struct Step {
        std::string what;
        std::function<bool()> ready;
        std::function<void()> act;
    };
    // Must be filled before Start: an empty script counts as finished at once.
    std::vector<Step> steps;
    // Faults are collected and do not stop the script, so one run can report several of them.
    std::vector<std::string> faults;

    // Call it only from inside a step's act. The label comes from steps[m_next], which is the
    // running step until act returns; once the script is over that index lies past the end.
    void Check(bool ok, const std::string& what)
    {
        if (!ok)
            faults.push_back(steps[m_next].what + ": " + what);
    }
    // Must come before the call that shows the window, since that call returns only when the
    // window has closed. The 40 seconds cover the whole script, not each step. The timer's lambda
    // holds this, so the Script must stay where it is while it runs.
    void Start()
    {
        m_timer.setInterval(40);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { Tick(); });
        m_deadline = std::chrono::steady_clock::now() + std::chrono::seconds(40);
        m_timer.start();
    }
    // Also true after a time-out, because Tick then moves m_next to the end. A clean run therefore
    // needs an empty faults list as well.
    bool Finished() const { return m_next >= steps.size(); }

private:
    void Tick()
    {
        // m_busy keeps a tick that arrives in an event loop run by an action from starting the
        // same step a second time. The deadline is not looked at during an action either.
        if (m_busy || Finished())
            return;
        if (std::chrono::steady_clock::now() > m_deadline) {
            // The message has to be built before m_next is moved, while it still names the step
            // that was waited for.
            faults.push_back("timed out waiting for: " + steps[m_next].what);
            // Moving to the end makes Finished() true, so the caller does not add a second fault
            // about the window closing too early.
            m_next = steps.size();
            m_timer.stop();
            TApplication::Instance().RequestTerminate(); // a slideshow ends
            // With the windows closed, the blocked ShowDescribedWindow call can return and the
            // faults get printed.
            QApplication::closeAllWindows();
            return;
        }
        if (!steps[m_next].ready())
            return;
        // A step's action may run a modal loop (a click runs the command at
        // once); the next step starts only after it returns to the timer.
        m_busy = true;
        // The index is kept so that m_next advances only if it is unchanged after the action; a
        // script that was ended meanwhile is not pushed past its end. At most one step runs per
        // tick, so the next condition is first asked on a later tick.
        const size_t current = m_next;
        steps[current].act();
        if (m_next == current)
            ++m_next;
        m_busy = false;
    }
    QTimer m_timer;
    // Index of the step being waited for or run; it equals steps.size() once the script is over.
    size_t m_next = 0;
    bool m_busy = false;
    std::chrono::steady_clock::time_point m_deadline;
};

// The steps use 0 for the first window and 1 for the one opened over it. Null past the end lets a
// condition ask for Window(1) before that window exists.
TfmQLCOnfigWindow* Window(size_t i)
{
    const auto& open = OpenDescribedWindows();
    return i < open.size() ? open[i] : nullptr;
}

// Whether the main window is on the screen, exposed and read; main is set to it.
bool MainWindowShown(QWidget*& main)
{
    // Looked up afresh on each poll, so when the window is shown a second time main points to the
    // new widget and not to the one from the first show.
    main = TopLevel("MainWindow");
    // Both halves are needed: exposure for the clicks, and Window(0) because the actions use it
    // without a null check.
    return Exposed(main) && Window(0);
}

// The grid's own current cell, which is separate from the window's CurrentIndex: after "Next
// picture" CurrentIndex goes from 3 to 4 while this stays 3.
int GridIndex(TfmQLCOnfigWindow* w)
{
    TQLThumbnail2* grid = w->FindComponent("Grid")->Thumbnail();
    return grid->IndexOf(grid->Current());
}

// Read from the preview control itself, so a check can tell an index that changed from a preview
// that followed it.
std::string Shows(TfmQLCOnfigWindow* w)
{
    return FileOf(w->FindComponent("Preview")->Preview()->FileName);
}

// A point of a grid cell, in screen coordinates: (dx, dy) from its corner.
QPoint GridPoint(QWidget* root, TfmQLCOnfigWindow* w, int index, int dx, int dy)
{
    // The index is split into column and row by the grid's present column count: with three
    // columns, index 4 is column 1, row 1.
    TQLThumbnail2* grid = w->FindComponent("Grid")->Thumbnail();
    // The cell's rectangle is mapped from the scroll area's viewport, the child Qt names
    // "qt_scrollarea_viewport", and not from the grid widget around it.
    QWidget* viewport = root->findChild<QWidget*>("Grid")->findChild<QWidget*>("qt_scrollarea_viewport");
    const Rect r = grid->CellRect(GridCell { index % grid->ColCount(), index / grid->ColCount() });
    return viewport->mapToGlobal(QPoint(r.left + dx, r.top + dy));
}

// A file that cannot be opened gives an empty string, so a comparison fails with a readable
// message instead of an exception.
std::string ReadText(const std::string& path)
{
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The main scenario, then the window opened again.
int RunMain(const std::string& shots)
{
    ConfigFixture f;
    SetConfigurationArgument("/C");
    // Message boxes are recorded while useBoxes lives, so the steps can check their text. The
    // recorder is declared first and so outlives the object that refers to it.
    RecordingMessageBox boxes;
    ScopedMessageBoxService useBoxes(boxes);
    const std::string opened = f.folder.File("opened.txt");
    const std::string opener = f.folder.File("opener.sh");
    // The script stands in for the program that opens addresses. printf repeats its format for
    // each argument, so one argument x gives "1|x|". It writes to a ".part" file and renames it,
    // so once the awaited file exists its text is complete.
    std::ofstream(opener) << "#!/bin/sh\nprintf '%s|' \"$#\" \"$@\" > '" << opened << ".part'\nmv '" << opened
                          << ".part' '" << opened << "'\n";
    // Without the execute permission the script could not be started as a program.
    std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
    ::setenv("QLC_URL_OPENER", opener.c_str(), 1);
    {
        const TUserSettingsStore store(f.IniFile(), true);
        // Index 1 and an unticked picture 2 are stored before the window opens; the first step
        // checks that the window has taken both over.
        store.WriteSelectedIndex(1);
        // A grid that is never shown, used only to carry check marks into the store. It gets its
        // items first, so that there is something to mark.
        TQLThumbnail2 marks;
        marks.SetItems(f.project.FileList.Files);
        for (int i = 0; i < kPictureCount; ++i)
            marks.SetChecked(i, i != 2);
        store.SaveUncheckedPictures(marks);
    }

    Script s;
    // Captured by reference in the steps of both scripts below; the "shown" conditions set it and
    // the actions read it.
    QWidget* main = nullptr;
    auto at = [&](const char* name) { ClickControl(main, name); };
    // Written by one step's action and read by the next step's condition, to let a fixed time
    // pass.
    auto since = std::make_shared<std::chrono::steady_clock::time_point>();
    s.steps = {
        { "main window shown", [&] { return MainWindowShown(main); },
            [&] {
                TfmQLCOnfigWindow* w = Window(0);
                s.Check(main->windowTitle() == "Ocean Dreams", "title " + main->windowTitle().toStdString());
                s.Check(w->FindComponent("lblTitle")->Caption()
                        == "Ocean Dreams by Blue Water at https://www.example.com/ocean/",
                    "caption " + w->FindComponent("lblTitle")->Caption());
                s.Check(w->CurrentIndex == 1, "stored index");
                s.Check(GridIndex(w) == 1, "grid cell");
                s.Check(Shows(w) == "picture1.bmp", "preview " + Shows(w));
                s.Check(!w->FindComponent("Grid")->Thumbnail()->Checked(2), "stored check mark");
                s.Check(!w->FindComponent("lblHidden")->Visible(), "Tag 0 hidden");
                // Taken from the screen at the window's position, so the picture holds what the X
                // server displays there. It comes before the click below, which changes the
                // selection and a check mark.
                const QImage shot = QGuiApplication::primaryScreen()
                                        ->grabWindow(0, main->geometry().x(), main->geometry().y(),
                                            main->width(), main->height())
                                        .toImage();
                shot.save(QString::fromStdString(shots + "/config_window.png"));
                // Picture 0's check box: the hand cursor first, then the
                // press, which also selects the picture.
                ClickAt(GridPoint(main, w, 0, 18, 60 + 11));
            } },
        { "check mark removed", [&] { return !Window(0)->FindComponent("Grid")->Thumbnail()->Checked(0); },
            [&] {
                // The index was 1 before the click on picture 0's check box, so 0 here can only
                // come from that click.
                s.Check(Window(0)->CurrentIndex == 0, "the click selects the picture too");
                // The point (50, 35) lies above the check box, which was clicked at (18, 71), so
                // this click selects without changing a mark. The marks checked after reopening
                // confirm it.
                ClickAt(GridPoint(main, Window(0), 3, 50, 35));
            } },
        { "grid click selects picture 3", [&] { return Window(0)->CurrentIndex == 3; },
            [&] {
                s.Check(Shows(Window(0)) == "picture3.bmp", "preview " + Shows(Window(0)));
                s.Check(GridIndex(Window(0)) == 3, "grid cell");
                at("lblNext");
            } },
        { "next picture", [&] { return Window(0)->CurrentIndex == 4; },
            [&] {
                s.Check(Shows(Window(0)) == "picture4.bmp", "preview " + Shows(Window(0)));
                s.Check(GridIndex(Window(0)) == 3, "the grid cell stays");
                at("lblNothing");
                *since = std::chrono::steady_clock::now();
            } },
        { "a control without a command",
            [&] { return std::chrono::steady_clock::now() - *since > std::chrono::milliseconds(400); },
            [&] {
                // When nothing is meant to happen there is no event to wait for, so the condition
                // lets 400 ms pass, and then the index, the open windows and the messages must be
                // as before.
                s.Check(Window(0)->CurrentIndex == 4, "index changed");
                s.Check(OpenDescribedWindows().size() == 1, "a window opened");
                s.Check(boxes.Shown().empty(), "a message");
                at("lblAbout");
            } },
        { "About on top", [&] { return Window(1) && Exposed(TopLevel("AboutWindow")); },
            [&] {
                QWidget* about = TopLevel("AboutWindow");
                s.Check(about->windowTitle() == "About Ocean Dreams", "caption");
                // The transient parent ties the window to its opener for the window manager;
                // modality is checked separately below.
                s.Check(
                    about->windowHandle()->transientParent() == main->windowHandle(), "not over its opener");
                s.Check(main->isVisible(), "the opener went away");
                s.Check(QApplication::activeModalWidget() == about, "not the modal window");
                ClickControl(about, "lblBack");
            } },
        { "back from About", [&] { return OpenDescribedWindows().size() == 1 && !TopLevel("AboutWindow"); },
            [&] {
                s.Check(Exposed(main), "main window gone");
                at("lblSettings");
            } },
        { "settings dialog", [&] { return Exposed(TopLevel("fmSettingWindow")); },
            [&] { ClickControl(TopLevel("fmSettingWindow"), "Button2"); } },
        { "settings dialog cancelled", [&] { return !TopLevel("fmSettingWindow"); },
            [&] { at("lblFileUrl"); } },
        { "file address refused", [&] { return boxes.Shown().size() == 1; },
            [&] {
                // A refusal shows in two ways: a message that names the address, and no output
                // file from the opener script.
                s.Check(boxes.Shown()[0].text.find("file:///etc/passwd") != std::string::npos, "message");
                s.Check(!std::filesystem::exists(opened), "handed on");
                at("lblWebUrl");
            } },
        { "web address handed on", [&] { return std::filesystem::exists(opened); },
            [&] {
                // The leading 1 is the argument count: the address arrived as a single argument. A
                // file address handed on earlier would show up here too.
                s.Check(ReadText(opened) == "1|https://www.example.com/ocean/|", "got " + ReadText(opened));
                at("lblClose");
            } },
    };
    s.Start();
    // An exception becomes a fault like the others, so the checks of the settings file below still
    // run and everything is printed together.
    try {
        ShowDescribedWindow(f.forms, f.project, "MainWindow");
    } catch (const std::exception& e) {
        s.faults.push_back(std::string("first show: ") + e.what());
    }
    // Catches a window that was closed by something other than the script's last step.
    if (!s.Finished())
        s.faults.push_back("the window closed before the script ended");

    // Read only after the window has closed, because closing is what saves. Index must be 4, the
    // picture "Next picture" led to; the default -1 stands for a missing value.
    const qlc::IniFile ini(f.IniFile());
    if (ini.ReadInteger("Setting", "Index", -1) != 4)
        s.faults.push_back("Index written: " + std::to_string(ini.ReadInteger("Setting", "Index", -1)));
    // Unticked pictures have a key in "Files" and ticked ones have none: 0 was unticked by the
    // click, 2 came from the store, and 1 stayed ticked.
    if (!ini.ValueExists("Files", "0") || !ini.ValueExists("Files", "2") || ini.ValueExists("Files", "1"))
        s.faults.push_back("check marks written:\n" + ReadText(f.IniFile()));

    // Opened again: the picture and the check marks are back.
    Script again;
    again.steps = {
        { "shown again", [&] { return MainWindowShown(main); },
            [&] {
                TfmQLCOnfigWindow* w = Window(0);
                TQLThumbnail2* grid = w->FindComponent("Grid")->Thumbnail();
                again.Check(w->CurrentIndex == 4, "index " + std::to_string(w->CurrentIndex));
                again.Check(Shows(w) == "picture4.bmp", "preview " + Shows(w));
                // On opening, the stored index sets the grid cell as well, so this is 4 although
                // the cell had stayed at 3 before the window was closed.
                again.Check(GridIndex(w) == 4, "grid cell");
                for (int i = 0; i < kPictureCount; ++i)
                    again.Check(grid->Checked(i) == (i != 0 && i != 2), "mark " + std::to_string(i));
                main->close(); // the system's own way of closing
            } },
    };
    again.Start();
    ShowDescribedWindow(f.forms, f.project, "MainWindow");
    // These faults join the first script's list, so a single exit code covers both shows.
    for (const auto& fault : again.faults)
        s.faults.push_back("again: " + fault);
    if (!again.Finished())
        s.faults.push_back("the second window closed before its script ended");
    for (const auto& fault : s.faults)
        std::fprintf(stderr, "FAULT %s\n", fault.c_str());
    return s.faults.empty() ? 0 : 1;
}

// The slideshow's window: it covers the whole screen.
QWindow* Slideshow()
{
    // The slideshow is known only by its size, so this works as long as no other window in the
    // scenario is as large as the screen. Null means no show is visible, which the "back to the
    // window" steps wait for.
    const QSize screen = QGuiApplication::primaryScreen()->size();
    for (QWindow* w : QGuiApplication::topLevelWindows())
        if (w->isVisible() && w->isExposed() && w->size() == screen)
            return w;
    return nullptr;
}

// A click in the middle of the screen, which ends a slideshow.
void ClickMiddle()
{
    const QSize screen = QGuiApplication::primaryScreen()->size();
    ClickAt(QPoint(screen.width() / 2, screen.height() / 2));
}

// Runs the script over the main window until the window closes; the faults
// (tag in front) go to standard error. True when the script ended cleanly.
bool ShowMainWindow(ConfigFixture& f, Script& s, const std::string& tag = "")
{
    // The script is started first because the next call blocks until the window closes. After a
    // time-out Finished() is true, but the fault recorded then still makes the result false.
    s.Start();
    ShowDescribedWindow(f.forms, f.project, "MainWindow");
    if (!s.Finished())
        s.faults.push_back("the window closed before the script ended");
    for (const auto& fault : s.faults)
        std::fprintf(stderr, "FAULT %s%s\n", tag.c_str(), fault.c_str());
    return s.faults.empty();
}

// "Preview selected file": the picture full screen, a click ends it, the
// window is back.
int RunSinglePicture()
{
    ConfigFixture f;
    SetConfigurationArgument("/C");
    RecordingMessageBox boxes;
    ScopedMessageBoxService useBoxes(boxes);
    Script s;
    QWidget* main = nullptr;
    auto since = std::make_shared<std::chrono::steady_clock::time_point>();
    s.steps = {
        { "main window shown", [&] { return MainWindowShown(main); },
            [&] {
                // The picture is selected by a direct call here; RunFavourites does the same with
                // a real click.
                SelectPicture(*Window(0), 2);
                ClickControl(main, "lblShow");
            } },
        { "picture full screen", [&] { return Slideshow() != nullptr; },
            [&] {
                *since = std::chrono::steady_clock::now();
                ClickMiddle();
            } },
        { "back to the window", [&] { return !Slideshow() && Exposed(main); },
            [&] {
                // The selection must have survived the trip to the slideshow and back.
                s.Check(Window(0)->CurrentIndex == 2, "index");
                s.Check(boxes.Shown().empty(), "a message");
                main->close();
            } },
    };
    return ShowMainWindow(f, s) ? 0 : 1;
}

// The favourites and "Show picture", as a new user went: the first picture
// unticked and the window closed; opened again, "User's favorite (checked
// images) - Random" chosen in the settings, a ticked picture selected and
// shown full screen. Every step is a real click.
int RunFavourites()
{
    ConfigFixture f;
    std::ofstream(f.ProgramFile()) << "a screensaver"; // the slideshow reads the settings beside it
    SetConfigurationArgument("/C");
    RecordingMessageBox boxes;
    ScopedMessageBoxService useBoxes(boxes);
    QWidget* main = nullptr;
    auto shown = [&] { return MainWindowShown(main); };

    Script first;
    first.steps = {
        { "main window shown", shown, [&] { ClickAt(GridPoint(main, Window(0), 0, 18, 60 + 11)); } },
        { "picture 0 unticked", [&] { return !Window(0)->FindComponent("Grid")->Thumbnail()->Checked(0); },
            [&] { ClickControl(main, "lblClose"); } },
    };
    // Only remembered here, so the second script runs and reports even if the first one had
    // faults.
    const bool firstClean = ShowMainWindow(f, first, "first: ");

    // The middle of the screen, where the slideshow shows the picture
    // stretched over it.
    auto middle = [] {
        // A single pixel is enough to tell which picture is shown. The mask drops the alpha bits,
        // so the value can be compared with kColours.
        const QSize screen = QGuiApplication::primaryScreen()->size();
        const QImage shot = QGuiApplication::primaryScreen()
                                ->grabWindow(0, screen.width() / 2, screen.height() / 2, 1, 1)
                                .toImage();
        return static_cast<Pixel>(shot.pixel(0, 0)) & 0xFFFFFF;
    };
    // Set when the settings dialog is up and used only until Button1 is clicked; the dialog owns
    // the combo box, so later steps leave it alone.
    QComboBox* mode = nullptr;
    Script s;
    s.steps = {
        { "shown again", shown,
            [&] {
                // The mark was removed in the first show, so it has to come back through the saved
                // settings.
                s.Check(!Window(0)->FindComponent("Grid")->Thumbnail()->Checked(0), "picture 0 ticked again");
                ClickControl(main, "lblSettings");
            } },
        { "settings dialog", [&] { return Exposed(TopLevel("fmSettingWindow")); },
            [&] {
                mode = TopLevel("fmSettingWindow")->findChild<QComboBox*>("cbShowImageMode");
                ClickAt(mode->mapToGlobal(mode->rect().center()));
            } },
        { "the list of modes open", [&] { return mode->view()->isVisible(); },
            [&] {
                // Row 2 is the third entry. visualRect is given in the viewport's coordinates, so
                // the mapping starts from there.
                QAbstractItemView* view = mode->view();
                ClickAt(view->viewport()->mapToGlobal(view->visualRect(mode->model()->index(2, 0)).center()));
            } },
        { "favourites chosen", [&] { return mode->currentIndex() == 2 && !mode->view()->isVisible(); },
            [&] {
                // The condition also waited for the list to close, because an open popup would
                // take the click on the dialog's button.
                s.Check(
                    mode->currentText() == "User's favorite (checked images) - Random", "the mode's text");
                ClickControl(TopLevel("fmSettingWindow"), "Button1");
            } },
        { "settings saved", [&] { return !TopLevel("fmSettingWindow"); },
            [&] {
                // Read while the main window is still open, so the mode was written by the dialog
                // and not on closing the window.
                s.Check(
                    qlc::IniFile(f.IniFile()).ReadInteger("Setting", "ImageMode", -1) == 2, "mode written");
                ClickAt(GridPoint(main, Window(0), 3, 50, 35));
            } },
        { "picture 3 selected", [&] { return Window(0)->CurrentIndex == 3; },
            [&] { ClickControl(main, "lblShow"); } },
        { "picture 3 full screen", [&] { return Slideshow() && middle() == kColours[3]; },
            [&] {
                // Reaching this step proves that the right picture is up, since its condition
                // wants the colour of picture 3; any other would end in a time-out. The message is
                // built even when the check holds, so the empty list must be tested before element
                // 0 is read.
                s.Check(boxes.Shown().empty(),
                    "a message: " + (boxes.Shown().empty() ? "" : boxes.Shown()[0].text));
                ClickMiddle();
            } },
        { "back to the window", [&] { return !Slideshow() && Exposed(main); },
            [&] {
                s.Check(Window(0)->CurrentIndex == 3, "index");
                main->close();
            } },
    };
    const bool clean = ShowMainWindow(f, s);
    // Printed in any case, so an unexpected message can be read in the output when the scenario
    // fails.
    for (const auto& box : boxes.Shown())
        std::fprintf(stderr, "BOX %s\n", box.text.c_str());
    return firstClean && clean ? 0 : 1;
}

// A window whose controls overlap: a cover picture written after the grid
// lies under it all the same; a panel with an action holds a label with
// another and a disabled label; a picture button without pictures; an edit
// that has the focus first.
std::string RoutingWindowText()
{
    // A 4 by 4 bitmap stretched over the whole 420 by 300 window, so it overlaps every other
    // control.
    const std::string cover = windowtest::PictureValue("TBitmap", EncodeBmp(Bitmap(4, 4, RGB(200, 0, 0))));
    // The two labels are written before the panel's "end", which makes them its children: lblIn at
    // (10, 10) in a panel at (260, 8) lies at (270, 18) in the window. Panel point (100, 70),
    // clicked later, is well below where both labels start.
    return WindowHead("RoutingWindow", "Routing", 420, 300) + "  ActiveControl = Edit1\r\n"
        + "  object Grid: TQLThumbnail2\r\n    Left = 8\r\n    Top = 8\r\n    Width = 240\r\n"
          "    Height = 200\r\n    Tag = 7\r\n  end\r\n"
          "  object imgCover: TImage\r\n    Left = 0\r\n    Top = 0\r\n    Width = 420\r\n    Height = "
          "300\r\n"
          "    Stretch = True\r\n    Picture.Data = "
        + cover
        + "\r\n    Tag = 7\r\n  end\r\n"
          "  object Panel1: TPanel\r\n    Left = 260\r\n    Top = 8\r\n    Width = 150\r\n    Height = "
          "100\r\n"
          "    Tag = 7\r\n"
        + LabelText("lblIn", 10, 10, 60, "in") + LabelText("lblOff", 80, 10, 60, "off")
        + "  end\r\n"
          "  object btnPicture: TMyButton\r\n    Left = 260\r\n    Top = 120\r\n    Width = 80\r\n"
          "    Height = 30\r\n    Tag = 7\r\n  end\r\n"
          "  object Edit1: TEdit\r\n    Left = 260\r\n    Top = 170\r\n    Width = 100\r\n    Height = 21\r\n"
          "    Tag = 7\r\n  end\r\n"
          "end\r\n";
}

// dx and dy count from the control's own corner. An unknown name gives the point (0, 0), the
// corner of the screen.
QPoint At(QWidget* root, const char* name, int dx, int dy)
{
    QWidget* w = root->findChild<QWidget*>(name);
    return w ? w->mapToGlobal(QPoint(dx, dy)) : QPoint();
}

int RunRouting()
{
    ConfigFixture f;
    SetConfigurationArgument("/C");
    // The text is changed before it is added to the forms. The caption searched for must match
    // what LabelText writes: if it were not found, insert would throw.
    std::string text = RoutingWindowText();
    // The disabled label: its click goes to the panel.
    text.insert(text.find("Caption = 'off'"), "Enabled = False\r\n    ");
    // Each action leaves its own trace: lblIn lowers the index by one, Panel1 and btnPicture raise
    // it by one, imgCover would open a second window, and lblOff would close this one.
    f.forms.Add(text,
        ActionTable({ { "lblIn", { 3, "" } }, { "Panel1", { 2, "" } }, { "imgCover", { 1, "AboutWindow" } },
            { "lblOff", { 6, "" } }, { "btnPicture", { 2, "" } } }));
    // Starting at 2 makes the first click visible, since the grid cell it hits is 3.
    CurrentUserSettings().WriteSelectedIndex(2);
    RecordingMessageBox boxes;
    ScopedMessageBoxService useBoxes(boxes);
    Script s;
    QWidget* root = nullptr;
    auto index = [] { return Window(0)->CurrentIndex; };
    auto button = [] { return Window(0)->FindComponent("btnPicture")->MyButton(); };
    auto since = std::make_shared<std::chrono::steady_clock::time_point>();
    // Used where an extra action could follow the expected one: waiting only for the right index
    // might pass before a second action changed it. mark() is called before the click, so the 400
    // ms include its handling.
    auto settled
        = [since] { return std::chrono::steady_clock::now() - *since > std::chrono::milliseconds(400); };
    auto mark = [since] { *since = std::chrono::steady_clock::now(); };
    s.steps = {
        { "routing window shown",
            [&] {
                // The window must also be active, because QApplication::focusWidget() gives
                // nothing until then and the ActiveControl check would fail.
                root = TopLevel("RoutingWindow");
                return Exposed(root) && Window(0) && root->isActiveWindow();
            },
            [&] {
                s.Check(index() == 2, "stored index");
                s.Check(QApplication::focusWidget() == root->findChild<QWidget*>("Edit1"), "ActiveControl");
                // Cell 3 of the grid, under the cover picture in text order.
                ClickAt(GridPoint(root, Window(0), 3, 50, 35));
            } },
        { "the grid took the click", [&] { return index() == 3; },
            [&] {
                mark();
                ClickAt(At(root, "lblIn", 20, 9));
            } },
        { "the label's action alone", [&] { return settled(); },
            [&] {
                s.Check(OpenDescribedWindows().size() == 1, "the cover picture's action ran");
                // The label's action alone takes 3 to 2. Had the panel's run as well, the index
                // would be back at 3.
                s.Check(index() == 2, "index after the label " + std::to_string(index()));
                mark();
                ClickAt(At(root, "Panel1", 100, 70));
            } },
        { "the panel's own click", [&] { return settled(); },
            [&] {
                // The panel's action takes 2 to 3, so the click on the free part of the panel did
                // run it.
                s.Check(index() == 3, "index after the panel " + std::to_string(index()));
                mark();
                ClickAt(At(root, "lblOff", 20, 9));
            } },
        { "a disabled label's click goes to its panel", [&] { return settled(); },
            [&] {
                // From 3 to 4 is the panel's step forward, and the window still being there shows
                // that the label's own action did not run.
                s.Check(index() == 4, "index after the disabled label " + std::to_string(index()));
                s.Check(Exposed(root), "the disabled label's action closed the window");
                mark();
                // Pressed on the label, released on the panel: no click.
                Pointer({ { PointerStep::Press, At(root, "lblIn", 20, 9) },
                    { PointerStep::Move, At(root, "Panel1", 100, 60) },
                    { PointerStep::Release, At(root, "Panel1", 100, 70) } });
            } },
        { "press and release on two controls", [&] { return settled(); },
            [&] {
                // Still 4: the label's action would have given 3 and the panel's 5.
                s.Check(index() == 4, "index after a press and release apart " + std::to_string(index()));
                // Press without release: the mouse button stays down over the following steps,
                // until the release on the picture button.
                Pointer({ { PointerStep::Press, At(root, "btnPicture", 40, 15) } });
            } },
        { "picture button pressed",
            [&] { return button()->Pressed() && button()->CurrentLook() == TMyButton::Look::Down; },
            [&] {
                // The picture button is 30 high, so y = 60 is outside it.
                Pointer({ { PointerStep::Move, At(root, "btnPicture", 40, 60) } });
            } },
        { "pressed and left: drawn up", [&] { return button()->CurrentLook() == TMyButton::Look::Up; },
            [&] {
                // Being pressed and being drawn down are two states: the press lasts while the
                // pointer is away, and only the look changes.
                s.Check(button()->Pressed(), "no longer pressed");
                Pointer({ { PointerStep::Move, At(root, "btnPicture", 30, 12) } });
            } },
        { "entered again with the button held: drawn down",
            [&] { return button()->CurrentLook() == TMyButton::Look::Down; },
            [&] {
                // Released inside the control, so it counts as a click, and its action takes the
                // index from 4 to 5.
                Pointer({ { PointerStep::Release, At(root, "btnPicture", 30, 12) } });
            } },
        { "released over it: clicked", [&] { return index() == 5; },
            [&] {
                s.Check(!button()->Pressed(), "still pressed");
                root->close();
            } },
    };
    s.Start();
    try {
        ShowDescribedWindow(f.forms, f.project, "RoutingWindow");
    } catch (const std::exception& e) {
        s.faults.push_back(std::string("show: ") + e.what());
    }
    if (!s.Finished())
        s.faults.push_back("the window closed before the script ended");
    for (const auto& fault : s.faults)
        std::fprintf(stderr, "FAULT %s\n", fault.c_str());
    return s.faults.empty() ? 0 : 1;
}

// ---- the parent's side ----

class ConfigWindowXvfb : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The libraries and the server program are checked before anything is started. A skip or a
        // failed assertion in SetUp keeps the test body from running.
        if (!Xt().ok)
            GTEST_SKIP() << "libX11 or libXtst is not available";
        if (!std::filesystem::exists("/usr/bin/Xvfb"))
            GTEST_SKIP() << "Xvfb is not installed";
        screen = std::make_unique<test::VirtualScreen>();
        ASSERT_TRUE(screen->Ok()) << "no virtual X server could be started";
    }

    // Starts this same program again with a filter that leaves only the child test. The mode and
    // the screenshot folder share one variable, split by a line break, and DISPLAY points the
    // child at this test's own server.
    void RunChild(const std::string& mode)
    {
        const std::string shots = std::string(QLC_BINARY_DIR) + "/screenshots";
        // Saving an image does not create folders, so this one must exist before the child starts.
        // One that is already there is no error.
        std::filesystem::create_directories(shots);
        test::Process child({ "/proc/self/exe", "--gtest_filter=ConfigWindowXvfbChild.Run" },
            { { "QLC_CONFIG_XVFB_CHILD", mode + "\n" + shots }, { "DISPLAY", screen->Name() },
                { "QT_QPA_PLATFORM", "xcb" }, { "SDL_AUDIODRIVER", "dummy" }, { "XDG_CURRENT_DESKTOP", "" } },
            dir.Path());
        // A scenario runs at most two scripts of 40 seconds each, so this limit leaves time for
        // their own time-out messages to be printed first.
        const test::ProcessResult r = child.Wait(90000);
        EXPECT_EQ(r.exitCode, 0) << "child " << mode << ": signal " << r.signal << "\n" << r.out << r.err;
    }

    TempFolder dir { "configxvfb" };
    // Created in SetUp only after the checks for skipping. As the last member it is destroyed
    // first, so the server goes before the folder.
    std::unique_ptr<test::VirtualScreen> screen;
};

} // namespace

// The child's side; skipped unless started by a ConfigWindowXvfb test.
TEST(ConfigWindowXvfbChild, Run)
{
    // Without the variable the test skips itself, so the whole program can be run normally with
    // this test in it.
    const char* config = std::getenv("QLC_CONFIG_XVFB_CHILD");
    if (!config)
        GTEST_SKIP() << "run by the ConfigWindowXvfb tests";
    std::istringstream in(config);
    std::string mode, shots;
    std::getline(in, mode);
    std::getline(in, shots);
    // Static because QApplication keeps a reference to argc and uses argv for as long as it lives.
    static int argc = 1;
    static char name[] = "test_config_ui";
    static char* argv[] = { name, nullptr };
    QApplication app(argc, argv);
    // A mode that is not listed runs the main scenario, so the strings in the tests below must
    // match these exactly.
    const int code = mode == "single" ? RunSinglePicture()
        : mode == "routing"           ? RunRouting()
        : mode == "favourites"        ? RunFavourites()
                                      : RunMain(shots);
    // _exit runs no destructors and flushes no streams, so buffered output has to be written
    // first. The scenario's result becomes the exit code directly, without going through the test
    // framework.
    std::fflush(nullptr);
    ::_exit(code);
}

TEST_F(ConfigWindowXvfb, CommandsByRealClicksAndSettingsKeptAcrossShows)
{
    // SetUp gives each of these tests a server of its own, so no pointer position, held button or
    // open window carries over from one to the next.
    RunChild("main");
}

TEST_F(ConfigWindowXvfb, SinglePictureShowReturnsToTheWindow)
{
    RunChild("single");
}

TEST_F(ConfigWindowXvfb, ClicksReachTheOneControlUnderThemAndPictureButtonsFollowThePointer)
{
    RunChild("routing");
}

TEST_F(ConfigWindowXvfb, FavouritesThenShowPictureShowsTheSelectedPicture)
{
    RunChild("favourites");
}
