// The instance editor's rows of a compiled Velm instance: members with
// members of their own as groups over their rows, an enumeration's legal
// values as choices, "TRUE"/"FALSE" as flags, the rest as text; changed rows
// go back to their members, a value the enumeration refuses keeps the old
// one and is reported.
#include "zavedvelmeditor.h"

#include "../controls/velmfixture.h"

#include <gtest/gtest.h>

namespace
{
  const char* const locTypes = R"(TYPE Quality
{
	low
	medium
	high
}

CLASS Fog
{
	DECIMAL myDensity 0.0
	TEXT myVisibleFlag "FALSE"
}

CLASS Environment
{
	TEXT myTitle <empty>
	Quality myQuality
	Fog myFog
	NUMBER myCount 0
}
)";

  const char* const locData = R"(Environment myEnvironment
{
	myTitle Dusk
	myQuality medium
	myFog
	{
		myDensity 0.5
		myVisibleFlag "TRUE"
	}
	myCount 7
}
)";
}

TEST(ZavedVelmEditor, RowsFollowTheMembersAndChangedRowsGoBack)
{
  VelmFixture locVelm;
  ASSERT_TRUE(locVelm.Compile(locTypes, locData));
  VelmType* locEnvironment = locVelm.Find("myEnvironment");
  ASSERT_TRUE(locEnvironment);

  std::vector<UI_PropertyRow> locRows = ZavedVelmEditor::MakeRows(locEnvironment, locVelm.myTypes);
  struct Expected
  {
    const char* myName;
    const char* myValue;
    int myKind;
    int myParent;
  };
  const Expected locExpected[] = {
    {"myTitle", "Dusk", UI_PROPERTY_TEXT, -1},   {"myQuality", "medium", UI_PROPERTY_CHOICE, -1},
    {"myFog", "", UI_PROPERTY_GROUP, -1},        {"myDensity", "0.5", UI_PROPERTY_TEXT, 2},
    {"myVisibleFlag", "TRUE", UI_PROPERTY_FLAG, 2}, {"myCount", "7", UI_PROPERTY_TEXT, -1},
  };
  ASSERT_EQ(std::size(locExpected), locRows.size());
  for (size_t i = 0; i < locRows.size(); ++i)
  {
    SCOPED_TRACE(locExpected[i].myName);
    EXPECT_EQ(locExpected[i].myName, locRows[i].myName);
    EXPECT_EQ(locExpected[i].myValue, locRows[i].myValue);
    EXPECT_EQ(locExpected[i].myKind, locRows[i].myKind);
    EXPECT_EQ(locExpected[i].myParent, locRows[i].myParent);
  }
  EXPECT_EQ((std::vector<std::string>{"low", "medium", "high"}), locRows[1].myChoices);

  // Changed rows are assigned; the rest keep their members as they were.
  locRows[1].myValue = "high";
  locRows[4].myValue = "FALSE";
  locRows[5].myValue = "12";
  EXPECT_EQ(ZavedVelmEditor::EDIT_APPLIED, ZavedVelmEditor::ApplyRows(locEnvironment, locVelm.myTypes, locRows));
  EXPECT_STREQ("high", locEnvironment->FindMember("myQuality")->GetValue());
  EXPECT_STREQ("FALSE", locEnvironment->FindMember("myFog")->FindMember("myVisibleFlag")->GetValue());
  EXPECT_STREQ("12", locEnvironment->FindMember("myCount")->GetValue());
  EXPECT_STREQ("Dusk", locEnvironment->FindMember("myTitle")->GetValue());

  // A value the enumeration does not have: refused, the old one kept, the
  // other change applied.
  locRows = ZavedVelmEditor::MakeRows(locEnvironment, locVelm.myTypes);
  locRows[1].myValue = "ultra";
  locRows[0].myValue = "Dawn";
  EXPECT_EQ(ZavedVelmEditor::EDIT_REFUSED, ZavedVelmEditor::ApplyRows(locEnvironment, locVelm.myTypes, locRows));
  EXPECT_STREQ("high", locEnvironment->FindMember("myQuality")->GetValue());
  EXPECT_STREQ("Dawn", locEnvironment->FindMember("myTitle")->GetValue());
  // Rows of another instance's shape are refused as a whole.
  locRows.pop_back();
  locRows[0].myValue = "Noon";
  EXPECT_EQ(ZavedVelmEditor::EDIT_REFUSED, ZavedVelmEditor::ApplyRows(locEnvironment, locVelm.myTypes, locRows));
  EXPECT_STREQ("Dawn", locEnvironment->FindMember("myTitle")->GetValue());
}
