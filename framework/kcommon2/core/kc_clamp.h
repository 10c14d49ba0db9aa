// The integer clamp that map lookups use to keep a computed pixel inside its
// image: the ground's colour and material maps and the terrain's own grids.
#pragma once

// low when aValue < aLow, else aHigh when aHigh < aValue, else aValue.
inline int KC_Clamp(int aValue, int aLow, int aHigh)
{
  if (aValue < aLow)
    return aLow;
  if (aHigh < aValue)
    return aHigh;
  return aValue;
}
