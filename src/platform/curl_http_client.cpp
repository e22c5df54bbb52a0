/*
 * Runs HTTP requests side by side on one libcurl multi handle, without blocking the caller. get()
 * and postForm() both go through start(), which files a Transfer under a new id; step() must be
 * called repeatedly to move the data and hands completed transfers to finish(). The caller polls
 * finished() and collects the result once with take(), or drops the request with cancel(). A
 * request that cannot start also gets an id and reports its error through the same path.
 */
#include "platform/curl_http_client.h"

#include "platform/curl_library.h"

namespace platform {

// Lives on the heap at a fixed address, because libcurl keeps raw pointers to it, to errorText and
// to postBody while the transfer runs. easy is null once the handle is released, or when there
// never was one.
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
std::string schemeOf(const CurlLibrary& curl, const std::string& url) {
    // Parsing with curl's own parser means the check sees the address as the transfer will.
    // Without flags no scheme is guessed, so "example/path" gives an empty result and start()
    // refuses it.
    CURLU* u = curl.url();
    std::string scheme;
    if (curl.urlSet(u, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK) {
        char* part = nullptr;
        if (curl.urlGet(u, CURLUPART_SCHEME, &part, 0) == CURLUE_OK && part) scheme = part;
        // The part was allocated by libcurl and has to go back through its own free function.
        curl.free(part);
    }
    curl.urlCleanup(u);
    return scheme;
}

// Spelled out as ranges so that the result does not depend on the locale.
bool unreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~';
}

// As curl_easy_escape does it: every byte but the unreserved ones as %XX.
void escapeInto(std::string& out, const std::string& text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    for (const char ch : text) {
        // char may be signed; without the cast a byte above 127 could be negative and index
        // outside kHex.
        const auto c = static_cast<unsigned char>(ch);
        if (unreserved(c)) {
            out += ch;
        } else {
            out += '%';
            // High half first: byte 0xC3 gives 12 and 3, hence "%C3". A space becomes "%20", not
            // "+".
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
}

}  // namespace

// The fields a = "x y" and b = "1&2" become "a=x%20y&b=1%262". Names and values are escaped, so
// the plain '&' and '=' are only separators. No fields give an empty body.
std::string encodeHttpForm(const std::vector<HttpField>& fields) {
    std::string out;
    for (const HttpField& f : fields) {
        if (!out.empty()) out += '&';
        escapeInto(out, f.name);
        out += '=';
        escapeInto(out, f.value);
    }
    return out;
}

CurlHttpClient::CurlHttpClient(HttpLimits limits) : limits_(limits) {}

// libcurl, and the TLS library under it, are opened and started with the first request:
// most runs make none.
bool CurlHttpClient::started() {
    if (!startTried_) {
        // Set before the attempt, so a failure is remembered and not tried again with each
        // request.
        startTried_ = true;
        curl_ = CurlLibrary::open(startError_);
        if (!curl_) return false;
        curl_->globalInit(CURL_GLOBAL_DEFAULT);  // reference counted by libcurl
        multi_ = curl_->multiInit();
        // A campaign starts a burst of picture downloads; a small server should not see them all at once.
        if (multi_)
            curl_->multiSetopt(static_cast<CURLM*>(multi_), CURLMOPT_MAX_HOST_CONNECTIONS, limits_.maxHostConnections);
    }
    return multi_ != nullptr;
}

// Each easy handle leaves the multi handle before it is freed, and the multi handle goes before
// the global cleanup; libcurl needs this order.
CurlHttpClient::~CurlHttpClient() {
    if (!curl_) return;
    for (auto& [id, t] : transfers_) {
        if (!t->easy) continue;
        curl_->multiRemoveHandle(static_cast<CURLM*>(multi_), t->easy);
        curl_->easyCleanup(t->easy);
    }
    transfers_.clear();
    curl_->multiCleanup(static_cast<CURLM*>(multi_));
    curl_->globalCleanup();
}

// The entry is done from the beginning, so step() is not needed for it. It stays until take() or
// cancel() removes it.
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
    // Without the library there is no parser for the address, so this check comes first. A missing
    // multi handle is reported only after the scheme check, so a refused address is named as such
    // even then.
    if (!curl_) return failAtOnce("the HTTP client could not start: " + startError_);
    const std::string scheme = schemeOf(*curl_, url);
    if (scheme != "http" && scheme != "https")
        return failAtOnce("refused \"" + url + "\": only http and https addresses are requested");
    if (!ready) return failAtOnce("the HTTP client could not start");
    CURL* easy = curl_->easyInit();
    if (!easy) return failAtOnce("the HTTP client could not start a transfer");

    auto t = std::make_unique<Transfer>();
    t->easy = easy;
    t->maxBodyBytes = maxBodyBytes;
    if (postBody) t->postBody = *postBody;
    Transfer* raw = t.get();

    curl_->easySetopt(easy, CURLOPT_URL, url.c_str());
    curl_->easySetopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    // Redirects are followed inside libcurl, where the check above does not see them, so the limit
    // on schemes is passed on too.
    curl_->easySetopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_->easySetopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_->easySetopt(easy, CURLOPT_MAXREDIRS, limits_.maxRedirects);
    curl_->easySetopt(easy, CURLOPT_CONNECTTIMEOUT_MS, limits_.connectTimeoutMs);
    curl_->easySetopt(easy, CURLOPT_TIMEOUT_MS, limits_.totalTimeoutMs);
    curl_->easySetopt(easy, CURLOPT_NOSIGNAL, 1L);  // time-outs without SIGALRM on the game's thread
    // Refused up front when the server announces the size; the write callback catches the rest.
    curl_->easySetopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(maxBodyBytes));
    curl_->easySetopt(easy, CURLOPT_ERRORBUFFER, raw->errorText);
    // Lets step() get from a finished curl handle back to its Transfer.
    curl_->easySetopt(easy, CURLOPT_PRIVATE, raw);
    curl_->easySetopt(easy, CURLOPT_WRITEDATA, raw);
    curl_->easySetopt(
        easy, CURLOPT_WRITEFUNCTION, +[](char* data, std::size_t size, std::size_t count, void* user) {
            auto* tr = static_cast<Transfer*>(user);
            const std::size_t n = size * count;
            // A body of exactly maxBodyBytes is accepted. With a limit of 10 and 8 bytes stored, a
            // piece of 3 would make 11 and ends the transfer before anything of it is stored.
            if (tr->outcome.body.size() + n > tr->maxBodyBytes) {
                tr->tooBig = true;
                return std::size_t{0};  // aborts the transfer
            }
            tr->outcome.body.append(data, n);
            return n;
        });
    if (postBody) {
        // libcurl does not copy the data given as POSTFIELDS, so the pointer goes to the copy in
        // the Transfer and not to the caller's string, which is gone when postForm() returns.
        curl_->easySetopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(raw->postBody.size()));
        curl_->easySetopt(easy, CURLOPT_POSTFIELDS, raw->postBody.c_str());
    }
    if (curl_->multiAddHandle(static_cast<CURLM*>(multi_), easy) != CURLM_OK) {
        // The handle was not taken over by the multi handle, so it is freed here, while the
        // Transfer it points to still exists.
        curl_->easyCleanup(easy);
        return failAtOnce("the HTTP client could not queue the transfer");
    }
    const RequestId id = nextId_++;
    transfers_[id] = std::move(t);
    return id;
}

// Does what is possible now and returns. The write callback runs inside multiPerform, and so on
// the thread that calls step().
void CurlHttpClient::step() {
    auto* multi = static_cast<CURLM*>(multi_);
    if (!multi || inFlight() == 0) return;
    int running = 0;
    curl_->multiPerform(multi, &running);
    int left = 0;
    while (CURLMsg* msg = curl_->multiInfoRead(multi, &left)) {
        if (msg->msg != CURLMSG_DONE) continue;
        Transfer* t = nullptr;
        curl_->easyGetinfo(msg->easy_handle, CURLINFO_PRIVATE, &t);
        // The result is passed by value because finish() removes the handle, after which libcurl
        // no longer keeps the message valid.
        if (t) finish(*t, static_cast<int>(msg->data.result));
    }
}

void CurlHttpClient::finish(Transfer& t, int curlCode) {
    const auto code = static_cast<CURLcode>(curlCode);
    long status = 0;
    curl_->easyGetinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
    t.outcome.status = status;
    // Asked first: a transfer aborted by the write callback also arrives with a curl error, whose
    // text would hide the real reason.
    if (t.tooBig || code == CURLE_FILESIZE_EXCEEDED) {
        t.outcome.error = "the reply is larger than " + std::to_string(t.maxBodyBytes) + " bytes";
    } else if (code != CURLE_OK) {
        // The error buffer holds the more detailed text when libcurl filled it; otherwise the
        // general text for the code is used.
        t.outcome.error = t.errorText[0] ? t.errorText : curl_->easyStrerror(code);
    } else if (status < 200 || status >= 300) {
        // A reply such as 404 is an error too, but its status and body stay in the outcome for the
        // caller.
        t.outcome.error = "HTTP status " + std::to_string(status);
    } else {
        t.outcome.ok = true;
    }
    curl_->multiRemoveHandle(static_cast<CURLM*>(multi_), t.easy);
    curl_->easyCleanup(t.easy);
    // Tells cancel() and the destructor that there is no handle left to free.
    t.easy = nullptr;
    t.done = true;
}

bool CurlHttpClient::finished(RequestId id) const {
    auto it = transfers_.find(id);
    // An unknown id, also one already taken or cancelled, counts as finished, so a caller waiting
    // on it does not wait forever. take() then returns nothing.
    return it == transfers_.end() || it->second->done;
}

// Hands the outcome over once and forgets the id. A transfer still running is left untouched.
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
    // A running transfer still has its handle, which must leave the multi handle before the
    // Transfer is freed, or libcurl would write to freed memory.
    if (it->second->easy) {
        curl_->multiRemoveHandle(static_cast<CURLM*>(multi_), it->second->easy);
        curl_->easyCleanup(it->second->easy);
    }
    transfers_.erase(it);
}

// Finished entries nobody has collected are not counted, so step() can return early while they
// wait.
std::size_t CurlHttpClient::inFlight() const {
    std::size_t n = 0;
    for (const auto& [id, t] : transfers_)
        if (!t->done) ++n;
    return n;
}

}  // namespace platform
