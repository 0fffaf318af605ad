#pragma once
#include "platform/Signal.hpp"

/// Fits the 600 x 400 design area to the stage with one uniform scale, centred, and keeps the
/// visible bounds in design units (they may reach beyond the design area, never inside it).
class Utils {
public:
    /// Refits to the stage's current size and stretches the background picture over it.
    static void handleResize();
    /// Fits the design area into a stage of w x h pixels, then dispatches `resized`.
    static void setOptimalScale(double w, double h);
    /// How far level scenes and the parallax backdrop move down on a tall screen: as much as the
    /// visible bounds reach more than 50 units above the design area, never up.
    static double tallScreenShift();

    static inline double leftX = 0;
    static inline double rightX = 600;
    static inline double topY = 0;
    static inline double bottomY = 400;
    static inline double currentScale = 1;  // stage pixels per design unit
    /// After every fit; newest listener first.
    static inline plat::GameSignal<> resized;
};
