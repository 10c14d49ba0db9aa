// Staging screenshots of a paused match: while the game is paused and
// "ScreenshotEditModeWhenPaused" is on, the editor holds the client's units
// in records that the keyboard moves, turns, raises, animates and re-aims,
// keeps them in that pose every frame and saves the records to numbered state
// files (and a quick-save every 10 seconds). The units themselves belong to
// the client layer, which installs a UnitHost to capture, find and pose them.
#pragma once

#include "kc_growingarray.h"
#include "kc_string.h"
#include "kc_vector3f.h"

#include <cstddef>
#include <cstdint>

class KI_InputDevice;

class ZA3D_ScreenshotEditor
{
public:
  // One staged unit.
  struct UnitState
  {
    int32_t myTypeId = 0;
    float myX = 0.0f, myY = 0.0f, myZ = 0.0f;
    int32_t myRootBone = -1;
    float myGroundOffset = 0.0f;
    float myHeading = 0.0f, myPitch = 0.0f;
    int32_t myWorldIndex = 0;
    int32_t myTurretBone = 0;
    float myTurretHeading = 0.0f, myTurretPitch = 0.0f, myTurretRoll = 0.0f;
    int32_t myBarrelBone = 0;
    float myBarrelHeading = 0.0f, myBarrelPitch = 0.0f, myBarrelRoll = 0.0f;
    void* myUnit = nullptr;          // run-time links, never saved
    void* myTurretObject = nullptr;
    char myStateName[5] = {0, 0, 0, 0, 0};
    void* myVisualRep = nullptr;
    bool mySelectedFlag = false;
    bool myEditedFlag = false;
    int32_t myStateIndex = 0;
    float myGroundNormal[3] = {0.0f, 1.0f, 0.0f};
  };

  // A usable animation state: four characters and a terminator, padded.
  struct StateName
  {
    char myName[8];
  };

  // What the client layer does for the editor with its units.
  class UnitHost
  {
  public:
    virtual ~UnitHost() {}
    // Appends a record for every unit in the world not yet in someStaged.
    virtual void CaptureNewUnits(KC_GrowingArray<UnitState>& someStaged) = 0;
    // Links a loaded record to the nearest unit of its type; false: none.
    virtual bool LinkNearestUnit(UnitState& aRecord) = 0;
    // The usable states of the record's model (no lower-case letter).
    virtual void GetUsableStates(const UnitState& aRecord, KC_GrowingArray<StateName>& someNamesOut) = 0;
    virtual void StartState(UnitState& aRecord, const char* aStateName) = 0;
    // Moves the start time of every bone of the model by aDelta seconds.
    virtual void ShiftAnimation(UnitState& aRecord, float aDelta) = 0;
    // 1 keeps its height, 4 and 5 are ground-aligned.
    virtual int GetRepKind(const UnitState& aRecord) = 0;
    virtual void SetHighlight(UnitState& aRecord, bool aFlag) = 0;
    // Puts the unit (and its root, turret and barrel bones) into the record's pose.
    virtual void ApplyPose(const UnitState& aRecord) = 0;
    // Takes the root bone's overrides away again.
    virtual void ReleasePose(const UnitState& aRecord) = 0;
    virtual bool CreateUnit(int aTypeId, const KC_Vector3f& aPosition) = 0;
    // The ground under (x, z) without water, and its normal.
    virtual float GetGroundHeight(float anX, float aZ, KC_Vector3f* aNormalOut) = 0;
    // Cameras F5 to F8: slot 0 to 3.
    virtual void StoreCamera(int aSlot) = 0;
    virtual void RestoreCamera(int aSlot) = 0;
    virtual void PostScreenMessage(const char* aText, float aTime) = 0;
    // The mouse ray of this frame (500 units from the main camera) and its
    // clicks; false without a view.
    virtual bool GetMouseRay(KC_Vector3f* aStartOut, KC_Vector3f* anEndOut, bool* aLeftOut, bool* aRightOut) = 0;
    virtual void SetVisualDebugMode(int aMode) = 0;
  };

  // Scan codes of the keyboard device.
  enum
  {
    KEY_F5 = 0x3F,
    KEY_F6 = 0x40,
    KEY_F7 = 0x41,
    KEY_F8 = 0x42,
    KEY_NUMPAD7 = 0x47,
    KEY_NUMPAD8 = 0x48,
    KEY_NUMPAD9 = 0x49,
    KEY_NUMPADMINUS = 0x4A,
    KEY_NUMPAD4 = 0x4B,
    KEY_NUMPAD6 = 0x4D,
    KEY_NUMPADPLUS = 0x4E,
    KEY_NUMPAD1 = 0x4F,
    KEY_NUMPAD2 = 0x50,
    KEY_NUMPAD3 = 0x51,
    KEY_NUMPADSTAR = 0x37,
  };

  // The quick-save slot when saving, and when loading.
  enum { SLOT_QUICKSAVE_SAVE = -1, SLOT_QUICKSAVE_LOAD = -2 };
  // The largest file and unit count a state file may have.
  enum { MAX_STATE_FILE_BYTES = 1 << 20, MAX_STATE_UNITS = 512, LINES_PER_UNIT = 27 };

  ZA3D_ScreenshotEditor();
  ~ZA3D_ScreenshotEditor();
  ZA3D_ScreenshotEditor(const ZA3D_ScreenshotEditor&) = delete;
  ZA3D_ScreenshotEditor& operator=(const ZA3D_ScreenshotEditor&) = delete;

  void SetUnitHost(UnitHost* aHost) { myHost = aHost; }

  // Once per rendered frame.
  void Update();
  // Capture (when becoming active) or restore, by myActiveFlag.
  void Activate();
  bool SaveState(int aSlot);
  bool LoadState(int aSlot);
  void CreateUnits();

  // The per-frame editing of the selected records with the keyboard device.
  void EditFrame(const KI_InputDevice& aKeyboard, float anElapsedTime);
  // Toggles the selection of the records within aRadius of the segment;
  // without Shift the others are deselected.
  void SelectAlongRay(const KC_Vector3f& aStart, const KC_Vector3f& anEnd, float aRadius, bool aShiftFlag);

  // The state file's text of someUnits, and the records read from one. The
  // reader checks every line: a unit that is cut short, holds a line that is
  // not a number or a value out of range is reported and dropped, the others
  // are kept; false when anything was dropped or the text is too large.
  static KC_String FormatStateFile(const KC_GrowingArray<UnitState>& someUnits);
  static bool ParseStateFile(const char* aText, size_t aLength, KC_GrowingArray<UnitState>& someUnitsOut);
  // Folder and name of a slot's state file.
  static KC_String GetStateFilePath(int aSlot);

  // The text commands (slot as "%d" in; the answer out).
  static bool LoadStateCommand(char* aText, void* anEditor);
  static bool SaveStateCommand(char* aText, void* anEditor);
  static bool CreateUnitsCommand(char* aText, void* anEditor);

  bool myActiveFlag;
  KC_GrowingArray<StateName> myStateNames;
  KC_GrowingArray<UnitState> myUnits;
  KC_GrowingArray<UnitState> myLoadedUnits;
  double myLastAutoSaveTime;
  float myAutoSaveInterval;

private:
  void Capture();
  void Restore();
  void StartStateByIndex(UnitState& aRecord);
  void HandleCameras(const KI_InputDevice& aKeyboard);
  void HandleSelection(bool aShiftFlag);
  void EditRecord(UnitState& aRecord, const KI_InputDevice& aKeyboard, float aStep, float aTurn, float aRaise,
                  bool aStarFlag);
  void FollowGround();
  void ApplyEdited();

  UnitHost* myHost;
};
