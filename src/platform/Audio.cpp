/*
 * Takes sound playbacks from their start to their completion over a device backend. Playbacks that
 * start join active_, and each update while shown advances their volumes first, then the sounds,
 * and completes those that ended. The complete flag, not membership in active_, tells whether a
 * playback still counts.
 */
#include "platform/Audio.hpp"

#include <algorithm>
#include <stdexcept>

namespace plat {

Playback::Playback(std::shared_ptr<Sound> sound, bool looping, double initialVolume)
    : volume(initialVolume), sound_(std::move(sound)), looping_(looping) {
    volume.changed.connect([this](double now, double) {
        if (started_ && !complete.get()) applyVolume(now);
    });
}

void Playback::dispose() {
    if (complete.get()) return;
    // Released before the flag is set, so listeners of complete find the sound already stopped.
    if (started_) release();
    complete.set(true);
}

Audio::~Audio() = default;

std::shared_ptr<Playback> Audio::begin(const std::shared_ptr<Sound>& sound, bool looping, double volume) {
    if (!sound) throw std::invalid_argument("a playback needs a sound");
    std::shared_ptr<Playback> playback = create(sound, looping, volume);
    if (!start(*playback)) {
        playback->complete.set(true);  // nobody listens yet
        return playback;
    }
    playback->started_ = true;
    active_.push_back(playback);
    return playback;
}

std::shared_ptr<Playback> Audio::play(const std::shared_ptr<Sound>& sound, double volume) {
    return begin(sound, false, volume);
}

std::shared_ptr<Playback> Audio::loop(const std::shared_ptr<Sound>& sound, double volume) {
    return begin(sound, true, volume);
}

void Audio::update(double dt) {
    if (hidden_) return;
    // Listeners may start or dispose playbacks; those started now wait for the next update.
    const std::vector<std::shared_ptr<Playback>> playing = active_;
    for (const auto& p : playing)
        if (!p->complete.get()) p->volume.update(dt);
    for (const auto& p : playing) {
        // The flag is read again because a listener run earlier in this update may have disposed
        // the playback, and release must run only once.
        if (p->complete.get() || !advance(*p, dt)) continue;
        p->release();
        p->complete.set(true);
    }
    std::erase_if(active_, [](const std::shared_ptr<Playback>& p) { return p->complete.get(); });
}

void Audio::setHidden(bool hidden) {
    if (hidden == hidden_) return;
    hidden_ = hidden;
    pauseAll(hidden);
}

// Counts by flag, since a disposed playback stays in active_ until the next update while shown.
std::size_t Audio::activeCount() const {
    return static_cast<std::size_t>(
        std::count_if(active_.begin(), active_.end(), [](const auto& p) { return !p->complete.get(); }));
}

}  // namespace plat
