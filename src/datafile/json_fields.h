#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <nlohmann/json.hpp>

// Reading data files field by field with one message for the first thing that is wrong:
//   <file>: <record>: field "<path>": <what was wrong>
// Readers share one error slot, so after the first fault every further read is a no-op and
// the caller only tests once at the end. Unknown keys are faults too: a misspelt field
// would otherwise silently keep its default. Every layer that reads JSON (data files,
// scripts, replies from the network) parses it here, so none of the library's exceptions
// escapes and nesting is bounded everywhere.
namespace datafile {

using Json = nlohmann::ordered_json;

class FieldErrors {
public:
    FieldErrors(std::string file, std::string record) : file_(std::move(file)), record_(std::move(record)) {}

    bool failed() const { return !message_.empty(); }
    const std::string& message() const { return message_; }
    // Records the first fault only.
    void fail(const std::string& field, const std::string& what);
    // A fault of the whole record (no field).
    void failRecord(const std::string& what);
    void setRecord(std::string record) { record_ = std::move(record); }

private:
    std::string file_;
    std::string record_;
    std::string message_;
};

// A view of one JSON object at a field path such as "opponents[1]".
class FieldReader {
public:
    FieldReader(FieldErrors& errors, const Json& object, std::string path);

    bool has(const std::string& key) const;
    std::string field(const std::string& key) const;  // "path.key" (or "key" at the top)
    const std::string& path() const { return path_; }
    FieldErrors& errors() const { return *errors_; }
    bool failed() const { return errors_->failed(); }

    // Optional fields keep `out` when missing; required ones fail. Type faults always fail.
    void get(const std::string& key, float& out, bool required = false);
    void get(const std::string& key, int& out, bool required = false);
    void get(const std::string& key, std::uint64_t& out, bool required = false);
    void get(const std::string& key, bool& out, bool required = false);
    void get(const std::string& key, std::string& out, bool required = false);
    void get(const std::string& key, glm::vec2& out, bool required = false);  // [a, b]
    void get(const std::string& key, glm::vec3& out, bool required = false);  // [a, b, c]
    void get(const std::string& key, std::vector<int>& out, bool required = false);

    // Sub-objects and arrays of objects: `each` is called with a reader of every element.
    // Returns false when the key is missing (and not required) or malformed.
    bool object(const std::string& key, const std::function<void(FieldReader&)>& each, bool required = false);
    bool array(const std::string& key, const std::function<void(FieldReader&, std::size_t)>& each,
               bool required = false);
    // The raw value, for fields with several accepted forms; marks the key as read.
    const Json* raw(const std::string& key);

    // Range checks after reading; `what` reads as "<value> <what>", e.g. "must be above 0".
    void check(bool ok, const std::string& key, const std::string& what);
    void atLeast(const std::string& key, float value, float min);
    void above(const std::string& key, float value, float min);
    void within(const std::string& key, float value, float min, float max);

    // Fails on the first key that no get/object/array/raw asked for.
    void rejectUnknown();

private:
    const Json* fetch(const std::string& key, bool required);
    void typeFault(const std::string& key, const Json& value, const char* wanted);

    FieldErrors* errors_;
    const Json* object_;
    std::string path_;
    std::set<std::string> read_;
};

struct ParseOptions {
    // A file holding a secret (an API key): a parse error names line, column and field but
    // never quotes the text around it.
    bool secret = false;
    // Deeper nesting is an error: no data file needs it, and the library's copy, compare and
    // dump of a value recurse once per level.
    int maxDepth = 64;
    // Larger text is refused before parsing.
    std::size_t maxBytes = 16u << 20;
};

// Parsed JSON, or one line naming the file, the place (line, column, field) and the fault.
struct JsonFile {
    std::optional<Json> json;
    std::string error;
};
// `label` names the text in the message ("data/levels.json", "the campaign reply").
JsonFile parseJson(std::string_view text, const std::string& label, const ParseOptions& options = {});
// Reads and parses a whole file; `label` defaults to the path.
JsonFile readJsonFile(const std::string& path, const ParseOptions& options = {}, const std::string& label = {});

// A value as a message quotes it: short, one line, never the whole of a large value.
std::string quote(const Json& value, std::size_t maxBytes = 40);

// A number as the messages print it: 4, 2.5, -0.25.
std::string formatNumber(double value);

}  // namespace datafile
