/*
 * Builds the data of an animator by appending to plain vectors, and looks entries up by name.
 * Transitions, conditions and the default state refer to states and parameters by name only, so a
 * graph can be put together in any order and may be incomplete on the way. The Add functions
 * accept whatever they are given; Validate walks the finished data and reports broken references
 * as text. Lookups are linear and return the first match.
 */
#include "platform/anim/AnimatorController.h"

#include <algorithm>

namespace engine {

const char* ToString(AnimatorControllerParameterType t) {
    switch (t) {
        case AnimatorControllerParameterType::Float:
            return "Float";
        case AnimatorControllerParameterType::Int:
            return "Int";
        case AnimatorControllerParameterType::Bool:
            return "Bool";
        case AnimatorControllerParameterType::Trigger:
            return "Trigger";
    }
    // Reached only by a value outside the enumeration, such as one cast from an integer.
    return "?";
}

// Speed and events keep their defaults and are set through the returned reference. A second state
// of the same name is appended too, but FindState keeps returning the first.
AnimatorState& AnimatorControllerLayer::AddState(std::string stateName, float lengthSeconds, bool loop) {
    AnimatorState s;
    s.name = std::move(stateName);
    s.length = lengthSeconds;
    s.loop = loop;
    states.push_back(std::move(s));
    return states.back();
}

AnimatorStateTransition& AnimatorControllerLayer::AddTransition(std::string from, std::string to) {
    AnimatorStateTransition t;
    t.sourceState = std::move(from);
    t.destinationState = std::move(to);
    transitions.push_back(std::move(t));
    return transitions.back();
}

AnimatorStateTransition& AnimatorControllerLayer::AddAnyStateTransition(std::string to) {
    AnimatorStateTransition t;
    // With this flag set, sourceState stays empty and Validate skips the source check.
    t.fromAnyState = true;
    t.destinationState = std::move(to);
    transitions.push_back(std::move(t));
    return transitions.back();
}

// Matches the exact, case-sensitive name. The pointer leads into `states`, so it dangles once that
// vector reallocates; null means no match.
const AnimatorState* AnimatorControllerLayer::FindState(std::string_view stateName) const {
    auto it = std::find_if(states.begin(), states.end(), [&](const AnimatorState& s) { return s.name == stateName; });
    return it == states.end() ? nullptr : &*it;
}

namespace {
// Shared by the typed Add functions. It leaves the new parameter last in the vector, which is why
// callers can set its default through parameters.back().
AnimatorController& Add(AnimatorController& c, std::string name, AnimatorControllerParameterType type) {
    AnimatorControllerParameter p;
    p.name = std::move(name);
    p.type = type;
    c.parameters.push_back(std::move(p));
    return c;
}
}  // namespace

AnimatorController& AnimatorController::AddFloat(std::string paramName, float defaultValue) {
    Add(*this, std::move(paramName), AnimatorControllerParameterType::Float).parameters.back().defaultFloat =
        defaultValue;
    return *this;
}

AnimatorController& AnimatorController::AddInt(std::string paramName, int defaultValue) {
    Add(*this, std::move(paramName), AnimatorControllerParameterType::Int).parameters.back().defaultInt = defaultValue;
    return *this;
}

AnimatorController& AnimatorController::AddBool(std::string paramName, bool defaultValue) {
    Add(*this, std::move(paramName), AnimatorControllerParameterType::Bool).parameters.back().defaultBool =
        defaultValue;
    return *this;
}

AnimatorController& AnimatorController::AddTrigger(std::string paramName) {
    return Add(*this, std::move(paramName), AnimatorControllerParameterType::Trigger);
}

AnimatorControllerLayer& AnimatorController::AddLayer(std::string layerName) {
    AnimatorControllerLayer l;
    l.name = std::move(layerName);
    layers.push_back(std::move(l));
    return layers.back();
}

const AnimatorControllerParameter* AnimatorController::FindParameter(std::string_view paramName) const {
    auto it = std::find_if(parameters.begin(), parameters.end(),
                           [&](const AnimatorControllerParameter& p) { return p.name == paramName; });
    return it == parameters.end() ? nullptr : &*it;
}

// Gathers all findings instead of stopping at the first and changes nothing; an empty result means
// every check here passed.
std::vector<std::string> AnimatorController::Validate() const {
    std::vector<std::string> problems;
    // Compares each parameter with the earlier ones only, so a pair is reported once. A name
    // declared three times gives three lines: one at the second, two at the third.
    for (std::size_t i = 0; i < parameters.size(); ++i)
        for (std::size_t k = 0; k < i; ++k)
            if (parameters[i].name == parameters[k].name)
                problems.push_back("parameter '" + parameters[i].name + "' is declared twice");
    for (const AnimatorControllerLayer& l : layers) {
        const std::string where = "layer '" + l.name + "': ";
        if (l.states.empty()) problems.push_back(where + "has no states");
        // An empty default is legal, so only a given name is looked up.
        if (!l.defaultState.empty() && !l.FindState(l.defaultState))
            problems.push_back(where + "default state '" + l.defaultState + "' does not exist");
        for (const AnimatorState& s : l.states) {
            // Written as a negation so that NaN, for which every comparison is false, is reported
            // as well. Zero passes.
            if (!(s.length >= 0)) problems.push_back(where + "state '" + s.name + "' has a negative length");
            for (const AnimationEvent& e : s.events) {
                if (e.functionName.empty())
                    problems.push_back(where + "state '" + s.name + "' has an event without a function");
                // Both ends are allowed: 0 and 1 pass, while 1.2 and NaN are reported.
                if (!(e.normalizedTime >= 0 && e.normalizedTime <= 1))
                    problems.push_back(where + "state '" + s.name + "': event '" + e.functionName +
                                       "' lies outside its clip (normalized time " + std::to_string(e.normalizedTime) +
                                       ", 0..1)");
            }
        }
        for (const AnimatorStateTransition& t : l.transitions) {
            const std::string from = t.fromAnyState ? "Any State" : t.sourceState;
            const std::string what = where + "transition " + from + " -> " + t.destinationState + ": ";
            // States are looked up in this layer alone, so a state of another layer counts as
            // unknown. Parameters, below, belong to the whole controller.
            if (!t.fromAnyState && !l.FindState(t.sourceState)) problems.push_back(what + "unknown source state");
            if (!l.FindState(t.destinationState)) problems.push_back(what + "unknown destination state");
            for (const AnimatorCondition& c : t.conditions)
                if (!FindParameter(c.parameter)) problems.push_back(what + "unknown parameter '" + c.parameter + "'");
        }
    }
    return problems;
}

}  // namespace engine
