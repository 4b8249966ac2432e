/*
 * Lets objects gain components, switch on and off as a tree, change scene and be searched for by
 * name or tag. activeSelf_ is an object's own switch, while activeInHierarchy_ joins it with the
 * parent's state. SetActive changes the first, then PropagateActive works out the second, tells
 * the components and goes on to the children. The scene's list owns the object, so MoveToScene
 * changes that list, scene_ and sceneSlot_ together.
 */
#include "platform/core/GameObject.h"

#include <algorithm>
#include <array>

#include "platform/core/Debug.h"
#include "platform/core/Engine.h"
#include "platform/core/internal/ObjectModel.h"

namespace engine {

GameObject::GameObject(std::string name) : Object(std::move(name)) {}

GameObject::~GameObject() = default;

GameObject* GameObject::Create(std::string name) {
    return ObjectModel::CreateGameObject(Engine::Current(), std::move(name));
}

void GameObject::SetLayer(int layer) {
    if (layer < 0 || layer > 31) {
        Debug::LogError("GameObject '" + name() + "': layer " + std::to_string(layer) + " is outside 0..31");
        return;
    }
    if (layer == layer_) return;
    layer_ = layer;
    // TryCurrent may give null, so a layer can also be set while there is no engine to tell.
    if (Engine* e = Engine::TryCurrent()) e->NoteLayerChange();
}

void GameObject::Attach(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    // The owner is set and the kept lookups are dropped before the engine hears of the component.
    // Otherwise a GetComponent made from that call could still return an earlier "missing" answer
    // for this type.
    raw->gameObject_ = this;
    components_.push_back(std::move(c));
    ForgetLookups();
    ObjectModel::OnComponentAttached(Engine::Current(), raw);
}

void GameObject::SetActive(bool value) {
    if (activeSelf_ == value) return;
    activeSelf_ = value;
    Transform* p = transform_.parent();
    // A root counts as having an active parent. Under an inactive parent, SetActive(true) changes
    // only activeSelf_, and no handler runs until the parent is shown.
    PropagateActive(p ? p->gameObject().activeInHierarchy() : true);
}

void GameObject::PropagateActive(bool parentActive) {
    bool now = parentActive && activeSelf_;
    // While this tree's handlers run, an immediate destroy of it waits for the end of the frame.
    bool wasNotifying = notifying_;
    notifying_ = true;
    bool handedOver = false;
    if (now != activeInHierarchy_) {
        activeInHierarchy_ = now;
        Engine& e = Engine::Current();
        // Index loop: a handler may add components to this object.
        for (std::size_t i = 0; i < components_.size(); ++i) {
            Component* c = components_[i].get();
            if (c->destroying_) continue;
            if (now)
                ObjectModel::OnActivated(e, c);
            else
                ObjectModel::OnDeactivated(e, c);
            // Say this call is hiding the object and a handler calls SetActive(true): the nested
            // call has already told the components and children, so going on here would send them
            // stale news.
            if (activeInHierarchy_ != now) {
                handedOver = true;  // a handler flipped it back; that call finished the job
                break;
            }
        }
    }
    if (!handedOver) {
        // A handler may reparent or add children, so the walk goes over a copy of the list; a
        // small one is copied on the stack, so showing and hiding a widget allocates nothing.
        const std::vector<Transform*>& live = transform_.children();
        constexpr std::size_t kInline = 16;
        if (live.size() <= kInline) {
            std::array<Transform*, kInline> kids{};
            const std::size_t n = live.size();
            std::copy(live.begin(), live.end(), kids.begin());
            for (std::size_t i = 0; i < n; ++i) kids[i]->gameObject().PropagateActive(activeInHierarchy_);
        } else {
            std::vector<Transform*> kids = live;
            for (Transform* ch : kids) ch->gameObject().PropagateActive(activeInHierarchy_);
        }
    }
    // Restored rather than cleared, because a nested call ends while the outer one is still
    // running handlers.
    notifying_ = wasNotifying;
}

void GameObject::MoveToScene(Scene* target) {
    if (!target) return;
    if (target != scene_ && sceneSlot_ < scene_->objects_.size() && scene_->objects_[sceneSlot_].get() == this) {
        std::unique_ptr<GameObject> self = std::move(scene_->objects_[sceneSlot_]);
        // The slot is read before the push: in a scene with 5 entries the object gets slot 5,
        // which is where push_back puts it.
        sceneSlot_ = target->objects_.size();
        target->objects_.push_back(std::move(self));
        scene_ = target;
    }
    for (Transform* ch : transform_.children()) ch->gameObject().MoveToScene(target);
}

// Walks the loaded scenes in order on each call, so the cost grows with the number of objects. One
// waiting to be destroyed is passed over even while it is still active.
GameObject* GameObject::Find(std::string_view name) {
    for (Scene* s : Engine::Current().loadedScenes())
        for (GameObject* go : s->GetAllGameObjects())
            if (go->activeInHierarchy() && !go->destroyPending() && go->name() == name) return go;
    return nullptr;
}

GameObject* GameObject::FindWithTag(std::string_view tag) {
    for (Scene* s : Engine::Current().loadedScenes())
        for (GameObject* go : s->GetAllGameObjects())
            if (go->activeInHierarchy() && !go->destroyPending() && go->CompareTag(tag)) return go;
    return nullptr;
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view tag) {
    std::vector<GameObject*> out;
    for (Scene* s : Engine::Current().loadedScenes())
        for (GameObject* go : s->GetAllGameObjects())
            if (go->activeInHierarchy() && !go->destroyPending() && go->CompareTag(tag)) out.push_back(go);
    return out;
}

}  // namespace engine
