#pragma once

#include <cstddef>
#include <string>

#include <nlohmann/json.hpp>

#include "content/loaders/load_result.h"
#include "platform/curl_http_client.h"

// The exit promotion's settings, data/promotion.json (format: docs/exit-promotion.md). An empty
// address means "not configured": no request goes there.
namespace content {

struct PromotionSettings {
    std::string registrationAddress;  // http(s) address or empty
    std::string campaignAddress;
    std::string clickReportAddress;
    std::string apiKey = "7b1f0c94e2a85d36f0b4c19e8a27d503";  // 32 lower-case hex digits
    float connectTimeoutSeconds = 5.0f;
    float totalTimeoutSeconds = 15.0f;
    std::size_t maxReplyBytes = 64 * 1024;                        // registration and campaign replies
    std::size_t maxPictureBytes = 1024 * 1024;                    // one downloaded picture file
    int maxPictureSide = 1024;                                    // pixels, either side
    std::size_t maxEntries = 5;                                   // campaign entries kept
    std::size_t maxPictureMemoryBytes = 5u * 1024u * 1024u * 4u;  // decoded pictures together
    std::string defaultLink = "https://motostreet.example.com/";  // opened from the default picture
};

// Reads and checks data/promotion.json below dataDir. Errors name the file and the field:
//   data/promotion.json: promotion settings: field "apiKey": "ABC" is not 32 lower-case hex digits
LoadResult<PromotionSettings> loadPromotionSettings(const std::string& dataDir);
// The same from JSON already read; `file` only goes into the messages.
LoadResult<PromotionSettings> parsePromotionSettings(const nlohmann::ordered_json& json, const std::string& file);

// The time-outs of the settings for the HTTP client.
platform::HttpLimits httpLimitsOf(const PromotionSettings& settings);

}  // namespace content
