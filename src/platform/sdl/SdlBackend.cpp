/*
 * Opens the window and its renderer, passes input and window changes to the engine, and shows each
 * finished frame. The constructor either ends with both window and renderer or throws, so the
 * other methods use them unchecked. Size and fullscreen state are read back from SDL after each
 * change and again at the end of each poll, so the engine follows the real window and not what was
 * asked for. Screenshot requests wait in a queue until the next present() reads the frame.
 */
#include "platform/sdl/SdlBackend.hpp"

#include <SDL.h>
#include <SDL_image.h>

#include <stdexcept>

#include "platform/Engine.hpp"

namespace plat::sdl {

SdlBackend::SdlBackend(const WindowOptions& options) {
    // Texture filtering is taken from this hint when a texture is created, so it is set before any
    // exist.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "1");
    // SIGTERM and SIGINT are the program's own: as quit events they would wait for a frame.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0)
        throw std::runtime_error(std::string("no video device: ") + SDL_GetError());
    IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               std::max(options.width, 1), std::max(options.height, 1), flags);
    if (!window_) {
        std::string err = SDL_GetError();
        SDL_Quit();
        throw std::runtime_error("the window cannot be opened: " + err);
    }
    SDL_Renderer* r = SDL_CreateRenderer(
        window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC | SDL_RENDERER_TARGETTEXTURE);
    if (!r) r = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
    if (!r) {
        std::string err = SDL_GetError();
        SDL_DestroyWindow(window_);
        SDL_Quit();
        throw std::runtime_error("no renderer for the window: " + err);
    }
    renderer_ = std::make_unique<SdlRenderer>(r);
    start_ = SDL_GetPerformanceCounter();
}

SdlBackend::~SdlBackend() {
    // The textures go with `renderer_` and must be destroyed while the SDL renderer still exists,
    // so its pointer is saved first and the renderer and window follow.
    SDL_Renderer* r = renderer_ ? renderer_->sdl() : nullptr;
    renderer_.reset();
    if (r) SDL_DestroyRenderer(r);
    if (window_) SDL_DestroyWindow(window_);
    IMG_Quit();
    SDL_Quit();
}

double SdlBackend::now() {
    return double(SDL_GetPerformanceCounter() - start_) / double(SDL_GetPerformanceFrequency());
}

// With 1/60 s asked and 10 ms used, 6.7 ms are left and the delay is cut to 6 ms. The mark is
// taken after the sleep, so a late frame is not made up for by shorter ones.
void SdlBackend::throttle(double seconds) {
    double left = lastThrottle_ + seconds - now();
    if (left > 0.0005) SDL_Delay(Uint32(left * 1000));
    lastThrottle_ = now();
}

void SdlBackend::outputSize(int& w, int& h) const {
    SDL_GetRendererOutputSize(renderer_->sdl(), &w, &h);
}

void SdlBackend::syncSize(Engine& engine) {
    int w = 0, h = 0;
    outputSize(w, h);
    engine.resize(w, h);
}

bool SdlBackend::fullscreen() const {
    return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

void SdlBackend::setFullscreen(Engine& engine, bool on) {
    if (on == fullscreen()) return;
    // Measured before the switch, while it is still the windowed size. If the window opened
    // fullscreen these stay 0, and leaving does not set a size.
    if (on) SDL_GetWindowSize(window_, &windowedW_, &windowedH_);
    if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        SDL_Log("fullscreen cannot be %s: %s", on ? "entered" : "left", SDL_GetError());
    }
    // Without a window manager the window keeps the screen's size unless told otherwise.
    if (!on && windowedW_ > 0) SDL_SetWindowSize(window_, windowedW_, windowedH_);
    syncSize(engine);
    // Passes on the state SDL reports, so a refused switch is not taken for done.
    engine.setFullscreen(fullscreen());
}

void SdlBackend::resizeWindow(Engine& engine, int w, int h) {
    SDL_SetWindowSize(window_, std::max(w, 1), std::max(h, 1));
    syncSize(engine);
}

void SdlBackend::pressAt(Engine& engine, double windowX, double windowY) {
    // Window points to renderer pixels (they differ on high-DPI screens).
    int ww = 1, wh = 1, ow = 1, oh = 1;
    SDL_GetWindowSize(window_, &ww, &wh);
    outputSize(ow, oh);
    // With 960 points across 1920 pixels, x = 100 becomes 200. The lower bound of 1 prevents a
    // division by zero.
    engine.press(windowX * ow / std::max(ww, 1), windowY * oh / std::max(wh, 1));
}

void SdlBackend::pollEvents(Engine& engine) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                quit_ = true;
                break;
            case SDL_WINDOWEVENT:
                switch (e.window.event) {
                    case SDL_WINDOWEVENT_SIZE_CHANGED:
                        syncSize(engine);
                        break;
                    case SDL_WINDOWEVENT_MINIMIZED:
                        minimised_ = true;
                        engine.setHidden(true);
                        break;
                    case SDL_WINDOWEVENT_RESTORED:
                    case SDL_WINDOWEVENT_MAXIMIZED:
                    case SDL_WINDOWEVENT_SHOWN:
                        // These events also come without a minimise before them; the flag keeps
                        // those from ending a hidden state set by the background event.
                        if (minimised_) {
                            minimised_ = false;
                            engine.setHidden(false);
                        }
                        syncSize(engine);
                        break;
                    default:
                        break;
                }
                break;
            case SDL_APP_WILLENTERBACKGROUND:
                engine.setHidden(true);
                break;
            case SDL_APP_DIDENTERFOREGROUND:
                engine.setHidden(false);
                break;
            case SDL_MOUSEBUTTONDOWN:
                // A touch also arrives as a made-up mouse press, and SDL_FINGERDOWN reports it
                // already; taking both would press twice.
                if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID)
                    pressAt(engine, e.button.x, e.button.y);
                break;
            case SDL_FINGERDOWN: {
                int ow = 0, oh = 0;
                outputSize(ow, oh);
                // Finger positions are fractions of the window: 0.5 on 1920 pixels is 960.
                engine.press(double(e.tfinger.x) * ow, double(e.tfinger.y) * oh);
                break;
            }
            case SDL_KEYDOWN: {
                bool altEnter = e.key.keysym.sym == SDLK_RETURN && (e.key.keysym.mod & KMOD_ALT);
                // Without the repeat test, holding the key would switch back and forth.
                if ((e.key.keysym.sym == SDLK_F11 || altEnter) && !e.key.repeat)
                    setFullscreen(engine, !fullscreen());
                break;
            }
            case SDL_RENDER_TARGETS_RESET:
                // Here only render targets lost their content; the device reset below loses every
                // texture.
                renderer_->handleReset(false);
                break;
            case SDL_RENDER_DEVICE_RESET:
                renderer_->handleReset(true);
                break;
            default:
                break;
        }
    }
    // Window managers apply size and fullscreen changes late, and not always with an event:
    // the renderer's output size is the truth.
    syncSize(engine);
    engine.setFullscreen(fullscreen());
}

void SdlBackend::updateServices(double dt) {
    if (onServices) onServices(dt);
}

void SdlBackend::setHidden(bool hidden) {
    if (onHidden) onHidden(hidden);
}

void SdlBackend::requestScreenshot(std::string path, std::function<void(const std::string&)> done) {
    shots_.push_back({std::move(path), std::move(done)});
}

void SdlBackend::present() {
    if (!shots_.empty()) {
        // Taken out of the member first, so a `done` that asks for another shot queues it for the
        // next frame and does not touch the list being walked.
        auto shots = std::move(shots_);
        shots_.clear();
        std::string error;
        int w = 0, h = 0;
        std::vector<std::uint8_t> px;
        try {
            // Read before SDL_RenderPresent(), after which the back buffer's content is undefined.
            // One read serves all waiting shots, and its error goes to each.
            px = renderer_->readScreen(w, h);
        } catch (const std::exception& ex) {
            error = ex.what();
        }
        for (auto& s : shots) {
            std::string err = error;
            if (err.empty()) {
                SDL_Surface* surf =
                    SDL_CreateRGBSurfaceWithFormatFrom(px.data(), w, h, 32, w * 4, SDL_PIXELFORMAT_RGBA32);
                if (!surf || IMG_SavePNG(surf, s.path.c_str()) != 0)
                    err = "screenshot \"" + s.path + "\" cannot be written: " + SDL_GetError();
                if (surf) SDL_FreeSurface(surf);
            }
            if (s.done) s.done(err);
        }
    }
    SDL_RenderPresent(renderer_->sdl());
}

void showFatalError(const std::string& message) {
    // A failed start may have shut SDL down already, so video is started here if needed.
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0 && SDL_Init(SDL_INIT_VIDEO) != 0) return;
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver && std::string(driver) == "dummy") return;
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Game", message.c_str(), nullptr);
}

}  // namespace plat::sdl
