#pragma once
// A level of the built game in play on any engine, from a fresh start: the built pack loads, the
// level starts, and taps from its recorded solution set it in motion.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "Main.hpp"
#include "core/Game.hpp"
#include "core/process/DisplayProcess.hpp"
#include "platform/Engine.hpp"
#include "platform/Services.hpp"
#include "platform/Sprite.hpp"
#include "platform/Storage.hpp"
#include "platform/headless/HeadlessAudio.hpp"
#include "platform/headless/RecordingServices.hpp"

/// The built pack beside the benchmark program.
inline std::filesystem::path builtAssets() {
    std::error_code ec;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return (ec ? std::filesystem::current_path() : self.parent_path().parent_path()) / "assets";
}

class PlayedLevel {
public:
    struct Tap {
        double x, y;  // level coordinates
        double wait;  // game seconds before it
    };

    /// `frame` runs one frame of the given seconds on `engine`.
    PlayedLevel(plat::Engine& engine, std::function<void(double)> frame, int level)
        : engine_(engine), frame_(std::move(frame)) {
        engine.setAudio(&audio_);
        const auto dir = builtAssets();
        if (!std::filesystem::exists(dir / "game-assets.list.json"))
            throw std::runtime_error("no built pack in " + dir.string());
        Main::main({engine, storage_, audio_, analytics_, ads_, random_, dir / "game-assets",
                    dir / "game-assets.list.json", level, false, nullptr});
        for (double t = 0; !(Game::instance != nullptr && Game::get_running()); t += step)
            if (t > 30)
                throw std::runtime_error("level " + std::to_string(level) + " did not start");
            else
                frame_(step);
    }
    ~PlayedLevel() {
        Main::reset();
        engine_.setAudio(nullptr);
    }
    PlayedLevel(const PlayedLevel&) = delete;
    PlayedLevel& operator=(const PlayedLevel&) = delete;

    void play(const std::vector<Tap>& taps) {
        for (const Tap& t : taps) {
            run(t.wait);
            const plat::Sprite& view = *Main::viewSprite;
            const double s = view.scaleX.get();
            engine_.press(view.x.get() + t.x * s, view.y.get() + (t.y - DisplayProcess::yOffset) * s);
        }
    }
    void run(double seconds) {
        for (double t = 0; t < seconds; t += step) frame_(step);
    }

    static constexpr double step = 1.0 / 60;

private:
    plat::Engine& engine_;
    std::function<void(double)> frame_;
    plat::headless::HeadlessAudio audio_;
    plat::MemoryStorage storage_;
    plat::headless::RecordingAnalytics analytics_;
    plat::headless::RecordingAds ads_;
    plat::SplitMix64Random random_{1};
};
