#pragma once
// The program entry: options, mode dispatch, and the common start.
#include "platform/ui/screens/ScreenSaverHost.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qlc {

class TQLCProject;
class TQLForms;

enum class RunMode { None, PasswordChange, ScreenSaver, Configuration, Preview };

// The mode of a first argument: its first two characters upper-cased,
// compared with "/S", "-S", "S", ...; an empty argument is the
// configuration mode, anything else none.
RunMode ModeFromArgument(const std::string& firstArgument);

struct CommandLine {
    std::string firstArgument; // the first argument as given
    std::string mode; // the first two characters of the first argument, upper-cased
    std::string handleText; // the second argument, upper-cased
    std::string handleArgument; // the second argument as given (for messages)
    bool modeGiven = false;
    std::string packageFile; // --package
    bool help = false;
    bool version = false;
    bool dump = false;
    std::string extractDir; // --extract
    bool force = false;
    bool verbose = false;
    ScreenSaverHost host;
    // The hosts' options that mean nothing here, as given ("--visual 0x21").
    std::vector<std::string> ignoredHostOptions;
    std::string display; // -display: the X display to use instead of $DISPLAY
    std::string registerFile; // --register FILE
    std::string unregisterFile; // --unregister FILE
    // --window [WxH]: the slideshow in an ordinary window of that client size.
    bool window = false;
    int windowWidth = 1024;
    int windowHeight = 768;
};

// Parses the arguments after the program name. Throws std::invalid_argument
// with a message for the user on a bad option. hostWindowEnv is the value of
// XSCREENSAVER_WINDOW (nullptr when unset); it selects the screensaver mode
// when no mode argument is given.
CommandLine ParseCommandLine(const std::vector<std::string>& args, const char* hostWindowEnv);

// What a mode gets to work with.
struct ModeContext {
    TQLCProject& project;
    TQLForms& forms;
    const CommandLine& commandLine;
};

// The mode runners; each returns the process exit code.
int RunScreenSaverMode(ModeContext& context);
int RunConfigurationMode(ModeContext& context); // app/modes/ConfigMode.cpp
int RunPreviewMode(ModeContext& context);

int QLCSaverMain(int argc, char** argv);

} // namespace qlc
