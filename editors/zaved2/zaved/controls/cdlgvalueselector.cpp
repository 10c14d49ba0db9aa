/*
 * Holds the entries, the start index and the current pick for a list dialog, while an installed
 * run function does the showing. Entries and start index are set first; OnInitDialog then makes
 * the starting pick, OnSelect follows the user and GetResult reads the outcome.
 */
#include "cdlgvalueselector.h"

#include "kc_assert.h"
#include "kc_debug.h"
#include "ui_dialogs.h"
#include "zavedcontrolsbox.h"

CDlgValueSelector::RunFunction CDlgValueSelector::ourRunFunction = nullptr;

CDlgValueSelector::CDlgValueSelector(bool aPictureModeFlag)
  : myPictureModeFlag(aPictureModeFlag), myValues(5, 5), myBitmaps(10, 5)
{
}

void CDlgValueSelector::SetValues(const KC_GrowingArray<KC_String>& someValues)
{
  // The mode is fixed at construction, and a call meant for the other mode is ignored without a
  // message.
  if (myPictureModeFlag)
    return;
  for (int i = 0; i < someValues.Count(); ++i)
    myValues.Add(someValues[i]);
}

void CDlgValueSelector::SetValuesWithBitmaps(const KC_GrowingArray<KC_String>& someValues,
                                             const KC_GrowingArray<void*>& someBitmaps)
{
  if (!myPictureModeFlag)
    return;
  KC_ASSERT_TEXT(someValues.Count() == someBitmaps.Count(), "aValueArray.Count() == aBitmapArray.Count()");
  myValues.RemoveAll();
  myBitmaps.RemoveAll();
  for (int i = 0; i < someValues.Count(); ++i)
    myValues.Add(someValues[i]);
  for (int i = 0; i < someBitmaps.Count(); ++i)
    myBitmaps.Add(someBitmaps[i]);
}

bool CDlgValueSelector::OnInitDialog()
{
  mySelectedText = "";
  mySelectedIndex = -1;
  // The first entry is the default pick, so a start index of -1 still gives a result unless the
  // list is empty; then the text is empty and the index -1.
  if (myValues.Count() > 0)
    OnSelect(0);
  if (myStartIndex == -1)
    return true;
  // Valid indexes end at Count() - 1: with three entries, a start index of 3 is refused.
  if (myStartIndex < 0 || myStartIndex >= myValues.Count())
  {
    KC_ERROR("CDlgValueSelector: start index %d beyond %d entries", myStartIndex, myValues.Count());
    ZavedControlsBox::Show("Invalid combo box index", "Error", UI_BOX_OK | UI_BOX_ERROR);
    return false;
  }
  OnSelect(myStartIndex);
  return true;
}

void CDlgValueSelector::OnSelect(int anIndex)
{
  // An index outside the list leaves the previous pick in place.
  if (anIndex < 0 || anIndex >= myValues.Count())
    return;
  mySelectedIndex = anIndex;
  mySelectedText = myValues[anIndex];
}

bool CDlgValueSelector::DoModal()
{
  if (!ourRunFunction)
  {
    // Even with no window the starting pick is made, so GetResult has an entry to give although
    // the answer is false.
    OnInitDialog();
    return false;
  }
  return ourRunFunction(*this);
}

void CDlgValueSelector::GetResult(KC_String& aText, int& anIndex) const
{
  aText = mySelectedText;
  anIndex = mySelectedIndex;
}
