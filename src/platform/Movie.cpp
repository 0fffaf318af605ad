/*
 * Plays frame animations from shared lists of timed pictures. A list turns its frame durations
 * into running end times; a sprite keeps only a position in seconds and searches the current frame
 * from it whenever size, rectangle or picture is needed. Updates move that position and wrap it at
 * the end.
 */
#include "platform/Movie.hpp"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "platform/Texture.hpp"

namespace plat {

FrameAnimation::FrameAnimation(std::string name, std::vector<AnimationFrame> frames)
    : name_(std::move(name)), frames_(std::move(frames)) {
    // With no frames, the last index computed in frameAt would wrap below 0.
    if (frames_.empty()) throw std::invalid_argument("animation \"" + name_ + "\" has no frames");
    ends_.reserve(frames_.size());
    for (const auto& f : frames_) {
        // A negative duration counts as 0, which keeps the end times in rising order for the
        // binary search.
        duration_ += std::max(0.0, f.duration);
        ends_.push_back(duration_);
    }
}

// Picks the first end time after `position`. Durations 1 and 2 give the ends 1 and 3: position 1
// gives frame 1, and position 3 finds no later end and is held at the last frame, also 1.
std::size_t FrameAnimation::frameAt(double position) const {
    auto it = std::upper_bound(ends_.begin(), ends_.end(), position);
    return std::min<std::size_t>(it - ends_.begin(), frames_.size() - 1);
}

AnimationSprite::AnimationSprite(std::shared_ptr<const FrameAnimation> animation)
    : animation_(std::move(animation)) {
    if (!animation_) throw std::invalid_argument("animation sprite without an animation");
}

void AnimationSprite::setPosition(double seconds) {
    // NaN is caught first because clamp would let it through.
    position_ = std::isnan(seconds) ? 0 : std::clamp(seconds, 0.0, duration());
}

double AnimationSprite::naturalWidth() const {
    const auto& t = animation_->frames()[frameIndex()].texture;
    return t ? t->width() : 0;
}

double AnimationSprite::naturalHeight() const {
    const auto& t = animation_->frames()[frameIndex()].texture;
    return t ? t->height() : 0;
}

Rect AnimationSprite::contentRect() const {
    const AnimationFrame& f = animation_->frames()[frameIndex()];
    return {-f.anchorX, -f.anchorY, naturalWidth(), naturalHeight()};
}

void AnimationSprite::draw(Canvas& canvas, const Affine2& world, double worldAlpha) const {
    const AnimationFrame& f = animation_->frames()[frameIndex()];
    if (!f.texture) return;
    Rect src{0, 0, double(f.texture->width()), double(f.texture->height())};
    canvas.image(*f.texture, src, {-f.anchorX, -f.anchorY, src.w, src.h}, world, worldAlpha);
}

void AnimationSprite::onUpdate(double dt) {
    Sprite::onUpdate(dt);
    if (paused) return;
    position_ += dt * speed;
    double d = duration();
    if (position_ > d) {
        // A duration of 3 and a position of 7.5 leave 1.5, with one signal for both laps. A
        // duration of 0 has its own case because fmod by 0 gives NaN.
        position_ = d > 0 ? std::fmod(position_, d) : 0;
        looped.emit();
    } else if (position_ < 0) {
        position_ = 0;
    }
}

void AnimationSprite::onDispose() {
    Sprite::onDispose();
    looped.disconnectAll();
}

void AnimationLibrary::add(const std::string& name, std::vector<AnimationFrame> frames) {
    // The animation is built before the map is touched, so an empty list throws and leaves an
    // earlier entry in place. Sprites already made keep the animation they hold.
    animations_[name] = std::make_shared<const FrameAnimation>(name, std::move(frames));
}

std::shared_ptr<const FrameAnimation> AnimationLibrary::find(const std::string& name) const {
    auto it = animations_.find(name);
    return it == animations_.end() ? nullptr : it->second;
}

std::shared_ptr<AnimationSprite> AnimationLibrary::create(const std::string& name) const {
    auto a = find(name);
    if (!a) throw std::runtime_error("Missing symbol \"" + name + "\"");
    return std::make_shared<AnimationSprite>(std::move(a));
}

}  // namespace plat
