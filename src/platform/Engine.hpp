#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/Backend.hpp"
#include "platform/Input.hpp"
#include "platform/Node.hpp"
#include "platform/Signal.hpp"
#include "platform/Stage.hpp"

namespace plat {

class Texture;

/// The elapsed-time rules of the frame update: a frame longer than 1 s counts as 1 s, a frame
/// without elapsed time is skipped, nothing runs while hidden and the first frame after showing
/// again is skipped.
class FrameClock {
public:
    static constexpr double maxElapsed = 1.0;
    /// The update's dt for a frame of `raw` seconds, or none when the update is skipped.
    std::optional<double> advance(double raw);
    void setHidden(bool hidden);

private:
    bool hidden_ = false;
    bool skipNext_ = false;
};

/// Cancels a pending timer; harmless once it has fired.
class TimerHandle {
public:
    TimerHandle() = default;
    explicit TimerHandle(std::weak_ptr<bool> alive) : alive_(std::move(alive)) {}
    void cancel() {
        if (auto a = alive_.lock()) *a = false;
    }
    bool pending() const {
        auto a = alive_.lock();
        return a && *a;
    }

private:
    std::weak_ptr<bool> alive_;
};

/// The display tree, stage, input, clock and frame loop over one backend. One per run (tests
/// make one per test); nothing in it is global.
class Engine {
public:
    explicit Engine(Backend& backend);
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;
    ~Engine();

    Node& root() { return *root_; }
    const std::shared_ptr<Node>& rootPtr() const { return root_; }
    Stage& stage() { return stage_; }
    Pointer& pointer() { return pointer_; }
    Renderer& renderer() { return backend_.renderer(); }
    Backend& backend() { return backend_; }

    /// Seconds of real time, monotonic from 0; runs on while the app is hidden.
    double time() { return backend_.now(); }
    /// Calls `fn` between frames once `seconds` of clock time have passed (also while hidden).
    TimerHandle delay(double seconds, std::function<void()> fn);

    const Value<bool>& hidden() const { return hidden_; }
    /// False while painted textures have lost their pixels.
    const Value<bool>& gpuAvailable() { return renderer().gpuAvailable; }

    /// A blank texture to draw into.
    std::shared_ptr<Texture> createTexture(int w, int h, std::string name = {});
    /// Decodes a picture; throws std::runtime_error naming `name`.
    std::shared_ptr<Texture> decodeTexture(const std::string& name, std::span<const std::byte> bytes);

    // Events, between frames.
    void press(double x, double y) { pointer_.press(*root_, x, y); }
    void resize(int w, int h) { stage_.resize(w, h); }
    void setFullscreen(bool on) { stage_.fullscreen.set(on); }
    void setHidden(bool hidden);

    /// One frame of `raw` elapsed seconds: due timers, the update (by the elapsed rules) and,
    /// unless hidden, drawing.
    void frame(double raw);
    /// Backend events, then a frame with the real time since the previous iterate.
    void iterate();
    /// The update walk alone: root components first, then children depth-first in attachment
    /// order, each node's components before its children; then the services.
    void update(double dt);
    /// Draws the tree to the screen.
    void render();

    std::uint64_t frames() const { return frames_; }

private:
    struct Timer {
        double due;
        std::uint64_t seq;
        std::function<void()> fn;
        std::shared_ptr<bool> alive;
    };
    struct Visit {
        std::shared_ptr<Node> node;
        const Node* parent;
    };
    void fireTimers();
    bool stillInTree(const Node& n) const;

    Backend& backend_;
    std::shared_ptr<Node> root_;
    Stage stage_;
    Pointer pointer_;
    FrameClock clock_;
    Value<bool> hidden_{false};
    std::vector<Timer> timers_;
    std::uint64_t timerSeq_ = 0;
    std::optional<double> lastTime_;
    std::uint64_t frames_ = 0;
    std::vector<Visit> stack_;  // kept between frames so the walk does not allocate
    std::vector<std::shared_ptr<Component>> components_;
};

}  // namespace plat
