/*
 * Turns JSON replies into plain structs and strings under one shared set of parser limits. Both
 * readers check first that the text parsed, then the top-level shape, then the members, and the
 * first failure becomes the error text.
 */
#include "shell/exit_ads_replies.h"

#include "datafile/json_fields.h"
#include "datafile/printable_text.h"

namespace {

using datafile::Json;

// Replies hold a flat list of entries; anything deeper is not one.
datafile::ParseOptions replyOptions() {
    datafile::ParseOptions options;
    options.maxDepth = 8;
    // 1,048,576 bytes, well above the 64 KiB Exit_Ads allows a reply by default.
    options.maxBytes = 1u << 20;
    return options;
}

std::string stringAt(const Json& entry, std::size_t position) {
    // Advancing past the end would be undefined, so the size is checked first: with five members,
    // position 4 is the last and position 5 reads as empty.
    if (entry.size() <= position) return {};
    auto it = entry.begin();
    std::advance(it, static_cast<long>(position));
    return it->is_string() ? it->get<std::string>() : std::string{};
}

}  // namespace

ExitAdCampaign parseCampaignReply(std::string_view body) {
    ExitAdCampaign out;
    const datafile::JsonFile parsed = datafile::parseJson(body, "the campaign reply", replyOptions());
    if (!parsed.json) {
        out.error = parsed.error;
        return out;
    }
    const Json& reply = *parsed.json;
    if (!reply.is_array() && !reply.is_object()) {
        out.error = "the campaign reply is neither a list nor an object of entries";
        return out;
    }
    std::size_t index = 0;
    for (const Json& entry : reply) {
        if (!entry.is_object()) {
            // One bad entry voids the whole reply, so a caller never gets a partial list beside an
            // error.
            out.entries.clear();
            out.error = "campaign entry " + std::to_string(index) + " is not an object";
            return out;
        }
        // Positions count from 0, so an entry needs six members to fill all three fields; a
        // shorter one is still kept.
        out.entries.push_back({stringAt(entry, 3), stringAt(entry, 4), stringAt(entry, 5)});
        ++index;
    }
    return out;
}

std::optional<std::string> parseRegistrationReply(std::string_view body, std::string& error) {
    const datafile::JsonFile parsed = datafile::parseJson(body, "the registration reply", replyOptions());
    if (!parsed.json || !parsed.json->is_object()) {
        error = parsed.json ? "the registration reply is not a JSON object" : parsed.error;
        return std::nullopt;
    }
    const Json& reply = *parsed.json;
    const auto it = reply.find("gameId");
    if (it == reply.end()) {
        error = "the registration reply has no \"gameId\"";
        return std::nullopt;
    }
    // The whole number 42 becomes the text "42". A fraction, a boolean, null or an empty string
    // leaves id empty and ends in the error below.
    std::string id;
    if (it->is_string())
        id = it->get<std::string>();
    else if (it->is_number_integer())
        id = it->dump();
    if (id.empty()) {
        error = "the registration reply's \"gameId\" is not a non-empty text";
        return std::nullopt;
    }
    return id;
}

// Control characters and bytes that are not UTF-8 are escaped: a reply goes into the log.
std::string replyForLog(std::string_view body, std::size_t maxChars) { return datafile::printable(body, maxChars); }
