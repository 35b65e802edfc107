#pragma once
// A component is a part of a game object: its transform, a behaviour, a
// collider, a renderer. Components are owned by their object.
#include <memory>

#include "platform/FieldVisitor.h"
#include "platform/Object.h"

namespace pl {

class GameObject;
class Transform;
class World;

class Component : public Object {
public:
    Component() = default;
    Component(const Component& o) : Object(o) {}  // the copy is attached by whoever made it
    ~Component() override = default;

    GameObject& gameObject() const { return *m_gameObject; }
    Transform& transform() const;
    World& world() const;

    // The class name, for the state dump and logs.
    virtual const char* TypeName() const = 0;
    // A copy with the same field values, not yet attached to any object.
    virtual std::unique_ptr<Component> Clone() const = 0;
    // Lists the public fields by their own names (see FieldVisitor).
    virtual void Reflect(FieldVisitor&) {}

    // Engine hooks: the component was put on a live object / is about to be
    // removed or destroyed / its object became active or inactive in the hierarchy.
    virtual void OnAttached() {}
    virtual void OnDetaching() {}
    virtual void OnActiveInHierarchyChanged(bool /*active*/) {}

    bool pendingDestroy() const { return m_pendingDestroy; }

private:
    GameObject* m_gameObject = nullptr;
    bool m_pendingDestroy = false;
    friend class GameObject;
    friend class World;
};

// Put in a component class body: names the class and gives it a copying Clone().
#define PL_COMPONENT(Type)                                                       \
public:                                                                          \
    const char* TypeName() const override { return #Type; }                      \
    std::unique_ptr<::pl::Component> Clone() const override {                    \
        return std::make_unique<Type>(*this);                                    \
    }                                                                            \
                                                                                 \
private:

}  // namespace pl
