// One tree of a forest and the data its type shares: loading a model through
// the tree kit layer, instances, placement, size and shadow queries, the
// type's geometry buffers and drawing, levels of detail and fades, wind,
// squash and falls, effect reps and the offline images of a type. The manager
// and the forests own the trees; what a tree reads of them comes through the
// shared state record and the two small interfaces declared here.
#pragma once

#include "kc_growingarray.h"
#include "kc_matrix44.h"
#include "kc_stringutils.h"
#include "kc_vector3f.h"
#include "kc_vector4f.h"
#include "kr_quaternion.h"

#include <cstdint>
#include <limits>

#include <xmmintrin.h>

class KC_Image;
class KR_IndexBuffer;
class KR_Render;
class KR_SurfaceInstance;
class KR_Texture;
class KR_VertexBuffer;
class SY3D_Rep;
class TK_Tree;
struct TK_Geometry;
class ZA3D_SpeedTreeObject;
class ZA3D_SpeedTreeTemplateData;

// Tree flags (ZA3D_SpeedTreeObject::myFlags).
enum ZA3D_SpeedTreeFlag : uint32_t
{
  ZA3D_TREEFLAG_SQUASHABLE = 0x2,
  ZA3D_TREEFLAG_EFFECT_KIND2 = 0x4,
  ZA3D_TREEFLAG_EFFECT_KIND0 = 0x8,
  ZA3D_TREEFLAG_PUSHABLE = 0x10,
  ZA3D_TREEFLAG_BIRDS = 0x100,
  ZA3D_TREEFLAG_NO_WIND = 0x400,          // no bend; a fall stops at 0.999
  ZA3D_TREEFLAG_FADE_AFTER_FALL = 0x800,
  ZA3D_TREEFLAG_TOO_TALL_TO_PUSH = 0x1000,
  ZA3D_TREEFLAG_NO_BILLBOARDS = 0x2000,
  ZA3D_TREEFLAG_FALL_EFFECT_SPAWNED = 0x8000,
  ZA3D_TREEFLAG_NO_FROND_FADE_IN = 0x8000000,
  ZA3D_TREEFLAG_STATE_MASK = 0xFF000000u  // bits 24..31: state bits
};

// Bits of a tree's frame flag word in its forest (the forest's myTreeFlags),
// as the update writes and the render passes read them.
enum ZA3D_SpeedTreeFrameFlag : uint32_t
{
  ZA3D_TREEFRAME_DRAW_3D = 0x01,     // the tree's 3D geometry is drawn this frame
  ZA3D_TREEFRAME_DRAW_BILLBOARD = 0x02,
  ZA3D_TREEFRAME_NEAR = 0x04,        // near the camera
  ZA3D_TREEFRAME_FADED_OUT = 0x08
};

// Effect-rep kinds (flag bits) and the slots they live in.
enum
{
  ZA3D_TREEREP_KIND0 = 0x8,     // slot 0
  ZA3D_TREEREP_FALL = 0x10,     // slot 1
  ZA3D_TREEREP_KIND2 = 0x4,     // slot 2
  ZA3D_TREEREP_BIRD = 0x100,    // slot 3
  ZA3D_TREEREP_SLOTS = 4
};

// Tree events handed to the host (the game's tree-state events).
enum
{
  ZA3D_TREEEVENT_PUSHED_BY_BLAST = 2,
  ZA3D_TREEEVENT_FALL_ENDED = 3,
  ZA3D_TREEEVENT_FALL_EFFECT_SPAWNED = 4,
  ZA3D_TREEEVENT_BIRDS_SPAWNED = 5,
  ZA3D_TREEEVENT_BIRDS_ALLOWED = 6
};

// Editor render mode bits (ZA3D_SpeedTreeShared::myEditorRenderMode).
enum
{
  ZA3D_TREERENDER_STATIC_POSE = 1,  // full detail, no animation
  ZA3D_TREERENDER_FIXED_LOD = 2     // the coarsest levels at full fade
};

// The position where the forest parks removed trees (x and z).
constexpr float ZA3D_SPEEDTREE_PARK_POSITION = -12356.679f;

// A wind or push source of the tree cell as a tree sees it; the manager's
// wind sources implement it.
class ZA3D_ISpeedTreeForceSource
{
public:
  virtual ~ZA3D_ISpeedTreeForceSource() {}
  virtual KC_Vector3f GetCurrentPosition() const = 0;
  virtual KC_Vector3f GetPreviousPosition() const = 0;
  virtual float GetRadius() const = 0;
  // The bend force on the tree; may switch the tree's hit impulse off
  // (a shockwave front passing it), see ZA3D_SpeedTreeObject::GetHitImpulse.
  virtual KC_Vector3f GetWindForce(ZA3D_SpeedTreeObject& aTree) = 0;
  // The squash weight (1 = upright) of a push source.
  virtual float GetSquash(const ZA3D_SpeedTreeObject& aTree) = 0;
  // True when the source pushes the tree over (it starts the fall).
  virtual bool TryPushOver(ZA3D_SpeedTreeObject& aTree) = 0;
};

// The one tree cell every tree shares: its sources, visibility and camera distance.
struct ZA3D_SpeedTreeWorldCell
{
  KC_GrowingArray<ZA3D_ISpeedTreeForceSource*> myWindSources = KC_GrowingArray<ZA3D_ISpeedTreeForceSource*>(8, 8);
  KC_GrowingArray<ZA3D_ISpeedTreeForceSource*> myPushSources = KC_GrowingArray<ZA3D_ISpeedTreeForceSource*>(8, 8);
  bool myVisibleFlag = true;
  float myCameraDistance = 0.0f;
};

// What a tree reads and writes of the forest that holds it.
class ZA3D_ISpeedTreeForest
{
public:
  virtual ~ZA3D_ISpeedTreeForest() {}
  virtual int GetObjectCount() const = 0;
  virtual ZA3D_SpeedTreeObject* GetObject(int anIndex) const = 0;
  // Writes the packed lighting colour into myTreeAlphas and myReflectionAlphas.
  virtual void SetTreeColour(int anIndex, uint32_t aColour) = 0;
  // The tree's myTreeAlphas entry (top byte: this frame's billboard alpha).
  virtual uint32_t GetTreeAlpha(int anIndex) const = 0;
  // The tree's frame flag word (ZA3D_SpeedTreeFrameFlag), null out of range.
  virtual uint32_t* GetTreeFrameFlags(int anIndex) = 0;
  // The tree's entry of the per-tree flag array.
  virtual void SetPerTreeFlags(int anIndex, uint8_t aValue) = 0;
  // The editor's composite surface for billboard images; null without one.
  virtual KR_SurfaceInstance* GetEditorCompositeSurface() const { return nullptr; }
  // The forest's composite surface (leaves and fronds); null without one.
  virtual KR_SurfaceInstance* GetCompositeSurface() const { return nullptr; }
};

// One draw of a tree part as the tree code decides it; the host sets the
// renderer state (surface pass, constants, bone palette, lights) and draws.
struct ZA3D_SpeedTreeDrawCall
{
  enum { PART_BRANCHES = 1, PART_FRONDS = 2, PART_LEAVES = 4 };
  enum { DRAW_TRIANGLE_LIST = 0, DRAW_TRIANGLE_STRIP = 1 };
  int myPart = 0;
  const ZA3D_SpeedTreeObject* myObject = nullptr;
  KR_VertexBuffer* myVertexBuffer = nullptr;
  KR_IndexBuffer* myIndexBuffer = nullptr;
  int myDrawType = DRAW_TRIANGLE_STRIP;
  int myLevel = 0;             // branch or frond level, first leaf level
  int mySecondLevel = -1;      // leaves: the second level drawn with the first
  int myFirstVertex = 0;
  int myVertexCount = 0;
  int myFirstIndex = 0;
  int myIndexCount = 0;
  int myPrimitiveCount = 0;
  KR_SurfaceInstance* mySurface = nullptr;
  uint32_t mySurfaceColour = 0;  // ARGB; the alpha carries the fade
  int myAlphaRef = 0;
  float myFade = 1.0f;
  // Branches and fronds: renderer constants 2..4; leaves: pixel shader
  // constants from register 2 (six vectors).
  int myFirstConstant = 2;
  int myNumConstants = 0;
  KC_Vector4f myConstants[6];
  // The bone palette after the view matrix.
  KC_Matrix44 myAnimatedTransform;
  KC_Matrix44 myBentTransform;
};

// The view test of the trees' bounding spheres against clip planes: a point
// p is inside a plane when x p.x + y p.y + z p.z + w >= 0, and a sphere is
// out of view when it lies wholly outside one plane.
struct ZA3D_SpeedTreeViewTest
{
  static bool IsSphereInView(const KC_Vector4f* somePlanes, int aNumPlanes, const KC_Vector3f& aCentre, float aRadius)
  {
    // Every plane is tested: which of a forest's trees are in view follows
    // no pattern a branch could learn, and the tests cost less than a
    // mispredicted early exit.
    bool locInside = true;
    for (int i = 0; i < aNumPlanes; ++i)
    {
      const KC_Vector4f& p = somePlanes[i];
      locInside &= !(p.x * aCentre.x + p.y * aCentre.y + p.z * aCentre.z + p.w < -aRadius);
    }
    return locInside;
  }
};

// The same test with up to eight planes laid out four to a register, for
// the forest's update to test every tree against the frame's planes at once.
// Every plane's sum is taken in the same order and precision as above, so
// the answers are the same; the unused lanes pass every sphere.
struct ZA3D_SpeedTreeViewPlanes
{
  enum { MAX_PLANES = 8 };

  // False, with nothing set, for more than MAX_PLANES planes.
  bool Set(const KC_Vector4f* somePlanes, int aNumPlanes)
  {
    if (aNumPlanes < 0 || aNumPlanes > MAX_PLANES)
      return false;
    alignas(16) float locLanes[4][MAX_PLANES];
    for (int i = 0; i < MAX_PLANES; ++i)
    {
      const bool locUsed = i < aNumPlanes;
      locLanes[0][i] = locUsed ? somePlanes[i].x : 0.0f;
      locLanes[1][i] = locUsed ? somePlanes[i].y : 0.0f;
      locLanes[2][i] = locUsed ? somePlanes[i].z : 0.0f;
      locLanes[3][i] = locUsed ? somePlanes[i].w : std::numeric_limits<float>::infinity();
    }
    myNumGroups = (aNumPlanes + 3) / 4;
    for (int g = 0; g < 2; ++g)
    {
      myX[g] = _mm_load_ps(&locLanes[0][4 * g]);
      myY[g] = _mm_load_ps(&locLanes[1][4 * g]);
      myZ[g] = _mm_load_ps(&locLanes[2][4 * g]);
      myW[g] = _mm_load_ps(&locLanes[3][4 * g]);
    }
    return true;
  }

  bool IsSphereInView(const KC_Vector3f& aCentre, float aRadius) const
  {
    const __m128 locX = _mm_set1_ps(aCentre.x), locY = _mm_set1_ps(aCentre.y), locZ = _mm_set1_ps(aCentre.z);
    const __m128 locLimit = _mm_set1_ps(-aRadius);
    __m128 locOutside = _mm_setzero_ps();
    for (int g = 0; g < myNumGroups; ++g)
    {
      __m128 d = _mm_add_ps(_mm_mul_ps(myX[g], locX), _mm_mul_ps(myY[g], locY));
      d = _mm_add_ps(_mm_add_ps(d, _mm_mul_ps(myZ[g], locZ)), myW[g]);
      locOutside = _mm_or_ps(locOutside, _mm_cmplt_ps(d, locLimit));
    }
    return _mm_movemask_ps(locOutside) == 0;
  }

  int myNumGroups = 0;
  __m128 myX[2];
  __m128 myY[2];
  __m128 myZ[2];
  __m128 myW[2];
};

// The camera of an offline image of a tree type (shadow or billboard).
struct ZA3D_SpeedTreeImageView
{
  enum { KIND_SHADOW = -1, KIND_SIDE = 0, KIND_SIDE_NORMALS = 1, KIND_TOP = 2, KIND_TOP_NORMALS = 3 };
  int myKind = KIND_SHADOW;
  int myWidth = 256;
  int myHeight = 256;
  bool myOrthographicFlag = false;
  float myFieldOfView = 1.5707964f;
  float myNearPlane = 0.5f;
  float myFarPlane = 1000.0f;
  float myOrthoWidth = 0.0f;   // orthographic window
  float myOrthoHeight = 0.0f;
  KC_Vector3f myPosition = KC_Vector3f(0.0f, 0.0f, 0.0f);
  KC_Vector3f myDirection = KC_Vector3f(0.0f, 0.0f, 1.0f);
  KC_Vector3f myUp = KC_Vector3f(0.0f, 1.0f, 0.0f);
  uint32_t myClearColour = 0;
  bool myAlphaFlag = false;    // save with alpha
};

// Results of ZA3D_ISpeedTreeHost::RenderTreeImage.
enum
{
  ZA3D_TREEIMAGE_OK = 0,
  ZA3D_TREEIMAGE_NO_POST_EFFECTS = 1,  // the billboard passes need the post-effect chain
  ZA3D_TREEIMAGE_CAPTURE_FAILED = 2,   // the render target could not be saved
  ZA3D_TREEIMAGE_NO_RENDERER = 3
};

// Calls a tree makes upwards: tree events, effect reps, the drawing set-up
// and statistics. Every member has a harmless default.
class ZA3D_ISpeedTreeHost
{
public:
  virtual ~ZA3D_ISpeedTreeHost() {}
  virtual void ApplyTreeEvent(ZA3D_SpeedTreeObject& aTree, int anEvent) {}
  // An effect rep of the 3D world, null when none was made.
  virtual SY3D_Rep* CreateEffect(const char* aName, const KC_Vector3f& aPosition, const KC_Vector3f& aDirection)
  {
    return nullptr;
  }
  virtual void FadeOutRep(SY3D_Rep* aRep, float aTime, bool aDeleteFlag) {}
  // Destroys a rep at once (a tree that goes takes its reps with it).
  virtual void DestroyRep(SY3D_Rep* aRep) {}
  virtual void AddTreeWithEffectReps(ZA3D_SpeedTreeObject* aTree) {}
  // The camera handed to the kit (ZA3D_SpeedTree::SetCamera).
  virtual void SetCamera(const KC_Vector3f& aPosition, const KC_Vector3f& aDirection) {}
  virtual void SetupLights(bool aFrondFlag) {}
  virtual void CountDraw(int aKind) {}
  // The current view's sphere test: true when the sphere (world space) is
  // not outside the view.
  virtual bool IsSphereInView(const KC_Vector3f& aCentre, float aRadius) { return true; }
  virtual void PrintConsole(const char* aText) {}
  virtual void DrawTreePart(const ZA3D_SpeedTreeDrawCall& aCall) {}
  // The vertex shader's extra constants from aFirst (the rocked leaf table),
  // with both bone matrices identity.
  virtual void UploadLeafConstants(const KC_Vector4f* someConstants, int aFirst, int aCount) {}
  // Draws the master's fronds, leaves and branches into the editor render
  // target with aView and saves the target as a TGA file (ZA3D_TREEIMAGE_*).
  virtual int RenderTreeImage(ZA3D_SpeedTreeObject& aMaster, const ZA3D_SpeedTreeImageView& aView, const char* aFile)
  {
    return ZA3D_TREEIMAGE_NO_RENDERER;
  }
  // The current view matrix (row vectors).
  virtual KC_Matrix44 GetViewMatrix() { return KC_Matrix44::Identity(); }
};

// Manager state every tree reads; the manager owns the one record and
// fills it before the trees update.
struct ZA3D_SpeedTreeShared
{
  // Inline on the trees' paths: only the first call makes the record.
  static ZA3D_SpeedTreeShared& Get()
  {
    static ZA3D_SpeedTreeShared& locShared = Make();
    return locShared;
  }
  static ZA3D_SpeedTreeShared& Make();

  ZA3D_ISpeedTreeHost* myHost = nullptr;
  ZA3D_SpeedTreeWorldCell myDefaultCell;
  int myEditorRenderMode = 0;        // ZA3D_TREERENDER_*
  bool myVeryLowQualityFlag = false;
  bool myRenderingReflectionFlag = false;
  bool myTopDownModeFlag = false;
  bool myHighQualityShadersFlag = false;
  bool myCurrentViewFlag = true;     // a current view exists
  float myViewLodScale = 1.0f;       // the current view's LOD scale
  KC_Vector3f myCameraPosition = KC_Vector3f(0.0f, 0.0f, 0.0f);
  float myTime = 0.0f;
  float myFrameTime = 0.0f;
  float myWindStrength = 0.25f;
  KC_Vector3f myWindDirection = KC_Vector3f(1.0f, 0.0f, 0.0f);
  float myLodFactor = 1.0f;          // the graphics option mySpeedTreeLodFactor
  int myAlphaRef = 84;
  // The renderer takes four unsigned bytes as a vertex element (blend indices).
  bool myUByte4Flag = true;
  KC_Vector3f myLeafColour = KC_Vector3f(1.0f, 1.0f, 1.0f);
  KC_Vector3f myBacklightColour = KC_Vector3f(1.0f, 1.0f, 1.0f);
  float myBacklightStrength = 0.0f;  // SpeedTreeBackLight
  // Console settings the trees read.
  bool myUseNewLodFlag = true;               // SpeedTreeDebugUseNewLod
  float myHeightOverGroundFactor = 0.0f;     // SpeedTreeDebugHeightOverGrounFactor
  bool myLodShadowedHarderFlag = false;      // SpeedTreeLodShadowedHarder
  bool myCheapLeafLodFlag = false;           // SpeedTreeUseCheapLeafLod
  float mySnapBillboardAlpha = 0.4f;         // SpeedTreeDebugSnapBBAlpha
  bool myUseLightingOverridesFlag = true;    // SpeedTreeUseLightingOverrides
  // Lighting overrides (the map's tree lighting), when active.
  bool myLightingOverridesActiveFlag = false;
  bool myGlobalShadowingActiveFlag = false;
  float myOverrideShadowMinBottom = 0.2f;
  float myOverrideShadowMinTop = 0.5f;
  float myOverrideGroundHeight = 1.0f;
  float myOverrideShadeMin = 0.0f;
  float myOverrideGroundMin = 0.1f;
  // Bird timing.
  float myLastBirdTime = -1000.0f;
  float myBirdIntervalMin = 5.0f;
  float myBirdIntervalMax = 60.0f;
  float myBirdInterval = 5.0f;
  // The running serial counter and the memory counters in bytes.
  int mySerialCounter = 0;
  int64_t myRamBytes = 0;
  int64_t myGpuBytes = 0;
  int64_t myTextureBytes = 0;
  // Not read by the trees: the type buffers go to the current renderer
  // (KR_Render::GetInstance); without one only the vertex images are kept.
  KR_Render* myRender = nullptr;
  // The editor's render target for offline images (its size).
  int myEditorTargetWidth = 256;
  int myEditorTargetHeight = 256;
};

// Rotation of a running fall: a quaternion blend from the standing
// orientation to the fallen one, played over the fall's duration.
struct ZA3D_SpeedTreeFallRotation
{
  // The fallen orientation is turned by anEndAngle (radians) about anAxis.
  void Init(const KC_Vector3f& anAxis, float anEndAngle, float aDuration);
  // Fills aMatrix with the rotation aTime seconds into the fall (negative
  // times count as 0); true when the fall has ended (aTime reached the
  // duration).
  bool Rotate(KC_Matrix44& aMatrix, float aTime) const;

  KR_QuaternionBlend myBlend;
  float myEndAngle = 0.0f;
};

// The effect reps attached to a tree.
class ZA3D_SpeedTreeEffectReps
{
public:
  // Slot of a kind; -1 for an unknown kind.
  static int GetSlot(int aKind);
  // Clears the slot that holds aRep; the bird rep allows birds again.
  void RemoveRep(SY3D_Rep* aRep, ZA3D_SpeedTreeObject* aTree);
  bool IsEmpty() const;

  SY3D_Rep* myReps[ZA3D_TREEREP_SLOTS] = {nullptr, nullptr, nullptr, nullptr};
  KC_Vector3f myEffectPosition = KC_Vector3f(0.0f, 0.0f, 0.0f);
};

// What the forest passes to Load, in the order it has them.
struct ZA3D_SpeedTreeLoadDesc
{
  ZA3D_ISpeedTreeForest* myForest = nullptr;
  const char* myFilename = "";
  const char* myBranchTexture = "";
  const char* myBBSideTexture = "";
  const char* myBBSideTextureMulti = "";
  const char* myBBSideNormalmap = "";
  const char* myBBSideNormalmapMulti = "";
  const char* myBBTopTexture = "";
  const char* myBBTopNormalmap = "";
  int myUnused = 1;
  float mySize = 0.0f;
  float mySizeVariance = 0.0f;
  float myLodNear = 0.0f;
  float myLodFar = 0.0f;
  bool myTreeSetFlag = false;
};

// Sizes of the vertex layouts the tree shaders read.
enum
{
  ZA3D_TREE_BRANCH_VERTEX_SIZE = 52,
  ZA3D_TREE_LEAF_VERTEX_SIZE = 56,
  ZA3D_TREE_BILLBOARD_VERTEX_SIZE = 28,
  ZA3D_TREE_MAX_FROND_LEVELS = 4
};

// One billboard vertex of FillBillboardVertices (28 bytes).
struct ZA3D_SpeedTreeBillboardVertex
{
  float myPosition[3];
  uint32_t myColour;
  float myTexCoords[2];
  uint32_t myExtra;
};
static_assert(sizeof(ZA3D_SpeedTreeBillboardVertex) == ZA3D_TREE_BILLBOARD_VERTEX_SIZE);

// One entry of a LOD table, fractions of the LOD range.
struct ZA3D_SpeedTreeLodEntry
{
  float myStart;
  float myFadeInEnd;     // -1 for branches
  float myFadeOutStart;  // -1 for branches
  float myEnd;
  float myFadeInWidth;
  float myFadeOutWidth;
};

// The leaf levels GetLeafLods picks.
struct ZA3D_SpeedTreeLeafLods
{
  int myFirst = -1;
  float myFirstFade = 0.0f;
  int mySecond = -1;
  float mySecondFade = 0.0f;
};

// One leaf level's range in the leaf buffers.
struct ZA3D_SpeedTreeLeafRange
{
  int myLeafCount = 0;
  int myFirstVertex = 0;
  int myVertexCount = 0;
  int myFirstIndex = 0;
  int myIndexCount = 0;
};

class ZA3D_SpeedTreeTemplateData
{
public:
  ZA3D_SpeedTreeTemplateData();
  ~ZA3D_SpeedTreeTemplateData();
  ZA3D_SpeedTreeTemplateData(const ZA3D_SpeedTreeTemplateData&) = delete;
  ZA3D_SpeedTreeTemplateData& operator=(const ZA3D_SpeedTreeTemplateData&) = delete;

  // Buffers and drawing.
  bool CreateGPUBuffers(ZA3D_SpeedTreeObject* aMaster);
  bool UpdateGPUBuffersForTreeType(TK_Tree* aKit);
  void UpdateBranchesForTreeType(TK_Tree* aKit);
  void UpdateFrondsForTreeType(TK_Tree* aKit);
  void UpdateLeavesForTreeType(TK_Tree* aKit);
  void ComputeLeafBounds(TK_Tree* aKit);
  void RockLeaves();
  void RenderBranches(ZA3D_SpeedTreeObject* anObject);
  void RenderFronds(ZA3D_SpeedTreeObject* anObject, KR_SurfaceInstance* aSurface);
  void RenderLeaves(ZA3D_SpeedTreeObject* anObject);
  bool FillBillboardVertices(ZA3D_SpeedTreeObject* anObject, ZA3D_SpeedTreeBillboardVertex* someVertices,
                             int aBillboardIndex);

  // Point shades against the type's boxes.
  float GetHeightFraction(float aY) const;
  float GetWindWeight(float aY) const;
  float GetInnerShade(float aY) const;
  float GetGroundShade(float aY) const;

  // Levels of detail.
  void BuildLodTables(ZA3D_SpeedTreeObject* aMaster);
  int GetBranchLod(const ZA3D_SpeedTreeObject* anObject) const;
  ZA3D_SpeedTreeLeafLods GetLeafLods(const ZA3D_SpeedTreeObject* anObject) const;

  // Offline images.
  bool RenderLoadTimeShadow(const KC_Vector3f& aSunDirection, const char* aFilename);
  bool Editors_RenderBillboard_Internal(int aKind, const char* aFilename, int aDirectionIndex);
  bool Editors_RenderBillboards(int aKind, const char* aFilename, bool anEightViewsFlag);
  // Post-processing steps of the offline images.
  static bool FlattenNormals(KC_Image& anImage);
  static bool ReduceToQuarter(const KC_Image& anImage, KC_Image& aResult);
  static bool CropToContent(KC_Image& anImage);
  // The side camera's look direction for a direction index 0..7.
  static KC_Vector3f GetSideViewDirection(int aDirectionIndex);
  // The shadow camera along aSunDirection that holds the whole tree: false
  // when 400 tries backing away do not fit it.
  static bool FitShadowCamera(const KC_Vector3f& aSunDirection, const KC_Vector3f& aCentre, const KC_Vector3f& aFoot,
                              float aHeight, float aRadius, ZA3D_SpeedTreeImageView& aView, float* aDistance);
  // Writes the DDS file beside a billboard TGA (same name, ".dds"): the
  // colour profile block-compresses with alpha (DXT5), the normal-map
  // profile block-compresses x in alpha and y in green (DXT5).
  static bool ConvertBillboardToDDS(const char* aTgaFile, bool aNormalMapFlag);
  // The eight side views side by side, direction 0 leftmost.
  static KC_Image* MakeMultiImage(KC_Image* const* someImages, int aCount);

  // Identity.
  KC_String myFilename;
  KC_String mySpecialOptions;
  ZA3D_ISpeedTreeForest* myParentForest = nullptr;
  int myNumObjects = 0;
  int myFirstObjectIndex = 0;
  int myNextTemplateIndex = -1;
  uint32_t myDefaultFlags = 0;

  // Bounds.
  KC_Vector3f myBoundsMin = KC_Vector3f(0.0f, 0.0f, 0.0f);
  KC_Vector3f myBoundsMax = KC_Vector3f(0.0f, 0.0f, 0.0f);
  KC_Vector3f myCentre = KC_Vector3f(0.0f, 0.0f, 0.0f);
  float myRadius = 0.0f;
  KC_Vector3f myLeafBoundsMin = KC_Vector3f(1000.0f, 1000.0f, 1000.0f);
  KC_Vector3f myLeafBoundsMax = KC_Vector3f(-1000.0f, -1000.0f, -1000.0f);
  KC_Vector3f myLeafCentre = KC_Vector3f(0.0f, 0.0f, 0.0f);
  bool myLeafBoundsFlag = false;  // the leaf box has been computed

  bool myHasLeavesFlag = false;   // the kit's first leaf level has leaves

  // Size.
  float mySize = 0.0f;
  float mySizeVariance = 0.0f;

  // Per-type options.
  float myLodNearOverride = 0.0f;
  float myLodFarOverride = 0.0f;
  float myWindFactor = 1.0f;
  float myLodScale = 1.0f;
  float myInvLodScale = 1.0f;
  float myFrondDistScale = 1.0f;
  float myBacklight = 1.0f;

  // Branch material.
  KC_String myBranchTextureName;
  KR_SurfaceInstance* myBranchSurface = nullptr;
  KR_SurfaceInstance* myEditorBranchSurface = nullptr;

  // Billboard material.
  KC_String myBBSideTexture;
  KC_String myBBSideTextureMulti;
  KC_String myBBSideNormalmap;
  KC_String myBBSideNormalmapMulti;
  KC_String myBBTopTexture;
  KC_String myBBTopNormalmap;
  KR_Texture* mySideTexture = nullptr;
  KR_Texture* mySideNormalmap = nullptr;
  KR_Texture* myTopTexture = nullptr;
  KR_Texture* myTopNormalmap = nullptr;
  // The billboard pass's instances with the type's side and top billboard
  // images (colour, normal map); null while the type has none (its
  // billboards then use the composite map).
  KR_SurfaceInstance* myBillboardSurface = nullptr;
  KR_SurfaceInstance* myBillboardTopSurface = nullptr;

  // Effects.
  KC_String myPushOverModel;
  KC_String myBurnModel;
  KC_String myExplodeModel;
  KC_String myBirdFilename;
  float myBirdDistanceToUnit = 20.0f;
  float myBirdOffsetPercOfTreeHeight = 0.75f;
  float myBirdFadeTime = 12.0f;

  // Shadow image.
  KC_String myRenderedShadowTexture;

  // Geometry: vertex images of the buffers (kept so that a refill needs no
  // kit call beyond the strips) and the renderer's buffers.
  bool myNeedsRefillFlag = false;
  bool myBuffersCreatedFlag = false;
  int myNumBranchVertices = 0;
  int myNumBranchLevels = 0;
  KC_GrowingArray<int> myBranchStripLengths = KC_GrowingArray<int>(4, 4);
  int myNumFrondVertices = 0;
  int myNumFrondLevels = 0;
  KC_GrowingArray<int> myFrondStripLengths = KC_GrowingArray<int>(4, 4);
  int myLeafNumLODs = 0;
  int myNumLeaves = 0;
  ZA3D_SpeedTreeLeafRange myLeafRanges[4];
  KC_GrowingArray<uint8_t> myBranchVertexData = KC_GrowingArray<uint8_t>(64, 4096);
  KC_GrowingArray<uint16_t> myBranchIndexData = KC_GrowingArray<uint16_t>(64, 1024);
  KC_GrowingArray<uint8_t> myFrondVertexData = KC_GrowingArray<uint8_t>(64, 4096);
  KC_GrowingArray<uint16_t> myFrondIndexData[ZA3D_TREE_MAX_FROND_LEVELS];  // one per frond level
  KC_GrowingArray<uint8_t> myLeafVertexData = KC_GrowingArray<uint8_t>(64, 4096);
  KC_GrowingArray<uint16_t> myLeafIndexData = KC_GrowingArray<uint16_t>(64, 1024);
  KR_VertexBuffer* myBranchVertexBuffer = nullptr;
  KR_IndexBuffer* myBranchIndexBuffer = nullptr;
  KR_VertexBuffer* myFrondVertexBuffer = nullptr;
  KC_GrowingArray<KR_IndexBuffer*> myFrondIndexBuffers = KC_GrowingArray<KR_IndexBuffer*>(2, 2);
  KR_VertexBuffer* myLeafVertexBuffer = nullptr;
  KR_IndexBuffer* myLeafIndexBuffer = nullptr;
  KC_GrowingArray<KC_Vector4f> myLeafCornerTable = KC_GrowingArray<KC_Vector4f>(32, 32);
  KC_GrowingArray<KC_Vector4f> myRockedLeafTable = KC_GrowingArray<KC_Vector4f>(33, 32);  // entry 0: the tree centre in view space
  bool myLeavesRockedFlag = false;

  // LOD tables.
  KC_GrowingArray<ZA3D_SpeedTreeLodEntry> myBranchLodTable = KC_GrowingArray<ZA3D_SpeedTreeLodEntry>(4, 4);
  KC_GrowingArray<ZA3D_SpeedTreeLodEntry> myLeafLodTable = KC_GrowingArray<ZA3D_SpeedTreeLodEntry>(4, 4);

  // The kit object of the master (not owned), for refills.
  TK_Tree* myKit = nullptr;
  // The master that owns this data (set by Load).
  ZA3D_SpeedTreeObject* myMaster = nullptr;

private:
  void ReleaseBuffers();
  ZA3D_SpeedTreeObject* GetMaster() const;
  void PrepareMasterForImage(ZA3D_SpeedTreeObject& aMaster);
  bool RefillIfNeeded(ZA3D_SpeedTreeObject* anObject);
};

class alignas(64) ZA3D_SpeedTreeObject
{
public:
  ZA3D_SpeedTreeObject();
  ~ZA3D_SpeedTreeObject();
  ZA3D_SpeedTreeObject(const ZA3D_SpeedTreeObject&) = delete;
  ZA3D_SpeedTreeObject& operator=(const ZA3D_SpeedTreeObject&) = delete;

  // Loading, instancing and placement.
  bool Load(const ZA3D_SpeedTreeLoadDesc& aDesc);
  ZA3D_SpeedTreeObject* MakeInstance(int aSeed);
  void SetPosition(float anX, float aY, float aZ, const float* aHeading);
  void SetSeed(int aSeed);
  void ComputeScale();

  // Size and position.
  float GetHeight(bool aScaledFlag) const;
  float GetWidth(bool aScaledFlag) const;
  void GetPosition(KC_Vector3f& aPosition, bool aCentredFlag) const;
  float GetBottomShadowValue(bool aRawFlag) const;
  float GetTopShadowValue(bool aRawFlag) const;
  void SetShadowValues(uint32_t someShadowValues);

  // Flags and state.
  void SetFlags(uint32_t someFlags) { myFlags = someFlags; }
  bool HasStateBits() const { return (myFlags & ZA3D_TREEFLAG_STATE_MASK) != 0; }
  void MarkVisible();
  bool HasEffectRep(int aKindMask) const;
  void FadeOutEffectReps(int aKindMask);
  void SetDarkness(float aDarkness);
  void SetLightingColour(const KC_Vector3f& aColour, float aLightFactor);
  void ResetState();
  void SetForestFlags();
  bool IsParked() const;
  void GetGeometryPoints(KC_GrowingArray<KC_Vector3f>& somePoints, bool aTransformFlag, bool aBranchesFlag,
                         bool aFrondsFlag, bool aLeavesFlag) const;
  void CreateTemplateBuffers();

  // Levels of detail.
  void SetLodOverride(float aNear, float aFar);
  void SetLodDistances(bool aForceAutomaticFlag, float aDistanceScale);
  float ComputeLodFromDistance() const;
  void UpdateLod();
  float ComputeBranchFade() const;
  float ComputeFrondFade() const;
  float ComputeBillboardFade() const;
  bool UpdateVisibility();
  bool IsInView() const;
  // The same against the view's own clip planes (a sphere is out when it
  // lies wholly behind one), in place of the host's test: the forest's
  // update when its host is the manager.
  bool UpdateVisibility(const KC_Vector4f* somePlanes, int aNumPlanes);
  bool IsInView(const KC_Vector4f* somePlanes, int aNumPlanes) const;
  // The same with the planes laid out for the forest's update.
  bool UpdateVisibility(const ZA3D_SpeedTreeViewPlanes& somePlanes);
  bool IsInView(const ZA3D_SpeedTreeViewPlanes& somePlanes) const;

  // Animation.
  void UpdateTransform(uint32_t aForestFlags);
  void UpdateWind();
  // Starts a fall that turns the tree by anEndAngle radians about anAxis
  // over aDuration seconds from aStartTime (the fall curve shapes the way).
  void StartFall(const KC_Vector3f& anAxis, float anEndAngle, float aStartTime, float aDuration);
  // The fall curve's value at anElapsed seconds of a fall of aDuration.
  static float ComputeFallValue(float anElapsed, float aDuration);

  const KC_Matrix44& GetTransform() const { return myTransform; }
  const KC_Matrix44& GetAnimatedTransform() const { return myAnimatedTransform; }
  const KC_Matrix44& GetBentTransform() const { return myBentTransform; }
  TK_Tree* GetKitTree() const { return mySpeedTree; }
  ZA3D_SpeedTreeTemplateData* GetTemplateData() const { return myTemplateData; }

  // The hit impulse a shockwave gives (see ZA3D_ISpeedTreeForceSource).
  struct HitImpulse
  {
    float myStartTime = 0.0f;
    float myStrength = 0.0f;
    float myDuration = 0.0f;
    KC_Vector3f myDirection = KC_Vector3f(0.0f, 0.0f, 0.0f);
    bool myActiveFlag = false;
  };
  HitImpulse& GetHitImpulse() { return myHitImpulse; }

  // What the forest's update reads of every tree in every frame comes first
  // and fills the first cache line (the objects are aligned to one); a tree
  // in view also reads the second (from mySpeedTree) and its transforms.
  ZA3D_SpeedTreeTemplateData* myTemplateData = nullptr;
  ZA3D_SpeedTreeWorldCell* myWorldCell = nullptr;
  uint32_t myFlags = 0;
  float myLod = 1.0f;
  float myFade = 1.0f;
  float myLightFactor = 1.0f;
  float myScale = 1.0f;
  // The view test's sphere centre in the world (myTransform applied to the
  // template's centre at myViewScale); remade when the scale is another.
  // myTransform changes only through SetPosition, which drops it.
  mutable float myViewScale = std::numeric_limits<float>::quiet_NaN();
  mutable KC_Vector3f myViewCentre = KC_Vector3f(0.0f, 0.0f, 0.0f);
  uint8_t myTopShadowValue = 255;
  uint8_t myVisibleFlag = 0;
  bool myInstanceFlag = false;
  bool myRenderEnabledFlag = true;
  bool myTransformDirtyFlag = false;
  // myAnimatedTransform holds KC_Matrix44::Identity() * myTransform, written
  // by an animation step that turned nothing, and myTransform has not
  // changed since: the next such step has nothing to write.
  bool myAnimatedIsPlainProductFlag = false;
  int myForestIndex = 0;
  TK_Tree* mySpeedTree = nullptr;
  ZA3D_SpeedTreeFallRotation* myFallRotation = nullptr;
  KC_Vector3f myPosition = KC_Vector3f(0.0f, 0.0f, 0.0f);
  float myLodNear = 0.0f;
  float myLodFar = 0.0f;
  int mySerial = 0;
  ZA3D_SpeedTreeObject* myMasterObject = nullptr;
  ZA3D_SpeedTreeEffectReps* myEffectReps = nullptr;
  float myHeading = 0.0f;
  float mySquash = 1.0f;
  alignas(64) KC_Matrix44 myTransform;
  KC_Matrix44 myAnimatedTransform;
  KC_Matrix44 myBentTransform;
  float myPushStartTime = 0.0f;
  float myPushTotalTime = -1.0f;
  uint32_t myGroundColor = 0xFFFFFFFFu;
  uint32_t myLightingColor = 0xFFFFFFFFu;
  int mySeed = 0;
  float myRandom = 0.0f;
  HitImpulse myHitImpulse;
  KC_Vector3f myBend = KC_Vector3f(0.0f, 0.0f, 0.0f);

private:
  // The view test's sphere centre (myViewCentre), remade when stale.
  const KC_Vector3f& GetViewCentre() const;
  void LoadMaterials(const ZA3D_SpeedTreeLoadDesc& aDesc);
  void WriteLightingColour(float aRed, float aGreen, float aBlue);
  void ApplyEvent(int anEvent);
  bool UpdateSquash(KC_Matrix44& aMatrix);
  void UpdateFall(KC_Matrix44& aMatrix);
  void TryStartPushOver();
  void TryStartBirds();
  SY3D_Rep* SpawnEffect(const char* aName, const KC_Vector3f& aPosition, const KC_Vector3f& aDirection,
                        float aFadeTime, int aSlot);
};

// The forest's update calls these for every tree in every frame.

inline void ZA3D_SpeedTreeObject::MarkVisible()
{
  myVisibleFlag = 1;
  if (!myInstanceFlag && myTemplateData)
    myTemplateData->myLeavesRockedFlag = false;
}

inline bool ZA3D_SpeedTreeObject::UpdateVisibility(const KC_Vector4f* somePlanes, int aNumPlanes)
{
  if (!myVisibleFlag || !myRenderEnabledFlag || !myWorldCell || !myWorldCell->myVisibleFlag)
    return false;
  if (myLod == 0.0f)
    return true;
  myVisibleFlag = IsInView(somePlanes, aNumPlanes) ? 1 : 0;
  return myVisibleFlag != 0;
}

inline bool ZA3D_SpeedTreeObject::UpdateVisibility(const ZA3D_SpeedTreeViewPlanes& somePlanes)
{
  if (!myVisibleFlag || !myRenderEnabledFlag || !myWorldCell || !myWorldCell->myVisibleFlag)
    return false;
  if (myLod == 0.0f)
    return true;
  myVisibleFlag = IsInView(somePlanes) ? 1 : 0;
  return myVisibleFlag != 0;
}

inline const KC_Vector3f& ZA3D_SpeedTreeObject::GetViewCentre() const
{
  // The bounding sphere's centre in the world: myTransform applied to the
  // scaled centre, as KC_Matrix44::TransformPoint does it, kept while the
  // scale and the transform stay.
  if (!(myViewScale == myScale))
  {
    const KC_Vector3f& c = myTemplateData->myCentre;
    const float x = c.x * myScale, y = c.y * myScale, z = c.z * myScale;
    const KC_Matrix44& m = myTransform;
    myViewCentre.Set(x * m(0, 0) + y * m(1, 0) + z * m(2, 0) + m(3, 0), x * m(0, 1) + y * m(1, 1) + z * m(2, 1) + m(3, 1),
                     x * m(0, 2) + y * m(1, 2) + z * m(2, 2) + m(3, 2));
    myViewScale = myScale;
  }
  return myViewCentre;
}

inline bool ZA3D_SpeedTreeObject::IsInView(const KC_Vector4f* somePlanes, int aNumPlanes) const
{
  const ZA3D_SpeedTreeShared& locShared = ZA3D_SpeedTreeShared::Get();
  if (!locShared.myCurrentViewFlag || !myTemplateData)
    return false;
  const KC_Vector3f& locCentre = GetViewCentre();
  const float r = myTemplateData->myRadius;
  if (somePlanes)
    return ZA3D_SpeedTreeViewTest::IsSphereInView(somePlanes, aNumPlanes, locCentre, r);
  return !locShared.myHost || locShared.myHost->IsSphereInView(locCentre, r);
}

inline bool ZA3D_SpeedTreeObject::IsInView(const ZA3D_SpeedTreeViewPlanes& somePlanes) const
{
  if (!ZA3D_SpeedTreeShared::Get().myCurrentViewFlag || !myTemplateData)
    return false;
  return somePlanes.IsSphereInView(GetViewCentre(), myTemplateData->myRadius);
}
