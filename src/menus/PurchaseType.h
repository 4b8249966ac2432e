// How a locked mode, store pack or item is unlocked. Stored in scene data as its number; the
// numbers 2 and 4 are read as Free and OnVideo (see PurchaseTypeOf).
#pragma once

enum class PurchaseType { Free = 0, OnVideo = 1, InGameDigitalCurrency = 3, OtherWay = 5 };

// The unlock way a stored number stands for: 2 counts as Free, 4 as OnVideo; other unknown
// numbers are kept as they are (a claim of such a pack does nothing).
constexpr PurchaseType PurchaseTypeOf(int number) {
    if (number == 2) return PurchaseType::Free;
    if (number == 4) return PurchaseType::OnVideo;
    return static_cast<PurchaseType>(number);
}

// "Free", "OnVideo", "InGameDigitalCurrency", "OtherWay"; the number for anything else.
const char* PurchaseTypeName(PurchaseType t);
