/*
 * Checks the scrolling backdrop in two ways: the data of the built-in layout is compared with
 * fixed figures, and small or built-in layouts are moved about to see which groups show. A
 * position v puts a layer at x = -v * parallax, so the part of the layer in view runs from v *
 * parallax + left to v * parallax + right, and the visibility checks follow from that sum. Groups
 * are picked again when the position changes or setVisibleGroups is called, but not on a resize.
 * The view's bounds are shared between tests, so the fixture puts them back at the end.
 */
#include "graphics/ParallaxBackgrounds.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <stdexcept>

#include "LayoutItems.hpp"
#include "Utils.hpp"
#include "VisibleBounds.hpp"
#include "data/MyLibrary.hpp"
#include "graphics/BlurredSymbols.hpp"
#include "graphics/ParallaxLayout.hpp"
#include "platform/Sprite.hpp"
#include "platform/headless/Harness.hpp"

namespace {

SceneLayout layoutOf(std::vector<std::vector<LayoutItem>> layers) {
    SceneLayout layout;
    // Layers 0 and 1 share one factor and 2 and 3 the other, like the built-in layout. The index
    // is capped at 3 below, so a longer list would go on with 0.8 instead of reading past the
    // array.
    const double parallax[] = {0.6, 0.6, 0.8, 0.8};
    for (std::size_t k = 0; k < layers.size(); ++k)
        layout.layers.push_back({int(k), parallax[std::min<std::size_t>(k, 3)], std::move(layers[k])});
    return layout;
}

// Only x decides the group, so y and the name have defaults. A test names an item when it has to
// recognise it afterwards.
LayoutItem at(double x, double y = 100, std::string name = "Bush") {
    return item(ObjectType::Background, std::move(name), x, y);
}

// Each test gets its own headless harness, and every backdrop built through make is recorded so
// that the destructor can dispose it, even when a failed ASSERT leaves the test early.
class ParallaxBackgroundsTest : public ::testing::Test {
protected:
    ~ParallaxBackgroundsTest() override {
        // The node owns the backdrop that holds it; disposing it ends both.
        for (const auto& node : made) node->dispose();
        // The bounds are not part of the fixture object, so a width set by one test would
        // otherwise carry over into the next one and change which groups it sees.
        setBounds(0, 600, 0, 400);
    }

    /// A library of 10 x 10 stills, one for every name of the layout, anchored at their centres.
    std::unique_ptr<MyLibrary> libraryFor(const SceneLayout& layout) {
        // A set, because a layout repeats names and the sheet should define each symbol once.
        std::set<std::string> names;
        for (const auto& layer : layout.layers)
            for (const auto& item : layer.items) names.insert(item.name);
        std::vector<AnimationData> symbols;
        // The backdrop looks its stills up under the prefix "blurred.", so the layout's bare names
        // need it here. The offsets of -5 come out as an anchor of 5, half of the 10 pixel side.
        for (const auto& name : names) symbols.push_back({"blurred." + name, 1, {{0, 0, 10, 10, -5, -5}}});
        return std::make_unique<MyLibrary>(std::vector<SpriteSheetData>{{"spritesheet1", symbols}},
                                           "blurred-background/", [this](const std::string& picture) {
                                               // The callback keeps a pointer to the fixture, so
                                               // the library may load pictures only while the
                                               // fixture and its harness exist.
                                               return harness.solidTexture(16, 16, plat::Color::rgb(0x808080),
                                                                           picture);
                                           });
    }
    std::shared_ptr<ParallaxBackgrounds> make(SceneLayout layout) {
        // This has to come before the move in the next statement: the library is made from the
        // names in the layout, which is given away there.
        auto library = libraryFor(layout);
        auto backdrop = ParallaxBackgrounds::create(std::move(layout), std::move(library));
        // Reached only if create succeeds. When it throws, as some tests expect, nothing is
        // recorded and there is nothing to dispose.
        made.push_back(backdrop->entity);
        return backdrop;
    }
    // Reads the flag on each group's sprite, in group order. It tells what the backdrop marked as
    // shown, not whether an item of the group really lies inside the view.
    static std::vector<bool> shown(const Layer& layer) {
        std::vector<bool> out;
        for (const Group& g : layer.groups) out.push_back(g.sprite->visible);
        return out;
    }
    // The pattern shown is compared with: onlyShown(4, {1, 2}) gives false, true, true, false. The
    // group count is part of the comparison, since vectors of different length are unequal. An
    // index at or above the count is dropped silently.
    static std::vector<bool> onlyShown(std::size_t groups, std::set<std::size_t> which) {
        std::vector<bool> out(groups);
        for (std::size_t i = 0; i < groups; ++i) out[i] = which.count(i) > 0;
        return out;
    }

    plat::headless::Harness harness;
    // Declared after harness and so destroyed before it: the nodes are let go while the harness
    // still exists.
    std::vector<std::shared_ptr<plat::Node>> made;
};

}  // namespace

TEST_F(ParallaxBackgroundsTest, BuiltInLayoutHasItsLayersRangesAndGroupSizes) {
    struct Expected {
        double parallax;
        std::size_t items, ground;
        double minX, maxX, minY, maxY;
        std::vector<std::size_t> perGroup;
    };
    // The group sizes of a row must add up to its item count, for example 2+2+14+6+9+2+5+12+18 =
    // 70 in the first. A 0 stands for a group that exists but holds no item, so it cannot be left
    // out. When the layout changes, both figures change together.
    const Expected expected[] = {
        {0.6, 70, 1, -133.04, 7141, -169, 490, {2, 2, 14, 6, 9, 2, 5, 12, 18}},
        {0.6, 83, 45, -206, 7100, -168, 480, {10, 8, 7, 4, 16, 0, 2, 14, 22}},
        {0.8, 89, 3, -39, 9389.016699924725, -58, 543.04, {3, 9, 11, 10, 17, 7, 2, 3, 5, 7, 15}},
        {0.8, 86, 58, -37, 9400, 102, 502, {18, 11, 11, 4, 15, 3, 0, 7, 3, 7, 7}},
    };
    auto backdrop = make(parallaxLayout());
    ASSERT_EQ(backdrop->data.layers.size(), 4u);
    for (std::size_t k = 0; k < 4; ++k) {
        SCOPED_TRACE("layer " + std::to_string(k));
        const LayoutLayer& layer = backdrop->data.layers[k];
        const Expected& e = expected[k];
        EXPECT_EQ(layer.index, int(k));
        EXPECT_EQ(layer.parallax, e.parallax);
        EXPECT_EQ(backdrop->layers[k].parallax, e.parallax);
        // An ASSERT, because the minimum and maximum below are dereferenced, which an empty list
        // would not allow.
        ASSERT_EQ(layer.items.size(), e.items);
        EXPECT_EQ(std::count_if(layer.items.begin(), layer.items.end(),
                                [](const LayoutItem& i) { return i.type == ObjectType::Ground; }),
                  std::ptrdiff_t(e.ground));
        auto [minX, maxX] = std::minmax_element(layer.items.begin(), layer.items.end(),
                                                [](auto& a, auto& b) { return a.x < b.x; });
        auto [minY, maxY] = std::minmax_element(layer.items.begin(), layer.items.end(),
                                                [](auto& a, auto& b) { return a.y < b.y; });
        EXPECT_EQ(minX->x, e.minX);
        EXPECT_EQ(maxX->x, e.maxX);
        EXPECT_EQ(minY->y, e.minY);
        EXPECT_EQ(maxY->y, e.maxY);
        std::vector<std::size_t> perGroup;
        // Every item becomes one child of its group's node, so the child count is the number of
        // items sorted into that group.
        for (const Group& g : backdrop->layers[k].groups) perGroup.push_back(g.entity->children().size());
        EXPECT_EQ(perGroup, e.perGroup);
    }
}

TEST_F(ParallaxBackgroundsTest, BuiltInLayoutUsesEachNameAsOftenAsTheBlurredSheetExpects) {
    // The counts add up to 328, the items of all four layers (70 + 83 + 89 + 86). The two ground
    // names make 66 + 41 = 107 of them, which matches the ground pieces of the layers, 1 + 45 + 3
    // + 58.
    const std::map<std::string, int> expected = {{"BackgroundBush1", 8},
                                                 {"BackgroundBush2", 4},
                                                 {"BackgroundBush3", 4},
                                                 {"BackgroundRock", 7},
                                                 {"BackgroundRock2", 5},
                                                 {"BackgroundRock3", 3},
                                                 {"BackgroundRock4", 2},
                                                 {"BackgroundTree1", 9},
                                                 {"BackgroundTree2", 12},
                                                 {"BackgroundTree3", 5},
                                                 {"Banner", 7},
                                                 {"Bush", 2},
                                                 {"Bush2", 6},
                                                 {"Bush3", 8},
                                                 {"Bush4", 6},
                                                 {"CastleBackground2", 4},
                                                 {"CastleBackground3", 7},
                                                 {"CliffSide1", 13},
                                                 {"CliffSide3", 20},
                                                 {"CliffSide4", 30},
                                                 {"CliffSide5", 9},
                                                 {"GroundTile4", 66},
                                                 {"GroundTileBlank", 19},
                                                 {"GroundTileEdge3", 41},
                                                 {"House", 4},
                                                 {"Tree1", 11},
                                                 {"Tree3", 6},
                                                 {"Tree4", 10}};
    std::map<std::string, int> counted;
    int mirrored = 0, rotated = 0;
    for (const auto& layer : parallaxLayout().layers)
        for (const auto& item : layer.items) {
            ++counted[item.name];
            // Type and scales are optional values and are dereferenced below, so a missing one has
            // to end the test here.
            ASSERT_TRUE(item.type && item.scaleX && item.scaleY) << item.name;
            EXPECT_EQ(*item.type == ObjectType::Ground,
                      item.name == "GroundTile4" || item.name == "GroundTileEdge3")
                << item.name;
            EXPECT_TRUE(*item.type == ObjectType::Ground || *item.type == ObjectType::Background)
                << item.name;
            EXPECT_GE(*item.scaleX, -1);
            EXPECT_LE(*item.scaleX, 7.481);
            EXPECT_GE(*item.scaleY, 0.72);
            EXPECT_LE(*item.scaleY, 4.4999);
            // A negative scaleX is what mirrors an item. Mirrored items keep their width: the only
            // negative value accepted is -1, give or take a rounding error.
            if (*item.scaleX < 0) {
                EXPECT_NEAR(*item.scaleX, -1, 1e-12);
                ++mirrored;
            }
            if (item.rotation != 0) {
                EXPECT_TRUE((item.rotation >= 16.35 && item.rotation <= 33.84) || item.rotation == 322.45)
                    << item.rotation;
                ++rotated;
            }
        }
    EXPECT_EQ(counted, expected);
    // The asset generator blurs the names of its own list: exactly the layout's.
    std::set<std::string> blurred(blurredSymbols.begin(), blurredSymbols.end());
    std::set<std::string> placed;
    for (const auto& [name, count] : counted) placed.insert(name);
    // Comparing whole sets catches both mistakes: a placed name that is never blurred, and a
    // blurred name that nothing places.
    EXPECT_EQ(blurred, placed);
    EXPECT_EQ(mirrored, 60);
    EXPECT_EQ(rotated, 8);
}

// Ground runs: flat, pieces 100 apart, an edge piece at each end (the right one mirrored) with
// one exception, whose open end a higher neighbour covers.
TEST_F(ParallaxBackgroundsTest, BuiltInGroundFormsFlatRunsOfPiecesAHundredApart) {
    const SceneLayout layout = parallaxLayout();
    for (std::size_t pair = 0; pair < 2; ++pair) {
        // Holds pointers into layout, which is const and outlives them. The check against the back
        // layer's storage further down needs these addresses, so copies of the items would not do.
        std::vector<const LayoutItem*> ground;
        for (std::size_t k = 2 * pair; k < 2 * pair + 2; ++k)
            for (const auto& item : layout.layers[k].items)
                if (item.type == ObjectType::Ground) ground.push_back(&item);
        // Sorting by height first and then by x puts the pieces of a run next to each other, so
        // the loop below only has to compare a piece with the one before it.
        std::sort(ground.begin(), ground.end(),
                  [](auto* a, auto* b) { return a->y != b->y ? a->y < b->y : a->x < b->x; });
        std::vector<std::vector<const LayoutItem*>> runs;
        for (const LayoutItem* piece : ground) {
            // The empty test comes first because runs.back() needs a run to exist. Gap and height
            // are compared exactly, so a piece 100.5 further on, or at another y, starts a new
            // run.
            if (runs.empty() || piece->x != runs.back().back()->x + 100 || piece->y != runs.back().back()->y)
                runs.emplace_back();
            runs.back().push_back(piece);
        }
        int edges = 0;
        double lowest = 1e9, highest = -1e9;
        for (const auto& run : runs) {
            ASSERT_GE(run.size(), 2u);
            EXPECT_EQ(run.front()->name, "GroundTileEdge3") << "run from " << run.front()->x;
            EXPECT_GT(*run.front()->scaleX, 0);
            for (std::size_t i = 1; i + 1 < run.size(); ++i) EXPECT_EQ(run[i]->name, "GroundTile4");
            edges += run.front()->name == "GroundTileEdge3";
            if (run.back()->name == "GroundTileEdge3") {
                EXPECT_LT(*run.back()->scaleX, 0) << "run to " << run.back()->x;
                ++edges;
            }
            // The pieces kept in the back layer of the pair are ends of runs.
            const auto& back = layout.layers[2 * pair].items;
            // Asks whether the piece lives in the back layer's array by comparing addresses. The
            // first and last piece of the run are skipped, as only those may be there.
            for (std::size_t i = 1; i + 1 < run.size(); ++i)
                EXPECT_FALSE(run[i] >= back.data() && run[i] < back.data() + back.size()) << run[i]->x;
            lowest = std::min(lowest, run.front()->y);
            highest = std::max(highest, run.front()->y);
        }
        SCOPED_TRACE(pair == 0 ? "far pair" : "near pair");
        EXPECT_EQ(runs.size(), pair == 0 ? 10u : 11u);
        // Ten runs with two edge pieces each give 20. Eleven runs would give 22, and the one open
        // end makes it 21.
        EXPECT_EQ(edges, pair == 0 ? 20 : 21);
        EXPECT_EQ(ground.size(), pair == 0 ? 46u : 61u);
        const auto [first, last] =
            std::minmax_element(ground.begin(), ground.end(), [](auto* a, auto* b) { return a->x < b->x; });
        EXPECT_EQ((*first)->x, pair == 0 ? -206 : -37);
        EXPECT_EQ((*last)->x, pair == 0 ? 7100 : 9400);
        EXPECT_EQ(lowest, pair == 0 ? 177 : 102);
        EXPECT_EQ(highest, pair == 0 ? 366 : 392);
    }
}

TEST_F(ParallaxBackgroundsTest, StartsAtTheTitleScreensPositionShowingOnlyTheFirstGroups) {
    auto backdrop = make(parallaxLayout());
    // From here the offsets follow as -pos * parallax: 1800 * 0.6 = 1080 and 1800 * 0.8 = 1440.
    EXPECT_EQ(backdrop->pos.get(), -1800);
    const double offsets[] = {1080, 1080, 1440, 1440};
    for (std::size_t k = 0; k < 4; ++k) {
        EXPECT_DOUBLE_EQ(backdrop->layers[k].sprite->x.get(), offsets[k]);
        const std::size_t groups = backdrop->layers[k].groups.size();
        EXPECT_EQ(groups, k < 2 ? 9u : 11u);
        // With a view 600 wide, layer 0 shows its own x from -1080 to -480. Its leftmost item is
        // at -133.04, so the first group is marked shown because of its range, although no item's
        // anchor is in view.
        EXPECT_EQ(shown(backdrop->layers[k]), onlyShown(groups, {0})) << "layer " << k;
    }
    // Display tree: the backdrop's node holds the layers in order, each its groups in order.
    ASSERT_EQ(backdrop->entity->children().size(), 4u);
    EXPECT_EQ(backdrop->entity->sprite(), backdrop->container.get());
    for (std::size_t k = 0; k < 4; ++k) {
        EXPECT_EQ(backdrop->entity->children()[k], backdrop->layers[k].entity);
        ASSERT_EQ(backdrop->layers[k].entity->children().size(), backdrop->layers[k].groups.size());
        EXPECT_EQ(backdrop->layers[k].entity->children()[0], backdrop->layers[k].groups[0].entity);
    }
}

TEST_F(ParallaxBackgroundsTest, PositionsOfLevelsShowTheGroupsNearTheView) {
    auto backdrop = make(parallaxLayout());
    // Level n sits at 532 * n - 1800, so level 1 is at -1268 and layers 0 and 1 move to 760.8.
    backdrop->setTo(532 * 1 - 1800);
    for (std::size_t k = 0; k < 4; ++k)
        EXPECT_EQ(shown(backdrop->layers[k]), onlyShown(backdrop->layers[k].groups.size(), {0})) << k;
    // Layer 1's two leftmost items lie inside a view 600 wide.
    std::vector<double> anchors;
    for (const auto& item : backdrop->data.layers[1].items) anchors.push_back(item.x);
    std::sort(anchors.begin(), anchors.end());
    EXPECT_DOUBLE_EQ(anchors[0] + backdrop->layers[1].sprite->x.get(), 554.8);
    EXPECT_DOUBLE_EQ(anchors[1] + backdrop->layers[1].sprite->x.get(), 564.76);

    // Level 5 is at 860. Layers 0 and 1 then show 516 to 1116, across the divider at 600, and
    // layers 2 and 3 show 688 to 1288, across their own divider at 720.
    backdrop->setTo(532 * 5 - 1800);
    EXPECT_DOUBLE_EQ(backdrop->layers[0].sprite->x.get(), -516);
    EXPECT_DOUBLE_EQ(backdrop->layers[2].sprite->x.get(), -688);
    EXPECT_EQ(shown(backdrop->layers[0]), onlyShown(9, {1, 2}));
    EXPECT_EQ(shown(backdrop->layers[1]), onlyShown(9, {1, 2}));
    EXPECT_EQ(shown(backdrop->layers[2]), onlyShown(11, {0, 1}));
    EXPECT_EQ(shown(backdrop->layers[3]), onlyShown(11, {0, 1}));

    // Beyond the outdoor levels only each layer's last group is marked shown.
    backdrop->setTo(532 * 26 - 1800);
    for (std::size_t k = 0; k < 4; ++k) {
        // At 12032 the views begin at 7219.2 and 9625.6, past the last anchors at 7141 and 9400.
        // The last group's range reaches further than its items, so it stays marked.
        const std::size_t last = backdrop->layers[k].groups.size() - 1;
        EXPECT_EQ(shown(backdrop->layers[k]), onlyShown(last + 1, {last})) << k;
    }
}

TEST_F(ParallaxBackgroundsTest, AGroupTouchingTheViewsEdgeIsShown) {
    auto backdrop = make(layoutOf({{at(100), at(400)}}));
    // Layer 0 sees from v * 0.6 + leftX: -1080 + 1330 = 250, the first group's end.
    setBounds(1330, 1930, 0, 400);
    // The position has not moved, so the groups have to be picked again by hand. The view now
    // covers 250 to 850, and the first group counts because touching at 250 is enough.
    backdrop->setVisibleGroups();
    EXPECT_EQ(shown(backdrop->layers[0]), onlyShown(9, {0, 1, 2}));
    // Its right edge -1080 + 1679.9 = 599.9 stops short of (600, 1250).
    setBounds(1330, 1679.9, 0, 400);
    backdrop->setVisibleGroups();
    EXPECT_EQ(shown(backdrop->layers[0]), onlyShown(9, {0, 1}));
}

TEST_F(ParallaxBackgroundsTest, EmptyGroupsAreShownAndHiddenLikeTheOthers) {
    auto backdrop = make(layoutOf({{at(100)}, {}}));
    backdrop->setTo(600 / 0.6);  // layer x 600 to 1200: the groups (250, 600) and (600, 1250)
    // Group 1 ends exactly where the view begins, at 600, and counts as touching. The layer has no
    // items at all, so the ranges alone decide.
    EXPECT_EQ(shown(backdrop->layers[1]), onlyShown(9, {1, 2}));
    EXPECT_TRUE(backdrop->layers[1].groups[2].entity->children().empty());
}

TEST_F(ParallaxBackgroundsTest, ItemsKeepTheirPlaceScaleAndOrderInsideTheirGroup) {
    LayoutItem mirrored = at(300, 120, "Tree1");
    mirrored.scaleX = -1;
    mirrored.scaleY = 1.5;
    mirrored.rotation = 22.5;
    // The items are listed out of x order on purpose. 300 and 320 fall into the group from 250 to
    // 600 and 700 into the next one, and inside a group the order of the list must survive.
    auto backdrop = make(layoutOf({{at(700, 10, "Bush"), mirrored, at(320, 30, "Rock")}}));
    const Group& group = backdrop->layers[0].groups[1];
    ASSERT_EQ(group.entity->children().size(), 2u);
    const plat::Sprite& tree = *group.entity->children()[0]->sprite();
    EXPECT_EQ(tree.x.get(), 300);
    EXPECT_EQ(tree.y.get(), 120);
    EXPECT_EQ(tree.rotation.get(), 22.5);
    EXPECT_EQ(tree.scaleX.get(), -1);
    EXPECT_EQ(tree.scaleY.get(), 1.5);
    // The anchor comes from the library's still, not from the layout: it is the -5 offset given in
    // libraryFor.
    EXPECT_EQ(tree.anchorX.get(), 5);
    EXPECT_EQ(group.entity->children()[1]->name, "Rock");
    EXPECT_EQ(backdrop->layers[0].groups[2].entity->children()[0]->name, "Bush");
}

TEST_F(ParallaxBackgroundsTest, AnItemOnADividerOrBeyondTheOuterRangesHasNoGroup) {
    // 250 and 5500 are dividers of the first two layers, and a divider belongs to neither
    // neighbour. The other values lie at or past the outer limits on either side.
    for (double x : {250.0, 5500.0, -99999.0, 99999.0, 1e6}) {
        try {
            make(layoutOf({{at(x)}}));
            ADD_FAILURE() << "no error for x " << x;
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "group not found!");
        }
    }
    // The second list's dividers are no borders of the first two layers.
    EXPECT_NO_THROW(make(layoutOf({{at(720)}})));
    // The two empty layers push the item into layer 2, where 720 is a divider. In layer 0 the same
    // x falls inside the group from 600 to 1250.
    EXPECT_THROW(make(layoutOf({{}, {}, {at(720)}})), std::runtime_error);
}

TEST_F(ParallaxBackgroundsTest, ANameThatIsNoStillOfTheLibraryIsReportedByName) {
    SceneLayout layout = layoutOf({{at(100, 0, "Bush")}});
    auto library = libraryFor(layout);
    // Added after the library was built, so the library has no still for it. Its x of 120 is
    // inside the first group, which keeps the "group not found!" error from coming first.
    layout.layers[0].items.push_back(at(120, 0, "Nowhere"));
    try {
        made.push_back(ParallaxBackgrounds::create(std::move(layout), std::move(library))->entity);
        FAIL();
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("\"Nowhere\""), std::string::npos) << e.what();
    }
}

TEST_F(ParallaxBackgroundsTest, AnimateToEasesInAndOutAndEndsExactlyOnItsTarget) {
    auto backdrop = make(parallaxLayout());
    std::vector<double> seen;
    // Counts real changes of the position, which is how the test tells a tween that moves nothing
    // from one that does.
    backdrop->pos.changed.connect([&](double now, double) { seen.push_back(now); });
    backdrop->animateTo(-1800, 2);
    backdrop->onUpdate(0.5);
    EXPECT_TRUE(seen.empty());  // the value it holds: nothing changes
    backdrop->animateTo(-1268, 2);
    // Starting a tween leaves the position alone; the first onUpdate moves it.
    EXPECT_EQ(backdrop->pos.get(), -1800);
    backdrop->onUpdate(0.5);  // t 0.25: 2t^2 = 0.125
    EXPECT_DOUBLE_EQ(backdrop->pos.get(), -1800 + 532 * 0.125);
    EXPECT_DOUBLE_EQ(backdrop->layers[0].sprite->x.get(), -0.6 * backdrop->pos.get());
    backdrop->onUpdate(1.0);  // t 0.75: 1 - 2(t - 1)^2 = 0.875
    EXPECT_DOUBLE_EQ(backdrop->pos.get(), -1800 + 532 * 0.875);
    // The steps add up to 2.1 seconds for a tween of 2. The surplus must not carry the position
    // past the target, so the comparison is exact.
    backdrop->onUpdate(0.6);
    EXPECT_EQ(backdrop->pos.get(), -1268);
    EXPECT_EQ(seen.size(), 3u);

    // A new tween starts from where the running one is.
    backdrop->animateTo(0, 1);
    backdrop->onUpdate(0.5);
    const double midway = backdrop->pos.get();
    EXPECT_DOUBLE_EQ(midway, -1268 + 1268 * 0.5);
    // Replaces a tween that is half done. The new one starts at -634, where the old one stood, and
    // half its time later is at -634 - 583 = -1217.
    backdrop->animateTo(-1800, 1);
    backdrop->onUpdate(0.5);
    EXPECT_DOUBLE_EQ(backdrop->pos.get(), midway + (-1800 - midway) * 0.5);

    // With a duration of 0 the target is reached inside the call, without an onUpdate, and the
    // shown groups have followed as well.
    backdrop->animateTo(860, 0);
    EXPECT_EQ(backdrop->pos.get(), 860);
    EXPECT_EQ(shown(backdrop->layers[2]), onlyShown(11, {0, 1}));
}

TEST_F(ParallaxBackgroundsTest, ATallViewMovesTheBackdropDownByTheExcessOverFifty) {
    setBounds(0, 600, -80, 480);
    auto backdrop = make(parallaxLayout());
    // The view reaches 80 beyond the 400 high stage at top and bottom, and 80 - 50 = 30. The
    // bounds were set before make, so this is the fit done on creation.
    EXPECT_EQ(backdrop->container->y.get(), 30);
    setBounds(0, 600, -40, 440);
    Utils::resized.emit();
    // An excess of 40 stays under the 50, so the shift goes back to 0 and does not turn negative.
    EXPECT_EQ(backdrop->container->y.get(), 0);

    // A refit that widens the view changes no group until the position next changes.
    setBounds(-300, 900, 0, 400);
    Utils::resized.emit();
    EXPECT_EQ(shown(backdrop->layers[0]), onlyShown(9, {0}));
    // The smallest move is enough to have the groups picked again, now with the wider view. Its
    // right edge at -179.4 is still short of the divider at 250.
    backdrop->setTo(-1799);
    EXPECT_EQ(shown(backdrop->layers[0]), onlyShown(9, {0}));  // -1079.4 - 300 .. -179.4
    backdrop->setTo(-1200);                                    // -720 - 300 .. 180
    EXPECT_EQ(shown(backdrop->layers[0]), onlyShown(9, {0}));
    backdrop->setTo(-1000);  // -600 - 300 .. 300
    // The right edge is now -600 + 900 = 300, past 250, so the second group joins. With the old
    // right bound of 600 it would be at 0 and the group would stay hidden.
    EXPECT_EQ(shown(backdrop->layers[0]), onlyShown(9, {0, 1}));
}
