#pragma once
#include <cstdint>
#include "entity/interests/IInterests.hpp"

/// Interested when the entity holds any bit of the mask; a mask of 0 accepts nothing.
class AtLeastOneOfInterests : public IInterests {
public:
    explicit AtLeastOneOfInterests(std::int32_t mask) : bitmask(mask) {}
    bool isInterested(std::int32_t bits) const override { return (bits & bitmask) != 0; }

    std::int32_t bitmask;
};
