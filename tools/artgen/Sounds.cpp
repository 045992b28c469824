/*
 * Computes the game's sound effects and music as mono float samples and writes them as 16-bit WAV
 * files. makeSounds calls one generator per clip; a generator starts from silence, fills it sample
 * by sample or mixes notes into it, and, apart from reverseBeep, ends by scaling to a chosen peak.
 * Generators share no state, and their noise starts from fixed seeds, so a run repeats the same
 * samples. Looping clips avoid a click at the seam by a crossfade, by whole periods, by ending in
 * silence or by wrapping their notes round the end.
 */
#include "Sounds.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>

namespace artgen {

namespace {

constexpr float kPi = 3.14159265f;
constexpr float kRate = float(kSampleRate);

// Repeatable noise from a linear congruential generator; the unsigned overflow is its modulus.
struct Noise {
    uint32_t state;
    float next() {
        state = state * 1664525u + 1013904223u;
        // Drops the lowest 8 bits, which repeat soonest in such a generator. The other 24 give 0
        // to 2^24 - 1, which becomes -1 up to just below 1.
        return float(state >> 8) / float(1 << 23) - 1.f;
    }
};

// A one-pole filter that moves y towards the input by the share k at each sample. y carries over
// between calls, so each signal needs its own filter, fed in order.
struct LowPass {
    float k, y = 0;
    explicit LowPass(float cutoff) : k(1.f - std::exp(-2.f * kPi * cutoff / kRate)) {}
    float operator()(float x) { return y += k * (x - y); }
};

std::vector<float> silence(float seconds) {
    return std::vector<float>(size_t(seconds * kRate), 0.f);
}

float envelope(float t, float attack, float length, float release) {
    if (t < attack) return t / attack;
    if (t > length - release) return std::max(0.f, (length - t) / release);
    return 1.f;
}

// Makes a clip loop without a click: its last part is faded into its start.
std::vector<float> loopable(std::vector<float> s, float fadeSeconds) {
    size_t fade = size_t(fadeSeconds * kRate);
    // The two fade zones must not overlap; a clip too short for that is returned as it is.
    if (fade * 2 >= s.size()) return s;
    size_t n = s.size() - fade;
    // s[0] becomes the old s[n], the sample that followed s[n - 1], so the jump from the new end
    // to the start runs on smoothly. The result is shorter by the fade: 1.1 s with a fade of 0.1 s
    // leaves 1 s.
    for (size_t i = 0; i < fade; ++i) {
        float t = float(i) / float(fade);
        s[i] = s[i] * t + s[n + i] * (1.f - t);
    }
    s.resize(n);
    return s;
}

void normalise(std::vector<float>& s, float peak) {
    float m = 0;
    for (float v : s) m = std::max(m, std::abs(v));
    // An all-silent clip has no peak to scale by and stays silent.
    if (m > 0)
        for (float& v : s) v *= peak / m;
}

std::vector<float> engine() {
    auto s = silence(1.1f);
    Noise n{7};
    LowPass lp(300);
    for (size_t i = 0; i < s.size(); ++i) {
        float t = float(i) / kRate;
        // A diesel idle: a low fundamental, its harmonics and firing pulses.
        float f = 48.f;
        float v = 0.6f * std::sin(2 * kPi * f * t) + 0.35f * std::sin(2 * kPi * 2 * f * t + 0.3f) +
                  0.2f * std::sin(2 * kPi * 3 * f * t + 1.1f) + 0.1f * std::sin(2 * kPi * 5 * f * t);
        // Swings between 0.6 and 1. The cube narrows the peaks: halfway through the sine's swing
        // it is 0.6 + 0.4 * 0.125 = 0.65.
        float pulse = 0.6f + 0.4f * std::pow(0.5f + 0.5f * std::sin(2 * kPi * 24.f * t), 3.f);
        s[i] = v * pulse + 0.5f * lp(n.next());
    }
    s = loopable(s, 0.1f);
    normalise(s, 0.7f);
    return s;
}

std::vector<float> reverseBeep() {
    auto s = silence(1.0f);
    for (size_t i = 0; i < s.size(); ++i) {
        float t = float(i) / kRate;
        // The rest of the second stays silent, which makes the pause between beeps when the clip
        // loops.
        if (t >= 0.45f) continue;
        float tone = std::sin(2 * kPi * 1050.f * t);
        tone = std::tanh(3.f * tone); // a bit square, like a buzzer
        // tanh stays below 1, so the factor 0.5 already sets the peak and no scaling follows.
        s[i] = 0.5f * tone * envelope(t, 0.01f, 0.45f, 0.02f);
    }
    return s;
}

std::vector<float> crash() {
    auto s = silence(1.3f);
    Noise n{99};
    LowPass body(900), thumpLp(120);
    const float ring[] = {420.f, 1130.f, 1870.f, 2650.f};
    for (size_t i = 0; i < s.size(); ++i) {
        float t = float(i) / kRate;
        float noise = body(n.next()) * std::exp(-t * 4.f);
        // Takes a fresh noise value, so the crack is not a copy of the filtered noise above it. It
        // dies away far sooner, at a rate of 30 against 4.
        float crack = n.next() * std::exp(-t * 30.f);
        // t multiplies the falling frequency, so the pitch heard is 70 - 60t: it starts at 70 Hz
        // and is down to 40 Hz after half a second.
        float thump = thumpLp(std::sin(2 * kPi * (70.f - 30.f * t) * t)) * 3.f * std::exp(-t * 6.f);
        float metal = 0;
        // The higher the partial, the faster it fades, with rates of 5, 7, 9 and 11. The offset k
        // keeps them from all starting at zero together.
        for (int k = 0; k < 4; ++k)
            metal += std::sin(2 * kPi * ring[k] * t + float(k)) * std::exp(-t * (5.f + k * 2.f));
        s[i] = 1.2f * noise + 0.6f * crack + thump + 0.15f * metal;
    }
    // As loud as the engine beside it, not a blast over it.
    normalise(s, 0.6f);
    return s;
}

std::vector<float> skid() {
    auto s = silence(1.1f);
    Noise n{3};
    LowPass lo(2500), hi(600);
    for (size_t i = 0; i < s.size(); ++i) {
        float t = float(i) / kRate;
        float x = n.next();
        // Subtracting the lower cutoff from the higher one leaves roughly the band between 600 and
        // 2500 Hz. Both filters must get the same x.
        float band = lo(x) - hi(x);
        // The inner sine is divided by its own rate, so the pitch swings by 6 Hz, between 814 and
        // 826, five times a second. Both rates complete whole cycles in the looped second.
        float squeal = std::sin(2 * kPi * (820.f * t + 6.f * std::sin(2 * kPi * 5.f * t) / (2 * kPi * 5.f)));
        s[i] = 0.8f * band + 0.35f * squeal;
    }
    s = loopable(s, 0.1f);
    normalise(s, 0.6f);
    return s;
}

// Held for as long as the player holds the horn: a steady two-note tone
// that loops, so its start and end come from when it is played and stopped.
// Both notes repeat every 0.1 s, so a whole second joins without a seam.
std::vector<float> horn() {
    auto s = silence(1.0f);
    for (size_t i = 0; i < s.size(); ++i) {
        float t = float(i) / kRate;
        float v = 0;
        // In 0.1 s these make 35 and 44 whole cycles, and their harmonics whole multiples of that.
        for (float f : {350.f, 440.f})
            for (int h = 1; h <= 6; ++h) v += std::sin(2 * kPi * f * float(h) * t) / float(h);
        s[i] = std::tanh(1.5f * v);
    }
    // Start where the tone changes least, so the seam is as smooth as any
    // other point of it.
    size_t calm = 0;
    for (size_t i = 1; i + 1 < s.size() / 10; ++i)
        if (std::abs(s[i + 1] - s[i]) < std::abs(s[calm + 1] - s[calm])) calm = i;
    // Rotating a repeating tone moves the seam without losing a sample or breaking the pattern.
    std::rotate(s.begin(), s.begin() + std::ptrdiff_t(calm), s.end());
    normalise(s, 0.5f); // a dense tone: a lower peak keeps it as loud as the rest
    return s;
}

// The engine catching: a starter's whine and chugs, then a short rev that
// settles where the engine loop idles.
std::vector<float> engineStart() {
    auto s = silence(1.0f);
    Noise n{21};
    LowPass lp(400);
    // The frequency changes as the clip runs, so the phase is summed step by step; computing it as
    // f * t would make it jump at each change.
    float phase = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        float t = float(i) / kRate;
        float crank = t < 0.4f ? 1.f : 0.f;
        float chug = crank * std::pow(0.5f + 0.5f * std::sin(2 * kPi * 9.f * t), 4.f);
        // Cranking turns at 30 Hz. After 0.4 s the pitch climbs from 48 within 0.05 s to about 78
        // Hz, then sinks to about 49 at the end, close to the 48 Hz of the engine loop.
        float f = t < 0.4f ? 30.f : 48.f + 40.f * std::exp(-(t - 0.4f) * 6.f) * std::min(1.f, (t - 0.4f) * 20.f);
        phase += 2 * kPi * f / kRate;
        // The running tone fades in over 0.1 s from the moment the cranking stops.
        float run = t < 0.4f ? 0.f : std::min(1.f, (t - 0.4f) * 10.f);
        float tone = std::sin(phase) + 0.5f * std::sin(2 * phase + 0.3f) + 0.25f * std::sin(3 * phase + 1.1f);
        float whine = crank * 0.2f * std::sin(2 * kPi * 220.f * t);
        s[i] = (chug + run) * (0.7f * tone + 0.4f * lp(n.next())) + whine;
        s[i] *= envelope(t, 0.01f, 1.0f, 0.15f);
    }
    normalise(s, 0.7f);
    return s;
}

std::vector<float> click() {
    auto s = silence(0.07f);
    for (size_t i = 0; i < s.size(); ++i) {
        float t = float(i) / kRate;
        // The pitch heard is 1500 - 18000t, falling from 1500 Hz to 240 Hz at 0.07 s. It would
        // reach zero at about 0.083 s, so a longer clip needs a gentler slope.
        float f = 1500.f - 9000.f * t;
        s[i] = std::sin(2 * kPi * f * t) * std::exp(-t * 70.f);
    }
    normalise(s, 0.6f);
    return s;
}

// Adds to the clip, so bells can overlap, and stops at its end. The rise takes 5 ms to avoid a
// click, and the decay scales with length, leaving about 5% at the end of any bell.
void bell(std::vector<float>& s, float start, float freq, float length, float gain) {
    size_t i0 = size_t(start * kRate), n = size_t(length * kRate);
    for (size_t i = 0; i < n && i0 + i < s.size(); ++i) {
        float t = float(i) / kRate;
        float v = std::sin(2 * kPi * freq * t) + 0.4f * std::sin(2 * kPi * freq * 2 * t) +
                  0.15f * std::sin(2 * kPi * freq * 3 * t);
        s[i0 + i] += gain * v * std::min(1.f, t / 0.005f) * std::exp(-t * 3.f / length);
    }
}

std::vector<float> levelComplete() {
    auto s = silence(1.8f);
    const float notes[] = {523.25f, 659.25f, 783.99f, 1046.5f};
    // The notes start 0.12 s apart. The last starts at 0.36 and rings for 1.4 s, ending at 1.76
    // inside the 1.8 s clip.
    for (int k = 0; k < 4; ++k) bell(s, 0.12f * float(k), notes[k], k == 3 ? 1.4f : 0.5f, 1.f);
    // The two middle notes return at half gain with the top one, so the run ends on a chord.
    bell(s, 0.36f, 659.25f, 1.2f, 0.5f);
    bell(s, 0.36f, 783.99f, 1.2f, 0.5f);
    normalise(s, 0.8f);
    return s;
}

std::vector<float> gameOver() {
    auto s = silence(1.9f);
    const float notes[] = {392.f, 369.99f, 349.23f, 329.63f};
    // Notes of 0.33 s start 0.35 s apart, which leaves a short gap; the long last one ends at 1.85
    // of 1.9 s.
    const float starts[] = {0.f, 0.35f, 0.7f, 1.05f}, lengths[] = {0.33f, 0.33f, 0.33f, 0.8f};
    for (int k = 0; k < 4; ++k) {
        size_t i0 = size_t(starts[k] * kRate), n = size_t(lengths[k] * kRate);
        for (size_t i = 0; i < n && i0 + i < s.size(); ++i) {
            float t = float(i) / kRate;
            // The last note alone wavers. The value is multiplied by t below, so the swing in
            // pitch widens as the note goes on.
            float vib = k == 3 ? 4.f * std::sin(2 * kPi * 5.f * t) : 0.f;
            float v = 0;
            for (int h = 1; h <= 5; ++h) v += std::sin(2 * kPi * (notes[k] + vib) * float(h) * t) / float(h * h);
            s[i0 + i] += v * envelope(t, 0.02f, lengths[k], 0.08f);
        }
    }
    normalise(s, 0.6f);
    return s;
}

std::vector<float> helicopter() {
    auto s = silence(1.1f);
    Noise n{11};
    LowPass lp(400);
    for (size_t i = 0; i < s.size(); ++i) {
        float t = float(i) / kRate;
        float phase = std::fmod(t * 14.f, 1.f);
        // Jumps to 1 at the start of each of the 14 beats a second and dies away before the next.
        // 14 beats and 42 Hz both fit the looped second in whole cycles.
        float chop = std::exp(-phase * 9.f);
        s[i] = lp(n.next()) * (0.3f + 2.f * chop) + 0.3f * std::sin(2 * kPi * 42.f * t);
    }
    s = loopable(s, 0.1f);
    normalise(s, 0.7f);
    return s;
}

std::vector<float> coin() {
    auto s = silence(0.45f);
    bell(s, 0.f, 987.77f, 0.12f, 0.7f);
    // Starts before the first bell ends at 0.12 s, and its 0.37 s fill the clip exactly to 0.45.
    bell(s, 0.08f, 1318.5f, 0.37f, 1.f);
    normalise(s, 0.7f);
    return s;
}

// Key 69 is 440 Hz and 12 keys double the frequency, so key 60 gives about 261.6 Hz.
float midi(int note) {
    return 440.f * std::pow(2.f, float(note - 69) / 12.f);
}

// A soft plucked or sustained note added into a clip, wrapping round its
// end so that a loop carries the tail of its last notes into its start.
void note(std::vector<float>& s, float start, float length, int key, float gain, float decay, int harmonics) {
    // The note sounds 0.3 s past its length, time for the release below to fall to exp(-6), about
    // 0.25%.
    size_t i0 = size_t(start * kRate), n = size_t((length + 0.3f) * kRate);
    float f = midi(key);
    for (size_t i = 0; i < n; ++i) {
        float t = float(i) / kRate;
        float v = 0;
        for (int h = 1; h <= harmonics; ++h) v += std::sin(2 * kPi * f * float(h) * t) / float(h * h);
        float env =
            std::min(1.f, t / 0.01f) * std::exp(-t * decay) * (t > length ? std::exp(-(t - length) * 20.f) : 1.f);
        // The remainder wraps the tail into the clip's start, so the clip must not be empty.
        s[(i0 + i) % s.size()] += gain * v * env;
    }
}

void kick(std::vector<float>& s, float start, float gain) {
    size_t i0 = size_t(start * kRate), n = size_t(0.25f * kRate);
    float phase = 0;
    for (size_t i = 0; i < n && i0 + i < s.size(); ++i) {
        float t = float(i) / kRate;
        // The pitch drops from 140 Hz towards 50 and is near 54 after 0.1 s. As it keeps changing,
        // the phase is summed here too.
        phase += 2 * kPi * (50.f + 90.f * std::exp(-t * 30.f)) / kRate;
        s[i0 + i] += gain * std::sin(phase) * std::exp(-t * 14.f);
    }
}

// The noise is passed by reference, so successive ticks carry on through its sequence and do not
// repeat one burst. Unlike note, a tick or kick is cut at the clip's end.
void hat(std::vector<float>& s, float start, float gain, Noise& n) {
    size_t i0 = size_t(start * kRate), len = size_t(0.05f * kRate);
    float last = 0;
    for (size_t i = 0; i < len && i0 + i < s.size(); ++i) {
        float t = float(i) / kRate, x = n.next();
        // The difference between neighbouring samples weakens the low frequencies.
        s[i0 + i] += gain * (x - last) * std::exp(-t * 60.f); // a bright tick
        last = x;
    }
}

// Four bars of four beats over a chord each; every chord is a bass note and three notes above it.
struct Song {
    float bpm;
    int chords[4][4];
};

// The menus: bright and on the beat, a bass, chords on the off-beats and an arpeggio.
std::vector<float> menuMusic() {
    const Song song{112.f, {{48, 64, 67, 72}, {43, 62, 67, 71}, {45, 64, 69, 72}, {41, 65, 69, 72}}};
    const float beat = 60.f / song.bpm;
    // 16 beats at 112 a minute last about 8.57 s, the exact length of the four bars, so the loop
    // keeps time.
    auto s = silence(16 * beat);
    Noise n{5};
    for (int bar = 0; bar < 4; ++bar) {
        const int* c = song.chords[bar];
        for (int b = 0; b < 4; ++b) {
            float t = float(bar * 4 + b) * beat;
            // The bass alternates between an octave below the chord's bass key and the key itself:
            // 36, 48, 36, 48 in the first bar.
            note(s, t, beat * 0.9f, c[0] - 12 + 12 * (b % 2), 0.5f, 3.f, 3);
            for (int k = 1; k < 4; ++k) note(s, t + beat * 0.5f, beat * 0.4f, c[k], 0.12f, 6.f, 2);
            // Two notes a beat step through the three upper keys an octave higher. The eight notes
            // of a bar take indices 1, 2, 3, 1, 2, 3, 1, 2, and the pattern starts afresh with the
            // next bar.
            for (int e = 0; e < 2; ++e)
                note(s, t + beat * 0.5f * float(e), beat * 0.4f, c[1 + (b * 2 + e) % 3] + 12, 0.1f, 8.f, 2);
            kick(s, t, b % 2 == 0 ? 0.6f : 0.35f);
            hat(s, t + beat * 0.5f, 0.25f, n);
        }
    }
    normalise(s, 0.6f);
    return s;
}

// In a level, under the engine: slow pads and a soft pulse, nothing that
// draws the ear from the road.
std::vector<float> levelMusic() {
    const Song song{84.f, {{45, 60, 64, 69}, {41, 60, 65, 69}, {48, 60, 64, 67}, {43, 59, 62, 67}}};
    const float beat = 60.f / song.bpm;
    auto s = silence(16 * beat);
    Noise n{9};
    for (int bar = 0; bar < 4; ++bar) {
        const int* c = song.chords[bar];
        float t = float(bar * 4) * beat;
        // A pad lasts 3.8 beats plus the 0.3 s tail, about 3.01 s against a bar of 2.86, so each
        // chord melts into the next and the last one into the loop's start.
        for (int k = 1; k < 4; ++k) note(s, t, beat * 3.8f, c[k], 0.12f, 0.4f, 3);
        for (int b = 0; b < 4; ++b) {
            note(s, t + float(b) * beat, beat * 0.8f, c[0], 0.35f, 2.f, 3);
            hat(s, t + (float(b) + 0.5f) * beat, 0.12f, n);
        }
    }
    normalise(s, 0.5f);
    return s;
}

} // namespace

// The flag marks a clip as looping. Set it just for a generator whose end joins its start, since
// nothing here smooths the seam afterwards.
std::vector<Sound> makeSounds() {
    return {{"Audio/engine", engine(), true},
            {"Audio/engineStart", engineStart(), false},
            {"Audio/reverse", reverseBeep(), true},
            {"Audio/crash", crash(), false},
            {"Audio/skid", skid(), true},
            {"Audio/horn", horn(), true},
            {"Audio/button", click(), false},
            {"Audio/levelComplete", levelComplete(), false},
            {"Audio/gameOver", gameOver(), false},
            {"Audio/helicopter", helicopter(), true},
            {"Audio/coin", coin(), false},
            {"Audio/musicMenu", menuMusic(), true},
            {"Audio/musicLevel", levelMusic(), true}};
}

bool writeWav(const std::string& path, const std::vector<float>& samples) {
    std::ofstream out(path, std::ios::binary);
    if (!out) return false;
    // Copies the number's bytes as they lie in memory. WAV is little-endian, so this needs a
    // little-endian machine.
    auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    uint32_t data = uint32_t(samples.size() * 2);
    out.write("RIFF", 4);
    // The size counts what follows this field: 4 bytes for WAVE, 24 for the format chunk, 8 for
    // the data chunk's head, together 36, and then the samples.
    u32(36 + data);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1); // PCM
    u16(1); // mono
    u32(kSampleRate);
    // Bytes per second, at two bytes a sample; the next two values are the bytes per sample frame
    // and the bits per sample.
    u32(kSampleRate * 2);
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(data);
    for (float v : samples) {
        // Clamped first, because a value beyond 1 would not fit into 16 bits; -1 and 1 become
        // -32767 and 32767.
        auto s = int16_t(std::lround(std::clamp(v, -1.f, 1.f) * 32767.f));
        out.write(reinterpret_cast<const char*>(&s), 2);
    }
    return bool(out);
}

} // namespace artgen
