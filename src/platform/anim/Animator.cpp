/*
 * Setting a controller turns its data into runtime tables where transitions refer to states and
 * parameters by index. The setters only store values in params_, which all layers share; nothing
 * changes state until Update, apart from Play. For each layer with states, Update moves the time
 * on, notes the events passed and then tries a transition. DispatchEvents must follow Update,
 * because it alone empties fired_ between controller changes and the noted events would otherwise
 * pile up.
 */
#include "platform/anim/Animator.h"

#include <cmath>

#include "platform/anim/internal/AnimatorSystem.h"
#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/MonoBehaviour.h"

namespace engine {

namespace {

// With two states of the same name the first one is found.
int StateIndex(const std::vector<AnimatorState>& states, std::string_view name) {
    for (std::size_t i = 0; i < states.size(); ++i)
        if (states[i].name == name) return static_cast<int>(i);
    return -1;
}

// Bools and triggers both keep their value in Param::b, so conditions can test them alike.
bool IsBoolLike(AnimatorControllerParameterType t) {
    return t == AnimatorControllerParameterType::Bool || t == AnimatorControllerParameterType::Trigger;
}

}  // namespace

void Animator::OnEnable() { AnimatorSystem::Get().Add(this); }

// Both lookups may come back empty, for instance while the engine shuts down, and then there is no
// list to leave.
void Animator::OnDisable() {
    if (Engine* e = Engine::TryCurrent())
        if (auto* s = e->GetSystem<AnimatorSystem>()) s->Remove(this);
}

// Parameters are built before layers because the conditions store indices into params_. The
// playback speed is not reset. Pending events are dropped since their indices belong to the old
// layers. A null controller leaves the animator with no layers and no parameters.
void Animator::SetRuntimeAnimatorController(std::shared_ptr<const AnimatorController> controller) {
    controller_ = std::move(controller);
    params_.clear();
    layers_.clear();
    warned_.clear();
    fired_.clear();
    if (!controller_) return;
    const AnimatorController& c = *controller_;
    for (const std::string& problem : c.Validate())
        Debug::LogError("AnimatorController '" + c.name + "' on '" + gameObject().name() + "': " + problem);
    for (const AnimatorControllerParameter& p : c.parameters) {
        if (Find(p.name, p.type)) continue;  // declared twice: the first one counts
        params_.push_back({p.name, p.type, p.defaultFloat, p.defaultInt, p.defaultBool, 0});
    }
    for (const AnimatorControllerLayer& src : c.layers) {
        Layer l;
        l.name = src.name;
        l.states = src.states;
        std::size_t events = 0;
        for (AnimatorState& st : l.states) {
            // Reported by Validate; an event that can never fire is dropped.
            std::erase_if(st.events, [](const AnimationEvent& e) {
                return e.functionName.empty() || !(e.normalizedTime >= 0 && e.normalizedTime <= 1);
            });
            events += st.events.size();
        }
        fired_.reserve(fired_.capacity() + events);
        // No default name, or one that is not found, means state 0. A layer without states also
        // gets current 0, which is no valid index there, so code that reads the current state
        // checks for an empty list first.
        const int def = src.defaultState.empty() ? 0 : StateIndex(l.states, src.defaultState);
        l.current = def < 0 ? 0 : def;
        for (const AnimatorStateTransition& t : src.transitions) {
            const int from = t.fromAnyState ? -1 : StateIndex(l.states, t.sourceState);
            const int to = StateIndex(l.states, t.destinationState);
            // A missing source state gives -1 just as an any-state transition does, so it must be
            // dropped here or it would start from everywhere.
            if ((!t.fromAnyState && from < 0) || to < 0) continue;  // reported by Validate
            Transition rt{from, to, {}, t.hasExitTime, t.exitTime};
            for (const AnimatorCondition& cond : t.conditions) {
                // An unknown parameter stays at -1 and its condition never holds, which blocks the
                // transition. Leaving the condition out would let the transition happen too
                // easily.
                int index = -1;
                for (std::size_t i = 0; i < params_.size(); ++i)
                    if (params_[i].name == cond.parameter) index = static_cast<int>(i);
                rt.conditions.push_back({cond.mode, index, cond.threshold});
            }
            l.transitions.push_back(std::move(rt));
        }
        layers_.push_back(std::move(l));
    }
}

// The set remembers keys until the next controller. Keys for layers, states and events start with
// "#" to keep them apart from plain parameter names.
void Animator::WarnOnce(const std::string& key, const std::string& message) const {
    if (!warned_.insert(key).second) return;
    Debug::LogWarning("Animator '" + gameObject().name() + "': " + message);
}

// A request for a Bool also accepts a trigger, so GetBool can tell whether a trigger is still
// waiting. The reverse does not hold: SetTrigger on a Bool finds nothing.
Animator::Param* Animator::Find(std::string_view name, AnimatorControllerParameterType type) const {
    for (Param& p : params_) {
        if (p.name != name) continue;
        const bool fits = p.type == type || (type == AnimatorControllerParameterType::Bool && IsBoolLike(p.type));
        return fits ? &p : nullptr;
    }
    return nullptr;
}

Animator::Param* Animator::Lookup(std::string_view name, AnimatorControllerParameterType type) const {
    if (Param* p = Find(name, type)) return p;
    const std::string key(name);
    if (!controller_) {
        WarnOnce(key, "no controller; parameter '" + key + "' is ignored");
    } else {
        WarnOnce(key, "parameter '" + key + "' does not exist as a " + ToString(type));
    }
    return nullptr;
}

void Animator::SetBool(std::string_view name, bool value) {
    if (Param* p = Lookup(name, AnimatorControllerParameterType::Bool)) p->b = value;
}

bool Animator::GetBool(std::string_view name) const {
    const Param* p = Lookup(name, AnimatorControllerParameterType::Bool);
    return p && p->b;
}

void Animator::SetFloat(std::string_view name, float value) {
    if (Param* p = Lookup(name, AnimatorControllerParameterType::Float)) {
        p->f = value;
        // The damping speed is dropped with the old value; a later damped call then starts from
        // rest.
        p->velocity = 0;
    }
}

void Animator::SetFloat(std::string_view name, float value, float dampTime, float deltaTime) {
    Param* p = Lookup(name, AnimatorControllerParameterType::Float);
    if (!p) return;
    if (dampTime <= 0) {
        p->f = value;
        p->velocity = 0;
        return;
    }
    // The velocity is kept in the parameter between calls, so the motion stays smooth when this is
    // called every frame with a changing target.
    p->f = Mathf::SmoothDamp(p->f, value, p->velocity, dampTime, deltaTime);
}

float Animator::GetFloat(std::string_view name) const {
    const Param* p = Lookup(name, AnimatorControllerParameterType::Float);
    return p ? p->f : 0.0f;
}

void Animator::SetInteger(std::string_view name, int value) {
    if (Param* p = Lookup(name, AnimatorControllerParameterType::Int)) p->i = value;
}

int Animator::GetInteger(std::string_view name) const {
    const Param* p = Lookup(name, AnimatorControllerParameterType::Int);
    return p ? p->i : 0;
}

void Animator::SetTrigger(std::string_view name) {
    if (Param* p = Lookup(name, AnimatorControllerParameterType::Trigger)) p->b = true;
}

void Animator::ResetTrigger(std::string_view name) {
    if (Param* p = Lookup(name, AnimatorControllerParameterType::Trigger)) p->b = false;
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layerIndex) const {
    if (layerIndex < 0 || layerIndex >= layerCount()) {
        WarnOnce("#layer" + std::to_string(layerIndex), "layer " + std::to_string(layerIndex) + " does not exist (" +
                                                            std::to_string(layerCount()) + " layers)");
        return {};
    }
    const Layer& l = layers_[static_cast<std::size_t>(layerIndex)];
    // A layer without states gives an empty info without a warning.
    if (l.states.empty()) return {};
    const AnimatorState& s = l.states[static_cast<std::size_t>(l.current)];
    // The length is the state's own, not divided by any speed: a 2 s state at speed 2 reports 2
    // but plays in 1 s. The normalized time is not wrapped, so 2.25 in a looping state means a
    // quarter into the third pass.
    return {s.name, l.name, s.length, l.normalizedTime, s.speed, s.loop};
}

std::string Animator::GetLayerName(int layerIndex) const {
    if (layerIndex < 0 || layerIndex >= layerCount()) return {};
    return layers_[static_cast<std::size_t>(layerIndex)].name;
}

int Animator::GetLayerIndex(std::string_view layerName) const {
    for (std::size_t i = 0; i < layers_.size(); ++i)
        if (layers_[i].name == layerName) return static_cast<int>(i);
    return -1;
}

// Playing the current state again restarts it. No conditions are checked and waiting triggers stay
// set.
void Animator::Play(std::string_view stateName, int layer, float normalizedTime) {
    for (std::size_t i = 0; i < layers_.size(); ++i) {
        if (layer >= 0 && static_cast<int>(i) != layer) continue;
        const int s = StateIndex(layers_[i].states, stateName);
        if (s < 0) continue;
        layers_[i].current = s;
        layers_[i].normalizedTime = normalizedTime;
        return;
    }
    WarnOnce("#state" + std::string(stateName), "state '" + std::string(stateName) + "' does not exist" +
                                                    (layer >= 0 ? " on layer " + std::to_string(layer) : ""));
}

// A condition whose mode does not suit the parameter's type is false, even NotEqual on a Bool.
// Ints are compared as floats because the threshold is one.
bool Animator::Holds(const Condition& c) const {
    if (c.param < 0) return false;
    const Param& p = params_[static_cast<std::size_t>(c.param)];
    const float v = p.type == AnimatorControllerParameterType::Int ? static_cast<float>(p.i) : p.f;
    switch (c.mode) {
        case AnimatorConditionMode::If:
            return IsBoolLike(p.type) && p.b;
        case AnimatorConditionMode::IfNot:
            return IsBoolLike(p.type) && !p.b;
        case AnimatorConditionMode::Greater:
            return !IsBoolLike(p.type) && v > c.threshold;
        case AnimatorConditionMode::Less:
            return !IsBoolLike(p.type) && v < c.threshold;
        case AnimatorConditionMode::Equals:
            return !IsBoolLike(p.type) && v == c.threshold;
        case AnimatorConditionMode::NotEqual:
            return !IsBoolLike(p.type) && v != c.threshold;
    }
    return false;
}

// `before` is the layer's time ahead of this advance, needed to see whether the exit time was
// crossed just now.
bool Animator::ExitReached(const Layer& l, const Transition& t, float before) const {
    if (!t.hasExitTime) return true;
    const float now = l.normalizedTime;
    const AnimatorState& s = l.states[static_cast<std::size_t>(l.current)];
    // A looping state passes an exit time below 1 once per loop; otherwise once reached it stays reached.
    if (!s.loop || t.exitTime >= 1.0f) return now >= t.exitTime;
    // With exit time 0.9, going from 1.85 to 1.95 raises the floor from 0 to 1, so the second pass
    // counts. The first test covers a start exactly on 0.9, where the floor does not change. If
    // the conditions fail at that moment, the transition waits for the next loop.
    return (before <= t.exitTime && now >= t.exitTime) ||
           std::floor(now - t.exitTime) > std::floor(before - t.exitTime);
}

// The first pass tries any-state transitions, the second those of the current state; within a pass
// the declared order decides. A transition without conditions or exit time is taken at once.
bool Animator::TryTransition(Layer& l, float before) {
    for (int pass = 0; pass < 2; ++pass)
        for (const Transition& t : l.transitions) {
            const bool any = t.from < 0;
            // An any-state transition into the current state is skipped, or a Bool that stays true
            // would restart that state on every advance.
            if (pass == 0 ? (!any || t.to == l.current) : (any || t.from != l.current)) continue;
            if (!ExitReached(l, t, before)) continue;
            bool ok = true;
            for (const Condition& c : t.conditions) ok = ok && Holds(c);
            if (!ok) continue;
            // Triggers are cleared only once the whole transition holds, so a failed attempt does
            // not use them up. As parameters are shared, a later layer no longer sees a trigger
            // that an earlier one took in the same Update. Indices of -1 cannot get here, because
            // Holds refuses them.
            for (const Condition& c : t.conditions)
                if (Param& p = params_[static_cast<std::size_t>(c.param)];
                    p.type == AnimatorControllerParameterType::Trigger)
                    p.b = false;
            l.current = t.to;
            // Time left over beyond the exit point is not carried into the new state.
            l.normalizedTime = 0;
            return true;
        }
    return false;
}

void Animator::Update(float deltaTime) {
    if (!isActiveAndEnabled()) return;
    for (Layer& l : layers_) {
        if (l.states.empty()) continue;
        const AnimatorState& s = l.states[static_cast<std::size_t>(l.current)];
        const float before = l.normalizedTime;
        // A state without length has played in full as soon as it is entered.
        l.normalizedTime = s.length > 0 ? before + deltaTime * speed_ * s.speed / s.length : 1.0f;
        // Events are collected before the transition, while the layer is still in the state that
        // played; afterwards the times would be matched against the wrong state's events.
        if (!s.events.empty()) CollectEvents(static_cast<int>(&l - layers_.data()), before, l.normalizedTime);
        TryTransition(l, before);
    }
}

void Animator::CollectEvents(int layer, float before, float now) {
    // The advance covers [before, now): a moment at its start fires, one at its end waits for
    // the next advance, so consecutive advances never fire the same pass twice.
    if (!(now > before)) return;
    const Layer& l = layers_[static_cast<std::size_t>(layer)];
    const AnimatorState& s = l.states[static_cast<std::size_t>(l.current)];
    for (std::size_t e = 0; e < s.events.size(); ++e) {
        const float t = s.events[e].normalizedTime;
        bool passed;
        if (s.loop) {
            // The first pass k + t at or after `before`.
            const float k = std::ceil(before - t);
            passed = k + t < now;
        } else {
            // The time of a state that does not loop runs on past 1, so an event at exactly 1
            // fires with the advance that leaves 1 behind.
            passed = before <= t && t < now;
        }
        if (passed) fired_.push_back({layer, l.current, static_cast<int>(e)});
    }
}

void Animator::DispatchEvents() {
    if (fired_.empty()) return;
    // Game code runs below and may change this animator (a new controller, switched off): the
    // list is walked by index and each entry checked against the data as it is now.
    for (std::size_t i = 0; i < fired_.size() && isActiveAndEnabled(); ++i) {
        const FiredEvent f = fired_[i];
        if (f.layer >= layerCount()) continue;
        const Layer& l = layers_[static_cast<std::size_t>(f.layer)];
        if (f.state >= static_cast<int>(l.states.size())) continue;
        const AnimatorState& s = l.states[static_cast<std::size_t>(f.state)];
        if (f.event >= static_cast<int>(s.events.size())) continue;
        const std::string& fn = s.events[static_cast<std::size_t>(f.event)].functionName;
        bool answered = false;
        const auto& comps = gameObject().components();
        for (std::size_t c = 0; c < comps.size(); ++c) {
            auto* mb = dynamic_cast<MonoBehaviour*>(comps[c].get());
            // The call stands left of the || so that every switched-on component is asked; the
            // other way round, the first answer would silence the rest.
            if (mb && mb->isActiveAndEnabled()) answered = mb->CallMethod(fn) || answered;
        }
        if (!answered)
            WarnOnce("#event" + fn,
                     "no switched-on component answers the animation event '" + fn + "' of state '" + s.name + "'");
    }
    // When a called method switches the animator off, the loop ends early and the remaining events
    // are lost, not kept for later.
    fired_.clear();
}

}  // namespace engine
