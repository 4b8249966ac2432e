#pragma once

// The three in-game currencies.
enum class DigitalCurrencyType { Cash = 0, Gold = 1, Diamond = 2 };
