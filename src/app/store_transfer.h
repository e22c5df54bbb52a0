#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/key_value_store.h"

// The store as a file a player can keep or carry to another machine:
//   {"format": "motostreet-store", "version": 1,
//    "entries": [{"key": "PL_Money", "type": "int", "value": 1200}, ...]}
// Types are written out, so a float 2.0 comes back a float and "42" stays a string.
namespace app {

constexpr int kStoreExportVersion = 1;

std::string storeExportText(const platform::KeyValueStore& store);
// Writes the export beside `path` and renames it into place, so a failed write never leaves
// half a file under the name; empty on success, else one line.
std::string writeStoreExport(const platform::KeyValueStore& store, const std::string& path);

// Every entry of an export, checked whole before anything is applied; or one line naming the
// file, the entry and what is wrong with it.
struct StoreImport {
    std::vector<platform::StoreEntry> entries;
    std::string error;
};
StoreImport parseStoreExport(std::string_view text, const std::string& label);

// Replaces the store's contents with `entries` in one transaction: all or nothing.
void replaceStore(platform::KeyValueStore& store, const std::vector<platform::StoreEntry>& entries);

}  // namespace app
