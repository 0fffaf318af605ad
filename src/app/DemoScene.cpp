/*
 * Builds a small scene on the engine: start() makes a Demo, shows a loading bar and asks for the
 * test pack, and build() runs with the pack once it is there. The contents are placed in 600 by
 * 400 design units, which fit() maps to the stage at each resize. Movements are sequences on the
 * view's Script, and the endless ones start themselves again from a closing call. build() has to
 * set the pack, library, font and script before it calls the add methods, which read them.
 */
#include "DemoScene.hpp"

#include <algorithm>
#include <memory>
#include <string>

#include "Main.hpp"
#include "Program.hpp"
#include "platform/Action.hpp"
#include "platform/Assets.hpp"
#include "platform/Audio.hpp"
#include "platform/Formats.hpp"
#include "platform/Movie.hpp"
#include "platform/Text.hpp"
#include "platform/Texture.hpp"
#include "platform/TypedText.hpp"

using namespace plat;

namespace {

// Size of the design area in its own units; fit() has its half, 300 by 200, written out.
constexpr double designW = 600, designH = 400;

// Easing from 0 to 1 that swings past its target before it settles. At t = 0 it gives 1 + 1 * (-4
// + 3) = 0, at t = 0.5 it peaks at 1 + 0.25 * 1 = 1.25, and at t = 1 it is back at 1.
double pulseBack(double t) {
    double u = t - 1;
    return 1 + u * u * (4 * u + 3);
}

// Frame animations of a sheet file written as sheet, animation and frame records.
void readSheet(const AssetPack& pack, AnimationLibrary& lib,
               std::map<std::string, std::shared_ptr<Texture>>& stills) {
    auto doc = typedtext::Document::parse(pack.data("spritesheet.dat"), "spritesheet.dat");
    for (const typedtext::Value* sheet : doc.root().items()) {
        auto tex = pack.texture(sheet->field("textureName").text());
        for (const typedtext::Value* anim : sheet->field("animations").items()) {
            std::vector<AnimationFrame> frames;
            for (const typedtext::Value* f : anim->field("frames").items()) {
                auto view = tex->sub(f->field("x").int32(), f->field("y").int32(), f->field("width").int32(),
                                     f->field("height").int32());
                // No timing is read from the file: each frame gets the same 1.0 / 30.
                frames.push_back({view, -f->field("anchorX").real(), -f->field("anchorY").real(), 1.0 / 30});
            }
            std::string name = anim->field("name").text();
            // Keeps what follows the last dot, so "ui.Star" becomes "Star". Without a dot rfind()
            // gives npos, npos + 1 wraps to 0 and the whole name stays.
            name = name.substr(name.rfind('.') + 1);
            // A single frame is kept as a still picture without its anchor, and a later one of the
            // same name replaces it.
            if (frames.size() == 1) {
                stills[name] = frames[0].texture;
            } else {
                lib.add(name, std::move(frames));
            }
        }
    }
}

// Has to be owned by a shared_ptr, because build() calls shared_from_this() for the resize
// listener.
class Demo : public std::enable_shared_from_this<Demo> {
public:
    // The audio pointer may be null; the button checks it before playing.
    Demo(Engine& e, Audio* audio) : engine_(e), audio_(audio) {}

    void showLoading() {
        bar_ = Node::make("loading bar");
        barSprite_ = bar_->emplace<FillSprite>(Color::rgb(0x550000), 1, 20);
        engine_.root().addChild(bar_);
        progressConnection_ = engine_.loadProgress.connect([this](std::uint64_t loaded, std::uint64_t total) {
            // A total of 0 would mean a division by zero, so the bar waits for a known size. With
            // 250 of 1000 loaded on a stage 960 wide it is 240 wide, and it is never narrower than
            // 1.
            if (total)
                barSprite_->setWidth(std::max(1.0, engine_.stage().width() * double(loaded) / double(total)));
        });
    }

    void build(std::shared_ptr<AssetPack> pack) {
        pack_ = std::move(pack);
        // barSprite_ still holds the sprite afterwards, so a late progress signal writes to a live
        // object.
        bar_->dispose();
        readSheet(*pack_, library_, stills_);
        font_ = BitmapFont::parse("font.fnt", pack_->data("font.fnt"), [this](const std::string& file) {
            return pack_->texture(assetName(file));
        });

        background_ = Node::make("background");
        backSprite_ = background_->emplace<ImageSprite>(pack_->texture("background"));
        engine_.root().addChild(background_);
        view_ = Node::make("view");
        viewSprite_ = view_->emplace<Sprite>();
        script_ = &Script::of(*view_);
        engine_.root().addChild(view_);
        // The stage's listener keeps the demo alive as long as the engine.
        engine_.stage().resized.connect([self = shared_from_this()] { self->fit(); });
        // The listener covers later resizes; this call lays out the size the stage has now.
        fit();

        addTitle();
        addAnimation();
        addPaintedPanel();
        addMovingBlock();
        addButton();
    }

private:
    // Gives the sprite a node of its own. Without a parent it goes under view_, so its coordinates
    // are design units and follow the scale set by fit().
    std::shared_ptr<Node> put(std::shared_ptr<Sprite> s, const std::string& name, Node* parent = nullptr) {
        auto n = Node::make(name);
        n->add(std::move(s));
        (parent ? *parent : *view_).addChild(n);
        return n;
    }

    void fit() {
        double w = engine_.stage().width(), h = engine_.stage().height();
        // The smaller ratio keeps the whole design area in sight, and the view is then centred. A
        // stage of 1200 by 400 gives s = min(2, 1) = 1 and an offset of 600 - 300 = 300 across and
        // 200 - 200 = 0 down.
        double s = std::min(w / designW, h / designH);
        viewSprite_->setScale(s).setXY(0.5 * w - 300 * s, 0.5 * h - 200 * s);
        // The background is stretched on each axis by itself, so it covers the stage even where
        // the view leaves margins.
        backSprite_->setScaleXY(w / backSprite_->naturalWidth(), h / backSprite_->naturalHeight());
    }

    void addTitle() {
        auto logo = std::make_shared<ImageSprite>(pack_->texture("logo"));
        logo->centerAnchor().setXY(300, -60);
        logo->setAlpha(0);
        put(logo, "logo");
        // The logo starts above the design area and transparent. After 0.2 s it drops and fades in
        // together, and the fade ends 0.3 s before the drop.
        script_->run(sequence(delay(0.2), parallel(tweenTo(ref(logo, logo->y), 70, 0.8, ease::backOut),
                                                   tweenTo(ref(logo, logo->alpha), 1, 0.5, ease::quadOut))));
        auto texts = parseJson(pack_->data("texts.json"), "texts.json");
        auto title = std::make_shared<TextSprite>(
            font_, jsonMember(texts, "title", "texts.json").get<std::string>(), TextAlign::Center);
        title->setXY(300, 122).setScale(0.8);
        put(title, "title");
        // A text laid out as the texts file says, moved below the title.
        const Json& t = jsonMember(jsonMember(texts, "tutorial", "texts.json"), "lev1", "texts.json");
        auto text =
            std::make_shared<TextSprite>(font_, t.value("text", ""), parseTextAlign(t.value("align", "")));
        // Members missing from the entry take the defaults given here, which put the text at y =
        // 60 + 100 = 160 with scale 0.5.
        text->setXY(t.value("posX", 300.0), t.value("posY", 60.0) + 100)
            .setScale(t.value("scale", 1.0) * 0.5);
        put(text, "tutorial text");
    }

    void addAnimation() {
        // Without this animation the star is left out too, as it comes after the return.
        if (!library_.has("Spinner")) return;
        auto spin = library_.create("Spinner");
        spin->setXY(100, 250).setScale(1.5);
        put(spin, "spinner");
        if (auto star = stills_.find("Star"); star != stills_.end()) {
            auto s = std::make_shared<ImageSprite>(star->second);
            s->centerAnchor().setXY(500, 250);
            put(s, "star");
            spinForever(s);
        }
    }

    // Makes one turn in 2 s and starts the next from the closing call. That call holds only a weak
    // pointer, so the chain ends once the sprite is gone.
    void spinForever(const std::shared_ptr<Sprite>& s) {
        std::weak_ptr<Sprite> weak = s;
        script_->run(sequence(tweenBy(ref(s, s->rotation), 360, 2.0), call([this, weak] {
                                  if (auto alive = weak.lock()) spinForever(alive);
                              })));
    }

    // Tiles painted into a blank texture, the way a backdrop is generated.
    void addPaintedPanel() {
        auto tile = pack_->texture("button");
        auto panel = engine_.createTexture(160, 60, "panel");
        panel->fillRect(0, 0, 160, 60, Color::rgb(0x30445f));
        auto corner = tile->sub(0, 0, 40, 28);
        // Four pieces 40 wide, at x = 0, 40, 80 and 120, fill the panel's width of 160, while the
        // last argument rises from 0.35 to 0.95.
        for (int i = 0; i < 4; ++i) panel->drawTexture(*corner, i * 40, 16, 0.35 + 0.2 * i);
        panel->fillRect(0, 0, 160, 4, Color::rgb(0xf0c040));
        panel_ = panel;
        auto s = std::make_shared<ImageSprite>(panel);
        s->setAnchor(80, 30).setXY(300, 230);
        put(s, "panel");
        gpuConnection_ = engine_.gpuAvailable().changed.connect([this](bool now, bool) {
            if (now) {
                panel_->fillRect(0, 0, 160, 60, Color::rgb(0x30445f));
                panel_->fillRect(0, 0, 160, 4, Color::rgb(0xf0c040));
            }
        });
    }

    void addMovingBlock() {
        auto block = std::make_shared<FillSprite>(Color::rgb(0x6fd08c), 20, 20);
        block->setAnchor(10, 10).setXY(180, 388);
        // Without snapping the eased movement is not rounded to whole pixels, which would show as
        // jerks at its slow ends.
        block->pixelSnapping = false;
        put(block, "block");
        slide(block, 420);
    }

    void slide(const std::shared_ptr<Sprite>& s, double to) {
        std::weak_ptr<Sprite> weak = s;
        // 300 lies between the two ends, so a slide to 420 is followed by one to 180, and the
        // other way round.
        double back = to > 300 ? 180 : 420;
        script_->run(sequence(tweenTo(ref(s, s->x), to, 1.5, ease::quadInOut), call([this, weak, back] {
                                  if (auto alive = weak.lock()) slide(alive, back);
                              })));
    }

    void addButton() {
        auto button = std::make_shared<ImageSprite>(pack_->texture("button"));
        button->centerAnchor().setXY(300, 320);
        put(button, "button");
        label_ = std::make_shared<TextSprite>(font_, "Press the button", TextAlign::Center);
        label_->setXY(300, 352).setScale(0.5);
        put(label_, "label");
        button->pointerDown.connect([this, button](PointerEvent& e) {
            e.stop();
            if (button->scaleX.animating()) return;  // one pulse at a time
            for (AnimatedNumber* axis : {&button->scaleX, &button->scaleY}) {
                // The resting scale is read at the press, which is why a press during a pulse is
                // turned away above: it would take a half-shrunk value as its base and leave the
                // button smaller.
                double base = axis->get();
                // Shrinks to 0.8 of the base, then returns past it: at the peak of pulseBack() the
                // scale is 0.8 + 0.2 * 1.25 = 1.05 times the base.
                script_->run(sequence(tweenTo(ref(button, *axis), 0.8 * base, 0.12, ease::cubicOut),
                                      tweenTo(ref(button, *axis), base, 0.25, pulseBack)));
            }
            label_->setText("Pressed " + std::to_string(++presses_));
            if (audio_ && pack_->hasSound("click")) audio_->play(pack_->sound("click"));
        });
    }

    // Neither the engine nor the audio is owned here, so both have to outlive the demo.
    Engine& engine_;
    Audio* audio_;
    std::shared_ptr<AssetPack> pack_;
    AnimationLibrary library_;
    std::map<std::string, std::shared_ptr<Texture>> stills_;
    std::shared_ptr<BitmapFont> font_;
    std::shared_ptr<Node> bar_, background_, view_;
    std::shared_ptr<FillSprite> barSprite_;
    std::shared_ptr<ImageSprite> backSprite_;
    std::shared_ptr<Sprite> viewSprite_;
    std::shared_ptr<TextSprite> label_;
    std::shared_ptr<Texture> panel_;
    // Comes from view_ and is null until build() has made that node.
    Script* script_ = nullptr;
    ScopedConnection gpuConnection_, progressConnection_;
    int presses_ = 0;
};

}  // namespace

void DemoScene::start(const GameServices& c) {
    auto demo = std::make_shared<Demo>(c.engine, &c.audio);
    // The bar listens for progress before the load is asked for, so it misses no early signal.
    demo->showLoading();
    // The engine keeps the callback, and with it the demo, for the whole run.
    c.engine.loadAssetPack(c.packDir.parent_path() / "test-pack",
                           c.packDir.parent_path() / "test-pack.list.json",
                           [demo](std::shared_ptr<AssetPack> pack) { demo->build(std::move(pack)); });
}
