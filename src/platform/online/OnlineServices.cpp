/*
 * Keeps the online session in one State object and turns sign-in and configuration fetches into
 * JSON posts through HttpClient. InitializeAsync has to complete first: both check `initialized`
 * and otherwise fail in a later frame. Sign-in stores a token, which JsonPost adds to later
 * requests, and a successful fetch replaces the stored values that GetString reads. Deferred
 * callbacks remember the generation they were made in and do nothing once Shutdown has raised it.
 */
#include "platform/online/OnlineServices.h"

#include <charconv>
#include <cstdlib>
#include <map>
#include <mutex>

#include "platform/app/Application.h"
#include "platform/core/Log.h"
#include "platform/core/MainThreadDispatcher.h"
#include "platform/online/HttpClient.h"

namespace rb {
namespace {

struct State {
  std::optional<OnlineSettings> configured;
  OnlineSettings active;  // the settings of the running services
  std::unique_ptr<HttpClient> http;
  OnlineOperationPtr init;
  bool initialized = false;
  std::string base;  // the endpoint without a trailing '/'
  std::string playerId;
  std::string sessionToken;  // never logged, never stored
  std::string environment = "production";
  std::map<std::string, std::string, std::less<>> values;
  bool haveRemoteValues = false;
  std::uint64_t generation = 1;  // Shutdown starts a new one; late work of an old one is dropped
};

// The object is never deleted, so Shutdown can still use it when it runs at exit.
State& S() {
  static State* s = new State();
  return *s;
}

// Completes `op` in a later frame, unless the services were shut down meanwhile.
void CompleteLater(const OnlineOperationPtr& op, bool ok, std::string error, std::function<void()> before = {}) {
  // `gen` is taken now and compared when the closure runs. `before` comes ahead of Complete so
  // that the operation's callbacks see its effect, such as `initialized` being true.
  MainThreadDispatcher::Enqueue([op, ok, error = std::move(error), before = std::move(before), gen = S().generation] {
    if (gen != S().generation) return;
    if (before) before();
    op->Complete(ok, error);
  });
}

std::string Describe(const HttpResponse& r) {
  if (!r.completed) return r.error;
  return fmt::format("the server answered {}", r.status);
}

// `path` starts with '/', which fits `base` because InitializeAsync strips the trailing ones.
// Before sign-in there is no token and the Authorization header is left out.
HttpRequest JsonPost(const std::string& path, const nlohmann::json& body) {
  State& s = S();
  HttpRequest r;
  r.method = "POST";
  r.url = s.base + path;
  r.body = body.dump();
  r.headers = {"Content-Type: application/json", "Accept: application/json",
               "User-Agent: Runeboard/" + Application::Version()};
  if (!s.sessionToken.empty()) r.headers.push_back("Authorization: Bearer " + s.sessionToken);
  r.connectTimeoutMs = s.active.connectTimeoutMs;
  r.timeoutMs = s.active.requestTimeoutMs;
  return r;
}

void EnsureShutdownAtExit() {
  static bool registered = [] {
    std::atexit([] { OnlineServices::Shutdown(); });
    return true;
  }();
  (void)registered;
}

}  // namespace

// --- OnlineSettings ---

OnlineSettings OnlineSettings::FromEnvironment() {
  OnlineSettings s;
  if (const char* url = std::getenv("RUNEBOARD_ONLINE_URL"); url && *url) s.endpoint = url;
  if (const char* ms = std::getenv("RUNEBOARD_ONLINE_TIMEOUT_MS"); ms && *ms) {
    long value = 0;
    std::string_view text(ms);
    // The number must use up the whole text: "3000" sets both timeouts to 3000, "20000" gives
    // 20000 overall and 5000 to connect, while "5s", "0" and "-1" leave the defaults and log a
    // warning.
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec == std::errc() && end == text.data() + text.size() && value > 0) {
      s.requestTimeoutMs = value;
      s.connectTimeoutMs = std::min(value, s.connectTimeoutMs);
    } else {
      Log::Warning("RUNEBOARD_ONLINE_TIMEOUT_MS=\"{}\" is not a number of milliseconds; using {} ms", text,
                   s.requestTimeoutMs);
    }
  }
  return s;
}

// --- OnlineOperation ---

void OnlineOperation::OnCompleted(std::function<void(const OnlineOperation&)> callback) {
  if (done_) {
    callback(*this);
  } else {
    callbacks_.push_back(std::move(callback));
  }
}

void OnlineOperation::Complete(bool ok, std::string error) {
  if (done_) return;
  done_ = true;
  ok_ = ok;
  error_ = std::move(error);
  // The list is moved out and `done_` is already set, so a callback that calls OnCompleted again
  // has its new one run at once and doesn't alter the list being walked.
  auto callbacks = std::move(callbacks_);
  for (auto& c : callbacks) c(*this);
}

// --- OnlineServices ---

void OnlineServices::Configure(OnlineSettings settings) {
  // Shutdown leaves `configured` alone but resets `init`; without that, InitializeAsync would
  // return the earlier operation and ignore the new settings.
  Shutdown();
  S().configured = std::move(settings);
}

OnlineSettings OnlineServices::Settings() {
  // The two sources aren't merged: configured settings with an empty endpoint turn the services
  // off even if the environment names one.
  return S().configured ? *S().configured : OnlineSettings::FromEnvironment();
}

OnlineOperationPtr OnlineServices::InitializeAsync() {
  State& s = S();
  // A failed result is kept too; a new try needs Shutdown or Configure first.
  if (s.init) return s.init;
  s.init = std::make_shared<OnlineOperation>();
  OnlineSettings settings = Settings();
  if (settings.endpoint.empty()) {
    Log::Info("Online services are off (no endpoint set with --online-url or RUNEBOARD_ONLINE_URL); "
              "the game uses its built-in defaults");
    CompleteLater(s.init, false, "online services are off");
    return s.init;
  }
  if (!HttpClient::IsHttpAddress(settings.endpoint)) {
    Log::Error("Online services are off: the endpoint \"{}\" is not an http or https address",
               HttpClient::Redacted(settings.endpoint));
    CompleteLater(s.init, false, "the endpoint is not an http or https address");
    return s.init;
  }
  EnsureShutdownAtExit();
  s.active = settings;
  s.base = settings.endpoint;
  while (!s.base.empty() && s.base.back() == '/') s.base.pop_back();
  s.http = std::make_unique<HttpClient>();
  Log::Info("Online services use {}", HttpClient::Redacted(s.base));
  // `initialized` turns true in a later frame, together with the operation, so a sign-in called
  // straight after this one still fails.
  CompleteLater(s.init, true, {}, [] { S().initialized = true; });
  return s.init;
}

bool OnlineServices::IsInitialized() { return S().initialized; }

void OnlineServices::Shutdown() {
  State& s = S();
  if (s.http) s.http->Stop();
  s.http.reset();
  s.init.reset();
  s.initialized = false;
  s.base.clear();
  s.playerId.clear();
  s.sessionToken.clear();
  // The environment falls back as well, so SetEnvironment has to be called again after Shutdown or
  // Configure.
  s.environment = "production";
  s.values.clear();
  s.haveRemoteValues = false;
  // Makes closures still queued by CompleteLater and FetchConfigs drop out; HttpClient has its own
  // counter for its answers.
  ++s.generation;
}

// --- AuthenticationService ---

bool AuthenticationService::IsSignedIn() { return !S().sessionToken.empty(); }
std::string AuthenticationService::PlayerId() { return S().playerId; }

// Affects this side only: no request is sent, and later ones go without the Authorization header.
void AuthenticationService::SignOut() {
  S().playerId.clear();
  S().sessionToken.clear();
}

OnlineOperationPtr AuthenticationService::SignInAnonymouslyAsync() {
  State& s = S();
  auto op = std::make_shared<OnlineOperation>();
  if (!s.initialized || !s.http) {
    CompleteLater(op, false, "online services are not initialised");
    return op;
  }
  HttpRequest request = JsonPost("/v1/auth/anonymous", {{"appVersion", Application::Version()}});
  std::string where = HttpClient::Redacted(request.url);
  s.http->Send(std::move(request), [op, where, gen = s.generation](const HttpResponse& r) {
    if (gen != S().generation) return;
    std::string reason;
    if (r.completed && r.status == 200) {
      try {
        auto doc = nlohmann::json::parse(r.body);
        // Both fields have to be non-empty strings; an empty token would count as signed out in
        // IsSignedIn.
        if (doc.is_object() && doc.contains("playerId") && doc["playerId"].is_string() &&
            doc.contains("sessionToken") && doc["sessionToken"].is_string() &&
            !doc["playerId"].get<std::string>().empty() && !doc["sessionToken"].get<std::string>().empty()) {
          S().playerId = doc["playerId"].get<std::string>();
          S().sessionToken = doc["sessionToken"].get<std::string>();
          Log::Info("Signed in anonymously as {}", S().playerId);
          op->Complete(true);
          return;
        }
        reason = "the answer lacks \"playerId\" or \"sessionToken\"";
      } catch (const nlohmann::json::exception&) {
        reason = "the answer is not JSON";
      }
    } else {
      reason = Describe(r);
    }
    Log::Warning("Anonymous sign-in at {} failed: {}", where, reason);
    op->Complete(false, reason);
  });
  return op;
}

// --- RemoteConfigService ---

void RemoteConfigService::SetEnvironment(std::string_view environment) { S().environment = std::string(environment); }
std::string RemoteConfigService::Environment() { return S().environment; }

// An error empties the whole result, while a single unusable value only puts its key in `skipped`.
// The values 3, true and "a" become the texts "3", "true" and "a"; a null, array or object is
// skipped.
ConfigBody ReadConfigBody(std::string_view text, std::string_view environment) {
  ConfigBody body;
  try {
    auto doc = nlohmann::json::parse(text);
    if (!doc.is_object() || !doc.contains("configs") || !doc["configs"].is_object()) {
      body.error = "the answer has no \"configs\" object";
    } else if (doc.contains("environment") &&
               (!doc["environment"].is_string() || doc["environment"].get<std::string>() != environment)) {
      // Reached when the answer names a different environment or one that isn't text; an answer
      // without the field is accepted.
      body.error = fmt::format("the answer is for another environment than \"{}\"", environment);
    } else {
      for (const auto& [key, value] : doc["configs"].items()) {
        if (value.is_string()) {
          body.values[key] = value.get<std::string>();
        } else if (value.is_number() || value.is_boolean()) {
          body.values[key] = value.dump();
        } else {
          body.skipped.push_back(key);
        }
      }
    }
  } catch (const nlohmann::json::exception&) {
    body.error = "the answer is not JSON";
  }
  if (!body.error.empty()) {
    body.values.clear();
    body.skipped.clear();
  }
  return body;
}

void RemoteConfigService::FetchConfigs(const nlohmann::json& userAttributes, const nlohmann::json& appAttributes) {
  State& s = S();
  // Raises the event at once, so it must be called from a later frame. The origin is Cached if a
  // fetch has succeeded since the last Shutdown, else Default.
  auto fail = [](std::string reason) {
    ConfigResponse response;
    response.requestOrigin = S().haveRemoteValues ? ConfigOrigin::Cached : ConfigOrigin::Default;
    response.status = ConfigRequestStatus::Failed;
    response.error = std::move(reason);
    FetchCompleted.Raise(response);
  };
  if (!s.initialized || !s.http) {
    // Queued rather than raised here, so a subscriber added right after the call still hears it.
    MainThreadDispatcher::Enqueue([fail, gen = s.generation] {
      if (gen == S().generation) fail("online services are not initialised");
    });
    return;
  }
  nlohmann::json body = {{"environment", s.environment},
                         {"appVersion", Application::Version()},
                         {"userAttributes", userAttributes.is_object() ? userAttributes : nlohmann::json::object()},
                         {"appAttributes", appAttributes.is_object() ? appAttributes : nlohmann::json::object()}};
  if (!s.playerId.empty()) body["playerId"] = s.playerId;
  HttpRequest request = JsonPost("/v1/config", body);
  std::string where = HttpClient::Redacted(request.url);
  // `environment` is copied at sending: a SetEnvironment made while the request runs doesn't
  // change what the answer is checked against.
  s.http->Send(std::move(request), [fail, where, environment = s.environment, gen = s.generation](const HttpResponse& r) {
    if (gen != S().generation) return;
    std::string reason;
    std::map<std::string, std::string, std::less<>> values;
    std::vector<std::string> skipped;
    if (!r.completed || r.status != 200) {
      reason = Describe(r);
    } else {
      ConfigBody answer = ReadConfigBody(r.body, environment);
      reason = std::move(answer.error);
      values = std::move(answer.values);
      skipped = std::move(answer.skipped);
    }
    if (!reason.empty()) {
      Log::Warning("Remote configuration from {} failed: {}; keeping the current values", where, reason);
      fail(reason);
      return;
    }
    if (!skipped.empty()) {
      std::string names;
      for (const auto& k : skipped) names += (names.empty() ? "" : ", ") + k;
      Log::Warning("Remote configuration: values that are no text, number or yes/no were left out: {}", names);
    }
    // The new set replaces the old one whole, so keys the server no longer sends disappear. It is
    // in place before the event, as subscribers may read it with GetString.
    S().values = std::move(values);
    S().haveRemoteValues = true;
    Log::Info("Remote configuration received ({} values)", S().values.size());
    ConfigResponse response;
    response.requestOrigin = ConfigOrigin::Remote;
    response.status = ConfigRequestStatus::Success;
    FetchCompleted.Raise(response);
  });
}

// A key sent with empty text gives that empty text, not the default.
std::string RemoteConfigService::GetString(std::string_view key, std::string_view defaultValue) {
  auto it = S().values.find(key);
  return it == S().values.end() ? std::string(defaultValue) : it->second;
}

bool RemoteConfigService::HasKey(std::string_view key) { return S().values.find(key) != S().values.end(); }

// The keys come out sorted, in the order of the map.
std::vector<std::string> RemoteConfigService::Keys() {
  std::vector<std::string> keys;
  for (const auto& [k, v] : S().values) keys.push_back(k);
  return keys;
}

}  // namespace rb
