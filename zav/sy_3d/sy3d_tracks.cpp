#include "sy3d_tracks.h"

#include "kc_assert.h"
#include "kr_view.h"
#include "sy3d_world.h"

#include <algorithm>

SY3D_Tracks* SY3D_Tracks::ourInstance = nullptr;
int SY3D_Tracks::ourMaxLength = 100;

namespace
{
  const int MAX_TEXTURE_PAIRS = 4;
}

// A track and its group; the container creates neither, so a track that
// reaches DestroyTrack can only be one whose group already let it go.
class SY3D_TrackGroup
{
public:
  ~SY3D_TrackGroup() { KC_ASSERT(myTracks.Count() == 0); }
  KC_GrowingArray<SY3D_Track*> myTracks{64, 64};
};

class SY3D_Track
{
public:
  SY3D_TrackGroup* myGroup = nullptr;
};

SY3D_Tracks::SY3D_Tracks()
  : myGroups(0, 4), myView(new KR_View(nullptr)),
    myNumTexturePairs(std::min(SY3D_World::ourGpuCount, MAX_TEXTURE_PAIRS)), myCurrentPair(0)
{
  ourInstance = this;
}

SY3D_Tracks::~SY3D_Tracks()
{
  for (int i = 0; i < myGroups.Count(); ++i)
    delete myGroups[i];
  myGroups.RemoveAll();
  if (ourInstance == this)
    ourInstance = nullptr;
  delete myView;
}

SY3D_Track* SY3D_Tracks::CreateTrack(KR_MainObject*, float, const char*, bool, int)
{
  return nullptr;
}

void SY3D_Tracks::DestroyTrack(SY3D_Track* aTrack)
{
  if (!aTrack)
    return;
  if (aTrack->myGroup)
    aTrack->myGroup->myTracks.RemoveCyclic(aTrack);
  delete aTrack;
}
