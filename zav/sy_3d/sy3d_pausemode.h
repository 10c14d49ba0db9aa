// The pause mode: while the game is paused for a full-screen menu, game time
// stands still, the last frame is captured into "Pause_Mode_Texture"
// (blurred on the Direct3D 10 back end), and the screen and the interface
// fade over a few seconds; the world can be hidden or shown in a rectangle.
// Made by the render front end, driven by the client layers and the console.
#pragma once

#include "kc_string.h"

#include <cstdint>

class KR_Camera;
class KR_SurfaceInstance;
class KR_Texture;
struct KR_VertexShaderVariant;

class SY3D_PauseMode
{
public:
  enum { DEACTIVATE_NOW = 0, DEACTIVATE_AFTER_TRANSITIONS = 1 };
  enum { NUM_TAPS = 9 };
  enum { TRANSITION_FADE = 0, TRANSITION_BLUR = 1, TRANSITION_GUIFADE = 2 };

  // A value moving linearly to its target over the remaining time.
  struct Transition
  {
    float myCurrent = 0.0f;
    float myTarget = 0.0f;
    float myTime = 0.0f;
    void Step(float dt);
  };

  SY3D_PauseMode();
  ~SY3D_PauseMode();
  SY3D_PauseMode(const SY3D_PauseMode&) = delete;
  SY3D_PauseMode& operator=(const SY3D_PauseMode&) = delete;
  static SY3D_PauseMode* GetInstance() { return ourInstance; }

  bool Setup();
  bool Activate(float aTargetFade, float aFadeTime, float aTargetBlur, float aBlurTime, float aTargetGuiFade,
                float aGuiFadeTime);
  bool Deactivate(int aMode);
  // A new target and remaining time for one transition (the console's).
  void SetTarget(int aTransition, float aTarget, float aTime);
  bool ShowWorld(int aLeft, int aTop, int aRight, int aBottom);
  bool HideWorld();
  void ApplyViewport(KR_Camera& aCamera) const;
  void PreRender();
  void PostRender();

  bool IsActive() const { return myActiveFlag; }
  bool IsActivationPending() const { return myActivationPendingFlag; }
  bool IsDeactivationPending() const { return myDeactivationPendingFlag; }
  const Transition& GetFade() const { return myFade; }
  const Transition& GetBlur() const { return myBlur; }
  const Transition& GetGuiFade() const { return myGuiFade; }
  float GetAppliedBlurLevel() const { return myAppliedBlurLevel; }
  // The surface the blur passes use; the game's graphics configuration names
  // it ("myPauseBlurSurface"), this build's own is the default.
  void SetBlurSurfaceName(const char* aName) { myBlurSurfaceName = aName ? aName : ""; }
  static bool IsBlurEnabled() { return ourBlurEnabled; }
  static void SetBlurEnabled(bool anOnFlag) { ourBlurEnabled = anOnFlag; }

  // The strengths of the blur rounds for a level: rounds of a horizontal and
  // a vertical pass, each min(x - b, 1) for b = 0, 1, ... while x > b (at
  // least one round). Returns the number of rounds (at most aMax).
  static int GetBlurRounds(float aLevel, float* someStrengths, int aMax);
  // The nine normalised tap weights of a pass of strength s.
  static void ComputeBlurWeights(float aStrength, float someWeights[NUM_TAPS]);
  // The blur passes' surface, loaded when a blurred pause begins.
  bool LoadBlurSurface();
  void Blur(float aLevel);
  void BlurPass(KR_Texture* aDestination, KR_Texture* aSource, bool aHorizontalFlag, float aStrength);
  void DrawOverlay(float anAlpha, float aGrey);
  static uint32_t GetOverlayColor(float anAlpha, float aGrey);

private:
  struct ResetRecord
  {
    float myValues[6];
    int myState;  // -1 waiting for the deactivation, 1 re-activate next frame, 0 done
  };
  void SaveSwitches();
  void RestoreSwitches();
  void Capture();
  void ReleaseBlurResources();
  static bool OnDeviceReset(bool aReloadFlag, void* aUserData);

  bool myActiveFlag;
  bool myActivationPendingFlag;
  bool myDeactivationPendingFlag;
  bool myHideWorldFlag;
  int myDeactivationMode;
  float myAppliedBlurLevel;
  float mySavedTimeScale;
  Transition myFade;
  Transition myBlur;
  Transition myGuiFade;
  int myRect[4];
  ResetRecord* myResetRecord;
  bool mySavedPostFX;
  bool mySavedPostFXOption;
  bool mySavedSun;
  bool mySavedSoftShadows;
  bool myBlurUsedFlag;
  KR_VertexShaderVariant* myOverlayShader;
  KR_VertexShaderVariant* myBlurShader;
  KR_SurfaceInstance* myOverlaySurface;
  KR_SurfaceInstance* myBlurSurface;
  KR_Texture* myTexture;
  KR_Texture* myBlurTextures[2];
  KR_Texture* mySavedTarget;
  KC_String myBlurSurfaceName;

  static SY3D_PauseMode* ourInstance;
  static bool ourBlurEnabled;
};
