#pragma once

#include <gtest/gtest.h>

#include "content/loaders/text_catalog_file.h"
#include "engine/ui/text_catalog.h"

// The game's own texts (data/text), so widgets read what a player sees: Chinese, the default.
// Each fixture keeps its own copy, so a test may switch language without touching others.
inline engine::TextCatalog shippedTexts() {
    static const engine::TextCatalog shipped = [] {
        auto loaded = content::loadTextCatalog(MOTOSTREET_SOURCE_DATA_DIR);
        if (!loaded.isValid()) ADD_FAILURE() << loaded.error;
        return loaded.isValid() ? std::move(*loaded) : engine::TextCatalog{};
    }();
    return shipped;
}
