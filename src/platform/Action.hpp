#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "platform/Animated.hpp"
#include "platform/Node.hpp"

namespace plat {

/// A timed step run by an ActionRunner.
class Action {
public:
    virtual ~Action() = default;
    /// Advances by the frame time in `dt`, leaving in it what the step did not use.
    /// True once the step has ended.
    virtual bool advance(double& dt) = 0;
};
using ActionPtr = std::unique_ptr<Action>;

/// A value held through its owner, so that a waiting step keeps the owner alive.
template <class Owner>
std::shared_ptr<AnimatedNumber> ref(const std::shared_ptr<Owner>& owner, AnimatedNumber& value) {
    return std::shared_ptr<AnimatedNumber>(owner, &value);
}

/// Tweens `value` to `to` when the step takes hold (at the runner's first advance of it), from
/// the value it finds then. The value's owner advances the tween; the step ends once the tween
/// has ended, was replaced or the value was set directly.
ActionPtr tweenTo(std::shared_ptr<AnimatedNumber> value, double to, double seconds, Ease e = ease::linear);
/// As tweenTo, to the value found when the step takes hold plus `by`.
ActionPtr tweenBy(std::shared_ptr<AnimatedNumber> value, double by, double seconds, Ease e = ease::linear);
/// Waits for `seconds` of frame time and hands on what is left of the frame.
ActionPtr delay(double seconds);
/// Calls `fn` when reached; takes no time.
ActionPtr call(std::function<void()> fn);
ActionPtr sequence(std::vector<ActionPtr> steps);
/// Runs its branches side by side and ends when all have ended.
ActionPtr parallel(std::vector<ActionPtr> branches);

template <class... A>
ActionPtr sequence(ActionPtr first, A&&... rest) {
    std::vector<ActionPtr> v;
    v.push_back(std::move(first));
    (v.push_back(std::forward<A>(rest)), ...);
    return sequence(std::move(v));
}
template <class... A>
ActionPtr parallel(ActionPtr first, A&&... rest) {
    std::vector<ActionPtr> v;
    v.push_back(std::move(first));
    (v.push_back(std::forward<A>(rest)), ...);
    return parallel(std::move(v));
}

/// Runs any number of actions side by side. An action started while the runner advances is
/// first advanced at its next advance.
class ActionRunner {
public:
    void run(ActionPtr a);
    void update(double dt);
    /// Drops every action, running or waiting to start.
    void stopAll();
    bool idle() const { return active_.empty() && pending_.empty(); }
    std::size_t count() const { return active_.size() + pending_.size(); }

private:
    std::vector<ActionPtr> active_, pending_;
    bool updating_ = false;
    bool stopped_ = false;
};

/// An ActionRunner as a node component, advanced with its node.
class Script final : public Component {
public:
    ActionRunner runner;
    void run(ActionPtr a) { runner.run(std::move(a)); }
    void onUpdate(double dt) override { runner.update(dt); }
    /// The node's runner, made and added if the node has none.
    static Script& of(Node& node);
};

}  // namespace plat
