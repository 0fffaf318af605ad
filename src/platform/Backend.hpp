#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "platform/Geometry.hpp"
#include "platform/Image.hpp"
#include "platform/Signal.hpp"

namespace plat {

class Engine;
class Audio;

/// Straight (not premultiplied) colour, each part 0 to 1.
struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    friend bool operator==(const Color&, const Color&) = default;
    /// From 0xRRGGBB.
    static Color rgb(std::uint32_t hex, float alpha = 1) {
        return {((hex >> 16) & 0xff) / 255.0f, ((hex >> 8) & 0xff) / 255.0f, (hex & 0xff) / 255.0f, alpha};
    }
};

class TextureResource;

/// One textured (or, without texture, filled) parallelogram: the source rectangle's corners
/// top-left, top-right, bottom-right, bottom-left land on `corners` in target pixels.
struct Quad {
    const TextureResource* texture = nullptr;
    Rect source;  // texture pixels
    Vec2 corners[4];
    Color color;  // tint; its alpha is the quad's opacity
};

/// Pixels owned by a backend: a decoded picture or a blank texture that can be painted.
class TextureResource {
public:
    virtual ~TextureResource() = default;
    virtual int width() const = 0;
    virtual int height() const = 0;
    /// Blank textures made by the renderer can be drawn into.
    virtual bool paintable() const = 0;
    /// Source-over drawing, cut to `clip` (texture pixels). Only for paintable textures.
    virtual void paint(const Quad& q, const Rect& clip) = 0;
    /// Makes `area` (texture pixels) fully transparent. Only for paintable textures.
    virtual void clear(const Rect& area) = 0;
    virtual void dispose() = 0;
    virtual bool disposed() const = 0;
};

/// The backend's drawing device.
class Renderer {
public:
    virtual ~Renderer() = default;
    /// Decodes a PNG or JPEG picture; throws std::runtime_error naming `name` on failure.
    virtual std::shared_ptr<TextureResource> decodeImage(const std::string& name,
                                                         std::span<const std::byte> bytes) = 0;
    /// A picture from straight RGBA bytes, 4 per pixel, row by row.
    virtual std::shared_ptr<TextureResource> createImage(int w, int h,
                                                         std::span<const std::uint8_t> rgba) = 0;
    /// A fully transparent texture that can be drawn into.
    virtual std::shared_ptr<TextureResource> createBlank(int w, int h) = 0;

    /// Decodes PNG or JPEG bytes to straight RGBA, safe to call on any thread; with `keepPixels`
    /// false every row is still checked but only the size is given. Throws as decodeImage does.
    virtual Image decodePicture(const std::string& name, std::span<const std::byte> bytes,
                                bool keepPixels) const = 0;
    /// Whether adoptPicture wants a picture's pixels at once; a renderer that draws on the CPU
    /// fetches them from the source when it first draws the picture.
    virtual bool pixelsAtLoad() const { return true; }
    /// A texture of a picture decoded by decodePicture, holding its pixels when pixelsAtLoad().
    /// No CPU copy is kept: `source` gives the pixels again when the device has lost them.
    virtual std::shared_ptr<TextureResource> adoptPicture(const std::string& name, Image picture,
                                                          PictureSource source) = 0;

    /// A frame of the screen: begin, any number of quads in drawing order, end.
    virtual void beginFrame(int width, int height) = 0;
    virtual void draw(const Quad& q) = 0;
    virtual void endFrame() = 0;

    /// False while the GPU context is lost; painted textures lose their pixels then. Images are
    /// restored before it turns true again.
    Value<bool> gpuAvailable{true};
};

/// What a backend gives the engine.
class Backend {
public:
    virtual ~Backend() = default;
    virtual Renderer& renderer() = 0;
    /// Seconds of real time, monotonic, from 0 or more.
    virtual double now() = 0;
    /// Delivers pending OS events to the engine (presses, resizes, hide and show, ...).
    virtual void pollEvents(Engine& engine) = 0;
    /// Once per updated frame, after the scene: sound fades and completions.
    virtual void updateServices(double dt) { (void)dt; }
    /// The app was hidden or shown.
    virtual void setHidden(bool hidden) { (void)hidden; }
    /// Shows the rendered frame.
    virtual void present() {}
};

}  // namespace plat
