/*
 * Plays named frame clips at 30 frames per second by putting the current frame's sprite on its own
 * node. Starting a movie resets time, pause, end mode and frame listeners; each update advances
 * the time, picks the frame and either loops or stops on the last one with a callback. Listeners
 * and callbacks may start another movie, so a count of starts tells the update whether its movie
 * is still current.
 */
#include "helper/MovieController.hpp"

#include <cmath>
#include <stdexcept>

#include "core/Game.hpp"
#include "data/MyLibrary.hpp"
#include "platform/Movie.hpp"
#include "platform/Sprite.hpp"

MovieController::MovieController(const std::vector<std::string>& movieNames, const std::string& firstMovie)
    : _root(plat::Node::make("movie")) {
    for (const std::string& name : movieNames) nameToClip[name] = Game::library->getSpritesForAnim(name);
    playMovie(firstMovie);
}

void MovieController::playMovie(const std::string& name) {
    auto it = nameToClip.find(name);
    if (it == nameToClip.end()) throw std::runtime_error("MovieController has no movie \"" + name + "\"");
    ++movieCount_;
    frameSignal.disconnectAll();
    position = 0;
    paused = false;
    _stopAtEnd = false;
    callback = nullptr;
    currentMovie = &it->second;
    currentMovieName = name;
    frame = 0;
    show(0);
    place();
}

void MovieController::playOnce(const std::string& name, std::function<void()> done) {
    // Order matters: playMovie clears the end mode and callback that stopAtEnd then sets.
    playMovie(name);
    stopAtEnd(std::move(done));
}

void MovieController::stopAtEnd(std::function<void()> done) {
    _stopAtEnd = true;
    callback = std::move(done);
}

void MovieController::setPosition(double seconds) {
    position = seconds;
    // A zero step picks the frame for the new position without advancing the script or the tweens;
    // while paused, the position is only stored.
    onUpdate(0);
}

void MovieController::playSpriteOnce(plat::AnimationSprite& sprite, bool stopAtEnd) {
    sprite.paused = false;
    plat::AnimationSprite* target = &sprite;  // the listener lives in the sprite's own signal
    sprite.looped.connectOnce([target, stopAtEnd] {
        target->setPosition(stopAtEnd ? target->duration() : 0);
        target->paused = true;
    });
}

void MovieController::onAdded() {
    owner()->addChild(_root);
}

void MovieController::onRemoved() {
    if (_root->parent() == owner()) _root->detach();
}

void MovieController::onUpdate(double dt) {
    if (!paused) {
        const auto count = static_cast<std::int32_t>(currentMovie->size());
        const double length = count / 30.0;
        position += dt;
        const bool ended = position >= length;
        // 30 frames last 1 s, so 1.25 wraps to 0.25 and gives frame 7.
        if (ended) position = std::fmod(position, length);
        auto f = static_cast<std::int32_t>(std::floor(position * 30));
        if (f >= count) f = count - 1;
        const bool stop = ended && _stopAtEnd;
        if (stop) {
            // Half a frame before the end: with 30 frames, 0.9833 * 30 = 29.5 floors to the last
            // frame, 29.
            position = length - 1.0 / 60;
            paused = true;
            f = count - 1;
        }
        const unsigned movie = movieCount_;
        if (f != frame) {
            frame = f;
            frameSignal.emit(f);
            // A listener may have called playMovie; f would then index the wrong clip.
            if (movie == movieCount_) show(f);
        }
        if (stop && movie == movieCount_) {
            _stopAtEnd = false;
            // Moved out and cleared first, so the callback can start a movie with a callback of
            // its own without losing it.
            auto done = std::move(callback);
            callback = nullptr;
            if (done) done();
        }
    }
    if (dt != 0) {
        script.update(dt);
        x.update(dt);
        y.update(dt);
        place();
    }
}

void MovieController::show(std::int32_t index) {
    currentSprite = (*currentMovie)[static_cast<std::size_t>(index)];
    _root->add(currentSprite);
}

void MovieController::place() {
    currentSprite->setXY(x.get(), y.get() + offsetY);
}
