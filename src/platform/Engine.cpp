/*
 * Drives the program frame by frame. iterate polls the backend and hands the real time since its
 * last call to frame, which fires due timers, loads a share of the pending packs, updates the tree
 * when the clock grants a dt, and draws unless hidden. Timer, pack and component callbacks may
 * change the lists being walked, so an item is moved out or copied before its callback runs.
 */
#include "platform/Engine.hpp"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "platform/Assets.hpp"
#include "platform/Audio.hpp"
#include "platform/Sprite.hpp"
#include "platform/Texture.hpp"

namespace plat {

// The skip after showing is used up whatever raw is. Otherwise 2.5 gives 1.0, 0.016 passes
// unchanged, and zero or less gives no update.
std::optional<double> FrameClock::advance(double raw) {
    if (hidden_) return std::nullopt;
    if (skipNext_) {
        skipNext_ = false;
        return std::nullopt;
    }
    if (!(raw > 0)) return std::nullopt;  // also NaN
    return std::min(raw, maxElapsed);
}

void FrameClock::setHidden(bool hidden) {
    if (hidden_ && !hidden) skipNext_ = true;
    hidden_ = hidden;
}

struct Engine::PackLoad {
    AssetPack::Loader loader;
    std::function<void(std::shared_ptr<AssetPack>)> onSuccess;
    bool loadedLastFrame = false;
    bool shown = false;  // the picture was drawn before the first wait for the workers
};

Engine::Engine(Backend& backend) : backend_(backend), root_(Node::make("root")) {}

Engine::~Engine() {
    timers_.clear();
    loads_.clear();
    root_->dispose();
}

// Passing the current state on pauses a sound system that is set while the app is already hidden.
void Engine::setAudio(Audio* audio) {
    audio_ = audio;
    if (audio_) audio_->setHidden(hidden_.get());
}

Audio& Engine::audio() {
    if (!audio_) throw std::logic_error("the engine has no sound system");
    return *audio_;
}

void Engine::loadAssetPack(const std::filesystem::path& packDir, const std::filesystem::path& fileList,
                           std::function<void(std::shared_ptr<AssetPack>)> onSuccess) {
    AssetDecoders decoders = AssetDecoders::of(renderer());
    // The sound system is looked up when a sound is decoded, not here, so it may be set after this
    // call.
    decoders.sound = [this](const std::string& name, std::span<const std::byte> bytes) {
        return audio().decode(name, bytes);
    };
    loads_.push_back(std::make_unique<PackLoad>(
        PackLoad{AssetPack::Loader(packDir, fileList, std::move(decoders)), std::move(onSuccess)}));
}

// Loads a share of each pack per frame; a pack whose last file came in is handed over in the
// following frame, so whatever shows the progress is drawn at least once.
void Engine::stepLoads() {
    for (std::size_t i = 0; i < loads_.size();) {
        PackLoad& l = *loads_[i];
        if (l.loader.done() && l.loadedLastFrame) {
            // Taken out of the list before onSuccess runs, because that callback may start another
            // pack and reallocate loads_. The next pack slides into slot i, so i stays.
            auto load = std::move(loads_[i]);
            loads_.erase(loads_.begin() + std::ptrdiff_t(i));
            auto pack = std::make_shared<AssetPack>(load->loader.take());
            if (load->onSuccess) load->onSuccess(std::move(pack));
            continue;
        }
        // Files are loaded whole, so a share can overshoot: with 3 MiB files and the 4 MiB limit,
        // two are loaded, 6 MiB in all.
        std::uint64_t start = l.loader.loadedBytes();
        while (!l.loader.done() && l.loader.loadedBytes() - start < loadBytesPerFrame) l.loader.step();
        l.loadedLastFrame = true;
        loadProgress.emit(l.loader.loadedBytes(), l.loader.totalBytes());
        ++i;
    }
}

TimerHandle Engine::delay(double seconds, std::function<void()> fn) {
    auto alive = std::make_shared<bool>(true);
    timers_.push_back({time() + std::max(0.0, seconds), ++timerSeq_, std::move(fn), alive});
    return TimerHandle(alive);
}

void Engine::fireTimers() {
    double now = time();
    while (true) {
        auto due = timers_.end();
        for (auto it = timers_.begin(); it != timers_.end(); ++it) {
            if (it->due > now) continue;
            if (due == timers_.end() || it->due < due->due || (it->due == due->due && it->seq < due->seq))
                due = it;
        }
        if (due == timers_.end()) return;
        Timer t = std::move(*due);
        timers_.erase(due);
        // A cancelled timer stays listed until it is due and is then dropped uncalled.
        if (*t.alive) {
            *t.alive = false;
            if (t.fn) t.fn();
        }
    }
}

std::shared_ptr<Texture> Engine::createTexture(int w, int h, std::string name) {
    return makeBlankTexture(renderer(), w, h, std::move(name));
}

std::shared_ptr<Texture> Engine::decodeTexture(const std::string& name, std::span<const std::byte> bytes) {
    return std::make_shared<Texture>(renderer().decodeImage(name, bytes), name);
}

void Engine::setHidden(bool hidden) {
    if (hidden == hidden_.get()) return;
    clock_.setHidden(hidden);
    backend_.setHidden(hidden);
    if (audio_) audio_->setHidden(hidden);
    // Set last, so listeners find the clock, backend and sound already switched.
    hidden_.set(hidden);
}

void Engine::frame(double raw) {
    fireTimers();
    if (!loads_.empty()) {
        // What is on screen (the loading bar) is drawn before the first wait for a pack's workers.
        if (!hidden_.get() &&
            std::any_of(loads_.begin(), loads_.end(), [](const auto& l) { return !l->shown; }))
            render();
        for (auto& l : loads_) l->shown = true;
        stepLoads();
    }
    if (auto dt = clock_.advance(raw)) update(*dt);
    if (!hidden_.get()) render();
}

void Engine::iterate() {
    backend_.pollEvents(*this);
    double now = time();
    // The first call has no earlier time, so raw is 0 and the frame draws without an update.
    double raw = lastTime_ ? now - *lastTime_ : 0;
    lastTime_ = now;
    frame(raw);
}

bool Engine::stillInTree(const Node& n) const {
    const Node* p = &n;
    while (p->parent()) p = p->parent();
    return p == root_.get();
}

void Engine::update(double dt) {
    const std::uint64_t removalsAtStart = Node::removals();
    stack_.clear();
    stack_.push_back({root_, nullptr});
    while (!stack_.empty()) {
        Visit v = std::move(stack_.back());
        stack_.pop_back();
        Node& node = *v.node;
        // A node that left its place before its turn is not updated.
        if (node.parent() != v.parent || node.disposed()) continue;
        // A node below a removed ancestor still has its own parent, so only the climb to the root
        // reveals it. The climb is skipped while nothing has been removed during this walk.
        if (Node::removals() != removalsAtStart && !stillInTree(node)) continue;
        // Copied because onUpdate may add or remove components; the owner check passes over those
        // that have left.
        components_.assign(node.components().begin(), node.components().end());
        for (auto& c : components_)
            if (c->owner() == &node) c->onUpdate(dt);
        components_.clear();
        // Read after the components ran, so children they attached are updated in this same walk.
        // Pushing in reverse makes the first child come off the stack first.
        const auto& kids = node.children();
        for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack_.push_back({*it, &node});
    }
    if (audio_) audio_->update(dt);
    backend_.updateServices(dt);
    ++frames_;
}

namespace {
// An invisible or fully transparent sprite hides its whole subtree. Alphas multiply on the way
// down: 0.5 under 0.5 draws at 0.25.
void drawNode(const Node& n, const Affine2& parent, double parentAlpha, Canvas& canvas) {
    Affine2 m = parent;
    double a = parentAlpha;
    if (const Sprite* s = n.sprite()) {
        if (!s->visible) return;
        m = parent * s->localMatrix();
        a *= std::clamp(s->alpha.get(), 0.0, 1.0);
        if (!(a > 0)) return;
        if (s->pixelSnapping) {
            // Only the drawn position is rounded; children inherit the exact m, so roundings do
            // not add up down the tree.
            Affine2 snapped = m;
            snapped.tx = std::round(m.tx), snapped.ty = std::round(m.ty);
            s->draw(canvas, snapped, a);
        } else {
            s->draw(canvas, m, a);
        }
    }
    for (const auto& c : n.children()) drawNode(*c, m, a, canvas);
}
}  // namespace

void Engine::render() {
    Renderer& r = renderer();
    r.beginFrame(stage_.width(), stage_.height());
    Canvas canvas(r);
    drawNode(*root_, Affine2{}, 1.0, canvas);
    r.endFrame();
    backend_.present();
}

}  // namespace plat
