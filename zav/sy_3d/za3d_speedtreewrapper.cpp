// Tree objects and their type data: construction, loading through the tree
// kit layer, instances, placement, size and shadow queries, lighting colour,
// state reset and effect-rep slots. Buffers, levels of detail, animation and
// offline images are in the _buffers, _lod, _anim and _images files.
#include "za3d_speedtreewrapper.h"

#include "kc_debug.h"
#include "kc_misc.h"
#include "kf_file.h"
#include "kr_render.h"
#include "kr_surface.h"
#include "kr_surfaceinstance.h"
#include "kr_texture.h"
#include "tk_tree.h"

#include <bit>
#include <cmath>
#include <cstring>

namespace
{
  // Builds tree types and their instances and answers questions about them. Load turns a model
  // file into a master object, which owns the template data with sizes, bounds, textures and
  // surfaces. MakeInstance then makes further trees that borrow this data but have their own kit
  // instance, random value and scale. SetPosition bakes scale and heading into the transform, and
  // colour changes are written through to the parent forest under the tree's index. The shared
  // record supplies the host, the default cell, the lighting overrides and the running memory
  // count.
  float locClamp(float aValue, float aLow, float aHigh) { return aValue < aLow ? aLow : aValue > aHigh ? aHigh : aValue; }

  // 0..1 from the C run time's generator.
  float locRandomUnit() { return (float)KC_Rand() / (float)KC_RAND_MAX; }

  // Packs alpha, red, green and blue from the top byte down. Fractions are cut off, not rounded:
  // 0.5 * 255 = 127.5 becomes 127.
  uint32_t locPackColour(float anAlpha, float aRed, float aGreen, float aBlue)
  {
    auto locByte = [](float aValue) -> uint32_t {
      // Written as a negated test so that NaN also gives 0; converting NaN to an integer would be
      // undefined.
      if (!(aValue > 0.0f))
        return 0;
      float locScaled = locClamp(aValue, 0.0f, 1.0f) * 255.0f;
      return (uint32_t)locScaled;
    };
    return locByte(anAlpha) << 24 | locByte(aRed) << 16 | locByte(aGreen) << 8 | locByte(aBlue);
  }

  // Takes the pointer by reference and nulls it, so a second call does nothing and a new surface
  // can be assigned straight after.
  void locFreeSurface(KR_SurfaceInstance*& aSurface)
  {
    delete aSurface;
    aSurface = nullptr;
  }

  // A texture is given back with Release and not deleted, unlike a surface.
  void locFreeTexture(KR_Texture*& aTexture)
  {
    if (aTexture)
      aTexture->Release();
    aTexture = nullptr;
  }
}

// ---- Shared state and small records ----------------------------------------------------------------

ZA3D_SpeedTreeShared& ZA3D_SpeedTreeShared::Make()
{
  // Built on the first call and kept until the program ends, so trees and managers may come and go
  // around it.
  static ZA3D_SpeedTreeShared ourShared;
  return ourShared;
}

// Kinds are mask bits, while slots are array indices. A combined or unknown kind gives -1, which
// must not be used as an index.
int ZA3D_SpeedTreeEffectReps::GetSlot(int aKind)
{
  switch (aKind)
  {
    case ZA3D_TREEREP_KIND0: return 0;
    case ZA3D_TREEREP_FALL: return 1;
    case ZA3D_TREEREP_KIND2: return 2;
    case ZA3D_TREEREP_BIRD: return 3;
    default: return -1;
  }
}

// Forgets the rep without destroying it. The loop runs on after a match, so a rep held in several
// slots is cleared from each of them.
void ZA3D_SpeedTreeEffectReps::RemoveRep(SY3D_Rep* aRep, ZA3D_SpeedTreeObject* aTree)
{
  if (!aRep)
    return;
  for (int i = 0; i < ZA3D_TREEREP_SLOTS; ++i)
  {
    if (myReps[i] != aRep)
      continue;
    // Cleared before the host is told, so the event handler already finds the bird slot empty.
    myReps[i] = nullptr;
    ZA3D_ISpeedTreeHost* locHost = ZA3D_SpeedTreeShared::Get().myHost;
    if (i == GetSlot(ZA3D_TREEREP_BIRD) && aTree && locHost)
      locHost->ApplyTreeEvent(*aTree, ZA3D_TREEEVENT_BIRDS_ALLOWED);
  }
}

bool ZA3D_SpeedTreeEffectReps::IsEmpty() const
{
  for (SY3D_Rep* locRep : myReps)
    if (locRep)
      return false;
  return true;
}

// ---- Template data ---------------------------------------------------------------------------------

ZA3D_SpeedTreeTemplateData::ZA3D_SpeedTreeTemplateData()
{
  for (KC_GrowingArray<uint16_t>& locIndices : myFrondIndexData)
    locIndices.Init(64, 1024);
  ZA3D_SpeedTreeShared::Get().myRamBytes += (int64_t)sizeof(*this);
}

// Frees what the type owns, but not myKit: that pointer is borrowed from the master object, which
// deletes the kit itself.
ZA3D_SpeedTreeTemplateData::~ZA3D_SpeedTreeTemplateData()
{
  ReleaseBuffers();
  locFreeSurface(myBranchSurface);
  locFreeSurface(myEditorBranchSurface);
  locFreeSurface(myBillboardSurface);
  locFreeSurface(myBillboardTopSurface);
  locFreeTexture(mySideTexture);
  locFreeTexture(mySideNormalmap);
  locFreeTexture(myTopTexture);
  locFreeTexture(myTopNormalmap);
  ZA3D_SpeedTreeShared::Get().myRamBytes -= (int64_t)sizeof(*this);
}

// ---- Objects ---------------------------------------------------------------------------------------

ZA3D_SpeedTreeObject::ZA3D_SpeedTreeObject()
  : myTransform(KC_Matrix44::Identity()), myAnimatedTransform(KC_Matrix44::Identity()),
    myBentTransform(KC_Matrix44::Identity())
{
  ZA3D_SpeedTreeShared& locShared = ZA3D_SpeedTreeShared::Get();
  // Uses up one number of the global random generator. MakeInstance relies on this draw coming
  // before the one in ComputeScale.
  myRandom = locRandomUnit();
  mySerial = locShared.mySerialCounter++;
  // Points into the shared record, so the tree does not own its cell.
  myWorldCell = &locShared.myDefaultCell;
  locShared.myRamBytes += (int64_t)sizeof(*this);
}

ZA3D_SpeedTreeObject::~ZA3D_SpeedTreeObject()
{
  ZA3D_SpeedTreeShared& locShared = ZA3D_SpeedTreeShared::Get();
  // Instances share the master's template data, so just the master deletes it, and instances must
  // not be used after their master is gone. It is deleted before the kit because it still holds a
  // pointer to it.
  if (!myInstanceFlag)
    delete myTemplateData;
  delete mySpeedTree;
  delete myFallRotation;
  if (myEffectReps)
  {
    for (SY3D_Rep*& locRep : myEffectReps->myReps)
    {
      // Reps are destroyed through the host and not deleted here, which is why the host must still
      // be registered when trees are torn down.
      if (locRep && locShared.myHost)
        locShared.myHost->DestroyRep(locRep);
      locRep = nullptr;
    }
    delete myEffectReps;
  }
  locShared.myRamBytes -= (int64_t)sizeof(*this);
}

// Loads the whole model file through the file layer, so that archives are searched.
static bool locReadModelFile(const char* aName, KC_GrowingArray<uint8_t>& someBytes)
{
  KF_File locFile;
  if (!locFile.Open(aName, KF_File::OPEN_READ))
    return false;
  const uint32_t locSize = locFile.GetSize();
  // The extra byte keeps the requested capacity above zero for an empty file; the count set next
  // is the true size.
  someBytes.Reinit((int)locSize + 1, 4096);
  someBytes.SetCount((int)locSize);
  // An empty file counts as read, and it is left to LoadTree to accept or refuse it.
  bool locOk = locSize == 0 || locFile.Read(someBytes.GetBuffer(), locSize);
  locFile.Close();
  return locOk;
}

// Load applies these settings after the model is read and before Compute builds the tree.
static void locConfigureKit(TK_Tree& aKit)
{
  aKit.SetBranchLightingMethod(0);
  aKit.SetFrondLightingMethod(0);
  aKit.SetStaticLightingStyle(1);
  aKit.SetLeafLightingAdjustment(0.01f);
  aKit.SetLeafLightingMethod(0);
  const float locMaterial[13] = {1.0f, 1.0f, 1.0f, 0.5f, 0.5f, 0.5f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
  aKit.SetLeafMaterial(locMaterial);
  aKit.SetBranchWindMethod(1);
  aKit.SetFrondWindMethod(1);
  aKit.SetLeafWindMethod(1);
  aKit.SetNumLeafRockingGroups(1);
  aKit.SetLocalMatrices(0, 1);
  aKit.SetLeafRockingState(true);
}

// The size and variance the type is built with: a zero size takes 0.3 of
// the model's own; a tree set gives the variance as a fraction of the size,
// a forest as an absolute value.
static void locChooseSize(const ZA3D_SpeedTreeLoadDesc& aDesc, float aKitSize, float& aSize, float& aVariance)
{
  // With a model size of 40 and no size given, the type gets 40 * 0.3 = 12.
  aSize = aDesc.mySize != 0.0f ? aDesc.mySize : aKitSize * 0.3f;
  // For size 12, a tree set with variance 0.5 gets 6, and with variance 0 it gets the default 1.2.
  // The cap of 0.9 keeps the variance below the size, so that ComputeScale cannot reach zero or a
  // negative scale.
  if (aDesc.myTreeSetFlag)
    aVariance = aDesc.mySizeVariance != 0.0f ? aSize * locClamp(aDesc.mySizeVariance, 0.0f, 0.9f) : aSize * 0.1f;
  else
    aVariance = locClamp(aDesc.mySizeVariance, 0.0f, aSize * 0.9f);
}

// Stores the names first and then makes surfaces and textures from them. It needs myTemplateData
// to exist, and a missing name is kept as an empty string.
void ZA3D_SpeedTreeObject::LoadMaterials(const ZA3D_SpeedTreeLoadDesc& aDesc)
{
  ZA3D_SpeedTreeTemplateData& locData = *myTemplateData;
  locData.myBranchTextureName = aDesc.myBranchTexture ? aDesc.myBranchTexture : "";
  // The side texture decides for the whole billboard: without it the other billboard names are not
  // stored even if given, and the function later returns before making any billboard surface.
  if (aDesc.myBBSideTexture && aDesc.myBBSideTexture[0])
  {
    locData.myBBSideTexture = aDesc.myBBSideTexture;
    locData.myBBSideTextureMulti = aDesc.myBBSideTextureMulti ? aDesc.myBBSideTextureMulti : "";
    locData.myBBSideNormalmap = aDesc.myBBSideNormalmap ? aDesc.myBBSideNormalmap : "";
    locData.myBBSideNormalmapMulti = aDesc.myBBSideNormalmapMulti ? aDesc.myBBSideNormalmapMulti : "";
    locData.myBBTopTexture = aDesc.myBBTopTexture ? aDesc.myBBTopTexture : "";
    locData.myBBTopNormalmap = aDesc.myBBTopNormalmap ? aDesc.myBBTopNormalmap : "";
  }
  // Surfaces and textures need a renderer; without one the type keeps the names.
  if (!KR_Render::GetInstance())
    return;
  locData.myBranchSurface = KR_Surface::GetInstanceWithTexture("surfaces/game/speedtree.sur", locData.myBranchTextureName);
  locData.myEditorBranchSurface =
    KR_Surface::GetInstanceWithTexture("surfaces/game/speedtree_editors.sur", locData.myBranchTextureName);
  // A missing branch surface is logged but does not fail the load.
  if (!locData.myBranchSurface)
    KC_ERROR("SpeedTreeRT::Load: Coun't load branch texture \"%s\"", (const char*)locData.myBranchTextureName);
  if (locData.myBBSideTexture.GetLength() == 0)
    return;
  // Read once per load, so a type keeps the texture set chosen here when the quality flag changes
  // later.
  const bool locMulti = ZA3D_SpeedTreeShared::Get().myHighQualityShadersFlag;
  locData.mySideTexture = KR_Texture::GetTexture(locMulti ? locData.myBBSideTextureMulti : locData.myBBSideTexture,
                                                 KR_Texture::KIND_DEFAULT, 0x2001, nullptr);
  locData.mySideNormalmap = KR_Texture::GetTexture(
    locMulti ? locData.myBBSideNormalmapMulti : locData.myBBSideNormalmap, KR_Texture::KIND_DEFAULT, 0x2001, nullptr);
  locData.myTopTexture = KR_Texture::GetTexture(locData.myBBTopTexture, KR_Texture::KIND_DEFAULT, 1, nullptr);
  locData.myTopNormalmap = KR_Texture::GetTexture(locData.myBBTopNormalmap, KR_Texture::KIND_DEFAULT, 1, nullptr);
  // One list serves both billboard surfaces in turn, with the colour texture in entry 0 and the
  // normal map in entry 1.
  KR_SurfaceTextureList locLists[2];
  locLists[0].SetTextureName(locMulti ? locData.myBBSideTextureMulti : locData.myBBSideTexture);
  locLists[1].SetTextureName(locMulti ? locData.myBBSideNormalmapMulti : locData.myBBSideNormalmap);
  locFreeSurface(locData.myBillboardSurface);
  locData.myBillboardSurface = KR_Surface::GetInstanceByName("surfaces/game/speedtree.sur", 2, locLists);
  locLists[0].SetTextureName(locData.myBBTopTexture);
  locLists[1].SetTextureName(locData.myBBTopNormalmap);
  locFreeSurface(locData.myBillboardTopSurface);
  locData.myBillboardTopSurface = KR_Surface::GetInstanceByName("surfaces/game/speedtree.sur", 2, locLists);
}

namespace
{
  // The model file read into the tree kit; false (and the error logged)
  // when it is missing or cannot be read.
  bool locReadTree(TK_Tree& aTree, const char* aName)
  {
    // The bytes are freed when this function returns, so nothing may go on pointing into them.
    KC_GrowingArray<uint8_t> locBytes;
    if (!locReadModelFile(aName, locBytes))
    {
      KC_ERROR("ZA3D_SpeedTreeObject::Load(\"%s\"): file not found", aName);
      return false;
    }
    if (!aTree.LoadTree(locBytes.GetBuffer(), (size_t)locBytes.Count()))
    {
      KC_ERROR("ZA3D_SpeedTreeObject::Load(\"%s\"): the tree model could not be read: %s", aName,
               aTree.GetLastError());
      return false;
    }
    return true;
  }

  // The built tree's box, centre and radius.
  void locSetBounds(TK_Tree& aTree, ZA3D_SpeedTreeTemplateData& aData)
  {
    float locBox[6];
    aTree.GetBoundingBox(locBox);
    aData.myBoundsMin.Set(locBox[0], locBox[1], locBox[2]);
    aData.myBoundsMax.Set(locBox[3], locBox[4], locBox[5]);
    aData.myCentre = (aData.myBoundsMin + aData.myBoundsMax) * 0.5f;
    // The centre is the midpoint, so both lengths agree up to rounding, and the larger is taken so
    // that the sphere covers both corners. A box from (-2, 0, -2) to (2, 8, 2) has its centre at
    // (0, 4, 0) and a radius of about 4.9.
    aData.myRadius =
      std::fmax((aData.myCentre - aData.myBoundsMin).Length(), (aData.myBoundsMax - aData.myCentre).Length());
  }

  // The leaf corner and rocked-leaf tables, all bits set until the leaf
  // buffers fill them; their bytes counted.
  void locInitLeafTables(TK_Tree& aTree, ZA3D_SpeedTreeTemplateData& aData)
  {
    int locFloats = 0;
    // Called for the float count alone; the returned table is ignored.
    aTree.GetLeafBillboardTable(locFloats);
    // This bit pattern is a NaN, which compares unequal even to itself, so an unset entry cannot
    // be found with a plain float comparison.
    const float locAllBits = std::bit_cast<float>(0xFFFFFFFFu);
    const KC_Vector4f locUnset(locAllBits, locAllBits, locAllBits, locAllBits);
    aData.myLeafCornerTable.RemoveAll();
    if (locFloats >= 4)
      aData.myLeafCornerTable.Add(locUnset, locFloats / 4);
    aData.myRockedLeafTable.RemoveAll();
    // One vector more than the corner table. With 64 floats the tables hold 16 and 17 vectors, and
    // the 33 together match the 64 / 2 + 1 counted below.
    aData.myRockedLeafTable.Add(locUnset, locFloats / 4 + 1);
    ZA3D_SpeedTreeShared::Get().myRamBytes += (int64_t)(locFloats / 2 + 1) * (int64_t)sizeof(KC_Vector4f);
  }
}

// Makes this object the master of a new type. The order matters: the kit is read, configured and
// sized before Compute, and bounds, leaf count and wind factor are taken from the built tree. On
// false the object may be partly filled and is not to be used as a type.
bool ZA3D_SpeedTreeObject::Load(const ZA3D_SpeedTreeLoadDesc& aDesc)
{
  const char* locName = aDesc.myFilename ? aDesc.myFilename : "";
  delete mySpeedTree;
  mySpeedTree = new TK_Tree;
  // A static setting of the kit, made before the model is read.
  TK_Tree::SetTextureFlip(true);
  if (!locReadTree(*mySpeedTree, locName))
    return false;
  // The tree kit layer makes at most four leaf levels; the buffers rely on it.
  KC_ASSERT(mySpeedTree->GetNumLeafLodLevels() <= 4);

  delete myTemplateData;
  myTemplateData = new ZA3D_SpeedTreeTemplateData;
  ZA3D_SpeedTreeTemplateData& locData = *myTemplateData;
  locData.myFilename = locName;
  locData.myParentForest = aDesc.myForest;
  // The master counts as the first object, so a type without a forest numbers its first instance
  // one past the master.
  locData.myNumObjects = 1;
  locData.myFirstObjectIndex = myForestIndex;
  locData.myKit = mySpeedTree;
  locData.myMaster = this;
  locConfigureKit(*mySpeedTree);

  float locKitSize, locKitVariance;
  mySpeedTree->GetTreeSize(locKitSize, locKitVariance);
  float locSize, locVariance;
  locChooseSize(aDesc, locKitSize, locSize, locVariance);
  KC_ASSERT(locSize >= 0.0f);
  // The kit gets zero variance because the variation is applied per instance in ComputeScale, so
  // one built model can serve every size.
  mySpeedTree->SetTreeSize(locSize, 0.0f);
  locData.mySize = locSize;
  locData.mySizeVariance = locVariance;
  locData.myLodNearOverride = 0.0f;
  locData.myLodFarOverride = 0.0f;

  // A failed compute fails the load; the caller drops the type.
  if (!mySpeedTree->Compute(nullptr, 1, true))
  {
    KC_ERROR("ZA3D_SpeedTreeObject::Load(\"%s\"): the tree could not be built: %s", locName,
             mySpeedTree->GetLastError());
    return false;
  }
  locSetBounds(*mySpeedTree, locData);
  // NaN is unequal to every value, so no later equality test can take this for a scale that is
  // already up to date.
  myViewScale = std::numeric_limits<float>::quiet_NaN();
  TK_Geometry locLeaves;
  mySpeedTree->GetGeometry(locLeaves, TK_PART_LEAVES, -1, -1, 0);
  locData.myHasLeavesFlag = locLeaves.myLeaves.myLeafCount > 0;

  LoadMaterials(aDesc);
  // Taller trees get a larger factor: height 10 gives 0.5, heights up to 1 give 0.05, and from 20
  // up it stays at 1. GetHeight reads the bounds, so they must be set by now.
  locData.myWindFactor = locClamp(GetHeight(true) * 0.05f, 0.05f, 1.0f);
  locInitLeafTables(*mySpeedTree, locData);
  return true;
}

// Called on the master. The new tree still needs SetPosition to build its transform, and the
// caller owns the result, which is null on failure.
ZA3D_SpeedTreeObject* ZA3D_SpeedTreeObject::MakeInstance(int aSeed)
{
  // Seed 0 lets the global generator run on. Any other seed restarts it, so the draw in the
  // constructor and the one in ComputeScale repeat, provided nothing between them draws as well.
  if (aSeed != 0)
    KC_SRand((unsigned)aSeed);
  ZA3D_SpeedTreeObject* locInstance = new ZA3D_SpeedTreeObject;
  locInstance->mySeed = aSeed;
  // Set before the failure check, so that deleting a half-made instance leaves the master's
  // template data alone.
  locInstance->myInstanceFlag = true;
  locInstance->myMasterObject = this;
  locInstance->mySpeedTree = mySpeedTree ? mySpeedTree->MakeInstance() : nullptr;
  if (!locInstance->mySpeedTree || !myTemplateData)
  {
    KC_ERROR("ZA3D_SpeedTreeObject:MakeInstance() failed.");
    delete locInstance;
    return nullptr;
  }
  ZA3D_ISpeedTreeForest* locForest = myTemplateData->myParentForest;
  // In a forest the index is the current object count, so the tree has to be added before the next
  // one is made, or both get the same index. Without a forest, a master at 10 numbers its
  // instances 11, 12 and so on.
  locInstance->myForestIndex = locForest ? locForest->GetObjectCount() : myForestIndex + myTemplateData->myNumObjects;
  locInstance->myTemplateData = myTemplateData;
  ++myTemplateData->myNumObjects;
  // Must follow the assignment of the template data, without which the scale would fall back to 1.
  locInstance->ComputeScale();
  return locInstance;
}

// Bakes the current myScale into the transform, so the scale has to be settled before this call.
void ZA3D_SpeedTreeObject::SetPosition(float anX, float aY, float aZ, const float* aHeading)
{
  myPosition.Set(anX, aY, aZ);
  // A null heading, or a value of 100 or more, keeps the heading the tree already has.
  if (aHeading && *aHeading < 100.0f)
    myHeading = *aHeading;
  const float locCos = std::cos(myHeading), locSin = std::sin(myHeading);
  // Scale, then the turn about y (row vectors), then the translation.
  myTransform = KC_Matrix44(locCos * myScale, 0.0f, -locSin * myScale, 0.0f,
                            0.0f, myScale, 0.0f, 0.0f,
                            locSin * myScale, 0.0f, locCos * myScale, 0.0f,
                            anX, aY, aZ, 1.0f);
  if (mySpeedTree)
    mySpeedTree->SetTreePosition(anX, aY, aZ);
  myTransformDirtyFlag = true;
  myAnimatedIsPlainProductFlag = false;
  // Drops the stored view scale, which belonged to the old place.
  myViewScale = std::numeric_limits<float>::quiet_NaN();
}

// Draws in the same order as MakeInstance: the random value first, then the scale. Here seed 0
// does restart the generator, and the restart affects everyone who draws from it afterwards.
void ZA3D_SpeedTreeObject::SetSeed(int aSeed)
{
  mySeed = aSeed;
  KC_SRand((unsigned)aSeed);
  myRandom = locRandomUnit();
  ComputeScale();
}

void ZA3D_SpeedTreeObject::ComputeScale()
{
  // Masters stay at scale 1 and take no random number. The size test also guards the division
  // below.
  if (!myInstanceFlag || !myTemplateData || myTemplateData->mySize <= 0.0f)
  {
    myScale = 1.0f;
    return;
  }
  const float locR = locRandomUnit();
  // Spreads evenly around 1. For size 12 and variance 3, a draw of 0 gives 0.75, 0.5 gives 1 and 1
  // gives 1.25.
  myScale = 1.0f + (2.0f * locR - 1.0f) * myTemplateData->mySizeVariance / myTemplateData->mySize;
}

// ---- Queries ---------------------------------------------------------------------------------------

float ZA3D_SpeedTreeObject::GetHeight(bool aScaledFlag) const
{
  if (!myTemplateData)
    return 0.0f;
  const float locHeight = myTemplateData->myBoundsMax.y - myTemplateData->myBoundsMin.y;
  return aScaledFlag ? locHeight * myScale : locHeight;
}

float ZA3D_SpeedTreeObject::GetWidth(bool aScaledFlag) const
{
  if (!myTemplateData)
    return 0.0f;
  const KC_Vector3f locSize = myTemplateData->myBoundsMax - myTemplateData->myBoundsMin;
  const float locWidth = std::fmax(locSize.x, locSize.z);
  return aScaledFlag ? locWidth * myScale : locWidth;
}

void ZA3D_SpeedTreeObject::GetPosition(KC_Vector3f& aPosition, bool aCentredFlag) const
{
  // The centred position follows the animated transform and is as current as that matrix; the
  // plain one is what SetPosition last stored.
  if (aCentredFlag && myTemplateData)
    aPosition = myAnimatedTransform.TransformPoint(myTemplateData->myCentre * myScale);
  else
    aPosition = myPosition;
}

// The lowest byte is the top shadow. The next byte goes into the top byte of myGroundColor, whose
// three colour bytes are kept. For 0x80FF the top value is 255 and the bottom value 128.
void ZA3D_SpeedTreeObject::SetShadowValues(uint32_t someShadowValues)
{
  myTopShadowValue = (uint8_t)(someShadowValues & 0xFF);
  myGroundColor = (myGroundColor & 0x00FFFFFFu) | (((someShadowValues >> 8) & 0xFFu) << 24);
}

float ZA3D_SpeedTreeObject::GetBottomShadowValue(bool aRawFlag) const
{
  const float locValue = (float)(myGroundColor >> 24) / 255.0f;
  if (aRawFlag)
    return locValue;
  const ZA3D_SpeedTreeShared& locShared = ZA3D_SpeedTreeShared::Get();
  // The lighting overrides can replace the floor of 0.2.
  const float locMin = locShared.myGlobalShadowingActiveFlag && locShared.myUseLightingOverridesFlag
                         ? locShared.myOverrideShadowMinBottom
                         : 0.2f;
  // Maps 0..1 onto floor..1, so full shadow never turns black: with the floor at 0.2 a stored 0
  // gives 0.2, 128 gives about 0.6 and 255 gives 1.
  return locMin + (1.0f - locMin) * locValue;
}

float ZA3D_SpeedTreeObject::GetTopShadowValue(bool aRawFlag) const
{
  const float locValue = (float)myTopShadowValue / 255.0f;
  if (aRawFlag)
    return locValue;
  const ZA3D_SpeedTreeShared& locShared = ZA3D_SpeedTreeShared::Get();
  // The crown has a higher standard floor than the stem, so a stored 0 gives 0.5 here.
  const float locMin = locShared.myGlobalShadowingActiveFlag && locShared.myUseLightingOverridesFlag
                         ? locShared.myOverrideShadowMinTop
                         : 0.5f;
  return locMin + (1.0f - locMin) * locValue;
}

bool ZA3D_SpeedTreeObject::HasEffectRep(int aKindMask) const
{
  if (!myEffectReps)
    return false;
  // Each of these four kinds has a slot, so GetSlot cannot return -1 as an index.
  for (int locKind : {ZA3D_TREEREP_KIND0, ZA3D_TREEREP_FALL, ZA3D_TREEREP_KIND2, ZA3D_TREEREP_BIRD})
    if ((aKindMask & locKind) && myEffectReps->myReps[ZA3D_SpeedTreeEffectReps::GetSlot(locKind)])
      return true;
  return false;
}

// Starts a fade of half a second on the chosen reps. The slots are not cleared here, so
// HasEffectRep can go on reporting a rep until RemoveRep is called for it.
void ZA3D_SpeedTreeObject::FadeOutEffectReps(int aKindMask)
{
  ZA3D_ISpeedTreeHost* locHost = ZA3D_SpeedTreeShared::Get().myHost;
  if (!myEffectReps || !locHost)
    return;
  for (int locKind : {ZA3D_TREEREP_KIND0, ZA3D_TREEREP_FALL, ZA3D_TREEREP_KIND2, ZA3D_TREEREP_BIRD})
  {
    SY3D_Rep* locRep = myEffectReps->myReps[ZA3D_SpeedTreeEffectReps::GetSlot(locKind)];
    if ((aKindMask & locKind) && locRep)
      locHost->FadeOutRep(locRep, 0.5f, true);
  }
}

// Keeps the tree's own colour and the forest's copy in step. The alpha is the billboard fade at
// the moment of the call, and myForestIndex must be the tree's place in the forest's lists.
void ZA3D_SpeedTreeObject::WriteLightingColour(float aRed, float aGreen, float aBlue)
{
  myLightingColor = locPackColour(ComputeBillboardFade(), aRed, aGreen, aBlue);
  ZA3D_ISpeedTreeForest* locForest = myTemplateData ? myTemplateData->myParentForest : nullptr;
  if (locForest)
    locForest->SetTreeColour(myForestIndex, myLightingColor);
}

// Darkness 0 gives white and light factor 1. Darkness 1 gives red 75/255, green 70/255, blue
// 65/255 and light factor 0. From about 0.9 on, the forest update marks the tree as burnt, as its
// light factor is then 0.1 or less.
void ZA3D_SpeedTreeObject::SetDarkness(float aDarkness)
{
  myLightFactor = 1.0f - aDarkness;
  WriteLightingColour(1.0f - aDarkness * 180.0f / 255.0f, 1.0f - aDarkness * 185.0f / 255.0f,
                      1.0f - aDarkness * 190.0f / 255.0f);
}

void ZA3D_SpeedTreeObject::SetLightingColour(const KC_Vector3f& aColour, float aLightFactor)
{
  myLightFactor = aLightFactor;
  WriteLightingColour(aColour.x, aColour.y, aColour.z);
}

// Brings back the type's default flags, full fade and undarkened colour, and ends a fall by
// dropping its rotation. Position, scale and effect reps are left as they are.
void ZA3D_SpeedTreeObject::ResetState()
{
  myFlags = myTemplateData ? myTemplateData->myDefaultFlags : 0;
  myFade = 1.0f;
  myLightFactor = 1.0f;
  SetDarkness(0.0f);
  delete myFallRotation;
  myFallRotation = nullptr;
  myPushStartTime = 0.0f;
  myPushTotalTime = -1.0f;
  SetForestFlags();
}

void ZA3D_SpeedTreeObject::SetForestFlags()
{
  ZA3D_ISpeedTreeForest* locForest = myTemplateData ? myTemplateData->myParentForest : nullptr;
  if (locForest)
    locForest->SetPerTreeFlags(myForestIndex, myInstanceFlag ? 16 : 0);
}

bool ZA3D_SpeedTreeObject::IsParked() const
{
  // Only x and z are compared, within 0.1, so the height of a parked tree does not matter.
  return std::fabs(myPosition.x - ZA3D_SPEEDTREE_PARK_POSITION) <= 0.1f &&
         std::fabs(myPosition.z - ZA3D_SPEEDTREE_PARK_POSITION) <= 0.1f;
}

void ZA3D_SpeedTreeObject::GetGeometryPoints(KC_GrowingArray<KC_Vector3f>& somePoints, bool aTransformFlag,
                                             bool aBranchesFlag, bool aFrondsFlag, bool aLeavesFlag) const
{
  // Emptied before the kit check, so a tree without a model returns no points instead of the
  // caller's old ones.
  somePoints.RemoveAll();
  // An array that has no growth step yet is given one before points are added.
  if (somePoints.GetIncreaseSize() <= 0)
    somePoints.Reinit(256, 1024);
  if (!mySpeedTree)
    return;
  TK_Geometry locGeometry;
  mySpeedTree->GetGeometry(locGeometry, TK_PART_BRANCHES | TK_PART_FRONDS | TK_PART_LEAVES, 0, 0, 0);
  auto locAdd = [&](const float* somePositions, int aCount) {
    for (int i = 0; i < aCount; ++i)
    {
      KC_Vector3f locPoint(somePositions[3 * i], somePositions[3 * i + 1], somePositions[3 * i + 2]);
      // Uses the placed transform and not the animated one, so the points do not follow wind or a
      // fall.
      somePoints.Add(aTransformFlag ? myTransform.TransformPoint(locPoint) : locPoint);
    }
  };
  if (aBranchesFlag)
    locAdd(locGeometry.myBranches.myPositions, locGeometry.myBranches.myVertexCount);
  if (aFrondsFlag)
    locAdd(locGeometry.myFronds.myPositions, locGeometry.myFronds.myVertexCount);
  // Leaves add one point each, their centre, so the points can lie inside the visible outline of
  // the foliage.
  if (aLeavesFlag)
    locAdd(locGeometry.myLeaves.myCentres, locGeometry.myLeaves.myLeafCount);
}

void ZA3D_SpeedTreeObject::CreateTemplateBuffers()
{
  // Does nothing on an instance, as the buffers belong to the shared template data and are made
  // through its master.
  if (!myInstanceFlag && myTemplateData)
    myTemplateData->CreateGPUBuffers(this);
}
