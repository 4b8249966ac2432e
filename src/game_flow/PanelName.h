#pragma once

// The menu and play-screen panels (values fixed: they are stored and compared by number).
enum class PanelName {
    MainMenu = 0,
    ModeSelection = 1,
    Setting = 2,
    Exit = 3,
    Loading = 4,
    VehicleSelection = 5,
    DailyReward = 6,
    LvlSelection = 7,
    CashShop = 8,
    Store = 9,
    WitchSelect = 10,
    CharacerSelect = 11,
    GamePlay = 12,
    Pause = 13,
    LvlComplete = 14,
    LvlFail = 15,
};

// The value's name ("MainMenu", "CashShop", ...); "?" for a number outside the list.
constexpr const char* PanelNameText(PanelName p) {
    constexpr const char* names[] = {"MainMenu",         "ModeSelection",  "Setting",      "Exit",     "Loading",
                                     "VehicleSelection", "DailyReward",    "LvlSelection", "CashShop", "Store",
                                     "WitchSelect",      "CharacerSelect", "GamePlay",     "Pause",    "LvlComplete",
                                     "LvlFail"};
    const int i = static_cast<int>(p);
    return i >= 0 && i < 16 ? names[i] : "?";
}
