#pragma once
// Text taken from the network: answers are bytes, the game's texts are UTF-8. Answers go through
// the game's one codec (IsValidUtf8, ToValidUtf8, AppendUtf8 of platform/core/utf8.h).
#include "platform/core/utf8.h"
