// The client's script camera: the camera of cutscenes and scripted
// sequences. The renderer's spring camera moves it; this class takes the view
// from the player and gives it back (the RTS view saved and restored), slides
// the letterbox borders in and out, queues moves that wait a delay, follows
// units and objects, keeps ten stored views with a debug listing, and
// registers the "ScriptCam" console entries. The neighbours it steers that sit
// beside or above it (the RTS camera, the mega-map, the minimap indicator,
// unit feedback, the client script) are reached through ZAVP_ScriptCameraHooks.
#pragma once

#include "kc_growingarray.h"
#include "kc_vector3f.h"
#include "kr_scriptcamera.h"

// The calls the script camera makes to its surroundings, filled by whoever
// builds them (the camera manager, the HUD, the script bindings). A null
// entry is done without.
struct ZAVP_ScriptCameraHooks
{
  // The RTS camera: one update, its position, target pitch and heading and
  // current field of view in degrees (false: no RTS camera), and placing it.
  void (*myUpdateRtsCamera)();
  bool (*myGetRtsView)(KC_Vector3f* aPositionOut, float* aPitchOut, float* aHeadingOut, float* aFovDegreesOut);
  void (*mySetRtsPosition)(const KC_Vector3f& aPosition);
  void (*mySetRtsOrientation)(float aPitch, float aHeading);
  // The mega-map overlay: whether it is in its special placement state,
  // open or opening; leaving and closing it, and reopening (false: failed).
  // Without the open, close and reopen entries the UI handler's open flags
  // are read and set.
  bool (*myIsMegaMapSpecial)();
  bool (*myIsMegaMapOpen)();
  void (*myLeaveMegaMapSpecial)();
  void (*myCloseMegaMapNow)();
  void (*myRestoreMegaMapSpecial)();
  bool (*myReopenMegaMap)();
  // The minimap's view indicator frozen at a heading and pitch, and let go.
  void (*myFreezeMinimapIndicator)(float aHeading, float aPitch);
  void (*myReleaseMinimapIndicator)();
  // Unit feedback: stop every playing sound, and enable or disable it.
  void (*myStopUnitFeedback)();
  void (*mySetUnitFeedbackEnabled)(bool anOnFlag);
  // The client script's OnCameraAtTarget.
  void (*myOnCameraAtTarget)(const KC_Vector3f& aTarget);

  static ZAVP_ScriptCameraHooks& Get();
  // Points the four RTS camera entries at this camera (null clears them).
  static void UseRtsCamera(class SYP_ZavCamera* aCamera);
  static class SYP_ZavCamera* GetRtsCamera();
};

class ZAVP_ScriptCamera : public KR_ScriptCamera
{
public:
  enum
  {
    NUM_STORED_VIEWS = 10,
    CMD_GOTO = 0,
    CMD_GOTO_NOW,
    CMD_LOOK_AT,
    CMD_LOOK_AT_NOW,
    CMD_LOOK_ANGLE,
    CMD_LOOK_ANGLE_NOW,
    CMD_ZOOM_TO,
    CMD_ZOOM_TO_NOW,
    CMD_BANK_TO,
    CMD_BANK_NOW,
    NUM_COMMAND_TYPES,
  };
  static constexpr float DEFAULT_LETTERBOX_ASPECT = 1.7777778f;
  static constexpr float DEGREES_TO_RADIANS = 0.017453292f;
  // Within this distance of its target the camera tells the client script.
  static constexpr float AT_TARGET_DISTANCE = 128.0f;
  static const char* const ourStoredViewsFileName;

  // A move waiting its delay: x, y, z and value as the operation took them.
  struct Command
  {
    int myType;
    float myDelay;
    float myX;
    float myY;
    float myZ;
    float myValue;
  };

  struct StoredView
  {
    KC_Vector3f myPosition;
    float myAngles[3];
    bool myValidFlag;
  };

  // Something followed: a unit (index, -1 none) or an object whose first
  // three floats are its position, plus an offset.
  struct FollowTarget
  {
    int myUnit;
    KC_Vector3f myOffset;
    const void* myObject;
  };

  // The first camera constructed becomes the process-wide one.
  ZAVP_ScriptCamera();
  ~ZAVP_ScriptCamera() override;
  static ZAVP_ScriptCamera* GetInstance() { return ourInstance; }

  // The border view and the console entries; the 3D layer calls it right
  // after construction.
  void RegisterConsole();
  void UnregisterConsole();
  bool Update() override;
  void Release();
  void Grab(bool aBordersFlag, bool aHandOverFlag, bool aUseRealTimeFlag, bool anEnableFlag);

  // Each takes a delay: above 0 the call is queued, else it runs at once.
  // Angles are radians except ZoomTo's degrees; BankTo's value is used as
  // it comes.
  void GoTo(float anX, float aY, float aZ, float aDelay);
  void GoToNow(float anX, float aY, float aZ, float aDelay);
  void LookAt(float anX, float aY, float aZ, float aDelay);
  void LookAtNow(float anX, float aY, float aZ, float aDelay);
  void LookAngle(float aPitch, float aHeading, float aRoll, float aDelay);
  void LookAngleNow(float aPitch, float aHeading, float aRoll, float aDelay);
  void ZoomTo(float aFovDegrees, float aDelay);
  void ZoomToNow(float aFovDegrees, float aDelay);
  void BankTo(float aBank, float aDelay);
  void BankNow(float aBank, float aDelay);
  using KR_ScriptCamera::LookAngle;
  using KR_ScriptCamera::LookAngleNow;
  using KR_ScriptCamera::BankNow;

  void GoToUnit(int aUnit, float anX, float aY, float aZ);
  void GoToUnitNow(int aUnit, float anX, float aY, float aZ);
  void LookAtUnit(int aUnit, float anX, float aY, float aZ);
  void LookAtUnitNow(int aUnit, float anX, float aY, float aZ);
  void GoToObject(const void* anObject, float anX, float aY, float aZ);
  void LookAtObject(const void* anObject, float anX, float aY, float aZ);
  void SetOverrideFov(bool anOnFlag) { myOverrideFov = anOnFlag; }
  void SetInvertedLookat(bool anOnFlag) override { myInvertedLookat = anOnFlag; }
  void RunCommand(const Command& aCommand);
  // Forgets the queue, the follow targets, the impulses and the field-of-view
  // override, and resets the spring camera (the client script's purge).
  void Purge();
  // The borders slide in while on and out while off.
  void SetBordersOn(bool anOnFlag) { myBordersOnFlag = anOnFlag; }

  // Slots 0 to 9; false (nothing changed) for any other.
  bool StoreView(int aSlot);
  bool RestoreView(int aSlot);
  // Slides the borders by the real frame time and draws them; true.
  bool DrawBorders();
  // The view's right, up and forward axes for look angles and a bank; false
  // (the identity) when looking straight up or down.
  static bool GetViewAxes(float aPitch, float aHeading, float aBank, KC_Vector3f (&someAxesOut)[3]);
  // The bar height as a fraction of the view for a view of that size.
  float GetBarFraction(float aWidth, float aHeight) const;

  bool IsEnabled() const { return myEnabledFlag; }
  bool IsHandedOver() const { return myHandOverFlag; }
  bool AreBordersOn() const { return myBordersOnFlag; }
  const KC_GrowingArray<Command>& GetCommands() const { return myCommands; }
  const StoredView& GetStoredView(int aSlot) const { return myStoredViews[aSlot]; }
  const FollowTarget& GetPositionFollow() const { return myPositionFollow; }
  const FollowTarget& GetLookFollow() const { return myLookFollow; }

  // Written by the client script around Grab and Release.
  float myBorderFraction;
  float myAspectRatio;

private:
  // Queues the command when aDelay is above 0; true when it was queued (or
  // dropped because the queue could not grow).
  bool Queue(int aType, float aDelay, float anX, float aY, float aZ, float aValue);
  bool WriteStoredViews() const;
  void HandOverView();

  KC_Vector3f mySavedPosition;
  float mySavedPitch;
  float mySavedHeading;
  float mySavedFovDegrees;
  bool myBordersOnFlag;
  bool myHandOverFlag;
  bool myEnabledFlag;
  FollowTarget myPositionFollow;
  FollowTarget myLookFollow;
  StoredView myStoredViews[NUM_STORED_VIEWS];
  KC_GrowingArray<Command> myCommands;
  bool myMegaMapWasSpecialFlag;
  bool myMegaMapWasOpenFlag;
  bool myConsoleRegisteredFlag;

  static ZAVP_ScriptCamera* ourInstance;
};
