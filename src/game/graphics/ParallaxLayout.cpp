/*
 * Parses the built-in JSON text into the backdrop's scene layout.
 */
#include "graphics/ParallaxLayout.hpp"

#include "platform/Formats.hpp"

SceneLayout parallaxLayout() {
    return readSceneLayout(plat::parseJson(parallaxLayoutText(), "parallax layout"), "parallax layout");
}
