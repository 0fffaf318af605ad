#pragma once
#include "platform/Backend.hpp"
#include "platform/headless/HeadlessRenderer.hpp"

namespace plat::headless {

/// No window and no devices: a clock that moves only when told, and CPU drawing.
class HeadlessBackend final : public Backend {
public:
    Renderer& renderer() override { return renderer_; }
    HeadlessRenderer& cpuRenderer() { return renderer_; }
    const HeadlessRenderer& cpuRenderer() const { return renderer_; }
    double now() override { return clock_; }
    void advanceClock(double seconds) {
        if (seconds > 0) clock_ += seconds;
    }
    void pollEvents(Engine&) override {}

private:
    HeadlessRenderer renderer_;
    double clock_ = 0;
};

}  // namespace plat::headless
