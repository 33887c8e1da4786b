#pragma once
// One switch for every fast pixel path (vector instructions, run tables,
// generator chains, tiled walks): with the environment variable
// QLC_PLAIN_PIXELS=1 at start-up every such path takes its plain form in
// namespace reference instead. Both forms give the same pixels; the switch
// only lets the plain forms run on real frames.

namespace qlc {

// False when QLC_PLAIN_PIXELS was "1" at the first call (read once and
// kept), or while a ScopedFastPaths says so.
bool FastPathsEnabled();

// True when the processor runs AVX2 (asked once). Paths built for AVX2 are
// chosen at run time with this, beside their SSE2 or plain forms.
bool CpuHasAvx2();

// Turns the fast paths on or off for its lifetime and restores the previous
// setting afterwards. For tests that compare the two forms; not for use
// while other threads draw.
class ScopedFastPaths {
public:
    explicit ScopedFastPaths(bool enabled);
    ~ScopedFastPaths();
    ScopedFastPaths(const ScopedFastPaths&) = delete;
    ScopedFastPaths& operator=(const ScopedFastPaths&) = delete;

private:
    int m_previous;
};

} // namespace qlc
