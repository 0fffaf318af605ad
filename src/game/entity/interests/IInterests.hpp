#pragma once
#include <cstdint>

/// Decides from an entity's component bits whether a process cares about it.
class IInterests {
public:
    virtual ~IInterests() = default;
    virtual bool isInterested(std::int32_t bitmask) const = 0;
};
