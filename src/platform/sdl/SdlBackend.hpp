#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Backend.hpp"
#include "platform/sdl/SdlRenderer.hpp"

struct SDL_Window;

namespace plat::sdl {

struct WindowOptions {
    std::string title = "Game";
    int width = 960, height = 640;  // window points
    bool fullscreen = false;
};

/// One resizable high-DPI window with an accelerated renderer, its events and its clock.
class SdlBackend final : public Backend {
public:
    /// Throws std::runtime_error when there is no video device or no renderer.
    explicit SdlBackend(const WindowOptions& options);
    ~SdlBackend() override;
    SdlBackend(const SdlBackend&) = delete;
    SdlBackend& operator=(const SdlBackend&) = delete;

    Renderer& renderer() override { return *renderer_; }
    SdlRenderer& sdlRenderer() { return *renderer_; }
    double now() override;
    void pollEvents(Engine& engine) override;
    void updateServices(double dt) override;
    void setHidden(bool hidden) override;
    void present() override;

    /// Services run once per updated frame and told about hiding (the sound system).
    std::function<void(double)> onServices;
    std::function<void(bool)> onHidden;

    bool quitRequested() const { return quit_; }
    /// Sleeps out the rest of `seconds` since the previous call; keeps a loop without vsync (or a
    /// hidden one, which does not draw) from spinning.
    void throttle(double seconds);
    void requestQuit() { quit_ = true; }
    /// Stage size in pixels (the renderer's output size).
    void outputSize(int& w, int& h) const;
    /// Enters or leaves desktop fullscreen and tells the engine.
    void setFullscreen(Engine& engine, bool on);
    bool fullscreen() const;
    /// Sets the window's size in points and tells the engine the new stage size.
    void resizeWindow(Engine& engine, int w, int h);
    /// Writes the next presented frame to a PNG file; `done` gets the error text or "".
    void requestScreenshot(std::string path, std::function<void(const std::string& error)> done);

private:
    void pressAt(Engine& engine, double windowX, double windowY);
    void syncSize(Engine& engine);

    SDL_Window* window_ = nullptr;
    std::unique_ptr<SdlRenderer> renderer_;
    std::uint64_t start_ = 0;
    double lastThrottle_ = 0;
    bool quit_ = false;
    bool minimised_ = false;
    int windowedW_ = 0, windowedH_ = 0;  // window size before fullscreen
    struct Shot {
        std::string path;
        std::function<void(const std::string&)> done;
    };
    std::vector<Shot> shots_;
};

/// Shows a start-up error in a message box when a display exists; harmless otherwise.
void showFatalError(const std::string& message);

}  // namespace plat::sdl
