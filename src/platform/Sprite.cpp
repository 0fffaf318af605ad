/*
 * Turns sprite properties into matrices and textured or plain quads for the renderer, and measures
 * node trees. localMatrix() is the one place where position, scale, rotation and anchor combine;
 * bounds() and worldMatrix() chain its results through the tree. The draw() methods receive a
 * finished world matrix and alpha and pass them to Canvas, which skips what would be invisible.
 */
#include "platform/Sprite.hpp"

#include "platform/Texture.hpp"

namespace plat {

void Canvas::image(const Texture& tex, const Rect& src, const Rect& dst, const Affine2& m, double alpha) {
    if (!tex.valid() || alpha <= 0 || src.w <= 0 || src.h <= 0) return;
    Quad q;
    q.texture = tex.resource();
    Rect reg = tex.region();
    // src is relative to the texture's region, while the quad addresses the whole resource: a
    // region at (100, 50) with src at (10, 0) reads from (110, 50).
    q.source = {reg.x + src.x, reg.y + src.y, src.w, src.h};
    q.corners[0] = m.apply({dst.x, dst.y});
    q.corners[1] = m.apply({dst.right(), dst.y});
    q.corners[2] = m.apply({dst.right(), dst.bottom()});
    q.corners[3] = m.apply({dst.x, dst.bottom()});
    q.color = {1, 1, 1, float(alpha)};
    renderer_.draw(q);
}

void Canvas::fill(const Rect& dst, const Affine2& m, Color c, double alpha) {
    float a = float(c.a * alpha);
    if (a <= 0 || dst.w <= 0 || dst.h <= 0) return;
    Quad q;
    q.corners[0] = m.apply({dst.x, dst.y});
    q.corners[1] = m.apply({dst.right(), dst.y});
    q.corners[2] = m.apply({dst.right(), dst.bottom()});
    q.corners[3] = m.apply({dst.x, dst.bottom()});
    q.color = {c.r, c.g, c.b, a};
    renderer_.draw(q);
}

Sprite& Sprite::setXY(double px, double py) {
    x.set(px), y.set(py);
    return *this;
}
Sprite& Sprite::setScale(double s) {
    return setScaleXY(s, s);
}
Sprite& Sprite::setScaleXY(double sx, double sy) {
    scaleX.set(sx), scaleY.set(sy);
    return *this;
}
Sprite& Sprite::setAnchor(double ax, double ay) {
    anchorX.set(ax), anchorY.set(ay);
    return *this;
}
// Uses the natural size at the time of the call; a texture changed later does not move the anchor.
Sprite& Sprite::centerAnchor() {
    return setAnchor(naturalWidth() / 2, naturalHeight() / 2);
}
Sprite& Sprite::setAlpha(double a) {
    alpha.set(a);
    return *this;
}
Sprite& Sprite::setRotation(double degrees) {
    rotation.set(degrees);
    return *this;
}

Affine2 Sprite::localMatrix() const {
    Affine2 r = Affine2::rotation(rotation.get());
    double sx = scaleX.get(), sy = scaleY.get();
    Affine2 m{r.a * sx, r.b * sx, r.c * sy, r.d * sy, 0, 0};
    double ax = anchorX.get(), ay = anchorY.get();
    // Solves for the translation that puts the anchor at (x, y). With scale 2, no rotation, anchor
    // (10, 5) and position (100, 100), it is (80, 90), and the anchor lands at 80 + 2 * 10 = 100
    // and 90 + 2 * 5 = 100.
    m.tx = x.get() - (m.a * ax + m.c * ay);
    m.ty = y.get() - (m.b * ax + m.d * ay);
    return m;
}

void Sprite::onUpdate(double dt) {
    x.update(dt);
    y.update(dt);
    scaleX.update(dt);
    scaleY.update(dt);
    rotation.update(dt);
    alpha.update(dt);
    anchorX.update(dt);
    anchorY.update(dt);
}

void Sprite::onDispose() {
    // Ending the tweens ends the runner steps that wait on them.
    for (AnimatedNumber* v : {&x, &y, &scaleX, &scaleY, &rotation, &alpha, &anchorX, &anchorY}) {
        // Setting the current value ends the tween without a visible jump.
        if (v->animating()) v->set(v->get());
    }
    pointerDown.disconnectAll();
}

double ImageSprite::naturalWidth() const {
    return texture ? texture->width() : 0;
}
double ImageSprite::naturalHeight() const {
    return texture ? texture->height() : 0;
}

void ImageSprite::draw(Canvas& canvas, const Affine2& world, double worldAlpha) const {
    if (!texture) return;
    Rect r{0, 0, double(texture->width()), double(texture->height())};
    canvas.image(*texture, r, r, world, worldAlpha);
}

void FillSprite::draw(Canvas& canvas, const Affine2& world, double worldAlpha) const {
    canvas.fill({0, 0, width_, height_}, world, color, worldAlpha);
}

namespace {
// A node without a sprite hands its parent's matrix on unchanged. A sprite without area adds no
// rectangle but still transforms its children.
void collectBounds(const Node& node, const Affine2& parent, std::optional<Rect>& out) {
    Affine2 m = parent;
    if (const Sprite* s = node.sprite()) {
        m = parent * s->localMatrix();
        if (s->naturalWidth() > 0 && s->naturalHeight() > 0) {
            Rect r = m.mapRect(s->contentRect());
            out = out ? out->united(r) : r;
        }
    }
    for (const auto& c : node.children()) collectBounds(*c, m, out);
}
}  // namespace

// The result includes the node's own transform but not its ancestors', so it is in the parent's
// coordinates. It is empty when no sprite in the tree has an area.
std::optional<Rect> bounds(const Node& node) {
    std::optional<Rect> out;
    collectBounds(node, Affine2{}, out);
    return out;
}

Affine2 worldMatrix(const Node& node) {
    Affine2 m;
    // Climbs to the root, multiplying each ancestor on the left so that the node's own transform
    // applies first.
    for (const Node* n = &node; n; n = n->parent())
        if (const Sprite* s = n->sprite()) m = s->localMatrix() * m;
    return m;
}

}  // namespace plat
