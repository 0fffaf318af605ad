#pragma once
#include <memory>
#include <string>

#include "platform/Backend.hpp"

namespace plat {

/// A picture, or a rectangle of one (a view sharing its pixels). Sprites never dispose the
/// textures they show; drawing a disposed texture draws nothing.
class Texture {
    struct ViewToken {};

public:
    /// The whole of a backend texture.
    explicit Texture(std::shared_ptr<TextureResource> resource, std::string name = {});
    /// A view; made by sub().
    Texture(ViewToken, std::shared_ptr<TextureResource> r, std::string name, int x, int y, int w, int h);

    int width() const { return w_; }
    int height() const { return h_; }
    const std::string& name() const { return name_; }

    /// A view of the rectangle (x, y, w, h) in this texture's own pixels, cut to this texture.
    std::shared_ptr<Texture> sub(int x, int y, int w, int h) const;

    /// Disposing the whole texture invalidates every view of it; disposing a view only the view.
    void dispose();
    bool valid() const { return !disposed_ && resource_ && !resource_->disposed(); }

    /// Blank textures (made by the renderer) can be drawn into; the rest throws std::logic_error.
    bool paintable() const { return resource_ && resource_->paintable(); }
    void clear();
    /// Draws `src` whole and unscaled with its top-left at (x, y); what falls outside is cut off.
    void drawTexture(const Texture& src, double x, double y, double alpha = 1);
    void fillRect(double x, double y, double w, double h, Color c);

    TextureResource* resource() const { return resource_.get(); }
    /// This texture's rectangle in the backend texture's pixels.
    Rect region() const { return {double(x_), double(y_), double(w_), double(h_)}; }

private:
    void paint(const Quad& q);

    std::shared_ptr<TextureResource> resource_;
    std::string name_;
    int x_ = 0, y_ = 0, w_ = 0, h_ = 0;
    bool view_ = false;
    bool disposed_ = false;
};

/// A fresh blank texture of the given size from the renderer.
std::shared_ptr<Texture> makeBlankTexture(Renderer& r, int w, int h, std::string name = {});

}  // namespace plat
