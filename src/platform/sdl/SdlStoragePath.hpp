#pragma once
#include <filesystem>

namespace plat::sdl {

/// The user's data directory for this program (SDL_GetPrefPath, created when missing).
/// Throws std::runtime_error when the system gives none.
std::filesystem::path prefPath(const char* org, const char* app);

}  // namespace plat::sdl
