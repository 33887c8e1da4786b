// Image containers: reading (TMyStream, TFileLoader, TProject), the writer,
// and damaged or hostile files.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "package/SpeedTable.h"
#include "package/container/Container.h"
#include "package/container/ContainerReader.h"
#include "package/container/ContainerWriter.h"
#include "platform/gfx/pictures/Picture.h"
#include "platform/ui/windows/MessageBox.h"

using namespace qlc;

namespace {

// Tests image containers by building them as bytes in memory, writing them to a temporary folder
// and loading them back. RawContainer and the Put and Raw helpers form a second writer, which
// gives the library's reader and writer something independent to be compared with. RawParts holds
// the contents a test may change; RawOldFile turns them into the short layout, and RawNewFile
// appends the tail with sounds, sprite text and build information. TFileLoader is used to see
// stored values and the kind of error, TProject to see the finished result after fix-ups. Damage
// is made by cutting, overwriting or hand-building those same bytes.
class TempDir {
public:
    TempDir()
    {
        // Memory-backed when available: some tests write thousands of files.
        std::string tmpl = std::filesystem::is_directory("/dev/shm") ? "/dev/shm/qlc-container-XXXXXX"
                                                                     : "/tmp/qlc-container-XXXXXX";
        // mkdtemp creates the folder and replaces the six X characters in place, so it needs the
        // writable buffer of a non-const string rather than a literal.
        m_path = mkdtemp(tmpl.data());
    }
    ~TempDir() { std::filesystem::remove_all(m_path); }
    std::string operator/(const std::string& name) const { return m_path + "/" + name; }

private:
    std::string m_path;
};

// Opening for output truncates, so a test can reuse one file name for case after case. The stream
// is a temporary that closes at the end of the statement, so the data is written out before the
// caller loads the file.
void WriteBytes(const std::string& path, const std::vector<uint8_t>& data)
{
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
}

// A gradient whose red part depends on the seed, so pictures of equal size still differ. Values
// wrap at 256: with seed 1, column 63 has red 253 and column 64 has red 1.
Bitmap Picture(int w, int h, int seed)
{
    Bitmap b(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            b.At(x, y) = RGB(static_cast<uint8_t>(x * 4 + seed), static_cast<uint8_t>(y * 4), 90);
    return b;
}

// An independent container writer that builds the file byte by byte from the
// documented layout, sharing no code with the library's reader or writer.
class RawContainer {
public:
    // Takes ints so that callers can write plain numbers; each is cut to its low eight bits. Like
    // the other appenders it returns the object, so a file can be written as one chain in file
    // order.
    RawContainer& Bytes(std::initializer_list<int> bytes)
    {
        for (int b : bytes)
            data.push_back(static_cast<uint8_t>(b));
        return *this;
    }
    RawContainer& Raw(const void* p, size_t n)
    {
        data.insert(data.end(), static_cast<const uint8_t*>(p), static_cast<const uint8_t*>(p) + n);
        return *this;
    }
    // Little-endian, lowest byte first: 300 becomes 2C 01 00 00. The value goes through an
    // unsigned type so that a negative length such as -1 gives FF FF FF FF.
    RawContainer& Int(int32_t v)
    {
        const uint32_t u = static_cast<uint32_t>(v);
        return Bytes({ static_cast<int>(u & 0xFF), static_cast<int>((u >> 8) & 0xFF),
            static_cast<int>((u >> 16) & 0xFF), static_cast<int>(u >> 24) });
    }
    // A 32-bit byte count followed by the bytes, with no terminator: "t" becomes 01 00 00 00 74.
    // An empty text is just four zero bytes.
    RawContainer& Text(const std::string& s)
    {
        Int(static_cast<int32_t>(s.size()));
        return Raw(s.data(), s.size());
    }
    RawContainer& Blob(const std::vector<uint8_t>& b)
    {
        Int(static_cast<int32_t>(b.size()));
        return Raw(b.data(), b.size());
    }
    RawContainer& Zeros(size_t n)
    {
        data.insert(data.end(), n, 0);
        return *this;
    }
    std::vector<uint8_t> data;
};

// The meaningful fields of one wave record. The order here is the order of the brace lists below;
// PutWave places them in the 32-byte record and adds the unused bytes.
struct RawWave {
    int32_t amplitude, waveCount, speed, direction;
    uint8_t horizontal, vertical, perspective;
    int32_t period, jitter;
    uint8_t reflect;
};

// Writes exactly 32 bytes: four ints (0 to 15), three flags and a filler (16 to 19), two ints (20
// to 27), then a filler, the reflect flag at 29 and two more fillers. The fillers are non-zero so
// that a reader taking one for a field would load a visibly wrong value.
void PutWave(RawContainer& c, const RawWave& w)
{
    c.Int(w.amplitude).Int(w.waveCount).Int(w.speed).Int(w.direction);
    c.Bytes({ w.horizontal, w.vertical, w.perspective, 0xEE }); // byte 19 unused
    c.Int(w.period).Int(w.jitter);
    c.Bytes({ 0xDD, w.reflect, 0xCC, 0xBB }); // bytes 28, 30, 31 unused
}

// Writes a 268-byte record: a length byte, a 255-byte name field padded with zeros, and three
// ints. "surf.wav" takes 8 bytes and gets 247 zeros. The name must not exceed 255 bytes, because
// the padding size is unsigned and would wrap.
void PutSound(RawContainer& c, const std::string& name, int32_t mode, int32_t minS, int32_t maxS)
{
    c.Bytes({ static_cast<int>(name.size()) });
    c.Raw(name.data(), name.size());
    c.Zeros(255 - name.size());
    c.Int(mode).Int(minS).Int(maxS);
}

// The fields of the independent writer's standard file, up to the weather record.
struct RawParts {
    std::vector<uint8_t> thumbnail = EncodeJpeg(Picture(24, 16, 1));
    std::vector<uint8_t> picture = EncodeJpeg(Picture(40, 30, 2));
    // The picture's size; a first row of region 2, a second of region 0.
    std::vector<int32_t> mask = { 40, 30, 403, 401 };
    // Empty means a stored text of length zero. SingleSoundRules covers what a name here does to
    // the sound list.
    std::string singleSound;
    // In file order: kind, count, speed index, angle, length, opacity. The opacity of 0 is
    // deliberate input for the fix-up on loading, where kind 2 gets 6.
    int32_t weather[6] = { 2, 300, 12, 75, 14, 0 };
};

// The order of the calls is the file layout: marker, two texts, thumbnail, waves, mask, picture,
// single sound, weather. The two wave lists are repeated in MatchesTheIndependentWriterByteForByte
// and must be changed together with them.
RawContainer RawOldFile(const RawParts& p)
{
    RawContainer c;
    c.Raw("QL060697", 8).Text("Lake \xE9t\xE9").Text("second").Blob(p.thumbnail);
    c.Int(2);
    PutWave(c, { 5, 3, 20, 0, 1, 0, 1, 360, 4, 1 });
    PutWave(c, { -7, 9, 45, 1, 0, 2, 0, 180, 0, 0 });
    // The count covers every mask entry, including the two that hold width and height, so the
    // standard mask is stored with a count of 4.
    c.Int(static_cast<int32_t>(p.mask.size()));
    for (int32_t e : p.mask)
        c.Int(e);
    c.Blob(p.picture).Text(p.singleSound);
    for (int32_t v : p.weather)
        c.Int(v);
    return c;
}

// The old file's bytes stay an unchanged prefix of the new one.
// EveryTruncationFailsCleanlyOrLoadsWithoutTheTail relies on that to find where the tail begins.
RawContainer RawNewFile(const RawParts& p)
{
    RawContainer c = RawOldFile(p);
    PutSound(c, "surf.wav", 0, 0, 0);
    PutSound(c, "C:\\sounds\\gull.wav", 1, 5, 20);
    PutSound(c, "", 2, 7, 7);
    // There are eight sound records in the file whether or not they are used. Slots 2 and 3 have
    // no name while slot 4 has one, which shows whether counting stops at the first gap.
    for (int i = 3; i < 8; ++i)
        PutSound(c, i == 4 ? "unused-after-gap.wav" : "", 0, 0, 0);
    c.Text("[Obj0]\r\nObjType=IMG\r\nFilename=bird.png\r\n");
    c.Text("[BuildScr],Filename=Lake.scr,MusicFile=m.mid,Music=1,Sound=0,[BuildExe],Filename=Lake.exe");
    return c;
}

// Turns the outcome of a full TFileLoader load into a short word, since TProject::LoadFromFile
// reports a damaged file only as false. Handlers are tried in order, so the general std::exception
// one has to stay last.
std::string LoadError(const std::string& path)
{
    try {
        TFileLoader loader;
        loader.LoadFromFile(path);
    } catch (const IncorrectProjectFile& e) {
        return std::string("format: ") + e.what();
    } catch (const FileReadError&) {
        return "read";
    } catch (const PictureError&) {
        return "picture";
    } catch (const std::exception& e) {
        return std::string("other: ") + e.what();
    }
    return "ok";
}

} // namespace

// ------------------------------------------------------------------ reading

TEST(Container, IndependentNewFileLoadsEveryFieldExactly)
{
    TempDir dir;
    const RawParts parts;
    const std::string path = dir / "lake.qlp";
    // The file comes from the independent writer, so a mistake shared by the library's reader and
    // writer cannot hide here.
    WriteBytes(path, RawNewFile(parts).data);

    TProject p;
    ASSERT_TRUE(p.LoadFromFile(path));
    EXPECT_EQ(p.FileName, path);
    EXPECT_EQ(p.Title, "Lake \xE9t\xE9");
    EXPECT_EQ(p.Picture.Width(), 40);
    EXPECT_EQ(p.Picture.Height(), 30);
    EXPECT_EQ(p.DesignWidth, 40);
    EXPECT_EQ(p.DesignHeight, 30);
    EXPECT_EQ(p.Thumbnail.Width(), 24);
    EXPECT_EQ(p.SpeedPercent, 100);

    EXPECT_EQ(p.Waves[0].Amplitude, 5);
    EXPECT_EQ(p.Waves[0].WaveCount, 3);
    EXPECT_EQ(p.Waves[0].Speed, 20);
    EXPECT_EQ(p.Waves[0].Direction, 0);
    EXPECT_EQ(p.Waves[0].Horizontal, 1);
    EXPECT_EQ(p.Waves[0].Vertical, 0);
    EXPECT_EQ(p.Waves[0].Perspective, 1);
    EXPECT_EQ(p.Waves[0].Period, 360);
    EXPECT_EQ(p.Waves[0].JitterRange, 4);
    EXPECT_EQ(p.Waves[0].Reflect, 1);
    EXPECT_EQ(p.Waves[1].Amplitude, -7);
    EXPECT_EQ(p.Waves[1].Vertical, 2); // any non-zero byte counts as set
    EXPECT_EQ(p.Waves[1].Period, 180);
    EXPECT_EQ(p.Waves[1].Reflect, 0);
    // The file stores two waves; the remaining two slots must hold default values.
    EXPECT_EQ(p.Waves[2], TWaveParam {});
    EXPECT_EQ(p.Waves[3], TWaveParam {});

    EXPECT_EQ(p.Weather.Kind, 2);
    EXPECT_EQ(p.Weather.Count, 300);
    EXPECT_EQ(p.Weather.SpeedIndex, 12);
    EXPECT_EQ(p.Weather.Angle, 75);
    EXPECT_EQ(p.Weather.Length, 14);
    EXPECT_EQ(p.Weather.Opacity, 6); // rain with opacity 0

    // Three records have names, but the count is 2: it stops at the empty name in slot 2, and the
    // name in slot 4 does not add to it.
    EXPECT_EQ(p.SoundCount(), 2);
    EXPECT_EQ(p.Sounds[0].FileName(), "surf.wav");
    EXPECT_EQ(p.Sounds[1].FileName(), "C:\\sounds\\gull.wav");
    EXPECT_EQ(p.Sounds[1].Mode, 1);
    EXPECT_EQ(p.Sounds[1].MinSeconds, 5);
    EXPECT_EQ(p.Sounds[1].MaxSeconds, 20);
    EXPECT_EQ(p.Sounds[2].MinSeconds, 7); // empty entries keep their stored numbers
    EXPECT_EQ(p.Sounds[4].FileName(), "unused-after-gap.wav");

    EXPECT_EQ(p.SpriteDescription, "[Obj0]\r\nObjType=IMG\r\nFilename=bird.png\r\n");
    EXPECT_EQ(p.ExtraInfo.BuildScr, (TBuildTarget { "Lake.scr", "m.mid", 1, 0 }));
    // The text gives only a file name for this section, so the rest are defaults: no music file,
    // music 0 and sound 1.
    EXPECT_EQ(p.ExtraInfo.BuildExe, (TBuildTarget { "Lake.exe", "", 0, 1 }));

    ASSERT_EQ(p.Mask.Width(), 40);
    ASSERT_EQ(p.Mask.Height(), 30);
    // Entry 403 is 40 pixels of index 3 and fills row 0; 401 is 40 pixels of index 1 and fills row
    // 1. No entries follow, so row 2 keeps the black background.
    for (int x = 0; x < 40; ++x) {
        EXPECT_EQ(p.Mask.At(x, 0), 0xFF0000u);
        EXPECT_EQ(p.Mask.At(x, 1), 0x0000FFu);
        EXPECT_EQ(p.Mask.At(x, 2), 0u);
    }
}

// One TProject is used for all the loads, so each check also shows that nothing of the previous
// file remains.
TEST(Container, IndependentOldFileAndTrailingData)
{
    TempDir dir;
    RawParts parts;
    WriteBytes(dir / "old.qlp", RawOldFile(parts).data);
    TProject p;
    ASSERT_TRUE(p.LoadFromFile(dir / "old.qlp"));
    EXPECT_EQ(p.SoundCount(), 0);
    EXPECT_TRUE(p.SpriteDescription.empty());
    EXPECT_EQ(p.ExtraInfo, TExtraInfo {});
    EXPECT_EQ(p.Waves[0].Amplitude, 5);

    parts.singleSound = "waves.wav";
    WriteBytes(dir / "old1.qlp", RawOldFile(parts).data);
    ASSERT_TRUE(p.LoadFromFile(dir / "old1.qlp"));
    EXPECT_EQ(p.SoundCount(), 1);
    EXPECT_EQ(p.Sounds[0].FileName(), "waves.wav");
    // In the old layout the single sound is the only source of sounds; it becomes the first record
    // and is played as a loop.
    EXPECT_EQ(p.Sounds[0].Mode, SoundModeLoop);

    // Data after the build information is ignored.
    RawContainer extra = RawNewFile(RawParts {});
    extra.Text("whatever follows").Zeros(100);
    WriteBytes(dir / "extra.qlp", extra.data);
    ASSERT_TRUE(p.LoadFromFile(dir / "extra.qlp"));
    EXPECT_EQ(p.ExtraInfo.BuildScr.Filename, "Lake.scr");

    // An old file whose tail is cut inside the sound records: loads; no sounds.
    RawContainer cut = RawOldFile(RawParts {});
    // One sound record takes 268 bytes, so 100 bytes cannot fill even the first.
    cut.Zeros(100);
    WriteBytes(dir / "cut.qlp", cut.data);
    ASSERT_TRUE(p.LoadFromFile(dir / "cut.qlp"));
    EXPECT_EQ(p.SoundCount(), 0);
}

// The single sound goes into the first slot after the stored ones. It is dropped when it is empty,
// when it is "<No Sound>" in upper or lower case, or when all eight slots are taken. "rain.wav"
// with 2 stored sounds gives 3, with 8 it stays at 8.
TEST(Container, SingleSoundRules)
{
    struct Case {
        std::string single;
        int storedSounds; // sound records in use in the file
        int expectCount;
    };
    const Case cases[] = {
        { "", 2, 2 },
        { "<NO SOUND>", 2, 2 },
        { "<no Sound>", 0, 0 },
        { "rain.wav", 2, 3 },
        { "rain.wav", 8, 8 },
        { "rain.wav", 0, 1 },
        { std::string(300, 'x'), 1, 2 },
    };
    TempDir dir;
    for (const Case& c : cases) {
        RawParts parts;
        parts.singleSound = c.single;
        // Starts from the old layout and adds the tail by hand, so that the number of named sound
        // records can vary.
        RawContainer file = RawOldFile(parts);
        for (int i = 0; i < 8; ++i)
            PutSound(file, i < c.storedSounds ? "s" + std::to_string(i) + ".wav" : "", 2, 3, 4);
        file.Text("").Text("");
        WriteBytes(dir / "s.qlp", file.data);
        TProject p;
        ASSERT_TRUE(p.LoadFromFile(dir / "s.qlp")) << c.single;
        EXPECT_EQ(p.SoundCount(), c.expectCount) << c.single << " with " << c.storedSounds;
        if (c.expectCount > c.storedSounds) {
            // The stored sounds fill slots 0 to storedSounds - 1, so the added one is at index
            // storedSounds. With 2 stored, that is slot 2.
            const TSoundRecord& added = p.Sounds[static_cast<size_t>(c.storedSounds)];
            // The name field holds 255 bytes, so the 300-character name is expected to be cut
            // rather than refused.
            EXPECT_EQ(added.FileName(), c.single.substr(0, 255));
            EXPECT_EQ(added.Mode, SoundModeLoop);
        }
        // With no free slot, the last stored sound must not be overwritten by the single one.
        if (c.storedSounds == 8) {
            EXPECT_EQ(p.Sounds[7].FileName(), "s7.wav");
        }
    }
}

// A stored opacity of 0 is replaced only for kinds 1 and 2, by 9 and 6. Other kinds keep the 0,
// and a non-zero opacity is left as it is.
TEST(Container, WeatherOpacityFixUp)
{
    const int32_t cases[][3] = { // kind, stored opacity, loaded opacity
        { 1, 0, 9 }, { 2, 0, 6 }, { 0, 0, 0 }, { 3, 0, 0 }, { 1, 4, 4 }, { 2, 10, 10 }
    };
    TempDir dir;
    for (const auto& c : cases) {
        RawParts parts;
        parts.weather[0] = c[0];
        parts.weather[5] = c[1];
        WriteBytes(dir / "w.qlp", RawOldFile(parts).data);
        TProject p;
        ASSERT_TRUE(p.LoadFromFile(dir / "w.qlp"));
        EXPECT_EQ(p.Weather.Opacity, c[2]) << "kind " << c[0] << " opacity " << c[1];
        EXPECT_EQ(p.Weather.Kind, c[0]);
    }
}

// ------------------------------------------------------------------ the mask

namespace {

// The mask decoding step by step, one pixel at a time, as the format
// describes it (column and row counters), with a bounds check added.
Bitmap PlainMask(const std::vector<int32_t>& e)
{
    Bitmap m;
    // The first two entries are the size; without both there is nothing to allocate and the result
    // is an empty bitmap.
    if (e.size() < 2)
        return m;
    m.Resize(e[0], e[1], 0);
    // The column counts from 1 and the row from 0. The column is raised before each write, so
    // starting at 0 puts the first pixel at (0, 0).
    int c = 0, r = 0;
    for (size_t i = 2; i < e.size(); ++i) {
        // An entry is count times ten plus colour index: 43 is four pixels of index 3. Division
        // truncates toward zero, so -51 gives count -5 and index -1, and the loop below draws
        // nothing.
        const int32_t index = e[i] % 10, count = e[i] / 10;
        for (int32_t k = 0; k < count; ++k) {
            c = c + 1;
            // A run carries on in the next row. With width 3, entries 21 and 52 draw two pixels,
            // then one more in row 0, three in row 1 and one in row 2.
            if (c > e[0]) {
                c = 1;
                r = r + 1;
            }
            // Stops a run that goes past the last row; 1000004 asks for 100000 pixels in a 2 x 2
            // mask. The column test matters for width 0, where column 1 is outside even after the
            // wrap.
            if (r >= e[1] || c > e[0])
                return m;
            // Indices 0 to 4 are looked up in the table; 5 to 9 draw black but still move the
            // position on.
            m.At(c - 1, r) = index >= 0 && index <= 4 ? MaskIndexColors[static_cast<size_t>(index)] : 0;
        }
    }
    return m;
}

} // namespace

TEST(Mask, RunLengthDecodingMatchesThePixelByPixelForm)
{
    const std::vector<std::vector<int32_t>> fixed = {
        { 4, 2, 43, 41 }, // the documented example
        { 3, 3, 21, 52, 13, 14 }, // runs wrap across rows
        { 2, 2, 1000004 }, // one run far past the last pixel
        { 3, 2, 20, -51, 5, 62, 19 }, // zero and negative counts, odd indices
        { 5, 1 }, // no runs: all black
        { 0, 3, 40 }, // zero width
        { 2, 2, 27, 38 }, // indices 7 and 8 are no region
    };
    for (const auto& e : fixed) {
        Bitmap fast;
        // The entries' own size is passed as the expected picture size, so the rule about masks of
        // another size does not interfere.
        DecodeMask(e, fast, e[0], e[1]);
        EXPECT_EQ(fast, PlainMask(e)) << "entries starting " << e[0] << "," << e[1];
    }
    // A fixed seed gives the same sequence on each run, so a reported round number can be
    // repeated.
    std::mt19937 rng(7);
    for (int round = 0; round < 200; ++round) {
        // Widths run from 0 to 39 and heights from 0 to 29, so empty masks occur too.
        std::vector<int32_t> e { static_cast<int32_t>(rng() % 40), static_cast<int32_t>(rng() % 30) };
        const int runs = static_cast<int>(rng() % 60);
        // Entries lie between -20 and 379, which covers negative counts, zero counts and runs of
        // up to 37 pixels, often longer than a row.
        for (int i = 0; i < runs; ++i)
            e.push_back(static_cast<int32_t>(rng() % 400) - 20);
        Bitmap fast;
        DecodeMask(e, fast, e[0], e[1]);
        ASSERT_EQ(fast, PlainMask(e)) << "round " << round;
    }
}

TEST(Mask, SizeLimits)
{
    Bitmap m;
    // One more than the largest side of 16384. The next line covers a negative side.
    EXPECT_THROW(DecodeMask({ 16385, 1, 11 }, m, 16385, 1), IncorrectProjectFile);
    EXPECT_THROW(DecodeMask({ 1, -1 }, m, 1, -1), IncorrectProjectFile);
    // A single entry gives no complete size; the result is an empty mask and no exception.
    DecodeMask({ 7 }, m, 7, 0);
    EXPECT_TRUE(m.Empty());
    EncodeMask(Bitmap(3, 3, 0x0000FF)); // smoke
    // EncodeMask round trip with every colour and an unknown word.
    Bitmap src(5, 3, 0);
    src.At(0, 0) = 0x0000FF;
    src.At(1, 0) = 0xFF00FF;
    src.At(2, 1) = 0xFF0000;
    src.At(4, 2) = 0xFFFF00;
    src.At(3, 2) = 0x123456; // no region
    src.At(0, 2) = 0xFF0000FF; // fourth byte ignored
    Bitmap back;
    // Encoding must happen before the two changes below, which turn src from the input into the
    // expected result: the unknown word comes back black and the fourth byte is lost.
    DecodeMask(EncodeMask(src), back, 5, 3);
    src.At(3, 2) = 0;
    src.At(0, 2) = 0x0000FF;
    EXPECT_EQ(back, src);
}

// ------------------------------------------------------------------ our writer

TEST(ContainerWriter, RoundTripsEveryFieldInBothLayouts)
{
    TempDir dir;
    Bitmap mask(40, 30, 0);
    mask.FillRect(Rect { 0, 20, 40, 30 }, RegionMaskColors[0]);
    mask.FillRect(Rect { 10, 25, 20, 30 }, RegionMaskColors[3]);
    // The last argument is the thumbnail width: a 40 x 30 picture gives the 20 x 15 thumbnail
    // checked below.
    ContainerContents c = MakeContainer("Title", Picture(40, 30, 3), mask, 20);
    c.SecondText = "second";
    TWaveParam w;
    w.Amplitude = 6;
    w.WaveCount = 2;
    w.Speed = -30;
    w.Direction = 1;
    w.Horizontal = 1;
    w.Perspective = 1;
    // The unused bytes get distinct values because a round trip has to preserve them as well.
    w.Unused19 = 0x19;
    w.Period = 720;
    w.JitterRange = 3;
    w.Unused28 = 0x28;
    w.Reflect = 1;
    w.Unused31 = 0x31;
    // Four waves are the most a container may hold. The default one in between shows that records
    // keep their positions.
    c.Waves = { w, TWaveParam {}, w, w };
    c.Weather = TWeatherParam { 1, 500, 7, 80, 12, 3 };
    // This text must come back from TFileLoader as written but add no sound in TProject, which is
    // why the count below stays at 2.
    c.SingleSound = "<No Sound>";
    c.Sounds[0].SetFileName("a.wav");
    c.Sounds[0].Mode = 2;
    c.Sounds[0].MinSeconds = 10;
    // Fills the name field completely, leaving no padding and the largest value for the length
    // byte.
    c.Sounds[1].SetFileName(std::string(255, 'n'));
    c.SpriteDescription = "[Obj0]\nObjType=GIF\n";
    TExtraInfo info;
    info.BuildScr = TBuildTarget { "x.scr", "song.mp3", 1, 1 };
    info.BuildExe = TBuildTarget { "x.exe", "", 0, 0 };
    c.BuildInformation = JoinBuildInformation(info);

    // The tail fields stay set in both rounds. In the old layout they must not reach the file, so
    // the loaded project shows no sounds and default build information.
    for (bool newLayout : { true, false }) {
        c.NewLayout = newLayout;
        SaveContainer(c, dir / "w.qlp");
        // TFileLoader shows the values as stored; the TProject load further down shows them
        // decoded and interpreted.
        TFileLoader loader;
        loader.LoadFromFile(dir / "w.qlp");
        EXPECT_EQ(loader.Title, "Title");
        EXPECT_EQ(loader.SecondText, "second");
        EXPECT_EQ(loader.WaveCount, 4);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(loader.Waves[static_cast<size_t>(i)], c.Waves[static_cast<size_t>(i)]) << i;
        EXPECT_EQ(loader.MaskEntries, c.MaskEntries);
        EXPECT_EQ(loader.Weather, c.Weather);
        EXPECT_EQ(loader.SingleSound, "<No Sound>");
        EXPECT_EQ(loader.HasTail, newLayout);

        TProject p;
        ASSERT_TRUE(p.LoadFromFile(dir / "w.qlp"));
        EXPECT_EQ(p.Mask, mask);
        EXPECT_EQ(p.Picture.Width(), 40);
        EXPECT_EQ(p.Thumbnail.Width(), 20);
        EXPECT_EQ(p.Thumbnail.Height(), 15);
        EXPECT_EQ(p.Weather, c.Weather); // opacity set: no fix-up
        if (newLayout) {
            EXPECT_EQ(p.Sounds, c.Sounds);
            EXPECT_EQ(p.SoundCount(), 2);
            EXPECT_EQ(p.SpriteDescription, c.SpriteDescription);
            EXPECT_EQ(p.ExtraInfo, info);
        } else {
            EXPECT_EQ(p.SoundCount(), 0);
            EXPECT_EQ(p.ExtraInfo, TExtraInfo {});
        }
    }
}

// Byte equality catches what a round trip cannot, such as a field that the library's reader and
// writer both put in the same wrong place.
TEST(ContainerWriter, MatchesTheIndependentWriterByteForByte)
{
    const RawParts parts;
    ContainerContents c;
    c.Title = "Lake \xE9t\xE9";
    c.SecondText = "second";
    c.ThumbnailJpeg = parts.thumbnail;
    c.PictureJpeg = parts.picture;
    c.MaskEntries = parts.mask;
    c.Waves.resize(2);
    uint8_t record[32];
    // Fill both records from the independent writer's bytes so the unused
    // bytes match too.
    RawContainer waves;
    PutWave(waves, { 5, 3, 20, 0, 1, 0, 1, 360, 4, 1 });
    PutWave(waves, { -7, 9, 45, 1, 0, 2, 0, 180, 0, 0 });
    // The first 32 bytes are wave 0 and the rest wave 1. ReadRecord takes in the filler bytes too,
    // which setting the named fields alone would leave different.
    std::copy(waves.data.begin(), waves.data.begin() + 32, record);
    c.Waves[0].ReadRecord(record);
    std::copy(waves.data.begin() + 32, waves.data.end(), record);
    c.Waves[1].ReadRecord(record);
    // The writer must store opacity 0 unchanged; the replacement by 6 belongs to loading.
    c.Weather = TWeatherParam { 2, 300, 12, 75, 14, 0 };
    c.NewLayout = false;
    EXPECT_EQ(WriteContainer(c), RawOldFile(parts).data);

    c.NewLayout = true;
    c.Sounds[0].SetFileName("surf.wav");
    c.Sounds[1].SetFileName("C:\\sounds\\gull.wav");
    c.Sounds[1].Mode = 1;
    c.Sounds[1].MinSeconds = 5;
    c.Sounds[1].MaxSeconds = 20;
    // A slot without a name still has its numbers written, as in the third PutSound call of
    // RawNewFile.
    c.Sounds[2].Mode = 2;
    c.Sounds[2].MinSeconds = 7;
    c.Sounds[2].MaxSeconds = 7;
    c.Sounds[4].SetFileName("unused-after-gap.wav");
    c.SpriteDescription = "[Obj0]\r\nObjType=IMG\r\nFilename=bird.png\r\n";
    c.BuildInformation
        = "[BuildScr],Filename=Lake.scr,MusicFile=m.mid,Music=1,Sound=0,[BuildExe],Filename=Lake.exe";
    EXPECT_EQ(WriteContainer(c), RawNewFile(parts).data);

    // One wave over the limit of four is refused with an exception instead of giving a file the
    // reader would reject.
    c.Waves.resize(5);
    EXPECT_THROW(WriteContainer(c), std::invalid_argument);
}

// ------------------------------------------------------------------ damaged files

TEST(ContainerDamage, ImpossibleLengthsAndCounts)
{
    TempDir dir;
    const RawParts parts;
    // Builds a file from nothing with the given steps, saves it and returns the kind of error from
    // LoadError.
    auto file = [&](auto&& build) {
        RawContainer c;
        build(c);
        WriteBytes(dir / "bad.qlp", c.data);
        return LoadError(dir / "bad.qlp");
    };
    const std::string format = "format: Incorrect Project File!";
    EXPECT_EQ(file([](RawContainer& c) { c.Raw("QL060698", 8).Text("t"); }), format);
    EXPECT_EQ(file([](RawContainer& c) { c.Raw("ql060697", 8).Text("t"); }), format);
    EXPECT_EQ(file([](RawContainer& c) { c.Raw("QL060697", 8).Int(-1); }), format);
    // The text claims two gigabytes with 16 bytes left. A length beyond the end of the data counts
    // as a format error, not a read error.
    EXPECT_EQ(file([](RawContainer& c) { c.Raw("QL060697", 8).Int(0x7FFFFFFF).Zeros(16); }), format);
    // The smallest excess: 17 bytes claimed, 16 present.
    EXPECT_EQ(file([](RawContainer& c) { c.Raw("QL060697", 8).Text("t").Int(17).Zeros(16); }), format);
    EXPECT_EQ(file([&](RawContainer& c) { c.Raw("QL060697", 8).Text("t").Text("").Int(-5); }), format);
    EXPECT_EQ(file([&](RawContainer& c) {
        // All five wave records are really there, so it is the count itself that must be refused
        // and not a lack of data.
        c.Raw("QL060697", 8).Text("t").Text("").Blob(parts.thumbnail).Int(5).Zeros(5 * 32 + 400);
    }),
        format);
    EXPECT_EQ(file([&](RawContainer& c) {
        c.Raw("QL060697", 8).Text("t").Text("").Blob(parts.thumbnail).Int(-1).Zeros(400);
    }),
        format);
    EXPECT_EQ(file([&](RawContainer& c) {
        // 0x40000000 entries of four bytes are 2 to the power of 32 bytes, which would become 0 in
        // 32-bit arithmetic and pass a careless length check.
        c.Raw("QL060697", 8).Text("t").Text("").Blob(parts.thumbnail).Int(0).Int(0x40000000).Zeros(400);
    }),
        format);
    EXPECT_EQ(file([&](RawContainer& c) {
        // Zero waves and zero mask entries are valid, so reading gets as far as the picture's
        // negative length.
        c.Raw("QL060697", 8).Text("t").Text("").Blob(parts.thumbnail).Int(0).Int(0).Int(-100);
    }),
        format);
    // Truncated inside the fixed part: a read error.
    EXPECT_EQ(file([](RawContainer& c) { c.Raw("QL06", 4); }), "read");
    // Only two of the four length bytes are present. A number cut short is a read error, unlike a
    // complete number with an impossible value.
    EXPECT_EQ(file([](RawContainer& c) { c.Raw("QL060697", 8).Bytes({ 3, 0 }); }), "read");
    // The thumbnail is no JPEG.
    EXPECT_EQ(file([](RawContainer& c) {
        // The length of 4 is right, so the failure comes from the JPEG decoder. Nothing follows
        // the thumbnail, yet the error is not "read": the thumbnail is decoded before the next
        // field is read.
        c.Raw("QL060697", 8).Text("t").Text("").Blob({ 1, 2, 3, 4 });
    }),
        "picture");
    // A mask larger than the picture limit fails the whole load.
    RawParts big = parts;
    big.mask = { 20000, 2, 11 };
    WriteBytes(dir / "bigmask.qlp", RawOldFile(big).data);
    TProject p;
    EXPECT_FALSE(p.LoadFromFile(dir / "bigmask.qlp"));
    EXPECT_TRUE(p.Mask.Empty());
}

// A mask is decoded only when its size equals the picture's, 40 x 30 here. Otherwise the load
// still succeeds and the mask stays empty. 12001 is 1200 pixels of index 1, exactly the whole
// mask.
TEST(ContainerDamage, AMaskOfAnotherSizeThanThePictureIsNotAllocated)
{
    TempDir dir;
    struct Case {
        std::vector<int32_t> mask;
        bool allocated;
    };
    const Case cases[] = {
        { { 40, 30, 12001 }, true }, // the picture's size
        { { 16384, 16384, 2147483641 }, false }, // a few bytes claiming a gigabyte
        { { 16384, 16384 }, false },
        { { 41, 30, 11 }, false },
        { { 40, 29, 11 }, false },
        { { 4, 2, 43, 41 }, false },
    };
    for (const Case& c : cases) {
        RawParts parts;
        parts.mask = c.mask;
        WriteBytes(dir / "mask.qlp", RawNewFile(parts).data);
        TProject p;
        ASSERT_TRUE(p.LoadFromFile(dir / "mask.qlp")) << c.mask[0] << " x " << c.mask[1];
        EXPECT_EQ(p.DesignWidth, 40);
        if (c.allocated) {
            ASSERT_EQ(p.Mask.Width(), 40);
            ASSERT_EQ(p.Mask.Height(), 30);
            // The last pixel, which shows that the single run covered all 1200.
            EXPECT_EQ(p.Mask.At(39, 29), 0x0000FFu);
        } else {
            EXPECT_TRUE(p.Mask.Empty()) << c.mask[0] << " x " << c.mask[1];
        }
        EXPECT_EQ(p.SoundCount(), 2); // the rest of the container is read as usual
    }
}

TEST(ContainerDamage, EveryTruncationFailsCleanlyOrLoadsWithoutTheTail)
{
    TempDir dir;
    RawParts parts;
    // Tiny pictures keep the file short, because it is written and loaded once for every possible
    // length.
    parts.thumbnail = EncodeJpeg(Picture(8, 8, 1));
    parts.picture = EncodeJpeg(Picture(8, 8, 2));
    const std::vector<uint8_t> full = RawNewFile(parts).data;
    // The offset where the tail begins. Shorter cuts must fail; from here on the file loads as an
    // old one, whatever part of the tail is present.
    const size_t fixedEnd = RawOldFile(parts).data.size();
    TProject p;
    for (size_t n = 0; n <= full.size(); ++n) {
        WriteBytes(dir / "t.qlp", std::vector<uint8_t>(full.begin(), full.begin() + static_cast<long>(n)));
        const bool ok = p.LoadFromFile(dir / "t.qlp");
        ASSERT_EQ(ok, n >= fixedEnd) << "length " << n;
        if (n < fixedEnd) {
            const std::string err = LoadError(dir / "t.qlp");
            // A cut inside a JPEG blob shows up as an impossible length;
            // elsewhere as a read error.
            ASSERT_TRUE(err == "read" || err == "format: Incorrect Project File!") << n << ": " << err;
            EXPECT_TRUE(p.Picture.Empty());
        }
        // Build information is the last text in the file, so any cut at all leaves it incomplete
        // and it must stay at its defaults.
        if (ok && n < full.size()) {
            EXPECT_EQ(p.ExtraInfo, TExtraInfo {}) << n;
        }
    }
}

TEST(ContainerDamage, MemoryAndFileLoadsAgreeOnEveryTruncation)
{
    // The fuzzer reads containers from memory; the program from files. Both
    // must see the same fields and fail at the same cuts.
    TempDir dir;
    RawParts parts;
    parts.thumbnail = EncodeJpeg(Picture(8, 8, 1));
    // The picture has the mask's size here, so the mask is decoded and the comparison below is not
    // just between two empty bitmaps.
    parts.picture = EncodeJpeg(Picture(40, 30, 2));
    const std::vector<uint8_t> full = RawNewFile(parts).data;
    TProject fromFile;
    TProject fromMemory;
    for (size_t n = 0; n <= full.size(); ++n) {
        const std::vector<uint8_t> cut(full.begin(), full.begin() + static_cast<long>(n));
        WriteBytes(dir / "t.qlp", cut);
        const bool fileOk = fromFile.LoadFromFile(dir / "t.qlp");
        ASSERT_EQ(fromMemory.LoadFromMemory(cut, dir / "t.qlp"), fileOk) << "length " << n;
        // The fields are compared after failed loads as well: both ways must leave the project in
        // the same state.
        ASSERT_EQ(fromMemory.FileName, fromFile.FileName) << n;
        ASSERT_EQ(fromMemory.Title, fromFile.Title) << n;
        ASSERT_TRUE(fromMemory.Picture == fromFile.Picture) << n;
        ASSERT_TRUE(fromMemory.Thumbnail == fromFile.Thumbnail) << n;
        ASSERT_TRUE(fromMemory.Mask == fromFile.Mask) << n;
        ASSERT_EQ(fromMemory.SoundCount(), fromFile.SoundCount()) << n;
        ASSERT_EQ(fromMemory.SpriteDescription, fromFile.SpriteDescription) << n;
        ASSERT_EQ(fromMemory.ExtraInfo, fromFile.ExtraInfo) << n;

        // Fresh loaders for each cut, so that nothing from a longer or shorter file can affect the
        // comparison.
        TFileLoader headerFromFile;
        TFileLoader headerFromMemory;
        bool headerFileOk = true;
        bool headerMemoryOk = true;
        try {
            headerFromFile.LoadHeader(dir / "t.qlp");
        } catch (const std::runtime_error&) {
            headerFileOk = false;
        }
        try {
            headerFromMemory.LoadHeaderFromMemory(cut, "t.qlp");
        } catch (const std::runtime_error&) {
            headerMemoryOk = false;
        }
        ASSERT_EQ(headerMemoryOk, headerFileOk) << n;
        // Also compared when both threw, so the header must have been read equally far from file
        // and memory.
        ASSERT_EQ(headerFromMemory.SecondText, headerFromFile.SecondText) << n;
    }
}

// A JPEG of a small picture whose frame header claims width x height, with a
// comment segment padding it to the one bit per block the decoder asks of
// the data; the missing coded data decodes as grey.
std::vector<uint8_t> JpegClaiming(int width, int height)
{
    std::vector<uint8_t> jpeg = EncodeJpeg(Picture(16, 16, 3));
    // Starts after the two-byte start marker; the bound keeps the last size byte, at i + 8, inside
    // the data.
    for (size_t i = 2; i + 8 < jpeg.size(); ++i) {
        // FF C0 and FF C2 start a baseline or progressive frame header. Two length bytes and one
        // precision byte follow, then height and width, high byte first. For 4096 each is written
        // as 10 00.
        if (jpeg[i] == 0xFF && (jpeg[i + 1] == 0xC0 || jpeg[i + 1] == 0xC2)) {
            jpeg[i + 5] = static_cast<uint8_t>(height >> 8);
            jpeg[i + 6] = static_cast<uint8_t>(height);
            jpeg[i + 7] = static_cast<uint8_t>(width >> 8);
            jpeg[i + 8] = static_cast<uint8_t>(width);
            break;
        }
    }
    // Blocks of 8 x 8 pixels, times three colour components, at one bit each. For 4096 x 4096 that
    // is 512 * 512 * 3 / 8 = 98304 bytes.
    size_t pad = static_cast<size_t>(width / 8) * static_cast<size_t>(height / 8) * 3 / 8;
    std::vector<uint8_t> out(jpeg.begin(), jpeg.begin() + 2);
    while (pad > 0) {
        // A segment's 16-bit length includes its own two bytes, so at most 65533 bytes of padding
        // fit. 98304 is split into 65533 and 32771.
        const size_t n = std::min<size_t>(pad, 65533);
        out.insert(
            out.end(), { 0xFF, 0xFE, static_cast<uint8_t>((n + 2) >> 8), static_cast<uint8_t>(n + 2) });
        out.insert(out.end(), n, 0);
        pad -= n;
    }
    // The rest of the JPEG follows the padding; the start marker was copied first because it must
    // open the file.
    out.insert(out.end(), jpeg.begin() + 2, jpeg.end());
    return out;
}

TEST(ContainerDamage, AHugeThumbnailIsDecodedAtReducedScale)
{
    // A thumbnail claiming 4096 x 4096 would cost a second full-size decode;
    // it comes at 1/4 scale, while a real thumbnail keeps its full size.
    TempDir dir;
    RawParts parts;
    parts.thumbnail = JpegClaiming(4096, 4096);
    WriteBytes(dir / "big.qlp", RawNewFile(parts).data);
    TProject p;
    ASSERT_TRUE(p.LoadFromFile(dir / "big.qlp"));
    // A quarter of 4096, so ThumbnailDecodeSide is 1024 here.
    EXPECT_EQ(p.Thumbnail.Width(), ThumbnailDecodeSide);
    EXPECT_EQ(p.Thumbnail.Height(), ThumbnailDecodeSide);
    EXPECT_EQ(p.Picture.Width(), 40);
    RecordingMessageBox box;
    // Reading only the header must apply the same reduction as a full load.
    ASSERT_TRUE(p.LoadThumbnail(dir / "big.qlp", box));
    EXPECT_EQ(p.Thumbnail.Width(), ThumbnailDecodeSide);

    // 2047 is one short of twice 1024, so halving it would fall below the limit. The result must
    // equal a plain decode at full size.
    parts.thumbnail = EncodeJpeg(Picture(2047, 30, 4));
    WriteBytes(dir / "wide.qlp", RawNewFile(parts).data);
    ASSERT_TRUE(p.LoadFromFile(dir / "wide.qlp"));
    EXPECT_TRUE(p.Thumbnail == DecodeJpeg(parts.thumbnail, "thumbnail"));
}

// The fixed seed makes each round repeatable. One to four bytes at random places are overwritten,
// so lengths, counts, JPEG data and texts can all be hit.
TEST(ContainerDamage, RandomCorruptionNeverCrashes)
{
    TempDir dir;
    RawParts parts;
    parts.thumbnail = EncodeJpeg(Picture(16, 16, 1));
    parts.picture = EncodeJpeg(Picture(16, 16, 2));
    const std::vector<uint8_t> full = RawNewFile(parts).data;
    std::mt19937 rng(1234);
    TProject p;
    RecordingMessageBox box;
    for (int round = 0; round < 400; ++round) {
        std::vector<uint8_t> bad = full;
        const int flips = 1 + static_cast<int>(rng() % 4);
        for (int i = 0; i < flips; ++i)
            bad[rng() % bad.size()] = static_cast<uint8_t>(rng());
        WriteBytes(dir / "r.qlp", bad);
        p.LoadFromFile(dir / "r.qlp"); // either result; no crash, no runaway memory
        p.LoadThumbnail(dir / "r.qlp", box);
    }
}

// ------------------------------------------------------------------ project API

TEST(Project, LoadThumbnailReadsTheHeaderOnly)
{
    TempDir dir;
    WriteBytes(dir / "h.qlp", RawNewFile(RawParts {}).data);
    // Only the header needs to be intact.
    RawContainer header;
    // The file ends after a wave count of 99, which a full load refuses. LoadThumbnail succeeds
    // because it stops after the thumbnail.
    header.Raw("QL060697", 8).Text("Just the header").Text("").Blob(RawParts {}.thumbnail).Int(99);
    WriteBytes(dir / "header.qlp", header.data);
    RecordingMessageBox box;
    TProject p;
    ASSERT_TRUE(p.LoadThumbnail(dir / "header.qlp", box));
    EXPECT_EQ(p.Title, "Just the header");
    EXPECT_EQ(p.FileName, dir / "header.qlp");
    EXPECT_EQ(p.Thumbnail.Width(), 24);
    EXPECT_TRUE(p.Picture.Empty());
    EXPECT_TRUE(box.Shown().empty());
    EXPECT_FALSE(p.LoadFromFile(dir / "header.qlp"));
}

TEST(Project, LoadThumbnailErrorBoxes)
{
    TempDir dir;
    RawContainer wrong;
    wrong.Raw("QL060698", 8).Text("x");
    WriteBytes(dir / "wrong.qlp", wrong.data);
    RawContainer cut;
    // The title claims 10 bytes and has 3, which is the impossible length case rather than a read
    // error.
    cut.Raw("QL060697", 8).Int(10).Raw("abc", 3);
    WriteBytes(dir / "cut.qlp", cut.data);

    RecordingMessageBox box;
    // Declared after box, so it is destroyed first and the default service does not outlive the
    // object it points to.
    ScopedMessageBoxService scoped(box); // the default service is used
    TProject p;
    EXPECT_FALSE(p.LoadThumbnail(dir / "wrong.qlp"));
    EXPECT_FALSE(p.LoadThumbnail(dir / "cut.qlp"));
    EXPECT_FALSE(p.LoadThumbnail(dir / "missing.qlp"));
    const auto shown = box.Shown();
    // One box for each failed call, in the order of the calls.
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0].text, "File: " + (dir / "wrong.qlp") + "\r\nIncorrect Project File!");
    EXPECT_EQ(shown[0].buttons, MessageBoxButtons::Ok);
    EXPECT_EQ(shown[0].icon, MessageBoxIcon::Error);
    EXPECT_EQ(shown[1].text, "File: " + (dir / "cut.qlp") + "\r\nIncorrect Project File!");
    // Checks only that the message begins with the file's name; the reason after it is left open
    // for a missing file.
    EXPECT_EQ(shown[2].text.rfind("File: " + (dir / "missing.qlp") + "\r\n", 0), 0u) << shown[2].text;
    // A full load of the same files fails silently.
    EXPECT_FALSE(p.LoadFromFile(dir / "wrong.qlp"));
    EXPECT_EQ(box.Shown().size(), 3u);
}

// Loads a full file, a plainer one and a broken one into the same project. Each must replace or
// clear everything from before, except the speed, which is the user's setting and not part of the
// file.
TEST(Project, EveryLoadStartsEmptyAndSpeedIsKept)
{
    TempDir dir;
    WriteBytes(dir / "good.qlp", RawNewFile(RawParts {}).data);
    RawParts noMask;
    // An empty list is stored as an entry count of 0, which is valid and means there is no mask.
    noMask.mask = {};
    noMask.weather[0] = 1;
    WriteBytes(dir / "plain.qlp", RawOldFile(noMask).data);
    WriteBytes(dir / "bad.qlp", { 'Q', 'L' });
    TProject p;
    EXPECT_EQ(p.SpeedPercent, 100);
    // Set before the first load so that it has to survive two successful loads and a failed one.
    p.SetSpeedPercent(240);
    ASSERT_TRUE(p.LoadFromFile(dir / "good.qlp"));
    ASSERT_TRUE(p.LoadFromFile(dir / "plain.qlp"));
    EXPECT_TRUE(p.Mask.Empty());
    EXPECT_EQ(p.SoundCount(), 0);
    EXPECT_EQ(p.Weather.Opacity, 9);
    EXPECT_TRUE(p.SpriteDescription.empty());
    EXPECT_FALSE(p.LoadFromFile(dir / "bad.qlp"));
    EXPECT_TRUE(p.Picture.Empty());
    EXPECT_TRUE(p.Title.empty());
    EXPECT_EQ(p.Weather, TWeatherParam {});
    EXPECT_EQ(p.SpeedPercent, 240);
}

TEST(Project, ExtraInfoDefaultsAndParsing)
{
    TExtraInfo e;
    e.Parse("");
    EXPECT_EQ(e.BuildScr, (TBuildTarget { "", "", 0, 1 }));
    // The sections come in the other order and with different letter case; neither may matter.
    // MusicFile is absent and stays empty.
    e.Parse("[BuildExe],Sound=0,Music=1,[BUILDSCR],filename=a.scr");
    EXPECT_EQ(e.BuildScr.Filename, "a.scr");
    EXPECT_EQ(e.BuildExe, (TBuildTarget { "", "", 1, 0 }));
}

TEST(SpeedTable, ValuesAndLookups)
{
    EXPECT_EQ(SpeedTable.size(), 21u);
    EXPECT_EQ(SpeedPercentOfIndex(NominalSpeedIndex), 100);
    EXPECT_EQ(SpeedPercentOfIndex(3), 45);
    EXPECT_EQ(SpeedPercentOfIndex(18), 360);
    // An index outside the table is moved to the nearest end: -4 reads entry 0 and 99 reads the
    // last one, entry 20.
    EXPECT_EQ(SpeedPercentOfIndex(-4), 10);
    EXPECT_EQ(SpeedPercentOfIndex(99), 500);
    // Going from index to percent and back works only while no percentage occurs twice, so a new
    // table entry must differ from the others.
    for (int i = 0; i <= MaxSpeedIndex; ++i)
        EXPECT_EQ(SpeedIndexOfPercent(SpeedPercentOfIndex(i)), i);
}
