#pragma once
#include <memory>
#include <vector>

#include "entity/Process.hpp"

class Entity;
class GraphicsComponent;
struct BodyComponent;
struct GuardComponent;

namespace plat {
class Sprite;
}

/// Judges one standing guard, made for each entity holding a guard and a body component. A guard
/// squeezed harder than `crushThreshold` is knocked off: its body leaves the world and its
/// picture leaps up and falls out of the scene, after which its entity goes. Priority 0.
class GuardProcess : public Process {
public:
    static constexpr double crushThreshold = 1050;  // crush factor, design units per s^2
    static constexpr double fallTo = 600;           // y the knocked-off guard falls to
    static constexpr const char* hurtClip = "DeathKnightHurtFront";
    static constexpr const char* smackClip = "SmackedEffect";

    /// Joins `currentGuards` and gives the idle clip a playback speed in [0.85, 1.15).
    explicit GuardProcess(Entity& entity);
    ~GuardProcess() override;

    /// The hit test, every logic step whatever play and physics do.
    void run() override;
    /// Leaves `currentGuards`.
    void clear() override;

    /// Puts the hurt clip on the guard's node in place of the idle one, in "heroLayer".
    std::shared_ptr<plat::Sprite> changeGraphics();
    /// A smack effect at each contact with a dynamic body, above the guard in its layer.
    void addSmackedEffect();
    /// Requests the removal of a knocked-off guard's entity; nothing once it has left.
    static void completed(Entity& guard);

    /// A squeeze that knocks a guard off: strictly above `crushThreshold`.
    static bool crushes(double crushFactor) { return crushFactor > crushThreshold; }
    /// True when no guard of `currentGuards` is left unhit (also when there is none).
    static bool allHit();

    static inline std::vector<GuardProcess*> currentGuards;  // live guard processes

    std::shared_ptr<BodyComponent> bodyComponent;
    std::shared_ptr<GraphicsComponent> gfx;
    std::shared_ptr<GuardComponent> data;

private:
    void knockOff(double vx);
    void leave();
};
