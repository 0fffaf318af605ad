#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "entity/IComponent.hpp"
#include "platform/Node.hpp"

/// An item's picture: the node holding its sprite and the layer it hangs in.
class GraphicsComponent final : public IComponent {
public:
    static constexpr std::int32_t bit = 4;
    std::int32_t getBit() const override { return bit; }

    explicit GraphicsComponent(std::shared_ptr<plat::Node> mc = nullptr, std::string layerName = {},
                               std::string name = {})
        : mc(std::move(mc)), layerName(std::move(layerName)), name(std::move(name)) {}

    std::shared_ptr<plat::Node> mc;  // carries the sprite and what moves it
    std::string layerName;           // "layer" + index, or "heroLayer"
    std::string name;                // the item's symbol name; empty for the hero
};
