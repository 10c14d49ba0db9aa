// The sun disc (the coin) and its lens flares: models whose size and opacity
// follow how much of the sun is visible, measured by occlusion queries on
// the coin before and after the scene and reduced by the clouds' cover.
// Flares come in three lists drawn at three points of the frame.
#pragma once

#include "kc_bag.h"
#include "kc_growingarray.h"
#include "kc_matrix33.h"
#include "kc_string.h"
#include "kc_vector3f.h"

#include <cstdint>

class KR_MainObject;
class Zek;

class ZA3D_Sun
{
public:
  class SunObject
  {
  public:
    explicit SunObject(int anIndex);
    ~SunObject();
    SunObject(const SunObject&) = delete;
    SunObject& operator=(const SunObject&) = delete;

    // A flare entry of the sun data; false (logged) when its model is missing.
    bool Setup(const KC_Bag& anEntry);
    // Steps the smoothed response and draws the flare.
    void Draw(float aDeltaTime);
    // The response and the alpha byte of this frame, as Draw uses them;
    // false when nothing would be drawn.
    bool ComputeLook(float aDeltaTime, float aVisibility, float aFacing, bool aCubeMapFlag, uint32_t& anAlphaByteOut,
                     float& aSizeXOut, float& aSizeYOut);
    // The target response of a visibility.
    float Target(float aVisibility) const;
    const char* GetFileName() const;

    KR_MainObject* myModel;
    float myLowLimit, myHighLimit;
    float myMinSizeX, myMinSizeY, myMaxSizeX, myMaxSizeY;
    float myMinAlpha, myMaxAlpha;
    float myGrowSpeed, myDecaySpeed;
    float myExponent;
    float myDazzleFactor;
    int myEnable;
    float myShimmerPhase;
    float myShimmerMagnitude;
    float myShimmerSpeed;
    float myResponse;
    int myIndex;

  private:
    void RegisterConsole(bool anAddFlag);
  };

  ZA3D_Sun();
  ~ZA3D_Sun();
  ZA3D_Sun(const ZA3D_Sun&) = delete;
  ZA3D_Sun& operator=(const ZA3D_Sun&) = delete;

  static ZA3D_Sun* GetInstance() { return ourInstance; }

  void CreateFromZek(const Zek* aNode);
  void Create(const KC_Bag& aBag);
  void Release();
  void SetDirection(float anX, float aY, float aZ);
  void SetExtraOcclusion(float aValue) { myExtraOcclusion = aValue; }
  void RenderSkyPass(float aDeltaTime);
  void RenderOcclusionPass(float aDeltaTime);
  void RenderFlares(float aDeltaTime);
  // "Sun.Save": "sun_tweaks.txt" in the working folder.
  static bool SaveTweaks(char* aBuffer);
  // The dump's text, as SaveTweaks writes it.
  void FormatTweaks(KC_String& anOut) const;
  // The visibility from the pixel counts of this frame (the occlusion pass's
  // arithmetic, without the queries).
  void UpdateVisibility(float aDeltaTime);

  SunObject* GetCoin() const { return myCoin; }
  const KC_GrowingArray<SunObject*>& GetList(int aList) const { return *myLists[aList]; }
  int GetQuery(int aKind, int aSlot) const { return aKind == 0 ? myFullQueries[aSlot] : myVisibleQueries[aSlot]; }
  int GetQuerySlot() const { return myQuerySlot; }

  static KR_MainObject* LoadModel(const char* aFile);

  float myFlareSizeScale;
  float myCoinSizeScale;
  SunObject* myCoin;
  int myFullQueries[2];
  int myVisibleQueries[2];
  int myQuerySlot;
  int myFullVisibilityPixelCount;
  int myOccludedVisibilityPixelCount;
  float myVisibilityFactor;
  float myFacingFactor;
  float myExtraOcclusion;
  int myEnable;
  KC_GrowingArray<SunObject*> myEarlyFlares;
  KC_GrowingArray<SunObject*> myPreBloomFlares;
  KC_GrowingArray<SunObject*> myFlares;
  KC_Vector3f myDirection;
  KC_Matrix33 myOrientation;
  KC_Vector3f myFarPosition;
  KC_Vector3f myNearPosition;

  // Set while the renderer captures a cube map: flares draw at full size.
  static bool ourCubeMapCaptureFlag;

  // Takes the sun's console entries out again (the destructor does).
  void RemoveConsole();

private:
  void RegisterConsole();
  bool CanDraw() const;
  void Place();
  void DrawList(const KC_GrowingArray<SunObject*>& aList, float aDeltaTime);
  void PlaceModel(KR_MainObject* aModel, float aSizeX, float aSizeY, const KC_Vector3f& aPosition) const;

  KC_GrowingArray<SunObject*>* myLists[3];
  static ZA3D_Sun* ourInstance;
};
