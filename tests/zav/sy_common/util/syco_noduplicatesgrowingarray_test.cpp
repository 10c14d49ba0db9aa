// The list that keeps each value once: exact, case-sensitive comparison, the
// answer of each add, the order of first additions, and growth past its
// first capacity keeping the strings whole.
#include "syco_noduplicatesgrowingarray.h"

#include "kc_string.h"

#include <gtest/gtest.h>

TEST(SYCO_NoDuplicatesGrowingArrayTest, AddsEachStringOnceInFirstOrder)
{
  SYCO_NoDuplicatesGrowingArray<KC_String> locList(2, 1);
  struct Case
  {
    const char* myName;
    bool myAdded;
  } const locCases[] = {{"house", true}, {"barn", true}, {"house", false}, {"House", true},
                        {"barn", false}, {"", true},    {"", false},      {"house ", true}};
  for (const Case& locCase : locCases)
    EXPECT_EQ(locList.Add(KC_String(locCase.myName)), locCase.myAdded) << '"' << locCase.myName << '"';
  ASSERT_EQ(locList.Count(), 5);
  const char* const locExpected[] = {"house", "barn", "House", "", "house "};
  for (int i = 0; i < 5; ++i)
    EXPECT_STREQ(locList[i].GetString(), locExpected[i]);
  EXPECT_TRUE(locList.Contains(KC_String("House")));
  EXPECT_FALSE(locList.Contains(KC_String("HOUSE")));
}
