#pragma once
// A small scene that shows the engine working until the real loading scene and "Game" scene
// are assembled: a sky, a sun, a hill, a picture card (a texture sprite), a striped disc seen
// through a round sprite mask, a turning star and a pencil gliding to and fro (tweens).
// Every shape and picture is made here in code.
class Scene;

inline constexpr const char* kDemoSceneName = "Demo";

void BuildDemoScene(Scene& scene);
