/*
 * Hands out the bits 1, 2, 4, 8 and 16 as callback kinds.
 */
#include "Config.hpp"

#include <initializer_list>

void Config::initialize() {
    std::uint32_t next = 1;
    for (std::uint32_t* kind :
         {&platformType, &trampolineType, &woodenType, &hardBlockType, &platformBlockType}) {
        *kind = next;
        next <<= 1;
    }
}
