#include <gtest/gtest.h>

#include <memory>

#include "platform/engine/core/engine.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/input/scripted_input_backend.h"
#include "platform/engine/runtime/runtime_systems.h"
#include "platform/engine/services/system_info.h"
#include "platform/net/http_client.h"
#include "platform/net/http_network.h"
#include "tests/platform/net/test_http_server.h"

using namespace engine;

TEST(RuntimeSystems, ScriptedInputReachesComponentsInItsFrame) {
  Engine engine;
  InstallRuntimeSystems(engine, nullptr);
  auto script = std::make_unique<ScriptedInputBackend>();
  ASSERT_TRUE(script->LoadString("frame 3 key down Space\nframe 5 key up Space\n"));
  engine.System<InputSystem>().AddBackend(std::move(script));

  struct Watcher : Behaviour {
    std::vector<int64_t> downs, ups;
    int64_t held = 0;
    void Update() override {
      if (Input::GetKeyDown(KeyCode::Space)) downs.push_back(Time::frameCount());
      if (Input::GetKeyUp(KeyCode::Space)) ups.push_back(Time::frameCount());
      if (Input::GetKey(KeyCode::Space)) ++held;
    }
  };
  auto* w = GameObject::Create("W")->AddComponent<Watcher>();
  engine.Run(8);
  EXPECT_EQ(w->downs, (std::vector<int64_t>{3}));
  EXPECT_EQ(w->ups, (std::vector<int64_t>{5}));
  EXPECT_EQ(w->held, 2);
}

// A slow answer within its real time-out must arrive, however fast simulated frames run:
// the network system lends the clock to the HTTP client, which paces it while waiting.
TEST(RuntimeSystems, SimulatedClockKeepsPaceWithASlowServer) {
  engine::testing::TestHttpServer server;
  server.Server().Get("/slow", [&server](const httplib::Request&, httplib::Response& res) {
    server.SleepInHandler(0.4);
    res.set_content("late but in time", "text/plain");
  });
  ASSERT_TRUE(server.Start());

  Engine engine(ClockMode::Simulated, 1000);  // 1 ms frames, far faster than the server
  InstallRuntimeSystems(engine, HttpNetwork());
  auto request = HttpClient::Shared().Get(server.Url("/slow"), {}, 1.0);
  double start = engine.clock().RealtimeSinceStartup();
  ASSERT_TRUE(engine.RunUntil([&] { return request->IsDone(); }, 100000));
  EXPECT_EQ(request->Result(), HttpResult::Success) << request->Error();
  EXPECT_EQ(request->Text(), "late but in time");
  double simulated = engine.clock().RealtimeSinceStartup() - start;
  EXPECT_GE(simulated, 0.35) << "the clock waited for the network instead of racing ahead";
  EXPECT_LT(simulated, 1.0) << "and the answer came before the time-out";
  EXPECT_FALSE(engine.clock().IsPacingRealTime()) << "pacing ends with the last request";
}

// The engine reaches the network only through the service it was given: polled once at the
// start of every frame, before any Update, lent the engine's own clock, and shut down once
// with the engine. Without one the engine runs offline.
TEST(RuntimeSystems, TheNetworkGivenIsPolledEachFrameAndShutDownWithTheEngine) {
  struct Log {
    std::vector<std::string> calls;
    Clock* clock = nullptr;
  } log;
  struct FakeNetwork final : NetworkService {
    explicit FakeNetwork(Log& l) : log(l) {}
    void UseClock(Clock& c) override {
      log.clock = &c;
      log.calls.push_back("clock");
    }
    void Poll() override { log.calls.push_back("poll"); }
    void Shutdown() override { log.calls.push_back("shutdown"); }
    Log& log;
  };
  struct Watcher : Behaviour {
    std::vector<std::string>* calls = nullptr;
    void Update() override { calls->push_back("update"); }
  };
  {
    Engine engine;
    InstallRuntimeSystems(engine, std::make_unique<FakeNetwork>(log));
    EXPECT_EQ(log.clock, &engine.clock());
    GameObject::Create("W")->AddComponent<Watcher>()->calls = &log.calls;
    engine.Run(2);
    InstallRuntimeSystems(engine, nullptr);  // once: a second install keeps the network
    ASSERT_NE(engine.FindSystem<NetworkSystem>(), nullptr);
    EXPECT_NE(engine.FindSystem<NetworkSystem>()->service(), nullptr);
  }
  EXPECT_EQ(log.calls, (std::vector<std::string>{"clock", "poll", "update", "poll", "update", "shutdown"}));

  Engine offline;
  InstallRuntimeSystems(offline, nullptr);
  offline.Run(2);
  EXPECT_EQ(offline.FindSystem<NetworkSystem>()->service(), nullptr);
}

// The simulated phone starts at rest with the sensors its device has; a timeline can still
// set the compass, and the phone without gyroscope is held upright, as in a headset.
TEST(RuntimeSystems, TheSimulatedPhoneStartsAtRestWithOrWithoutAGyroscope) {
  for (bool gyroscope : {true, false}) {
    SCOPED_TRACE(gyroscope ? "with a gyroscope" : "without");
    SystemInfo::set_supportsGyroscope(gyroscope);
    Engine engine;
    InstallRuntimeSystems(engine, nullptr);
    auto script = std::make_unique<ScriptedInputBackend>();
    ASSERT_TRUE(script->LoadString("frame 3 compass 0\nframe 4 compass 359.5 2\nframe 5 gyro absent\n"));
    engine.System<InputSystem>().AddBackend(std::move(script));
    engine.Step();
    EXPECT_EQ(Input::Gyro().Present(), gyroscope);
    EXPECT_EQ(Input::Acceleration(), gyroscope ? (Vector3{0, 0, -1}) : (Vector3{0, -1, 0}));
    Input::Compass().SetEnabled(true);
    EXPECT_EQ(Input::Compass().MagneticHeading(), 0);
    engine.Run(3);
    EXPECT_EQ(Input::Compass().MagneticHeading(), 359.5f);
    EXPECT_EQ(Input::Compass().TrueHeading(), 2.0f);
    engine.Step();
    EXPECT_FALSE(Input::Gyro().Present());
  }
  SystemInfo::Reset();
}
