/*
 * Checks that parseJson and jsonMember return the parsed values and that their failures are
 * runtime errors, with the file name at the head of a parse error.
 */
#include "platform/Formats.hpp"

#include <gtest/gtest.h>

TEST(Formats, ParsesJsonAndReadsMembers) {
    const plat::Json texts = plat::parseJson(
        R"({"tutorial": {"lev1": {"text": "Tap", "posX": 0.9299999999999999}}})", "texts.json");
    const plat::Json& lev1 =
        plat::jsonMember(plat::jsonMember(texts, "tutorial", "texts.json"), "lev1", "texts.json");
    EXPECT_EQ(lev1["text"], "Tap");
    // Compared exactly, so the number must come through parsing without being rounded to 0.93.
    EXPECT_EQ(lev1["posX"].get<double>(), 0.9299999999999999);
    EXPECT_FALSE(lev1.contains("align"));
}

TEST(Formats, JsonErrorsNameTheFileAndTheFault) {
    struct Case {
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {R"({"a": )", "texts.json: malformed JSON: syntax error while parsing value"},
        {R"({"a": 1} x)", "texts.json: malformed JSON:"},
        {"", "texts.json: malformed JSON:"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            plat::parseJson(c.text, "texts.json");
            ADD_FAILURE() << "accepted";
        } catch (const std::runtime_error& e) {
            // rfind with position 0 matches only at the start, so the message must begin with the
            // expected text; what the JSON library adds after it may differ.
            EXPECT_EQ(std::string(e.what()).rfind(c.message, 0), 0u) << e.what();
        }
    }
    const plat::Json array = plat::parseJson("[1]", "x.json");
    // Two separate failures: a value that is not an object, then an object without the member.
    EXPECT_THROW(plat::jsonMember(array, "a", "x.json"), std::runtime_error);
    EXPECT_THROW(plat::jsonMember(plat::Json::object(), "a", "x.json"), std::runtime_error);
}
