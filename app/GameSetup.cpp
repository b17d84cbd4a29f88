#include "app/GameSetup.h"

#include "engine/core/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/media/SpriteRenderer.h"
#include "engine/media/UI.h"

namespace decant {

namespace {

// Placeholder start scene: a background and the title.
void BuildTitleScene() {
  auto* camObj = engine::CreateGameObject("Main Camera");
  camObj->tag = engine::Camera::kMainTag;
  camObj->SetPosition({0, 0, -10});
  auto* cam = camObj->AddComponent<engine::Camera>();
  cam->backgroundColor = engine::Color::FromHex("#1B2A3A");

  auto* canvasObj = engine::CreateGameObject("Canvas");
  canvasObj->AddComponent<engine::Canvas>();

  auto* titleObj = engine::CreateGameObject("Title", canvasObj);
  auto* rt = titleObj->AddComponent<engine::RectTransform>();
  rt->anchorMin = rt->anchorMax = {0.5f, 0.7f};
  rt->sizeDelta = {480, 120};
  auto* title = titleObj->AddComponent<engine::UIText>();
  title->text = "Decant";
  title->fontSize = 72;
  title->bold = true;
}

}  // namespace

void SetupGame(engine::App& /*app*/, std::vector<std::string>& /*args*/) {
  engine::SceneManager::Register("title", BuildTitleScene);
  engine::SceneManager::LoadSceneNow("title");
}

}  // namespace decant
