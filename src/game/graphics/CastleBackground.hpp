#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "graphics/ResizableColumn.hpp"
#include "platform/Node.hpp"
#include "platform/Signal.hpp"

namespace plat {
class ImageSprite;
class Sprite;
class Texture;
}  // namespace plat

/// The castle's interior wall behind the scenes of levels 26 to 50: a strip of wall panels, 200
/// wide and a little higher than the view, showing three pictures painted at run time from two
/// tile pictures. A column stands at the strip's left end while the castle scrolls in or out. It
/// moves only when the camera pan calls it; fitting and repainting go on while it is detached.
class CastleBackground {
public:
    /// A wall panel: an image at its natural size, anchored top-left, in a node of its own once
    /// first attached; a detached panel keeps its node.
    struct Panel {
        std::shared_ptr<plat::ImageSprite> sprite;
        std::shared_ptr<plat::Node> node;
    };

    /// Builds, fits and paints the backdrop; repaints whenever the GPU comes back. Needs the
    /// main library and the engine of Main.
    CastleBackground();
    ~CastleBackground();
    CastleBackground(const CastleBackground&) = delete;
    CastleBackground& operator=(const CastleBackground&) = delete;

    /// Listener of the screen's refit.
    void setToFit();
    /// Visible width and height in design units; repaints when the height changes or `force` is
    /// set, then lays the wall panels again: from -50 at rest, where the scroll has them during
    /// one.
    void resize(double width, double height, bool force = false);
    /// Wall panels for a strip `wallWidth` wide: enough to cover it from any resting place a
    /// scroll left can leave, -250 to -50.
    static std::size_t panelCount(std::int32_t wallWidth);
    /// Paints three new wall pictures and renews every panel.
    void regenerate();
    /// Paints one wall picture of the current height and returns its 200-wide view.
    std::shared_ptr<plat::Texture> getWallTexture();

    /// Before a pan that brings the castle in; only `travel` places the strip.
    void prepareScrollIn(double travel, double leftX);
    /// Before a pan that takes the castle away.
    void prepareScrollOut();
    /// Before a pan from one castle scene to the next: the extra panels continue the strip.
    void prepareScrollLeft();
    /// The strip's displacement from its resting place, design units. In a scroll left it turns
    /// the ring of panels so that the first one lies from -250 to -50.
    void scrollTo(double x);
    /// After the pan: the strip rests where it is.
    void finishedScroll();

    /// Painted pictures are at most this high; a taller strip stretches them.
    static constexpr std::int32_t maxPaintedHeight = 4096;

    std::shared_ptr<plat::Node> entity;           // the backdrop's root; its one child is `containerEntity`
    std::shared_ptr<plat::Node> containerEntity;  // carries `container`; the panels' and column's nodes
    std::shared_ptr<plat::Sprite> container;      // origin of strip coordinates
    std::shared_ptr<plat::Texture> tex1;          // "CastleTileBackground1"
    std::shared_ptr<plat::Texture> tex2;          // "CastleTileBackground2"
    ResizableColumn column;
    std::int32_t wallWidth = -1;   // ceil(visible width + 2) at the last accepted resize
    std::int32_t wallHeight = -1;  // ceil(visible height + 2): the strip's height
    std::vector<std::shared_ptr<plat::Texture>> baseWallTextures;  // painted, 202 wide; own their pixels
    std::vector<std::shared_ptr<plat::Texture>> wallTextures;      // their 200-wide views
    std::vector<Panel> walls;                                      // in strip order from the left
    std::vector<Panel> extraWalls;  // continue the strip to the right during a scroll left
    double offset = 0;              // resting x of the first wall panel
    std::int32_t wallsMoved = 0;    // panels moved from the left end to the right since the prepare

private:
    enum class Scroll { None, In, Out, Left };

    Panel makePanel(std::size_t picture) const;
    void attach(Panel& panel);
    void layFrom(double x);
    void attachColumn();
    void restack();
    double stretch() const;

    Scroll scroll_ = Scroll::None;
    double scrolledTo_ = 0;  // the displacement of the scroll under way

    bool repaintPending_ = false;  // a repaint asked for while the GPU was away
    plat::ScopedConnection resized_;
    plat::ScopedConnection gpu_;
};
