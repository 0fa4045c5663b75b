#pragma once
// Installs the links through which the modules below the game (the drawing zone, the panel
// switcher of the shell) reach the level controller, the state machine and the gaming panel.
// Each link looks its owner up when called, so installing them again is harmless.
void InstallPlayLinks();
