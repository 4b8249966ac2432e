// The short note of the menus and shops: a pop-up with one text, closed 2 s of real time after
// a note was shown. Every note starts its own timer; the first timer to run out closes the
// pop-up, even when a later note replaced the text.
#pragma once

#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/MonoBehaviour.h"
#include "platform/core/Object.h"
#include "platform/core/StaticHandle.h"
#include "platform/ui/Text.h"

class NotePopupAlert : public engine::MonoBehaviour {
public:
    // The registered pop-up, else the first found among the loaded objects; may be null.
    static NotePopupAlert* Instance();

    engine::Ref<engine::GameObject> uiPopupPanel;  // the pop-up object
    engine::Ref<engine::Text> txtNoteDisplay;      // its text

    void AlertNote(const std::string& msg);

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    engine::Routine CloseAfterDelay();
    void Close();
    static inline engine::StaticHandle<NotePopupAlert> _instance;
};
