// The tree type's geometry buffers: vertex images in the layouts the tree
// shaders read, filled from the tree kit, uploaded to the renderer's buffers
// (refilled after a device reset), the draws of branches, fronds and leaves,
// leaf rocking and the billboard vertices of one tree.
#include "za3d_speedtreewrapper.h"

#include "kc_debug.h"
#include "kr_indexbuffer.h"
#include "kr_render.h"
#include "kr_vertexbuffer.h"
#include "tk_tree.h"

#include <cmath>
#include <cstring>

namespace
{
  // Branch and frond vertex (52 bytes).
  enum
  {
    // Byte offsets into one vertex. The two wind weights add up to 1, and each field ends where
    // the next one starts.
    BRANCH_POSITION = 0,
    BRANCH_INV_WIND = 12,
    BRANCH_WIND = 16,
    BRANCH_BLEND = 20,
    BRANCH_NORMAL = 24,
    BRANCH_COLOUR = 36,
    BRANCH_UV = 40,
    BRANCH_GROUND = 48
  };
  // Catches a field added at the end without raising the size that the buffers are created with.
  static_assert(BRANCH_GROUND + 4 == ZA3D_TREE_BRANCH_VERTEX_SIZE);

  // Leaf vertex (56 bytes), one per card corner.
  enum
  {
    // The four corners of a card share centre, weights, size and mask; they differ in texture
    // coordinates, corner index and the height in the colour's alpha.
    LEAF_CENTRE = 0,
    LEAF_INV_WIND = 12,
    LEAF_WIND = 16,
    LEAF_BLEND = 20,
    LEAF_COLOUR = 24,
    LEAF_UV = 28,
    LEAF_CORNER_INDEX = 36,
    LEAF_SIZE = 40,
    LEAF_CENTRE_INDEX = 44,
    LEAF_ZERO = 48,
    LEAF_LOD_MASK = 52
  };
  static_assert(LEAF_LOD_MASK + 4 == ZA3D_TREE_LEAF_VERTEX_SIZE);

  // The first leaf corner constant and the one that holds the tree centre.
  const int locFirstCornerConstant = 7;
  const float locCentreConstant = 6.0f;
  // One colour channel per level, so that a draw can weight each level by itself. Level 3 reuses
  // the red of level 0; the channel table in RenderLeaves has to match.
  const uint32_t locLodMasks[4] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFF0000u};

  void locPut(uint8_t* aVertex, int anOffset, const void* aValue, size_t aSize) { memcpy(aVertex + anOffset, aValue, aSize); }
  void locPutFloat(uint8_t* aVertex, int anOffset, float aValue) { locPut(aVertex, anOffset, &aValue, 4); }
  void locPutU32(uint8_t* aVertex, int anOffset, uint32_t aValue) { locPut(aVertex, anOffset, &aValue, 4); }

  // Cuts off rather than rounds: 0.5 gives 127, and only 1 or more gives 255.
  uint32_t locByte(float aValue)
  {
    // NaN and negatives give 0.
    if (!(aValue > 0.0f))
      return 0;
    float locScaled = (aValue < 0.0f ? 0.0f : aValue > 1.0f ? 1.0f : aValue) * 255.0f;
    return (uint32_t)locScaled;
  }

  // Both forms fill the same 4 bytes, so the vertex layout keeps its offsets whichever one is in
  // use.
  void locPutBlendIndices(uint8_t* aVertex, int anOffset)
  {
    if (ZA3D_SpeedTreeShared::Get().myUByte4Flag)
    {
      // Four unsigned bytes: 0 and 3 in the first two; the last two are not written.
      aVertex[anOffset] = 0;
      aVertex[anOffset + 1] = 3;
    }
    else
    {
      const uint16_t locIndices[2] = {0, 3};
      locPut(aVertex, anOffset, locIndices, 4);
    }
  }

  // False means a failed lock and is worth another try. A missing buffer or renderer counts as
  // success, since there is nothing to fill. someBytes must not hold more than aVertexCount
  // vertices, as its whole length is copied.
  bool locUploadVertices(KR_VertexBuffer* aBuffer, const KC_GrowingArray<uint8_t>& someBytes, int aVertexCount)
  {
    KR_Render* locRender = KR_Render::GetInstance();
    if (!aBuffer || !locRender)
      return true;
    void* locTarget = nullptr;
    if (!locRender->LockVertexBuffer(aBuffer, &locTarget, 0, aVertexCount, 0) || !locTarget)
      return false;
    memcpy(locTarget, someBytes.GetBuffer(), (size_t)someBytes.Count());
    locRender->UnlockVertexBuffer(aBuffer);
    return true;
  }

  // Same results as for vertices: only a failed lock gives false. The buffer must have been
  // created for at least as many 16-bit indices as the array holds.
  bool locUploadIndices(KR_IndexBuffer* aBuffer, const KC_GrowingArray<uint16_t>& someIndices)
  {
    KR_Render* locRender = KR_Render::GetInstance();
    if (!aBuffer || !locRender)
      return true;
    void* locTarget = nullptr;
    if (!locRender->LockIndexBuffer(aBuffer, &locTarget, 0, someIndices.Count()) || !locTarget)
      return false;
    memcpy(locTarget, someIndices.GetBuffer(), sizeof(uint16_t) * (size_t)someIndices.Count());
    locRender->UnlockIndexBuffer(aBuffer);
    return true;
  }

  // The refill callbacks only mark the type; the next draw refills.
  bool locMarkVertexRefill(KR_VertexBuffer*, void* aUserData)
  {
    // The pointer was stored when the buffer was created, so the tree type must live as long as
    // its buffers.
    static_cast<ZA3D_SpeedTreeTemplateData*>(aUserData)->myNeedsRefillFlag = true;
    return true;
  }

  bool locMarkIndexRefill(KR_IndexBuffer*, void* aUserData)
  {
    static_cast<ZA3D_SpeedTreeTemplateData*>(aUserData)->myNeedsRefillFlag = true;
    return true;
  }

  // Returns null without a renderer; the uploads accept that. Memory is counted only for a buffer
  // that was really created.
  KR_VertexBuffer* locCreateVertexBuffer(int aCount, int aSize, ZA3D_SpeedTreeTemplateData* aData)
  {
    KR_Render* locRender = KR_Render::GetInstance();
    if (!locRender)
      return nullptr;
    KR_VertexBuffer* locBuffer = locRender->CreateVertexBuffer(aCount, aSize, 0, 0, 0);
    if (locBuffer)
    {
      locBuffer->myReloadCallback = locMarkVertexRefill;
      locBuffer->myReloadUserData = aData;
      ZA3D_SpeedTreeShared::Get().myGpuBytes += (int64_t)aCount * aSize;
    }
    return locBuffer;
  }

  KR_IndexBuffer* locCreateIndexBuffer(int aCount, ZA3D_SpeedTreeTemplateData* aData)
  {
    KR_Render* locRender = KR_Render::GetInstance();
    if (!locRender)
      return nullptr;
    KR_IndexBuffer* locBuffer = locRender->CreateIndexBuffer(aCount, 0, 0, 0);
    if (locBuffer)
    {
      locBuffer->myReloadCallback = locMarkIndexRefill;
      locBuffer->myReloadUserData = aData;
      // Two bytes for each 16-bit index.
      ZA3D_SpeedTreeShared::Get().myGpuBytes += (int64_t)aCount * 2;
    }
    return locBuffer;
  }

  // The levels of a part that have a strip, stopping at the first without
  // one (a coarser level is then left out rather than drawn empty).
  void locCountLevels(TK_Tree* aKit, bool aFrondFlag, int& aLevels, KC_GrowingArray<int>& someLengths)
  {
    someLengths.RemoveAll();
    aLevels = 0;
    int locKitLevels = aFrondFlag ? aKit->GetNumFrondLodLevels() : aKit->GetNumBranchLodLevels();
    if (aFrondFlag && locKitLevels > ZA3D_TREE_MAX_FROND_LEVELS)
      locKitLevels = ZA3D_TREE_MAX_FROND_LEVELS;
    for (int i = 0; i < locKitLevels; ++i)
    {
      TK_Geometry locGeometry;
      // The part that is not wanted gets level -1.
      aKit->GetGeometry(locGeometry, aFrondFlag ? TK_PART_FRONDS : TK_PART_BRANCHES, aFrondFlag ? -1 : i, aFrondFlag ? i : -1);
      const TK_StripGeometry& locPart = aFrondFlag ? locGeometry.myFronds : locGeometry.myBranches;
      // A strip needs three indices for its first triangle.
      if (locPart.myStripLength <= 2)
      {
        // An empty level 0 is not reported: the tree simply has no such part.
        if (i > 0)
          KC_ERROR("Tree level %d of the %s has no strip; it and the coarser levels are left out", i,
                   aFrondFlag ? "fronds" : "branches");
        break;
      }
      someLengths.Add(locPart.myStripLength);
      ++aLevels;
    }
  }
}

// Can be called again at no cost, as the pointers are cleared and deleting null does nothing.
// Counts, strip lengths and leaf ranges are left as they are.
void ZA3D_SpeedTreeTemplateData::ReleaseBuffers()
{
  delete myBranchVertexBuffer;
  delete myBranchIndexBuffer;
  delete myFrondVertexBuffer;
  for (KR_IndexBuffer* locBuffer : myFrondIndexBuffers)
    delete locBuffer;
  delete myLeafVertexBuffer;
  delete myLeafIndexBuffer;
  myBranchVertexBuffer = nullptr;
  myBranchIndexBuffer = nullptr;
  myFrondVertexBuffer = nullptr;
  myFrondIndexBuffers.RemoveAll();
  myLeafVertexBuffer = nullptr;
  myLeafIndexBuffer = nullptr;
}

// ---- Point shades ----------------------------------------------------------------------------------

float ZA3D_SpeedTreeTemplateData::GetHeightFraction(float aY) const
{
  // A tree without height would divide by 0.
  float locHeight = myBoundsMax.y - myBoundsMin.y;
  if (locHeight == 0.0f)
    locHeight = 1.0f;
  return (aY - myBoundsMin.y) / locHeight;
}

// Grows with the square of the height, so the trunk stays put and the crown moves: 0.16 at the
// top, 0.04 half-way and 0 at the foot.
float ZA3D_SpeedTreeTemplateData::GetWindWeight(float aY) const
{
  const float locWeight = GetHeightFraction(aY) * 0.4f;
  return locWeight * locWeight;
}

// Darkens branches and fronds inside the crown: 1 at the lowest leaf centre, 0.25 half-way, 0 at
// the highest and 1 again outside that range. The leaf bounds must be known first, or each point
// gets 1.
float ZA3D_SpeedTreeTemplateData::GetInnerShade(float aY) const
{
  float locShade = 1.0f;
  const float locLeafHeight = myLeafBoundsMax.y - myLeafBoundsMin.y;
  if (myLeafBoundsFlag && locLeafHeight > 0.0f && aY >= myLeafBoundsMin.y && aY <= myLeafBoundsMax.y)
  {
    const float locInner = 1.0f - (aY - myLeafBoundsMin.y) / locLeafHeight;
    locShade = locInner * locInner;
  }
  const ZA3D_SpeedTreeShared& locShared = ZA3D_SpeedTreeShared::Get();
  // Squeezes the shade into the range from the minimum to 1: a minimum of 0.4 turns 0.25 into
  // 0.55.
  if (locShared.myLightingOverridesActiveFlag && locShared.myUseLightingOverridesFlag)
    locShade = (1.0f - locShared.myOverrideShadeMin) * locShade + locShared.myOverrideShadeMin;
  return locShade;
}

// Darkens the foot of the tree. Without overrides the shade rises from 0.1 at the ground to 1 at
// one unit above it; at half a unit it is 0.1 + 0.9 * 0.25 = 0.325.
float ZA3D_SpeedTreeTemplateData::GetGroundShade(float aY) const
{
  const ZA3D_SpeedTreeShared& locShared = ZA3D_SpeedTreeShared::Get();
  const bool locOverrides = locShared.myLightingOverridesActiveFlag && locShared.myUseLightingOverridesFlag;
  // The lower limit of 0.1 keeps an override of 0 from dividing by 0.
  const float H = locOverrides ? std::fmax(locShared.myOverrideGroundHeight, 0.1f) : 1.0f;
  // Above the height H the fraction stays at 1, so the rest of the tree is not darkened.
  const float locFraction = std::fmin(1.0f, (aY - myBoundsMin.y) / H);
  const float s = locFraction * locFraction;
  const float g = locOverrides ? locShared.myOverrideGroundMin : 0.1f;
  return g + (1.0f - g) * s;
}

// ---- Creation and refills --------------------------------------------------------------------------

bool ZA3D_SpeedTreeTemplateData::CreateGPUBuffers(ZA3D_SpeedTreeObject* aMaster)
{
  TK_Tree* locKit = aMaster ? aMaster->mySpeedTree : myKit;
  if (!locKit)
    return true;
  // Remembered for refills of trees whose master has no kit of its own.
  myKit = locKit;
  // The counts below are about to change, and buffers of the old sizes must not outlive them.
  ReleaseBuffers();
  locKit->SetLodLevel(1.0f);
  // At very low quality the counts of all three parts stay 0, and the draws of branches, fronds
  // and leaves return early on that.
  const bool locVeryLow = ZA3D_SpeedTreeShared::Get().myVeryLowQualityFlag;
  TK_Geometry locGeometry;
  locKit->GetGeometry(locGeometry, TK_PART_ALL, 0, 0, 0);

  myNumBranchVertices = 0;
  myNumBranchLevels = 0;
  myBranchStripLengths.RemoveAll();
  if (!locVeryLow && locGeometry.myBranches.myVertexCount > 0)
  {
    locCountLevels(locKit, false, myNumBranchLevels, myBranchStripLengths);
    // The vertex count is set only once a drawable level exists, so a count of 0 is enough to tell
    // that the part is missing.
    if (myNumBranchLevels > 0)
    {
      myNumBranchVertices = locGeometry.myBranches.myVertexCount;
      myBranchVertexBuffer = locCreateVertexBuffer(myNumBranchVertices, ZA3D_TREE_BRANCH_VERTEX_SIZE, this);
      // One strip serves all branch levels: a coarser level draws the first part of the strip of
      // level 0. Level 0 must therefore be the longest.
      myBranchIndexBuffer = locCreateIndexBuffer(myBranchStripLengths[0], this);
    }
  }

  myNumFrondVertices = 0;
  myNumFrondLevels = 0;
  myFrondStripLengths.RemoveAll();
  if (!locVeryLow && locGeometry.myFronds.myVertexCount > 0)
  {
    locCountLevels(locKit, true, myNumFrondLevels, myFrondStripLengths);
    if (myNumFrondLevels > 0)
    {
      myNumFrondVertices = locGeometry.myFronds.myVertexCount;
      myFrondVertexBuffer = locCreateVertexBuffer(myNumFrondVertices, ZA3D_TREE_BRANCH_VERTEX_SIZE, this);
      // Unlike the branches, each frond level has a strip and an index buffer of its own. An entry
      // may be null if the creation failed; it still takes its place, so that the index stays the
      // level.
      for (int i = 0; i < myNumFrondLevels; ++i)
        myFrondIndexBuffers.Add(locCreateIndexBuffer(myFrondStripLengths[i], this));
    }
  }

  myLeafNumLODs = locKit->GetNumLeafLodLevels();
  KC_ASSERT(myLeafNumLODs < 5);
  myNumLeaves = 0;
  // Cleared first, so that levels the loop below does not reach count as empty.
  for (ZA3D_SpeedTreeLeafRange& locRange : myLeafRanges)
    locRange = ZA3D_SpeedTreeLeafRange();
  if (!locVeryLow)
  {
    // The levels lie one behind the other in the same buffers. With 100 leaves in level 0 and 40
    // in level 1, level 1 starts at vertex 400 and index 600. RenderLeaves relies on this to draw
    // two neighbouring levels in one call.
    for (int j = 0; j < myLeafNumLODs && j < 4; ++j)
    {
      TK_Geometry locLeaves;
      locKit->GetGeometry(locLeaves, TK_PART_LEAVES, -1, -1, j);
      ZA3D_SpeedTreeLeafRange& locRange = myLeafRanges[j];
      locRange.myLeafCount = locLeaves.myLeaves.myLeafCount;
      locRange.myFirstVertex = myNumLeaves * 4;
      locRange.myVertexCount = locRange.myLeafCount * 4;
      locRange.myFirstIndex = myNumLeaves * 6;
      locRange.myIndexCount = locRange.myLeafCount * 6;
      myNumLeaves += locRange.myLeafCount;
    }
    // The limit holds for all levels together: 16383 leaves need 65532 vertices and fit, one more
    // does not. Then the tree goes without leaves, because its index values would wrap around.
    if (myNumLeaves * 4 > 65535)
    {
      KC_ERROR("The leaves of tree \"%s\" need %d vertices, more than 16-bit indices reach; they are left out",
               (const char*)myFilename, myNumLeaves * 4);
      myNumLeaves = 0;
      for (ZA3D_SpeedTreeLeafRange& locRange : myLeafRanges)
        locRange = ZA3D_SpeedTreeLeafRange();
    }
    if (myNumLeaves > 0)
    {
      myLeafVertexBuffer = locCreateVertexBuffer(myNumLeaves * 4, ZA3D_TREE_LEAF_VERTEX_SIZE, this);
      myLeafIndexBuffer = locCreateIndexBuffer(myNumLeaves * 6, this);
    }
  }
  myBuffersCreatedFlag = true;
  // The new buffers are still empty; this makes the first draw fill them.
  myNeedsRefillFlag = true;
  return true;
}

// Fills the vertex and index images from the kit and copies them to the renderer. It stops at the
// first failed lock and leaves the refill flag set, so the next attempt does all parts again from
// the start.
bool ZA3D_SpeedTreeTemplateData::UpdateGPUBuffersForTreeType(TK_Tree* aKit)
{
  if (!aKit)
    return false;
  if (myNumBranchVertices > 1)
  {
    TK_Geometry locGeometry;
    aKit->GetGeometry(locGeometry, TK_PART_BRANCHES, 0);
    myBranchIndexData.RemoveAll();
    // Takes the length measured at creation, because the index buffer has exactly that size.
    myBranchIndexData.Add(locGeometry.myBranches.myStrip, myBranchStripLengths[0]);
    if (!locUploadIndices(myBranchIndexBuffer, myBranchIndexData))
      return false;
    UpdateBranchesForTreeType(aKit);
    if (!locUploadVertices(myBranchVertexBuffer, myBranchVertexData, myNumBranchVertices))
      return false;
  }
  if (myNumFrondVertices > 1)
  {
    for (int i = 0; i < myNumFrondLevels; ++i)
    {
      TK_Geometry locGeometry;
      aKit->GetGeometry(locGeometry, TK_PART_FRONDS, -1, i);
      myFrondIndexData[i].RemoveAll();
      myFrondIndexData[i].Add(locGeometry.myFronds.myStrip, myFrondStripLengths[i]);
      // A null buffer passes here, as the upload treats it as nothing to do.
      if (i < myFrondIndexBuffers.Count() && !locUploadIndices(myFrondIndexBuffers[i], myFrondIndexData[i]))
        return false;
    }
    UpdateFrondsForTreeType(aKit);
    if (!locUploadVertices(myFrondVertexBuffer, myFrondVertexData, myNumFrondVertices))
      return false;
  }
  if (myNumLeaves > 0)
  {
    UpdateLeavesForTreeType(aKit);
    if (!locUploadVertices(myLeafVertexBuffer, myLeafVertexData, myNumLeaves * 4))
    {
      KC_ERROR("Failed to lock vertex buffer in ZA3D_SpeedTreeTemplateData::UpdateLeavesForTreeType");
      return false;
    }
    if (!locUploadIndices(myLeafIndexBuffer, myLeafIndexData))
    {
      KC_ERROR("Failed to lock index buffer in ZA3D_SpeedTreeTemplateData::UpdateLeavesForTreeType");
      return false;
    }
  }
  // Reached only when no upload has failed.
  myNeedsRefillFlag = false;
  return true;
}

// Writes the 52-byte vertices of branches or fronds.
static void locWriteStripVertices(const ZA3D_SpeedTreeTemplateData& aData, const TK_StripGeometry& aPart,
                                  KC_GrowingArray<uint8_t>& someBytes)
{
  // Start empty and fill with zeros: the array is reused at each refill, and locPutBlendIndices
  // may leave two of its bytes unwritten.
  someBytes.RemoveAll();
  if (aPart.myVertexCount <= 0)
    return;
  someBytes.Add((uint8_t)0, aPart.myVertexCount * ZA3D_TREE_BRANCH_VERTEX_SIZE);
  for (int i = 0; i < aPart.myVertexCount; ++i)
  {
    // The offset is widened before the multiplication, and the pointer is taken only after the
    // array has reached its full size.
    uint8_t* locVertex = someBytes.GetBuffer() + (size_t)i * ZA3D_TREE_BRANCH_VERTEX_SIZE;
    const float* locPosition = aPart.myPositions + 3 * i;
    const float y = locPosition[1];
    const float locWind = aData.GetWindWeight(y);
    locPut(locVertex, BRANCH_POSITION, locPosition, 12);
    // The two weights belong to the standing and the bent transform and must add up to 1, or the
    // vertex would be scaled.
    locPutFloat(locVertex, BRANCH_INV_WIND, 1.0f - locWind);
    locPutFloat(locVertex, BRANCH_WIND, locWind);
    locPutBlendIndices(locVertex, BRANCH_BLEND);
    locPut(locVertex, BRANCH_NORMAL, aPart.myNormals + 3 * i, 12);
    const uint32_t locInner = locByte(aData.GetInnerShade(y));
    // Alpha holds the height and the three colour bytes hold the inner shade. Half-way up with a
    // shade of 0.25 this is 0x7F3F3F3F.
    locPutU32(locVertex, BRANCH_COLOUR, locByte(aData.GetHeightFraction(y)) << 24 | locInner << 16 | locInner << 8 | locInner);
    locPut(locVertex, BRANCH_UV, aPart.myTexCoords + 2 * i, 8);
    const uint32_t locGround = locByte(aData.GetGroundShade(y));
    // The alpha byte stays 0. A vertex at the foot with the default shade of 0.1 gets 0x00191919.
    locPutU32(locVertex, BRANCH_GROUND, locGround << 16 | locGround << 8 | locGround);
  }
}

void ZA3D_SpeedTreeTemplateData::UpdateBranchesForTreeType(TK_Tree* aKit)
{
  // GetInnerShade reads the leaf bounds, so they have to exist before the vertices are written.
  if (!myLeafBoundsFlag)
    ComputeLeafBounds(aKit);
  TK_Geometry locGeometry;
  // The vertices of level 0 are used by the coarser levels too, as they differ only in how much of
  // the strip is drawn.
  aKit->GetGeometry(locGeometry, TK_PART_BRANCHES, 0);
  locWriteStripVertices(*this, locGeometry.myBranches, myBranchVertexData);
}

void ZA3D_SpeedTreeTemplateData::UpdateFrondsForTreeType(TK_Tree* aKit)
{
  // Needed here as well, since a tree can have fronds and no branches.
  if (!myLeafBoundsFlag)
    ComputeLeafBounds(aKit);
  TK_Geometry locGeometry;
  aKit->GetGeometry(locGeometry, TK_PART_FRONDS, -1, 0);
  locWriteStripVertices(*this, locGeometry.myFronds, myFrondVertexData);
}

// Builds the corner table and the leaf images in memory. Corner positions are not in the vertices:
// each vertex stores the index of a shader constant, and RockLeaves uploads the constants.
void ZA3D_SpeedTreeTemplateData::UpdateLeavesForTreeType(TK_Tree* aKit)
{
  ZA3D_SpeedTreeShared& locShared = ZA3D_SpeedTreeShared::Get();
  // The view is set to a fixed one, from the origin along +z, before the billboard table is read,
  // so that the corners do not depend on where the game camera happens to be.
  if (locShared.myHost)
    locShared.myHost->SetCamera(KC_Vector3f(0.0f, 0.0f, 0.0f), KC_Vector3f(0.0f, 0.0f, 1.0f));
  int locFloats = 0;
  const float* locTable = aKit->GetLeafBillboardTable(locFloats);
  myLeafCornerTable.RemoveAll();
  // Four floats per corner; an incomplete group at the end is dropped, and the fourth value is
  // replaced by 1.
  for (int i = 0; i + 3 < locFloats; i += 4)
    myLeafCornerTable.Add(KC_Vector4f(locTable[i], locTable[i + 1], locTable[i + 2], 1.0f));
  // One entry more than there are corners, for the tree centre in front.
  if (myRockedLeafTable.Count() != myLeafCornerTable.Count() + 1)
    myRockedLeafTable.SetCount(myLeafCornerTable.Count() + 1);
  if (!myLeafBoundsFlag)
    ComputeLeafBounds(aKit);

  const float* locSizes = aKit->GetLeafLodSizeAdjustments();
  // Four corners make one leaf card.
  const int locClusters = myLeafCornerTable.Count() / 4;
  myLeafVertexData.RemoveAll();
  myLeafIndexData.RemoveAll();
  // The corner table above is wanted even for a tree without leaves; the vertex images are not.
  if (myNumLeaves <= 0)
    return;
  // All levels are allocated at once, so locLeaf can run on from one level to the next.
  myLeafVertexData.Add((uint8_t)0, myNumLeaves * 4 * ZA3D_TREE_LEAF_VERTEX_SIZE);
  int locLeaf = 0;
  for (int j = 0; j < myLeafNumLODs && j < 4; ++j)
  {
    TK_Geometry locGeometry;
    aKit->GetGeometry(locGeometry, TK_PART_LEAVES, -1, -1, j);
    const TK_LeafGeometry& locLeaves = locGeometry.myLeaves;
    const float locSize = locSizes ? locSizes[j] : 1.0f;
    // The smaller count keeps the writes inside an array that was sized from the counts taken at
    // creation.
    const int locCount = locLeaves.myLeafCount < myLeafRanges[j].myLeafCount ? locLeaves.myLeafCount : myLeafRanges[j].myLeafCount;
    for (int i = 0; i < locCount; ++i, ++locLeaf)
    {
      const float* locCentre = locLeaves.myCentres + 3 * i;
      int locCluster = locLeaves.myClusters[i];
      // A cluster without corners in the table would point at constants beyond it, so the first
      // card is used.
      if (locCluster >= locClusters)
        locCluster = 0;
      // Taken at the centre, so the four corners get the same weight and the card is moved without
      // being stretched.
      const float locWind = GetWindWeight(locCentre[1]);
      for (int locCorner = 0; locCorner < 4; ++locCorner)
      {
        uint8_t* locVertex = myLeafVertexData.GetBuffer() + (size_t)(locLeaf * 4 + locCorner) * ZA3D_TREE_LEAF_VERTEX_SIZE;
        locPut(locVertex, LEAF_CENTRE, locCentre, 12);
        locPutFloat(locVertex, LEAF_INV_WIND, 1.0f - locWind);
        locPutFloat(locVertex, LEAF_WIND, locWind);
        locPutBlendIndices(locVertex, LEAF_BLEND);
        // The height in the colour uses the corner itself, unlike the wind weight; without any
        // corner table it falls back to the centre.
        const float locCornerY =
          locClusters > 0 ? locCentre[1] + myLeafCornerTable[4 * locCluster + locCorner].y * locSize : locCentre[1];
        locPutU32(locVertex, LEAF_COLOUR, locByte(GetHeightFraction(locCornerY)) << 24 | 0x00FFFFFFu);
        locPut(locVertex, LEAF_UV, locLeaves.myTexCoords + 8 * i + 2 * locCorner, 8);
        // Cluster 2, corner 1 gives 7 + 8 + 1 = 16. Stored as a float like the other card fields.
        locPutFloat(locVertex, LEAF_CORNER_INDEX, (float)(locFirstCornerConstant + 4 * locCluster + locCorner));
        locPutFloat(locVertex, LEAF_SIZE, locSize);
        locPutFloat(locVertex, LEAF_CENTRE_INDEX, locCentreConstant);
        locPutFloat(locVertex, LEAF_ZERO, 0.0f);
        // Lets one draw hold two levels and still fade them separately.
        locPutU32(locVertex, LEAF_LOD_MASK, locLodMasks[j]);
      }
      // Fits into 16 bits because CreateGPUBuffers dropped leaves that need more than 65535
      // vertices.
      const uint16_t locBase = (uint16_t)(locLeaf * 4);
      // Two triangles share the diagonal from corner 0 to corner 2.
      const uint16_t locIndices[6] = {locBase, (uint16_t)(locBase + 1), (uint16_t)(locBase + 2),
                                      locBase, (uint16_t)(locBase + 2), (uint16_t)(locBase + 3)};
      myLeafIndexData.Add(locIndices, 6);
    }
  }
}

// Uses the first level that has any leaves and ignores the others. Only leaf centres count, not
// the size of the cards. A tree without leaves keeps the flag unset, so its inner shade stays 1.
void ZA3D_SpeedTreeTemplateData::ComputeLeafBounds(TK_Tree* aKit)
{
  if (!aKit)
    return;
  // Start values turned inside out, so that the first centre replaces both. They presume centres
  // within 1000 units of the origin.
  KC_Vector3f locMin(1000.0f, 1000.0f, 1000.0f), locMax(-1000.0f, -1000.0f, -1000.0f);
  for (int j = 0; j < aKit->GetNumLeafLodLevels(); ++j)
  {
    TK_Geometry locGeometry;
    aKit->GetGeometry(locGeometry, TK_PART_LEAVES, -1, -1, j);
    if (locGeometry.myLeaves.myLeafCount == 0)
      continue;
    for (int i = 0; i < locGeometry.myLeaves.myLeafCount; ++i)
      for (int c = 0; c < 3; ++c)
      {
        locMin[c] = std::fmin(locMin[c], locGeometry.myLeaves.myCentres[3 * i + c]);
        locMax[c] = std::fmax(locMax[c], locGeometry.myLeaves.myCentres[3 * i + c]);
      }
    myLeafBoundsMin = locMin;
    myLeafBoundsMax = locMax;
    myLeafCentre = (locMin + locMax) * 0.5f;
    myLeafBoundsFlag = true;
    return;
  }
}

// Called at the start of each part's draw, so a device reset costs nothing until the tree is drawn
// again. anObject must not be null; the draws check that first.
bool ZA3D_SpeedTreeTemplateData::RefillIfNeeded(ZA3D_SpeedTreeObject* anObject)
{
  if (!myNeedsRefillFlag)
    return true;
  // Instances share the buffers of their type, so the kit of the master is asked before the type's
  // own.
  ZA3D_SpeedTreeObject* locMaster = anObject->myMasterObject ? anObject->myMasterObject : anObject;
  if (UpdateGPUBuffersForTreeType(locMaster->mySpeedTree ? locMaster->mySpeedTree : myKit))
    return true;
  // The flag stays set, so that the next draw tries again.
  KC_ERROR("The buffers of tree \"%s\" could not be refilled; it is not drawn this time", (const char*)myFilename);
  return false;
}

// ---- Drawing ---------------------------------------------------------------------------------------

void ZA3D_SpeedTreeTemplateData::RockLeaves()
{
  ZA3D_SpeedTreeShared& locShared = ZA3D_SpeedTreeShared::Get();
  if (myRockedLeafTable.Count() != myLeafCornerTable.Count() + 1)
    myRockedLeafTable.SetCount(myLeafCornerTable.Count() + 1);
  // Starts from the untouched corners each time; turning the already turned ones would add up the
  // angles. Entry 0 is left for the tree centre.
  for (int i = 0; i < myLeafCornerTable.Count(); ++i)
    myRockedLeafTable[i + 1] = myLeafCornerTable[i];
  if (!(locShared.myEditorRenderMode & ZA3D_TREERENDER_STATIC_POSE))
  {
    const float c = locShared.myWindStrength * 0.1f * 0.125f;
    const float locSin = std::sin(locShared.myTime);
    for (int i = 0; i < myLeafCornerTable.Count(); ++i)
    {
      const int locCluster = i / 4;
      // Neighbouring clusters rock in opposite directions and by different amounts, so the crown
      // does not move as one sheet. At a wind strength of 2 the largest angles are 0.05 and 0.075
      // radians.
      const float locAngle = (locCluster % 2 == 0) ? (c + 0.025f) * locSin : -(c + 0.05f) * locSin;
      const float locCos = std::cos(locAngle), locSinA = std::sin(locAngle);
      KC_Vector4f& locCorner = myRockedLeafTable[i + 1];
      // Both old values are needed for both results, so they are copied before x is overwritten.
      const float x = locCorner.x, y = locCorner.y;
      locCorner.x = x * locCos - y * locSinA;
      locCorner.y = x * locSinA + y * locCos;
    }
  }
  if (locShared.myHost)
  {
    locShared.myHost->SetupLights(false);
    // Sends the centre entry along too, though it may belong to another tree; RenderLeaves
    // replaces it before it draws.
    locShared.myHost->UploadLeafConstants(myRockedLeafTable.GetBuffer(), (int)locCentreConstant, myRockedLeafTable.Count());
  }
  myLeavesRockedFlag = true;
}

// Alpha sits in the top byte of the colour but goes last in the vector: 0xFF800000 gives about
// (0.5, 0, 0, 1).
static KC_Vector4f locColourVector(uint32_t aColour)
{
  return KC_Vector4f((float)((aColour >> 16) & 0xFF) / 255.0f, (float)((aColour >> 8) & 0xFF) / 255.0f,
                     (float)(aColour & 0xFF) / 255.0f, (float)(aColour >> 24) / 255.0f);
}

// Constants 2..4 of a branch or frond draw and the common fields.
static void locPrepareStripCall(ZA3D_SpeedTreeDrawCall& aCall, ZA3D_SpeedTreeObject* anObject, float aFade)
{
  const ZA3D_SpeedTreeShared& locShared = ZA3D_SpeedTreeShared::Get();
  const uint32_t locGround = anObject->myGroundColor;
  aCall.myObject = anObject;
  aCall.myDrawType = ZA3D_SpeedTreeDrawCall::DRAW_TRIANGLE_STRIP;
  aCall.myFade = aFade;
  aCall.myFirstConstant = 2;
  aCall.myNumConstants = 3;
  // The ground colour's own alpha is ignored.
  aCall.myConstants[0] = KC_Vector4f((float)((locGround >> 16) & 0xFF) / 255.0f, (float)((locGround >> 8) & 0xFF) / 255.0f,
                                     (float)(locGround & 0xFF) / 255.0f, 1.0f);
  aCall.myConstants[1] = KC_Vector4f(1.0f, 1.0f, 1.0f, anObject->GetTopShadowValue(false));
  aCall.myConstants[2] = KC_Vector4f(1.0f, 1.0f, 1.0f, anObject->GetBottomShadowValue(false));
  // The alpha of the lighting colour is replaced by the fade.
  aCall.mySurfaceColour = (anObject->myLightingColor & 0x00FFFFFFu) | locByte(aFade) << 24;
  // The fade dissolves the part through the alpha test.
  const int r = locShared.myAlphaRef;
  // The threshold rises from the normal one to 255 as the part fades: with a reference of 84, a
  // fade of 1 keeps 84, 0.5 gives 169 and 0 gives 255, which lets next to nothing through.
  aCall.myAlphaRef = (int)((float)r + (1.0f - aFade) * (float)(255 - r));
  aCall.myAnimatedTransform = anObject->myAnimatedTransform;
  aCall.myBentTransform = anObject->myBentTransform;
}

void ZA3D_SpeedTreeTemplateData::RenderBranches(ZA3D_SpeedTreeObject* anObject)
{
  ZA3D_SpeedTreeShared& locShared = ZA3D_SpeedTreeShared::Get();
  // The null check has to stand first, as RefillIfNeeded reads the object. A failed refill skips
  // the draw, because the buffers may hold old or no data.
  if (!anObject || !RefillIfNeeded(anObject) || anObject->myLod == 0.0f || myNumBranchVertices == 0 || myNumBranchLevels == 0)
    return;
  int locLevel = GetBranchLod(anObject);
  float locFade = anObject->ComputeBranchFade();
  // This mode shows the coarsest level at full strength, whatever the distance.
  if (locShared.myEditorRenderMode & ZA3D_TREERENDER_FIXED_LOD)
  {
    locLevel = myNumBranchLevels - 1;
    locFade = 1.0f;
  }
  if (locFade <= 0.0f || locLevel < 0)
    return;
  // Levels the kit gave no strip for were left out: draw the coarsest kept.
  if (locLevel >= myNumBranchLevels)
    locLevel = myNumBranchLevels - 1;
  // The index buffer holds the strip of level 0; the length alone selects the level, by drawing
  // only the first part of it.
  const int locLength = myBranchStripLengths[locLevel];
  if (locLength <= 2)
    return;
  ZA3D_SpeedTreeDrawCall locCall;
  locCall.myPart = ZA3D_SpeedTreeDrawCall::PART_BRANCHES;
  locPrepareStripCall(locCall, anObject, locFade);
  locCall.myLevel = locLevel;
  locCall.myVertexBuffer = myBranchVertexBuffer;
  locCall.myIndexBuffer = myBranchIndexBuffer;
  locCall.myVertexCount = myNumBranchVertices;
  locCall.myIndexCount = locLength;
  // After the first two indices each further one adds a triangle.
  locCall.myPrimitiveCount = locLength - 2;
  locCall.mySurface = myBranchSurface;
  if (locShared.myHost)
  {
    // The lights have to be set before the draw they are meant for; fronds pass true here and
    // branches false.
    locShared.myHost->SetupLights(false);
    locShared.myHost->DrawTreePart(locCall);
    locShared.myHost->CountDraw(ZA3D_SpeedTreeDrawCall::PART_BRANCHES);
  }
}

void ZA3D_SpeedTreeTemplateData::RenderFronds(ZA3D_SpeedTreeObject* anObject, KR_SurfaceInstance* aSurface)
{
  ZA3D_SpeedTreeShared& locShared = ZA3D_SpeedTreeShared::Get();
  if (!anObject || !RefillIfNeeded(anObject) || anObject->myLod == 0.0f || myNumFrondVertices == 0 || myNumFrondLevels == 0)
    return;
  // Fronds keep the strip of level 0 at any distance and vary only in their fade.
  float locFade = anObject->ComputeFrondFade();
  if (locShared.myEditorRenderMode & ZA3D_TREERENDER_FIXED_LOD)
    locFade = 1.0f;
  const int locLength = myFrondStripLengths[0];
  if (locFade <= 0.0f || locLength <= 2)
    return;
  ZA3D_SpeedTreeDrawCall locCall;
  locCall.myPart = ZA3D_SpeedTreeDrawCall::PART_FRONDS;
  locPrepareStripCall(locCall, anObject, locFade);
  locCall.myVertexBuffer = myFrondVertexBuffer;
  // The list can be empty after ReleaseBuffers, which leaves the frond counts standing.
  locCall.myIndexBuffer = myFrondIndexBuffers.Count() ? myFrondIndexBuffers[0] : nullptr;
  locCall.myVertexCount = myNumFrondVertices;
  locCall.myIndexCount = locLength;
  locCall.myPrimitiveCount = locLength - 2;
  // The surface comes from the caller, whereas branches use the one of the tree type.
  locCall.mySurface = aSurface;
  if (locShared.myHost)
  {
    locShared.myHost->SetupLights(true);
    locShared.myHost->DrawTreePart(locCall);
    locShared.myHost->CountDraw(ZA3D_SpeedTreeDrawCall::PART_FRONDS);
  }
}

// Draws one leaf level, or two in a single call while one fades into the other. The vertex masks
// and the weights in the first constant tell the two levels apart.
void ZA3D_SpeedTreeTemplateData::RenderLeaves(ZA3D_SpeedTreeObject* anObject)
{
  ZA3D_SpeedTreeShared& locShared = ZA3D_SpeedTreeShared::Get();
  if (!anObject || !RefillIfNeeded(anObject) || anObject->myLod == 0.0f || myNumLeaves == 0)
    return;
  ZA3D_SpeedTreeLeafLods locLods = GetLeafLods(anObject);
  if (locShared.myEditorRenderMode & ZA3D_TREERENDER_FIXED_LOD)
  {
    // A tree without leaf levels gives -1 here and is turned away by the range check below.
    locLods.myFirst = myLeafNumLODs - 1;
    locLods.myFirstFade = 1.0f;
    locLods.mySecond = -1;
  }
  if (locLods.myFirst < 0 || locLods.myFirst >= 4)
    return;
  // Must come before the centre is written: it sizes the table and uploads the corners that the
  // vertices point to.
  if (!myLeavesRockedFlag)
    RockLeaves();
  // Written as a negation so that a fade that is not a number also skips the draw.
  if (!(locLods.myFirstFade > 0.0f && anObject->myFade > 0.0f))
    return;
  const ZA3D_SpeedTreeLeafRange& locFirst = myLeafRanges[locLods.myFirst];
  const bool locTwo = locLods.mySecond >= 0 && locLods.mySecond < 4;
  // One continuous range covers both levels, so the second must be the one stored right behind the
  // first. With 100 and 40 leaves the call spans 560 vertices and 840 indices, which is 280
  // triangles.
  const int locVertices = locFirst.myVertexCount + (locTwo ? myLeafRanges[locLods.mySecond].myVertexCount : 0);
  const int locIndices = locFirst.myIndexCount + (locTwo ? myLeafRanges[locLods.mySecond].myIndexCount : 0);
  if (locIndices == 0)
    return;

  // The tree centre in view space, mostly from the standing tree.
  const KC_Vector3f locCentre = anObject->myAnimatedTransform.TransformPoint(myLeafCentre) * 0.9f +
                                anObject->myBentTransform.TransformPoint(myLeafCentre) * 0.1f;
  const KC_Matrix44 locView = locShared.myHost ? locShared.myHost->GetViewMatrix() : KC_Matrix44::Identity();
  const KC_Vector3f locViewCentre = locView.TransformPoint(locCentre);
  // Only the first entry changes from tree to tree, so a single constant is sent and the corners
  // stay as RockLeaves uploaded them.
  if (myRockedLeafTable.Count() > 0)
  {
    myRockedLeafTable[0] = KC_Vector4f(locViewCentre.x, locViewCentre.y, locViewCentre.z, 1.0f);
    if (locShared.myHost)
      locShared.myHost->UploadLeafConstants(myRockedLeafTable.GetBuffer(), (int)locCentreConstant, 1);
  }

  ZA3D_SpeedTreeDrawCall locCall;
  locCall.myPart = ZA3D_SpeedTreeDrawCall::PART_LEAVES;
  locCall.myObject = anObject;
  locCall.myDrawType = ZA3D_SpeedTreeDrawCall::DRAW_TRIANGLE_LIST;
  locCall.myLevel = locLods.myFirst;
  locCall.mySecondLevel = locTwo ? locLods.mySecond : -1;
  locCall.myVertexBuffer = myLeafVertexBuffer;
  locCall.myIndexBuffer = myLeafIndexBuffer;
  locCall.myFirstVertex = locFirst.myFirstVertex;
  locCall.myVertexCount = locVertices;
  locCall.myFirstIndex = locFirst.myFirstIndex;
  locCall.myIndexCount = locIndices;
  locCall.myPrimitiveCount = locIndices / 3;
  locCall.myFade = locLods.myFirstFade;
  // Weights by LOD mask colour: x levels 0 and 3, y level 1, z level 2.
  float locWeights[4] = {0.0f, 0.0f, 0.0f, 0.0f};
  // Must agree with locLodMasks. Levels 0 and 3 share a channel, which does no harm while the two
  // levels of one draw are neighbours.
  const int locChannel[4] = {0, 1, 2, 0};
  // Level 1 at 0.7 fading into level 2 at 0.3 gives the weights (0, 0.7, 0.3, 0).
  locWeights[locChannel[locLods.myFirst]] = locLods.myFirstFade;
  if (locTwo)
    locWeights[locChannel[locLods.mySecond]] = locLods.mySecondFade;
  locCall.myFirstConstant = 2;
  locCall.myNumConstants = 6;
  locCall.myConstants[0] = KC_Vector4f(locWeights[0], locWeights[1], locWeights[2], locWeights[3]);
  locCall.myConstants[1] = locColourVector(anObject->myLightingColor);
  locCall.myConstants[2] = KC_Vector4f(1.0f, 1.0f, 1.0f, anObject->GetTopShadowValue(false));
  locCall.myConstants[3] = KC_Vector4f(1.0f, 1.0f, 1.0f, anObject->GetBottomShadowValue(false));
  locCall.myConstants[4] = KC_Vector4f(locShared.myLeafColour.x, locShared.myLeafColour.y, locShared.myLeafColour.z, 0.0f);
  const KC_Vector3f locBack = locShared.myBacklightColour * myBacklight;
  locCall.myConstants[5] = KC_Vector4f(locBack.x, locBack.y, locBack.z, locShared.myBacklightStrength);
  locCall.myAnimatedTransform = anObject->myAnimatedTransform;
  locCall.myBentTransform = anObject->myBentTransform;
  if (locShared.myHost)
  {
    locShared.myHost->DrawTreePart(locCall);
    // The added bit marks a draw that held two levels.
    locShared.myHost->CountDraw(locTwo ? ZA3D_SpeedTreeDrawCall::PART_LEAVES | 0x100 : ZA3D_SpeedTreeDrawCall::PART_LEAVES);
  }
}

// Writes the four corners of the tree's card into someVertices, which must have room for them.
// False means that nothing was written: the index is not 0, the tree is invisible, or the kit has
// no billboard.
bool ZA3D_SpeedTreeTemplateData::FillBillboardVertices(ZA3D_SpeedTreeObject* anObject,
                                                       ZA3D_SpeedTreeBillboardVertex* someVertices, int aBillboardIndex)
{
  if (!anObject || !someVertices || aBillboardIndex != 0)
    return false;
  // In a forest the forest supplies the colour with its alpha; a single tree uses its lighting
  // colour.
  const uint32_t locColour = myParentForest ? myParentForest->GetTreeAlpha(anObject->myForestIndex) : anObject->myLightingColor;
  // An alpha of 0 would draw nothing, so the tree is skipped before the kit is asked.
  if ((locColour >> 24) == 0)
    return false;
  TK_Tree* locKit = anObject->mySpeedTree ? anObject->mySpeedTree : myKit;
  if (!locKit)
    return false;
  TK_Geometry locGeometry;
  locKit->GetGeometry(locGeometry, TK_PART_BILLBOARD);
  if (!locGeometry.myBillboard.myPresentFlag)
    return false;
  const ZA3D_SpeedTreeShared& locShared = ZA3D_SpeedTreeShared::Get();
  // A separate side texture holds just this one card, so it is used from edge to edge; otherwise
  // the kit's coordinates pick the tree's place in a shared texture.
  const bool locOwnTexture = myBBSideTexture.GetLength() > 0;
  const float locOwnUV[4][2] = {{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}};
  // Only the position is taken from the transform, so heading, squash and fall do not turn the
  // card.
  const KC_Vector3f locOffset = anObject->myAnimatedTransform.GetTranslation();
  const float locHeight = anObject->GetHeight(true);
  for (int i = 0; i < 4; ++i)
  {
    const float* locCorner = locGeometry.myBillboard.myCorners + 3 * i;
    ZA3D_SpeedTreeBillboardVertex& locVertex = someVertices[i];
    float x = locCorner[0], y, z;
    if (locShared.myTopDownModeFlag)
    {
      // The card lies flat above the tree.
      y = locCorner[2] + locHeight + 1.0f;
      z = locCorner[1];
    }
    else
    {
      y = locCorner[1];
      z = locCorner[2];
    }
    // Narrows the card to two thirds. y is left alone, so an upright card keeps its height, while
    // a flat one shrinks on both sides. With a scale of 2 a corner at x = 3 lands about 4 units
    // from the tree.
    x *= 0.667f;
    z *= 0.667f;
    locVertex.myPosition[0] = x * anObject->myScale + locOffset.x;
    locVertex.myPosition[1] = y * anObject->myScale + locOffset.y;
    locVertex.myPosition[2] = z * anObject->myScale + locOffset.z;
    locVertex.myColour = locColour;
    locVertex.myTexCoords[0] = locOwnTexture ? locOwnUV[i][0] : locGeometry.myBillboard.myTexCoords[2 * i];
    locVertex.myTexCoords[1] = locOwnTexture ? locOwnUV[i][1] : locGeometry.myBillboard.myTexCoords[2 * i + 1];
    locVertex.myExtra = 0xFFFFFFFFu;
  }
  return true;
}
