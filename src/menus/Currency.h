// The three balances by currency type, for the screens that price things in any of them.
#pragma once

#include <optional>

#include "game_flow/DigitalCurrencyType.h"
#include "platform/ui/UiEvent.h"

namespace Currency {
// The stored balance; none for a number outside Cash, Gold and Diamond.
std::optional<int> Balance(DigitalCurrencyType type);
// Stores the balance (raising its notice); false, storing nothing, for an unknown currency.
bool SetBalance(DigitalCurrencyType type, int value);
// The balance plus `amount`, stopping at 2^31-1; false for an unknown currency.
bool Add(DigitalCurrencyType type, int amount);
// The change notice of the currency; null for an unknown currency.
engine::UiEvent<int>* Notice(DigitalCurrencyType type);
}  // namespace Currency
