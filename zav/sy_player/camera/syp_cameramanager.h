// The local player's cameras: the RTS camera (camera 0) and the
// direct-control camera (camera 1), one of them current, with the per-frame
// update and input forwarded to it; the ground point under a screen position;
// and the ten stored views the user saves and recalls, kept across runs in
// "camera_positions.txt" in the user's documents folder.
#pragma once

#include "kc_string.h"
#include "kc_vector3f.h"

class SYCO_ControllerOptions;
class SYCO_GameOptions;
class SYP_Cursor;
class SYP_ZavCamera;
class Zek;

class SYP_CameraManager
{
public:
  enum
  {
    NUM_STORED_VIEWS = 10,
    // Store and restore actions exist for the first nine slots.
    NUM_VIEW_ACTIONS = 9,
    RTS_CAMERA = 0,
    DIRECT_CONTROL_CAMERA = 1,
  };
  static constexpr const char* POSITIONS_FILE_NAME = "camera_positions.txt";

  struct StoredView
  {
    float myPosition[3];
    float myPitch;
    float myHeading;
    float myHeight;
    bool myValidFlag;
  };

  // Stand-ins for the direct-control camera and the action camera (unset:
  // the client's own), and the screen message of a stored or restored view
  // and the pause mode, which come from the layers above the manager.
  struct Hooks
  {
    SYP_ZavCamera* (*myCreateDirectControlCamera)(SYCO_ControllerOptions& someControllerOptions,
                                                  SYCO_GameOptions& someGameOptions, SYP_CameraManager* aManager,
                                                  SYP_Cursor* aCursor, const float aBoundsMin[2],
                                                  const float aBoundsMax[2], const Zek* aRecord);
    void* (*myCreateActionCamera)(const Zek* aRecord);
    void (*myDestroyActionCamera)(void* anActionCamera);
    // Paused (null: the 3D layer's pause mode).
    bool (*myIsPaused)();
    // aStoredFlag: the "store" text, else the "restore" one.
    void (*myPostViewMessage)(bool aStoredFlag);
    // The world direction of the ray through a screen point (0..1); null:
    // the 3D world's main view.
    bool (*myScreenToWorldDirection)(float anX, float aY, KC_Vector3f& anOut);
  };
  static Hooks ourHooks;

  // Loads the stored views.
  SYP_CameraManager(SYCO_ControllerOptions& someControllerOptions, SYCO_GameOptions& someGameOptions,
                    const float aBoundsMin[2], const float aBoundsMax[2], SYP_Cursor* aCursor);
  ~SYP_CameraManager();
  SYP_CameraManager(const SYP_CameraManager&) = delete;
  SYP_CameraManager& operator=(const SYP_CameraManager&) = delete;

  bool Init(const Zek* aRecord);
  void Destroy();
  void Update();
  void Input(int anIgnored);
  // The 3D layer's pause mode is on: the cameras take no input.
  static bool IsWorldPaused();

  // 0: RTS camera, 1: direct-control camera.
  void SetCurrentCamera(int anIndex);
  SYP_ZavCamera* RestoreLastCamera();
  SYP_ZavCamera* GetCurrentCamera();
  const SYP_ZavCamera* GetCurrentCamera() const;
  SYP_ZavCamera* GetCamera(int anIndex) const;
  bool HasCurrentCamera() const { return myCurrentCamera != nullptr; }
  void GetCurrentCameraPosition(KC_Vector3f& anOut) const;
  void RenderCurrentCamera();

  bool ScreenToWorld(const float aScreenPoint[2], KC_Vector3f& anOut) const;
  void ScreenToWorldDirection(KC_Vector3f& anOut, const float aScreenPoint[2]) const;

  void StorePosition(int aSlot);
  void RestorePosition(int aSlot);
  const StoredView& GetStoredView(int aSlot) const;
  float GetLerpToLandingZoneTime() const { return myLerpToLandigZoneTime; }

  // The stored views file: parses one line into a slot (false: ignored),
  // and the whole file's text of the valid slots.
  bool ParseViewLine(const char* aLine);
  bool LoadViews();
  bool SaveViews() const;
  static bool GetViewsFilePath(KC_String& anOut);

private:
  SYCO_ControllerOptions& myControllerOptions;
  SYCO_GameOptions& myGameOptions;
  SYP_Cursor* myCursor;
  float myBoundsMin[2];
  float myBoundsMax[2];
  SYP_ZavCamera* myCurrentCamera;
  SYP_ZavCamera* myLastCamera;
  SYP_ZavCamera* myCameras[2];
  void* myActionCamera;
  StoredView myViews[NUM_STORED_VIEWS];
  float myLerpToLandigZoneTime;
};
