#pragma once
// What the in-level HUD and the end-of-level overlay read of a test pack: their sprite-sheet
// records (anchored at the picture's centre) and a small bitmap font "handel".
#include <map>
#include <string>
#include <vector>

#include "rendering/AnimationData.hpp"

/// Still images are one frame, animations `frames` frames; every frame is w x h at (x, y).
inline std::vector<AnimationData> screenSymbols() {
    auto still = [](const char* name, int x, int w, int h) {
        return AnimationData{std::string("gui.") + name, 1, {{x, 0, w, h, -w / 2.0, -h / 2.0}}};
    };
    auto animation = [](const char* name, int frames, int w, int h) {
        AnimationData a{std::string("gui.") + name, 1, {}};
        for (int i = 0; i < frames; ++i) a.frames.push_back({0, 0, w, h, -w / 2.0, -h / 2.0});
        return a;
    };
    // The fixture's sheet picture is 64 x 32.
    return {still("LevelButton", 0, 30, 30),     still("RestartButton", 30, 30, 30),
            still("NextButton", 0, 30, 30),      still("MoreGamesButton", 0, 40, 20),
            animation("HandIconTap", 6, 24, 24), animation("LevelCompleteScroll", 9, 64, 32),
            animation("GemAppear", 6, 20, 20),   animation("PerfectAnimation", 12, 40, 20)};
}

/// "handel.fnt" with glyphs for the printable ASCII characters, 8 wide on a 10-unit line.
inline std::string screenFont() {
    std::string fnt =
        "info face=\"handel\" size=10\ncommon lineHeight=10 base=8 scaleW=16 scaleH=16 pages=1\n"
        "page id=0 file=\"handel_0.png\"\nchars count=95\n";
    for (int c = 32; c < 127; ++c) {
        fnt += "char id=" + std::to_string(c) + " x=0 y=0 width=" + (c == 32 ? "0" : "6") +
               " height=" + (c == 32 ? "0" : "8") + " xoffset=1 yoffset=1 xadvance=8 page=0\n";
    }
    return fnt;
}
