#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "entity/IComponent.hpp"
#include "menu/Scene.hpp"

class LayerComponent;

/// The display scene of one level, with its layers by name and in draw order.
class DisplayComponent final : public Scene, public IComponent {
public:
    static constexpr std::int32_t bit = 1;
    std::int32_t getBit() const override { return bit; }

    std::map<std::string, std::shared_ptr<LayerComponent>> layerHash;
    std::vector<std::shared_ptr<LayerComponent>> layerArray;  // by index; gaps are null
};
