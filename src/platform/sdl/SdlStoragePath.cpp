/*
 * Asks SDL for the user's data folder and throws when it gets none.
 */
#include "platform/sdl/SdlStoragePath.hpp"

#include <SDL.h>

#include <memory>
#include <stdexcept>
#include <string>

namespace plat::sdl {

std::filesystem::path prefPath(const char* org, const char* app) {
    // SDL_GetPrefPath passes ownership to the caller, and the string must go back through
    // SDL_free.
    const std::unique_ptr<char, decltype(&SDL_free)> path(SDL_GetPrefPath(org, app), &SDL_free);
    if (!path) throw std::runtime_error(std::string("no user data directory: ") + SDL_GetError());
    return std::filesystem::path(path.get());
}

}  // namespace plat::sdl
