/*
 * Reads the exit promotion's addresses, key, time-outs and size limits and refuses the whole set
 * when one of them is out of bounds. loadPromotionSettings parses the file in secret mode and
 * passes the JSON on to parsePromotionSettings, which fills a PromotionSettings through small
 * helpers that report to one FieldErrors. httpLimitsOf converts the two time-outs of a finished
 * PromotionSettings to the HTTP client's units.
 */
#include "content/loaders/promotion_settings.h"

#include <algorithm>
#include <cmath>

#include "datafile/json_fields.h"
#include "platform/web_address.h"

namespace content {

using datafile::FieldErrors;
using datafile::FieldReader;
using datafile::JsonFile;
using datafile::readJsonFile;

namespace {

// Exactly `length` characters from 0-9 and a-f; an upper-case digit such as "A" fails, and so does
// a text that is one character short.
bool isLowerHex(const std::string& text, std::size_t length) {
    return text.size() == length && std::all_of(text.begin(), text.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

// Empty, or a web address: other schemes (file:, ftp:, data:) would reach the HTTP client only
// to be refused there.
bool isWebAddressOrEmpty(const std::string& text) { return text.empty() || platform::isWebAddress(text); }

// The key must be present even when no address is wanted: "" is accepted, leaving it out is not.
void readAddress(FieldReader& r, const char* key, std::string& out) {
    r.get(key, out, true);
    r.check(isWebAddressOrEmpty(out), key, "is not an http:// or https:// address (or \"\" for none)");
}

// Reads through an int because out is unsigned: a negative number has to be seen as negative to be
// refused. The bounds are compared as floats, and the clamp to 0 keeps a refused value such as -1
// from wrapping to a huge size.
void readBytes(FieldReader& r, const char* key, std::size_t& out, int min, int max) {
    int value = static_cast<int>(out);
    r.get(key, value, true);
    r.within(key, static_cast<float>(value), static_cast<float>(min), static_cast<float>(max));
    out = static_cast<std::size_t>(std::max(value, 0));
}

}  // namespace

LoadResult<PromotionSettings> parsePromotionSettings(const nlohmann::ordered_json& json, const std::string& file) {
    FieldErrors errors(file, "promotion settings");
    if (!json.is_object()) {
        errors.failRecord("is not a JSON object");
        return LoadResult<PromotionSettings>::fail(errors.message());
    }
    PromotionSettings s;
    FieldReader r(errors, json, "");
    readAddress(r, "registrationAddress", s.registrationAddress);
    readAddress(r, "campaignAddress", s.campaignAddress);
    readAddress(r, "clickReportAddress", s.clickReportAddress);
    r.get("apiKey", s.apiKey, true);
    // The message leaves the value out: it is a secret of the game at the service.
    if (!r.failed() && !isLowerHex(s.apiKey, 32)) errors.fail("apiKey", "is not 32 lower-case hex digits");
    r.get("connectTimeoutSeconds", s.connectTimeoutSeconds, true);
    r.within("connectTimeoutSeconds", s.connectTimeoutSeconds, 0.1f, 60.0f);
    r.get("totalTimeoutSeconds", s.totalTimeoutSeconds, true);
    r.within("totalTimeoutSeconds", s.totalTimeoutSeconds, 0.5f, 300.0f);
    // Equal time-outs pass: 5 and 5 are accepted, 5 to connect with 4 in total is not.
    r.check(s.totalTimeoutSeconds >= s.connectTimeoutSeconds, "totalTimeoutSeconds",
            "must not be below connectTimeoutSeconds");
    readBytes(r, "maxReplyBytes", s.maxReplyBytes, 1024, 16 * 1024 * 1024);
    readBytes(r, "maxPictureBytes", s.maxPictureBytes, 1024, 32 * 1024 * 1024);
    r.get("maxPictureSide", s.maxPictureSide, true);
    r.within("maxPictureSide", static_cast<float>(s.maxPictureSide), 16.0f, 4096.0f);
    readBytes(r, "maxEntries", s.maxEntries, 1, 20);
    readBytes(r, "maxPictureMemoryBytes", s.maxPictureMemoryBytes, 64 * 1024, 256 * 1024 * 1024);
    readAddress(r, "defaultLink", s.defaultLink);
    r.rejectUnknown();
    if (errors.failed()) return LoadResult<PromotionSettings>::fail(errors.message());
    return LoadResult<PromotionSettings>::ok(std::move(s));
}

platform::HttpLimits httpLimitsOf(const PromotionSettings& settings) {
    platform::HttpLimits limits;
    // Seconds become whole milliseconds, so 2.5 gives 2500; rounding keeps a float product just
    // under a whole number from losing a millisecond.
    limits.connectTimeoutMs = std::lround(settings.connectTimeoutSeconds * 1000.0f);
    limits.totalTimeoutMs = std::lround(settings.totalTimeoutSeconds * 1000.0f);
    return limits;
}

LoadResult<PromotionSettings> loadPromotionSettings(const std::string& dataDir) {
    // The file holds the service's API key: a parse error must not quote the text around it.
    datafile::ParseOptions options;
    options.secret = true;
    const std::string path = dataDir + "/promotion.json";
    JsonFile file = readJsonFile(path, options);
    if (!file.json) return LoadResult<PromotionSettings>::fail(file.error);
    return parsePromotionSettings(*file.json, path);
}

}  // namespace content
