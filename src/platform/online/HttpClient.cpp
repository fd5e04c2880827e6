/*
 * Runs HTTP transfers on a worker thread that Send starts when none is running. Send puts a Job in
 * the queue under the mutex and wakes the worker; Run takes the queue over, drives the jobs
 * through one curl multi handle and passes the finished ones to MainThreadDispatcher. Stop ends
 * the thread and moves the shared generation on, so that an answer already queued there is
 * recognised as stale.
 */
#include "platform/online/HttpClient.h"

#include <curl/curl.h>
#include <fmt/format.h>

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/core/MainThreadDispatcher.h"

namespace rb {

// One request and what its transfer needs. It has to stay at one heap address, since curl holds
// pointers to the job and to `error` while the easy handle lives.
struct HttpClient::Job {
  HttpRequest request;
  std::function<void(const HttpResponse&)> done;
  std::uint64_t generation = 0;
  CURL* easy = nullptr;
  curl_slist* headers = nullptr;
  std::string body;
  bool tooLarge = false;
  char error[CURL_ERROR_SIZE] = {};

  // Collects the answer; an answer too large ends the transfer with a write error.
  static std::size_t Write(char* data, std::size_t size, std::size_t count, void* user) {
    auto* job = static_cast<Job*>(user);
    std::size_t n = size * count;
    // A chunk that fills the body to exactly 1048576 bytes passes. With 1048000 held, 16384 more
    // would make 1064384, so 0 goes back and curl reports CURLE_WRITE_ERROR; `tooLarge` tells this
    // case from other write errors.
    if (job->body.size() + n > kMaxBodyBytes) {
      job->tooLarge = true;
      return 0;
    }
    job->body.append(data, n);
    return n;
  }

  // The easy handle goes first because it still refers to the header list.
  ~Job() {
    if (easy) curl_easy_cleanup(easy);
    if (headers) curl_slist_free_all(headers);
  }
};

namespace {

std::once_flag gCurlInit;

}  // namespace

// The counter is shared so that a queued answer can still read it after the client is destroyed.
HttpClient::HttpClient() : generation_(std::make_shared<std::atomic<std::uint64_t>>(1)) {
  std::call_once(gCurlInit, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

HttpClient::~HttpClient() { Stop(); }

// Called with `mutex_` held. `multi_` must exist before the thread starts, as Run reads it at its
// beginning; clearing `stop_` lets Send start a new worker after Stop.
void HttpClient::StartWorker() {
  stop_ = false;
  multi_ = curl_multi_init();
  worker_ = std::thread([this] { Run(); });
}

void HttpClient::Send(HttpRequest request, std::function<void(const HttpResponse&)> done) {
  auto job = std::make_unique<Job>();
  job->request = std::move(request);
  job->done = std::move(done);
  job->generation = generation_->load();
  std::lock_guard lock(mutex_);
  if (!worker_.joinable()) StartWorker();
  queue_.push_back(std::move(job));
  ++pending_;
  // A wakeup sent while the worker is not polling is kept for its next poll, so the job doesn't
  // wait out the 500 ms.
  curl_multi_wakeup(static_cast<CURLM*>(multi_));
}

void HttpClient::Stop() {
  std::thread worker;
  {
    std::lock_guard lock(mutex_);
    ++*generation_;  // whatever is already queued for the main thread is dropped
    if (!worker_.joinable()) return;
    stop_ = true;
    curl_multi_wakeup(static_cast<CURLM*>(multi_));
    // The join happens outside the lock, since Run takes the same mutex to fetch the queue and the
    // two could otherwise block each other.
    worker = std::move(worker_);
  }
  worker.join();
  std::lock_guard lock(mutex_);
  curl_multi_cleanup(static_cast<CURLM*>(multi_));
  multi_ = nullptr;
  // Jobs the worker never picked up are counted off here; Run counts off those in flight.
  pending_ -= static_cast<int>(queue_.size());
  queue_.clear();
}

int HttpClient::Pending() const { return pending_.load(); }

std::string HttpClient::Redacted(const std::string& url) {
  CURLU* u = curl_url();
  std::string out = "(an address that cannot be read)";
  if (curl_url_set(u, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK) {
    curl_url_set(u, CURLUPART_USER, nullptr, 0);
    curl_url_set(u, CURLUPART_PASSWORD, nullptr, 0);
    curl_url_set(u, CURLUPART_QUERY, nullptr, 0);
    curl_url_set(u, CURLUPART_FRAGMENT, nullptr, 0);
    char* text = nullptr;
    if (curl_url_get(u, CURLUPART_URL, &text, 0) == CURLUE_OK) out = text;
    curl_free(text);
  }
  curl_url_cleanup(u);
  return out;
}

bool HttpClient::IsHttpAddress(const std::string& url) {
  CURLU* u = curl_url();
  bool ok = false;
  if (curl_url_set(u, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK) {
    char* scheme = nullptr;
    char* host = nullptr;
    if (curl_url_get(u, CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK &&
        curl_url_get(u, CURLUPART_HOST, &host, 0) == CURLUE_OK) {
      std::string s = scheme;
      ok = (s == "http" || s == "https") && host && *host;
    }
    curl_free(scheme);
    curl_free(host);
  }
  curl_url_cleanup(u);
  return ok;
}

void HttpClient::Run() {
  CURLM* multi = static_cast<CURLM*>(multi_);
  std::vector<std::unique_ptr<Job>> active;
  // `pending_` drops at the hand-over, before `done` has run. The callback is moved out of the
  // job, so a job can be delivered once.
  auto deliver = [this](Job& job, HttpResponse response) {
    --pending_;
    MainThreadDispatcher::Enqueue([generation = generation_, sent = job.generation, done = std::move(job.done),
                                   response = std::move(response)] {
      if (generation->load() == sent) done(response);
    });
  };

  while (!stop_) {
    std::deque<std::unique_ptr<Job>> incoming;
    {
      std::lock_guard lock(mutex_);
      incoming.swap(queue_);
    }
    for (auto& job : incoming) {
      const HttpRequest& r = job->request;
      job->easy = curl_easy_init();
      CURL* e = job->easy;
      curl_easy_setopt(e, CURLOPT_URL, r.url.c_str());
      curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
      curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
      curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
      curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
      // At least 1 ms, because curl reads 0 as its own default for connecting and as no limit for
      // the whole transfer.
      curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, std::max(1L, r.connectTimeoutMs));
      curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, std::max(1L, r.timeoutMs));
      curl_easy_setopt(e, CURLOPT_ERRORBUFFER, job->error);
      curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &Job::Write);
      curl_easy_setopt(e, CURLOPT_WRITEDATA, job.get());
      curl_easy_setopt(e, CURLOPT_PRIVATE, job.get());
      for (const std::string& h : r.headers) job->headers = curl_slist_append(job->headers, h.c_str());
      if (job->headers) curl_easy_setopt(e, CURLOPT_HTTPHEADER, job->headers);
      if (r.method == "POST") {
        // The size must be set before COPYPOSTFIELDS, which copies that many bytes; a body
        // containing a zero byte is thus sent whole.
        curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE, static_cast<long>(r.body.size()));
        curl_easy_setopt(e, CURLOPT_COPYPOSTFIELDS, r.body.c_str());
      } else {
        curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
      }
      curl_multi_add_handle(multi, e);
      active.push_back(std::move(job));
    }

    int running = 0;
    curl_multi_perform(multi, &running);
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
      if (msg->msg != CURLMSG_DONE) continue;
      Job* job = nullptr;
      curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &job);
      // Read before the handle is removed below, which makes `msg` invalid.
      CURLcode code = msg->data.result;
      HttpResponse response;
      if (code == CURLE_OK) {
        response.completed = true;
        curl_easy_getinfo(job->easy, CURLINFO_RESPONSE_CODE, &response.status);
        response.body = std::move(job->body);
      } else if (code == CURLE_OPERATION_TIMEDOUT) {
        response.timedOut = true;
        response.error = fmt::format("no answer within {} ms", job->request.timeoutMs);
      } else if (code == CURLE_WRITE_ERROR && job->tooLarge) {
        response.error = fmt::format("the answer is larger than {} bytes", kMaxBodyBytes);
      } else {
        response.error = job->error[0] ? std::string(job->error) : std::string(curl_easy_strerror(code));
      }
      // The handle must leave the multi handle before the job is erased, as the job's destructor
      // cleans it up.
      curl_multi_remove_handle(multi, job->easy);
      auto it = std::find_if(active.begin(), active.end(), [job](const auto& j) { return j.get() == job; });
      deliver(*job, std::move(response));
      if (it != active.end()) active.erase(it);
    }
    curl_multi_poll(multi, nullptr, 0, 500, nullptr);
  }

  for (auto& job : active) {
    curl_multi_remove_handle(multi, job->easy);
    --pending_;
  }
  active.clear();
}

}  // namespace rb
