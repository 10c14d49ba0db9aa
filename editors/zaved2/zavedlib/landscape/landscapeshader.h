// The offline lighting of a map's ground texture. A small text configuration
// selects one of two runs: shadow mode ray-traces the terrain's cast shadows
// into a shadow map; shade mode lights the ground colour texture with the sun
// on the height-map mesh, the ground layers' normal maps and a shadow map, in
// bands of rows on the job supervisor. Writing the configuration is the
// ground texture generation's; the soft shadows of props and trees come from
// the source that the caller sets.
#pragma once

#include "heightmapmesh.h"
#include "kc_growingarray.h"
#include "kc_string.h"
#include "kc_vector3f.h"

class EDC_IProgress;
class GuiDispatcher;
class KC_Image;
class KT_Supervisor;
struct LandscapeShadowStrip;

// One normal, detail height or colour map line of the configuration with
// its images, which the record owns.
struct LandscapeShaderMap
{
  LandscapeShaderMap();
  ~LandscapeShaderMap();
  LandscapeShaderMap(const LandscapeShaderMap&) = delete;
  LandscapeShaderMap& operator=(const LandscapeShaderMap&) = delete;

  KC_String myFilename;
  KC_String myWeightMapFilename;
  int myChannel;
  KC_Image* myImage;
  KC_Image* myWeightMap;
  float myScaleX;
  float myScaleY;
  SplattingDirection mySplattingDirection;
  int mySplattingDirIndex;
  int myColor[3];
  float myColorValue;
  int mySourceBlend;
  int myDestinationBlend;
  bool myTiledFlag;
  bool myPlayAreaFlag;
};

// The soft shadows of props and trees over all 8 x 8 splits: an 8-bit image
// of the size asked for, or NULL when it could not be made.
typedef KC_Image* (*LandscapeSoftShadowsSource)(void* aContext, int aWidth, int aHeight);

class LandscapeShader
{
public:
  enum ShadeFunction
  {
    SHADE_LINEAR = 0,
    SHADE_EXP2 = 1,
    SHADE_EXP2X1_1 = 2,
    SHADE_EXP2X1_25 = 3,
    SHADE_EXP2X1_5 = 4,
    SHADE_EXP2X2 = 5,
    SHADE_X2 = 6,
    SHADE_EXP4 = 7
  };
  enum { ROWS_PER_TASK = 128, MAX_TILED_SIZE = 8192 };

  // aSupervisor runs the shading tasks; NULL means the process's default
  // supervisor, and without one the rows are shaded on the calling thread.
  explicit LandscapeShader(KT_Supervisor* aSupervisor = nullptr);
  ~LandscapeShader();
  LandscapeShader(const LandscapeShader&) = delete;
  LandscapeShader& operator=(const LandscapeShader&) = delete;

  // All optional: the progress display, the dispatcher that shows message
  // boxes, and the soft shadows source with the folder its map is saved in.
  void SetProgress(EDC_IProgress* aProgress) { myProgress = aProgress; }
  void SetDispatcher(GuiDispatcher* aDispatcher) { myDispatcher = aDispatcher; }
  void SetSoftShadowsSource(LandscapeSoftShadowsSource aSource, void* aContext, const char* aTempFolder);

  bool LoadConfig(const char* aPath);
  // One run in the mode the configuration selected; true also when the user
  // cancels, false after a reported failure. Everything but the scalar
  // settings is freed at the end.
  bool Render(HeightmapMesh* aHMMesh);
  bool CalculateSoftShadows();
  // The shade map alone (into myShadeMap) for the loaded configuration.
  bool ComputeShadeMap(HeightmapMesh* aHMMesh);
  void FreeResources(bool anAllFlag);

  // Shading of single points, also for the tests' models.
  float ShadeTexel(int anX, int aY);
  void GetSurfacePoint(float u, float v, KC_Vector3f& aPosition, KC_Vector3f& aNormal) const;
  void CastShadow(int anX, int aY);
  // Each inner pixel becomes (2 centre + 4 neighbours) / 6; false when out
  // of memory.
  static bool AntiAliasShadowMap(KC_Image* anImage);
  // The shade function of the settings applied to a cosine r in [0, 1].
  float ApplyShadeFunction(float r) const;

  bool myBlendModeFlag;
  KC_String myOutputFilename;
  KC_String myOutputShadowMapFilename;
  KC_String myInputShadowMapFilename;
  KC_String myGroundTextureFilename;
  int myShadeMapWidth;
  int myShadeMapHeight;
  int myShadowMapWidth;
  int myShadowMapHeight;
  int mySoftShadowmapWidth;
  int mySoftShadowmapHeight;
  KC_GrowingArray<LandscapeShaderMap*> myNormalMaps;
  KC_GrowingArray<LandscapeShaderMap*> myDetailHeightMaps;
  KC_GrowingArray<LandscapeShaderMap*> myColorMaps;
  KC_Vector3f myLightVector;
  KC_Vector3f myShadowLightVector;
  float myShadowsMultiplyLightY;
  float myPenumbraFactor;
  int myShadeFunction;
  float myLightColor[3];
  float myAmbientColor[3];
  bool myGroundCombineBxfFlag;
  float myGroundCombineFactor;
  float myGroundCombineFactorCap;
  int mySelectedSplits[4];
  int mySplitPixelWidth;
  int mySplitPixelHeight;
  KC_Image* myShadeMap;
  KC_Image* myShadowMap;
  KC_Image* mySoftShadowsMap;
  unsigned char* myNormalizingFactorMap;
  bool myOutputShadeMap;
  bool myOutputShadowMap;
  KC_GrowingArray<SplattingDirection> myDirections;

  enum { SPLIT_LEFT = 0, SPLIT_RIGHT = 1, SPLIT_BOTTOM = 2, SPLIT_TOP = 3 };

private:
  friend struct LandscapeShaderRows;
  friend class LandscapeShaderConfigReader;

  bool RenderShadows();
  bool RenderShades();
  void ShadeAllRows();
  void ShadeRows(int aFirstRow, int anEndRow);
  bool CombineShadows();
  bool CombineFinalTexture();
  void CombinePixel(unsigned char* somePixel, float aShade, float aSoftShadow) const;
  bool CheckRenderInput(HeightmapMesh* aHMMesh) const;
  void ShadeRoads() const;
  // Shows the warning (when a dispatcher exists), logs it as an error, frees
  // everything and returns false.
  bool Fail(const char* aMessage);
  void ShowWarning(const char* aMessage, int aKind);
  void SetProgressText(const char* aText);
  void SetCancelable(bool anOnFlag);
  bool IsCancelled() const;
  void TexelToMap(int anX, int aY, float& u, float& v) const;
  void TexelToSplits(int anX, int aY, int aWidth, int aHeight, float& u, float& v) const;
  KC_Vector3f ShadeNormalMap(const LandscapeShaderMap& aMap, int anX, int aY, const HeightmapMeshSample& aSample,
                             const KC_Matrix33& aTopDown) const;
  float DetailDisplacement(float u, float v) const;
  void DarkenStrip(const LandscapeShadowStrip& aStrip);

  KT_Supervisor* mySupervisor;
  HeightmapMesh* myHeightmapMesh;
  EDC_IProgress* myProgress;
  GuiDispatcher* myDispatcher;
  LandscapeSoftShadowsSource mySoftShadowsSource;
  void* mySoftShadowsContext;
  KC_String mySoftShadowsFolder;
};
