#include "sdk/SimulatedAdScreen.h"

#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace sdk {

using namespace engine;

namespace {
// A child placed in its parent by anchors (0..1 of the parent), at an offset, of a size, in the
// canvas units of a 1920 x 1080 reference screen.
GameObject* Under(GameObject* parent, const std::string& name, Vector2 anchor, Vector2 offset, Vector2 size) {
    GameObject* go = GameObject::Create(name);
    go->transform().SetParent(&parent->transform(), false);
    auto* rt = go->AddComponent<RectTransform>();
    rt->SetAnchors(anchor, anchor, anchor);
    rt->anchoredPosition = offset;
    rt->sizeDelta = size;
    return go;
}
// "rewardedInterstitial" as "REWARDED INTERSTITIAL".
std::string FormatName(const std::string& format) {
    std::string out;
    for (char c : format) {
        if (c >= 'A' && c <= 'Z' && !out.empty()) out += ' ';
        out += static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    }
    return out;
}
Text* Label(GameObject* go, const std::string& text, float size) {
    auto* t = go->AddComponent<Text>();
    t->SetText(text);
    t->color = Color::white();
    t->fontSize = size;
    return t;
}
}  // namespace

SimulatedAdScreen* SimulatedAdScreen::Open(Play play) {
    ConstructionScope scope;
    GameObject* root = GameObject::Create("FullScreenAd");
    root->SetLayer(5);                                  // "UI"
    root->AddComponent<Canvas>()->sortingOrder = 1000;  // above every game canvas
    root->AddComponent<CanvasScaler>();
    root->AddComponent<Image>()->color = Color{0.02f, 0.02f, 0.03f, 1};  // covers the game
    DontDestroyOnLoad(root);
    auto* screen = root->AddComponent<SimulatedAdScreen>();
    // The test ad's card: light, in the middle, so it reads as an ad and not as the game.
    GameObject* card = Under(root, "AdCard", {0.5f, 0.5f}, {0, 0}, {1300, 760});
    card->AddComponent<Image>()->color = Color{0.95f, 0.95f, 0.97f, 1};
    const Color ink{0.1f, 0.1f, 0.13f, 1};
    GameObject* badge = Under(card, "AdTestBadge", {0, 1}, {30, -30}, {230, 70});
    badge->AddComponent<Image>()->color = Color{1.0f, 0.8f, 0.1f, 1};
    Label(Under(badge, "Label", {0.5f, 0.5f}, {}, {230, 70}), "Test Ad", 40)->color = ink;
    Label(Under(card, "AdNetworkText", {0.5f, 0.5f}, {0, 170}, {1200, 120}), play.network, 72)->color = ink;
    Label(Under(card, "AdFormatText", {0.5f, 0.5f}, {0, 70}, {1200, 80}), FormatName(play.format), 44)->color =
        Color{0.3f, 0.3f, 0.36f, 1};
    Label(Under(card, "AdAdvertiserText", {0.5f, 0.5f}, {0, -30}, {1200, 70}),
          "Sample Advertiser - a test creative, nothing is sold", 36)
        ->color = ink;
    if (play.rewarded && !play.reward.empty())
        Label(Under(card, "AdRewardInfoText", {0.5f, 0.5f}, {0, -130}, {1200, 70}),
              "Watch to the end to earn " + play.reward, 40)
            ->color = ink;
    // The corner: the seconds left in a round badge, under a caption; the close takes its place
    // once the watch time is over, as a real ad's skip does.
    GameObject* counter = Under(root, "AdCountdown", {1, 1}, {-90, -90}, {110, 110});
    auto* counterLook = counter->AddComponent<Image>();
    counterLook->color = Color{0.2f, 0.2f, 0.24f, 0.9f};
    counterLook->cornerRadius = 55;
    screen->_countdown = Label(Under(counter, "AdCountdownText", {0.5f, 0.5f}, {}, {110, 110}), "", 56);
    Label(Under(root, "AdCountdownCaption", {1, 1}, {-330, -90}, {340, 70}), play.rewarded ? "REWARD IN" : "AD ENDS IN",
          36)
        ->color = Color{0.8f, 0.8f, 0.84f, 1};
    screen->_reward = Label(Under(card, "AdRewardText", {0.5f, 0.5f}, {0, -250}, {1200, 110}), "", 64);
    screen->_reward->color = Color{0.85f, 0.5f, 0.05f, 1};
    screen->_reward->gameObject().SetActive(false);
    GameObject* close = Under(root, "AdCloseButton", {1, 1}, {-90, -90}, {110, 110});
    auto* closeLook = close->AddComponent<Image>();
    closeLook->color = Color{0.92f, 0.92f, 0.95f, 1};
    closeLook->cornerRadius = 55;
    Label(Under(close, "Label", {0.5f, 0.5f}, {}, {110, 110}), "X", 60)->color = ink;
    Ref<SimulatedAdScreen> self(screen);
    close->AddComponent<Button>()->onClick.AddListener([self] {
        if (self) self->Close();
    });
    close->SetActive(false);
    screen->_closeButton = close;
    screen->_counter = counter;
    screen->_play = std::move(play);
    screen->Refresh();
    return screen;
}

SimulatedAdScreen* SimulatedAdScreen::Current() {
    for (SimulatedAdScreen* s : FindObjectsOfType<SimulatedAdScreen>())
        if (!s->_closed) return s;
    return nullptr;
}

double SimulatedAdScreen::remainingSeconds() const { return std::max(0.0, _play.watchSeconds - _elapsed); }

void SimulatedAdScreen::Refresh() {
    // Rounds up, so 4.2 seconds left reads 5 and 0 appears only once the watch time is over.
    if (_countdown) _countdown->SetText(std::to_string(static_cast<int>(std::ceil(remainingSeconds()))));
}

void SimulatedAdScreen::Update() {
    if (_closed) return;
    _elapsed += Time::unscaledDeltaTime();
    // With a watch time of 5 and a hold of 2, End runs at 5 seconds and Finish at 7. With no hold
    // both run in one frame, End first.
    if (!_ended && _elapsed >= _play.watchSeconds) End();
    if (_ended && _elapsed >= _play.watchSeconds + _play.holdSeconds) Finish(true);
    Refresh();
}

void SimulatedAdScreen::WatchToEnd() {
    if (_closed) return;
    // Only moves the clock forward, so a call during the hold doesn't restart it. With a hold set,
    // Update does the closing later.
    _elapsed = std::max(_elapsed, _play.watchSeconds);
    if (!_ended) End();
    if (_play.holdSeconds <= 0) Finish(true);
    Refresh();
}

void SimulatedAdScreen::End() {
    _ended = true;
    // The watch time is over: the countdown gives way to the close.
    if (_counter) _counter->SetActive(false);
    if (Transform* caption = transform().Find("AdCountdownCaption")) caption->gameObject().SetActive(false);
    if (_closeButton) _closeButton->SetActive(true);
    if (_play.rewarded && _reward) {
        _reward->SetText("REWARD EARNED");
        _reward->gameObject().SetActive(true);
    }
    if (_play.onEnd) _play.onEnd();
}

void SimulatedAdScreen::Close() {
    if (_closed) return;
    // _ended tells a close during the hold, which counts as watched, from one before the end.
    Finish(_ended);
}

void SimulatedAdScreen::Finish(bool watchedToEnd) {
    _closed = true;
    // Taken out before Destroy because OnDestroy clears the hooks. Clearing the member also keeps
    // a second call from reporting the close twice.
    auto onClose = std::move(_play.onClose);
    _play.onClose = nullptr;
    Destroy(&gameObject());
    if (onClose) onClose(watchedToEnd);
}

void SimulatedAdScreen::OnDestroy() {
    // Torn down with its run (or by a scene tool): the ad ends without a close event; nothing
    // of the run that ended may hear from it.
    _closed = true;
    _play.onClose = nullptr;
    _play.onEnd = nullptr;
}

}  // namespace sdk
