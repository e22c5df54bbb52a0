#pragma once

#include <string>

#include "content/loaders/load_result.h"
#include "engine/ui/text_catalog.h"

// The texts of every language, data/text/<code>.json, one file per language (format:
// docs/ui.md):
//   { "language": "zh", "texts": { "language.name": "中文", "menu.play": "开始", ... } }
// Chinese ("zh") is the default and must be there; every other language has exactly its
// ids, each with the same placeholders. Errors are one line naming the file, the id and the
// fault, e.g.  .../text/en.json: text "garage.buy_bike": placeholder {price} is not in .../text/zh.json
namespace content {

inline constexpr const char* kDefaultLanguage = "zh";
// How a language calls itself, for the settings screen; every file has it.
inline constexpr const char* kLanguageNameId = "language.name";

// Reads and checks every data/text/*.json below dataDir; the default language is current.
LoadResult<engine::TextCatalog> loadTextCatalog(const std::string& dataDir);

}  // namespace content
