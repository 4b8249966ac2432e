#include "platform/core/MonoBehaviour.h"

#include "platform/core/Debug.h"
#include "platform/core/Engine.h"

namespace engine {

MonoBehaviour::~MonoBehaviour() {
    if (Engine* e = Engine::TryCurrent(); e && liveRoutines_ > 0) e->StopAllRoutines(this);
}

Coroutine MonoBehaviour::StartCoroutine(Routine routine) { return Engine::Current().StartRoutine(this, std::move(routine)); }
void MonoBehaviour::StopCoroutine(const Coroutine& c) {
    if (c) Engine::Current().StopRoutine(c);
}
void MonoBehaviour::StopAllCoroutines() { Engine::Current().StopAllRoutines(this); }

void MonoBehaviour::Invoke(std::string_view methodName, float delaySeconds) {
    Engine::Current().AddInvoke(this, std::string(methodName), delaySeconds, -1);
}
void MonoBehaviour::InvokeRepeating(std::string_view methodName, float delaySeconds, float repeatSeconds) {
    Engine::Current().AddInvoke(this, std::string(methodName), delaySeconds, std::max(0.0f, repeatSeconds));
}
void MonoBehaviour::CancelInvoke(std::string_view methodName) { Engine::Current().CancelInvokes(this, methodName, false); }
void MonoBehaviour::CancelInvoke() { Engine::Current().CancelInvokes(this, {}, true); }
bool MonoBehaviour::IsInvoking(std::string_view methodName) const {
    return Engine::Current().IsInvoking(this, methodName, false);
}
bool MonoBehaviour::IsInvoking() const { return Engine::Current().IsInvoking(this, {}, true); }

const std::function<void()>* MonoBehaviour::FindMethod(std::string_view name) const {
    auto it = methods_.find(std::string(name));
    return it == methods_.end() ? nullptr : &it->second;
}

namespace {
template <class F>
void Deliver(MonoBehaviour* mb, F&& f) {
    if (!mb->isActiveAndEnabled()) return;
    try {
        f();
    } catch (...) {
        Debug::LogException(std::current_exception());
    }
}
}  // namespace

void MonoBehaviour::SendTriggerEnter(Collider& o) { Deliver(this, [&] { OnTriggerEnter(o); }); }
void MonoBehaviour::SendTriggerStay(Collider& o) { Deliver(this, [&] { OnTriggerStay(o); }); }
void MonoBehaviour::SendTriggerExit(Collider& o) { Deliver(this, [&] { OnTriggerExit(o); }); }
void MonoBehaviour::SendCollisionEnter(Collision& c) { Deliver(this, [&] { OnCollisionEnter(c); }); }
void MonoBehaviour::SendCollisionStay(Collision& c) { Deliver(this, [&] { OnCollisionStay(c); }); }
void MonoBehaviour::SendCollisionExit(Collision& c) { Deliver(this, [&] { OnCollisionExit(c); }); }

}  // namespace engine
