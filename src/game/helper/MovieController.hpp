#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/Action.hpp"
#include "platform/Animated.hpp"
#include "platform/Node.hpp"
#include "platform/Signal.hpp"

namespace plat {
class AnimationSprite;
class ImageSprite;
}  // namespace plat

/// Plays named frame sequences of the main symbol library at 30 frames per second by swapping
/// one image sprite per frame on a node of its own, placed at (x, y + offsetY).
class MovieController final : public plat::Component {
public:
    using Clip = std::vector<std::shared_ptr<plat::ImageSprite>>;

    /// Takes the frame sprites of every movie from `library` of Game, then plays `firstMovie`.
    MovieController(const std::vector<std::string>& movieNames, const std::string& firstMovie);

    /// Starts a movie from its first frame, looping; drops the frame listeners and any stop request.
    void playMovie(const std::string& name);
    /// playMovie, then stopAtEnd.
    void playOnce(const std::string& name, std::function<void()> callback = nullptr);
    /// Stops the current movie on its last frame at its next end, then calls `callback`.
    void stopAtEnd(std::function<void()> callback = nullptr);
    /// Sets the position (seconds) and shows its frame at once.
    void setPosition(double seconds);

    /// Plays one loop of a looping animation sprite, then parks it on its last frame
    /// (or its first with `stopAtEnd` false) and pauses it.
    static void playSpriteOnce(plat::AnimationSprite& sprite, bool stopAtEnd = true);

    void onAdded() override;
    void onRemoved() override;
    void onUpdate(double dt) override;

    plat::AnimatedNumber x, y;  // where the frame is placed, in the carrying node's coordinates
    double offsetY = 0;         // added to y when placing the frame
    plat::ActionRunner script;  // advanced only by this controller's update
    double position = 0;        // seconds into the current movie
    bool paused = false;
    std::map<std::string, Clip> nameToClip;
    plat::GameSignal<std::int32_t> frameSignal;  // index of the frame just shown
    std::int32_t frame = 0;
    std::shared_ptr<plat::ImageSprite> currentSprite;
    std::string currentMovieName;
    const Clip* currentMovie = nullptr;
    std::function<void()> callback;
    bool _stopAtEnd = false;
    std::shared_ptr<plat::Node> _root;

private:
    void show(std::int32_t index);
    void place();

    unsigned movieCount_ = 0;  // changes with every playMovie, so a listener's switch is noticed
};
