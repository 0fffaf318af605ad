#pragma once
// Sound on SDL2_mixer: every sound a decoded chunk, every playback a mixer channel.
#include <memory>

#include "platform/Audio.hpp"

namespace plat::sdl {

class SdlAudio final : public Audio {
public:
    static constexpr int channelCount = 64;

    /// Opens the audio device; throws std::runtime_error when there is none. One at a time.
    SdlAudio();
    ~SdlAudio() override;

    std::shared_ptr<Sound> decode(const std::string& name, std::span<const std::byte> bytes) override;

    struct Mixer;  // channel owners, shared with the playbacks so they may outlive the device

protected:
    std::shared_ptr<Playback> create(const std::shared_ptr<Sound>& sound, bool looping,
                                     double volume) override;
    bool start(Playback& playback) override;
    bool advance(Playback& playback, double dt) override;
    void pauseAll(bool paused) override;

private:
    std::shared_ptr<Mixer> mixer_;
};

}  // namespace plat::sdl
