/*
 * Computes the uniform fit of the design area, the visible bounds and the shift for tall screens.
 */
#include "Utils.hpp"

#include <algorithm>
#include <cmath>

#include "Main.hpp"
#include "platform/Engine.hpp"
#include "platform/Sprite.hpp"

void Utils::handleResize() {
    const double w = Main::engine->stage().width();
    const double h = Main::engine->stage().height();
    if (plat::Sprite* background = Main::background.get()) {
        const double nw = background->naturalWidth();
        const double nh = background->naturalHeight();
        if (nw > 0 && nh > 0) background->setScaleXY(w / nw, h / nh);
    }
    setOptimalScale(w, h);
}

void Utils::setOptimalScale(double w, double h) {
    const double s = std::min(w / 600, h / 400);
    // A stage without area keeps the last fit; the bounds stay usable.
    if (s > 0 && std::isfinite(s)) {
        // On a 900 x 400 stage s = min(1.5, 1) = 1 and x = 450 - 300 = 150, so leftX is -150 and
        // rightX 750.
        const double x = 0.5 * w - 300 * s;
        const double y = 0.5 * h - 200 * s;
        if (Main::viewSprite) {
            Main::viewSprite->setScale(s);
            Main::viewSprite->setXY(x, y);
        }
        leftX = -x / s;
        rightX = x / s + 600;
        topY = -y / s;
        bottomY = y / s + 400;
        currentScale = s;
    }
    resized.emit();
}

double Utils::tallScreenShift() {
    // A 600 x 600 stage gives topY = -100 and so a shift of 50; at topY = -30 it stays 0.
    return std::max(-topY - 50, 0.0);
}
