/*
 * Checks that object kinds convert between value, ordinal and name, and that unknown text gives an
 * empty optional.
 */
#include "data/ObjectType.hpp"

#include <gtest/gtest.h>

TEST(ObjectType, OrdinalsAndNamesFollowTheDeclaredOrder) {
    // Position in this array is the expected ordinal, and the loop indexes it up to
    // objectTypeCount, so a new kind needs its name here at the same place.
    const char* const names[] = {"Removable", "NonRemovable", "Collectible",     "Static",
                                 "MetalNail", "WoodenNail",   "Guard",           "Background",
                                 "Ground",    "Trampoline",   "TrampolineAngled"};
    for (int i = 0; i < objectTypeCount; ++i) {
        SCOPED_TRACE(names[i]);
        const std::optional<ObjectType> type = objectTypeFromName(names[i]);
        ASSERT_TRUE(type);
        EXPECT_EQ(ordinal(*type), i);
        EXPECT_EQ(objectTypeName(*type), names[i]);
    }
    // The kinds that carry a body are 0 to 6 and 8 to 10.
    EXPECT_EQ(ordinal(ObjectType::Guard), 6);
    EXPECT_EQ(ordinal(ObjectType::Background), 7);
    EXPECT_EQ(ordinal(ObjectType::Ground), 8);
}

TEST(ObjectType, UnknownNamesAreNoKind) {
    // Matching is exact: case and trailing spaces count.
    for (const char* name : {"", "removable", "Trampoline ", "Hero"})
        EXPECT_FALSE(objectTypeFromName(name)) << name;
}
