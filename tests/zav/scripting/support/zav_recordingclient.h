// The client the client-script tests hand the script functions: it records
// the calls they make and answers from its members.
#pragma once

#include "kg_manager.h"
#include "zavp_scriptclient.h"

#include <Python.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

// Makes text printable for the call lines: each unit of 128 or more becomes one '?', so the length
// is kept. The text must be non-null and end in a zero.
inline std::string Narrow(const KC_LocChar* aText)
{
  std::string locOut;
  for (; *aText; ++aText)
    locOut += *aText < 128 ? (char)*aText : '?';
  return locOut;
}

// Records every call as one line; answers from its members. Its GUI pages
// are those of the manager the test gives it.
class RecordingClient : public ZAVP_ScriptClient
{
public:
  // Without a manager every page lookup answers null, as if no page existed.
  KG_Gui* FindGuiPage(int aNameHash) const override { return myGuiManager ? myGuiManager->GetGui(aNameHash) : nullptr; }
  bool HasGuiDrawer() const override { return myDrawerFlag; }
  void QueueText(const KC_LocChar* aText, int aFont, float x, float y, uint32_t aColor) override
  {
    // Longer lines are cut to fit the buffer by snprintf, so a test with a very long text sees
    // only its beginning.
    char locLine[400];
    snprintf(locLine, sizeof(locLine), "text '%s' font %d at %g %g colour %08x", Narrow(aText).c_str(), aFont, x, y,
             aColor);
    myCalls.push_back(locLine);
  }
  int GetFontIndex(const char* aFontName) override
  {
    // Two font names are known, with distinct numbers so that a recorded line shows which one was
    // looked up; any other name gives -1.
    return std::string(aFontName) == "StandardFont_big" ? 7 : std::string(aFontName) == "sp_info_text" ? 9 : -1;
  }
  bool IsGuiHidden() const override { return myHiddenFlag; }
  bool IsGuiPageActive(const char* aPageName) const override { return myActivePage == aPageName; }
  void ShowTipText(uint32_t aNameHash) override { Record("tip " + std::to_string(aNameHash)); }
  void ActivateGuiHandler(const char* aName) override { Record(std::string("handler ") + aName); }
  // Formats its own line instead of using Flash, since it has two names and a period where the
  // buttons have one hash.
  void FlashWidgetAny(const char* aHandler, const char* aWidget, float aTime, uint32_t aColor, float aPeriod) override
  {
    char locLine[300];
    snprintf(locLine, sizeof(locLine), "flash %s %s %g %08x %g", aHandler, aWidget, aTime, aColor, aPeriod);
    myCalls.push_back(locLine);
  }
  void FlashOrderPaletteButton(uint32_t aHash, float aTime, uint32_t aColor) override { Flash("order", aHash, aTime, aColor); }
  void FlashReinforcementButton(uint32_t aHash, float aTime, uint32_t aColor) override
  {
    Flash("reinforcement", aHash, aTime, aColor);
  }
  bool HasTutorialHelper() const override { return myTutorialFlag; }
  void ShowTutorialHelper(int anIndex) override { Record("show helper " + std::to_string(anIndex)); }
  void HideAllTutorialHelpers() override { Record("hide helpers"); }
  bool IsTutorialPageActive() const override { return myTutorialPageFlag; }
  void SetTutorialMessage(const KC_LocChar* aText) override { Record("tutorial '" + Narrow(aText) + "'"); }
  int GetNumSelectedSquads() const override { return (int)mySquads.size(); }
  // The leader is the first unit of the squad, so every squad a test adds needs at least one unit.
  // Indices are used unchecked here and in the other list getters.
  int GetSelectedSquadLeader(int aSquad) const override { return mySquads[aSquad][0]; }
  int GetNumSelectedSquadUnits(int aSquad) const override { return (int)mySquads[aSquad].size(); }
  int GetSelectedSquadUnit(int aSquad, int anIndex) const override { return mySquads[aSquad][anIndex]; }
  // Only ids 7 and 8 count as units, whatever mySquads and myTangibleUnits hold; a test can use
  // any other id as one that is not a unit.
  bool IsUnit(int anId) const override { return anId == 7 || anId == 8; }
  int GetNumTangibleUnits() const override { return (int)myTangibleUnits.size(); }
  int GetTangibleUnit(int anIndex) const override { return myTangibleUnits[anIndex]; }
  void RunConsoleLine(const char* aLine) override { Record(std::string("console ") + aLine); }
  void EnterDropZoneSelection() override { Record("drop zone"); }
  void GetMousePosition(int& x, int& y) const override
  {
    x = 640;
    y = 360;
  }
  void SendPlayerAction(int aSlot, int anAction) override
  {
    Record("action slot " + std::to_string(aSlot) + " " + std::to_string(anAction));
  }
  void SendPlayerEvent(const char* anEvent, PyObject* someData) override
  {
    // Null data is recorded as "none", which differs from the "None" that Python's own None gives.
    // The interpreter must be running when data is passed.
    PyObject* locRepr = someData ? PyObject_Repr(someData) : nullptr;
    // The UTF-8 text belongs to the repr object, so it is copied into the string before the
    // reference is released.
    const std::string locData = locRepr ? PyUnicode_AsUTF8(locRepr) : "none";
    Py_XDECREF(locRepr);
    // Records the name's length and its first 8 characters, which keeps lines short but still
    // shows the full length: "camera_moved" gives "event 12 camera_m" and then the data.
    Record("event " + std::to_string(strlen(anEvent)) + " " + std::string(anEvent).substr(0, 8) + " " + locData);
  }
  KC_Vector3f GetCameraPosition() const override { return myCameraPosition; }
  KC_Vector3f GetCameraAngles() const override { return myCameraAngles; }
  // Only records. GetCameraPosition goes on answering myCameraPosition, so a script that moves the
  // camera and reads it back gets the test's value.
  void SetCameraPosition(const KC_Vector3f& aPosition) override { Record("camera at " + Text(aPosition)); }
  void CameraLookAt(const KC_Vector3f& aPosition) override { Record("camera looks at " + Text(aPosition)); }
  void SetCameraMode0(float aValue, const KC_Vector3f& aPosition, const KC_Vector2f& aSecond) override
  {
    Record("mode 0 " + Number(aValue) + " " + Text(aPosition) + " " + Number(aSecond.x) + " " + Number(aSecond.y));
  }
  void SetCameraMode1(float aValue, int anInteger, const KC_Vector3f& aPosition, const KC_Vector2f& aSecond) override
  {
    Record("mode 1 " + Number(aValue) + " " + std::to_string(anInteger) + " " + Text(aPosition) + " " +
           Number(aSecond.x) + " " + Number(aSecond.y));
  }
  bool WorldToScreen(const KC_Vector3f& aPosition, KC_Vector3f& anOut) const override
  {
    // A simple mapping that tests can work out by hand: (10, 20, 5) becomes (20, 40, 0.5). A
    // negative z returns false, but the output is written all the same.
    anOut = KC_Vector3f(aPosition.x * 2.0f, aPosition.y * 2.0f, 0.5f);
    return aPosition.z >= 0.0f;
  }
  bool ScreenToWorld(KC_Vector3f& anOut) const override
  {
    // The point is filled in even when the flag makes the answer false, so a caller that ignores
    // the result would show up with (4, 5, 6).
    anOut = KC_Vector3f(4.0f, 5.0f, 6.0f);
    return myMouseOverWorldFlag;
  }
  // The group must be 0, 1 or 2, the size of mySoundSettings; it is not checked.
  int GetSoundSetting(int aGroup) const override { return mySoundSettings[aGroup]; }
  void EnableCommandPointSounds(bool anOnFlag) override { Record(anOnFlag ? "cp sounds on" : "cp sounds off"); }
  void AddWarFilterArea(const KC_Vector3f& aPosition, const char* aName) override
  {
    Record("war area " + Text(aPosition) + " " + aName);
  }
  void EnableWarFilter(bool anOnFlag) override { Record(anOnFlag ? "war filter on" : "war filter off"); }
  void ShakeCamera(float aFirst, float aSecond) override { Record("shake " + Number(aFirst) + " " + Number(aSecond)); }
  void EnableDZModel(int aSlot, bool anOnFlag) override
  {
    Record("dz model " + std::to_string(aSlot) + (anOnFlag ? " on" : " off"));
  }
  bool SetCommandPointVisible(const char* aName, bool aVisibleFlag) override
  {
    // An unknown name is refused before anything is recorded, so a refused call leaves no line.
    if (std::string(aName) != "cp_bridge")
      return false;
    Record(std::string("cp ") + aName + (aVisibleFlag ? " shown" : " hidden"));
    return true;
  }
  bool SelectObjectiveInBrowser(int anId) override
  {
    // As with command points, only the one known id is recorded and accepted.
    if (anId != 4)
      return false;
    Record("objective 4");
    return true;
  }
  // Only the fact that an event came is recorded; its contents are not looked at.
  void PlayMusicEvent(const Zek*) override { Record("music"); }
  bool HasCinematicCamera() const override { return myCinematicFlag; }
  bool LoadCinematicCameraFile(const char* aFileName) override
  {
    // The load is recorded before the answer is chosen, so a failing file leaves a line too.
    // "broken.cam" is the name that fails.
    Record(std::string("cinematic file ") + aFileName);
    return std::string(aFileName) != "broken.cam";
  }
  void StartCinematicCamera() override { Record("cinematic start"); }
  void StopCinematicCamera() override { Record("cinematic stop"); }
  bool HasMoviePlayer() const override { return myMoviePlayerFlag; }
  bool LoadKMovie(const char* aFileName, const char* aName) override
  {
    Record(std::string("movie load ") + aFileName + " " + aName);
    // The movie name "missing" makes the load fail, after it has been recorded; PreStartMovieMusic
    // follows the same rule.
    return std::string(aName) != "missing";
  }
  void UnloadKMovie() override { Record("movie unload"); }
  void PreloadKMovie(const char* aFileName) override { Record(std::string("movie preload ") + aFileName); }
  bool PreStartMovieMusic(const char* aFileName, const char* aName, float aTime) override
  {
    Record(std::string("movie music ") + aFileName + " " + aName + " " + Number(aTime));
    return std::string(aName) != "missing";
  }
  void ControlScriptCam(const char* aName) override { Record(std::string("movie takes camera ") + aName); }
  void ReleaseScriptCam() override { Record("movie releases camera"); }
  void SetGetY(const char* aName, bool anOnFlag) override
  {
    Record(std::string("movie ground ") + aName + (anOnFlag ? " on" : " off"));
  }
  bool IsSinglePlayer() const override { return mySinglePlayerFlag; }
  void EnableAutoMoods(bool anOnFlag) override { Record(anOnFlag ? "auto moods on" : "auto moods off"); }

  // Lines are kept in call order, so a test can compare the sequence as well as the contents.
  void Record(const std::string& aLine) { myCalls.push_back(aLine); }
  // "%g" drops trailing zeros and keeps six significant digits: 10.0f becomes "10" and 0.5f
  // becomes "0.5". Expected lines must be written that way.
  static std::string Number(float aValue)
  {
    char locText[40];
    snprintf(locText, sizeof(locText), "%g", aValue);
    return locText;
  }
  static std::string Text(const KC_Vector3f& aVector)
  {
    return "(" + Number(aVector.x) + ", " + Number(aVector.y) + ", " + Number(aVector.z) + ")";
  }
  // The hash is written in decimal and the colour as eight hex digits: hash 5, time 2 and colour
  // 0xff0000ff for "order" give "flash order 5 2 ff0000ff".
  void Flash(const char* aWhat, uint32_t aHash, float aTime, uint32_t aColor)
  {
    char locLine[200];
    snprintf(locLine, sizeof(locLine), "flash %s %u %g %08x", aWhat, aHash, aTime, aColor);
    myCalls.push_back(locLine);
  }

  std::vector<std::string> myCalls;
  // The defaults describe a client with everything available and the GUI showing, so a test
  // changes only the member whose absence it wants to try.
  bool myDrawerFlag = true;
  bool myHiddenFlag = false;
  std::string myActivePage;
  bool myTutorialFlag = true;
  bool myTutorialPageFlag = true;
  // One inner list of unit ids for each selected squad, leader first.
  std::vector<std::vector<int>> mySquads;
  std::vector<int> myTangibleUnits;
  bool mySinglePlayerFlag = true;
  KC_Vector3f myCameraPosition{10.0f, 20.0f, 30.0f};
  KC_Vector3f myCameraAngles{0.0f, 0.0f, 0.0f};
  bool myMouseOverWorldFlag = true;
  bool myCinematicFlag = true;
  bool myMoviePlayerFlag = true;
  int mySoundSettings[3] = {8, 5, 10};
  // Not owned: the test keeps the manager alive while scripts can look up pages.
  KG_Manager* myGuiManager = nullptr;
};
