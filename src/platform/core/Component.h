// Components: what a game object carries. Lifecycle in engine order: wake (on creation if the
// object is active, else on first activation), enable, start before the first per-frame step,
// per-frame step, physics step, late step, disable, destroy.
#pragma once

#include <string>
#include <vector>

#include "platform/core/Object.h"

namespace engine {

class GameObject;
class Transform;

class Component : public Object {
public:
    GameObject& gameObject() const { return *gameObject_; }
    Transform& transform() const;
    const std::string& tag() const;
    bool CompareTag(const std::string& t) const;

    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;

    // Components that are not behaviours count as always enabled.
    bool enabled() const { return enabled_; }
    bool isActiveAndEnabled() const;
    bool awoken() const { return awoken_; }

protected:
    Component() = default;

    // Lifecycle hooks; called by the engine only.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

private:
    friend class GameObject;
    friend class Engine;
    friend class Behaviour;
    friend class ObjectModel;
    GameObject* gameObject_ = nullptr;
    bool awoken_ = false;
    bool destroying_ = false;
    bool enabled_ = true;          // only a behaviour can clear it
    bool enableNotified_ = false;  // OnEnable delivered and not yet matched by OnDisable
};

class Behaviour : public Component {
public:
    void SetEnabled(bool v);
};

}  // namespace engine
