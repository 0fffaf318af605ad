/*
 * Judges a level by its pixels instead of its physics bodies. Pictures loads the sheets once and
 * answers, through opaqueAt, whether an item paints a given level point. checkPainted puts the
 * items in drawing order and samples that question three ways: around wooden nails, down the
 * columns below the ground, and at the positions of treasure and boxes. An item whose picture is
 * not found paints nothing, so it neither hides a nail nor fills a gap.
 */
#include "LevelPictures.hpp"

#include "LevelNames.hpp"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <numbers>
#include <optional>
#include <sstream>
#include <stdexcept>

#include "platform/TypedText.hpp"
#include "rendering/SpriteSheetData.hpp"

namespace levelcheck {

namespace {

std::string num(double v) {
    return formatNumber(std::round(v * 100) / 100);
}

// The two name tests are needed because blank tiles and cliff sides are listed as decoration, so
// the Ground kind alone would miss them.
bool isEarth(const LayoutItem& item) {
    return item.type == ObjectType::Ground || item.name == "GroundTileBlank" ||
           item.name.starts_with("CliffSide");
}

// Small treasure hangs on a nail's point by design and shows which nail to tap.
bool hangsOnNail(const LayoutItem& item) {
    return item.type == ObjectType::Collectible && !item.name.starts_with("TreasureChest");
}

// Items in drawing order: layer by layer, each in order.
std::vector<const LayoutItem*> drawOrder(const SceneLayout& layout) {
    std::vector<const LayoutLayer*> layers;
    for (const LayoutLayer& l : layout.layers) layers.push_back(&l);
    // The sort must be stable: layers with the same index then keep the order they have in the
    // layout.
    std::stable_sort(layers.begin(), layers.end(), [](auto* a, auto* b) { return a->index < b->index; });
    std::vector<const LayoutItem*> items;
    for (const LayoutLayer* l : layers)
        for (const LayoutItem& item : l->items) items.push_back(&item);
    return items;
}

}  // namespace

Pictures::Pictures(const std::filesystem::path& sheetFile) {
    std::ifstream in(sheetFile, std::ios::binary);
    if (!in) throw std::runtime_error(sheetFile.string() + ": cannot be read");
    std::stringstream text;
    text << in.rdbuf();
    const auto doc = plat::typedtext::Document::parse(text.str(), sheetFile.string());
    for (const SpriteSheetData& sheet : SpriteSheetData::readAll(doc.root(), sheetFile.string())) {
        // Several sheets may share a texture name; its picture is read for the first and reused
        // for the rest.
        auto [it, fresh] = sheets_.try_emplace(sheet.textureName);
        if (fresh)
            it->second = plat::headless::readPicture(
                (sheetFile.parent_path() / (sheet.textureName + ".png")).string());
        for (const AnimationData& a : sheet.animations) {
            const auto dot = a.name.rfind('.');
            const std::string name = dot == std::string::npos ? a.name : a.name.substr(dot + 1);
            // Frames are keyed by the part after the last dot, and the first animation to claim a
            // name keeps it. The stored picture pointer stays valid as more sheets are added,
            // because a std::map does not move its elements.
            frames_.try_emplace(name, Frame{a.frames.front(), a.scale, &it->second});
        }
    }
}

bool Pictures::opaqueAt(const LayoutItem& item, double x, double y) const {
    const auto it = frames_.find(item.name);
    if (it == frames_.end() || !item.scaleX || !item.scaleY || *item.scaleX == 0 || *item.scaleY == 0)
        return false;
    const Frame& f = it->second;
    // The negative angle undoes the item's turn. With rotation 90, a point 10 to the right of the
    // item becomes (0, -10) in the item's own frame.
    const double a = -(item.rotation) * std::numbers::pi / 180;
    const double dx = x - item.x, dy = y - item.y;
    const double lx = dx * std::cos(a) - dy * std::sin(a), ly = dx * std::sin(a) + dy * std::cos(a);
    // Undoes the item's scale, then goes to sheet pixels counted from the frame's corner. With
    // scaleX 1, frame scale 2 and anchorX -20, a point 5 to the right gives u = 5 * 2 + 20 = 30. A
    // negative scaleX flips the sign, which mirrors the picture.
    const double u = lx / *item.scaleX * f.scale - f.sprite.anchorX,
                 v = ly / *item.scaleY * f.scale - f.sprite.anchorY;
    // Tested before the casts below, since converting an out-of-range double to int is undefined.
    // The negated form turns NaN away too.
    if (!(u >= 0 && v >= 0 && u < f.sprite.width && v < f.sprite.height)) return false;
    const int px = f.sprite.x + static_cast<int>(u), py = f.sprite.y + static_cast<int>(v);
    if (px < 0 || py < 0 || px >= f.sheet->width || py >= f.sheet->height) return false;
    return f.sheet->rgba[(static_cast<std::size_t>(py) * static_cast<std::size_t>(f.sheet->width) +
                          static_cast<std::size_t>(px)) *
                             4 +
                         3] >= 128;
}

void checkPainted(int level, const SceneLayout& layout, const Pictures& pictures, const Findings& out) {
    const std::vector<const LayoutItem*> items = drawOrder(layout);
    auto itemName = [](const LayoutItem& i) {
        return std::string(objectTypeName(*i.type)) + " \"" + i.name + "\" at (" + num(i.x) + ", " +
               num(i.y) + ")";
    };
    // V1: the nail's painted disc, sampled on a grid, against every picture drawn after it.
    constexpr double nailRadius = 14, visibleShare = 0.7;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const LayoutItem& nail = *items[i];
        if (nail.type != ObjectType::WoodenNail) continue;
        int samples = 0, hidden = 0;
        // The grid has 57 x 57 points, half a unit apart. Those where the nail's own picture is
        // opaque form the sample, so the corners of the square do not count as visible disc.
        for (double dx = -nailRadius; dx <= nailRadius; dx += 0.5)
            for (double dy = -nailRadius; dy <= nailRadius; dy += 0.5) {
                if (!pictures.opaqueAt(nail, nail.x + dx, nail.y + dy)) continue;
                ++samples;
                for (std::size_t j = i + 1; j < items.size(); ++j)
                    if (!hangsOnNail(*items[j]) && pictures.opaqueAt(*items[j], nail.x + dx, nail.y + dy)) {
                        ++hidden;
                        // One covering picture is enough; counting a second would let hidden
                        // exceed samples.
                        break;
                    }
            }
        if (samples == 0) continue;
        const double visible = 1 - static_cast<double>(hidden) / samples;
        if (visible < visibleShare)
            out.hard("V1", itemName(nail) + ": " + num(visible * 100) + "% of its disc visible, 70% needed");
    }
    // G1: below the ground's top, down to the design area's bottom edge, the earth is painted.
    std::vector<const LayoutItem*> earth, ground;
    for (const LayoutItem* item : items) {
        if (isEarth(*item) || item->type == ObjectType::Background || item->type == ObjectType::Static)
            earth.push_back(item);
        if (item->type == ObjectType::Ground) ground.push_back(item);
    }
    auto painted = [&](double x, double y) {
        for (const LayoutItem* e : earth)
            if (pictures.opaqueAt(*e, x, y)) return true;
        return false;
    };
    std::optional<double> gapFrom;
    double gapTop = 0;
    // Joins neighbouring columns into one finding. If only the column at 10.5 is unpainted,
    // gapFrom is 10 and the next column closes the gap at 11, a width of 1, which is reported.
    // With no gap open it does nothing.
    auto closeGap = [&](double x) {
        if (gapFrom && x - *gapFrom >= 1)
            out.hard("G1", "earth gap at x " + num(*gapFrom) + "-" + num(x) +
                               ": unpainted below the ground from y " + num(gapTop));
        gapFrom.reset();
    };
    // Castle levels show the castle's wall below their blocks.
    for (double x = 0.5; x < 600 && isOutdoorLevel(level); x += 1) {
        std::optional<double> top;  // the ground's painted top in this column
        for (double y = 0; y < 400 && !top; y += 1)
            for (const LayoutItem* g : ground)
                if (pictures.opaqueAt(*g, x, y)) {
                    top = y;
                    break;
                }
        bool gap = false;
        if (top)
            for (double y = *top; y < 400 && !gap; y += 1) gap = !painted(x, y) ? (gapTop = y, true) : false;
        if (gap && !gapFrom) gapFrom = x - 0.5;
        if (!gap) closeGap(x - 0.5);
    }
    // A gap that reaches the right edge has no painted column after it, so it is closed here.
    closeGap(600);
    // G2: treasure and boxes drawn inside the earth.
    for (const LayoutItem* item : items) {
        // Only the item's position is tested, not its whole picture, so treasure that merely dips
        // into the earth passes. Drawing order plays no part.
        if (item->type != ObjectType::Collectible && item->name != "Box") continue;
        for (const LayoutItem* e : items)
            if (isEarth(*e) && pictures.opaqueAt(*e, item->x, item->y)) {
                out.hard("G2", itemName(*item) + ": drawn inside the earth of " + itemName(*e));
                break;
            }
    }
}

}  // namespace levelcheck
