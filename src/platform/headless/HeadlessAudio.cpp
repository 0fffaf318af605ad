/*
 * Plays sounds as plain timers. Starting a playback only logs it; each advance adds update time
 * until the sound's duration is reached or finish has marked the playback ended.
 */
#include "platform/headless/HeadlessAudio.hpp"

#include <stdexcept>

namespace plat::headless {

namespace {

class TimedPlayback final : public Playback {
public:
    TimedPlayback(std::shared_ptr<Sound> sound, bool looping, double startVolume)
        : Playback(std::move(sound), looping, startVolume) {}

    double elapsed = 0;
    bool ended = false;

protected:
    void release() override {}
    void applyVolume(double) override {}
};

}  // namespace

std::shared_ptr<Sound> HeadlessAudio::decode(const std::string& name, std::span<const std::byte> bytes) {
    return std::make_shared<Sound>(name, probeSound(name, bytes).duration);
}

void HeadlessAudio::finish(Playback& playback) {
    auto* timed = dynamic_cast<TimedPlayback*>(&playback);
    if (!timed) throw std::invalid_argument("finish: not a playback of this sound system");
    if (playback.looping()) throw std::invalid_argument("finish: a looping playback never ends by itself");
    // Only sets the mark; advance reports it when next called.
    timed->ended = true;
}

std::shared_ptr<Playback> HeadlessAudio::create(const std::shared_ptr<Sound>& sound, bool looping,
                                                double volume) {
    return std::make_shared<TimedPlayback>(sound, looping, volume);
}

bool HeadlessAudio::start(Playback& playback) {
    // Copies the values, so later volume changes do not alter the log.
    started_.push_back({playback.sound()->name(), playback.looping(), playback.volume.get()});
    return true;
}

bool HeadlessAudio::advance(Playback& playback, double dt) {
    // Unchecked cast: it relies on create making only TimedPlayback objects.
    auto& timed = static_cast<TimedPlayback&>(playback);
    timed.elapsed += dt;
    // A looping playback keeps counting past its duration and is not ended here.
    if (!playback.looping() && timed.elapsed >= playback.sound()->duration()) timed.ended = true;
    return timed.ended;
}

}  // namespace plat::headless
