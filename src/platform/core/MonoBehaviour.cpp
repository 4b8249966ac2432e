/*
 * Ties a component to the current engine. Routines and delayed calls go to the scheduler with the
 * component as their owner, while physics messages and named methods run directly, with exceptions
 * caught and logged. Names resolve only through the table that RegisterMethod fills, so
 * registration has to come first. The destructor withdraws whatever is still scheduled.
 */
#include "platform/core/MonoBehaviour.h"

#include "platform/core/Debug.h"
#include "platform/core/Engine.h"
#include "platform/core/internal/ObjectModel.h"

namespace engine {

MonoBehaviour::~MonoBehaviour() {
    // TryCurrent allows for destruction when no engine is current, and HasScheduled spares the
    // scheduler for components that have nothing in it.
    if (Engine* e = Engine::TryCurrent(); e && HasScheduled()) {
        e->scheduler().StopAllRoutines(this);
        e->scheduler().CancelInvokes(this, {}, true);
    }
}

// The base bodies report the missing override by hook number: 0 fixed, 1 normal, 2 late. An
// override must not be expected to reach them.
void MonoBehaviour::Update() { ObjectModel::OnHookNotOverridden(Engine::Current(), this, 1); }
void MonoBehaviour::FixedUpdate() { ObjectModel::OnHookNotOverridden(Engine::Current(), this, 0); }
void MonoBehaviour::LateUpdate() { ObjectModel::OnHookNotOverridden(Engine::Current(), this, 2); }

Coroutine MonoBehaviour::StartCoroutine(Routine routine) {
    Engine& e = Engine::Current();
    e.AssertMainThread("StartCoroutine");
    return e.scheduler().StartRoutine(this, std::move(routine));
}
void MonoBehaviour::StopCoroutine(const Coroutine& c) {
    // An empty handle comes from a refused start or a routine that ended in its first segment, so
    // there is nothing to stop.
    if (c) Engine::Current().scheduler().StopRoutine(c);
}
void MonoBehaviour::StopAllCoroutines() { Engine::Current().scheduler().StopAllRoutines(this); }

void MonoBehaviour::Invoke(std::string_view methodName, float delaySeconds) {
    // The -1 marks a call that does not repeat.
    Engine::Current().scheduler().AddInvoke(this, methodName, delaySeconds, -1);
}
void MonoBehaviour::InvokeRepeating(std::string_view methodName, float delaySeconds, float repeatSeconds) {
    // Clamping to 0 keeps a negative interval from being taken for the one-shot marker.
    Engine::Current().scheduler().AddInvoke(this, methodName, delaySeconds, std::max(0.0f, repeatSeconds));
}
void MonoBehaviour::CancelInvoke(std::string_view methodName) {
    Engine::Current().scheduler().CancelInvokes(this, methodName, false);
}
void MonoBehaviour::CancelInvoke() { Engine::Current().scheduler().CancelInvokes(this, {}, true); }
bool MonoBehaviour::IsInvoking(std::string_view methodName) const {
    return Engine::Current().scheduler().IsInvoking(this, methodName, false);
}
bool MonoBehaviour::IsInvoking() const { return Engine::Current().scheduler().IsInvoking(this, {}, true); }

// Runs when a delayed call is asked for, never when it fires.
const std::function<void()>* MonoBehaviour::FindMethod(std::string_view name) const {
    if (!extras_) return nullptr;
    auto it = extras_->methods.find(std::string(name));
    // Points into the map: it survives a rehash, but registering the same name again replaces the
    // function behind it.
    return it == extras_->methods.end() ? nullptr : &it->second;
}

bool MonoBehaviour::CallMethod(std::string_view methodName) {
    const std::function<void()>* fn = FindMethod(methodName);
    if (!fn) return false;
    Ref<MonoBehaviour> alive(this);  // the method may destroy it before it throws
    try {
        (*fn)();
    } catch (...) {
        LogHookException(alive.get(), "an animation event", std::current_exception());
    }
    // True means the method was found and run, even if it threw.
    return true;
}

namespace {
template <class F>
void Deliver(MonoBehaviour* mb, const char* hook, F&& f) {
    // Inactive or disabled components drop the message silently.
    if (!mb->isActiveAndEnabled()) return;
    Ref<MonoBehaviour> alive(mb);  // the handler may destroy it before it throws
    try {
        f();
    } catch (...) {
        LogHookException(alive.get(), hook, std::current_exception());
    }
}
}  // namespace

void MonoBehaviour::SendTriggerEnter(Collider& o) {
    // The lambda is made inside the member because Deliver, a free function, has no access to the
    // protected hook.
    Deliver(this, "OnTriggerEnter", [&] { OnTriggerEnter(o); });
}
void MonoBehaviour::SendTriggerStay(Collider& o) {
    Deliver(this, "OnTriggerStay", [&] { OnTriggerStay(o); });
}
void MonoBehaviour::SendTriggerExit(Collider& o) {
    Deliver(this, "OnTriggerExit", [&] { OnTriggerExit(o); });
}
void MonoBehaviour::SendCollisionEnter(Collision& c) {
    Deliver(this, "OnCollisionEnter", [&] { OnCollisionEnter(c); });
}
void MonoBehaviour::SendCollisionStay(Collision& c) {
    Deliver(this, "OnCollisionStay", [&] { OnCollisionStay(c); });
}
void MonoBehaviour::SendCollisionExit(Collision& c) {
    Deliver(this, "OnCollisionExit", [&] { OnCollisionExit(c); });
}

}  // namespace engine
