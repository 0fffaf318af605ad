/*
 * Runs the in-level overlay: two buttons, a tutorial text chosen by level number and a pointing
 * hand. The constructor loads and checks everything with input off and the buttons at zero size;
 * fadeIn then turns input on and brings in the text, and fadeOut reverses it. Hand and text nodes
 * are made detached, attached when shown and detached by a script once their hiding tween ends.
 * Those delayed steps run on the global script, so they check that the HUD's node is alive and
 * that no newer showing or fade has begun.
 */
#include "gui/HUD.hpp"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "Main.hpp"
#include "SoundManager.hpp"
#include "Utils.hpp"
#include "core/Game.hpp"
#include "data/LevelLoader.hpp"
#include "data/MyLibrary.hpp"
#include "menu/GUI.hpp"
#include "menu/UITools.hpp"
#include "platform/Action.hpp"
#include "platform/Assets.hpp"
#include "platform/Movie.hpp"
#include "platform/Sprite.hpp"
#include "platform/Text.hpp"

namespace {

const char* const textsFile = "texts.json";

std::shared_ptr<plat::Node> nodeWith(const std::shared_ptr<plat::Sprite>& sprite, const char* name) {
    auto node = plat::Node::make(name);
    node->add(sprite);
    return node;
}

std::shared_ptr<const plat::BitmapFont> loadFont(const std::string& name) {
    return plat::BitmapFont::parse(
        name + ".fnt", Main::pack->data(name + ".fnt"), [](const std::string& file) {
            // Page names may carry an extension, while the pack's textures are asked for without
            // one, so the part from the last dot is cut.
            const auto dot = file.rfind('.');
            return Main::pack->texture(dot == std::string::npos ? file : file.substr(0, dot));
        });
}

// The "tutorial" member, each entry checked, so that a damaged file stops start-up with a clear
// message rather than failing when a level begins.
plat::Json tutorialTextsOf(const plat::Json& texts) {
    // Texts without the member give an empty object, so the key lookup in fadeIn finds nothing and
    // levels start without text.
    if (!texts.is_object() || !texts.contains("tutorial")) return plat::Json::object();
    const plat::Json& tutorial = texts["tutorial"];
    if (!tutorial.is_object())
        throw std::runtime_error(std::string(textsFile) + ": \"tutorial\" is not an object");
    for (const auto& [key, entry] : tutorial.items()) {
        const std::string where = std::string(textsFile) + ": tutorial entry \"" + key + "\"";
        if (!entry.is_object()) throw std::runtime_error(where + " is not an object");
        if (!entry.contains("text") || !entry["text"].is_string())
            throw std::runtime_error(where + " has no \"text\"");
        for (const char* number : {"posX", "posY"}) {
            if (!entry.contains(number) || !entry[number].is_number())
                throw std::runtime_error(where + ": \"" + number + "\" is not a number");
        }
        // Optional: fadeIn uses 1.0 without it. A wrong "align" is not checked here because fadeIn
        // falls back to left for anything but a string.
        if (entry.contains("scale") && !entry["scale"].is_number())
            throw std::runtime_error(where + ": \"scale\" is not a number");
    }
    return tutorial;
}

// Alpha and scale restart from 0 even if a fade-out is still running. The 0.65 s of the scale
// tween must match the delay in fadeIn, which turns snapping back on.
void fadeButtonIn(plat::Sprite& button) {
    button.pixelSnapping = false;
    button.alpha.set(0);
    button.alpha.animateTo(1, 0.5, plat::ease::quadOut);
    for (plat::AnimatedNumber* scale : {&button.scaleX, &button.scaleY}) {
        scale->set(0);
        scale->animateTo(1, 0.65, plat::ease::backOut);
    }
}

// Starts from the current alpha and scale, so fading out during a fade-in continues from where the
// button is.
void fadeButtonOut(plat::Sprite& button) {
    button.pixelSnapping = false;
    button.alpha.animateTo(0, 0.5, plat::ease::quadIn);
    button.scaleX.animateTo(0, 0.65, plat::ease::backIn);
    button.scaleY.animateTo(0, 0.65, plat::ease::backIn);
}

}  // namespace

HUD::HUD() : entity(plat::Node::make("hud")), container(std::make_shared<plat::Sprite>()) {
    entity->add(container);
    selectionButton = Game::library->getStill("LevelButton");
    restartButton = Game::library->getStill("RestartButton");
    entity->addChild(nodeWith(selectionButton, "level select"));
    entity->addChild(nodeWith(restartButton, "restart"));
    buttons = {restartButton, selectionButton};

    resizedConnection_ = Utils::resized.connect([this] { resized(); });
    resized();

    // Both buttons fade out before they emit, so input is already switched off when the signal's
    // listeners run.
    UITools::setButton(selectionButton, ButtonAction::Custom([this] {
                           fadeOut();
                           GUI::signalGotoMenu.emit();
                       }));
    UITools::setButton(restartButton, ButtonAction::Custom([this] {
                           fadeOut();
                           GUI::signalRestartLevel.emit();
                       }));

    container->pointerEnabled = false;
    for (const auto& button : buttons) {
        button->setAlpha(0);
        button->setScale(0);
    }

    tutorialHand = Game::library->library.create("HandIconTap");
    tutorialHand->pointerEnabled = false;  // presses on the hand reach the level
    handNode_ = nodeWith(tutorialHand, "tutorial hand");

    tutorialText = std::make_shared<plat::TextSprite>(loadFont("handel"));
    tutorialText->pointerEnabled = false;
    textNode_ = nodeWith(tutorialText, "tutorial text");
    tutorialTexts = tutorialTextsOf(Main::texts);
}

HUD::~HUD() {
    entity->dispose();
}

void HUD::resized() {
    selectionButton->setXY(Utils::rightX - 30, Utils::topY + 30);
    restartButton->setXY(Utils::rightX - 30, Utils::topY + 90);
    placeOverLevel();
}

// On a tall screen the level is drawn lower; the hand points at its item and the text names its
// ground wherever the level is.
void HUD::placeOverLevel() {
    const double shift = Utils::tallScreenShift();
    if (tutorialHand) tutorialHand->setXY(handX_, handY_ + shift);  // both made after the first fit
    if (tutorialText) tutorialText->setXY(textX_, textY_ + shift);
}

void HUD::fadeIn() {
    container->pointerEnabled = true;
    for (const auto& button : buttons) fadeButtonIn(*button);
    // Exact positions while the buttons grow, whole pixels once they rest.
    std::weak_ptr<plat::Node> alive = entity;
    // The captured number identifies this fade. If fadeOut follows within 0.65 s, fades_ goes from
    // 1 to 2, the call still holds 1 and leaves snapping off for the shrinking buttons.
    Main::globalScript->run(plat::sequence(plat::delay(0.65), plat::call([this, alive, fade = ++fades_] {
                                               if (!alive.lock() || fades_ != fade) return;
                                               for (const auto& button : buttons)
                                                   button->pixelSnapping = true;
                                           })));

    // Level 3 looks up "lev3"; without an entry the buttons still come in and the text is skipped.
    const std::string key = "lev" + std::to_string(LevelLoader::lastLevel);
    if (!tutorialTexts.contains(key)) return;
    const plat::Json& entry = tutorialTexts[key];
    // Marks a new showing, so a hiding tween still running for the previous text no longer
    // detaches the node.
    ++textShowings_;
    tutorialText->alpha.set(0);
    tutorialText->alpha.animateTo(1, 0.5);
    entity->addChild(textNode_);
    tutorialText->setText(entry["text"].get<std::string>());
    textX_ = entry["posX"].get<double>();
    textY_ = entry["posY"].get<double>();
    placeOverLevel();
    tutorialText->setScale(entry.contains("scale") ? entry["scale"].get<double>() : 1.0);
    const plat::Json* align = entry.contains("align") ? &entry["align"] : nullptr;
    tutorialText->setAlign(align != nullptr && align->is_string()
                               ? plat::parseTextAlign(align->get<std::string>())
                               : plat::TextAlign::Left);
}

void HUD::fadeOut() {
    ++fades_;
    container->pointerEnabled = false;
    hideTutorialHand();
    hideTutorialText();
    for (const auto& button : buttons) fadeButtonOut(*button);
}

void HUD::showTutorialHand(double x, double y) {
    SoundManager::play("sound/SFX/ZUB2 - White Hand Appears");
    tutorialHandShown = true;
    tutorialHand->setPosition(0);
    // Stored without the tall-screen shift, which placeOverLevel adds on each call; storing it
    // shifted would add it twice after a resize. A point (100, 200) is kept as (132, 222).
    handX_ = x + 32;
    handY_ = y + 22;
    placeOverLevel();
    entity->addChild(handNode_);
    for (plat::AnimatedNumber* scale : {&tutorialHand->scaleX, &tutorialHand->scaleY}) {
        scale->set(0);
        scale->animateTo(1, 0.4, plat::ease::backOut);
    }
}

void HUD::hideTutorialHand() {
    if (!tutorialHandShown) return;
    // Cleared before the tween, so a second call does nothing, and a showTutorialHand during the
    // 0.3 s sets it again, which keeps the end call from detaching the hand.
    tutorialHandShown = false;
    std::weak_ptr<plat::Node> alive = entity;
    Main::globalScript->run(plat::sequence(
        plat::parallel(
            plat::tweenTo(plat::ref(tutorialHand, tutorialHand->scaleX), 0, 0.3, plat::ease::quadIn),
            plat::tweenTo(plat::ref(tutorialHand, tutorialHand->scaleY), 0, 0.3, plat::ease::quadIn)),
        plat::call([this, alive] {
            if (alive.lock() && !tutorialHandShown) handNode_->detach();
        })));
}

void HUD::hideTutorialText() {
    // No parent means the text was never shown or has already been detached.
    if (textNode_->parent() == nullptr) return;
    std::weak_ptr<plat::Node> alive = entity;
    Main::globalScript->run(plat::sequence(
        plat::tweenTo(plat::ref(tutorialText, tutorialText->alpha), 0, 0.5, plat::ease::quadIn),
        plat::call([this, alive, showing = textShowings_] {
            // If showing 1 is fading when fadeIn starts showing 2, the numbers differ and the node
            // stays attached.
            if (alive.lock() && textShowings_ == showing) textNode_->detach();
        })));
}
