// The client's one mouse cursor and the in-game GUI's input device: the
// position in fractions of the view, two buttons and the wheel, the shape
// the game asked for this frame (drawn as a skin prefab in software mode, as
// the desktop's pointer with images from the cursor file in hardware mode)
// and the tooltip beside it. Button events of the window arrive on another
// thread through QueueMouseEvent.
#pragma once

#include "kc_growingarray.h"
#include "kc_string.h"
#include "kg_device.h"
#include "kt_mutex.h"

#include <cstdint>

class KG_ToolTip;
class KR_Texture;
class SYCO_ControllerOptions;
class Zek;

class SYP_Cursor : public KG_Device
{
public:
  enum
  {
    SHAPE_STANDARD = 0,
    SHAPE_EXPLICIT,
    SHAPE_ATTACK,
    SHAPE_ATTACK_OOR,
    SHAPE_ATTACK_OOLOF,
    SHAPE_REPAIR,
    SHAPE_ENTER,
    SHAPE_SET_LZ,
    SHAPE_SET_LZ_OOZ,
    SHAPE_FOLLOW,
    SHAPE_BACKWARDS,
    SHAPE_SUPPORT_WEAPON,
    SHAPE_SUPPORT_WEAPON_OOZ,
    SHAPE_CANCEL,
    SHAPE_CAM_LEFT,
    SHAPE_CAM_RIGHT,
    SHAPE_CAM_FORWARD,
    SHAPE_CAM_BACKWARD,
    SHAPE_CAM_ROTATE_LEFT,
    SHAPE_CAM_ROTATE_RIGHT,
    SHAPE_CAM_ROTATE_UP,
    SHAPE_CAM_ROTATE_DOWN,
    SHAPE_WAIT,
    SHAPE_HIDDEN,
    SHAPE_DIRECT_CONTROL,
    SHAPE_MOVE_ALLOWED,
    SHAPE_MOVE_NOT_ALLOWED,
    SHAPE_POSSIBLE_TO_SELECT,
    SHAPE_COVER_POSITION,
    SHAPE_DEPLOY,
    SHAPE_SUPPORT_WEAPON_NOT_ALLOWED,
    NUM_SHAPES,
  };
  enum
  {
    NUM_BUTTONS = 2,
    MAX_QUEUED_EVENTS = 1000,
    EVENT_BUTTON = 0,
    MAX_ANIMATION_FRAMES = 9999,
  };
  static constexpr float RECT_WIDTH = 0.025f;
  static constexpr float RECT_HEIGHT = 0.03325f;

  struct MouseEvent
  {
    int myType;
    int myX;
    int myY;
    int myButton;
    int myDown;
  };

  // One cursor per process; null (and the reason logged) when Init fails.
  static SYP_Cursor* Create(SYCO_ControllerOptions* someOptions, const Zek* aCursorData);
  static SYP_Cursor* GetInstance() { return ourInstance; }
  // The process-wide presentation switch: the desktop's pointer with the
  // cursor file's images instead of skin prefabs (off unless turned on).
  static bool IsHardwareMode();
  static void SetHardwareMode(bool anOnFlag);
  ~SYP_Cursor() override;

  // ---- The GUI's input device ---------------------------------------------------------
  void Draw() override;
  unsigned GetNumButtons() const override { return NUM_BUTTONS; }
  bool IsButtonDown(unsigned anIndex) const override;
  bool WasButtonPressed(unsigned anIndex) const override;
  bool WasButtonReleased(unsigned anIndex) const override;
  int GetWheel() const override;
  float GetX() const override { return myX; }
  float GetY() const override { return myY; }
  void ShowToolTip(const KC_LocChar* aText) override;
  void HideToolTip() override;
  KG_InfoTip* GetInfoTip() override { return myDeviceRecord; }
  void Update() override;

  // ---- The game's requests --------------------------------------------------------------
  // For this frame only: the shape is back to Standard after the update.
  void SetCursor(int aShape, bool aTintedFlag, int anOverrideIndex);
  bool WasCursorSet() const { return myShapeSetFlag; }
  void SetPosition(float anX, float aY);
  void SetEnabled(bool anEnabledFlag);
  bool IsEnabled() const { return myEnabledFlag; }
  void SetSystemCursorVisible(bool aShowFlag);
  // From the window's message thread; kept while the cursor is enabled and
  // holds at most MAX_QUEUED_EVENTS events.
  void QueueMouseEvent(int aType, int anX, int aY, int aButton, int aDown);
  bool WasButtonDownBefore(unsigned anIndex) const;
  // -1 for a shape past the table or without overrides.
  int GetOverrideCount(int aShape) const;
  void ApplyHardwareCursor();
  // Puts the desktop's pointer at the cursor position.
  void WarpSystemCursor();
  void ClearToolTip();
  void SetToolTipText(const KC_LocChar* aText, bool aDelayedFlag);
  void SetToolTipLine(unsigned anIndex, const KC_LocChar* aText, bool aDelayedFlag, bool aFollowFlag);

  // Points the RTS cameras' cursor hooks at the cursor they are given (the
  // process's cursor when they are given none): its position, this frame's
  // controller movement and buttons; placing it (the desktop's pointer too in
  // hardware mode), its visibility and its shape.
  static void ConnectCameras();

  // ---- For the HUD, the cameras and the tests ---------------------------------------------
  float GetDeltaX() const { return myDeltaX; }
  float GetDeltaY() const { return myDeltaY; }
  int GetShape() const { return myShape; }
  int GetQueuedEventCount();
  float GetBrightness() const { return myBrightness; }
  int GetPrefab(int aShape) const { return myShapes[aShape].myPrefab; }
  uint32_t GetColor(int aShape) const { return myShapes[aShape].myColor; }
  int GetImageCount(int aShape) const { return myShapes[aShape].myImages.Count(); }
  KR_Texture* GetImage(int aShape, int anIndex) const { return myShapes[aShape].myImages[anIndex]; }
  bool IsCentred(int aShape) const { return myShapes[aShape].myCentredFlag; }
  KR_Texture* GetCurrentHardwareImage() const { return myHardwareImage; }
  KG_ToolTip* GetToolTip() const { return myToolTip; }
  // The hot-spot rectangle of a shape at the position: x0, y0, x1, y1.
  void GetShapeRect(int aShape, float (&aRectOut)[4]) const;
  // The colour drawn for a shape at the current brightness (R, G and B
  // scaled unless white).
  uint32_t GetPulsedColor(int aShape) const;
  static const char* GetShapeName(int aShape);

private:
  struct Shape
  {
    int myPrefab;
    uint32_t myColor;
    KC_GrowingArray<KR_Texture*> myImages;
    KC_GrowingArray<KR_Texture*> myOverrides;
    bool myCentredFlag;
    float myAnimationTime;
  };

  SYP_Cursor();
  bool Init(SYCO_ControllerOptions* someOptions, const Zek* aCursorData);
  bool ReadPrefabs(const Zek* aCursorData);
  bool ReadCursorFile(const Zek* aCursorData);
  static bool LoadCursorGfx(const Zek* anInstance, KC_GrowingArray<KR_Texture*>& someImages);
  static KR_Texture* LoadImage(const char* aFileName);
  static void ReleaseImages(KC_GrowingArray<KR_Texture*>& someImages);
  void UpdateButtons();
  void UpdatePulse();

  bool myEnabledFlag;
  float myX;
  float myY;
  float mySavedX;
  float mySavedY;
  SYCO_ControllerOptions* myOptions;
  float myDeltaX;
  float myDeltaY;
  uint8_t myDown[NUM_BUTTONS];
  uint8_t myPressed[NUM_BUTTONS];
  uint8_t myReleased[NUM_BUTTONS];
  uint8_t myWasDown[NUM_BUTTONS];
  int myShape;
  int myOverrideIndex;
  bool myShapeSetFlag;
  bool myTintedFlag;
  Shape myShapes[NUM_SHAPES];
  int myFrame;
  double myNextFrameTime;
  KR_Texture* myHardwareImage;
  bool myHardwareCentredFlag;
  float myBrightness;
  bool myRisingFlag;
  KC_GrowingArray<MouseEvent> myEvents;
  KT_Mutex myEventMutex;
  int myLastPointX;
  int myLastPointY;
  KG_ToolTip* myToolTip;
  KG_InfoTip* myDeviceRecord;

  static SYP_Cursor* ourInstance;
  static bool ourHardwareModeFlag;
};
