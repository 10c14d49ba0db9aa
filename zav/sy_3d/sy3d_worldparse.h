// Small pieces of the world's commands and renders that read outside text or
// lay out screen areas: the "GrassLoad" argument line and the projection
// offset of one tile of a large screenshot. The world's commands and the
// offline renders call them.
#pragma once

#include "kc_staticstring.h"

struct SY3D_GrassLoadArgs
{
  KC_StaticString<256> myWeightMap, myGrassTexture, myGroundColor, myFadeTexture;
  int myBladeQuads = 0;
  float myWidth = 0.0f, myHeight = 0.0f, myFadeDistance = 0.0f;
  int myRed = 0, myGreen = 0, myBlue = 0;
};

// "%s %s %s %s BLADES(%d) SIZE(%f,%f) FADE(%f) (%d,%d,%d)" of the upper-cased
// argument, each file name at most 255 characters (a longer one fails the
// line). True when all eleven fields parse.
bool SY3D_ParseGrassLoad(const char* anArgument, SY3D_GrassLoadArgs& anOut);

// The usage reply of a "GrassLoad" line that does not parse.
extern const char* const SY3D_GRASSLOAD_USAGE;

// The projection offset of tile (row, column) of a screenshot of scale
// tiles a side: ((column - (scale - 1) / 2) x -2, (row - (scale - 1) / 2) x 2),
// with a real division so that even scales centre between two tiles.
void SY3D_GetTileOffset(int aRow, int aColumn, int aScale, float& anX, float& aY);
