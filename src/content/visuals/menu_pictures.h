#pragma once

#include <memory>

#include <glm/vec3.hpp>

#include "bike/bike_catalog.h"

namespace engine {
class Bitmap;
}

// Pictures of the menu drawn in code (anti-aliased), so the menu needs no image files.
namespace content::menu_pictures {

// The logo's wheel: tyre, rim and five spokes on a transparent square; it spins as the "O".
std::shared_ptr<engine::Bitmap> wheelPicture(int size);
// Steering-switch pictures: a phone tipped to one side with a rocking arrow (tilt), and a
// pair of round arrow buttons (touch).
std::shared_ptr<engine::Bitmap> tiltPicture(int size);
std::shared_ptr<engine::Bitmap> touchPicture(int size);
// A side view of a bike in its catalog colours and style, on a transparent picture of
// width x (width / 2).
std::shared_ptr<engine::Bitmap> bikePicture(const BikeLook& look, int width);
// The game's icon for the desktop: the logo's wheel in gold, speeding along a night street,
// on a rounded tile; square, size x size.
std::shared_ptr<engine::Bitmap> iconPicture(int size);

}  // namespace content::menu_pictures
