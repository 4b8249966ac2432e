// Built with the compile settings of game code (the gameplay layer) by the tests in
// tests/CMakeLists.txt: with PROBE_HEADER naming one of the engine's internal headers it must
// not build; without it (the control) it must.
#ifdef PROBE_HEADER
#include PROBE_HEADER
#endif

#include "platform/physics/Physics.h"

int InternalHeaderProbe() { return engine::Physics::AllLayers; }
