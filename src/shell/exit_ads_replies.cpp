/*
 * Parses replies with exceptions switched off, so malformed text shows up as a discarded value and
 * is turned into an error. Campaign entries are read by member position through stringAt, which
 * relies on ordered_json keeping members in the order they were sent; the default json type sorts
 * by name and would change the positions.
 */
#include "shell/exit_ads_replies.h"

#include <nlohmann/json.hpp>

namespace {

using Json = nlohmann::ordered_json;

std::string stringAt(const Json& entry, std::size_t position) {
    if (entry.size() <= position) return {};
    auto it = entry.begin();
    std::advance(it, static_cast<long>(position));
    return it->is_string() ? it->get<std::string>() : std::string{};
}

}  // namespace

ExitAdCampaign parseCampaignReply(std::string_view body) {
    ExitAdCampaign out;
    const Json reply = Json::parse(body.begin(), body.end(), nullptr, /*allow_exceptions=*/false);
    if (reply.is_discarded()) {
        out.error = "the campaign reply is not JSON";
        return out;
    }
    if (!reply.is_array() && !reply.is_object()) {
        out.error = "the campaign reply is neither a list nor an object of entries";
        return out;
    }
    std::size_t index = 0;
    for (const Json& entry : reply) {
        if (!entry.is_object()) {
            // One entry of the wrong kind discards those already read, so a caller gets the whole
            // campaign or none of it.
            out.entries.clear();
            out.error = "campaign entry " + std::to_string(index) + " is not an object";
            return out;
        }
        // Positions count from 0, so an entry with five members has no position 5 and its picture
        // reads as empty.
        out.entries.push_back({stringAt(entry, 3), stringAt(entry, 4), stringAt(entry, 5)});
        ++index;
    }
    return out;
}

std::optional<std::string> parseRegistrationReply(std::string_view body, std::string& error) {
    const Json reply = Json::parse(body.begin(), body.end(), nullptr, false);
    if (reply.is_discarded() || !reply.is_object()) {
        error = "the registration reply is not a JSON object";
        return std::nullopt;
    }
    const auto it = reply.find("gameId");
    if (it == reply.end()) {
        error = "the registration reply has no \"gameId\"";
        return std::nullopt;
    }
    std::string id;
    // A whole number 42 becomes "42", while 4.5, true and null leave id empty and are refused
    // below.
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

std::string replyForLog(std::string_view body, std::size_t maxChars) {
    std::string out(body.substr(0, maxChars));
    for (char& c : out)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = ' ';
    // A 1000-byte body with a limit of 300 gives 300 characters followed by "... (1000 bytes)"; a
    // body of exactly 300 gets no suffix.
    if (body.size() > maxChars) out += "... (" + std::to_string(body.size()) + " bytes)";
    return out;
}
