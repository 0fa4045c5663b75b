#pragma once
// The scenes of the program, registered with the SceneManager by name.
#include <string>

/// Registers every scene and returns the name of the one to start with.
std::string RegisterAppScenes();
