#pragma once
#include <memory>

#include "platform/Animated.hpp"
#include "platform/Node.hpp"
#include "platform/Signal.hpp"

class CastleBackground;
class Scene;

/// The camera pan between scenes: one instance, a per-frame component of the engine root. A pan
/// slides the old scene out and the new one in at 400 design units per second on average, with
/// quadratic ease-in-out, moving the parallax backdrop, the castle backdrop and the clouds along.
class TransitionManager final : public plat::Component {
public:
    TransitionManager();
    ~TransitionManager() override;

    /// Makes the castle backdrop; called once the game object exists.
    void initialize();
    /// Starts a pan from `oldScene` (may be null) to `newScene` (required): forward brings the new
    /// scene in from the right, backward from the left. Returns at once.
    void beginTransition(Scene* oldScene, Scene* newScene, bool forward = true);
    /// Ends the pan; run by the pan's own sequence, the frame after the new scene reached x 0.
    void completed();
    /// Drops a pan under way without finishing it: its listeners are cut and nothing of it runs
    /// again. For teardown, while the scenes still exist.
    void reset();
    /// Advances the camera displacement.
    void onUpdate(double dt) override;
    /// Follows the incoming castle scene's x while the castle scrolls in.
    void scrollBackground(double x, double previous);

    static constexpr double speed = 400;   // design units per second
    static constexpr double margin = 250;  // beyond the visible edge, design units

    plat::GameSignal<> onComplete;  // once at the end of every pan, newest listener first
    Scene* oldScene = nullptr;      // only while a pan runs
    Scene* newScene = nullptr;      // the scene on screen; the next pan starts from it
    bool inTransition = false;      // from beginTransition until every completion listener has run
    bool castleBackgroundShown = false;
    std::unique_ptr<CastleBackground> castleBackground;  // made by initialize
    plat::AnimatedNumber cameraSpeedCoef;         // how far the scenes moved in this pan; 0 outside pans
    plat::ScopedConnection backgroundConnection;  // the castle's scroll listener of this pan
    plat::ScopedConnection oldSceneConnection;    // the old scene following the new one (forward)

private:
    enum class Castle { None, ScrollIn, ScrollOut, ScrollLeft };
    void startCastle(Scene* from, Scene& to, bool forward, double travel);
    void finishCastle();

    Castle castleMode_ = Castle::None;
};
