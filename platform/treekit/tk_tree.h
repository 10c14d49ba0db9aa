// Our own procedural tree generator, standing in for the tree kit the tree
// objects were written against: it reads a small parametric model text (see
// README.md), builds trunk and branch tubes, fronds, leaf cards and a
// billboard, and hands them out per part and level of detail over plain
// arrays. Lighting and wind settings are only kept; the callers bend trees.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

// Part mask of TK_Tree::GetGeometry.
enum
{
  TK_PART_BRANCHES = 1,
  TK_PART_FRONDS = 2,
  TK_PART_LEAVES = 4,
  TK_PART_BILLBOARD = 8,
  TK_PART_ALL = 15
};

// Limits the generator keeps to: leaf levels and card clusters as the
// drawing code's constant tables allow, and 16-bit indices.
enum
{
  TK_MAX_LEAF_LODS = 4,
  TK_MAX_LEAF_CLUSTERS = 8,
  TK_MAX_VERTICES = 65535
};

// Branch or frond geometry of one level: every level shares one vertex
// array; a level's strip is a prefix of level 0's strip.
struct TK_StripGeometry
{
  int myVertexCount = 0;
  const float* myPositions = nullptr;  // 3 floats per vertex, y up
  const float* myNormals = nullptr;    // 3 floats per vertex
  const float* myTexCoords = nullptr;  // 2 floats per vertex (v negated with the flip on)
  int myStripLength = 0;               // 0 when the level has no strip
  const uint16_t* myStrip = nullptr;
};

// The leaves of one level: a centre, a cluster byte and four corner
// texture coordinates per leaf.
struct TK_LeafGeometry
{
  int myLeafCount = 0;
  const float* myCentres = nullptr;        // 3 floats per leaf
  const uint8_t* myClusters = nullptr;     // one byte per leaf, below the cluster count
  const float* myTexCoords = nullptr;      // 8 floats per leaf: corners 0..3 (u, v)
};

// The camera-facing card that stands for the whole tree far away.
struct TK_BillboardGeometry
{
  bool myPresentFlag = false;
  float myCorners[12] = {};    // four corners (x, y, z), foot at y 0
  float myTexCoords[8] = {};   // four corners (u, v)
};

// What GetGeometry fills: only the parts asked for; the others are left
// empty. The arrays belong to the tree and stay valid until its next Compute.
struct TK_Geometry
{
  TK_StripGeometry myBranches;
  TK_StripGeometry myFronds;
  TK_LeafGeometry myLeaves;
  TK_BillboardGeometry myBillboard;
};

struct TK_Model;
struct TK_BuiltTree;

class TK_Tree
{
public:
  TK_Tree();
  ~TK_Tree();
  TK_Tree(const TK_Tree&) = delete;
  TK_Tree& operator=(const TK_Tree&) = delete;

  // Settings for every tree of the process.
  static void SetTextureFlip(bool aFlipFlag);  // deliver every v negated
  static bool GetTextureFlip();
  static void SetNumWindMatrices(int aCount);
  static int GetNumWindMatrices();
  static void SetDropToBillboard(bool aFlag);  // the billboard counts as one more level
  static bool GetDropToBillboard();
  // The camera: the billboard faces it. aDirection points from the scene
  // towards the camera (the view direction negated).
  static void SetCamera(const float aPosition[3], const float aDirection[3]);
  static void GetCamera(float aPosition[3], float aDirection[3]);
  static void SetTime(float aTime);
  static float GetTime();
  // Light records of 16 floats, kept for the callers' shaders.
  static void SetLightAttributes(int aLight, const float someAttributes[16]);
  static bool GetLightAttributes(int aLight, float someAttributes[16]);
  static void SetLightState(int aLight, bool anOnFlag);
  static bool GetLightState(int aLight);

  // Parses a model. A text that starts with the model header line is read
  // as the parametric model (false with GetLastError on a bad value); any
  // other non-empty bytes give the default tree seeded by their Adler-32.
  bool LoadTree(const void* aData, size_t aSize);
  // Why the last LoadTree or Compute failed.
  const char* GetLastError() const;

  // Stored only; the callers light the trees.
  void SetBranchLightingMethod(int aMethod);
  void SetFrondLightingMethod(int aMethod);
  void SetStaticLightingStyle(int aStyle);
  void SetLeafLightingAdjustment(float anAdjustment);
  void SetLeafLightingMethod(int aMethod);
  void SetLeafMaterial(const float someValues[13]);
  void SetBranchWindMethod(int aMethod);
  void SetFrondWindMethod(int aMethod);
  void SetLeafWindMethod(int aMethod);
  void SetNumLeafRockingGroups(int aCount);
  void SetLocalMatrices(int aStart, int aCount);
  void SetLeafRockingState(bool anOnFlag);
  bool GetLeafRockingState() const;
  int GetBranchLightingMethod() const;
  int GetLeafWindMethod() const;

  // The model's own height and its variance; SetTreeSize gives the height
  // the next Compute builds at.
  void GetTreeSize(float& aSize, float& aVariance) const;
  void SetTreeSize(float aSize, float aVariance);

  // Builds the geometry: deterministic for the model, size and seed.
  // aTransform (16 floats, row vectors) is applied when given. False (with
  // GetLastError) without a model or when a count would pass 16 bits.
  bool Compute(const float* aTransform, unsigned aSeed, bool aCompositeStripsFlag);
  bool IsComputed() const;

  // min x, y, z, max x, y, z
  void GetBoundingBox(float aBox[6]) const;

  // A new tree sharing this tree's model and geometry, with its own
  // position and level of detail; null before Compute.
  TK_Tree* MakeInstance() const;
  bool IsInstance() const { return myInstanceFlag; }
  bool SharesGeometryWith(const TK_Tree& anOther) const;

  void SetTreePosition(float anX, float aY, float aZ);
  void GetTreePosition(float aPosition[3]) const;
  void SetLodLimits(float aNear, float aFar);
  void GetLodLimits(float& aNear, float& aFar) const;
  // Kept clamped to 0..1; the get returns the value set.
  void SetLodLevel(float aLevel);
  float GetLodLevel() const;

  int GetNumBranchLodLevels() const;
  int GetNumFrondLodLevels() const;
  int GetNumLeafLodLevels() const;

  // Fills the requested parts at the given levels (-1 = not requested).
  void GetGeometry(TK_Geometry& aGeometry, unsigned aPartMask, int aBranchLod = -1, int aFrondLod = -1,
                   int aLeafLod = -1) const;
  // Corner vectors of the leaf cards, 4 floats each (x right, y up, z 0,
  // w 1), four per cluster; aFloatCount receives the number of floats.
  const float* GetLeafBillboardTable(int& aFloatCount) const;
  // One size factor per leaf level.
  const float* GetLeafLodSizeAdjustments() const;

  // Texture names the model gives (empty texts when it gives none).
  const char* GetBranchTextureName() const;
  const char* GetFrondTextureName() const;
  const char* GetLeafTextureName() const;

private:
  struct Settings;

  std::shared_ptr<const TK_Model> myModel;
  std::shared_ptr<const TK_BuiltTree> myBuilt;
  std::unique_ptr<Settings> mySettings;
  bool myInstanceFlag = false;
  float mySize = 0.0f;
  float myVariance = 0.0f;
  float myPosition[3] = {0.0f, 0.0f, 0.0f};
  float myLodNear = 0.0f;
  float myLodFar = 0.0f;
  float myLodLevel = 1.0f;
  mutable char myLastError[256] = {};
};

// The Adler-32 checksum the default tree is seeded with.
uint32_t TK_Adler32(const void* aData, size_t aSize);
