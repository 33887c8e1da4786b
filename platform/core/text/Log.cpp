/*
 * Writes diagnostics to the standard streams with control characters escaped. The once-only
 * functions share one set of messages under a mutex, while the printf-style ones format first and
 * then escape the result, so that escapes cover substituted arguments as well.
 */
#include "platform/core/text/Log.h"

#include "platform/core/text/Text.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <set>

namespace qlc {

namespace {

std::atomic<bool> g_verbose { false };

struct Written {
    std::mutex lock;
    std::set<std::string> messages;
};

Written& WrittenMessages()
{
    // Built on first use, so logging works even during the start-up of other static objects.
    static Written written;
    return written;
}

} // namespace

bool Verbose()
{
    return g_verbose.load();
}

void SetVerbose(bool on)
{
    g_verbose.store(on);
}

bool VerboseOnce(const std::string& message)
{
    // A message suppressed here is not recorded, so it can still appear once verbose is turned on.
    if (!Verbose())
        return false;
    return ErrorOnce(message);
}

bool ErrorOnce(const std::string& message)
{
    Written& w = WrittenMessages();
    // Held through the write as well, so once-only lines from several threads do not mix.
    std::lock_guard<std::mutex> guard(w.lock);
    if (!w.messages.insert(message).second)
        return false;
    const std::string line = "qlcsaver: " + ForTerminal(message) + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
    return true;
}

std::string ForTerminal(std::string_view text)
{
    // Line ends and tabs stay; everything else that could steer a terminal
    // is escaped.
    std::string out;
    // EscapedForTerminal would escape line feeds and tabs too, so the text is cut at them and they
    // are put back raw. A carriage return is still escaped.
    size_t start = 0;
    for (;;) {
        const size_t at = text.find_first_of("\n\t", start);
        out += EscapedForTerminal(text.substr(start, at == std::string_view::npos ? at : at - start));
        if (at == std::string_view::npos)
            return out;
        out += text[at];
        start = at + 1;
    }
}

namespace {

void PrintEscaped(std::FILE* stream, const char* format, va_list args)
{
    va_list copy;
    // Measuring uses up a va_list, so the first pass works on a copy.
    va_copy(copy, args);
    const int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (n < 0)
        return;
    // One byte more for the terminating zero, dropped again below.
    std::string text(static_cast<size_t>(n) + 1, '\0');
    std::vsnprintf(text.data(), text.size(), format, args);
    text.resize(static_cast<size_t>(n));
    const std::string out = ForTerminal(text);
    std::fwrite(out.data(), 1, out.size(), stream);
    if (stream == stderr)
        std::fflush(stream);
}

} // namespace

void PrintError(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    PrintEscaped(stderr, format, args);
    va_end(args);
}

void PrintOutput(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    PrintEscaped(stdout, format, args);
    va_end(args);
}

void ResetVerboseOnce()
{
    Written& w = WrittenMessages();
    std::lock_guard<std::mutex> guard(w.lock);
    w.messages.clear();
}

} // namespace qlc
