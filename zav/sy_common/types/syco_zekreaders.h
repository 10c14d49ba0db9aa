// Readers of the Zek sub-structures that recur in map and mission data:
// positions with rotation, direction or heading-pitch-bank, colours, tints
// and plain vectors, turned into plain values. A missing member reads as 0.
// The readers that return references use static storage: main thread only.
#pragma once

#include "kc_vector2f.h"
#include "kc_vector3f.h"

#include <cstdint>

class Zek;

// "myPosition" {"myX", "myY", "myZ"} and "myRotation" {"x", "z"}; false for a
// null node.
bool SYCO_ReadPositionAndRotation(const Zek* aNode, KC_Vector3f& anOutPosition, KC_Vector2f& anOutRotation);
// (A << 24) | (R << 16) | (G << 8) | B of the integers "myA", "myR", "myG",
// "myB"; 0 for a null node.
uint32_t SYCO_ReadColorARGB(const Zek* aNode);
// 0xFF000000 | (R << 16) | (G << 8) | B of "myR", "myG", "myB"; 0 for null.
uint32_t SYCO_ReadColorRGB(const Zek* aNode);
// The same from "myX", "myY", "myZ" as red, green and blue.
uint32_t SYCO_ReadColorXYZ(const Zek* aNode);
// "myPosition" {"myX", "myY", "myZ"}, and heading = atan2(x, z) of
// "myDirection" {"x", "z"}.
void SYCO_ReadPositionAndHeading(const Zek* aNode, KC_Vector3f& anOutPosition, float& anOutHeading);
// "myPosition" and "myHPB", each {"myX", "myY", "myZ"}.
void SYCO_ReadPositionAndHPB(const Zek* aNode, KC_Vector3f& anOutPosition, KC_Vector3f& anOutHPB);
// "myAmbientColorTintRGB" {"myX", "myY", "myZ"} and "myRepBitfield" cut to a
// byte, both looked up silently: (0, 0, 0) and 0 when missing.
void SYCO_ReadAmbientColorTint(const Zek* aNode, KC_Vector3f& anOutTint, uint8_t& anOutRepBits);
// atan2(x, z) of the floats "myX" and "myZ".
float SYCO_ReadHeading(const Zek* aNode);
// The floats "myX", "myY", "myZ" in one static vector that each call
// overwrites.
const KC_Vector3f& SYCO_ReadVector3(const Zek* aNode);
// The floats "x" and "z", also kept in one static pair.
const KC_Vector2f& SYCO_ReadVector2(KC_Vector2f& anOut, const Zek* aNode);
