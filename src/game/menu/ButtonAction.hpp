#pragma once
#include <functional>
#include <string>
#include <variant>

#include "platform/Signal.hpp"

/// What a button does when pressed. Made by the constructor of its kind and never changed.
class ButtonAction {
public:
    enum class Kind { Custom, DispatchSignal, Link };

    /// Calls `fn`.
    static ButtonAction Custom(std::function<void()> fn);
    /// Dispatches `signal`, which must outlive the action.
    static ButtonAction DispatchSignal(plat::GameSignal<>& signal);
    /// Has the browser open `url` (https addresses only).
    static ButtonAction Link(std::string url);

    Kind kind() const { return static_cast<Kind>(payload_.index()); }
    int ordinal() const { return static_cast<int>(payload_.index()); }

    /// Only for the matching kind; null otherwise.
    const std::function<void()>* function() const { return std::get_if<std::function<void()>>(&payload_); }
    plat::GameSignal<>* signal() const {
        auto* s = std::get_if<plat::GameSignal<>*>(&payload_);
        return s != nullptr ? *s : nullptr;
    }
    const std::string* url() const { return std::get_if<std::string>(&payload_); }

private:
    using Payload = std::variant<std::function<void()>, plat::GameSignal<>*, std::string>;
    explicit ButtonAction(Payload p) : payload_(std::move(p)) {}

    Payload payload_;  // alternatives in the order of Kind
};
