/*
 * Maps the command-line options of the tools to the functions that run them. One table serves both
 * the usage texts and the dispatch in RunToolCommand, so a tool listed there is found without
 * further changes here.
 */
#include "app/tools/ToolCommands.h"

#include <algorithm>

namespace qlc {

// Declarations of the tools; each is defined in its own file.
// (add one line here and one entry below per tool)
int RunListTransitionsTool(const std::vector<std::string>& args);
int RunRenderTransitionTool(const std::vector<std::string>& args);
int RunTransitionSheetTool(const std::vector<std::string>& args);
int RunRecordTool(const std::vector<std::string>& args);
int RunDumpContainerTool(const std::vector<std::string>& args);
int RunRenderContainerTool(const std::vector<std::string>& args);
int RunWindowTool(const std::vector<std::string>& args);

// The table is built on the first call and lives until the program ends, so callers may keep the
// reference. Two options can share a function: RunWindowTool serves both --render-window and
// --dump-window, and since it receives the whole argument list it can tell which one was given.
const std::vector<ToolCommand>& ToolCommands()
{
    // usage: the synopsis, then the description on lines of its own, each
    // line under 80 characters as --help prints it (indented by 2).
    static const std::vector<ToolCommand> tools = {
        { "--list-transitions",
            "--list-transitions\n"
            "      list the transition effects: id, name, available",
            RunListTransitionsTool },
        { "--render-transition",
            "--render-transition ID --from A --to B --progress P[,P...] --out DIR\n"
            "                    [--size WxH] [--seed S]\n"
            "      render frames of a transition as PNG pictures",
            RunRenderTransitionTool },
        { "--transition-sheet",
            "--transition-sheet OUT.png [--size WxH]\n"
            "      every available transition at 25, 50 and 75 % on one sheet",
            RunTransitionSheetTool },
        { "--dump-container",
            "--dump-container FILE [--out DIR]\n"
            "      print every field of an image container (and write its pictures)",
            RunDumpContainerTool },
        { "--render-container",
            "--render-container FILE --out DIR [--size WxH] [--proportional]\n"
            "                   [--speed PCT] [--frames N] [--interval MS] [--seed S]\n"
            "      render a container's animation as PNG frames",
            RunRenderContainerTool },
        { "--render-window",
            "--render-window NAME --out FILE.png\n"
            "      draw a described window of the UI description as a PNG picture",
            RunWindowTool },
        { "--dump-window",
            "--dump-window NAME\n"
            "      print each control of a described window and its action",
            RunWindowTool },
        { "--record",
            "--record DIR [--seconds S] [--size WxH] [--fps N] [--seed S]\n"
            "      record the slideshow as PNG pictures (frame-00000.png, ...)",
            RunRecordTool },
    };
    return tools;
}

std::optional<int> RunToolCommand(const std::vector<std::string>& args)
{
    // The order of the table decides, not that of the arguments: with "--record out
    // --list-transitions" the listing runs, because its entry comes first. An option matches as a
    // whole argument at any position, even where it was meant as the value of another option.
    for (const auto& tool : ToolCommands())
        if (std::find(args.begin(), args.end(), tool.option) != args.end())
            return tool.run(args);
    // No value is different from exit code 0: it tells the caller that no tool ran.
    return std::nullopt;
}

} // namespace qlc
