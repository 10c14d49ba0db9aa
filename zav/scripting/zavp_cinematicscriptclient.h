// The client scripts' way to the cinematics: a script client whose
// cinematic-camera and presentation operations drive the 3D layer's
// cinematic camera and the client's presentation player, whose command-point
// and war-filter operations reach the client player's command points and
// war filter, and which answers every other operation as a client without
// that part would (no GUI drawer, no pages, no selection, nothing sent). A
// fuller client derives from it.
// The client binding's start installs one when no other client is set, and
// hands the presentation player the client script's functions.
#pragma once

#include "zavp_scriptclient.h"

class ZAVP_CinematicScriptClient : public ZAVP_ScriptClient
{
public:
  // Sets the shared instance as the script client unless one is set, and
  // points the presentation player's script calls at the client binding.
  static void Install();
  // Takes back what Install set.
  static void Uninstall();

  // ---- The parts this client has ---------------------------------------------
  bool HasCinematicCamera() const override;
  bool LoadCinematicCameraFile(const char* aFileName) override;
  void StartCinematicCamera() override;
  void StopCinematicCamera() override;

  bool HasMoviePlayer() const override;
  bool LoadKMovie(const char* aFileName, const char* aName) override;
  void UnloadKMovie() override;
  void PreloadKMovie(const char* aFileName) override;
  bool PreStartMovieMusic(const char* aFileName, const char* aName, float aTime) override;
  void ControlScriptCam(const char* aName) override;
  void ReleaseScriptCam() override;
  void SetGetY(const char* aName, bool anOnFlag) override;

  // ---- Everything else: not there -----------------------------------------------
  bool HasGuiDrawer() const override { return false; }
  void QueueText(const KC_LocChar*, int, float, float, uint32_t) override {}
  int GetFontIndex(const char*) override { return 0; }
  bool IsGuiHidden() const override { return false; }
  bool IsGuiPageActive(const char*) const override { return false; }
  // The client player's full-screen tip.
  void ShowTipText(uint32_t aNameHash) override;
  void ActivateGuiHandler(const char*) override {}
  KG_Gui* FindGuiPage(int) const override { return nullptr; }
  void FlashWidgetAny(const char*, const char*, float, uint32_t, float) override {}
  void FlashOrderPaletteButton(uint32_t, float, uint32_t) override {}
  void FlashReinforcementButton(uint32_t, float, uint32_t) override {}
  // The client player's tutorial helper (the page's handler, when made):
  // its elements, and its message by the name of a mission text.
  bool HasTutorialHelper() const override;
  void ShowTutorialHelper(int anIndex) override;
  void HideAllTutorialHelpers() override;
  bool IsTutorialPageActive() const override;
  void SetTutorialMessage(const KC_LocChar* aName) override;
  int GetNumSelectedSquads() const override { return 0; }
  int GetSelectedSquadLeader(int) const override { return 0; }
  int GetNumSelectedSquadUnits(int) const override { return 0; }
  int GetSelectedSquadUnit(int, int) const override { return 0; }
  bool IsUnit(int) const override { return false; }
  int GetNumTangibleUnits() const override { return 0; }
  int GetTangibleUnit(int) const override { return 0; }
  void RunConsoleLine(const char*) override {}
  void EnterDropZoneSelection() override {}
  void GetMousePosition(int& x, int& y) const override { x = y = 0; }
  void SendPlayerAction(int, int) override {}
  void SendPlayerEvent(const char*, PyObject*) override {}
  KC_Vector3f GetCameraPosition() const override { return KC_Vector3f(0.0f, 0.0f, 0.0f); }
  KC_Vector3f GetCameraAngles() const override { return KC_Vector3f(0.0f, 0.0f, 0.0f); }
  void SetCameraPosition(const KC_Vector3f&) override {}
  void CameraLookAt(const KC_Vector3f&) override {}
  void SetCameraMode0(float, const KC_Vector3f&, const KC_Vector2f&) override {}
  void SetCameraMode1(float, int, const KC_Vector3f&, const KC_Vector2f&) override {}
  bool WorldToScreen(const KC_Vector3f&, KC_Vector3f&) const override { return false; }
  bool ScreenToWorld(KC_Vector3f&) const override { return false; }
  int GetSoundSetting(int) const override { return 10; }
  // The client player's command points (none without a client player).
  void EnableCommandPointSounds(bool anOnFlag) override;
  // The client player's war filter: an area of a preset, the filter on or
  // off, and the script's shake as the filter's screen shake (intensity,
  // time); nothing without a client player.
  void AddWarFilterArea(const KC_Vector3f& aPosition, const char* aName) override;
  void EnableWarFilter(bool anOnFlag) override;
  void ShakeCamera(float anIntensity, float aTime) override;
  void EnableDZModel(int, bool) override {}
  bool SetCommandPointVisible(const char* aName, bool aVisibleFlag) override;
  bool SelectObjectiveInBrowser(int) override { return false; }
  void PlayMusicEvent(const Zek*) override {}
  bool IsSinglePlayer() const override { return true; }
  void EnableAutoMoods(bool) override {}
};
