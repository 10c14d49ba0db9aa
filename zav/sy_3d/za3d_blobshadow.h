// Blob shadows: a small textured grid laid under an object and drawn with a
// blob surface. The manager queues the visible parts each frame in a render
// cache, chained per surface group, and draws each group with one indexed
// draw, fading them out towards the end of the blob distance. No file makes
// blob templates: whoever sets them up builds templates, instances and
// groups by direct calls.
#pragma once

#include "za3d_shadow.h"

class KR_SurfaceInstance;

// One surface and this frame's chain of cache items drawn with it.
struct ZA3D_BlobShadowGroup
{
  explicit ZA3D_BlobShadowGroup(KR_SurfaceInstance* aSurface) : mySurface(aSurface) {}
  ~ZA3D_BlobShadowGroup();
  ZA3D_BlobShadowGroup(const ZA3D_BlobShadowGroup&) = delete;
  ZA3D_BlobShadowGroup& operator=(const ZA3D_BlobShadowGroup&) = delete;
  KR_SurfaceInstance* mySurface; // owned
  int myFirstItem = -1;          // newest cache item of the chain, -1: none
  int myVertexTotal = 0;
  int myIndexTotal = 0;
};

class ZA3D_ShadowBlobInstance;

struct ZA3D_BlobRenderCacheItem
{
  float myDistance;
  int myPart;
  ZA3D_ShadowBlobInstance* myInstance;
  int myNext; // the next item of the chain, -1: none
};

// Type 1: the part count and, per part, the group that draws it.
class ZA3D_ShadowBlobTemplate : public ZA3D_ShadowTemplate
{
public:
  ZA3D_ShadowBlobTemplate();
  // Blob shadows have no file format: false, logged.
  bool Load(const uint8_t* someData, uint32_t aSize, int aVersion, const char* aModelName) override;
  ZA3D_ShadowInstance* CreateInstance(KR_MainObject* aModel) override;
  int GetNumParts() const { return myPartGroups.Count(); }
  KC_GrowingArray<int> myPartGroups{2, 4};
};

// Per part: a grid of columns x rows positions (row by row) and its indices.
class ZA3D_ShadowBlobInstance : public ZA3D_ShadowInstance
{
public:
  struct Part
  {
    KC_GrowingArray<KC_Vector3f> myPositions{0, 16};
    KC_GrowingArray<uint16_t> myIndices{0, 32};
    int myColumns = 0;
    int myRows = 0;
  };
  ZA3D_ShadowBlobInstance(KR_MainObject* aModel, ZA3D_ShadowBlobTemplate* aTemplate);
  ~ZA3D_ShadowBlobInstance() override;
  // The parts are the creator's; there is nothing to rebuild.
  void BuildVolumes(int aBone) override { (void)aBone; }
  ZA3D_ShadowBlobTemplate* GetBlobTemplate() const { return static_cast<ZA3D_ShadowBlobTemplate*>(myTemplate); }
  Part* myParts;
  int myNumParts;
};

// Position, colour, texture coordinates.
struct ZA3D_BlobVertex
{
  float myX, myY, myZ;
  uint32_t myColor;
  float myU, myV;
};
static_assert(sizeof(ZA3D_BlobVertex) == 24, "the blob vertex format");
