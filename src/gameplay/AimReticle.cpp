#include "gameplay/AimReticle.h"

#include "gameplay/PlayerGrabRaycast.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

void AimReticle::LateUpdate() {
    if (!mark) return;
    PlayerGrabRaycast* grab = PlayerGrabRaycast::instance.Get();
    // Off while the hand is full: the throw goes along the view, and the grab button is gone.
    const bool shown = grab && grab->isActiveAndEnabled() && !grab->isHolding;
    const bool aimed = shown && grab->detectedObject;
    if (shown != shown_) {
        shown_ = shown;
        mark->gameObject().SetActive(shown);
    }
    if (aimed == onTarget_) return;
    onTarget_ = aimed;
    mark->color = aimed ? onTarget : idle;
    if (auto* rt = mark->gameObject().GetComponent<engine::RectTransform>()) {
        const float size = aimed ? onTargetSize : idleSize;
        rt->sizeDelta = {size, size};
    }
    mark->cornerRadius = (aimed ? onTargetSize : idleSize) * 0.5f;
}
