#pragma once
#include <filesystem>
#include <optional>
#include <string>

#include "Options.hpp"
#include "platform/Engine.hpp"

namespace plat {
class Storage;
class Audio;
class Analytics;
class Ads;
class Random;
}  // namespace plat

/// What the first scene gets: the engine and the services of this run.
struct AppContext {
    plat::Engine& engine;
    plat::Storage& storage;
    plat::Audio& audio;
    plat::Analytics& analytics;
    plat::Ads& ads;
    plat::Random& random;
    std::filesystem::path assetsDir;  // folder holding the packs and their lists
    std::filesystem::path packDir, packList;
    std::optional<int> level;
    bool debugPhysics = false;
};

/// Builds the first scene; the program's own is the game's start-up.
using StartScene = void (*)(const AppContext& context);

/// Runs the program with a window, or headless; returns the exit code. Start-up failures throw.
/// `start` replaces the program's first scene (tests run the demo scene this way).
int runProgram(const Options& options, const std::string& argv0, StartScene start = nullptr);

/// Shows a start-up failure in a message box when the program had a window.
void showStartupError(const Options& options, const std::string& message);
