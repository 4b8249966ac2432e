#include "scenes/MenuScene.h"

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "ads/EnableDisableRewardedBtn.h"
#include "game_flow/GameConstants.h"
#include "game_flow/GameSettingsHandler.h"
#include "game_flow/LoadingScript.h"
#include "game_flow/SoundManager.h"
#include "menus/DigitalCurrencyDisplayer.h"
#include "menus/GameStoreHandler.h"
#include "menus/GameVehicleSelection.h"
#include "menus/LvlselectionHandler.h"
#include "menus/MainMenuManagerScript.h"
#include "menus/ModeSelection.h"
#include "menus/NotePopupAlert.h"
#include "menus/ShopHandler.h"
#include "menus/ShowroomName.h"
#include "platform/core/Debug.h"
#include "platform/core/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/tween/TweenAnimation.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "scenes/HouseFile.h"
#include "scenes/MenuLayout.h"
#include "scenes/ModelFile.h"
#include "scenes/PlaySceneParts.h"
#include "scenes/SceneRigs.h"
#include "scenes/UiKit.h"
#include "sdk/ServiceHub.h"
#include "services/InternetChecker.h"

namespace scenes {

using namespace engine;

namespace {

// A menu panel: a canvas of its own carrying one panel object, and its entry in the menu's list.
struct MenuPanel {
    GameObject* canvas = nullptr;
    GameObject* panel = nullptr;
};
MenuPanel AddPanel(std::vector<std::optional<UiPanelAdapter>>& list, PanelName name, const std::string& canvasName,
                   const std::string& panelName) {
    MenuPanel p;
    p.canvas = MakeCanvas(canvasName);
    p.panel = MakePanel(p.canvas, panelName);
    UiPanelAdapter entry;
    entry.name = panelName;
    entry.uiCanvas = p.canvas->GetComponent<Canvas>();
    entry.panelName = name;
    list.emplace_back(std::move(entry));
    return p;
}

// A scale-in on real time, restarted by the menu when its panel is shown.
void AddEntrance(std::vector<std::optional<UiPanelAdapter>>& list, GameObject* target, float delay) {
    auto* anim = target->AddComponent<TweenAnimation>();
    anim->property = TweenProperty::LocalScale;
    anim->from = {0.6f, 0.6f, 0.6f};
    anim->to = {1, 1, 1};
    anim->duration = 0.25f;
    anim->autoPlay = false;
    anim->ignoreTimeScale = true;
    list.back()->uiAnimations.push_back({delay, anim});
}

// A balance that follows its currency, after a label naming it. `name` ends in "Text"; the label
// is the same name ending in "Label".
DigitalCurrencyDisplayer* AddBalance(GameObject* parent, const std::string& name, DigitalCurrencyType type) {
    const char* word = type == DigitalCurrencyType::Gold      ? "GOLD"
                       : type == DigitalCurrencyType::Diamond ? "DIAMONDS"
                                                              : "CASH";
    MakeText(parent, name.substr(0, name.size() - 4) + "Label", word);
    Text* t = MakeText(parent, name, "");
    auto* d = t->gameObject().AddComponent<DigitalCurrencyDisplayer>();
    d->currencyType = type;
    return d;
}

// A button's mark: "Selected" a frame around it, a lock a padlock in its top-right corner.
GameObject* Marker(GameObject* parent, const std::string& name) {
    GameObject* m = nullptr;
    if (name == "Selected") {
        UiIcon* frame = MakeIcon(parent, name, IconShape::Frame, Palette::kAccent);
        frame->thickness = 8;
        frame->cornerRadius = 38;
        m = &frame->gameObject();
        Place(m, Anchor::Stretch, {}, {20, 20});
    } else {
        m = &MakeIcon(parent, name, IconShape::Padlock, Palette::kAccent)->gameObject();
        Place(m, Anchor::TopRight, {-14, -12}, {52, 52});
    }
    m->SetActive(false);
    return m;
}

// The mark of what the player owns: a tick before the word, in `parent`'s middle.
GameObject* OwnedMark(GameObject* parent, const std::string& name, float fontSize) {
    Text* t = MakeText(parent, name, "OWNED", fontSize);
    t->color = Palette::kPlay;
    Place(&MakeIcon(&t->gameObject(), name + "Tick", IconShape::Tick, Palette::kPlay)->gameObject(), Anchor::Left,
          {0, 0}, {fontSize * 1.1f, fontSize * 1.1f});
    return &t->gameObject();
}

// A stat bar: the full-length dim track, and the filled part over it.
Image* StatBar(GameObject* parent, const std::string& name) {
    GameObject* track = Child(parent, name + "Track");
    Look(track, Palette::kTrack, 14);
    Image* bar = MakeImage(track, name, 0);
    bar->color = Palette::kPlay;
    bar->cornerRadius = 14;
    return bar;
}

// The showroom's vehicle: its model standing on the showroom's floor (a box without one), with
// the name plate that names it while it is shown; hidden until it is shown.
GameObject* ShowroomVehicle(GameObject* garage, const std::string& name, const std::string& shownName,
                            const ModelLibrary& models) {
    GameObject* v = Child(garage, name);
    if (auto model = models.Need(name, "the garage's vehicle \"" + name + "\"")) {
        // At most this large, so the tallest truck stays clear of the panel's price.
        const Vector3 stand{2.6f, 1.9f, 5.0f};
        const Vector3 size = model->bounds().size();
        const bool fits = size.x <= stand.x && size.y <= stand.y && size.z <= stand.z;
        AddModelLook(Child(v, "Look", {0, stand.y * 0.5f, 0}), model, stand,
                     fits ? ModelFit::Natural : ModelFit::Contain);
    } else {
        static const std::shared_ptr<Mesh> cube = Mesh::CreatePrimitive(PrimitiveType::Cube);
        GameObject* look = Child(v, "Look", {0, 0.6f, 0});
        look->transform().SetLocalScale({1.8f, 1.2f, 4.0f});
        look->AddComponent<MeshFilter>()->SetSharedMesh(cube);
        look->AddComponent<MeshRenderer>()->SetSharedMaterial(std::make_shared<Material>());
    }
    // Turned to show its front and side to the menu's camera.
    v->transform().SetLocalRotation(Quaternion::Euler(0, 145, 0));
    v->AddComponent<ShowroomName>()->vehicleName = shownName;
    v->SetActive(false);
    return v;
}

// Lays the menu out as content/menu.json says, each screen under its canvas (or the note's).
void LayOutMenu(GameObject* note, const MainMenuManagerScript& mm) {
    std::map<std::string, GameObject*> roots{{note->name(), note}};
    for (const auto& p : mm.uiPanels)
        if (p && p->uiCanvas) roots[p->uiCanvas->gameObject().name()] = &p->uiCanvas->gameObject();
    const std::filesystem::path file = DefaultContentDir() / "menu.json";
    if (const std::optional<MenuLayout> layout = LoadMenuLayout(file))
        ApplyMenuLayout(*layout, roots);
    else
        Debug::LogError("Menu: the menu is shown unarranged");
}

}  // namespace

void BuildMainMenu(Scene&) {
    MakeMenuCamera();
    MakeSoundRig();
    ReserveBannerSlots();
    MakeInternetChecker();
    const sdk::WebAddresses web = sdk::ServiceHub::Get().build().web;

    // The note pop-up is a canvas of its own above every panel, shown only while a note is up;
    // its controller stays active beside it.
    auto* note = GameObject::Create("NotePopupAlert")->AddComponent<NotePopupAlert>();
    note->uiPopupPanel = MakeCanvas("NotePopup", 10);
    note->txtNoteDisplay = MakeText(Child(note->uiPopupPanel.get(), "NoteCard"), "NoteText", "");

    // Controllers that outlive their panels' hiding: the garage, the mode panel, the level panel.
    auto* garageCtl = GameObject::Create("GameVehicleSelection")->AddComponent<GameVehicleSelection>();
    auto* modeCtl = GameObject::Create("ModeSelection")->AddComponent<ModeSelection>();
    auto* lvlCtl = GameObject::Create("LvlselectionHandler")->AddComponent<LvlselectionHandler>();
    GameObject* managerHost = GameObject::Create("MainMenuManager");
    managerHost->SetActive(false);  // wakes once every panel exists
    auto* mm = managerHost->AddComponent<MainMenuManagerScript>();
    mm->storePageUrl = web.storePage;
    auto& panels = mm->uiPanels;

    // Main menu.
    MenuPanel menu = AddPanel(panels, PanelName::MainMenu, "MainMenuCanvas", "MainMenu");
    Text* title = MakeText(menu.panel, "Title", "MISCHIEF");
    MakeText(menu.panel, "CashLabel", "CASH");
    mm->cashDisplaytxt = MakeText(menu.panel, "CashText", "");
    MakeText(menu.panel, "GoldLabel", "GOLD");
    mm->goldDisplaytxt = MakeText(menu.panel, "GoldText", "");
    MakeText(menu.panel, "DiamondLabel", "DIAMONDS");
    mm->diamondDisplaytxt = MakeText(menu.panel, "DiamondText", "");
    // The three menu interstitials, each behind its own remote switch: entering the garage,
    // going home from the modes, and going back from the levels.
    Button* play = MakeButton(menu.panel, "PlayButton", "PLAY", [garageCtl, mm] {
        garageCtl->OpenGarage();
        mm->ShowInter1();
    });
    mm->startButton = &play->gameObject();
    Button* shop = MakeButton(menu.panel, "ShopButton", "CASH SHOP", [mm] { mm->OpenShopInterface(true); });
    Button* store = MakeButton(menu.panel, "StoreButton", "STORE", [mm] { mm->OpenStoreInterface(); });
    MakeButton(menu.panel, "FreeCashButton", "FREE 100 CASH", [mm] { mm->GetFreeCashOnVideo(100); })
        ->gameObject()
        .AddComponent<BrimCode::AdsManager::EnableDisableRewardedBtn>();
    MakeButton(menu.panel, "SettingsButton", "SETTINGS", [mm] { mm->SettingSOpen(); });
    MakeButton(menu.panel, "RateButton", "RATE US", [mm] { mm->RateUs(); });
    MakeButton(menu.panel, "PrivacyButton", "PRIVACY POLICY",
               [mm, url = web.privacyPolicy] { mm->PrivacyPolicy(url); });
    MakeButton(menu.panel, "MoreGamesButton", "MORE GAMES", [mm, url = web.moreGames] { mm->MoreGames(url); });
    MakeButton(menu.panel, "QuitButton", "QUIT", [mm] { mm->ExitGameInterface(); });
    AddEntrance(panels, &title->gameObject(), 0.1f);
    AddEntrance(panels, &play->gameObject(), 0.15f);
    AddEntrance(panels, &shop->gameObject(), 0.1f);
    AddEntrance(panels, &store->gameObject(), 0.1f);

    // Garage: the showroom models and the panel with the bars, the price and the buttons.
    GameObject* garage = GameObject::Create("Garage");
    garage->transform().SetPosition({0, 0, 6});
    garageCtl->garage = garage;
    // The garage's vehicles in their order (GarageVehicles), as the plate names them, and their
    // prices in Cash.
    const char* shownNames[] = {"HATCHBACK", "PICKUP", "SPORTS CAR", "MONSTER TRUCK"};
    const int prices[] = {0, 500, 1000, 2000};
    const ModelLibrary models = LoadContentModels();
    for (std::size_t i = 0; i < GarageVehicles().size(); ++i) {
        garageCtl->vehicles.emplace_back(ShowroomVehicle(garage, GarageVehicles()[i], shownNames[i], models));
        garageCtl->vehiclePrices.push_back(prices[i]);
    }
    MenuPanel vehicle =
        AddPanel(panels, PanelName::VehicleSelection, "VehicleSelectionCanvas", "VehicleSelectionPanel");
    AddEntrance(panels, &MakeText(vehicle.panel, "VehicleTitle", "GARAGE")->gameObject(), 0.1f);
    AddBalance(vehicle.panel, "GarageCashText", DigitalCurrencyType::Cash);
    GameObject* stats = Child(vehicle.panel, "GarageStats");
    MakeText(stats, "EngineLabel", "ENGINE", 34, TextAnchor::MiddleLeft);
    garageCtl->engine = StatBar(stats, "EngineBar");
    MakeText(stats, "BrakeLabel", "BRAKE", 34, TextAnchor::MiddleLeft);
    garageCtl->brake = StatBar(stats, "BrakeBar");
    MakeText(stats, "HandlingLabel", "HANDLING", 34, TextAnchor::MiddleLeft);
    garageCtl->handling = StatBar(stats, "HandlingBar");
    // The price, with what it is counted in under it; an owned vehicle shows its mark instead.
    garageCtl->priceDisplayTxt = MakeText(vehicle.panel, "VehiclePriceText", "");
    MakeText(&garageCtl->priceDisplayTxt->gameObject(), "VehiclePriceUnit", "CASH TO UNLOCK", 28);
    MakeIcon(&garageCtl->priceDisplayTxt->gameObject(), "VehiclePriceLock", IconShape::Padlock, Palette::kAccent);
    garageCtl->ownedMark = OwnedMark(vehicle.panel, "VehicleOwnedMark", 52);
    Text* plate = MakeText(vehicle.panel, "VehicleNameText", "");
    for (const Ref<GameObject>& v : garageCtl->vehicles) v->GetComponent<ShowroomName>()->label = plate;
    MakeButton(vehicle.panel, "PreviousVehicleButton", "<", [garageCtl] { garageCtl->PreviousVehicle(); });
    MakeButton(vehicle.panel, "NextVehicleButton", ">", [garageCtl] { garageCtl->NextVehicle(); });
    garageCtl->selectButton = &MakeButton(vehicle.panel, "SelectVehicleButton", "SELECT", [garageCtl] {
                                   garageCtl->SelectVehicle();
                               })->gameObject();
    garageCtl->buyButton = &MakeButton(vehicle.panel, "BuyVehicleButton", "BUY", [garageCtl] {
                                garageCtl->OnBuyButtonClick();
                            })->gameObject();
    garageCtl->watchVideoButton = &MakeButton(vehicle.panel, "WatchVideoVehicleButton", "UNLOCK ON VIDEO", [garageCtl] {
                                       garageCtl->OnWatchVideoButtonClick();
                                   })->gameObject();
    garageCtl->watchVideoButton->AddComponent<BrimCode::AdsManager::EnableDisableRewardedBtn>();
    MakeButton(vehicle.panel, "GarageBackButton", "BACK", [garageCtl] { garageCtl->BackToMainMenu(); });

    // Modes: the house is played level by level and free; the smash party costs Cash and has
    // levels too; the television night is unlocked by videos and played at once.
    MenuPanel mode = AddPanel(panels, PanelName::ModeSelection, "ModeSelectionCanvas", "ModeSelectionPanel");
    AddEntrance(panels, &MakeText(mode.panel, "ModeTitle", "SELECT MODE")->gameObject(), 0.1f);
    AddBalance(mode.panel, "ModeCashText", DigitalCurrencyType::Cash);
    struct ModeSetup {
        const char* label;
        PurchaseType way;
        int price;  // Cash
        int videos;
        bool levels;
    };
    const ModeSetup modeSetups[] = {{"HOUSE MISCHIEF", PurchaseType::Free, 0, 0, true},
                                    {"SMASH PARTY (300 CASH)", PurchaseType::InGameDigitalCurrency, 300, 0, true},
                                    {"TV NIGHT (2 VIDEOS)", PurchaseType::OnVideo, 0, 2, false}};
    for (int i = 0; i < 3; ++i) {
        const ModeSetup& ms = modeSetups[i];
        Button* b = MakeButton(mode.panel, "Mode" + std::to_string(i) + "Button", ms.label,
                               [modeCtl, i] { modeCtl->SelectMode(i); });
        ModeClass m;
        m.modeSelectedImg = Marker(&b->gameObject(), "Selected");
        m.modeLockedImg = Marker(&b->gameObject(), "Locked");
        m.purchaseType = static_cast<int>(ms.way);
        m.amountOfDigitalCurrency = ms.price;
        m.noOfAds = ms.videos;
        m.isLvlBase = ms.levels;
        modeCtl->modes.push_back(m);
    }
    modeCtl->noOfModes = 3;
    modeCtl->purchaseBtn = MakeButton(mode.panel, "ModePurchaseButton", "UNLOCK");
    modeCtl->watchVideoBtn = MakeButton(mode.panel, "ModeWatchVideoButton", "UNLOCK ON VIDEO");
    modeCtl->watchVideoBtn->gameObject().AddComponent<BrimCode::AdsManager::EnableDisableRewardedBtn>();
    modeCtl->purchaseBtn->gameObject().SetActive(false);
    modeCtl->watchVideoBtn->gameObject().SetActive(false);
    MakeButton(mode.panel, "ModeBackButton", "BACK", [modeCtl] { modeCtl->BackToVehicleSelection(); });
    MakeButton(mode.panel, "ModeHomeButton", "HOME", [modeCtl, mm] {
        modeCtl->BackToMainMenu();
        mm->ShowInter2();
    });

    // Levels of the chosen mode.
    MenuPanel lvl = AddPanel(panels, PanelName::LvlSelection, "LvlSelectionCanvas", "LvlSelectionPanel");
    AddEntrance(panels, &MakeText(lvl.panel, "LvlTitle", "SELECT LEVEL")->gameObject(), 0.1f);
    for (int i = 0; i < GameConstants::LvlsPerMode; ++i) {
        const std::string n = std::to_string(i + 1);
        Button* b = MakeButton(lvl.panel, "Level" + n + "Button", "LEVEL " + n, [lvlCtl, i] { lvlCtl->SelectLvl(i); });
        lvlCtl->levelButtons.emplace_back(b);
        lvlCtl->lockIcons.emplace_back(Marker(&b->gameObject(), "Lock"));
        lvlCtl->selectedIndicators.emplace_back(Marker(&b->gameObject(), "Selected"));
    }
    MakeButton(lvl.panel, "LvlBackButton", "BACK", [lvlCtl, mm] {
        lvlCtl->BackFromLvlSelection();
        mm->ShowInter3();
    });

    // Settings: the handler binds its own reactions; the scene wires the widgets to it.
    MenuPanel set = AddPanel(panels, PanelName::Setting, "SettingsCanvas", "SettingsPanel");
    GameObject* settings = set.panel;
    AddEntrance(panels, &MakeText(settings, "SettingsTitle", "SETTINGS")->gameObject(), 0.1f);
    auto* gs = settings->AddComponent<GameSettingsHandler>();
    Button* on = MakeButton(settings, "SoundOnButton", "SOUND: ON", {}, Palette::kPlay);
    Button* off = MakeButton(settings, "SoundOffButton", "SOUND: OFF", {}, Palette::kDanger);
    on->onClick.AddListener(gs, &GameSettingsHandler::GameSoundToggle);
    off->onClick.AddListener(gs, &GameSettingsHandler::GameSoundToggle);
    gs->soundOnBtn = &on->gameObject();
    gs->soundOffBtn = &off->gameObject();
    MakeText(settings, "SoundVolumeLabel", "SOUND", 40, TextAnchor::MiddleLeft);
    MakeText(settings, "MusicVolumeLabel", "MUSIC", 40, TextAnchor::MiddleLeft);
    Slider* sound = MakeSlider(settings, "SoundVolume", 0, 1, 1);
    Slider* music = MakeSlider(settings, "MusicVolume", 0, 0.7f, 0.5f);
    sound->onValueChanged.AddListener([gs, sound](float) { gs->SetGameSoundVolume(sound); });
    music->onValueChanged.AddListener([gs, music](float) { gs->SetGameMusicVolume(music); });
    gs->soundVolumeSlider = sound;
    gs->musicVolumeSlider = music;
    const char* qualities[] = {"Low", "Med", "High"};
    for (int i = 0; i < 3; ++i) {
        std::string q = qualities[i];
        Button* b = MakeButton(settings, "Quality" + q, "QUALITY: " + q, [gs, q] { gs->SetGameQuality(q); });
        gs->graphicsSelectedObj[static_cast<std::size_t>(i)] = Marker(&b->gameObject(), "Selected");
    }
    MakeButton(settings, "SettingsShopButton", "CASH SHOP", [mm] { mm->OpenShopInterface(false); });
    MakeButton(settings, "BackButton", "BACK", [mm] { mm->SettingSCloas(); });

    // Cash shop: video packs that pay Cash. The shop sits on its panel's canvas, so its pause
    // ends whenever the panel is hidden. The store opens it over itself when a price is too
    // high, so its canvas draws above the other panels (under the note), and a shade over the
    // whole screen takes the pointer, so nothing of the panel under it can be pressed meanwhile.
    MenuPanel cash = AddPanel(panels, PanelName::CashShop, "CashShopCanvas", "CashShopPanel");
    cash.canvas->GetComponent<Canvas>()->sortingOrder = 1;
    GameObject* shade = Child(cash.canvas, "CashShopShade");
    Place(shade, Anchor::Stretch, {}, {0, 0});
    Look(shade, {0, 0, 0, 0.6f});
    cash.panel->transform().SetAsLastSibling();
    auto* shopCtl = cash.canvas->AddComponent<ShopHandler>();
    shopCtl->shopPanel = cash.canvas->GetComponent<Canvas>();
    AddEntrance(panels, &MakeText(cash.panel, "CashShopTitle", "CASH SHOP")->gameObject(), 0.1f);
    AddBalance(cash.panel, "ShopCashText", DigitalCurrencyType::Cash);
    struct CashPack {
        const char* id;
        int amount;
        int videos;
    };
    const CashPack cashPacks[] = {{"cash500", 500, 2}, {"cash1500", 1500, 4}, {"cash4000", 4000, 8}};
    for (int i = 0; i < 3; ++i) {
        const std::string n = "ShopPack" + std::to_string(i);
        GameObject* box = Child(cash.panel, n);
        ShopPack p;
        p.offerPackId = cashPacks[i].id;
        p.digitalCurrencyType = DigitalCurrencyType::Cash;
        p.rewardAmount = cashPacks[i].amount;
        p.isOnRewardVideo = true;
        p.noOfAds = cashPacks[i].videos;
        p.rewardAmountDisplayTxt = MakeText(box, n + "Reward", "");
        p.adCounterDisplayTxt = MakeText(box, n + "Counter", "");
        p.adTagText = Child(box, n + "AdTag");
        MakeButton(box, n + "ClaimButton", "WATCH VIDEO", [shopCtl, i] { shopCtl->ClaimOfferpack(i); });
        shopCtl->shopPacks.push_back(p);
    }
    shopCtl->shopPackCount = 3;
    // Shown as the menu's panel, the shop goes back where it was opened from; opened over the
    // store, it closes alone and leaves the store as it was.
    MakeButton(cash.panel, "ShopCloseButton", "CLOSE", [mm, shopCtl] {
        if (GameConstants::CurrentOpen() == PanelName::CashShop) {
            mm->CloseShopInterface();
        } else {
            shopCtl->CloseShopPanel();
            SoundManager::PlayBtnClick();
        }
    });

    // Store: packs of props for the house, by video or for a price; the mega pack also removes
    // the ads.
    MenuPanel st = AddPanel(panels, PanelName::Store, "StoreCanvas", "StorePanel");
    auto* storeCtl = st.canvas->AddComponent<GameStoreHandler>();
    AddEntrance(panels, &MakeText(st.panel, "StoreTitle", "STORE")->gameObject(), 0.1f);
    AddBalance(st.panel, "StoreCashText", DigitalCurrencyType::Cash);
    AddBalance(st.panel, "StoreGoldText", DigitalCurrencyType::Gold);
    AddBalance(st.panel, "StoreDiamondText", DigitalCurrencyType::Diamond);
    struct StoreSetup {
        const char* id;
        const char* label;
        PurchaseType way;
        DigitalCurrencyType currency;
        int price;
        int videos;
        IapItem item;
        std::vector<int> props;
    };
    const StoreSetup storeSetups[] = {
        {"flowerPot",
         "FLOWER POT - 300 CASH",
         PurchaseType::InGameDigitalCurrency,
         DigitalCurrencyType::Cash,
         300,
         0,
         IapItem::None,
         {1}},
        {"lamp", "LAMP - 3 VIDEOS", PurchaseType::OnVideo, DigitalCurrencyType::Cash, 0, 3, IapItem::None, {2}},
        {"kitchen",
         "TEAPOT AND CLOCK - 100 GOLD",
         PurchaseType::InGameDigitalCurrency,
         DigitalCurrencyType::Gold,
         100,
         0,
         IapItem::None,
         {3, 4}},
        {"mega",
         "MEGA PACK, NO ADS - 50 DIAMONDS",
         PurchaseType::InGameDigitalCurrency,
         DigitalCurrencyType::Diamond,
         50,
         0,
         IapItem::StoreMegaPack,
         {1, 2, 3, 4, 5}}};
    for (int i = 0; i < 4; ++i) {
        const StoreSetup& ss = storeSetups[i];
        const std::string n = "StorePack" + std::to_string(i);
        GameObject* box = Child(st.panel, n);
        MakeText(box, n + "Label", ss.label);
        StorePack p;
        p.storePackId = ss.id;
        p.purchaseType = static_cast<int>(ss.way);
        p.digitalCurrencyType = ss.currency;
        p.digitalCurrencyAmount = ss.price;
        p.noOfAds = ss.videos;
        p.iapItem = ss.item;
        p.propsIdToUnlock = ss.props;
        p.adCounterDisplayTxt = MakeText(box, n + "Counter", "");
        p.adTagText = Child(box, n + "AdTag");
        Button* claim = MakeButton(box, n + "ClaimButton", "CLAIM", [storeCtl, i] { storeCtl->ClaimOfferpack(i); });
        p.claimLabel = claim->transform().Find("Label")->gameObject().GetComponent<Text>();
        p.ownedMark = &MakeIcon(box, n + "Owned", IconShape::Tick, Palette::kPlay)->gameObject();
        p.ownedMark->SetActive(false);
        storeCtl->storePacks.push_back(p);
    }
    MakeButton(st.panel, "StoreCloseButton", "CLOSE", [mm] { mm->CloseStoreInterface(); });

    // Exit dialog.
    MenuPanel exit = AddPanel(panels, PanelName::Exit, "ExitCanvas", "ExitPanel");
    AddEntrance(panels, &MakeText(exit.panel, "ExitText", "DO YOU WANT TO QUIT?")->gameObject(), 0.1f);
    MakeButton(exit.panel, "ExitYesButton", "YES", [mm] { mm->ExitGameYes(); });
    MakeButton(exit.panel, "ExitNoButton", "NO", [mm] { mm->ExitGameNo(); });

    // Loading: the bar in front of play.
    MenuPanel loading = AddPanel(panels, PanelName::Loading, "LoadingCanvas", "LoadingPanel");
    MakeText(loading.panel, "LoadingText", "LOADING...");
    auto* loader = loading.panel->AddComponent<LoadingScript>();
    loader->loadPanel = loading.panel;
    loader->loadingSlider = MakeSlider(loading.panel, "LoadingSlider", 0, 100, 0);
    loader->loadingSlider->interactable = false;
    loader->percentageTxt = MakeText(loading.panel, "PercentageText", "0%");

    LayOutMenu(note->uiPopupPanel.get(), *mm);
    // The menu comes up last: its first switch hides every panel but the main menu.
    managerHost->SetActive(true);
}
}  // namespace scenes
