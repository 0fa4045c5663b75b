#pragma once
// The toast's look: an ink pill with white text in the lower third of the screen, on a canvas of
// its own above every panel. The Toast singleton finds it when it exists.
class Toast;

/// Builds the toast in the active scene (kept across scene loads) and makes it the instance.
Toast* BuildToast();
