// The small text box next to the mouse cursor: shown after the cursor rested
// for a moment over something with a tooltip, faded in and out, kept on the
// screen. The input device owns one, shows texts through it, updates it once
// a frame and draws it after the cursor; programs may also set rows directly.
#pragma once

#include "kc_string.h"

class KG_Device;
class Zek;

class KG_ToolTip
{
public:
  static constexpr double SHOW_DELAY = 0.15;
  static constexpr double FOLLOW_TIME = 2.0;
  static constexpr float MOVE_THRESHOLD = 0.02f;
  static constexpr float CURSOR_OFFSET_PIXELS = 32.0f;
  static constexpr float MARGIN_PIXELS = 6.0f;
  static constexpr float FADE_SPEED = 6.0f;

  static KG_ToolTip* Create(KG_Device* aDevice, const Zek* aConfiguration);
  explicit KG_ToolTip(KG_Device* aDevice);
  ~KG_ToolTip();
  KG_ToolTip(const KG_ToolTip&) = delete;
  KG_ToolTip& operator=(const KG_ToolTip&) = delete;

  bool Init(const Zek* aConfiguration);
  bool SetLook(const char* aPrefabName, const char* aFontName);
  bool Show(const KC_LocChar* aText, bool aDelayedFlag, bool aFollowFlag);
  void Hide();
  void Clear();
  bool SetText(const KC_LocChar* aText, bool aDelayedFlag, bool aFollowFlag);
  bool SetRowCount(unsigned aCount);
  bool SetRow(unsigned anIndex, const KC_LocChar* aText, bool aDelayedFlag, bool aFollowFlag);
  void Update();
  void Draw();

  bool IsVisible() const { return myVisibleFlag; }
  bool IsPending() const { return myPendingFlag; }
  unsigned GetRowCount() const { return myRowCount; }
  const KC_LocChar* GetRow(unsigned anIndex) const { return myRows[anIndex].GetString(); }
  const float (&GetRect() const)[4] { return myRect; }
  float GetFade() const { return myFade; }
  double GetShowTime() const { return myShowTime; }

private:
  void FreeRows();
  void Measure();
  void Layout();

  KG_Device* myDevice;
  bool myPendingFlag;
  double myShowTime;
  float myRect[4];
  float myLastCursorX;
  float myLastCursorY;
  int myFont;
  int myPrefab;
  bool myVisibleFlag;
  float myWidth;
  float myHeight;
  float myLineHeight;
  unsigned myRowCount;
  KC_Str<KC_LocChar>* myRows;
  bool myFollowFlag;
  double myHideTime;
  float myFade;
  bool myShownByDeviceFlag;
};
