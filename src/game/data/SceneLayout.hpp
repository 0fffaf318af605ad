#pragma once
// The scene layout format: placed graphics in numbered layers, for levels, the
// parallax backdrop and the title screen.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/ObjectType.hpp"
#include "platform/Formats.hpp"

/// One placed graphic. Members are written in this order; absent ones are not written.
struct LayoutItem {
    std::optional<double> scaleY;       // absent on some title-screen items, with scaleX
    std::optional<double> scaleX;       // negative mirrors left to right
    double rotation = 0;                // degrees, clockwise on screen
    std::optional<std::string> powerY;  // trampolines only: a decimal number as text
    std::optional<std::string> powerX;  // angled trampolines only
    double y = 0;
    double x = 0;
    std::optional<ObjectType> type;  // absent in the title-screen layout
    std::string name;                // symbol name, and body catalogue name for solid items
};

struct LayoutLayer {
    int index = 0;
    double parallax = 1;
    std::vector<LayoutItem> items;
};

struct SceneLayout {
    std::vector<LayoutLayer> layers;
};

/// What a reader accepts; anything else would reach the physics engine as a degenerate body.
struct SceneLimits {
    static constexpr double maxPosition = 10000;  // |x| and |y|, design units
    static constexpr double minScale = 0.01;      // |scaleX| and |scaleY|
    static constexpr double maxScale = 100;
    static constexpr double maxRotation = 3600;  // |rotation|, degrees: ten turns
    static constexpr double maxPower = 10000;    // |launch power|, design units per second
};

/// Reads one layout; `where` names it in errors ("level table, level 3"). Every member
/// is checked: a missing or mistyped one, or a number outside `SceneLimits`, throws
/// std::runtime_error saying which.
SceneLayout readSceneLayout(const plat::Json& json, std::string_view where);

/// Reads an array of layouts, such as the level table, named `source` in errors.
std::vector<SceneLayout> readSceneLayouts(std::string_view text, std::string_view source,
                                          std::string_view entryName);

/// Writes layouts in the format's own member order and number form (shortest exact
/// decimals, no exponent), one item per line.
std::string writeSceneLayouts(const std::vector<SceneLayout>& layouts);

/// A launch power written as text ("450", "-250", "116.6"), or none when the text is
/// not of that form.
std::optional<double> parsePower(std::string_view text);

/// The shortest plain decimal that reads back as `value` exactly ("1", "0.9299999999999999").
std::string formatNumber(double value);
