// The war filter: the battlefield's full-screen look (desaturation, levels,
// tint, noise) with short shakes and blurs after blasts. Its strength comes
// from the map's base data (or its moods, or console tweak data) and from
// war-filter areas placed from named presets, which also give the battle
// sound level. The front end makes it at every setup and draws it while it
// is active.
#pragma once

#include "kc_growingarray.h"
#include "kc_string.h"
#include "kc_vector3f.h"

class KR_Console;
class KR_CustomShader;
class KR_SurfaceInstance;
class KR_View;
struct KR_VertexShaderVariant;
class VelmType;
class Zek;

// Eight floats in this order.
struct ZA3D_WarFilterData
{
  struct Levels
  {
    float myR, myG, myB;
  };
  float myStrength;
  float mySaturation;
  Levels myLevels;
  float myLevelsLow;
  float myLevelsHigh;
  float myNoise;

  void SetDefaults();
  // Into the ranges the drawing uses.
  void Clamp();
  // this = this + (aTarget - this) x aFactor, field by field.
  void EaseTowards(const ZA3D_WarFilterData& aTarget, float aFactor);
};

// A preset, and an area placed from one.
struct ZA3D_WarFilterArea
{
  ZA3D_WarFilterArea();
  ZA3D_WarFilterData myData;
  char myName[64];
  KC_Vector3f myPosition;
  float myRadius;
  float mySoundRadius;
  float myLifetime;
  float myAge;
};

class ZA3D_WarFilter
{
public:
  // The newest filter becomes the one GetInstance returns.
  ZA3D_WarFilter();
  ~ZA3D_WarFilter();
  ZA3D_WarFilter(const ZA3D_WarFilter&) = delete;
  ZA3D_WarFilter& operator=(const ZA3D_WarFilter&) = delete;

  // Null while no filter exists.
  static ZA3D_WarFilter* GetInstance() { return ourInstance; }

  // The filter's own mood variables, when the mood manager exists:
  // "myWarFilter.myStrength", "myWarFilter.mySaturation" and
  // "myWarFilter.myNoise" (decimal), "myWarFilter.myLevels" (colour),
  // "myWarFilter.myLevels.Low" and "myWarFilter.myLevels.High" (decimal).
  static void RegisterMoodVariables();
  // With a renderer: the filter's view, its quad's vertex program and the
  // surface "surfaces/game/desaturate.sur" over the 3D view's copy with its
  // two passes. Registers the tweak values and commands in aConsole (when
  // given) and switches the filter on (also without a surface, which keeps
  // it inactive).
  bool Init(KR_Console* aConsole);
  // Deletes the view, the programs and the surface.
  void Release();

  // The presets file: "[NAME]" sections of "key value" lines. False when
  // the file cannot be opened (no presets then).
  bool LoadPresets(const char* aFileName);
  bool ReloadPresets() { return LoadPresets(KC_String(myPresetsFile).GetString()); }
  const ZA3D_WarFilterArea* FindPreset(const char* aName) const;
  const char* GetPresetName(int anIndex) const;
  int GetNumPresets() const { return myPresets.Count(); }
  // The preset "WAR", or null.
  const ZA3D_WarFilterArea* GetDefaultPreset() const
  {
    return myDefaultPreset >= 0 && myDefaultPreset < myPresets.Count() ? &myPresets[myDefaultPreset] : nullptr;
  }
  // Places a copy of the named preset; false (a debug line) when none has that name.
  bool AddArea(const KC_Vector3f& aPosition, const char* aPresetName);
  const KC_GrowingArray<ZA3D_WarFilterArea>& GetAreas() const { return myAreas; }

  // The map's base data (null node: only marks the data as set).
  void SetData(const Zek* aNode);
  void SetData(const ZA3D_WarFilterData& someData);
  // The same from the editor's Velm instance of the map's war filter, while
  // it is edited.
  void SetDataFromVelm(VelmType* anInstance);
  static void ReadBlurTweaks(const Zek* aRoot);

  // Once a frame with the main camera's position.
  void Update(const KC_Vector3f& aCameraPosition);
  // Enabled, with its surface, and with some strength or a shake or blur running.
  bool IsActive() const;
  // The frame's pass over the current view's rectangle; only while active.
  // Counts the passes drawn. The view current before stays current.
  void Render();
  int GetRenderCount() const { return myRenderCount; }

  void Shake(float anIntensity, float aTime);
  // The last shake: when it started (game time), how long and how strong.
  float GetShakeStart() const { return myShakeStart; }
  float GetShakeDuration() const { return myShakeDuration; }
  float GetShakeIntensity() const { return myShakeIntensity; }
  void Blur(float anIntensity, float aTime);
  static bool RollChance(float aProbability);
  void ClearEffects();
  void Reset();

  bool IsEnabled() const { return myEnabledFlag; }
  void SetEnabled(bool anOnFlag) { myEnabledFlag = anOnFlag; }
  // The current strength, 0 (no effect) to 1.
  float GetStrength() const { return myCurrentData.myStrength; }
  void SetStrength(float aStrength)
  {
    myCurrentData.myStrength = aStrength < 0.0f ? 0.0f : aStrength > 1.0f ? 1.0f : aStrength;
  }
  const ZA3D_WarFilterData& GetCurrentData() const { return myCurrentData; }
  const ZA3D_WarFilterData& GetBaseData() const { return myBaseData; }
  float GetSoundLevel() const { return mySoundLevel; }
  // The last position Update was given.
  const KC_Vector3f& GetCameraPosition() const { return myCameraPosition; }
  float GetBlurAmount() const { return myBlurAmount; }
  float GetBlurFade() const { return myBlurFade; }
  KR_SurfaceInstance* GetSurface() const { return mySurface; }
  const KR_View* GetView() const { return myView; }
  // "DesaturatePass" and "BlurDesaturatePass" of the surface, -1 when missing
  // (also below pixel shader 2.0).
  int GetPlainPassIndex() const { return myPlainPassIndex; }
  int GetBlurPassIndex() const { return myBlurPassIndex; }
  // The quad's vertex: screen position (pre-transformed), the 3D view's
  // coordinates, the noise coordinates.
  struct QuadVertex
  {
    float myPosition[4];
    float myScreenUV[2];
    float myNoiseUV[2];
  };
  enum { QUAD_VERTEX_FORMAT = 1152 };

  // The pixel pass's constants of the last Render: vectors 0 to 2, and the
  // noise texture's corner coordinates (top-left, top-right, bottom-left,
  // bottom-right; u, v each).
  float myConstants[3][4] = {};
  float myNoiseCoordinates[4][2] = {};
  bool myBlurPassUsed = false;
  // The tweak file of "WarFilter.Save" (Velm text); false when it cannot be written.
  bool SaveTweaks(const char* aFileName) const;

  // Process-wide tuning values (console variables).
  static int ourMoodEnable;
  static int ourCustomEnable;
  static int ourCustomHighendSelect;
  static ZA3D_WarFilterData ourCustomData[2]; // low end, high end
  static float ourSmoothUp;
  static float ourSmoothDown;
  static float ourBlurFalloffExponent;
  static float ourInputTimeScale;
  static float ourInputIntensityScale;

  bool myEnabledFlag = false;

private:
  void RegisterConsoleNames(KR_Console* aConsole);
  void RemoveConsoleNames();
  void ComputeConstants(float aDu, float aDv);
  void CreateGraphics();

  KC_GrowingArray<ZA3D_WarFilterArea> myAreas{16, 16};
  KC_GrowingArray<ZA3D_WarFilterArea> myPresets{16, 16};
  ZA3D_WarFilterData myBaseData;
  ZA3D_WarFilterData myCurrentData;
  KC_Vector3f myCameraPosition{0.0f, 0.0f, 0.0f};
  KC_String myPresetsFile;
  int myDefaultPreset = -1;
  KR_Console* myConsole = nullptr;
  float mySoundLevel = 0.0f;
  float myShakeStart = -100.0f;
  float myShakeDuration = 0.0f;
  float myShakeIntensity = 0.0f;
  float myBlurStart = -100.0f;
  float myBlurDuration = 0.0f;
  float myBlurIntensity = 0.0f;
  float myBlurAmount = 0.0f;
  float myBlurFade = 0.0f;
  bool myDataSet = false;
  int myRenderCount = 0;
  KR_View* myView = nullptr;
  KR_SurfaceInstance* mySurface = nullptr;
  int myBlurPassIndex = -1;
  int myPlainPassIndex = -1;
  KR_VertexShaderVariant* myVertexShader = nullptr;
  // Direct3D 10 has no pre-transformed vertices: there the quad goes
  // through this program instead.
  KR_CustomShader* myQuadProgram = nullptr;
  static ZA3D_WarFilter* ourInstance;
};
