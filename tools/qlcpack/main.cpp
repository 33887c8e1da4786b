// qlcpack: builds a saver package from a project folder or from a folder of
// pictures and writes it as a package file or appended to a copy of the
// engine (a self-contained screensaver) without its debug information.
#include "package/PackageReader.h"
#include "package/PackageWriter.h"
#include "platform/core/text/IniFile.h"
#include "platform/core/text/Log.h"
#include "platform/core/text/Text.h"
#include "tools/authoring/PhotoFolder.h"
#include "tools/authoring/PictureCheck.h"
#include "tools/authoring/StandardWindows.h"
#include "tools/authoring/TransitionChoice.h"
#include "tools/qlcpack/StrippedEngine.h"

#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Limits in this text are typed by hand and must be changed together with the code: 1 to 86400
// with the check in TakeValue, 169 with the transition catalogue, 1024 with kMaxPackagedFiles. The
// blank line at the end separates it from the project folder help that ParseArguments prints next.
const char* kUsage
    = "Usage: qlcpack [--engine EXE] [--force] [--skip-bad] PROJECT_DIR OUTPUT\n"
      "       qlcpack --photos [--engine EXE] [--force] [--skip-bad] [--recursive] [--title NAME]\n"
      "               [--duration SECONDS] [--transitions LIST] DIR OUTPUT [--music FILE...]\n"
      "Builds a screensaver package from PROJECT_DIR (a project folder, below), or with\n"
      "--photos from the pictures in DIR, and writes it to OUTPUT. Nothing is written when\n"
      "anything is refused.\n"
      "\n"
      "  --engine EXE   write a copy of EXE (the qlcsaver program) without its debug\n"
      "                 information, with the package appended: a self-contained\n"
      "                 screensaver, made executable (without it OUTPUT is the bare\n"
      "                 package, for qlcsaver --package)\n"
      "  --force        replace OUTPUT when it exists\n"
      "  --skip-bad     leave out pictures the screensaver could not show (each is named);\n"
      "                 without it such a picture is named and nothing is written\n"
      "\n"
      "A screensaver of your own photos (--photos):\n"
      "  --photos       pack every picture in DIR, sorted by name (letter case ignored,\n"
      "                 numbers in names compared as numbers): .jpg, .jpeg, .jpe, .png,\n"
      "                 .bmp and .gif files (any case) and .qlp image containers; music\n"
      "                 files in DIR (.mp3, .ogg, .oga, .opus, .flac, .wav, .mid, .midi)\n"
      "                 become the music list; other files are left out and named;\n"
      "                 names beginning with \".\" are passed over. The pictures are\n"
      "                 stretched to the screen in their own proportions. The\n"
      "                 screensaver gets the built-in configuration window.\n"
      "  --recursive    the pictures and music of DIR's subfolders too (links to folders\n"
      "                 are not followed); every file is packed under its name alone, so\n"
      "                 names must differ ignoring case\n"
      "  --title NAME   the screensaver's name (default: DIR's name); it must be\n"
      "                 representable in Windows-1252\n"
      "  --duration SECONDS\n"
      "                 how long each picture stays, 1 to 86400 (default 30)\n"
      "  --transitions LIST\n"
      "                 the transitions to choose from, separated by commas: ids (12),\n"
      "                 ranges (20-30) and names in any case (Fade), as\n"
      "                 'qlcsaver --list-transitions' lists them (default: all 169)\n"
      "  --music FILE...\n"
      "                 music files played after those found in DIR; the list runs to\n"
      "                 the next option or to \"--\", so give DIR and OUTPUT before it\n"
      "\n"
      "Every picture is decoded before it is packed: a file the screensaver could not\n"
      "show is named with its reason. A project without a UI description of its own\n"
      "gets the built-in configuration window (the grid of pictures with check marks,\n"
      "the preview, Previous and Next, Show picture, Set as wallpaper, Settings, About\n"
      "and Close, and Visit web site when the project names a web site); qlcpack says\n"
      "so. A screensaver unpacks at most 1024 files: qlcpack warns about a package\n"
      "that holds more.\n"
      "\n"
      "  --help, --version\n"
      "\n"
      "Examples:\n"
      "  qlcpack --engine \"$(command -v qlcsaver)\" --photos ~/Pictures/Holiday Holiday.scr\n"
      "  qlcpack --photos --recursive --duration 10 --transitions \"Fade,20-30\" Trip trip.pkg \\\n"
      "          --music ~/Music/theme.ogg\n"
      "\n"
      "Exit status: 0 written; 1 refused (a picture that cannot be shown, a name that\n"
      "cannot be packed, a folder without pictures, a file that cannot be read or\n"
      "written), with nothing written; 2 a usage error.\n"
      "\n";

std::string Files(size_t n)
{
    return std::to_string(n) + (n == 1 ? " file" : " files");
}

// Everything the command line says, gathered in any order. Rules that involve several arguments
// are checked by ParseArguments after its loop, which is why some members only remember that
// something was given.
struct Arguments {
    qlc::WriteSaverOptions write;
    bool photos = false;
    bool skipBad = false;
    qlc::authoring::PhotoFolderOptions photoOptions;
    bool photoOptionGiven = false; // an option that only --photos takes
    // Holds exactly two entries once ParseArguments has returned 0: the source folder, then
    // OUTPUT. main indexes it without a further check.
    std::vector<std::string> positional;
    bool musicTookArguments = false; // --music swallowed what may have been DIR or OUTPUT
};

// The value of an option that takes one; 0, or the exit code of a usage error.
int TakeValue(const std::string& option, const char* value, Arguments& args)
{
    if (option == "--engine") {
        args.write.engine = value;
        return 0;
    }
    // Every option that reaches this point belongs to --photos; --engine has returned above.
    // Whether --photos was given is not asked yet, as it may still follow.
    args.photoOptionGiven = true;
    if (option == "--title") {
        args.photoOptions.title = value;
    } else if (option == "--duration") {
        int seconds = 0;
        // from_chars stops at the first character that is not part of the number and skips no
        // leading blanks, so the end has to be compared too: "10s" yields 10 with end at "s" and
        // is refused. A number too large for int sets ec, and 0 fails the range test.
        const auto [end, ec] = std::from_chars(value, value + std::strlen(value), seconds);
        if (ec != std::errc() || *end != '\0' || seconds < 1 || seconds > 86400) {
            qlc::PrintError(
                "qlcpack: --duration takes a whole number of seconds from 1 to 86400, not %s\n", value);
            return 2;
        }
        args.photoOptions.duration = seconds;
    } else {
        // This branch stands for --transitions only because ParseArguments passes no other name
        // here. A new option with a value needs a branch of its own above, or its value would be
        // parsed as a transition list.
        try {
            args.photoOptions.transitions = qlc::authoring::ParseTransitionChoice(value);
        } catch (const qlc::authoring::TransitionChoiceError& e) {
            qlc::PrintError("qlcpack: --transitions: %s\n", e.what());
            return 2;
        }
    }
    return 0;
}

// 0: parsed; otherwise the exit code (help, version or a usage error).
int ParseArguments(int argc, char** argv, Arguments& args)
{
    using qlc::PrintError;
    // Set by "--"; from then on even an argument that begins with a dash is positional, which
    // allows a folder named "-old".
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // The size test makes an empty argument and a lone "-" positional instead of unknown
        // options.
        if (optionsEnded || a.size() < 2 || a[0] != '-') {
            args.positional.push_back(a);
            continue;
        }
        if (a == "--") {
            optionsEnded = true;
        } else if (a == "--help" || a == "-h") {
            std::fputs(kUsage, stdout);
            std::fputs(qlc::ProjectFolderHelp(), stdout);
            // Negative means finished without an error: main turns it into exit status 0, while 0
            // itself means that packing should go on.
            return -1;
        } else if (a == "--version") {
            qlc::PrintOutput("qlcpack %s\n", QLC_VERSION);
            return -1;
        } else if (a == "--force") {
            args.write.force = true;
        } else if (a == "--skip-bad") {
            args.skipBad = true;
        } else if (a == "--photos") {
            args.photos = true;
        } else if (a == "--recursive") {
            args.photoOptions.recursive = true;
            args.photoOptionGiven = true;
        } else if (a == "--engine" || a == "--title" || a == "--duration" || a == "--transitions") {
            if (i + 1 >= argc) {
                PrintError("qlcpack: %s needs a value\nTry 'qlcpack --help'.\n", a.c_str());
                return 2;
            }
            // The next argument is taken whatever it looks like, so "--title --force" sets the
            // title to "--force" and does not turn on force. The increment keeps the loop from
            // seeing the value again.
            if (const int code = TakeValue(a, argv[++i], args); code != 0)
                return code;
        } else if (a == "--music") {
            size_t taken = 0;
            // Takes arguments up to the next one that begins with a dash and leaves that one to
            // the outer loop. In "--music a.ogg b.ogg -- Trip trip.pkg" two files are taken, then
            // "--" ends the options and the last two become positional.
            while (i + 1 < argc && argv[i + 1][0] != '-') {
                args.photoOptions.music.push_back(argv[++i]);
                ++taken;
            }
            if (taken == 0) {
                PrintError("qlcpack: --music needs at least one file\nTry 'qlcpack --help'.\n");
                return 2;
            }
            args.musicTookArguments = true;
            args.photoOptionGiven = true;
        } else {
            PrintError("qlcpack: unknown option %s\nTry 'qlcpack --help'.\n", a.c_str());
            return 2;
        }
    }
    // Counted after the loop because options and positional arguments may be mixed. The longer
    // message is for "--music a.ogg Trip trip.pkg", where the music list has consumed both names
    // and none is left.
    if (args.positional.size() != 2) {
        PrintError("qlcpack: expected %s and OUTPUT%s\nTry 'qlcpack --help'.\n",
            args.photos ? "DIR" : "PROJECT_DIR",
            args.musicTookArguments ? " (--music takes every file up to the next option: give DIR and "
                                      "OUTPUT before it, or end its list with --)"
                                    : "");
        return 2;
    }
    // Also left until the end, so that "--title Trip --photos" is as good as the reverse order.
    if (args.photoOptionGiven && !args.photos) {
        PrintError("qlcpack: --recursive, --title, --duration, --transitions and --music go with --photos "
                   "(a project folder sets these in project.ini)\n");
        return 2;
    }
    return 0;
}

// Shows on a terminal how far the check of the pictures has come.
class CheckProgress {
public:
    // Progress is drawn only when standard error is a terminal; in a log or a pipe the carriage
    // returns and the erase sequence would be clutter.
    CheckProgress()
        : m_shown(::isatty(STDERR_FILENO) == 1)
    {
    }
    ~CheckProgress() { Clear(); }
    // Counts each picture but redraws at every tenth only. The line has no newline and starts with
    // a carriage return, so each count overwrites the one before; as the count never shrinks, no
    // old digits are left over.
    void Step()
    {
        ++m_checked;
        if (m_shown && m_checked % 10 == 0) {
            std::fprintf(stderr, "\rqlcpack: checking the pictures (%zu)", m_checked);
            m_visible = true;
        }
    }
    // Must be called before anything else is printed, or the message would continue on the
    // progress line. It does nothing when no line is visible, so extra calls, such as the
    // destructor's, are harmless.
    void Clear()
    {
        if (m_visible)
            std::fputs("\r\033[K", stderr);
        m_visible = false;
    }

private:
    bool m_shown;
    bool m_visible = false;
    size_t m_checked = 0;
};

} // namespace

// Parses the arguments, checks the output, reads the content while testing each picture, prints
// warnings, and writes the file last. Bad pictures are only counted during reading; the count is
// judged before the writing starts, so a refusal leaves no output behind. A PackageWriteError from
// any of these steps ends in exit status 1.
int main(int argc, char** argv)
{
    using qlc::PrintError;
    using qlc::PrintOutput;
    Arguments args;
    if (const int code = ParseArguments(argc, argv, args); code != 0)
        return code < 0 ? 0 : code;
    // References into args, which therefore must not have its positional list changed from here
    // on.
    const std::string& source = args.positional[0];
    const std::string& output = args.positional[1];

    size_t badPictures = 0;
    CheckProgress progress;
    // Every picture is decoded as the screensaver would decode it.
    const qlc::PictureFilter check = [&](const std::string& file, const std::string& listed) {
        progress.Step();
        const std::string why = qlc::authoring::WhyPictureCannotBeShown(file);
        if (why.empty())
            return true;
        progress.Clear();
        // The result tells the reader whether to keep the picture, so false leaves it out and the
        // package is built from the rest.
        if (args.skipBad) {
            PrintError("qlcpack: left out %s: %s\n", listed.c_str(), why.c_str());
            return false;
        }
        PrintError("qlcpack: cannot show %s: %s\n", listed.c_str(), why.c_str());
        // True is returned for a bad picture as well: reading goes on, and one run names every
        // picture that cannot be shown instead of stopping at the first. The count makes main give
        // up afterwards.
        ++badPictures;
        return true;
    };
    try {
        // What the writer would refuse is said before every picture is read.
        qlc::CheckSaverOutput(output, args.write);
        qlc::SaverContent content;
        if (args.photos) {
            qlc::authoring::PhotoProject project
                = qlc::authoring::ReadPhotoFolder(source, args.photoOptions, check);
            // Only the content is moved out; project.listing stays intact and is still read below.
            content = std::move(project.content);
            const auto& others = project.listing.others;
            if (!others.empty()) {
                std::string names;
                // At most ten names are printed: with 12 files left out, the message names ten and
                // ends in " and 2 more".
                for (size_t i = 0; i < others.size() && i < 10; ++i)
                    names += (i ? ", " : "") + others[i];
                if (others.size() > 10)
                    names += " and " + std::to_string(others.size() - 10) + " more";
                PrintError("qlcpack: left out %s that %s neither pictures nor music: %s\n",
                    Files(others.size()).c_str(), others.size() == 1 ? "is" : "are", names.c_str());
            }
        } else {
            content = qlc::ReadProjectFolder(source, check);
        }
        // Reading is over, so the progress line has to go before the messages that follow.
        progress.Clear();
        if (badPictures > 0) {
            PrintError("qlcpack: %zu %s cannot be shown; nothing written (--skip-bad leaves %s out)\n",
                badPictures, badPictures == 1 ? "picture" : "pictures", badPictures == 1 ? "it" : "them");
            return 1;
        }
        // Only a warning: a project without pictures is still packed. For --photos the question is
        // not asked.
        if (!args.photos && qlc::IniFile::FromText(content.fileListIni).ReadSection("FileList").empty())
            PrintError("qlcpack: warning: %s names no pictures ([FileList] is empty); the screensaver "
                       "will only say that it contains none\n",
                source.c_str());
        // The index of the first file beyond the limit equals the limit itself: if 1024 are
        // unpacked, files[1024] is the 1025th. The comparison guarantees that this element exists.
        // Its name is converted because package names are in Windows-1252 and the terminal message
        // is UTF-8.
        if (content.files.size() > qlc::kMaxPackagedFiles)
            PrintError("qlcpack: warning: the package holds %zu files, but a screensaver unpacks only "
                       "the first %zu: %s and every file after it will not be there\n",
                content.files.size(), qlc::kMaxPackagedFiles,
                qlc::Cp1252ToUtf8(content.files[qlc::kMaxPackagedFiles].name).c_str());
        if (qlc::authoring::AddBuiltInWindow(content))
            PrintOutput("qlcpack: %s the built-in configuration window\n",
                args.photos ? "using" : "no UI description in the project: using");

        std::string note;
        if (!args.write.engine.empty()) {
            // Has to stay in scope until WriteSaverFile returns, since its destructor deletes the
            // stripped copy that write.engine may name.
            const qlc::StrippedEngine engine(args.write.engine);
            // The path of the temporary copy goes into a separate set of options. If stripping
            // failed, write.engine keeps the file the user named, and the note in the final
            // message gives the reason; the package is written either way.
            qlc::WriteSaverOptions write = args.write;
            if (engine.Stripped())
                write.engine = engine.Path();
            else
                note = " (engine copied with its debug information: " + engine.Why() + ")";
            qlc::WriteSaverFile(output, content, write);
        } else {
            qlc::WriteSaverFile(output, content, args.write);
        }
        PrintOutput(
            "qlcpack: wrote %s (%s)%s\n", output.c_str(), Files(content.files.size()).c_str(), note.c_str());
    } catch (const qlc::PackageWriteError& e) {
        // The exception may have come in the middle of the picture check, with the progress line
        // still on the screen.
        progress.Clear();
        PrintError("qlcpack: %s\n", e.what());
        return 1;
    }
    return 0;
}
