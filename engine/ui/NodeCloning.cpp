/*
 * Copies a tree of nodes by recursion. A widget goes to Widget::clone, which comes back here for
 * its children; another node is rebuilt by its exact type, given the shared node fields and then
 * filled with copies of its own children. A node that yields no copy takes its whole subtree out
 * of the result.
 */
#include "engine/ui/NodeCloning.h"

#include "engine/base/Log.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Widget.h"

#include <typeinfo>

namespace engine {

namespace {

// A copy of a node that is not a widget, without its children.
Node* cloneShallow(const Node* model) {
    // typeid matches the exact class, so a subclass falls through to nullptr rather than being cut
    // down to a plain Node.
    if (typeid(*model) == typeid(Node))
        return Node::create();
    if (const auto* sprite = dynamic_cast<const Sprite*>(model); sprite && typeid(*model) == typeid(Sprite)) {
        Sprite* copy = sprite->getSpriteFrame() ? Sprite::createWithSpriteFrame(sprite->getSpriteFrame())
                                                : Sprite::create();
        if (!copy)
            return nullptr;
        copy->setFlippedX(sprite->isFlippedX());
        copy->setFlippedY(sprite->isFlippedY());
        copy->setBlendMode(sprite->getBlendMode());
        return copy;
    }
    if (const auto* particles = dynamic_cast<const ParticleSystem*>(model); particles && typeid(*model) == typeid(ParticleSystem))
        return ParticleSystem::createWithSettings(particles->getSettings());
    return nullptr;
}

}  // namespace

Node* cloneNode(const Node* model) {
    if (!model)
        return nullptr;
    if (const auto* widget = dynamic_cast<const Widget*>(model))
        return widget->clone();

    Node* copy = cloneShallow(model);
    if (!copy) {
        log("cloneNode: %s (%s) cannot be copied; left out", model->getName().c_str(), typeid(*model).name());
        return nullptr;
    }
    Widget::copyNodeProperties(model, copy);
    // A child that cannot be copied is skipped, and its siblings keep their order and z-order.
    for (const Node* child : model->getChildren())
        if (Node* childCopy = cloneNode(child))
            copy->addChild(childCopy, child->getLocalZOrder());
    return copy;
}

}  // namespace engine
