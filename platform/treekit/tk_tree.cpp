/*
 * Keeps the state of one tree between loading a model and drawing it, and hands out geometry as
 * pointers into arrays it does not copy. LoadTree sets a model and its height, Compute has
 * TK_BuildTree turn them into a build that no longer changes, and GetGeometry picks parts and
 * strip prefixes from that build. Model and build are reference counted, so an instance may
 * outlive the tree it came from. Camera, lights and texture flip are process-wide behind one
 * mutex; the state of a single tree is not locked.
 */
#include "tk_tree.h"

#include "tk_model.h"
#include "tk_treebuilt.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <mutex>

namespace
{
  // Settings for every tree of the process, behind one lock: trees are
  // made on the loading thread while a forest job may read the camera.
  struct GlobalState
  {
    // Not recursive: the static setters and getters each take it, so none of them may be called
    // while it is held.
    std::mutex myLock;
    bool myTextureFlip = false;
    int myNumWindMatrices = 1;
    bool myDropToBillboard = false;
    float myCameraPosition[3] = {0.0f, 0.0f, 0.0f};
    float myCameraDirection[3] = {0.0f, 0.0f, -1.0f};  // a camera looking along +z
    float myTime = 0.0f;
    float myLights[8][16] = {};
    bool myLightOn[8] = {};
  };

  GlobalState& Global()
  {
    // Built on the first call, which C++ makes thread-safe, so static initialisers elsewhere may
    // use the settings too.
    static GlobalState ourState;
    return ourState;
  }

  // Lets the texture name getters return a valid pointer when no model is loaded.
  const char ourEmpty[] = "";
}

// MakeInstance copies this whole, so a new field reaches the instances without further code.
struct TK_Tree::Settings
{
  int myBranchLighting = 0;
  int myFrondLighting = 0;
  int myStaticLightingStyle = 0;
  float myLeafLightingAdjustment = 0.0f;
  int myLeafLighting = 0;
  float myLeafMaterial[13] = {};
  int myBranchWind = 0;
  int myFrondWind = 0;
  int myLeafWind = 0;
  int myLeafRockingGroups = 1;
  int myLocalMatrixStart = 0;
  int myLocalMatrixCount = 1;
  bool myLeafRocking = false;
};

// Both sums are reduced after each byte and stay below 65521, so nothing overflows. No bytes give
// 1; the single byte 97 gives 98 in both sums, hence 0x00620062.
uint32_t TK_Adler32(const void* aData, size_t aSize)
{
  const unsigned char* locBytes = static_cast<const unsigned char*>(aData);
  uint32_t locA = 1, locB = 0;
  for (size_t i = 0; i < aSize; ++i)
  {
    locA = (locA + locBytes[i]) % 65521u;
    locB = (locB + locA) % 65521u;
  }
  return (locB << 16) | locA;
}

TK_Tree::TK_Tree() : mySettings(new Settings) {}

// Defined here because unique_ptr needs the complete Settings to delete it, and the header only
// declares that type.
TK_Tree::~TK_Tree() = default;

void TK_Tree::SetTextureFlip(bool aFlipFlag)
{
  std::lock_guard<std::mutex> locGuard(Global().myLock);
  Global().myTextureFlip = aFlipFlag;
}

bool TK_Tree::GetTextureFlip()
{
  std::lock_guard<std::mutex> locGuard(Global().myLock);
  return Global().myTextureFlip;
}

void TK_Tree::SetNumWindMatrices(int aCount)
{
  std::lock_guard<std::mutex> locGuard(Global().myLock);
  Global().myNumWindMatrices = aCount;
}

int TK_Tree::GetNumWindMatrices()
{
  std::lock_guard<std::mutex> locGuard(Global().myLock);
  return Global().myNumWindMatrices;
}

void TK_Tree::SetDropToBillboard(bool aFlag)
{
  std::lock_guard<std::mutex> locGuard(Global().myLock);
  Global().myDropToBillboard = aFlag;
}

bool TK_Tree::GetDropToBillboard()
{
  std::lock_guard<std::mutex> locGuard(Global().myLock);
  return Global().myDropToBillboard;
}

// Both vectors change under one lock, so a reader cannot pair a new position with an old
// direction. The direction need not have unit length: GetGeometry normalises the part it uses.
void TK_Tree::SetCamera(const float aPosition[3], const float aDirection[3])
{
  std::lock_guard<std::mutex> locGuard(Global().myLock);
  memcpy(Global().myCameraPosition, aPosition, sizeof(float) * 3);
  memcpy(Global().myCameraDirection, aDirection, sizeof(float) * 3);
}

void TK_Tree::GetCamera(float aPosition[3], float aDirection[3])
{
  std::lock_guard<std::mutex> locGuard(Global().myLock);
  memcpy(aPosition, Global().myCameraPosition, sizeof(float) * 3);
  memcpy(aDirection, Global().myCameraDirection, sizeof(float) * 3);
}

void TK_Tree::SetTime(float aTime)
{
  std::lock_guard<std::mutex> locGuard(Global().myLock);
  Global().myTime = aTime;
}

float TK_Tree::GetTime()
{
  std::lock_guard<std::mutex> locGuard(Global().myLock);
  return Global().myTime;
}

void TK_Tree::SetLightAttributes(int aLight, const float someAttributes[16])
{
  if (aLight < 0 || aLight >= 8)
    return;
  std::lock_guard<std::mutex> locGuard(Global().myLock);
  memcpy(Global().myLights[aLight], someAttributes, sizeof(float) * 16);
}

// An index outside 0..7 returns false and leaves someAttributes untouched. A light that was never
// set gives sixteen zeros and true.
bool TK_Tree::GetLightAttributes(int aLight, float someAttributes[16])
{
  if (aLight < 0 || aLight >= 8)
    return false;
  std::lock_guard<std::mutex> locGuard(Global().myLock);
  memcpy(someAttributes, Global().myLights[aLight], sizeof(float) * 16);
  return true;
}

void TK_Tree::SetLightState(int aLight, bool anOnFlag)
{
  if (aLight < 0 || aLight >= 8)
    return;
  std::lock_guard<std::mutex> locGuard(Global().myLock);
  Global().myLightOn[aLight] = anOnFlag;
}

bool TK_Tree::GetLightState(int aLight)
{
  if (aLight < 0 || aLight >= 8)
    return false;
  std::lock_guard<std::mutex> locGuard(Global().myLock);
  return Global().myLightOn[aLight];
}

// Parses into a new model and replaces the current one only when that has worked, so after a
// failure the old model, geometry and size are still in use.
bool TK_Tree::LoadTree(const void* aData, size_t aSize)
{
  myLastError[0] = 0;
  if (!aData || aSize == 0)
  {
    snprintf(myLastError, sizeof(myLastError), "the model is empty");
    return false;
  }
  auto locModel = std::make_shared<TK_Model>();
  if (TK_IsModelText(aData, aSize))
  {
    std::string locError;
    if (!TK_ParseModel(static_cast<const char*>(aData), aSize, *locModel, locError))
    {
      // Passed as an argument, so a percent sign in the text stays plain text; a message longer
      // than 255 characters is cut.
      snprintf(myLastError, sizeof(myLastError), "%s", locError.c_str());
      return false;
    }
  }
  else
    TK_MakeDefaultModel(TK_Adler32(aData, aSize), *locModel);
  myModel = locModel;
  // The old build does not belong to the new model. Until the next Compute, GetGeometry returns
  // empty parts; instances made earlier keep the old build through their own references.
  myBuilt.reset();
  myInstanceFlag = false;
  // Overwrites a height given by SetTreeSize, which therefore has to be called after LoadTree and
  // before Compute.
  mySize = locModel->myHeight;
  myVariance = locModel->myHeightVariance;
  return true;
}

const char* TK_Tree::GetLastError() const { return myLastError; }

void TK_Tree::SetBranchLightingMethod(int aMethod) { mySettings->myBranchLighting = aMethod; }
void TK_Tree::SetFrondLightingMethod(int aMethod) { mySettings->myFrondLighting = aMethod; }
void TK_Tree::SetStaticLightingStyle(int aStyle) { mySettings->myStaticLightingStyle = aStyle; }
void TK_Tree::SetLeafLightingAdjustment(float anAdjustment) { mySettings->myLeafLightingAdjustment = anAdjustment; }
void TK_Tree::SetLeafLightingMethod(int aMethod) { mySettings->myLeafLighting = aMethod; }
void TK_Tree::SetLeafMaterial(const float someValues[13])
{
  // The size comes from the member because an array parameter is really a pointer, whose sizeof
  // would not be 13 floats.
  memcpy(mySettings->myLeafMaterial, someValues, sizeof(mySettings->myLeafMaterial));
}
void TK_Tree::SetBranchWindMethod(int aMethod) { mySettings->myBranchWind = aMethod; }
void TK_Tree::SetFrondWindMethod(int aMethod) { mySettings->myFrondWind = aMethod; }
void TK_Tree::SetLeafWindMethod(int aMethod) { mySettings->myLeafWind = aMethod; }
void TK_Tree::SetNumLeafRockingGroups(int aCount) { mySettings->myLeafRockingGroups = aCount; }
void TK_Tree::SetLocalMatrices(int aStart, int aCount)
{
  mySettings->myLocalMatrixStart = aStart;
  mySettings->myLocalMatrixCount = aCount;
}
void TK_Tree::SetLeafRockingState(bool anOnFlag) { mySettings->myLeafRocking = anOnFlag; }
bool TK_Tree::GetLeafRockingState() const { return mySettings->myLeafRocking; }
int TK_Tree::GetBranchLightingMethod() const { return mySettings->myBranchLighting; }
int TK_Tree::GetLeafWindMethod() const { return mySettings->myLeafWind; }

void TK_Tree::GetTreeSize(float& aSize, float& aVariance) const
{
  aSize = mySize;
  aVariance = myVariance;
}

// Geometry already built stays as it is. The negated test also catches NaN, so zero, negative and
// NaN heights fall back to the model's own; without a model the value is stored as given.
void TK_Tree::SetTreeSize(float aSize, float aVariance)
{
  if (myModel && !(aSize > 0.0f))
    aSize = myModel->myHeight;
  mySize = aSize;
  myVariance = aVariance > 0.0f ? aVariance : 0.0f;
}

// Builds into a new object and keeps it only on success, so a failed call leaves the previous
// geometry in place. The texture flip is read once here and baked into the arrays; a later
// SetTextureFlip reaches them only through another Compute.
bool TK_Tree::Compute(const float* aTransform, unsigned aSeed, bool aCompositeStripsFlag)
{
  myLastError[0] = 0;
  if (!myModel)
  {
    snprintf(myLastError, sizeof(myLastError), "no model has been loaded");
    return false;
  }
  auto locBuilt = std::make_shared<TK_BuiltTree>();
  std::string locError;
  if (!TK_BuildTree(*myModel, mySize, aSeed, aTransform, GetTextureFlip(), *locBuilt, locError))
  {
    snprintf(myLastError, sizeof(myLastError), "%s", locError.c_str());
    return false;
  }
  // If no instance shares the old build this frees it, and pointers from earlier GetGeometry calls
  // become invalid.
  myBuilt = locBuilt;
  return true;
}

bool TK_Tree::IsComputed() const { return myBuilt != nullptr; }

void TK_Tree::GetBoundingBox(float aBox[6]) const
{
  for (int i = 0; i < 6; ++i)
    aBox[i] = myBuilt ? myBuilt->myBox[i] : 0.0f;
}

// The caller owns the returned tree and must delete it. Position and level of detail start at
// their defaults, the origin and 1, while settings, size and level limits are copied.
TK_Tree* TK_Tree::MakeInstance() const
{
  if (!myBuilt)
    return nullptr;
  TK_Tree* locInstance = new TK_Tree;
  locInstance->myModel = myModel;
  locInstance->myBuilt = myBuilt;
  *locInstance->mySettings = *mySettings;
  locInstance->myInstanceFlag = true;
  locInstance->mySize = mySize;
  locInstance->myVariance = myVariance;
  locInstance->myLodNear = myLodNear;
  locInstance->myLodFar = myLodFar;
  return locInstance;
}

// Compares the build object, not its contents: two trees computed from equal input do not share,
// and a tree without a build shares with none, itself included.
bool TK_Tree::SharesGeometryWith(const TK_Tree& anOther) const { return myBuilt && myBuilt == anOther.myBuilt; }

void TK_Tree::SetTreePosition(float anX, float aY, float aZ)
{
  myPosition[0] = anX;
  myPosition[1] = aY;
  myPosition[2] = aZ;
}

void TK_Tree::GetTreePosition(float aPosition[3]) const { memcpy(aPosition, myPosition, sizeof(myPosition)); }

void TK_Tree::SetLodLimits(float aNear, float aFar)
{
  myLodNear = aNear;
  myLodFar = aFar;
}

void TK_Tree::GetLodLimits(float& aNear, float& aFar) const
{
  aNear = myLodNear;
  aFar = myLodFar;
}

void TK_Tree::SetLodLevel(float aLevel)
{
  // NaN falls to 0 as well.
  myLodLevel = aLevel > 1.0f ? 1.0f : aLevel >= 0.0f ? aLevel : 0.0f;
}

float TK_Tree::GetLodLevel() const { return myLodLevel; }

int TK_Tree::GetNumBranchLodLevels() const { return myBuilt ? (int)myBuilt->myBranches.myLodLengths.size() : 0; }
int TK_Tree::GetNumFrondLodLevels() const { return myBuilt ? (int)myBuilt->myFronds.myLodLengths.size() : 0; }
// Unlike the branch and frond counts, this falls back to the model's number before Compute.
int TK_Tree::GetNumLeafLodLevels() const
{
  if (myBuilt)
    return (int)myBuilt->myLeafLevels.size();
  return myModel ? myModel->myLeafLods : 0;
}

namespace
{
  void FillStrip(TK_StripGeometry& aGeometry, const TK_StripArrays& anArrays, int aLod)
  {
    aGeometry = TK_StripGeometry();
    if (aLod < 0 || aLod >= (int)anArrays.myLodLengths.size())
      return;
    aGeometry.myVertexCount = anArrays.GetVertexCount();
    aGeometry.myPositions = anArrays.myPositions.data();
    aGeometry.myNormals = anArrays.myNormals.data();
    aGeometry.myTexCoords = anArrays.myTexCoords.data();
    aGeometry.myStripLength = anArrays.myLodLengths[(size_t)aLod];
    aGeometry.myStrip = aGeometry.myStripLength ? anArrays.myStrip.data() : nullptr;
  }
}

// The mask alone decides which parts are filled: a negative level counts as level 0, and a level
// past the last leaves its part empty. The billboard is worked out on each call because it follows
// the camera.
void TK_Tree::GetGeometry(TK_Geometry& aGeometry, unsigned aPartMask, int aBranchLod, int aFrondLod,
                          int aLeafLod) const
{
  aGeometry = TK_Geometry();
  if (!myBuilt)
    return;
  if (aPartMask & TK_PART_BRANCHES)
    FillStrip(aGeometry.myBranches, myBuilt->myBranches, aBranchLod < 0 ? 0 : aBranchLod);
  if (aPartMask & TK_PART_FRONDS)
    FillStrip(aGeometry.myFronds, myBuilt->myFronds, aFrondLod < 0 ? 0 : aFrondLod);
  if ((aPartMask & TK_PART_LEAVES) && !myBuilt->myLeafLevels.empty())
  {
    int locLevel = aLeafLod < 0 ? 0 : aLeafLod;
    if (locLevel < (int)myBuilt->myLeafLevels.size())
    {
      const TK_LeafLevel& locLeaves = myBuilt->myLeafLevels[(size_t)locLevel];
      aGeometry.myLeaves.myLeafCount = (int)locLeaves.myClusters.size();
      aGeometry.myLeaves.myCentres = locLeaves.myCentres.data();
      aGeometry.myLeaves.myClusters = locLeaves.myClusters.data();
      aGeometry.myLeaves.myTexCoords = locLeaves.myTexCoords.data();
    }
  }
  if (aPartMask & TK_PART_BILLBOARD)
  {
    // A card as wide as the crown and as tall as the tree, turned to face
    // the camera about the vertical axis.
    const float* locBox = myBuilt->myBox;
    // The larger of the x and z extents. A box from (-2, 0, -3) to (4, 10, 1) gives width 6 and
    // height 10.
    float locWidth = std::max(locBox[3] - locBox[0], locBox[5] - locBox[2]);
    // The top of the box rather than its extent, because the card's foot stands at y 0.
    float locHeight = locBox[4];
    float locPosition[3], locDirection[3];
    GetCamera(locPosition, locDirection);
    // The camera looks along the negated direction; its right is that turned
    // a quarter about the vertical.
    float locRightX = -locDirection[2], locRightZ = locDirection[0];
    float locLength = std::sqrt(locRightX * locRightX + locRightZ * locRightZ);
    if (locLength > 0.0f)
    {
      locRightX /= locLength;
      locRightZ /= locLength;
    }
    else
    {
      // A camera looking straight up or down has no horizontal direction to divide by, so the card
      // runs along x.
      locRightX = 1.0f;
      locRightZ = 0.0f;
    }
    const float locHalf = locWidth * 0.5f;
    // The corners go round the card from the lower left. With width 6, height 10 and right = (1,
    // 0) they are (-3, 0, 0), (3, 0, 0), (3, 10, 0) and (-3, 10, 0).
    const float locSides[4] = {-1.0f, 1.0f, 1.0f, -1.0f};
    const float locUps[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    const bool locFlip = GetTextureFlip();
    TK_BillboardGeometry& locCard = aGeometry.myBillboard;
    locCard.myPresentFlag = true;
    for (int i = 0; i < 4; ++i)
    {
      // Corners are relative to the tree's own origin; the position from SetTreePosition is not
      // added.
      locCard.myCorners[i * 3 + 0] = locRightX * locHalf * locSides[i];
      locCard.myCorners[i * 3 + 1] = locHeight * locUps[i];
      locCard.myCorners[i * 3 + 2] = locRightZ * locHalf * locSides[i];
      locCard.myTexCoords[i * 2 + 0] = locSides[i] < 0.0f ? 0.0f : 1.0f;
      // v is 1 at the foot and 0 at the top; with the flip on, the foot gets -1.
      float locV = 1.0f - locUps[i];
      locCard.myTexCoords[i * 2 + 1] = locFlip ? -locV : locV;
    }
  }
}

const float* TK_Tree::GetLeafBillboardTable(int& aFloatCount) const
{
  aFloatCount = myBuilt ? (int)myBuilt->myLeafTable.size() : 0;
  return aFloatCount ? myBuilt->myLeafTable.data() : nullptr;
}

const float* TK_Tree::GetLeafLodSizeAdjustments() const
{
  return myBuilt && !myBuilt->mySizeAdjustments.empty() ? myBuilt->mySizeAdjustments.data() : nullptr;
}

// The pointer belongs to the model and lives as long as some tree holds that model, so a LoadTree
// may end it.
const char* TK_Tree::GetBranchTextureName() const { return myModel ? myModel->myBranchTexture.c_str() : ourEmpty; }
const char* TK_Tree::GetFrondTextureName() const { return myModel ? myModel->myFrondTexture.c_str() : ourEmpty; }
const char* TK_Tree::GetLeafTextureName() const { return myModel ? myModel->myLeafTexture.c_str() : ourEmpty; }
