#pragma once
// The menu's level list panel: a header over a recycling scroll list of level
// cells, hidden until the menu opens it.

namespace engine {
class GameObject;
}

namespace decant {

class LevelListController;

// Builds the panel under the menu canvas and hands it to the controller; the
// list's opener sits on the canvas, which stays active while the panel is hidden.
void BuildLevelsPanel(engine::GameObject* canvas, LevelListController* controller);

}  // namespace decant
