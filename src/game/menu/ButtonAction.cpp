/*
 * Each factory picks its variant alternative by index, and kind() reports that same index, so the
 * numbers must follow Kind.
 */
#include "menu/ButtonAction.hpp"

ButtonAction ButtonAction::Custom(std::function<void()> fn) {
    return ButtonAction(Payload(std::in_place_index<0>, std::move(fn)));
}

ButtonAction ButtonAction::DispatchSignal(plat::GameSignal<>& signal) {
    return ButtonAction(Payload(std::in_place_index<1>, &signal));
}

ButtonAction ButtonAction::Link(std::string url) {
    return ButtonAction(Payload(std::in_place_index<2>, std::move(url)));
}
