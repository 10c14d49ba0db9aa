// The "GrassLoad" argument line, screenshot tile offsets and distortion
// rectangles.
#include "sy3d_worldparse.h"

#include <cctype>
#include <cstdio>
#include <cstring>

const char* const SY3D_GRASSLOAD_USAGE =
  "usage: CreateGrass weightmapFilename.tga grassTexture.dds, groundColor.dds fadeTexture.dds 4.0 2.0 100.0 (0,0,0)";

bool SY3D_ParseGrassLoad(const char* anArgument, SY3D_GrassLoadArgs& anOut)
{
  anOut = SY3D_GrassLoadArgs();
  if (!anArgument)
    return false;
  char locUpper[2048];
  size_t locLength = strlen(anArgument);
  if (locLength >= sizeof(locUpper))
    return false;
  for (size_t i = 0; i <= locLength; ++i)
    locUpper[i] = char(toupper((unsigned char)anArgument[i]));
  // One byte more than a name may hold: a name that fills it was too long.
  char locNames[4][257];
  int locConsumed = 0;
  const int locRead = sscanf(locUpper, "%256s %256s %256s %256s BLADES(%d) SIZE(%f,%f) FADE(%f) (%d,%d,%d)%n",
                             locNames[0], locNames[1], locNames[2], locNames[3], &anOut.myBladeQuads, &anOut.myWidth,
                             &anOut.myHeight, &anOut.myFadeDistance, &anOut.myRed, &anOut.myGreen, &anOut.myBlue,
                             &locConsumed);
  if (locRead != 11)
    return false;
  for (const char* locName : locNames)
    if (strlen(locName) > 255)
      return false;
  anOut.myWeightMap = locNames[0];
  anOut.myGrassTexture = locNames[1];
  anOut.myGroundColor = locNames[2];
  anOut.myFadeTexture = locNames[3];
  return true;
}

void SY3D_GetTileOffset(int aRow, int aColumn, int aScale, float& anX, float& aY)
{
  const float locMiddle = float(aScale - 1) / 2.0f;
  anX = (float(aColumn) - locMiddle) * -2.0f;
  aY = (float(aRow) - locMiddle) * 2.0f;
}

namespace
{
  long long locArea(const SY3D_DistortionRect& r)
  {
    return (long long)(r.myX1 - r.myX0) * (long long)(r.myY1 - r.myY0);
  }

  bool locContains(const SY3D_DistortionRect& anOuter, const SY3D_DistortionRect& anInner)
  {
    return anOuter.myX0 <= anInner.myX0 && anOuter.myY0 <= anInner.myY0 && anOuter.myX1 >= anInner.myX1 &&
           anOuter.myY1 >= anInner.myY1;
  }
}

void SY3D_AddDistortionRect(KC_GrowingArray<SY3D_DistortionRect>& someRects, SY3D_DistortionRect aRect, int aWidth,
                            int aHeight)
{
  SY3D_DistortionRect r = aRect;
  r.myX0 = r.myX0 < 0 ? 0 : r.myX0;
  r.myY0 = r.myY0 < 0 ? 0 : r.myY0;
  r.myX1 = r.myX1 > aWidth ? aWidth : r.myX1;
  r.myY1 = r.myY1 > aHeight ? aHeight : r.myY1;
  if (r.myX0 >= r.myX1 || r.myY0 >= r.myY1)
    return;
  for (int i = someRects.Count() - 1; i >= 0; --i)
    if (locContains(someRects[i], r))
      return;
  for (int i = someRects.Count() - 1; i >= 0; --i)
    if (locContains(r, someRects[i]))
      someRects.RemoveCyclicAtIndex(i);
  for (int i = someRects.Count() - 1; i >= 0; --i)
  {
    if (i >= someRects.Count())
      continue;
    const SY3D_DistortionRect& s = someRects[i];
    const bool locOverlap = !(r.myX1 <= s.myX0 || s.myX1 <= r.myX0 || r.myY1 <= s.myY0 || s.myY1 <= r.myY0);
    const SY3D_DistortionRect u = {r.myX0 < s.myX0 ? r.myX0 : s.myX0, r.myY0 < s.myY0 ? r.myY0 : s.myY0,
                                   r.myX1 > s.myX1 ? r.myX1 : s.myX1, r.myY1 > s.myY1 ? r.myY1 : s.myY1};
    if (locOverlap || locArea(u) < locArea(s) + locArea(r) + 40000)
    {
      r = u;
      someRects.RemoveCyclicAtIndex(i);
    }
  }
  someRects.Add(r);
}
