/*
 * Forwards a component's queries to its game object, and passes real changes of the enabled flag
 * on to the object model.
 */
#include "platform/core/Component.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/internal/ObjectModel.h"

namespace engine {

Transform& Component::transform() const { return gameObject_->transform(); }
const std::string& Component::tag() const { return gameObject_->tag(); }
bool Component::CompareTag(const std::string& t) const { return gameObject_->CompareTag(t); }

void Behaviour::SetEnabled(bool v) {
    if (enabled_ == v) return;
    enabled_ = v;
    // Reached only on a real change, which needs a running engine: Current() aborts without one.
    ObjectModel::OnBehaviourEnabled(Engine::Current(), this, v);
}

}  // namespace engine
