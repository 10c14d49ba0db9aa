// The client's cinematics: the 3D layer's cinematic camera and presentation
// player, with the client's answers to what they ask (its current camera,
// units, selection, clock and explosions; the script camera, the HUD's
// cutscene mode and screen messages). The running client player makes one
// at start-up and frees it with itself; its frame updates the presentation.
#pragma once

#include "za3d_cinematiccamerahost.h"
#include "za3d_kmovieplayer.h"

class KG_Device;
class SYP_Player;
class ZA3D_CinematicCamera;

// The cinematic camera's view of the client.
class SYP_CinematicHost : public ZA3D_CinematicHost
{
public:
  explicit SYP_CinematicHost(SYP_Player& aPlayer) : myPlayer(aPlayer) {}

  void PostScreenMessage(const char* aText) override;
  bool GetCamera(KC_Vector3f* aPositionOut, KC_Vector3f* aForwardOut, float* aFovOut) override;
  void SetCamera(const KC_Vector3f& aPosition, const KC_Matrix33& anOrientation, float aHeading, float aPitch,
                 float aFov) override;
  bool GetUnitPosition(int aUnitId, KC_Vector3f* aPositionOut) override;
  int GetSelectedUnitCount() override;
  int GetFirstSelectedUnitId() override;
  float GetPlayerClock() override;
  void Explode(const float someValues[7]) override;
  void StartWarFilter(float aStrength, float aDuration) override;
  bool IsConsoleOpen() override;
  // The replay stream that plays (one being read) and its start on the
  // game clock.
  bool IsReplayPlaying(float* aStartOut) override;
  // From the current camera through the pointer (the client cursor unless
  // another device is set), with the pointer's left button.
  bool GetMouseRay(float aLength, KC_Vector3f* aStartOut, KC_Vector3f* anEndOut, bool* aLeftPressedOut) override;
  void SetPointer(const KG_Device* aDevice) { myPointer = aDevice; }
  // Through the render front end's world text.
  void DrawLabel(const KC_Vector3f& aPoint, const char* aText) override;

private:
  SYP_Player& myPlayer;
  const KG_Device* myPointer = nullptr;
};

// The presentation player's view of the client.
class SYP_MoviePlayerHost : public ZA3D_KMoviePlayerHost
{
public:
  explicit SYP_MoviePlayerHost(SYP_Player& aPlayer) : myPlayer(aPlayer) {}

  bool HasScriptCamera() override;
  void TakeScriptCamera() override;
  void ReleaseScriptCamera() override;
  void SetScriptCameraWidescreen(float aScale) override;
  void SetScriptCameraAspect(float anAspect) override;
  void SetScriptCameraView(float aFovDegrees, const KC_Vector3f& aPosition, const KC_Vector3f& aLookAt,
                           float aBank) override;
  // The client's music track (the player's).
  KC_String GetMusicTrack() override;
  void PlayMusicTrack(const char* aName, float aFadeTime) override;
  void StopMusicTrack(float aFadeTime) override;
  void SetMovieMode(bool anOnFlag) override;
  KR_ScriptCamera* GetScriptCamera() override;
  void DrawWidescreenBars(KR_ScriptCamera* aCamera) override;
  void PostScreenMessage(const char* aText, int aType, float aSeconds) override;
  // The client script module's functions, through the script layer's calls
  // when it has set them; otherwise no script runs (logged once per call).
  bool IsScriptRunning() override;
  bool CallScript(const char* aFunction) override;

  // The same without a presentation: whether the client script runs, and
  // a call of one of its functions (false, logged, when none runs).
  static bool IsClientScriptRunning();
  static bool CallClientScript(const char* aFunction);

  struct ScriptCalls
  {
    bool (*myIsRunning)();
    bool (*myCall)(const char* aFunction);
  };
  static ScriptCalls ourScriptCalls;

private:
  SYP_Player& myPlayer;
};

class SYP_Cinematics
{
public:
  // Makes the client's cinematics (the cinematic camera only when none
  // exists yet) and installs both hosts. One at a time.
  static SYP_Cinematics* Create(SYP_Player& aPlayer);
  // Frees the cinematics aPlayer made (nothing for another player).
  static void Destroy(SYP_Player& aPlayer);
  static SYP_Cinematics* GetInstance() { return ourInstance; }

  ~SYP_Cinematics();
  SYP_Cinematics(const SYP_Cinematics&) = delete;
  SYP_Cinematics& operator=(const SYP_Cinematics&) = delete;

  // The frame's step of a running presentation.
  void Update();

  ZA3D_KMoviePlayer& GetMoviePlayer() { return myMoviePlayer; }
  ZA3D_CinematicCamera* GetCinematicCamera() const;
  SYP_CinematicHost& GetCinematicHost() { return myCinematicHost; }

private:
  explicit SYP_Cinematics(SYP_Player& aPlayer);

  SYP_Player& myPlayer;
  SYP_CinematicHost myCinematicHost;
  SYP_MoviePlayerHost myMoviePlayerHost;
  ZA3D_CinematicCamera* myOwnCamera;
  ZA3D_KMoviePlayer myMoviePlayer;

  static SYP_Cinematics* ourInstance;
};
