// The fast marker search finds exactly what the plain 1001-byte search
// finds: on random bytes rich in marker fragments, cut into random pieces,
// and on files whose marker lies across the boundaries of the reads.
#include "package/MarkerSearch.h"
#include "package/PackageReader.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <optional>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using namespace qlc;
using namespace std::string_literals;

std::string MarkerBytes()
{
    const auto& m = PackageMarker();
    return std::string(reinterpret_cast<const char*>(m.data()), m.size());
}

// Bytes where the search has work to do: runs of the marker's first byte,
// broken and whole markers, a marker behind the start of one, filler.
std::string Tricky(std::mt19937& rng, size_t size)
{
    const std::string m = MarkerBytes();
    std::string s;
    while (s.size() < size) {
        switch (rng() % 8) {
        case 0:
            s += std::string(1 + rng() % 3, m[0]);
            break;
        case 1:
            s += m.substr(0, 1 + rng() % 12); // a broken marker
            break;
        case 2:
            if (rng() % 24 == 0)
                s += m;
            break;
        case 3:
            s += m.substr(0, 1 + rng() % 12) + m; // the marker that breaks it is not found there
            break;
        case 4:
            s += static_cast<char>(m[rng() % m.size()]);
            break;
        default:
            s += std::string(rng() % 40, static_cast<char>('a' + rng() % 26));
            break;
        }
    }
    return s;
}

// Where the plain search ends the marker (count of bytes up to and
// including its last byte), from the bytes in memory.
std::optional<size_t> PlainEnd(const std::string& data)
{
    char tmpl[] = "/tmp/qlc-marker-XXXXXX";
    const int fd = ::mkstemp(tmpl);
    EXPECT_GE(fd, 0);
    EXPECT_EQ(::write(fd, data.data(), data.size()), static_cast<ssize_t>(data.size()));
    ::close(fd);
    const PackageLocation loc = reference::FindPackage(tmpl);
    ::unlink(tmpl);
    if (!loc.found)
        return std::nullopt;
    return static_cast<size_t>(loc.offset);
}

TEST(MarkerSearch, RandomCutsFindWhatThePlainSearchFinds)
{
    std::mt19937 rng(20240611);
    int found = 0;
    for (int round = 0; round < 400; ++round) {
        const std::string data = Tricky(rng, 20 + rng() % 600);
        const std::optional<size_t> plain = PlainEnd(data);
        found += plain.has_value();
        for (int cut = 0; cut < 8; ++cut) {
            MarkerScanner scanner;
            std::optional<size_t> fast;
            size_t pos = 0;
            while (pos < data.size() && !fast) {
                const size_t n = std::min(data.size() - pos, size_t { 1 } + rng() % (cut == 0 ? 1 : 64));
                if (const auto end = scanner.Feed(reinterpret_cast<const uint8_t*>(data.data()) + pos, n))
                    fast = pos + *end;
                pos += n;
            }
            ASSERT_EQ(fast, plain) << "round " << round << " cut " << cut;
        }
    }
    // Both outcomes were tried many times.
    EXPECT_GT(found, 40);
    EXPECT_LT(found, 360) << "of 400";
}

class MarkerFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        char tmpl[] = "/tmp/qlc-marker-file-XXXXXX";
        const int fd = ::mkstemp(tmpl);
        ASSERT_GE(fd, 0);
        ::close(fd);
        m_path = tmpl;
    }
    void TearDown() override { ::unlink(m_path.c_str()); }
    void Write(const std::string& data) { std::ofstream(m_path, std::ios::binary | std::ios::trunc) << data; }
    void ExpectSame(const std::string& what)
    {
        const PackageLocation fast = FindPackage(m_path), plain = reference::FindPackage(m_path);
        EXPECT_EQ(fast.found, plain.found) << what;
        EXPECT_EQ(fast.offset, plain.offset) << what;
        EXPECT_EQ(fast.count, plain.count) << what;
    }
    std::string m_path;
};

// A marker that straddles a boundary between two reads, wherever the reads
// fall: at each multiple of 4096 bytes up to 400 KiB, cut after its first,
// a middle and its last but one byte; with and without a 7C before it.
TEST_F(MarkerFile, MarkersAcrossReadBoundaries)
{
    const std::string m = MarkerBytes() + "\x05\x00\x00\x00"s;
    std::string filler(400 * 1024 + 64, 'z');
    for (size_t i = 0; i < filler.size(); i += 97)
        filler[i] = m[i % 12 + 1]; // marker bytes, but never its start
    Write(filler);
    const int fd = ::open(m_path.c_str(), O_WRONLY);
    ASSERT_GE(fd, 0);
    auto put = [&](size_t at, const std::string& bytes) {
        ASSERT_EQ(::pwrite(fd, bytes.data(), bytes.size(), static_cast<off_t>(at)),
            static_cast<ssize_t>(bytes.size()));
    };
    for (size_t boundary = 4096; boundary < 400 * 1024; boundary += 4096)
        for (size_t before : { size_t { 1 }, size_t { 6 }, size_t { 12 } }) {
            const size_t at = boundary - before;
            put(at, m);
            ExpectSame("marker at " + std::to_string(at));
            ASSERT_EQ(FindPackage(m_path).offset, static_cast<int64_t>(at + 13));
            if (before == 6) {
                put(at - 1, m.substr(0, 1)); // now a 7C swallows the marker's start
                ExpectSame("7C and marker at " + std::to_string(at));
                ASSERT_FALSE(FindPackage(m_path).found);
            }
            put(at - 1, filler.substr(at - 1, m.size() + 1));
        }
    ::close(fd);
}

TEST_F(MarkerFile, LargeRandomFilesWithSeveralMarkers)
{
    std::mt19937 rng(7);
    for (int round = 0; round < 12; ++round) {
        Write(Tricky(rng, 100 * 1024 + rng() % (700 * 1024)));
        ExpectSame("round " + std::to_string(round));
    }
    Write("");
    ExpectSame("empty");
    Write(MarkerBytes());
    ExpectSame("marker without a count");
    Write(MarkerBytes() + "\x01\x02");
    ExpectSame("marker with half a count");
}

} // namespace
