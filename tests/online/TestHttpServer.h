// A tiny HTTP/1.1 server on 127.0.0.1 for tests: one thread per connection, one request per
// connection, answers chosen by a handler. It can hold an answer back (a slow server) until
// Release() or its end.
#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace rb::testing {

class TestHttpServer {
 public:
  struct Request {
    std::string method;
    std::string path;
    std::map<std::string, std::string> headers;  // names in lower case
    std::string body;
  };
  struct Reply {
    int status = 200;
    std::string body;
    bool hold = false;  // answer only after Release() (or never, if the client gives up first)
  };
  using Handler = std::function<Reply(const Request&)>;

  TestHttpServer();
  ~TestHttpServer();
  TestHttpServer(const TestHttpServer&) = delete;
  TestHttpServer& operator=(const TestHttpServer&) = delete;

  int Port() const { return port_; }
  std::string BaseUrl() const { return "http://127.0.0.1:" + std::to_string(port_); }
  void SetHandler(Handler handler);
  // Lets the answers held so far go (later ones are held again).
  void Release();
  std::vector<Request> Requests() const;
  // Requests being held right now.
  int Held() const { return held_.load(); }

  // A port on 127.0.0.1 where nothing listens.
  static int ClosedPort();

 private:
  void AcceptLoop();
  void Serve(int fd);

  int listenFd_ = -1;
  int wakeFds_[2] = {-1, -1};
  int port_ = 0;
  std::atomic<bool> stopping_{false};
  std::atomic<int> held_{0};
  int releases_ = 0;
  mutable std::mutex mutex_;
  std::condition_variable releasedCv_;
  Handler handler_;
  std::vector<Request> requests_;
  std::vector<std::thread> connections_;
  std::thread acceptor_;
};

}  // namespace rb::testing
