#pragma once
// The kind of a level item.

#include <optional>
#include <string_view>

/// In this order; the ordinal counts from 0.
enum class ObjectType : int {
    Removable,
    NonRemovable,
    Collectible,
    Static,
    MetalNail,
    WoodenNail,
    Guard,
    Background,
    Ground,
    Trampoline,
    TrampolineAngled,
};

inline constexpr int objectTypeCount = 11;

constexpr int ordinal(ObjectType type) {
    return static_cast<int>(type);
}

/// The value's identifier, as layouts write it ("WoodenNail").
std::string_view objectTypeName(ObjectType type);

/// The value named `name`, or none for a name that is not a kind.
std::optional<ObjectType> objectTypeFromName(std::string_view name);
