// A named thing in a scene: tag, layer, active flag, transform and components.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <utility>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"

namespace engine {

class Scene;

class GameObject final : public Object {
public:
    // Creates an object in the scene being built, else the active scene. Active, untagged,
    // layer "Default".
    static GameObject* Create(std::string name = "GameObject");
    ~GameObject() override;

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    const std::string& tag() const { return tag_; }
    void SetTag(std::string t) { tag_ = std::move(t); }
    bool CompareTag(std::string_view t) const { return tag_ == t; }

    int layer() const { return layer_; }
    // Layers run 0..31; anything else is refused with an error line.
    void SetLayer(int layer);

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool value);

    Scene* scene() const { return scene_; }
    bool destroyPending() const { return destroyPending_; }

    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        Attach(std::move(c));
        return raw;
    }

    // The answer for each type asked about is kept (a missing one too) until a component joins
    // the object or one starts to be destroyed, so a lookup every step costs no cast walk.
    template <class T>
    T* GetComponent() const {
        const std::type_info* type = &typeid(T);
        for (std::size_t i = 0; i < lookupCount_; ++i)
            if (lookups_[i].type == type) return static_cast<T*>(lookups_[i].found);
        T* found = nullptr;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroying_) {
                found = t;
                break;
            }
        // Once full, the oldest answer makes way.
        Lookup& slot = lookups_[lookupCount_ < lookups_.size() ? lookupCount_++ : nextLookup_++ % lookups_.size()];
        slot = {type, const_cast<void*>(static_cast<const void*>(found))};
        return found;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroying_) out.push_back(t);
        return out;
    }
    // This object first, then its descendants depth first. Inactive ones only when asked.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (auto* t = GetComponent<T>()) return t;
        for (Transform* ch : transform_.children())
            if (auto* t = ch->gameObject().GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren(out, includeInactive);
        return out;
    }
    template <class T>
    T* GetComponentInParent() const {
        for (const Transform* t = &transform_; t; t = t->parent())
            if (auto* c = t->gameObject().GetComponent<T>()) return c;
        return nullptr;
    }

    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // First active object with this name among the loaded scenes; null when none.
    static GameObject* Find(std::string_view name);
    static GameObject* FindWithTag(std::string_view tag);
    static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);

private:
    friend class Engine;
    friend class Scene;
    friend class SceneLoader;
    friend class Transform;
    friend class ObjectModel;
    explicit GameObject(std::string name);
    void Attach(std::unique_ptr<Component> c);
    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy_) return;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroying_) out.push_back(t);
        for (Transform* ch : transform_.children()) ch->gameObject().CollectInChildren(out, includeInactive);
    }
    void PropagateActive(bool parentActive);
    // Moves this object and its descendants into another scene (reparenting across scenes, the
    // persistent scene); the old slots go empty until the end of the frame.
    void MoveToScene(Scene* target);

    Transform transform_{*this};
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool destroyPending_ = false;
    bool dying_ = false;      // its handlers are running in an immediate destroy
    bool notifying_ = false;  // its tree's handlers are running in an activation change
    Scene* scene_ = nullptr;
    std::size_t sceneSlot_ = 0;  // its place in scene_'s object list
    std::vector<std::unique_ptr<Component>> components_;
    // GetComponent's answers by the type asked for (a missing component too), kept in place so
    // that asking allocates nothing; forgotten whenever the component list or a component's
    // destroying mark changes.
    struct Lookup {
        const std::type_info* type = nullptr;
        void* found = nullptr;
    };
    mutable std::array<Lookup, 8> lookups_;
    mutable std::uint8_t lookupCount_ = 0, nextLookup_ = 0;
    void ForgetLookups() { lookupCount_ = 0; }
};

inline bool Component::isActiveAndEnabled() const {
    return enabled_ && !destroying_ && gameObject_->activeInHierarchy();
}

template <class T>
T* Component::GetComponent() const {
    return gameObject_->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return gameObject_->GetComponentInChildren<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInParent() const {
    return gameObject_->GetComponentInParent<T>();
}

}  // namespace engine
