// CurlTransport: the default HttpTransport, one libcurl multi handle driven by Poll().
// Never blocks: each Poll runs curl_multi_perform once and collects finished transfers.
// Only http and https are allowed, also for redirect targets. Time-outs are curl's own
// (CURLOPT_TIMEOUT_MS, real time). No curl types leak out of this header.
#pragma once
#include <map>
#include <memory>

#include "platform/net/http_transport.h"

namespace engine {

class CurlTransport final : public HttpTransport {
 public:
  /// Sets libcurl up once per process and makes the multi handle.
  CurlTransport();
  /// Aborts and frees every running transfer.
  ~CurlTransport() override;
  CurlTransport(const CurlTransport&) = delete;
  CurlTransport& operator=(const CurlTransport&) = delete;

  /// False when libcurl could not be set up (every Start then fails).
  [[nodiscard]] bool Valid() const { return multi_ != nullptr; }

  // HttpTransport: see http_transport.h.
  [[nodiscard]] bool Start(HttpTransferId id, const HttpTransferOrder& order,
                           HttpTransferOutcome& failure) override;
  void Cancel(HttpTransferId id) override;
  void Poll(std::vector<HttpFinishedTransfer>& finished) override;
  [[nodiscard]] size_t ActiveCount() const override { return transfers_.size(); }

  /// One running transfer (defined in the source, where the curl types live).
  struct Transfer;

 private:
  void Remove(std::map<HttpTransferId, std::unique_ptr<Transfer>>::iterator it);

  void* multi_ = nullptr;  // CURLM*
  std::map<HttpTransferId, std::unique_ptr<Transfer>> transfers_;
};

}  // namespace engine
