#pragma once
#include <memory>
#include <vector>

#include "data/LevelTable.hpp"

namespace plat {
class ImageSprite;
class Node;
}  // namespace plat

/// One level's button of the level select: a face per gem count ("EmptyButton" frames) with the
/// level's number ("LevelFont" frame) drawn on it. Half transparent while the level is locked.
class LevelButton {
public:
    /// Makes `numbers`; run before any button is made. Throws std::runtime_error when "LevelFont"
    /// has fewer frames than there are levels.
    static void initialize();

    /// The button of level `index` + 1 (index 0 to 49), showing 0 gems, open.
    explicit LevelButton(int index);
    ~LevelButton();
    LevelButton(const LevelButton&) = delete;
    LevelButton& operator=(const LevelButton&) = delete;

    /// Places every face at (x, y), design units.
    void setPosition(double x, double y);
    /// Locked shows the face at alpha 0.5; the press guard reads that alpha.
    void setLocked(bool locked);
    /// Shows the face of `count` gems (0 to 3; a count outside is shown as the nearest).
    void setCrystals(int count);

    static constexpr int levelCount = ::levelCount;  // one button per level of the table
    static constexpr int gemFaces = 4;               // 0 to 3 gems

    /// One number picture per level, each at (30, 29) in its face's pixels.
    static inline std::vector<std::shared_ptr<plat::ImageSprite>> numbers;

    int index;
    std::vector<std::shared_ptr<plat::ImageSprite>> frames;  // face g shows g gems
    std::shared_ptr<plat::ImageSprite> currentFrame;
    std::shared_ptr<plat::Node> entity;        // its sprite is the face shown
    std::shared_ptr<plat::Node> numberEntity;  // child of `entity`
};
