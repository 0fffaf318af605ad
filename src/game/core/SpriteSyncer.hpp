#pragma once
#include <memory>

#include "core/IPosition.hpp"
#include "platform/Node.hpp"

namespace plat {
class Sprite;
}

/// Places its node's sprite between the followed pose's last two states by `alpha` of Game.
/// The sprite must be on the node before the syncer.
class SpriteSyncer final : public plat::Component {
public:
    explicit SpriteSyncer(std::shared_ptr<const IPosition> source) : position(std::move(source)) {}

    void onAdded() override;
    void onRemoved() override { sprite = nullptr; }
    void onUpdate(double elapsed) override;

    std::shared_ptr<const IPosition> position;
    plat::Sprite* sprite = nullptr;
};
