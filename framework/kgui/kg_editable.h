// The base of every widget that owns a line of user input: the text and its
// caret, the keyboard focus taken by a click (with the input method open
// while it lasts), the editing keys, numeric-only input, a maximum length,
// and Enter (commit) and Escape (cancel) reported to the page's handler.
#pragma once

#include "kg_widget.h"

class KG_Editable : public KG_Widget
{
public:
  enum
  {
    EDIT_IDLE = 0,
    EDIT_EDITING = 1,
    EDIT_COMMITTED = 2,
    EDIT_CANCELLED = 3
  };

  KG_Editable(KG_Gui* aGui, int anId);
  ~KG_Editable() override;

  static KG_Editable* Create(const KG_WidgetDescription& aDescription);
  bool Init(const KG_WidgetDescription& aDescription);
  // Positions and sizes in design pixels; aFontName null: font 0.
  bool InitWithParameters(float anX, float aY, float aWidth, float aHeight, bool anIgnoreEventsFlag,
                          const KC_LocChar* aToolTip, const char* aToolTipRef, const char* aPrefabName,
                          bool anEditableFlag, const char* aFontName, int aMaxLength, bool aNumericFlag,
                          bool aPositiveOnlyFlag);

  bool HandleKey(int aKeyCode) override;
  void SetFocus(bool aGainedFlag) override;
  void HandleInput(KG_Event* anEvent) override;
  void OnCursorLeave(KG_Event* anEvent) override;

  // Called after every key HandleKey let through.
  virtual void OnKeyHandled(int aKeyCode);
  virtual void OnCommit();
  virtual void OnCancel();

  bool InsertChar(KC_LocChar aCharacter, int aPosition);
  bool CheckMaxLength();
  bool HasFocus() const;
  void ReleaseFocus();
  const KC_LocChar* GetText() const { return myInput.GetString(); }
  int GetCaret() const { return myCaret; }
  int GetEditState() const { return myEditState; }
  void SetMaxLength(int aLength) { myMaxLength = aLength; }
  void SetNumeric(bool aNumericFlag, bool aPositiveOnlyFlag)
  {
    myIsNumericFlag = aNumericFlag;
    myPositiveNumbersOnlyFlag = aPositiveOnlyFlag;
  }
  void SetEditable(bool aFlag) { myIsEditableFlag = aFlag; }
  bool IsEditable() const { return myIsEditableFlag; }
  int GetFont() const { return myFont; }

protected:
  KC_Str<KC_LocChar> myInput;
  int myCaret;
  int myMaxLength;
  int myFont;
  int myEditState;
  bool myIsEditableFlag;
  bool myTextListFlag;
  bool myIsNumericFlag;
  bool myPositiveNumbersOnlyFlag;
  bool myChangePendingFlag;
};
