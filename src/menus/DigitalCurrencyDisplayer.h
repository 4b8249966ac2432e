// Shows one currency's balance and follows its changes while enabled. The text is set from the
// stored balance whenever the element becomes enabled, so a change made while it was hidden
// shows as soon as it is shown again.
#pragma once

#include "game_flow/DigitalCurrencyType.h"
#include "platform/core/MonoBehaviour.h"
#include "platform/core/Object.h"
#include "platform/ui/Text.h"

class DigitalCurrencyDisplayer : public engine::MonoBehaviour {
public:
    engine::Ref<engine::Text> displayTxt;  // when not set: the text on the same element
    DigitalCurrencyType currencyType = DigitalCurrencyType::Cash;

    // Sets the text to v in decimal, if there is a text.
    void OnCurrencyUpdate(int v);

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;

private:
    void ShowStoredBalance();
    int _listener = 0;
};
