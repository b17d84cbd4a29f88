// Icon capture into PNG files, picture loads from file and web locations, and
// the awaitable task.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Camera.h"
#include "engine/core/Log.h"
#include "engine/core/Prefab.h"
#include "engine/core/Time.h"
#include "engine/media/HeadlessDriver.h"
#include "engine/media/Image.h"
#include "engine/media/SpriteRenderer.h"
#include "game/helpers/IconLoadTask.h"
#include "game/helpers/IconMaker.h"
#include "game/helpers/PictureRequest.h"

namespace {

namespace fs = std::filesystem;
using decant::IconMaker;
using engine::Vec2;

// A layer number, not a mask: objects store 5, while the camera mask needs the bit 1u << 5.
constexpr int kIconLayer = 5;

// Has no behaviour of its own; the tests need a component on an object to start routines from, and
// the routines end with that object.
struct Host : engine::Component {};

// Gives each test a headless screen, an empty scratch folder and a list of the error lines logged
// meanwhile, so failures can be checked by their log as well as by their return value.
class IconMakerTest : public testing::Test {
 protected:
  // A 300 x 512 screen: the capture height is the camera's pixel height.
  engine::HeadlessDriver driver{300, 512};
  fs::path dir;
  std::vector<std::string> errors;

  void SetUp() override {
    // Process id and test name together keep test processes running side by side out of each
    // other's files.
    dir = fs::temp_directory_path() / ("decant-icons-" + std::to_string(::getpid()) + "-" +
                                       testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    // The sink holds a pointer to the fixture, so TearDown has to take it out before the fixture
    // is destroyed. Only error lines are kept; lower levels would upset the counts.
    engine::Log::SetSink([this](engine::LogLevel level, const std::string& line) {
      if (level == engine::LogLevel::Error) errors.push_back(line);
    });
  }
  void TearDown() override {
    engine::Log::SetSink({});
    fs::remove_all(dir);
  }

  static engine::GameObject* Square(const char* name, engine::Vec3 at, float size, engine::Color color, int layer,
                                    int order) {
    engine::GameObject* go = engine::CreateGameObject(name);
    go->layer = layer;
    go->SetPosition(at);
    auto* sprite = go->AddComponent<engine::SpriteRenderer>(engine::Sprites::Get("square"));
    sprite->size = {size, size};
    sprite->color = color;
    sprite->sortingOrder = order;
    return go;
  }

  // A fresh copy of the capture template.
  static IconMaker* NewMaker() {
    // The template has to exist before the next line can look it up by name.
    IconMaker::EnsureTemplate();
    return engine::Instantiate(engine::Prefabs::Get(IconMaker::kTemplateName))->GetComponent<IconMaker>();
  }

  static int CameraCount() { return static_cast<int>(engine::Camera::allCameras().size()); }

  // Runs frames until `done` holds, giving the loader's worker thread time.
  void StepUntil(const std::function<bool()>& done) {
    // Gives up after 1000 rounds, about five seconds of sleeping, without reporting anything, so
    // callers must check the outcome themselves.
    for (int i = 0; i < 1000 && !done(); ++i) {
      driver.Step();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }

  std::string PathOf(const char* file) const { return (dir / file).string(); }
};

// Width is the aspect times the 512 pixel height, cut to a whole number: scale (1, 2) has aspect
// 0.5 and gives 256.
TEST_F(IconMakerTest, CaptureIsCameraHeightTallAndAspectTimesHeightWide) {
  struct {
    Vec2 scale;
    int width;
  } const cases[] = {
      {{3.0f, 2.0f}, 768},    // aspect 1.5 at 512 pixels
      {{2.666f, 2.0f}, 682},  // aspect 1.333: 682.5 truncated
      {{1.0f, 2.0f}, 256},
  };
  for (const auto& c : cases) {
    IconMaker* maker = NewMaker();
    maker->SetScale(c.scale);
    maker->FileName = PathOf("size.png");
    // On success the returned path is the file name that was set, which is how callers tell it
    // from the empty string of a failure.
    ASSERT_EQ(maker->Capture(), maker->FileName);
    const engine::Image png = engine::LoadImageFile(maker->FileName);
    EXPECT_EQ(png.width(), c.width) << "scale " << c.scale.x;
    EXPECT_EQ(png.height(), 512);
    engine::Destroy(maker->gameObject());
  }
}

TEST_F(IconMakerTest, ScaleAndMaskGoToTheCamera) {
  IconMaker* maker = NewMaker();
  ASSERT_NE(maker->cam(), nullptr);
  maker->SetScale({4, 2});
  // The orthographic size is half the visible height, so a scale 2 units high gives 1, and the
  // aspect is 4 / 2 = 2.
  EXPECT_FLOAT_EQ(maker->cam()->orthographicSize, 1.0f);
  EXPECT_FLOAT_EQ(maker->aspect(), 2.0f);
  EXPECT_EQ(maker->Scale(), (Vec2{4, 2}));
  maker->SetMask(0b1010u);
  EXPECT_EQ(maker->cam()->cullingMask, 0b1010u);
  EXPECT_EQ(maker->Mask(), 0b1010u);

  // Before any SetScale the camera's own aspect counts (300 / 512 screen).
  IconMaker* fresh = NewMaker();
  fresh->cam()->orthographicSize = 2.0f;
  // Height is twice the orthographic size, 4, and the width follows from the screen: 4 * 300 / 512
  // = 2.34375.
  EXPECT_FLOAT_EQ(fresh->Scale().x, 4.0f * 300.0f / 512.0f);
  EXPECT_FLOAT_EQ(fresh->Scale().y, 4.0f);
}

TEST_F(IconMakerTest, MakeIconWritesThePicturesOfTheMaskedLayersOnly) {
  const int camerasBefore = CameraCount();
  // A big blue backdrop on layer 0 and a red square on the icon layer, far
  // from the main view.
  Square("backdrop", {20, 5, 0}, 6.0f, {0, 0, 1, 1}, 0, 0);
  // Sorting order 1 puts the square in front of the backdrop, so the centre would be red even
  // without a mask; the see-through pixels outside the square are what prove the mask works.
  engine::GameObject* target = Square("tube", {20, 5, 0}, 1.0f, {1, 0, 0, 1}, kIconLayer, 1);

  const std::string file = PathOf("tube.png");
  EXPECT_EQ(IconMaker::MakeIcon(target, {2, 2}, 1u << kIconLayer, file), file);
  EXPECT_TRUE(errors.empty());
  // Checked before any frame runs: a camera still counted here could draw in the same frame. The
  // object itself is only expected to be gone after the next Step.
  EXPECT_EQ(CameraCount(), camerasBefore);  // the copy no longer draws, this very frame

  const engine::Image png = engine::LoadImageFile(file);
  ASSERT_EQ(png.width(), 512);  // aspect 1 at 512 pixels
  ASSERT_EQ(png.height(), 512);
  // The square is 1 unit wide in a view of 2, so it covers pixels 128 to 384 both ways; the other
  // samples are placed well inside or outside these edges.
  EXPECT_EQ(png.At(256, 256), (engine::Rgba8{255, 0, 0, 255}));  // the square fills the middle half
  EXPECT_EQ(png.At(200, 300), (engine::Rgba8{255, 0, 0, 255}));
  EXPECT_EQ(png.At(20, 20).a, 0);  // see-through, not the masked-out backdrop
  EXPECT_EQ(png.At(500, 256).a, 0);

  driver.Step();
  EXPECT_EQ(engine::FindObjectsOfType<IconMaker>(true).size(), 0u);
}

TEST_F(IconMakerTest, FailedCaptureLogsReturnsEmptyAndLeavesNoCamera) {
  const int camerasBefore = CameraCount();
  engine::GameObject* target = Square("tube", {0, 0, 0}, 1.0f, {1, 0, 0, 1}, kIconLayer, 0);
  // The parent folder was never made, so the capture itself can run but the file cannot be
  // written.
  const std::string unwritable = PathOf("no-such-folder/tube.png");
  EXPECT_EQ(IconMaker::MakeIcon(target, {2, 2}, 1u << kIconLayer, unwritable), "");
  EXPECT_EQ(errors.size(), 1u);
  EXPECT_FALSE(fs::exists(unwritable));
  EXPECT_EQ(CameraCount(), camerasBefore);
  driver.Step();
  EXPECT_EQ(engine::FindObjectsOfType<IconMaker>(true).size(), 0u);

  // Captures that cannot even start (no width, a NaN or runaway aspect) keep
  // the camera as it was.
  const Vec2 badScales[] = {{0.0f, 2.0f}, {0.0f, 0.0f}, {1e9f, 1.0f}};
  // The width comes to 0 for the first scale, 0 / 0 gives NaN for the second, and the third asks
  // for 512 * 1e9 pixels, more than an int can hold.
  for (const Vec2 scale : badScales) {
    IconMaker* maker = NewMaker();
    maker->SetScale(scale);
    maker->FileName = PathOf("bad.png");
    EXPECT_EQ(maker->Capture(), "");
    // An unset target size shows that the capture stopped before it changed the camera.
    EXPECT_FALSE(maker->cam()->targetSize.has_value());
    EXPECT_FALSE(fs::exists(maker->FileName));
  }
  // One error from the unwritable file and one from each of the three bad scales.
  EXPECT_EQ(errors.size(), 4u);
}

// A one-connection web server on 127.0.0.1 that answers with `response`, or
// never answers when it is empty.
class TinyServer {
 public:
  explicit TinyServer(std::string response) : response_(std::move(response)) {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    // The zeroed address leaves the port at 0, which asks the system for any free port;
    // getsockname then tells which one was given.
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    ::listen(fd_, 4);
    socklen_t len = sizeof addr;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    // Started last, when the socket listens and the port is known. Without the thread nobody calls
    // accept, yet the system still completes connections into the listen queue, so a client
    // connects and then waits for an answer.
    if (!response_.empty()) thread_ = std::thread([this] { ServeOne(); });
  }
  ~TinyServer() {
    ::shutdown(fd_, SHUT_RDWR);
    // The shutdown before this wakes an accept that is still blocked on Linux, so the join also
    // returns when no client ever came. The socket is closed only after the thread has stopped
    // using it.
    if (thread_.joinable()) thread_.join();
    ::close(fd_);
  }
  std::string Url(const char* path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

 private:
  void ServeOne() {
    const int c = ::accept(fd_, nullptr, nullptr);
    if (c < 0) return;
    std::string request;
    char buf[1024];
    // The request may arrive in several pieces, so it is read until the blank line that ends an
    // HTTP header. An error or a client that hangs up ends the loop too.
    while (request.find("\r\n\r\n") == std::string::npos) {
      const ssize_t n = ::recv(c, buf, sizeof buf, 0);
      if (n <= 0) break;
      request.append(buf, static_cast<std::size_t>(n));
    }
    ::send(c, response_.data(), response_.size(), MSG_NOSIGNAL);
    ::close(c);
  }

  std::string response_;
  int fd_ = -1;
  int port_ = 0;
  std::thread thread_;
};

// Binary mode keeps the PNG bytes unchanged; a file that cannot be opened gives an empty string.
std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// The length is counted from the string, so a body with zero bytes inside, such as a PNG, is
// announced and sent whole.
std::string HttpResponse(const std::string& status, const std::string& body) {
  return "HTTP/1.0 " + status + "\r\nContent-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" +
         body;
}

TEST_F(IconMakerTest, PictureLoadCallsCompletedOnceWithTheTextureOrNone) {
  engine::Image picture(6, 4);
  picture.Fill({10, 200, 30, 255});
  const std::string png = PathOf("in.png");
  engine::SavePng(picture, png);
  std::ofstream(PathOf("text.txt")) << "not a picture";
  const std::string pngBytes = ReadBytes(png);

  TinyServer ok(HttpResponse("200 OK", pngBytes));
  TinyServer missing(HttpResponse("404 Not Found", "gone"));
  // Borrows a port number from a server that is gone again at the end of the block, so that
  // nothing listens there when the load tries it.
  int closedPort = 0;
  {
    TinyServer probe("");
    closedPort = std::stoi(probe.Url("").substr(std::string("http://127.0.0.1:").size()));
  }

  struct {
    std::string location;
    bool loads;
  } const cases[] = {
      {"file://" + png, true},
      {ok.Url("/icon.png"), true},
      {"file://" + PathOf("absent.png"), false},
      {"file://" + PathOf("text.txt"), false},
      {missing.Url("/icon.png"), false},
      {"http://127.0.0.1:" + std::to_string(closedPort) + "/icon.png", false},
      {"", false},
  };
  auto* host = engine::CreateGameObject("loader")->AddComponent<Host>();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.location);
    int calls = 0;
    engine::Texture got;
    // The action writes to locals of this loop round by reference, so the round must not end
    // before the load has; the wait and the checks below see to that.
    host->StartRoutine(IconMaker::LoadPicture(c.location, [&](engine::Texture t) {
      ++calls;
      got = std::move(t);
    }));
    StepUntil([&] { return calls > 0; });
    driver.Step(3);  // nothing more arrives later
    EXPECT_EQ(calls, 1);
    // Failures arrive through the same action as successes, as an empty texture, so a caller is
    // told either way.
    EXPECT_EQ(static_cast<bool>(got), c.loads);
    if (c.loads) {
      EXPECT_EQ(got.width(), 6);
      EXPECT_EQ(got.height(), 4);
      // The last pixel of the 6 x 4 picture shows that the whole picture was decoded, not just its
      // size.
      EXPECT_EQ(got.image().At(5, 3), (engine::Rgba8{10, 200, 30, 255}));
    }
    EXPECT_EQ(decant::PictureRequest::liveCount(), 0);
  }

  // No action to call: the load still runs to its end and is disposed.
  host->StartRoutine(IconMaker::LoadPicture("file://" + png, {}));
  StepUntil([] { return decant::PictureRequest::liveCount() == 0; });
  EXPECT_EQ(decant::PictureRequest::liveCount(), 0);
}

TEST_F(IconMakerTest, PictureLoadIsDisposedWhenAbandonedOrWhenItsActionThrows) {
  TinyServer silent("");  // accepts the connection, never answers
  auto* host = engine::CreateGameObject("loader")->AddComponent<Host>();
  int calls = 0;
  host->StartRoutine(IconMaker::LoadPicture(silent.Url("/icon.png"), [&](engine::Texture) { ++calls; }));
  driver.Step(5);
  // The request must still be open here, or the drop to 0 after the object is destroyed would
  // prove nothing.
  EXPECT_EQ(decant::PictureRequest::liveCount(), 1);
  engine::Destroy(host->gameObject());
  driver.Step();  // the routine's frame goes with its object
  EXPECT_EQ(decant::PictureRequest::liveCount(), 0);
  EXPECT_EQ(calls, 0);

  // An action that throws ends the routine; the request still goes.
  engine::Image picture(2, 2);
  engine::SavePng(picture, PathOf("small.png"));
  auto* other = engine::CreateGameObject("loader")->AddComponent<Host>();
  other->StartRoutine(IconMaker::LoadPicture("file://" + PathOf("small.png"), [&](engine::Texture) {
    // Counted before the throw, so the wait below can see that the action ran.
    ++calls;
    throw std::runtime_error("icon list is full");
  }));
  StepUntil([&] { return calls > 0; });
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(decant::PictureRequest::liveCount(), 0);
  ASSERT_FALSE(errors.empty());
  // The exception does not reach the test: it ends the routine and its text turns up in the error
  // log.
  EXPECT_NE(errors.back().find("icon list is full"), std::string::npos);
}

// Both parameters are references kept in the routine's frame, so the task and the counter must
// outlive the routine.
engine::Routine WaitForTask(const decant::IconLoadTask& task, int& resumedAt) {
  co_await task;
  resumedAt = static_cast<int>(engine::Time::frameCount());
}

TEST_F(IconMakerTest, TaskKeepsItsRoutineWaitingUntilFinished) {
  auto* host = engine::CreateGameObject("waiter")->AddComponent<Host>();
  decant::IconLoadTask failing;
  decant::IconLoadTask succeeding;
  // No frame has the number -1, so any other value means that the routine was resumed.
  int failedAt = -1;
  int succeededAt = -1;
  host->StartRoutine(WaitForTask(failing, failedAt));
  host->StartRoutine(WaitForTask(succeeding, succeededAt));
  driver.Step(10);
  EXPECT_TRUE(failing.keepWaiting());
  EXPECT_EQ(failedAt, -1);

  // A single text finishes the task as failed, with no texture or path; a texture with a path
  // finishes it as a success, with no error.
  failing.Finish("camera missing");
  EXPECT_TRUE(failing.Finished());
  EXPECT_FALSE(failing.keepWaiting());
  // The task reports itself finished at once, but its routine is only expected to have resumed
  // after another frame.
  driver.Step();
  EXPECT_NE(failedAt, -1);
  EXPECT_EQ(failing.Error(), "camera missing");
  EXPECT_FALSE(failing.Texture());
  EXPECT_FALSE(failing.Path().has_value());
  // Finishing one task must not wake the routine that waits on the other.
  EXPECT_EQ(succeededAt, -1);

  engine::Image image(2, 2);
  succeeding.Finish(engine::Textures::FromImage(std::move(image)), "/tmp/icon.png");
  driver.Step();
  EXPECT_NE(succeededAt, -1);
  EXPECT_EQ(succeeding.Texture().width(), 2);
  EXPECT_EQ(succeeding.Path(), "/tmp/icon.png");
  EXPECT_FALSE(succeeding.Error().has_value());
}

}  // namespace
