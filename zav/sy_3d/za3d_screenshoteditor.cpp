/*
 * Lets the user pose units while the game is paused and keeps the poses in text files. Update
 * watches the pause state: entering it captures records through the host, each paused frame edits
 * and applies them, and leaving it releases the poses. Two lists are kept apart: myUnits holds the
 * records being edited and is what gets saved, while myLoadedUnits holds what a file supplied and
 * is merged in at the next capture. The console commands reach the same load, save and create
 * methods through an editor pointer.
 */
#include "za3d_screenshoteditor.h"

#include "kc_debug.h"
#include "kc_stringutils.h"
#include "kf_file.h"
#include "ki_input.h"
#include "ki_inputdevice.h"
#include "ki_time.h"
#include "kr_math.h"
#include "sy3d_worldvariables.h"
#include "syco_directory.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

namespace
{
  const float PI = 3.14159265f;
  const int VISUAL_DEBUG_EDITING = 4;
  const float MESSAGE_TIME = 10.0f;
  const int KIND_KEEPS_HEIGHT = 1;
  const char* const STATE_FOLDER = "savedstates/";

  // For these two kinds ApplyEdited overrides the body pitch and the barrel heading.
  bool locIsGroundAligned(int aKind)
  {
    return aKind == 4 || aKind == 5;
  }
}

// The auto-save clock starts at construction, so the first automatic save comes more than ten time
// units later. The host starts out null, and the entry points that use it check for that.
ZA3D_ScreenshotEditor::ZA3D_ScreenshotEditor()
  : myActiveFlag(false), myStateNames(8, 8), myUnits(2, 64), myLoadedUnits(2, 64),
    myLastAutoSaveTime(KI_Time::ourCurrentTime), myAutoSaveInterval(10.0f), myHost(nullptr)
{
}

ZA3D_ScreenshotEditor::~ZA3D_ScreenshotEditor() = default;

// ---- Activation -------------------------------------------------------------------------------

void ZA3D_ScreenshotEditor::Update()
{
  if (!SY3D_WorldVariables::ourScreenshotEditModeWhenPaused)
  {
    if (myActiveFlag)
    {
      // Switching the option off during a pause still has to run the restore once, otherwise the
      // units would stay in their edited poses.
      myActiveFlag = false;
      Activate();
    }
    return;
  }
  const bool locPaused = KI_Time::IsPaused();
  // Capture and restore run only when the pause state changes, not on every frame.
  if (locPaused != myActiveFlag)
  {
    myActiveFlag = locPaused;
    Activate();
  }
  if (!myActiveFlag)
    return;
  KI_Input* locInput = KI_Input::GetInstance();
  const KI_InputDevice* locKeyboard = locInput ? locInput->GetDevice(KI_InputDevice::TYPE_KEYBOARD, 0) : nullptr;
  if (locKeyboard)
    EditFrame(*locKeyboard, (float)KI_Time::ourRealElapsedTime);
  if (KI_Time::ourCurrentTime > myLastAutoSaveTime + myAutoSaveInterval)
  {
    SaveState(SLOT_QUICKSAVE_SAVE);
    myLastAutoSaveTime = KI_Time::ourCurrentTime;
  }
}

void ZA3D_ScreenshotEditor::Activate()
{
  if (myActiveFlag)
    Capture();
  else
    Restore();
}

void ZA3D_ScreenshotEditor::StartStateByIndex(UnitState& aRecord)
{
  // myStateNames is a scratch list refilled for each record, so its contents are valid only for
  // the record handled last.
  myStateNames.RemoveAll();
  myHost->GetUsableStates(aRecord, myStateNames);
  if (myStateNames.Count() == 0)
    return;
  // Wraps the index into the list, negative values included: with 5 states, 5 becomes 0 and -1
  // becomes (-1 + 5) % 5 = 4. The wrapped value is stored back, so repeated stepping cycles
  // through the states.
  aRecord.myStateIndex = (int32_t)(((int64_t)aRecord.myStateIndex % myStateNames.Count() + myStateNames.Count()) %
                                   myStateNames.Count());
  myHost->StartState(aRecord, myStateNames[aRecord.myStateIndex].myName);
}

void ZA3D_ScreenshotEditor::Capture()
{
  myUnits.RemoveAll();
  if (!myHost)
    return;
  myHost->SetVisualDebugMode(VISUAL_DEBUG_EDITING);
  for (int i = 0; i < myLoadedUnits.Count(); ++i)
  {
    // Works on a copy, so the loaded record stays as read from the file and can be linked again at
    // a later pause. Records for which no unit is found are left out of the edit list.
    UnitState r = myLoadedUnits[i];
    if (myHost->LinkNearestUnit(r))
      myUnits.Add(r);
  }
  for (int i = 0; i < myUnits.Count(); ++i)
    StartStateByIndex(myUnits[i]);
  // Runs last, so the host receives a list that already holds the units linked from a file.
  myHost->CaptureNewUnits(myUnits);
}

void ZA3D_ScreenshotEditor::Restore()
{
  if (myHost)
  {
    for (int i = 0; i < myUnits.Count(); ++i)
      if (myUnits[i].myRootBone != -1)
        myHost->ReleasePose(myUnits[i]);
    myHost->SetVisualDebugMode(0);
  }
  myUnits.RemoveAll();
}

// ---- Files ------------------------------------------------------------------------------------

bool ZA3D_ScreenshotEditor::SaveState(int aSlot)
{
  if (!SY3D_WorldVariables::ourScreenshotEditModeWhenPaused)
    return false;
  const KC_String locPath = GetStateFilePath(aSlot);
  if (!KF_File::CreateDirectoryForFile(locPath.GetString()))
  {
    KC_ERROR("Cannot create the folder of %s", locPath.GetString());
    return false;
  }
  const KC_String locText = FormatStateFile(myUnits);
  KF_File locFile;
  // The steps short-circuit in order, and closing counts as part of the write: a failed close is
  // reported as a failed save.
  if (!locFile.Open(locPath.GetString(), KF_File::OPEN_WRITE) ||
      !locFile.Write(locText.GetString(), (uint32_t)locText.GetLength()) || !locFile.Close())
  {
    KC_ERROR("Cannot write the screenshot editor state %s", locPath.GetString());
    return false;
  }
  return true;
}

bool ZA3D_ScreenshotEditor::LoadState(int aSlot)
{
  if (!SY3D_WorldVariables::ourScreenshotEditModeWhenPaused)
    return false;
  // Emptied before anything can fail, so after a missing, oversized or unreadable file no records
  // of an earlier load remain.
  myLoadedUnits.RemoveAll();
  // This slot is never read back: loading it just leaves the list empty and counts as success.
  if (aSlot == SLOT_QUICKSAVE_SAVE)
    return true;
  const KC_String locPath = GetStateFilePath(aSlot);
  KF_File locFile;
  if (!locFile.Open(locPath.GetString(), KF_File::OPEN_READ))
    return false;
  const uint32_t locSize = locFile.GetSize();
  // The size is checked before the buffer is allocated, which bounds the memory a wrong file can
  // claim.
  if (locSize > MAX_STATE_FILE_BYTES)
  {
    KC_ERROR("Screenshot editor state %s has %u bytes, at most %d expected; nothing loaded", locPath.GetString(),
             locSize, (int)MAX_STATE_FILE_BYTES);
    return false;
  }
  // One extra byte holds the terminator, so an empty file still gives a valid empty string.
  std::unique_ptr<char[]> locText(new char[locSize + 1]);
  if (locSize > 0 && !locFile.Read(locText.get(), locSize))
  {
    KC_ERROR("Cannot read the screenshot editor state %s", locPath.GetString());
    return false;
  }
  locText[locSize] = '\0';
  return ParseStateFile(locText.get(), locSize, myLoadedUnits);
}

void ZA3D_ScreenshotEditor::CreateUnits()
{
  for (int i = 0; myHost && i < myLoadedUnits.Count(); ++i)
  {
    const UnitState& r = myLoadedUnits[i];
    // Only type and position are passed on. The saved angles and state come back when a later
    // capture links the loaded records to units.
    myHost->CreateUnit(r.myTypeId, KC_Vector3f(r.myX, r.myY, r.myZ));
  }
}

namespace
{
  // The slot of a command's text; -1 (the quick-save) when it holds none.
  int locSlotOf(const char* aText)
  {
    int locSlot = -1;
    if (aText)
      sscanf(aText, "%d", &locSlot);
    return locSlot;
  }

  // The answers are shorter than any text the console hands over.
  void locAnswer(char* aText, const char* anAnswer)
  {
    if (aText)
      strcpy(aText, anAnswer);
  }
}

bool ZA3D_ScreenshotEditor::LoadStateCommand(char* aText, void* anEditor)
{
  ZA3D_ScreenshotEditor* e = static_cast<ZA3D_ScreenshotEditor*>(anEditor);
  // aText carries the slot in and the answer out. The slot is parsed while the arguments are
  // evaluated, before the answer overwrites the text. Failure, including a null editor, shows only
  // in the answer, since the command returns true either way.
  locAnswer(aText, e && e->LoadState(locSlotOf(aText)) ? "state loaded" : "load failed");
  return true;
}

bool ZA3D_ScreenshotEditor::SaveStateCommand(char* aText, void* anEditor)
{
  ZA3D_ScreenshotEditor* e = static_cast<ZA3D_ScreenshotEditor*>(anEditor);
  locAnswer(aText, e && e->SaveState(locSlotOf(aText)) ? "state saved" : "save state failed");
  return true;
}

bool ZA3D_ScreenshotEditor::CreateUnitsCommand(char* aText, void* anEditor)
{
  if (ZA3D_ScreenshotEditor* e = static_cast<ZA3D_ScreenshotEditor*>(anEditor))
    e->CreateUnits();
  locAnswer(aText, "units created");
  return true;
}

KC_String ZA3D_ScreenshotEditor::GetStateFilePath(int aSlot)
{
  KC_String locPath = SYCO_Directory::GetScreenShotsDirectory();
  if (!locPath.IsEmpty() && locPath.GetString()[locPath.GetLength() - 1] != '/')
    locPath += "/";
  locPath += STATE_FOLDER;
  char locName[40];
  // Every negative slot maps to the quick-save file; slot 7 gives ss_state07.txt.
  if (aSlot < 0)
    KC_SFormat(locName, sizeof(locName), "ss_state_quicksave.txt");
  else
    KC_SFormat(locName, sizeof(locName), "ss_state%02d.txt", aSlot);
  locPath += locName;
  return locPath;
}

// ---- Per-frame editing ------------------------------------------------------------------------

void ZA3D_ScreenshotEditor::HandleCameras(const KI_InputDevice& k)
{
  // The position in this array is the camera slot, so F7 stores or restores camera 2.
  const int locKeys[4] = {KEY_F5, KEY_F6, KEY_F7, KEY_F8};
  const bool locShift = k.IsDown(KI_Input::KEY_SHIFT);
  for (int i = 0; i < 4; ++i)
  {
    if (!k.WasPressed(locKeys[i]))
      continue;
    if (locShift)
      myHost->StoreCamera(i);
    else
      myHost->RestoreCamera(i);
    myHost->PostScreenMessage(locShift ? "stored camera" : "restored camera", MESSAGE_TIME);
  }
}

void ZA3D_ScreenshotEditor::SelectAlongRay(const KC_Vector3f& aStart, const KC_Vector3f& anEnd, float aRadius,
                                           bool aShiftFlag)
{
  for (int i = 0; i < myUnits.Count(); ++i)
  {
    UnitState& r = myUnits[i];
    const KC_Vector3f p(r.myX, r.myY, r.myZ);
    // A hit toggles, so clicking a selected unit deselects it. Misses are deselected unless Shift
    // is held, which allows a selection to be built up over several clicks.
    if (KR_MathUtil::DistancePointToSegment(aStart, anEnd, p) < aRadius)
      r.mySelectedFlag = !r.mySelectedFlag;
    else if (!aShiftFlag)
      r.mySelectedFlag = false;
  }
}

void ZA3D_ScreenshotEditor::HandleSelection(bool aShiftFlag)
{
  KC_Vector3f locStart, locEnd;
  bool locLeft = false, locRight = false;
  if (!myHost->GetMouseRay(&locStart, &locEnd, &locLeft, &locRight) || !(locLeft || locRight))
    return;
  // The left button picks precisely, the right one sweeps up units within 10 of the ray; with
  // both, the smaller radius applies.
  SelectAlongRay(locStart, locEnd, locLeft ? 2.0f : 10.0f, aShiftFlag);
}

void ZA3D_ScreenshotEditor::EditRecord(UnitState& r, const KI_InputDevice& k, float aStep, float aTurn, float aRaise,
                                       bool aStarFlag)
{
  // Marks the record for ApplyEdited. Holding Shift or Ctrl alone is enough to get here, so a
  // selected unit can be marked without being moved.
  r.myEditedFlag = true;
  const bool locCtrl = k.IsDown(KI_Input::KEY_CTRL);
  // Opposite keys held together cancel out.
  r.myZ += (k.IsDown(KEY_NUMPAD8) ? aStep : 0.0f) - (k.IsDown(KEY_NUMPAD2) ? aStep : 0.0f);
  r.myX += (k.IsDown(KEY_NUMPAD6) ? aStep : 0.0f) - (k.IsDown(KEY_NUMPAD4) ? aStep : 0.0f);
  const float locTurn = (k.IsDown(KEY_NUMPAD9) ? aTurn : 0.0f) - (k.IsDown(KEY_NUMPAD7) ? aTurn : 0.0f);
  const float locTilt = (k.IsDown(KEY_NUMPAD3) ? aTurn : 0.0f) - (k.IsDown(KEY_NUMPAD1) ? aTurn : 0.0f);
  if (locCtrl)
  {
    r.myTurretHeading += locTurn;
    r.myBarrelPitch += locTilt;
    // Without a barrel bone of its own the barrel cannot tilt separately, so the turret takes the
    // pitch as well.
    if (r.myBarrelBone == -1 || r.myBarrelBone == r.myTurretBone)
      r.myTurretPitch += locTilt;
  }
  else
  {
    r.myHeading += locTurn;
    r.myPitch += locTilt;
  }
  if (k.IsDown(KEY_NUMPADPLUS))
    myHost->ShiftAnimation(r, -aRaise);
  if (k.IsDown(KEY_NUMPADMINUS))
    myHost->ShiftAnimation(r, aRaise);
  if (aStarFlag)
  {
    ++r.myStateIndex;
    StartStateByIndex(r);
  }
}

// Recomputes the height from the ground under the current x and z, so a unit moved across a slope
// follows it: ground at 12 with an offset of 0.5 gives 12.5. Records of kind 1 keep their own
// height.
void ZA3D_ScreenshotEditor::FollowGround()
{
  for (int i = 0; i < myUnits.Count(); ++i)
  {
    UnitState& r = myUnits[i];
    if (myHost->GetRepKind(r) == KIND_KEEPS_HEIGHT)
      continue;
    KC_Vector3f n(0.0f, 1.0f, 0.0f);
    r.myY = myHost->GetGroundHeight(r.myX, r.myZ, &n) + r.myGroundOffset;
    r.myGroundNormal[0] = n.x;
    r.myGroundNormal[1] = n.y;
    r.myGroundNormal[2] = n.z;
  }
}

void ZA3D_ScreenshotEditor::ApplyEdited()
{
  for (int i = 0; i < myUnits.Count(); ++i)
  {
    UnitState& r = myUnits[i];
    if (!r.myEditedFlag)
      continue;
    if (locIsGroundAligned(myHost->GetRepKind(r)))
    {
      // Any tilt EditRecord added to the body is discarded for these kinds, and the barrel always
      // turns with the turret.
      r.myPitch = 0.0f;
      r.myBarrelHeading = r.myTurretHeading;
    }
    // The edited flag is not cleared in this loop, so a record once edited gets its pose again on
    // later frames too.
    myHost->ApplyPose(r);
  }
}

void ZA3D_ScreenshotEditor::EditFrame(const KI_InputDevice& k, float anElapsedTime)
{
  if (!myHost)
    return;
  const bool locShift = k.IsDown(KI_Input::KEY_SHIFT);
  HandleCameras(k);
  HandleSelection(locShift);
  // Scaling by elapsed time makes the speed independent of the frame rate, and Shift gives fine
  // control: a frame of 0.02 moves a unit by 0.2, or by 0.02 with Shift.
  const float locStep = anElapsedTime * (locShift ? 1.0f : 10.0f);
  const float locTurn = anElapsedTime * PI * (locShift ? 0.25f : 1.0f);
  const float locRaise = anElapsedTime * (locShift ? 0.1f : 1.0f);
  const int locKeys[] = {KEY_NUMPAD8, KEY_NUMPAD2, KEY_NUMPAD4,    KEY_NUMPAD6,     KEY_NUMPAD9,
                         KEY_NUMPAD7, KEY_NUMPAD3, KEY_NUMPAD1,    KEY_NUMPADPLUS,  KEY_NUMPADMINUS,
                         KI_Input::KEY_SHIFT, KI_Input::KEY_CTRL};
  bool locHeld = false;
  for (int locKey : locKeys)
    locHeld = locHeld || k.IsDown(locKey);
  const bool locStar = k.WasPressed(KEY_NUMPADSTAR);
  if (locHeld || locStar)
    for (int i = 0; i < myUnits.Count(); ++i)
      if (myUnits[i].mySelectedFlag)
        EditRecord(myUnits[i], k, locStep, locTurn, locRaise, locStar);
  // Covers unselected records too, so that a unit deselected this frame loses its highlight.
  for (int i = 0; i < myUnits.Count(); ++i)
    myHost->SetHighlight(myUnits[i], myUnits[i].mySelectedFlag);
  // Must come after the edits and before the poses are applied, because ApplyPose receives the
  // record with the height and normal set here.
  FollowGround();
  ApplyEdited();
}
