/*
 * Holds the exit promotion's pictures across scene loads and picks one to show. The first copy to
 * wake claims the static weak pointer that _Instance reads; getExitSprite then draws from the
 * lists kept in that copy.
 */
#include "shell/sprite_saver.h"

#include <algorithm>

#include "engine/node.h"
#include "engine/world.h"

engine::Weak<Sprite_Saver> Sprite_Saver::instance_;

Sprite_Saver* Sprite_Saver::_Instance() { return instance_.get(); }

void Sprite_Saver::awake() {
    world().dontDestroyOnLoad(&node());
    if (instance_ && instance_.get() != this) {
        world().destroy(&node());
        return;
    }
    instance_.reset(this);
}

void Sprite_Saver::getExitSprite() {
    const int i = spriteCount > 0 ? random().range(0, spriteCount) : 0;
    if (i >= 0 && static_cast<std::size_t>(i) < s.size()) {
        // An empty slot overwrites the previous choice with null, which is what triggers the
        // default below.
        currentSprite = s[i];
        currentLink = static_cast<std::size_t>(i) < sLinks.size() ? sLinks[i] : std::string{};
        currentIndex = i;
    }
    // The drawn entry's picture has not arrived (or there is no campaign).
    if (!currentSprite) {
        currentSprite = defaultSprite;
        currentLink = defaultURL;
    }
}

std::size_t Sprite_Saver::pictureBytes() const {
    std::vector<const engine::Bitmap*> seen;
    std::size_t bytes = 0;
    const auto add = [&](const std::shared_ptr<engine::Bitmap>& picture) {
        // Compared by address, so a bitmap held both in s and in s1 counts once: 512 by 512 adds
        // 1,048,576 bytes, not twice that.
        if (!picture || std::find(seen.begin(), seen.end(), picture.get()) != seen.end()) return;
        seen.push_back(picture.get());
        bytes += static_cast<std::size_t>(picture->width()) * static_cast<std::size_t>(picture->height()) * 4u;
    };
    for (const auto& picture : s) add(picture);
    add(s1);
    add(s2);
    add(s3);
    return bytes;
}
