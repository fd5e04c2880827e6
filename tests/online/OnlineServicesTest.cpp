// Online services against a small HTTP server on 127.0.0.1: sign-in, the remote configuration,
// every way a fetch can fail, and that none of it holds up a frame.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "online/TestHttpServer.h"
#include "platform/core/FrameDriver.h"
#include "platform/core/Log.h"
#include "platform/online/HttpClient.h"
#include "platform/online/OnlineServices.h"

namespace rb {
namespace {

using testing::TestHttpServer;
using Clock = std::chrono::steady_clock;

// Runs frames (with a little real time between them) until the condition holds. Returns the
// number of frames run, or -1 on giving up.
int PumpUntil(FrameDriver& driver, const std::function<bool()>& condition, double seconds = 10.0) {
  auto end = Clock::now() + std::chrono::duration<double>(seconds);
  int frames = 0;
  while (!condition()) {
    if (Clock::now() > end) return -1;
    driver.Step();
    ++frames;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return frames;
}

const char* kSessionToken = "secret-token-8d1f";

class OnlineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    server_.SetHandler([this](const TestHttpServer::Request& r) { return Route(r); });
    RemoteConfigService::FetchCompleted.Add(this, [this](ConfigResponse r) { responses_.push_back(r); });
  }
  void TearDown() override {
    RemoteConfigService::FetchCompleted.RemoveAll(this);
    OnlineServices::Shutdown();
  }

  TestHttpServer::Reply Route(const TestHttpServer::Request& r) {
    if (r.path.ends_with("/v1/auth/anonymous"))
      return {200, std::string(R"({"playerId":"p-1","sessionToken":")") + kSessionToken + "\"}"};
    if (r.path.ends_with("/v1/config")) return configReply_;
    return {404, "{}"};
  }

  void Start(const std::string& endpoint, long timeoutMs = 3000) {
    OnlineServices::Configure({endpoint, std::min(timeoutMs, 3000L), timeoutMs});
    auto init = OnlineServices::InitializeAsync();
    ASSERT_GE(PumpUntil(driver_, [&] { return init->IsDone(); }), 0);
    ASSERT_TRUE(init->Succeeded()) << init->Error();
  }
  void SignIn() {
    auto op = AuthenticationService::SignInAnonymouslyAsync();
    ASSERT_GE(PumpUntil(driver_, [&] { return op->IsDone(); }), 0);
    ASSERT_TRUE(op->Succeeded()) << op->Error();
  }
  // Starts a fetch and checks it did not wait for the answer; returns frames until it completed.
  int Fetch() {
    std::size_t before = responses_.size();
    RemoteConfigService::FetchConfigs();
    EXPECT_EQ(responses_.size(), before) << "the answer never comes inside the call";
    return PumpUntil(driver_, [&] { return responses_.size() > before; });
  }

  FrameDriver driver_;
  TestHttpServer server_;
  TestHttpServer::Reply configReply_{200, R"({"environment":"production","configs":{"Difficulty01":"Map,P1;M1,1"}})"};
  std::vector<ConfigResponse> responses_;
};

TEST_F(OnlineTest, WithoutAnEndpointNothingIsContactedAndDefaultsStay) {
  for (const char* endpoint : {"", "ftp://127.0.0.1/", "not an address"}) {
    SCOPED_TRACE(endpoint);
    OnlineServices::Configure({endpoint});
    ScopedLogCapture capture(LogLevel::Info);
    auto init = OnlineServices::InitializeAsync();
    EXPECT_FALSE(init->IsDone()) << "results arrive in a frame, never inside the call";
    ASSERT_GE(PumpUntil(driver_, [&] { return init->IsDone(); }), 0);
    EXPECT_FALSE(init->Succeeded());
    EXPECT_EQ(capture.Count("Online services are off"), 1);
    auto signIn = AuthenticationService::SignInAnonymouslyAsync();
    ASSERT_GE(Fetch(), 0);
    EXPECT_EQ(responses_.back().status, ConfigRequestStatus::Failed);
    EXPECT_EQ(responses_.back().requestOrigin, ConfigOrigin::Default);
    EXPECT_TRUE(signIn->IsDone() && !signIn->Succeeded());
    EXPECT_EQ(RemoteConfigService::GetString("Difficulty01", "default"), "default");
  }
  EXPECT_TRUE(server_.Requests().empty());
}

TEST_F(OnlineTest, SignsInAnonymouslyAndFetchesTheConfigurationOfTheEnvironment) {
  ScopedLogCapture capture;
  Start(server_.BaseUrl() + "/");
  EXPECT_FALSE(AuthenticationService::IsSignedIn());
  SignIn();
  EXPECT_TRUE(AuthenticationService::IsSignedIn());
  EXPECT_EQ(AuthenticationService::PlayerId(), "p-1");

  configReply_.body = R"({"environment":"production","configs":{"Difficulty01":"Map,P1;M1,1","Count":3,
                          "Open":true,"Nested":{"a":1}}})";
  RemoteConfigService::SetEnvironment("production");
  ASSERT_GE(Fetch(), 0);
  ASSERT_EQ(responses_.size(), 1u);
  EXPECT_EQ(responses_[0].status, ConfigRequestStatus::Success);
  EXPECT_EQ(responses_[0].requestOrigin, ConfigOrigin::Remote);
  EXPECT_EQ(RemoteConfigService::GetString("Difficulty01"), "Map,P1;M1,1");
  EXPECT_EQ(RemoteConfigService::GetString("Count"), "3");
  EXPECT_EQ(RemoteConfigService::GetString("Open"), "true");
  EXPECT_FALSE(RemoteConfigService::HasKey("Nested"));
  EXPECT_EQ(capture.Count("Nested", LogLevel::Warning), 1);

  auto requests = server_.Requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].method, "POST");
  EXPECT_EQ(requests[0].path, "/v1/auth/anonymous");
  EXPECT_EQ(requests[1].path, "/v1/config");
  EXPECT_EQ(requests[1].headers["authorization"], std::string("Bearer ") + kSessionToken);
  EXPECT_EQ(requests[1].headers["content-type"], "application/json");
  auto body = nlohmann::json::parse(requests[1].body);
  EXPECT_EQ(body["environment"], "production");
  EXPECT_EQ(body["playerId"], "p-1");
  EXPECT_EQ(body["userAttributes"], nlohmann::json::object());
  EXPECT_EQ(body["appAttributes"], nlohmann::json::object());
  for (const std::string& line : capture.Lines())
    EXPECT_EQ(line.find(kSessionToken), std::string::npos) << "the session token is never logged: " << line;
}

TEST_F(OnlineTest, AFailedFetchKeepsTheValuesLogsOneLineAndNeverHoldsUpAFrame) {
  struct Case {
    const char* name;
    bool serverUp;
    TestHttpServer::Reply reply;
    const char* reason;
  };
  const Case cases[] = {
      {"server error", true, {500, "oops"}, "the server answered 500"},
      {"not found", true, {404, "{}"}, "the server answered 404"},
      {"not JSON", true, {200, "<html>maintenance</html>"}, "not JSON"},
      {"no configs", true, {200, R"({"configs":5})"}, "no \"configs\" object"},
      {"other environment", true, {200, R"({"environment":"staging","configs":{}})"}, "another environment"},
      {"too large", true, {200, std::string(HttpClient::kMaxBodyBytes + 10, 'x')}, "larger than"},
      {"slow server", true, {200, "{}", /*hold=*/true}, "no answer within 2000 ms"},
      {"server down", false, {}, "127.0.0.1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OnlineServices::Shutdown();
    responses_.clear();
    bool hadValues = false;
    // A held request times out on its own; long enough that a loaded machine still runs
    // plenty of frames meanwhile.
    long timeoutMs = c.reply.hold ? 2000 : 300;
    if (c.serverUp) {
      configReply_ = {200, R"({"configs":{"Difficulty01":"kept"}})"};
      Start(server_.BaseUrl(), timeoutMs);
      ASSERT_GE(Fetch(), 0);
      hadValues = true;
      configReply_ = c.reply;
    } else {
      Start("http://127.0.0.1:" + std::to_string(TestHttpServer::ClosedPort()), timeoutMs);
    }
    ScopedLogCapture capture;
    int frames = Fetch();
    ASSERT_GE(frames, 0) << "the fetch must end";
    const ConfigResponse& r = responses_.back();
    EXPECT_EQ(r.status, ConfigRequestStatus::Failed);
    EXPECT_EQ(r.requestOrigin, hadValues ? ConfigOrigin::Cached : ConfigOrigin::Default);
    EXPECT_EQ(RemoteConfigService::GetString("Difficulty01", "none"), hadValues ? "kept" : "none");
    EXPECT_EQ(capture.Count("Remote configuration", LogLevel::Warning), 1);
    EXPECT_EQ(capture.Count(c.reason, LogLevel::Warning), 1) << (capture.Lines().empty() ? "" : capture.Lines().back());
    if (c.reply.hold) {
      EXPECT_GE(frames, 20) << "frames went on while the server sat on the request";
    }
    server_.Release();
  }
}

TEST_F(OnlineTest, FramesGoOnWhileTheServerHoldsTheAnswer) {
  Start(server_.BaseUrl(), 5000);
  configReply_.hold = true;
  RemoteConfigService::FetchConfigs();
  ASSERT_GE(PumpUntil(driver_, [&] { return server_.Held() == 1; }), 0);
  driver_.StepFrames(30);
  EXPECT_TRUE(responses_.empty());
  server_.Release();
  ASSERT_GE(PumpUntil(driver_, [&] { return !responses_.empty(); }), 0);
  EXPECT_EQ(responses_[0].status, ConfigRequestStatus::Success);
}

TEST_F(OnlineTest, ShuttingDownDropsAnswersStillOnTheirWay) {
  Start(server_.BaseUrl(), 5000);
  configReply_.hold = true;
  RemoteConfigService::FetchConfigs();
  ASSERT_GE(PumpUntil(driver_, [&] { return server_.Held() == 1; }), 0);
  auto started = Clock::now();
  OnlineServices::Shutdown();
  EXPECT_LT(Clock::now() - started, std::chrono::seconds(2)) << "a request in flight is aborted, not awaited";
  server_.Release();
  driver_.StepFrames(20);
  EXPECT_TRUE(responses_.empty());
  EXPECT_FALSE(OnlineServices::IsInitialized());
}

TEST_F(OnlineTest, AFailedSignInLeavesThePlayerSignedOut) {
  const std::pair<TestHttpServer::Reply, const char*> cases[] = {
      {{401, R"({"error":"nope"})"}, "the server answered 401"},
      {{200, R"({"playerId":"p-2"})"}, "lacks"},
      {{200, "nonsense"}, "not JSON"},
  };
  for (const auto& [reply, reason] : cases) {
    SCOPED_TRACE(reason);
    OnlineServices::Shutdown();
    server_.SetHandler([reply = reply](const TestHttpServer::Request&) { return reply; });
    Start(server_.BaseUrl());
    ScopedLogCapture capture;
    auto op = AuthenticationService::SignInAnonymouslyAsync();
    ASSERT_GE(PumpUntil(driver_, [&] { return op->IsDone(); }), 0);
    EXPECT_FALSE(op->Succeeded());
    EXPECT_FALSE(AuthenticationService::IsSignedIn());
    EXPECT_EQ(capture.Count(reason, LogLevel::Warning), 1);
  }
}

TEST_F(OnlineTest, CredentialsInTheEndpointNeverReachTheLog) {
  ScopedLogCapture capture;
  Start("http://user:hunter2@127.0.0.1:" + std::to_string(server_.Port()) + "/base/");
  ASSERT_GE(Fetch(), 0);
  EXPECT_EQ(server_.Requests().back().path, "/base/v1/config");
  for (const std::string& line : capture.Lines()) EXPECT_EQ(line.find("hunter2"), std::string::npos) << line;
}

}  // namespace
}  // namespace rb
