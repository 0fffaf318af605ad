#include "graphics/Clouds.hpp"

void Clouds::initialize(const std::shared_ptr<plat::Node>&) {}
