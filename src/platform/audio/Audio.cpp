/*
 * Plays named clips through SDL_mixer while keeping its own record of every started voice, so that
 * timing and queries also work with no device open. A start finds the clip, frees a place for it,
 * lowers the mix gain and only then takes a mixer channel. Channels are reused, so a voice's
 * channel number counts only while the device's owner table still names that voice. Finished
 * voices are dropped once a frame in endFrame, which also lets the gain recover. Looping voices on
 * a 16-bit stereo mixer are resampled on the audio thread from the clip's own sample buffer, so
 * channels must halt before clips are freed.
 */
#include "platform/audio/Audio.h"

#include "platform/core/Runtime.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <utility>

namespace eng {

namespace {

// The mixer is one per process; the first Audio that opens it owns it.
const Audio* gDeviceOwner = nullptr;

// Reads four little-endian bytes whatever the host's byte order: 44 AC 00 00 in hex gives 44100.
// The top byte is widened to unsigned first, since shifting it as an int could run into the sign
// bit.
uint32_t le32(const unsigned char* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24);
}

// Length of a RIFF/WAVE file from its header, without decoding it.
std::optional<float> wavSeconds(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    unsigned char head[12];
    if (!in.read(reinterpret_cast<char*>(head), 12) || std::memcmp(head, "RIFF", 4) || std::memcmp(head + 8, "WAVE", 4))
        return std::nullopt;
    uint32_t byteRate = 0;
    // The bound of 64 chunks keeps a malformed file from holding the loop for long.
    for (int chunks = 0; chunks < 64; ++chunks) {
        unsigned char ch[8];
        if (!in.read(reinterpret_cast<char*>(ch), 8)) return std::nullopt;
        uint32_t size = le32(ch + 4);
        if (!std::memcmp(ch, "fmt ", 4)) {
            unsigned char fmt[16];
            if (size < 16 || !in.read(reinterpret_cast<char*>(fmt), 16)) return std::nullopt;
            // Bytes 8 to 11 of the format block hold the bytes per second. 44.1 kHz 16-bit stereo
            // gives 176400, so a data chunk of 352800 bytes lasts 2 seconds.
            byteRate = le32(fmt + 8);
            // RIFF chunks are padded to an even length, so an odd size skips one byte more;
            // without it the next chunk header would be read one byte off.
            in.seekg(std::streamoff(size - 16 + (size & 1)), std::ios::cur);
        } else if (!std::memcmp(ch, "data", 4)) {
            // The format chunk has to come before the data chunk, or there is no rate to divide
            // by.
            if (byteRate == 0) return std::nullopt;
            return float(double(size) / double(byteRate));
        } else {
            in.seekg(std::streamoff(size + (size & 1)), std::ios::cur);
        }
    }
    return std::nullopt;
}

// Length of an Ogg Vorbis file: the last page's granule position (samples
// per channel) over the sample rate of its identification header.
std::optional<float> oggSeconds(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
    constexpr size_t kPageHeader = 27;
    if (bytes.size() < kPageHeader || bytes.compare(0, 4, "OggS") != 0) return std::nullopt;
    // Byte 26 counts the entries of the segment table that follows the fixed header, one byte
    // each. With one segment the first packet starts at 28.
    const size_t packet = kPageHeader + b[26];
    if (bytes.size() < packet + 16 || b[packet] != 1 || bytes.compare(packet + 1, 6, "vorbis") != 0)
        return std::nullopt;
    const uint32_t rate = le32(b + packet + 12);
    const size_t last = bytes.rfind("OggS");
    // The granule position fills bytes 6 to 13 of the page header, hence the 14 bytes needed after
    // the last page's start.
    if (rate == 0 || last == std::string::npos || last + 14 > bytes.size()) return std::nullopt;
    // The 64-bit position is put together from two little-endian halves, low half first. 132300
    // samples at 44100 Hz make 3 seconds.
    const uint64_t granule = le32(b + last + 6) | (uint64_t(le32(b + last + 10)) << 32);
    return float(double(granule) / double(rate));
}

// Accepts relative names such as "Audio/crash"; an empty name, a leading slash, a backslash or
// ".." anywhere makes clip() report the clip as not found.
bool safeClipName(const std::string& name) {
    return !name.empty() && name.front() != '/' && name.find("..") == std::string::npos &&
           name.find('\\') == std::string::npos;
}

} // namespace

// Both the size of the fixed pitch table and the ceiling for freeChannel, so a channel number can
// index the table without a further check.
constexpr size_t kMaxChannels = 128;

// A looping channel played at its own speed: the mixer's copy of the clip is
// replaced by the clip read at the channel's pitch, with linear
// interpolation, before the channel's volume is applied. Runs on the audio
// thread; only the pitch is written from the game's thread.
struct PitchedLoop {
    std::atomic<float> pitch{1.f};
    const int16_t* data = nullptr; // interleaved stereo frames
    size_t frames = 0;
    double position = 0.0;

    // Overwrites the mixer's block with frames read at the current pitch. At position 10.25 each
    // output sample is three quarters of frame 10 and one quarter of frame 11; a pitch of 1.5 then
    // moves the position to 11.75.
    static void effect(int, void* stream, int bytes, void* self) {
        auto& p = *static_cast<PitchedLoop*>(self);
        // With no data or a single frame there is nothing to interpolate, and the mixer's own
        // samples pass through unchanged.
        if (!p.data || p.frames < 2) return;
        auto* out = static_cast<int16_t*>(stream);
        const double step = double(p.pitch.load(std::memory_order_relaxed));
        for (int i = 0; i < bytes / 4; ++i) {
            // The neighbour of the last frame is frame 0, so the loop's seam is interpolated like
            // any other spot.
            size_t a = size_t(p.position), b = (a + 1) % p.frames;
            float t = float(p.position - double(a));
            for (int c = 0; c < 2; ++c)
                out[2 * i + c] = int16_t(float(p.data[2 * a + c]) * (1.f - t) + float(p.data[2 * b + c]) * t);
            // Wrapping keeps the fraction: with 100 frames, 99.5 plus 1.5 goes on at 1.0. It also
            // keeps the index below the frame count.
            p.position = std::fmod(p.position + step, double(p.frames));
        }
    }
};

// An owner of 0 means no voice. The pitch table is a fixed array because the mixer holds pointers
// to its entries, which must not move while channels are added.
struct Audio::Device {
    std::vector<Voice> owner;                      // the voice each mixer channel plays
    std::array<PitchedLoop, kMaxChannels> pitched; // by channel
    bool canPitch = false;                         // the mixer runs 16-bit stereo
};

Audio::Audio(Runtime& runtime) : runtime_(runtime) {}

// A shutdown that has already run makes this one do nothing: no voices are left and the device is
// gone.
Audio::~Audio() {
    shutdown(runtime_);
}

bool Audio::deviceOpen() const {
    return device_ != nullptr;
}

bool Audio::openDevice() {
    if (device_) return true;
    if (gDeviceOwner) {
        runtime_.log().warning("audio: the sound device is already in use; playing silently");
        return false;
    }
    const char* drivers[] = {nullptr, "pulseaudio", "alsa", "dummy"};
    for (const char* d : drivers) {
        // The first round keeps SDL's own choice of driver. Later rounds force a name, with a
        // priority that also beats the environment variable.
        if (d) SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, d, SDL_HINT_OVERRIDE);
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) continue;
        if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) == 0) {
            const char* name = SDL_GetCurrentAudioDriver();
            driver_ = name ? name : "";
            device_ = std::make_unique<Device>();
            device_->owner.assign(size_t(Mix_AllocateChannels(32)), 0);
            int rate = 0, channels = 0;
            Uint16 format = 0;
            device_->canPitch = Mix_QuerySpec(&rate, &format, &channels) && format == AUDIO_S16SYS && channels == 2;
            Mix_MasterVolume(muted_ ? 0 : MIX_MAX_VOLUME);
            gDeviceOwner = this;
            runtime_.log().info("audio: sound device open (" + driver_ + ")");
            // The device is set by now, so clip() also reads the samples of clips known from the
            // silent time. One-shots are left without a channel and run out by the clock.
            for (Voice id : order_) {
                VoiceState& v = voices_.at(id);
                Clip* c = v.loop ? clip(v.clip) : nullptr;
                if (c) startChannel(id, v, *c);
            }
            return true;
        }
        // Undoes this round's initialisation, so that the next driver name takes effect.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    runtime_.log().warning(std::string("audio: no sound device could be opened (") + SDL_GetError() +
                           "); playing silently");
    return false;
}

// Returns a pointer into the map, which stays valid while other clips are added and ends with
// shutdown. A clip that was not found keeps its entry with an empty file, so asking again returns
// null without another search or warning.
Audio::Clip* Audio::clip(const std::string& name) {
    auto [it, added] = clips_.try_emplace(name);
    Clip& c = it->second;
    if (!added) {
        if (c.file.empty()) return nullptr;
        // Known from before the device opened: its samples are read now.
        if (!c.chunk && device_ && !loadSamples(c, name)) return nullptr;
        return &c;
    }
    // WAV as generated; Ogg Vorbis where a build compressed it (the browser's).
    std::string file;
    bool ogg = false;
    if (safeClipName(name)) {
        file = runtime_.findAsset(name + ".wav");
        if (file.empty()) ogg = !(file = runtime_.findAsset(name + ".ogg")).empty();
    }
    if (file.empty()) {
        runtime_.log().warning("audio clip '" + name + "' not found");
        return nullptr;
    }
    auto seconds = ogg ? oggSeconds(file) : wavSeconds(file);
    if (!seconds) {
        runtime_.log().warning("audio clip '" + name + "' is not a readable " + (ogg ? "Ogg Vorbis" : "WAV") + " file");
        return nullptr;
    }
    c.file = file;
    c.seconds = *seconds;
    if (device_ && !loadSamples(c, name)) {
        c.file.clear();
        return nullptr;
    }
    return &c;
}

bool Audio::loadSamples(Clip& c, const std::string& name) {
    auto* chunk = Mix_LoadWAV(c.file.c_str());
    if (!chunk) {
        runtime_.log().warning("audio clip '" + name + "' could not be loaded: " + Mix_GetError());
        return false;
    }
    // The mixer converts into a buffer sized for the largest step of the conversion
    // (sixteen times a 22 kHz mono file's size for 44 kHz stereo) and keeps all of it;
    // the samples take a quarter of that.
    if (chunk->allocated && chunk->alen > 0)
        if (auto* fitted = static_cast<Uint8*>(SDL_realloc(chunk->abuf, chunk->alen))) chunk->abuf = fitted;
    c.chunk = chunk;
    // Only 16-bit stereo output is scanned for its peak; in other formats the clip keeps the peak
    // of 1 and counts as full scale. A loudest sample of 16384 gives 0.5.
    if (device_->canPitch) {
        int peak = 0;
        const auto* samples = reinterpret_cast<const int16_t*>(chunk->abuf);
        for (size_t i = 0; i < chunk->alen / 2; ++i) peak = std::max(peak, std::abs(int(samples[i])));
        c.peak = float(peak) / 32768.f;
    }
    return true;
}

float Audio::clipSeconds(const std::string& name) {
    Clip* c = clip(name);
    return c ? c->seconds : -1.f;
}

// The new voice is recorded before it has a channel, so the gain calculation already counts it by
// the clock. Ids start at 1, which leaves 0 to mean failure. The play is counted even when the
// clip is missing.
Audio::Voice Audio::play(const std::string& name, float volume, bool loop) {
    ++playCounts_[name];
    Clip* c = clip(name);
    if (!c) return 0;
    makeRoomFor(name);
    VoiceState v{name, loop, runtime_.time().unscaledTime, c->seconds, -1};
    v.volume = std::clamp(volume, 0.f, 1.f);
    v.peak = c->peak;
    Voice id = ++lastVoice_;
    voices_.emplace(id, v);
    order_.push_back(id);
    // The gain that leaves room for the new voice is set before it sounds.
    applyMixGain(0.f);
    startChannel(id, voices_.at(id), *c);
    return id;
}

// Failing to get a channel is no error for the caller: the voice keeps channel -1 and is timed by
// the clock instead.
void Audio::startChannel(Voice id, VoiceState& v, Clip& c) {
    if (!device_ || !c.chunk) return;
    int ch = freeChannel();
    if (ch < 0) return;
    auto* chunk = static_cast<Mix_Chunk*>(c.chunk);
    // The volume is set before the start, as the channel may still carry the level of its previous
    // voice.
    Mix_Volume(ch, int(v.volume * mixGain_ * MIX_MAX_VOLUME));
    if (Mix_PlayChannel(ch, chunk, v.loop ? -1 : 0) != ch) return;
    device_->owner[size_t(ch)] = id;
    v.channel = ch;
    if (v.loop && device_->canPitch) {
        pitchLoop(ch, chunk);
        // pitchLoop resets the speed to 1, so the voice's own pitch goes in afterwards. This also
        // brings in a pitch set before the device opened.
        device_->pitched[size_t(ch)].pitch = v.pitch;
    }
}

// A channel counts as free once the mixer has finished it, even if its old voice is still listed
// as owner; startChannel then overwrites that entry.
int Audio::freeChannel() {
    for (size_t ch = 0; ch < device_->owner.size(); ++ch)
        if (!Mix_Playing(int(ch))) return int(ch);
    if (device_->owner.size() >= kMaxChannels) return -1;
    // Every channel busy: make more rather than drop the sound.
    size_t first = device_->owner.size();
    // Doubles from 32 to 64 to 128. The table takes the size the mixer reports, and an unchanged
    // size means no new channel.
    device_->owner.resize(size_t(Mix_AllocateChannels(int(first * 2))), 0);
    return first < device_->owner.size() ? int(first) : -1;
}

// The order list runs from oldest to newest, so the first live match is the one to give up. With
// four live voices one stops, and the caller's new voice makes four again.
void Audio::makeRoomFor(const std::string& name) {
    int live = 0;
    Voice oldest = 0;
    for (Voice id : order_) {
        if (voices_.at(id).clip != name || !isPlaying(id)) continue;
        if (!oldest) oldest = id;
        ++live;
    }
    if (live >= kMaxVoicesPerClip) stop(oldest);
}

void Audio::applyVolume(const VoiceState& v) {
    if (!device_ || v.channel < 0) return;
    Mix_Volume(v.channel, int(v.volume * mixGain_ * MIX_MAX_VOLUME));
}

void Audio::applyMixGain(float rise) {
    // Adds the worst case, all peaks falling together. Two voices at volume 1 and peak 0.95 sum to
    // 1.9, which allows a gain of 0.5.
    float sum = 0.f;
    for (auto& [id, v] : voices_)
        if (isPlaying(id)) sum += v.volume * v.peak;
    const float room = sum > kMixCeiling ? kMixCeiling / sum : 1.f;
    // A rise of 0 can only hold or lower the gain; endFrame alone passes a positive one. The gain
    // is worked out without a device too, so mixGain() still answers.
    mixGain_ = std::min(room, mixGain_ + rise);
    if (!device_) return;
    for (auto& [id, v] : voices_)
        if (isPlaying(id)) applyVolume(v);
}

// With a channel the mixer decides. Without one a loop lives until it is stopped, and a 2 second
// clip started at 10 lives until 12 on the unscaled clock.
bool Audio::voiceAlive(const VoiceState& v) const {
    if (device_ && v.channel >= 0) return Mix_Playing(v.channel) != 0;
    return v.loop || runtime_.time().unscaledTime - v.started < double(v.seconds);
}

// The owner check comes first, because a reused channel is busy with another voice and would make
// the finished one look alive.
bool Audio::isPlaying(Voice voice) const {
    auto it = voices_.find(voice);
    if (it == voices_.end()) return false;
    const VoiceState& v = it->second;
    if (device_ && v.channel >= 0 && device_->owner[size_t(v.channel)] != voice) return false;
    return voiceAlive(v);
}

// Halts whichever voice owns the channel, so stop() checks the ownership before calling. stopAll()
// needs no check, as every voice goes anyway.
void Audio::release(VoiceState& v) {
    if (device_ && v.channel >= 0 && device_->owner[size_t(v.channel)] != 0) {
        Mix_HaltChannel(v.channel);
        device_->owner[size_t(v.channel)] = 0;
    }
}

void Audio::stop(Voice voice) {
    auto it = voices_.find(voice);
    if (it == voices_.end()) return;
    if (!device_ || it->second.channel < 0 || device_->owner[size_t(it->second.channel)] == voice) release(it->second);
    voices_.erase(it);
    std::erase(order_, voice);
}

void Audio::setVolume(Voice voice, float volume) {
    auto it = voices_.find(voice);
    if (it == voices_.end()) return;
    it->second.volume = std::clamp(volume, 0.f, 1.f);
    // The new volume is kept even without a channel of its own; the next endFrame works it into
    // the gain.
    if (!device_ || it->second.channel < 0 || device_->owner[size_t(it->second.channel)] != voice) return;
    applyMixGain(0.f);
}

void Audio::pitchLoop(int channel, void* chunk) {
    auto* c = static_cast<Mix_Chunk*>(chunk);
    PitchedLoop& p = device_->pitched[size_t(channel)];
    // The mixer dropped the channel's effects when its last clip ended, so
    // the audio thread does not read this until the effect is registered.
    p.pitch = 1.f;
    p.data = reinterpret_cast<const int16_t*>(c->abuf);
    // A stereo frame of 16-bit samples takes 4 bytes. The data is borrowed from the clip, not
    // copied.
    p.frames = c->alen / 4;
    p.position = 0.0;
    Mix_RegisterEffect(channel, &PitchedLoop::effect, nullptr, &p);
}

void Audio::setPitch(Voice voice, float pitch) {
    auto it = voices_.find(voice);
    // Infinite and NaN pitches are refused here because clamping would let a NaN through to the
    // read position.
    if (it == voices_.end() || !it->second.loop || !std::isfinite(pitch)) return;
    VoiceState& v = it->second;
    v.pitch = std::clamp(pitch, 0.25f, 4.f);
    if (device_ && v.channel >= 0 && device_->owner[size_t(v.channel)] == voice)
        device_->pitched[size_t(v.channel)].pitch = v.pitch;
}

float Audio::pitch(Voice voice) const {
    auto it = voices_.find(voice);
    return it == voices_.end() ? 1.f : it->second.pitch;
}

void Audio::setMuted(bool muted) {
    muted_ = muted;
    if (device_) Mix_MasterVolume(muted ? 0 : MIX_MAX_VOLUME);
}

void Audio::stopAll() {
    for (auto& [id, v] : voices_) release(v);
    voices_.clear();
    order_.clear();
}

void Audio::playMusic(const std::string& clip, float volume) {
    if (!clip.empty() && musicClip() == clip) {
        setVolume(music_, volume);
        return;
    }
    // Music is an ordinary looping voice. The id is cleared before the stop, and stopping 0 does
    // nothing, so this also serves when no music was set.
    stop(std::exchange(music_, 0));
    if (!clip.empty()) music_ = play(clip, volume, true);
}

std::string Audio::musicClip() const {
    return isPlaying(music_) ? voices_.at(music_).clip : std::string();
}

int Audio::playCount(const std::string& clip) const {
    auto it = playCounts_.find(clip);
    return it == playCounts_.end() ? 0 : it->second;
}

std::vector<std::string> Audio::playingClips() const {
    std::vector<std::string> out;
    for (Voice id : order_)
        if (isPlaying(id)) out.push_back(voices_.at(id).clip);
    return out;
}

void Audio::endFrame(Runtime&) {
    // Finished voices go, so that their channels can be reused safely.
    for (auto it = order_.begin(); it != order_.end();) {
        if (isPlaying(*it)) {
            ++it;
            continue;
        }
        // The id is read from the order list before its entry there is erased; both containers
        // must lose the voice together, since other methods look up every listed id with at().
        voices_.erase(*it);
        it = order_.erase(it);
    }
    // Back to full loudness over about a third of a second once there is room.
    applyMixGain(runtime_.time().unscaledDeltaTime * 3.f);
}

void Audio::shutdown(Runtime&) {
    stopAll();
    if (!device_) return;
    // Order matters: channels halt before their samples are freed, and the samples go while the
    // mixer is still open.
    Mix_HaltChannel(-1);
    for (auto& [name, c] : clips_)
        if (c.chunk) Mix_FreeChunk(static_cast<Mix_Chunk*>(c.chunk));
    clips_.clear();
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    device_.reset();
    // Only the instance that opened the device gets this far, so it cannot clear another one's
    // ownership.
    gDeviceOwner = nullptr;
}

} // namespace eng
