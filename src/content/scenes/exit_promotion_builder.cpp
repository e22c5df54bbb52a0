#include "content/scenes/exit_promotion_builder.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>

#include "content/scenes/game_scenes.h"
#include "engine/bitmap.h"
#include "engine/node.h"
#include "engine/world.h"
#include "shell/exit_ads.h"
#include "shell/sprite_saver.h"

namespace content {

namespace {

constexpr glm::u8vec4 kChrome{200, 200, 210, 255};
constexpr glm::u8vec4 kTyre{16, 16, 18, 255};

// The wheel's colour at distance d (pixels) and angle a (radians) from its hub, or nothing.
std::optional<glm::u8vec4> wheelAt(float d, float a, float radius) {
    if (d >= radius) return std::nullopt;
    if (d > radius * 0.72f) return kTyre;
    if (d > radius * 0.62f || d < radius * 0.16f) return kChrome;         // rim and hub
    if (std::fmod(a + 3.14159265f, 0.62831853f) < 0.07f) return kChrome;  // ten spokes
    return std::nullopt;
}

// The picture shown while no campaign picture has arrived: a dusk street with a wheel, framed
// like a poster, drawn here so a fresh install needs no download and no asset file.
std::shared_ptr<engine::Bitmap> drawDefaultPromotionPicture() {
    constexpr int kWidth = 512;
    constexpr int kHeight = 256;
    constexpr int kFrame = 8;
    const float wheelX = kWidth * 0.72f, wheelY = kHeight * 0.58f, wheelR = kHeight * 0.26f;
    const auto mix = [](float a, float b, float t) { return static_cast<std::uint8_t>(a + (b - a) * t); };
    auto picture = std::make_shared<engine::Bitmap>(kWidth, kHeight);
    auto& px = picture->mutablePixels();
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const float t = static_cast<float>(y) / (kHeight - 1);
            glm::u8vec4 c{mix(24, 240, t), mix(20, 110, t), mix(70, 40, t), 255};  // night sky to sunset
            if (y > kHeight * 0.7f) c = {40, 40, 46, 255};                         // the street
            if (std::abs(y - kHeight * 0.84f) < 3 && (x / 32) % 2 == 0) c = {250, 250, 250, 255};  // lane marks
            const float dx = x - wheelX, dy = y - wheelY;
            if (auto wheel = wheelAt(std::hypot(dx, dy), std::atan2(dy, dx), wheelR)) c = *wheel;
            if (x < kFrame || y < kFrame || x >= kWidth - kFrame || y >= kHeight - kFrame) c = {255, 196, 0, 255};
            const std::size_t at = (static_cast<std::size_t>(y) * kWidth + static_cast<std::size_t>(x)) * 4;
            px[at] = c.r;
            px[at + 1] = c.g;
            px[at + 2] = c.b;
            px[at + 3] = c.a;
        }
    }
    picture->markChanged();
    return picture;
}

}  // namespace

Exit_Ads* addExitPromotion(engine::World& world, const GameData& data) {
    const PromotionSettings& settings = data.promotion;
    // At later visits this copy destroys itself when it wakes and the first one lives on.
    auto* saver = world.createNode("Sprite_Saver")->addComponent<Sprite_Saver>();
    saver->defaultSprite = drawDefaultPromotionPicture();
    saver->defaultURL = settings.defaultLink;
    auto* ads = world.createNode("Exit_Ads")->addComponent<Exit_Ads>();
    ads->phpURLUserData = settings.registrationAddress;
    ads->UrlGetCampaign = settings.campaignAddress;
    ads->clickCounterURL = settings.clickReportAddress;
    ads->ApiKey = settings.apiKey;
    ads->maxReplyBytes = settings.maxReplyBytes;
    ads->maxPictureBytes = settings.maxPictureBytes;
    ads->maxPictureSide = settings.maxPictureSide;
    ads->maxEntries = settings.maxEntries;
    ads->maxPictureMemoryBytes = settings.maxPictureMemoryBytes;
    return ads;
}

}  // namespace content
