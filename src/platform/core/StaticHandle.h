// The single-instance handle of a class, in the three forms the game uses:
//   newest wins   - Register(self) from wake; an older instance on another object has that
//                   object destroyed;
//   find          - the registered one, else the first found among the loaded objects;
//   find or make  - that, else a new object named after the class carrying a fresh instance.
// Holds a safe reference, so a destroyed instance reads as absent.
#pragma once

#include <string>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"

namespace engine {

template <class T>
class StaticHandle {
public:
    // Newest wins. Returns the previous instance's object if it was destroyed for this one.
    void RegisterNewestWins(T* self) {
        T* old = ref_.get();
        if (old && old != self && &old->gameObject() != &self->gameObject()) Destroy(&old->gameObject());
        ref_ = self;
    }
    void Register(T* self) { ref_ = self; }
    void Clear() { ref_.reset(); }
    // Clears the handle only if it still names self (an instance going away).
    void Unregister(const T* self) {
        if (ref_.get() == self) ref_.reset();
    }

    T* Get() const { return ref_.get(); }
    T* GetOrFind(bool includeInactive = false) const {
        if (T* t = ref_.get()) return t;
        return FindObjectOfType<T>(includeInactive);
    }
    // The object created here wakes at once, and T's wake is expected to register it.
    T* GetOrCreate(const std::string& objectName) {
        if (T* t = GetOrFind()) return t;
        GameObject* go = GameObject::Create(objectName);
        T* t = go->AddComponent<T>();
        if (!ref_) ref_ = t;
        return t;
    }

    T* operator->() const { return ref_.get(); }
    explicit operator bool() const { return static_cast<bool>(ref_); }
    operator T*() const { return ref_.get(); }

private:
    Ref<T> ref_;
};

}  // namespace engine
