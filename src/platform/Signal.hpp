#pragma once
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace plat {

/// Order in which a signal calls its listeners.
enum class Order { OldestFirst, NewestFirst };

namespace detail {
struct SlotState {
    bool removed = false;  // no later dispatch calls it
    bool cut = false;      // not even a dispatch already under way calls it
    bool once = false;
    bool fired = false;  // a once-listener that has run
    const void* key = nullptr;
};
}  // namespace detail

/// Weak, copyable handle of one listener. Outlives its signal harmlessly.
class Connection {
public:
    Connection() = default;
    explicit Connection(std::weak_ptr<detail::SlotState> s) : state_(std::move(s)) {}

    /// Removes the listener from later dispatches. A dispatch under way that has not reached it
    /// yet still calls it.
    void dispose() {
        if (auto s = state_.lock()) s->removed = true;
        state_.reset();
    }
    /// Removes the listener from every dispatch, including one under way. For owners that die.
    void cut() {
        if (auto s = state_.lock()) s->removed = s->cut = true;
        state_.reset();
    }
    bool connected() const {
        auto s = state_.lock();
        return s && !s->removed;
    }

private:
    std::weak_ptr<detail::SlotState> state_;
};

/// Owns a connection and cuts it when destroyed, so a dying owner is never called.
class ScopedConnection {
public:
    ScopedConnection() = default;
    ScopedConnection(Connection c) : c_(std::move(c)) {}  // NOLINT: implicit by design
    ScopedConnection(ScopedConnection&& o) noexcept : c_(std::exchange(o.c_, {})) {}
    ScopedConnection& operator=(ScopedConnection&& o) noexcept {
        if (this != &o) {
            c_.cut();
            c_ = std::exchange(o.c_, {});
        }
        return *this;
    }
    ScopedConnection(const ScopedConnection&) = delete;
    ScopedConnection& operator=(const ScopedConnection&) = delete;
    ~ScopedConnection() { c_.cut(); }

    void dispose() { c_.cut(); }
    bool connected() const { return c_.connected(); }
    Connection release() { return std::exchange(c_, {}); }

private:
    Connection c_;
};

/// A list of listeners called on emit. Each dispatch walks the listeners as they stood when it
/// began; a once-listener is removed just before its call and runs at most once.
template <Order O, class... A>
class BasicSignal {
public:
    using Listener = std::function<void(A...)>;

    BasicSignal() = default;
    BasicSignal(const BasicSignal&) = delete;
    BasicSignal& operator=(const BasicSignal&) = delete;
    BasicSignal(BasicSignal&&) noexcept = default;
    BasicSignal& operator=(BasicSignal&&) noexcept = default;

    /// Adds a listener. With a non-null key, adding while a listener of that key is present adds
    /// nothing and returns the present one.
    Connection connect(Listener fn, const void* key = nullptr) { return add(std::move(fn), false, key); }
    /// Adds a listener for one dispatch only.
    Connection connectOnce(Listener fn, const void* key = nullptr) { return add(std::move(fn), true, key); }

    void emit(A... args) {
        if (slots_.empty()) return;
        prune();
        if (slots_.empty()) return;
        if (slots_.size() == 1) {
            std::shared_ptr<Slot> only = slots_.front();
            call(*only, args...);
            return;
        }
        std::vector<std::shared_ptr<Slot>> snapshot(slots_);
        if constexpr (O == Order::OldestFirst) {
            for (auto& s : snapshot) call(*s, args...);
        } else {
            for (auto it = snapshot.rbegin(); it != snapshot.rend(); ++it) call(**it, args...);
        }
    }

    /// Removes every listener from later dispatches.
    void disconnectAll() {
        for (auto& s : slots_) s->state->removed = true;
        slots_.clear();
    }

    bool hasListeners() const {
        for (auto& s : slots_)
            if (!s->state->removed) return true;
        return false;
    }

    std::size_t listenerCount() const {
        std::size_t n = 0;
        for (auto& s : slots_) n += s->state->removed ? 0 : 1;
        return n;
    }

private:
    struct Slot {
        Listener fn;
        std::shared_ptr<detail::SlotState> state;
    };

    Connection add(Listener fn, bool once, const void* key) {
        prune();
        if (key) {
            for (auto& s : slots_)
                if (s->state->key == key && !s->state->removed) return Connection(s->state);
        }
        auto state = std::make_shared<detail::SlotState>();
        state->once = once;
        state->key = key;
        slots_.push_back(std::make_shared<Slot>(Slot{std::move(fn), state}));
        return Connection(state);
    }

    static void call(Slot& s, A&... args) {
        detail::SlotState& st = *s.state;
        if (st.cut) return;
        if (st.once) {
            if (st.fired) return;  // a nested dispatch already ran it
            st.fired = st.removed = true;
        }
        s.fn(args...);
    }

    void prune() {
        std::erase_if(slots_, [](const std::shared_ptr<Slot>& s) { return s->state->removed; });
    }

    std::vector<std::shared_ptr<Slot>> slots_;
};

/// Engine signal: listeners are called oldest first.
template <class... A>
using Signal = BasicSignal<Order::OldestFirst, A...>;
/// Game signal: listeners are called newest first.
template <class... A>
using GameSignal = BasicSignal<Order::NewestFirst, A...>;

/// A value with a change signal carrying (new, old), emitted only on a real change.
template <class T>
class Value {
public:
    Value() = default;
    explicit Value(T v) : value_(std::move(v)) {}
    Value(const Value&) = delete;
    Value& operator=(const Value&) = delete;

    const T& get() const { return value_; }
    void set(T v) {
        if (v == value_) return;
        T old = std::exchange(value_, std::move(v));
        changed.emit(value_, old);
    }

    mutable Signal<T, T> changed;  // listening does not change the value

private:
    T value_{};
};

}  // namespace plat
