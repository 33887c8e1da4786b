#pragma once
// The slideshow's pictures and their order: the playlist built from the
// project's file list, and the next position by the display order.
#include <cstdint>
#include <string>
#include <vector>

namespace qlc {

class TQLCProject;

// The entries of the project's Files whose Included value is "TRUE", in
// file-list order.
std::vector<std::string> BuildPlaylist(const TQLCProject& project);

// Modes 0 and 2 show pictures in random order; every other mode in list order.
bool IsRandomOrder(int32_t showImageMode);

// The next position by the display order. Random order: 0 with fewer than two
// entries, else Random(count) drawn again until it differs from index. List
// order: index + 1, wrapping to 0 (from -1 the first is 0).
int32_t NextIndex(int32_t index, int32_t count, int32_t showImageMode);

} // namespace qlc
