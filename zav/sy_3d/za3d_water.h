// The map's water: one sheet at the map's water level, laid out as a
// triangle mesh over the terrain that the editor builds and stores in the
// water mesh file, with the settings of the map's water data, their console
// variables and the tweak dump. The ground and progress interfaces of the
// mesh rebuild live here too; the builder itself is za3d_watermeshbuilder.
#pragma once

#include "kc_bag.h"
#include "kc_growingarray.h"
#include "kc_string.h"
#include "kc_vector3f.h"

#include <cstdint>

class KC_Image;
class KR_CustomShader;
class KR_IndexBuffer;
class KR_SurfaceInstance;
class KR_View;
struct KR_VertexShaderVariant;
class ZA3D_WaterTestVessel;
class KR_Texture;
class KR_VertexBuffer;
class Zek;

// Where the mesh rebuild asks for the ground. The water embeds one over the
// current game map; the editor's world puts its own in.
class ZA3D_WaterGetGroundYObject
{
public:
  virtual ~ZA3D_WaterGetGroundYObject() {}
  // The ground height at (x, z), clamped to the map, with the GetY objects
  // when aWithGetYObjects is set.
  virtual float GetGroundY(float anX, float aZ, bool aWithGetYObjects);
  // Whether the ground rises above the segment at any of its samples (every
  // 10 units, both ends included).
  virtual bool IsLineBlocked(const KC_Vector3f& aFrom, const KC_Vector3f& aTo, bool aWithGetYObjects);
  // The horizontal distance along aDirection (in 3-unit steps) to the first
  // point under the ground; aMaxDistance when there is none.
  virtual float GetDistanceToGround(const KC_Vector3f& aStart, const KC_Vector3f& aDirection, float aMaxDistance);
};

// Progress of a mesh rebuild, 0 to 1, with a cancel flag the owner sets.
class ZA3D_ProgressObject
{
public:
  virtual ~ZA3D_ProgressObject() {}
  // Called when the progress moved by more than half a percent.
  virtual void WaterProgressCallback();
  // Adds anAmount (clamped at 1) and reports; true when the rebuild must stop.
  bool Advance(float anAmount);
  void Reset();

  float myLastReportedProgress = -0.1f;
  float myProgress = 0.0f;
  bool myCancelFlag = false;
};

// 16 bytes: position and a colour word (blue in byte 0 ... alpha in byte 3).
struct ZA3D_WaterVertex
{
  float myX, myY, myZ;
  uint32_t myColor;
};
static_assert(sizeof(ZA3D_WaterVertex) == 16, "the water vertex is 16 bytes");

struct ZA3D_WaterColor
{
  float myR, myG, myB, myA;
};

// The water's settings: one static record, reset at every Init and then
// read from the map's water data.
class ZA3D_WaterData
{
public:
  enum
  {
    TEX_NORMAL_AND_HEIGHT,
    TEX_NORMAL_MASK,
    TEX_FOAM,
    TEX_FOAM_MASK,
    TEX_WAVE_FOAM_SCROLLING_MASK,
    TEX_CREST_MASK,
    TEX_CREST_FOAM1,
    TEX_CREST_FOAM2,
    TEX_AROUND_VESSEL_FOAM,
    TEX_AROUND_VESSEL_SIDE,
    TEX_AROUND_VESSEL_BOAT_SHAPE,
    TEX_TRAIL_FOAM,
    TEX_TRAIL_NOISE,
    TEX_MESH_FILE,
    NUM_TEXTURE_NAMES
  };

  // The built-in values, the low-end copies and the console registrations.
  static void SetDefaults();
  static void SetDefaultTextureNames();
  // Copies the high-end values into the low-end settings.
  static void CopyToLowEnd();
  // "Water.Save": writes "water_tweaks.txt" in the working folder.
  static bool SaveTweaks(char* aBuffer);
  // The dump's text, as SaveTweaks writes it.
  static void FormatTweaks(KC_String& anOut);

  float mySpecExponent, mySunReflectionScale, myRippleSoftener, myRippleReflectionScale, myMeanReflectionDist;
  float myReflectedColorScale[3], myReflectedColorScaleAlpha;
  float myRippleScaler[4];
  float myWaterAngle1, myRelDir[3];
  float myWaterScale[4], myWaterSpeed[4];
  ZA3D_WaterColor myRefractShallowColor, myRefractDeepColor;
  float myFresnelBase, myFresnelExponent, myFresnelScale;
  float myAlphaExponent, myAlphaBase, myReflectionStrength, myWaveReflection;
  float myFoamDepthOffset, myFoamAlphaScale;
  float myFoamScaleU1, myFoamScaleV1, myFoamScaleU2, myFoamScaleV2;
  float myFoamSpeedU1, myFoamSpeedV1, myFoamSpeedU2, myFoamSpeedV2;
  float myWaveFoamScale[4];
  float myWaveFoamMaskRelDir1, myWaveFoamMaskScale1, myWaveFoamMaskSpeed1;
  float myWaveFoamMaskRelDir2, myWaveFoamMaskScale2, myWaveFoamMaskSpeed2;
  float myCrestSpeedScale;
  KC_Vector3f myWindDir1, myWindDir2;
  float myWaveHeight[2], myWaveLength[2], myTravelSpeed[2];

  // Low-end copies.
  float myLowWaterScale[2], myLowWaterSpeed[2], myLowWaterAngle1, myLowRelDir2;
  ZA3D_WaterColor myLowRefractShallowColor, myLowRefractDeepColor;
  float myLowFresnelBase, myLowFresnelExponent, myLowFresnelScale;
  float myLowAlphaExponent, myLowAlphaBase, myLowReflectionStrength;
  float myLowReflectedColorScale[3], myLowReflectedColorScaleAlpha;

  KC_String myTextureNames[NUM_TEXTURE_NAMES];

  static ZA3D_WaterData ourData;
  // "Water.NewGeom" (0 the camera grid, 2 the static buffers, else the
  // dynamic buffers) and "Water.ReCreateWaterMesh".
  static int ourNewGeom;
  static bool ourReCreateWaterMesh;
  // "Water.Trails.Enable", "Water.Trails.Test", "Water.Trails.AddTestBoats"
  // and "Water.Trails.TriangleCount".
  static bool ourTrailsEnable;
  static bool ourTrailsTest;
  static bool ourTrailsAddTestBoats;
  static int ourTrailsTriangleCount;
};

// What the water's register blocks are made of, gathered once a frame.
struct ZA3D_WaterRegisterInputs
{
  float myWorldToCamera[4][4] = {};
  float myProjection[4][4] = {};
  float myFogStart = 0.0f, myFogEnd = 1.0f, myFogFloor = 0.0f, myFogExponent = 1.0f;
  KC_Vector3f myLightDirection{0.0f, -1.0f, 0.0f};
  KC_Vector3f myLightColor{1.0f, 1.0f, 1.0f};
  KC_Vector3f myCameraPosition{0.0f, 0.0f, 0.0f};
  KC_Vector3f myCameraForward{0.0f, 0.0f, 1.0f};
  // The front end's camera (heli foam).
  KC_Vector3f myFrontCameraPosition{0.0f, 0.0f, 0.0f};
  float myLevel = 0.0f;
  float myTime = 0.0f;
  bool myGridFlag = false;
  // The cloud-shadow centre and two axes, and the environment's shadow.
  bool myCloudShadowFlag = false;
  KC_Vector3f myCloudShadow[3] = {};
  float myShadowColor[3] = {0.0f, 0.0f, 0.0f};
  float myShadowFactor = 0.0f, myCloudShadowDensity = 0.0f;
  // The mood colour scale (1 without moods) and the mood-driven decimals.
  KC_Vector3f myColorScale{1.0f, 1.0f, 1.0f};
  float mySpecExponent = 0.0f, mySunReflectionScale = 0.0f, myRippleSoftener = 0.0f;
};

class ZA3D_Water
{
public:
  enum
  {
    GRID_SIZE = 32,
    DEPTH_SIZE = 512,
    // Indices are 16 bits: a mesh holds at most this many vertices.
    MAX_MESH_VERTICES = 65536,
    NUM_HIGHEND_REGISTERS = 48,
    NUM_LOWEND_REGISTERS = 25,
    GIZMO_VERTICES = 600,
  };
  enum { SURFACE_WATER, SURFACE_FOAM, SURFACE_TRAIL, NUM_SURFACES };

  // The 3D world's entry: wraps the map's "myWaterData" node.
  static bool CreateFromMapData(const Zek* aWaterData, bool aVeryLowQualityFlag);
  static bool Create(const KC_Bag& aBag, bool aVeryLowQualityFlag);
  static void Destroy();
  static ZA3D_Water* GetInstance() { return ourInstance; }
  // The water is one sheet over the whole map.
  int GetNumWaterBodies() const { return 1; }

  // Null selects the embedded default.
  void SetGroundYObject(ZA3D_WaterGetGroundYObject* anObject);
  ZA3D_WaterGetGroundYObject* GetGroundYObject() const { return myGroundObject; }
  void SetProgressObject(ZA3D_ProgressObject* anObject) { myProgressObject = anObject; }
  ZA3D_ProgressObject* GetProgressObject() const { return myProgressObject; }

  // Rebuilds both meshes over the ground; false on a failed build or cancel.
  bool ReCreateWaterMesh();
  bool SaveWaterMesh(const char* aFileName) const;
  // False, with the four arrays empty, for a file that is missing or damaged.
  bool LoadWaterMesh(const char* aFileName);
  // Rebuilds the depth texture from the current height map.
  void UpdateDepthTexture() { CreateDepthTexture(); }

  // The frame's draw, in the world's water step.
  void Render();
  // Updates and draws every trail (and the test vessels); dt in seconds.
  void RenderTrails(float aDeltaTime);
  int GetNumTestVessels() const { return myTestVessels.Count(); }
  // (Re)creates the three surfaces and the normal-and-height texture; false
  // (logged) when the render files name no water surfaces.
  bool CreateSurfaces();
  // The vertex programs' register blocks and the high-end pixel constants.
  static void FillHighEndRegisters(const ZA3D_WaterRegisterInputs& someInputs, float someOut[NUM_HIGHEND_REGISTERS][4]);
  static void FillLowEndRegisters(const ZA3D_WaterRegisterInputs& someInputs, float someOut[NUM_HIGHEND_REGISTERS][4]);
  static void FillHighEndUserConstants(const ZA3D_WaterRegisterInputs& someInputs, float someOut[16][4]);
  // 10 x 10 squares of 450 units at aHeight, red pulsing with the time.
  static void BuildLevelGizmo(float aHeight, float aTime, ZA3D_WaterVertex* anOut);
  const KC_String& GetMainShaderSource() const { return myMainSource; }
  const KC_String& GetPass2ShaderSource() const { return myPass2Source; }
  int GetDrawnTriangles() const { return myDrawnTriangles; }

  void ReleaseBuffers();
  bool CreateBuffers();
  bool FillBuffers();

  // The depth texture's 512 x 512 texels (4 bytes each) for a height map of
  // 513 x 513 samples; also what the renderer texture is made from.
  static void BuildDepthImage(const uint16_t* someHeights, float aLevel, bool aHighEndFlag, uint8_t* anOut);
  // The normal-and-height image's channels as the surface reads them (a
  // 32-bit image): bytes reversed, then byte 0 = 255 - old byte 1 and byte 1
  // = old byte 0.
  static void CorrectNormalHeightImage(KC_Image& anImage);
  // The colour word the rebuild bakes into the vertex at (x, z): red and
  // green the sun and sky visibility, blue the shore width, alpha the depth.
  static uint32_t LightVertex(ZA3D_WaterGetGroundYObject& aGround, float anX, float aZ, float aLevel,
                              const KC_Vector3f& aLightDirection);
  // Lights aCount vertices in place (their colour words) on aWorkers
  // threads, the caller's among them, taking short runs in turn; the bytes
  // do not depend on the number of workers (they round as the caller does).
  // The ground's queries must only read.
  static void LightVertices(ZA3D_WaterGetGroundYObject& aGround, ZA3D_WaterVertex* someVertices, int aCount,
                            float aLevel, const KC_Vector3f& aLightDirection, int aWorkers);
  // The workers a rebuild lights with: the machine's cores, at most 8.
  static int GetLightingWorkers();
  // The camera-centred grid, 32 x 32 vertices out to half the extent.
  static void BuildGrid(KC_GrowingArray<ZA3D_WaterVertex>& someVerts, KC_GrowingArray<uint16_t>& someIndices);

  const KC_GrowingArray<ZA3D_WaterVertex>& GetMeshVertices() const { return myMeshVerts; }
  const KC_GrowingArray<uint16_t>& GetMeshIndices() const { return myMeshIndices; }
  const KC_GrowingArray<ZA3D_WaterVertex>& GetLowMeshVertices() const { return myLowMeshVerts; }
  const KC_GrowingArray<uint16_t>& GetLowMeshIndices() const { return myLowMeshIndices; }
  const KC_GrowingArray<ZA3D_WaterVertex>& GetGridVertices() const { return myGridVerts; }
  const KC_GrowingArray<uint16_t>& GetGridIndices() const { return myGridIndices; }
  KR_Texture* GetDepthTexture() const { return myDepthTexture; }
  // One of the water, crest foam and trail surface instances (null before they load).
  KR_SurfaceInstance* GetSurfaceInstance(int aSurface) const
  {
    return aSurface >= 0 && aSurface < NUM_SURFACES ? mySurfaces[aSurface] : nullptr;
  }
  KR_Texture* GetNormalHeightTexture() const { return myNormalHeightTexture; }
  bool IsHighEnd() const { return myHighEndFlag != 0; }
  // Whether the renderer can draw high-end water: present, with at least 8
  // texture stages and pixel shaders of version 2 or later.
  static bool SupportsHighEnd();
  bool HasStaticBuffers() const { return myVertexBuffer != nullptr; }
  bool AreBuffersLost() const { return myBuffersLostFlag; }
  int64_t GetTextureMemory() const { return myTextureMemory; }

  // The editor's level gizmo: a flat plane at a chosen height.
  // The world's cloud shadow map with its centre and two axes; off, the
  // water draws without cloud shadows.
  void SetCloudShadow(bool anOnFlag, KR_Texture* aTexture, const KC_Vector3f& aCentre, const KC_Vector3f& aU,
                      const KC_Vector3f& aV);
  bool HasCloudShadow() const { return myCloudShadowFlag; }
  void SetLevelGizmo(bool anOnFlag, float aHeight)
  {
    myLevelGizmoFlag = anOnFlag;
    myGizmoHeight = aHeight;
  }
  bool IsLevelGizmoShown() const { return myLevelGizmoFlag; }

private:
  ZA3D_Water();
  ~ZA3D_Water();

  bool Init(const KC_Bag& aBag);
  void ReadWaterData(const KC_Bag& aBag);
  void CreateDepthTexture();
  bool LoadAndCorrectNormalHeightTex(const char* aFileName);
  void ClearMeshes();
  bool ParseWaterMesh(const char* aFileName);
  void BuildShaderSources();
  bool CreateShaders();
  void DeleteShaders();
  void ReleaseSurfaces();
  void FillRegisterInputs(const KR_View& aView, bool aGridFlag, ZA3D_WaterRegisterInputs& anOut) const;
  void DrawLevelGizmo();
  static bool BuffersLost(KR_VertexBuffer* aBuffer, void* aUserData);
  static bool IndexBuffersLost(KR_IndexBuffer* aBuffer, void* aUserData);

  ZA3D_ProgressObject* myProgressObject;
  ZA3D_WaterGetGroundYObject myDefaultGroundObject;
  ZA3D_WaterGetGroundYObject* myGroundObject;
  float myTime;
  KC_String myMainSource, myNoWavesSource, myPass2Source;
  KR_CustomShader* myMainShader = nullptr;
  KR_CustomShader* myNoWavesShader = nullptr;
  KR_CustomShader* myPass2Shader = nullptr;
  KR_SurfaceInstance* mySurfaces[NUM_SURFACES] = {};
  int myDrawnTriangles = 0;
  KC_GrowingArray<ZA3D_WaterTestVessel*> myTestVessels{4, 4};
  KR_VertexShaderVariant* myTrailVertexSetup = nullptr;

  KC_GrowingArray<ZA3D_WaterVertex> myGridVerts;
  KC_GrowingArray<uint16_t> myGridIndices;
  KC_GrowingArray<ZA3D_WaterVertex> myMeshVerts;
  KC_GrowingArray<uint16_t> myMeshIndices;
  KC_GrowingArray<ZA3D_WaterVertex> myLowMeshVerts;
  KC_GrowingArray<uint16_t> myLowMeshIndices;

  KR_Texture* myDepthTexture;
  KR_Texture* myNormalHeightTexture;
  bool myBuffersLostFlag;
  KR_VertexBuffer* myVertexBuffer;
  KR_IndexBuffer* myIndexBuffer;
  KR_VertexBuffer* myVertexBufferLow;
  KR_IndexBuffer* myIndexBufferLow;
  int64_t myTextureMemory;
  bool myVeryLowQualityFlag;
  int myHighEndFlag;
  bool myLevelGizmoFlag;
  // Whether the water holds its reference on the grass wind target.
  bool myGrassWindFlag = false;
  bool myCloudShadowFlag = false;
  KR_Texture* myCloudShadowTexture = nullptr;
  KC_Vector3f myCloudShadow[3] = {};
  float myGizmoHeight;

  static ZA3D_Water* ourInstance;
};

// The mesh file's number form: "%.3f" of the value plus 0.0001, trailing
// zeros dropped down to two decimals, and a bare ".0" dropped.
KC_String FormatWaterMeshFloat(float aValue);
