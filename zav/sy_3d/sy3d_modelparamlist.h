// What a creator tells the world's factories about a unit or prop to make:
// its model, texture suffix, shadow file, tracks, coloured emitters, object
// type and road layer selector. Filled by hand or from a unit's visual rep.
#pragma once

#include "kc_staticstring.h"

class Zek;

struct SY3D_ModelParamList
{
  enum { MAX_COLORED_EMITTERS = 16 };

  SY3D_ModelParamList() { Reset(); }
  ~SY3D_ModelParamList() { ClearEmitters(); }
  SY3D_ModelParamList(const SY3D_ModelParamList&) = delete;
  SY3D_ModelParamList& operator=(const SY3D_ModelParamList&) = delete;

  // Pointers, counts and width 0; the road selector -1.
  void Reset();
  // The same for an explosion prop (object type 10).
  void ResetForExplosion();
  void ClearEmitters();
  // A list filled by hand takes a shadow: the file (the light type and the
  // flag are not used), and the list counts as made from a visual model.
  void SetShadowFile(const char* aLightType, const char* aShadowFile, int aFlag);
  // A prop type's visual model record: "myVisualModel", "myAlternativeTexture",
  // "myShadowModel" and "myDecalLodNumber"; no tracks, no coloured emitters.
  // The texts stay in the record.
  void FillFromVisualModel(const Zek& aRecord);
  // A unit type's visual rep record: "myModelName", "myAlternativeTexture",
  // "myShadowFile", "myDecalLodNumber", "myTracksTexture", "myTracksWidth"
  // and at most 16 of "myColoredParticleEmitters". The texts stay in the record.
  void FillFromUnitRep(const Zek& aRecord);

  const char* myModelName;
  int myFromVisualModel;
  const char* myTextureSuffix;
  const char* myShadowFile;
  int myDecalLodNumber;
  const char* myTracksTexture;
  float myTracksWidth;
  KC_StaticString<128> myColoredEmitters[MAX_COLORED_EMITTERS];
  unsigned myNumColoredEmitters;
  int myObjectType;
  int myZAVSpecialMeshVariable1;
};
