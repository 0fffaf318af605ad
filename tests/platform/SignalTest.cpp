/*
 * Pins down the order, timing and lifetime rules of signal dispatch, and of a value that reports
 * its changes through a signal. Listeners append to a list or raise a counter, and the
 * expectations compare what ran with the wanted sequence. Rules shared by both signal kinds run as
 * typed tests over the pair, while the rest name one kind directly. Several listeners capture a
 * Connection by reference that is assigned only after connecting, which works because nothing is
 * emitted before the assignment.
 */
#include "platform/Signal.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Calls = std::vector<std::string>;

// Tests on this suite are built once per type in SignalKinds, with TypeParam as the signal under
// test. The two kinds call listeners in opposite orders, so a shared body must hold whichever
// listener runs first.
template <class S>
class SignalOrder : public ::testing::Test {};
using SignalKinds = ::testing::Types<plat::Signal<int>, plat::GameSignal<int>>;
TYPED_TEST_SUITE(SignalOrder, SignalKinds);

TEST(Signal, EngineSignalCallsOldestFirstAndGameSignalNewestFirst) {
    plat::Signal<int> engine;
    plat::GameSignal<int> game;
    Calls calls;
    for (const char* name : {"a", "b", "c"}) {
        engine.connect([&, name](int) { calls.push_back(std::string("e") + name); });
        game.connect([&, name](int) { calls.push_back(std::string("g") + name); });
    }
    engine.emit(1);
    game.emit(1);
    EXPECT_EQ(calls, (Calls{"ea", "eb", "ec", "gc", "gb", "ga"}));
}

TEST(Signal, ArgumentsReachEveryListener) {
    plat::Signal<int, double> s;
    std::vector<std::pair<int, double>> got;
    s.connect([&](int i, double d) { got.emplace_back(i, d); });
    s.connect([&](int i, double d) { got.emplace_back(i * 10, d * 10); });
    s.emit(2, 0.5);
    EXPECT_EQ(got, (std::vector<std::pair<int, double>>{{2, 0.5}, {20, 5.0}}));
}

TEST(Signal, ReferenceArgumentsLetListenersMarkTheEvent) {
    struct Event {
        bool stopped = false;
    };
    plat::Signal<Event&> s;
    s.connect([](Event& e) { e.stopped = true; });
    Event e;
    s.emit(e);
    EXPECT_TRUE(e.stopped);
}

TEST(GameSignal, ChangesDuringDispatchTakeEffectAfterIt) {
    plat::GameSignal<int> signal;
    Calls calls;
    plat::Connection a;
    a = signal.connect([&](int) {
        calls.push_back("a");
        a.dispose();  // removed, but this call runs to its end
        signal.connect([&](int) { calls.push_back("late"); });
    });
    signal.connect([&](int) { calls.push_back("b"); });
    signal.emit(1);
    EXPECT_EQ(calls, (Calls{"b", "a"}));  // newest first; "late" waits
    calls.clear();
    signal.emit(2);
    EXPECT_EQ(calls, (Calls{"late", "b"}));
}

// Both listeners must run in one emit although each disposes the other. In engine order first runs
// and disposes second, which is still called and disposes first; game order is the mirror image.
// Two calls are recorded, and the next emit finds nobody.
TYPED_TEST(SignalOrder, ListenerRemovedDuringDispatchIsStillCalledIfNotYetReached) {
    TypeParam s;
    Calls calls;
    plat::Connection first, second;
    // Whichever listener runs first removes the other one.
    first = s.connect([&](int) {
        calls.push_back("first");
        second.dispose();
    });
    second = s.connect([&](int) {
        calls.push_back("second");
        first.dispose();
    });
    s.emit(0);
    EXPECT_EQ(calls.size(), 2u);
    calls.clear();
    s.emit(0);
    EXPECT_TRUE(calls.empty());
    EXPECT_FALSE(s.hasListeners());
}

TYPED_TEST(SignalOrder, OnceListenerIsDroppedBeforeItsCall) {
    TypeParam s;
    int once = 0, always = 0;
    // Starts as true so that the final false can only come from the listener itself, which sees
    // its connection already gone.
    bool connectedDuringCall = true;
    plat::Connection c;
    c = s.connectOnce([&](int) {
        ++once;
        connectedDuringCall = c.connected();
    });
    s.connect([&](int) { ++always; });
    s.emit(0);
    s.emit(0);
    EXPECT_EQ(once, 1);
    EXPECT_EQ(always, 2);
    EXPECT_FALSE(connectedDuringCall);
    EXPECT_EQ(s.listenerCount(), 1u);
}

// In engine order the plain listener runs first and emits again; the nested emit runs the
// once-listener, and the outer one must then skip it. In game order the once-listener runs first
// and is gone before the nested emit. Either way the count is 1.
TYPED_TEST(SignalOrder, OnceListenerRunsOnceUnderNestedDispatch) {
    TypeParam s;
    int once = 0, depth = 0;
    s.connect([&](int) {
        if (depth++ == 0) s.emit(0);  // re-enter before the once-listener is reached
    });
    s.connectOnce([&](int) { ++once; });
    s.emit(0);
    EXPECT_EQ(once, 1);
}

TYPED_TEST(SignalOrder, OnceListenerDisposedDuringDispatchIsStillCalled) {
    TypeParam s;
    Calls calls;
    plat::Connection onceConn;
    // Connected first for engine order and last for game order, so it is reached first.
    auto remover = [&](int) {
        calls.push_back("remover");
        onceConn.dispose();
    };
    if constexpr (std::is_same_v<TypeParam, plat::Signal<int>>) s.connect(remover);
    onceConn = s.connectOnce([&](int) { calls.push_back("once"); });
    if constexpr (std::is_same_v<TypeParam, plat::GameSignal<int>>) s.connect(remover);
    s.emit(0);
    EXPECT_EQ(calls, (Calls{"remover", "once"}));
}

// Here cut() differs from dispose(): a listener that the running dispatch has not reached yet is
// skipped, where dispose() would still let it run.
TEST(Signal, CutStopsEvenADispatchUnderWay) {
    plat::Signal<> s;
    Calls calls;
    plat::Connection second;
    s.connect([&] {
        calls.push_back("first");
        second.cut();
    });
    second = s.connect([&] { calls.push_back("second"); });
    s.emit();
    EXPECT_EQ(calls, (Calls{"first"}));
}

TEST(Signal, ScopedConnectionCutsOnDestruction) {
    plat::Signal<> s;
    int calls = 0;
    auto owner = std::make_unique<plat::ScopedConnection>();
    // Connected first, so in engine order it runs before the owned listener. The second emit
    // resets an already empty pointer, which does nothing, and this listener is the one still
    // counted at the end.
    s.connect([&] { owner.reset(); });  // the owner dies inside the dispatch
    *owner = s.connect([&] { ++calls; });
    s.emit();
    s.emit();
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(s.listenerCount(), 1u);
}

TEST(Signal, DisconnectAllEmptiesLaterDispatches) {
    plat::GameSignal<int> s;
    int calls = 0;
    s.connect([&](int) { ++calls; });
    s.connect([&](int) { ++calls; });
    s.disconnectAll();
    s.emit(3);
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(s.hasListeners());
}

TEST(Signal, DispatchWithoutListenersDoesNothingAndConnectionsOutliveTheSignal) {
    plat::Connection c;
    {
        plat::Signal<int> s;
        s.emit(1);
        c = s.connect([](int) {});
        EXPECT_TRUE(c.connected());
    }
    EXPECT_FALSE(c.connected());
    c.dispose();  // harmless
}

// The address of owner serves as the key. The second connect adds no listener but returns a handle
// to the first, which is why disposing b disconnects a. The counts follow: 1 from the first emit,
// then 1 + 10 = 11.
TEST(GameSignal, KeyedListenerIsAddedOnlyOnce) {
    plat::GameSignal<> s;
    int calls = 0;
    int owner = 0;
    auto a = s.connect([&] { ++calls; }, &owner);
    auto b = s.connect([&] { calls += 100; }, &owner);
    s.emit();
    EXPECT_EQ(calls, 1);
    b.dispose();
    EXPECT_FALSE(a.connected());
    s.connect([&] { calls += 10; }, &owner);  // the key is free again
    s.emit();
    EXPECT_EQ(calls, 11);
}

TEST(Value, NotifiesNewAndOldOnlyOnRealChange) {
    plat::Value<bool> v(false);
    std::vector<std::pair<bool, bool>> seen;
    v.changed.connect([&](bool now, bool before) { seen.emplace_back(now, before); });
    v.set(false);
    v.set(true);
    v.set(true);
    v.set(false);
    EXPECT_EQ(seen, (std::vector<std::pair<bool, bool>>{{true, false}, {false, true}}));
    EXPECT_FALSE(v.get());
}
