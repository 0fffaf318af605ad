#pragma once
#include <array>
#include <memory>
#include <vector>

#include "data/SceneLayout.hpp"
#include "graphics/Layer.hpp"
#include "platform/Animated.hpp"
#include "platform/Node.hpp"
#include "platform/Signal.hpp"

class MyLibrary;

namespace plat {
class Sprite;
}

/// The distant outdoor landscape behind the title screen and the outdoor levels: four layers of
/// blurred scenery placed by one backdrop position `pos`, each layer shifted by its share of it.
/// Only the groups of items near the view are shown.
class ParallaxBackgrounds final : public plat::Component {
public:
    /// Builds the one backdrop from the built-in layout and the pack's blurred library, stores it
    /// in `instance` and hangs it under the parallax node of Main.
    static void initialize();

    /// Builds a backdrop of `layout` with pictures from `library`, on its own node, at -1800.
    /// Throws std::runtime_error for an item in no group or a name that is no still image. The node
    /// owns the backdrop, which holds the node: disposing `entity` ends both.
    static std::shared_ptr<ParallaxBackgrounds> create(SceneLayout layout,
                                                       std::unique_ptr<MyLibrary> library);

    ParallaxBackgrounds(SceneLayout layout, std::unique_ptr<MyLibrary> library);
    ~ParallaxBackgrounds() override;

    /// Sets the position at once, ending a running tween.
    void setTo(double position);
    /// Tweens the position from where it is to `position` over `seconds` (quadratic in-out),
    /// replacing a running tween.
    void animateTo(double position, double seconds);
    void onUpdate(double dt) override;
    /// Watcher of `pos`: places the layers, then the groups' visibility.
    void setVisibleParts(double newValue, double oldValue);
    /// Shows the groups whose range meets the visible bounds at the current position.
    void setVisibleGroups();
    /// Moves the backdrop down by as much as the view reaches more than 50 above the design area.
    void handleResized();

    /// The groups of the ranges (-99999, d1), (d1, d2), ..., (dn, 99999).
    static std::vector<Group> getGroups(const std::vector<double>& dividerList);

    static inline ParallaxBackgrounds* instance = nullptr;
    /// Group borders of the first two layers and of the last two.
    static const std::array<std::vector<double>, 2> dividers;

    SceneLayout data;
    std::unique_ptr<MyLibrary> library;
    std::vector<Layer> layers;
    std::shared_ptr<plat::Node> entity;       // carries `container` and this component
    std::shared_ptr<plat::Sprite> container;  // its y is the tall-screen shift
    plat::AnimatedNumber pos;                 // the backdrop position

private:
    void initObjects();

    plat::ScopedConnection resized_;
    plat::ScopedConnection watcher_;
};
