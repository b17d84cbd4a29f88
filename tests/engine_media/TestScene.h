#pragma once
// Small scene pieces shared by the media tests.
#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/core/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/media/Image.h"
#include "engine/media/SpriteRenderer.h"
#include "engine/media/UI.h"

namespace mediatest {

// Main camera at the origin, half height 5 world units, black background.
// On the 540 x 960 test screen one world unit is 96 pixels.
inline engine::Camera* MakeCamera(float size = 5.0f) {
  auto* go = engine::CreateGameObject("Main Camera");
  go->tag = engine::Camera::kMainTag;
  go->SetPosition({0, 0, -10});
  auto* cam = go->AddComponent<engine::Camera>();
  cam->orthographicSize = size;
  cam->backgroundColor = engine::Color::Black();
  return cam;
}

inline engine::SpriteRenderer* MakeSquare(const char* name, engine::Vec2 pos, engine::Vec2 size, engine::Color color,
                                          const char* layer = "Default", int order = 0) {
  auto* go = engine::CreateGameObject(name);
  go->SetPosition({pos.x, pos.y, 0});
  auto* r = go->AddComponent<engine::SpriteRenderer>(engine::Sprites::Get("square"));
  r->size = size;
  r->color = color;
  r->sortingLayerName = layer;
  r->sortingOrder = order;
  return r;
}

inline engine::GameObject* MakeCanvas() {
  auto* go = engine::CreateGameObject("Canvas");
  go->AddComponent<engine::Canvas>();
  return go;
}

// A UI element of the given size centred on a point of the 540 x 960 layout
// (layout y grows upwards).
inline engine::GameObject* MakeElement(engine::GameObject* parent, const char* name, engine::Vec2 center,
                                       engine::Vec2 size) {
  auto* go = engine::CreateGameObject(name, parent);
  auto* rt = go->AddComponent<engine::RectTransform>();
  rt->anchorMin = rt->anchorMax = {0, 0};
  rt->anchoredPosition = center;
  rt->sizeDelta = size;
  return go;
}

// A path in the temp folder that no other test process uses at the same time.
inline std::filesystem::path TempPath(const std::string& name) {
  return std::filesystem::temp_directory_path() / ("decant-media-" + std::to_string(::getpid()) + "-" + name);
}

inline engine::Rgba8 Px(const engine::Image& img, float x, float y) {
  return img.At(static_cast<int>(x), static_cast<int>(y));
}

}  // namespace mediatest
