/*
 * Checks the reading and writing of scene layouts as JSON, along with the number and launch power
 * formats they use. Valid text is read into layouts, layers and items and compared exactly, and a
 * layout built in code is written and read back. Faulty text goes through errorOf(), which turns
 * the thrown error into a string, so that a table of cases can look for the place and the fault in
 * the message.
 */
#include "data/SceneLayout.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

// Gives the message of the reader's error, or an empty string when the text was accepted. In the
// table below, an accepted text fails its case, because none of the expected messages can be found
// in an empty string. Exceptions other than runtime_error pass through and fail the test.
std::string errorOf(std::string_view text) {
    try {
        readSceneLayouts(text, "test.json", "layout");
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return "";
}

}  // namespace

TEST(SceneLayout, ReadsEveryMemberAndKeepsFullPrecision) {
    // The second item leaves out the scales, the powers and the kind, which are optional, and the
    // second layer has an empty item list, which is valid.
    const auto layouts = readSceneLayouts(R"([{"layers": [
        {"index": 0, "parallax": 0.6, "items": [
          {"scaleY": 0.9299999999999999, "scaleX": -1, "rotation": 29.143446542417166, "powerY": "300", "powerX": "-250",
           "y": 52.22373041615054, "x": 530.0000000000002, "type": "TrampolineAngled", "name": "TrampolineAngle"},
          {"rotation": 0, "y": 19, "x": 488, "name": "Bush4"}]},
        {"index": 1, "parallax": 1, "items": []}]}])",
                                          "test.json", "layout");
    ASSERT_EQ(layouts.size(), 1u);
    ASSERT_EQ(layouts[0].layers.size(), 2u);
    const LayoutLayer& layer = layouts[0].layers[0];
    EXPECT_EQ(layer.parallax, 0.6);
    ASSERT_EQ(layer.items.size(), 2u);
    const LayoutItem& t = layer.items[0];
    EXPECT_EQ(t.scaleY, 0.9299999999999999);
    // The two literals are different doubles, so a reader that rounds to fewer digits would be
    // caught here.
    EXPECT_NE(*t.scaleY, 0.93);
    EXPECT_EQ(t.scaleX, -1);
    EXPECT_EQ(t.rotation, 29.143446542417166);
    // Launch powers stay text in the layout; parsePower() turns such text into a number.
    EXPECT_EQ(t.powerY, "300");
    EXPECT_EQ(t.powerX, "-250");
    EXPECT_EQ(t.y, 52.22373041615054);
    EXPECT_EQ(t.x, 530.0000000000002);
    EXPECT_NE(t.x, 530.0);
    EXPECT_EQ(t.type, ObjectType::TrampolineAngled);
    // A missing member gives an empty optional rather than a default such as 1, so the difference
    // between "not given" and "given as 1" is kept.
    const LayoutItem& bush = layer.items[1];
    EXPECT_FALSE(bush.scaleX);
    EXPECT_FALSE(bush.scaleY);
    EXPECT_FALSE(bush.type);
    EXPECT_TRUE(layouts[0].layers[1].items.empty());
}

TEST(SceneLayout, WritesInTheFormatsOrderAndReadsBackExactly) {
    SceneLayout layout;
    layout.layers.push_back({0, 1, {}});
    // Designated initialisers have to follow the order in which the members are declared, which is
    // also the order expected in the text. The empty powerX must leave no trace there: "powerY" is
    // followed directly by "y".
    layout.layers[0].items.push_back({.scaleY = 1.3695,
                                      .scaleX = 4.46,
                                      .rotation = 0,
                                      .powerY = "116.6",
                                      .powerX = std::nullopt,
                                      .y = 390.9000000000001,
                                      .x = -0.5,
                                      .type = ObjectType::Trampoline,
                                      .name = "Trampoline"});
    // An empty layer must survive the round trip, so that the number of layers stays the same.
    layout.layers.push_back({1, 1, {}});
    const std::string text = writeSceneLayouts({layout});
    // The item is searched for as one unbroken piece, so a change in member order, spacing or
    // number format fails here even if the text would still read back correctly.
    EXPECT_NE(
        text.find(
            R"({"scaleY": 1.3695, "scaleX": 4.46, "rotation": 0, "powerY": "116.6", "y": 390.9000000000001, )"
            R"("x": -0.5, "type": "Trampoline", "name": "Trampoline"})"),
        std::string::npos)
        << text;
    const auto back = readSceneLayouts(text, "written", "layout");
    ASSERT_EQ(back.size(), 1u);
    ASSERT_EQ(back[0].layers.size(), 2u);
    EXPECT_EQ(back[0].layers[0].items[0].y, 390.9000000000001);
    EXPECT_EQ(back[0].layers[0].items[0].powerY, "116.6");
    EXPECT_TRUE(back[0].layers[1].items.empty());
}

TEST(SceneLayout, NumbersAreShortestPlainDecimals) {
    struct Case {
        double value;
        const char* text;
    };
    // Numbers get as few digits as still identify the same double, and no exponent at any size:
    // 0.00001 is not written as 1e-05, and 1e21 is spelled out with its 21 zeros. Whole numbers
    // have no decimal point.
    const Case cases[] = {{1, "1"},
                          {-1, "-1"},
                          {469, "469"},
                          {0.9299999999999999, "0.9299999999999999"},
                          {530.0000000000002, "530.0000000000002"},
                          {0.00001, "0.00001"},
                          {1e21, "1000000000000000000000"}};
    for (const Case& c : cases) EXPECT_EQ(formatNumber(c.value), c.text);
}

TEST(SceneLayout, LaunchPowersAreDecimalTexts) {
    EXPECT_EQ(parsePower("450"), 450);
    EXPECT_EQ(parsePower("-250"), -250);
    EXPECT_EQ(parsePower("116.6"), 116.6);
    // Accepted is an optional minus, at least one digit and, if there is a point, digits after it
    // as well. So "1." and ".5" are refused, as are a plus sign, an exponent, a leading space,
    // hexadecimal and trailing letters. The result is an empty optional, not 0.
    for (const char* bad : {"", "-", "1.", ".5", "+3", "1e3", "12a", " 4", "0x10"})
        EXPECT_FALSE(parsePower(bad)) << bad;
}

TEST(SceneLayout, BadLayoutsNameTheFileThePlaceAndTheFault) {
    struct Case {
        const char* what;
        const char* text;
        // Only a part of the error text has to match, so a case may name just the piece it is
        // about.
        std::string message;
    };
    // Places count from 1 for layouts and items, while the first layer is layer 0. Position and
    // power may reach 10000 either way, rotation 3600, and a scale must have a size from 0.01 to
    // 100 with either sign, so 0 and 0.001 are both refused. The y of -10000.5 lies only half a
    // unit outside. 1e308 is a valid double and is stopped by the range check, while 1e999 already
    // fails in the JSON parser. A control byte in a name is shown as visible text such as \x1B.
    const Case cases[] = {
        {"not JSON", "[{", "test.json"},
        {"not an array", R"({"layers": []})", "test.json: the file must hold an array of layouts"},
        {"no layers", R"([{}])", "test.json, layout 1: missing member \"layers\""},
        {"text position", R"([{"layers": [{"index": 0, "parallax": 1, "items": [
             {"rotation": 0, "y": "5", "x": 1, "name": "Box"}]}]}])",
         "test.json, layout 1, layer 0, item 1 (\"Box\"): member \"y\" must be a number"},
        {"unknown kind", R"([{"layers": [{"index": 0, "parallax": 1, "items": [
             {"rotation": 0, "y": 5, "x": 1, "type": "Hero", "name": "Box"}]}]}])",
         "member \"type\" must name an object kind"},
        {"numeric power", R"([{"layers": [{"index": 0, "parallax": 1, "items": [
             {"rotation": 0, "powerY": 450, "y": 5, "x": 1, "name": "Trampoline"}]}]}])",
         "member \"powerY\" must be a decimal number written as text"},
        {"one scale", R"([{"layers": [{"index": 0, "parallax": 1, "items": [
             {"scaleX": 1, "rotation": 0, "y": 5, "x": 1, "name": "Box"}]}]}])",
         "\"scaleX\" and \"scaleY\" come together"},
        {"zero scale", R"([{"layers": [{"index": 0, "parallax": 1, "items": [
             {"scaleY": 0, "scaleX": 1, "rotation": 0, "y": 5, "x": 1, "name": "Box"}]}]}])",
         "layer 0, item 1 (\"Box\"): member \"scaleY\" is 0, outside +-0.01 to +-100"},
        // Numbers the physics engine cannot take are refused by name.
        {"far position", R"([{"layers": [{"index": 0, "parallax": 1, "items": [
             {"rotation": 0, "y": 5, "x": 1e308, "name": "Box"}]}]}])",
         "layer 0, item 1 (\"Box\"): member \"x\" is 1e+308, outside +-10000"},
        {"position just past the edge", R"([{"layers": [{"index": 0, "parallax": 1, "items": []},
             {"index": 1, "parallax": 1, "items": [{"rotation": 0, "y": -10000.5, "x": 0, "name": "Box"}]}]}])",
         "layer 1, item 1 (\"Box\"): member \"y\" is -10000.5, outside +-10000"},
        {"huge angle", R"([{"layers": [{"index": 0, "parallax": 1, "items": [
             {"rotation": 1e308, "y": 5, "x": 1, "name": "Box"}]}]}])",
         "member \"rotation\" is 1e+308, outside +-3600"},
        {"infinite number", R"([{"layers": [{"index": 0, "parallax": 1, "items": [
             {"rotation": 0, "y": 1e999, "x": 1, "name": "Box"}]}]}])",
         "test.json: malformed JSON: number overflow parsing '1e999'"},
        {"huge scale", R"([{"layers": [{"index": 0, "parallax": 1, "items": [
             {"scaleY": 1, "scaleX": -1e38, "rotation": 0, "y": 5, "x": 1, "name": "Box"}]}]}])",
         "member \"scaleX\" is -1e+38, outside +-0.01 to +-100"},
        {"tiny scale", R"([{"layers": [{"index": 0, "parallax": 1, "items": [
             {"scaleY": 0.001, "scaleX": 1, "rotation": 0, "y": 5, "x": 1, "name": "Box"}]}]}])",
         "member \"scaleY\" is 0.001, outside +-0.01 to +-100"},
        {"huge power", R"([{"layers": [{"index": 0, "parallax": 1, "items": [
             {"rotation": 0, "powerY": "99999999", "y": 5, "x": 1, "name": "Trampoline"}]}]}])",
         "member \"powerY\" is \"99999999\", outside +-10000"},
        {"name with control bytes", R"([{"layers": [{"index": 0, "parallax": 1, "items": [
             {"rotation": 0, "y": 5, "x": 1e9, "name": "Box\u001b[2J"}]}]}])",
         "item 1 (\"Box\\x1B[2J\")"},
        {"negative index", R"([{"layers": [{"index": -1, "parallax": 1, "items": []}]}])",
         "member \"index\" must be a whole number"},
        {"no name",
         R"([{"layers": [{"index": 0, "parallax": 1, "items": [{"rotation": 0, "y": 5, "x": 1}]}]}])",
         "missing member \"name\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string error = errorOf(c.text);
        // On failure both the actual error and the expected piece are printed, since find() alone
        // would only report a position.
        EXPECT_NE(error.find(c.message), std::string::npos) << error << "\n" << c.message;
    }
}
