#pragma once
// The scenes of the program, registered with the SceneManager by name.
#include <string>

#include "app/app_options.h"

/// Registers every scene the options call for and returns the name of the one to start with:
/// the game ("Boot", then "Game"), or the small demo scene with --demo.
std::string RegisterAppScenes(const AppOptions& options);
