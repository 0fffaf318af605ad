#pragma once
#include <filesystem>
#include <optional>
#include <string>

#include "Options.hpp"
#include "platform/Engine.hpp"

struct GameServices;

/// Builds the first scene from the engine and the services of this run; the program's own is
/// the game's start-up.
using StartScene = void (*)(const GameServices& context);

/// Runs the program with a window, or headless; returns the exit code. Start-up failures throw.
/// `start` replaces the program's first scene (tests run the demo scene this way).
int runProgram(const Options& options, const std::string& argv0, StartScene start = nullptr);

/// Shows a start-up failure in a message box when the program had a window.
void showStartupError(const Options& options, const std::string& message);
