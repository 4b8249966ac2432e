/*
 * Showing raises onShow and can start a hide timer; the manual and timed hides both deactivate the
 * object, so OnDisable raises onHide for either.
 */
#include "gameplay/DisableWithDelay.h"

#include "platform/core/Engine.h"

void DisableWithDelay::OnEnable() {
    onShow.Invoke();
    if (hideOnEnable) StartCoroutine(HideAfter(hideDelay));
}

void DisableWithDelay::OnDisable() {
    onHide.Invoke();
    // A hide still pending would otherwise cut short the next showing.
    StopAllCoroutines();
}

void DisableWithDelay::ManualHide() { gameObject().SetActive(false); }

void DisableWithDelay::ShowAgain() { gameObject().SetActive(true); }

void DisableWithDelay::HideWithCustomDelay(float customDelay) {
    // Runs beside a timer already pending: with 2 s and 5 s left, the first one hides the panel.
    if (gameObject().activeInHierarchy()) StartCoroutine(HideAfter(customDelay));
}

engine::Routine DisableWithDelay::HideAfter(float seconds) {
    co_await engine::WaitForSeconds(seconds);
    gameObject().SetActive(false);
}
