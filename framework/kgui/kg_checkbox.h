// A two-state widget: a checked and an unchecked face, optional centred text
// rows, toggled by a press and release on it and reported to the page's
// handler. The option list builds its boxes with CreateWithParameters.
#pragma once

#include "kc_growingarray.h"
#include "kg_widget.h"

class KG_CheckBox : public KG_Widget
{
public:
  KG_CheckBox(KG_Gui* aGui, int anId);
  ~KG_CheckBox() override;

  static KG_CheckBox* Create(const KG_WidgetDescription& aDescription);
  bool Init(const KG_WidgetDescription& aDescription);
  // Positions and sizes in design pixels.
  bool CreateWithParameters(KG_Gui* aGui, int anId, float anX, float aY, float aWidth, float aHeight,
                            const char* aCheckedPrefab, const char* anUncheckedPrefab, bool anIgnoreEventsFlag,
                            const KC_LocChar* aToolTip, const char* aToolTipRef);

  void HandleInput(KG_Event* anEvent) override;
  void OnCursorLeave(KG_Event* anEvent) override;
  void Draw() override;

  void SetPrefab(const char* aChecked, const char* anUnchecked);
  void SetChecked(bool aFlag) { myCheckedFlag = aFlag; }
  bool IsChecked() const { return myCheckedFlag; }
  void SetStateTintFlag(bool aFlag) { myStateTintFlag = aFlag; }
  void SetText(const KC_LocChar* aText);
  void SetRowCount(int aCount);
  bool SetRowText(int anIndex, const KC_LocChar* aText);
  void FitWidthToText();
  void SetFont(int aFont) { myFont = aFont; }
  int GetState() const { return myState; }
  int GetCheckedPrefab() const { return myCheckedPrefab; }
  int GetUncheckedPrefab() const { return myUncheckedPrefab; }

protected:
  int myState;
  bool myCheckedFlag;
  int myCheckedPrefab;
  int myUncheckedPrefab;
  int myFont;
  KC_GrowingArray<KC_Str<KC_LocChar>> myRows;
  bool myStateTintFlag;
};
