#pragma once
#include "platform/Node.hpp"
#include "platform/Signal.hpp"

class Scene;

/// The camera movement between scenes; one instance, a per-frame component of the engine root.
class TransitionManager final : public plat::Component {
public:
    /// Makes the castle backdrop; called once the game object exists.
    void initialize();
    /// Moves from `oldScene` (may be null) to `newScene`; ends with `onComplete`.
    void beginTransition(Scene* oldScene, Scene* newScene, bool forward = true);

    bool inTransition = false;      // from beginTransition until every completion listener has run
    Scene* newScene = nullptr;      // the scene the last movement went to
    plat::GameSignal<> onComplete;  // newest listener first

private:
    void completed();

    Scene* oldScene_ = nullptr;
    bool castleShown_ = false;
};
