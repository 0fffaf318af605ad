#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "entity/IComponent.hpp"
#include "platform/Node.hpp"

class DisplayComponent;

/// One named, numbered layer of a level's display scene; items' nodes hang in `layer`.
class LayerComponent final : public IComponent {
public:
    static constexpr std::int32_t bit = 32;
    std::int32_t getBit() const override { return bit; }

    explicit LayerComponent(std::string layerName, std::int32_t number = 0)
        : name(std::move(layerName)), index(number), layer(plat::Node::make(this->name)) {}

    std::string name;  // "layer" + index, or "heroLayer"
    std::int32_t index;
    std::shared_ptr<plat::Node> layer;        // made empty by the constructor
    std::weak_ptr<DisplayComponent> display;  // the scene it hangs in, while it does
};
