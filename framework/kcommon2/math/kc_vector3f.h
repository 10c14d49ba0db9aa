// The 3D vector template and its float instance KC_Vector3f, the position and
// direction type of the whole system (y up, the ground plane is x-z). The
// product with a KC_Matrix33 is declared beside the matrix.
#pragma once

#include "kc_mathunset.h"

#include <cmath>

template <typename T>
class KC_Vector3
{
public:
  KC_Vector3() : x(KC_MathUnset<T>()), y(KC_MathUnset<T>()), z(KC_MathUnset<T>()) {}
  KC_Vector3(T anX, T aY, T aZ) : x(anX), y(aY), z(aZ) {}

  void Set(T anX, T aY, T aZ) { x = anX; y = aY; z = aZ; }

  KC_Vector3 operator+(const KC_Vector3& anOther) const { return KC_Vector3(x + anOther.x, y + anOther.y, z + anOther.z); }
  KC_Vector3 operator-(const KC_Vector3& anOther) const { return KC_Vector3(x - anOther.x, y - anOther.y, z - anOther.z); }
  KC_Vector3 operator-() const { return KC_Vector3(-x, -y, -z); }
  KC_Vector3 operator*(T aScale) const { return KC_Vector3(x * aScale, y * aScale, z * aScale); }
  // Division multiplies by the reciprocal.
  KC_Vector3 operator/(T aDivisor) const { return *this * (T(1) / aDivisor); }

  KC_Vector3& operator+=(const KC_Vector3& anOther) { x += anOther.x; y += anOther.y; z += anOther.z; return *this; }
  KC_Vector3& operator-=(const KC_Vector3& anOther) { x -= anOther.x; y -= anOther.y; z -= anOther.z; return *this; }
  KC_Vector3& operator*=(T aScale) { x *= aScale; y *= aScale; z *= aScale; return *this; }
  KC_Vector3& operator/=(T aDivisor) { return *this *= T(1) / aDivisor; }

  // Exact component-wise equality; no tolerance.
  bool operator==(const KC_Vector3& anOther) const { return x == anOther.x && y == anOther.y && z == anOther.z; }
  bool operator!=(const KC_Vector3& anOther) const { return !(*this == anOther); }

  T& operator[](int anIndex) { return (&x)[anIndex]; }
  const T& operator[](int anIndex) const { return (&x)[anIndex]; }

  T Dot(const KC_Vector3& anOther) const { return x * anOther.x + y * anOther.y + z * anOther.z; }

  // anOut = this x anOther (right-handed component formula).
  void Cross(const KC_Vector3& anOther, KC_Vector3& anOut) const
  {
    T locX = y * anOther.z - z * anOther.y;
    T locY = z * anOther.x - x * anOther.z;
    T locZ = x * anOther.y - y * anOther.x;
    anOut.Set(locX, locY, locZ);
  }
  KC_Vector3 Cross(const KC_Vector3& anOther) const
  {
    KC_Vector3 locOut;
    Cross(anOther, locOut);
    return locOut;
  }

  T Length2() const { return x * x + y * y + z * z; }
  T Length() const { return (T)std::sqrt((double)x * x + (double)y * y + (double)z * z); }
  // Length and squared length in the ground plane.
  T Length2D2() const { return x * x + z * z; }
  T Length2D() const { return (T)std::sqrt((double)x * x + (double)z * z); }

  // Scales to length 1 with the reciprocal length taken in double precision;
  // no guard against a zero vector.
  KC_Vector3& Normalize()
  {
    double locInverse = 1.0 / std::sqrt((double)x * x + (double)y * y + (double)z * z);
    x = (T)(x * locInverse);
    y = (T)(y * locInverse);
    z = (T)(z * locInverse);
    return *this;
  }

  // Normalises when the length is above 0; a zero vector stays as it is.
  KC_Vector3& NormalizeSafe()
  {
    if (Length2() > T(0))
      Normalize();
    return *this;
  }

  KC_Vector3 GetNormalized() const { return KC_Vector3(*this).Normalize(); }

  // Turns about the y axis by anAngle radians, raising the direction angle
  // atan2(x, z): x' = x cos a + z sin a, z' = z cos a - x sin a.
  KC_Vector3& RotateAroundY(T anAngle)
  {
    T locCos = (T)std::cos((double)anAngle);
    T locSin = (T)std::sin((double)anAngle);
    T locX = x * locCos + z * locSin;
    T locZ = z * locCos - x * locSin;
    x = locX;
    z = locZ;
    return *this;
  }

  T x;
  T y;
  T z;
};

template <typename T>
inline KC_Vector3<T> operator*(T aScale, const KC_Vector3<T>& aVector)
{
  return aVector * aScale;
}

typedef KC_Vector3<float> KC_Vector3f;
