// The hero's routes, runs and jumps.
#include <algorithm>

#include "Main.hpp"
#include "SoundManager.hpp"
#include "Utils.hpp"
#include "core/Game.hpp"
#include "core/process/HeroProcess.hpp"
#include "core/process/HeroRoute.hpp"
#include "data/HeroData.hpp"
#include "helper/MovieController.hpp"
#include "platform/Services.hpp"

namespace {

constexpr double runClipStart = 0.3870967741935484;  // frame 11
constexpr double slideStopLead = 0.3;                // seconds before arrival

// The hero's values are tweened on his own player's runner, which they outlive; a non-owning
// handle keeps the player from holding itself.
std::shared_ptr<plat::AnimatedNumber> own(plat::AnimatedNumber& value) {
    return {std::shared_ptr<void>(), &value};
}

}  // namespace

// Starts 70 units outside the left edge. The landing is 20 units into the first platform, or at x
// 20 if that platform begins off to the left: a start of 40 gives 60, a start of -30 gives 20.
void HeroProcess::setBeginPosition() {
    controller->x.set(Utils::leftX - 70);
    data->currentPlatform = 0;
    const Platform& first = data->platforms.at(0);
    const double landX = first.startPoint.x < 0 ? 20 : first.startPoint.x + 20;
    // Height is set before the jump, because a jump given no landing height comes down at the
    // height it started from.
    controller->y.set(HeroData::findPlatY(first, landX));
    State& then = data->collectEntities.empty() ? runToBorderState : waitClickState;
    jump(landX, switchTo(then));
}

// Without a stored tap position the hero's own position is the target, and when no platform can be
// chosen he stays on the current one.
void HeroProcess::setMoveTowards() {
    const phys::Vec2 target =
        data->currentTargetPos.value_or(phys::Vec2{controller->x.get(), controller->y.get()});
    int chosen = HeroRoute::platformForItem(data->platforms, target);
    if (chosen < 0) chosen = data->currentPlatform;
    runTo(chosen, target.x, switchTo(pickupState), true);
}

// No slide stop here: the run goes straight over into the jump out.
void HeroProcess::setRunToBorder() {
    const int choice = HeroRoute::platformToLeaveFrom(data->platforms, controller->y.get());
    runTo(choice, data->platforms.at(static_cast<std::size_t>(choice)).endPoint.x, switchTo(jumpOutState),
          false);
}

// Plans and performs a single step. After a jump, `again` calls this method with the same goal, so
// the route is replanned from wherever he landed until a step ends in `arrival`.
void HeroProcess::runTo(std::int32_t destination, double targetX, std::function<void()> arrival,
                        bool slideStop) {
    startRunClip();
    const auto& platforms = data->platforms;
    const RouteStep step =
        HeroRoute::planStep(platforms, data->currentPlatform, destination, controller->x.get(), targetX);
    const Platform& cur = platforms.at(static_cast<std::size_t>(data->currentPlatform));
    // Captured by value, since the landing happens long after this call has returned.
    auto again = [this, destination, targetX, arrival, slideStop] {
        runTo(destination, targetX, arrival, slideStop);
    };

    switch (step.kind) {
        case RouteStep::Kind::Arrive:
            arrival();
            return;
        case RouteStep::Kind::Run: {
            std::vector<plat::ActionPtr> legs;
            // The legs' total time is needed beforehand to place the slide.
            const double t = addRunAnim(legs, cur, step.runToX);
            legs.push_back(plat::call(arrival));
            controller->script.run(plat::sequence(std::move(legs)));
            // Runs beside the legs, so the slide begins while he is still moving: on a run of 1 s
            // it starts at 0.7 s.
            if (slideStop) {
                // A run shorter than the slide starts it at once.
                controller->script.run(
                    plat::sequence(plat::delay(std::max(0.0, t - slideStopLead)),
                                   plat::call([this] { controller->playOnce("ArcherSlideStop"); })));
            }
            return;
        }
        case RouteStep::Kind::Jump:
            // The jump only queues its landing, so `currentPlatform` is already the new one when
            // `again` plans from it.
            jump(step.landX, again, step.landY);
            data->currentPlatform = step.landPlatform;
            return;
        case RouteStep::Kind::RunAndJump: {
            std::vector<plat::ActionPtr> legs;
            // The legs are built on `cur` before `currentPlatform` changes. From then on the index
            // names the platform he is heading for, though he is still running on the old one.
            addRunAnim(legs, cur, step.runToX);
            legs.push_back(plat::call([this, step, again] { jump(step.landX, again, step.landY); }));
            data->currentPlatform = step.landPlatform;
            controller->script.run(plat::sequence(std::move(legs)));
            return;
        }
    }
}

double HeroProcess::getDistanceToPlat(double x, const Platform& platform) const {
    const Platform& cur = data->platforms.at(static_cast<std::size_t>(data->currentPlatform));
    return HeroRoute::getDistanceToPlat({x, HeroData::findPlatY(cur, x)}, x, platform);
}

void HeroProcess::startRunClip() {
    controller->playMovie("ArcherRun");
    // Each frame number is passed on; `playStepSounds` picks out the two that make a sound.
    controller->frameSignal.connect([this](std::int32_t f) { playStepSounds(f); });
    controller->setPosition(runClipStart);
}

// Works out the whole run in advance: `cursor` stands for where the hero will be after each leg,
// while his real position does not change until the runner plays the sequence.
double HeroProcess::addRunAnim(std::vector<plat::ActionPtr>& sequence, const Platform& platform, double toX) {
    phys::Vec2 cursor{controller->x.get(), controller->y.get()};
    double total = 0;
    for (const RunLeg& leg : HeroRoute::runLegs(platform, cursor, toX)) {
        if (leg.slope) {
            total += addRunningOnSlope(sequence, cursor, leg.to);
            continue;
        }
        // A flat leg moves x alone; y keeps the value the previous leg left.
        sequence.push_back(plat::tweenTo(own(controller->x), leg.to.x, leg.seconds));
        cursor.x = leg.to.x;
        total += leg.seconds;
    }
    return total;
}

// Equal durations on x and y make a straight line at running speed. A leg 30 across and 40 down is
// 50 units long, so it takes 50 / `runSpeed` seconds.
double HeroProcess::addRunningOnSlope(std::vector<plat::ActionPtr>& sequence, phys::Vec2& from,
                                      phys::Vec2 to) {
    const double seconds = (to - from).length() / HeroRoute::runSpeed;
    sequence.push_back(plat::parallel(plat::tweenTo(own(controller->x), to.x, seconds),
                                      plat::tweenTo(own(controller->y), to.y, seconds)));
    from = to;
    return seconds;
}

void HeroProcess::playStepSounds(std::int32_t frame) {
    if (frame != 8 && frame != 23) return;
    const double r = Main::uniform();
    if (r < 0.33)
        SoundManager::play("sound/SFX/ZUB2 - Hero Footstep_1");
    else if (r < 0.66)
        SoundManager::play("sound/SFX/ZUB2 - Hero Footstep_2");
    else
        SoundManager::play("sound/SFX/ZUB2 - Hero Footstep_3");
}

void HeroProcess::jump(double toX, std::function<void()> landing, std::optional<double> toY) {
    // The hero still finishes his jump when play is off, but no further state or step follows it.
    if (!Game::get_running()) landing = nullptr;
    SoundManager::play("sound/SFX/ZUB2 - Hero Jump");
    controller->playOnce("ArcherJump");
    const double fromY = controller->y.get();
    const double landY = toY.value_or(fromY);
    const JumpArc arc = HeroRoute::jumpArc(landY - fromY);
    auto y = own(controller->y);
    // Y grows downwards, so the apex is subtracted. The rise slows towards the top and the fall
    // speeds up from it; `landing` waits for the landing clip, not for the touch of the ground.
    controller->script.run(plat::sequence(plat::tweenTo(y, fromY - arc.apex, arc.rise, plat::ease::cubicOut),
                                          plat::call([this] { controller->playOnce("ArcherJumpFall"); }),
                                          plat::tweenTo(y, landY, arc.fall, plat::ease::cubicIn),
                                          plat::call([this, landing] {
                                              SoundManager::play("sound/SFX/ZUB2 - Surface GRASS");
                                              controller->playOnce("ArcherJumpLand", landing);
                                          })));
    // Sideways motion is a separate action lasting exactly rise plus fall, so x reaches `toX` at
    // the moment y reaches the ground.
    controller->script.run(plat::tweenTo(own(controller->x), toX, arc.rise + arc.fall));
}
