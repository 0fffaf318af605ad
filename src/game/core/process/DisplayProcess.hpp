#pragma once
#include <memory>
#include <string>
#include <vector>

#include "entity/StaticProcess.hpp"
#include "platform/Signal.hpp"

class DisplayComponent;
class GraphicsComponent;

/// Hangs level scenes into the view, their layers into the current scene in index order and
/// items' nodes into their layers; takes each out again when its entity leaves. Priority 4.
class DisplayProcess : public StaticProcess {
public:
    DisplayProcess();
    ~DisplayProcess() override;

    void addEntity(Entity& entity) override;
    void removeEntity(Entity& entity) override;
    /// Shifts every level scene in the view down by as much as the visible bounds reach more than
    /// 50 units above the design area, never up: the current one and, during a pan, the one left.
    void handleResize();
    /// Moves an item's picture on top of another layer of the current scene.
    static void changeLayer(GraphicsComponent& graphics, const std::string& layerName);

    static inline DisplayProcess* instance = nullptr;
    static inline double yOffset = 0;  // minus the current scene's downward shift, design units

    std::shared_ptr<DisplayComponent> lastDisplay;  // the current display scene

private:
    std::vector<std::shared_ptr<DisplayComponent>> scenes_;  // every level scene in the view
    plat::ScopedConnection resizedConnection_;
};
