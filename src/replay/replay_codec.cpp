/*
 * Turns a ReplayFile into bytes and back, and moves those bytes to and from disk. The outer frame
 * is plain: magic, version, a JSON header with its length, then the sizes and checksum of one
 * deflated body. The body holds the intents, the back-to-the-road steps, the poses and the result
 * as JSON. Its parts carry no tags, so the put and read functions must agree on order and field
 * widths, and a change of layout needs a new format version with a branch in decodeReplay.
 * Problems in the bytes come back as a line of text without a file.
 */
#include "replay/replay_codec.h"

#include <zlib.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>

#include <glm/geometric.hpp>
#include <nlohmann/json.hpp>

#include "datafile/json_fields.h"

namespace replay {
namespace {

// Four bytes with no terminating zero, so whoever uses it must give the length.
constexpr char kMagic[4] = {'M', 'S', 'R', 'P'};
constexpr std::uint32_t kMaxHeaderBytes = 1u << 20;
// 64 MiB. The size a file claims is held against this before the buffer for unpacking is
// allocated.
constexpr std::uint32_t kMaxBodyBytes = 64u << 20;
const datafile::ParseOptions kSmallJson{false, 8, kMaxHeaderBytes};

// Lowest byte first whatever the machine's own order: 0x01020304 is written as 04 03 02 01.
void putU32(std::string& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xffu));
}
// Seven bits to a byte, lowest group first, the top bit set while more follow. 300 becomes AC 02,
// and values below 128 take a single byte.
void putVarint(std::string& out, std::uint64_t v) {
    while (v >= 0x80) {
        out.push_back(static_cast<char>((v & 0x7f) | 0x80));
        v >>= 7;
    }
    out.push_back(static_cast<char>(v));
}
// Moves the sign into the lowest bit, so that small differences of either sign stay short as
// varints: 0, -1, 1, -2 become 0, 1, 2, 3. Without it a -1 would take ten bytes.
std::uint64_t zigzag(std::int64_t v) { return (static_cast<std::uint64_t>(v) << 1) ^ static_cast<std::uint64_t>(v >> 63); }
// The reverse: 3 gives 1 ^ -1, which is -2.
std::int64_t unzigzag(std::uint64_t v) { return static_cast<std::int64_t>(v >> 1) ^ -static_cast<std::int64_t>(v & 1); }
// Writes the exact bits, so a throttle or steer read back is the one recorded, with no rounding
// from a trip through text.
void putFloat(std::string& out, float f) {
    std::uint32_t bits;
    std::memcpy(&bits, &f, 4);
    putU32(out, bits);
}
// Goes through the unsigned type so that the shift works on plain bits: -2 is written as FE FF.
void putI16(std::string& out, int v) {
    const auto u = static_cast<std::uint16_t>(static_cast<std::int16_t>(v));
    out.push_back(static_cast<char>(u & 0xff));
    out.push_back(static_cast<char>(u >> 8));
}
// Normalised first, so each component lies in -1 .. 1 and fits 16 bits once scaled: 0.7071 is
// stored as 23170. The test is written as a negation so that a NaN length falls back to no
// rotation, as a zero length does.
void putQuat(std::string& out, glm::quat q) {
    const float len = std::sqrt(q.w * q.w + q.x * q.x + q.y * q.y + q.z * q.z);
    if (!(len > 0.0f)) q = glm::quat(1, 0, 0, 0);
    else q = glm::quat(q.w / len, q.x / len, q.y / len, q.z / len);
    for (float c : {q.w, q.x, q.y, q.z}) putI16(out, static_cast<int>(std::lround(c * 32767.0f)));
}

// Reads the body or the outer frame; every read checks what is left.
class Reader {
public:
    // Keeps a view, not a copy: the bytes must outlive the reader and the views that take returns.
    explicit Reader(std::string_view bytes) : bytes_(bytes) {}
    bool failed() const { return failed_; }
    std::size_t left() const { return bytes_.size() - pos_; }
    std::uint32_t u32() {
        if (!need(4)) return 0;
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes_[pos_ + i])) << (8 * i);
        pos_ += 4;
        return v;
    }
    std::uint8_t u8() {
        if (!need(1)) return 0;
        return static_cast<std::uint8_t>(bytes_[pos_++]);
    }
    // The cast through 16 bits brings the sign back: FE FF is 0xFFFE, which reads as -2.
    int i16() {
        if (!need(2)) return 0;
        const auto lo = static_cast<unsigned char>(bytes_[pos_]);
        const auto hi = static_cast<unsigned char>(bytes_[pos_ + 1]);
        pos_ += 2;
        return static_cast<std::int16_t>(static_cast<std::uint16_t>(lo | (hi << 8)));
    }
    // Ten bytes are enough for 64 bits. If the tenth still says that more follow, the read fails
    // instead of shifting out of range.
    std::uint64_t varint() {
        std::uint64_t v = 0;
        for (int shift = 0; shift < 64; shift += 7) {
            const std::uint8_t b = u8();
            if (failed_) return 0;
            v |= static_cast<std::uint64_t>(b & 0x7f) << shift;
            if (!(b & 0x80)) return v;
        }
        failed_ = true;
        return 0;
    }
    float f32() {
        const std::uint32_t bits = u32();
        float f;
        std::memcpy(&f, &bits, 4);
        return f;
    }
    // Four separate declarators fix the reading order as w, x, y, z. Calls placed straight into
    // the constructor's arguments could run in another order. The result is only as close to unit
    // length as 16 bits allow.
    glm::quat quat() {
        const float w = static_cast<float>(i16()) / 32767.0f, x = static_cast<float>(i16()) / 32767.0f;
        const float y = static_cast<float>(i16()) / 32767.0f, z = static_cast<float>(i16()) / 32767.0f;
        return glm::quat(w, x, y, z);
    }
    std::string_view take(std::size_t n) {
        if (!need(n)) return {};
        const std::string_view out = bytes_.substr(pos_, n);
        pos_ += n;
        return out;
    }

private:
    // Failure sticks: after one short read each later one fails too and yields zero or an empty
    // view. Callers can therefore read several fields in a row and test failed() once, but must do
    // so before they trust the values.
    bool need(std::size_t n) {
        if (failed_ || left() < n) {
            failed_ = true;
            return false;
        }
        return true;
    }
    std::string_view bytes_;
    std::size_t pos_ = 0;
    bool failed_ = false;
};

// Intents: a byte per step that changes anything (flags; bit 5 and 6 say a new throttle or
// steer float follows), or one byte 0x80 | (n - 1) for n steps like the one before.
enum : std::uint8_t {
    kHandbrake = 1, kBoost = 2, kGearUp = 4, kGearDown = 8, kReset = 16, kThrottle = 32, kSteer = 64, kRepeat = 128
};

// The step byte has no bit left: the rare "back to the road" steps follow the steps as their
// own list (format 2), so the byte compares the rest.
bool sameButRoad(BikeIntent a, const BikeIntent& b) {
    // a is a copy, so lining up its flag leaves the caller's intent alone.
    a.backToRoad = b.backToRoad;
    return a == b;
}

// Run-length coding against the last intent written out in full. If 300 equal steps follow a first
// one, that one takes 9 bytes (flags and two floats) and the rest three repeats of 128, 128 and
// 44, written as FF FF AB.
void putIntents(std::string& out, const std::vector<BikeIntent>& intents) {
    putVarint(out, intents.size());
    BikeIntent last;
    std::size_t i = 0;
    while (i < intents.size()) {
        const BikeIntent& in = intents[i];
        // last is left unchanged through a run. The steps in it may differ in backToRoad alone,
        // which putRoadSteps stores.
        if (i > 0 && sameButRoad(in, last)) {
            std::size_t n = 1;
            while (n < 128 && i + n < intents.size() && sameButRoad(intents[i + n], last)) ++n;
            out.push_back(static_cast<char>(kRepeat | (n - 1)));
            i += n;
            continue;
        }
        std::uint8_t flags = (in.handbrake ? kHandbrake : 0) | (in.boost ? kBoost : 0) | (in.gearUp ? kGearUp : 0) |
                             (in.gearDown ? kGearDown : 0) | (in.reset ? kReset : 0);
        // The first step carries both floats, as it has none before it to lean on. Comparing bytes
        // also makes a change from 0.0 to -0.0 count as new.
        const bool throttle = i == 0 || std::memcmp(&in.throttle, &last.throttle, 4) != 0;
        const bool steer = i == 0 || std::memcmp(&in.steer, &last.steer, 4) != 0;
        if (throttle) flags |= kThrottle;
        if (steer) flags |= kSteer;
        out.push_back(static_cast<char>(flags));
        if (throttle) putFloat(out, in.throttle);
        if (steer) putFloat(out, in.steer);
        last = in;
        ++i;
    }
}

// The steps that ask for "back to the road": a count, then each step as its distance from
// the one before (the first from step 0).
void putRoadSteps(std::string& out, const std::vector<BikeIntent>& intents) {
    std::vector<std::size_t> steps;
    for (std::size_t i = 0; i < intents.size(); ++i)
        if (intents[i].backToRoad) steps.push_back(i);
    // Steps 5, 9 and 100 are stored as 3, 5, 4, 91. The count is written even when it is 0,
    // because the reader expects it.
    putVarint(out, steps.size());
    std::size_t last = 0;
    for (std::size_t s : steps) {
        putVarint(out, s - last);
        last = s;
    }
}

// Runs after readIntents, since it sets flags on steps that must already be there. A step appears
// at most once, so a count above the number of steps is wrong from the start.
bool readRoadSteps(Reader& r, std::vector<BikeIntent>& intents, std::string& error) {
    const std::uint64_t count = r.varint();
    if (r.failed() || count > intents.size()) {
        error = "the back-to-the-road steps do not fit the steps";
        return false;
    }
    std::uint64_t step = 0;
    for (std::uint64_t k = 0; k < count; ++k) {
        const std::uint64_t gap = r.varint();
        // Each later than the one before; the first may be step 0.
        if (r.failed() || (k > 0 && gap == 0) || gap >= intents.size() || step + gap >= intents.size()) {
            error = "back-to-the-road step " + std::to_string(k) + " lies outside the steps";
            return false;
        }
        step += gap;
        intents[static_cast<std::size_t>(step)].backToRoad = true;
    }
    return true;
}

// Mirrors putIntents. last holds the latest step read in full, which supplies both the repeats and
// the floats a step byte leaves out.
bool readIntents(Reader& r, std::vector<BikeIntent>& out, std::string& error) {
    const std::uint64_t count = r.varint();
    // Each byte of the stream stands for at most 128 steps.
    if (r.failed() || count > 128 * static_cast<std::uint64_t>(r.left())) {
        error = "the step count does not fit the file";
        return false;
    }
    out.reserve(static_cast<std::size_t>(count));
    BikeIntent last;
    while (out.size() < count) {
        const std::uint8_t b = r.u8();
        if (r.failed()) break;
        if (b & kRepeat) {
            const std::size_t n = (b & 0x7f) + 1u;
            // A repeat needs a step before it and must end within the count: with 10 steps
            // announced and 8 read, a repeat of 3 is refused.
            if (out.empty() || out.size() + n > count) {
                error = "a repeat at step " + std::to_string(out.size()) + " runs past the steps";
                return false;
            }
            out.insert(out.end(), n, last);
            continue;
        }
        BikeIntent in;
        in.handbrake = b & kHandbrake;
        in.boost = b & kBoost;
        in.gearUp = b & kGearUp;
        in.gearDown = b & kGearDown;
        in.reset = b & kReset;
        // A clear flag means unchanged, so the value comes from the step before.
        in.throttle = (b & kThrottle) ? r.f32() : last.throttle;
        in.steer = (b & kSteer) ? r.f32() : last.steer;
        // Finiteness is tested too, since a NaN would pass both range comparisons.
        if (!std::isfinite(in.throttle) || !std::isfinite(in.steer) || std::fabs(in.throttle) > 8.0f ||
            std::fabs(in.steer) > 8.0f) {
            error = "step " + std::to_string(out.size()) + " has a throttle or steer outside -8 .. 8";
            return false;
        }
        out.push_back(in);
        last = in;
    }
    // A float cut off at the end reads as 0 and its step is still added, so the failure has to be
    // tested after the loop.
    if (r.failed()) {
        error = "the steps are cut short";
        return false;
    }
    return true;
}

// riders is the number of names in the header and not the size of a sample's list, because the
// reader knows no other count.
void putPoses(std::string& out, const std::vector<PoseSample>& poses, std::size_t riders) {
    putVarint(out, poses.size());
    std::vector<glm::ivec3> last(riders, glm::ivec3(0));
    std::uint32_t lastStep = 0;
    for (const PoseSample& s : poses) {
        // Steps 0, 5, 10 are stored as 0, 5, 5. Samples must be in step order: the unsigned
        // difference to an earlier step would wrap into a huge gap.
        putVarint(out, s.step - lastStep);
        lastStep = s.step;
        putFloat(out, s.hud.clock);
        out.push_back(static_cast<char>(std::clamp(s.hud.rank, 0, 255)));
        putVarint(out, static_cast<std::uint64_t>(std::clamp(std::lround(s.hud.rpm), 0L, 100000L)));
        // Moved up by one so that -1 fits an unsigned byte; the reader takes the one off again.
        out.push_back(static_cast<char>(std::clamp(s.hud.gear, -1, 100) + 1));
        out.push_back(static_cast<char>((s.hud.neutral ? 1 : 0) | (s.hud.begun ? 2 : 0)));
        // Kept in halves: 37.3 doubles to 74.6, is stored as 75 and reads back as 37.5. The limit
        // of 200 stands for 100.
        out.push_back(static_cast<char>(std::clamp(std::lround(s.hud.boost * 2.0f), 0L, 200L)));
        putVarint(out, static_cast<std::uint64_t>(std::max(0, s.hud.checkpoints)));
        for (std::size_t k = 0; k < riders; ++k) {
            // A sample with too few bikes is filled up with default poses and surplus ones are
            // dropped, which keeps the layout at exactly riders entries.
            const BikePose p = k < s.bikes.size() ? s.bikes[k] : BikePose{};
            const glm::ivec3 mm = toMillimetres(p.position);
            // Differences are taken between rounded millimetres, so the rounding does not add up
            // along the race. A bike going from 12.345 m to 12.845 m stores 500. They are formed
            // in 64 bits because two positions can lie up to 4,000,000,000 mm apart, more than an
            // int holds.
            for (int a = 0; a < 3; ++a) putVarint(out, zigzag(std::int64_t{mm[a]} - last[k][a]));
            last[k] = mm;
            putQuat(out, p.rotation);
            putQuat(out, p.body);
            // The rider is stored relative to its bike, which keeps the numbers short while it
            // sits there.
            const glm::ivec3 rider = toMillimetres(p.rider) - mm;
            for (int a = 0; a < 3; ++a) putVarint(out, zigzag(rider[a]));
            putQuat(out, p.riderRotation);
            // Tenths: 23.46 is stored as 235 and reads back as 23.5. A negative speed is stored as
            // 0.
            putVarint(out, static_cast<std::uint64_t>(std::clamp(std::lround(p.speed * 10.0f), 0L, 100000L)));
            out.push_back(static_cast<char>((p.crash ? 1 : 0) | (p.riderOff ? 2 : 0)));
        }
    }
}

// Reads the fields in the order putPoses wrote them and adds the differences up again, so a sample
// can't be decoded without those before it.
bool readPoses(Reader& r, std::vector<PoseSample>& out, std::size_t riders, std::string& error) {
    const std::uint64_t count = r.varint();
    // A sample takes at least 10 bytes plus 26 per rider.
    if (r.failed() || count * (10 + 26 * riders) > r.left()) {
        error = "the pose count does not fit the file";
        return false;
    }
    out.reserve(static_cast<std::size_t>(count));
    std::vector<glm::ivec3> last(riders, glm::ivec3(0));
    std::uint64_t step = 0;
    for (std::uint64_t i = 0; i < count && !r.failed(); ++i) {
        PoseSample s;
        step += r.varint();
        // The sum is kept in 64 bits, so a step too large for the sample's 32-bit field is noticed
        // here instead of being cut down to fit.
        if (step > std::numeric_limits<std::uint32_t>::max()) {
            error = "pose sample " + std::to_string(i) + " lies past the last step";
            return false;
        }
        s.step = static_cast<std::uint32_t>(step);
        s.hud.clock = r.f32();
        s.hud.rank = r.u8();
        s.hud.rpm = static_cast<float>(r.varint());
        s.hud.gear = static_cast<int>(r.u8()) - 1;
        const std::uint8_t flags = r.u8();
        s.hud.neutral = flags & 1;
        s.hud.begun = flags & 2;
        s.hud.boost = static_cast<float>(r.u8()) / 2.0f;
        s.hud.checkpoints = static_cast<int>(std::min<std::uint64_t>(r.varint(), 1000000));
        if (!std::isfinite(s.hud.clock)) {
            error = "pose sample " + std::to_string(i) + " has no race clock";
            return false;
        }
        for (std::size_t k = 0; k < riders; ++k) {
            BikePose p;
            glm::ivec3 mm;
            for (int a = 0; a < 3; ++a) {
                // Added up in 64 bits and checked before it is narrowed, because the stored
                // difference can be anything a varint holds.
                const std::int64_t v = std::int64_t{last[k][a]} + unzigzag(r.varint());
                if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) {
                    error = "pose sample " + std::to_string(i) + " puts a bike outside the world";
                    return false;
                }
                mm[a] = static_cast<int>(v);
            }
            last[k] = mm;
            p.position = glm::vec3(mm) / 1000.0f;
            p.rotation = r.quat();
            p.body = r.quat();
            glm::ivec3 rider;
            for (int a = 0; a < 3; ++a) rider[a] = static_cast<int>(std::clamp<std::int64_t>(unzigzag(r.varint()), -1000000000, 1000000000));
            p.rider = glm::vec3(mm + rider) / 1000.0f;
            p.riderRotation = r.quat();
            p.speed = static_cast<float>(r.varint()) / 10.0f;
            const std::uint8_t f = r.u8();
            p.crash = f & 1;
            p.riderOff = f & 2;
            s.bikes.push_back(p);
        }
        // Gaps are unsigned, so a step can fall back only when the 64-bit sum wraps: 10 plus 2^64
        // - 5 gives 5. Two samples at the same step are accepted.
        if (!out.empty() && s.step < out.back().step) {
            error = "pose samples go back in time";
            return false;
        }
        out.push_back(std::move(s));
    }
    if (r.failed()) {
        error = "the pose samples are cut short";
        return false;
    }
    return true;
}

nlohmann::json headerJson(const ReplayHeader& h) {
    nlohmann::json files = nlohmann::json::object();
    // Hashes and the seed are written as decimal text: many JSON readers keep numbers as doubles,
    // which are exact only up to 2^53.
    for (const auto& [name, hash] : h.dataFiles) files[name] = std::to_string(hash);
    return {{"game_version", h.gameVersion},   {"level", h.level},
            {"bike", h.bike},                  {"skin", h.skin},
            {"upgrades", h.upgrades},          {"seed", std::to_string(h.seed)},
            {"autopilot", h.autopilot},        {"data_hash", std::to_string(h.dataHash)},
            {"data_files", files},             {"date", h.date},
            {"checkpoint_race", h.checkpointRace}, {"riders", h.riders},
            {"pose_every", h.poseEvery},       {"step_seconds", h.stepSeconds}};
}

std::uint64_t parseU64(const nlohmann::json& j, const char* field) {
    const std::string s = j.at(field).get<std::string>();
    std::size_t used = 0;
    const unsigned long long v = std::stoull(s, &used);
    // stoull stops at the first character it can't use, so "12ab" would pass as 12; comparing the
    // length used turns that into an error.
    if (used != s.size()) throw std::invalid_argument(field);
    return v;
}

// Throws on a missing or mistyped field; the caller turns that into one line.
ReplayHeader headerFrom(const nlohmann::json& j, int version) {
    ReplayHeader h;
    // The version comes from the outer frame and is not repeated in the JSON.
    h.formatVersion = version;
    h.gameVersion = j.at("game_version").get<std::string>();
    h.level = j.at("level").get<int>();
    h.bike = j.at("bike").get<int>();
    h.skin = j.at("skin").get<int>();
    h.upgrades = j.at("upgrades").get<std::array<int, 3>>();
    h.seed = parseU64(j, "seed");
    h.autopilot = j.at("autopilot").get<bool>();
    h.dataHash = parseU64(j, "data_hash");
    for (const auto& [name, value] : j.at("data_files").items()) {
        const std::string s = value.get<std::string>();
        h.dataFiles[name] = std::stoull(s);
    }
    h.date = j.at("date").get<std::string>();
    h.checkpointRace = j.at("checkpoint_race").get<bool>();
    h.riders = j.at("riders").get<std::vector<std::string>>();
    h.poseEvery = j.at("pose_every").get<int>();
    h.stepSeconds = j.at("step_seconds").get<float>();
    if (h.level < 0 || h.bike < 0 || h.skin < 0) throw std::invalid_argument("a negative level, bike or skin");
    // readPoses sizes its tables and each sample by this count.
    if (h.riders.empty() || h.riders.size() > 64) throw std::invalid_argument("riders: 1 to 64 names");
    if (h.poseEvery < 1 || h.poseEvery > 1000) throw std::invalid_argument("pose_every outside 1 .. 1000");
    // RaceGhost::goStepOf divides by this value, so zero must not get through.
    if (!(h.stepSeconds > 0.0f && h.stepSeconds < 1.0f)) throw std::invalid_argument("step_seconds outside 0 .. 1");
    return h;
}

nlohmann::json resultJson(const ReplayResult& r) {
    nlohmann::json finals = nlohmann::json::array();
    for (const glm::vec3& p : r.finalPositions) finals.push_back({p.x, p.y, p.z});
    return {{"finished", r.finished}, {"passed_time", r.passedTime}, {"rank", r.rank},
            {"won", r.won},           {"race_seconds", r.raceSeconds}, {"steps", r.steps},
            {"final_positions", finals}, {"splits", r.splits}};
}

// at() throws on a missing field or a position with fewer than three numbers, and get() on a wrong
// type; decodeReplay catches both.
ReplayResult resultFrom(const nlohmann::json& j) {
    ReplayResult r;
    r.finished = j.at("finished").get<bool>();
    r.passedTime = j.at("passed_time").get<float>();
    r.rank = j.at("rank").get<int>();
    r.won = j.at("won").get<bool>();
    r.raceSeconds = j.at("race_seconds").get<float>();
    r.steps = j.at("steps").get<std::uint32_t>();
    for (const auto& p : j.at("final_positions")) r.finalPositions.push_back({p.at(0).get<float>(), p.at(1).get<float>(), p.at(2).get<float>()});
    r.splits = j.at("splits").get<std::vector<float>>();
    return r;
}

}  // namespace

// Rounds to the nearest millimetre in double, as a float far from the origin has no digits left
// for it. The clamp to 2,000,000,000 (2000 km) stays inside the range of an int, so the cast is
// defined.
glm::ivec3 toMillimetres(const glm::vec3& m) {
    const auto mm = [](float v) {
        const double d = std::round(static_cast<double>(v) * 1000.0);
        return static_cast<int>(std::clamp(d, -2.0e9, 2.0e9));
    };
    return {mm(m.x), mm(m.y), mm(m.z)};
}

// The body is put together and deflated first, because the frame states both of its sizes and its
// checksum ahead of it. The header stays outside the packed part, so it can be read without
// unpacking anything.
std::string encodeReplay(const ReplayFile& file) {
    std::string body;
    putIntents(body, file.intents);
    putRoadSteps(body, file.intents);
    putPoses(body, file.poses, file.header.riders.size());
    const std::string result = resultJson(file.result).dump();
    putVarint(body, result.size());
    body += result;

    uLongf packedSize = compressBound(static_cast<uLong>(body.size()));
    std::string packed(packedSize, '\0');
    // The fastest level: the pose samples are floats that deflate little better at 6 (a
    // 2-minute race: 126 KB against 119 KB) for twice the time of every race's save.
    compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize, reinterpret_cast<const Bytef*>(body.data()),
              static_cast<uLong>(body.size()), Z_BEST_SPEED);
    // compressBound gave the worst case; compress2 has put the real length into packedSize.
    packed.resize(packedSize);

    const std::string header = headerJson(file.header).dump();
    std::string out(kMagic, 4);
    // The current version, whatever file.header.formatVersion says: a recording loaded from an
    // older format is written again in the present layout.
    putU32(out, kReplayFormatVersion);
    putU32(out, static_cast<std::uint32_t>(header.size()));
    out += header;
    putU32(out, static_cast<std::uint32_t>(body.size()));
    putU32(out, static_cast<std::uint32_t>(packed.size()));
    // Taken over the packed bytes, so the decoder can find damage before it unpacks.
    putU32(out, static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(packed.data()), static_cast<uInt>(packed.size()))));
    out += packed;
    return out;
}

// Works from the outside in, and each stage is checked before the next relies on it: magic,
// version, header, sizes, checksum, unpacking, then the parts of the body. A file comes back only
// if all requested stages pass; otherwise the result holds the reason.
DecodeResult decodeReplay(std::string_view bytes, bool headerOnly) {
    const auto fail = [](std::string why) { return DecodeResult{std::nullopt, std::move(why)}; };
    if (bytes.empty()) return fail("empty file");
    if (bytes.size() < 4 || std::memcmp(bytes.data(), kMagic, 4) != 0) return fail("not a replay file");
    Reader r(bytes.substr(4));
    const std::uint32_t version = r.u32();
    if (r.failed()) return fail("cut short in its header");
    // Tested before anything else is read, because the layout that follows depends on it.
    if (version < static_cast<std::uint32_t>(kOldestReplayFormat) ||
        version > static_cast<std::uint32_t>(kReplayFormatVersion))
        return fail("replay format " + std::to_string(version) + ", this game reads formats " +
                    std::to_string(kOldestReplayFormat) + " to " + std::to_string(kReplayFormatVersion));
    const std::uint32_t headerSize = r.u32();
    if (r.failed() || headerSize > kMaxHeaderBytes || headerSize > r.left()) return fail("cut short in its header");
    ReplayFile file;
    const datafile::JsonFile header = datafile::parseJson(r.take(headerSize), "the header", kSmallJson);
    if (!header.json) return fail("damaged header (" + header.error + ")");
    try {
        file.header = headerFrom(*header.json, static_cast<int>(version));
    } catch (const std::exception& e) {
        return fail(std::string("damaged header (") + e.what() + ")");
    }
    // Leaves before the body is touched: intents, poses and result stay empty, and damage further
    // on goes unnoticed.
    if (headerOnly) return DecodeResult{std::move(file), {}};

    const std::uint32_t rawSize = r.u32();
    const std::uint32_t packedSize = r.u32();
    const std::uint32_t crc = r.u32();
    if (r.failed() || packedSize > r.left()) return fail("cut short after its header");
    if (rawSize > kMaxBodyBytes) return fail("a body of " + std::to_string(rawSize) + " bytes is too large");
    const std::string_view packed = r.take(packedSize);
    if (crc32(0, reinterpret_cast<const Bytef*>(packed.data()), static_cast<uInt>(packed.size())) != crc)
        return fail("damaged (checksum mismatch)");
    std::string body(rawSize, '\0');
    // Goes in as the room available and comes out as the bytes written. A body shorter than
    // announced unpacks without an error, hence the comparison with rawSize.
    uLongf got = rawSize;
    if (uncompress(reinterpret_cast<Bytef*>(body.data()), &got, reinterpret_cast<const Bytef*>(packed.data()),
                   static_cast<uLong>(packed.size())) != Z_OK ||
        got != rawSize)
        return fail("damaged (the body does not unpack)");

    Reader b(body);
    std::string error;
    if (!readIntents(b, file.intents, error)) return fail(error);
    // Format 1 has no such list. Reading one there would take the pose count for it and shift
    // everything after.
    if (version >= 2 && !readRoadSteps(b, file.intents, error)) return fail(error);
    if (!readPoses(b, file.poses, file.header.riders.size(), error)) return fail(error);
    const std::uint64_t resultSize = b.varint();
    if (b.failed() || resultSize > b.left()) return fail("the result is cut short");
    const datafile::JsonFile result =
        datafile::parseJson(b.take(static_cast<std::size_t>(resultSize)), "the result", kSmallJson);
    if (!result.json) return fail("damaged result (" + result.error + ")");
    try {
        file.result = resultFrom(*result.json);
    } catch (const std::exception& e) {
        return fail(std::string("damaged result (") + e.what() + ")");
    }
    return DecodeResult{std::move(file), {}};
}

// headerOnly spares the unpacking, not the reading: the whole file is loaded either way.
DecodeResult readReplay(const std::string& path, bool headerOnly) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return {std::nullopt, path + ": cannot be read (" + std::strerror(errno) + ")"};
    std::ostringstream data;
    // An empty file puts nothing into data, and decodeReplay then reports it as empty.
    data << in.rdbuf();
    DecodeResult r = decodeReplay(data.str(), headerOnly);
    if (!r.file) r.error = path + ": " + r.error;
    return r;
}

// Writes a neighbour named path + ".part" and renames it over the target, so a write that fails
// halfway leaves the old file as it was. Returns an empty string on success. Two writers of the
// same path at once would share the temporary file.
std::string writeFileAtomically(const std::string& path, std::string_view bytes) {
    const std::string temp = path + ".part";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out) return temp + ": cannot be written (" + std::strerror(errno) + ")";
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // Pushes out what is still buffered, so that a full disk shows in the test below and not
        // at closing, where nobody would look.
        out.flush();
        if (!out) return temp + ": writing failed (" + std::strerror(errno) + ")";
    }
    std::error_code ec;
    // The block above has ended by now, so the stream is closed; some platforms refuse to rename
    // an open file. Source and target share a folder, which keeps this a rename within one file
    // system.
    std::filesystem::rename(temp, path, ec);
    if (ec) {
        std::filesystem::remove(temp, ec);
        return path + ": cannot be replaced (" + ec.message() + ")";
    }
    return {};
}

}  // namespace replay
