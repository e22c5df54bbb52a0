#pragma once

#include <map>
#include <vector>

#include "platform/http_client.h"

namespace platform {

// The HTTP client of unit tests: records every request and finishes it only when the test
// answers it.
class FakeHttpClient final : public HttpClient {
public:
    struct Request {
        RequestId id = 0;
        std::string method;  // "POST" or "GET"
        std::string url;
        std::vector<HttpField> fields;
        std::size_t maxBodyBytes = 0;
        bool answered = false;
        bool cancelled = false;
    };

    RequestId postForm(const std::string& url, const std::vector<HttpField>& fields, std::size_t maxBodyBytes) override;
    RequestId get(const std::string& url, std::size_t maxBodyBytes) override;
    void step() override { ++steps_; }
    bool finished(RequestId id) const override;
    std::optional<HttpOutcome> take(RequestId id) override;
    void cancel(RequestId id) override;

    const std::vector<Request>& requests() const { return requests_; }
    // Requests to `url` so far, in order.
    std::vector<Request> requestsTo(const std::string& url) const;
    // Finishes a request: a 200 reply with this body, or a failure with this error text.
    void reply(RequestId id, std::string body, long status = 200);
    void fail(RequestId id, std::string error);
    int steps() const { return steps_; }

private:
    RequestId add(std::string method, const std::string& url, std::vector<HttpField> fields, std::size_t cap);
    Request* find(RequestId id);

    std::vector<Request> requests_;
    std::map<RequestId, HttpOutcome> outcomes_;
    RequestId nextId_ = 1;
    int steps_ = 0;
};

}  // namespace platform
