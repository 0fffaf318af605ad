/*
 * Crops, disposes and paints rectangles of shared backend pixels. A texture pairs a shared
 * resource with its own rectangle in it, and sub() makes further rectangles over the same
 * resource. Drawing shifts local coordinates into backend pixels and hands the resulting quad over
 * with this texture's rectangle as bounds. A destination that is not paintable throws; a paintable
 * one that is no longer valid is left alone.
 */
#include "platform/Texture.hpp"

#include <algorithm>
#include <stdexcept>

namespace plat {

Texture::Texture(std::shared_ptr<TextureResource> resource, std::string name)
    : resource_(std::move(resource)), name_(std::move(name)) {
    if (resource_) w_ = resource_->width(), h_ = resource_->height();
}

Texture::Texture(ViewToken, std::shared_ptr<TextureResource> r, std::string name, int x, int y, int w, int h)
    : resource_(std::move(r)), name_(std::move(name)), x_(x), y_(y), w_(w), h_(h), view_(true) {}

std::shared_ptr<Texture> Texture::sub(int x, int y, int w, int h) const {
    // Edges are clamped before the size is taken, so the view cannot reach neighbouring pixels. On
    // a 100 by 50 texture, sub(-10, 40, 30, 20) gives left 0, right 20, top 40, bottom 50: a 20 by
    // 10 view.
    int l = std::clamp(x, 0, w_), t = std::clamp(y, 0, h_);
    int r = std::clamp(x + std::max(w, 0), 0, w_), b = std::clamp(y + std::max(h, 0), 0, h_);
    return std::make_shared<Texture>(ViewToken{}, resource_, name_, x_ + l, y_ + t, r - l, b - t);
}

void Texture::dispose() {
    if (disposed_) return;
    disposed_ = true;
    if (!view_ && resource_) resource_->dispose();
}

void Texture::clear() {
    if (!paintable()) throw std::logic_error("texture \"" + name_ + "\" cannot be drawn into");
    if (valid()) resource_->clear(region());
}

void Texture::drawTexture(const Texture& src, double x, double y, double alpha) {
    if (!paintable()) throw std::logic_error("texture \"" + name_ + "\" cannot be drawn into");
    if (!valid() || !src.valid()) return;
    Quad q;
    q.texture = src.resource();
    q.source = src.region();
    // Adding this texture's offset makes (x, y) relative to a view's corner, not the backend
    // texture's.
    double l = x_ + x, t = y_ + y;
    q.corners[0] = {l, t};
    q.corners[1] = {l + src.width(), t};
    q.corners[2] = {l + src.width(), t + src.height()};
    q.corners[3] = {l, t + src.height()};
    q.color = {1, 1, 1, float(alpha)};
    paint(q);
}

void Texture::fillRect(double x, double y, double w, double h, Color c) {
    if (!paintable()) throw std::logic_error("texture \"" + name_ + "\" cannot be drawn into");
    if (!valid()) return;
    Quad q;
    double l = x_ + x, t = y_ + y;
    q.corners[0] = {l, t};
    q.corners[1] = {l + w, t};
    q.corners[2] = {l + w, t + h};
    q.corners[3] = {l, t + h};
    q.color = c;
    paint(q);
}

void Texture::paint(const Quad& q) {
    resource_->paint(q, region());
}

std::shared_ptr<Texture> makeBlankTexture(Renderer& r, int w, int h, std::string name) {
    return std::make_shared<Texture>(r.createBlank(std::max(w, 1), std::max(h, 1)), std::move(name));
}

}  // namespace plat
