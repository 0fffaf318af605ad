#pragma once
#include <memory>

#include "platform/Node.hpp"
#include "platform/Sprite.hpp"

class TransitionManager;

/// Something the camera pans between: a level's display scene, the menu, the end-of-level
/// overlay. It is shown by hanging `displayEntity` into the view.
class Scene {
public:
    Scene();
    virtual ~Scene() = default;
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    std::shared_ptr<plat::Sprite> container;    // the scene's root picture
    std::shared_ptr<plat::Node> displayEntity;  // carries `container`
    bool wantsCastleBackground = false;
    double backgroundPos = 0;  // parallax position to pan to, design units

    /// The one camera-pan manager; set once at start-up.
    static inline TransitionManager* transitionManager = nullptr;
};
