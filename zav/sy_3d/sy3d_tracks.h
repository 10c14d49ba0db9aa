// The 3D world's container of unit tracks. It keeps the interface and life
// of the container that the world calls (a track per unit that names a track
// texture, the "Render tracks" step), but lays no tracks: every request
// yields none and drawing does nothing.
#pragma once

#include "kc_growingarray.h"

class KR_MainObject;
class KR_View;
class SY3D_Track;
class SY3D_TrackGroup;

class SY3D_Tracks
{
public:
  SY3D_Tracks();
  ~SY3D_Tracks();
  SY3D_Tracks(const SY3D_Tracks&) = delete;
  SY3D_Tracks& operator=(const SY3D_Tracks&) = delete;

  static SY3D_Tracks* GetInstance() { return ourInstance; }

  bool Init() { return true; }
  // Always null: no track is laid.
  SY3D_Track* CreateTrack(KR_MainObject* aModelInstance, float aWidth, const char* aTextureName, bool aFlag,
                          int aLength);
  // Takes a track out of its group and deletes it; null is ignored.
  void DestroyTrack(SY3D_Track* aTrack);
  void Render() {}

  int GetNumGroups() const { return myGroups.Count(); }
  // The process-wide track length ("TracksMaxLength", 100): it sizes the
  // strips and, with the world's track option, a unit's segments.
  static int ourMaxLength;
  int GetNumTexturePairs() const { return myNumTexturePairs; }

private:
  KC_GrowingArray<SY3D_TrackGroup*> myGroups;
  KR_View* myView;
  int myNumTexturePairs;
  int myCurrentPair;

  static SY3D_Tracks* ourInstance;
};
