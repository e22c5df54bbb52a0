/*
 * Turns the menu scene's JSON into a MenuSettings that is either complete and checked or replaced
 * by one error line. loadMenuSettings reads the file and hands its JSON to parseMenuSettings,
 * where one FieldErrors collects faults from the top-level reader and from the readers of the
 * viewpoint entries. Its state is tested at the end, so a half-filled MenuSettings never leaves
 * the parser.
 */
#include "content/loaders/menu_settings.h"

#include "datafile/json_fields.h"
#include "platform/browser.h"

namespace content {

using datafile::FieldErrors;
using datafile::FieldReader;
using datafile::JsonFile;
using datafile::readJsonFile;

LoadResult<MenuSettings> parseMenuSettings(const nlohmann::ordered_json& json, const std::string& file) {
    FieldErrors errors(file, "menu settings");
    if (!json.is_object()) {
        errors.failRecord("is not a JSON object");
        return LoadResult<MenuSettings>::fail(errors.message());
    }
    MenuSettings s;
    FieldReader r(errors, json, "");
    for (auto [key, out] :
         {std::pair{"moreGamesURL", &s.moreGamesURL}, std::pair{"privacyPolicyURL", &s.privacyPolicyURL}}) {
        r.get(key, *out, true);
        r.check(platform::isWebAddress(*out), key, "is not an http:// or https:// address");
    }
    r.get("lerpSpeed", s.lerpSpeed, true);
    r.within("lerpSpeed", s.lerpSpeed, 0.1f, 100.0f);
    r.array(
        "viewpoints",
        [&](FieldReader& p, std::size_t) {
            MenuViewpoint v;
            p.get("position", v.position, true);
            p.get("lookAt", v.lookAt, true);
            // Two equal points would leave the camera without a direction to look in.
            p.check(v.position != v.lookAt, "lookAt", "is the viewpoint's own position");
            p.rejectUnknown();
            s.viewpoints.push_back(v);
        },
        true);
    // An empty list passes the array read, so it is refused here; the failed() test keeps an
    // earlier fault from being followed by this one.
    if (!r.failed() && s.viewpoints.empty()) errors.fail("viewpoints", "is empty; the menu camera needs one");
    r.rejectUnknown();
    if (errors.failed()) return LoadResult<MenuSettings>::fail(errors.message());
    return LoadResult<MenuSettings>::ok(std::move(s));
}

LoadResult<MenuSettings> loadMenuSettings(const std::string& dataDir) {
    const std::string path = dataDir + "/menu.json";
    JsonFile file = readJsonFile(path);
    if (!file.json) return LoadResult<MenuSettings>::fail(file.error);
    return parseMenuSettings(*file.json, path);
}

}  // namespace content
