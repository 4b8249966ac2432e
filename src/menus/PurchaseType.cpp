/*
 * Turns an unlock way into fixed text; the returned literals live as long as the program, so
 * nobody frees them.
 */
#include "menus/PurchaseType.h"

const char* PurchaseTypeName(PurchaseType t) {
    switch (t) {
        case PurchaseType::Free:
            return "Free";
        case PurchaseType::OnVideo:
            return "OnVideo";
        case PurchaseType::InGameDigitalCurrency:
            return "InGameDigitalCurrency";
        case PurchaseType::OtherWay:
            return "OtherWay";
    }
    return "?";
}
