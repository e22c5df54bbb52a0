/*
 * Drives the exit-advert component through its exchange with a promotion server, played by a fake
 * HTTP client. The scene holds an Exit_Ads and a Sprite_Saver: the first registers the
 * installation, stores the returned game id, asks for a campaign and has its pictures downloaded;
 * the second holds pictures and links and picks the one to show. Menu steps the world by frames,
 * and a test answers pending requests by hand and then runs more frames. Until a picture arrives,
 * and after each bad reply tried here, the saver's default picture stands.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include <stb_image_write.h>

#include "picture_files.h"

#include "engine/log.h"
#include "engine/world.h"
#include "platform/device_info.h"
#include "platform/http_fake_client.h"
#include "platform/memory_store.h"
#include "shell/exit_ads.h"
#include "shell/exit_ads_replies.h"
#include "shell/sprite_saver.h"

namespace {

using platform::FakeHttpClient;
using platform::HttpField;

constexpr float kFrame = 1.0f / 60.0f;
constexpr const char* kKey = "0123456789abcdef0123456789abcdef";
const std::string kRegister = "http://promo.test/register";
const std::string kCampaign = "http://promo.test/campaign";
const std::string kClick = "http://promo.test/click";

// A PNG of one flat colour, encoded in memory. The encoder hands its bytes to the callback, which
// appends them, so the result is right however many pieces arrive. The last argument is the row
// length in bytes, 4 for each pixel.
std::string pngOf(int w, int h) {
    std::vector<unsigned char> rgba(static_cast<std::size_t>(w * h * 4), 200);
    std::string out;
    stbi_write_png_to_func(
        [](void* ctx, void* data, int size) { static_cast<std::string*>(ctx)->append(static_cast<char*>(data), size); },
        &out, w, h, 4, rgba.data(), w * 4);
    return out;
}

// Campaign entries with members named so that their order, not their names, must be used.
std::string campaignOf(int entries) {
    // The fourth member is the link, the fifth the creative id and the sixth the picture's
    // address. In entry 0 the member called picture ends in link0, link holds cr0 and creative
    // ends in pic0.png, so reading by name, or after sorting the names, would mix them up.
    std::string out = "[";
    for (int i = 0; i < entries; ++i) {
        if (i) out += ",";
        const std::string n = std::to_string(i);
        out += R"({"z":"0","y":"1","x":"2","picture":"http://promo.test/link)" + n + R"(","link":"cr)" + n +
               R"(","creative":"http://promo.test/pic)" + n + R"(.png"})";
    }
    return out + "]";
}

// The menu scene with its promotion nodes, on a fake client the test answers.
struct Menu {
    engine::World world;
    platform::MemoryStore store;
    FakeHttpClient http;
    std::vector<std::string> lines;
    std::shared_ptr<engine::Bitmap> fallback = std::make_shared<engine::Bitmap>(4, 4);
    // Copied into Exit_Ads each time the Menu scene is built, so a test that wants other addresses
    // has to change them before open().
    std::string registerURL = kRegister, campaignURL = kCampaign, clickURL = kClick;

    Menu() {
        // The log switch and sink are global; the destructor undoes both, as the sink holds this
        // Menu's address.
        engine::log::setForcedOn(true);
        engine::log::setSink([this](engine::log::Level, std::string_view l) { lines.emplace_back(l); });
        world.services().set<platform::KeyValueStore>(&store);
        world.services().set<platform::HttpClient>(&http);
        // Runs at each load of the scene, so a second visit makes a second Sprite_Saver; the test
        // with five entries checks that the first one is the one that stays.
        world.scenes().registerScene("Menu", [this](engine::SceneBuild& b) {
            auto* saver = b.world().createNode("Sprite_Saver")->addComponent<Sprite_Saver>();
            saver->defaultSprite = fallback;
            saver->defaultURL = "https://home.test/";
            auto* ads = b.world().createNode("Exit_Ads")->addComponent<Exit_Ads>();
            ads->phpURLUserData = registerURL;
            ads->UrlGetCampaign = campaignURL;
            ads->clickCounterURL = clickURL;
            ads->ApiKey = kKey;
        });
        world.scenes().registerScene("Other", [](engine::SceneBuild&) {});
    }
    ~Menu() {
        engine::log::setSink({});
        engine::log::setForcedOn(false);
    }
    void open() {
        world.scenes().loadScene("Menu");
        frames(2);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) world.tick(kFrame);
    }
    Exit_Ads& ads() { return *world.findObjectOfType<Exit_Ads>(); }
    Sprite_Saver& saver() { return *Sprite_Saver::_Instance(); }
    // The latest unanswered request to url.
    FakeHttpClient::Request pending(const std::string& url) {
        // Searched from the newest back, as a later visit repeats an address. The request is
        // returned by value, so it stays usable after the client records more.
        for (auto it = http.requests().rbegin(); it != http.requests().rend(); ++it)
            if (it->url == url && !it->answered && !it->cancelled) return *it;
        ADD_FAILURE() << "no pending request to " << url;
        return {};
    }
    void answer(const std::string& url, const std::string& body) {
        http.reply(pending(url).id, body);
        frames(2);
    }
    void answerAllPictures(const std::string& body) {
        for (const auto& r : http.requests())
            if (r.method == "GET" && !r.answered && !r.cancelled) http.reply(r.id, body);
        frames(2);
    }
    bool logged(const std::string& part) const {
        return std::any_of(lines.begin(), lines.end(),
                           [&](const std::string& l) { return l.find(part) != std::string::npos; });
    }
};

std::vector<std::string> names(const std::vector<HttpField>& fields) {
    std::vector<std::string> out;
    for (const auto& f : fields) out.push_back(f.name);
    return out;
}

}  // namespace

TEST(ExitAds, FirstRunRegistersStoresTheGameIdAndAsksForTheCampaignWithIt) {
    Menu m;
    m.open();
    const auto reg = m.pending(kRegister);
    EXPECT_EQ(reg.method, "POST");
    EXPECT_EQ(names(reg.fields),
              (std::vector<std::string>{"apiKey", "deviceId", "deviceName", "ramSize", "osVersion", "userType"}));
    EXPECT_EQ(reg.fields[0].value, kKey);
    EXPECT_EQ(reg.fields[1].value, m.store.getString(platform::kInstallationIdKey));
    // std::stoi throws on text that does not start with a number, so this also demands a numeric
    // value.
    EXPECT_GT(std::stoi(reg.fields[3].value), 0);
    EXPECT_EQ(reg.fields[5].value, "1");
    EXPECT_TRUE(m.http.requestsTo(kCampaign).empty()) << "the campaign waits for the registration";

    m.answer(kRegister, R"({"status":"ok","gameId":"g-42"})");
    EXPECT_EQ(m.store.getString("gameID_pref"), "g-42");
    const auto campaign = m.pending(kCampaign);
    EXPECT_EQ(campaign.fields, (std::vector<HttpField>{{"gameId", "g-42"}, {"requestFrom", "android"}}));
    EXPECT_TRUE(m.logged("Downloaded Exit Ads"));
    // The key went out in the request's first field; no log line may repeat it.
    for (const auto& line : m.lines) EXPECT_EQ(line.find(kKey), std::string::npos) << line;
}

TEST(ExitAds, AStoredGameIdSkipsRegistration) {
    Menu m;
    m.store.setString("gameID_pref", "kept-7");
    m.open();
    EXPECT_TRUE(m.http.requestsTo(kRegister).empty());
    EXPECT_EQ(m.pending(kCampaign).fields[0].value, "kept-7");
}

TEST(ExitAds, AFailedRegistrationStoresNothingAndStillAsksForTheCampaign) {
    // No JSON, an empty id, a list in place of an object, and an object without gameId. Each gets
    // its own Menu, so nothing stored by one reply can reach the next.
    for (const std::string reply : {"<html>oops</html>", R"({"gameId":""})", R"(["g-1"])", R"({"id":"g-1"})"}) {
        SCOPED_TRACE(reply);
        Menu m;
        m.open();
        m.answer(kRegister, reply);
        EXPECT_EQ(m.store.getString("gameID_pref"), "");
        EXPECT_EQ(m.pending(kCampaign).fields[0].value, "");
    }
}

TEST(ExitAds, ACampaignOfFiveFillsTheSaverAndIsNotAskedForAgainThisRun) {
    Menu m;
    m.store.setString("gameID_pref", "g");
    m.open();
    m.answer(kCampaign, campaignOf(5));
    Sprite_Saver& saver = m.saver();
    EXPECT_EQ(saver.spriteCount, 5);
    EXPECT_EQ(m.ads().adCount, 5);
    EXPECT_EQ(saver.sLinks[4], "http://promo.test/link4");
    EXPECT_EQ(m.ads().creativeID[4], "cr4");
    // imageurl3 and s3Link count from 1, while sLinks and creativeID count from 0, so slot 3 is
    // entry 2.
    EXPECT_EQ(m.ads().imageurl3, "http://promo.test/pic2.png");
    EXPECT_EQ(saver.s3Link, "http://promo.test/link2");
    int gets = 0;
    for (const auto& r : m.http.requests()) gets += r.method == "GET";
    EXPECT_EQ(gets, 5) << "each entry's picture once; the fixed slots share them";

    // Nothing has arrived yet: the default picture and link.
    saver.getExitSprite();
    EXPECT_EQ(saver.currentSprite, m.fallback);
    EXPECT_EQ(saver.currentLink, "https://home.test/");

    m.answerAllPictures(pngOf(8, 4));
    ASSERT_TRUE(saver.s1);
    EXPECT_EQ(saver.s1->width(), 8);
    std::set<int> drawn;
    // If the five are equally likely, 200 draws miss one of them with a probability of about 5 x
    // 0.8^200, near 2e-19.
    for (int i = 0; i < 200; ++i) {
        saver.getExitSprite();
        ASSERT_EQ(saver.currentSprite, saver.s[saver.currentIndex]);
        EXPECT_EQ(saver.currentLink, saver.sLinks[saver.currentIndex]);
        drawn.insert(saver.currentIndex);
    }
    EXPECT_EQ(drawn.size(), 5u);

    // The campaign is held beyond the scene: coming back sends nothing, and the saver reference
    // taken above is still good because that object outlives the load.
    const std::size_t before = m.http.requests().size();
    m.world.scenes().loadScene("Other");
    m.frames(2);
    m.open();
    EXPECT_EQ(m.http.requests().size(), before) << "a loaded campaign is kept for the run";
    EXPECT_EQ(Sprite_Saver::_Instance(), &saver);
    EXPECT_EQ(m.world.findObjectsOfType<Sprite_Saver>(true).size(), 1u);

    // A click at this later visit (here from a script) still names the creative shown.
    saver.getExitSprite();
    std::string error;
    ASSERT_TRUE(m.ads().callOperation("ClickExitAd", std::nullopt, error)) << error;
    const auto click = m.pending(kClick);
    EXPECT_EQ(click.fields, (std::vector<HttpField>{{"creativeId", "cr" + std::to_string(saver.currentIndex)},
                                                    {"requestFrom", "android"}}));
}

TEST(ExitAds, ClicksOnTheDefaultPictureAreNotReported) {
    Menu m;
    m.store.setString("gameID_pref", "g");
    m.open();
    m.saver().getExitSprite();
    m.ads().ClickExitAd();  // no campaign yet
    m.answer(kCampaign, campaignOf(2));
    m.saver().getExitSprite();
    // Without this check the second click could be on a campaign picture, and the empty list below
    // would prove nothing.
    ASSERT_EQ(m.saver().currentSprite, m.fallback);
    m.ads().ClickExitAd();  // campaign known, its pictures still on their way
    m.frames(2);
    EXPECT_TRUE(m.http.requestsTo(kClick).empty());
}

TEST(ExitAds, BadCampaignRepliesAndPicturesLeaveTheDefaultPicture) {
    struct Case {
        const char* what;
        std::string campaign;
        std::string picture;
        const char* logLine;
    };
    // An empty picture means the campaign itself is refused, so there is no download to answer. In
    // the other cases the campaign is good and the pictures are turned away; 1100 x 2 shows that
    // one side above the limit is enough.
    const Case cases[] = {
        {"not JSON", "{\"a\": [1,", "", "is not valid JSON"},
        {"a plain value", "42", "", "neither a list nor an object"},
        {"an entry that is no object", R"([{"a":"1"}, "x"])", "", "entry 1 is not an object"},
        {"a broken picture", campaignOf(3), "\x89PNG\r\n\x1a\n garbage", "ignored"},
        {"a picture above the side limit", campaignOf(3), pngOf(1100, 2), "at most 1024"},
        {"a CMYK JPEG", campaignOf(3), picture_files::jpegFile({picture_files::JpegColours::Cmyk}),
         "ignored: the JPEG is in CMYK colours"},
        {"a server's error page", campaignOf(3), "<html>503</html>", "ignored: the picture is text"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh Menu for each case, since a loaded campaign is kept for the run and log lines
        // pile up.
        Menu m;
        m.store.setString("gameID_pref", "g");
        m.open();
        m.answer(kCampaign, c.campaign);
        if (!c.picture.empty()) m.answerAllPictures(c.picture);
        EXPECT_TRUE(m.logged(c.logLine));
        EXPECT_FALSE(m.saver().s1);
        m.saver().getExitSprite();
        EXPECT_EQ(m.saver().currentSprite, m.fallback);
    }
}

TEST(ExitAds, AShortCampaignOrATopLevelObjectIsReadInOrder) {
    Menu m;
    m.store.setString("gameID_pref", "g");
    m.open();
    // One object in place of the list: its members are the entries. Here first is the only entry,
    // and d, e and f are its fourth to sixth members.
    m.answer(kCampaign, R"({"first":{"a":"","b":"","c":"","d":"http://l","e":"c1","f":"http://p.png"}})");
    EXPECT_EQ(m.saver().spriteCount, 1);
    EXPECT_EQ(m.ads().creativeID, std::vector<std::string>{"c1"});
    std::vector<std::string> gets;
    for (const auto& r : m.http.requests())
        if (r.method == "GET") gets.push_back(r.url);
    EXPECT_EQ(gets, (std::vector<std::string>{"http://p.png"})) << "no download for missing entries";
    m.answerAllPictures(picture_files::jpegFile({}));  // a JPEG, whatever the address says
    ASSERT_TRUE(m.saver().s1);
    EXPECT_EQ(m.saver().s1->width(), 16);
    EXPECT_FALSE(m.saver().s2);
}

TEST(ExitAds, NoEndpointsMeanNoRequests) {
    Menu m;
    // Set before open(), because the scene builder copies the addresses. With none, the component
    // has to stay silent even over ten more frames and a click.
    m.registerURL = m.campaignURL = m.clickURL = "";
    m.open();
    m.frames(10);
    m.saver().getExitSprite();
    m.ads().ClickExitAd();
    EXPECT_TRUE(m.http.requests().empty());
    EXPECT_EQ(m.saver().currentSprite, m.fallback);
}

TEST(ExitAds, LeavingTheMenuCancelsWhatIsInFlightAndTheNextVisitRetries) {
    Menu m;
    m.open();
    const auto reg = m.pending(kRegister);
    m.world.scenes().loadScene("Other");
    m.frames(2);
    EXPECT_TRUE(m.http.requests()[0].cancelled);
    m.open();
    // The registration was never answered, so no game id is stored and the second visit has to
    // register again, making two requests in all.
    EXPECT_EQ(m.http.requestsTo(kRegister).size(), 2u);
    EXPECT_GT(m.http.steps(), 0) << "the client is stepped while requests run";
}

TEST(ExitAdReplies, CampaignMembersAreTakenByPositionAsText) {
    const ExitAdCampaign c = parseCampaignReply(R"([{"a":1,"b":2,"c":3,"d":"L","e":7,"f":"P"}, {"a":"only"}])");
    ASSERT_TRUE(c.error.empty());
    ASSERT_EQ(c.entries.size(), 2u);
    // Positions count even where a value is unusable: the number 7 in fifth place gives an empty
    // creative id and does not move the picture up.
    EXPECT_EQ(c.entries[0].link, "L");
    EXPECT_EQ(c.entries[0].creativeId, "") << "a number is not a text value";
    EXPECT_EQ(c.entries[0].picture, "P");
    EXPECT_EQ(c.entries[1].picture, "");
    // 1000 letters and the newline make 1001 bytes; ten are shown and the full size is named.
    EXPECT_EQ(replyForLog(std::string(1000, 'x') + "\n", 10), "xxxxxxxxxx... (1001 bytes)");
    // Bytes that are not UTF-8, and control characters, never reach the log raw.
    EXPECT_EQ(replyForLog("ok \xff\xfe\x1b[2J 好", 80), "ok \\xFF\\xFE\\x1B[2J 好");
}
