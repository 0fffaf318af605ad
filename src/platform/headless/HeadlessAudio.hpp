#pragma once
// Sound without a device: each playback of a sound ends after its length of update time.
#include <string>
#include <vector>

#include "platform/Audio.hpp"

namespace plat::headless {

class HeadlessAudio final : public Audio {
public:
    struct Started {
        std::string sound;
        bool looping;
        double volume;  // at the start
    };

    /// Reads the sound's length from its WAV or Ogg Vorbis headers.
    std::shared_ptr<Sound> decode(const std::string& name, std::span<const std::byte> bytes) override;

    /// Ends a one-shot playback as if its sound had run out; the next update raises it.
    void finish(Playback& playback);

    /// Every playback started, in order.
    const std::vector<Started>& started() const { return started_; }

protected:
    std::shared_ptr<Playback> create(const std::shared_ptr<Sound>& sound, bool looping,
                                     double volume) override;
    bool start(Playback& playback) override;
    bool advance(Playback& playback, double dt) override;
    void pauseAll(bool) override {}

private:
    std::vector<Started> started_;
};

}  // namespace plat::headless
