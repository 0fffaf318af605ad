#pragma once
// Sounds, their playbacks and the sound system that drives them once per frame.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/Animated.hpp"
#include "platform/Signal.hpp"

namespace plat {

/// A decoded sound.
class Sound {
public:
    Sound(std::string name, double duration) : name_(std::move(name)), duration_(duration) {}
    virtual ~Sound() = default;
    Sound(const Sound&) = delete;
    Sound& operator=(const Sound&) = delete;

    const std::string& name() const { return name_; }
    double duration() const { return duration_; }  // seconds

private:
    std::string name_;
    double duration_;
};

/// One playing instance of a sound. Its volume is advanced by the sound system's update; a volume
/// above 1 is kept in the value and rendered at full volume.
class Playback {
public:
    virtual ~Playback() = default;
    Playback(const Playback&) = delete;
    Playback& operator=(const Playback&) = delete;

    AnimatedNumber volume;
    /// True once a one-shot playback has ended, or once any playback is disposed.
    Value<bool> complete;

    const std::shared_ptr<Sound>& sound() const { return sound_; }
    bool looping() const { return looping_; }

    /// Stops and releases it; marks it complete and notifies inside this call. Nothing happens
    /// to a playback that is already complete.
    void dispose();

protected:
    Playback(std::shared_ptr<Sound> sound, bool looping, double volume);
    /// Stops the sound on the device; called once, by dispose or by the end of the sound.
    virtual void release() = 0;
    /// Hands the current volume to the device.
    virtual void applyVolume(double volume) = 0;

private:
    friend class Audio;
    std::shared_ptr<Sound> sound_;
    bool looping_;
    bool started_ = false;
};

/// The sound system. Completions of one-shot playbacks are raised during update, on the game's
/// thread; playbacks pause while the app is hidden.
class Audio {
public:
    virtual ~Audio();

    /// Decodes a sound file; throws std::runtime_error naming `name` and the fault.
    virtual std::shared_ptr<Sound> decode(const std::string& name, std::span<const std::byte> bytes) = 0;

    /// Plays once from the start. A playback that cannot start is complete at once.
    std::shared_ptr<Playback> play(const std::shared_ptr<Sound>& sound, double volume = 1);
    /// Plays again and again until disposed.
    std::shared_ptr<Playback> loop(const std::shared_ptr<Sound>& sound, double volume = 1);

    /// Once per frame: advances volumes and raises the completions of playbacks that ended.
    void update(double dt);
    void setHidden(bool hidden);
    bool hidden() const { return hidden_; }

    /// Playbacks neither complete nor disposed.
    std::size_t activeCount() const;

protected:
    /// A backend playback object, not yet started.
    virtual std::shared_ptr<Playback> create(const std::shared_ptr<Sound>& sound, bool looping,
                                             double volume) = 0;
    /// Starts it on the device (paused when `hidden`); false when it could not start.
    virtual bool start(Playback& playback) = 0;
    /// Advances a started, incomplete playback by dt; true once its sound has ended.
    virtual bool advance(Playback& playback, double dt) = 0;
    virtual void pauseAll(bool paused) = 0;

private:
    std::shared_ptr<Playback> begin(const std::shared_ptr<Sound>& sound, bool looping, double volume);

    std::vector<std::shared_ptr<Playback>> active_;
    bool hidden_ = false;
};

/// What a sound file's headers tell without decoding it: its kind and length.
struct SoundInfo {
    enum class Format { Wav, Ogg };
    Format format;
    int channels;
    int sampleRate;
    double duration;  // seconds
};

/// Longest sound accepted, in seconds.
constexpr double maxSoundSeconds = 900;

/// Reads a WAV (PCM or float) or Ogg Vorbis file's length, checking its structure (every Ogg
/// page's checksum and the Vorbis identification header) and that the game can play it: one or
/// two channels, a usual sample rate, a length of at most `maxSoundSeconds`. Sounds are decoded
/// only once this check passed. Throws std::runtime_error naming `name` and the fault.
SoundInfo probeSound(const std::string& name, std::span<const std::byte> bytes);

/// The checksum an Ogg page carries, over the whole page with its checksum field read as zero.
std::uint32_t oggPageCrc(std::span<const std::byte> page);

}  // namespace plat
