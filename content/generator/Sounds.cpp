/*
 * Computes sound effects and a looping tune from JSON entries and writes them as WAV files.
 * makeSoundGroups turns the entry list into groups whose run callbacks do the work later:
 * synthesise picks a generator by "kind", the generator sizes and fills a float buffer, and
 * encodeWav packs that into bytes. Generators may overshoot -1..1, because normalise sets the
 * level afterwards; fadeEnds then softens the ends of one-shot effects but not of the loop.
 * Oscillator phases, filters and noise are local to one synthesis, so sounds share no changing
 * state. An empty buffer signals failure, with the reason in `error`.
 */
#include "content/generator/Sounds.h"

#include "content/generator/Json.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <random>

namespace contentgen {

namespace {

constexpr double kPi = 3.14159265358979323846;

// Equal temperament anchored at note 69 = 440 Hz, where 12 semitones double the frequency: note 84
// gives 440 * 2^(15/12), about 1046.5 Hz. Fractional notes work too.
double noteFrequency(double midiNote) { return 440.0 * std::pow(2.0, (midiNote - 69.0) / 12.0); }

// A seeded generator per sound, so every run writes the same noise.
struct Noise {
    explicit Noise(unsigned seed) : engine(seed) {}
    float next() { return std::uniform_real_distribution<float>(-1.0f, 1.0f)(engine); }
    std::minstd_rand engine;
};

// FNV-1a hash of the text. The multiplication is meant to wrap in unsigned arithmetic, and reading
// the characters as unsigned keeps the result the same whether or not plain char is signed.
unsigned seedOf(const std::string& text) {
    unsigned seed = 2166136261u;
    for (unsigned char c : text)
        seed = (seed ^ c) * 16777619u;
    return seed;
}

// Truncates to whole samples: 0.005 s is 220.5 samples and gives 220.
size_t samplesFor(double seconds) { return static_cast<size_t>(seconds * kSampleRate); }

// One-pole filters, enough to colour noise into hiss or rumble.
struct LowPass {
    // The filter's memory between samples. Each band of a sound needs its own LowPass, stepped
    // once per sample in order; sharing one would mix the histories of two signals.
    double state = 0;
    double step(double input, double cutoff) {
        // The share of the gap to the input that is closed in one sample, between 0 and 1 for a
        // positive cutoff. At 1800 Hz it is about 0.23, at 3000 Hz about 0.35, so a higher cutoff
        // follows the input faster and keeps more treble.
        const double a = 1.0 - std::exp(-2.0 * kPi * cutoff / kSampleRate);
        state += a * (input - state);
        return state;
    }
};

// A short sine knock with a burst of noise on its front. The pitch starts at 1.6 times `pitch` and
// drops to it within a few hundredths of a second: 1400 begins at 2240 Hz.
void click(std::vector<float>& out, double duration, double pitch, Noise& noise) {
    out.resize(samplesFor(duration));
    double phase = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kSampleRate;
        const double frequency = pitch * (1.0 + 0.6 * std::exp(-t * 60));
        // Phase is summed step by step because the frequency changes. Computing sin(2 * pi *
        // frequency * t) with the current frequency would bend the phase and give the wrong pitch;
        // the other sweeping generators accumulate for the same reason.
        phase += 2 * kPi * frequency / kSampleRate;
        const double body = std::sin(phase) * std::exp(-t * 55);
        // The noise fades much faster than the body: after 10 ms it is down to about 2 percent,
        // while the body still has about 58 percent.
        const double tick = noise.next() * std::exp(-t * 400) * 0.4;
        out[i] = static_cast<float>(body + tick);
    }
}

void pop(std::vector<float>& out, double duration, double from, double to) {
    out.resize(samplesFor(duration));
    double phase = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kSampleRate;
        const double progress = t / duration;
        // The square root makes the pitch move quickly at first and settle later. From 300 to 1000
        // Hz, a quarter of the way through it is already at 650 Hz, the middle of the range.
        const double frequency = from + (to - from) * std::sqrt(progress);
        phase += 2 * kPi * frequency / kSampleRate;
        out[i] = static_cast<float>(std::sin(phase) * std::exp(-t * 18) * (1 - progress));
    }
}

// Noise through a moving band, swelling to its loudest halfway and falling back to nothing.
void whoosh(std::vector<float>& out, double duration, double from, double to, Noise& noise) {
    out.resize(samplesFor(duration));
    LowPass low, lower;
    for (size_t i = 0; i < out.size(); ++i) {
        const double progress = static_cast<double>(i) / out.size();
        const double cutoff = from + (to - from) * progress;
        const double n = noise.next();
        // Subtracting a duller copy from a brighter one leaves the band between the two cutoffs.
        // Both filters must get the same noise value, or the low part would not cancel. Halfway
        // from 400 to 3000 Hz the band lies roughly between 595 and 1700 Hz.
        const double band = low.step(n, cutoff) - lower.step(n, cutoff * 0.35);
        out[i] = static_cast<float>(band * std::sin(kPi * progress));
    }
}

void spray(std::vector<float>& out, double duration, double cutoff, Noise& noise) {
    out.resize(samplesFor(duration));
    LowPass low;
    for (size_t i = 0; i < out.size(); ++i) {
        const double progress = static_cast<double>(i) / out.size();
        const double n = noise.next();
        const double hiss = n - low.step(n, cutoff);  // high-passed: a hiss
        // Full level is reached after the first twelfth of the sound, and the last fifth fades
        // out: at progress 0.9 the second factor is 0.5.
        const double envelope = std::min(1.0, progress * 12) * std::min(1.0, (1 - progress) * 5);
        // The flutter moves the gain between 0.6 and 1.0. It follows progress, not time, so a
        // longer spray flutters more slowly instead of more often.
        out[i] = static_cast<float>(hiss * envelope * (0.8 + 0.2 * std::sin(progress * 40)));
    }
}

// A motor sound from a sawtooth, a sine whine 6.5 times higher and a little noise. At pitch 180
// the whine sits at 1170 Hz.
void drill(std::vector<float>& out, double duration, double pitch, Noise& noise) {
    out.resize(samplesFor(duration));
    double phase = 0, whine = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kSampleRate;
        const double progress = t / duration;
        // Sways the pitch by 3 percent nine times a second. Saw and whine use the same factor, so
        // their ratio stays fixed while they wander.
        const double wobble = 1 + 0.03 * std::sin(2 * kPi * 9 * t);
        phase += 2 * kPi * pitch * wobble / kSampleRate;
        whine += 2 * kPi * pitch * 6.5 * wobble / kSampleRate;
        // The fraction of the current cycle, 0 to 1, stretched to -1..1; the phase is never
        // wrapped, so fmod does it here.
        const double saw = std::fmod(phase / (2 * kPi), 1.0) * 2 - 1;
        const double envelope = std::min(1.0, progress * 10) * std::min(1.0, (1 - progress) * 6);
        out[i] = static_cast<float>((0.5 * saw + 0.35 * std::sin(whine) + 0.1 * noise.next()) * envelope);
    }
}

void zap(std::vector<float>& out, double duration, double from, double to) {
    out.resize(samplesFor(duration));
    double phase = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        const double progress = static_cast<double>(i) / out.size();
        // A geometric sweep, falling by equal musical intervals in equal times. From 2000 to 200
        // Hz the midpoint is about 632 Hz, where a straight line would give 1100.
        const double frequency = from * std::pow(to / from, progress);
        phase += 2 * kPi * frequency / kSampleRate;
        const double square = std::sin(phase) > 0 ? 1.0 : -1.0;
        out[i] = static_cast<float>((0.4 * square + 0.6 * std::sin(phase)) * (1 - progress));
    }
}

// A bell-like tone: a few inharmonic partials that decay at their own rates.
void addBell(std::vector<float>& out, size_t start, double frequency, double length, double gain) {
    // Each row is a frequency ratio, a gain and a decay rate per second. Higher partials have
    // faster decay, so the tone grows duller as it rings.
    static const double kPartials[][3] = {{1.0, 1.0, 3.0}, {2.0, 0.5, 5.0}, {2.76, 0.3, 7.0}, {5.4, 0.12, 11.0}};
    const size_t count = samplesFor(length);
    // Adds to what is already in `out`, so the caller must have sized and zeroed it. A bell that
    // would run past the end is cut there.
    for (size_t i = 0; i < count && start + i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kSampleRate;
        double value = 0;
        for (const auto& partial : kPartials)
            value += partial[1] * std::sin(2 * kPi * frequency * partial[0] * t) * std::exp(-t * partial[2]);
        out[start + i] += static_cast<float>(value * gain * std::min(1.0, t * 400));
    }
}

void chime(std::vector<float>& out, double duration, const std::vector<double>& notes, double spacing) {
    // Zero filled because the bells are summed into it. With the default spacing of 0.07 s and a
    // duration of 0.2 s, three notes start at 0, 0.07 and 0.14 s, and the last has 0.06 s left to
    // ring.
    out.assign(samplesFor(duration), 0.0f);
    for (size_t n = 0; n < notes.size(); ++n)
        addBell(out, samplesFor(spacing * n), noteFrequency(notes[n]), duration - spacing * n, 1.0);
}

// A brick breaking: a sharp high crack, two smaller splinters after it and a short dull body.
void crack(std::vector<float>& out, double duration, double pitch, Noise& noise) {
    out.resize(samplesFor(duration));
    LowPass low;
    double phase = 0;
    // Start times in seconds of the crack and its two splinters. When the second one starts, the
    // first burst has decayed to about 0.14 and the new one adds 0.5, so the loudness jumps up
    // again.
    const double splinters[] = {0.0, 0.022, 0.048};
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kSampleRate;
        const double n = noise.next();
        const double bright = n - low.step(n, 1800);  // high-passed: the crack itself
        double burst = 0;
        for (size_t k = 0; k < 3; ++k)
            if (t >= splinters[k])
                burst += std::exp(-(t - splinters[k]) * (k == 0 ? 90 : 160)) * (k == 0 ? 1.0 : 0.5);
        // The body's pitch sinks by 30 percent over the sound, from 260 to about 182 Hz by
        // default.
        phase += 2 * kPi * pitch * (1 - 0.3 * t / duration) / kSampleRate;
        const double body = std::sin(phase) * std::exp(-t * 40) * 0.5;
        out[i] = static_cast<float>(bright * burst + body);
    }
}

// Iron struck: inharmonic partials that beat against each other, and a short strike noise.
void clang(std::vector<float>& out, double duration, double pitch, Noise& noise) {
    out.resize(samplesFor(duration));
    // Ratio, gain and decay rate per second. The close pair 1.0 and 1.013 makes the beating: at
    // 520 Hz they lie 6.76 Hz apart, so the loudness pulses nearly seven times a second.
    static const double kPartials[][3] = {{1.0, 1.0, 7.0}, {1.013, 0.6, 7.5}, {2.32, 0.55, 10.0},
                                          {3.17, 0.35, 13.0}, {4.53, 0.25, 17.0}, {5.91, 0.15, 22.0}};
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kSampleRate;
        double value = 0;
        // These frequencies are constant, so the phase can come straight from t without a running
        // sum.
        for (const auto& partial : kPartials)
            value += partial[1] * std::sin(2 * kPi * pitch * partial[0] * t) * std::exp(-t * partial[2]);
        value += noise.next() * std::exp(-t * 250) * 0.6;
        out[i] = static_cast<float>(value);
    }
}

// A blast: a deep falling boom under noise whose brightness dies away.
void blast(std::vector<float>& out, double duration, double from, double to, Noise& noise) {
    out.resize(samplesFor(duration));
    LowPass low, lower;
    double phase = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kSampleRate;
        const double progress = t / duration;
        const double cutoff = from * std::pow(to / from, progress);
        // Two filters in a row cut the treble more steeply than one. That also costs level, which
        // the factor 3.0 below partly restores against the boom.
        const double rumble = lower.step(low.step(noise.next(), cutoff), cutoff);
        phase += 2 * kPi * (90 - 50 * progress) / kSampleRate;
        const double boom = std::sin(phase) * std::exp(-t * 7);
        // Rises in about 3 ms, then decays. It also covers the boom, which therefore fades at 7 +
        // 4.5 = 11.5 per second, sooner than the rumble.
        const double envelope = std::min(1.0, t * 300) * std::exp(-t * 4.5);
        out[i] = static_cast<float>((rumble * 3.0 + boom * 0.8) * envelope);
    }
}

// "Sad" variant: a falling slide, for failures and a germ's end.
void slide(std::vector<float>& out, double duration, double from, double to) {
    out.resize(samplesFor(duration));
    double phase = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        const double progress = static_cast<double>(i) / out.size();
        const double frequency = from + (to - from) * progress;
        phase += 2 * kPi * frequency * (1 + 0.02 * std::sin(progress * 60)) / kSampleRate;
        // asin(sin(phase)) is a triangle between -pi/2 and pi/2, and 2 / pi scales it to -1..1.
        const double tri = 2 / kPi * std::asin(std::sin(phase));
        // Still at about 30 percent at the last sample, so this sound relies on fadeEnds to avoid
        // a click when it stops.
        out[i] = static_cast<float>(tri * (1 - progress * 0.7));
    }
}

// The cheerful looping tune: I-V-vi-IV in C, 16 bars at 150 beats per minute (25.6 s).
// Every note that rings past the end wraps to the start, so the loop point is seamless.
// `transpose` moves every note by that many semitones (the mini-games' brighter key).
void melody(std::vector<float>& out, double tempo, double transpose) {
    const double beat = 60.0 / tempo;
    const int bars = 16;
    const size_t length = samplesFor(bars * 4 * beat);
    out.assign(length, 0.0f);
    // MIDI notes of one triad per bar, root first, since the bass reads chord[0]. The row repeats
    // every four bars.
    const int chords[4][3] = {{48, 52, 55}, {43, 47, 50}, {45, 48, 52}, {41, 45, 48}};
    // Melody per bar in eighths (-1 rest), a call-and-answer over the four chords, varied by
    // the repeat so the tune does not sound like a short loop.
    const int tunes[4][4][8] = {
        {{72, -1, 76, 79, 76, -1, 72, 74}, {74, -1, 71, 74, 79, -1, 74, -1},
         {76, -1, 72, 76, 81, 79, 76, -1}, {77, 76, 74, 72, 74, -1, -1, -1}},
        {{79, 79, 76, -1, 72, 74, 76, -1}, {74, 74, 71, -1, 67, 71, 74, -1},
         {76, 79, 81, 79, 76, 72, 76, -1}, {77, -1, 74, 77, 76, 74, 72, -1}},
        {{84, -1, 79, -1, 76, 79, 84, -1}, {83, -1, 79, -1, 74, 79, 83, -1},
         {81, 79, 76, 79, 81, -1, 84, -1}, {81, 79, 77, 76, 74, -1, 72, -1}},
        {{76, 77, 79, -1, 79, 77, 76, -1}, {74, 76, 77, -1, 77, 76, 74, -1},
         {72, 74, 76, 79, 76, 74, 72, -1}, {74, -1, 76, -1, 72, -1, -1, -1}},
    };
    // Mixes one note into the tune. `voice` receives the seconds since its own note began, and the
    // modulo carries samples past the end to the start of the buffer.
    auto add = [&](double startSeconds, double lengthSeconds, const std::function<double(double)>& voice) {
        const size_t start = samplesFor(startSeconds);
        const size_t count = samplesFor(lengthSeconds);
        for (size_t i = 0; i < count; ++i)
            out[(start + i) % length] += static_cast<float>(voice(static_cast<double>(i) / kSampleRate));
    };
    for (int bar = 0; bar < bars; ++bar) {
        const int* chord = chords[bar % 4];
        const double barStart = bar * 4 * beat;
        for (int b = 0; b < 4; ++b) {  // bass: root on 1 and 3, fifth on 2 and 4
            const double f = noteFrequency(chord[0] - 12 + (b % 2 ? 7 : 0) + transpose);
            add(barStart + b * beat, beat * 0.9, [f, beat](double t) {
                // Attack of 5 ms, decay, then a release over the last 20 ms that reaches zero at
                // beat * 0.9. That length must match the one passed to add, or the note would end
                // with a step; the chord and tune voices pair their lengths the same way.
                const double env = std::min(1.0, t * 200) * std::exp(-t * 3) * std::min(1.0, (beat * 0.9 - t) * 50);
                return 0.30 * env * (std::sin(2 * kPi * f * t) + 0.3 * std::sin(4 * kPi * f * t));
            });
        }
        for (int b = 0; b < 4; ++b) {  // soft chord plucks on the off-beats
            for (int note = 0; note < 3; ++note) {
                const double f = noteFrequency(chord[note] + 12 + transpose);
                add(barStart + (b + 0.5) * beat, beat * 0.45, [f, beat](double t) {
                    const double env = std::min(1.0, t * 300) * std::exp(-t * 9) * std::min(1.0, (beat * 0.45 - t) * 80);
                    return 0.07 * env * (std::sin(2 * kPi * f * t) + 0.2 * std::sin(6 * kPi * f * t));
                });
            }
        }
        const int* tune = tunes[bar / 4][bar % 4];
        for (int eighth = 0; eighth < 8; ++eighth) {
            if (tune[eighth] < 0)
                continue;
            // Counts at most three eighths and stays inside the bar. At 150 beats per minute, a
            // note followed by one rest holds 2 * 0.2 s, plus a 0.25 s tail that overlaps the next
            // note: 0.65 s in all. The tune's last note starts at 24.8 s and lasts 0.85 s, so its
            // final 0.05 s lands at the start of the loop.
            int held = 1;  // a note rings on through the rests after it
            while (eighth + held < 8 && tune[eighth + held] < 0 && held < 3)
                ++held;
            const double f = noteFrequency(tune[eighth] + transpose);
            const double lengthSeconds = held * beat * 0.5 + 0.25;
            add(barStart + eighth * beat * 0.5, lengthSeconds, [f, lengthSeconds](double t) {
                const double env = std::min(1.0, t * 150) * std::exp(-t * 2.5) * std::min(1.0, (lengthSeconds - t) * 20);
                const double vibrato = 1 + 0.004 * std::sin(2 * kPi * 5.5 * t);
                const double phase = 2 * kPi * f * vibrato * t;
                return 0.22 * env * (std::sin(phase) + 0.25 * std::sin(2 * phase) + 0.1 * std::sin(3 * phase));
            });
        }
        // A light shaker on every eighth keeps it bouncy.
        for (int eighth = 0; eighth < 8; ++eighth) {
            const unsigned seed = static_cast<unsigned>(bar * 8 + eighth + 1);
            add(barStart + eighth * beat * 0.5, 0.05, [seed, eighth](double t) {
                // A fresh engine for each sample, seeded from the eighth and the position within
                // it, keeps the voice a function of t alone with no state to carry between calls.
                std::minstd_rand engine(seed + static_cast<unsigned>(t * kSampleRate) * 7919u);
                const double n = std::uniform_real_distribution<double>(-1, 1)(engine);
                return n * std::exp(-t * 90) * (eighth % 2 ? 0.02 : 0.035);
            });
        }
    }
}

// The fallback applies when the key is absent or not an array. Elements that are not numbers are
// skipped, so an array without numbers gives an empty list, and a chime made from it is silent.
std::vector<double> numberList(const rapidjson::Value& entry, const char* key, std::vector<double> fallback) {
    if (!entry.HasMember(key) || !entry[key].IsArray())
        return fallback;
    std::vector<double> values;
    for (const rapidjson::Value& value : entry[key].GetArray())
        if (value.IsNumber())
            values.push_back(value.GetDouble());
    return values;
}

// Same loudness for every effect (RMS), never clipping; the music sits lower.
void normalise(std::vector<float>& samples, double targetRms) {
    double sum = 0, peak = 0;
    for (float s : samples) {
        sum += static_cast<double>(s) * s;
        peak = std::max(peak, static_cast<double>(std::fabs(s)));
    }
    // Silence has no level to scale, and going on would divide by zero.
    if (samples.empty() || sum <= 0)
        return;
    const double rms = std::sqrt(sum / samples.size());
    // The peak limit wins over the loudness target. With an RMS of 0.1, a peak of 0.9 and a target
    // of 0.2, the gain is 0.89 / 0.9, not 2, and that sound stays quieter than the others.
    const double gain = std::min(targetRms / rms, 0.89 / peak);
    for (float& s : samples)
        s = static_cast<float>(s * gain);
}

// Ramps the first 5 ms up from zero and the last 10 ms down to zero, so playback starts and stops
// without a click. It can only lower samples, so the peak limit set by normalise still holds after
// it.
void fadeEnds(std::vector<float>& samples) {
    const size_t fadeIn = samplesFor(0.005), fadeOut = samplesFor(0.010);
    for (size_t i = 0; i < fadeIn && i < samples.size(); ++i)
        samples[i] *= static_cast<float>(i) / fadeIn;
    for (size_t i = 0; i < fadeOut && i < samples.size(); ++i)
        samples[samples.size() - 1 - i] *= static_cast<float>(i) / fadeOut;
}

}  // namespace

std::vector<float> synthesise(const rapidjson::Value& entry, std::string& error) {
    const std::string kind = getString(entry, "kind", "");
    const std::string file = getString(entry, "file", "");
    // Keeps effects between 0.05 and 0.6 s, so their buffers are never empty and the two fades
    // cannot overlap. The melody ignores this and takes its length from the tempo.
    const double duration = std::clamp(getNumber(entry, "duration", 0.2), 0.05, 0.6);
    // Seeding from the file name gives two entries with equal settings different noise; renaming a
    // sound changes its noise as well.
    Noise noise(seedOf(file));
    std::vector<float> out;
    if (kind == "click")
        click(out, duration, getNumber(entry, "pitch", 1400), noise);
    else if (kind == "pop")
        pop(out, duration, getNumber(entry, "from", 300), getNumber(entry, "to", 1000));
    else if (kind == "whoosh")
        whoosh(out, duration, getNumber(entry, "from", 400), getNumber(entry, "to", 3000), noise);
    else if (kind == "spray")
        spray(out, duration, getNumber(entry, "cutoff", 3000), noise);
    else if (kind == "drill")
        drill(out, duration, getNumber(entry, "pitch", 180), noise);
    else if (kind == "zap")
        zap(out, duration, getNumber(entry, "from", 2000), getNumber(entry, "to", 200));
    else if (kind == "chime")
        chime(out, duration, numberList(entry, "notes", {84, 88, 91}), getNumber(entry, "spacing", 0.07));
    else if (kind == "crack")
        crack(out, duration, getNumber(entry, "pitch", 260), noise);
    else if (kind == "clang")
        clang(out, duration, getNumber(entry, "pitch", 520), noise);
    else if (kind == "blast")
        blast(out, duration, getNumber(entry, "from", 3000), getNumber(entry, "to", 150), noise);
    else if (kind == "slide")
        slide(out, duration, getNumber(entry, "from", 600), getNumber(entry, "to", 200));
    else if (kind == "melody") {
        melody(out, getNumber(entry, "tempo", 150), getNumber(entry, "transpose", 0));
        normalise(out, 0.08);
        return out;  // a loop: no fades, they would put a dip at the seam
    } else {
        // A new kind needs a branch in this chain. Each path that returns no samples must set
        // `error`, because the caller prints it as the reason.
        error = "unknown sound kind \"" + kind + "\"";
        return {};
    }
    normalise(out, 0.2);
    fadeEnds(out);
    return out;
}

std::string encodeWav(const std::vector<float>& samples) {
    std::string bytes;
    // Both helpers emit the low byte first, as WAV requires, whatever the byte order of the
    // machine.
    auto put32 = [&bytes](uint32_t v) { for (int i = 0; i < 4; ++i) bytes += static_cast<char>((v >> (8 * i)) & 0xFF); };
    auto put16 = [&bytes](uint16_t v) { bytes += static_cast<char>(v & 0xFF); bytes += static_cast<char>(v >> 8); };
    const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
    bytes += "RIFF";
    // The RIFF size leaves out its own first 8 bytes: a 44-byte header less 8 is 36. For 8820
    // samples, dataBytes is 17640, this field 17676 and the whole file 17684 bytes.
    put32(36 + dataBytes);
    bytes += "WAVEfmt ";
    put32(16);
    put16(1);  // PCM
    put16(1);  // mono
    put32(kSampleRate);
    // Bytes per second, followed by bytes per sample frame and bits per sample. These three must
    // change together with the channel count or the sample width.
    put32(kSampleRate * 2);
    put16(2);
    put16(16);
    bytes += "data";
    put32(dataBytes);
    for (float s : samples) {
        // Clamped before scaling because a value beyond the 16-bit range would wrap to the
        // opposite sign. Full scale maps to 32767 and -32767.
        const long value = std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f);
        put16(static_cast<uint16_t>(static_cast<int16_t>(value)));
    }
    return bytes;
}

std::vector<Group> makeSoundGroups(const std::string& sourceDir, std::string& error) {
    const std::string path = sourceDir + "/sounds.json";
    std::shared_ptr<JsonSource> source = loadEntryList(path, "sounds", error);
    if (!source)
        return {};
    std::vector<Group> groups;
    for (rapidjson::SizeType i = 0; i < source->document.Size(); ++i) {
        const rapidjson::Value& entry = source->document[i];
        const std::string file = getString(entry, "file", "");
        // One entry without a file name rejects the whole list, including groups already built.
        if (file.empty()) {
            error = path + ":" + std::to_string(lineOfText(*source, "kind")) + ": a sound has no \"file\"";
            return {};
        }
        rapidjson::StringBuffer text;
        rapidjson::Writer<rapidjson::StringBuffer> writer(text);
        entry.Accept(writer);
        Group group;
        group.name = "sound " + file;
        // The entry written back as compact JSON, so changing any field changes the key, while
        // reformatting the source file does not.
        group.key = text.GetString();
        // Holding `source` by shared pointer keeps the parsed document alive after this function
        // returns, and the index finds the entry again when the group runs. Synthesis waits until
        // then, so an unknown kind is reported by run, not while the list is being built.
        group.run = [source, i, file, path](GroupContext& context) {
            std::string reason;
            std::vector<float> samples = synthesise(source->document[i], reason);
            if (samples.empty()) {
                context.fail(path + ":" + std::to_string(lineOfText(*source, file)) + ": " + file + ": " + reason);
                return;
            }
            context.write(file, encodeWav(samples));
        };
        groups.push_back(std::move(group));
    }
    return groups;
}

}  // namespace contentgen
