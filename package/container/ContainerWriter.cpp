#include "package/container/ContainerWriter.h"

#include <limits>
#include <stdexcept>

#include "package/container/Container.h"
#include "package/container/ContainerReader.h"
#include "platform/core/files/Files.h"
#include "platform/core/numbers/ByteOrder.h"
#include "platform/core/text/IniFile.h"
#include "platform/gfx/Scale.h"
#include "platform/gfx/pictures/Picture.h"

namespace qlc {

namespace {

class ByteWriter {
public:
    void Bytes(const void* data, size_t n)
    {
        const auto* p = static_cast<const uint8_t*>(data);
        m_out.insert(m_out.end(), p, p + n);
    }
    void Int(int32_t v)
    {
        uint8_t b[4];
        WriteInt32LE(b, v);
        Bytes(b, 4);
    }
    void Length(size_t n, const char* what)
    {
        if (n > static_cast<size_t>(std::numeric_limits<int32_t>::max()))
            throw std::invalid_argument(std::string(what) + " is too long for a container");
        Int(static_cast<int32_t>(n));
    }
    void Text(const std::string& s, const char* what)
    {
        Length(s.size(), what);
        Bytes(s.data(), s.size());
    }
    void Blob(const std::vector<uint8_t>& b, const char* what)
    {
        Length(b.size(), what);
        Bytes(b.data(), b.size());
    }
    std::vector<uint8_t> Take() { return std::move(m_out); }

private:
    std::vector<uint8_t> m_out;
};

std::string BuildSection(const char* name, const TBuildTarget& t)
{
    return std::string("[") + name + "],Filename=" + t.Filename + ",MusicFile=" + t.MusicFile
        + ",Music=" + std::to_string(t.Music) + ",Sound=" + std::to_string(t.Sound);
}

} // namespace

std::vector<uint8_t> WriteContainer(const ContainerContents& c)
{
    if (c.Waves.size() > static_cast<size_t>(WaveRecordCount))
        throw std::invalid_argument("a container holds at most 4 wave records");
    ByteWriter w;
    w.Bytes(ContainerMagic, ContainerMagicSize);
    w.Text(c.Title, "the title");
    w.Text(c.SecondText, "the second text");
    w.Blob(c.ThumbnailJpeg, "the thumbnail");
    w.Int(static_cast<int32_t>(c.Waves.size()));
    for (const TWaveParam& wave : c.Waves) {
        uint8_t record[TWaveParam::RecordSize];
        wave.WriteRecord(record);
        w.Bytes(record, sizeof record);
    }
    w.Length(c.MaskEntries.size(), "the mask");
    for (int32_t entry : c.MaskEntries)
        w.Int(entry);
    w.Blob(c.PictureJpeg, "the picture");
    w.Text(c.SingleSound, "the single sound");
    {
        uint8_t record[TWeatherParam::RecordSize];
        c.Weather.WriteRecord(record);
        w.Bytes(record, sizeof record);
    }
    if (c.NewLayout) {
        for (const TSoundRecord& sound : c.Sounds) {
            uint8_t record[TSoundRecord::RecordSize];
            sound.WriteRecord(record);
            w.Bytes(record, sizeof record);
        }
        w.Text(c.SpriteDescription, "the sprite description");
        w.Text(c.BuildInformation, "the build information");
    }
    return w.Take();
}

void SaveContainer(const ContainerContents& contents, const std::string& path)
{
    const std::vector<uint8_t> bytes = WriteContainer(contents);
    WriteFileAtomically(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

std::vector<int32_t> EncodeMask(const Bitmap& mask)
{
    std::vector<int32_t> entries { mask.Width(), mask.Height() };
    constexpr int64_t maxCount = std::numeric_limits<int32_t>::max() / 10;
    auto indexOf = [](Pixel p) {
        p &= 0x00FFFFFFu;
        for (size_t r = 0; r < RegionMaskColors.size(); ++r)
            if (p == RegionMaskColors[r])
                return static_cast<int32_t>(r + 1);
        return int32_t { 0 };
    };
    int32_t runIndex = -1;
    int64_t runCount = 0;
    auto flush = [&] {
        while (runCount > 0) {
            const int64_t n = std::min(runCount, maxCount);
            entries.push_back(static_cast<int32_t>(n * 10 + runIndex));
            runCount -= n;
        }
    };
    const Pixel* bits = mask.Bits();
    for (size_t i = 0, n = mask.PixelCount(); i < n; ++i) {
        const int32_t index = indexOf(bits[i]);
        if (index != runIndex) {
            flush();
            runIndex = index;
        }
        ++runCount;
    }
    flush();
    return entries;
}

std::string JoinBuildInformation(const TExtraInfo& info)
{
    return BuildSection("BuildScr", info.BuildScr) + "," + BuildSection("BuildExe", info.BuildExe);
}

ContainerContents MakeContainer(
    const std::string& title, const Bitmap& picture, const Bitmap& mask, int thumbnailWidth, int quality)
{
    ContainerContents c;
    c.Title = title;
    c.PictureJpeg = EncodeJpeg(picture, quality);
    const int tw = std::max(1, std::min(thumbnailWidth, picture.Width()));
    const int th
        = std::max(1, static_cast<int>(static_cast<int64_t>(picture.Height()) * tw / picture.Width()));
    c.ThumbnailJpeg = EncodeJpeg(ScaleBitmapArea(picture, tw, th), quality);
    if (!mask.Empty())
        c.MaskEntries = EncodeMask(mask);
    return c;
}

} // namespace qlc
