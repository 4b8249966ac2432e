/*
 * Polls the panels after the frame's Update calls, so one toggled there takes effect that same
 * frame.
 */
#include "gameplay/HideWhilePanelsOpen.h"

void HideWhilePanelsOpen::LateUpdate() {
    bool open = false;
    for (const engine::Ref<engine::GameObject>& p : panels) open = open || (p && p->activeInHierarchy());
    if (open == hiding_) return;
    hiding_ = open;
    for (const engine::Ref<engine::GameObject>& h : hidden)
        if (h) h->SetActive(!open);
}
