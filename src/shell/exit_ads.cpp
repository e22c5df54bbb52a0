/*
 * Fetches a promotion campaign and its pictures over HTTP into the Sprite_Saver, and reports
 * clicks on them. start() runs startSequence(), which registers for a game id if none is stored
 * and then lets campaignStep() request the campaign and start one download per entry. Each request
 * passes through track(), which keeps a single stepClient() routine driving the client; the
 * requesting routine waits on finished() and collects the result with takeOutcome(). onDisable()
 * cancels what is still open and retires the current stepper.
 */
#include "shell/exit_ads.h"

#include <array>

#include "engine/log.h"
#include "engine/world.h"
#include "platform/device_info.h"
#include "platform/key_value_store.h"
#include "shell/exit_ads_picture.h"
#include "shell/exit_ads_replies.h"
#include "shell/named_operations.h"
#include "shell/sprite_saver.h"

namespace {

constexpr std::size_t kLoggedReplyChars = 300;

// Both callOperation() and operationNames() read this table, so the names listed and the names
// accepted cannot drift apart. The integer is unused because the operation takes no argument.
constexpr std::array<shell::NamedOperation<Exit_Ads>, 1> kOperations{{
    {"ClickExitAd", shell::ArgumentKind::None, [](Exit_Ads& a, int) { a.ClickExitAd(); }},
}};

}  // namespace

void Exit_Ads::start() {
    // Both services are looked up before the routine starts, as it reads them from its first line
    // on.
    http_ = world().services().get<platform::HttpClient>();
    store_ = world().services().get<platform::KeyValueStore>();
    startRoutine(startSequence());
}

void Exit_Ads::onDisable() {
    // Routines end with the node; their transfers must not run on unseen.
    if (http_)
        for (auto id : requests_) http_->cancel(id);
    requests_.clear();
    // Clearing the flag lets a later track() start a new stepper, and the new generation number
    // makes an old one stop should it still resume. Without the number, two routines could step
    // the client in the same frame.
    stepping_ = false;
    ++stepperGeneration_;
}

// The id is inserted before the stepper starts, because a stepper that finds no running request
// ends at once. While one is running, further requests simply join the set it watches.
platform::HttpClient::RequestId Exit_Ads::track(platform::HttpClient::RequestId id) {
    requests_.insert(id);
    if (!stepping_) {
        stepping_ = true;
        startRoutine(stepClient(stepperGeneration_));
    }
    return id;
}

// Counts as finished without a client, so that a waiting routine is released instead of hanging.
bool Exit_Ads::finished(platform::HttpClient::RequestId id) const { return !http_ || http_->finished(id); }

// Must follow each finished wait, since it also removes the id from requests_. When the client no
// longer has the result, the caller gets an outcome with an error text in its place.
platform::HttpOutcome Exit_Ads::takeOutcome(platform::HttpClient::RequestId id) {
    requests_.erase(id);
    if (auto out = http_ ? http_->take(id) : std::nullopt) return std::move(*out);
    platform::HttpOutcome lost;
    lost.error = "the request was dropped";
    return lost;
}

engine::Routine Exit_Ads::stepClient(int generation) {
    // Uses http_ unchecked: requests are tracked only after the client was found to exist.
    const auto anyRunning = [this] {
        for (auto id : requests_)
            if (!http_->finished(id)) return true;
        return false;
    };
    // The generation is compared first, so an outdated stepper stops before it looks at requests
    // that belong to its successor.
    while (generation == stepperGeneration_ && anyRunning()) {
        http_->step();
        co_await engine::nextFrame();
    }
    // An outdated stepper must leave the flag alone, as it now speaks for the newer routine.
    if (generation == stepperGeneration_) stepping_ = false;
}

engine::Routine Exit_Ads::startSequence() {
    if (!http_) {
        // Warns only if at least one address is configured; with none set there was nothing to
        // fetch.
        if (!(phpURLUserData.empty() && UrlGetCampaign.empty() && clickCounterURL.empty()))
            engine::log::warning("Exit promotion: no HTTP client; the default picture stays");
        co_return;
    }
    gameid = store_ ? store_->getString(gameIDPP) : std::string{};
    // A stored id skips the registration. The store is required because the device description is
    // read through it and the received id is saved in it.
    if (gameid.empty() && !phpURLUserData.empty() && store_) {
        const platform::DeviceInfo device = platform::describeDevice(*store_);
        // The form carries the API key: neither it nor the body is ever logged.
        const auto id = track(http_->postForm(phpURLUserData,
                                              {{"apiKey", ApiKey},
                                               {"deviceId", device.deviceId},
                                               {"deviceName", device.modelName},
                                               {"ramSize", std::to_string(device.ramMegabytes)},
                                               {"osVersion", device.osVersion},
                                               {"userType", "1"}},
                                              maxReplyBytes));
        // The id is captured by value and the routine sleeps until the stepper has brought this
        // request to its end.
        co_await engine::WaitUntil{[this, id] { return finished(id); }};
        const platform::HttpOutcome reply = takeOutcome(id);
        std::string error;
        if (!reply.ok) {
            engine::log::warning("Exit promotion: registration failed: ", reply.error);
        } else if (auto received = parseRegistrationReply(reply.body, error)) {
            gameid = *received;
            // Saved so that the next start finds it and does not register again.
            store_->setString(gameIDPP, gameid);
        } else {
            engine::log::warning("Exit promotion: ", error, "; ignored");
        }
    }
    // Runs after a failed registration too; the campaign is then requested with the game id still
    // empty.
    co_await campaignStep();
}

engine::Routine Exit_Ads::campaignStep() {
    const std::vector<platform::HttpField> form = {{"gameId", gameid}, {"requestFrom", "android"}};
    Sprite_Saver* saver = Sprite_Saver::_Instance();
    if (!saver) {
        engine::log::warning("Exit promotion: no Sprite_Saver; the campaign is not fetched");
        co_return;
    }
    if (saver->s1) {
        // Loaded at an earlier visit of the menu: the click reports need its creatives here too.
        creativeID = saver->sCreativeIDs;
        imageLinkURLs = saver->sLinks;
        adCount = saver->spriteCount;
        co_return;
    }
    if (UrlGetCampaign.empty()) co_return;
    engine::log::info("Downloaded Exit Ads");
    const auto id = track(http_->postForm(UrlGetCampaign, form, maxReplyBytes));
    co_await engine::WaitUntil{[this, id] { return finished(id); }};
    const platform::HttpOutcome reply = takeOutcome(id);
    if (!reply.ok) {
        engine::log::warning("Exit promotion: campaign request failed: ", reply.error);
        co_return;
    }
    engine::log::info("No Errors Here---- ! ", replyForLog(reply.body, kLoggedReplyChars));
    ExitAdCampaign campaign = parseCampaignReply(reply.body);
    if (!campaign.error.empty()) {
        engine::log::warning("Exit promotion: ", campaign.error, "; ignored");
        co_return;
    }
    // Looked up again because frames have passed since the first lookup and the object may have
    // gone in the meantime. downloadPicture() also fetches it only after its wait.
    saver = Sprite_Saver::_Instance();
    if (!saver) co_return;

    auto& entries = campaign.entries;
    // A broken or hostile service may list any number of entries: only the first few are
    // kept, so their pictures cannot take the memory of the device.
    if (entries.size() > maxEntries) {
        engine::log::warning("Exit promotion: the campaign lists ", entries.size(), " entries; keeping the first ",
                             maxEntries);
        entries.resize(maxEntries);
    }
    // Gives an empty entry past the end, so a campaign with one entry leaves the second and third
    // address and link empty instead of reading out of range.
    const auto at = [&](std::size_t i) { return i < entries.size() ? entries[i] : ExitAdEntry{}; };
    imageurl1 = at(0).picture;
    imageurl2 = at(1).picture;
    imageurl3 = at(2).picture;
    imageLinkUrl1 = at(0).link;
    imageLinkUrl2 = at(1).link;
    imageLinkUrl3 = at(2).link;

    adCount = static_cast<int>(entries.size());
    const auto count = entries.size();
    // All lists get their full length before any download starts, since downloadPicture() stores
    // by index and skips a slot outside the saver's list. Pictures not yet arrived are null there.
    imageURLs.assign(count, {});
    imageLinkURLs.assign(count, {});
    creativeID.assign(count, {});
    saver->sLinks.assign(count, {});
    saver->sCreativeIDs.assign(count, {});
    saver->s.assign(count, nullptr);
    saver->spriteCount = adCount;
    saver->s1Link = imageLinkUrl1;
    saver->s2Link = imageLinkUrl2;
    saver->s3Link = imageLinkUrl3;
    // One download per entry; entries 0 to 2 also fill the fixed slots with the same picture.
    // An entry missing from a short campaign leaves its fixed slot empty; s1 stays unset, so
    // the campaign is asked for again at the next visit.
    for (std::size_t i = 0; i < count; ++i) {
        imageURLs[i] = entries[i].picture;
        imageLinkURLs[i] = entries[i].link;
        creativeID[i] = entries[i].creativeId;
        saver->sLinks[i] = entries[i].link;
        saver->sCreativeIDs[i] = entries[i].creativeId;
        // Not awaited, so the downloads overlap and may finish in any order; the index ties each
        // picture to its entry.
        startRoutine(downloadPicture(entries[i].picture, static_cast<int>(i)));
    }
}

// The address is taken by value because the routine outlives the campaign entries it was read
// from.
engine::Routine Exit_Ads::downloadPicture(std::string url, int listIndex) {
    if (url.empty()) co_return;
    const auto id = track(http_->get(url, maxPictureBytes));
    co_await engine::WaitUntil{[this, id] { return finished(id); }};
    const platform::HttpOutcome reply = takeOutcome(id);
    const std::string which = "picture " + std::to_string(listIndex);
    if (!reply.ok) {
        engine::log::warning("Exit promotion: ", which, " not downloaded: ", reply.error);
        co_return;
    }
    Sprite_Saver* saver = Sprite_Saver::_Instance();
    if (!saver) co_return;
    const std::size_t held = saver->pictureBytes();
    // The memory limit is shared by all pictures, so the room left is worked out only now, when
    // those that arrived earlier are counted. With a limit of 40 and 30 held, 10 remain; with 45
    // held the result is 0, where a plain unsigned subtraction would wrap to a huge number.
    const std::size_t left = held < maxPictureMemoryBytes ? maxPictureMemoryBytes - held : 0;
    ExitAdPicture picture = decodeExitAdPicture(reply.body, maxPictureSide, left);
    if (!picture.bitmap) {
        engine::log::warning("Exit promotion: ", which, " ignored: ", picture.error);
        co_return;
    }
    const auto slot = static_cast<std::size_t>(listIndex);
    if (slot < saver->s.size()) saver->s[slot] = picture.bitmap;
    // Setting s1 is also what tells campaignStep() at a later visit that the campaign is already
    // loaded.
    if (slot == 0) saver->s1 = picture.bitmap;
    if (slot == 1) saver->s2 = picture.bitmap;
    if (slot == 2) saver->s3 = picture.bitmap;
}

// The reply's content is not needed, but the outcome still has to be collected so that the id
// leaves requests_.
engine::Routine Exit_Ads::dropReply(platform::HttpClient::RequestId id) {
    co_await engine::WaitUntil{[this, id] { return finished(id); }};
    const platform::HttpOutcome reply = takeOutcome(id);
    if (!reply.ok) engine::log::warning("Exit promotion: click report failed: ", reply.error);
}

void Exit_Ads::ClickExitAd() {
    const Sprite_Saver* saver = Sprite_Saver::_Instance();
    if (!saver || !http_ || clickCounterURL.empty()) return;
    // The default picture links to our own page; a click on it is no campaign's click.
    if (!saver->currentSprite || saver->currentSprite == saver->defaultSprite) return;
    const int index = saver->currentIndex;
    // The negative test has to precede the cast, which would turn -1 into a very large index. An
    // entry without a creative id cannot be reported and is skipped.
    if (index < 0 || static_cast<std::size_t>(index) >= creativeID.size() || creativeID[index].empty()) return;
    const auto id = track(http_->postForm(
        clickCounterURL, {{"creativeId", creativeID[index]}, {"requestFrom", "android"}}, maxReplyBytes));
    startRoutine(dropReply(id));
}

bool Exit_Ads::callOperation(std::string_view name, const std::optional<std::string>& argument, std::string& error) {
    return shell::callNamedOperation<Exit_Ads>(kOperations, "Exit_Ads", *this, name, argument, error);
}

std::vector<std::string_view> Exit_Ads::operationNames() { return shell::namedOperationNames<Exit_Ads>(kOperations); }
