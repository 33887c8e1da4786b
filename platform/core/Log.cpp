/*
 * Holds a process-wide verbose switch and the set of messages already printed, which grows until
 * it is reset.
 */
#include "platform/core/Log.h"

#include <atomic>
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
    // Nothing is recorded while verbose is off, so the message can still appear later.
    if (!Verbose())
        return false;
    Written& w = WrittenMessages();
    std::lock_guard<std::mutex> guard(w.lock);
    // The lock stays held through the print, which keeps messages whole and in order.
    if (!w.messages.insert(message).second)
        return false;
    std::fprintf(stderr, "qlcsaver: %s\n", message.c_str());
    std::fflush(stderr);
    return true;
}

void ResetVerboseOnce()
{
    Written& w = WrittenMessages();
    std::lock_guard<std::mutex> guard(w.lock);
    w.messages.clear();
}

} // namespace qlc
