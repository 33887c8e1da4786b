/*
 * Pins down exact results of the random generator, the fast-path switch, the integer and rounding
 * arithmetic, and the text helpers. The generator keeps one state shared by all threads, so the
 * Random tests set the seed first and read the state back with GetRandSeed. A draw first advances
 * the state to state * 134775813 + 1 modulo 2^32, then returns the high word of the new state
 * times the argument; RandomFrom does the same on a state passed in. The switch test nests scoped
 * settings over the environment's choice, and the arithmetic and text tests compare inputs with
 * fixed answers.
 */
#include "platform/core/cpu/FastPaths.h"
#include "platform/core/numbers/Arith.h"
#include "platform/core/numbers/Random.h"
#include "platform/core/text/Text.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

using namespace qlc;

TEST(Random, FollowsTheLinearCongruenceAndTakesTheHighWord)
{
    SetRandSeed(0);
    // state 1: high word of 1 * 100 is 0.
    EXPECT_EQ(Random(100), 0);
    EXPECT_EQ(GetRandSeed(), 1u);
    SetRandSeed(0x80000000u);
    // The multiplier is odd, so the product wraps to 0x80000000 again and the state becomes
    // 0x80000001. Times 1000, its high word is 500.
    const uint32_t next = 0x80000000u * 134775813u + 1u;
    EXPECT_EQ(Random(1000), static_cast<int32_t>((static_cast<uint64_t>(next) * 1000u) >> 32));
}

TEST(Random, NegativeArgumentTakesItsBitsAsUnsigned)
{
    // n is read as the unsigned 2^32 + n; the high word of state * (2^32 + n)
    // is read back as a signed number.
    const struct {
        uint32_t seed;
        int32_t n;
        int32_t value;
    } cases[] = {
        // state 1: 1 * (2^32 - 1) has the high word 0.
        { 0u, -1, 0 },
        // state 1 - 134775813 = 4160191484: s * 2^32 - s has the high word
        // s - 1 = 4160191483, which is -134775813.
        { 0xFFFFFFFFu, -1, -134775813 },
        // state 0x80000001 times 2^31: the high word is s >> 1.
        { 0x80000000u, INT32_MIN, 0x40000000 },
        // state 1655067934: s * 2^32 - 100 s has the high word
        // s - ceil(100 s / 2^32) = s - 39.
        { 12345u, -100, 1655067895 },
    };
    for (const auto& c : cases) {
        SetRandSeed(c.seed);
        EXPECT_EQ(Random(c.n), c.value) << c.seed << " " << c.n;
    }
}

TEST(Random, ZeroStillAdvancesAndResultsStayInRange)
{
    SetRandSeed(12345);
    // The high word of anything times 0 is 0, yet the draw still moves the state, here to
    // 1655067934. Skipping the step for 0 would shift the later numbers of a sequence.
    EXPECT_EQ(Random(0), 0);
    EXPECT_EQ(GetRandSeed(), 12345u * 134775813u + 1u);
    for (int i = 0; i < 10000; ++i) {
        // The state is below 2^32, so the high word of state * 7 is at most 6.
        const int r = Random(7);
        ASSERT_GE(r, 0);
        ASSERT_LT(r, 7);
    }
}

TEST(Random, ScopedSeedRestoresTheStateAndIsReproducible)
{
    SetRandSeed(777);
    std::vector<int> a, b;
    {
        ScopedRandSeed scope(28672);
        for (int i = 0; i < 5; ++i)
            a.push_back(Random(1000));
    }
    // The scope puts back the outer state itself, so the five draws inside leave no trace on the
    // outer sequence.
    EXPECT_EQ(GetRandSeed(), 777u);
    {
        ScopedRandSeed scope(28672);
        for (int i = 0; i < 5; ++i)
            b.push_back(Random(1000));
    }
    EXPECT_EQ(a, b);
}

TEST(Random, ForeseenDrawsEqualTheGeneratorsOwn)
{
    // RandomFrom(state, n) is Random(n) with the generator at state, and
    // leaves the state the draw leaves, for every kind of n.
    const int32_t ns[] = { 0, 1, 2, 3, 7, 100, 1000, 65536, INT32_MAX, -1, -5, INT32_MIN };
    uint32_t seed = 0x9E3779B9u;
    for (int round = 0; round < 2000; ++round) {
        seed = seed * 2654435761u + static_cast<uint32_t>(round);
        SetRandSeed(seed);
        uint32_t state = seed;
        for (int draw = 0; draw < 8; ++draw) {
            // Eight neighbouring entries of the twelve are used per round and the start moves on
            // by one: round 10 takes entries 10, 11 and then 0 to 5.
            const int32_t n = ns[static_cast<size_t>(round + draw) % std::size(ns)];
            const RandomStep step = RandomFrom(state, n);
            // Random(n) advances the shared state here, so the state comparison has to follow this
            // line.
            ASSERT_EQ(step.value, Random(n)) << "seed " << seed << " n " << n;
            ASSERT_EQ(step.state, GetRandSeed());
            // Carries on from the foreseen state, not from GetRandSeed, so the two sequences are
            // chained independently over eight draws.
            state = step.state;
        }
    }
    // Foreseeing draws nothing.
    SetRandSeed(5);
    (void)RandomFrom(5, 10);
    EXPECT_EQ(GetRandSeed(), 5u);
}

TEST(Random, DrawsFromManyThreadsAreNeverLost)
{
    SetRandSeed(1);
    constexpr int kThreads = 4, kDraws = 20000;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([] {
            for (int i = 0; i < kDraws; ++i)
                Random(10);
        });
    for (auto& t : threads)
        t.join();
    // The order in which threads draw does not matter, since a draw applies the same step whatever
    // its argument. The state sequence repeats only after 2^32 steps, so even one lost update
    // among the 80000 leaves a different state.
    uint32_t expect = 1;
    for (int i = 0; i < kThreads * kDraws; ++i)
        expect = expect * 134775813u + 1u;
    EXPECT_EQ(GetRandSeed(), expect);
}

// The switch follows QLC_PLAIN_PIXELS ("1" turns the fast paths off); a
// scoped setting overrides it, nests, and puts back what was there.
TEST(FastPaths, FollowTheEnvironmentUnlessAScopedSettingSaysOtherwise)
{
    const char* plain = std::getenv("QLC_PLAIN_PIXELS");
    // The null check must come first, as a std::string cannot be built from a null pointer. Values
    // other than "1" leave the fast paths on.
    const bool fromEnvironment = !(plain && std::string(plain) == "1");
    EXPECT_EQ(FastPathsEnabled(), fromEnvironment);
    {
        const ScopedFastPaths off(false);
        EXPECT_FALSE(FastPathsEnabled());
        {
            const ScopedFastPaths on(true);
            EXPECT_TRUE(FastPathsEnabled());
        }
        // The inner scope must restore the outer scope's false, not the environment's choice.
        EXPECT_FALSE(FastPathsEnabled());
    }
    EXPECT_EQ(FastPathsEnabled(), fromEnvironment);
}

TEST(Arith, MulDivRoundsHalvesAwayFromZero)
{
    // The product needs more than 32 bits: 100000 * 100000 is 10^10 before the division. 1023 * 50
    // / 100 = 511.5 becomes 512, and -2.5 becomes -3. A zero divisor and a result too large for
    // int both give -1, which can also be a true answer: 1 * 1 / -2 = -0.5 rounds to -1.
    struct Case {
        int a, b, c, want;
    } cases[] = {
        { 1023, 50, 100, 512 },
        { -5, 1, 2, -3 },
        { 5, 1, 2, 3 },
        { 7, 1, 3, 2 },
        { -7, 1, 3, -2 },
        { 1, 1, -2, -1 },
        { 100000, 100000, 100000, 100000 },
        { 1, 2, 0, -1 },
        { 2147483647, 2, 1, -1 },
    };
    for (const auto& c : cases)
        EXPECT_EQ(MulDiv(c.a, c.b, c.c), c.want) << c.a << "*" << c.b << "/" << c.c;
}

TEST(Arith, RoundHalvesToEven)
{
    EXPECT_EQ(Round(0.5), 0);
    EXPECT_EQ(Round(1.5), 2);
    EXPECT_EQ(Round(2.5), 2);
    EXPECT_EQ(Round(-2.5), -2);
    EXPECT_EQ(Round(2.51), 3);
    // Built-in integer division cuts towards zero, unlike Round, and the remainder takes the sign
    // of the dividend: -3 * 2 + -1 = -7.
    EXPECT_EQ(-7 / 2, -3);
    EXPECT_EQ(-7 % 2, -1);
}

TEST(Text, PathHelpersTreatBothSeparators)
{
    EXPECT_EQ(ExtractFileName("C:\\Pics\\Sea Dream.scr"), "Sea Dream.scr");
    EXPECT_EQ(ExtractFileName("/tmp/a/b.qlp"), "b.qlp");
    EXPECT_EQ(ExtractFileName("mixed/dir\\x.jpg"), "x.jpg");
    EXPECT_EQ(ExtractFilePath("C:\\Pics\\a.jpg"), "C:\\Pics\\");
    // The dot belongs to the directory, so the search for an extension must stop at the last
    // separator.
    EXPECT_EQ(ExtractFileExt("C:\\a.b\\name"), "");
    EXPECT_EQ(ExtractFileExt("x/Image0.QLP"), ".QLP");
    EXPECT_EQ(ChangeFileExt("/p/Sea Dream.scr", ".ini"), "/p/Sea Dream.ini");
    // Only ASCII letters change; the byte above 0x7F passes through.
    EXPECT_EQ(UpperCase("/c:1234 \xe9"), "/C:1234 \xe9");
}

TEST(Text, Cp1252RoundTrips)
{
    const std::string bytes = "Caf\xe9 \x80 \x93x\x94";
    const std::string utf8 = Cp1252ToUtf8(bytes);
    EXPECT_EQ(utf8, "Caf\xc3\xa9 \xe2\x82\xac \xe2\x80\x9cx\xe2\x80\x9d");
    EXPECT_EQ(Utf8ToCp1252(utf8), bytes);
    // One character without a Cp1252 code becomes one question mark, not one for each of its three
    // UTF-8 bytes.
    EXPECT_EQ(Utf8ToCp1252("\xe4\xb8\xad"), "?");
}

TEST(Text, SplitLinesAcceptsEveryLineEnd)
{
    // A CR LF pair counts as one break, and a line end at the very end adds no empty line. Split
    // below differs: a trailing separator yields a last empty field.
    EXPECT_EQ(SplitLines("a\r\nb\nc\rd\r\n"), (std::vector<std::string> { "a", "b", "c", "d" }));
    EXPECT_EQ(SplitLines("a\r\n\r\nb"), (std::vector<std::string> { "a", "", "b" }));
    EXPECT_EQ(Split("a;;b;", ';'), (std::vector<std::string> { "a", "", "b", "" }));
}

// Control characters of every kind come out escaped; printable text, quotes
// and backslashes (outside quoting) stay as they are.
TEST(Text, TerminalEscapes)
{
    struct Case {
        std::string in, escaped, quoted;
    };
    const std::vector<Case> cases = {
        { "plain C:\\dir \"x\"", "plain C:\\dir \"x\"", "\"plain C:\\\\dir \\\"x\\\"\"" },
        { "\x1B]0;t\x07\x1B[2J", "\\x1B]0;t\\x07\\x1B[2J", "\"\\x1B]0;t\\x07\\x1B[2J\"" },
        { "a\r\nb\tc\x7F", "a\\r\\nb\\tc\\x7F", "\"a\\r\\nb\\tc\\x7F\"" },
        { "\xC2\x9B"
          "31m \xC2\x9D",
            "\\u009B31m \\u009D", "\"\\u009B31m \\u009D\"" },
        { "\xC3\xA9t\xC3\xA9 \xE2\x82\xAC", "\xC3\xA9t\xC3\xA9 \xE2\x82\xAC",
            "\"\xC3\xA9t\xC3\xA9 \xE2\x82\xAC\"" },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(qlc::EscapedForTerminal(c.in), c.escaped);
        EXPECT_EQ(qlc::QuotedForTerminal(c.in), c.quoted);
    }
}
