#pragma once

#include <map>
#include <memory>
#include <string>

#include "platform/http_client.h"

namespace platform {

struct CurlLibrary;

// Limits every request of the client keeps, so a slow or hostile server cannot hold the game.
struct HttpLimits {
    long connectTimeoutMs = 5000;  // to open the connection; usually a few seconds
    long totalTimeoutMs = 15000;   // for the whole transfer, redirects included
    long maxRedirects = 3;         // followed within http and https only
    long maxHostConnections = 4;   // more transfers to one host wait their turn
};

// Form fields as an application/x-www-form-urlencoded body, in the given order.
std::string encodeHttpForm(const std::vector<HttpField>& fields);

// The real client on libcurl's multi interface: step() runs curl_multi_perform once, which
// never waits for the network. Only http:// and https:// addresses are requested; anything else
// fails at once with a message.
class CurlHttpClient final : public HttpClient {
public:
    explicit CurlHttpClient(HttpLimits limits = {});
    ~CurlHttpClient() override;
    CurlHttpClient(const CurlHttpClient&) = delete;
    CurlHttpClient& operator=(const CurlHttpClient&) = delete;

    RequestId postForm(const std::string& url, const std::vector<HttpField>& fields, std::size_t maxBodyBytes) override;
    RequestId get(const std::string& url, std::size_t maxBodyBytes) override;
    void step() override;
    bool finished(RequestId id) const override;
    std::optional<HttpOutcome> take(RequestId id) override;
    void cancel(RequestId id) override;

    std::size_t inFlight() const;

private:
    struct Transfer;
    RequestId start(const std::string& url, const std::string* postBody, std::size_t maxBodyBytes);
    RequestId failAtOnce(std::string error);
    void finish(Transfer& t, int curlCode);
    bool started();

    HttpLimits limits_;
    bool startTried_ = false;
    const CurlLibrary* curl_ = nullptr;  // null until started, or when libcurl cannot be opened
    std::string startError_;
    void* multi_ = nullptr;  // CURLM*, kept out of the header; made by the first request
    std::map<RequestId, std::unique_ptr<Transfer>> transfers_;
    RequestId nextId_ = 1;
};

}  // namespace platform
