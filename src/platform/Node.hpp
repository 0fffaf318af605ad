#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "platform/Signal.hpp"

namespace plat {

class Node;
class Sprite;

/// Something a node carries: a sprite, an action runner, per-frame game code.
class Component {
public:
    Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;
    virtual ~Component() = default;

    /// After the component is put on a node.
    virtual void onAdded() {}
    /// Before it is taken off (also when replaced or when the node is disposed).
    virtual void onRemoved() {}
    /// Once per frame while the node is in the tree, with the frame's elapsed seconds.
    virtual void onUpdate(double dt) { (void)dt; }
    /// When the node is disposed, after onRemoved.
    virtual void onDispose() {}
    /// A node holds one component per kind; every sprite class shares the kind of Sprite.
    virtual std::type_index kind() const { return typeid(*this); }

    Node* owner() const { return owner_; }

private:
    friend class Node;
    Node* owner_ = nullptr;
};

/// A node of the display tree. Parents own their children; a node draws its sprite, then its
/// children in order, and updates its components, then its children.
class Node : public std::enable_shared_from_this<Node> {
    struct Token {};

public:
    explicit Node(Token, std::string nodeName) : name(std::move(nodeName)) {}
    static std::shared_ptr<Node> make(std::string name = {}) {
        return std::make_shared<Node>(Token{}, std::move(name));
    }
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;
    ~Node();

    /// Puts a component on the node. One of the same kind is taken off (not disposed) and the new
    /// one takes its place in the update order.
    Node& add(std::shared_ptr<Component> c);
    /// Makes a component, adds it and returns it.
    template <class T, class... Args>
    std::shared_ptr<T> emplace(Args&&... args) {
        auto c = std::make_shared<T>(std::forward<Args>(args)...);
        add(c);
        return c;
    }
    void remove(Component& c);
    template <class T>
    T* get() const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    const std::vector<std::shared_ptr<Component>>& components() const { return components_; }

    /// Appends a child, drawn above the earlier ones; a child that hangs anywhere (here too) moves.
    Node& addChild(std::shared_ptr<Node> child);
    void removeChild(Node& child);
    /// Takes the node out of its parent without disposing it.
    void detach();
    /// Detaches, then disposes every child and component (textures stay).
    void dispose();
    bool disposed() const { return disposed_; }

    Node* parent() const { return parent_; }
    const std::vector<std::shared_ptr<Node>>& children() const { return children_; }
    Sprite* sprite() const { return sprite_; }
    std::shared_ptr<Sprite> spritePtr() const;

    std::string name;  // for messages and debugging

    /// Counts every removal of a child anywhere; lets a tree walk notice that it must recheck.
    static std::uint64_t removals() { return removals_; }

private:
    static inline std::uint64_t removals_ = 0;
    std::vector<std::shared_ptr<Component>> components_;
    std::vector<std::shared_ptr<Node>> children_;
    Node* parent_ = nullptr;
    Sprite* sprite_ = nullptr;
    bool disposed_ = false;
};

/// Holds signal connections for a node and cuts them when the node is disposed or the keeper is
/// taken off.
class ConnectionKeeper final : public Component {
public:
    void keep(Connection c) { connections_.push_back(std::move(c)); }
    void cutAll();
    void onRemoved() override { cutAll(); }
    /// The node's keeper, made and added if the node has none.
    static ConnectionKeeper& of(Node& node);

private:
    std::vector<Connection> connections_;
};

}  // namespace plat
