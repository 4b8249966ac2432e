#include "gameplay/CarEnterExitSystem.h"

void CarEnterExitSystem::Awake() {
    instance.Register(this);
}

void CarEnterExitSystem::ExitCar() {
    if (!insideCar) return;
    insideCar = false;
}
