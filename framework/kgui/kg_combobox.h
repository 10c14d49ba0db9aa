// A drop-down choice: a closed part that shows the current choice (a button,
// or an editable text input) and a text list that opens below it, drawn over
// everything else on the page, closing when an entry is chosen or the user
// clicks elsewhere. It owns its three parts.
#pragma once

#include "kg_widget.h"

class KG_Button;
class KG_TextInput;
class KG_TextList;

class KG_ComboBox : public KG_Widget
{
public:
  enum
  {
    STYLE_BUTTON = 0,
    STYLE_INPUT = 1
  };

  KG_ComboBox(KG_Gui* aGui, int anId);
  ~KG_ComboBox() override;

  static KG_ComboBox* Create(const KG_WidgetDescription& aDescription);
  bool Init(const KG_WidgetDescription& aDescription);

  void DrawDeferred(const KG_DeferredData& someData) override;
  bool HandleKey(int aKeyCode) override;
  void SetStatus(int aStatus) override;
  int GetStatus() const override;
  float GetWidth() const override;
  float GetHeight() const override;
  void Refresh() override;
  void HandleInput(KG_Event* anEvent) override;
  void OnCursorLeave(KG_Event* anEvent) override;
  void Draw() override;
  virtual void ClearText();
  virtual void AddItem(const KC_LocChar* aText, int aValue);

  void SetText(const KC_LocChar* aText);
  const KC_LocChar* GetText() const;
  void SetMaxLength(int aLength);
  bool Select(int anIndex);
  void SelectByText(const KC_LocChar* aText);
  int GetSelectedIndex() const { return mySelectedIndex; }
  int GetSelectedItemData() const;
  int GetItemData(int anIndex) const;
  int GetItemCount() const;
  void ClearItems();
  void EnableItem(int anIndex);
  void DisableItem(int anIndex);
  bool IsListOpen() const;
  bool HitTestParts(const KG_Device* aDevice) const;
  float ComputeListHeight() const;
  void UpdateListHeight();
  void Toggle();
  void Close();

  KG_TextInput* GetTextInput() const { return myTextInput; }
  KG_Button* GetButton() const { return myButton; }
  KG_TextList* GetList() const { return myList; }

protected:
  KG_TextInput* myTextInput;
  KG_Button* myButton;
  KG_TextList* myList;
  int myStyle;
  float myMaxListHeight;
  int mySelectedIndex;
};
