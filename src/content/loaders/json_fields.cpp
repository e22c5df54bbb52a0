/*
 * Reads typed values out of parsed JSON and turns the first fault into one line that names the
 * file and the place in it. A FieldReader looks at one object; nested objects and list elements
 * get readers of their own with a longer path, which write to the same FieldErrors. After a fault,
 * lookups return null and checks do nothing, so callers can run a whole series of reads and test
 * for failure once at the end. Each lookup also notes its key, which is why rejectUnknown belongs
 * after the last read of an object.
 */
#include "content/loaders/json_fields.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>
#include <limits>
#include <sstream>

namespace content {

void FieldErrors::fail(const std::string& field, const std::string& what) {
    if (failed()) return;
    message_ = file_ + ": " + record_ + ": field \"" + field + "\": " + what;
}

void FieldErrors::failRecord(const std::string& what) {
    if (failed()) return;
    message_ = file_ + ": " + record_ + ": " + what;
}

// Whole values print without a decimal part, 180.0 as 180, and others with up to 7 significant
// digits. The finite test comes first, and the 1e15 limit keeps the cast to long long in range;
// 1e20 takes the stream path and prints as 1e+20.
std::string formatNumber(double value) {
    if (std::isfinite(value) && value == std::floor(value) && std::fabs(value) < 1e15) {
        return std::to_string(static_cast<long long>(value));
    }
    std::ostringstream out;
    out.precision(7);
    out << value;
    return out.str();
}

namespace {

// A value as a message quotes it; long values are cut so the message stays one short line.
std::string quote(const Json& value) {
    if (value.is_number()) return formatNumber(value.get<double>());
    std::string text = value.dump();
    if (text.size() > 40) text = text.substr(0, 37) + "...";
    return text;
}

}  // namespace

// Keeps pointers to the errors and the JSON object, so both must outlive the reader; a temporary
// object would leave it dangling.
FieldReader::FieldReader(FieldErrors& errors, const Json& object, std::string path)
    : errors_(&errors), object_(&object), path_(std::move(path)) {}

bool FieldReader::has(const std::string& key) const { return object_->is_object() && object_->contains(key); }

// Paths grow with nesting: inside opponents[1] the first difficulty row names its field
// opponents[1].difficultyLevels[0].waitTime.
std::string FieldReader::field(const std::string& key) const { return path_.empty() ? key : path_ + "." + key; }

// The key is noted even when it is absent or an error is already set. Null means absent or failed,
// and the get functions then leave their output untouched, so defaults survive.
const Json* FieldReader::fetch(const std::string& key, bool required) {
    read_.insert(key);
    if (failed()) return nullptr;
    auto it = object_->find(key);
    if (it == object_->end()) {
        if (required) errors_->fail(field(key), "is missing");
        return nullptr;
    }
    return &*it;
}

void FieldReader::typeFault(const std::string& key, const Json& value, const char* wanted) {
    errors_->fail(field(key), quote(value) + " is not " + wanted);
}

void FieldReader::get(const std::string& key, float& out, bool required) {
    const Json* v = fetch(key, required);
    if (!v) return;
    if (!v->is_number()) return typeFault(key, *v, "a number");
    const double d = v->get<double>();
    if (std::fabs(d) > std::numeric_limits<float>::max()) return typeFault(key, *v, "a number in float range");
    out = static_cast<float>(d);
}

void FieldReader::get(const std::string& key, int& out, bool required) {
    const Json* v = fetch(key, required);
    if (!v) return;
    if (!v->is_number_integer()) return typeFault(key, *v, "a whole number");
    const auto i = v->get<long long>();
    // Read as 64 bits first, so that 3000000000 is reported instead of being cut down to an int.
    if (i < std::numeric_limits<int>::min() || i > std::numeric_limits<int>::max()) {
        return typeFault(key, *v, "a whole number in 32-bit range");
    }
    out = static_cast<int>(i);
}

void FieldReader::get(const std::string& key, std::uint64_t& out, bool required) {
    const Json* v = fetch(key, required);
    if (!v) return;
    // The parser stores whole numbers without a minus sign as unsigned, so -1 and 1.5 both fail
    // this one test.
    if (!v->is_number_unsigned()) return typeFault(key, *v, "a whole number of 0 or more");
    out = v->get<std::uint64_t>();
}

void FieldReader::get(const std::string& key, bool& out, bool required) {
    const Json* v = fetch(key, required);
    if (!v) return;
    if (!v->is_boolean()) return typeFault(key, *v, "true or false");
    out = v->get<bool>();
}

void FieldReader::get(const std::string& key, std::string& out, bool required) {
    const Json* v = fetch(key, required);
    if (!v) return;
    if (!v->is_string()) return typeFault(key, *v, "a text");
    out = v->get<std::string>();
}

void FieldReader::get(const std::string& key, glm::vec2& out, bool required) {
    const Json* v = fetch(key, required);
    if (!v) return;
    if (!v->is_array() || v->size() != 2 || !(*v)[0].is_number() || !(*v)[1].is_number()) {
        return typeFault(key, *v, "a pair of numbers [min, max]");
    }
    out = {(*v)[0].get<float>(), (*v)[1].get<float>()};
    // Equal ends are allowed. The pair is already in out when this fails, so callers must look at
    // the error state.
    if (out.x > out.y) errors_->fail(field(key), quote(*v) + " has its minimum above its maximum");
}

void FieldReader::get(const std::string& key, glm::vec3& out, bool required) {
    const Json* v = fetch(key, required);
    if (!v) return;
    if (!v->is_array() || v->size() != 3 || !(*v)[0].is_number() || !(*v)[1].is_number() || !(*v)[2].is_number()) {
        return typeFault(key, *v, "a list of three numbers");
    }
    out = {(*v)[0].get<float>(), (*v)[1].get<float>(), (*v)[2].get<float>()};
}

void FieldReader::get(const std::string& key, std::vector<int>& out, bool required) {
    const Json* v = fetch(key, required);
    if (!v) return;
    if (!v->is_array()) return typeFault(key, *v, "a list of whole numbers");
    std::vector<int> values;
    for (std::size_t i = 0; i < v->size(); ++i) {
        const Json& e = (*v)[i];
        if (!e.is_number_integer() || std::llabs(e.get<long long>()) > std::numeric_limits<int>::max()) {
            return errors_->fail(field(key) + "[" + std::to_string(i) + "]", quote(e) + " is not a whole number");
        }
        values.push_back(e.get<int>());
    }
    out = std::move(values);
}

// The nested reader looks for unknown fields itself once the callback is done, so callbacks need
// not. False means absent, of the wrong type or failed; for an optional field the error state
// tells absent from faulty.
bool FieldReader::object(const std::string& key, const std::function<void(FieldReader&)>& each, bool required) {
    const Json* v = fetch(key, required);
    if (!v) return false;
    if (!v->is_object()) {
        typeFault(key, *v, "an object");
        return false;
    }
    FieldReader sub(*errors_, *v, field(key));
    each(sub);
    sub.rejectUnknown();
    return !failed();
}

bool FieldReader::array(const std::string& key, const std::function<void(FieldReader&, std::size_t)>& each,
                        bool required) {
    const Json* v = fetch(key, required);
    if (!v) return false;
    if (!v->is_array()) {
        typeFault(key, *v, "a list");
        return false;
    }
    for (std::size_t i = 0; i < v->size() && !failed(); ++i) {
        const std::string at = field(key) + "[" + std::to_string(i) + "]";
        if (!(*v)[i].is_object()) {
            errors_->fail(at, quote((*v)[i]) + " is not an object");
            break;
        }
        FieldReader sub(*errors_, (*v)[i], at);
        each(sub, i);
        sub.rejectUnknown();
    }
    return !failed();
}

// Null without an error when the key is absent, so the caller decides whether that matters. It is
// also null after an earlier fault.
const Json* FieldReader::raw(const std::string& key) { return fetch(key, false); }

// Quotes the value as the file gives it: a turntableSpeed of 200 reads "200 is outside -180 ..
// 180". A field absent from the file is called the default, which is what the caller's variable
// still holds.
void FieldReader::check(bool ok, const std::string& key, const std::string& what) {
    if (ok || failed()) return;
    const auto it = object_->find(key);
    const std::string value = it == object_->end() ? std::string("the default") : quote(*it);
    errors_->fail(field(key), value + " " + what);
}

void FieldReader::atLeast(const std::string& key, float value, float min) {
    check(value >= min, key, "must be at least " + formatNumber(min));
}

void FieldReader::above(const std::string& key, float value, float min) {
    check(value > min, key, "must be above " + formatNumber(min));
}

void FieldReader::within(const std::string& key, float value, float min, float max) {
    check(value >= min && value <= max, key, "is outside " + formatNumber(min) + " .. " + formatNumber(max));
}

// Catches misspelt names: an optional field typed wrongly would otherwise just keep its default.
void FieldReader::rejectUnknown() {
    if (failed() || !object_->is_object()) return;
    for (auto it = object_->begin(); it != object_->end(); ++it) {
        if (!read_.count(it.key())) {
            errors_->fail(field(it.key()), "is not a known field");
            return;
        }
    }
}

JsonFile readJsonFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return {std::nullopt, path + ": cannot be read (" + std::strerror(errno) + ")"};
    std::ostringstream text;
    text << in.rdbuf();
    try {
        return {Json::parse(text.str()), {}};
    } catch (const Json::parse_error& e) {
        // The library's text starts with its own exception id; the rest names line and column.
        std::string what = e.what();
        // rfind with position 0 is a starts-with test, and close + 2 steps over the bracket and
        // the space after it.
        if (auto close = what.find("] "); what.rfind("[json.exception", 0) == 0 && close != std::string::npos) {
            what = what.substr(close + 2);
        }
        return {std::nullopt, path + ": is not valid JSON: " + what};
    }
}

}  // namespace content
