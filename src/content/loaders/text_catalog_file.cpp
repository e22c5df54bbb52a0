/*
 * Loads every JSON file of the text folder into one catalogue, or gives up at the first fault with
 * a single message. loadTextCatalog lists and sorts the paths and puts the default language first;
 * readLanguage then checks each file on its own and fills a LanguageFile, and compare holds each
 * later one against the first. The languages move into the catalogue only after all files have
 * passed, so a caller never gets a partly filled one.
 */
#include "content/loaders/text_catalog_file.h"

#include <algorithm>
#include <filesystem>
#include <set>

#include "datafile/json_fields.h"
#include "datafile/printable_text.h"

namespace content {

using datafile::FieldErrors;
using datafile::FieldReader;
using datafile::Json;
using datafile::JsonFile;
using datafile::readJsonFile;

namespace {

using Result = LoadResult<engine::TextCatalog>;

// Accepts ids such as "menu.play_2" and refuses "", ".menu", "menu.", "menu..play" and "Menu".
bool validId(const std::string& id) {
    if (id.empty() || id.front() == '.' || id.back() == '.') return false;
    for (std::size_t i = 0; i < id.size(); ++i) {
        const char c = id[i];
        // Looking back at id[i - 1] stays in range because a leading dot was refused above, so a
        // dot found here has i of at least 1.
        const bool ok = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || (c == '.' && id[i - 1] != '.');
        if (!ok) return false;
    }
    return true;
}

// Formats placeholder names for a message: "count" and "price" give "{count}{price}", and an empty
// list gives "none" so that the sentence still reads.
std::string braced(const std::vector<std::string>& names) {
    std::string out;
    for (const std::string& n : names) out += "{" + n + "}";
    return out.empty() ? "none" : out;
}

// The result of readLanguage. The placeholders map doubles as the list of ids: a text without
// placeholders still gets an entry with an empty vector, and compare relies on that to find
// missing and extra ids.
struct LanguageFile {
    std::string path;
    engine::TextCatalog::Language language;
    std::map<std::string, std::vector<std::string>> placeholders;  // sorted names per id
};

// One file on its own: its shape, its ids and its patterns.
std::optional<std::string> readLanguage(const std::string& path, LanguageFile& out) {
    JsonFile file = readJsonFile(path);
    if (!file.json) return file.error;
    out.path = path;
    FieldErrors errors(path, "catalogue");
    if (!file.json->is_object()) return path + ": is not a JSON object";
    FieldReader top(errors, *file.json, "");
    top.get("language", out.language.code, true);
    // Both fields are asked for before rejectUnknown, since the reader is told nowhere else which
    // keys belong here. Whether the value exists and is an object is tested further down.
    const Json* texts = top.raw("texts");
    top.rejectUnknown();
    if (errors.failed()) return errors.message();
    // "en.json" has the stem "en" and must declare "en". File names in one folder are unique, so
    // this also keeps two files from claiming the same language code.
    const std::string stem = std::filesystem::path(path).stem().string();
    if (out.language.code != stem)
        return path + ": field \"language\": \"" + datafile::printable(out.language.code, 20) + "\" differs from the file's name (" + stem + ")";
    if (!texts) return path + ": field \"texts\": is missing";
    if (!texts->is_object()) return path + ": field \"texts\": is not an object of id: text";
    for (const auto& [id, value] : texts->items()) {
        // An id is quoted short: a damaged file may hold one of any length.
        const std::string where = path + ": text \"" + datafile::printable(id, 60) + "\": ";
        if (!validId(id)) return where + "bad id (lower-case letters, digits, _ and single dots)";
        if (!value.is_string()) return where + "is not a string";
        const std::string pattern = value.get<std::string>();
        if (pattern.empty()) return where + "is empty";
        engine::PlaceholderScan scan = engine::scanPlaceholders(pattern);
        if (!scan.error.empty()) return where + datafile::printable(scan.error, 120);
        // Sorted and without repeats, the names compare equal however a translation orders or
        // repeats them: a text using b, a, b yields a, b. std::unique drops only neighbouring
        // duplicates, so the sort has to come first.
        std::sort(scan.names.begin(), scan.names.end());
        scan.names.erase(std::unique(scan.names.begin(), scan.names.end()), scan.names.end());
        out.placeholders[id] = std::move(scan.names);
        out.language.texts.emplace(id, pattern);
    }
    // The name is an ordinary text that stays in the catalogue and is copied out here. Testing it
    // per file also covers the default language, which compare never checks against anything.
    auto name = out.language.texts.find(kLanguageNameId);
    if (name == out.language.texts.end()) return path + ": text \"" + kLanguageNameId + "\": is missing (the language's own name)";
    out.language.name = name->second;
    return std::nullopt;
}

// Another language against the default one: the same ids, the same placeholders.
std::optional<std::string> compare(const LanguageFile& base, const LanguageFile& other) {
    // This pass finds ids the other language lacks and placeholders that differ; the second pass
    // finds its extra ids. Ids present in both files are settled here, so the second pass needs to
    // look at the keys only.
    for (const auto& [id, names] : base.placeholders) {
        auto it = other.placeholders.find(id);
        if (it == other.placeholders.end()) return other.path + ": text \"" + id + "\": is missing (" + base.path + " has it)";
        if (it->second != names)
            return other.path + ": text \"" + id + "\": placeholders " + braced(it->second) + " differ from " + base.path +
                   "'s " + braced(names);
    }
    for (const auto& [id, names] : other.placeholders) {
        if (!base.placeholders.count(id)) return other.path + ": text \"" + id + "\": is not in " + base.path;
    }
    return std::nullopt;
}

}  // namespace

Result loadTextCatalog(const std::string& dataDir) {
    namespace fs = std::filesystem;
    const std::string folder = dataDir + "/text";
    std::vector<std::string> paths;
    // With an error code, a folder that cannot be opened gives an empty range instead of an
    // exception, and the test after the loop turns it into a message.
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec))
        if (entry.path().extension() == ".json") paths.push_back(entry.path().string());
    if (ec) return Result::fail(folder + ": cannot be read (" + ec.message() + ")");
    // Directory iteration has no specified order. Sorting fixes the order of the languages and
    // which faulty file is reported first.
    std::sort(paths.begin(), paths.end());

    const std::string basePath = folder + "/" + kDefaultLanguage + ".json";
    if (std::find(paths.begin(), paths.end(), basePath) == paths.end())
        return Result::fail(basePath + ": is missing (the default language's texts)");
    // The default language first, so it is current and the others are checked against it.
    std::stable_partition(paths.begin(), paths.end(), [&](const std::string& p) { return p == basePath; });

    std::vector<LanguageFile> files(paths.size());
    for (std::size_t i = 0; i < paths.size(); ++i) {
        if (auto error = readLanguage(paths[i], files[i])) return Result::fail(*error);
        // The default language is at index 0 and has nothing to be compared with. It has been read
        // completely by the time any other file is held against it.
        if (i > 0) {
            if (auto error = compare(files[0], files[i])) return Result::fail(*error);
        }
    }
    engine::TextCatalog catalog;
    for (LanguageFile& f : files) catalog.addLanguage(std::move(f.language));
    return Result::ok(std::move(catalog));
}

}  // namespace content
