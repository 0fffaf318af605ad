/*
 * Hands an address to SDL's URL opener; a failure is reported and returned as false.
 */
#include "platform/sdl/SdlWeb.hpp"

#include <SDL.h>

namespace plat::sdl {

bool SdlWeb::launch(const std::string& url) {
    if (SDL_OpenURL(url.c_str()) == 0) return true;
    report("web: could not open " + quoteForMessage(url) + ": " + SDL_GetError());
    return false;
}

}  // namespace plat::sdl
