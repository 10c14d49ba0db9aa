// What the ground does to tracks, per terrain material: the crud colour and
// buildup a track picks up there and the bump and diffuse strengths of the
// track-type texture, read from the render files' "myUnitTracksTerrainData"
// document. The ground material under a point comes from the client layer.
#pragma once

#include "kc_hashmap.h"
#include "kc_string.h"
#include "kc_vector3f.h"

#include <cstdint>

class Zek;

struct SY3D_TrackTerrainType
{
  float myBumpIntensity;
  float myDiffuseIntensity;
  float myCrudBuildup;
  float myCrudColor[3];
  KC_String myMaterial;
};

class SY3D_TrackTerrainData
{
public:
  // The ground material value under (x, z); installed by the client layer.
  typedef int (*MaterialLookup)(float anX, float aZ);

  // Made and loaded on the first call.
  static SY3D_TrackTerrainData* GetInstance();
  static void Destroy();
  static MaterialLookup ourMaterialLookup;
  // The process-wide length of tracks ("TracksMaxLength").
  static int ourTracksMaxLength;

  // From the render files' document; false (logged) when it is missing:
  // no tracks are then made.
  bool Load();
  // From one document, whose name is given for the messages.
  bool Load(const Zek& aDocument);
  void Reload();
  void Clear(bool aShrinkFlag);
  bool IsLoaded() const { return myLoadedFlag; }

  // The type of the ground under a point; the default type on a miss (null
  // when the file named none).
  const SY3D_TrackTerrainType* GetTerrainType(const KC_Vector3f& aPosition) const;
  const SY3D_TrackTerrainType* Find(int aKey) const;
  const SY3D_TrackTerrainType* GetDefaultType() const { return myDefaultType; }
  int GetNumTypes() const { return myTypes.Count(); }

  ~SY3D_TrackTerrainData();

private:
  SY3D_TrackTerrainData();
  SY3D_TrackTerrainData(const SY3D_TrackTerrainData&) = delete;
  SY3D_TrackTerrainData& operator=(const SY3D_TrackTerrainData&) = delete;
  static bool RebuildTrackTexCommand(char* aBuffer);
  static bool ReloadTrackParamsCommand(char* aBuffer);

  KC_HashMap<int, SY3D_TrackTerrainType*> myTypes{7};
  SY3D_TrackTerrainType* myDefaultType = nullptr;
  bool myLoadedFlag = false;

  static SY3D_TrackTerrainData* ourInstance;
};
