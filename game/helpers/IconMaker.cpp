#include "game/helpers/IconMaker.h"

#include <exception>
#include <stdexcept>
#include <utility>

#include "engine/core/Errors.h"
#include "engine/core/Log.h"
#include "engine/core/Prefab.h"
#include "engine/media/Image.h"
#include "engine/media/Rendering.h"
#include "game/helpers/PictureRequest.h"

namespace decant {

namespace {

// Widest capture accepted, in pixels.
constexpr int kMaxCapturePixels = 16384;

// Takes the temporary capture camera out of the picture at once and destroys
// it (at the end of the frame), also when the capture threw.
class CopyRemoval {
 public:
  explicit CopyRemoval(engine::GameObject* copy) : copy_(copy) {}
  ~CopyRemoval() {
    if (!copy_) return;
    copy_->SetActive(false);
    engine::Destroy(copy_);
  }
  CopyRemoval(const CopyRemoval&) = delete;
  CopyRemoval& operator=(const CopyRemoval&) = delete;

 private:
  engine::GameObject* copy_;
};

}  // namespace

engine::Camera* IconMaker::cam() const {
  return GetComponent<engine::Camera>();
}

engine::Camera& IconMaker::RequireCamera() const {
  engine::Camera* c = cam();
  if (!c) throw engine::InvalidOperationError("IconMaker needs a Camera on the same object");
  return *c;
}

float IconMaker::aspect() const {
  return aspect_ ? *aspect_ : RequireCamera().aspect();
}

engine::Vec2 IconMaker::Scale() const {
  const float size = RequireCamera().orthographicSize;
  return {2.0f * size * aspect(), 2.0f * size};
}

void IconMaker::SetScale(engine::Vec2 scale) {
  RequireCamera().orthographicSize = scale.y * 0.5f;
  aspect_ = scale.x / scale.y;
}

std::uint32_t IconMaker::Mask() const {
  return RequireCamera().cullingMask;
}

void IconMaker::SetMask(std::uint32_t mask) {
  RequireCamera().cullingMask = mask;
}

std::string IconMaker::Capture() {
  try {
    engine::Camera& camera = RequireCamera();
    const int height = camera.pixelSize().y;
    const float exactWidth = aspect() * static_cast<float>(height);
    // Also refuses a NaN or runaway aspect before it is turned into pixels.
    if (height <= 0 || !(exactWidth >= 1.0f && exactWidth <= static_cast<float>(kMaxCapturePixels))) {
      throw std::runtime_error("IconMaker: cannot capture " + std::to_string(exactWidth) + " x " +
                               std::to_string(height) + " pixels");
    }
    const int width = static_cast<int>(exactWidth);  // truncated towards zero
    // The offscreen render gives the camera a width x height target for the
    // draw and puts its own target back however the render ends; the picture
    // is freed with `picture`.
    const engine::Image picture = engine::RenderCameraToImage(camera, width, height);
    engine::SavePng(picture, FileName);
    return FileName;
  } catch (const std::exception& e) {
    engine::Log::Error(e.what());
    return "";
  }
}

std::string IconMaker::MakeIcon(engine::GameObject* go, engine::Vec2 scale, std::uint32_t Mask,
                                const std::string& fileName) {
  if (!go) throw std::invalid_argument("MakeIcon: no object to capture");
  EnsureTemplate();
  const engine::Prefab& prefab = engine::Prefabs::Get(kTemplateName);
  // The capture camera sits 3 units towards the viewer. Cameras look down +z,
  // so facing the object straight ahead is no turn at all.
  const engine::Vec3 at = go->position() - engine::Vec3{0.0f, 0.0f, 1.0f} * 3.0f;
  engine::GameObject* copy = engine::Instantiate(prefab, at, engine::Quat::Identity());
  CopyRemoval removal(copy);
  auto* maker = copy->GetComponent<IconMaker>();
  if (!maker) throw std::runtime_error("the \"LogoMaker\" template has no IconMaker component");
  maker->SetScale(scale);
  maker->SetMask(Mask);
  maker->FileName = fileName;
  return maker->Capture();
}

engine::Routine IconMaker::LoadPicture(std::string path, std::function<void(engine::Texture)> completed) {
  // Lives in the routine's frame: disposed when the routine ends, throws or is stopped.
  PictureRequest request(std::move(path));
  while (!request.isDone()) co_await engine::NextFrame{};
  engine::Texture texture;
  if (request.error().empty()) {
    if (auto picture = request.TakeImage()) texture = engine::Textures::FromImage(std::move(*picture));
  }
  if (completed) completed(texture);
}

void IconMaker::EnsureTemplate() {
  if (engine::Prefabs::Has(kTemplateName)) return;
  engine::Prefabs::Register(kTemplateName, [] {
    engine::GameObject* object = engine::CreateGameObject(kTemplateName);
    auto* camera = object->AddComponent<engine::Camera>();
    // Icons keep their background see-through.
    camera->backgroundColor = engine::Color::Clear();
    object->AddComponent<IconMaker>();
    return object;
  });
}

}  // namespace decant
