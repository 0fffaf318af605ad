#pragma once
#include <cstdint>

#include "physics/Material.hpp"

/// Collision settings shared by the physics code.
class Config {
public:
    /// Creates the five callback kinds, in this order, as fresh bits.
    static void initialize();

    static inline const phys::Filter staticsIF{2, 1};  // ground and static rocks
    static inline const phys::Filter guardIF{4, 1};    // guards

    // Callback kinds carried by bodies (phys::Body::kinds); 0 until initialize.
    static inline std::uint32_t platformType = 0;
    static inline std::uint32_t trampolineType = 0;
    static inline std::uint32_t woodenType = 0;
    static inline std::uint32_t hardBlockType = 0;
    static inline std::uint32_t platformBlockType = 0;

    /// Development option: draw the bodies' outlines over the sprites.
    static inline bool debugPhysics = false;
};
