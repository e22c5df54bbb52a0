/*
 * Parses JSON text into a value and reads typed fields out of it, turning the first thing that
 * goes wrong into a one-line message. readJsonFile loads the bytes and hands them to parseJson,
 * which drives the library's parser through TrackingSax so that a failure can name its field, line
 * and column. A FieldReader looks at one object of such a value, marks the keys it is asked for
 * and reports into a FieldErrors shared with the readers of nested objects. Reads come first,
 * range checks after them and rejectUnknown last, since it compares the object's keys with the
 * marked ones.
 */
#include "datafile/json_fields.h"

#include "datafile/printable_text.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>
#include <limits>
#include <sstream>

namespace datafile {

// Field names are the file's own keys and the reasons may quote its values: both are held to
// a few printable bytes, so whatever a file holds, its message stays one short line.
constexpr std::size_t kFieldBytes = 160;
constexpr std::size_t kReasonBytes = 160;

// A non-empty message_ is itself the failed state, so later faults return before they can
// overwrite the first. The record name is taken as it stands now: setRecord has to come before the
// reads it describes.
void FieldErrors::fail(const std::string& field, const std::string& what) {
    if (failed()) return;
    message_ = file_ + ": " + record_ + ": field \"" + printable(field, kFieldBytes) + "\": " + printable(what, kReasonBytes);
}

void FieldErrors::failRecord(const std::string& what) {
    if (failed()) return;
    message_ = file_ + ": " + record_ + ": " + printable(what, kReasonBytes);
}

// Whole values below 1e15 print as integers: 4.0 gives "4", and the cast is in range for long
// long. The rest go through a stream with 7 digits, enough for a float and short enough to hide
// its widening: 0.1f as a double still prints "0.1".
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

// Text in JSON quotes, cut before it is escaped: a 10 MB string is never copied whole.
std::string quotedText(std::string_view text, std::size_t budget) {
    // The cut can fall inside a UTF-8 character. With the replace handler dump() substitutes the
    // broken bytes, where the default handler would throw.
    const Json head(std::string(text.substr(0, budget)));
    return printable(head.dump(-1, ' ', false, Json::error_handler_t::replace), budget);
}

// Writes `value` into `out` until `budget` bytes are used; never walks more of the value than
// it prints, so a huge or deep value costs no more than a short one.
void writeBounded(const Json& value, std::string& out, std::size_t budget) {
    // A container writes its bracket before it descends, so the output grows with the depth and
    // this test also limits the recursion to about `budget` levels.
    if (out.size() >= budget) return;
    switch (value.type()) {
        case Json::value_t::object: {
            out += '{';
            bool first = true;
            for (auto it = value.begin(); it != value.end() && out.size() < budget; ++it, first = false) {
                if (!first) out += ",";
                out += quotedText(it.key(), budget);
                out += ":";
                writeBounded(it.value(), out, budget);
            }
            out += '}';
            return;
        }
        case Json::value_t::array: {
            out += '[';
            bool first = true;
            for (auto it = value.begin(); it != value.end() && out.size() < budget; ++it, first = false) {
                if (!first) out += ",";
                writeBounded(*it, out, budget);
            }
            out += ']';
            return;
        }
        case Json::value_t::string: {
            out += quotedText(value.get_ref<const std::string&>(), budget);
            return;
        }
        case Json::value_t::number_integer:
            out += std::to_string(value.get<std::int64_t>());
            return;
        case Json::value_t::number_unsigned:
            out += std::to_string(value.get<std::uint64_t>());
            return;
        case Json::value_t::number_float:
            out += formatNumber(value.get<double>());
            return;
        default:
            out += value.dump();
            return;
    }
}

}  // namespace

std::string quote(const Json& value, std::size_t maxBytes) {
    std::string text;
    // One byte more than allowed lets the length tell a cut container from a complete one. With
    // maxBytes 40 the writer stops only at 41 bytes or more, so a list it left unfinished is
    // longer than 40 and gets the dots.
    writeBounded(value, text, maxBytes + 1);
    if (text.size() > maxBytes) {
        // Leaves room for the three dots: 37 bytes of text for a limit of 40. maxBytes must be at
        // least 3, or the subtraction wraps.
        text.resize(maxBytes - 3);
        // Do not leave half a UTF-8 character before the dots.
        while (!text.empty() && (static_cast<unsigned char>(text.back()) & 0xC0) == 0x80) text.pop_back();
        if (!text.empty() && static_cast<unsigned char>(text.back()) >= 0xC0) text.pop_back();
        text += "...";
    }
    return text;
}

namespace {

// Accepts integers as well as fractions. The range is tested in double because converting an
// out-of-range double to float is undefined, so the vector reads call this before get<float>().
bool isFloat(const Json& value) {
    return value.is_number() && std::fabs(value.get<double>()) <= std::numeric_limits<float>::max();
}

}  // namespace

// Keeps pointers to the error slot and the object, not copies: both must outlive the reader.
FieldReader::FieldReader(FieldErrors& errors, const Json& object, std::string path)
    : errors_(&errors), object_(&object), path_(std::move(path)) {}

// Does not mark the key as read. A key that is only tested here still counts as unknown in
// rejectUnknown.
bool FieldReader::has(const std::string& key) const { return object_->is_object() && object_->contains(key); }

std::string FieldReader::field(const std::string& key) const { return path_.empty() ? key : path_ + "." + key; }

// Marks the key even if it is absent or an earlier fault stands, then returns null in both cases,
// which the get overloads take as "leave `out` alone". An explicit JSON null is a present value,
// so it comes back as a pointer and fails the caller's type test.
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
    // Compared before narrowing: 1e39 is a valid double but has no float value, so it is reported
    // and `out` keeps its old value.
    if (std::fabs(d) > std::numeric_limits<float>::max()) return typeFault(key, *v, "a number in float range");
    out = static_cast<float>(d);
}

void FieldReader::get(const std::string& key, int& out, bool required) {
    const Json* v = fetch(key, required);
    if (!v) return;
    // The test goes by how the number was written: 3 passes, 3.0 is stored as a float and is
    // refused.
    if (!v->is_number_integer()) return typeFault(key, *v, "a whole number");
    // An unsigned value past the signed range must not wrap into a negative one.
    const bool huge = v->is_number_unsigned() && v->get<std::uint64_t>() > std::numeric_limits<int>::max();
    // The 0 is only a filler, as `huge` already decides the outcome. Without that flag
    // 18446744073709551615 would convert to -1 and pass the range test below.
    const auto i = huge ? 0LL : v->get<long long>();
    if (huge || i < std::numeric_limits<int>::min() || i > std::numeric_limits<int>::max()) {
        return typeFault(key, *v, "a whole number in 32-bit range");
    }
    out = static_cast<int>(i);
}

void FieldReader::get(const std::string& key, std::uint64_t& out, bool required) {
    const Json* v = fetch(key, required);
    if (!v) return;
    // The parser stores integers without a minus sign as unsigned, so this one test refuses both
    // -1 and 1.0.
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
    // The size is tested before the elements because indexing a const array past its end is
    // undefined.
    if (!v->is_array() || v->size() != 2 || !isFloat((*v)[0]) || !isFloat((*v)[1])) {
        return typeFault(key, *v, "a pair of numbers [min, max]");
    }
    out = {(*v)[0].get<float>(), (*v)[1].get<float>()};
    // Equal ends are a valid range: [2, 2] passes, [3, 2] fails. `out` has already been assigned
    // here, so after this fault it holds the reversed pair.
    if (out.x > out.y) errors_->fail(field(key), quote(*v) + " has its minimum above its maximum");
}

void FieldReader::get(const std::string& key, glm::vec3& out, bool required) {
    const Json* v = fetch(key, required);
    if (!v) return;
    if (!v->is_array() || v->size() != 3 || !isFloat((*v)[0]) || !isFloat((*v)[1]) || !isFloat((*v)[2])) {
        return typeFault(key, *v, "a list of three numbers");
    }
    out = {(*v)[0].get<float>(), (*v)[1].get<float>(), (*v)[2].get<float>()};
}

void FieldReader::get(const std::string& key, std::vector<int>& out, bool required) {
    const Json* v = fetch(key, required);
    if (!v) return;
    if (!v->is_array()) return typeFault(key, *v, "a list of whole numbers");
    // Collected aside, so a bad element leaves `out` as it was. An empty list is valid and empties
    // `out`.
    std::vector<int> values;
    for (std::size_t i = 0; i < v->size(); ++i) {
        const Json& e = (*v)[i];
        // The unsigned case must come first: is_number_integer() is also true for unsigned values,
        // and reading a very large one as long long would turn it negative.
        const bool fits = e.is_number_unsigned() ? e.get<std::uint64_t>() <= std::numeric_limits<int>::max()
                          : e.is_number_integer()
                              ? e.get<long long>() >= std::numeric_limits<int>::min() &&
                                    e.get<long long>() <= std::numeric_limits<int>::max()
                              : false;
        if (!fits) {
            return errors_->fail(field(key) + "[" + std::to_string(i) + "]", quote(e) + " is not a whole number");
        }
        values.push_back(e.get<int>());
    }
    out = std::move(values);
}

// The sub-reader has its own set of read keys and is checked for unknown ones right after the
// callback, so `each` must ask for every key the object may hold, optional ones included. True
// means the object was present and no fault has been recorded.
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
    // Stops at the first fault, whether from the callback or from an unknown key. An empty list
    // calls nothing and returns true.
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

// Null means the key is missing or an earlier fault stands. Otherwise the pointer leads into the
// document, and the caller does its own type tests.
const Json* FieldReader::raw(const std::string& key) { return fetch(key, false); }

void FieldReader::check(bool ok, const std::string& key, const std::string& what) {
    // After a fault the caller's variables may hold values that were never read, so checking them
    // would say nothing about the file.
    if (ok || failed()) return;
    const auto it = object_->find(key);
    // A missing optional key left the caller's own value in place, so that value is what broke the
    // rule: "the default must be at least 1" instead of a quoted number.
    const std::string value = it == object_->end() ? std::string("the default") : quote(*it);
    errors_->fail(field(key), value + " " + what);
}

// The bounds go into the message only when it is written: a data load checks thousands.
void FieldReader::atLeast(const std::string& key, float value, float min) {
    // Written as a negated comparison so that NaN fails too; `value < min` would let it through.
    // The two checks below do the same.
    if (!(value >= min)) check(false, key, "must be at least " + formatNumber(min));
}

// The bound itself is refused, unlike in atLeast: 0 is not above 0.
void FieldReader::above(const std::string& key, float value, float min) {
    if (!(value > min)) check(false, key, "must be above " + formatNumber(min));
}

// Both ends belong to the range.
void FieldReader::within(const std::string& key, float value, float min, float max) {
    if (!(value >= min && value <= max))
        check(false, key, "is outside " + formatNumber(min) + " .. " + formatNumber(max));
}

void FieldReader::rejectUnknown() {
    // A value that is not an object has no keys, and asking its iterator for one would throw.
    if (failed() || !object_->is_object()) return;
    for (auto it = object_->begin(); it != object_->end(); ++it) {
        if (!read_.count(it.key())) {
            // A mangled key can be any length: the message names only its start.
            errors_->fail(field(printable(it.key(), 40)), "is not a known field");
            return;
        }
    }
}

namespace {

// Builds the value like the library's own parser, and on the way keeps the path to the value
// being read, so an error can name its field, and the depth, so nesting stays bounded.
class TrackingSax {
public:
    TrackingSax(Json& into, int maxDepth) : dom_(into, /*allow_exceptions=*/false), maxDepth_(maxDepth) {}

    bool null() { return value(dom_.null()); }
    bool boolean(bool v) { return value(dom_.boolean(v)); }
    bool number_integer(Json::number_integer_t v) { return value(dom_.number_integer(v)); }
    bool number_unsigned(Json::number_unsigned_t v) { return value(dom_.number_unsigned(v)); }
    bool number_float(Json::number_float_t v, const Json::string_t& s) { return value(dom_.number_float(v, s)); }
    bool string(Json::string_t& v) { return value(dom_.string(v)); }
    bool binary(Json::binary_t& v) { return value(dom_.binary(v)); }
    // The depth test runs first and its false stops the parser, so the container that goes too
    // deep is never started in the value.
    bool start_object(std::size_t n) { return open(false) && dom_.start_object(n); }
    bool key(Json::string_t& k) {
        frames_.back().key = k;
        return dom_.key(k);
    }
    bool end_object() { return close(dom_.end_object()); }
    bool start_array(std::size_t n) { return open(true) && dom_.start_array(n); }
    bool end_array() { return close(dom_.end_array()); }
    // Keeps copies of the details for parseJson to word later; returning false ends the parse.
    bool parse_error(std::size_t offset, const std::string&, const nlohmann::detail::exception& e) {
        errorOffset_ = offset;
        errorId_ = e.id;
        errorText_ = e.what();
        return false;
    }

    bool tooDeep() const { return tooDeep_; }
    int errorId() const { return errorId_; }
    std::size_t errorOffset() const { return errorOffset_; }
    const std::string& errorText() const { return errorText_; }

    // Joins the open containers from the outside in. An object whose current key is "opponents", a
    // list at index 1 and an object at "speed" give "opponents[1].speed".
    std::string field() const {
        std::string path;
        for (const Frame& f : frames_) {
            if (f.array) {
                path += "[" + std::to_string(f.index) + "]";
            } else if (!f.key.empty() || f.keyed) {
                if (!path.empty()) path += '.';
                path += printable(f.key, 40);
            }
        }
        return path;
    }

private:
    struct Frame {
        bool array = false;
        std::size_t index = 0;
        std::string key;
        bool keyed = false;
    };

    bool open(bool array) {
        // Counts the containers already open: with a limit of 64 the 65th is refused. No
        // parse_error call follows from this, so the flag is the only trace of the reason.
        if (static_cast<int>(frames_.size()) >= maxDepth_) {
            tooDeep_ = true;
            return false;
        }
        frames_.push_back({array, 0, {}, false});
        return true;
    }
    bool close(bool ok) {
        // The finished container is removed before value() runs, so that it counts as one element
        // of the list around it and not of itself.
        frames_.pop_back();
        return value(ok);
    }
    bool value(bool ok) {
        // The index moves on after an element is complete, so it names the one being read. In [1,
        // x the 1 raises it to 1, and the fault at x is reported as "[1]".
        if (!frames_.empty() && frames_.back().array) ++frames_.back().index;
        return ok;
    }

    nlohmann::detail::json_sax_dom_parser<Json> dom_;
    int maxDepth_;
    std::vector<Frame> frames_;
    bool tooDeep_ = false;
    int errorId_ = 0;
    std::size_t errorOffset_ = 0;
    std::string errorText_;
};

// The library's text without its exception id, which names line and column and what it read.
std::string libraryMessage(const std::string& what) {
    const auto close = what.find("] ");
    // Cuts after the first "] " only if the text starts with the library's prefix; other text is
    // returned unchanged.
    return what.rfind("[json.exception", 0) == 0 && close != std::string::npos ? what.substr(close + 2) : what;
}

// What went wrong, without any of the text it was reading.
const char* faultOf(int id) {
    switch (id) {
        case 406:
            return "a number out of range";
        case 316:
            return "text that is not UTF-8";
        default:
            return "a syntax error";
    }
}

}  // namespace

JsonFile parseJson(std::string_view text, const std::string& label, const ParseOptions& options) {
    if (text.size() > options.maxBytes) {
        // The shift turns bytes into whole megabytes: 16777216 >> 20 is 16.
        return {std::nullopt, label + ": is larger than " + std::to_string(options.maxBytes >> 20) + " MB"};
    }
    Json root;
    TrackingSax sax(root, options.maxDepth);
    try {
        if (Json::sax_parse(text.begin(), text.end(), &sax)) return {std::move(root), {}};
    } catch (const Json::exception& e) {
        // The parser reports through the handler; this is for anything it throws regardless.
        return {std::nullopt, label + ": is not valid JSON: " + (options.secret ? std::string("a syntax error")
                                                                              : printable(libraryMessage(e.what()), 160))};
    }
    const std::string field = sax.field();
    const std::string where = field.empty() ? std::string() : " (field \"" + printable(field, kFieldBytes) + "\")";
    // Asked before the place is worked out: a depth stop leaves the offset and the error text
    // unset, so only the field path can locate it.
    if (sax.tooDeep()) {
        return {std::nullopt,
                label + ": is nested deeper than " + std::to_string(options.maxDepth) + " levels" + where};
    }
    // The offset counts the bytes read up to the fault, and at the end of the text it may lie past
    // the last one, hence the limit.
    const std::string_view before = text.substr(0, std::min(sax.errorOffset(), text.size()));
    const std::size_t lineStart = before.rfind('\n') == std::string_view::npos ? 0 : before.rfind('\n') + 1;
    const std::string place = "at line " + std::to_string(std::count(before.begin(), before.end(), '\n') + 1) +
                              ", column " + std::to_string(std::max<std::size_t>(1, before.size() - lineStart));
    // The library's message quotes what it last read, which in a file with a secret may be
    // part of the secret: such a file is told by place and kind of fault only.
    std::string detail = faultOf(sax.errorId());
    if (!options.secret) {
        detail = libraryMessage(sax.errorText());
        if (const auto colon = detail.find(": "); detail.rfind("parse error", 0) == 0 && colon != std::string::npos) {
            detail = detail.substr(colon + 2);
        }
        detail = printable(detail, 160);
    }
    return {std::nullopt, label + ": is not valid JSON " + place + where + ": " + detail};
}

JsonFile readJsonFile(const std::string& path, const ParseOptions& options, const std::string& label) {
    const std::string name = label.empty() ? path : label;
    std::ifstream in(path, std::ios::binary);
    if (!in) return {std::nullopt, name + ": cannot be read (" + std::strerror(errno) + ")"};
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) return {std::nullopt, name + ": cannot be read"};
    return parseJson(text.str(), name, options);
}

}  // namespace datafile
