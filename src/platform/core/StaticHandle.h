// The single-instance handle of a class, in the three forms the game uses:
//   newest wins   - RegisterNewestWins(self) from wake: an older instance on another object has
//                   that object destroyed (at the end of the frame); Register(self) only records;
//   find          - the registered one, else the first found among the loaded objects (active
//                   ones unless asked for inactive ones);
//   find or make  - that, else a new object with the given name carrying a fresh instance.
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
    // Newest wins: an older instance on another object has that object destroyed at the end of
    // the frame; one on the same object is only replaced.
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
    // The new instance wakes at once (inside a construction scope: when the scope closes); its
    // wake may register it, and the handle names it either way.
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
