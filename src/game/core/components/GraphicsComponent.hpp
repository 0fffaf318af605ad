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

    explicit GraphicsComponent(std::shared_ptr<plat::Node> holder = nullptr, std::string layer = {},
                               std::string symbol = {})
        : mc(std::move(holder)), layerName(std::move(layer)), name(std::move(symbol)) {}

    std::shared_ptr<plat::Node> mc;  // carries the sprite and what moves it
    std::string layerName;           // "layer" + index, or "heroLayer"
    std::string name;                // the item's symbol name; empty for the hero
};
