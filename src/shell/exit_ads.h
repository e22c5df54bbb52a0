#pragma once

#include <cstddef>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/component.h"
#include "platform/http_client.h"

class Sprite_Saver;
namespace platform {
class KeyValueStore;
}

// Menu-scene client of the promotion service: registers the installation once, fetches the
// campaign list, downloads its pictures into the Sprite_Saver and reports clicks.
//
// Everything runs as routines of this component on the world's HttpClient service. While any of
// its requests is in flight one routine steps the client once per frame, so the transfers move
// on without a frame ever waiting for the network; when the component goes (the menu scene
// unloads) its requests are cancelled and redone at the next load.
class Exit_Ads : public engine::Component {
public:
    // Endpoints; an empty address sends nothing there.
    std::string phpURLUserData;
    std::string UrlGetCampaign;
    std::string clickCounterURL;
    std::string ApiKey = "7b1f0c94e2a85d36f0b4c19e8a27d503";
    std::string gameid;
    std::string gameIDPP = "gameID_pref";  // store key of gameid
    std::string imageurl1, imageurl2, imageurl3;
    std::string imageLinkUrl1, imageLinkUrl2, imageLinkUrl3;
    std::vector<std::string> imageURLs;
    std::vector<std::string> imageLinkURLs;
    std::vector<std::string> creativeID;
    int adCount = 0;

    // Limits on what the service may send.
    std::size_t maxReplyBytes = 64 * 1024;
    std::size_t maxPictureBytes = 1024 * 1024;
    int maxPictureSide = 1024;  // pixels
    // Campaign entries kept; the rest of a longer reply is dropped (one log line). Each kept
    // entry's picture is downloaded once; entries 0 to 2 share it with the fixed slots.
    std::size_t maxEntries = 5;
    // Bytes the decoded pictures (RGBA, 4 bytes a pixel) may hold together; a picture that
    // would pass it is dropped. Five of 1024 x 1024 by default.
    std::size_t maxPictureMemoryBytes = 5u * 1024u * 1024u * 4u;

    void start() override;
    void onDisable() override;

    // Sends the click report for the campaign picture the exit prompt shows; nothing while it
    // shows the default picture.
    void ClickExitAd();

    // For scripts: runs a named operation ("ClickExitAd").
    bool callOperation(std::string_view name, const std::optional<std::string>& argument, std::string& error);
    // Every name callOperation accepts, in a stable order.
    static std::vector<std::string_view> operationNames();

private:
    engine::Routine startSequence();
    engine::Routine campaignStep();
    engine::Routine downloadPicture(std::string url, int listIndex);
    engine::Routine dropReply(platform::HttpClient::RequestId id);
    engine::Routine stepClient(int generation);
    // Registers a request of ours, so it is stepped and cancelled with us.
    platform::HttpClient::RequestId track(platform::HttpClient::RequestId id);
    platform::HttpOutcome takeOutcome(platform::HttpClient::RequestId id);
    bool finished(platform::HttpClient::RequestId id) const;

    platform::HttpClient* http_ = nullptr;
    platform::KeyValueStore* store_ = nullptr;
    std::set<platform::HttpClient::RequestId> requests_;
    bool stepping_ = false;
    int stepperGeneration_ = 0;  // a stepper of an older generation stops
};
