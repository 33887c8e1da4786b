#pragma once
// Command-line tools of the engine that run instead of a screensaver mode
// (--dump-container, --render-transition, --render-container, --record, ...).
// Each lives in its own app/tools/Tool*.cpp file and is listed in ToolCommands.cpp.
#include <optional>
#include <string>
#include <vector>

namespace qlc {

// args: every command-line argument after the program name.
using ToolFunction = int (*)(const std::vector<std::string>& args);

struct ToolCommand {
    const char* option; // the option that selects the tool, e.g. "--dump-container"
    const char* usage; // for --help: synopsis and description, lines under 78 characters
    ToolFunction run;
};

// The tools in the order --help lists them.
const std::vector<ToolCommand>& ToolCommands();

// Runs the tool whose option appears in args; nullopt when none does.
std::optional<int> RunToolCommand(const std::vector<std::string>& args);

} // namespace qlc
