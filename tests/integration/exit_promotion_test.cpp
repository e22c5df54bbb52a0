// The exit promotion against a real HTTP service on 127.0.0.1, started by the test: the game's
// world runs frame by frame on the libcurl client while the service answers, fails, stalls or
// lies. Every frame is timed, since a blocking call would show up as a long one.
#include <gtest/gtest.h>

#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <thread>

#include <stb_image_write.h>

#include "content/scenes/exit_promotion_builder.h"
#include "content/scenes/game_scenes.h"
#include "engine/log.h"
#include "engine/world.h"
#include "platform/curl_http_client.h"
#include "platform/memory_store.h"
#include "shell/exit_ads.h"
#include "shell/sprite_saver.h"

namespace {

using Clock = std::chrono::steady_clock;
using Form = std::vector<std::pair<std::string, std::string>>;

// Three frames at 60 per second take 50 ms, so a tick that waited out even a short network delay
// would pass this mark.
constexpr double kFrameBudgetMs = 50.0;

// Builds the picture in memory: the callback appends to out whatever piece it is handed. The last
// argument, w * 4, is the byte length of a row of tightly packed RGBA.
std::string png(int w, int h) {
    std::vector<unsigned char> rgba(static_cast<std::size_t>(w * h * 4), 90);
    std::string out;
    stbi_write_png_to_func(
        [](void* ctx, void* data, int size) { static_cast<std::string*>(ctx)->append(static_cast<char*>(data), size); },
        &out, w, h, 4, rgba.data(), w * 4);
    return out;
}

// The body's fields in the order they were sent.
Form fieldsOf(const std::string& body) {
    Form out;
    std::size_t at = 0;
    // The <= lets a trailing '&' yield a last empty field, and the second test makes an empty body
    // yield no fields. With "a=1&b" (5 bytes) the first pass takes "a=1" and moves at to 4; the
    // second finds no '&', takes "b" with an empty value, and sets at to 6, which ends the loop.
    while (at <= body.size() && !body.empty()) {
        // find() gives npos for the last field; min() turns that into the body's end, so end + 1
        // cannot wrap round to 0.
        const std::size_t end = std::min(body.find('&', at), body.size());
        const std::string pair = body.substr(at, end - at);
        const std::size_t eq = pair.find('=');
        // The split comes before the decoding, so an escaped '&' or '=' inside a value does not
        // cut it. The flag true also turns '+' into a space, as form encoding asks.
        out.emplace_back(httplib::detail::decode_url(pair.substr(0, eq), true),
                         eq == std::string::npos ? "" : httplib::detail::decode_url(pair.substr(eq + 1), true));
        at = end + 1;
    }
    return out;
}

// What the campaign and picture routes answer; registration and clicks are served alike in every
// mode.
enum class Mode { Normal, Slow, Garbage, Huge, BrokenPicture, Crowd };

// A promotion service: registration, campaign of five, pictures, click counter.
class PromotionService {
public:
    // The routes are set up before the listening thread starts. The handlers run on the server's
    // threads while the test reads from its own, hence the lock and the atomics they go through.
    PromotionService() {
        server_.Post("/register", [this](const httplib::Request& req, httplib::Response& res) {
            record(registrations_, req.body);
            res.set_content(R"({"result":"ok","gameId":"game-1234"})", "application/json");
        });
        server_.Post("/campaign", [this](const httplib::Request& req, httplib::Response& res) {
            record(campaigns_, req.body);
            switch (mode_.load()) {
                case Mode::Slow:
                    // 80 naps of 50 ms make 4 s, twice the client's total time-out of 2 s. Napping
                    // in short steps lets the destructor's stopping_ flag end the wait early
                    // instead of holding up the join.
                    for (int i = 0; i < 80 && !stopping_; ++i)
                        std::this_thread::sleep_for(std::chrono::milliseconds(50));
                    break;
                case Mode::Garbage:
                    // Only the body speaks of a 502: no error status is set, so the client has to
                    // reject this reply by its content.
                    res.set_content("<html>502 Bad Gateway\x01\x02", "text/html");
                    return;
                case Mode::Huge:
                    // 8 MiB of opening brackets, far over the 65536 bytes the client accepts by
                    // the test's settings; a parser given it would also face extreme nesting.
                    res.set_content(std::string(8 * 1024 * 1024, '['), "application/json");
                    return;
                default:
                    break;
            }
            res.set_content(campaign(), "application/json");
        });
        server_.Get(R"(/pic/(\d+)\.png)", [this](const httplib::Request& req, httplib::Response& res) {
            record(pictures_, req.path);
            // The broken picture has a genuine PNG signature followed by text, so a check of the
            // first bytes alone would accept it. In the normal case the width tells the entries
            // apart: number 0 is 16 pixels wide, number 4 is 20.
            if (mode_ == Mode::BrokenPicture)
                res.set_content("\x89PNG\r\n\x1a\nnot really", "image/png");
            else if (mode_ == Mode::Crowd)
                res.set_content(png(1024, 1024), "image/png");
            else
                res.set_content(png(16 + std::stoi(req.matches[1]), 8), "image/png");
        });
        server_.Post("/click", [this](const httplib::Request& req, httplib::Response& res) {
            record(clicks_, req.body);
            res.set_content("counted", "text/plain");
        });
        // One request per connection: the game's client keeps idle connections open, and each
        // would hold one of the server's few threads.
        server_.set_keep_alive_max_count(1);
        // Binding here rather than on the thread means port_ is known before the constructor
        // returns, and url() can be used at once.
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
    }
    // The flag goes up first so that a slow handler gives up, then stop() ends the listening, and
    // join() waits for the thread. Without the join, the members the handlers use would be
    // destroyed under them.
    ~PromotionService() {
        stopping_ = true;
        server_.stop();
        thread_.join();
    }

    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
    void setMode(Mode m) { mode_ = m; }
    std::vector<std::string> registrations() const { return copy(registrations_); }
    std::vector<std::string> campaigns() const { return copy(campaigns_); }
    std::vector<std::string> pictures() const { return copy(pictures_); }
    std::vector<std::string> clicks() const { return copy(clicks_); }

private:
    // A JSON array whose entries carry their own index in id, name, link, creative and image path.
    // A test can therefore work out from one index which link and creative must go with it: entry
    // 2 has the creative "cr-2".
    std::string campaign() const {
        std::string out = "[";
        const int entries = mode_ == Mode::Crowd ? 600 : 5;
        for (int i = 0; i < entries; ++i) {
            const std::string n = std::to_string(i);
            out += std::string(i ? "," : "") + R"({"id":")" + n + R"(","name":"Game )" + n + R"(","weight":"1",)" +
                   R"("link":"https://games.test/)" + n + R"(","creative":"cr-)" + n + R"(","image":")" +
                   url("/pic/" + n + ".png") + "\"}";
        }
        return out + "]";
    }
    void record(std::vector<std::string>& list, const std::string& what) {
        std::lock_guard lock(mutex_);
        list.push_back(what);
    }
    // Returns a copy made under the lock, since a handler may append to the list while the test is
    // still looking at it.
    std::vector<std::string> copy(const std::vector<std::string>& list) const {
        std::lock_guard lock(mutex_);
        return list;
    }

    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
    std::atomic<Mode> mode_{Mode::Normal};
    std::atomic<bool> stopping_{false};
    mutable std::mutex mutex_;
    std::vector<std::string> registrations_, campaigns_, pictures_, clicks_;
};

content::PromotionSettings settingsFor(const std::string& base) {
    content::PromotionSettings s;
    s.registrationAddress = base + "/register";
    s.campaignAddress = base + "/campaign";
    s.clickReportAddress = base + "/click";
    s.connectTimeoutSeconds = 1.0f;
    s.totalTimeoutSeconds = 2.0f;  // the slow service takes 4 s
    return s;
}

// One run of the game's menu on the real client; the store carries over between runs.
class GameRun {
public:
    // The client takes its limits from the parameter because http_ is initialised before the body
    // fills data_. The services and the promotion settings are in place before loadScene, so the
    // scene's builder and objects can rely on them.
    GameRun(platform::MemoryStore& store, const content::PromotionSettings& settings)
        : http_(content::httpLimitsOf(settings)) {
        data_.promotion = settings;
        engine::log::setForcedOn(true);
        // The sink keeps a pointer to this object, which is why the destructor has to replace it.
        engine::log::setSink([this](engine::log::Level, std::string_view l) { lines_.emplace_back(l); });
        world_.services().set<platform::KeyValueStore>(&store);
        world_.services().set<platform::HttpClient>(&http_);
        world_.scenes().registerScene("Main_Menu",
                                      [this](engine::SceneBuild& b) { content::addExitPromotion(b.world(), data_); });
        world_.scenes().loadScene("Main_Menu");
    }
    ~GameRun() {
        engine::log::setSink({});
        engine::log::setForcedOn(false);
    }

    // Frames until done() or the real-time limit; false on the limit.
    bool runUntil(const std::function<bool()>& done, double seconds = 5.0) {
        // The limit is in real time because the service answers in real time. Game time runs
        // faster: with 2 ms naps, up to about 500 ticks of 1/60 s fit in a second, some 8 game
        // seconds.
        const auto end = Clock::now() + std::chrono::duration<double>(seconds);
        while (Clock::now() < end) {
            frame();
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    }
    void frame() {
        // Times the tick alone; the nap in runUntil and the test's own checks stay out of the
        // figure.
        const auto t0 = Clock::now();
        world_.tick(1.0f / 60.0f);
        slowestMs_ = std::max(slowestMs_, std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
        ++frames_;
    }
    std::size_t logged(const std::string& part) const {
        return static_cast<std::size_t>(std::count_if(
            lines_.begin(), lines_.end(), [&](const auto& l) { return l.find(part) != std::string::npos; }));
    }
    // The reference is taken without a null check, so the scene's objects must exist; the tests
    // here ask for it after at least one frame.
    Sprite_Saver& saver() const { return *Sprite_Saver::_Instance(); }
    Exit_Ads& ads() const { return *world_.findObjectOfType<Exit_Ads>(); }
    double slowestMs() const { return slowestMs_; }
    const std::vector<std::string>& lines() const { return lines_; }
    std::string logText() const {
        std::string out;
        for (const auto& l : lines_) out += l + "\n";
        return out;
    }
    platform::CurlHttpClient& http() { return http_; }

private:
    content::GameData data_;
    platform::CurlHttpClient http_;  // outlives the world that lists it
    std::vector<std::string> lines_;
    // Declared after the data, the client and the log lines, so it is destroyed before them and
    // its objects can still reach them while they go.
    engine::World world_;
    double slowestMs_ = 0.0;
    int frames_ = 0;
};

class ExitPromotion : public ::testing::Test {
protected:
    // libcurl reads its proxy from these environment variables. They are cleared before a test
    // builds its client, and stay cleared for the rest of the process.
    void SetUp() override {
        // Only the loopback service is asked; a proxy of the machine must not come between.
        for (const char* v : {"http_proxy", "https_proxy", "HTTP_PROXY", "HTTPS_PROXY", "ALL_PROXY", "all_proxy"})
            unsetenv(v);
    }
};

}  // namespace

// Two runs share one store and one service: the first goes from registration to a reported click,
// the second shows that the saved game id spares a new registration.
TEST_F(ExitPromotion, RegistersFetchesDownloadsAndReportsAClick) {
    PromotionService service;
    platform::MemoryStore store;
    const content::PromotionSettings settings = settingsFor(service.url(""));
    {
        GameRun run(store, settings);
        // The list reaching five entries is not enough, as its pictures arrive later; the wait
        // also asks for a picture in each entry and in the three fixed slots.
        ASSERT_TRUE(run.runUntil([&] {
            const Sprite_Saver& s = run.saver();
            return s.s1 && s.s2 && s.s3 && s.s.size() == 5 &&
                   std::all_of(s.s.begin(), s.s.end(), [](const auto& p) { return p != nullptr; });
        })) << "pictures not downloaded; served "
            << service.pictures().size() << "; log:\n"
            << run.logText();

        const auto registrations = service.registrations();
        ASSERT_EQ(registrations.size(), 1u);
        const Form reg = fieldsOf(registrations[0]);
        ASSERT_EQ(reg.size(), 6u);
        // Compared by position, so a reordering of the fields fails as well as a missing one.
        const std::vector<std::string> order = {"apiKey", "deviceId", "deviceName", "ramSize", "osVersion", "userType"};
        for (std::size_t i = 0; i < order.size(); ++i) EXPECT_EQ(reg[i].first, order[i]);
        EXPECT_EQ(reg[0].second, "7b1f0c94e2a85d36f0b4c19e8a27d503");
        EXPECT_EQ(reg[3].second.find_first_not_of("0123456789"), std::string::npos);
        EXPECT_EQ(reg[5].second, "1");
        EXPECT_EQ(store.getString("gameID_pref"), "game-1234");
        // The id in this request is the one the registration reply handed out, so the campaign
        // request has to follow that reply.
        EXPECT_EQ(service.campaigns(), std::vector<std::string>{"gameId=game-1234&requestFrom=android"});
        EXPECT_EQ(service.pictures().size(), 5u) << "each entry's picture once, the fixed slots share them";
        EXPECT_EQ(run.saver().s1, run.saver().s[0]);

        Sprite_Saver& saver = run.saver();
        EXPECT_EQ(saver.spriteCount, 5);
        // 16 + 4 = 20: the fifth entry's picture sits in the fifth slot, whatever order the
        // downloads finished in.
        EXPECT_EQ(saver.s[4]->width(), 20);
        saver.getExitSprite();
        ASSERT_NE(saver.currentSprite, saver.defaultSprite);
        // The test does not fix which entry is picked; it reads currentIndex and checks that the
        // link, and later the reported creative, belong to that same entry.
        EXPECT_EQ(saver.currentLink, "https://games.test/" + std::to_string(saver.currentIndex));
        run.ads().ClickExitAd();
        // The service records a click before its reply reaches the client, so the wait also asks
        // for the request to be finished.
        ASSERT_TRUE(run.runUntil([&] { return !service.clicks().empty() && run.http().inFlight() == 0; }));
        EXPECT_EQ(service.clicks(), std::vector<std::string>{"creativeId=cr-" + std::to_string(saver.currentIndex) +
                                                             "&requestFrom=android"});
        for (const auto& line : run.lines()) EXPECT_EQ(line.find(settings.apiKey), std::string::npos) << line;
        EXPECT_LT(run.slowestMs(), kFrameBudgetMs);
    }
    {
        GameRun second(store, settings);
        // The service counts across both runs, so the second campaign request brings the total to
        // 2.
        ASSERT_TRUE(second.runUntil([&] { return service.campaigns().size() == 2; }));
        EXPECT_EQ(service.registrations().size(), 1u) << "the stored game id is used";
        EXPECT_EQ(service.campaigns()[1], "gameId=game-1234&requestFrom=android");
        EXPECT_LT(second.slowestMs(), kFrameBudgetMs);
    }
}

// A service that lists 600 entries of 1024 x 1024 pictures: the client keeps five, downloads
// five pictures, and their decoded pixels hold no more than 20 MiB.
TEST_F(ExitPromotion, ACrowdedCampaignKeepsFiveEntriesAndBoundedPictures) {
    PromotionService service;
    service.setMode(Mode::Crowd);
    platform::MemoryStore store;
    content::PromotionSettings settings = settingsFor(service.url(""));
    // At about 140 bytes an entry, 600 entries come to some 84,000 bytes, over the 65536 that the
    // huge body case runs into.
    settings.maxReplyBytes = 1024 * 1024;  // the long list itself gets through
    settings.totalTimeoutSeconds = 10.0f;
    GameRun run(store, settings);
    ASSERT_TRUE(run.runUntil(
        [&] {
            const Sprite_Saver& s = run.saver();
            return s.s.size() == 5 && std::all_of(s.s.begin(), s.s.end(), [](const auto& p) { return p != nullptr; });
        },
        20.0))
        << "served " << service.pictures().size() << "; log:\n"
        << run.logText();
    // Half a second of game time more, so that a sixth download started late would have a chance
    // to show in the counts below.
    for (int i = 0; i < 30; ++i) run.frame();
    const Sprite_Saver& saver = run.saver();
    EXPECT_EQ(saver.spriteCount, 5);
    EXPECT_EQ(run.ads().adCount, 5);
    EXPECT_EQ(run.ads().creativeID.size(), 5u);
    EXPECT_EQ(service.pictures().size(), 5u);
    constexpr std::size_t kPictureMemoryCap = 20u * 1024u * 1024u;
    EXPECT_LE(saver.pictureBytes(), kPictureMemoryCap);
    // 5 x 1024 x 1024 x 4 bytes is 20,971,520, exactly the 20 MiB cap. The equality also shows
    // that the fixed slots' shared pictures are not counted twice.
    EXPECT_EQ(saver.pictureBytes(), 5u * 1024u * 1024u * 4u);
    EXPECT_EQ(run.logged("the campaign lists 600 entries; keeping the first 5"), 1u);
}

TEST_F(ExitPromotion, AFailingServiceLeavesTheDefaultPictureWithoutStallingAFrame) {
    // A port nobody listens on: bound once, then released.
    std::string downURL;
    {
        httplib::Server probe;
        downURL = "http://127.0.0.1:" + std::to_string(probe.bind_to_any_port("127.0.0.1"));
    }
    struct Case {
        const char* what;
        Mode mode;
        bool down;
        const char* logLine;  // the client's last word on it
        std::size_t lines;    // as many times
    };
    // A failed campaign gives one line, while the broken picture case gets a good campaign and
    // then one complaint for each of its five pictures.
    const Case cases[] = {
        {"server down", Mode::Normal, true, "campaign request failed", 1},
        {"slow past the time-out", Mode::Slow, false, "campaign request failed", 1},
        {"garbage", Mode::Garbage, false, "is not valid JSON", 1},
        {"huge body", Mode::Huge, false, "larger than 65536 bytes", 1},
        {"broken picture", Mode::BrokenPicture, false, "ignored: the PNG is cut or damaged", 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new service and store for each case, so no game id or recorded request carries over.
        // The run is declared last and so is destroyed first, before the store it points to.
        PromotionService service;
        service.setMode(c.mode);
        platform::MemoryStore store;
        GameRun run(store, settingsFor(c.down ? downURL : service.url("")));
        // The default limit of 5 s leaves room for the 2 s time-out of the slow case.
        EXPECT_TRUE(run.runUntil([&] { return run.logged(c.logLine) >= c.lines; }))
            << "no line with: " << c.logLine << "; log:\n"
            << run.logText();
        for (int i = 0; i < 30; ++i) run.frame();  // and the game runs on
        Sprite_Saver& saver = run.saver();
        EXPECT_FALSE(saver.s1);
        // With no downloaded picture to choose from, this must fall back to the default picture
        // and its own link.
        saver.getExitSprite();
        ASSERT_TRUE(saver.defaultSprite);
        EXPECT_EQ(saver.currentSprite, saver.defaultSprite);
        EXPECT_EQ(saver.currentLink, "https://motostreet.example.com/");
        EXPECT_EQ(run.http().inFlight(), 0u);
        // In the slow case the request hangs for about 2 s, so a tick that waited for it would
        // exceed the budget some forty times over.
        EXPECT_LT(run.slowestMs(), kFrameBudgetMs);
    }
}
