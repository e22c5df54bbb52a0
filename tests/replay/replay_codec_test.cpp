/*
 * Builds one replay file in memory, writes it with encodeReplay, reads it back with decodeReplay
 * and compares the two. The same sample, encoded and then cut, altered or given another version,
 * supplies most of the input that must be refused. Each refusal is checked on both halves of the
 * result: no file, and an error of one line. The last test leaves the bytes alone and asks a
 * ReplayFile which pose samples lie on either side of a playback step.
 */
#include <gtest/gtest.h>

#include <string>

#include "replay/replay_codec.h"

// The file format: what is written reads back as it was, and anything else is refused with
// one line, never read past its end.
namespace {

replay::ReplayFile sampleFile() {
    replay::ReplayFile f;
    f.header.formatVersion = replay::kReplayFormatVersion;
    f.header.gameVersion = "1.2.3";
    f.header.level = 3;
    f.header.bike = 1;
    f.header.skin = 2;
    f.header.upgrades = {1, 2, 3};
    f.header.seed = 18446744073709551557ull;  // beyond a double's exact range
    f.header.dataHash = 42;
    f.header.dataFiles = {{"levels.json", 7}, {"tracks/city.json", 9}};
    f.header.date = "2027-01-03 10:00:00";
    f.header.riders = {"Scout", "Harley"};
    for (int i = 0; i < 400; ++i) {
        BikeIntent in;
        // A stretch of rest, then full throttle with -1 at each multiple of 7 from 105 on, so the
        // steps hold both equal runs and frequent changes.
        in.throttle = i < 100 ? 0.0f : (i % 7 == 0 ? -1.0f : 1.0f);
        in.steer = static_cast<float>(i % 13) * 0.0731f - 0.4f;
        if (i > 300) in.steer = 0.1f;  // a long run of equal steps
        in.handbrake = i % 50 == 0;
        in.boost = i % 3 == 0;
        in.reset = i == 222;
        // Covers the first and last step, two neighbours and, at 223, the step right after a
        // reset.
        in.backToRoad = i == 0 || i == 223 || i == 224 || i == 399;  // kept beside the step bytes
        in.gearUp = i == 10;
        in.gearDown = i == 11;
        f.intents.push_back(in);
    }
    // Every fifth step gives 80 samples, the last at step 395, so the final four steps have no
    // sample after them.
    for (std::uint32_t s = 0; s < 400; s += 5) {
        replay::PoseSample p;
        p.step = s;
        p.hud = {12.5f - 0.1f * static_cast<float>(s), 2, 3100.0f, 3, false, 62.5f, 1, s > 150};
        for (int k = 0; k < 2; ++k) {
            replay::BikePose b;
            b.position = {1.234f * static_cast<float>(s) + static_cast<float>(k), -2.5f, 1000.125f};
            b.rotation = glm::normalize(glm::quat(0.9f, 0.1f, 0.4f, 0.0f));
            b.rider = b.position + glm::vec3(0.0f, 1.1f, 0.2f);
            b.speed = 88.8f;
            b.crash = k == 1;
            p.bikes.push_back(b);
        }
        f.poses.push_back(p);
    }
    f.result = {true, 61.25f, 2, true, 58.5f, 400, {{1.0f, 2.0f, 3.0f}, {4.0f, 5.0f, 6.0f}}, {10.0f, 20.0f}};
    return f;
}

TEST(ReplayCodec, AFileReadsBackAsWrittenWithIntentsExactAndPosesToTheMillimetre) {
    const replay::ReplayFile f = sampleFile();
    const std::string bytes = replay::encodeReplay(f);
    const replay::DecodeResult r = replay::decodeReplay(bytes);
    ASSERT_TRUE(r.file) << r.error;
    const replay::ReplayFile& g = *r.file;
    EXPECT_EQ(g.header.seed, f.header.seed);
    EXPECT_EQ(g.header.upgrades, f.header.upgrades);
    EXPECT_EQ(g.header.dataFiles, f.header.dataFiles);
    EXPECT_EQ(g.header.riders, f.header.riders);
    EXPECT_EQ(g.intents, f.intents);  // bit for bit: they ride a re-simulation
    // The loop below indexes g.poses by f's size, so a different count has to stop the test here.
    ASSERT_EQ(g.poses.size(), f.poses.size());
    for (std::size_t i = 0; i < f.poses.size(); ++i) {
        EXPECT_EQ(g.poses[i].step, f.poses[i].step);
        EXPECT_EQ(g.poses[i].hud.clock, f.poses[i].hud.clock);
        EXPECT_EQ(g.poses[i].hud.begun, f.poses[i].hud.begun);
        for (int k = 0; k < 2; ++k) {
            EXPECT_EQ(replay::toMillimetres(g.poses[i].bikes[k].position),
                      replay::toMillimetres(f.poses[i].bikes[k].position));
            // For unit quaternions a dot product near 1 means the same rotation; 1e-4 leaves room
            // for loss in storing.
            EXPECT_NEAR(glm::dot(g.poses[i].bikes[k].rotation, f.poses[i].bikes[k].rotation), 1.0f, 1e-4f);
            EXPECT_EQ(g.poses[i].bikes[k].crash, f.poses[i].bikes[k].crash);
        }
    }
    EXPECT_EQ(g.result.passedTime, f.result.passedTime);
    EXPECT_EQ(g.result.splits, f.result.splits);
    EXPECT_EQ(g.result.finalPositions, f.result.finalPositions);
    EXPECT_LT(bytes.size(), 4000u);  // runs of equal steps cost a byte
}

TEST(ReplayCodec, EmptyCutShortForeignOrDamagedFilesAreRefusedWithOneLine) {
    const std::string good = replay::encodeReplay(sampleFile());
    std::string flipped = good;
    // XOR with a non-zero value changes the byte while the length stays, so this case must end at
    // the checksum and not at the cut-short message.
    flipped[flipped.size() - 20] ^= 0x5a;
    std::string otherVersion = good;
    // Byte 4 is the first after the four letters MSRP, where the format version starts; the 9
    // turns up again in the expected message.
    otherVersion[4] = 9;
    const std::string headerEnd = good.substr(0, good.find('}') + 1);  // header without its body
    const struct {
        std::string bytes;
        const char* says;
    } cases[] = {
        {"", "empty file"},
        {"MSR", "not a replay file"},
        {"PK\x03\x04 a zip file", "not a replay file"},
        {good.substr(0, 10), "cut short in its header"},
        {headerEnd, "cut short"},
        {good.substr(0, good.size() - 1), "cut short"},
        {flipped, "checksum"},
        {otherVersion, "replay format 9"},
        {std::string("MSRP\x01\x00\x00\x00\x05\x00\x00\x00{bad}", 17), "damaged header"},
    };
    for (const auto& c : cases) {
        const replay::DecodeResult r = replay::decodeReplay(c.bytes);
        EXPECT_FALSE(r.file) << c.says;
        EXPECT_NE(r.error.find(c.says), std::string::npos) << "got: " << r.error;
        EXPECT_EQ(r.error.find('\n'), std::string::npos);
    }
    // Every cut of a good file is refused, none read past the end.
    for (std::size_t n = 0; n < good.size(); n += 97) EXPECT_FALSE(replay::decodeReplay(good.substr(0, n)).file) << n;
}

TEST(ReplayFile, APlaybackStepFindsTheSamplesAroundIt) {
    const replay::ReplayFile f = sampleFile();
    // Samples lie at steps 10 and 15, so step 12 is (12 - 10) / 5 = 0.4 of the way.
    const auto mid = f.at(12.0);
    ASSERT_NE(mid.before, nullptr);
    EXPECT_EQ(mid.before->step, 10u);
    EXPECT_EQ(mid.after->step, 15u);
    EXPECT_FLOAT_EQ(mid.share, 0.4f);
    // Steps outside the recording are held to its ends: -3 gives the first sample, and 1e9 gives
    // one sample as both sides. Without samples before is null, so callers have to test it.
    EXPECT_EQ(f.at(-3.0).before->step, 0u);
    EXPECT_EQ(f.at(1e9).before, f.at(1e9).after);
    EXPECT_EQ(replay::ReplayFile{}.at(1.0).before, nullptr);
}

}  // namespace
