#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// One field of a URL-encoded form, sent in the order given.
struct HttpField {
    std::string name;
    std::string value;

    bool operator==(const HttpField&) const = default;
};

// How a finished request ended.
struct HttpOutcome {
    bool ok = false;    // the transfer completed and the server answered 2xx
    long status = 0;    // the HTTP status; 0 when no reply arrived
    std::string body;   // the reply as received (possibly partial when !ok)
    std::string error;  // why it failed, for the log; empty when ok
};

// Non-blocking HTTP for the game's main thread. Starting a request never waits for the network;
// step() moves every request in flight a little further and must be called once per frame by
// whoever owns the requests. A request's outcome stays until it is taken or cancelled.
class HttpClient {
public:
    using RequestId = std::uint64_t;  // never 0

    virtual ~HttpClient() = default;

    // POST of an application/x-www-form-urlencoded body. A reply above maxBodyBytes aborts the
    // transfer and fails the request.
    virtual RequestId postForm(const std::string& url, const std::vector<HttpField>& fields,
                               std::size_t maxBodyBytes) = 0;
    virtual RequestId get(const std::string& url, std::size_t maxBodyBytes) = 0;

    virtual void step() = 0;

    // True once the request has an outcome (unknown ids read as finished, so waiters never hang).
    virtual bool finished(RequestId id) const = 0;
    // The outcome of a finished request, which is then forgotten; nothing while it runs.
    virtual std::optional<HttpOutcome> take(RequestId id) = 0;
    // Aborts a request in flight or drops a finished one's outcome.
    virtual void cancel(RequestId id) = 0;
};

}  // namespace platform
