/*
 * Sets up and tears down the container of track groups and the resources of the beaten-down grass
 * pass, reachable through one static pointer. It deletes its groups, view, shader and the surfaces
 * it made itself, while a constant block or surface handed in is only borrowed. CreateTrack yields
 * null, so callers must cope with a unit that has no track.
 */
#include "sy3d_tracks.h"

#include "kc_assert.h"
#include "kr_surfacehooks.h"
#include "kr_texture.h"
#include "sy3d_track.h"
#include "sy3d_trackterraindata.h"
#include "kr_view.h"
#include "sy3d_world.h"

#include <algorithm>

SY3D_Tracks* SY3D_Tracks::ourInstance = nullptr;

namespace
{
  const int MAX_TEXTURE_PAIRS = 4;
}

SY3D_Tracks::SY3D_Tracks()
  : myGroups(0, 4), myView(new KR_View(nullptr)),
    myNumTexturePairs(std::min(SY3D_World::ourGpuCount, MAX_TEXTURE_PAIRS)), myCurrentPair(0),
    myCameraPosition(1e30f, 1e30f, 1e30f)
{
  for (KC_Vector3f& locPosition : myPairPositions)
    locPosition = myCameraPosition;
  ourInstance = this;
}

SY3D_Tracks::~SY3D_Tracks()
{
  // Each group asserts that it is empty, so tracks have to be destroyed before the container.
  for (int i = myGroups.Count() - 1; i >= 0; --i)
    delete myGroups[i];
  myGroups.RemoveAll();
  for (auto& locPair : myBeatdownTextures)
    for (KR_Texture*& locTexture : locPair)
    {
      if (locTexture)
        locTexture->Release();
      locTexture = nullptr;
    }
  // The constant block may be the shader itself; the alias goes before the object does.
  if (myShaderConstants == myBeatdownVertexShader)
    myShaderConstants = nullptr;
  delete myBeatdownVertexShader;
  myBeatdownVertexShader = nullptr;
  ReleaseOwnedSurfaces();
  if (ourInstance == this)
    ourInstance = nullptr;
  delete myView;
}

SY3D_Track* SY3D_Tracks::CreateTrack(KR_MainObject*, float, const char*, bool, int)
{
  return nullptr;
}

bool SY3D_Tracks::CanMakeTracks() const
{
  const SY3D_TrackTerrainData* locData = SY3D_TrackTerrainData::GetInstance();
  return locData && locData->IsLoaded();
}

void SY3D_Tracks::DestroyTrack(SY3D_Track* aTrack)
{
  if (!aTrack)
    return;
  // Leaving the group first keeps it from listing a deleted track.
  if (aTrack->myGroup)
    aTrack->myGroup->myTracks.RemoveCyclic(aTrack);
  delete aTrack;
}

void SY3D_Tracks::ReleaseOwnedSurfaces()
{
  KR_SurfaceHooks& locHooks = KR_SurfaceHooks::Get();
  for (KR_SurfaceInstance*& locOwned : myOwnedSurfaces)
  {
    if (!locOwned)
      continue;
    if (myStripSurface == locOwned)
      myStripSurface = nullptr;
    if (myCopySurface == locOwned)
      myCopySurface = nullptr;
    if (locHooks.myDestroyInstance)
      locHooks.myDestroyInstance(locOwned);
    locOwned = nullptr;
  }
}
