// HttpClient: HTTP(S) requests on one worker thread (libcurl), answers on the main thread.
//
//   client.Send(request, [](const HttpResponse& r) { ... });   // `done` runs in a later frame
//
// The main thread never waits for the network: Send only queues the request. Every request has
// a connect timeout and an overall timeout. Only http and https are spoken, redirects are not
// followed, certificates are checked, and an answer larger than kMaxBodyBytes is cut off as an
// error. Stop() aborts what is in flight and drops the answers not yet delivered.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace rb {

struct HttpRequest {
  std::string method = "POST";  // "GET" or "POST"
  std::string url;
  std::vector<std::string> headers;  // "Name: value"
  std::string body;
  long connectTimeoutMs = 5000;
  long timeoutMs = 10000;
};

struct HttpResponse {
  bool completed = false;  // an HTTP answer arrived (any status)
  bool timedOut = false;
  long status = 0;
  std::string body;
  std::string error;  // why there is no answer
};

class HttpClient {
 public:
  static constexpr std::size_t kMaxBodyBytes = 1 << 20;

  HttpClient();
  ~HttpClient();  // Stop()
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  // Queues the request; `done` runs on the main thread through the MainThreadDispatcher.
  void Send(HttpRequest request, std::function<void(const HttpResponse&)> done);
  // Aborts transfers in flight and joins the worker. Answers not yet delivered are dropped.
  void Stop();
  // Requests queued or in flight.
  int Pending() const;

  // The address without user name, password and query, for log lines.
  static std::string Redacted(const std::string& url);
  // An absolute http or https address with a host.
  static bool IsHttpAddress(const std::string& url);

 private:
  struct Job;
  void Run();
  void StartWorker();

  mutable std::mutex mutex_;
  std::deque<std::unique_ptr<Job>> queue_;
  std::thread worker_;
  void* multi_ = nullptr;  // CURLM*
  std::atomic<bool> stop_{false};
  std::atomic<int> pending_{0};
  // Answers carry the generation they were sent in; Stop() starts a new one.
  std::shared_ptr<std::atomic<std::uint64_t>> generation_;
};

}  // namespace rb
