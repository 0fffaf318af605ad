/*
 * Converts item kinds to and from their layout names through one array, indexed by the kind's
 * ordinal.
 */
#include "data/ObjectType.hpp"

#include <array>

namespace {

// The order must match the enum: "WoodenNail" stands at index 5, its ordinal.
constexpr std::array<std::string_view, objectTypeCount> names = {
    "Removable", "NonRemovable", "Collectible", "Static",     "MetalNail",        "WoodenNail",
    "Guard",     "Background",   "Ground",      "Trampoline", "TrampolineAngled",
};

}  // namespace

std::string_view objectTypeName(ObjectType type) {
    const int i = ordinal(type);
    return i >= 0 && i < objectTypeCount ? names[static_cast<std::size_t>(i)] : std::string_view("?");
}

std::optional<ObjectType> objectTypeFromName(std::string_view name) {
    for (std::size_t i = 0; i < names.size(); ++i)
        if (names[i] == name) return static_cast<ObjectType>(i);
    return std::nullopt;
}
