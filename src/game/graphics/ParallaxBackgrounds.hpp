#pragma once

/// The outdoor backdrop that pans with the camera.
class ParallaxBackgrounds {
public:
    /// Makes the one backdrop and hangs it under the parallax node of Main.
    static void initialize();
};
