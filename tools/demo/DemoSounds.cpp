// The demo's sounds and music, all made by code: a looping surf of filtered
// noise that swells and breaks, a bird call, a small bell, and two short
// music tracks (arpeggiated chords over a bass line). The sounds go into the
// containers written before (each container gets its own mix of looping,
// randomly recurring and regularly recurring sounds); the music becomes the
// project's music list.
#include "tools/demo/Demo.h"

#include "package/container/ContainerRecords.h"
#include "platform/audio/WaveFile.h"
#include "platform/core/files/Files.h"
#include "platform/core/numbers/ByteOrder.h"
#include "platform/core/text/IniFile.h"
#include "platform/core/text/Text.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>
#include <string_view>

namespace qlc::demo {
namespace {

constexpr int Rate = 22050; // mono, 16-bit
constexpr double Pi = std::numbers::pi;

// Where the authoring tool had the sound files; the slideshow finds them in
// the package folder by their file names.
constexpr char AuthoredFolder[] = "C:\\Program Files\\QLDemo\\Sounds\\";
constexpr char SurfFile[] = "surf.wav";
constexpr char BirdCallFile[] = "birdcall.wav";
constexpr char BellFile[] = "bell.wav";
constexpr char MusicFiles[2][16] = { "music1.wav", "music2.wav" };

// A small deterministic generator of its own, so the demo is the same on
// every run and the shared generator is left alone.
class Noise {
public:
    double Next() // uniform in [-1, 1)
    {
        m_state ^= m_state << 13;
        m_state ^= m_state >> 17;
        m_state ^= m_state << 5;
        return static_cast<double>(m_state) / 2147483648.0 - 1.0;
    }

private:
    uint32_t m_state = 0x2545F491u;
};

// Scales to the given peak (fraction of full scale) and converts.
std::vector<int16_t> ToSamples(const std::vector<double>& x, double peak)
{
    double m = 0;
    for (double v : x)
        m = std::max(m, std::abs(v));
    const double k = m > 0 ? peak * 32767.0 / m : 0.0;
    std::vector<int16_t> s(x.size());
    for (size_t i = 0; i < x.size(); ++i)
        s[i] = static_cast<int16_t>(std::lround(std::clamp(x[i] * k, -32767.0, 32767.0)));
    return s;
}

// ------------------------------------------------------------ sounds

// Surf: low-passed noise whose loudness and brightness follow two breaking
// waves per loop. The end is cross-faded into the start, so the loop has no
// seam.
std::vector<int16_t> Surf(double seconds)
{
    const auto n = static_cast<size_t>(seconds * Rate);
    const size_t fade = Rate / 2;
    Noise noise;
    std::vector<double> raw(n + fade);
    double low = 0, lower = 0;
    for (size_t i = 0; i < raw.size(); ++i) {
        // Two waves per loop: a slow rise, a quick break, a long wash.
        const double phase = std::fmod(2.0 * static_cast<double>(i) / static_cast<double>(n), 1.0);
        const double swell = phase < 0.6 ? std::pow(phase / 0.6, 2.0) : std::exp(-(phase - 0.6) * 6.0);
        const double a = 0.03 + 0.25 * swell; // brighter when the wave breaks
        low += a * (noise.Next() - low);
        lower += 0.5 * (low - lower);
        raw[i] = lower * (0.2 + 0.8 * swell);
    }
    std::vector<double> out(raw.begin(), raw.begin() + static_cast<std::ptrdiff_t>(n));
    for (size_t i = 0; i < fade; ++i) {
        const double t = static_cast<double>(i) / static_cast<double>(fade);
        out[i] = raw[i] * t + raw[n + i] * (1.0 - t);
    }
    return ToSamples(out, 0.55);
}

// A bird call: three rising and falling whistles, then a short trill.
std::vector<int16_t> BirdCall()
{
    std::vector<double> out(static_cast<size_t>(Rate * 1.3), 0.0);
    double phase = 0;
    auto whistle = [&](double start, double length, double f0, double f1, double trill) {
        const auto first = static_cast<size_t>(start * Rate);
        const auto count = static_cast<size_t>(length * Rate);
        for (size_t i = 0; i < count && first + i < out.size(); ++i) {
            const double t = static_cast<double>(i) / static_cast<double>(count);
            // Up and back down, with a fast warble for the trill.
            double f = f0 + (f1 - f0) * std::sin(Pi * t);
            f += trill * std::sin(2 * Pi * 28.0 * t * length);
            phase += 2 * Pi * f / Rate;
            const double env = std::pow(std::sin(Pi * t), 1.5);
            out[first + i] += env * (std::sin(phase) + 0.15 * std::sin(2 * phase));
        }
    };
    whistle(0.00, 0.14, 2600, 4200, 0);
    whistle(0.22, 0.12, 2800, 4400, 0);
    whistle(0.42, 0.16, 2500, 4000, 0);
    whistle(0.68, 0.45, 3300, 3600, 450);
    return ToSamples(out, 0.5);
}

// A small bell: inharmonic partials that die away at different speeds.
std::vector<int16_t> Bell()
{
    struct Partial {
        double ratio, gain, decay;
    };
    const Partial partials[]
        = { { 1.0, 1.0, 1.6 }, { 2.76, 0.5, 2.6 }, { 5.40, 0.25, 4.0 }, { 8.93, 0.12, 6.0 } };
    const double base = 880;
    std::vector<double> out(static_cast<size_t>(Rate * 2.2));
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / Rate;
        const double attack = std::min(1.0, t * 400.0);
        double v = 0;
        for (const Partial& p : partials)
            v += p.gain * std::exp(-p.decay * t) * std::sin(2 * Pi * base * p.ratio * t);
        out[i] = attack * v;
    }
    return ToSamples(out, 0.45);
}

// ------------------------------------------------------------ music

double NoteFrequency(int midi)
{
    return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

struct Voice {
    double harmonics[3]; // gains of partials 1, 2, 3
    double attack; // seconds
    double decay; // per second, exponential
    double vibrato; // depth in semitones
};

void AddNote(std::vector<double>& out, double start, double length, int midi, double gain, const Voice& v)
{
    const auto first = static_cast<size_t>(start * Rate);
    const auto count = static_cast<size_t>((length + 0.3) * Rate); // a short release tail
    const double f = NoteFrequency(midi);
    double phase = 0;
    for (size_t i = 0; i < count && first + i < out.size(); ++i) {
        const double t = static_cast<double>(i) / Rate;
        const double bend
            = v.vibrato > 0 ? std::pow(2.0, v.vibrato / 12.0 * std::sin(2 * Pi * 5.0 * t)) : 1.0;
        phase += 2 * Pi * f * bend / Rate;
        double env = std::min(1.0, t / v.attack) * std::exp(-v.decay * t);
        if (t > length)
            env *= std::max(0.0, 1.0 - (t - length) / 0.3);
        double s = 0;
        for (int h = 0; h < 3; ++h)
            s += v.harmonics[h] * std::sin(phase * (h + 1));
        out[first + i] += gain * env * s;
    }
}

struct Tune {
    double bpm;
    std::vector<std::vector<int>> chords; // one chord per bar, MIDI notes, root first
    std::vector<int> melody; // one note per half bar; 0 rests
    Voice pluck, bass, lead;
};

// Per bar: the bass holds the root, the chord is broken into eighth notes
// going up and down, and the melody sings two notes.
std::vector<int16_t> Render(const Tune& tune, int bars)
{
    const double beat = 60.0 / tune.bpm;
    const double bar = 4 * beat;
    std::vector<double> out(static_cast<size_t>((bars * bar + 1.5) * Rate), 0.0);
    for (int b = 0; b < bars; ++b) {
        const std::vector<int>& chord = tune.chords[static_cast<size_t>(b) % tune.chords.size()];
        const double t0 = b * bar;
        AddNote(out, t0, bar * 0.95, chord[0] - 24, 0.5, tune.bass);
        const int pattern[8] = { 0, 1, 2, 3, 2, 1, 2, 1 };
        for (int e = 0; e < 8; ++e) {
            const size_t k = static_cast<size_t>(pattern[e]) % (chord.size() + 1);
            const int note = k < chord.size() ? chord[k] : chord[0] + 12;
            AddNote(out, t0 + e * beat / 2, beat / 2, note, 0.22, tune.pluck);
        }
        for (int h = 0; h < 2; ++h) {
            const int note = tune.melody[static_cast<size_t>(2 * b + h) % tune.melody.size()];
            if (note > 0)
                AddNote(out, t0 + h * 2 * beat, 2 * beat * 0.9, note, 0.3, tune.lead);
        }
    }
    // Fade out over the last second.
    const size_t fade = static_cast<size_t>(Rate);
    for (size_t i = 0; i < fade && i < out.size(); ++i)
        out[out.size() - 1 - i] *= static_cast<double>(i) / static_cast<double>(fade);
    return ToSamples(out, 0.7);
}

Tune CalmShore()
{
    Tune t;
    t.bpm = 84;
    t.chords = { { 60, 64, 67 }, { 57, 60, 64 }, { 53, 57, 60 }, { 55, 59, 62 } }; // C Am F G
    t.melody = { 76, 79, 76, 72, 77, 76, 74, 0 };
    t.pluck = { { 1.0, 0.4, 0.15 }, 0.005, 3.0, 0 };
    t.bass = { { 1.0, 0.2, 0.0 }, 0.08, 0.4, 0 };
    t.lead = { { 1.0, 0.1, 0.05 }, 0.12, 0.3, 0.08 };
    return t;
}

Tune EveningTide()
{
    Tune t;
    t.bpm = 100;
    t.chords = { { 57, 60, 64 }, { 53, 57, 60 }, { 60, 64, 67 }, { 55, 59, 62 } }; // Am F C G
    t.melody = { 72, 71, 69, 0, 72, 74, 76, 74 };
    t.pluck = { { 1.0, 0.25, 0.3 }, 0.004, 4.0, 0 };
    t.bass = { { 1.0, 0.35, 0.1 }, 0.03, 0.8, 0 };
    t.lead = { { 1.0, 0.3, 0.2 }, 0.06, 0.5, 0.12 };
    return t;
}

// ------------------------------------------------------------ containers

// Walks a container's fields up to its sound records.
struct Reader {
    const std::vector<uint8_t>& bytes;
    size_t pos = 0;

    int32_t Int()
    {
        if (pos + 4 > bytes.size())
            throw std::runtime_error("container damaged");
        const int32_t v = ReadInt32LE(bytes.data() + pos);
        pos += 4;
        return v;
    }
    void Skip(int64_t n)
    {
        if (n < 0 || static_cast<uint64_t>(n) > bytes.size() - pos)
            throw std::runtime_error("container damaged");
        pos += static_cast<size_t>(n);
    }
};

TSoundRecord Record(const char* file, int32_t mode, int32_t minSeconds, int32_t maxSeconds)
{
    TSoundRecord r;
    r.SetFileName(std::string(AuthoredFolder) + file);
    r.Mode = mode;
    r.MinSeconds = minSeconds;
    r.MaxSeconds = maxSeconds;
    return r;
}

// The sounds of the k-th container: every container has something to
// hear, and between them all three ways of playing are used.
TSoundRecords ContainerSounds(int k)
{
    TSoundRecords s {};
    switch (k % 3) {
    case 0: // the sea, with a bird now and then
        s[0] = Record(SurfFile, SoundModeLoop, 0, 0);
        s[1] = Record(BirdCallFile, SoundModeRandomPause, 4, 10);
        break;
    case 1: // birds, and a bell from afar every 12 seconds
        s[0] = Record(BirdCallFile, SoundModeRandomPause, 2, 6);
        s[1] = Record(BellFile, SoundModeFixedPause, 12, 12);
        break;
    default: // just the sea
        s[0] = Record(SurfFile, SoundModeLoop, 0, 0);
        break;
    }
    return s;
}

// Replaces the sound records of the container at path, keeping everything
// else; a container in the older layout gets the newer tail.
void WriteSounds(const std::string& path, const TSoundRecords& sounds)
{
    const std::vector<uint8_t> bytes = ReadWholeFileBytes(path, SIZE_MAX);
    Reader r { bytes };
    r.Skip(8);
    r.Skip(r.Int()); // title
    r.Skip(r.Int()); // second text
    r.Skip(r.Int()); // thumbnail
    r.Skip(static_cast<int64_t>(r.Int()) * 32); // waves
    r.Skip(static_cast<int64_t>(r.Int()) * 4); // mask entries
    r.Skip(r.Int()); // picture
    r.Skip(r.Int()); // single sound
    r.Skip(24); // weather
    std::vector<uint8_t> out(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(r.pos));
    const size_t records = SoundRecordCount * TSoundRecord::RecordSize;
    const size_t at = out.size();
    out.resize(at + records);
    for (size_t i = 0; i < sounds.size(); ++i)
        sounds[i].WriteRecord(out.data() + at + i * TSoundRecord::RecordSize);
    if (r.pos + records <= bytes.size()) {
        out.insert(out.end(), bytes.begin() + static_cast<std::ptrdiff_t>(r.pos + records), bytes.end());
    } else {
        out.insert(out.end(), 8, 0); // empty sprite description and build information
    }
    WriteFileAtomically(path, std::string_view(reinterpret_cast<const char*>(out.data()), out.size()));
}

bool IsContainerFile(const std::string& file)
{
    return SameText(ExtractFileExt(file), ".qlp");
}

} // namespace

void AddDemoSounds(DemoProject& project)
{
    WriteWaveFile(project.folder + SurfFile, Surf(project.small ? 3.0 : 8.0), 1, Rate);
    WriteWaveFile(project.folder + BirdCallFile, BirdCall(), 1, Rate);
    WriteWaveFile(project.folder + BellFile, Bell(), 1, Rate);
    for (const char* f : { SurfFile, BirdCallFile, BellFile })
        project.files.emplace_back(f);

    const int bars = project.small ? 2 : 8;
    WriteWaveFile(project.folder + MusicFiles[0], Render(CalmShore(), bars), 1, Rate);
    WriteWaveFile(project.folder + MusicFiles[1], Render(EveningTide(), bars), 1, Rate);
    for (const char* f : MusicFiles)
        project.music.emplace_back(f);

    int k = 0;
    for (const auto& picture : project.pictures) {
        if (!IsContainerFile(picture.file))
            continue;
        const std::string path = project.folder + picture.file;
        WriteSounds(path, ContainerSounds(k++));
    }
}

} // namespace qlc::demo
