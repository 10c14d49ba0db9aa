// The 2D float vector. On the map it holds ground positions as (x, z) pairs:
// its second component is the world z coordinate. Plain value record; the
// angle helpers and intersection tests that use it live elsewhere.
#pragma once

#include "kc_mathunset.h"

#include <cmath>

class KC_Vector2f
{
public:
  KC_Vector2f() : x(KC_MathUnset<float>()), y(KC_MathUnset<float>()) {}
  KC_Vector2f(float anX, float aY) : x(anX), y(aY) {}

  void Set(float anX, float aY) { x = anX; y = aY; }

  KC_Vector2f operator+(const KC_Vector2f& anOther) const { return KC_Vector2f(x + anOther.x, y + anOther.y); }
  KC_Vector2f operator-(const KC_Vector2f& anOther) const { return KC_Vector2f(x - anOther.x, y - anOther.y); }
  KC_Vector2f operator-() const { return KC_Vector2f(-x, -y); }
  KC_Vector2f operator*(float aScale) const { return KC_Vector2f(x * aScale, y * aScale); }
  // One division, then two multiplications.
  KC_Vector2f operator/(float aDivisor) const { return *this * (1.0f / aDivisor); }

  KC_Vector2f& operator+=(const KC_Vector2f& anOther) { x += anOther.x; y += anOther.y; return *this; }
  KC_Vector2f& operator-=(const KC_Vector2f& anOther) { x -= anOther.x; y -= anOther.y; return *this; }
  KC_Vector2f& operator*=(float aScale) { x *= aScale; y *= aScale; return *this; }
  KC_Vector2f& operator/=(float aDivisor) { return *this *= 1.0f / aDivisor; }

  // Exact component-wise equality; no tolerance.
  bool operator==(const KC_Vector2f& anOther) const { return x == anOther.x && y == anOther.y; }
  bool operator!=(const KC_Vector2f& anOther) const { return !(*this == anOther); }

  float& operator[](int anIndex) { return (&x)[anIndex]; }
  const float& operator[](int anIndex) const { return (&x)[anIndex]; }

  float Dot(const KC_Vector2f& anOther) const { return x * anOther.x + y * anOther.y; }
  float Length2() const { return x * x + y * y; }
  float Length() const { return (float)std::sqrt((double)x * x + (double)y * y); }

  // Scales to length 1; a zero vector yields non-finite components.
  KC_Vector2f& Normalize()
  {
    float locInverse = 1.0f / Length();
    x *= locInverse;
    y *= locInverse;
    return *this;
  }

  // Normalises when the squared length is above 1e-5, otherwise sets (0, 0).
  KC_Vector2f& NormalizeSafe()
  {
    if (Length2() > 1e-5f)
      Normalize();
    else
      Set(0.0f, 0.0f);
    return *this;
  }

  // Turns the vector by anAngle radians, raising its direction angle
  // atan2(x, y): (0, 1) turned by a becomes (sin a, cos a).
  KC_Vector2f& Rotate(float anAngle)
  {
    float locCos = (float)std::cos((double)anAngle);
    float locSin = (float)std::sin((double)anAngle);
    float locX = x * locCos + y * locSin;
    float locY = y * locCos - x * locSin;
    x = locX;
    y = locY;
    return *this;
  }

  float x;
  float y;
};

inline KC_Vector2f operator*(float aScale, const KC_Vector2f& aVector)
{
  return aVector * aScale;
}
