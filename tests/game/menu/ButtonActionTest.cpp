/*
 * Checks that ButtonAction's three factories each give the right kind, ordinal and payload.
 */
#include "menu/ButtonAction.hpp"

#include <gtest/gtest.h>

namespace {

TEST(ButtonAction, EachKindHoldsItsOnePayloadInItsOrder) {
    int calls = 0;
    plat::GameSignal<> signal;
    const ButtonAction custom = ButtonAction::Custom([&] { ++calls; });
    const ButtonAction dispatch = ButtonAction::DispatchSignal(signal);
    const ButtonAction link = ButtonAction::Link("https://example.com");

    EXPECT_EQ(custom.kind(), ButtonAction::Kind::Custom);
    EXPECT_EQ(dispatch.kind(), ButtonAction::Kind::DispatchSignal);
    EXPECT_EQ(link.kind(), ButtonAction::Kind::Link);
    EXPECT_EQ(custom.ordinal(), 0);
    EXPECT_EQ(dispatch.ordinal(), 1);
    EXPECT_EQ(link.ordinal(), 2);

    ASSERT_NE(custom.function(), nullptr);
    (*custom.function())();
    EXPECT_EQ(calls, 1);
    // The action keeps the signal's address and no copy, so the signal must outlive it.
    EXPECT_EQ(dispatch.signal(), &signal);
    ASSERT_NE(link.url(), nullptr);
    EXPECT_EQ(*link.url(), "https://example.com");

    // An accessor for another kind's payload gives null, so callers can test the pointer before
    // using it.
    EXPECT_EQ(custom.signal(), nullptr);
    EXPECT_EQ(custom.url(), nullptr);
    EXPECT_EQ(dispatch.function(), nullptr);
    EXPECT_EQ(link.signal(), nullptr);
}

}  // namespace
