// The "GrassLoad" argument line and screenshot tile offsets.
#include "sy3d_worldparse.h"

#include <cctype>
#include <cstdio>
#include <cstring>

const char* const SY3D_GRASSLOAD_USAGE =
  "usage: CreateGrass weightmapFilename.tga grassTexture.dds, groundColor.dds fadeTexture.dds 4.0 2.0 100.0 (0,0,0)";

// Fails for a line of 2048 characters or more. After a false return anOut can already hold some of
// the numbers, while its four names stay as reset; use it only after true.
bool SY3D_ParseGrassLoad(const char* anArgument, SY3D_GrassLoadArgs& anOut)
{
  anOut = SY3D_GrassLoadArgs();
  if (!anArgument)
    return false;
  char locUpper[2048];
  size_t locLength = strlen(anArgument);
  if (locLength >= sizeof(locUpper))
    return false;
  // The loop also copies the terminating zero. The cast matters because toupper is undefined for
  // negative char values.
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
  // Scale 2 has its middle at 0.5, so columns 0 and 1 give x offsets 1 and -1, and rows 0 and 1
  // give y offsets -1 and 1.
  const float locMiddle = float(aScale - 1) / 2.0f;
  anX = (float(aColumn) - locMiddle) * -2.0f;
  aY = (float(aRow) - locMiddle) * 2.0f;
}
