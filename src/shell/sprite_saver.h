#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/bitmap.h"
#include "engine/component.h"
#include "engine/object.h"

// Keeps the exit promotion's downloaded pictures and links for the rest of the run and picks
// the one the exit prompt shows. Survives scene loads; a later copy destroys its own node at
// creation, so the first one lives on.
class Sprite_Saver : public engine::Component {
public:
    // The surviving instance; null when there is none.
    static Sprite_Saver* _Instance();

    // Pictures of campaign entries 0, 1 and 2; once s1 is set the campaign counts as loaded
    // for this run.
    std::shared_ptr<engine::Bitmap> s1, s2, s3;
    std::string s1Link, s2Link, s3Link;
    // Picture and link of every campaign entry, by entry index; a slot stays null until its
    // download has finished.
    std::vector<std::shared_ptr<engine::Bitmap>> s;
    std::vector<std::string> sLinks;
    // Creative identifier of every campaign entry, kept for the click reports of later visits.
    std::vector<std::string> sCreativeIDs;
    int spriteCount = 0;

    // Bytes the campaign's decoded pictures hold (each picture once).
    std::size_t pictureBytes() const;

    std::shared_ptr<engine::Bitmap> currentSprite;
    std::string currentLink;
    int currentIndex = 0;

    // Shown while no campaign picture is available (set by the scene).
    std::shared_ptr<engine::Bitmap> defaultSprite;
    std::string defaultURL;

    void awake() override;

    // Chooses currentSprite, currentLink and currentIndex: a random campaign entry, or the
    // default picture and link while the drawn one has not arrived.
    void getExitSprite();

private:
    static engine::Weak<Sprite_Saver> instance_;
};
