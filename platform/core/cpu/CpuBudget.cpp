/*
 * Finds how many threads can really run at once by taking the smaller of two limits: the CPUs in
 * the affinity mask and the CPU quota set on the process's control groups. For the quota, the
 * group paths from /proc/self/cgroup are matched with the mounts from /proc/self/mountinfo, which
 * gives the folders whose quota files are read. Each parser answers with an empty value for text
 * it cannot use, so a missing or odd file leaves its limit out and never stops the program. The
 * result is computed on first use and then kept.
 */
#include "platform/core/cpu/CpuBudget.h"

#include <sched.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <exception>
#include <thread>
#include <vector>

#include "platform/core/files/Files.h"

namespace qlc {
namespace {

// /proc/self/mountinfo lists every mount; a container may have thousands.
constexpr size_t kMaxMountInfoBytes = 4u << 20;
constexpr size_t kMaxSmallFileBytes = 64u << 10;

// A file that cannot be read gives an empty string, which the parsers below turn into "no limit"
// or "no entry". Longer files are cut at maxBytes without an error.
std::string ReadSmallFile(const std::string& path, size_t maxBytes = kMaxSmallFileBytes)
{
    try {
        return ReadFileStart(path, maxBytes);
    } catch (const std::exception&) {
        return {};
    }
}

std::string_view Trimmed(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\n'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\n'))
        s.remove_suffix(1);
    return s;
}

// The whole trimmed text must be one number: "-1\n" gives -1, while "", "12x" and values beyond 64
// bits give nullopt.
std::optional<int64_t> ParseInt(std::string_view s)
{
    s = Trimmed(s);
    int64_t v = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || end != s.data() + s.size())
        return std::nullopt;
    return v;
}

// Always returns at least one part, so f[0] exists even for empty text; neighbouring separators
// give empty parts. The parts point into the caller's text, which must outlive them.
std::vector<std::string_view> Split(std::string_view s, char sep)
{
    std::vector<std::string_view> parts;
    for (;;) {
        const size_t at = s.find(sep);
        parts.push_back(s.substr(0, at));
        if (at == std::string_view::npos)
            return parts;
        s.remove_prefix(at + 1);
    }
}

// Fields of /proc/self/mountinfo escape space, tab, line end and backslash
// as three octal digits ("\040").
std::string Unescaped(std::string_view s)
{
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        // Needs all three digits inside the string, so a cut-off escape is copied as it stands.
        // "\040" becomes 0 * 64 + 4 * 8 + 0 = 32, a space.
        if (s[i] == '\\' && i + 3 < s.size()
            && std::all_of(s.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                s.begin() + static_cast<std::ptrdiff_t>(i) + 4,
                [](char c) { return c >= '0' && c <= '7'; })) {
            out += static_cast<char>((s[i + 1] - '0') * 64 + (s[i + 2] - '0') * 8 + (s[i + 3] - '0'));
            i += 3;
        } else {
            out += s[i];
        }
    }
    return out;
}

// Holds copies, not views: the mountinfo text is a temporary that is gone before the mounts are
// used.
struct CgroupMount {
    bool v2 = false; // else a v1 hierarchy with the cpu controller
    std::string root; // the group mounted there
    std::string point;
};

std::vector<CgroupMount> CpuCgroupMounts(std::string_view mountinfo)
{
    std::vector<CgroupMount> mounts;
    for (std::string_view line : Split(mountinfo, '\n')) {
        const std::vector<std::string_view> f = Split(Trimmed(line), ' ');
        // id parent major:minor root point options [optional...] - type source super
        const auto dash = std::find(f.begin(), f.end(), std::string_view("-"));
        // Six fields stand before the dash and the optional ones vary in number, so type and super
        // options are counted from the dash, root and point from the start.
        if (f.size() < 5 || dash == f.end() || f.end() - dash < 4 || dash - f.begin() < 6)
            continue;
        const std::string_view type = dash[1];
        CgroupMount m;
        if (type == "cgroup2") {
            m.v2 = true;
        } else if (type == "cgroup") {
            // Each v1 hierarchy has its own mount, and the super options name its controllers.
            // Comparing whole items keeps "cpuset" or "cpuacct" from passing as "cpu".
            const std::vector<std::string_view> options = Split(dash[3], ',');
            if (std::find(options.begin(), options.end(), std::string_view("cpu")) == options.end())
                continue;
        } else {
            continue;
        }
        m.root = Unescaped(f[3]);
        m.point = Unescaped(f[4]);
        mounts.push_back(std::move(m));
    }
    return mounts;
}

// The group paths of /proc/self/cgroup: the v2 one ("0::/path") and the v1
// one of the cpu controller ("4:cpu,cpuacct:/path").
struct Membership {
    std::optional<std::string> v2, v1cpu;
};

Membership CgroupMembership(std::string_view text)
{
    Membership m;
    for (std::string_view line : Split(text, '\n')) {
        line = Trimmed(line);
        const size_t a = line.find(':');
        // Only the first two colons separate fields; any later ones stay in the path.
        const size_t b = a == std::string_view::npos ? a : line.find(':', a + 1);
        if (b == std::string_view::npos)
            continue;
        const std::string_view id = line.substr(0, a), controllers = line.substr(a + 1, b - a - 1);
        const std::string path(line.substr(b + 1));
        if (id == "0" && controllers.empty()) {
            m.v2 = path;
            continue;
        }
        const std::vector<std::string_view> list = Split(controllers, ',');
        if (std::find(list.begin(), list.end(), std::string_view("cpu")) != list.end())
            m.v1cpu = path;
    }
    return m;
}

// The folders of the group and of every group above it up to the mount
// point, innermost first. A group outside the mounted part of the
// hierarchy (as a cgroup namespace may show it) is read at the mount point.
std::vector<std::string> GroupFolders(const CgroupMount& mount, const std::string& group)
{
    std::string relative;
    // "/" becomes empty so that the test below finds the slash that begins the rest of the group.
    // With root "/a", group "/a/b" leaves "/b", but "/ab" is not below it and falls back to the
    // mount point.
    const std::string root = mount.root == "/" ? std::string() : mount.root;
    if (group.find("/..") == std::string::npos && group.starts_with(root)
        && (group.size() == root.size() || group[root.size()] == '/'))
        relative = group.substr(root.size());
    while (!relative.empty() && relative.back() == '/')
        relative.pop_back();
    std::vector<std::string> folders;
    for (;;) {
        folders.push_back(mount.point + relative);
        if (relative.empty())
            return folders;
        // Drops the last path part: "/a/b", "/a", then "", which ends the loop. A non-empty
        // relative starts with a slash, so rfind always finds one.
        relative.resize(relative.rfind('/'));
    }
}

// An absent value means no limit, so it must not win over a real one.
std::optional<double> Tighter(std::optional<double> a, std::optional<double> b)
{
    if (!a)
        return b;
    if (!b)
        return a;
    return std::min(*a, *b);
}

} // namespace

std::optional<double> QuotaFromCpuMax(std::string_view text)
{
    const std::vector<std::string_view> f = Split(Trimmed(text), ' ');
    if (f.empty() || f[0] == "max")
        return std::nullopt;
    const std::optional<int64_t> quota = ParseInt(f[0]);
    // The period is 100000 microseconds unless the file says otherwise.
    const std::optional<int64_t> period = f.size() > 1 ? ParseInt(f[1]) : 100000;
    if (!quota || !period || *quota <= 0 || *period <= 0)
        return std::nullopt;
    return static_cast<double>(*quota) / static_cast<double>(*period);
}

std::optional<double> QuotaFromCfs(std::string_view quotaText, std::string_view periodText)
{
    const std::optional<int64_t> quota = ParseInt(quotaText), period = ParseInt(periodText);
    // v1 writes -1 for "no quota", which the sign test turns into nullopt.
    if (!quota || !period || *quota <= 0 || *period <= 0)
        return std::nullopt;
    return static_cast<double>(*quota) / static_cast<double>(*period);
}

std::optional<double> CgroupCpuQuota(const std::string& root)
{
    const Membership member = CgroupMembership(ReadSmallFile(root + "/proc/self/cgroup"));
    std::optional<double> quota;
    for (const CgroupMount& mount :
        CpuCgroupMounts(ReadSmallFile(root + "/proc/self/mountinfo", kMaxMountInfoBytes))) {
        // v1 and v2 hierarchies can be mounted side by side, each with its own group path.
        const std::optional<std::string>& group = mount.v2 ? member.v2 : member.v1cpu;
        if (!group)
            continue;
        for (const std::string& folder : GroupFolders(mount, *group)) {
            const std::string dir = root + folder + "/";
            // A parent's quota also binds its children: "max" in the group and "200000 100000"
            // above it give 2 CPUs.
            quota = Tighter(quota,
                mount.v2 ? QuotaFromCpuMax(ReadSmallFile(dir + "cpu.max"))
                         : QuotaFromCfs(ReadSmallFile(dir + "cpu.cfs_quota_us"),
                             ReadSmallFile(dir + "cpu.cfs_period_us")));
        }
    }
    return quota;
}

std::optional<int> AffinityCpuCount()
{
    // The set grows until it holds every CPU the kernel knows of.
    for (int cpus = 1024; cpus <= (1 << 20); cpus *= 2) {
        cpu_set_t* set = CPU_ALLOC(static_cast<size_t>(cpus));
        if (!set)
            return std::nullopt;
        const size_t size = CPU_ALLOC_SIZE(static_cast<size_t>(cpus));
        CPU_ZERO_S(size, set);
        const int rc = ::sched_getaffinity(0, size, set);
        const int count = rc == 0 ? CPU_COUNT_S(size, set) : 0;
        // Saved before CPU_FREE, which may change errno.
        const int error = errno;
        CPU_FREE(set);
        if (rc == 0)
            return count > 0 ? std::optional<int>(count) : std::nullopt;
        // EINVAL means the set is too small for the kernel's mask, so the next round doubles it;
        // other errors would not go away.
        if (error != EINVAL)
            return std::nullopt;
    }
    return std::nullopt;
}

int CpuBudget(std::optional<int> affinityCpus, std::optional<double> quota)
{
    // hardware_concurrency may return 0; the final max turns that into 1.
    int cpus = affinityCpus.value_or(static_cast<int>(std::thread::hardware_concurrency()));
    // The cap at 1e6 keeps the cast within int, and 1e-9 absorbs rounding just above a whole
    // number. 1.5 gives 2, 2.0 stays 2.
    if (quota && *quota > 0)
        cpus = std::min(cpus, static_cast<int>(std::ceil(std::min(*quota, 1e6) - 1e-9)));
    return std::max(cpus, 1);
}

int ProcessCpuBudget()
{
    // Later changes to affinity or quota go unnoticed.
    static const int budget = CpuBudget(AffinityCpuCount(), CgroupCpuQuota(""));
    return budget;
}

} // namespace qlc
