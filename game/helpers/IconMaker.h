#pragma once
// Icon capture: renders one scene object with a temporary orthographic camera
// into a PNG file, and loads such pictures back as textures in the background.
//
//   std::string written = decant::IconMaker::MakeIcon(tube, {2, 4}, 1u << 5, "tube.png");
//   owner->StartRoutine(decant::IconMaker::LoadPicture("file:///tmp/tube.png",
//       [](engine::Texture t) { /* t is empty when the load failed */ }));

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "engine/core/Camera.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Routine.h"
#include "engine/media/Sprite.h"

namespace decant {

class IconMaker : public engine::Component {
 public:
  /// Name of the template every capture copies: an object with a Camera and a IconMaker.
  static constexpr const char* kTemplateName = "LogoMaker";

  /// Path the next capture is written to (no folder or extension is added).
  std::string FileName;

  /// The camera on the same object, or nullptr.
  engine::Camera* cam() const;

  /// Visible width and height in world units: (2 x size x aspect, 2 x size).
  engine::Vec2 Scale() const;
  /// Orthographic size = height / 2, aspect = width / height.
  void SetScale(engine::Vec2 scale);

  /// The camera's culling mask: only objects on these layers are captured.
  std::uint32_t Mask() const;
  void SetMask(std::uint32_t mask);

  /// Width / height of the capture: the one set through SetScale, else the camera's own.
  float aspect() const;

  /// Captures what the camera sees into the PNG file FileName: the picture is
  /// the camera's pixel height tall and aspect x height (truncated) wide.
  /// Returns FileName, or "" after writing the error to the error log. The
  /// camera's render target is put back however the capture ends.
  std::string Capture();

  /// Renders `go` into the PNG file `fileName` through a copy of the
  /// "LogoMaker" template placed 3 units in front of it, showing `scale`
  /// world units and only the layers in `Mask`. Returns the path written, or
  /// "" on failure. The copy is gone by the end of the frame, also on failure,
  /// and never draws again.
  static std::string MakeIcon(engine::GameObject* go, engine::Vec2 scale, std::uint32_t Mask,
                              const std::string& fileName);

  /// Loads a picture from a location (file://, http:// or https://) on a
  /// worker thread, waiting frame by frame, then calls `completed` once with
  /// the texture, or with an empty texture when the load failed or the body
  /// is no picture. An empty `completed` is skipped. The request is disposed
  /// however the routine ends, also when it is stopped while waiting.
  static engine::Routine LoadPicture(std::string path, std::function<void(engine::Texture)> completed);

  /// Registers the default "LogoMaker" template unless one is registered already.
  static void EnsureTemplate();

 private:
  engine::Camera& RequireCamera() const;

  std::optional<float> aspect_;
};

}  // namespace decant
