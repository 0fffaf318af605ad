#pragma once
#include <cstdint>
#include <filesystem>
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
class Audio;
class AssetPack;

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

    /// The sound system the frame loop drives: update(dt) once per updated frame, paused while
    /// hidden. Not owned.
    void setAudio(Audio* audio);
    /// Throws std::logic_error when none was set.
    Audio& audio();

    /// Starts loading a pack folder by its file list, a share of bytes per frame; the files are
    /// read and decoded ahead on worker threads. `loadProgress`
    /// follows; `onSuccess` is called from a later frame with the whole pack. A failure throws
    /// std::runtime_error naming the file and the fault out of the frame (or of this call when the
    /// list cannot be read).
    void loadAssetPack(const std::filesystem::path& packDir, const std::filesystem::path& fileList,
                       std::function<void(std::shared_ptr<AssetPack>)> onSuccess);
    /// (bytes loaded, bytes in the pack).
    Signal<std::uint64_t, std::uint64_t> loadProgress;
    static constexpr std::uint64_t loadBytesPerFrame = 4 << 20;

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
    /// unless hidden, drawing. The first frame of a pack's loading also draws before it waits for
    /// the pack's first share, so the loading bar is on screen while the pictures decode.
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
    struct PackLoad;
    void fireTimers();
    void stepLoads();
    bool stillInTree(const Node& n) const;

    Backend& backend_;
    std::shared_ptr<Node> root_;
    Stage stage_;
    Pointer pointer_;
    FrameClock clock_;
    Value<bool> hidden_{false};
    std::vector<Timer> timers_;
    Audio* audio_ = nullptr;
    std::vector<std::unique_ptr<PackLoad>> loads_;
    std::uint64_t timerSeq_ = 0;
    std::optional<double> lastTime_;
    std::uint64_t frames_ = 0;
    std::vector<Visit> stack_;  // kept between frames so the walk does not allocate
    std::vector<std::shared_ptr<Component>> components_;
};

}  // namespace plat
