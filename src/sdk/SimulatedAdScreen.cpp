#include "sdk/SimulatedAdScreen.h"

#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Text.h"

namespace sdk {

using namespace engine;

namespace {
GameObject* Under(GameObject* parent, const std::string& name) {
    GameObject* go = GameObject::Create(name);
    go->transform().SetParent(&parent->transform(), false);
    return go;
}
Text* Label(GameObject* parent, const std::string& name, const std::string& text) {
    auto* t = Under(parent, name)->AddComponent<Text>();
    t->SetText(text);
    t->color = Color::white();
    return t;
}
}  // namespace

SimulatedAdScreen* SimulatedAdScreen::Open(Play play) {
    ConstructionScope scope;
    GameObject* root = GameObject::Create("FullScreenAd");
    root->SetLayer(5);                                  // "UI"
    root->AddComponent<Canvas>()->sortingOrder = 1000;  // above every game canvas
    DontDestroyOnLoad(root);
    auto* screen = root->AddComponent<SimulatedAdScreen>();
    Label(root, "AdNetworkText", play.network);
    screen->_countdown = Label(root, "AdCountdownText", "");
    screen->_reward = Label(root, "AdRewardText", "");
    screen->_reward->gameObject().SetActive(false);
    GameObject* close = Under(root, "AdCloseButton");
    Label(close, "Label", "X");
    Ref<SimulatedAdScreen> self(screen);
    close->AddComponent<Button>()->onClick.AddListener([self] {
        if (self) self->Close();
    });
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
    if (_countdown) _countdown->SetText(std::to_string(static_cast<int>(std::ceil(remainingSeconds()))));
}

void SimulatedAdScreen::Update() {
    if (_closed) return;
    _elapsed += Time::unscaledDeltaTime();
    if (!_ended && _elapsed >= _play.watchSeconds) End();
    if (_ended && _elapsed >= _play.watchSeconds + _play.holdSeconds) Finish(true);
    Refresh();
}

void SimulatedAdScreen::WatchToEnd() {
    if (_closed) return;
    _elapsed = std::max(_elapsed, _play.watchSeconds);
    if (!_ended) End();
    if (_play.holdSeconds <= 0) Finish(true);
    Refresh();
}

void SimulatedAdScreen::End() {
    _ended = true;
    if (_play.rewarded && _reward) {
        _reward->SetText("REWARD EARNED");
        _reward->gameObject().SetActive(true);
    }
    if (_play.onEnd) _play.onEnd();
}

void SimulatedAdScreen::Close() {
    if (_closed) return;
    Finish(_ended);
}

void SimulatedAdScreen::Finish(bool watchedToEnd) {
    _closed = true;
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
