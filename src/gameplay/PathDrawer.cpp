#include "gameplay/PathDrawer.h"

void PathDrawer::Awake() {
    instance.Register(this);
}
