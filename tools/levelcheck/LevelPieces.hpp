#pragma once
// A level's pieces built as the level loader builds them, in a physics world of their own.

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "LevelCheck.hpp"
#include "core/components/BodyComponent.hpp"
#include "core/process/PhysicsProcess.hpp"
#include "data/BodyData.hpp"
#include "data/LevelLoader.hpp"
#include "data/SceneLayout.hpp"
#include "physics/Body.hpp"
#include "physics/World.hpp"

namespace levelcheck {

inline std::string num(double v) {
    return formatNumber(std::round(v * 100) / 100);
}

inline std::string point(phys::Vec2 p) {
    return "(" + num(p.x) + ", " + num(p.y) + ")";
}

inline std::string name(const LayoutItem& item) {
    return std::string(objectTypeName(*item.type)) + " \"" + item.name + "\" at " + point({item.x, item.y});
}

/// An upright box in world coordinates; empty until something is added.
struct Bounds {
    double x0 = 1e18, y0 = 1e18, x1 = -1e18, y1 = -1e18;
    void add(phys::Vec2 p) {
        x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
    }
    void add(const Bounds& b) { add(phys::Vec2{b.x0, b.y0}), add(phys::Vec2{b.x1, b.y1}); }
};

/// The box around one shape of a body as it stands.
inline Bounds shapeBounds(const phys::Body& body, const phys::Shape& shape) {
    Bounds b;
    if (shape.kind == phys::Shape::Kind::Polygon) {
        for (phys::Vec2 v : body.worldPoints(shape)) b.add(v);
    } else {
        const phys::Vec2 c = body.localToWorld(shape.center);
        b.add(c - phys::Vec2{shape.radius, shape.radius});
        b.add(c + phys::Vec2{shape.radius, shape.radius});
    }
    return b;
}

/// The box around every shape of a body, sensors included.
inline Bounds bodyBounds(const phys::Body& body) {
    Bounds b;
    for (const auto& shape : body.shapes()) b.add(shapeBounds(body, *shape));
    return b;
}

struct Piece {
    LayoutItem item;
    std::shared_ptr<BodyComponent> body;
};

// The pieces of a level in a world of their own, installed as the physics space while it lives.
class Built {
public:
    explicit Built(const SceneLayout& layout) : saved_(std::move(PhysicsProcess::space)) {
        BodyData::initialize();
        PhysicsProcess::space = std::make_unique<phys::World>(phys::Vec2{0, 300});
        for (const LayoutLayer& layer : layout.layers)
            for (LayoutItem item : layer.items) {
                const ObjectType type = *item.type;
                std::shared_ptr<BodyComponent> body;
                if (type == ObjectType::Ground) {
                    item.x = std::floor(item.x);
                    item.y = std::floor(item.y);
                }
                if (type == ObjectType::MetalNail || type == ObjectType::WoodenNail)
                    body = LevelLoader::prepareNail(item.x, item.y);
                else if (type == ObjectType::Trampoline || type == ObjectType::TrampolineAngled)
                    body = LevelLoader::getTrampolineBody(item);
                else if (type != ObjectType::Background)
                    body = LevelLoader::prepareBody(item);
                if (!body) continue;
                body->type = type;
                body->body->setInWorld(true);
                pieces.push_back({item, body});
            }
    }
    ~Built() {
        pieces.clear();
        PhysicsProcess::space = std::move(saved_);
    }
    Built(const Built&) = delete;
    Built& operator=(const Built&) = delete;

    std::vector<const Piece*> of(ObjectType type) const {
        std::vector<const Piece*> out;
        for (const Piece& p : pieces)
            if (p.item.type == type) out.push_back(&p);
        return out;
    }
    const Piece* pieceOf(const phys::Body* body) const {
        for (const Piece& p : pieces)
            if (p.body->body.get() == body) return &p;
        return nullptr;
    }
    phys::World& world() const { return *PhysicsProcess::space; }

    std::vector<Piece> pieces;

private:
    std::unique_ptr<phys::World> saved_;
};

/// Tap areas clear of the HUD buttons at every window shape (H1), the pieces that matter inside
/// the design area (A1), no body starting inside a solid one (O1).
void checkPlacement(const Built& built, const Findings& out);

}  // namespace levelcheck
