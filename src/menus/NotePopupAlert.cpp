/*
 * Shows a short text in a pop-up and hides it again through a coroutine. Awake and OnDestroy keep
 * the shared handle in step with the object's life, and Start hides the panel until the first
 * note.
 */
#include "menus/NotePopupAlert.h"

#include "services/BRIM_MethodDispatcher/MainThreadDispatcher.h"

using BrimCode::MethodDispatcher::MainThreadDispatcher;

NotePopupAlert* NotePopupAlert::Instance() { return _instance.GetOrFind(); }

void NotePopupAlert::Awake() { _instance.Register(this); }

void NotePopupAlert::OnDestroy() { _instance.Unregister(this); }

void NotePopupAlert::Start() { Close(); }

void NotePopupAlert::AlertNote(const std::string& msg) {
    if (txtNoteDisplay) txtNoteDisplay->SetText(msg);
    if (uiPopupPanel) uiPopupPanel->SetActive(true);
    StartCoroutine(CloseAfterDelay());
}

engine::Routine NotePopupAlert::CloseAfterDelay() {
    // Real time keeps this timer running while the shop holds the game paused.
    co_await MainThreadDispatcher::GetWaitForRealTimeSeconds(2.0f);  // real time
    Close();
}

void NotePopupAlert::Close() {
    if (uiPopupPanel) uiPopupPanel->SetActive(false);
    if (txtNoteDisplay) txtNoteDisplay->SetText("");
}
