/*
 * Tests CDlgValueSelector without a window. The first test sets a run function that makes DoModal
 * go no further than OnInitDialog, the second calls OnInitDialog itself and records the message
 * box. The outcome is read through GetResult as a text and an index.
 */
#include "cdlgvalueselector.h"

#include "zavedcontrolsbox.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
  std::vector<std::string> locBoxes;
  int locBox(const char* aText, const char* aCaption, int)
  {
    locBoxes.push_back(std::string(aCaption) + ": " + aText);
    return 0;
  }

  KC_GrowingArray<KC_String> locNames(const std::vector<const char*>& someNames)
  {
    KC_GrowingArray<KC_String> locOut(5, 5);
    for (const char* locName : someNames)
      locOut.Add(locName);
    return locOut;
  }
}

TEST(CDlgValueSelector, TheStartEntryIsTheResultUntilTheUserPicksAnother)
{
  // DoModal returns what this function returns, so the expectations on DoModal below really check
  // OnInitDialog.
  CDlgValueSelector::SetRunFunction([](CDlgValueSelector& aSelector) { return aSelector.OnInitDialog(); });
  CDlgValueSelector locSelector(false);
  locSelector.SetCaption("Pick template");
  locSelector.SetValues(locNames({"Desert", "Forest"}));
  locSelector.SetValues(locNames({"Snow"})); // appends
  // Indexes count across both SetValues calls: Desert 0, Forest 1, Snow 2.
  locSelector.SetStartIndex(2);
  EXPECT_TRUE(locSelector.DoModal());
  KC_String locText;
  int locIndex = -1;
  locSelector.GetResult(locText, locIndex);
  EXPECT_EQ(std::string(locText), "Snow");
  EXPECT_EQ(locIndex, 2);
  locSelector.OnSelect(0);
  locSelector.OnSelect(7); // beyond the entries: ignored
  locSelector.GetResult(locText, locIndex);
  EXPECT_EQ(std::string(locText), "Desert");
  EXPECT_EQ(locIndex, 0);

  // Picture mode takes only texts with pictures.
  CDlgValueSelector locPictures(true);
  locPictures.SetValues(locNames({"Desert"}));
  EXPECT_EQ(locPictures.GetValues().Count(), 0);
  KC_GrowingArray<void*> locBitmaps(2, 2);
  // The list holds untyped pointers and nothing here draws them, so any object's address serves as
  // a picture.
  locBitmaps.Add(&locText);
  locPictures.SetValuesWithBitmaps(locNames({"Rock"}), locBitmaps);
  EXPECT_EQ(locPictures.GetValues().Count(), 1);
  EXPECT_TRUE(locPictures.DoModal());
  locPictures.GetResult(locText, locIndex);
  EXPECT_EQ(std::string(locText), "Rock");

  // No entries: an empty result.
  CDlgValueSelector locEmpty(false);
  EXPECT_TRUE(locEmpty.DoModal());
  // Both variables still hold the result for "Rock", so the empty text and -1 must have been
  // written by this call.
  locEmpty.GetResult(locText, locIndex);
  EXPECT_EQ(std::string(locText), "");
  EXPECT_EQ(locIndex, -1);
  CDlgValueSelector::SetRunFunction(nullptr);
}

TEST(CDlgValueSelector, AStartIndexBeyondTheEntriesSaysSoAndKeepsTheFirst)
{
  ZavedControlsBox::SetBoxFunction(&locBox);
  CDlgValueSelector locSelector(false);
  locSelector.SetValues(locNames({"Desert", "Forest"}));
  // Two entries allow 0 and 1, which makes 2 the first index out of range.
  locSelector.SetStartIndex(2);
  EXPECT_FALSE(locSelector.OnInitDialog());
  KC_String locText;
  int locIndex = -1;
  locSelector.GetResult(locText, locIndex);
  EXPECT_EQ(std::string(locText), "Desert");
  EXPECT_EQ(locIndex, 0);
  ASSERT_EQ(locBoxes.size(), 1u);
  EXPECT_EQ(locBoxes[0], "Error: Invalid combo box index");
  ZavedControlsBox::SetBoxFunction(nullptr);
}
