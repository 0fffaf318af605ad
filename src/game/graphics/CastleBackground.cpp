#include "graphics/CastleBackground.hpp"

CastleBackground::CastleBackground() : entity(plat::Node::make("castle backdrop")) {}

void CastleBackground::prepareScrollIn(double, double) {}
void CastleBackground::prepareScrollOut() {}
void CastleBackground::prepareScrollLeft() {}
void CastleBackground::scrollTo(double) {}
void CastleBackground::finishedScroll() {}
