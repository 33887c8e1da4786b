#pragma once
// How many processors this process can keep busy at once: the CPUs its
// affinity mask allows, fewer where the CPU quota of its control group
// (cgroup v2 `cpu.max`, or v1 `cpu.cfs_quota_us` over `cpu.cfs_period_us`)
// grants fewer. The machine's core count says nothing about either: a
// process pinned to two of fifteen cores, or a container given two CPUs'
// worth of time, has two.
#include <optional>
#include <string>
#include <string_view>

namespace qlc {

// The process's budget, worked out once: at least 1.
int ProcessCpuBudget();

// The parts, each testable on its own.

// The CPUs of the calling thread's affinity mask; nullopt when the system
// does not say.
std::optional<int> AffinityCpuCount();

// A quota in CPUs from a cgroup v2 `cpu.max` text ("150000 100000" is 1.5);
// nullopt for "max", an unreadable text or a period of 0.
std::optional<double> QuotaFromCpuMax(std::string_view text);
// The same from the v1 files' texts; nullopt for a quota of -1 (none).
std::optional<double> QuotaFromCfs(std::string_view quotaText, std::string_view periodText);

// The tightest quota of the process's control group and the groups above
// it, read from the files under root: root + "/proc/self/cgroup" names the
// groups, root + "/proc/self/mountinfo" where their hierarchies are
// mounted, and the mount points are read under root too. root is "" for
// the real system. nullopt when no group has a quota.
std::optional<double> CgroupCpuQuota(const std::string& root);

// The budget from its parts: the affinity's CPUs (all when unknown), cut
// to the quota rounded up (a quota of 1.5 CPUs still runs two threads at
// once for part of every period), at least 1.
int CpuBudget(std::optional<int> affinityCpus, std::optional<double> quota);

} // namespace qlc
