/*
 * Passes pointer press and release on to the matching bound event, dropping the event data, while
 * the string overloads go straight to OpenURL.
 */
#include "game_flow/OnPointerUpDown.h"

#include "platform/app/Application.h"

void OnPointerUpDown::OnPointerDown(engine::PointerEventData& /*eventData*/) { onPointerDown.Invoke(); }
void OnPointerUpDown::OnPointerUp(engine::PointerEventData& /*eventData*/) { onPointerUp.Invoke(); }
void OnPointerUpDown::OnPointerDown(const std::string& value) { engine::Application::OpenURL(value); }
void OnPointerUpDown::OnPointerUp(const std::string& value) { engine::Application::OpenURL(value); }
