#include "gameplay/CatAI.h"

void CatAI::Awake() { Instance.Register(this); }
