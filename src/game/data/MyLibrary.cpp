/*
 * Cuts sheet pictures into named symbols and makes new sprites of them on request. Both
 * constructors run build, which fetches one picture per sheet and sorts its records: a single
 * frame makes a still, any other count an animation. An animation is kept twice, as timed frames
 * in library and as separate pictures in animSymbols. The lookups only read these maps, and the
 * pictures are asked for during construction alone.
 */
#include "data/MyLibrary.hpp"

#include <stdexcept>

#include "Main.hpp"
#include "platform/Assets.hpp"
#include "platform/Sprite.hpp"
#include "platform/Texture.hpp"

namespace {

// The search runs from the right, so "a.b.Box" gives "Box"; a name without a dot is kept whole.
std::string symbolName(const std::string& recordName) {
    const auto dot = recordName.rfind('.');
    return dot == std::string::npos ? recordName : recordName.substr(dot + 1);
}

// The frame's rectangle of the sheet picture; a rectangle reaching outside it is a damaged sheet.
std::shared_ptr<plat::Texture> cut(const plat::Texture& sheet, const SpriteData& f,
                                   const std::string& symbol) {
    // The sum is made in long long so that a large x plus width cannot overflow. Touching the edge
    // is allowed: in a picture 128 wide, x 98 with width 30 ends at 128 and passes, while x 99 is
    // refused.
    if (f.x + static_cast<long long>(f.width) > sheet.width() ||
        f.y + static_cast<long long>(f.height) > sheet.height()) {
        throw std::runtime_error("picture \"" + sheet.name() + "\": the frame of \"" + symbol + "\" at (" +
                                 std::to_string(f.x) + ", " + std::to_string(f.y) + ") size " +
                                 std::to_string(f.width) + " x " + std::to_string(f.height) +
                                 " lies outside the picture's " + std::to_string(sheet.width()) + " x " +
                                 std::to_string(sheet.height()));
    }
    return sheet.sub(f.x, f.y, f.width, f.height);
}

MyBitmapSymbol bitmap(const std::string& name, const plat::Texture& sheet, const SpriteData& f,
                      double scale) {
    MyBitmapSymbol s;
    s.name = name;
    s.texture = cut(sheet, f, name);
    s.scale = scale;
    // The sheet holds the anchor with the opposite sign: a stored -12 becomes 12 image pixels, the
    // form setAnchor takes.
    s.anchorX = -f.anchorX;
    s.anchorY = -f.anchorY;
    return s;
}

}  // namespace

std::shared_ptr<plat::ImageSprite> MyBitmapSymbol::createSprite() const {
    auto sprite = std::make_shared<plat::ImageSprite>(texture);
    sprite->setAnchor(anchorX, anchorY);
    sprite->setScale(scale);
    return sprite;
}

std::vector<std::shared_ptr<plat::ImageSprite>> MyAnimSymbol::create() const {
    std::vector<std::shared_ptr<plat::ImageSprite>> sprites;
    for (const MyBitmapSymbol& frame : symbols) {
        auto sprite = frame.createSprite();
        // Overrides the scale createSprite took from the frame. build gives both the same value,
        // but the animation's own scale decides.
        sprite->setScale(scale);
        sprites.push_back(std::move(sprite));
    }
    return sprites;
}

MyLibrary::MyLibrary(const std::vector<SpriteSheetData>& sheets, const std::string& prefix) {
    // The lambda runs inside this constructor, so Main::pack must be loaded before a library is
    // built this way.
    build(sheets, prefix, [](const std::string& name) { return Main::pack->texture(name); });
}

MyLibrary::MyLibrary(const std::vector<SpriteSheetData>& sheets, const std::string& prefix,
                     const PictureSource& pictures) {
    build(sheets, prefix, pictures);
}

void MyLibrary::build(const std::vector<SpriteSheetData>& sheets, const std::string& prefix,
                      const PictureSource& pictures) {
    for (const SpriteSheetData& sheet : sheets) {
        const std::shared_ptr<plat::Texture> picture = pictures(prefix + sheet.textureName);
        for (const AnimationData& record : sheet.animations) {
            const std::string name = symbolName(record.name);
            // The stored scale is inverted for drawing: a record stored at scale 2 is drawn at 1 /
            // 2 = 0.5.
            const double scale = 1 / record.scale;
            if (record.frames.size() == 1) {
                symbols[name] = bitmap(name, *picture, record.frames[0], scale);
                continue;
            }
            std::vector<plat::AnimationFrame> frames;
            MyAnimSymbol anim;
            anim.scale = scale;
            for (const SpriteData& f : record.frames) {
                MyBitmapSymbol frame = bitmap(name, *picture, f, scale);
                // The frame's values are copied here before the move below takes them; both forms
                // of the animation then share one texture.
                frames.push_back({frame.texture, frame.anchorX, frame.anchorY, 1.0 / 30});
                anim.symbols.push_back(std::move(frame));
            }
            library.add(name, std::move(frames));
            nameToScale[name] = scale;
            animSymbols[name] = std::move(anim);
        }
    }
}

std::shared_ptr<plat::Sprite> MyLibrary::getGraphics(const std::string& name) const {
    // Stills come first, so a name held both as a still and as an animation gives the still.
    if (auto it = symbols.find(name); it != symbols.end()) return it->second.createSprite();
    auto sprite = library.create(name);
    // The scale is kept outside library and has to be set on each new sprite. create runs first so
    // that an unknown name fails there, before at could throw std::out_of_range.
    sprite->setScale(nameToScale.at(name));
    return sprite;
}

const MyBitmapSymbol& MyLibrary::still(const std::string& name) const {
    auto it = symbols.find(name);
    if (it == symbols.end())
        throw std::runtime_error("Missing symbol \"" + name + "\": no still image of that name");
    return it->second;
}

std::shared_ptr<plat::ImageSprite> MyLibrary::getStill(const std::string& name) const {
    return still(name).createSprite();
}

std::shared_ptr<plat::Texture> MyLibrary::getTexture(const std::string& name) const {
    return still(name).texture;
}

std::vector<std::shared_ptr<plat::ImageSprite>> MyLibrary::getSpritesForAnim(const std::string& name) const {
    auto it = animSymbols.find(name);
    if (it == animSymbols.end())
        throw std::runtime_error("Missing symbol \"" + name + "\": no animation of that name");
    return it->second.create();
}
