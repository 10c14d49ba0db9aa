// Pictures of the editor's images for the window layer, which takes plain
// 0xRRGGBB pixels row by row.
#pragma once

#include <cstdint>
#include <vector>

class KC_Image;

// The pixels of an image of 8 bits a channel (RGB or RGBA; alpha dropped);
// empty for any other image or null.
std::vector<uint32_t> ZavedPicturePixels(const KC_Image* anImage);
