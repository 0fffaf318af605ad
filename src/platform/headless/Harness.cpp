/*
 * Builds an engine on the headless backend and steps it by hand, moving the clock before each
 * engine frame by the same raw time.
 */
#include "platform/headless/Harness.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

namespace plat::headless {

Harness::Harness(HarnessOptions options) : engine_(std::make_unique<Engine>(backend_)) {
    renderer().setRasterizing(options.rasterize);
    engine_->setAudio(&audio_);
    engine_->resize(options.stageWidth, options.stageHeight);
}

void Harness::frame(double raw) {
    backend_.advanceClock(raw);
    engine_->frame(raw);
}

void Harness::run(double seconds, double dt) {
    // Written this way round so that NaN is refused too.
    if (!(dt > 0)) return;
    // Rounds to whole frames: 1 second at 0.3 runs 3 frames, 0.9 seconds.
    long n = std::lround(seconds / dt);
    for (long i = 0; i < n; ++i) frame(dt);
}

std::shared_ptr<Texture> Harness::solidTexture(int w, int h, Color c, std::string name) {
    std::vector<std::uint8_t> px(std::size_t(w) * h * 4);
    // Colour stays straight here; the texture premultiplies it.
    auto b = [](float v) { return std::uint8_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
    for (std::size_t i = 0; i < px.size(); i += 4)
        px[i] = b(c.r), px[i + 1] = b(c.g), px[i + 2] = b(c.b), px[i + 3] = b(c.a);
    return std::make_shared<Texture>(renderer().createImage(w, h, px), std::move(name));
}

}  // namespace plat::headless
