/*
 * Compares the handler's offer index with the last one written on every LateUpdate, and formats
 * the matching entry of seconds.
 */
#include "gameplay/MissionOfferTime.h"

#include <cmath>
#include <string>

#include "gameplay/MissionHandler.h"
#include "platform/ui/Text.h"

void MissionOfferTime::OnEnable() {
    // Matches neither a list index nor the handler's initial -1, so enabling forces a rewrite.
    shown_ = -2;
    Refresh();
}

void MissionOfferTime::LateUpdate() { Refresh(); }

void MissionOfferTime::Refresh() {
    if (!handler || !label) return;
    const int index = handler->currentMissionIndex;
    if (index == shown_) return;
    shown_ = index;
    if (index < 0 || index >= static_cast<int>(seconds.size())) {
        label->SetText("");
        return;
    }
    // Rounds up to whole seconds: 64.2 becomes 65, shown as 1:05.
    const int total = static_cast<int>(std::ceil(seconds[static_cast<std::size_t>(index)]));
    const int s = total % 60;
    label->SetText("TIME ALLOWED " + std::to_string(total / 60) + (s < 10 ? ":0" : ":") + std::to_string(s));
}
