// The smoothing filter and the normalisation the generators share: a
// one-pole low-pass run along every row and column in both directions, and
// the stretch of a float field to [0, 1].
#pragma once

class HeightFieldFilter
{
public:
  // Replaces every value after the first of aCount floats spaced aStride
  // apart (aStride may be negative) by k (the new value before it) +
  // (1 - k) itself.
  static void FilterBand(float* aBand, int aStride, int aCount, float aStrength);
  // On an n x n field: every row left to right, every row right to left,
  // every column top to bottom, every column bottom to top.
  static void FilterHeightField(float* aField, int aSize, float aStrength);
};

// Maps every value v to (v - min) / (max - min); false (values untouched)
// when the field is flat.
bool NormalizeHeightField(float* aField, int aWidth, int aHeight);
