// A rectangle of four floats {x0, y0, x1, y1}: screen rectangles (-1.0 in
// all four means none) and ground regions in x and z. Equality compares the
// four coordinates exactly.
#pragma once

struct KC_Rect
{
  float x0, y0, x1, y1;

  bool operator==(const KC_Rect& anOther) const
  {
    return x0 == anOther.x0 && y0 == anOther.y0 && x1 == anOther.x1 && y1 == anOther.y1;
  }
  bool operator!=(const KC_Rect& anOther) const { return !(*this == anOther); }
  // The other rectangle lies inside this one (edges may touch).
  bool Contains(const KC_Rect& anOther) const
  {
    return anOther.x0 >= x0 && anOther.y0 >= y0 && anOther.x1 <= x1 && anOther.y1 <= y1;
  }
  // The interiors overlap: rectangles that share only an edge do not.
  bool Overlaps(const KC_Rect& anOther) const
  {
    return anOther.x0 < x1 && x0 < anOther.x1 && anOther.y0 < y1 && y0 < anOther.y1;
  }
};

// 1 for a positive value, -1 for a negative one, else 0 (also for NaN).
inline float KC_Sign(float aValue)
{
  return aValue > 0.0f ? 1.0f : (aValue < 0.0f ? -1.0f : 0.0f);
}
