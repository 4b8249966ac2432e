/*
 * Ties a text element to one currency: enabling subscribes to its change notice and then draws the
 * stored balance, and disabling unsubscribes.
 */
#include "menus/DigitalCurrencyDisplayer.h"

#include <string>

#include "game_flow/PlayerPrefsHolder.h"
#include "menus/Currency.h"

void DigitalCurrencyDisplayer::OnEnable() {
    if (!displayTxt) displayTxt = GetComponent<engine::Text>();
    if (engine::UiEvent<int>* notice = Currency::Notice(currencyType))
        _listener = notice->AddListener(this, &DigitalCurrencyDisplayer::OnCurrencyUpdate);
    ShowStoredBalance();
}

// The notice is looked up again by currencyType, so the type must stay the same while the element
// is enabled; otherwise the id would go to another currency's notice.
void DigitalCurrencyDisplayer::OnDisable() {
    if (engine::UiEvent<int>* notice = Currency::Notice(currencyType)) notice->RemoveListener(_listener);
    _listener = 0;
}

void DigitalCurrencyDisplayer::Start() {
    if (!displayTxt) displayTxt = GetComponent<engine::Text>();
    ShowStoredBalance();
}

void DigitalCurrencyDisplayer::OnCurrencyUpdate(int v) {
    if (displayTxt) displayTxt->SetText(std::to_string(v));
}

void DigitalCurrencyDisplayer::ShowStoredBalance() {
    // A currency outside Cash, Gold and Diamond leaves the text alone.
    if (auto balance = Currency::Balance(currencyType)) OnCurrencyUpdate(*balance);
}
