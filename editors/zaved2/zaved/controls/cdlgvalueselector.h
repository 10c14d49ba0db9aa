// A small modal dialog that asks for one entry of a list of texts, in
// picture mode each with its picture. The logic keeps the entries, the start
// entry and the result; the window layer shows the combo box and reports the
// user's picks through OnSelect.
#pragma once

#include "kc_growingarray.h"
#include "kc_string.h"

class CDlgValueSelector
{
public:
  enum { DIALOG_ID = 1045, TEXT_COMBO = 2299, PICTURE_COMBO = 2305, PROMPT_TEXT = 1520 };

  // Shows the dialog; true on OK. The window layer and tests put their own in place.
  typedef bool (*RunFunction)(CDlgValueSelector& aSelector);

  explicit CDlgValueSelector(bool aPictureModeFlag);

  void SetCaption(const char* aText) { myCaption = aText ? aText : ""; }
  void SetPrompt(const char* aText) { myPrompt = aText ? aText : ""; }
  // Text mode only: appends.
  void SetValues(const KC_GrowingArray<KC_String>& someValues);
  // Picture mode only: replaces; both arrays must have the same count.
  void SetValuesWithBitmaps(const KC_GrowingArray<KC_String>& someValues, const KC_GrowingArray<void*>& someBitmaps);
  void SetStartIndex(int anIndex) { myStartIndex = anIndex; }

  // The dialog's initialisation: selects the start entry; false (after a
  // message box) when the start index lies beyond the entries.
  bool OnInitDialog();
  void OnSelect(int anIndex);
  bool DoModal();
  void GetResult(KC_String& aText, int& anIndex) const;

  bool IsPictureMode() const { return myPictureModeFlag; }
  const KC_String& GetCaption() const { return myCaption; }
  const KC_String& GetPrompt() const { return myPrompt; }
  const KC_GrowingArray<KC_String>& GetValues() const { return myValues; }
  const KC_GrowingArray<void*>& GetBitmaps() const { return myBitmaps; }
  static void SetRunFunction(RunFunction aFunction) { ourRunFunction = aFunction; }

private:
  bool myPictureModeFlag;
  KC_GrowingArray<KC_String> myValues;
  KC_GrowingArray<void*> myBitmaps;
  KC_String myCaption;
  KC_String myPrompt;
  int myStartIndex = -1;
  KC_String mySelectedText;
  int mySelectedIndex = -1;
  static RunFunction ourRunFunction;
};
