// The small single-precision helpers that the landscape shader, the height-map
// mesh and the mask tools share: clamping, normal-map colour decoding, face
// normals, a guarded arc cosine and the tangent frame of a textured triangle.
#pragma once

#include "kc_vector3f.h"

#include <cstdint>

// aLow when aValue < aLow, else aHigh when aValue > aHigh, else aValue.
float ClampFloat(float aValue, float aLow, float aHigh);
// Bytes 0, 1 and 2 of a packed pixel to x, y and z, each mapped by
// c / 255 * 2 - 1 (so 0 is -1 and 255 is 1).
KC_Vector3f DecodeNormalColor(uint32_t aColor);
// normalize((p0 - p1) x (p0 - p2)); straight up for a degenerate triangle.
KC_Vector3f TriangleNormal(const KC_Vector3f& aP0, const KC_Vector3f& aP1, const KC_Vector3f& aP2);
// The arc cosine of aValue clamped to [-1, 1] first.
float ClampedAcos(float aValue);
// The directions of growing s (tangent) and t (bitangent) over a triangle with
// texture coordinates (s, t) at its corners, each of unit length; (1, 0, 0)
// and (0, 0, 1) when either comes out shorter than 0.01.
void TangentFrame(const KC_Vector3f& aP0, const KC_Vector3f& aP1, const KC_Vector3f& aP2, float anS0, float aT0,
                  float anS1, float aT1, float anS2, float aT2, KC_Vector3f& aTangent, KC_Vector3f& aBitangent);
