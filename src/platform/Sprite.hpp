#pragma once
#include <memory>
#include <optional>

#include "platform/Animated.hpp"
#include "platform/Backend.hpp"
#include "platform/Geometry.hpp"
#include "platform/Node.hpp"
#include "platform/Signal.hpp"

namespace plat {

class Sprite;
class Texture;

/// A press, in stage pixels. Listeners stop its bubbling with stop().
struct PointerEvent {
    double x = 0, y = 0;
    Sprite* target = nullptr;   // the sprite under the point, if any
    Sprite* current = nullptr;  // the sprite whose listeners run now
    bool stopped = false;
    void stop() { stopped = true; }
};

/// Where sprites draw: turns local rectangles into quads for the renderer.
class Canvas {
public:
    explicit Canvas(Renderer& r) : renderer_(r) {}
    /// The rectangle `src` of `tex` (its own pixels) drawn onto local rectangle `dst` through `m`.
    void image(const Texture& tex, const Rect& src, const Rect& dst, const Affine2& m, double alpha);
    void fill(const Rect& dst, const Affine2& m, Color c, double alpha);

private:
    Renderer& renderer_;
};

/// The display part of a node: transform, opacity, visibility and input. A plain Sprite draws
/// nothing and has no size; its kinds draw pictures, fills, text and animations.
class Sprite : public Component {
public:
    Sprite() = default;

    AnimatedNumber x, y;
    AnimatedNumber scaleX{1}, scaleY{1};
    AnimatedNumber rotation;  // degrees, clockwise on screen
    AnimatedNumber alpha{1};
    AnimatedNumber anchorX, anchorY;  // own unscaled pixels, the point placed at (x, y)
    bool visible = true;
    bool pointerEnabled = true;
    bool pixelSnapping = true;  // draw at whole stage pixels

    /// Presses on this sprite or, by bubbling, on a sprite below it in the tree.
    Signal<PointerEvent&> pointerDown;

    virtual double naturalWidth() const { return 0; }
    virtual double naturalHeight() const { return 0; }
    /// What the sprite covers in its local space after the anchor shift; hit tests and bounds use it.
    virtual Rect contentRect() const { return {0, 0, naturalWidth(), naturalHeight()}; }
    /// Draws the sprite itself (not its children) through the world matrix.
    virtual void draw(Canvas& canvas, const Affine2& world, double worldAlpha) const {
        (void)canvas, (void)world, (void)worldAlpha;
    }

    Sprite& setXY(double px, double py);
    Sprite& setScale(double s);
    Sprite& setScaleXY(double sx, double sy);
    Sprite& setAnchor(double ax, double ay);
    /// Anchor at half the natural width and height.
    Sprite& centerAnchor();
    Sprite& setAlpha(double a);
    Sprite& setRotation(double degrees);

    /// T(x, y) R(rotation) S(scaleX, scaleY) T(-anchor).
    Affine2 localMatrix() const;

    void onUpdate(double dt) override;
    void onDispose() override;
    std::type_index kind() const final { return typeid(Sprite); }
};

/// A texture drawn from (0, 0) to its size.
class ImageSprite : public Sprite {
public:
    explicit ImageSprite(std::shared_ptr<Texture> t = nullptr) : texture(std::move(t)) {}
    std::shared_ptr<Texture> texture;
    double naturalWidth() const override;
    double naturalHeight() const override;
    void draw(Canvas& canvas, const Affine2& world, double worldAlpha) const override;
};

/// A solid rectangle.
class FillSprite : public Sprite {
public:
    FillSprite(Color c, double w, double h) : color(c), width_(w), height_(h) {}
    Color color;
    void setSize(double w, double h) { width_ = w, height_ = h; }
    void setWidth(double w) { width_ = w; }
    void setHeight(double h) { height_ = h; }
    double naturalWidth() const override { return width_; }
    double naturalHeight() const override { return height_; }
    void draw(Canvas& canvas, const Affine2& world, double worldAlpha) const override;

private:
    double width_, height_;
};

/// Smallest rectangle in the space of the node's parent holding the content of every sprite of
/// positive natural size in the subtree, visible or not. None when there is none.
std::optional<Rect> bounds(const Node& node);

/// World matrix of a node's local space (after its own sprite's transform), from the tree's top.
Affine2 worldMatrix(const Node& node);

}  // namespace plat
