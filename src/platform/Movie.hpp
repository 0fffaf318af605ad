#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/Sprite.hpp"

namespace plat {

/// One picture of a frame animation; (anchorX, anchorY) is the point of the picture drawn at the
/// animation's origin.
struct AnimationFrame {
    std::shared_ptr<Texture> texture;
    double anchorX = 0, anchorY = 0;
    double duration = 1.0 / 30;  // seconds
};

/// An immutable named list of frames.
class FrameAnimation {
public:
    FrameAnimation(std::string name, std::vector<AnimationFrame> frames);
    const std::string& name() const { return name_; }
    const std::vector<AnimationFrame>& frames() const { return frames_; }
    double duration() const { return duration_; }
    /// The frame whose time span holds `position`; the last one from its start on.
    std::size_t frameAt(double position) const;

private:
    std::string name_;
    std::vector<AnimationFrame> frames_;
    std::vector<double> ends_;  // end time of each frame
    double duration_ = 0;
};

/// A looping frame animation played forward at a speed factor. When the position passes the
/// duration it wraps by the remainder and then raises `looped` once.
class AnimationSprite : public Sprite {
public:
    explicit AnimationSprite(std::shared_ptr<const FrameAnimation> animation);

    double position() const { return position_; }
    /// Kept within 0 and the duration; the duration shows the last frame.
    void setPosition(double seconds);
    double duration() const { return animation_->duration(); }
    std::size_t frameIndex() const { return animation_->frameAt(position_); }
    const FrameAnimation& animation() const { return *animation_; }

    double speed = 1;
    bool paused = false;
    Signal<> looped;

    double naturalWidth() const override;
    double naturalHeight() const override;
    /// The current frame's picture, placed at minus its anchor.
    Rect contentRect() const override;
    void draw(Canvas& canvas, const Affine2& world, double worldAlpha) const override;
    void onUpdate(double dt) override;
    void onDispose() override;

private:
    std::shared_ptr<const FrameAnimation> animation_;
    double position_ = 0;
};

/// Frame animations by name.
class AnimationLibrary {
public:
    /// Registers (or replaces) an animation. Throws std::invalid_argument for an empty frame list.
    void add(const std::string& name, std::vector<AnimationFrame> frames);
    bool has(const std::string& name) const { return animations_.count(name) != 0; }
    /// A new sprite playing the animation from its first frame; throws std::runtime_error
    /// "Missing symbol ..." naming the symbol if there is none of that name.
    std::shared_ptr<AnimationSprite> create(const std::string& name) const;
    std::shared_ptr<const FrameAnimation> find(const std::string& name) const;

private:
    std::map<std::string, std::shared_ptr<const FrameAnimation>, std::less<>> animations_;
};

}  // namespace plat
