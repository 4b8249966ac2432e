/*
 * Writes the name each time the component is enabled; without a label nothing happens.
 */
#include "menus/ShowroomName.h"

#include "platform/ui/Text.h"

void ShowroomName::OnEnable() {
    if (label) label->SetText(vehicleName);
}
