// The processors a process may use: quota texts, the control group files
// of made-up systems (cgroup v2, v1, nested groups, a container's view),
// and the budget from affinity and quota.
#include "platform/core/cpu/CpuBudget.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>

#include "platform/test_file_support.h"

using namespace qlc;

namespace {

TEST(CpuBudget, QuotaTexts)
{
    // The text holds a quota and a period in the same unit, and their quotient is the number of
    // processors: 150000 / 100000 = 1.5. A missing period counts as 100000. Zero, negative or
    // unreadable numbers mean no quota, not a quota of zero.
    struct Case {
        const char* cpuMax;
        std::optional<double> cpus;
    };
    const Case cases[] = {
        { "max 100000\n", std::nullopt },
        { "max", std::nullopt },
        { "200000 100000\n", 2.0 },
        { "150000 100000", 1.5 },
        { "50000 100000", 0.5 },
        { "300000", 3.0 }, // the period left at its default
        { "0 100000", std::nullopt },
        { "100000 0", std::nullopt },
        { "-5 100000", std::nullopt },
        { "lots 100000", std::nullopt },
        { "", std::nullopt },
    };
    for (const Case& c : cases)
        EXPECT_EQ(QuotaFromCpuMax(c.cpuMax), c.cpus) << c.cpuMax;

    // In the v1 files a quota of -1 stands for no limit.
    EXPECT_EQ(QuotaFromCfs("-1\n", "100000\n"), std::nullopt);
    EXPECT_EQ(QuotaFromCfs("250000\n", "100000\n"), 2.5);
    EXPECT_EQ(QuotaFromCfs("50000", "200000"), 0.25);
    // Unlike in cpu.max, a missing period gets no default here; the quota is dropped.
    EXPECT_EQ(QuotaFromCfs("100000", ""), std::nullopt);
    EXPECT_EQ(QuotaFromCfs("", "100000"), std::nullopt);
}

TEST(CpuBudget, BudgetFromAffinityAndQuota)
{
    struct Case {
        std::optional<int> affinity;
        std::optional<double> quota;
        int budget;
    };
    // The budget is the smaller of the affinity count and the quota rounded up, and at least 1: 15
    // processors with 2.5 give 3, with 0.25 give 1. A quota of 1e12 does not fit an int, so it has
    // to be limited before it is converted.
    const Case cases[] = {
        { 2, std::nullopt, 2 },
        { 15, 2.0, 2 },
        { 15, 1.5, 2 }, // rounded up
        { 15, 2.5, 3 },
        { 15, 0.25, 1 },
        { 2, 8.0, 2 },
        { 1, std::nullopt, 1 },
        { 0, std::nullopt, 1 },
        { 4, 1e12, 4 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(CpuBudget(c.affinity, c.quota), c.budget)
            << c.affinity.value_or(-1) << " " << c.quota.value_or(-1);
    // With neither value known the result may depend on the machine, so just the lower bound is
    // checked. A quota of 1.0 settles the answer even without an affinity.
    EXPECT_GE(CpuBudget(std::nullopt, std::nullopt), 1);
    EXPECT_EQ(CpuBudget(std::nullopt, 1.0), 1);
}

TEST(CpuBudget, AffinityIsTheCallersMask)
{
    const std::optional<int> cpus = AffinityCpuCount();
    // Fatal, because the next lines dereference the optional.
    ASSERT_TRUE(cpus.has_value());
    EXPECT_GE(*cpus, 1);
    EXPECT_GE(ProcessCpuBudget(), 1);
    // A quota can lower the budget below the affinity count but not raise it above.
    EXPECT_LE(ProcessCpuBudget(), *cpus);
}

// A made-up system: files relative to its root.
void WriteTree(const test::TempDir& root, const std::map<std::string, std::string>& files)
{
    // The paths must have no leading slash: joining an absolute path would replace the root and
    // aim at the real system's files.
    for (const auto& [path, text] : files) {
        const std::filesystem::path full = root.path / path;
        std::filesystem::create_directories(full.parent_path());
        // The temporary stream is closed at the end of the statement, so the text is on file
        // before the quota is read.
        std::ofstream(full) << text;
    }
}

// In a mountinfo line the fourth field is the mounted part's root within its file system and the
// fifth is the mount point. The type follows the lone dash, as the number of optional fields
// before it, such as shared:4, varies.
const char* const kV2Mounts = "22 1 0:21 / /proc rw,nosuid - proc proc rw\n"
                              "30 22 0:26 / /sys/fs/cgroup rw,nosuid,nodev,noexec,relatime shared:4 - "
                              "cgroup2 cgroup2 rw,nsdelegate\n";
// Here the cpu controller is named in the last field of its own v1 mount. The cgroup2 mount beside
// it and the memory mount must not be taken for it.
const char* const kV1Mounts
    = "30 22 0:26 / /sys/fs/cgroup/unified rw,nosuid shared:4 - cgroup2 cgroup2 rw\n"
      "31 22 0:27 / /sys/fs/cgroup/cpu,cpuacct rw,nosuid shared:9 - cgroup cgroup rw,cpu,cpuacct\n"
      "32 22 0:28 / /sys/fs/cgroup/memory rw,nosuid shared:10 - cgroup cgroup rw,memory\n";

TEST(CpuBudget, QuotaOfTheProcessesControlGroups)
{
    struct Case {
        const char* what;
        std::map<std::string, std::string> files;
        std::optional<double> quota;
    };
    // The process's group path, less the mount's root, is looked up below the mount point, and the
    // tightest quota from there upwards wins. With 4.0 on ctr and 1.5 on pod1 the answer is 1.5;
    // levels without a file are passed over. With the root /docker/abc, the group
    // /docker/abc/inner is read from sys/fs/cgroup/inner, while a group outside the mounted part
    // falls back to the mount point itself. In v1, job has -1 and batch has 50000 / 100000, so 0.5
    // holds. Mountinfo writes a space as the octal escape \040, which must be decoded before the
    // path is opened.
    const Case cases[] = {
        { "v2, a quota on the group itself",
            { { "proc/self/cgroup", "0::/user.slice/app.scope\n" }, { "proc/self/mountinfo", kV2Mounts },
                { "sys/fs/cgroup/cpu.max", "max 100000\n" },
                { "sys/fs/cgroup/user.slice/cpu.max", "max 100000\n" },
                { "sys/fs/cgroup/user.slice/app.scope/cpu.max", "200000 100000\n" } },
            2.0 },
        { "v2, a tighter quota on a group above",
            { { "proc/self/cgroup", "0::/kubepods/pod1/ctr\n" }, { "proc/self/mountinfo", kV2Mounts },
                { "sys/fs/cgroup/kubepods/pod1/cpu.max", "150000 100000\n" },
                { "sys/fs/cgroup/kubepods/pod1/ctr/cpu.max", "400000 100000\n" } },
            1.5 },
        { "v2, no quota anywhere",
            { { "proc/self/cgroup", "0::/user.slice\n" }, { "proc/self/mountinfo", kV2Mounts },
                { "sys/fs/cgroup/user.slice/cpu.max", "max 100000\n" } },
            std::nullopt },
        { "v2 in a container: the group lies outside the mounted part",
            { { "proc/self/cgroup", "0::/../../outside\n" },
                { "proc/self/mountinfo",
                    "40 30 0:26 /docker/abc /sys/fs/cgroup ro,nosuid - cgroup2 cgroup2 rw\n" },
                { "sys/fs/cgroup/cpu.max", "100000 100000\n" } },
            1.0 },
        { "v2 with the container's group as the mount's root",
            { { "proc/self/cgroup", "0::/docker/abc/inner\n" },
                { "proc/self/mountinfo",
                    "40 30 0:26 /docker/abc /sys/fs/cgroup ro,nosuid - cgroup2 cgroup2 rw\n" },
                { "sys/fs/cgroup/cpu.max", "300000 100000\n" },
                { "sys/fs/cgroup/inner/cpu.max", "max 100000\n" } },
            3.0 },
        { "v1 cpu controller beside others",
            { { "proc/self/cgroup", "4:memory:/m\n3:cpu,cpuacct:/batch/job\n0::/\n" },
                { "proc/self/mountinfo", kV1Mounts },
                { "sys/fs/cgroup/cpu,cpuacct/batch/job/cpu.cfs_quota_us", "-1\n" },
                { "sys/fs/cgroup/cpu,cpuacct/batch/job/cpu.cfs_period_us", "100000\n" },
                { "sys/fs/cgroup/cpu,cpuacct/batch/cpu.cfs_quota_us", "50000\n" },
                { "sys/fs/cgroup/cpu,cpuacct/batch/cpu.cfs_period_us", "100000\n" },
                { "sys/fs/cgroup/cpu,cpuacct/cpu.cfs_quota_us", "-1\n" },
                { "sys/fs/cgroup/cpu,cpuacct/cpu.cfs_period_us", "100000\n" } },
            0.5 },
        { "v1 without a quota, the v2 hierarchy holding no cpu controller",
            { { "proc/self/cgroup", "3:cpu,cpuacct:/\n0::/\n" }, { "proc/self/mountinfo", kV1Mounts },
                { "sys/fs/cgroup/cpu,cpuacct/cpu.cfs_quota_us", "-1\n" },
                { "sys/fs/cgroup/cpu,cpuacct/cpu.cfs_period_us", "100000\n" } },
            std::nullopt },
        { "a mount point with a space in its name",
            { { "proc/self/cgroup", "0::/g\n" },
                { "proc/self/mountinfo", "30 22 0:26 / /sys/fs/my\\040cgroup rw - cgroup2 cgroup2 rw\n" },
                { "sys/fs/my cgroup/g/cpu.max", "250000 100000\n" } },
            2.5 },
        { "garbage", { { "proc/self/cgroup", "::::\n\n0\n" }, { "proc/self/mountinfo", "- - -\n1 2 3\n" } },
            std::nullopt },
        { "no files at all", {}, std::nullopt },
    };
    for (const Case& c : cases) {
        // A new root for each case keeps the files of one system from showing up in the next.
        const test::TempDir root;
        WriteTree(root, c.files);
        EXPECT_EQ(CgroupCpuQuota(root.path.string()), c.quota) << c.what;
    }
}

} // namespace
