#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Readers of the promotion service's replies. Replies are outside input: anything that is not
// the expected shape comes back as an error line, never an exception.

// One campaign entry; a member the reply left out or gave as a non-string reads as "".
struct ExitAdEntry {
    std::string link;        // member 3: page opened when the picture is tapped
    std::string creativeId;  // member 4: sent back in the click report
    std::string picture;     // member 5: picture address
};

struct ExitAdCampaign {
    std::vector<ExitAdEntry> entries;
    std::string error;  // empty when the reply was read
};

// A JSON array of objects whose members are read by position (names ignored); a top-level
// object is read the same way, its member values in order.
ExitAdCampaign parseCampaignReply(std::string_view body);

// The game identifier from the registration reply's "gameId" member (a string, or a whole
// number written out); nothing, with `error` set, when the reply carries none.
std::optional<std::string> parseRegistrationReply(std::string_view body, std::string& error);

// A reply as one short log line: control characters blanked, cut at maxChars.
std::string replyForLog(std::string_view body, std::size_t maxChars);
