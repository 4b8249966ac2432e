/*
 * Drives a UI element's motion with coroutines. Awake records the resting state and finds the
 * components, PlayAllAnimations starts a coroutine for each flag that is set, and OnDisable stops
 * them and restores from that record. Fade, Scale, Move and Rotate wait out the start delay, then
 * hand Interpolate a small function that turns progress into a property value; TypeText runs its
 * own loop over text prefixes. Effects end independently, so onAnimationComplete can fire several
 * times for one play.
 */
#include "game_flow/BrimUiAnimator.h"

#include <algorithm>
#include <vector>

#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"

using engine::Routine;
using engine::Vector3;

// Must run before any effect changes the element, since these values are what OnDisable puts back.
// textComponentType decides which text component is looked up, so at most one of the two text
// references is set.
void BrimUiAnimator::Awake() {
    _initialPosition = transform().localPosition();
    _initialScale = transform().localScale();
    _initialRotation = transform().localRotation();
    if (textComponentType == TextComponentType::RichText) {
        _richText = GetComponent<engine::TMP_Text>();
        if (_richText) _initialText = _richText->text();
    } else if (textComponentType == TextComponentType::PlainText) {
        _uiText = GetComponent<engine::Text>();
        if (_uiText) _initialText = _uiText->text();
    }
    _canvasGroup = GetComponent<engine::CanvasGroup>();
    _image = GetComponent<engine::Image>();
    // Same precedence as SetAlpha, so the alpha recorded here goes back to the component it came
    // from.
    if (_canvasGroup)
        _initialAlpha = _canvasGroup->alpha();
    else if (_image)
        _initialAlpha = _image->color.a;
}

void BrimUiAnimator::OnEnable() {
    if (playOnEnable) PlayAllAnimations();
}

void BrimUiAnimator::OnPointerClick(engine::PointerEventData& /*eventData*/) {
    if (playOnClick) PlayAllAnimations();
}

void BrimUiAnimator::OnDisable() {
    // Comes before the restoring, so that no running effect can write over the restored values.
    StopAllCoroutines();
    if (animationType == AnimationType::Move) transform().SetLocalPosition(_initialPosition);
    transform().SetLocalScale(_initialScale);
    transform().SetLocalRotation(_initialRotation);
    SetAlpha(_initialAlpha);
    if (_uiText)
        _uiText->SetText(_initialText);
    else if (_richText)
        _richText->SetText(_initialText);
}

void BrimUiAnimator::PlayAllAnimations() {
    if (fadeIn) StartCoroutine(Fade(fadeFrom, fadeTo, fadeDuration, fadeCurve, loopFade));
    if (fadeOut) StartCoroutine(Fade(fadeTo, fadeFrom, fadeDuration, fadeCurve, loopFade));
    if (scaleUp) StartCoroutine(Scale(scaleFrom, scaleTo, scaleDuration, scaleCurve, loopScale));
    if (scaleDown) StartCoroutine(Scale(scaleTo, scaleFrom, scaleDuration, scaleCurve, loopScale));
    if (move) StartCoroutine(Move(moveFrom, moveTo, moveDuration, moveCurve, loopMove));
    if (rotate) StartCoroutine(Rotate(rotateFrom, rotateTo, rotateDuration, rotateCurve, loopRotate));
    if (enableTypingEffect) StartCoroutine(TypeText(textFrom, textTo, typingSpeed, loopTyping));
}

// Asked again on every step, so a change of ignoreTimeScale takes effect in the middle of an
// effect.
float BrimUiAnimator::FrameTime() const {
    return ignoreTimeScale ? engine::Time::unscaledDeltaTime() : engine::Time::deltaTime();
}

Routine BrimUiAnimator::GetDelay(float seconds) {
    // A negative delay counts as 0.
    seconds = std::max(0.0f, seconds);
    if (ignoreTimeScale)
        co_await engine::WaitForSecondsRealtime{seconds};
    else
        co_await engine::WaitForSeconds{seconds};
}

// The curve and the callable are taken by value because the coroutine keeps using them over many
// frames, when a caller's temporaries are long gone.
template <class Apply>
Routine BrimUiAnimator::Interpolate(const char* effect, float duration, engine::AnimationCurve curve, bool loop,
                                    Apply apply) {
    bool forward = true;
    bool warned = false;
    // Frame times are floats whose rounding, summed in float, leaves t just short of the
    // duration on the frame that completes it; summed in double, with 10 microseconds of slack,
    // the effect ends on that frame.
    constexpr double kEndSlack = 1e-5;
    for (;;) {
        double t = 0;
        bool waited = false;
        // With a duration of 0.1 s, frames of 0.04 s and a linear curve, the loop applies 0, 0.4
        // and 0.8, and the line after it applies 1. A duration of 0 or less skips the loop, so the
        // division is never reached.
        while (t + kEndSlack < duration) {
            float c = engine::Mathf::Clamp01(curve.Evaluate(static_cast<float>(t / duration)));
            // The way back mirrors the value, not the time: where the curve gives 0.25, a backward
            // pass applies 0.75.
            apply(forward ? c : 1 - c);
            t += FrameTime();
            waited = true;
            co_await engine::NextFrame{};
        }
        // Lands exactly on the end value, whatever the curve's last key or the last frame's
        // length.
        apply(forward ? 1.0f : 0.0f);
        if (!loop) {
            onAnimationComplete.Invoke();
            co_return;
        }
        forward = !forward;
        if (!waited) {
            // Without time to spend, a ping-pong would never leave the frame: one pass per frame.
            if (!warned) {
                engine::Debug::LogWarning("[" + gameObject().name() + "] " + effect +
                                          ": a looping effect needs a duration above 0; each pass takes one frame");
                warned = true;
            }
            co_await engine::NextFrame{};
        }
    }
}

Routine BrimUiAnimator::Fade(float from, float to, float duration, engine::AnimationCurve curve, bool loop) {
    co_await GetDelay(startDelay);
    // Tested after the delay, so a component that went away during the wait is noticed too.
    if (!_canvasGroup && !_image) {
        engine::Debug::LogError("[" + gameObject().name() + "] Fade Error: No CanvasGroup or Image found.");
        co_return;
    }
    co_await Interpolate("Fade", duration, std::move(curve), loop,
                         [this, from, to](float p) { SetAlpha(from + (to - from) * p); });
}

Routine BrimUiAnimator::Scale(Vector3 from, Vector3 to, float duration, engine::AnimationCurve curve, bool loop) {
    co_await GetDelay(startDelay);
    co_await Interpolate("Scale", duration, std::move(curve), loop,
                         [this, from, to](float p) { transform().SetLocalScale(from + (to - from) * p); });
}

Routine BrimUiAnimator::Move(Vector3 from, Vector3 to, float duration, engine::AnimationCurve curve, bool loop) {
    co_await GetDelay(startDelay);
    co_await Interpolate("Move", duration, std::move(curve), loop,
                         [this, from, to](float p) { transform().SetLocalPosition(from + (to - from) * p); });
}

Routine BrimUiAnimator::Rotate(Vector3 from, Vector3 to, float duration, engine::AnimationCurve curve, bool loop) {
    co_await GetDelay(startDelay);
    co_await Interpolate("Rotate", duration, std::move(curve), loop, [this, from, to](float p) {
        // Blends the angles and converts afterwards, so turns of 180 degrees and more survive:
        // from 0 to 360 passes through 180 at p = 0.5, while blending the two equal end rotations
        // would not move.
        transform().SetLocalRotation(engine::Quaternion::Euler(from + (to - from) * p));
    });
}

void BrimUiAnimator::ShowText(const std::string& s) {
    if (_uiText)
        _uiText->SetText(s);
    else if (_richText)
        _richText->SetText(s);
}

// Shows the starting text at once, during the start delay; the first prefix, which is empty, then
// clears it. A wait follows every prefix, the last included: "cat" at 0.05 s has four prefixes and
// completes 0.2 s or slightly more after the delay.
Routine BrimUiAnimator::TypeText(std::string from, std::string to, float speed, bool loop) {
    if (!_uiText && !_richText) {
        engine::Debug::LogError("[" + gameObject().name() + "] Typing Error: No text component found.");
        co_return;
    }
    // Prefix lengths at character boundaries, so a multi-byte character is never cut in half.
    std::vector<std::size_t> prefixes{0};
    // A boundary is the end of the text or a byte that is not a UTF-8 continuation byte
    // (10xxxxxx). A one-byte letter followed by a two-byte one gives the prefixes 0, 1 and 3; an
    // empty text leaves just 0.
    for (std::size_t i = 1; i <= to.size(); ++i)
        if (i == to.size() || (static_cast<unsigned char>(to[i]) & 0xC0) != 0x80) prefixes.push_back(i);
    ShowText(from);
    co_await GetDelay(startDelay);
    for (;;) {
        for (std::size_t n : prefixes) {
            ShowText(to.substr(0, n));
            co_await GetDelay(speed);
        }
        if (!loop) {
            onAnimationComplete.Invoke();
            co_return;
        }
        co_await GetDelay(0.5f);
    }
}

void BrimUiAnimator::SetAlpha(float a) {
    if (_canvasGroup)
        _canvasGroup->SetAlpha(a);
    else if (_image)
        _image->color.a = a;
}
