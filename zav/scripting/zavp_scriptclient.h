// The parts of the game client the client scripts drive that the client
// layer fills in: the GUI drawer and pages, the HUD's flashes and tutorial
// helper, the selection, the mouse cursor, the messages to the server and
// the 3D world's movie player.
// The client sets the instance while a client script runs; the script
// functions raise or answer False while none is set.
#pragma once

#include "kc_string.h"
#include "kc_vector2f.h"
#include "kc_vector3f.h"

#include <cstdint>

class KG_Gui;
class Zek;

#ifndef Py_PYTHON_H
typedef struct _object PyObject;
#endif

class ZAVP_ScriptClient
{
public:
  virtual ~ZAVP_ScriptClient() {}

  static ZAVP_ScriptClient* GetInstance() { return ourInstance; }
  static void SetInstance(ZAVP_ScriptClient* aClient) { ourInstance = aClient; }

  // ---- GUI drawer and pages ------------------------------------------------
  // False when there is no GUI drawer.
  virtual bool HasGuiDrawer() const = 0;
  // Queues the text on the GUI drawer for the current frame only, in the
  // rectangle starting at (x, y); the colour word is alpha in the top 8 bits.
  virtual void QueueText(const KC_LocChar* aText, int aFont, float x, float y, uint32_t aColor) = 0;
  // The index of a font by name; for a game data member path, the font index
  // that member holds.
  virtual int GetFontIndex(const char* aFontName) = 0;
  virtual bool IsGuiHidden() const = 0;
  virtual bool IsGuiPageActive(const char* aPageName) const = 0;
  virtual void ShowTipText(uint32_t aNameHash) = 0;
  virtual void ActivateGuiHandler(const char* aName) = 0;
  // The page of the client's GUI manager whose name has that hash (the
  // page's id); null when there is none. Pages are the manager's: a caller
  // keeps no page across frames and looks it up again instead.
  virtual KG_Gui* FindGuiPage(int aNameHash) const = 0;

  // ---- HUD flashes and the tutorial helper ----------------------------------
  virtual void FlashWidgetAny(const char* aHandler, const char* aWidget, float aTime, uint32_t aColor,
                              float aPeriod) = 0;
  virtual void FlashOrderPaletteButton(uint32_t aButtonHash, float aTime, uint32_t aColor) = 0;
  virtual void FlashReinforcementButton(uint32_t aButtonHash, float aTime, uint32_t aColor) = 0;
  virtual bool HasTutorialHelper() const = 0;
  virtual void ShowTutorialHelper(int anIndex) = 0;
  virtual void HideAllTutorialHelpers() = 0;
  // True while the tutorial helper's GUI page is active.
  virtual bool IsTutorialPageActive() const = 0;
  virtual void SetTutorialMessage(const KC_LocChar* aText) = 0;

  // ---- Selection and input ---------------------------------------------------
  // The leader of every selected squad, in selection order.
  virtual int GetNumSelectedSquads() const = 0;
  virtual int GetSelectedSquadLeader(int aSquad) const = 0;
  virtual int GetNumSelectedSquadUnits(int aSquad) const = 0;
  virtual int GetSelectedSquadUnit(int aSquad, int anIndex) const = 0;
  // True for the id of a unit the client knows.
  virtual bool IsUnit(int anId) const = 0;
  // The client's tangible-UI unit list.
  virtual int GetNumTangibleUnits() const = 0;
  virtual int GetTangibleUnit(int anIndex) const = 0;
  virtual void RunConsoleLine(const char* aLine) = 0;
  virtual void EnterDropZoneSelection() = 0;
  // The mouse cursor in pixels.
  virtual void GetMousePosition(int& x, int& y) const = 0;

  // ---- Messages to the server through the game interface --------------------
  virtual void SendPlayerAction(int aPlayerSlot, int anAction) = 0;
  // The data is a tuple or null; borrowed for the call.
  virtual void SendPlayerEvent(const char* anEvent, PyObject* someData) = 0;

  // ---- The current camera (the camera manager's) ------------------------------
  virtual KC_Vector3f GetCameraPosition() const = 0;
  // (pitch, heading, 0) of the camera's view.
  virtual KC_Vector3f GetCameraAngles() const = 0;
  virtual void SetCameraPosition(const KC_Vector3f& aPosition) = 0;
  virtual void CameraLookAt(const KC_Vector3f& aPosition) = 0;
  // The camera's mode-0 and mode-1 set-ups.
  virtual void SetCameraMode0(float aValue, const KC_Vector3f& aPosition, const KC_Vector2f& aSecond) = 0;
  virtual void SetCameraMode1(float aValue, int anInteger, const KC_Vector3f& aPosition,
                              const KC_Vector2f& aSecond) = 0;
  // (x, y, depth) on screen; false when the point is not on screen.
  virtual bool WorldToScreen(const KC_Vector3f& aPosition, KC_Vector3f& anOut) const = 0;
  // The world point under the mouse cursor; false when there is none.
  virtual bool ScreenToWorld(KC_Vector3f& anOut) const = 0;

  // ---- The cinematic camera -------------------------------------------------
  virtual bool HasCinematicCamera() const = 0;
  // Loads a camera file into it; false when the file cannot be loaded.
  virtual bool LoadCinematicCameraFile(const char* aFileName) = 0;
  virtual void StartCinematicCamera() = 0;
  virtual void StopCinematicCamera() = 0;

  // ---- The 3D world's movie player (scripted presentations) -------------------
  virtual bool HasMoviePlayer() const = 0;
  // Loads the presentation aName of the document aFileName; false when it
  // cannot be loaded.
  virtual bool LoadKMovie(const char* aFileName, const char* aName) = 0;
  virtual void UnloadKMovie() = 0;
  virtual void PreloadKMovie(const char* aFileName) = 0;
  // Starts the presentation's music early; false when it cannot.
  virtual bool PreStartMovieMusic(const char* aFileName, const char* aName, float aTime) = 0;
  // The movie player takes the named script camera, and gives it back.
  virtual void ControlScriptCam(const char* aName) = 0;
  virtual void ReleaseScriptCam() = 0;
  // Ground-height following of the named movie object.
  virtual void SetGetY(const char* aName, bool anOnFlag) = 0;

  // ---- Sound options, effects and the HUD's map items ---------------------------
  enum { SOUND_EFFECTS = 0, SOUND_MUSIC = 1, SOUND_VOICE = 2 };
  // The player's option of that group, 0 to 10.
  virtual int GetSoundSetting(int aGroup) const = 0;
  virtual void EnableCommandPointSounds(bool anOnFlag) = 0;
  virtual void AddWarFilterArea(const KC_Vector3f& aPosition, const char* aName) = 0;
  virtual void EnableWarFilter(bool anOnFlag) = 0;
  virtual void ShakeCamera(float aFirst, float aSecond) = 0;
  virtual void EnableDZModel(int aPlayerSlot, bool anOnFlag) = 0;
  // False for a command point or an objective that does not exist.
  virtual bool SetCommandPointVisible(const char* aName, bool aVisibleFlag) = 0;
  virtual bool SelectObjectiveInBrowser(int anId) = 0;
  // The client player plays the music event (a member of the mission's
  // music event list).
  virtual void PlayMusicEvent(const Zek* anEvent) = 0;

  // ---- Game ----------------------------------------------------------------
  virtual bool IsSinglePlayer() const = 0;
  // Automatic mood changes from the world's destruction.
  virtual void EnableAutoMoods(bool anOnFlag) = 0;

private:
  static ZAVP_ScriptClient* ourInstance;
};
