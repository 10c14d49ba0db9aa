// A text list of labelled settings: each row shows its label and, to its
// right, one control (a check box, a combo box or a button) that the list
// owns, places on the visible rows, draws and feeds with input. Programs fill
// it with AddCheckBox, AddComboBox and AddButton and read it with GetValue.
#pragma once

#include "kg_textlist.h"

class KG_Button;
class KG_CheckBox;
class KG_ComboBox;

// What a program runs when a button of an option list is pressed.
class KG_OptionCallback
{
public:
  explicit KG_OptionCallback(bool anOwnedFlag) : myOwnedFlag(anOwnedFlag) {}
  virtual ~KG_OptionCallback() = default;
  virtual void OnButtonPressed(KG_Button* aButton) = 0;

  // The list deletes the callback with its button.
  bool myOwnedFlag;
};

class KG_OptionList : public KG_TextList
{
public:
  struct Element
  {
    KG_CheckBox* myCheckBox = nullptr;
    KG_ComboBox* myComboBox = nullptr;
    KG_Button* myButton = nullptr;
    KG_OptionCallback* myCallback = nullptr;
    bool myActiveFlag = false;
  };

  KG_OptionList(KG_Gui* aGui, int anId);
  ~KG_OptionList() override;

  static KG_OptionList* Create(const KG_WidgetDescription& aDescription);

  bool ApplyDescription(const KG_WidgetDescription& aDescription) override;
  bool HitTest(const KG_Device* aDevice) const override;
  void HandleInput(KG_Event* anEvent) override;
  void OnCursorLeave(KG_Event* anEvent) override;
  void Draw() override;
  void Clear() override;
  float GetLineHeight() const override;
  bool RemoveRow(int anIndex) override;

  bool AddCheckBox(const KC_LocChar* aLabel, bool aCheckedFlag);
  KG_Button* AddButton(const KC_LocChar* aLabel, const KC_LocChar* aCaption, KG_OptionCallback* aCallback);
  KG_ComboBox* AddComboBox(const KC_LocChar* aLabel, const KC_GrowingArray<KC_Str<KC_LocChar>>& someItems,
                           int aSelected);
  int GetValue(const KC_LocChar* aLabel) const;
  int GetNumElements() const { return myElements.Count(); }
  const Element& GetElement(int anIndex) const { return myElements[anIndex]; }

protected:
  // The row's index after the element array was padded to it.
  int AddLabelRow(const KC_LocChar* aLabel);
  static void DeleteElement(Element& anElement);

  KC_GrowingArray<Element> myElements;
  bool myHadInputFlag;
  float myItemWidth;
  float myItemHeight;
  float myItemSpacing;
  float myCheckBoxWidth;
  float myCheckBoxHeight;
  KC_String myCheckedPrefab;
  KC_String myUncheckedPrefab;
  float myListHeight;
  KC_String myFontName;
  KC_String myPrefabName;
  KC_String myComboPrefab;
  KC_String myButtonUpPrefab;
  KC_String myButtonInsidePrefab;
  KC_String myButtonDownPrefab;
  KC_String myScrollButtonPrefabs[6];
  KC_String mySelectionPrefabName;
  KC_String myScrollBarPrefabs[3];
  float myItemScrollBarWidth;
};
