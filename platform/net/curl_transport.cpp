#include "platform/net/curl_transport.h"

#include <curl/curl.h>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <string>

#include "platform/engine/core/log.h"

namespace engine {

// It has no destructor that frees curl's objects: until the map owns it, each early return in
// Start must free easy and headers by hand, and afterwards Remove does.
struct CurlTransport::Transfer {
  HttpTransferId id = 0;
  CURL* easy = nullptr;
  curl_slist* headers = nullptr;
  std::string body;
  size_t maximumBodyBytes = 0;
  bool tooLarge = false;
  char error[CURL_ERROR_SIZE] = {};
};

namespace {

constexpr const char* TAG = "net";
constexpr const char* USER_AGENT = "VeyraRunner/0.1";

CURLM* Multi(void* handle) { return static_cast<CURLM*>(handle); }

size_t WriteBody(char* data, size_t size, size_t count, void* user) {
  auto* transfer = static_cast<CurlTransport::Transfer*>(user);
  const size_t bytes = size * count;
  // Compares with the room left rather than adding, so the sum cannot overflow. With a limit of
  // 100 and 80 bytes held, 20 more fit and 21 are refused whole. The bytes counted are decoded
  // ones, since curl unpacks compressed answers first.
  if (bytes > transfer->maximumBodyBytes - std::min(transfer->body.size(), transfer->maximumBodyBytes)) {
    transfer->tooLarge = true;
    return 0;  // any short count makes curl end the transfer with CURLE_WRITE_ERROR
  }
  transfer->body.append(data, bytes);
  return bytes;
}

// curl_global_init runs once per process, whichever transport comes first; a failure is remembered
// and not retried.
bool GlobalInit() {
  static std::once_flag once;
  static bool ok = false;
  std::call_once(once, [] {
    const CURLcode code = curl_global_init(CURL_GLOBAL_DEFAULT);
    ok = code == CURLE_OK;
    if (!ok) Log::Error(TAG, std::string("libcurl could not start: ") + curl_easy_strerror(code));
  });
  return ok;
}

}  // namespace

CurlTransport::CurlTransport() {
  if (!GlobalInit()) return;
  multi_ = curl_multi_init();
  if (!multi_) Log::Error(TAG, "libcurl could not create a multi handle");
}

CurlTransport::~CurlTransport() {
  while (!transfers_.empty()) Remove(transfers_.begin());
  if (multi_) curl_multi_cleanup(Multi(multi_));
}

bool CurlTransport::Start(HttpTransferId id, const HttpTransferOrder& order, HttpTransferOutcome& failure) {
  // Set up front so that each early return only has to add its text. It stays set on success too,
  // so only the return value tells the two apart.
  failure.result = HttpResult::ConnectionError;
  if (!multi_) {
    failure.error = "libcurl is not available";
    return false;
  }
  if (transfers_.count(id)) {
    failure.error = "transfer id already in use";
    return false;
  }
  CURL* easy = curl_easy_init();
  if (!easy) {
    failure.error = "libcurl could not create a transfer";
    return false;
  }
  auto transfer = std::make_unique<Transfer>();
  transfer->id = id;
  transfer->easy = easy;
  transfer->maximumBodyBytes = order.maximumBodyBytes;

  for (const auto& [name, value] : order.headers) {
    // "Name;" is curl's way of sending a header with an empty value.
    const std::string line = value.empty() ? name + ";" : name + ": " + value;
    // On failure the append returns null and leaves the old list alive, so the result is held
    // apart until checked; otherwise the old list could no longer be freed.
    curl_slist* grown = curl_slist_append(transfer->headers, line.c_str());
    if (!grown) {
      curl_slist_free_all(transfer->headers);
      curl_easy_cleanup(easy);
      failure.error = "out of memory building request headers";
      return false;
    }
    transfer->headers = grown;
  }

  CURLcode code = curl_easy_setopt(easy, CURLOPT_URL, order.url.c_str());
  // Both lists keep file://, scp:// and friends out, also behind a redirect.
  if (code == CURLE_OK) code = curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
  if (code == CURLE_OK) code = curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  if (code != CURLE_OK) {
    failure.error = std::string("libcurl refused the request: ") + curl_easy_strerror(code);
    curl_slist_free_all(transfer->headers);
    curl_easy_cleanup(easy);
    return false;
  }
  curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, order.maximumRedirects > 0 ? 1L : 0L);
  curl_easy_setopt(easy, CURLOPT_MAXREDIRS, static_cast<long>(order.maximumRedirects));
  if (order.timeoutSeconds > 0) {
    // Rounded up and kept at 1 or more, because curl reads 0 as no timeout: 0.0004 s becomes 1 ms.
    // The cap of 2000000000 fits a 32-bit long. An order of zero or less skips this and sets no
    // total limit.
    const double ms = std::ceil(order.timeoutSeconds * 1000.0);
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, ms < 1.0 ? 1L : ms > 2.0e9 ? 2000000000L : static_cast<long>(ms));
  }
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);  // no SIGALRM tricks in a game process
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &WriteBody);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, transfer.get());
  curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer->error);
  curl_easy_setopt(easy, CURLOPT_PRIVATE, transfer.get());
  curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");  // whatever this curl can decode
  curl_easy_setopt(easy, CURLOPT_USERAGENT, USER_AGENT);
  if (transfer->headers) curl_easy_setopt(easy, CURLOPT_HTTPHEADER, transfer->headers);
  if (order.method == "POST") {
    // COPYPOSTFIELDS keeps curl's own copy, so the order may go away while the transfer runs.
    curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(order.body.size()));
    // The size must be set first: curl copies at this call and would otherwise measure the body
    // with strlen, stopping at a zero byte.
    curl_easy_setopt(easy, CURLOPT_COPYPOSTFIELDS, order.body.data());
  }

  const CURLMcode added = curl_multi_add_handle(Multi(multi_), easy);
  if (added != CURLM_OK) {
    failure.error = std::string("libcurl could not queue the transfer: ") + curl_multi_strerror(added);
    curl_slist_free_all(transfer->headers);
    curl_easy_cleanup(easy);
    return false;
  }
  transfers_.emplace(id, std::move(transfer));
  return true;
}

void CurlTransport::Cancel(HttpTransferId id) {
  auto it = transfers_.find(id);
  if (it != transfers_.end()) Remove(it);
}

void CurlTransport::Poll(std::vector<HttpFinishedTransfer>& finished) {
  if (!multi_ || transfers_.empty()) return;
  int running = 0;
  const CURLMcode performed = curl_multi_perform(Multi(multi_), &running);
  if (performed != CURLM_OK) {
    Log::Warning(TAG, std::string("curl_multi_perform: ") + curl_multi_strerror(performed));
  }
  int queued = 0;
  while (CURLMsg* message = curl_multi_info_read(Multi(multi_), &queued)) {
    if (message->msg != CURLMSG_DONE) continue;
    CURL* easy = message->easy_handle;
    const CURLcode code = message->data.result;
    char* privateData = nullptr;
    curl_easy_getinfo(easy, CURLINFO_PRIVATE, &privateData);
    auto* transfer = reinterpret_cast<Transfer*>(privateData);
    auto it = transfer ? transfers_.find(transfer->id) : transfers_.end();
    if (it == transfers_.end()) continue;

    HttpFinishedTransfer done;
    done.id = transfer->id;
    HttpTransferOutcome& outcome = done.outcome;
    long status = 0;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    outcome.responseCode = status;
    outcome.body = std::move(transfer->body);
    const std::string detail = transfer->error[0] ? transfer->error : curl_easy_strerror(code);
    if (code == CURLE_OK) {
      outcome.result = HttpResult::Success;
    } else if (code == CURLE_OPERATION_TIMEDOUT) {
      outcome.result = HttpResult::TimedOut;
      outcome.error = detail;
    } else if (transfer->tooLarge) {
      outcome.result = HttpResult::ConnectionError;
      outcome.error = "the answer is larger than " + std::to_string(transfer->maximumBodyBytes) + " bytes";
    } else {
      outcome.result = HttpResult::ConnectionError;
      outcome.error = detail;
    }
    if (code != CURLE_OK) {
      // A transfer that failed part way (closed short of its Content-Length, timed out
      // mid-body, past the size limit) handed on nothing: nobody may read part of an answer.
      outcome.body.clear();
      outcome.body.shrink_to_fit();
    }
    Remove(it);  // invalidates `message`, read above
    finished.push_back(std::move(done));
  }
}

// The easy handle must leave the multi handle before it is cleaned up, and the header list and the
// Transfer must outlive it because it points to both. The caller's iterator is invalid afterwards.
void CurlTransport::Remove(std::map<HttpTransferId, std::unique_ptr<Transfer>>::iterator it) {
  Transfer& transfer = *it->second;
  if (multi_) curl_multi_remove_handle(Multi(multi_), transfer.easy);
  curl_easy_cleanup(transfer.easy);
  curl_slist_free_all(transfer.headers);
  transfers_.erase(it);
}

}  // namespace engine
