// The automatic props: small decorative models scattered over the ground near
// the camera. Nothing is stored per prop; every frame the props around the
// camera are placed again, deterministically, from 8-bit weight maps over the
// whole map, so that a spot always shows the same props. The type sets, the
// weight maps and the models are game data; the 3D world creates and draws
// the object, the terrain's darkening clears weights under wreck marks.
#pragma once

#include "kc_growingarray.h"
#include "kc_stringutils.h"
#include "kc_vector3f.h"

#include <cstdint>

class KC_Image;
class KR_Mesh;
class KR_SurfaceInstance;
struct KR_TemplateBone;
struct KR_VertexShaderVariant;
class KR_View;
class Zek;
struct MapWreckMask;

// One of the map's prop type entries.
struct AutoPropEntry
{
  AutoPropEntry() : myUseGroundColorFlag(1), myTintRed(85), myTintGreen(85), myTintBlue(85) {}
  KC_String myWeightMapFile;
  KC_String myTypeName;
  uint8_t myUseGroundColorFlag;
  // 85 gives full brightness on white ground.
  int32_t myTintRed;
  int32_t myTintGreen;
  int32_t myTintBlue;
};

struct AutoPropCreateData
{
  enum { MAX_TYPES = 32 };
  AutoPropCreateData() : myNumAutoPropTypes(0) {}
  KC_String mySetFile; // the type-set document (Zek)
  KC_String mySetName; // its member that holds the set
  AutoPropEntry myEntries[MAX_TYPES];
  uint32_t myNumAutoPropTypes;
};

// One sub-type of a named type of the set.
struct AutoPropType
{
  enum { SPREAD = 0, EVEN = 1, SNAP = 2 };
  enum { ALIGN_TO_TERRAIN_NORMAL = 1, TURN_TO_CAMERA_HEADING = 2, TILT_TO_CAMERA_PITCH = 4 };
  enum { MAX_NAME = 128, MAX_PROPS_ON_TILE = 32, MAX_SNAP_PROPS = 4 };

  AutoPropType();
  ~AutoPropType();
  AutoPropType(const AutoPropType&) = delete;
  AutoPropType& operator=(const AutoPropType&) = delete;

  char myName[MAX_NAME];
  KR_Mesh** myVariations; // one reference each
  int myNumVariations;
  unsigned myNumPropsOnTile;
  int myDistributionType;
  int myWeightMapIndex;
  int myDrawType; // 0 normal, 1 swaying in the wind
  float myFadeDistance;
  float myFadeDistanceSq;
  float myInvFadeDistanceSq;
  float myFadeDistanceInYDir;
  float myInvFadeDistanceInYDirSq;
  float myFadeInDistanceSq; // 0: no fade-in
  uint32_t myOrientationFlags;
  bool myUseGroundColorFlag;
  bool myIsAlphaTest;
  int myColorTint[3];
};

struct AutoPropWeightMap
{
  AutoPropWeightMap() : myWeightMap(nullptr) {}
  ~AutoPropWeightMap();
  AutoPropWeightMap(const AutoPropWeightMap&) = delete;
  AutoPropWeightMap& operator=(const AutoPropWeightMap&) = delete;

  KC_Image* myWeightMap; // one byte per height-map sample
  KC_String myFileName;
};

// One placed prop of this frame.
struct AutoPropInstance
{
  KC_Vector3f myPosition;
  KC_Vector3f myNormal;
  KR_Mesh* myMesh;
  const AutoPropType* myType;
  float myDistanceSq;
  float myHorizontalDistanceSq; // x and z only
  float myScaledDistanceSq;     // dy² + (0.25 dx)² + (0.25 dz)²
};

class AutoProp
{
public:
  enum
  {
    MAX_INSTANCES = 1024,
    BATCH_VERTICES = 2048,
    BATCH_INDICES = 8192,
    DRAW_VERTEX_SIZE = 24, // position, colour, one set of coordinates
    MESH_VERTEX_SIZE = 32, // position, normal, one set of coordinates
    NUM_EVEN_POINTS = 13,
    // Sub-types of all entries together.
    MAX_PROP_TYPES = 256,
  };

  // The ground colour at a world position (blue in byte 0, alpha 255), filled
  // in by the client's ground object; white without one.
  typedef uint32_t (*GroundColorFunction)(float anX, float aZ);
  static GroundColorFunction ourGroundColorFunction;

  AutoProp();
  virtual ~AutoProp();
  AutoProp(const AutoProp&) = delete;
  AutoProp& operator=(const AutoProp&) = delete;

  // Allocates and initialises; null (the object gone) when Init fails. The
  // new object becomes the one the darkening clears props for.
  static AutoProp* Create(const AutoPropCreateData* someCreateData);
  bool Init(const AutoPropCreateData* someCreateData);

  // Places and draws this frame's props for the current view and the
  // terrain's camera footprint.
  void Render();
  // The same over an explicit footprint (world x and z); the frame's two
  // steps separately.
  void RenderArea(const KR_View& aView, float aMinX, float aMaxX, float aMinZ, float aMaxZ);
  void PlaceProps(const KR_View& aView, float aMinX, float aMaxX, float aMinZ, float aMaxZ);
  void DrawProps(const KR_View& aView);

  // The index of the weight map of that file, loaded when new; -1 when it
  // cannot be loaded or does not cover the height map sample for sample.
  int AddUniqueWeightmap(const char* aFileName);
  // For every type of that name (case-insensitive); true when any matched.
  bool SetTypeColor(const char* aName, int aRed, int aGreen, int aBlue, bool aUseGroundColorFlag);
  // Sets to 0 every weight under a mask value above 32 in the flagged tiles.
  void RemoveUnderWrecks(const uint8_t* aMask, int aWidth, int aHeight, float aCellSize, const uint8_t* someTileFlags,
                         int aTilesPerSide, int aTileSize);
  // "AutoPropStats": the last frame's props and vertices and the memory.
  void GetStatsText(char* aBuffer, int aBufferSize) const;
  static bool StatsCommand(char* aBuffer, int aBufferSize);
  static AutoProp* GetCurrent() { return ourCurrent; }

  int GetNumTypes() const { return myTypes.Count(); }
  const AutoPropType* GetType(int anIndex) const { return myTypes[anIndex]; }
  int GetNumWeightMaps() const { return myWeightMaps.Count(); }
  KC_Image* GetWeightMap(int anIndex) const { return myWeightMaps[anIndex]->myWeightMap; }
  int GetNumBlended() const { return myNumBlendedInstances; }
  int GetNumAlphaTest() const { return myNumAlphaTestInstances; }
  const AutoPropInstance& GetBlended(int anIndex) const { return myBlendedInstances[anIndex]; }
  const AutoPropInstance& GetAlphaTest(int anIndex) const { return myAlphaTestInstances[anIndex]; }
  int GetRenderedProps() const { return myStatsProps; }
  int GetRenderedVertices() const { return myStatsVertices; }
  int GetAlphaTestValue() const { return myAlphaTestValue; }
  float GetMaxFadeDistance() const { return myMaxFadeDistance; }
  KR_SurfaceInstance* GetSurfaceInstance() const { return myPropSurfaceInstance; }

  // The per-frame counts of a block: how many props each type and sub-cell
  // gets from the four weights of every type (k = cz x 2 + cx).
  static int DistributeProps(unsigned aNumPropsOnTile, const float someWeights[4], int someCountsOut[4]);

private:
  void SetupEvenPattern();
  bool ReadSet(const Zek& aSet, const AutoPropCreateData& someCreateData);
  bool ReadSubType(const Zek& aSubType, const AutoPropEntry& anEntry, bool* aKeepFlag, AutoPropType* aType);
  bool LoadVariations(const Zek& aSubType, AutoPropType* aType, bool* aKeepFlag);
  // The one surface instance of all props, with the first model's textures.
  bool CreatePropSurface(const KR_TemplateBone* aBone, const char* aModelName);
  void SortTypesByFadeDistance();

  void PlaceBlock(const KR_View& aView, const KC_Vector3f& aCamera, int aColumn, int aRow);
  // The block's prop counts per type and sub-cell; 0 when it gets none.
  int CountBlockProps(const KC_Vector3f& aCentre, const KC_Vector3f& aCamera, int aColumn, int aRow,
                      int someNumProps[], int someCounts[][4]) const;
  // False when a list is full and the frame's placing ends.
  bool PlaceProp(const AutoPropType& aType, int aVariation, float anX, float aZ, const KC_Vector3f& aCamera);
  bool ListsFull() const;

  // Drawing, in the order the frame calls them.
  void BeginDraw(const KR_View& aView, float* aHeading, float* aPitch);
  bool ReserveBatch();
  bool FlushBatch();
  uint32_t ComputeColor(const AutoPropInstance& anInstance) const;
  static void ComputeOrientation(uint32_t someFlags, float aHeading, float aPitch, const KC_Vector3f& aNormal,
                                 float someMatrixOut[9]);
  bool AppendProp(const AutoPropInstance& anInstance, const float someMatrix[9], float aTime, float aWindScale);

  static void RemoveUnderWrecksHook(const MapWreckMask& aMask);

  KC_GrowingArray<AutoPropType*> myTypes;
  KC_GrowingArray<AutoPropWeightMap*> myWeightMaps;
  AutoPropInstance* myBlendedInstances;
  AutoPropInstance* myAlphaTestInstances;
  int myNumBlendedInstances;
  int myNumAlphaTestInstances;
  float myMaxFadeDistance;
  float myMaxMeshRadius;
  int mySeedMultiplier;
  int myAlphaTestValue;
  KC_String myCompositeTexture;
  KR_SurfaceInstance* myPropSurfaceInstance;
  KR_VertexShaderVariant* myPropVertexShader;
  float myEvenPattern[NUM_EVEN_POINTS][2];
  int myEvenOrder[NUM_EVEN_POINTS * 2];
  float myWorldSizeX;
  float myWorldSizeZ;
  int myMapSizeX;
  int myMapSizeZ;

  // The batch being filled.
  uint8_t* myBatchVertices;
  uint16_t* myBatchIndices;
  int myBatchNumVertices;
  int myBatchNumIndices;
  int myStatsProps;
  int myStatsVertices;
  int64_t myTextureMemory;

  static AutoProp* ourCurrent;
  static int64_t ourMeshMemory;
};
