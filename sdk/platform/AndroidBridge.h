#pragma once
// The bridge to the Android host activity and its Java objects: static fields of a
// class, method calls and field reads on objects. Desktop builds have no bridge;
// tests install a fake one.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

namespace sdk::android {

/// The Java class of the game's host activity.
inline constexpr const char* kHostActivityClass = "com.decant.game.HostActivity";

/// A reference to a Java object held by the bridge; 0 is no object.
struct JavaObject {
  std::int64_t handle = 0;
  explicit operator bool() const { return handle != 0; }
  bool operator==(const JavaObject&) const = default;
};

/// An argument of a Java call.
using JavaValue = std::variant<std::int32_t, std::string, JavaObject>;

/// Raised when a bridge call fails (missing class, method or field, a Java exception).
class BridgeError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class Bridge {
 public:
  virtual ~Bridge() = default;
  /// Reads a static object field of a class.
  virtual JavaObject GetStaticObjectField(const std::string& className, const std::string& field) = 0;
  /// Calls a method returning an object.
  virtual JavaObject CallObjectMethod(JavaObject target, const std::string& method,
                                      const std::vector<JavaValue>& args) = 0;
  /// Calls a method returning an int.
  virtual std::int32_t CallIntMethod(JavaObject target, const std::string& method,
                                     const std::vector<JavaValue>& args) = 0;
  /// Reads a text field of an object.
  virtual std::string GetStringField(JavaObject target, const std::string& field) = 0;
};

/// The bridge of this build, or null when there is none (desktop).
Bridge* CurrentBridge();
/// Installs a bridge (tests); null removes it. The caller keeps ownership.
void SetBridgeForTests(Bridge* bridge);

}  // namespace sdk::android
