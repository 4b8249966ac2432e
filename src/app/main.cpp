#include <cstdio>

#include "platform/core/Engine.h"

int main() {
    engine::Engine e;
    for (int i = 0; i < 10; ++i) e.Step(1.0 / 60.0);
    std::puts("ok");
    return 0;
}
