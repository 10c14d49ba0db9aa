/*
 * Checks the two key predicates against tables of key codes, then the values a freshly constructed
 * mapping starts with. The predicates are called directly on plain codes, with no keyboard or
 * input manager set up.
 */
#include "syco_actionmapping.h"

#include <gtest/gtest.h>

TEST(SYCO_ActionMapping, SharedKeys)
{
  for (int locCode : {1, 41, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 29, 157, 42, 54, 56, 184, 256, 257, 258})
    EXPECT_TRUE(IsSharedKey(locCode)) << locCode;
  for (int locCode : {0, 12, 15, 28, 57, 259, -1})
    EXPECT_FALSE(IsSharedKey(locCode)) << locCode;
}

TEST(SYCO_ActionMapping, SpecialKeyPairs)
{
  struct
  {
    // Some pairs stand in both orders, as 2 with 29 and 29 with 2, since swapping the codes must
    // not change the answer. Equal codes alone decide nothing: 29 with 29 is a pair, 12 with 12 is
    // not.
    uint32_t myFirst, mySecond;
    bool myPair;
  } const locCases[] = {
    {2, 29, true},    {29, 2, true},    {157, 11, true}, {11, 157, true}, {42, 2, false}, {56, 2, false},
    {258, 2, false},  {256, 42, false}, {29, 29, true},  {29, 184, true}, {5, 5, true},   {12, 12, false},
    {1, 2, false},    {0, 0, false},    {2, 11, true},   {157, 10, true},
  };
  for (const auto& locCase : locCases)
    EXPECT_EQ(IsSpecialKeyPair(locCase.myFirst, locCase.mySecond), locCase.myPair)
      << locCase.myFirst << " " << locCase.mySecond;
}

TEST(SYCO_ActionMapping, DefaultsAndNoInputManager)
{
  SYCO_ActionMapping locMapping;
  EXPECT_EQ(locMapping.myAction, 0);
  EXPECT_EQ(locMapping.myNumInputs, 0u);
  EXPECT_FLOAT_EQ(locMapping.myPressTime, -1.0f);
  EXPECT_FLOAT_EQ(locMapping.myRepeatTime, -1.0f);
  EXPECT_TRUE(locMapping.myEnabledFlag);
  EXPECT_FALSE(locMapping.myFromDataDefaultFlag);
  EXPECT_FALSE(locMapping.UsesMouse());
}
