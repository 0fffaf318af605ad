#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Sprite.hpp"

namespace plat {

/// A bitmap font read from the plain-text descriptor form (info, common, page, char, kerning).
class BitmapFont {
public:
    struct Glyph {
        int x = 0, y = 0, width = 0, height = 0;
        int xoffset = 0, yoffset = 0, xadvance = 0;
        int page = 0;
    };
    /// Finds a page picture by its file name as written in the descriptor (e.g. "font_0.png").
    using PageLookup = std::function<std::shared_ptr<Texture>(const std::string& file)>;

    /// Throws std::runtime_error naming `name`, the line and the fault.
    static std::shared_ptr<BitmapFont> parse(const std::string& name, std::string_view text,
                                             const PageLookup& pages);

    const std::string& name() const { return name_; }
    int lineHeight() const { return lineHeight_; }
    int base() const { return base_; }
    const Glyph* glyph(std::uint32_t codepoint) const;
    int kerning(std::uint32_t first, std::uint32_t second) const;
    const Texture* page(int index) const;

private:
    std::string name_;
    int lineHeight_ = 0, base_ = 0;
    std::map<std::uint32_t, Glyph> glyphs_;
    std::map<std::pair<std::uint32_t, std::uint32_t>, int> kerning_;
    std::vector<std::shared_ptr<Texture>> pages_;
};

/// Where each line sits against the origin's x.
enum class TextAlign { Left, Center, Right };
/// "center" and "right"; anything else is left.
TextAlign parseTextAlign(std::string_view s);

/// Bitmap-font text. The first line's top is at the origin; a line break starts a new line.
class TextSprite : public Sprite {
public:
    TextSprite(std::shared_ptr<const BitmapFont> font, std::string text = {},
               TextAlign align = TextAlign::Left);

    void setText(std::string text);
    const std::string& text() const { return text_; }
    void setAlign(TextAlign a);
    TextAlign align() const { return align_; }

    /// Widest line by the number of lines times the line height.
    double naturalWidth() const override { return width_; }
    double naturalHeight() const override { return height_; }
    Rect contentRect() const override { return {left_, 0, width_, height_}; }
    void draw(Canvas& canvas, const Affine2& world, double worldAlpha) const override;

private:
    struct Placed {
        const BitmapFont::Glyph* glyph;
        double x, y;
    };
    void layout();

    std::shared_ptr<const BitmapFont> font_;
    std::string text_;
    TextAlign align_;
    std::vector<Placed> placed_;
    double width_ = 0, height_ = 0, left_ = 0;
};

}  // namespace plat
