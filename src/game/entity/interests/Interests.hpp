#pragma once
#include <cstdint>
#include "entity/interests/AtLeastOneOfInterests.hpp"
#include "entity/interests/IInterests.hpp"

/// Interested when the entity holds every bit of the mask; a mask of 0 accepts everything.
class Interests : public IInterests {
public:
    explicit Interests(std::int32_t mask) : bitmask(mask) {}
    bool isInterested(std::int32_t bits) const override { return (bits & bitmask) == bitmask; }

    static Interests all(std::int32_t mask) { return Interests(mask); }
    static AtLeastOneOfInterests any(std::int32_t mask) { return AtLeastOneOfInterests(mask); }

    std::int32_t bitmask;
};
