#pragma once
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "graphics/Cloud.hpp"
#include "platform/Node.hpp"
#include "platform/Signal.hpp"

/// The rearmost moving scenery: clouds drifting left across the whole picture for the whole run,
/// carried along by the camera during pans, each by its own depth. One per run, on the clouds'
/// node of Main.
class Clouds final : public plat::Component {
public:
    /// Listens to the camera, lays the first clouds out under `entity` for the current visible
    /// bounds, turns pointer input off on the node and starts the per-frame drift.
    static void initialize(const std::shared_ptr<plat::Node>& entity);
    /// Listener of the camera displacement: keeps the latest change as `cameraDistance`.
    static void setExtraDistance(double newValue, double oldValue);

    /// Makes the first layout under `entity`, which must be set.
    Clouds();
    ~Clouds() override;

    /// Moves every cloud by the frame's drift and `cameraDistance`.
    void onUpdate(double dt) override;
    /// Lays the clouds out for the current visible bounds: rescales their heights to the new
    /// bottom, then adds clouds (beyond the right edge on a refit) or drops the newest.
    void handleResize(bool refit);

    static inline Clouds* instance = nullptr;
    static inline plat::Node* entity = nullptr;  // the clouds' node, parent of every cloud's node
    static inline double cameraDistance = 0;     // design units, the camera's latest movement
    static const std::array<std::string, 10> cloudNames;

    double oldHeight = 0;       // bottomY at the last layout; 0 before the first
    std::vector<Cloud> clouds;  // in order of creation, which is the draw order

private:
    plat::ScopedConnection camera_;
    plat::ScopedConnection resized_;
};
