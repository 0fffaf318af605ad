#pragma once

/// The tap being handled, converted to design units.
class PointHelp {
public:
    static inline double x = 0;
    static inline double y = 0;
};
