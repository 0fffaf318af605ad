#pragma once
// A window of SDL's dummy video driver drawn by SDL's software renderer, so the window backend
// runs without a display. Commands are batched, as the game's own renderer has them, so a
// frame's rasterisation happens in the present, which is timed apart.
#include <benchmark/benchmark.h>

#include <SDL.h>
#include <time.h>

#include <cstdlib>

#include "platform/Engine.hpp"
#include "platform/sdl/SdlBackend.hpp"

/// Seconds of CPU this thread has used.
inline double threadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

class SoftwareWindow final : public plat::Backend {
public:
    SoftwareWindow(int w, int h) : sdl_({.title = "bench", .width = w, .height = h}), engine_(*this) {
        int ow = 0, oh = 0;
        sdl_.outputSize(ow, oh);
        engine_.resize(ow, oh);
    }

    plat::Engine& engine() { return engine_; }
    /// One frame of `dt` seconds on the window's own clock.
    void frame(double dt) {
        clock_ += dt;
        engine_.frame(dt);
    }

    plat::Renderer& renderer() override { return sdl_.renderer(); }
    double now() override { return clock_; }
    void pollEvents(plat::Engine&) override {}
    void updateServices(double dt) override { sdl_.updateServices(dt); }
    void setHidden(bool hidden) override { sdl_.setHidden(hidden); }
    void present() override {
        if (timing_) timing_->PauseTiming();
        const double start = threadCpuSeconds();
        sdl_.present();
        presentSeconds += threadCpuSeconds() - start;
        if (timing_) timing_->ResumeTiming();
    }

    /// While set, presents are left out of the benchmark's time.
    void leaveOutPresents(benchmark::State* state) { timing_ = state; }
    double presentSeconds = 0;  // CPU spent presenting, all frames so far

private:
    // Before the window: the dummy video driver, the software renderer, batched commands.
    struct Drivers {
        Drivers() {
            setenv("SDL_VIDEODRIVER", "dummy", 1);
            setenv("SDL_RENDER_DRIVER", "software", 1);
            SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
        }
    } drivers_;
    plat::sdl::SdlBackend sdl_;
    plat::Engine engine_;
    double clock_ = 0;
    benchmark::State* timing_ = nullptr;
};
