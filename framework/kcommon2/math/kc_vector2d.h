// The 2D double-precision vector, for the line tests that need more than
// float precision. Same conventions as the float vector.
#pragma once

#include "kc_mathunset.h"

#include <cmath>

// A plain value pair: the compound operators and the normalising methods change it in place and
// return it for chaining, while the other arithmetic returns new vectors.
class KC_Vector2d
{
public:
  KC_Vector2d() : x(KC_MathUnset<double>()), y(KC_MathUnset<double>()) {}
  KC_Vector2d(double anX, double aY) : x(anX), y(aY) {}

  void Set(double anX, double aY) { x = anX; y = aY; }

  KC_Vector2d operator+(const KC_Vector2d& anOther) const { return KC_Vector2d(x + anOther.x, y + anOther.y); }
  KC_Vector2d operator-(const KC_Vector2d& anOther) const { return KC_Vector2d(x - anOther.x, y - anOther.y); }
  KC_Vector2d operator-() const { return KC_Vector2d(-x, -y); }
  KC_Vector2d operator*(double aScale) const { return KC_Vector2d(x * aScale, y * aScale); }
  KC_Vector2d& operator+=(const KC_Vector2d& anOther) { x += anOther.x; y += anOther.y; return *this; }
  KC_Vector2d& operator-=(const KC_Vector2d& anOther) { x -= anOther.x; y -= anOther.y; return *this; }
  KC_Vector2d& operator*=(double aScale) { x *= aScale; y *= aScale; return *this; }

  // Exact comparison without tolerance; a vector with an unset component is unequal even to
  // itself.
  bool operator==(const KC_Vector2d& anOther) const { return x == anOther.x && y == anOther.y; }
  bool operator!=(const KC_Vector2d& anOther) const { return !(*this == anOther); }

  double Dot(const KC_Vector2d& anOther) const { return x * anOther.x + y * anOther.y; }
  double Length2() const { return x * x + y * y; }
  double Length() const { return std::sqrt(Length2()); }

  // (3, 4) has length 5 and becomes (0.6, 0.8). A zero vector gives an infinite inverse and NaN
  // components, so callers that may hold one need NormalizeSafe.
  KC_Vector2d& Normalize()
  {
    double locInverse = 1.0 / Length();
    x *= locInverse;
    y *= locInverse;
    return *this;
  }

  // Normalises when the squared length is above 1e-5, otherwise sets (0, 0).
  KC_Vector2d& NormalizeSafe()
  {
    // (0.003, 0) has squared length 9e-6 and becomes (0, 0), while (0.004, 0) becomes (1, 0). NaN
    // fails the comparison too and ends as zero.
    if (Length2() > 1e-5)
      Normalize();
    else
      Set(0.0, 0.0);
    return *this;
  }

  double x;
  double y;
};
