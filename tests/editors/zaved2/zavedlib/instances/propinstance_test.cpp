// The rules of props that need no model: placeholder types of missing types,
// hurt states of the health lost, the type a placeholder replaced, and the
// slot footprint that switches a prop to its alternative type at save; with
// the model rules of every model instance (trees, allowed folders, arrows).
#include "propinstance.h"

#include "kc_growingarray.h"
#include "syco_slotfile.h"
#include "zav_testutil.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>

TEST(PropInstanceRules, PlaceholderTypesOfMissingTypes)
{
  const struct
  {
    int myNumber;
    const char* myType;
  } locCases[] = {
    {1, "missing_model_01"},   // the first missing type of a map
    {9, "missing_model_09"},
    {10, "missing_model_10"},  // the tenth
    {20, "missing_model_20"},  // the last numbered one
    {-1, "missing_model_x"},   // the twenty-first and later
  };
  for (const auto& c : locCases)
    EXPECT_STREQ(PropInstance::PlaceholderTypeName(c.myNumber), c.myType) << c.myNumber;
  EXPECT_STREQ(PropInstance::TypeFromInstanceName("barn_big__7"), "barn_big");
  EXPECT_STREQ(PropInstance::TypeFromInstanceName("barn__big__7"), "barn");
  EXPECT_STREQ(PropInstance::TypeFromInstanceName("plain"), "plain");
}

TEST(PropInstanceRules, HurtStatesOfTheHealthLost)
{
  const struct
  {
    float myLost;
    const char* myState;
  } locCases[] = {
    {0.5f, "HUR1"}, {0.7f, "HUR2"}, {1.0f, "HUR3"}, {-0.2f, "STND"},  // the usual four
    {0.0f, "STND"}, {0.33f, "STND"},                                  // up to a third lost is intact
    {0.34f, "HUR1"}, {0.67f, "HUR2"}, {2.0f, "HUR3"},                 // more than all is all
  };
  for (const auto& c : locCases)
    EXPECT_STREQ(PropInstance::HurtStateForHealthLost(c.myLost), c.myState) << c.myLost;
  // What a state writes reads back as that state.
  for (const char* locState : {"STND", "HUR1", "HUR2", "HUR3"})
    EXPECT_STREQ(PropInstance::HurtStateForHealthLost(PropInstance::HealthLostForHurtState(locState)), locState);
  EXPECT_FLOAT_EQ(PropInstance::HealthLostForHurtState("HUR1"), 0.35f);
  EXPECT_FLOAT_EQ(PropInstance::HealthLostForHurtState("HUR2"), 0.68f);
  EXPECT_LT(PropInstance::HealthLostForHurtState("DEAD"), 0.0f);
}

TEST(PropInstanceRules, SlotEntriesOutsideThePlayableAreaNeedTheAlternativeType)
{
  ZavTempDir locDir;
  const std::string locPath = locDir.Path() + "/house.txt";
  // One object slot 10 units along the prop's x, one door (doors do not count).
  std::ofstream(locPath) << "AddNullObject Slot1\r\nKey 10 0 0\r\nKey 0 0 0\r\nKey 0 0 0\r\n"
                            "Key 0 0 0\r\nKey 0 0 0\r\nKey 0 0 0\r\n"
                            "AddNullObject Door\r\nKey 500 0 0\r\nKey 0 0 0\r\nKey 0 0 0\r\n"
                            "Key 0 0 0\r\nKey 0 0 0\r\nKey 0 0 0\r\n";
  std::unique_ptr<SYCO_SlotFile> locSlots(SYCO_SlotFile::Create(locPath.c_str()));
  ASSERT_NE(locSlots, nullptr);
  ASSERT_EQ(locSlots->GetNumObjects(), 1);
  const float locMin[2] = {100.0f, 200.0f};
  const float locMax[2] = {1400.0f, 1300.0f};
  const struct
  {
    KC_Vector3f myPosition;
    float myHeading;
    bool myFits;
  } locCases[] = {
    {KC_Vector3f(700, 0, 700), 0.0f, true},          // well inside
    {KC_Vector3f(1391, 0, 700), 0.0f, false},        // the slot lands one unit beyond max x
    {KC_Vector3f(1390, 0, 700), 0.0f, true},         // on the bound counts as inside
    {KC_Vector3f(1391, 0, 700), 3.1415927f, true},   // turned half round the slot points inwards
    {KC_Vector3f(700, 0, 201), 1.5707964f, false},   // a quarter turn puts it one unit below min z
    {KC_Vector3f(700, 0, 1291), -1.5707964f, false}, // the other way one unit beyond max z
  };
  for (const auto& c : locCases)
    EXPECT_EQ(PropInstance::SlotPointsFit(*locSlots, c.myPosition, c.myHeading, locMin, locMax), c.myFits)
      << c.myPosition.x << ", " << c.myPosition.z << " at " << c.myHeading;
}

TEST(ModelInstanceRules, TreesFoldersAndArrows)
{
  EXPECT_TRUE(ModelInstance::IsSpeedTreeModel("trees/oak.spt"));
  EXPECT_FALSE(ModelInstance::IsSpeedTreeModel("props/house.krb"));
  EXPECT_FALSE(ModelInstance::IsSpeedTreeModel("pt"));
  KC_GrowingArray<KC_String> locAllowed(2, 2), locDummies(2, 2);
  locAllowed.Add(KC_String("models/props"));
  locDummies.Add(KC_String("props/dummy"));
  const struct
  {
    const char* myModel;
    int myAllowance;
    const char* myArrow;
  } locCases[] = {
    {"models/props/house.krb", 0, nullptr},                              // allowed: no arrow
    {"MODELS/Props/house.krb", 0, nullptr},                              // in any case
    {"props/dummy/box.krb", 1, "props/dummy/dummyArrow/arrow_yellow.krb"}, // a dummy: yellow
    {"elsewhere/house.krb", 2, "props/dummy/dummyArrow/arrow.krb"},      // neither: plain
  };
  for (const auto& c : locCases)
  {
    const int locAllowance = ModelInstance::GetModelAllowance(c.myModel, locAllowed, locDummies);
    EXPECT_EQ(locAllowance, c.myAllowance) << c.myModel;
    const char* locArrow = ModelInstance::GetStatusArrowModel(locAllowance);
    EXPECT_STREQ(locArrow ? locArrow : "", c.myArrow ? c.myArrow : "") << c.myModel;
  }
}
