// How the device reaches the internet: one enumeration and one per-run state for the whole
// platform, kept with the network model (Application and Network read and set the same value).
#pragma once

#include "platform/services/Network.h"
