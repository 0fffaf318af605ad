#pragma once
#include <memory>
#include <string>

#include "platform/Engine.hpp"
#include "platform/Services.hpp"
#include "platform/Storage.hpp"
#include "platform/Texture.hpp"
#include "platform/headless/HeadlessAudio.hpp"
#include "platform/headless/HeadlessBackend.hpp"
#include "platform/headless/RecordingServices.hpp"

namespace plat::headless {

struct HarnessOptions {
    int stageWidth = 600;
    int stageHeight = 400;
    bool rasterize = true;  // off: frames keep only their quads
};

/// A fresh engine over the headless backend, driven frame by frame with a manual clock, with
/// recording services: sound without a device, storage in memory, scripted random numbers.
class Harness {
public:
    explicit Harness(HarnessOptions options = {});

    Engine& engine() { return *engine_; }
    HeadlessBackend& backend() { return backend_; }
    HeadlessRenderer& renderer() { return backend_.cpuRenderer(); }
    HeadlessAudio& audio() { return audio_; }
    MemoryStorage& storage() { return storage_; }
    ScriptedRandom& random() { return random_; }
    RecordingAnalytics& analytics() { return analytics_; }
    RecordingAds& ads() { return ads_; }
    RecordingWeb& web() { return web_; }

    /// Clock += raw; due timers; the update under the elapsed rules; drawing.
    void frame(double raw);
    /// Frames of `dt` until `seconds` have passed.
    void run(double seconds, double dt);

    void press(double x, double y) { engine_->press(x, y); }
    void resize(int w, int h) { engine_->resize(w, h); }
    void setFullscreen(bool on) { engine_->setFullscreen(on); }
    void hide() { engine_->setHidden(true); }
    void show() { engine_->setHidden(false); }
    void loseGpu() { renderer().loseGpu(); }
    void restoreGpu() { renderer().restoreGpu(); }

    /// A picture of one colour, for fixtures.
    std::shared_ptr<Texture> solidTexture(int w, int h, Color c, std::string name = {});
    Image screenshot() const { return backend_.cpuRenderer().screenshot(); }
    void saveScreenshot(const std::string& path) const { writePng(path, screenshot()); }

private:
    HeadlessBackend backend_;
    HeadlessAudio audio_;
    MemoryStorage storage_;
    ScriptedRandom random_;
    RecordingAnalytics analytics_;
    RecordingAds ads_;
    RecordingWeb web_;
    std::unique_ptr<Engine> engine_;  // last: it goes first
};

}  // namespace plat::headless
