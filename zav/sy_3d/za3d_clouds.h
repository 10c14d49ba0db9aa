// The sky's cloud layers: particles scattered over a square that travels with
// the camera, shaded on the CPU every frame, with the cloud lights that
// brighten and burn them, their cover of the sun, the cloud shadow map and
// the light-shaft passes that read it. The sun's flares are za3d_sun.
#pragma once

#include "kc_bag.h"
#include "kc_growingarray.h"
#include "kc_string.h"
#include "kc_vector3f.h"

#include <cstdint>

class KR_CustomShader;
class KR_SurfaceInstance;
class KR_Texture;
struct KR_VertexShaderVariant;
class Zek;

// 15 fields of 4 bytes.
struct ZA3D_CloudParticle
{
  float myX, myY, myZ;
  float myNoiseU, myNoiseV;
  float myShapeU, myShapeV;
  float myHalfWidth, myHalfHeight;
  float myAlpha;
  float myDistance;
  float myNoiseAngle;
  float myClusterPosition;
  float myShapeAngle;
  int32_t myIndex;
};
static_assert(sizeof(ZA3D_CloudParticle) == 60, "a cloud particle is 15 fields of 4 bytes");

// A short-lived light in the clouds (a flash, a nuclear blast): it grows,
// holds and fades, each phase moving radius, burn and intensity.
struct ZA3D_CloudLight
{
  float myX, myY, myZ;
  float myRadius, myBurn, myIntensity;
  float myVelocityX, myVelocityY, myVelocityZ;
  float myAge;
  float myGrowTime, myHoldTime, myFadeTime;
  float myStartRadius, myStartBurn, myStartIntensity;
  float myPeakRadius, myPeakBurn, myPeakIntensity;
  float myEndRadius, myEndBurn, myEndIntensity;

  // Ages the light; false once it has finished.
  bool Update(float aDeltaTime);
};
static_assert(sizeof(ZA3D_CloudLight) == 88, "a cloud light is 22 fields of 4 bytes");

// 52 bytes, as the cloud vertex declaration reads it.
struct ZA3D_CloudVertex
{
  float myX, myY, myZ;
  uint32_t myColor;
  float myShapeU, myShapeV;
  float myNoiseU, myNoiseV;
  uint8_t myCorner[4];
  float myShape[4];
};
static_assert(sizeof(ZA3D_CloudVertex) == 52, "the cloud vertex is 52 bytes");

// 28 bytes, pre-transformed into the shadow texture.
struct ZA3D_CloudShadowVertex
{
  float myX, myY, myZ, myW;
  uint32_t myColor;
  float myU, myV;
};
static_assert(sizeof(ZA3D_CloudShadowVertex) == 28, "the shadow vertex is 28 bytes");

// 52 bytes: a full-target vertex of the light-shaft passes.
struct ZA3D_LightShaftVertex
{
  float myX, myY, myZ, myW;
  uint32_t myColor;
  float myT[4][2];
};
static_assert(sizeof(ZA3D_LightShaftVertex) == 52, "the light-shaft vertex is 52 bytes");

// One entry of the map's cloud system list.
struct ZA3D_CloudLayerSettings
{
  ZA3D_CloudLayerSettings();
  void SetDefaults();

  int myDisableFlag;
  bool myDistributionType;
  int myCount;
  int myRandomSeed;
  int myBillboadType;
  int myGroupCountBase;
  int myGroupCountSpread;
  float myGroupSpacingBaseRelSize;
  float myGroupSpacingSpreadRelSize;
  float myClusterShade;
  float myBacklightBase;
  float myBacklightTopLightScale;
  float myBacklightAlphaInvertBase;
  float myBacklightAlphaInvertScale;
  float myBacklightAlphaScale;
  float myBacklightExponent;
  float myBacklightSideFactor;
  KC_Vector3f myBacklightColor;
  float myTransparency;
  KC_Vector3f myColorLight;
  KC_Vector3f myColorDark;
  float myBottomShade;
  float mySideScale;
  float myFarDist;
  float myFarFadeStartRelative;
  float myYBase;
  float myYSpread;
  KC_Vector3f mySizeBase;  // x: half width, z: half height
  float mySizeSpread;
  float myWindSpeedScale;
  float mySunOcclusionScale;
  float mySunOcclusionExponent;
  KC_String myCloudsMasksFile;
  KC_String myCloudsNoiseFile;
  KC_String myStandardSurface;
  KC_String myFlatSurface;
};

// What one layer's shading reads of the camera.
struct ZA3D_CloudCamera
{
  KC_Vector3f myPosition{0.0f, 0.0f, 0.0f};
  KC_Vector3f myRight{1.0f, 0.0f, 0.0f};
  KC_Vector3f myUp{0.0f, 1.0f, 0.0f};
  KC_Vector3f myForward{0.0f, 0.0f, 1.0f};
};

// The shading values of one frame: the settings, or their mood overrides.
struct ZA3D_CloudShading
{
  KC_Vector3f myColorLight, myColorDark;
  float myBottomShade, myClusterShade, mySideScale, mySunOcclusionExponent, myOpacity;
};

// What the world hands to one cloud pass.
struct ZA3D_CloudRenderContext
{
  KC_Vector3f mySun{0.0f, -1.0f, 0.0f};
  float myA = 0.0f, myB = 0.0f, myC = 0.0f;  // carried along, not used
  int myPass = 1;
};

// What the world hands to the shadow and light-shaft pass.
struct ZA3D_CloudShadowRecord
{
  KC_Vector3f mySun{0.0f, -1.0f, 0.0f};
  KC_Vector3f myOrigin{0.0f, 0.0f, 0.0f};
  KC_Vector3f myU{1.0f, 0.0f, 0.0f};
  KC_Vector3f myV{0.0f, 0.0f, 1.0f};
  KR_Texture* myShadowTexture = nullptr;        // 1024 x 1024
  KR_Texture* myPackedShadowTexture = nullptr;  // 256 x 256
  KR_Texture* myLightShaftTextureA = nullptr;   // 256 x 256
  KR_Texture* myLightShaftTextureB = nullptr;   // 256 x 256
  KR_Texture* myUnpackedShaftTexture = nullptr; // 512 x 512
  float myLightShaftMultiplier = 1.0f;
  float myLightShaftCutoff = 1.0f;
  bool myExtraCloudsFlag = false;
  bool myOnlyParticlesFlag = false;
};

class ZA3D_CloudLayer
{
public:
  explicit ZA3D_CloudLayer(int anIndex);
  ~ZA3D_CloudLayer();
  ZA3D_CloudLayer(const ZA3D_CloudLayer&) = delete;
  ZA3D_CloudLayer& operator=(const ZA3D_CloudLayer&) = delete;

  // Settings from one entry; a Zek entry that lacks one of the four texts
  // fails, a bag keeps the default file name.
  bool LoadFromBag(const KC_Bag& aBag);
  bool LoadFromZek(const Zek* aNode);
  // The particles anew from the seed, then the two surface instances.
  bool Generate(float aSunX, float aSunY, float aSunZ);
  // The wind step; always true.
  bool Update(float aDeltaX, float aDeltaY, float aDeltaZ, float aDeltaTime);
  void Render(const ZA3D_CloudRenderContext& aContext, bool aSortFlag);
  void RenderShadow(const KC_Vector3f& anOrigin, const KC_Vector3f& aSun, const KC_Vector3f& aU,
                    const KC_Vector3f& aV, bool anExtraCloudsFlag);

  // The CPU work of Render: wrap around the camera, sort when asked, and
  // shade the drawn particles into 4 vertices each (the layer's sun
  // occlusion grows as it goes). Returns the number of quads.
  int BuildVertices(const ZA3D_CloudCamera& aCamera, const KC_Vector3f& aSun, const ZA3D_CloudShading& aShading,
                    bool aSortFlag, const ZA3D_CloudLight* someLights, int aLightCount, bool anOverviewFlag,
                    KC_GrowingArray<ZA3D_CloudVertex>& anOut);
  // The shadow quads of one tile offset; wraps around the sun ray's crossing
  // of the layer's middle height first. False when the sun is horizontal.
  bool WrapForShadow(const KC_Vector3f& anOrigin, const KC_Vector3f& aSun);
  void BuildShadowVertices(const KC_Vector3f& anOrigin, const KC_Vector3f& aU, const KC_Vector3f& aV, int anOffsetX,
                           int anOffsetZ, KC_GrowingArray<ZA3D_CloudShadowVertex>& anOut) const;
  // The settings with this frame's mood overrides.
  ZA3D_CloudShading GetShading();
  bool IsDrawn() const;

  int GetIndex() const { return myIndex; }
  int GetPass() const { return myPass; }
  float GetSunOcclusion() const { return mySunOcclusion; }
  void SetSunOcclusion(float aValue) { mySunOcclusion = aValue; }
  ZA3D_CloudLayerSettings& GetSettings() { return mySettings; }
  const KC_GrowingArray<ZA3D_CloudParticle>& GetParticles() const { return myParticles; }
  KC_GrowingArray<ZA3D_CloudParticle>& GetParticles() { return myParticles; }
  KR_SurfaceInstance* GetStandardSurface() const { return myStandardSurface; }
  KR_SurfaceInstance* GetFlatSurface() const { return myFlatSurface; }

  // The name of a console variable of the layer ("Clouds%d_%s").
  static KC_String ConsoleName(int anIndex, const char* aMember);
  // The name of a mood variable of the layer ("myClouds.myLayer%d.%s").
  static KC_String MoodName(int anIndex, const char* aMember);

private:
  bool Load(const KC_Bag& aBag, bool aStrictTextsFlag);
  void RegisterConsole(bool anAddFlag);
  void RegisterMoods(bool anAddFlag);
  void ReleaseSurfaces();
  uint32_t Draw();
  void SetPixelConstants(const KC_Vector3f& aSun);

  int myIndex;
  float mySunOcclusion;
  ZA3D_CloudLayerSettings mySettings;
  KC_GrowingArray<ZA3D_CloudParticle> myParticles;
  KR_SurfaceInstance* myStandardSurface;
  KR_SurfaceInstance* myFlatSurface;
  int32_t myRandomState;
  int myPass;
};

class ZA3D_CloudsManager
{
public:
  ZA3D_CloudsManager();
  ~ZA3D_CloudsManager();
  ZA3D_CloudsManager(const ZA3D_CloudsManager&) = delete;
  ZA3D_CloudsManager& operator=(const ZA3D_CloudsManager&) = delete;

  static ZA3D_CloudsManager* GetInstance() { return ourInstance; }

  void CreateFromZek(const Zek* aNode, float aSunX, float aSunY, float aSunZ);
  void CreateFromBag(const KC_Bag& aBag, float aSunX, float aSunY, float aSunZ);
  bool CommonInit();
  void Clear();
  void Update(float aWindX, float aWindY, float aWindZ, float aDeltaTime);
  float GetLowestLayerBase(int aPass) const;
  void Render(const ZA3D_CloudRenderContext& aContext);
  void RenderShadowsAndLightShafts(const ZA3D_CloudShadowRecord& aRecord);
  void AddLight(float anX, float aY, float aZ, float aVelocityX, float aVelocityY, float aVelocityZ, float aGrowTime,
                float aHoldTime, float aFadeTime, const float someRadius[3], const float someIntensity[3]);
  void AddNukeLight(float anX, float aY, float aZ);

  // Editor access by position in the layer list. InsertLayer makes a layer
  // with the next index at that place and asks for a reload; RemoveLayer
  // takes it out of the list and hands it to the caller.
  ZA3D_CloudLayer* InsertLayer(int aPosition);
  ZA3D_CloudLayer* RemoveLayer(int aPosition);
  ZA3D_CloudLayer* GetLayer(int aPosition) const;
  int GetNumLayers() const { return myLayers.Count(); }

  static void CapOverviewAlpha();
  static void RestoreOverviewAlpha();
  static float GetOverviewAlphaCap() { return ourOverviewAlphaCap; }

  // Whether Render re-sorts now (the timer or the camera-distance trigger);
  // pass 2 stores the state.
  bool DecideSort(float aTime, float aCameraX, float aCameraZ, int aPass);
  int GetNumLights() const { return myLights.Count(); }
  const ZA3D_CloudLight& GetLight(int anIndex) const { return myLights[anIndex]; }
  KR_CustomShader* GetCloudShader() const { return myCloudShader; }
  KR_SurfaceInstance* GetLightShaftSurface() const { return myLightShaftSurface; }

  // "CloudsTestLighting".
  static bool TestLightingCommand(char* aBuffer);

  float mySunOcclusionTotal;
  float myWindScale;
  int myCreationMemory;
  int myLastUpdateFrame;
  int myNextLayerIndex;
  bool myReloadFlag;
  bool myOverviewFlag;

private:
  void RegisterConsole(bool anAddFlag);
  template <class LOADER>
  void CreateLayers(const KC_Bag& aList, float aSunX, float aSunY, float aSunZ, LOADER aLoader);
  void ReleaseLightShafts();
  void RenderLightShafts(const ZA3D_CloudShadowRecord& aRecord, class KR_View& aView);

public:
  // The 10-vertex strip of one gather iteration over a target of that size.
  static void BuildGatherStrip(int anIteration, int aWidth, int aHeight, ZA3D_LightShaftVertex* anOut);

private:

  KR_CustomShader* myCloudShader;
  KC_GrowingArray<ZA3D_CloudLayer*> myLayers;
  float myLastSortCameraX, myLastSortCameraZ, myLastSortTime;
  float mySortRetriggerTimer, mySortRetriggerDist;
  KC_GrowingArray<ZA3D_CloudLight> myLights;
  KR_VertexShaderVariant* myLightShaftShaders[2];
  KR_SurfaceInstance* myLightShaftSurface;

  static ZA3D_CloudsManager* ourInstance;
  static float ourOverviewAlphaCap;
  static float ourSavedOverviewAlphaCap;
};
