// Sampling the map-wide images roads and intersections are shaded by: the
// map is 1536 world units square and its images are mirrored in x.
#pragma once

#include <cstdint>

class KC_Image;

// Channel 0 of anImage, bilinear, at the pixel of world (x, z): pixel
// ((W - 1) - x (W - 1) / 1536, z (H - 1) / 1536), held inside the image;
// 255 for an image without pixels.
float RoadMaskSample(const KC_Image& anImage, float anX, float aZ);
// A factor in [0, 1] (held there) as a colour byte, rounded.
uint32_t RoadColourByte(float aValue);
