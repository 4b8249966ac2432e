/*
 * Routes each currency type to its own stored balance, setter and change notice in
 * PlayerPrefsHolder. The switches have no default branch, so a value outside the three currencies
 * drops to the return below and yields nothing, false or null without touching a balance.
 */
#include "menus/Currency.h"

#include "game_flow/PlayerPrefsHolder.h"
#include "platform/core/Math.h"

namespace Currency {

std::optional<int> Balance(DigitalCurrencyType type) {
    switch (type) {
        case DigitalCurrencyType::Cash:
            return PlayerPrefsHolder::Cash();
        case DigitalCurrencyType::Gold:
            return PlayerPrefsHolder::Gold();
        case DigitalCurrencyType::Diamond:
            return PlayerPrefsHolder::Diamond();
    }
    return std::nullopt;
}

bool SetBalance(DigitalCurrencyType type, int value) {
    switch (type) {
        case DigitalCurrencyType::Cash:
            PlayerPrefsHolder::SetCash(value);
            return true;
        case DigitalCurrencyType::Gold:
            PlayerPrefsHolder::SetGold(value);
            return true;
        case DigitalCurrencyType::Diamond:
            PlayerPrefsHolder::SetDiamond(value);
            return true;
    }
    return false;
}

// The read comes first, so an unknown currency gives false before anything is written. With 100
// stored, an amount of 50 stores 150; near the top of int the sum is clamped rather than wrapped.
bool Add(DigitalCurrencyType type, int amount) {
    const std::optional<int> balance = Balance(type);
    return balance && SetBalance(type, engine::Mathf::AddClamped(*balance, amount));
}

engine::UiEvent<int>* Notice(DigitalCurrencyType type) {
    switch (type) {
        case DigitalCurrencyType::Cash:
            return &PlayerPrefsHolder::OnCashUpdate();
        case DigitalCurrencyType::Gold:
            return &PlayerPrefsHolder::OnGoldUpdate();
        case DigitalCurrencyType::Diamond:
            return &PlayerPrefsHolder::OnDiamondUpdate();
    }
    return nullptr;
}

}  // namespace Currency
