#include "graphics/CastleBackground.hpp"

#include <algorithm>
#include <cmath>

#include "Main.hpp"
#include "Utils.hpp"
#include "core/Game.hpp"
#include "data/MyLibrary.hpp"
#include "platform/Engine.hpp"
#include "platform/Services.hpp"
#include "platform/Sprite.hpp"
#include "platform/Texture.hpp"

namespace {

constexpr int panelWidth = 200;
constexpr int jointOverlap = 1;  // design units a panel reaches under the next one
constexpr int tileSize = 100;
// The first panel's place at rest: -50 after a fit or a scroll in; a scroll left turns the ring
// whenever it passes below restLeft, so that it ends from restLeft to restRight.
constexpr double restRight = -50;
constexpr double restLeft = restRight - panelWidth;

}  // namespace

CastleBackground::CastleBackground()
    : entity(plat::Node::make("castle backdrop")),
      containerEntity(plat::Node::make("castle strip")),
      container(std::make_shared<plat::Sprite>()),
      tex1(Game::library->getTexture("CastleTileBackground1")),
      tex2(Game::library->getTexture("CastleTileBackground2")) {
    containerEntity->add(container);
    entity->addChild(containerEntity);
    resized_ = Utils::resized.connect([this] { setToFit(); });
    setToFit();
    gpu_ = Main::engine->gpuAvailable().changed.connect([this](bool available, bool) {
        if (available) resize(Utils::rightX - Utils::leftX, Utils::bottomY - Utils::topY, true);
    });
}

CastleBackground::~CastleBackground() {
    for (auto& t : wallTextures) t->dispose();
    for (auto& t : baseWallTextures) t->dispose();
    entity->dispose();
}

void CastleBackground::setToFit() {
    resize(Utils::rightX - Utils::leftX, Utils::bottomY - Utils::topY);
    container->setXY(std::floor(Utils::leftX) - 1, std::floor(Utils::topY) - 1);
    column.sprite->x.set(walls.front().sprite->x.get());
}

void CastleBackground::resize(double width, double height, bool force) {
    width += 2;
    height += 2;
    const bool repaint = force || std::ceil(height) != wallHeight || repaintPending_;
    if (std::ceil(width) == wallWidth && !repaint) return;
    wallWidth = static_cast<std::int32_t>(std::ceil(width));
    wallHeight = static_cast<std::int32_t>(std::ceil(height));
    if (repaint) {
        // Painted pixels would be lost at once; the GPU's return forces the repaint.
        if (Main::engine->gpuAvailable().get() || wallTextures.empty()) {
            regenerate();
            repaintPending_ = false;
        } else {
            repaintPending_ = true;
        }
    }
    const std::size_t n = panelCount(wallWidth);
    while (walls.size() < n)
        walls.push_back(makePanel(static_cast<std::size_t>(std::floor(Main::uniform() * 3))));
    while (walls.size() > n) {
        if (walls.back().node) walls.back().node->dispose();
        walls.pop_back();
    }
    const double scaleY = stretch();
    for (Panel& panel : walls) panel.sprite->scaleY.set(scaleY);
    if (scroll_ == Scroll::None) {
        offset = restRight;
        layFrom(offset);
    } else {
        // Mid-pan the strip stays where the scroll has it; jumping back to -50 could open a gap.
        scrollTo(scrolledTo_);
    }
    restack();
    column.setSize(wallHeight);
}

std::size_t CastleBackground::panelCount(std::int32_t wallWidth) {
    const std::int32_t reach = std::max(wallWidth, 0) - static_cast<std::int32_t>(restLeft);
    return std::max<std::size_t>(static_cast<std::size_t>((reach + panelWidth - 1) / panelWidth), 2);
}

void CastleBackground::regenerate() {
    for (auto& t : wallTextures) t->dispose();
    for (auto& t : baseWallTextures) t->dispose();
    wallTextures.clear();
    baseWallTextures.clear();
    for (int i = 0; i < 3; ++i) wallTextures.push_back(getWallTexture());
    for (Panel& panel : walls)
        if (panel.node) panel.node->dispose();
    walls.clear();
    for (Panel& panel : extraWalls)
        if (panel.node) panel.node->dispose();
    extraWalls.clear();
    extraWalls.push_back(makePanel(0));
    extraWalls.push_back(makePanel(1));
    for (Panel& panel : extraWalls) panel.sprite->scaleY.set(stretch());
}

std::shared_ptr<plat::Texture> CastleBackground::getWallTexture() {
    const int h = std::min(wallHeight, maxPaintedHeight);
    auto scratch = Main::engine->createTexture(panelWidth + 2, h, "castle wall scratch");
    const auto edge = tex1->sub(80, 0, 20, tileSize);
    const int rows = (h + tileSize - 1) / tileSize;
    for (int r = 0; r < rows; ++r) {
        const double s = r % 2 == 1 ? 20 : 0;
        const double y = tileSize * r;
        scratch->drawTexture(Main::uniform() > 0.8 ? *tex2 : *tex1, s + 1, y);
        scratch->drawTexture(Main::uniform() > 0.8 ? *tex2 : *tex1, s + 101, y);
        if (r % 2 == 1) scratch->drawTexture(*edge, 1, y);
    }
    // The outer columns repeat their neighbours, so a scaled panel's edge samples no blank.
    auto base = Main::engine->createTexture(panelWidth + 2, h, "castle wall");
    base->drawTexture(*scratch, -1, 0);
    base->drawTexture(*scratch, 1, 0);
    base->drawTexture(*scratch, 0, 0);
    baseWallTextures.push_back(base);
    scratch->dispose();
    return base->sub(1, 0, panelWidth, h);
}

// Panels meet at fractional pixels; snapped, their joints could open by a pixel. Each panel also
// reaches one unit under its right neighbour, drawn after it, so that a joint that falls on a
// pixel's edge never shows a column of what lies behind the wall.
CastleBackground::Panel CastleBackground::makePanel(std::size_t picture) const {
    auto sprite =
        std::make_shared<plat::ImageSprite>(wallTextures.at(std::min(picture, wallTextures.size() - 1)));
    sprite->pixelSnapping = false;
    sprite->scaleX.set(double(panelWidth + jointOverlap) / panelWidth);
    return {sprite, nullptr};
}

void CastleBackground::attach(Panel& panel) {
    if (!panel.node) {
        panel.node = plat::Node::make("castle wall");
        panel.node->add(panel.sprite);
    }
    containerEntity->addChild(panel.node);
}

double CastleBackground::stretch() const {
    const int painted = wallTextures.empty() ? 0 : wallTextures.front()->height();
    return painted > 0 ? double(wallHeight) / painted : 1;
}

void CastleBackground::attachColumn() {
    containerEntity->addChild(column.entity);
    column.sprite->x.set(walls.front().sprite->x.get());
}

// The wall panels in strip order, then the extra panels while they continue the strip, then the
// column while it stands in front.
void CastleBackground::restack() {
    const bool columnShown = column.entity->parent() != nullptr;
    for (Panel& panel : walls) attach(panel);
    if (scroll_ == Scroll::Left)
        for (Panel& panel : extraWalls) attach(panel);
    if (columnShown) containerEntity->addChild(column.entity);
}

void CastleBackground::prepareScrollIn(double travel, double) {
    scroll_ = Scroll::In;
    scrolledTo_ = travel;
    offset = restRight;
    wallsMoved = 0;
    layFrom(offset + travel);
    attachColumn();
}

void CastleBackground::prepareScrollOut() {
    scroll_ = Scroll::Out;
    scrolledTo_ = 0;
    wallsMoved = 0;
    attachColumn();
}

void CastleBackground::prepareScrollLeft() {
    scroll_ = Scroll::Left;
    scrolledTo_ = 0;
    wallsMoved = 0;
    for (std::size_t j = 0; j < extraWalls.size(); ++j) {
        extraWalls[j].sprite->setXY(offset + panelWidth * double(walls.size() + j), 0);
        attach(extraWalls[j]);
    }
}

void CastleBackground::scrollTo(double x) {
    scrolledTo_ = x;
    double b = offset + x + panelWidth * double(wallsMoved);
    if (scroll_ == Scroll::Left && !extraWalls.empty()) {
        // However far the strip went since the last call, the ring follows all the way.
        while (b < restLeft) {
            ++wallsMoved;
            b += panelWidth;
            extraWalls.push_back(std::move(walls.front()));
            walls.erase(walls.begin());
            walls.push_back(std::move(extraWalls.front()));
            extraWalls.erase(extraWalls.begin());
        }
    }
    layFrom(b);
    column.sprite->x.set(walls.front().sprite->x.get());
}

void CastleBackground::layFrom(double x) {
    for (Panel& panel : walls) {
        panel.sprite->x.set(x);
        x += panelWidth;
    }
    for (Panel& panel : extraWalls) {
        panel.sprite->x.set(x);
        x += panelWidth;
    }
}

void CastleBackground::finishedScroll() {
    scroll_ = Scroll::None;
    scrolledTo_ = 0;
    offset = walls.front().sprite->x.get();
    for (Panel& panel : extraWalls)
        if (panel.node && panel.node->parent() != nullptr) panel.node->detach();
    if (column.entity->parent() != nullptr) column.entity->detach();
}
