/*
 * Turns a key-value store into JSON text and back into a list of entries. On the way out,
 * storeExportText labels every value with its type and writeStoreExport puts that text on disk. On
 * the way in, parseStoreExport only builds a list and touches no store; replaceStore is the
 * separate step that applies it, so a caller can stop at a non-empty error with the store
 * unchanged. Both directions share kFormat and kStoreExportVersion, so raising the version makes
 * the parser refuse files written before.
 */
#include "store_transfer.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <limits>
#include <set>
#include <type_traits>
#include <variant>

#include "datafile/json_fields.h"
#include "store_json.h"

namespace app {
namespace {

using datafile::Json;

constexpr const char* kFormat = "motostreet-store";

}  // namespace

std::string storeExportText(const platform::KeyValueStore& store) {
    Json entries = Json::array();
    for (const platform::StoreEntry& entry : store.entries()) {
        Json item = {{"key", entry.key}};
        std::visit(
            [&](const auto& value) {
                using T = std::decay_t<decltype(value)>;
                if constexpr (std::is_same_v<T, std::int32_t>) {
                    item["type"] = "int";
                    item["value"] = value;
                } else if constexpr (std::is_same_v<T, float>) {
                    item["type"] = "float";
                    item["value"] = floatForJson(value);
                } else {
                    // Whatever is neither int nor float lands here, so a further alternative in
                    // the entry's variant would be labelled a string unless it gets its own
                    // branch.
                    item["type"] = "string";
                    item["value"] = value;
                }
            },
            entry.value);
        entries.push_back(std::move(item));
    }
    const Json doc = {{"format", kFormat}, {"version", kStoreExportVersion}, {"entries", std::move(entries)}};
    // Bytes that are not valid UTF-8 become replacement characters, so a string holding them does
    // not come back byte for byte.
    return doc.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

std::string writeStoreExport(const platform::KeyValueStore& store, const std::string& path) {
    const std::string partial = path + ".partial";
    {
        // The enclosing block closes the stream before the rename, since some platforms refuse to
        // rename an open file.
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        if (out) out << storeExportText(store);
        // Pushes buffered text out now, so that a full disk shows in the state tested next; the
        // destructor would report nothing.
        out.flush();
        if (!out) {
            // Copied before std::remove, which may overwrite errno.
            const std::string why = std::strerror(errno);
            std::remove(partial.c_str());
            return "cannot write " + path + ": " + why;
        }
    }
    if (std::rename(partial.c_str(), path.c_str()) != 0) {
        const std::string why = std::strerror(errno);
        std::remove(partial.c_str());
        return "cannot write " + path + ": " + why;
    }
    return {};
}

StoreImport parseStoreExport(std::string_view text, const std::string& label) {
    StoreImport result;
    datafile::ParseOptions options;
    options.maxDepth = 4;
    datafile::JsonFile parsed = datafile::parseJson(text, label, options);
    if (!parsed.json) {
        result.error = parsed.error;
        return result;
    }
    datafile::FieldErrors errors(label, "store export");
    if (!parsed.json->is_object()) {
        errors.failRecord("is not a JSON object");
        result.error = errors.message();
        return result;
    }
    datafile::FieldReader top(errors, *parsed.json, "");
    // Empty and 0 cannot pass the checks below, so a field that was not read is never taken for a
    // match.
    std::string format;
    int version = 0;
    top.get("format", format, true);
    top.check(format == kFormat, "format", "is not \"" + std::string(kFormat) + "\"");
    top.get("version", version, true);
    top.check(version == kStoreExportVersion, "version",
              "is not a version this game reads (" + std::to_string(kStoreExportVersion) + ")");
    std::set<std::string, std::less<>> seen;
    top.array(
        "entries",
        [&](datafile::FieldReader& e, std::size_t) {
            std::string key, type;
            e.get("key", key, true);
            e.check(!key.empty(), "key", "must not be empty");
            // insert yields false for a key already present: a second "PL_Money" fails here
            // instead of silently overwriting the first.
            e.check(seen.insert(key).second, "key", "is in the file twice");
            e.get("type", type, true);
            e.check(type == "int" || type == "float" || type == "string", "type", "is not int, float or string");
            // Past this point the type is one of the three names, which is why the last branch
            // below can take string for granted.
            if (e.failed()) return;
            if (type == "int") {
                int value = 0;
                e.get("value", value, true);
                result.entries.push_back({key, std::int32_t{value}});
            } else if (type == "float") {
                float value = 0.0f;
                e.get("value", value, true);
                result.entries.push_back({key, value});
            } else {
                std::string value;
                e.get("value", value, true);
                result.entries.push_back({key, std::move(value)});
            }
        },
        true);
    top.rejectUnknown();
    if (errors.failed()) {
        // A bad value may already have been pushed as its default, such as 0, so the whole list
        // goes: an error never comes with entries.
        result.entries.clear();
        result.error = errors.message();
    }
    return result;
}

void replaceStore(platform::KeyValueStore& store, const std::vector<platform::StoreEntry>& entries) {
    // Never used by name, but its lifetime matters: made before clearAll and destroyed on return,
    // it puts the clearing and every set into the same batch.
    const platform::WriteBatch all(&store);
    store.clearAll();
    for (const platform::StoreEntry& entry : entries) {
        std::visit(
            [&](const auto& value) {
                using T = std::decay_t<decltype(value)>;
                if constexpr (std::is_same_v<T, std::int32_t>) {
                    store.setInt(entry.key, value);
                } else if constexpr (std::is_same_v<T, float>) {
                    store.setFloat(entry.key, value);
                } else {
                    store.setString(entry.key, value);
                }
            },
            entry.value);
    }
}

}  // namespace app
