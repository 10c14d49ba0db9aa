// Scripted presentations: pages of camera-path movies shown in the loaded map
// or in a briefing room of their own, each with a page sound, a music sound,
// timed events, typed text and subtitles, read from an instance of a
// compiled Zek document. The 3D world owns the player and calls Update once
// per frame and the render hooks in its passes; the client's script module
// and the console commands drive it. Page movies may be loaded ahead of their
// page on the thread pool.
#pragma once

#include "kc_growingarray.h"
#include "kc_matrix44.h"
#include "kc_string.h"
#include "kc_vector2f.h"
#include "kc_vector3f.h"
#include "kt_semaphore.h"

#include <cstdint>

class KM_Movie;
class KR_Light;
class KR_View;
class KS2_Sound;
class SY3D_Rep;
class ZA3D_BriefingRoom;
class ZA3D_KMoviePlayerHost;

struct KMovieSoundSlot
{
  KC_String myFile;
  KS2_Sound* mySound = nullptr;
};

// One line of on-screen text, typed out character by character.
struct KMovieTextLine
{
  KC_Str<KC_LocChar, 0> myText;
  KC_Vector2f myPosition;
  int myTypedCount = 0;
  float myStartTime = 0.0f;
  float myCharDelay = 0.1f;
  uint32_t myColor = 0xFFFFFFFF;
  float myVisibleTime = 10.0f;
  float myFadeTime = 1.0f;
  int myFont = 0;
  bool myTypingSoundFlag = false;
};

struct KMovieLightState
{
  KR_Light* myLight = nullptr;
  float myIntensity = 0.0f;
  KC_Vector3f myColor;
};

struct KMovieEvent
{
  KC_String myType;
  int myIndex = 0;
  float myTimeOffset = 0.0f;
  KC_String myParams;
  KC_String myFile;
  KC_Str<KC_LocChar, 0> myLocalizedText;
};

struct KMoviePage
{
  KMoviePage() : myEvents(4, 4) {}

  KC_String mySoundFile;
  KC_String myMusicSoundFile;
  float mySoundVolume = 0.0f;
  float myMusicSoundVolume = 0.0f;
  float myTimeInSeconds = 0.0f;
  float myStartTimeOffset = 0.0f;
  float mySoundStartTimeOffset = 0.0f;
  KC_GrowingArray<KMovieEvent> myEvents;
  KC_String myMovieFile;
  bool myInMap = false;
  KC_String myEndPagePythonCall;
  // In map.
  KC_Vector3f myPosition;
  float myRotation = 0.0f;
  float myInMapNearPlane = 0.0f;
  // Out of map.
  KC_String myBloomConfigFile;
  KC_String myBloomSetup;
  KC_String myEnvMap;
  KC_String mySideSpecLightParams;
  bool myForceShadows = false;
  float myOutOfMapNearPlane = 0.0f;
  int myBackgroundColor[3] = {0, 0, 0};
  float myFogStart = 0.0f;
  float myFogEnd = 0.0f;
  float myFogThreshold = 0.0f;
  float myFogExponent = 0.0f;
};

struct KMovieTextSound
{
  KC_String myFile;
  float myVolume = 0.0f;
};

// One loaded presentation.
struct KMovieData
{
  KMovieData() : myTextSounds(4, 4), myPresentation(4, 4) {}

  KM_Movie* myMovie = nullptr;
  KC_GrowingArray<KMovieTextSound> myTextSounds;
  KC_GrowingArray<KMoviePage> myPresentation;
  KC_String myExtraTextureSuffix;
  KC_String myMusic;
  float myAspectRatio = 0.0f;
};

// A page movie loaded ahead of its page. The job writes only this record
// and then releases the semaphore; the player reads it only after waiting.
struct KMoviePreload
{
  KMoviePreload() : mySemaphore(0, 1) {}

  KC_String myMovieFile;
  KC_String mySoundFile;
  bool myAsyncFlag = false;
  KM_Movie* myMovie = nullptr;
  KS2_Sound* mySound = nullptr;
  KT_Semaphore mySemaphore;
};

class ZA3D_KMoviePlayer
{
public:
  // Installs the frame-time filter (one player at a time owns it).
  ZA3D_KMoviePlayer();
  ~ZA3D_KMoviePlayer();
  ZA3D_KMoviePlayer(const ZA3D_KMoviePlayer&) = delete;
  ZA3D_KMoviePlayer& operator=(const ZA3D_KMoviePlayer&) = delete;

  // Registers the console commands and variables; true.
  bool Init();
  bool Play(const char* aDocument, const char* anInstance);
  void Unload(bool aForceFlag);
  void Update();
  void ChangePage(int aPage);
  bool LoadKMovie(const char* aMovieFile, const KMoviePage& aPage);
  void Preload(const char* aMovieFile, const char* aSoundFile, bool anAsyncFlag);
  // aSlot null: a new event-sound slot. Kind: the sound's application id.
  bool PlaySound(const char* aFile, KMovieSoundSlot* aSlot, int aKind, float aFadeIn, float aVolume,
                 bool aDoNotStartFlag);
  bool PreStartMusic(const char* aDocument, const char* anInstance, float aFadeTime);
  void ControlScriptCam(const char* aName);
  void ReleaseScriptCam();
  void SetGetY(const char* anObjectName, bool anEnableFlag);

  // Presentation documents: a new KMovieData in myMovie, or false (a page
  // without its in-map or out-of-map record fails the whole load).
  bool LoadPresentation(const char* aDocument, const char* anInstance);

  // Events and text.
  void CheckEvents(int aPage, float aFrom, float aTo);
  void RunEvent(KMovieEvent& anEvent);
  void UpdateTextLines();
  void RenderText();

  // Render hooks of the 3D world's frame.
  void SubmitToView(KR_View* aView);
  void RenderObjects(int aFlags, uint32_t aRenderMask);
  void RenderShadows();
  void RenderOutOfMap();

  // The frame-time filter: the clamped elapsed time of a frame, before the
  // time scale, nudged towards the page sound.
  double FilterFrameTime(double anElapsed);

  // The player the render front end draws (the last one made that lives).
  static ZA3D_KMoviePlayer* GetActive() { return ourFilterOwner; }

  // The clients' answers; the base answers as a client without a match.
  static void SetHost(ZA3D_KMoviePlayerHost* aHost);
  static ZA3D_KMoviePlayerHost& GetHost();

  // State for the 3D world and for checks.
  bool IsPlaying() const { return myMovie != nullptr; }
  const KMovieData* GetMovie() const { return myMovie; }
  int GetCurrentPage() const { return myCurrentPage; }
  const KC_GrowingArray<KMovieSoundSlot>& GetEventSounds() const { return myEventSounds; }
  const KMovieSoundSlot& GetPageSound() const { return myPageSound; }
  const KMovieSoundSlot& GetMusicSound() const { return myMusicSound; }
  const KC_GrowingArray<KMovieTextLine>& GetTextLines() const { return myTextLines; }
  const KMoviePreload* GetPreload() const { return myPreload; }
  const ZA3D_BriefingRoom* GetBriefingRoom() const { return myBriefingRoom; }
  bool HasCameraControl() const { return myCameraControlFlag; }
  const KC_Matrix44& GetWorldMatrix() const { return myWorldMatrix; }
  // Waits for the pending preload and frees it (the render lock let go meanwhile).
  void WaitForPreload();

private:
  static void DestroySound(KMovieSoundSlot& aSlot);
  static KM_Movie* LoadMovieFile(const char* aFile, bool aForceShadowsFlag);
  // Frees a movie no briefing room holds, with the stencil shadows its
  // meshes still own.
  static void FreeMovie(KM_Movie* aMovie);
  static void PreloadJob(class KT_PooledThread* aThread, void* someData);
  static void RunPreload(KMoviePreload* aPreload);
  static double ourFrameTimeFilter(double anElapsed);
  // Waits on a preload's semaphore holding nothing of the render lock.
  static void WaitReleasingRenderLock(KMoviePreload& aPreload);
  void ClearLoadedMovie();
  void BuildWorldMatrix();
  void AddTypedLines(const KMovieEvent& anEvent, bool aSoundFlag);
  void AddSubtitleLines(const KMovieEvent& anEvent);
  int FindLightState(const char* aName) const;
  void RegisterConsole();
  void UnregisterConsole();
  static bool PlayCommand(char* aBuffer, void* aUserData);
  static bool ControlCamCommand(char* aBuffer, void* aUserData);
  static bool ReleaseCamCommand(char* aBuffer, void* aUserData);
  static bool SetGetYCommand(char* aBuffer, void* aUserData);
  static bool SaveBinaryCommand(char* aBuffer, void* aUserData);
  static bool PreloadCommand(char* aBuffer, void* aUserData);
  static bool UnloadCommand(char* aBuffer, void* aUserData);
  static bool DelayCommand(char* aBuffer, void* aUserData);

  KMovieSoundSlot myPageSound;
  KMovieSoundSlot myPreviousPageSound;
  KC_GrowingArray<KMovieSoundSlot> myEventSounds;
  bool myNoPageSoundFlag;
  KMovieSoundSlot myMusicSound;
  bool myNoMusicSoundFlag;
  KMovieData* myMovie;
  KC_GrowingArray<SY3D_Rep*> myInMapObjects;
  bool myInMapFlag;
  bool myCameraControlFlag;
  int myUpdatesSincePageChange;
  KC_String myCameraControlName;
  float mySavedNearPlane;
  bool mySavedShadowFlag;
  float myFovTweaker;
  int myCurrentPage;
  float myPageStartTime;
  float myLastEventTime;
  KC_String mySavedMusicTrack;
  bool myMusicPreStartedFlag;
  KC_GrowingArray<KMovieTextLine> myTextLines;
  KC_GrowingArray<KMovieLightState> myLightStates;
  ZA3D_BriefingRoom* myBriefingRoom;
  KC_Matrix44 myWorldMatrix;
  KMoviePreload* myPreload;
  KC_Vector3f myWorldPosition;
  float myWorldRotation;
  bool myConsoleFlag;
  bool mySoundFromPreloadFlag;

  // The console's values.
  float myMovieTime;
  double myMovieRealTime;
  double mySoundTime;
  float mySoundBufferDelay;
  bool myCompensateTimeFlag;
  float mySoundDiff;
  double myPageMovieRealStart;
  float myPageMovieGameStart;

  static ZA3D_KMoviePlayer* ourFilterOwner;
};

// What the player needs of the layers above the 3D world: the client's
// script camera, music track, HUD movie mode and screen messages, the script
// interpreter, the game options and the render front end's presentation
// switches. The client installs its own; the base logs and keeps values.
class ZA3D_KMoviePlayerHost
{
public:
  virtual ~ZA3D_KMoviePlayerHost() {}

  // The script camera; false when the client has none.
  virtual bool HasScriptCamera() { return false; }
  virtual void TakeScriptCamera() {}
  virtual void ReleaseScriptCamera() {}
  virtual void SetScriptCameraWidescreen(float aScale) {}
  virtual void SetScriptCameraAspect(float anAspect) {}
  virtual void SetScriptCameraView(float aFovDegrees, const KC_Vector3f& aPosition, const KC_Vector3f& aLookAt,
                                   float aBank) {}
  // The music track (empty name: none).
  virtual KC_String GetMusicTrack() { return KC_String(); }
  virtual void PlayMusicTrack(const char* aName, float aFadeTime) {}
  virtual void StopMusicTrack(float aFadeTime) {}
  // The client HUD's movie mode.
  virtual void SetMovieMode(bool anOnFlag) {}
  virtual void PostScreenMessage(const char* aText, int aType, float aSeconds);
  // Script functions of the client module.
  virtual bool IsScriptRunning() { return false; }
  virtual bool CallScript(const char* aFunction) { return false; }
  // The game option `myShowCutsceneSubtitles`: "ALL", "INGAME_ONLY" or "NONE".
  virtual const char* GetCutsceneSubtitles() { return "ALL"; }
  // The 3D world's shadow switch ("Shadows.Enable"; kept here while there is
  // no world) and whether the shadow manager loads stencil shadows.
  virtual bool GetShadows();
  virtual void SetShadows(bool anOnFlag);
  virtual bool AreStencilShadowsEnabled();
  // The render front end's presentation switches, the shadow light's
  // elevation clamp and the restore of an overridden LOD fudge.
  virtual void SetWorldHidden(bool anOnFlag);
  virtual void SetInMapPresentation(bool anOnFlag);
  virtual void SetShadowElevationClamp(bool anOnFlag);
  virtual void RestoreLodFudge();
  // The "NearPlane" value of the 3D view (the far plane stays).
  virtual float GetNearPlane();
  virtual void SetNearPlane(float aValue);
  // The main view the briefing room copies its camera from (the 3D
  // world's); null without one.
  virtual KR_View* GetMainView();
  // The client's script camera for a briefing room (null: the room makes
  // its own), and the drawing of a script camera's widescreen bars.
  virtual class KR_ScriptCamera* GetScriptCamera() { return nullptr; }
  virtual void DrawWidescreenBars(class KR_ScriptCamera* aCamera) {}
  // Loads a movie mesh's stencil shadow file through the 3D layer's shadow
  // manager; null when it does not load (or there is no manager).
  virtual void* LoadStencilShadow(const char* aShadowFile, class KR_MainObject* aModel);
  virtual void DestroyStencilShadow(void* aShadow);
  // Queues a stencil shadow the shadow manager made for a movie mesh
  // (forced: regardless of the shadow options) ...
  virtual void DrawStencilShadow(void* aShadow, bool aForceFlag);
  // ... and draws the queued ones for a light.
  virtual void RenderStencilShadows(const class KR_Light& aLight);
  // Runs the 3D world's pending prop-dump request.
  virtual void RunPendingPropDump();

protected:
  bool myShadowFlag = true;
};
