#include "platform/curl_http_client.h"

#include <curl/curl.h>

namespace platform {

struct CurlHttpClient::Transfer {
    CURL* easy = nullptr;
    std::size_t maxBodyBytes = 0;
    bool tooBig = false;
    bool done = false;
    std::string postBody;  // curl reads it while the transfer runs
    HttpOutcome outcome;
    char errorText[CURL_ERROR_SIZE] = {};
};

namespace {

// The scheme of a parsed address, lower case as curl reports it; empty when it does not parse.
std::string schemeOf(const std::string& url) {
    CURLU* u = curl_url();
    std::string scheme;
    if (curl_url_set(u, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK) {
        char* part = nullptr;
        if (curl_url_get(u, CURLUPART_SCHEME, &part, 0) == CURLUE_OK && part) scheme = part;
        curl_free(part);
    }
    curl_url_cleanup(u);
    return scheme;
}

}  // namespace

std::string encodeHttpForm(const std::vector<HttpField>& fields) {
    std::string out;
    for (const HttpField& f : fields) {
        if (!out.empty()) out += '&';
        for (const std::string* part : {&f.name, &f.value}) {
            char* escaped = curl_easy_escape(nullptr, part->data(), static_cast<int>(part->size()));
            if (escaped) out += escaped;
            curl_free(escaped);
            if (part == &f.name) out += '=';
        }
    }
    return out;
}

CurlHttpClient::CurlHttpClient(HttpLimits limits) : limits_(limits) {}

// libcurl, and the TLS library under it, start with the first request: most runs make none.
bool CurlHttpClient::started() {
    if (!startTried_) {
        startTried_ = true;
        curl_global_init(CURL_GLOBAL_DEFAULT);  // reference counted by libcurl
        multi_ = curl_multi_init();
        // A campaign starts a burst of picture downloads; a small server should not see them all at once.
        if (multi_)
            curl_multi_setopt(static_cast<CURLM*>(multi_), CURLMOPT_MAX_HOST_CONNECTIONS, limits_.maxHostConnections);
    }
    return multi_ != nullptr;
}

CurlHttpClient::~CurlHttpClient() {
    if (!startTried_) return;
    for (auto& [id, t] : transfers_) {
        if (!t->easy) continue;
        curl_multi_remove_handle(static_cast<CURLM*>(multi_), t->easy);
        curl_easy_cleanup(t->easy);
    }
    transfers_.clear();
    curl_multi_cleanup(static_cast<CURLM*>(multi_));
    curl_global_cleanup();
}

HttpClient::RequestId CurlHttpClient::failAtOnce(std::string error) {
    auto t = std::make_unique<Transfer>();
    t->done = true;
    t->outcome.error = std::move(error);
    const RequestId id = nextId_++;
    transfers_[id] = std::move(t);
    return id;
}

HttpClient::RequestId CurlHttpClient::postForm(const std::string& url, const std::vector<HttpField>& fields,
                                               std::size_t maxBodyBytes) {
    const std::string body = encodeHttpForm(fields);
    return start(url, &body, maxBodyBytes);
}

HttpClient::RequestId CurlHttpClient::get(const std::string& url, std::size_t maxBodyBytes) {
    return start(url, nullptr, maxBodyBytes);
}

HttpClient::RequestId CurlHttpClient::start(const std::string& url, const std::string* postBody,
                                            std::size_t maxBodyBytes) {
    const bool ready = started();
    const std::string scheme = schemeOf(url);
    if (scheme != "http" && scheme != "https")
        return failAtOnce("refused \"" + url + "\": only http and https addresses are requested");
    if (!ready) return failAtOnce("the HTTP client could not start");
    CURL* easy = curl_easy_init();
    if (!easy) return failAtOnce("the HTTP client could not start a transfer");

    auto t = std::make_unique<Transfer>();
    t->easy = easy;
    t->maxBodyBytes = maxBodyBytes;
    if (postBody) t->postBody = *postBody;
    Transfer* raw = t.get();

    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, limits_.maxRedirects);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, limits_.connectTimeoutMs);
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, limits_.totalTimeoutMs);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);  // time-outs without SIGALRM on the game's thread
    // Refused up front when the server announces the size; the write callback catches the rest.
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(maxBodyBytes));
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, raw->errorText);
    curl_easy_setopt(easy, CURLOPT_PRIVATE, raw);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, raw);
    curl_easy_setopt(
        easy, CURLOPT_WRITEFUNCTION, +[](char* data, std::size_t size, std::size_t count, void* user) {
            auto* tr = static_cast<Transfer*>(user);
            const std::size_t n = size * count;
            if (tr->outcome.body.size() + n > tr->maxBodyBytes) {
                tr->tooBig = true;
                return std::size_t{0};  // aborts the transfer
            }
            tr->outcome.body.append(data, n);
            return n;
        });
    if (postBody) {
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(raw->postBody.size()));
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, raw->postBody.c_str());
    }
    if (curl_multi_add_handle(static_cast<CURLM*>(multi_), easy) != CURLM_OK) {
        curl_easy_cleanup(easy);
        return failAtOnce("the HTTP client could not queue the transfer");
    }
    const RequestId id = nextId_++;
    transfers_[id] = std::move(t);
    return id;
}

void CurlHttpClient::step() {
    auto* multi = static_cast<CURLM*>(multi_);
    if (!multi || inFlight() == 0) return;
    int running = 0;
    curl_multi_perform(multi, &running);
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
        if (msg->msg != CURLMSG_DONE) continue;
        Transfer* t = nullptr;
        curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &t);
        if (t) finish(*t, static_cast<int>(msg->data.result));
    }
}

void CurlHttpClient::finish(Transfer& t, int curlCode) {
    const auto code = static_cast<CURLcode>(curlCode);
    long status = 0;
    curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
    t.outcome.status = status;
    if (t.tooBig || code == CURLE_FILESIZE_EXCEEDED) {
        t.outcome.error = "the reply is larger than " + std::to_string(t.maxBodyBytes) + " bytes";
    } else if (code != CURLE_OK) {
        t.outcome.error = t.errorText[0] ? t.errorText : curl_easy_strerror(code);
    } else if (status < 200 || status >= 300) {
        t.outcome.error = "HTTP status " + std::to_string(status);
    } else {
        t.outcome.ok = true;
    }
    curl_multi_remove_handle(static_cast<CURLM*>(multi_), t.easy);
    curl_easy_cleanup(t.easy);
    t.easy = nullptr;
    t.done = true;
}

bool CurlHttpClient::finished(RequestId id) const {
    auto it = transfers_.find(id);
    return it == transfers_.end() || it->second->done;
}

std::optional<HttpOutcome> CurlHttpClient::take(RequestId id) {
    auto it = transfers_.find(id);
    if (it == transfers_.end() || !it->second->done) return std::nullopt;
    HttpOutcome out = std::move(it->second->outcome);
    transfers_.erase(it);
    return out;
}

void CurlHttpClient::cancel(RequestId id) {
    auto it = transfers_.find(id);
    if (it == transfers_.end()) return;
    if (it->second->easy) {
        curl_multi_remove_handle(static_cast<CURLM*>(multi_), it->second->easy);
        curl_easy_cleanup(it->second->easy);
    }
    transfers_.erase(it);
}

std::size_t CurlHttpClient::inFlight() const {
    std::size_t n = 0;
    for (const auto& [id, t] : transfers_)
        if (!t->done) ++n;
    return n;
}

}  // namespace platform
