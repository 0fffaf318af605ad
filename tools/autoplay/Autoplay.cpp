/*
 * Plays a level without a display or a player and reports how it went. parseAutoplayOptions turns
 * arguments into options, and an AutoplaySession loads the asset pack once and builds a new Run
 * for each play. A Run starts the game in its constructor, taps until the hero's entity appears,
 * which it takes as the win, then taps the treasure for the hero, and tears the game down in its
 * destructor. Its game time passes in until, which steps frames and after each one samples crush
 * factors and takes due pictures. The game lives in statics such as Game, Main and LevelLoader, so
 * two Runs must not overlap.
 */
#include "Autoplay.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <numbers>
#include <ostream>
#include <sstream>
#include <stdexcept>

#include "LevelCheck.hpp"
#include "LevelPieces.hpp"
#include "Main.hpp"
#include "core/Game.hpp"
#include "core/components/BodyComponent.hpp"
#include "core/components/GraphicsComponent.hpp"
#include "core/components/GuardComponent.hpp"
#include "core/components/HeroComponent.hpp"
#include "core/process/DisplayProcess.hpp"
#include "core/process/HeroProcess.hpp"
#include "core/process/PhysicsProcess.hpp"
#include "data/BodyRecord.hpp"
#include "data/LevelLoader.hpp"
#include "entity/Entity.hpp"
#include "entity/System.hpp"
#include "menu/Scene.hpp"
#include "menu/TransitionManager.hpp"
#include "physics/Body.hpp"
#include "physics/World.hpp"
#include "platform/Assets.hpp"
#include "platform/Files.hpp"
#include "platform/Services.hpp"
#include "platform/Sprite.hpp"
#include "platform/headless/Harness.hpp"

namespace {

// The game is advanced by this fixed step, whatever time a frame really takes to compute.
constexpr double frameTime = 1.0 / 60;
constexpr double shortestWait = 0.25;  // between two taps, seconds

std::string number(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", v);
    return text;
}

// Accepts only a finite number that fills the whole text. std::stod stops at the first character
// it cannot use, so "12x" gives used = 2 against a size of 3 and is refused; "inf" parses but
// fails the isfinite test. `what` names the option in the message.
double parseNumber(const std::string& text, const std::string& what) {
    std::size_t used = 0;
    double v = 0;
    try {
        v = std::stod(text, &used);
    } catch (const std::exception&) {
        used = 0;
    }
    if (used == 0 || used != text.size() || !std::isfinite(v))
        throw std::invalid_argument(what + ": \"" + text + "\" is not a number");
    return v;
}

AutoplayOptions::Point parsePoint(const std::string& text) {
    const auto comma = text.find(',');
    if (comma == std::string::npos)
        throw std::invalid_argument("--tap: \"" + text + "\" is not X,Y or X,Y,S");
    const auto second = text.find(',', comma + 1);
    // Without a second comma, second is npos and the length becomes huge, which substr cuts at the
    // end of the text. With a third comma the rest lands in the wait's text, where parseNumber
    // refuses it.
    AutoplayOptions::Point p{parseNumber(text.substr(0, comma), "--tap"),
                             parseNumber(text.substr(comma + 1, second - comma - 1), "--tap"), std::nullopt};
    if (second != std::string::npos) {
        p.wait = parseNumber(text.substr(second + 1), "--tap");
        if (*p.wait < 0 || *p.wait > 60)
            throw std::invalid_argument("--tap: a wait lies from 0 to 60 seconds");
    }
    return p;
}

// Solutions and layouts are a few KB; a FIFO or a device is refused, not waited on.
constexpr std::size_t maxInputBytes = 1 << 20;

// Failures to read or parse the file are rethrown as std::invalid_argument, the type the other
// argument errors have.
std::vector<AutoplayOptions::Point> solutionTaps(const std::filesystem::path& file, int sequence) {
    levelcheck::Solution solution;
    try {
        solution = levelcheck::readSolution(plat::readRegularFile(file, maxInputBytes), file.string());
    } catch (const std::runtime_error& e) {
        throw std::invalid_argument(std::string("--solution: ") + e.what());
    }
    // Sequences count from 1. The test comes before the subtraction below, so the index cannot go
    // below zero or past the end.
    if (sequence < 1 || sequence > static_cast<int>(solution.sequences.size()))
        throw std::invalid_argument("--sequence: " + file.string() + " holds " +
                                    std::to_string(solution.sequences.size()) + " tap sequences");
    std::vector<AutoplayOptions::Point> taps;
    for (const auto& t : solution.sequences[static_cast<std::size_t>(sequence - 1)])
        taps.push_back({t.x, t.y, t.wait});
    return taps;
}

// The first entity with a HeroComponent, or null. Run treats the change from null to an entity as
// the moment the level is won.
std::shared_ptr<Entity> heroEntity() {
    for (const auto& e : Game::system->getAllEntities())
        if (e->getComponent<HeroComponent>()) return e;
    return nullptr;
}

// The pointer belongs to the entity's process list, so callers look it up anew instead of keeping
// it over frames.
HeroProcess* heroProcess(const Entity& hero) {
    for (const auto& p : hero.processes)
        if (auto* h = dynamic_cast<HeroProcess*>(p.get())) return h;
    return nullptr;
}

// Text for the log. Bodies without a record or a body component are skipped, and one kind can
// appear twice when two such bodies overlap at the point.
std::string kindsAt(AutoplayOptions::Point p) {
    std::string out;
    for (phys::Body* body : PhysicsProcess::space->bodiesAt({p.x, p.y})) {
        const BodyRecord* record = findBodyRecord(*body);
        if (record == nullptr || record->bodyComponent == nullptr) continue;
        out += (out.empty() ? "" : ", ") + std::string(objectTypeName(record->bodyComponent->type));
    }
    return out.empty() ? "nothing" : out;
}

// Why a level asked for is not in play yet.
std::string notStartedBecause() {
    // The tests run in sequence and the first one that fails gives the reason; the last line is
    // what remains when the others pass.
    if (!Main::pack) return "the asset pack did not finish loading";
    if (Game::instance == nullptr) return "the game was not created";
    if (Scene::transitionManager != nullptr && Scene::transitionManager->inTransition)
        return "the pan into it had not ended";
    return "play was not switched on";
}

std::string guardReport() {
    int guards = 0, hit = 0;
    // The comma operator ties both counts to the one if, so hit rises only for entities that are
    // guards.
    for (const auto& e : Game::system->getAllEntities())
        if (auto g = e->getComponent<GuardComponent>()) ++guards, hit += g->wasHit ? 1 : 0;
    return std::to_string(hit) + " of " + std::to_string(guards) + " guards hit";
}

// body.body must not be null. A body whose entity or graphics cannot be found is shown with the
// name "?".
std::string describe(const BodyComponent& body) {
    const BodyRecord* record = findBodyRecord(*body.body);
    const auto graphics =
        record && record->entity ? record->entity->getComponent<GraphicsComponent>() : nullptr;
    return std::string(objectTypeName(body.type)) + " \"" + (graphics ? graphics->name : "?") + "\"";
}

std::string graphicsName(const Entity& e) {
    const auto graphics = e.getComponent<GraphicsComponent>();
    return graphics ? graphics->name : "";
}

bool heldByNail(const phys::Body& body) {
    for (phys::Joint* joint : body.joints())
        if (const JointRecord* record = findJointRecord(*joint); record && record->nailComponent) return true;
    return false;
}

// A point of the body a tap would remove it at: inside it and clear of every nail.
std::optional<phys::Vec2> tapPointOf(phys::Body& body) {
    phys::World& world = *PhysicsProcess::space;
    // Tells whether p lies in this body with no nail over it. One nail at the point rules it out,
    // whatever the order of the bodies; other overlapping bodies do not matter.
    auto takes = [&](phys::Vec2 p) {
        bool mine = false;
        for (phys::Body* b : world.bodiesAt(p)) {
            const BodyRecord* record = findBodyRecord(*b);
            if (record && record->bodyComponent &&
                (record->bodyComponent->type == ObjectType::MetalNail ||
                 record->bodyComponent->type == ObjectType::WoodenNail))
                return false;
            mine = mine || b == &body;
        }
        return mine;
    };
    // The centre of mass is tried first, but in a hollow or bent shape it can lie outside the
    // body, and a nail may cover it. Only then is the grid searched.
    const phys::Vec2 c = body.worldCenterOfMass();
    if (takes(c)) return c;
    const auto [x0, y0, x1, y1] = levelcheck::bodyBounds(body);
    // Nearest to the centre first, on a 2-unit grid.
    std::optional<phys::Vec2> best;
    double bestDistance = 1e18;
    for (double x = x0; x <= x1; x += 2)
        for (double y = y0; y <= y1; y += 2) {
            const double d = (x - c.x) * (x - c.x) + (y - c.y) * (y - c.y);
            // The distance is compared first, so the world is queried only for points that would
            // beat the best one. Squared distances are enough for comparing. If no point qualifies
            // the result stays empty, and the caller has to handle that.
            if (d < bestDistance && takes({x, y})) best = phys::Vec2{x, y}, bestDistance = d;
        }
    return best;
}

// One play of one level. It keeps references to the options and the log, so both must outlive it.
// The order is fixed: construct, call play once, destroy.
class Run {
public:
    // Rasterizing is switched on only when pictures are asked for. The layout has to be in the
    // level table, and the score listener connected, before Main::main starts the game.
    Run(const AutoplayOptions& o, std::shared_ptr<plat::AssetPack> pack, std::ostream& log)
        : options_(o),
          log_(log),
          harness_({.stageWidth = o.width, .stageHeight = o.height, .rasterize = !o.shots.empty()}),
          random_(o.seed) {
        if (!o.layout.empty()) useLayout(o.level, o.layout);
        scoreConnection_ = Game::levelFinished.connect([this](std::int32_t n) { score_ = n; });
        Main::main({harness_.engine(), harness_.storage(), harness_.audio(), harness_.analytics(),
                    harness_.ads(), random_, o.packDir, o.packList, o.level, o.debugPhysics,
                    std::move(pack)});
    }
    // The listener goes first because it captures this. The table is put back last, once the game
    // that was started with the changed one has been reset.
    ~Run() {
        scoreConnection_.cut();
        Main::reset();
        if (!options_.layout.empty()) LevelLoader::levels = savedTable_;
    }

    AutoplayResult play() {
        // These 30 seconds are game time and also count towards the whole run's timeout, which can
        // end the wait sooner.
        if (!until([] { return Game::instance != nullptr && Game::get_running(); }, 30))
            throw std::runtime_error("level " + std::to_string(options_.level) +
                                     " did not start within 30 s: " + notStartedBecause());
        log_ << "level " << options_.level << " in play at " << number(time_) << " s\n";
        AutoplayResult result;
        if (options_.watchRest > 0) watchRest(result);
        if (options_.tapAll)
            tapAll(result);
        else
            for (std::size_t i = 0; i < options_.taps.size(); ++i) {
                // A false result means the hero has appeared, so the remaining taps are dropped
                // and do not count in result.taps.
                if (!waitForTurn(options_.taps[i].wait)) {
                    log_ << "won before tap " << i + 1 << "\n";
                    break;
                }
                const auto p = options_.taps[i];
                // Logged before the press, so that kindsAt still finds the bodies as they were
                // when tapped.
                log_ << "tap " << i + 1 << " (" << number(p.x) << ", " << number(p.y) << ") at "
                     << number(time_) << " s on " << kindsAt(p) << "\n";
                press(p);
                ++result.taps;
            }
        // After the last tap the world runs on until the hero appears or the timeout is reached.
        // If the hero is there already, no further frame is run.
        const bool won = until([&] { return handedOver(); }, remaining());
        reportCrush(result);
        if (!won) {
            log_ << "not won after " << number(time_) << " s: " << guardReport() << ", "
                 << PhysicsProcess::instance->collectibles.size() << " treasure items in the level\n";
            result.time = time_;
            return result;
        }
        result.handedOver = true;
        // Read at the hand-over, before fetchTreasure lets the game run on.
        recordChests(result);
        // Cannot be null here, since handedOver has just held. The shared pointer keeps the entity
        // alive while the treasure is fetched.
        const auto hero = heroEntity();
        const auto data = hero->getComponent<HeroComponent>();
        log_ << "hand-over at " << number(time_) << " s: " << data->collectEntities.size()
             << " items to fetch, " << data->platforms.size() << " platforms\n";
        fetchTreasure(*hero, *data);
        result.score = score_;
        result.time = time_;
        if (score_)
            log_ << "score " << *score_ << "\n";
        else
            log_ << "the hero did not finish within " << number(options_.timeout) << " s\n";
        return result;
    }

private:
    // Waits as a tap asks; false when the level was won meanwhile.
    bool waitForTurn(std::optional<double> wait) {
        // The shortest wait is measured from here, the moment the turn is asked for.
        const double since = time_;
        // A given wait runs its full length whether or not the world rests. Without one the tap
        // waits at least shortestWait and then for the world to sleep, but no longer than settle +
        // shortestWait: with a settle of 4, it comes after about 4.25 seconds even if things still
        // move.
        if (wait)
            until([&] { return handedOver(); }, *wait);
        else
            until([&] { return handedOver() || (time_ - since >= shortestWait && settled()); },
                  options_.settle + shortestWait);
        // Asked again because the waits above also end when the world has settled or the time has
        // run out.
        return !handedOver();
    }

    // Taps each wooden nail and removable body once, in an order fixed at the start. The list is
    // not refreshed, so entries have to be checked again when their turn comes.
    void tapAll(AutoplayResult& result) {
        // The shared pointers keep entity and component alive after the game has dropped them, so
        // the checks below can still compare them.
        struct Tappable {
            std::shared_ptr<Entity> entity;
            std::shared_ptr<BodyComponent> body;
            phys::Vec2 start;
        };
        std::vector<Tappable> list;
        for (const auto& e : Game::system->getAllEntities()) {
            const auto body = e->getComponent<BodyComponent>();
            if (body && body->body &&
                (body->type == ObjectType::WoodenNail || body->type == ObjectType::Removable))
                list.push_back({e, body, body->body->position()});
        }
        // Left to right by starting position, ties by smaller y. The sort is stable, so bodies at
        // the same spot keep the system's order.
        std::stable_sort(list.begin(), list.end(), [](const Tappable& a, const Tappable& b) {
            return a.start.x != b.start.x ? a.start.x < b.start.x : a.start.y < b.start.y;
        });
        using Order = AutoplayOptions::TapAll::Order;
        if (options_.tapAll->order == Order::RightToLeft) std::reverse(list.begin(), list.end());
        if (options_.tapAll->order == Order::Shuffled) {
            plat::SplitMix64Random draw(options_.tapAll->seed);
            // Fisher-Yates shuffle of the sorted list, so one seed gives one order for the same
            // level. A draw has to lie below 1 to keep the index under i: with i = 5, a draw of
            // 0.7 picks index 3.
            for (std::size_t i = list.size(); i > 1; --i)
                std::swap(list[i - 1], list[static_cast<std::size_t>(draw.next() * static_cast<double>(i))]);
        }
        for (const Tappable& t : list) {
            // Gone already: a nail whose bodies went, or an item tapped away with another.
            if (t.entity->getComponent<BodyComponent>() != t.body) continue;
            if (t.body->type == ObjectType::WoodenNail && t.body->constraints.empty()) continue;
            if (!waitForTurn(options_.tapAll->wait)) {
                log_ << "won before tap " << result.taps + 1 << "\n";
                return;
            }
            // The same test once more, because the body may have gone while the turn was awaited.
            if (t.entity->getComponent<BodyComponent>() != t.body) continue;
            // A nail is tapped at its own position. Another body needs a point free of nails, or
            // the tap could meet a nail instead.
            std::optional<phys::Vec2> p = t.body->type == ObjectType::WoodenNail
                                              ? std::optional<phys::Vec2>(t.body->body->position())
                                              : tapPointOf(*t.body->body);
            if (!p) {
                log_ << describe(*t.body) << " offers no point to tap\n";
                continue;
            }
            log_ << "tap " << result.taps + 1 << " " << describe(*t.body) << " at (" << number(p->x) << ", "
                 << number(p->y) << ") at " << number(time_) << " s\n";
            press({p->x, p->y, std::nullopt});
            // Counts only taps really made. The numbers in the log come from this count, so
            // skipped entries leave no gaps.
            ++result.taps;
        }
    }

    // Every body not held by a nail, watched from now for `watchRest` seconds.
    void watchRest(AutoplayResult& result) {
        // Holds an index and not a pointer, since result.moved is still growing and may move its
        // elements.
        struct Watched {
            std::shared_ptr<BodyComponent> body;
            std::size_t index;
        };
        std::vector<Watched> watched;
        for (const auto& e : Game::system->getAllEntities()) {
            const auto body = e->getComponent<BodyComponent>();
            // Static and nailed bodies are left out; the rest should lie still until something is
            // tapped, which is why play calls this before the first tap.
            if (!body || !body->body || body->body->isStatic() || heldByNail(*body->body)) continue;
            if (body->type == ObjectType::MetalNail || body->type == ObjectType::WoodenNail) continue;
            const phys::Vec2 p = body->body->position();
            result.moved.push_back({describe(*body), p.x, p.y, 0});
            watched.push_back({body, result.moved.size() - 1});
        }
        // The condition never holds, so the wait runs its full time and the lambda serves as a
        // sampler between frames.
        until(
            [&] {
                for (const Watched& w : watched) {
                    AutoplayResult::Moved& m = result.moved[w.index];
                    const phys::Vec2 p = w.body->body->position();
                    // Keeps the furthest distance, not the last one. A body that goes from (100,
                    // 50) to (103, 54) and back still has a travel of 5.
                    m.travel = std::max(m.travel, std::hypot(p.x - m.x, p.y - m.y));
                }
                return false;
            },
            options_.watchRest);
        // The threshold of 3 units applies to the log only; result.moved keeps every watched body.
        for (const auto& m : result.moved)
            if (m.travel > 3)
                log_ << m.what << " at (" << number(m.x) << ", " << number(m.y) << ") travelled "
                     << number(m.travel) << " units by itself\n";
    }

    void recordChests(AutoplayResult& result) {
        for (phys::Body* body : PhysicsProcess::instance->collectibles) {
            const BodyRecord* record = findBodyRecord(*body);
            // Chests are told from other collectibles by the start of their graphics name alone.
            if (!record || !record->entity || !graphicsName(*record->entity).starts_with("TreasureChest"))
                continue;
            // Folds the angle into 0..180 whatever the direction or number of turns: 370 degrees
            // gives 10, 350 gives 10 and 200 gives 160.
            double degrees = std::fmod(std::abs(body->angle()) * 180 / std::numbers::pi, 360.0);
            if (degrees > 180) degrees = 360 - degrees;
            const phys::Vec2 c = body->worldCenterOfMass();
            result.chests.push_back({c.x, c.y, degrees});
            log_ << "chest at (" << number(c.x) << ", " << number(c.y) << ") " << number(degrees)
                 << " degrees off upright\n";
        }
    }

    // Puts the layout file in the table as level n, checked as the table's own levels are.
    void useLayout(int n, const std::filesystem::path& file) {
        const SceneLayout layout = readSceneLayout(
            plat::parseJson(plat::readRegularFile(file, maxInputBytes), file.string()), file.string());
        // Checked before the table is touched, so a layout refused here leaves LevelLoader::levels
        // as it was.
        LevelLoader::checkLayout(layout, n);
        // Loaded before the copy is taken, so that the destructor puts back the loaded table.
        LevelLoader::loadLevelTable();
        savedTable_ = LevelLoader::levels;
        // A level past the table's end gets room by filling the gap with default layouts; level n
        // sits at index n - 1.
        if (LevelLoader::levels.size() < static_cast<std::size_t>(n))
            LevelLoader::levels.resize(static_cast<std::size_t>(n));
        LevelLoader::levels[static_cast<std::size_t>(n - 1)] = layout;
        log_ << "level " << n << " from " << file.string() << "\n";
    }

    void fetchTreasure(Entity& hero, HeroComponent& data) {
        // The item last tapped, so that it is pressed once and not on each frame the hero still
        // waits. The pointer is only compared.
        const Entity* tapped = nullptr;
        int n = 0;
        until(
            [&] {
                if (score_) return true;
                // Looked up on each call, as the process list may change between frames. A missing
                // process, a state other than waitClickState or an empty list just means waiting
                // another frame.
                HeroProcess* process = heroProcess(hero);
                if (process == nullptr || process->machine.state != &process->waitClickState ||
                    data.collectEntities.empty())
                    return false;
                // Only the front item is tapped; the next comes up when the game has changed the
                // front of the list and the hero waits again.
                const auto& next = data.collectEntities.front();
                if (next.get() == tapped) return false;
                const auto body = next->getComponent<BodyComponent>();
                if (!body) return false;
                tapped = next.get();
                const phys::Vec2 c = body->body->worldCenterOfMass();
                const auto graphics = next->getComponent<GraphicsComponent>();
                log_ << "hero: item " << ++n << " (" << (graphics ? graphics->name : "?") << ") tapped at ("
                     << number(c.x) << ", " << number(c.y) << ") at " << number(time_) << " s\n";
                press({c.x, c.y, std::nullopt});
                // Not the end of the wait even after a tap: only score_ finishes it early,
                // otherwise the time left does.
                return false;
            },
            remaining());
    }

    // Each unhit guard's crush factor after the last step, kept at its highest.
    void sampleCrush() {
        // until calls this from the first frame on, when the game's system may not exist yet.
        if (Game::system == nullptr) return;
        for (const auto& e : Game::system->getAllEntities()) {
            const auto guard = e->getComponent<GuardComponent>();
            const auto body = e->getComponent<BodyComponent>();
            if (!guard || !body || !body->body) continue;
            // A guard seen for the first time is entered with its present position and the next
            // number. The size is read before the insertion, so the numbers run 0, 1, 2 without
            // gaps. For a known guard try_emplace changes nothing.
            auto [it, fresh] = crush_.try_emplace(e.get(), Peak{crush_.size(), body->body->position(), 0});
            // Once a guard is hit its peak stays as it is.
            if (!guard->wasHit) it->second.peak = std::max(it->second.peak, body->body->crushFactor());
        }
    }
    void reportCrush(AutoplayResult& result) {
        // The map is ordered by address, which can differ between runs. Placing the entries by
        // their number gives the order in which guards were first seen, and gap-free numbers fill
        // every slot.
        std::vector<const Peak*> order(crush_.size());
        for (const auto& [entity, peak] : crush_) order[peak.order] = &peak;
        for (const Peak* p : order) {
            log_ << "guard at (" << number(p->start.x) << ", " << number(p->start.y) << "): highest crush "
                 << number(p->peak) << "\n";
            result.crushPeaks.push_back(p->peak);
        }
    }

    void takeShots() {
        // Expects the pictures sorted by time, with shot_ at the next one due. The loop takes
        // several that fall in the same frame. A picture for time 0 is taken after the first
        // frame.
        while (shot_ < options_.shots.size() && options_.shots[shot_].time <= time_) {
            harness_.saveScreenshot(options_.shots[shot_].file.string());
            log_ << "picture " << options_.shots[shot_].file.string() << " at " << number(time_) << " s\n";
            ++shot_;
        }
    }

    bool handedOver() const { return heroEntity() != nullptr; }
    // Without a physics process the world counts as not settled, so a tap goes on waiting.
    bool settled() const {
        return PhysicsProcess::instance != nullptr && PhysicsProcess::instance->allSleep();
    }
    double remaining() const { return options_.timeout - time_; }

    // Takes level coordinates and presses at stage coordinates, following the view's present
    // position and scale. scaleX serves both axes. With the view at x = 10 and a scale of 2, level
    // x 100 is pressed at stage x 210.
    void press(AutoplayOptions::Point p) {
        const plat::Sprite& view = *Main::viewSprite;
        const double s = view.scaleX.get();
        harness_.press(view.x.get() + p.x * s, view.y.get() + (p.y - DisplayProcess::yOffset) * s);
    }

    /// Frames until `done` holds or `seconds` (and the whole run's timeout) have passed.
    template <class F>
    bool until(F done, double seconds) {
        // No wait can outlast the run's timeout, even if the caller asks for more.
        const double end = std::min(time_ + seconds, options_.timeout);
        // The condition is tested before the first frame and again after the last, so one that
        // holds already costs no time, and one met on the final frame still counts as success.
        while (!done()) {
            if (time_ >= end) return false;
            // The frame comes first and the clock next, so the crush samples and pictures see the
            // world as it stands at time_.
            harness_.frame(frameTime);
            time_ += frameTime;
            sampleCrush();
            takeShots();
        }
        return true;
    }

    const AutoplayOptions& options_;
    std::ostream& log_;
    // Members are destroyed after the destructor's body, so the harness and the random source
    // handed to Main::main are still there when Main::reset runs.
    plat::headless::Harness harness_;
    plat::SplitMix64Random random_;
    plat::Connection scoreConnection_;
    // Empty until Game::levelFinished fires; fetchTreasure ends on it, and play reports the hero
    // as not finished when it stays empty.
    std::optional<std::int32_t> score_;
    // Game seconds since the Run was built, summed from frames. Start-up is included, so pictures
    // and the timeout count from there too.
    double time_ = 0;
    struct Peak {
        std::size_t order;
        phys::Vec2 start;
        double peak;
    };
    std::map<const Entity*, Peak> crush_;
    std::size_t shot_ = 0;
    // Filled only when a layout file is used, which is also the only case in which the destructor
    // restores it.
    std::vector<SceneLayout> savedTable_;
};

}  // namespace

std::string autoplayUsage() {
    return "usage: autoplay --level N [--layout FILE] [--tap X,Y[,W]]... [--solution FILE [--sequence K]]\n"
           "                [--require-score N] [--screenshot T:FILE]... [--debug-physics] [--settle S]\n"
           "                [--timeout S] [--seed N] [--size WxH] [--assets DIR]\n"
           "Plays level N headless: taps each point (level coordinates) in order once the world has\n"
           "settled (or after S seconds, default 4), or W seconds after the tap before when a wait is\n"
           "given, then taps the treasure for the hero left to right, and prints the score and each\n"
           "guard's highest crush factor. --solution takes the taps from a level's solution file\n"
           "(sequence K of it, default 1: its \"taps\"; 2 and on: its \"also\" lists). Exits with 0 when\n"
           "the level was finished (with the score N, when required), 1 when not. --layout plays a\n"
           "level file in place of level N's built-in layout; --screenshot writes a PNG at T game seconds.\n";
}

// --tap and --screenshot add up when repeated; the other options keep their last value. Rules that
// join several options are checked after the loop, so the order of arguments does not matter.
AutoplayOptions parseAutoplayOptions(const std::vector<std::string>& args,
                                     const std::filesystem::path& defaultAssets) {
    AutoplayOptions o;
    std::filesystem::path assets = defaultAssets;
    std::filesystem::path solution;
    int sequence = 1;
    bool level = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Moves i on to the value, so the loop does not read it as an option. a still refers to
        // the option itself, which keeps its name in later messages.
        auto value = [&]() -> const std::string& {
            if (i + 1 >= args.size()) throw std::invalid_argument(a + " needs a value");
            return args[++i];
        };
        if (a == "--level") {
            const double n = parseNumber(value(), a);
            if (n != static_cast<int>(n) || n < 1 || n > 50)
                throw std::invalid_argument("--level: levels are 1 to 50");
            o.level = static_cast<int>(n);
            level = true;
        } else if (a == "--tap") {
            o.taps.push_back(parsePoint(value()));
        } else if (a == "--layout") {
            o.layout = value();
        } else if (a == "--screenshot") {
            const std::string& v = value();
            // Split at the first colon, so the file name may hold more of them: "1.5:C:/a.png"
            // means 1.5 seconds and "C:/a.png".
            const auto colon = v.find(':');
            if (colon == std::string::npos || colon + 1 == v.size())
                throw std::invalid_argument("--screenshot: \"" + v + "\" is not T:FILE");
            const double t = parseNumber(v.substr(0, colon), a);
            if (t < 0 || t > 3600) throw std::invalid_argument("--screenshot: seconds from 0 to 3600");
            o.shots.push_back({t, v.substr(colon + 1)});
        } else if (a == "--debug-physics") {
            o.debugPhysics = true;
        } else if (a == "--solution") {
            solution = value();
        } else if (a == "--sequence") {
            const double k = parseNumber(value(), a);
            if (k != static_cast<int>(k) || k < 1 || k > 100)
                throw std::invalid_argument("--sequence: 1 to 100");
            sequence = static_cast<int>(k);
        } else if (a == "--require-score") {
            const double n = parseNumber(value(), a);
            if (n != static_cast<int>(n) || n < 0 || n > 3)
                throw std::invalid_argument("--require-score: 0 to 3");
            o.requireScore = static_cast<int>(n);
        } else if (a == "--settle" || a == "--timeout") {
            const double s = parseNumber(value(), a);
            if (s < 0 || s > 3600) throw std::invalid_argument(a + ": seconds from 0 to 3600");
            (a == "--settle" ? o.settle : o.timeout) = s;
        } else if (a == "--seed") {
            const double s = parseNumber(value(), a);
            // Converting to an integer and back exposes a fraction: 2.5 becomes 2 and is refused.
            if (s < 0 || s != static_cast<double>(static_cast<std::uint64_t>(s)))
                throw std::invalid_argument("--seed: a whole number");
            o.seed = static_cast<std::uint64_t>(s);
        } else if (a == "--size") {
            const std::string& v = value();
            const auto x = v.find('x');
            if (x == std::string::npos) throw std::invalid_argument("--size: \"" + v + "\" is not WxH");
            const double w = parseNumber(v.substr(0, x), a), h = parseNumber(v.substr(x + 1), a);
            if (w < 16 || h < 16 || w > 8192 || h > 8192 || w != int(w) || h != int(h))
                throw std::invalid_argument("--size: whole pixels from 16 to 8192");
            o.width = static_cast<int>(w);
            o.height = static_cast<int>(h);
        } else if (a == "--assets") {
            assets = value();
        } else {
            throw std::invalid_argument("unknown argument \"" + a + "\"");
        }
    }
    if (!level) throw std::invalid_argument("--level is required");
    // Run::takeShots only moves forward through the list and would hold back an early picture
    // listed after a late one.
    std::stable_sort(o.shots.begin(), o.shots.end(),
                     [](const auto& a, const auto& b) { return a.time < b.time; });
    // Read only now because --sequence may stand after --solution.
    if (!solution.empty()) {
        if (!o.taps.empty()) throw std::invalid_argument("--solution and --tap cannot be mixed");
        o.taps = solutionTaps(solution, sequence);
    } else if (sequence != 1) {
        throw std::invalid_argument("--sequence needs --solution");
    }
    o.packDir = assets / "game-assets";
    o.packList = assets / "game-assets.list.json";
    return o;
}

// The harness made here plays nothing; it lends its renderer and audio to decode the pack, so it
// needs no rasterizing. The decoders take from it, so it has to exist before the load.
AutoplaySession::AutoplaySession(const std::filesystem::path& packDir, const std::filesystem::path& packList)
    : decoder_(
          std::make_unique<plat::headless::Harness>(plat::headless::HarnessOptions{.rasterize = false})) {
    plat::AssetDecoders decoders = plat::AssetDecoders::of(decoder_->renderer());
    decoders.sound = [this](const std::string& name, std::span<const std::byte> bytes) {
        return decoder_->audio().decode(name, bytes);
    };
    pack_ = std::make_shared<plat::AssetPack>(plat::AssetPack::load(packDir, packList, decoders));
}

AutoplaySession::~AutoplaySession() = default;

// Each call starts a fresh game over the shared pack, so plays can follow one another without
// loading it again. The Run is torn down before the caller goes on with the result.
AutoplayResult AutoplaySession::play(const AutoplayOptions& options, std::ostream& log) const {
    Run run(options, pack_, log);
    return run.play();
}

// Loads the pack for this one play. For several plays, keep an AutoplaySession and call its play
// instead.
AutoplayResult autoplay(const AutoplayOptions& options, std::ostream& log) {
    return AutoplaySession(options.packDir, options.packList).play(options, log);
}
