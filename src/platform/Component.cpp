/*
 * Both accessors dereference the owner, so the component must be attached.
 */
#include "platform/Component.h"

#include "platform/GameObject.h"

namespace pl {

Transform& Component::transform() const { return m_gameObject->transform(); }
World& Component::world() const { return m_gameObject->world(); }

}  // namespace pl
