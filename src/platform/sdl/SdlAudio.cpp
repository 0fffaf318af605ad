/*
 * Plays decoded sounds on a fixed set of SDL_mixer channels. A playback begins without a channel;
 * start() gives it a free one and enters it in the owner table, and release() halts the channel
 * and clears the entry. The mixer's callback only raises a flag for a channel that ended, which
 * advance() reads. The table and its open flag are shared with the playbacks, so one released
 * after the device has closed no longer calls the mixer.
 */
#include "platform/sdl/SdlAudio.hpp"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <stdexcept>

namespace plat::sdl {

namespace {

// Set by the mixer's thread when a channel stops; read and cleared on the game's thread.
std::array<std::atomic<bool>, SdlAudio::channelCount> channelEnded;
std::atomic<bool> deviceInUse{false};

void onChannelFinished(int channel) {
    if (channel >= 0 && channel < SdlAudio::channelCount)
        channelEnded[static_cast<std::size_t>(channel)].store(true);
}

class ChunkSound final : public Sound {
public:
    ChunkSound(std::string name, double duration, Mix_Chunk* chunk)
        : Sound(std::move(name), duration), chunk_(chunk) {}
    ~ChunkSound() override { Mix_FreeChunk(chunk_); }
    Mix_Chunk* chunk() const { return chunk_; }

private:
    Mix_Chunk* chunk_;
};

// Rounds to the mixer's 0 to 128 scale: 0.5 becomes 64, and 1.5 is clamped to 128.
int mixerVolume(double volume) {
    return static_cast<int>(std::lround(std::clamp(volume, 0.0, 1.0) * MIX_MAX_VOLUME));
}

}  // namespace

// A null `owner` entry marks its channel as free. The pointers own nothing, so release() must
// clear them before a playback is gone.
struct SdlAudio::Mixer {
    bool open = true;
    std::array<const Playback*, channelCount> owner{};
};

namespace {

class ChannelPlayback final : public Playback {
public:
    ChannelPlayback(std::shared_ptr<Sound> sound, bool looping, double startVolume,
                    std::shared_ptr<SdlAudio::Mixer> mixer)
        : Playback(std::move(sound), looping, startVolume), mixer_(std::move(mixer)) {}
    // Called here because the base destructor can no longer reach this class's release().
    ~ChannelPlayback() override { release(); }

    int channel = -1;
    const std::shared_ptr<SdlAudio::Mixer>& mixer() const { return mixer_; }

protected:
    void release() override {
        if (channel < 0) return;
        if (mixer_->open) {
            Mix_HaltChannel(channel);
            // Halting runs the finished callback too, which raises the flag; it is cleared for the
            // channel's next user.
            channelEnded[static_cast<std::size_t>(channel)].store(false);
        }
        mixer_->owner[static_cast<std::size_t>(channel)] = nullptr;
        channel = -1;
    }
    void applyVolume(double level) override {
        if (channel >= 0 && mixer_->open) Mix_Volume(channel, mixerVolume(level));
    }

private:
    std::shared_ptr<SdlAudio::Mixer> mixer_;
};

}  // namespace

SdlAudio::SdlAudio() {
    // The claim is made in one atomic step. A constructor that throws gets no destructor call, so
    // each failure below has to give it back.
    if (deviceInUse.exchange(true)) throw std::logic_error("only one SDL sound system may be open");
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        deviceInUse = false;
        throw std::runtime_error(std::string("no audio: ") + SDL_GetError());
    }
    if ((Mix_Init(MIX_INIT_OGG) & MIX_INIT_OGG) == 0)
        std::fprintf(stderr, "audio: Ogg Vorbis sounds cannot be decoded: %s\n", Mix_GetError());
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        const std::string error = Mix_GetError();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        deviceInUse = false;
        throw std::runtime_error("no audio device: " + error);
    }
    Mix_AllocateChannels(channelCount);
    for (auto& ended : channelEnded) ended.store(false);
    Mix_ChannelFinished(&onChannelFinished);
    mixer_ = std::make_shared<Mixer>();
}

SdlAudio::~SdlAudio() {
    // The callback goes first so that halting raises no flags, and `open` drops before the device
    // closes.
    Mix_ChannelFinished(nullptr);
    Mix_HaltChannel(-1);
    mixer_->open = false;
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    deviceInUse = false;
}

std::shared_ptr<Sound> SdlAudio::decode(const std::string& name, std::span<const std::byte> bytes) {
    probeSound(name, bytes);  // the decoders are never handed what the checks refuse
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    // The 1 lets the mixer free `rw`, also on failure. The chunk is converted to the device's
    // format, so its length is measured by the device's figures below.
    Mix_Chunk* chunk = rw ? Mix_LoadWAV_RW(rw, 1) : nullptr;
    if (!chunk) throw std::runtime_error(name + ": " + Mix_GetError());
    int rate = 0, channels = 0;
    Uint16 format = 0;
    Mix_QuerySpec(&rate, &format, &channels);
    const double frameBytes = channels * (SDL_AUDIO_BITSIZE(format) / 8.0);
    // At 44100 Hz in 16-bit stereo a frame is 4 bytes, so 176400 bytes last 1 second.
    const double duration = rate > 0 && frameBytes > 0 ? chunk->alen / (rate * frameBytes) : 0;
    return std::make_shared<ChunkSound>(name, duration, chunk);
}

std::shared_ptr<Playback> SdlAudio::create(const std::shared_ptr<Sound>& sound, bool looping, double volume) {
    return std::make_shared<ChannelPlayback>(sound, looping, volume, mixer_);
}

bool SdlAudio::start(Playback& playback) {
    auto& p = static_cast<ChannelPlayback&>(playback);
    const auto* sound = dynamic_cast<const ChunkSound*>(p.sound().get());
    if (!sound) return false;  // a sound this mixer did not decode
    // A channel is reused only after its end has been raised, so a late flag never hits a newcomer.
    const auto free = std::find(mixer_->owner.begin(), mixer_->owner.end(), nullptr);
    if (free == mixer_->owner.end()) return false;
    const int channel = static_cast<int>(free - mixer_->owner.begin());
    channelEnded[static_cast<std::size_t>(channel)].store(false);
    Mix_Volume(channel, mixerVolume(p.volume.get()));
    // The owner entry is written only after this succeeds, so a failed start leaves the channel
    // free.
    if (Mix_PlayChannel(channel, sound->chunk(), p.looping() ? -1 : 0) < 0) return false;
    // An earlier pauseAll() cannot have reached this new sound, so one started while hidden is
    // paused here.
    if (hidden()) Mix_Pause(channel);
    *free = &p;
    p.channel = channel;
    return true;
}

bool SdlAudio::advance(Playback& playback, double) {
    const auto& p = static_cast<ChannelPlayback&>(playback);
    return p.channel >= 0 && channelEnded[static_cast<std::size_t>(p.channel)].load();
}

void SdlAudio::pauseAll(bool paused) {
    if (paused)
        Mix_Pause(-1);
    else
        Mix_Resume(-1);
}

}  // namespace plat::sdl
