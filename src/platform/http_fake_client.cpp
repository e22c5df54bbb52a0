/*
 * Plays the network for tests: a request is recorded under a rising id and stays open until reply,
 * fail or cancel settles it. Records are never removed, while outcomes sit in a separate map that
 * take and cancel erase from. The flags in the record therefore still tell how a request ended
 * after its outcome is gone.
 */
#include "platform/http_fake_client.h"

namespace platform {

HttpClient::RequestId FakeHttpClient::add(std::string method, const std::string& url, std::vector<HttpField> fields,
                                          std::size_t cap) {
    Request r;
    r.id = nextId_++;
    r.method = std::move(method);
    r.url = url;
    r.fields = std::move(fields);
    r.maxBodyBytes = cap;
    requests_.push_back(std::move(r));
    return requests_.back().id;
}

HttpClient::RequestId FakeHttpClient::postForm(const std::string& url, const std::vector<HttpField>& fields,
                                               std::size_t maxBodyBytes) {
    return add("POST", url, fields, maxBodyBytes);
}

HttpClient::RequestId FakeHttpClient::get(const std::string& url, std::size_t maxBodyBytes) {
    return add("GET", url, {}, maxBodyBytes);
}

// The pointer goes into requests_, so the next add may invalidate it.
FakeHttpClient::Request* FakeHttpClient::find(RequestId id) {
    for (Request& r : requests_)
        if (r.id == id) return &r;
    return nullptr;
}

bool FakeHttpClient::finished(RequestId id) const {
    // answered outlives the outcome, so a request still reads as finished after take.
    for (const Request& r : requests_)
        if (r.id == id) return r.answered || r.cancelled || outcomes_.count(id) != 0;
    return true;
}

std::optional<HttpOutcome> FakeHttpClient::take(RequestId id) {
    auto it = outcomes_.find(id);
    if (it == outcomes_.end()) return std::nullopt;
    HttpOutcome out = std::move(it->second);
    outcomes_.erase(it);
    return out;
}

void FakeHttpClient::cancel(RequestId id) {
    // An answered request keeps its flags and only loses its outcome.
    if (Request* r = find(id); r && !r->answered) r->cancelled = true;
    outcomes_.erase(id);
}

std::vector<FakeHttpClient::Request> FakeHttpClient::requestsTo(const std::string& url) const {
    std::vector<Request> out;
    for (const Request& r : requests_)
        if (r.url == url) out.push_back(r);
    return out;
}

void FakeHttpClient::reply(RequestId id, std::string body, long status) {
    Request* r = find(id);
    // The first answer stands; answers to unknown or cancelled ids are ignored.
    if (!r || r->answered || r->cancelled) return;
    r->answered = true;
    HttpOutcome o;
    o.status = status;
    // 204 is ok; 404 is not and gets the error "HTTP status 404", yet keeps its body.
    o.ok = status >= 200 && status < 300;
    if (!o.ok) o.error = "HTTP status " + std::to_string(status);
    o.body = std::move(body);
    outcomes_[id] = std::move(o);
}

void FakeHttpClient::fail(RequestId id, std::string error) {
    Request* r = find(id);
    if (!r || r->answered || r->cancelled) return;
    r->answered = true;
    // ok stays false and status 0, as when no reply arrived.
    HttpOutcome o;
    o.error = std::move(error);
    outcomes_[id] = std::move(o);
}

}  // namespace platform
