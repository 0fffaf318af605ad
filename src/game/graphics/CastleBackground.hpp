#pragma once
#include <memory>

#include "platform/Node.hpp"

/// The castle's interior wall behind the scenes of levels 26 to 50.
class CastleBackground {
public:
    CastleBackground();
    CastleBackground(const CastleBackground&) = delete;
    CastleBackground& operator=(const CastleBackground&) = delete;

    /// Before a pan that brings the castle in; `travel` is the pan's length.
    void prepareScrollIn(double travel, double leftX);
    /// Before a pan that takes the castle away.
    void prepareScrollOut();
    /// Before a pan from one castle scene to the next.
    void prepareScrollLeft();
    /// The strip's displacement from where it rests, design units.
    void scrollTo(double x);
    /// After the pan.
    void finishedScroll();

    std::shared_ptr<plat::Node> entity;  // the backdrop's root
};
