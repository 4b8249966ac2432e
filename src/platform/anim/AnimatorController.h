// The plain data behind an animator: its parameters and, per layer, a small state machine.
// States have a name and a length in seconds; transitions are taken when their conditions hold
// (a trigger or bool set, an int or float compared with a threshold) and, if they have an exit
// time, once the state has played that fraction of its length. Built in code:
//
//   auto c = std::make_shared<AnimatorController>();
//   c->AddTrigger("Jump");
//   auto& base = c->AddLayer("Base");
//   base.AddState("Idle", 1.0f);
//   base.AddState("Jump", 0.8f, /*loop=*/false);
//   base.AddTransition("Idle", "Jump").When(AnimatorConditionMode::If, "Jump");
//   base.AddTransition("Jump", "Idle").WithExitTime(1.0f);
//
//   base.AddState("Bite", 0.5f, false).AddEvent(0.4f, "Hit");  // calls Hit 0.2 s in
//
// References returned by the Add functions are valid until the next Add on the same object.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class AnimatorControllerParameterType { Float, Int, Bool, Trigger };
const char* ToString(AnimatorControllerParameterType t);

struct AnimatorControllerParameter {
    std::string name;
    AnimatorControllerParameterType type = AnimatorControllerParameterType::Bool;
    float defaultFloat = 0;
    int defaultInt = 0;
    bool defaultBool = false;
};

enum class AnimatorConditionMode {
    If,        // bool or trigger set
    IfNot,     // bool clear
    Greater,   // float or int above threshold
    Less,      // float or int below threshold
    Equals,    // int equal to threshold
    NotEqual,  // int not equal to threshold
};

struct AnimatorCondition {
    AnimatorConditionMode mode = AnimatorConditionMode::If;
    std::string parameter;
    float threshold = 0;
};

struct AnimatorStateTransition {
    std::string sourceState;  // ignored when fromAnyState
    bool fromAnyState = false;
    std::string destinationState;
    std::vector<AnimatorCondition> conditions;  // all must hold
    bool hasExitTime = false;
    float exitTime = 1.0f;  // normalised time of the source state (1 = one full length)

    AnimatorStateTransition& When(AnimatorConditionMode mode, std::string parameter, float threshold = 0) {
        conditions.push_back({mode, std::move(parameter), threshold});
        return *this;
    }
    AnimatorStateTransition& WithExitTime(float normalizedTime) {
        hasExitTime = true;
        exitTime = normalizedTime;
        return *this;
    }
};

// A function called on the animator's object when its state's clip passes a moment: the
// method registered under `functionName` (MonoBehaviour::RegisterMethod) on each component of
// that object that has one.
struct AnimationEvent {
    float normalizedTime = 0;  // fraction of the clip, 0..1
    std::string functionName;
};

struct AnimatorState {
    std::string name;
    float length = 1.0f;  // seconds at speed 1
    bool loop = true;
    float speed = 1.0f;
    // Each fires once per pass of the clip (every loop of a looping state, once for the rest).
    std::vector<AnimationEvent> events;

    AnimatorState& AddEvent(float normalizedTime, std::string functionName) {
        events.push_back({normalizedTime, std::move(functionName)});
        return *this;
    }
};

struct AnimatorControllerLayer {
    std::string name;
    std::vector<AnimatorState> states;
    std::string defaultState;  // empty: the first state
    // Tried in order each update: the any-state ones first (never into the state that is already
    // current), then those of the current state. One transition per layer per update.
    std::vector<AnimatorStateTransition> transitions;

    AnimatorState& AddState(std::string stateName, float lengthSeconds, bool loop = true);
    AnimatorStateTransition& AddTransition(std::string from, std::string to);
    AnimatorStateTransition& AddAnyStateTransition(std::string to);
    const AnimatorState* FindState(std::string_view stateName) const;
};

class AnimatorController {
public:
    std::string name;
    std::vector<AnimatorControllerParameter> parameters;
    std::vector<AnimatorControllerLayer> layers;

    AnimatorController& AddFloat(std::string paramName, float defaultValue = 0);
    AnimatorController& AddInt(std::string paramName, int defaultValue = 0);
    AnimatorController& AddBool(std::string paramName, bool defaultValue = false);
    AnimatorController& AddTrigger(std::string paramName);
    AnimatorControllerLayer& AddLayer(std::string layerName);

    const AnimatorControllerParameter* FindParameter(std::string_view paramName) const;
    // What is wrong with the data (unknown states or parameters, empty layers), one line each.
    std::vector<std::string> Validate() const;
};

}  // namespace engine
