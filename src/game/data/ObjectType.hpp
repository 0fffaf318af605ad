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

/// Whether items of the kind get a body of their own from the body catalogue (nails and
/// trampolines are built apart, decoration has none).
constexpr bool hasBody(ObjectType type) {
    switch (type) {
        case ObjectType::Removable:
        case ObjectType::NonRemovable:
        case ObjectType::Collectible:
        case ObjectType::Static:
        case ObjectType::Ground:
        case ObjectType::Guard:
            return true;
        case ObjectType::MetalNail:
        case ObjectType::WoodenNail:
        case ObjectType::Background:
        case ObjectType::Trampoline:
        case ObjectType::TrampolineAngled:
            return false;
    }
    return false;
}

/// The value named `name`, or none for a name that is not a kind.
std::optional<ObjectType> objectTypeFromName(std::string_view name);
