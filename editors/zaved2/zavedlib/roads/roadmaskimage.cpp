/*
 * Samples a map-wide image at a world position with bilinear blending, and turns shading factors
 * into colour bytes.
 */
#include "roadmaskimage.h"

#include "kc_image.h"

float RoadMaskSample(const KC_Image& anImage, float anX, float aZ)
{
  const int w = int(anImage.GetWidth());
  const int h = int(anImage.GetHeight());
  if (w <= 0 || h <= 0)
    return 255.0f;
  // With w = 513, x = 0 gives column 512, x = 768 column 256 and x = 1536 column 0.
  float u = (float(w - 1)) - anX * float(w - 1) / 1536.0f;
  float v = aZ * float(h - 1) / 1536.0f;
  u = u < 0.0f ? 0.0f : (u > float(w - 1) ? float(w - 1) : u);
  v = v < 0.0f ? 0.0f : (v > float(h - 1) ? float(h - 1) : v);
  const int x0 = int(u);
  const int y0 = int(v);
  // On the last column or row the neighbour is the pixel itself, so no read leaves the image.
  const int x1 = x0 + 1 < w ? x0 + 1 : x0;
  const int y1 = y0 + 1 < h ? y0 + 1 : y0;
  const float fx = u - float(x0);
  const float fy = v - float(y0);
  auto p = [&](int x, int y) { return float(anImage.GetPixelByte(unsigned(x), unsigned(y))); };
  return (p(x0, y0) * (1.0f - fx) + p(x1, y0) * fx) * (1.0f - fy) + (p(x0, y1) * (1.0f - fx) + p(x1, y1) * fx) * fy;
}

uint32_t RoadColourByte(float aValue)
{
  const float c = aValue < 0.0f ? 0.0f : (aValue > 1.0f ? 1.0f : aValue);
  return uint32_t(c * 255.0f + 0.5f);
}
