// Online services: initialisation, anonymous sign-in and the remote configuration, spoken over
// HTTP(S) to the endpoint of a setting (wire format: docs/remote-config.md).
//
//   auto init = OnlineServices::InitializeAsync();
//   co_await WaitUntil([init] { return init->IsDone(); });        // inside a Sequence
//   if (!init->Succeeded()) co_return;                             // offline: use the defaults
//   if (!AuthenticationService::IsSignedIn()) { auto s = AuthenticationService::SignInAnonymouslyAsync(); ... }
//   RemoteConfigService::SetEnvironment("production");
//   RemoteConfigService::FetchCompleted.Add(this, &MyService::Apply);
//   RemoteConfigService::FetchConfigs();
//   std::string table = RemoteConfigService::GetString("Difficulty01", "");
//
// Without an endpoint (OnlineServices::Configure / --online-url, or $RUNEBOARD_ONLINE_URL)
// nothing is ever contacted: initialisation reports that the services are off and the game keeps
// its defaults. Network work runs on a worker thread and never blocks the main thread; every
// result, operation completion and event arrives on the main thread in a later frame. A failed
// request (timeout, refused connection, an answer other than 200, a body that is not the
// expected JSON) changes nothing and logs one line. Everything here is main thread only.
#pragma once

#include <nlohmann/json.hpp>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Event.h"

namespace rb {

struct OnlineSettings {
  std::string endpoint;  // base address, http or https; empty: online services off
  long connectTimeoutMs = 5000;
  long requestTimeoutMs = 10000;

  // RUNEBOARD_ONLINE_URL and RUNEBOARD_ONLINE_TIMEOUT_MS (the overall timeout; the connect
  // timeout is the smaller of it and 5 s).
  static OnlineSettings FromEnvironment();
};

// Online work that finishes later, on the main thread.
class OnlineOperation {
 public:
  bool IsDone() const { return done_; }
  bool Succeeded() const { return done_ && ok_; }
  const std::string& Error() const { return error_; }
  // Runs on the main thread once the operation is done (at once if it already is).
  void OnCompleted(std::function<void(const OnlineOperation&)> callback);

  // For the services: finishes the operation and runs the callbacks.
  void Complete(bool ok, std::string error = {});

 private:
  bool done_ = false;
  bool ok_ = false;
  std::string error_;
  std::vector<std::function<void(const OnlineOperation&)>> callbacks_;
};
using OnlineOperationPtr = std::shared_ptr<OnlineOperation>;

class OnlineServices {
 public:
  // Settings for the next initialisation (replaces those of the environment). Shuts the
  // services down if they were running.
  static void Configure(OnlineSettings settings);
  // The settings in use: Configure()'s, else those of the environment.
  static OnlineSettings Settings();
  static bool IsEnabled() { return !Settings().endpoint.empty(); }

  // Checks the endpoint and starts the worker. Fails (without contacting anything) when no
  // endpoint is set or it is not an http(s) address. A second call gives the same result.
  static OnlineOperationPtr InitializeAsync();
  static bool IsInitialized();

  // Stops the worker, drops answers not yet delivered, signs out and forgets the remote values;
  // the settings stay. Subscribers of FetchCompleted stay too. For tests and the end of the game.
  static void Shutdown();
};

class AuthenticationService {
 public:
  static bool IsSignedIn();
  // The server's id for this player (empty when not signed in).
  static std::string PlayerId();
  // Signs in as a new anonymous player. Needs the services initialised.
  static OnlineOperationPtr SignInAnonymouslyAsync();
  static void SignOut();
};

enum class ConfigOrigin { Default, Cached, Remote };
enum class ConfigRequestStatus { None, Failed, Success, Pending };

struct ConfigResponse {
  ConfigOrigin requestOrigin = ConfigOrigin::Default;  // Remote: the values came from the server now
  ConfigRequestStatus status = ConfigRequestStatus::None;
  std::string error;  // why it failed
};

// The reading of an answer of <base>/v1/config: its values, or why it is refused (error).
struct ConfigBody {
  std::map<std::string, std::string, std::less<>> values;
  std::vector<std::string> skipped;  // keys whose values are no text, number or yes/no
  std::string error;
};
ConfigBody ReadConfigBody(std::string_view body, std::string_view environment);

class RemoteConfigService {
 public:
  static void SetEnvironment(std::string_view environment);
  static std::string Environment();  // "production" unless set

  // Asks the server for the values; FetchCompleted follows in a later frame (also when the
  // services are off or the request fails: then with status Failed and the values unchanged).
  static void FetchConfigs(const nlohmann::json& userAttributes = nlohmann::json::object(),
                           const nlohmann::json& appAttributes = nlohmann::json::object());
  static inline Event<ConfigResponse> FetchCompleted;

  // A value by key, as text; the default when the server did not give the key.
  static std::string GetString(std::string_view key, std::string_view defaultValue = "");
  static bool HasKey(std::string_view key);
  static std::vector<std::string> Keys();
};

}  // namespace rb
