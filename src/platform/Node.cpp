/*
 * Keeps the display tree's ownership and its raw back pointers in step. Children and components
 * are held by shared pointers, while the parent, owner and sprite pointers are plain and must be
 * cleared when a link is cut. Component callbacks may change the node, so lists are searched again
 * after them or moved aside before them. Disposal handles the children first, then the node's own
 * components.
 */
#include "platform/Node.hpp"

#include <algorithm>
#include <stdexcept>

#include "platform/Sprite.hpp"

namespace plat {

// Children and components may be held elsewhere and live on, so their pointers to this node are
// cleared.
Node::~Node() {
    for (auto& c : children_) c->parent_ = nullptr;
    for (auto& c : components_) c->owner_ = nullptr;
}

Node& Node::add(std::shared_ptr<Component> c) {
    if (!c) return *this;
    if (c->owner_ == this) return *this;
    // A component sits on one node at a time, so it leaves its former node, onRemoved included,
    // before it joins this one.
    if (c->owner_) c->owner_->remove(*c);
    std::type_index kind = c->kind();
    auto same = std::find_if(components_.begin(), components_.end(),
                             [&](const std::shared_ptr<Component>& o) { return o->kind() == kind; });
    if (same != components_.end()) {
        std::shared_ptr<Component> old = *same;  // keeps it alive through onRemoved
        old->onRemoved();
        old->owner_ = nullptr;
        // onRemoved may have changed the list; look the slot up again.
        same = std::find(components_.begin(), components_.end(), old);
        if (same != components_.end()) {
            *same = c;
        } else {
            components_.push_back(c);
        }
    } else {
        components_.push_back(c);
    }
    c->owner_ = this;
    // The cast relies on this kind being reported by sprites alone. Replacing a sprite overwrites
    // the old pointer here.
    if (kind == typeid(Sprite)) sprite_ = static_cast<Sprite*>(c.get());
    c->onAdded();
    return *this;
}

void Node::remove(Component& c) {
    if (c.owner_ != this) return;
    auto it = std::find_if(components_.begin(), components_.end(),
                           [&](const std::shared_ptr<Component>& o) { return o.get() == &c; });
    if (it == components_.end()) return;
    std::shared_ptr<Component> keep = *it;
    // The owner is cleared only after this call, so onRemoved can still reach the node.
    keep->onRemoved();
    keep->owner_ = nullptr;
    std::erase(components_, keep);
    if (sprite_ == keep.get()) sprite_ = nullptr;
}

std::shared_ptr<Sprite> Node::spritePtr() const {
    for (auto& c : components_)
        if (c.get() == sprite_) return std::static_pointer_cast<Sprite>(c);
    return nullptr;
}

Node& Node::addChild(std::shared_ptr<Node> child) {
    if (!child) return *this;
    // Climbs from this node to the root. The test comes before the child leaves its old parent, so
    // a throw changes nothing.
    for (Node* n = this; n; n = n->parent_)
        if (n == child.get()) throw std::logic_error("node \"" + child->name + "\" cannot hang under itself");
    // A child already under this node is removed and appended again, which puts it last.
    if (child->parent_) child->parent_->removeChild(*child);
    child->parent_ = this;
    children_.push_back(std::move(child));
    return *this;
}

void Node::removeChild(Node& child) {
    if (child.parent_ != this) return;
    auto it = std::find_if(children_.begin(), children_.end(),
                           [&](const std::shared_ptr<Node>& n) { return n.get() == &child; });
    if (it == children_.end()) return;
    child.parent_ = nullptr;
    ++removals_;
    children_.erase(it);  // may destroy the child: nothing touches it after this
}

void Node::detach() {
    if (parent_) parent_->removeChild(*this);
}

void Node::dispose() {
    if (disposed_) return;
    auto self = weak_from_this().lock();  // the parent may hold the last reference
    detach();
    // Set before any child or component is told, so a nested call to dispose returns at once.
    disposed_ = true;
    std::vector<std::shared_ptr<Node>> children = std::move(children_);
    children_.clear();
    if (!children.empty()) ++removals_;
    for (auto& c : children) {
        // With its parent cleared, the child's own detach does nothing; the emptied list was
        // counted above as one removal.
        c->parent_ = nullptr;
        c->dispose();
    }
    std::vector<std::shared_ptr<Component>> components = std::move(components_);
    components_.clear();
    sprite_ = nullptr;
    for (auto& c : components) {
        c->onRemoved();
        c->owner_ = nullptr;
        c->onDispose();
    }
}

void ConnectionKeeper::cutAll() {
    // The list is emptied first, so a call that comes back here during the cutting finds nothing
    // left to cut.
    auto cs = std::move(connections_);
    connections_.clear();
    for (auto& c : cs) c.cut();
}

ConnectionKeeper& ConnectionKeeper::of(Node& node) {
    if (auto* k = node.get<ConnectionKeeper>()) return *k;
    auto k = std::make_shared<ConnectionKeeper>();
    node.add(k);
    // The node now shares ownership, so the reference stays good while the keeper is on it.
    return *k;
}

}  // namespace plat
