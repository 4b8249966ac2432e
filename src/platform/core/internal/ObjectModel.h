// The engine's internal entry points for the object model: what GameObject, Component,
// MonoBehaviour and the scheduler call into the engine with. Not for game code, which creates
// objects with GameObject::Create and changes them through their public members.
#ifndef ENGINE_INTERNAL_ACCESS
#error "platform/core/internal/ObjectModel.h is internal to the engine; include platform/core/Engine.h instead"
#endif
#pragma once

#include <exception>
#include <string>
#include <string_view>

#include "platform/core/Engine.h"

namespace engine {

class ObjectModel {
public:
    // A new object in the scene being built, else the active scene, else the persistent one.
    static GameObject* CreateGameObject(Engine& e, std::string name) { return e.CreateGameObject(std::move(name)); }
    // A component was added to its object: it wakes now, or when the construction scope closes.
    static void OnComponentAttached(Engine& e, Component* c) { e.OnComponentAttached(c); }
    // Its object became active in the hierarchy.
    static void OnActivated(Engine& e, Component* c) { e.OnActivated(c); }
    // Its object became inactive in the hierarchy.
    static void OnDeactivated(Engine& e, Component* c) { e.OnDeactivated(c); }
    // A behaviour's enabled flag changed.
    static void OnBehaviourEnabled(Engine& e, Behaviour* b, bool enabled) { e.OnBehaviourEnabled(b, enabled); }
    // A behaviour's base per-frame hook ran: its type does not override it.
    static void OnHookNotOverridden(Engine& e, MonoBehaviour* mb, int hook) { e.DropHook(mb, hook); }
    static bool Destroying(const Component& c) { return c.destroying_; }
    // Its place in its scene's object list, after the list was compacted.
    static void SetSceneSlot(GameObject& go, std::size_t slot) { go.sceneSlot_ = slot; }
};

// Logs what a hook threw as an exception line naming the hook, the component's type and its
// object: "<what> (in Update of Mover on 'player')". A null component is left out.
void LogHookException(const Component* c, std::string_view hook, std::exception_ptr e);

}  // namespace engine
