// The base of game components: per-frame steps, physics messages, routines and delayed calls.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Routine.h"

namespace engine {

class Collider;
class Collision;

class MonoBehaviour : public Behaviour {
public:
    ~MonoBehaviour() override;

    // Runs the routine's first segment at once. Refused with an error line when the object is
    // inactive. The routine ends when the object is deactivated or destroyed.
    Coroutine StartCoroutine(Routine routine);
    void StopCoroutine(const Coroutine& c);
    void StopAllCoroutines();

    // Delayed calls by method name, on game time. The name must have been registered with
    // RegisterMethod; an unknown name is an error line and nothing runs.
    void Invoke(std::string_view methodName, float delaySeconds);
    void InvokeRepeating(std::string_view methodName, float delaySeconds, float repeatSeconds);
    void CancelInvoke(std::string_view methodName);
    void CancelInvoke();
    bool IsInvoking(std::string_view methodName) const;
    bool IsInvoking() const;
    // Runs the method registered under `methodName` now (as animation events do); false when
    // there is none. Anything it throws is an exception line.
    bool CallMethod(std::string_view methodName);

    // Engine-facing message entry points (physics, application); they call the hooks below and
    // log, rather than pass on, anything a hook throws.
    void SendTriggerEnter(Collider& other);
    void SendTriggerStay(Collider& other);
    void SendTriggerExit(Collider& other);
    void SendCollisionEnter(Collision& c);
    void SendCollisionStay(Collision& c);
    void SendCollisionExit(Collision& c);

protected:
    MonoBehaviour() = default;

    virtual void Start() {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationFocus(bool /*focused*/) {}
    virtual void OnApplicationQuit() {}
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    virtual void OnTriggerStay(Collider& /*other*/) {}
    virtual void OnTriggerExit(Collider& /*other*/) {}
    virtual void OnCollisionEnter(Collision& /*c*/) {}
    virtual void OnCollisionStay(Collision& /*c*/) {}
    virtual void OnCollisionExit(Collision& /*c*/) {}

    void RegisterMethod(std::string name, std::function<void()> fn) {
        extras().methods[std::move(name)] = std::move(fn);
    }
    template <class T>
    void RegisterMethod(std::string name, void (T::*m)()) {
        T* self = static_cast<T*>(this);
        extras().methods[std::move(name)] = [self, m] { (self->*m)(); };
    }

private:
    friend class Engine;
    friend class Scheduler;
    // The per-frame hooks. Override them (public, protected or private); the engine calls a
    // component's hook only when its type does. These bodies tell the engine the type does not,
    // and being private here, no override can call them by mistake.
    virtual void Update();
    virtual void FixedUpdate();
    virtual void LateUpdate();

    // What only some behaviours use, kept out of line so the per-frame step touches little
    // memory (a derived type's fields start right after these).
    struct Extras {
        std::unordered_map<std::string, std::function<void()>> methods;
        std::vector<std::uint32_t> routineSlots;  // its running routines, in the scheduler
        std::vector<std::uint32_t> invokeSlots;   // its pending delayed calls
    };
    Extras& extras() {
        if (!extras_) extras_ = std::make_unique<Extras>();
        return *extras_;
    }
    bool HasScheduled() const { return extras_ && (!extras_->routineSlots.empty() || !extras_->invokeSlots.empty()); }
    const std::function<void()>* FindMethod(std::string_view name) const;

    std::unique_ptr<Extras> extras_;
    std::uint64_t registration_ = 0;   // order of addition; the hook lists run in it
    std::uint32_t registryIndex_ = 0;  // place in the engine's behaviour list
    std::uint8_t hooksListed_ = 0;     // bit per hook: in that hook's list
    std::uint8_t hooksUnused_ = 0;     // bit per hook: its type does not override it
    bool started_ = false;
    bool startQueued_ = false;
};

}  // namespace engine
