// The clickable widget of the GUI pages: a prefab (and optionally a bitmap)
// that follows the button's state, a few rows of aligned text, the press and
// release notifications, and pages it opens or closes by itself. The video
// and model widgets and the text list's scroll parts build on it.
#pragma once

#include "kc_growingarray.h"
#include "kg_widget.h"

class KG_GuiDrawer;

class KG_Button : public KG_Widget
{
public:
  enum
  {
    STATE_UP = 0,
    STATE_DOWN = 1,
    STATE_INSIDE = 2,
    STATE_DISABLED = 3
  };
  enum
  {
    HALIGN_LEFT = 1,
    HALIGN_CENTER = 2,
    HALIGN_RIGHT = 3
  };
  enum
  {
    VALIGN_TOP = 0,
    VALIGN_CENTER = 1,
    VALIGN_BOTTOM = 2
  };

  KG_Button(KG_Gui* aGui, int anId);
  ~KG_Button() override;

  static KG_Button* Create(const KG_WidgetDescription& aDescription);
  bool Init(const KG_WidgetDescription& aDescription);
  // Positions and sizes in design pixels.
  bool CreateWithParameters(KG_Gui* aGui, int anId, float anX, float aY, float aWidth, float aHeight,
                            const char* aFontName, const char* anHAlign, const char* aVAlign, const char* anUpPrefab,
                            const char* anInsidePrefab, const char* aDownPrefab, bool anIgnoreEventsFlag,
                            const KC_LocChar* aToolTip, const char* aToolTipRef);

  bool ApplyDescription(const KG_WidgetDescription& aDescription) override;
  void ClearBitmap() override;
  bool SetBitmap(const char* aPath) override;
  bool SetBitmap(const char* aPath, bool aFramedFlag);
  void SetStatus(int aStatus) override;
  bool OnEscape(KG_Manager* aManager) override;
  void HandleInput(KG_Event* anEvent) override;
  void OnCursorLeave(KG_Event* anEvent) override;
  void Draw() override;

  void SetPrefab(const char* anUp, const char* anInside, const char* aDown);
  bool SetBitmaps(const char* anUp, const char* anInside, const char* aDown, const char* aDisabled);
  void SetText(const KC_LocChar* aText);
  void SetRowCount(int aCount);
  bool SetRowText(int anIndex, const KC_LocChar* aText);
  const KC_LocChar* GetText() const;
  int GetRowCount() const { return myRows.Count(); }
  void FitWidthToText();

  void SetTextOffset(int anX, int aY);
  void SetPressedTextOffset(float anX, float aY);
  void SetState(int aState) { myState = aState; }
  int GetState() const { return myState; }
  void SetSelected(bool aFlag) { mySelectedFlag = aFlag; }
  bool IsSelected() const { return mySelectedFlag; }
  void SetDisabledTint(uint32_t aMask) { myDisabledTint = aMask; }
  void SetStateTintFlag(bool aFlag) { myStateTintFlag = aFlag; }
  void SetSoundFlag(bool aFlag) { mySoundFlag = aFlag; }
  void SetHAlign(int anAlign) { myHAlign = anAlign; }
  void SetVAlign(int anAlign) { myVAlign = anAlign; }
  void SetFont(int aFont) { myFont = aFont; }
  int GetFont() const { return myFont; }
  void SetPrefabIndex(int anIndex, int aPrefab);
  int GetPrefabIndex(int anIndex) const;
  int GetBitmapIndex(int anIndex) const;
  int GetTargetGuiId() const { return myTargetGuiId; }
  bool GetCloseGuiFlag() const { return myCloseGuiFlag; }

  // The text colour; 0 draws in the font's own colour.
  uint32_t myTextColor;

protected:
  // The text rows, aligned in the widget rectangle.
  void DrawRows(uint32_t aColor);
  // The face under a picture the widget draws itself (a movie, a model): the
  // state's prefab and the bitmap, dimmed when disabled and otherwise tinted
  // by the state.
  void DrawPictureFace(KG_GuiDrawer* aDrawer, const float (&aRect)[4]) const;

  int myPrefabs[4];
  int myBitmaps[4];
  int myFont;
  int myTextOffsetX;
  int myTextOffsetY;
  KC_GrowingArray<KC_Str<KC_LocChar>> myRows;
  bool myStateTintFlag;
  uint32_t myDisabledTint;
  bool mySoundFlag;
  int myState;
  int myHAlign;
  int myVAlign;
  bool mySelectedFlag;
  int myTargetGuiId;
  bool myCloseGuiFlag;
  bool myFramedBitmapFlag;
  float myPressedTextOffsetX;
  float myPressedTextOffsetY;
};

// The widest of a set of rows in a font, in screen fractions.
float KG_WidestRow(int aFont, const KC_GrowingArray<KC_Str<KC_LocChar>>& someRows);
