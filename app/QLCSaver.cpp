/*
 * Takes the program from its command line to an exit code. QLCSaverMain installs the signal
 * handling, lets a developer tool claim the arguments, parses them, and answers the requests that
 * need no window before it starts loading the package and creates the Qt application. The project
 * is filled by that load, so nothing reads it until Finish has returned; then a guard owns the
 * extracted files and one mode runner works on a ModeContext of references. Runners report by exit
 * code or exception, and a signal that arrived meanwhile overrides the code of the run.
 */
#include "app/QLCSaver.h"

#include "app/PackageStart.h"
#include "app/Signals.h"
#include "app/hosts/HostOptions.h"
#include "app/hosts/Registration.h"
#include "app/modes/Preview.h"
#include "app/modes/SlideshowMode.h"
#include "app/tools/DumpAndExtract.h"
#include "app/tools/ToolCommands.h"
#include "config_ui/forms/UIDescription.h"
#include "package/PackageReader.h"
#include "package/settings/ProjectSettings.h"
#include "platform/core/files/ToolkitRuntimeFolder.h"
#include "platform/core/text/ErrorText.h"
#include "platform/core/text/Log.h"
#include "platform/core/text/Text.h"
#include "platform/ui/Application.h"
#include "platform/ui/screens/DisplayConnection.h"

#include <QApplication>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>
#include <optional>
#include <stdexcept>
#include <unistd.h>

namespace qlc {

namespace {

constexpr uint32_t kPreviewWaitMs = 10000;
constexpr const char* kVersion = QLC_VERSION;

const char* kUsage = "Usage: qlcsaver [OPTIONS] [MODE [HANDLE]]\n"
                     "Runs a screensaver file: this program with a screensaver package appended.\n"
                     "\n"
                     "Modes (\"/\", \"-\" or no prefix, any case; only the first two characters\n"
                     "count):\n"
                     "  /S            run the slideshow full screen\n"
                     "  /C, none      show the configuration window\n"
                     "  /P ID         draw the preview picture into the X11 window ID\n"
                     "  /A ID         change the screensaver password (nothing to do on Linux)\n"
                     "\n"
                     "Options:\n"
                     "  --package FILE   read the package from FILE, which then stands for the\n"
                     "                   program file; FILE may be a file URL (file:///PATH,\n"
                     "                   %XX escapes decoded)\n"
                     "  --dump           print the packaged project (settings, pictures, windows)\n"
                     "  --extract DIR    write every packaged file, the three settings texts and\n"
                     "                   the UI description into DIR\n"
                     "  --force          let --extract replace existing files\n"
                     "  --window [WxH]   show the slideshow in an ordinary window (default\n"
                     "                   1024x768, sides 1 to 16384); without a mode: /S\n"
                     "  --verbose        explain on standard error what the program works around\n"
                     "  --register FILE  add FILE to the xscreensaver list (~/.xscreensaver) and\n"
                     "                   write an xsecurelock saver program for it\n"
                     "  --unregister FILE  take FILE off the list and remove that program\n"
                     "  --help, --version\n"
                     "\n"
                     "Screensaver hosts (each option also with two dashes):\n"
                     "  -root            draw into the window in XSCREENSAVER_WINDOW, else into the\n"
                     "                   screen's root window\n"
                     "  -window-id ID    draw into the window ID (decimal or 0x hexadecimal)\n"
                     "  -window          the same as --window\n"
                     "  -display DPY     the X display to use\n"
                     "  XSCREENSAVER_WINDOW without a mode also selects its window. Accepted and\n"
                     "  ignored: -visual V -install -noinstall -mono -fps -no-fps -foreground C\n"
                     "  -background C -delay N\n"
                     "\n"
                     "Exit codes: 0 done; 1 a file could not be read or written; 2 a usage error,\n"
                     "no display, no package in the file, or no window of that id. SIGTERM,\n"
                     "SIGINT or SIGHUP end the run in order, and then the process by that signal.\n";

std::string Upper2(const std::string& s)
{
    // The length is capped at 2, so "/slides" gives "/S" while "c" stays one character and an
    // empty text stays empty.
    return UpperCase(s.substr(0, std::min<size_t>(2, s.size())));
}

// The running executable: argument 0 where it names a file, else the
// kernel's record of it.
std::string OwnPath(const char* argv0)
{
    // Without a slash the shell found the program through PATH, and the bare name would be looked
    // up in the current folder.
    if (argv0 && std::strchr(argv0, '/'))
        return argv0;
    char buf[4096];
    // readlink writes no terminating null, so the string below takes its length from n; 0 or -1
    // falls through to argument 0.
    const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n > 0)
        return std::string(buf, static_cast<size_t>(n));
    return argv0 ? argv0 : "";
}

// Removes the package files when the run leaves the common start's scope,
// whatever way it leaves.
class PackageFilesGuard {
public:
    explicit PackageFilesGuard(TQLCProject& project)
        : m_project(project)
    {
    }
    ~PackageFilesGuard() { RemovePackageFiles(m_project); }
    PackageFilesGuard(const PackageFilesGuard&) = delete;
    PackageFilesGuard& operator=(const PackageFilesGuard&) = delete;

private:
    TQLCProject& m_project;
};

// Where the program draws into a window it did not make (the preview's, a
// screensaver host's), that window is an X11 window: it talks to the X
// server, also in a Wayland session (through XWayland there).
std::unique_ptr<QApplication> CreateGuiApplication(
    const char* argv0, RunMode mode, bool hosted, std::string& whyNot)
{
    // A foreign window needs X11, so DISPLAY is required and the xcb platform is forced over
    // whatever the user set. Both happen before ChooseDisplay and before QApplication, which reads
    // QT_QPA_PLATFORM when it is constructed.
    if (mode == RunMode::Preview || hosted) {
        const char* display = std::getenv("DISPLAY");
        if (!display || !*display) {
            whyNot = mode == RunMode::Preview ? "/P draws into an X11 window, and DISPLAY is not set"
                                              : "the host's window is an X11 window, and DISPLAY is not set";
            return nullptr;
        }
        ::setenv("QT_QPA_PLATFORM", "xcb", 1);
    }
    // The toolkit aborts the process when its display does not answer: ask first.
    const DisplayChoice choice = ChooseDisplay();
    // The caller prints the reason and exits with 2; no QApplication has been made yet.
    if (!choice.usable) {
        whyNot = choice.reason;
        return nullptr;
    }
    if (!choice.platform.empty())
        ::setenv("QT_QPA_PLATFORM", choice.platform.c_str(), 1);
    // QApplication keeps referring to argc and argv for as long as it lives, so they are static
    // and outlast this call. Only the program name is passed, which keeps Qt from interpreting
    // this program's own options; the second entry is the closing null.
    static int qtArgc = 1;
    static char* qtArgv[2] = { nullptr, nullptr };
    static std::string name;
    // Assigning can move the string's buffer, so the pointer for qtArgv is taken only afterwards.
    name = argv0 ? argv0 : "qlcsaver";
    qtArgv[0] = name.data();
    PrepareToolkitRuntimeFolder();
    auto app = std::make_unique<QApplication>(qtArgc, qtArgv);
    QApplication::setApplicationName("qlcsaver");
    // Needs the application object to exist, as the notifier behind it is attached to that object.
    // The function runs from the event loop, not inside the signal handler, so it may touch
    // windows.
    ConnectTerminationToQt([] {
        // Close every window as on user input; modal loops then return.
        QApplication::closeAllWindows();
        // The 0 only ends the event loop; QLCSaverMain returns 128 plus the signal number instead.
        QCoreApplication::exit(0);
    });
    return app;
}

// What a run does, for the message when memory runs out.
std::string WhatTheRunDoes(RunMode mode)
{
    switch (mode) {
    case RunMode::ScreenSaver:
        return "run the slideshow";
    case RunMode::Configuration:
        return "show the configuration window";
    case RunMode::Preview:
        return "draw the preview";
    default:
        return "run";
    }
}

} // namespace

RunMode ModeFromArgument(const std::string& firstArgument)
{
    // With a prefix, longer words work: "/config" becomes "/C". Without one only the single letter
    // does: "config" becomes "CO" and matches nothing. Passing an already shortened text, as
    // QLCSaverMain does with cl.mode, changes nothing.
    const std::string m = Upper2(firstArgument);
    if (m == "/A" || m == "-A" || m == "A")
        return RunMode::PasswordChange;
    if (m == "/S" || m == "-S" || m == "S")
        return RunMode::ScreenSaver;
    if (m == "/C" || m == "-C" || m == "C" || m.empty())
        return RunMode::Configuration;
    if (m == "/P" || m == "-P" || m == "P")
        return RunMode::Preview;
    return RunMode::None;
}

CommandLine ParseCommandLine(const std::vector<std::string>& args, const char* hostWindowEnv)
{
    CommandLine cl;
    std::vector<std::string> positional;
    bool root = false;
    std::optional<std::string> windowIdText;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the next argument whatever it looks like, even another option, and moves i past it
        // so that the loop does not read it again. The reference a stays bound to the option
        // itself.
        auto value = [&](const std::string& option) -> std::string {
            if (i + 1 >= args.size())
                throw std::invalid_argument(option + " needs a value");
            return args[++i];
        };
        if (a == "--package")
            cl.packageFile = PackageFileArgument(value("--package"));
        else if (a == "--help" || a == "-h")
            cl.help = true;
        else if (a == "--version")
            cl.version = true;
        else if (a == "--dump")
            cl.dump = true;
        else if (a == "--extract")
            cl.extractDir = value("--extract");
        else if (a == "--force")
            cl.force = true;
        else if (a == "--verbose")
            cl.verbose = true;
        else if (a == "--register")
            cl.registerFile = value("--register");
        else if (a == "--unregister")
            cl.unregisterFile = value("--unregister");
        else if (const HostOption* option = FindHostOption(a)) {
            switch (option->kind) {
            case HostOptionKind::Root:
                root = true;
                break;
            case HostOptionKind::WindowId: {
                const std::string id = value(a);
                // Checked here so that the message can name the option; the dereference of
                // ParseWindowId near the end relies on it.
                if (!ParseWindowId(id))
                    throw std::invalid_argument(a + ": not a window id: " + id);
                windowIdText = id; // the last one given counts
                break;
            }
            case HostOptionKind::Window:
                // After --window, "800x600" shortens to "80", which is no mode, and is read as a
                // size; "S" is a mode and is left for the next round. Any other word that is no
                // mode is taken for a size too, and fails as a bad one.
                cl.window = true;
                // The next argument is the size unless it is an option or a mode.
                if (i + 1 < args.size() && !args[i + 1].starts_with("-") && !args[i + 1].starts_with("/")
                    && ModeFromArgument(args[i + 1]) == RunMode::None) {
                    const std::string& size = args[++i];
                    if (!ParseWindowSize(size, cl.windowWidth, cl.windowHeight))
                        throw std::invalid_argument(
                            a + ": not a size WxH with sides from 1 to 16384: " + size);
                }
                break;
            case HostOptionKind::Display:
                cl.display = value(a);
                break;
            case HostOptionKind::Ignored:
                // The value is consumed along with the option; otherwise it would be taken for the
                // mode or the handle.
                cl.ignoredHostOptions.push_back(option->takesValue ? a + " " + value(a) : a);
                break;
            }
        } else if (a.size() > 2 && a.starts_with("--"))
            throw std::invalid_argument("unknown option " + a);
        else
            positional.push_back(a);
    }
    // QLCSaverMain hands a single file and a single action to RunRegistration, so one of the two
    // must be empty.
    if (!cl.registerFile.empty() && !cl.unregisterFile.empty())
        throw std::invalid_argument("--register and --unregister cannot be given together");
    if (!positional.empty()) {
        // Only the first two positional arguments are used; further ones are dropped without a
        // message.
        cl.modeGiven = true;
        cl.firstArgument = positional[0];
        cl.mode = Upper2(positional[0]);
        if (positional.size() > 1) {
            cl.handleArgument = positional[1];
            cl.handleText = UpperCase(positional[1]);
        }
    }
    // Where a host wants the slideshow: an explicit window id wins; -root is
    // the host's virtual root when the host names one, else the screen's
    // root window; the variable alone (no mode, no window of our own) also
    // asks for the slideshow in that window.
    const bool hostVariable = hostWindowEnv && *hostWindowEnv;
    // With the variable set to 0x2a, -root draws into window 0x2a, and so does a call without a
    // mode. With /S alone, or with --window and no -root, the variable is not looked at. An id
    // from -window-id keeps it from being read in every case.
    if (!windowIdText && hostVariable && (root || (!cl.modeGiven && !cl.window))) {
        windowIdText = Trim(hostWindowEnv);
        if (!ParseWindowId(*windowIdText))
            throw std::invalid_argument(
                std::string("XSCREENSAVER_WINDOW: not a window id: ") + hostWindowEnv);
    }
    // Tested before root, so -root together with an id gives the window and not the screen's root
    // window.
    if (windowIdText) {
        cl.host.kind = ScreenSaverHost::Kind::Window;
        cl.host.windowId = *ParseWindowId(*windowIdText);
        cl.host.windowIdText = *windowIdText;
    } else if (root) {
        cl.host.kind = ScreenSaverHost::Kind::Root;
    }
    // A host, or --window, asks for the slideshow.
    if ((cl.host.kind != ScreenSaverHost::Kind::None || cl.window) && !cl.modeGiven) {
        // An explicit mode is left as it is: "/C --window" still opens the configuration window.
        cl.mode = "/S";
        cl.modeGiven = true;
    }
    return cl;
}

int RunScreenSaverMode(ModeContext& context)
{
    return RunSlideshowMode(context.project, context.commandLine);
}

int RunPreviewMode(ModeContext& context)
{
    const auto id = ParseWindowId(context.commandLine.handleText);
    // QLCSaverMain has already refused a handle that does not parse, so the 0 is only a fallback.
    // The wait is limited to 10000 ms, that is 10 seconds.
    const PreviewResult r = DrawPreview(context.project.Setting.PreviewFile, id.value_or(0), kPreviewWaitMs);
    if (r != PreviewResult::Drawn && r != PreviewResult::Interrupted)
        PrintError("qlcsaver: preview: %s\n", PreviewResultText(r));
    // A window that does not exist is a usage error, as with -window-id.
    return r == PreviewResult::NoWindow ? 2 : 0;
}

int QLCSaverMain(int argc, char** argv)
{
    // Comes first because SetEmergencyCleanup drops its function when no watchdog exists yet.
    InstallTerminationSignals();
    // Whatever mode or tool runs, a signal it cannot answer in time still
    // removes the package folder and the toolkit's runtime folder.
    SetEmergencyCleanup([] {
        RemovePackageFolder();
        RemoveToolkitRuntimeFolder();
    });
    // Every modal loop, message box and transition, whatever mode or tool
    // runs it, learns of a signal from here and ends in order.
    TApplication::Instance().SetTerminationCheck([] { return TerminationSignal() != 0; });
    // With argc 0 the minimum is 0 and the list is empty, where a fixed argv + 1 would start
    // beyond the end of the range.
    std::vector<std::string> args(argv + std::min(argc, 1), argv + argc);
    // The developer tools explain under --verbose too.
    SetVerbose(std::find(args.begin(), args.end(), "--verbose") != args.end());
    // Tools see the raw arguments before ParseCommandLine, which throws on two-dash options it
    // does not know. An empty result means that no tool took the call.
    if (const auto rc = RunToolCommand(args))
        return *rc;

    CommandLine cl;
    try {
        cl = ParseCommandLine(args, std::getenv("XSCREENSAVER_WINDOW"));
    } catch (const std::invalid_argument& e) {
        PrintError("qlcsaver: %s\n%s", e.what(), "Try 'qlcsaver --help'.\n");
        return 2;
    }
    if (cl.help) {
        std::fputs(kUsage, stdout);
        std::fputs("\nDeveloper tools (run instead of a mode; --package FILE as above):\n", stdout);
        for (const auto& tool : ToolCommands()) {
            std::string usage = std::string("  ") + tool.usage;
            // Indents the continuation lines of a usage text. For "a\nb" the break is at 1, two
            // spaces go in at 2, and the search resumes at 4, just behind them.
            for (size_t at = usage.find('\n'); at != std::string::npos; at = usage.find('\n', at + 3))
                usage.insert(at + 1, "  ");
            PrintOutput("%s\n", usage.c_str());
        }
        return 0;
    }
    if (cl.version) {
        PrintOutput("qlcsaver %s\n", kVersion);
        return 0;
    }
    // The search in the raw arguments also matches a --verbose that is another option's value, as
    // in "--extract --verbose"; the parsed answer replaces it.
    SetVerbose(cl.verbose);
    for (const std::string& option : cl.ignoredHostOptions)
        VerboseOnce("the host's option " + option + " has no effect here; ignored");
    // Set before anything asks for a display, since CreateGuiApplication reads DISPLAY from the
    // environment.
    if (!cl.display.empty())
        ::setenv("DISPLAY", cl.display.c_str(), 1);
    if (!cl.registerFile.empty() || !cl.unregisterFile.empty())
        return RunRegistration(cl.registerFile.empty() ? cl.unregisterFile : cl.registerFile,
            cl.registerFile.empty() ? RegistrationAction::Unregister : RegistrationAction::Register);

    // The file that stands for the program file.
    const bool packageGiven = !cl.packageFile.empty();
    std::string programFile = packageGiven ? cl.packageFile : OwnPath(argc > 0 ? argv[0] : nullptr);
    const std::string longName = GetLongFileName(programFile);
    // Only a file given by --package is probed here, so a wrong path ends with the system's reason
    // and exit code 1 before a display is needed.
    if (packageGiven) {
        const int why = ReasonCannotOpen(programFile);
        if (why != 0 || longName.empty()) {
            PrintError(
                "qlcsaver: cannot open %s: %s\n", programFile.c_str(), std::strerror(why ? why : ENOENT));
            return 1;
        }
    }
    // The program's own path is kept as it stands when it has no long form.
    if (!longName.empty()) {
        programFile = longName;
    }
    SetProgramFilePath(programFile);
    // The tools that only read the package read it where it lies.
    if (cl.dump || !cl.extractDir.empty())
        return RunDumpAndExtract(cl, programFile, packageGiven);

    const RunMode mode = ModeFromArgument(cl.mode);
    // A first argument that names no mode ends the run quietly, before the package is loaded.
    if (mode == RunMode::None)
        return 0;
    if (mode == RunMode::PasswordChange || mode == RunMode::Preview) {
        // handleText is upper-cased, so a hexadecimal id given as 0x1A arrives as "0X1A"; the
        // second test refuses it, because these modes take decimal ids only. The message shows
        // handleArgument, the text as typed.
        if (!ParseWindowId(cl.handleText) || cl.handleText.starts_with("0X")) {
            PrintError("qlcsaver: %s needs a window handle as a decimal number%s\n",
                mode == RunMode::Preview ? "/P" : "/A",
                cl.handleArgument.empty() ? "" : (" (not \"" + cl.handleArgument + "\")").c_str());
            return 2;
        }
        // There is no system password-change service here: nothing to do.
        if (mode == RunMode::PasswordChange)
            return 0;
    }

    // Declared ahead of start, which keeps a reference to it: locals are destroyed in reverse
    // order, so the destructor of start can still join the loading thread and remove files while
    // the project exists.
    TQLCProject project;
    TQLForms forms;
    // The common start, unpacking the package while the toolkit starts.
    PackageStart start(project, programFile, packageGiven);
    std::string whyNot;
    // A host's window matters to the slideshow only, so the configuration window does not require
    // X11 even when a host window was given.
    const std::unique_ptr<QApplication> app = CreateGuiApplication(argc > 0 ? argv[0] : nullptr, mode,
        mode == RunMode::ScreenSaver && cl.host.kind != ScreenSaverHost::Kind::None, whyNot);
    if (!app) {
        // The comparison is with the exact text. The two reasons CreateGuiApplication words itself
        // are longer, so a missing DISPLAY for a host's window gets the general message.
        if (mode == RunMode::ScreenSaver && whyNot == "DISPLAY is not set")
            PrintError("%s\n", kNoDisplayForSlideshow);
        else
            PrintError("qlcsaver: no display to run on (%s)\n", whyNot.c_str());
        // Leaving here destroys start, which waits for the load and removes what it extracted.
        return 2;
    }

    // From here on the project may be read. On failure the message is already printed and the
    // files are gone.
    if (const auto failed = start.Finish())
        return *failed;
    // Finish has given up the files, so this takes over at once; every return below, and any
    // exception, passes through its destructor.
    PackageFilesGuard guard(project);
    try {
        forms.LoadFromFile(project.UISetting.UIFile);
    } catch (const std::exception& e) {
        // Not fatal: the run goes on, and the slideshow and preview runners here do not use forms.
        PrintError("qlcsaver: %s\n", ErrorText(e, "read the configuration window's description").c_str());
    }

    // A package cut inside its records: the modes use what is there.
    const PackageCompleteness completeness = CheckPackageCompleteness(programFile);

    int rc = 0;
    try {
        if (!completeness.Whole())
            VerboseOnce(PackageEndsEarlyText(completeness) + "; using what is there");

        // A signal that came while the package was loading keeps the mode from starting; SIGTERM,
        // number 15, gives 143.
        if (TerminationSignal())
            return 128 + TerminationSignal();
        // Holds references to locals of this function, so it must not outlive the call of the
        // runner.
        ModeContext context { project, forms, cl };
        switch (mode) {
        case RunMode::ScreenSaver:
            rc = RunScreenSaverMode(context);
            break;
        case RunMode::Configuration:
            rc = RunConfigurationMode(context);
            break;
        case RunMode::Preview:
            rc = RunPreviewMode(context);
            break;
        default:
            break;
        }
    } catch (const std::exception& e) {
        // The phrase from WhatTheRunDoes names the activity in the message. Catching here also
        // keeps the signal check below in force after an error.
        PrintError("qlcsaver: %s\n", ErrorText(e, WhatTheRunDoes(mode)).c_str());
        rc = 1;
    }
    // Overrides rc, even a 1 from the handler above.
    if (TerminationSignal())
        return 128 + TerminationSignal();
    return rc;
}

} // namespace qlc
