/*
 * Holds the title screen's layout as JSON text inside the program and reads it with the same
 * checked reader that other layouts use. titleLayoutText gives the raw text and titleLayout the
 * parsed form. An edit to the text is not checked when compiling: a syntax error or a value
 * outside SceneLimits shows up when titleLayout is called. The text is one layout object with six
 * layers, not an array, so it goes through readSceneLayout and not readSceneLayouts.
 */
#include "data/TitleLayout.hpp"

#include "platform/Formats.hpp"

// Items may leave out "type", which the reader then keeps empty, and may leave out the scales, but
// only both together. A scaleX of -1 mirrors an item, as for "House". Names repeat, for example
// "DeathKnightIdle" twice in layer 2, so a name does not identify one item; code that looks items
// up by name has to allow for this. The reader keeps layers and items in the order written here.
// Long fractions such as 152.50000000000003 are exact doubles, and rounding them would change what
// formatNumber writes back.
std::string_view titleLayoutText() {
    // Members of an item stand in the order scaleY, scaleX, rotation, y, x, name; the
    // interface items without scales keep the symbol's own scale.
    static constexpr char text[] = R"layout(
{"layers": [
  {"index": 0, "parallax": 1, "items": [
      {"scaleY": 1, "scaleX": 1, "rotation": 0, "y": 238, "x": 129, "name": "Bush"},
      {"scaleY": 1, "scaleX": 1, "rotation": 0, "y": 19, "x": 488, "name": "Bush4"},
      {"scaleY": 1, "scaleX": 1, "rotation": 0, "y": 290, "x": 390, "name": "Tree1"},
      {"scaleY": 1, "scaleX": 1, "rotation": 0, "y": 144, "x": 84, "name": "Tree4"}
  ]},
  {"index": 1, "parallax": 1, "items": [
      {"scaleY": 1, "scaleX": 1, "rotation": 0, "y": 260, "x": 518, "name": "CastleBackground4"},
      {"scaleY": 1, "scaleX": 1, "rotation": 0, "y": 133, "x": 520, "name": "Banner"},
      {"scaleY": 1, "scaleX": -1, "rotation": 0, "y": 152.50000000000003, "x": 20.700000000000017, "name": "House"}
  ]},
  {"index": 2, "parallax": 1, "items": [
      {"scaleY": 1, "scaleX": -1, "rotation": 0, "y": 222, "x": 496, "name": "DeathKnightIdle"},
      {"scaleY": 1, "scaleX": 1, "rotation": 0, "y": 171, "x": 94, "name": "DeathKnightIdle"},
      {"scaleY": 1, "scaleX": 1, "rotation": 0, "y": 309, "x": 350, "name": "Bush3"},
      {"scaleY": 1, "scaleX": 1, "rotation": 0, "y": 343, "x": 455, "name": "Bush2"},
      {"scaleY": 1, "scaleX": 1, "rotation": 0, "y": 306, "x": 245, "name": "BackgroundRock2"},
      {"scaleY": 1, "scaleX": 1, "rotation": 0, "y": 226, "x": 3, "name": "BackgroundRock"},
      {"scaleY": 1, "scaleX": 1, "rotation": 0, "y": 295.45, "x": 300, "name": "TreasureChestOpened"},
      {"scaleY": 1, "scaleX": 1, "rotation": 0, "y": 305, "x": 253, "name": "Diamond"},
      {"scaleY": 1, "scaleX": 1, "rotation": 315, "y": 296, "x": 341.05, "name": "Key"},
      {"scaleY": 1, "scaleX": 1, "rotation": 0, "y": 322, "x": 550, "name": "Barrel"},
      {"scaleY": 1, "scaleX": 1, "rotation": 0, "y": 327, "x": 492, "name": "Box"}
  ]},
  {"index": 3, "parallax": 1, "items": [
      {"scaleY": 1, "scaleX": 1, "rotation": 0, "y": 403, "x": 491, "name": "GroundTile3"},
      {"scaleY": 1, "scaleX": 1, "rotation": 0, "y": 298, "x": 12, "name": "GroundTile4"},
      {"scaleY": 1, "scaleX": -1, "rotation": 0, "y": 298, "x": 112, "name": "GroundTileEdge"},
      {"scaleY": 1, "scaleX": -1, "rotation": 0, "y": 398, "x": 113, "name": "CliffSide5"},
      {"scaleY": 1, "scaleX": 1, "rotation": 0, "y": 398, "x": 13, "name": "GroundTileBlank"},
      {"scaleY": 1, "scaleX": 1, "rotation": 0, "y": 450, "x": 392, "name": "GroundTileInclineDecline2"},
      {"scaleY": 1, "scaleX": -1, "rotation": 0, "y": 367, "x": 335, "name": "GroundTileEdge"},
      {"scaleY": 1, "scaleX": 1, "rotation": 0, "y": 367, "x": 258, "name": "GroundTileEdge3"},
      {"scaleY": 1, "scaleX": -0.9999999999999998, "rotation": 0, "y": 403, "x": 591, "name": "GroundTileEdge3"}
  ]},
  {"index": 4, "parallax": 1, "items": [
      {"scaleY": 1, "scaleX": 1, "rotation": 0, "y": 388.2, "x": 464.35, "name": "RockDecor1"},
      {"scaleY": 1, "scaleX": 1, "rotation": 0, "y": 395.15, "x": 525.25, "name": "RockDecor2"},
      {"scaleY": 1, "scaleX": 1, "rotation": 0, "y": 313, "x": 76, "name": "RockDecor3"},
      {"scaleY": 1, "scaleX": 1, "rotation": 0, "y": 318.2, "x": 11.199999999999989, "name": "RockDecor4"},
      {"scaleY": 1, "scaleX": 1, "rotation": 0, "y": 370.15, "x": 103.19999999999999, "name": "RockDecorSmall2"},
      {"scaleY": 1, "scaleX": 1, "rotation": 0, "y": 360.15, "x": 251.25, "name": "RockDecor6"},
      {"scaleY": 1, "scaleX": 1, "rotation": 0, "y": 296, "x": 116, "name": "RockDecor5"},
      {"scaleY": 1, "scaleX": 1, "rotation": 0, "y": 388.2, "x": 266.55, "name": "Scratch7"},
      {"scaleY": 1, "scaleX": 1, "rotation": 0, "y": 388.2, "x": 266.55, "name": "Scratch5"},
      {"scaleY": 1, "scaleX": 1, "rotation": 0, "y": 388.2, "x": 266.55, "name": "Scratch4"},
      {"scaleY": 1, "scaleX": 1, "rotation": 0, "y": 342.15, "x": 91.55000000000001, "name": "Scratch13"},
      {"scaleY": 1, "scaleX": 1, "rotation": 0, "y": 393.15, "x": 437.25, "name": "Scratch13"},
      {"scaleY": 1, "scaleX": 1, "rotation": 0, "y": 391.15, "x": 335.25, "name": "Scratch14"},
      {"scaleY": 1, "scaleX": 1, "rotation": 0, "y": 308.15, "x": 9.25, "name": "Scratch2"},
      {"scaleY": 1, "scaleX": 1, "rotation": 0, "y": 328, "x": 104.00000000000001, "name": "Scratch3"},
      {"scaleY": 1, "scaleX": 1, "rotation": 0, "y": 405, "x": 554, "name": "Scratch4"},
      {"scaleY": 1, "scaleX": 1, "rotation": 0, "y": 416, "x": 456, "name": "Scratch2"}
  ]},
  {"index": 5, "parallax": 1, "items": [
      {"rotation": 0, "y": 286, "x": 556, "name": "FacebookButton"},
      {"rotation": 0, "y": 162, "x": 556, "name": "QuadrelGamesButton"},
      {"rotation": 0, "y": 359, "x": 556, "name": "PopOutButton"},
      {"rotation": 0, "y": 286, "x": 45, "name": "SoundButton"},
      {"scaleY": 1, "scaleX": 1, "rotation": 0, "y": 72, "x": 300, "name": "Title"},
      {"rotation": 0, "y": 359, "x": 300, "name": "PlayButton"},
      {"rotation": 0, "y": 359, "x": 45, "name": "SettingsButton"},
      {"rotation": 0, "y": 224, "x": 45, "name": "MusicButton"},
      {"rotation": 0, "y": 224, "x": 556, "name": "TwitterButton"}
  ]}
]}
)layout";
    // The array is static, so the returned view stays valid after the call and for the rest of the
    // program. sizeof counts the closing zero of the literal, and the 1 taken off keeps it out of
    // the view, where it would follow the last bracket as a stray character. The line break the
    // text starts with is plain white space to a JSON parser.
    return {text, sizeof text - 1};
}

// The source name is given twice on purpose: the first goes to the parser for syntax errors, the
// second starts the reader's place names, so a bad first item in the last layer is reported as
// "title-screen layout, layer 5, item 1" with its name. The text is parsed anew at each call and
// the caller gets a layout of its own to change; keep the result where it is needed often.
SceneLayout titleLayout() {
    return readSceneLayout(plat::parseJson(titleLayoutText(), "title-screen layout"), "title-screen layout");
}
