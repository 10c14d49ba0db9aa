// The one-line edit box: a horizontally scrolled window of the input text
// with the caret drawn as a '|' character, the input method's composition in
// red at the caret, and an optional '*' mask for passwords.
#pragma once

#include "kg_editable.h"

class KG_TextInput : public KG_Editable
{
public:
  KG_TextInput(KG_Gui* aGui, int anId);
  ~KG_TextInput() override;

  static KG_TextInput* Create(const KG_WidgetDescription& aDescription);
  bool Init(const KG_WidgetDescription& aDescription);

  bool PrepareContextMenu(KG_Event* anEvent) override;
  void Draw() override;
  void OnKeyHandled(int aKeyCode) override;
  void OnCommit() override;

  void SetText(const KC_LocChar* aText);
  void Clear();
  int GetVisibleLength() const { return myVisibleText.GetLength(); }
  const KC_LocChar* GetVisibleText() const { return myVisibleText.GetString(); }
  int GetVisibleCaret() const { return myVisibleCaret; }
  void SetPasswordMode(bool aFlag) { myPasswordFlag = aFlag; }
  // The first (or last) characters of aSource that fit in aMaxWidth.
  KC_Str<KC_LocChar> FitText(const KC_Str<KC_LocChar>& aSource, float aMaxWidth, bool aFromStartFlag) const;
  // The width of a text in the box's font, markup counted while editing.
  float TextWidth(const KC_Str<KC_LocChar>& aText) const;
  float GetMaxTextWidth() const { return GetWidth() - 0.02f; }

protected:
  KC_Str<KC_LocChar> Masked(const KC_Str<KC_LocChar>& aText) const;

  KC_Str<KC_LocChar> myVisibleText;
  int myVisibleCaret;
  bool myPasswordFlag;
};
