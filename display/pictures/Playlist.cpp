/*
 * Picks the project's files marked for showing into a list, and gives the position that follows
 * another, drawn at random or counted on with a wrap.
 */
#include "display/pictures/Playlist.h"

#include "package/settings/ProjectSettings.h"
#include "platform/core/numbers/Random.h"

namespace qlc {

std::vector<std::string> BuildPlaylist(const TQLCProject& project)
{
    std::vector<std::string> list;
    const auto& files = project.FileList.Files;
    const auto& included = project.FileList.Included;
    // Included may be shorter than Files; a file without a flag is left out.
    for (size_t i = 0; i < files.size(); ++i)
        if (i < included.size() && included[i] == "TRUE")
            list.push_back(files[i]);
    return list;
}

bool IsRandomOrder(int32_t showImageMode)
{
    return showImageMode == 0 || showImageMode == 2;
}

int32_t NextIndex(int32_t index, int32_t count, int32_t showImageMode)
{
    if (IsRandomOrder(showImageMode)) {
        if (count < 2)
            return 0;
        int32_t next;
        // This ends because count is at least 2, so some value differs from index.
        do
            next = Random(count);
        while (next == index);
        return next;
    }
    const int32_t next = index + 1;
    return next >= count ? 0 : next;
}

} // namespace qlc
