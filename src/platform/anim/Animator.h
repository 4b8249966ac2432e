// Plays an AnimatorController: holds its parameter values and the current state of each layer,
// and advances them on game time once per frame, after the game's per-frame steps (see
// AnimatorSystem). Switching the animator off freezes it where it is: states, times and
// parameters are kept and it carries on from there when switched on again. Parameters set while
// it is off are kept too. An unknown parameter, or one of another type, is one warning per name
// and is otherwise ignored (reads give false or 0).
//
// Animation events: a state's events (AnimatorState::events) fire when its clip passes their
// normalized time, once per pass (a looping state's every loop; at most once per event in one
// frame's advance), and never while the animator is off or game time stands still. The
// animator system calls them after every animator has advanced, on the animator's own object:
// the method registered under the event's name on each switched-on component that has one. An
// event that no component answers is one warning per name.
#pragma once

#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/AnimatorController.h"
#include "platform/anim/AnimatorStateInfo.h"
#include "platform/core/Component.h"

namespace engine {

class Animator final : public Behaviour {
public:
    // Resets the parameters to the controller's defaults and every layer to its default state.
    // Problems in the controller's data are error lines; the broken transitions are dropped.
    void SetRuntimeAnimatorController(std::shared_ptr<const AnimatorController> controller);
    const std::shared_ptr<const AnimatorController>& runtimeAnimatorController() const { return controller_; }

    void SetBool(std::string_view name, bool value);
    bool GetBool(std::string_view name) const;
    void SetFloat(std::string_view name, float value);
    // Moves the float towards `value` like a critically damped spring that settles in about
    // dampTime seconds, advanced by deltaTime seconds (normally this frame's game time).
    void SetFloat(std::string_view name, float value, float dampTime, float deltaTime);
    float GetFloat(std::string_view name) const;
    void SetInteger(std::string_view name, int value);
    int GetInteger(std::string_view name) const;
    // A trigger stays set until a transition uses it (which clears it) or it is reset.
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);

    // An unknown layer is an error line (once per index) and gives an empty info.
    AnimatorStateInfo GetCurrentAnimatorStateInfo(int layerIndex) const;
    int layerCount() const { return static_cast<int>(layers_.size()); }
    std::string GetLayerName(int layerIndex) const;
    int GetLayerIndex(std::string_view layerName) const;  // -1 when absent
    // Jumps to a state at once; layer -1 means the first layer that has it.
    void Play(std::string_view stateName, int layer = -1, float normalizedTime = 0);

    // Multiplies the speed of every state; 0 holds the animation without switching it off.
    float speed() const { return speed_; }
    void SetSpeed(float s) { speed_ = s; }

    // Advances the layers by deltaTime seconds, then takes at most one transition per layer.
    // Does nothing while the animator is off.
    // Events whose moment this advance passed are kept for DispatchEvents.
    void Update(float deltaTime);
    // Calls the events the last Update passed, then forgets them; nothing while the animator is
    // off. The animator system calls this after all animators have advanced.
    void DispatchEvents();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    struct Param {
        std::string name;
        AnimatorControllerParameterType type;
        float f = 0;
        int i = 0;
        bool b = false;
        float velocity = 0;  // of the float's damping, units per second
    };
    struct Condition {
        AnimatorConditionMode mode;
        int param;  // -1: unknown, never holds
        float threshold;
    };
    struct Transition {
        int from;  // -1: any state
        int to;
        std::vector<Condition> conditions;
        bool hasExitTime;
        float exitTime;
    };
    struct FiredEvent {
        int layer, state, event;
    };
    struct Layer {
        std::string name;
        std::vector<AnimatorState> states;
        std::vector<Transition> transitions;
        int current = 0;
        float normalizedTime = 0;
    };

    Param* Find(std::string_view name, AnimatorControllerParameterType type) const;
    // Find, or one warning per name saying why the call is ignored.
    Param* Lookup(std::string_view name, AnimatorControllerParameterType type) const;
    void WarnOnce(const std::string& key, const std::string& message) const;
    bool Holds(const Condition& c) const;
    bool ExitReached(const Layer& l, const Transition& t, float before) const;
    bool TryTransition(Layer& l, float before);
    void CollectEvents(int layer, float before, float now);

    std::shared_ptr<const AnimatorController> controller_;
    mutable std::vector<Param> params_;
    std::vector<Layer> layers_;
    std::vector<FiredEvent> fired_;  // capacity: every event of the controller, reserved once
    float speed_ = 1;
    mutable std::set<std::string, std::less<>> warned_;
};

}  // namespace engine
