#include "platform/core/Component.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"

namespace engine {

Transform& Component::transform() const { return gameObject_->transform(); }
const std::string& Component::tag() const { return gameObject_->tag(); }
bool Component::CompareTag(const std::string& t) const { return gameObject_->CompareTag(t); }

void Behaviour::SetEnabled(bool v) {
    if (enabled_ == v) return;
    enabled_ = v;
    Engine::Current().OnBehaviourEnabled(this, v);
}

}  // namespace engine
