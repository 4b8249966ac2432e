// Entrance and idle motion for a UI element without code: fade, scale, move, rotate and a
// typewriter text, each switched on by its own flag. All switched-on effects start together on
// enable (playOnEnable) or click (playOnClick), after startDelay, in game time or, with
// ignoreTimeScale, real time. Disabling stops them and puts back the position (Move only),
// scale, rotation, alpha and text the element had when it woke. Does its own interpolation.
#pragma once

#include <string>

#include "platform/core/Math.h"
#include "platform/core/MonoBehaviour.h"
#include "platform/core/Object.h"
#include "platform/tween/AnimationCurve.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/PointerEvents.h"
#include "platform/ui/TMP_Text.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiEvent.h"

enum class AnimationType { None = 0, Fade = 1, Scale = 2, Move = 3, Rotate = 4, TypingText = 5 };
enum class TextComponentType { None = 0, PlainText = 1, RichText = 2 };

class BrimUiAnimator : public engine::MonoBehaviour, public engine::IPointerClickHandler {
public:
    AnimationType animationType = AnimationType::None;  // Move: the position is restored on disable
    bool playOnEnable = false;
    bool playOnClick = false;
    bool ignoreTimeScale = false;           // real time for every wait and step
    float startDelay = 0.0f;                // seconds before each effect begins
    engine::UiEvent<> onAnimationComplete;  // a non-looping effect ended

    bool fadeIn = false, fadeOut = false;
    float fadeDuration = 1.0f;  // seconds
    engine::AnimationCurve fadeCurve = engine::AnimationCurve::Linear(0, 0, 1, 1);
    bool loopFade = false;
    float fadeFrom = 0.0f, fadeTo = 1.0f;  // alpha

    bool scaleUp = false, scaleDown = false;
    float scaleDuration = 1.0f;
    engine::AnimationCurve scaleCurve = engine::AnimationCurve::Linear(0, 0, 1, 1);
    bool loopScale = false;
    engine::Vector3 scaleFrom{0, 0, 0}, scaleTo{1, 1, 1};  // local scale

    bool move = false;
    float moveDuration = 1.0f;
    engine::AnimationCurve moveCurve = engine::AnimationCurve::Linear(0, 0, 1, 1);
    bool loopMove = false;
    engine::Vector3 moveFrom{0, 0, 0}, moveTo{0, 0, 0};  // local position

    bool rotate = false;
    float rotateDuration = 1.0f;
    engine::AnimationCurve rotateCurve = engine::AnimationCurve::Linear(0, 0, 1, 1);
    bool loopRotate = false;
    engine::Vector3 rotateFrom{0, 0, 0}, rotateTo{0, 0, 0};  // local Euler angles, degrees

    bool enableTypingEffect = false;
    TextComponentType textComponentType = TextComponentType::None;
    std::string textFrom, textTo;
    float typingSpeed = 0.05f;  // seconds between two typed characters
    bool loopTyping = false;

    void PlayAllAnimations();
    void OnPointerClick(engine::PointerEventData& eventData) override;

    engine::Routine Fade(float from, float to, float duration, engine::AnimationCurve curve, bool loop);
    engine::Routine Scale(engine::Vector3 from, engine::Vector3 to, float duration, engine::AnimationCurve curve,
                          bool loop);
    engine::Routine Move(engine::Vector3 from, engine::Vector3 to, float duration, engine::AnimationCurve curve,
                         bool loop);
    engine::Routine Rotate(engine::Vector3 from, engine::Vector3 to, float duration, engine::AnimationCurve curve,
                           bool loop);
    engine::Routine TypeText(std::string from, std::string to, float speed, bool loop);

    // On the canvas group if there is one, else on the image's colour, else nowhere.
    void SetAlpha(float a);
    // A wait of that many seconds, real time with ignoreTimeScale, else game time.
    engine::Routine GetDelay(float seconds);

    float StartDelay() const { return startDelay; }
    void SetStartDelay(float v) { startDelay = v; }
    bool LoopFade() const { return loopFade; }
    void SetLoopFade(bool v) { loopFade = v; }
    bool LoopScale() const { return loopScale; }
    void SetLoopScale(bool v) { loopScale = v; }
    bool LoopMove() const { return loopMove; }
    void SetLoopMove(bool v) { loopMove = v; }
    bool LoopRotate() const { return loopRotate; }
    void SetLoopRotate(bool v) { loopRotate = v; }
    bool LoopTyping() const { return loopTyping; }
    void SetLoopTyping(bool v) { loopTyping = v; }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    // Runs from -> to (p = 0 -> 1 through the curve), ping-ponging when looping.
    template <class Apply>
    engine::Routine Interpolate(const char* effect, float duration, engine::AnimationCurve curve, bool loop,
                                Apply apply);
    float FrameTime() const;
    void ShowText(const std::string& s);

    // Safe references: the element's other components may go first when it is destroyed.
    engine::Ref<engine::Text> _uiText;
    engine::Ref<engine::TMP_Text> _richText;
    engine::Ref<engine::CanvasGroup> _canvasGroup;
    engine::Ref<engine::Image> _image;
    engine::Vector3 _initialPosition, _initialScale{1, 1, 1};
    engine::Quaternion _initialRotation;
    float _initialAlpha = 0.0f;
    std::string _initialText;
};
