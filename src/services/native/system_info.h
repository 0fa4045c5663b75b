#pragma once
// The device facts live in the engine (platform/engine/system_info.h); this name is kept for
// code that still includes it here.
#include "platform/engine/system_info.h"
