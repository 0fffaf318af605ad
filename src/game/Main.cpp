/*
 * Brings the game up in stages and takes it down again. Main::main stores the services in statics
 * and requests the asset pack; the load's callback, onSuccess, builds the root nodes, fits them to
 * the stage and then either enters the requested level or runs the splash, whose script calls
 * startGame. Each stage reads statics that an earlier one has set, so their order is fixed.
 * Main::reset clears these statics, so that the stages can run once more.
 */
#include "Main.hpp"

#include <algorithm>
#include <stdexcept>

#include "Config.hpp"
#include "SoundManager.hpp"
#include "Utils.hpp"
#include "core/Game.hpp"
#include "core/process/DisplayProcess.hpp"
#include "core/process/PhysicsProcess.hpp"
#include "data/BodyData.hpp"
#include "data/LevelLoader.hpp"
#include "data/Persistance.hpp"
#include "graphics/Clouds.hpp"
#include "graphics/ParallaxBackgrounds.hpp"
#include "menu/GUI.hpp"
#include "menu/LevelSelect.hpp"
#include "menu/Menu.hpp"
#include "menu/Scene.hpp"
#include "menu/TransitionManager.hpp"
#include "platform/Action.hpp"
#include "platform/Assets.hpp"
#include "platform/BuildSettings.hpp"
#include "platform/Engine.hpp"
#include "platform/Services.hpp"
#include "platform/Sprite.hpp"
#include "platform/Texture.hpp"

namespace {

/// The black cover with the publisher picture and the studio logo, laid out against the
/// visible bounds.
struct Splash {
    std::shared_ptr<plat::Node> coverNode;
    std::shared_ptr<plat::FillSprite> cover;
    std::shared_ptr<plat::ImageSprite> publisher;
    std::shared_ptr<plat::ImageSprite> logo;
    plat::Connection resized;

    void layOut() const {
        const double w = Utils::rightX - Utils::leftX;
        const double h = Utils::bottomY - Utils::topY;
        cover->setSize(w + 1, h + 1);
        cover->setXY(Utils::leftX, Utils::topY);
        logo->setXY(w / 2, h / 2);
        // The smaller ratio keeps the logo within both limits: with bounds of 600 x 400, a 1200 x
        // 400 picture gets min(0.4, 0.8) = 0.4.
        logo->setScale(std::min(0.8 * Utils::rightX / logo->naturalWidth(),
                                0.8 * Utils::bottomY / logo->naturalHeight()));
        publisher->setXY(w / 2, h / 2);
        // The larger ratio makes the picture at least as large as the visible area in both
        // directions: 1200 x 400 in 600 x 400 gives max(0.5, 1) = 1, and the sides run over.
        publisher->setScale(std::max(w / publisher->naturalWidth(), h / publisher->naturalHeight()));
    }
};

// Makes a centred, fully transparent sprite for the script to fade in. An empty picture is refused
// because layOut divides by its width and height.
std::shared_ptr<plat::ImageSprite> splashPicture(const std::string& name) {
    const auto& texture = Main::pack->texture(name);
    if (texture->width() <= 0 || texture->height() <= 0)
        throw std::runtime_error("picture \"" + name + "\" is empty");
    auto sprite = std::make_shared<plat::ImageSprite>(texture);
    sprite->centerAnchor();
    sprite->setAlpha(0);
    return sprite;
}

void runSplash() {
    auto splash = std::make_shared<Splash>();
    splash->cover = std::make_shared<plat::FillSprite>(plat::Color::rgb(0), 1, 1);
    splash->coverNode = plat::Node::make("splash");
    splash->coverNode->add(splash->cover);
    Main::view->addChild(splash->coverNode);
    splash->publisher = splashPicture("VoskGames_brand");
    auto publisherNode = plat::Node::make("publisher");
    publisherNode->add(splash->publisher);
    splash->coverNode->addChild(publisherNode);
    splash->logo = splashPicture("QuadrelGamesSplash");
    auto logoNode = plat::Node::make("studio");
    logoNode->add(splash->logo);
    splash->coverNode->addChild(logoNode);
    // Both pictures must exist by now, since layOut uses them without a check; this first call
    // also gives the cover its real size in place of 1 x 1.
    splash->layOut();
    // The listener holds the splash weakly, so the signal alone does not keep it alive; the
    // script's last step holds the strong reference.
    splash->resized = Utils::resized.connect([weak = std::weak_ptr<Splash>(splash)] {
        if (auto s = weak.lock()) s->layOut();
    });

    auto alphaOf = [](const auto& sprite) { return plat::ref(sprite, sprite->alpha); };
    // The steps run one after another: publisher in, hold, out, then the same for the logo. The
    // durations before startGame add up to 0.3 + 1.5 + 0.3 + 0.3 + 1 + 0.4 = 3.8, and the cover
    // begins to fade only after that call.
    Main::globalScript->run(plat::sequence(
        plat::tweenTo(alphaOf(splash->publisher), 1, 0.3, plat::ease::quadOut), plat::delay(1.5),
        plat::tweenTo(alphaOf(splash->publisher), 0, 0.3, plat::ease::quadIn),
        plat::tweenTo(alphaOf(splash->logo), 1, 0.3, plat::ease::quadOut), plat::delay(1),
        plat::tweenTo(alphaOf(splash->logo), 0, 0.4, plat::ease::quadIn),
        plat::call([] { Main::startGame(); }),
        plat::tweenTo(alphaOf(splash->cover), 0, 0.4, plat::ease::quadOut), plat::call([splash] {
            // Ends the refitting before the nodes it lays out are disposed.
            splash->resized.dispose();
            splash->coverNode->dispose();
        })));
}

// Owns the one game; Game::instance is only a plain pointer to it.
std::unique_ptr<Game> game;

}  // namespace

void Main::staticInitialisation(plat::Engine& on) {
    LevelLoader::loadLevelTable();
    auto manager = std::make_shared<TransitionManager>();
    on.root().add(manager);
    // Scene gets a plain pointer; the engine root is what keeps the manager alive after this
    // function returns.
    Scene::transitionManager = manager.get();
}

void Main::main(const GameServices& services) {
    // Only addresses are kept, so the services must outlive the game or be cleared by reset first.
    engine = &services.engine;
    storage = &services.storage;
    audio = &services.audio;
    analytics = &services.analytics;
    ads = &services.ads;
    random = &services.random;
    startLevel = services.level;
    Config::debugPhysics = services.debugPhysics;
    staticInitialisation(*engine);

    BodyData::initialize();
    Config::initialize();

    bar = std::make_shared<plat::FillSprite>(plat::Color::rgb(0x550000), 1, 20);
    loadbarEntity = plat::Node::make("loading bar");
    loadbarEntity->add(bar);
    plat::ConnectionKeeper::of(*loadbarEntity).keep(engine->loadProgress.connect([](auto, auto) {
        drawPreloader();
    }));
    engine->root().addChild(loadbarEntity);
    engine->loadAssetPack(services.packDir, services.packList,
                          [](std::shared_ptr<plat::AssetPack> loaded) { onSuccess(std::move(loaded)); });
}

void Main::drawPreloader() {}

void Main::onSuccess(std::shared_ptr<plat::AssetPack> loaded) {
    // Stored first, because the texts and pictures below, and later the Game constructor, read
    // from it.
    pack = std::move(loaded);
    analytics->setLogging(true);
    analytics->setAppVersion("1.0");
    analytics->setApiKey(plat::build::analyticsKey);
    ads->setAppId(plat::build::adsAppId);
    ads->setSignature(plat::build::adsSignature);
    ads->cacheMoreGames();
    ads->cacheInterstitial();
    analytics->startTracking();
    // The loading bar has done its work; disposing its node takes it off the root before the
    // game's own nodes go on.
    if (loadbarEntity) loadbarEntity->dispose();
    loadbarEntity = nullptr;
    bar = nullptr;

    texts = plat::parseJson(pack->data("texts.json"), "texts.json");

    background = std::make_shared<plat::ImageSprite>(pack->texture("background"));
    background->pointerEnabled = false;
    backgroundEntity = plat::Node::make("background");
    backgroundEntity->add(background);

    view = plat::Node::make("view");
    viewSprite = std::make_shared<plat::Sprite>();
    view->add(viewSprite);
    globalScript = std::make_shared<plat::Script>();
    view->add(globalScript);

    logicEntity = plat::Node::make("logic");
    cloudEntity = plat::Node::make("clouds");
    parallaxEntity = plat::Node::make("parallax");
    castleBackgroundEntity = plat::Node::make("castle");
    plat::Node& root = engine->root();
    // The order of the children matters: the logic node is updated first, so sprites updated later
    // in the frame see the new Game::alpha, and the background lies beneath the view.
    root.addChild(logicEntity);
    root.addChild(backgroundEntity);
    root.addChild(view);
    view->addChild(cloudEntity);
    view->addChild(parallaxEntity);
    view->addChild(castleBackgroundEntity);

    plat::ConnectionKeeper& keeper = plat::ConnectionKeeper::of(*view);
    keeper.keep(engine->stage().resized.connect([] { Utils::handleResize(); }));
    keeper.keep(engine->stage().fullscreen.changed.connect([](bool, bool) { Utils::handleResize(); }));
    // The listeners above only hear later changes, so the first fit is made by hand. It comes
    // after background and viewSprite exist and before the splash reads the bounds.
    Utils::handleResize();

    // A requested level skips the splash. startGame must still come first, since it sets up the
    // GUI whose main menu is used next.
    if (startLevel) {
        startGame();
        // As if the player had chosen the level in the level select.
        GUI::mainMenu->showLevelSelectNow(*startLevel);
        LevelSelect::levelClicked(*startLevel);
        return;
    }
    runSplash();
}

void Main::startGame() {
    // The constructor parses a file of the pack and puts its stepper on logicEntity, so onSuccess
    // must have set both.
    game = std::make_unique<Game>();
    SoundManager::initialize();
    Clouds::initialize(cloudEntity);
    Persistance::initialize();
    Scene::transitionManager->initialize();
    ParallaxBackgrounds::initialize();
    GUI::initialize();
}

void Main::reset() {
    GUI::reset();
    // Goes before the nodes are disposed, because the destructor takes the stepper off its owner.
    game.reset();
    // A game whose construction failed never ran its destructor.
    Game::instance = nullptr;
    Game::system = nullptr;
    Game::library = nullptr;
    SoundManager::reset();
    // A node may be null here when the start-up stopped early. The cloud, parallax and castle
    // nodes are children of view, so they are only cleared afterwards.
    for (auto* node : {&loadbarEntity, &logicEntity, &backgroundEntity, &view}) {
        if (*node) (*node)->dispose();
        *node = nullptr;
    }
    cloudEntity = parallaxEntity = castleBackgroundEntity = nullptr;
    background = nullptr;
    viewSprite = nullptr;
    globalScript = nullptr;
    bar = nullptr;
    pack = nullptr;
    texts = plat::Json();
    startLevel.reset();
    engine = nullptr;
    storage = nullptr;
    audio = nullptr;
    analytics = nullptr;
    ads = nullptr;
    random = nullptr;
    Scene::transitionManager = nullptr;
    Utils::resized.disconnectAll();
    // Back to the values the fields are declared with, the bounds of an unscaled 600 x 400 stage.
    Utils::leftX = 0;
    Utils::rightX = 600;
    Utils::topY = 0;
    Utils::bottomY = 400;
    Utils::currentScale = 1;
    Game::levelFinished.disconnectAll();
    Game::alpha = 0;
    GUI::signalNextLevel.disconnectAll();
    GUI::signalRestartLevel.disconnectAll();
    GUI::signalGotoMenu.disconnectAll();
    DisplayProcess::yOffset = 0;
    PhysicsProcess::simulate = false;
    Game::set_running(false);
}
