/*
 * Pairs each scene's root sprite with the node carrying it.
 */
#include "menu/Scene.hpp"

Scene::Scene() : container(std::make_shared<plat::Sprite>()), displayEntity(plat::Node::make("scene")) {
    displayEntity->add(container);
}
