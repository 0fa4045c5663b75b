#pragma once
// Clips everything below its object to its rectangle (drawing and pointer hits alike): the
// viewport of a scroll list. The clip is the screen-pixel box around the rectangle, so it is
// exact for unrotated elements, which is how the game uses it.
#include "platform/engine/component.h"

class RectMask final : public Component {};
