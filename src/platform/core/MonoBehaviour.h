// The base of game components: per-frame steps, physics messages, routines and delayed calls.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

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
    virtual void Update() {}
    virtual void FixedUpdate() {}
    virtual void LateUpdate() {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationFocus(bool /*focused*/) {}
    virtual void OnApplicationQuit() {}
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    virtual void OnTriggerStay(Collider& /*other*/) {}
    virtual void OnTriggerExit(Collider& /*other*/) {}
    virtual void OnCollisionEnter(Collision& /*c*/) {}
    virtual void OnCollisionStay(Collision& /*c*/) {}
    virtual void OnCollisionExit(Collision& /*c*/) {}

    void RegisterMethod(std::string name, std::function<void()> fn) { methods_[std::move(name)] = std::move(fn); }
    template <class T>
    void RegisterMethod(std::string name, void (T::*m)()) {
        T* self = static_cast<T*>(this);
        methods_[std::move(name)] = [self, m] { (self->*m)(); };
    }

private:
    friend class Engine;
    const std::function<void()>* FindMethod(std::string_view name) const;
    std::unordered_map<std::string, std::function<void()>> methods_;
    bool started_ = false;
    bool startQueued_ = false;
    int liveRoutines_ = 0;
};

}  // namespace engine
