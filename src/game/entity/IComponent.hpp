#pragma once
#include <cstdint>

/// A plain data record held by an entity. Each component class owns one bit.
class IComponent {
public:
    virtual ~IComponent() = default;
    virtual std::int32_t getBit() const = 0;
};
