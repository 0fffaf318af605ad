/*
 * Runs the game from parsed options to an exit code. runProgram() reads the input script and picks
 * runHeadless(), which steps a simulated clock in fixed frames, or runWindow(), which follows real
 * time until the window, a signal or the time limit ends it. Both set up a backend, an engine,
 * audio and services, bundle them as GameServices for the start function, and then hand out events
 * and screenshots as their times come. Locals refer to ones declared before them, so their order
 * has to stay.
 */
#include "Program.hpp"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <optional>

#include "DemoScene.hpp"
#include "InputScript.hpp"
#include "Main.hpp"
#include "QuitSignals.hpp"
#include "platform/Audio.hpp"
#include "platform/Services.hpp"
#include "platform/Storage.hpp"
#include "platform/headless/HeadlessAudio.hpp"
#include "platform/headless/HeadlessBackend.hpp"
#include "platform/headless/RecordingServices.hpp"
#include "platform/sdl/SdlAudio.hpp"
#include "platform/sdl/SdlBackend.hpp"
#include "platform/sdl/SdlStoragePath.hpp"
#include "platform/sdl/SdlWeb.hpp"

namespace {

// The scene the program starts with.
void startScene(const GameServices& c) {
    Main::main(c);
}

std::filesystem::path programDir(const std::string& argv0) {
    std::error_code ec;
    // On Linux this link names the running program whatever the working folder is. If it cannot be
    // read, argv0 is resolved against the working folder instead.
    auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) return self.parent_path();
    return std::filesystem::absolute(argv0, ec).parent_path();
}

std::filesystem::path assetsDir(const Options& o, const std::string& argv0) {
    return o.assetsDir ? *o.assetsDir : programDir(argv0) / "assets";
}

std::uint64_t seedOf(const Options& o, bool headless) {
    if (o.seed) return *o.seed;
    // A headless run without --seed draws the same random numbers each time, while a window run
    // takes its seed from the clock.
    if (headless) return 0;
    return std::uint64_t(std::chrono::steady_clock::now().time_since_epoch().count());
}

// The settings and the service log kept in one folder.
struct StoredServices {
    explicit StoredServices(const std::filesystem::path& dir)
        : storage(dir),
          log(std::make_shared<plat::ServiceLog>(dir / plat::ServiceLog::fileName)),
          analytics(log),
          ads(log) {}
    plat::FileStorage storage;
    // Has to stay above analytics and ads: members are initialised in the order of declaration,
    // and both take the log.
    std::shared_ptr<plat::ServiceLog> log;
    plat::LoggingAnalytics analytics;
    plat::LoggingAds ads;
};

// What the game is handed: the services, the pack in the assets folder and the development options.
GameServices gameServices(const Options& o, const std::string& argv0, plat::Engine& engine,
                          plat::Storage& storage, plat::Audio& audio, plat::Analytics& analytics,
                          plat::Ads& ads, plat::Random& random) {
    const auto dir = assetsDir(o, argv0);
    return {engine,
            storage,
            audio,
            analytics,
            ads,
            random,
            dir / "game-assets",
            dir / "game-assets.list.json",
            o.level,
            o.debugPhysics,
            nullptr};
}

// Hands the scripted events out as their time comes.
class EventFeed {
public:
    // The events have to be in time order, because delivery stops at the first one still ahead.
    explicit EventFeed(std::vector<InputEvent> events) : events_(std::move(events)) {}
    // Delivers each event due by t once. Fullscreen and resize come in as callables because a
    // headless run changes the engine directly, while a window run goes through its backend.
    template <class Toggle, class Resize>
    void deliverUntil(double t, plat::Engine& engine, Toggle&& toggleFullscreen, Resize&& resize) {
        while (next_ < events_.size() && events_[next_].time <= t) {
            const InputEvent& e = events_[next_++];
            switch (e.kind) {
                case InputEvent::Kind::Press:
                    engine.press(e.x, e.y);
                    break;
                case InputEvent::Kind::Resize:
                    resize(e.width, e.height);
                    break;
                case InputEvent::Kind::Hide:
                    engine.setHidden(true);
                    break;
                case InputEvent::Kind::Show:
                    engine.setHidden(false);
                    break;
                case InputEvent::Kind::Fullscreen:
                    toggleFullscreen();
                    break;
            }
        }
    }

private:
    std::vector<InputEvent> events_;
    std::size_t next_ = 0;
};

// Tears the game down while the engine and the services it uses still live; declared after
// them, it runs first when a run ends, normally or by an exception.
struct GameTeardown {
    GameTeardown() = default;
    GameTeardown(const GameTeardown&) = delete;
    GameTeardown& operator=(const GameTeardown&) = delete;
    ~GameTeardown() { Main::reset(); }
};

std::vector<Screenshot> sortedShots(const Options& o) {
    auto shots = o.screenshots;
    // With the shots in time order, the run loops need just one index to walk them.
    std::stable_sort(shots.begin(), shots.end(),
                     [](const Screenshot& a, const Screenshot& b) { return a.time < b.time; });
    // Such a shot would fall after the end of the run, so it is refused before anything starts.
    if (o.seconds && !shots.empty() && shots.back().time > *o.seconds)
        throw UsageError("--screenshot at " + std::to_string(shots.back().time) + " s is after --seconds");
    return shots;
}

// The headless backend, noting on the steady clock when the first frame was shown (--timings).
class TimedBackend final : public plat::Backend {
public:
    using Clock = std::chrono::steady_clock;
    // The inner backend is held by reference and has to outlive this wrapper. Only present() adds
    // something to the forwarded call.
    explicit TimedBackend(plat::headless::HeadlessBackend& inner) : inner_(inner) {}
    plat::Renderer& renderer() override { return inner_.renderer(); }
    double now() override { return inner_.now(); }
    void pollEvents(plat::Engine& engine) override { inner_.pollEvents(engine); }
    void updateServices(double dt) override { inner_.updateServices(dt); }
    void setHidden(bool hidden) override { inner_.setHidden(hidden); }
    void present() override {
        // Taken before the inner call, so the time spent there does not count.
        if (!firstShown) firstShown = Clock::now();
        inner_.present();
    }
    std::optional<Clock::time_point> firstShown;

private:
    plat::headless::HeadlessBackend& inner_;
};

// Milliseconds on the steady clock, which other processes read alike (CLOCK_MONOTONIC).
double steadyMs(std::chrono::steady_clock::time_point t) {
    return std::chrono::duration<double, std::milli>(t.time_since_epoch()).count();
}

int runHeadless(const Options& o, const std::string& argv0, const std::vector<InputEvent>& script,
                StartScene start) {
    const auto entered = std::chrono::steady_clock::now();
    auto shots = sortedShots(o);
    // Without --seconds the run lasts 5 s or until the last shot, whichever is later: shots at 2
    // and 8 s give 8.
    double length = o.seconds.value_or(std::max(5.0, shots.empty() ? 0.0 : shots.back().time));

    plat::headless::HeadlessBackend backend;
    TimedBackend timed(backend);
    plat::Engine engine(timed);
    engine.resize(o.width, o.height);
    plat::headless::HeadlessAudio audio;
    engine.setAudio(&audio);
    std::optional<StoredServices> stored;
    plat::MemoryStorage memoryStorage;
    plat::headless::RecordingAnalytics recordingAnalytics;
    plat::headless::RecordingAds recordingAds;
    // Without --data-dir this stays empty, and the memory storage and recording services are used,
    // so no settings folder is opened.
    if (o.dataDir) stored.emplace(*o.dataDir);
    plat::SplitMix64Random random(seedOf(o, true));
    GameServices context =
        stored
            ? gameServices(o, argv0, engine, stored->storage, audio, stored->analytics, stored->ads, random)
            : gameServices(o, argv0, engine, memoryStorage, audio, recordingAnalytics, recordingAds, random);
    GameTeardown teardown;
    start(context);

    EventFeed feed(script);
    auto toggle = [&] { engine.setFullscreen(!engine.stage().fullscreen.get()); };
    auto resize = [&](int w, int h) { engine.resize(w, h); };
    std::size_t shot = 0;
    auto takeShots = [&](double t) {
        // The 1e-9 allows for rounding in t, so a shot due at a frame's own time does not slip to
        // the next one. Several shots can share a frame.
        for (; shot < shots.size() && shots[shot].time <= t + 1e-9; ++shot)
            plat::headless::writePng(shots[shot].file.string(), backend.cpuRenderer().screenshot());
    };
    // Frame k shows game time k / fps; events due by then arrive just before it.
    const long frames = std::lround(std::ceil(length * o.fps - 1e-9));
    // Events at time 0 come before the first frame, so a screenshot at 0 already shows their
    // effect.
    feed.deliverUntil(0, engine, toggle, resize);
    engine.frame(0);
    takeShots(0);
    std::optional<std::chrono::steady_clock::time_point> loaded;
    // The pack may be in after the first frame; if not, the loop looks again after each further
    // one.
    if (!engine.loading()) loaded = std::chrono::steady_clock::now();
    for (long k = 1; k <= frames && !quitSignal(); ++k) {
        // Worked out from k rather than summed up, so rounding errors do not pile up over a long
        // run.
        double t = double(k) / o.fps;
        feed.deliverUntil(t, engine, toggle, resize);
        // Brings the backend's clock to t before the frame runs.
        backend.advanceClock(t - backend.now());
        engine.frame(1.0 / o.fps);
        takeShots(t);
        if (!loaded && !engine.loading()) loaded = std::chrono::steady_clock::now();
    }
    if (o.timings) {
        // -1 marks a moment that never came, such as a pack still loading at the end.
        auto ms = [](const auto& t) { return t ? steadyMs(*t) : -1.0; };
        std::fprintf(stderr, "timings (steady clock, ms): main %.3f first-frame %.3f pack-loaded %.3f\n",
                     steadyMs(entered), ms(timed.firstShown), ms(loaded));
    }
    return 0;
}

int runWindow(const Options& o, const std::string& argv0, const std::vector<InputEvent>& script,
              StartScene start) {
    auto shots = sortedShots(o);
    plat::sdl::SdlBackend backend(
        {.title = "Castle Treasure", .width = o.width, .height = o.height, .fullscreen = o.fullscreen});
    plat::Engine engine(backend);
    int w = 0, h = 0;
    // The output can differ from the size asked for, for example in fullscreen or on a scaled
    // display, so the stage takes the real one.
    backend.outputSize(w, h);
    engine.resize(w, h);
    engine.setFullscreen(backend.fullscreen());
    std::filesystem::path data = o.dataDir ? *o.dataDir : plat::sdl::prefPath("morvaln", "castle-treasure");
    std::unique_ptr<plat::Audio> audio;
    // A machine without working sound can still run the game: the reason is printed and a silent
    // device takes over, so audio is not null below.
    try {
        audio = std::make_unique<plat::sdl::SdlAudio>();
    } catch (const std::runtime_error& e) {
        std::fprintf(stderr, "game: %s; running without sound\n", e.what());
        audio = std::make_unique<plat::headless::HeadlessAudio>();
    }
    engine.setAudio(audio.get());
    StoredServices stored(data);
    plat::SplitMix64Random random(seedOf(o, false));
    GameServices context =
        gameServices(o, argv0, engine, stored.storage, *audio, stored.analytics, stored.ads, random);
    GameTeardown teardown;
    start(context);

    EventFeed feed(script);
    auto toggle = [&] { backend.setFullscreen(engine, !backend.fullscreen()); };
    auto resize = [&](int ww, int hh) { backend.resizeWindow(engine, ww, hh); };
    std::size_t shot = 0;
    int failures = 0;
    while (!backend.quitRequested() && !quitSignal()) {
        double t = backend.now();
        feed.deliverUntil(t, engine, toggle, resize);
        for (; shot < shots.size() && shots[shot].time <= t; ++shot) {
            // An empty text means success. A failed picture does not stop the run but makes the
            // exit code 1.
            backend.requestScreenshot(shots[shot].file.string(), [&](const std::string& error) {
                if (!error.empty()) {
                    std::fprintf(stderr, "game: %s\n", error.c_str());
                    ++failures;
                }
            });
        }
        engine.iterate();
        // Tested after the frame, so shots due by the limit have been requested and one more frame
        // has run.
        if (o.seconds && t >= *o.seconds) break;
        // A hidden window asks for a longer pause, 0.05 against 0.004, as nobody sees its frames.
        backend.throttle(engine.hidden().get() ? 0.05 : 1.0 / 250);
    }
    return failures ? 1 : 0;
}

}  // namespace

int runProgram(const Options& options, const std::string& argv0, StartScene start) {
    std::vector<InputEvent> script;
    // Read before a window or engine exists, so a bad script fails early.
    if (options.inputFile) script = readInputScript(*options.inputFile);
    // A caller may pass its own scene; null means the game's.
    if (!start) start = startScene;
    const int code = options.headless ? runHeadless(options, argv0, script, start)
                                      : runWindow(options, argv0, script, start);
    // A quit signal overrides the run's own code. The run has returned by now, so its locals are
    // already destroyed.
    return quitSignal() ? reportQuitSignal() : code;
}

void showStartupError(const Options& options, const std::string& message) {
    // A headless run has no window, so it shows no message box.
    if (!options.headless) plat::sdl::showFatalError(message);
}
