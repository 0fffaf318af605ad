/*
 * Finds the sprite under a point and sends a press up the tree from it. The search multiplies the
 * sprites' matrices on the way down and maps the point back into each candidate's own coordinates.
 * The press then climbs from the hit sprite towards the root and ends at the pointer's own signal.
 */
#include "platform/Input.hpp"

#include <memory>
#include <vector>

namespace plat {

namespace {
Sprite* hitNode(const Node& node, const Affine2& parent, Vec2 p) {
    // A node without a sprite adds no transform and cannot hide its children.
    Affine2 m = parent;
    const Sprite* s = node.sprite();
    if (s) {
        if (!s->visible || !s->pointerEnabled) return nullptr;
        m = parent * s->localMatrix();
    }
    const auto& kids = node.children();
    // Later children are drawn on top and all of them above this node's sprite, so the last child
    // is asked first and the sprite after them.
    for (auto it = kids.rbegin(); it != kids.rend(); ++it)
        if (Sprite* hit = hitNode(**it, m, p)) return hit;
    if (s && s->naturalWidth() > 0 && s->naturalHeight() > 0) {
        if (auto inv = m.inverse(); inv && s->contentRect().contains(inv->apply(p))) {
            return const_cast<Sprite*>(s);
        }
    }
    return nullptr;
}
}  // namespace

Sprite* hitTest(const Node& root, Vec2 point) {
    return hitNode(root, Affine2{}, point);
}

void Pointer::press(const Node& root, double x, double y) {
    PointerEvent e;
    e.x = x, e.y = y;
    e.target = hitTest(root, {x, y});
    if (e.target) {
        // The chain is taken before any listener runs, so listeners may change the tree.
        std::vector<std::shared_ptr<Sprite>> chain;
        // Nodes without a sprite are passed over but do not end the climb.
        for (const Node* n = e.target->owner(); n; n = n->parent())
            if (auto s = n->spritePtr()) chain.push_back(std::move(s));
        for (auto& s : chain) {
            e.current = s.get();
            s->pointerDown.emit(e);
            if (e.stopped) return;
        }
        e.current = nullptr;
    }
    down.emit(e);
}

}  // namespace plat
