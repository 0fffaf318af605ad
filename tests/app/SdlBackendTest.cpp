/*
 * Drives the SDL backend without a real screen and checks it from outside. Drawing is tested by
 * building one scene twice and comparing the pixels with those of the CPU renderer. Input, hiding
 * and device loss are tested by pushing SDL events into the queue; they reach the engine only when
 * pollEvents runs, and the tests watch its signals or the screen. The audio test stands apart from
 * the fixture and feeds the decoder a sound that it must refuse.
 */
#include "platform/sdl/SdlBackend.hpp"

#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/Assets.hpp"
#include "platform/Engine.hpp"
#include "platform/Formats.hpp"
#include "platform/Md5.hpp"
#include "platform/Sprite.hpp"
#include "platform/Text.hpp"
#include "platform/Texture.hpp"
#include "platform/headless/Harness.hpp"
#include "platform/sdl/SdlAudio.hpp"

using namespace plat;

namespace {
// A window on SDL's dummy driver: its software renderer stands in for the GPU.
struct SdlFixture : ::testing::Test {
    void SetUp() override {
        // Must come before the backend starts SDL video. The 0 leaves a driver already chosen in
        // the environment in place.
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        backend =
            std::make_unique<sdl::SdlBackend>(sdl::WindowOptions{.title = "test", .width = 64, .height = 48});
        engine = std::make_unique<Engine>(*backend);
        int w = 0, h = 0;
        // The engine takes the size the backend reports, not the one asked for.
        backend->outputSize(w, h);
        engine->resize(w, h);
    }
    void TearDown() override {
        // The engine was built on the backend, so it has to go first.
        engine.reset();
        backend.reset();
    }
    std::unique_ptr<sdl::SdlBackend> backend;
    std::unique_ptr<Engine> engine;
};

// Asks a blank texture, because only painted ones can hold premultiplied colour. The cast holds as
// long as the engine runs on the SDL renderer, so do not pass the CPU harness's engine.
bool blendsPremultiplied(Engine& e) {
    auto t = e.createTexture(1, 1);
    return static_cast<sdl::SdlTexture*>(t->resource())->premultiplied();
}

std::shared_ptr<Texture> checker(Renderer& r) {
    std::vector<std::uint8_t> px;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            // Tiles are 4 pixels wide: (0, 0) is red, (4, 0) gives 1 + 0, odd, and is blue, and
            // (4, 4) gives 2 and is red again.
            bool on = (x / 4 + y / 4) % 2 == 0;
            px.insert(px.end(), {std::uint8_t(on ? 250 : 20), 40, std::uint8_t(on ? 20 : 230), 255});
        }
    return std::make_shared<Texture>(r.createImage(8, 8, px));
}

// The same scene for either renderer: pictures, a mirrored one, a fill at half alpha, a painted texture.
void buildScene(Engine& e) {
    auto tex = checker(e.renderer());
    auto put = [&](std::shared_ptr<Sprite> s) {
        auto n = Node::make();
        n->add(std::move(s));
        e.root().addChild(n);
    };
    // Covers 4 to 20 on both axes, so each tile is 8 pixels wide on screen.
    auto a = std::make_shared<ImageSprite>(tex);
    a->setXY(4, 4).setScale(2);
    put(a);
    // Texture column x lands at 40 + (x - 8) * -2, so column 8 is at 40 and column 0 at 56. The
    // picture covers 40 to 56 with its right half first.
    auto b = std::make_shared<ImageSprite>(tex);
    b->setAnchor(8, 0).setXY(40, 4).setScaleXY(-2, 2);
    put(b);
    auto fill = std::make_shared<FillSprite>(Color{1, 1, 1, 1}, 30, 10);
    fill->setXY(10, 30).setAlpha(0.5);
    put(fill);
    auto painted = e.createTexture(12, 6);
    painted->fillRect(0, 0, 12, 6, Color{0, 0.8f, 0, 1});
    // Hangs over the top and right edges on purpose: of the 8x8 checker only columns 0 to 5 and
    // rows 2 to 7 fit, so clipping is tested too.
    painted->drawTexture(*tex, 6, -2);
    painted->fillRect(0, 3, 4, 3, Color{0, 0, 0, 0});  // nothing over nothing: stays green
    auto glass = e.createTexture(6, 6);
    glass->fillRect(0, 0, 6, 6, Color{1, 1, 1, 0.5f});  // half-transparent paint, drawn on later
    auto g = std::make_shared<ImageSprite>(glass);
    g->setXY(50, 30);
    put(g);
    put(std::make_shared<ImageSprite>(painted));
}

// Leaves alpha out and counts a pixel once, at the first colour channel that is off by more than
// 40. Both pictures must have the same size.
double farFraction(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
    std::size_t far = 0, n = a.size() / 4;
    for (std::size_t i = 0; i < n; ++i) {
        for (int c = 0; c < 3; ++c) {
            if (std::abs(int(a[i * 4 + c]) - int(b[i * 4 + c])) > 40) {
                ++far;
                break;
            }
        }
    }
    return double(far) / double(n);
}
}  // namespace

TEST_F(SdlFixture, DrawsWhatTheCpuRendererDraws) {
    buildScene(*engine);
    engine->frame(1.0 / 60);
    int w = 0, h = 0;
    // Reads back what the frame before it drew, and sets `w` and `h`, which then size the CPU
    // stage.
    auto gpu = backend->sdlRenderer().readScreen(w, h);

    headless::Harness cpu({.stageWidth = w, .stageHeight = h});
    buildScene(cpu.engine());
    cpu.frame(1.0 / 60);
    auto want = cpu.screenshot();
    ASSERT_EQ(want.width, w);
    ASSERT_EQ(want.height, h);
    // Renderers without custom blend modes darken half-transparent paint (the glass).
    const bool exactPaint = blendsPremultiplied(*engine);
    RecordProperty("premultipliedPaint", exactPaint ? "yes" : "no");
    // At 64 by 48 there are 3072 pixels, so the limits allow 61 or 153 far ones; the glass covers
    // 36.
    EXPECT_LT(farFraction(gpu, want.rgba), exactPaint ? 0.02 : 0.05);
    // Spot checks away from edges: checker colours, the mirror, the half-white fill, the painted strip.
    auto px = [&](const std::vector<std::uint8_t>& v, int x, int y) {
        // Rows run from the top with four bytes a pixel: at width 64, (6, 6) starts at (6 * 64 +
        // 6) * 4 = 1560.
        const std::uint8_t* p = &v[(std::size_t(y) * w + x) * 4];
        return std::vector<int>{p[0], p[1], p[2]};
    };
    EXPECT_EQ(px(gpu, 6, 6), (std::vector<int>{250, 40, 20}));
    EXPECT_EQ(px(gpu, 40, 6), (std::vector<int>{20, 40, 230}));  // mirrored: the blue half first
    // (38, 6) and (30, 14) lie left of the mirrored picture, where it would land if its anchor
    // were ignored. (20, 34) is the fill, (2, 2) the painted strip and (52, 32) the glass.
    for (auto [x, y] : {std::pair{6, 6}, {14, 6}, {38, 6}, {30, 14}, {20, 34}, {2, 2}, {50, 40}, {52, 32}}) {
        if (x == 52 && !exactPaint) continue;
        SCOPED_TRACE(std::to_string(x) + "," + std::to_string(y));
        auto g = px(gpu, x, y), c = px(want.rgba, x, y);
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(g[k], c[k], 8);
    }
}

TEST_F(SdlFixture, MousePressesAndTouchesBecomePressesAndSynthesisedOnesAreIgnored) {
    std::vector<std::pair<double, double>> presses;
    engine->pointer().down.connect([&](PointerEvent& e) { presses.emplace_back(e.x, e.y); });
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.which = 0;
    e.button.x = 10, e.button.y = 20;
    // SDL copies the event into its queue, so the same variable can be changed and pushed again.
    SDL_PushEvent(&e);
    e.button.which = SDL_TOUCH_MOUSEID;  // the mouse copy of a touch
    SDL_PushEvent(&e);
    e.button.which = 0;
    // The right button must not count as a press either.
    e.button.button = SDL_BUTTON_RIGHT;
    SDL_PushEvent(&e);
    SDL_Event f{};
    f.type = SDL_FINGERDOWN;
    // SDL gives touch positions as fractions of the window: 0.5 * 64 = 32 and 0.25 * 48 = 12.
    f.tfinger.x = 0.5f, f.tfinger.y = 0.25f;
    SDL_PushEvent(&f);
    backend->pollEvents(*engine);
    // Four events went in; only the left click and the finger may come out, in that order.
    ASSERT_EQ(presses.size(), 2u);
    EXPECT_EQ(presses[0], (std::pair<double, double>{10, 20}));
    EXPECT_EQ(presses[1], (std::pair<double, double>{32, 12}));
}

TEST_F(SdlFixture, BackgroundHidesAndForegroundShows) {
    std::vector<bool> seen;
    engine->hidden().changed.connect([&](bool now, bool) { seen.push_back(now); });
    SDL_Event e{};
    e.type = SDL_APP_WILLENTERBACKGROUND;
    SDL_PushEvent(&e);
    backend->pollEvents(*engine);
    e.type = SDL_APP_DIDENTERFOREGROUND;
    SDL_PushEvent(&e);
    backend->pollEvents(*engine);
    EXPECT_EQ(seen, (std::vector<bool>{true, false}));
}

TEST_F(SdlFixture, ResetRefillsPicturesBeforeSayingTheGpuIsBack) {
    auto painted = engine->createTexture(4, 4);
    std::vector<bool> seen;
    engine->gpuAvailable().changed.connect([&](bool now, bool) { seen.push_back(now); });
    SDL_Event e{};
    e.type = SDL_RENDER_DEVICE_RESET;
    SDL_PushEvent(&e);
    backend->pollEvents(*engine);
    // Both changes arrive within the one pollEvents call: the GPU is reported gone, the textures
    // are refilled, then it is reported back.
    EXPECT_EQ(seen, (std::vector<bool>{false, true}));
    EXPECT_TRUE(painted->valid());
    painted->fillRect(0, 0, 4, 4, Color{1, 0, 0, 1});  // still a working target
}

TEST(SdlAudioDecode, SoundsTheChecksRefuseNeverReachTheDecoder) {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    std::unique_ptr<sdl::SdlAudio> audio;
    try {
        // Opening the audio device can fail on a machine without a usable driver; the test is then
        // skipped.
        audio = std::make_unique<sdl::SdlAudio>();
    } catch (const std::runtime_error& e) {
        GTEST_SKIP() << e.what();
    }
    // A WAV of eight channels at 1 Hz: the mixer's converter would be asked to stretch it a
    // 44100-fold; the check refuses it first.
    auto u32 = [](std::uint32_t v) {
        return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)};
    };
    auto u16 = [](std::uint32_t v) { return std::string{char(v), char(v >> 8)}; };
    // The fields agree with each other, so only the format itself is odd: 8 channels of 2 bytes
    // make a 16-byte frame, at 1 Hz that is 16 bytes a second, and 64 bytes of data hold 4 frames.
    // The RIFF size of 100 is 36 bytes of headers plus the data.
    const std::string wav = "RIFF" + u32(36 + 64) + "WAVEfmt " + u32(16) + u16(1) + u16(8) + u32(1) +
                            u32(16) + u16(16) + u16(16) + "data" + u32(64) + std::string(64, '\x7f');
    try {
        audio->decode("sound/odd", std::as_bytes(std::span(wav.data(), wav.size())));
        ADD_FAILURE() << "decoded";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "sound/odd: 8 channels; only mono and stereo sounds are played");
    }
}

TEST_F(SdlFixture, DeviceResetBringsPackPicturesBackFromThePackItself) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("sdl-reset-pack-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "pack");
    std::vector<std::uint8_t> px;
    // In a picture 4 pixels wide, odd and even indexes form vertical stripes.
    for (int i = 0; i < 16; ++i) px.insert(px.end(), {std::uint8_t(i % 2 ? 250 : 10), 120, 30, 255});
    headless::writePng((dir / "pack/pic.png").string(), {4, 4, px});
    std::ifstream in(dir / "pack/pic.png", std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Json list = Json::array();
    // The md5 is taken from the file's bytes, not the pixels, so the PNG is written first and read
    // back.
    list.push_back({{"bytes", bytes.size()}, {"md5", Md5::hexOf(bytes)}, {"name", "pic.png"}});
    std::ofstream(dir / "pack.list.json") << list.dump();

    std::shared_ptr<AssetPack> pack;
    // The pack comes through the callback while frames run, so the loop keeps running them until
    // it is there.
    engine->loadAssetPack(dir / "pack", dir / "pack.list.json",
                          [&](std::shared_ptr<AssetPack> p) { pack = p; });
    while (!pack) engine->frame(1.0 / 60);
    auto sprite = std::make_shared<ImageSprite>(pack->texture("pic"));
    sprite->setScale(4);
    auto node = Node::make();
    node->add(sprite);
    engine->root().addChild(node);
    // Draws a new frame before reading, so the second call shows the refilled texture and not an
    // old picture.
    auto screen = [&] {
        engine->frame(1.0 / 60);
        int w = 0, h = 0;
        return backend->sdlRenderer().readScreen(w, h);
    };
    const auto before = screen();

    SDL_Event e{};
    e.type = SDL_RENDER_DEVICE_RESET;
    SDL_PushEvent(&e);
    backend->pollEvents(*engine);
    EXPECT_EQ(screen(), before);

    // The picture is read from the pack again, not from a copy: a damaged file is named.
    std::ofstream(dir / "pack/pic.png", std::ios::binary) << std::string(bytes.size(), 'x');
    // The file now has its old length but other content, so the checksum gives it away, not the
    // size. The error must come out of pollEvents, where the refill happens.
    SDL_PushEvent(&e);
    try {
        backend->pollEvents(*engine);
        ADD_FAILURE() << "restored from a damaged file";
    } catch (const std::runtime_error& ex) {
        EXPECT_NE(std::string(ex.what()).find("pic.png: md5 "), std::string::npos) << ex.what();
    }
    fs::remove_all(dir);
}
