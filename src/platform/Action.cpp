/*
 * Implements timed steps that share out a frame's time through the dt reference: a step takes what
 * it needs and leaves the rest. A sequence hands that rest to its next step, while a parallel step
 * gives each branch its own copy. ActionRunner drives the top-level actions and keeps new ones
 * waiting until its next update, so its list does not grow while it is being walked.
 */
#include "platform/Action.hpp"

#include <algorithm>

namespace plat {

namespace {

class TweenStep final : public Action {
public:
    TweenStep(std::shared_ptr<AnimatedNumber> v, double amount, bool relative, double s, Ease e)
        : value_(std::move(v)), amount_(amount), relative_(relative), seconds_(s), ease_(e) {}

    bool advance(double& dt) override {
        if (!value_) return true;
        if (!started_) {
            started_ = true;
            // A relative target is worked out here, not at construction: by 3 on a value that an
            // earlier step moved from 5 to 10 ends at 13.
            double to = relative_ ? value_->get() + amount_ : amount_;
            id_ = value_->animateTo(to, seconds_, ease_);
            if (id_ == 0) return done();  // a 0 s tween sets at once and ends in this advance
            dt = 0;
            return false;
        }
        // Compares ids instead of asking animating(), which would also be true for another tween
        // that replaced this one.
        if (value_->tweenId() == id_) {
            dt = 0;
            return false;
        }
        return done();  // ended, replaced or set directly: uses no time
    }

private:
    bool done() {
        // Lets go of the value's owner as soon as the step ends; a later advance then returns true
        // at the null check.
        value_.reset();
        return true;
    }
    std::shared_ptr<AnimatedNumber> value_;
    double amount_;
    bool relative_;
    double seconds_;
    Ease ease_;
    bool started_ = false;
    std::uint64_t id_ = 0;
};

class DelayStep final : public Action {
public:
    explicit DelayStep(double s) : left_(s) {}
    bool advance(double& dt) override {
        // With 0.3 s left, a frame of 0.5 ends the step and hands on 0.2; a frame of 0.1 is used
        // up and leaves 0.2 to wait.
        if (dt >= left_) {
            dt -= left_;
            left_ = 0;
            return true;
        }
        left_ -= dt;
        dt = 0;
        return false;
    }

private:
    double left_;
};

class CallStep final : public Action {
public:
    explicit CallStep(std::function<void()> f) : fn_(std::move(f)) {}
    bool advance(double&) override {
        // Moved into a local, so whatever the function captured is released right after the call.
        // An empty function is skipped.
        if (auto f = std::move(fn_)) f();
        return true;
    }

private:
    std::function<void()> fn_;
};

class SequenceStep final : public Action {
public:
    explicit SequenceStep(std::vector<ActionPtr> s) : steps_(std::move(s)) {}
    bool advance(double& dt) override {
        // Several steps can end in one frame: two delays of 0.1 in a frame of 0.25 both end and
        // leave 0.05.
        while (next_ < steps_.size()) {
            if (!steps_[next_]->advance(dt)) return false;
            steps_[next_++].reset();
        }
        return true;
    }

private:
    std::vector<ActionPtr> steps_;
    std::size_t next_ = 0;
};

class ParallelStep final : public Action {
public:
    explicit ParallelStep(std::vector<ActionPtr> b) : branches_(std::move(b)) {}
    bool advance(double& dt) override {
        double left = dt;
        bool all = true;
        for (auto& b : branches_) {
            if (!b) continue;
            // Each branch starts from the full frame. If delays of 0.3 and 0.6 both end in a frame
            // of 1, they leave 0.7 and 0.4, and the smaller, 0.4, is handed on.
            double mine = dt;
            if (b->advance(mine)) {
                b.reset();
                left = std::min(left, mine);
            } else {
                all = false;
            }
        }
        dt = all ? left : 0;
        return all;
    }

private:
    std::vector<ActionPtr> branches_;
};

}  // namespace

ActionPtr tweenTo(std::shared_ptr<AnimatedNumber> value, double to, double seconds, Ease e) {
    return std::make_unique<TweenStep>(std::move(value), to, false, seconds, e);
}
ActionPtr tweenBy(std::shared_ptr<AnimatedNumber> value, double by, double seconds, Ease e) {
    return std::make_unique<TweenStep>(std::move(value), by, true, seconds, e);
}
ActionPtr delay(double seconds) {
    return std::make_unique<DelayStep>(seconds);
}
ActionPtr call(std::function<void()> fn) {
    return std::make_unique<CallStep>(std::move(fn));
}
ActionPtr sequence(std::vector<ActionPtr> steps) {
    return std::make_unique<SequenceStep>(std::move(steps));
}
ActionPtr parallel(std::vector<ActionPtr> branches) {
    return std::make_unique<ParallelStep>(std::move(branches));
}

void ActionRunner::run(ActionPtr a) {
    if (a) pending_.push_back(std::move(a));
}

void ActionRunner::update(double dt) {
    // A step that calls update() on its own runner gets no nested pass.
    if (updating_) return;
    updating_ = true;
    stopped_ = false;
    for (auto& p : pending_) active_.push_back(std::move(p));
    pending_.clear();
    // Indexing, since a step may start new actions (they wait in pending_).
    // The running action is held here, so stopAll() from inside it destroys nothing running.
    for (std::size_t i = 0; i < active_.size() && !stopped_; ++i) {
        ActionPtr current = std::move(active_[i]);
        if (!current) continue;
        double mine = dt;
        bool done = current->advance(mine);
        // After a stopAll() from inside the step the slot no longer exists, so the action is
        // dropped here instead of being put back.
        if (!done && !stopped_) active_[i] = std::move(current);
    }
    std::erase(active_, nullptr);
    updating_ = false;
}

void ActionRunner::stopAll() {
    pending_.clear();
    if (updating_) {
        // Makes the loop in update() end without touching active_[i] again, as the list is emptied
        // below.
        stopped_ = true;
    }
    active_.clear();
}

Script& Script::of(Node& node) {
    if (auto* s = node.get<Script>()) return *s;
    auto s = std::make_shared<Script>();
    node.add(s);
    return *s;
}

}  // namespace plat
