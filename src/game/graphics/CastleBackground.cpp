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
    const std::size_t n = static_cast<std::size_t>((wallWidth + panelWidth - 1) / panelWidth) + 1;
    while (walls.size() < n) walls.push_back(makePanel(static_cast<std::size_t>(std::floor(Main::uniform() * 3))));
    while (walls.size() > n) {
        // An extra panel made by a repaint mid-scroll may have turned into a wall without a node.
        if (walls.back().node) walls.back().node->dispose();
        walls.pop_back();
    }
    offset = -50;
    const double scaleY = stretch();
    for (std::size_t i = 0; i < walls.size(); ++i) {
        walls[i].sprite->setXY(offset + panelWidth * double(i), 0);
        walls[i].sprite->scaleY.set(scaleY);
        attach(walls[i]);
    }
    column.setSize(wallHeight);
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

void CastleBackground::prepareScrollIn(double travel, double) {
    offset = -50;
    wallsMoved = 0;
    for (std::size_t i = 0; i < walls.size(); ++i)
        walls[i].sprite->x.set(travel - 50 + panelWidth * double(i));
    attachColumn();
}

void CastleBackground::prepareScrollOut() {
    wallsMoved = 0;
    attachColumn();
}

void CastleBackground::prepareScrollLeft() {
    wallsMoved = 0;
    for (std::size_t j = 0; j < extraWalls.size(); ++j) {
        extraWalls[j].sprite->setXY(offset + panelWidth * double(walls.size() + j), 0);
        attach(extraWalls[j]);
    }
}

void CastleBackground::scrollTo(double x) {
    double b = offset + x + panelWidth * double(wallsMoved);
    if (b < -250 && !extraWalls.empty()) {
        ++wallsMoved;
        b += panelWidth;
        extraWalls.push_back(std::move(walls.front()));
        walls.erase(walls.begin());
        walls.push_back(std::move(extraWalls.front()));
        extraWalls.erase(extraWalls.begin());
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
    offset = walls.front().sprite->x.get();
    for (Panel& panel : extraWalls)
        if (panel.node && panel.node->parent() != nullptr) panel.node->detach();
    if (column.entity->parent() != nullptr) column.entity->detach();
}
