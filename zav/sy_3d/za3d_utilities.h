// The map's grass description ("myGrassData"): grass types, each with a tint
// and a list of layers, read into one creation record per layer. The member
// readers take the compiled Zek form when one is given and the Velm text
// otherwise.
#pragma once

#include "kc_growingarray.h"
#include "kc_string.h"

#include <cstdint>

class VelmType;
class Zek;

// One grass layer as the map describes it; copied by value.
struct ZA3D_GrassCreateData
{
  enum { TEXT_SIZE = 256 };

  char myPerMapWeightmap[TEXT_SIZE] = {};
  char myGrassTexture[TEXT_SIZE] = {};
  char myPerMapGroundColormap[TEXT_SIZE] = {};
  char myFadeTexture[TEXT_SIZE] = {};
  char myPerMapGroundSpecWeightMap[TEXT_SIZE] = {};
  int32_t myNumBladeQuadsInTexture = 0;
  float myWidth = 0.0f;
  float myHeight = 0.0f;
  float myFadeDist = 0.0f;
  int32_t myColorTintR = 0, myColorTintG = 0, myColorTintB = 0;
  float myHeightFadeFactor = 1.0f;
  float myWeightThreshold = 0.0f;
  float myWindFactor = 1.0f;
};

// Each reader looks the member up in aZek only when it is given, otherwise in
// aVelm; a missing member writes the default and answers false, nothing given
// answers false and leaves the target alone. Nothing is logged.
bool ZA3D_ReadMemberInt(const char* aName, const Zek* aZek, VelmType* aVelm, int32_t& anOut, int32_t aDefault);
bool ZA3D_ReadMemberFloat(const char* aName, const Zek* aZek, VelmType* aVelm, float& anOut, float aDefault);
bool ZA3D_ReadMemberText(const char* aName, const Zek* aZek, VelmType* aVelm, char* anOut, int aCapacity,
                         const char* aDefault);

// aZek and aVelm both designate "myGrassData". aResult is emptied (its storage
// kept) and gets one record per layer of every type, in document order. A
// description without "myTypes", or a type without "myLayers", is reported
// and contributes nothing.
void ZA3D_ReadGrassTypes(const Zek* aZek, VelmType* aVelm, KC_GrowingArray<ZA3D_GrassCreateData>& aResult);
