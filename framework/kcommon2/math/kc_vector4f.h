// The general four-component float vector of the renderer's views and screen
// effects; also the homogeneous point of the 4x4 matrix transforms.
#pragma once

#include "kc_mathunset.h"

#include <cmath>

class KC_Vector4f
{
public:
  KC_Vector4f() : x(KC_MathUnset<float>()), y(KC_MathUnset<float>()), z(KC_MathUnset<float>()), w(KC_MathUnset<float>()) {}
  KC_Vector4f(float anX, float aY, float aZ, float aW) : x(anX), y(aY), z(aZ), w(aW) {}

  void Set(float anX, float aY, float aZ, float aW) { x = anX; y = aY; z = aZ; w = aW; }

  KC_Vector4f operator+(const KC_Vector4f& anOther) const { return KC_Vector4f(x + anOther.x, y + anOther.y, z + anOther.z, w + anOther.w); }
  KC_Vector4f operator-(const KC_Vector4f& anOther) const { return KC_Vector4f(x - anOther.x, y - anOther.y, z - anOther.z, w - anOther.w); }
  KC_Vector4f operator*(float aScale) const { return KC_Vector4f(x * aScale, y * aScale, z * aScale, w * aScale); }

  bool operator==(const KC_Vector4f& anOther) const
  {
    return x == anOther.x && y == anOther.y && z == anOther.z && w == anOther.w;
  }
  bool operator!=(const KC_Vector4f& anOther) const { return !(*this == anOther); }

  float& operator[](int anIndex) { return (&x)[anIndex]; }
  const float& operator[](int anIndex) const { return (&x)[anIndex]; }

  float Dot(const KC_Vector4f& anOther) const { return x * anOther.x + y * anOther.y + z * anOther.z + w * anOther.w; }
  float Length2() const { return x * x + y * y + z * z + w * w; }

  // All four components take part: a direction stored as (x, y, z, 1) comes
  // out with a 3D part shorter than 1. A zero vector is left unchanged.
  KC_Vector4f& NormalizeSafe()
  {
    float locLength2 = Length2();
    if (locLength2 > 0.0f)
    {
      float locInverse = 1.0f / (float)std::sqrt((double)locLength2);
      x *= locInverse;
      y *= locInverse;
      z *= locInverse;
      w *= locInverse;
    }
    return *this;
  }

  float x;
  float y;
  float z;
  float w;
};
