// A deployable as a world object: its health, its place and shape from the
// type, and its model, which it owns.
#include "zavp_deployable.h"

#include "kc_matrix33.h"
#include "syp_deployablecontainer.h"
#include "sy3d_rep.h"
#include "zavo_deployabletype.h"
#include "zavp_gameobjectcontainer.h"
#include "zavp_clientunitfixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace
{
  const char* const locMiner =
    "\tUnitType miner\n\t{\n\t\tmyType INFANTRY\n\t\tmyHealth 30\n\t\tmyRadius 1\n"
    "\t\tmyExperienceLevels\n\t\t{\n\t\t\tExperienceLevel l0\n\t\t\t{\n\t\t\t\tmyExperienceLimit 10\n\t\t\t}\n\t\t}\n"
    "\t\tmyParasites\n\t\t{\n"
    "\t\t\tSpecialAbility special\n\t\t\t{\n\t\t\t\tmySpecialAbilities\n\t\t\t\t{\n"
    "\t\t\t\t\tSupportAbility mine\n\t\t\t\t\t{\n\t\t\t\t\t\tmyDeployable\n\t\t\t\t\t\t{\n"
    "\t\t\t\t\t\t\tmyHealth 35\n\t\t\t\t\t\t\tmyRadius 1.5\n\t\t\t\t\t\t\tmyModelFile mine.krb\n"
    "\t\t\t\t\t\t}\n\t\t\t\t\t}\n\t\t\t\t}\n\t\t\t}\n\t\t}\n\t}\n";

  // A model that counts its deletion.
  struct CountedRep : SY3D_Rep
  {
    ~CountedRep() override { ++ourDeleted; }
    static inline int ourDeleted = 0;
  };

  struct VisualCall
  {
    std::string myFile;
    KC_Vector3f myPosition;
    KC_Matrix33 myOrientation;
  };

  class ZAVP_DeployableTest : public ::testing::Test
  {
  protected:
    void SetUp() override
    {
      ZAVP_ClientUnitFixture::Extras locExtras;
      locExtras.myTypes = locMiner;
      myFixture = std::make_unique<ZAVP_ClientUnitFixture>(locExtras);
      ASSERT_TRUE(myFixture->IsReady());
      ASSERT_TRUE(myTypes.Build(*myFixture->myTypes));
      ASSERT_GE(myTypes.GetCount(), 1);
      myType = myTypes.GetType(0);
      ourCalls.clear();
      ourAnswerFlag = true;
      CountedRep::ourDeleted = 0;
    }
    void TearDown() override { ZAVP_Deployable::ourCreateVisual = nullptr; }

    static SY3D_Rep* RecordVisual(const char* aFile, const KC_Vector3f& aPosition, const KC_Matrix33& anOrientation)
    {
      ourCalls.push_back({aFile ? aFile : "", aPosition, anOrientation});
      return ourAnswerFlag ? new CountedRep() : nullptr;
    }

    std::unique_ptr<ZAVP_ClientUnitFixture> myFixture;
    ZAVO_DeployableTypeList myTypes;
    const ZAVO_DeployableType* myType = nullptr;
    static inline std::vector<VisualCall> ourCalls;
    static inline bool ourAnswerFlag = true;
  };
}

// Health goes down by the amount; exactly the remaining health, or more,
// ends the deployable.
TEST_F(ZAVP_DeployableTest, TakingExactlyItsHealthReturnsFalse)
{
  struct Case
  {
    int myAmount;
    bool myAlive;
    int myHealth;
  };
  const Case locCases[] = {{0, true, 35}, {34, true, 1}, {35, false, 0}, {36, false, -1}};
  for (const Case& c : locCases)
  {
    std::unique_ptr<ZAVP_Deployable> d(ZAVP_Deployable::Create(7, myType, KC_Vector3f(), 0.0f, 35, nullptr));
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->TakeDamage(c.myAmount), c.myAlive) << c.myAmount;
    EXPECT_EQ(d->GetHealth(), c.myHealth) << c.myAmount;
  }
  // Two steps that add up to the health.
  std::unique_ptr<ZAVP_Deployable> d(ZAVP_Deployable::Create(7, myType, KC_Vector3f(), 0.0f, 35, nullptr));
  EXPECT_TRUE(d->TakeDamage(20));
  EXPECT_FALSE(d->TakeDamage(15));
}

// The model is made from the type's file at the position with the heading's
// orientation (pitch and bank 0), and the collision sphere of the type's
// radius stands at the position with the same orientation.
TEST_F(ZAVP_DeployableTest, TheModelAndTheShapeStandAtThePlaceWithTheHeading)
{
  ZAVP_Deployable::ourCreateVisual = &RecordVisual;
  const float h = 0.5f;
  const KC_Vector3f locAt(10.0f, 2.0f, 20.0f);
  std::unique_ptr<ZAVP_Deployable> d(ZAVP_Deployable::Create(7, myType, locAt, h, 35, nullptr));
  ASSERT_NE(d, nullptr);
  ASSERT_EQ(ourCalls.size(), 1u);
  EXPECT_EQ(ourCalls[0].myFile, "mine.krb");
  EXPECT_FLOAT_EQ(ourCalls[0].myPosition.z, 20.0f);
  EXPECT_NE(d->GetVisual(), nullptr);
  // The rows right, up, forward of heading h with pitch and bank 0.
  const float locRows[3][3] = {
    {std::cos(h), 0.0f, -std::sin(h)}, {0.0f, 1.0f, 0.0f}, {std::sin(h), 0.0f, std::cos(h)}};
  const KC_Matrix33& o = d->GetCollisionObject().GetOrientation();
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c)
    {
      EXPECT_NEAR(o(r, c), locRows[r][c], 1e-6f) << r << " " << c;
      EXPECT_NEAR(ourCalls[0].myOrientation(r, c), locRows[r][c], 1e-6f) << r << " " << c;
    }
  EXPECT_FLOAT_EQ(d->GetPosition()->x, 10.0f);
  EXPECT_FLOAT_EQ(d->GetCollisionRadius(), 1.5f);
  // Vertical lines 1.4 from the centre meet the sphere, 1.6 away they miss.
  KC_Vector3f locPoint, locNormal;
  for (float locOffset : {0.0f, 1.4f, -1.4f, 1.6f, -1.6f})
  {
    const KC_Vector3f locFrom(10.0f + locOffset, 12.0f, 20.0f), locTo(10.0f + locOffset, -8.0f, 20.0f);
    EXPECT_EQ(d->IntersectLine(locFrom, locTo, locPoint, locNormal), std::fabs(locOffset) < 1.5f) << locOffset;
  }
  d.reset();
  EXPECT_EQ(CountedRep::ourDeleted, 1);
}

// A model that cannot be made gives no deployable, and the list refuses it.
TEST_F(ZAVP_DeployableTest, NoModelNoDeployable)
{
  ZAVP_Deployable::ourCreateVisual = &RecordVisual;
  ourAnswerFlag = false;
  EXPECT_EQ(ZAVP_Deployable::Create(7, myType, KC_Vector3f(), 0.0f, 35, nullptr), nullptr);
  EXPECT_EQ(ourCalls.size(), 1u);
  SYP_DeployableContainer c(&myTypes, nullptr);
  EXPECT_FALSE(c.OnDeployableCreated(7, nullptr, myType->GetId(), KC_Vector3f(), 0.0f, 35));
  EXPECT_EQ(c.Count(), 0);
  // With a model the list keeps it and deletes the model with it.
  ourAnswerFlag = true;
  {
    SYP_DeployableContainer locList(&myTypes, nullptr);
    ASSERT_TRUE(locList.OnDeployableCreated(7, nullptr, myType->GetId(), KC_Vector3f(), 0.0f, 35));
    locList.OnDeployableDamaged(7, 35);
    EXPECT_EQ(locList.Count(), 0);
    EXPECT_EQ(CountedRep::ourDeleted, 1);
  }
  EXPECT_EQ(CountedRep::ourDeleted, 1);
}

// The list puts its deployables where the shots look and takes them out when
// they go, by damage or with the list.
TEST_F(ZAVP_DeployableTest, ShotsMeetTheListsDeployablesWhileTheyStand)
{
  ZAVP_Deployable::ourCreateVisual = &RecordVisual;
  ZAVP_GameObjectContainer locObjects;
  auto locHit = [&locObjects](float anX) {
    KC_Vector3f locPoint, locNormal;
    ZAVP_GameObject* locObject = nullptr;
    uint32_t locMaterial = 0;
    const bool locFound = locObjects.FindClosestHit(KC_Vector3f(anX, 10.0f, 20.0f), KC_Vector3f(anX, -10.0f, 20.0f),
                                                    locPoint, locNormal, locObject, locMaterial, 0, nullptr);
    return locFound ? locObject : nullptr;
  };
  {
    SYP_DeployableContainer c(&myTypes, nullptr);
    c.SetGameObjects(&locObjects);
    ASSERT_TRUE(c.OnDeployableCreated(7, nullptr, myType->GetId(), KC_Vector3f(100, 0, 20), 0.0f, 35));
    ASSERT_TRUE(c.OnDeployableCreated(8, nullptr, myType->GetId(), KC_Vector3f(200, 0, 20), 0.0f, 35));
    ZAVP_Deployable* locFirst = c.Get(0);
    EXPECT_EQ(locHit(100.0f), locFirst);
    EXPECT_EQ(locHit(200.0f), c.Get(1));
    EXPECT_EQ(locHit(150.0f), nullptr);
    c.OnDeployableDamaged(7, 35);
    EXPECT_EQ(locHit(100.0f), nullptr);
    ASSERT_NE(locHit(200.0f), nullptr);
  }
  // The list's end took the other one out too.
  EXPECT_EQ(locHit(200.0f), nullptr);
}
