// The client unit: health changes (voices, blinks, knock-backs, detached post
// effects), experience, the damage blink, freezing, frames, queued orders,
// exclusion, the per-frame step (spawn blinking, drop models, anti-air
// threats, debug timers, attached sounds) and units with their queued orders
// through a save and back. The unit types come from a compiled document;
// movers, shooters and parasites are recording stand-ins.
#include "syp_unit.h"

#include "kc_misc.h"
#include "kc_stringutils.h"
#include "kf_file.h"
#include "ki_time.h"
#include "ks2_sound.h"
#include "sy3d_rep.h"
#include "syco_directory.h"
#include "syco_map.h"
#include "syco_persistencemanager.h"
#include "syco_playerinfo.h"
#include "syco_unittype.h"
#include "syco_unittypeset.h"
#include "sycotest.h"
#include "syp_activitygrid.h"
#include "syp_container.h"
#include "syp_effectcontainer.h"
#include "syp_hitservices.h"
#include "syp_mover.h"
#include "syp_multipleshooter.h"
#include "syp_uihandler.h"
#include "syp_unitservices.h"
#include "syp_visualrep.h"
#include "za3d_watertrail.h"
#include "zav_testutil.h"
#include "zavo_collisionobject.h"
#include "zavo_globalunitvalues.h"
#include "zavo_state.h"
#include "zavo_statemanager.h"
#include "zavp_animationtable.h"
#include "zavp_root.h"
#include "zavp_unitfeedbackmanager.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace
{
  // Builds the list of experience thresholds, one entry for each limit, named l0, l1 and so on.
  // The limits are written in the order given; the types below pass them rising.
  std::string Levels(const std::vector<int>& someLimits)
  {
    std::string locText = "\t\tmyExperienceLevels\n\t\t{\n";
    for (size_t i = 0; i < someLimits.size(); ++i)
      locText += "\t\t\tExperienceLevel l" + std::to_string(i) + "\n\t\t\t{\n\t\t\t\tmyExperienceLimit " +
                 std::to_string(someLimits[i]) + "\n\t\t\t}\n";
    return locText + "\t\t}\n";
  }

  // Wraps the given members in one complete unit type with a single role cost, an empty black list
  // and a water trail of width 2, the width the trail test calculates with. someMembers and
  // someParasites are pasted in as they are, so they must be whole lines with their own tabs and
  // line ends.
  std::string Type(const std::string& aName, const std::string& someMembers, const std::vector<int>& someLimits,
                   const std::string& someParasites = "")
  {
    return "\tUnitType " + aName + "\n\t{\n" + someMembers +
           "\t\tmyRoleCosts\n\t\t{\n\t\t\tRoleCost general\n\t\t\t{\n\t\t\t\tmyRole GENERAL\n\t\t\t\tmyPrice 300\n"
           "\t\t\t\tmyPriceType REBATE_UNIQUE\n\t\t\t}\n\t\t}\n\t\tmyRoleBlackList\n\t\t{\n\t\t}\n" +
           Levels(someLimits) + "\t\tmyRep\n\t\t{\n\t\t\tmyWaterTrailWidth 2\n\t\t}\n\t\tmyParasites\n\t\t{\n" +
           someParasites + "\t\t}\n\t}\n";
  }

  // Each type serves certain tests: "tank" has three thresholds, "big" has enough health to reach
  // the knock-back limit, "rookie" starts from a threshold of 0, "flak" and "heli" are the two
  // sides of the anti-air step, and "rifleman" alone carries parasite entries, which make it
  // transportable.
  std::string Document()
  {
    return "INCLUDE types/unittypes.velmtype\nUnitTypeList UnitTypes\n{\n" +
           Type("tank", "\t\tmyTeam US\n\t\tmyType HEAVYARMOR\n\t\tmyHealth 100\n\t\tmyRadius 4\n", {100, 200, 300}) +
           Type("big", "\t\tmyTeam US\n\t\tmyType HEAVYARMOR\n\t\tmyHealth 500\n\t\tmyRadius 6\n", {100}) +
           Type("rookie", "\t\tmyTeam US\n\t\tmyType INFANTRY\n\t\tmyHealth 100\n\t\tmyRadius 1\n", {0, 10}) +
           Type("flak",
                "\t\tmyTeam US\n\t\tmyType GROUND\n\t\tmyCombinedType ANTIAIR\n\t\tmyHealth 100\n\t\tmyRadius 3\n",
                {100}) +
           Type("heli", "\t\tmyTeam USSR\n\t\tmyType AIR\n\t\tmyHealth 100\n\t\tmyRadius 5\n", {100}) +
           Type("rifleman", "\t\tmyTeam US\n\t\tmyType INFANTRY\n\t\tmyHealth 50\n\t\tmyRadius 1\n", {100},
                "\t\t\tContainable ride\n\t\t\t{\n\t\t\t\tmyContainableType 2\n\t\t\t}\n"
                "\t\t\tSeer eyes\n\t\t\t{\n\t\t\t\tmyViewRange 80\n\t\t\t\tmyPerceptionRange 120\n"
                "\t\t\t\tmyEyeHeight 1.7\n\t\t\t}\n\t\t\tResident home\n\t\t\t{\n\t\t\t}\n") +
           "}\n";
  }

  // Walking, running (hurried, crouched) and one state without an animation
  // of its own, which keeps the unit's.
  std::string StateDocument()
  {
    // The tests look states up by myName, such as "Walk", not by the record name "walk". Run
    // differs from Walk in both speed and pose; Dive is the one with a duration, 2 seconds, and a
    // return time of 0.5.
    return "INCLUDE types/states.velmtype\n"
           "State walk\n{\n\tmyName Walk\n\tmyModifiers\n\t{\n"
           "\t\tStateModifier_Animation pose\n\t\t{\n\t\t\tmyAnimationState NORMAL\n\t\t}\n\t}\n}\n"
           "State run\n{\n\tmyName Run\n\tmyModifiers\n\t{\n"
           "\t\tStateModifier_Movement speed\n\t\t{\n\t\t\tmyMovementSpeedMultiplier 1.5\n\t\t}\n"
           "\t\tStateModifier_Animation pose\n\t\t{\n\t\t\tmyAnimationState CROUCH\n\t\t}\n\t}\n}\n"
           "State keep\n{\n\tmyName Keep\n}\n"
           "State dive\n{\n\tmyName Dive\n\tmyDuration 2\n\tmyReturnTransitionTime 0.5\n}\n";
  }

  // States are keyed by the Adler-32 hash of their name. A missing manager gives null here, so
  // callers assert on the result before using it.
  ZAVO_State* StateNamed(const char* aName)
  {
    return ZAVO_StateManager::GetInstance() ? ZAVO_StateManager::GetInstance()->GetState(KC_Adler32Hash(aName))
                                            : nullptr;
  }

  class RecordingMover : public SYP_Mover
  {
  public:
    explicit RecordingMover(SYP_Unit* aUnit) : SYP_Mover(aUnit) {}
    // The knock-back is written down and not passed to the base class, so a push does not move the
    // unit in these tests.
    void Push(const KC_Vector3f& aDirection, float aStrength) override { myPushes.push_back({aDirection, aStrength}); }
    struct PushRecord
    {
      KC_Vector3f myDirection;
      float myStrength;
    };
    std::vector<PushRecord> myPushes;
  };

  // Answers a fixed range, which the anti-air step takes as its search radius, without needing a
  // real weapon.
  class RangeShooter : public SYP_MultipleShooter
  {
  public:
    RangeShooter(SYP_Unit* aUnit, float aRange) : SYP_MultipleShooter(aUnit), myRange(aRange) {}
    float GetRange() const override { return myRange; }
    float myRange;
  };

  // Shows what the unit does with its parasites: it counts updates, keeps each delay it is given
  // and, when it has a log, notes reloads there. The log belongs to the test and may be null.
  class TimerParasite : public SYP_UnitParasite
  {
  public:
    TimerParasite(SYP_Unit* aUnit, std::vector<std::string>* aLog) : SYP_UnitParasite(aUnit), myLog(aLog) {}
    bool Update() override
    {
      ++myNumUpdates;
      return true;
    }
    // The delay is added to a timer that starts at 10, so a freeze of 5 seconds leaves 15.
    void DelayTimers(float aDelay) override
    {
      myDelays.push_back(aDelay);
      myTimer += aDelay;
    }
    // The answer is false on purpose of the reload test: the unit must report true all the same
    // and go on to the next parasite.
    bool Reload() override
    {
      if (myLog)
        myLog->push_back("reload");
      return false;
    }
    std::vector<std::string>* myLog;
    std::vector<float> myDelays;
    float myTimer = 10.0f;
    int myNumUpdates = 0;
  };

  // Keeps voices and damage notes apart, because a unit of another player is noted without being
  // voiced. Attack notes are not overridden and are counted by the base class.
  class RecordingFeedback : public ZAVP_UnitFeedbackManager
  {
  public:
    bool PlayUnderAttack(const SYP_Unit* aUnit, int anAttackerType) override
    {
      myVoices.push_back({aUnit, anAttackerType});
      return true;
    }
    void NoteDamage(const SYP_Unit* aUnit) override { myDamageNotes.push_back(aUnit); }
    std::vector<std::pair<const SYP_Unit*, int>> myVoices;
    std::vector<const SYP_Unit*> myDamageNotes;
  };

  // A unit whose post effects a test can attach.
  class TestUnit : public SYP_Unit
  {
  public:
    using SYP_Unit::SYP_Unit;
    // Ties both ends together: the effect knows its owner and the unit lists the effect. When the
    // unit dies, the owner is what gets cleared. The effect belongs to the test and has to outlive
    // the unit.
    void AttachPostEffect(SYP_Explosion* anExplosion)
    {
      anExplosion->myOwner = this;
      myPostEffects.Add(anExplosion);
    }
  };

  // The relations the drop-model step asks about: (kind, first, second).
  struct Relation
  {
    int myKind;
    const SYP_Unit* myFirst;
    const SYP_Unit* mySecond;
  };
  // These lists are globals because the service hooks that read them are plain functions without a
  // place for the fixture. SetUp empties them before each test.
  std::vector<Relation> ourRelations;
  std::vector<SYP_Unit*> ourUnitsInRange;
  std::vector<const SYP_Unit*> ourSelected;

  // A null first or second in the question matches anything. A null in the stored relation does
  // not: {DROP, null, u} answers a question about u as second, but not one that names a first
  // unit.
  bool locRelationExists(const SYP_UnitRelation*, int aKind, const SYP_Unit* aFirst, const SYP_Unit* aSecond)
  {
    for (const Relation& locRelation : ourRelations)
      if (locRelation.myKind == aKind && (!aFirst || locRelation.myFirst == aFirst) &&
          (!aSecond || locRelation.mySecond == aSecond))
        return true;
    return false;
  }

  // Returns the other end of the first match: the second unit when aFirst is given, otherwise the
  // first. With {TRANSPORT, truck, rifleman} stored, asking with the rifleman as second gives the
  // truck.
  SYP_Unit* locGetRelated(const SYP_UnitRelation*, int aKind, const SYP_Unit* aFirst, const SYP_Unit* aSecond)
  {
    for (const Relation& locRelation : ourRelations)
      if (locRelation.myKind == aKind && (!aFirst || locRelation.myFirst == aFirst) &&
          (!aSecond || locRelation.mySecond == aSecond))
        return const_cast<SYP_Unit*>(aFirst ? locRelation.mySecond : locRelation.myFirst);
    return nullptr;
  }

  // A transport whose occupants can be set to be seen or not, which decides whether a carried unit
  // is excluded.
  class OpenContainer : public SYP_Container
  {
  public:
    OpenContainer(SYP_Unit* aUnit, bool aShowsFlag) : SYP_Container(aUnit), myShowsFlag(aShowsFlag) {}
    bool ShowsOccupants() const override { return myShowsFlag; }
    bool myShowsFlag;
  };

  ZAVP_GameObject* ourBuildingObject = nullptr;
  // Only building 8 has an object, so a test that needs one has to put its unit in building 8.
  ZAVP_GameObject* locBuildingObject(int anId) { return anId == 8 ? ourBuildingObject : nullptr; }

  // The centre is ignored: the units of the list count as near wherever they stand.
  void locUnitsInRadius(float, float, float aRadius, KC_GrowingArray<SYP_Unit*>& anOut)
  {
    // Only a range the AA unit actually has brings the units in.
    if (aRadius > 0.0f)
      for (SYP_Unit* locUnit : ourUnitsInRange)
        anOut.Add(locUnit);
  }

  bool locIsSelected(const SYP_Unit* aUnit)
  {
    for (const SYP_Unit* locUnit : ourSelected)
      if (locUnit == aUnit)
        return true;
    return false;
  }

  // The compiled types and states are made once for the whole suite, while the clock, the service
  // hooks, the grid and the units are set up anew for each test. The units made by Make are
  // deleted in TearDown; a test that deletes one itself must call Forget first, or it would be
  // deleted twice.
  class SypUnitTest : public ::testing::Test
  {
  protected:
    static void SetUpTestSuite()
    {
      ourDir = new ZavTempDir();
      sycotest::CopyTypes(ourDir->Path());
      // The client reads parasite entries the shared schema leaves out.
      const std::string locSchemaPath = ourDir->File("types/unittypes.velmtype");
      std::string locSchema = sycotest::ReadFile(locSchemaPath);
      // The text is searched for exactly, so a change in how the shared schema writes this list
      // stops the suite here.
      const std::string locList = "SCRIPTCLASS ParasiteList\n{\n";
      const size_t locAt = locSchema.find(locList);
      ASSERT_NE(locAt, std::string::npos);
      // The later position is filled first. Inserting the classes at locAt first would push the
      // list head along, and this offset would no longer point behind it.
      locSchema.insert(locAt + locList.size(), "\tContainable\n\tSeer\n\tResident\n\tLandable\n");
      // The classes go in front of the list, so that each is declared before the list names it.
      locSchema.insert(locAt, "CLASS Containable\n{\n\tNUMBER myContainableType 0\n}\nCLASS Seer\n{\n"
                              "\tDECIMAL myViewRange 0\n\tDECIMAL myPerceptionRange 0\n\tDECIMAL myEyeHeight 0\n}\n"
                              "CLASS Resident\n{\n\tNUMBER myValue 0\n}\nCLASS Landable\n{\n\tNUMBER myValue 0\n}\n");
      sycotest::WriteFile(locSchemaPath, locSchema);
      ourFolder = new sycotest::WorkingFolder(ourDir->Path());
      const std::string locGameData = sycotest::MakeGameData(ourDir->Path(), "");
      ASSERT_FALSE(locGameData.empty());
      ASSERT_NE(SYCO_Directory::Create(locGameData.c_str()), nullptr);
      const std::string locValues = sycotest::CompileText(
        ourDir->Path(), "globals",
        "INCLUDE types/unittypes.velmtype\nGlobalUnitValuesRecord GlobalUnitValues\n{\n"
        "\tGLOBAL_UnitHealthMultiplier 1\n}\n");
      // The multiplier of 1 keeps the health values as they are written in the document. The type
      // set takes the values, so they are made first and deleted after it.
      ourValues = ZAVO_GlobalUnitValues::Create(locValues.c_str());
      ASSERT_NE(ourValues, nullptr);
      const std::string locPath = sycotest::CompileText(ourDir->Path(), "units", Document());
      ASSERT_FALSE(locPath.empty());
      ourTypes = new SYCO_UnitTypeSet(nullptr, 42, ourValues);
      ASSERT_TRUE(ourTypes->InitFromFile(locPath.c_str()));
      const std::string locStates = sycotest::CompileText(ourDir->Path(), "states", StateDocument());
      ASSERT_FALSE(locStates.empty());
      ASSERT_TRUE(ZAVO_StateManager::Create(locStates.c_str()));
    }

    // Roughly the set-up backwards: the types go before the values they were built with, and the
    // working folder is left before its directory is removed.
    static void TearDownTestSuite()
    {
      ZAVO_StateManager::Destroy();
      delete ourTypes;
      ourTypes = nullptr;
      delete ourValues;
      ourValues = nullptr;
      SYCO_Directory::Destroy();
      delete ourFolder;
      ourFolder = nullptr;
      delete ourDir;
      ourDir = nullptr;
    }

    void SetUp() override
    {
      // A suite set-up that stopped early leaves ourTypes null; the test ends here instead of in
      // TypeNamed.
      ASSERT_NE(ourTypes, nullptr);
      myOldElapsedTime = KI_Time::ourElapsedTime;
      // The clock stands still unless a test moves it. Expected times are offsets from 100: the
      // stagger time of 103, the grid stamp of 105, the notice time of 130.
      KI_Time::ourCurrentTime = 100.0f;
      KI_Time::ourElapsedTime = 0.1f;
      // The reset comes before the hooks are set, since it would wipe them. It also returns
      // switches such as the view range factor to their defaults.
      SYP_UnitServices::Reset();
      myGrid = std::make_unique<SYP_ActivityGrid>(-270.0f, -270.0f, 2076.0f, 48);
      SYP_UnitServices::ourUnitGrid = myGrid.get();
      SYP_UnitServices::ourUnitFeedback = &myFeedback;
      SYP_UnitServices::ourRelationExists = locRelationExists;
      SYP_UnitServices::ourGetRelated = locGetRelated;
      SYP_UnitServices::ourGetBuildingObject = locBuildingObject;
      SYP_UnitServices::ourGetUnitsInRadius = locUnitsInRadius;
      SYP_UnitServices::ourIsSelected = locIsSelected;
      ourRelations.clear();
      ourUnitsInRange.clear();
      ourSelected.clear();
      myLocal.SetTeam(1);
      myOther.SetTeam(2);
    }

    // The units go first, while the hooks, the grid and the effect container they may use are
    // still there; the services are reset after that.
    void TearDown() override
    {
      for (SYP_Unit* locUnit : myUnits)
        delete locUnit;
      myUnits.clear();
      SYP_UnitServices::Reset();
      ZAVP_Root::ourUIHandler = nullptr;
      KI_Time::ourCurrentTime = 0.0f;
      KI_Time::ourElapsedTime = myOldElapsedTime;
      // The blink value is shared by all units, so a test would otherwise pass its last value on
      // to the next one.
      SYP_Unit::ourLastDamageBlink = 1.0f;
    }

    SYCO_UnitType* TypeNamed(const char* aName)
    {
      SYCO_UnitType* locType = ourTypes->GetUnitType(aName);
      EXPECT_NE(locType, nullptr) << aName;
      return locType;
    }

    // A unit of the type at (100, 0, 200) with heading 0.5, owned by the
    // local player, with a model-less visual representation.
    TestUnit* Make(const char* aType, int aHealth, float anExperience = 0.0f, bool aReplacementFlag = false,
                   SYCO_PlayerInfo* anOwner = nullptr, int aTeam = 1, uint16_t anId = 3)
    {
      // The health is taken as given, not from the type. Owner and team are independent: a null
      // owner means the local player, and a unit for the other player needs both myOther and team
      // 2. The collision sphere is handed over and not deleted by the tests.
      TestUnit* locUnit = new TestUnit(
        0, &myEffects, nullptr, nullptr, anOwner ? anOwner : &myLocal, aTeam, anId, TypeNamed(aType),
        KC_Vector3f(100.0f, 0.0f, 200.0f), 0.5f, aHealth, 2, anExperience, nullptr, 0, &myLocal,
        new ZAVO_CollisionObject_Sphere(KC_Vector3f(0.0f, 0.0f, 0.0f), 4.0f, 1), -1, 0, aReplacementFlag);
      EXPECT_TRUE(locUnit->Setup(&myFeedback));
      myUnits.push_back(locUnit);
      return locUnit;
    }

    // Takes the unit off the clean-up list without deleting it. A unit is listed once, so the
    // entry that slides into the gap and is stepped over does not matter.
    void Forget(SYP_Unit* aUnit)
    {
      for (size_t i = 0; i < myUnits.size(); ++i)
        if (myUnits[i] == aUnit)
          myUnits.erase(myUnits.begin() + (long)i);
    }

    static ZavTempDir* ourDir;
    static sycotest::WorkingFolder* ourFolder;
    static ZAVO_GlobalUnitValues* ourValues;
    static SYCO_UnitTypeSet* ourTypes;

    SYCO_PlayerInfo myLocal;
    SYCO_PlayerInfo myOther;
    SYP_EffectContainer myEffects;
    RecordingFeedback myFeedback;
    std::unique_ptr<SYP_ActivityGrid> myGrid;
    // Holds plain pointers: the vector frees nothing by itself, TearDown does.
    std::vector<SYP_Unit*> myUnits;
    float myOldElapsedTime = 0.0f;
  };

  ZavTempDir* SypUnitTest::ourDir = nullptr;
  sycotest::WorkingFolder* SypUnitTest::ourFolder = nullptr;
  ZAVO_GlobalUnitValues* SypUnitTest::ourValues = nullptr;
  SYCO_UnitTypeSet* SypUnitTest::ourTypes = nullptr;

  // The core generator's next RandomFloat01 after seeding: state = state *
  // 214013 + 2531011, output bits 16 to 30, as the mantissa of [1, 2) minus 1.
  float NextRandom01(uint32_t aSeed)
  {
    // For seed 1 the state becomes 214013 + 2531011 = 2745024; shifted down by 16 bits that is 41,
    // and 41 / 32768 is about 0.00125. Unsigned arithmetic wraps around for larger seeds, which is
    // part of the generator.
    const uint32_t locState = aSeed * 214013u + 2531011u;
    const uint32_t locBits = (locState >> 16) & 0x7FFFu;
    return (float)locBits / 32768.0f;
  }
}

TEST_F(SypUnitTest, CreationStoresTheEventAndStartsExcludedAndBlinking)
{
  TestUnit* u = Make("tank", 100, 150.0f);
  EXPECT_EQ(u->GetUnitId(), 3);
  EXPECT_EQ(u->GetTeam(), 1);
  EXPECT_EQ(u->GetCreationTeam(), 1);
  EXPECT_EQ(u->GetHealth(), 100);
  EXPECT_EQ(u->GetFireBehaviour(), 2);
  EXPECT_EQ(*u->GetPosition(), KC_Vector3f(100.0f, 0.0f, 200.0f));
  // A new unit has no history, so the older positions and the move target all start at the place
  // of creation; a first measured speed is then not taken from the origin.
  EXPECT_EQ(u->GetPreviousPosition(), *u->GetPosition());
  EXPECT_EQ(u->GetOlderPosition(), *u->GetPosition());
  EXPECT_EQ(u->GetMoveTarget(), *u->GetPosition());
  EXPECT_FLOAT_EQ(u->GetHeading(), 0.5f);
  // The first frame value starts as the heading, 0.5, while the second starts at 0.
  EXPECT_FLOAT_EQ(u->GetFrameValue1(), 0.5f);
  EXPECT_FLOAT_EQ(u->GetFrameValue2(), 0.0f);
  EXPECT_FLOAT_EQ(u->GetSpawnBlinkTime(), 6.0f);
  EXPECT_FLOAT_EQ(u->GetFrozenTime(), -1.0f);
  EXPECT_EQ(u->GetBuildingId(), -1);
  EXPECT_EQ(u->GetMotionSubMode(), 1);
  EXPECT_FLOAT_EQ(u->GetSpeedModifier(), 1.0f);
  // Three seconds after the creation at 100.
  EXPECT_FLOAT_EQ(u->GetStaggerTime(), 103.0f);
  EXPECT_EQ(u->GetScreenRect(), (KC_Rect{-1.0f, -1.0f, -1.0f, -1.0f}));
  EXPECT_STREQ(u->GetClassName(), "ZAVP_GameObject_Meshed");
  EXPECT_STREQ(static_cast<SYCO_PersistentBase*>(u)->GetTypeName(), "SYP_Unit");
  // Experience 150 lies between the thresholds 100 and 200: level 0.
  EXPECT_EQ(u->GetExperienceLevel(), 0);
  ASSERT_NE(u->GetVisualRep(), nullptr);
  // The visual representation is itself a parasite and sits first in the list, so tests that add
  // their own find them behind it.
  EXPECT_EQ(u->GetParasites()[0], u->GetVisualRep());

  // Excluded until activated; the line tests see nothing meanwhile.
  EXPECT_EQ(u->GetExcludeStack(), 1);
  // The line runs along z at x = 100, right through the unit at z = 200. A miss below therefore
  // comes from the exclusion, the flags or the ignored object, not from the geometry.
  const KC_Vector3f locFrom(100.0f, 0.0f, 150.0f), locTo(100.0f, 0.0f, 250.0f);
  EXPECT_FALSE(u->TestLine(locFrom, locTo, 0u, nullptr));
  u->SetActive(true);
  EXPECT_EQ(u->GetExcludeStack(), 0);
  EXPECT_TRUE(u->GetVisualRep()->IsVisible());
  EXPECT_TRUE(u->TestLine(locFrom, locTo, 0u, nullptr));
  EXPECT_FALSE(u->TestLine(locFrom, locTo, 1u, nullptr));
  // The unit is not hit by a line that names it as the one to ignore.
  EXPECT_FALSE(u->TestLine(locFrom, locTo, 0u, u));
  // Flags bits 1-2 skip the ignored object's team only.
  TestUnit* locFriend = Make("tank", 100, 0.0f, false, nullptr, 1, 4);
  TestUnit* locEnemy = Make("tank", 100, 0.0f, false, &myOther, 2, 5);
  EXPECT_FALSE(u->TestLine(locFrom, locTo, 2u, locFriend));
  EXPECT_TRUE(u->TestLine(locFrom, locTo, 2u, locEnemy));
  EXPECT_TRUE(u->TestLine(locFrom, locTo, 0u, locFriend));

  TestUnit* locReplacement = Make("tank", 100, 0.0f, true, nullptr, 1, 6);
  EXPECT_FLOAT_EQ(locReplacement->GetSpawnBlinkTime(), 0.0f);
}

TEST_F(SypUnitTest, HealthChangesVoiceBlinkPushAndDetachAsTheirSizeSays)
{
  // One table for the effects of a loss, since each has its own limit. The strength of a push is
  // the health lost divided by 100, whatever the type's maximum: 450 lost by "big" would be 4.5
  // and is cut to 4. Direction 3 pushes along the heading itself; the others add their offset to
  // it.
  struct Case
  {
    const char* myType;
    int myFrom;
    int myTo;
    int myDirection;
    bool myVoice;
    float myPush;  // 0: none
    float myAngleOffset;  // added to the heading 0.5
    bool myDetach;
  } const locCases[] = {
    // 5 is not more than 5 % of 100: no voice, no push, but a blink.
    {"tank", 100, 95, 0, false, 0.0f, 0.0f, false},
    {"tank", 100, 94, 0, true, 0.0f, 0.0f, false},
    // 60 lost: the strength 0.6 along the direction of the hit.
    {"tank", 100, 40, 0, true, 0.6f, 3.1415f, false},
    {"tank", 100, 40, 1, true, 0.6f, 1.57075f, false},
    {"tank", 100, 40, 2, true, 0.6f, 4.7122498f, false},
    {"tank", 100, 40, 3, true, 0.6f, 0.0f, false},
    // Exactly 0.4 does not push.
    {"tank", 100, 60, 3, true, 0.0f, 0.0f, false},
    // The strength stops at 4.
    {"big", 500, 50, 3, true, 4.0f, 0.0f, false},
    // Death: post effects detached, no push, no voice.
    {"big", 500, 0, 3, false, 0.0f, 0.0f, true},
  };
  for (const Case& c : locCases)
  {
    SCOPED_TRACE(std::string(c.myType) + " " + std::to_string(c.myFrom) + " -> " + std::to_string(c.myTo) + " dir " +
                 std::to_string(c.myDirection));
    myFeedback.myVoices.clear();
    myFeedback.myDamageNotes.clear();
    // Each case has a fresh unit, deleted at the end of the turn, so no blink or hit flag is
    // carried over.
    TestUnit* u = Make(c.myType, c.myFrom);
    RecordingMover* locMover = new RecordingMover(u);
    u->SetMover(locMover);
    // Declared inside the loop but destroyed after the delete at its end, so the effect outlives a
    // unit that still lists it.
    SYP_Explosion locExplosion;
    u->AttachPostEffect(&locExplosion);
    // The case before left the clock at 102.
    KI_Time::ourCurrentTime = 100.0f;
    u->SetHealth(c.myTo, c.myDirection, true);
    EXPECT_EQ(u->GetHealth(), c.myTo);
    EXPECT_EQ(myFeedback.myVoices.size(), c.myVoice ? 1u : 0u);
    // The damage note follows the same limit as the voice: for a tank of 100, a loss of 5 brings
    // neither and a loss of 6 brings both.
    EXPECT_EQ(myFeedback.myDamageNotes.size(), c.myVoice ? 1u : 0u);
    EXPECT_TRUE(u->WasHit());
    EXPECT_EQ(u->GetLastHitDirection(), c.myDirection);
    // With the last argument true the notice runs for 30 seconds; the next test shows that false
    // leaves it alone.
    EXPECT_FLOAT_EQ(u->GetUnderAttackNoticeTime(), 130.0f);
    EXPECT_EQ(u->GetVisualRep()->GetShownHealth(), c.myTo);
    // The cells around (100, 200) are active for 5 seconds.
    EXPECT_FLOAT_EQ(myGrid->GetStamp((int)((100.0f + 270.0f) / myGrid->GetCellSize()),
                                     (int)((200.0f + 270.0f) / myGrid->GetCellSize())),
                    105.0f);
    if (c.myPush > 0.0f)
    {
      ASSERT_EQ(locMover->myPushes.size(), 1u);
      // An angle a becomes the direction (sin a, 0, cos a). For direction 3 that is a = 0.5, about
      // (0.479, 0, 0.878).
      const float locAngle = 0.5f + c.myAngleOffset;
      EXPECT_NEAR(locMover->myPushes[0].myStrength, c.myPush, 1e-5f);
      EXPECT_NEAR(locMover->myPushes[0].myDirection.x, std::sin(locAngle), 1e-5f);
      EXPECT_NEAR(locMover->myPushes[0].myDirection.y, 0.0f, 1e-6f);
      EXPECT_NEAR(locMover->myPushes[0].myDirection.z, std::cos(locAngle), 1e-5f);
    }
    else
      EXPECT_TRUE(locMover->myPushes.empty());
    EXPECT_EQ(locExplosion.myOwner == nullptr, c.myDetach);
    if (c.myDetach)
    {
      EXPECT_FLOAT_EQ(locExplosion.myDetachTime, 100.0f);
    }
    // The blink runs for 2 seconds.
    KI_Time::ourCurrentTime = 101.9f;
    // While the blink runs its value never falls below 0.6, and -1 stands for no blink. The end is
    // sharp: at 102.0 it is already over.
    EXPECT_GE(u->GetDamageBlink(), 0.6f);
    KI_Time::ourCurrentTime = 102.0f;
    EXPECT_FLOAT_EQ(u->GetDamageBlink(), -1.0f);
    // Taken off the list first, or TearDown would delete the unit again.
    Forget(u);
    delete u;
  }
}

TEST_F(SypUnitTest, AnUnknownDirectionPushesAlongASeededRandomAngle)
{
  for (uint32_t locSeed : {1u, 77u, 4242u})
  {
    TestUnit* u = Make("tank", 100);
    RecordingMover* locMover = new RecordingMover(u);
    u->SetMover(locMover);
    // Seeded after the unit is made, so the angle is the very next number drawn.
    KC_Misc::SetRandomSeed((int)locSeed);
    // 7 is none of the four known directions, 0 to 3.
    u->SetHealth(40, 7, false);
    ASSERT_EQ(locMover->myPushes.size(), 1u);
    // The random angle is used as it is; the unit's heading of 0.5 is not added.
    const float locAngle = NextRandom01(locSeed) * 6.283f;
    EXPECT_NEAR(locMover->myPushes[0].myDirection.x, std::sin(locAngle), 1e-5f) << locSeed;
    EXPECT_NEAR(locMover->myPushes[0].myDirection.z, std::cos(locAngle), 1e-5f) << locSeed;
    // Without the local flag the notice time stays.
    EXPECT_FLOAT_EQ(u->GetUnderAttackNoticeTime(), 0.0f);
  }
  // Health going up is no hit.
  TestUnit* u = Make("tank", 40);
  u->SetHealth(90, 0, true);
  // A rise from 40 to 90 sets neither the hit flag nor the blink.
  EXPECT_FALSE(u->WasHit());
  EXPECT_FLOAT_EQ(u->GetDamageBlink(), -1.0f);
}

TEST_F(SypUnitTest, TheDamageBlinkRampsThreeTimesAndEndsAfterTwoSeconds)
{
  TestUnit* u = Make("tank", 100);
  KI_Time::ourCurrentTime = 50.0f;
  u->SetHealth(90, 0, false);
  // (t / 2) mod 1/3, times 3; the value shared by the units flips a ramp
  // that would fall below the last one.
  struct Step
  {
    float myTime;
    float myShared;
    float myExpected;
  } const locSteps[] = {
    {50.2f, 0.0f, 0.3f * 0.4f + 0.6f},
    {50.2f, 0.9f, 0.7f * 0.4f + 0.6f},
    {51.0f, 0.0f, 0.5f * 0.4f + 0.6f},
    {51.5f, 0.0f, 0.25f * 0.4f + 0.6f},
  };
  for (const Step& s : locSteps)
  {
    // At 50.2 the ramp is 0.2 / 2 = 0.1, times 3 gives 0.3; with a shared value of 0.9 that would
    // be a fall, so it turns into 1 - 0.3 = 0.7. At 51.0, 0.5 mod 1/3 is 1/6, giving 0.5. The
    // result is scaled into 0.6 to 1.
    KI_Time::ourCurrentTime = s.myTime;
    // Set anew for each step, so a step does not depend on what the one before left in the shared
    // value.
    SYP_Unit::ourLastDamageBlink = s.myShared;
    EXPECT_NEAR(u->GetDamageBlink(), s.myExpected, 1e-4f) << s.myTime;
  }
  KI_Time::ourCurrentTime = 52.01f;
  EXPECT_FLOAT_EQ(u->GetDamageBlink(), -1.0f);
  // The flag is gone: an earlier clock does not bring the blink back.
  KI_Time::ourCurrentTime = 50.5f;
  EXPECT_FLOAT_EQ(u->GetDamageBlink(), -1.0f);
}

TEST_F(SypUnitTest, ExperienceLevelsAndProgress)
{
  TestUnit* u = Make("tank", 100);
  u->SetExperienceLevel(9);
  // Levels above 5 are cut to 5.
  EXPECT_EQ(u->GetExperienceLevel(), 5);
  u->SetExperienceLevel(3);
  EXPECT_EQ(u->GetExperienceLevel(), 3);

  // The level is the index of the last threshold reached: 250 has passed 100 and 200, so it is 1.
  // The progress is the experience divided by that threshold, 250 / 200 = 1.25, and so can be
  // above 1.
  struct Case
  {
    const char* myType;
    float myExperience;
    float myProgress;
    int myLevel;
  } const locCases[] = {
    // Thresholds 100, 200, 300.
    {"tank", 250.0f, 250.0f / 200.0f, 1},
    {"tank", 150.0f, 150.0f / 100.0f, 0},
    // Below the first threshold: measured against it, level 0.
    {"tank", 50.0f, 0.5f, 0},
    {"tank", 0.0f, 0.0f, 0},
    // Past every threshold: 0, the last level.
    {"tank", 300.0f, 0.0f, 2},
    {"tank", 900.0f, 0.0f, 2},
    // Thresholds 0, 10: the step from a zero threshold counts as whole.
    {"rookie", 5.0f, 1.0f, 0},
    {"rookie", 12.0f, 0.0f, 1},
  };
  for (const Case& c : locCases)
  {
    TestUnit* locUnit = Make(c.myType, 100, c.myExperience);
    EXPECT_FLOAT_EQ(locUnit->GetExperienceProgress(), c.myProgress) << c.myType << " " << c.myExperience;
    // The threshold of 0 in "rookie" would be a divisor here, so the result must be finite as well
    // as equal.
    EXPECT_TRUE(std::isfinite(locUnit->GetExperienceProgress()));
    EXPECT_EQ(locUnit->GetExperienceLevel(), c.myLevel) << c.myType << " " << c.myExperience;
  }
}

TEST_F(SypUnitTest, FreezingDelaysEveryParasiteTimerByTheFrozenPeriod)
{
  TestUnit* u = Make("tank", 100);
  TimerParasite* a = new TimerParasite(u, nullptr);
  TimerParasite* b = new TimerParasite(u, nullptr);
  u->AddParasite(a);
  u->AddParasite(b);
  // Activation takes away the exclusion every new unit starts with, which makes the counts below 0
  // and 1 instead of 1 and 2.
  u->SetActive(true);
  ASSERT_EQ(u->GetExcludeStack(), 0);

  // Unfreezing a unit that is not frozen changes no timer and takes no
  // exclusion away.
  u->Freeze(false);
  EXPECT_TRUE(a->myDelays.empty());
  EXPECT_EQ(u->GetExcludeStack(), 0);

  KI_Time::ourCurrentTime = 200.0f;
  u->Freeze(true);
  EXPECT_TRUE(u->IsFrozen());
  EXPECT_EQ(u->GetExcludeStack(), 1);
  // A frozen unit updates its parasites and nothing else.
  const float locBlink = u->GetSpawnBlinkTime();
  u->SetDebugTimer(0, 3.0f);
  // The unit still has spawn blinking and a debug timer to run down, so their unchanged values
  // show that the step stopped after the parasites.
  u->Update();
  EXPECT_EQ(a->myNumUpdates, 1);
  EXPECT_EQ(b->myNumUpdates, 1);
  EXPECT_FLOAT_EQ(u->GetSpawnBlinkTime(), locBlink);
  EXPECT_FLOAT_EQ(u->GetDebugTimer(0), 3.0f);

  // Frozen from 200 to 205: each parasite gets one delay of 5 seconds, and its timer goes from 10
  // to 15. Its remaining time is thus the same as before the freeze.
  KI_Time::ourCurrentTime = 205.0f;
  u->Freeze(false);
  EXPECT_FALSE(u->IsFrozen());
  EXPECT_EQ(u->GetExcludeStack(), 0);
  ASSERT_EQ(a->myDelays.size(), 1u);
  ASSERT_EQ(b->myDelays.size(), 1u);
  EXPECT_FLOAT_EQ(a->myDelays[0], 5.0f);
  EXPECT_FLOAT_EQ(b->myTimer, 15.0f);
  // A second freeze keeps the first time and one exclusion; a second
  // unfreeze does nothing.
  KI_Time::ourCurrentTime = 300.0f;
  u->Freeze(true);
  KI_Time::ourCurrentTime = 301.0f;
  u->Freeze(true);
  EXPECT_FLOAT_EQ(u->GetFrozenTime(), 300.0f);
  EXPECT_EQ(u->GetExcludeStack(), 1);
  KI_Time::ourCurrentTime = 302.0f;
  u->Freeze(false);
  u->Freeze(false);
  EXPECT_EQ(u->GetExcludeStack(), 0);
  ASSERT_EQ(a->myDelays.size(), 2u);
  // Measured from the first freeze at 300, not from the second at 301, which would give 1.
  EXPECT_FLOAT_EQ(a->myDelays[1], 2.0f);
}

TEST_F(SypUnitTest, FramesShiftThePositionsAndMeasureTheSpeed)
{
  TestUnit* u = Make("tank", 100);
  KI_Time::ourCurrentTime = 100.5f;
  u->Frame(KC_Vector3f(106.0f, 0.0f, 208.0f), 1.25f, 2.0f, 3.0f, 4.0f, 0, nullptr);
  EXPECT_EQ(*u->GetPosition(), KC_Vector3f(106.0f, 0.0f, 208.0f));
  // Each frame moves the positions down one place: current to previous, previous to older. It
  // therefore takes the second frame below before the starting point shows up as the older
  // position.
  EXPECT_EQ(u->GetPreviousPosition(), KC_Vector3f(100.0f, 0.0f, 200.0f));
  EXPECT_FLOAT_EQ(u->GetMeasuredSpeed(), 20.0f);  // 10 units in 0.5 s
  EXPECT_FLOAT_EQ(u->GetHeading(), 1.25f);
  EXPECT_FLOAT_EQ(u->GetFrameValue1(), 2.0f);
  EXPECT_FLOAT_EQ(u->GetFrameValue2(), 3.0f);
  EXPECT_FLOAT_EQ(u->GetFrameValue3(), 4.0f);
  EXPECT_EQ(u->GetVisualRep()->GetPosition(), KC_Vector3f(106.0f, 0.0f, 208.0f));
  EXPECT_FLOAT_EQ(u->GetVisualRep()->GetHeading(), 1.25f);
  EXPECT_EQ(u->GetLastShownPosition(), KC_Vector3f(106.0f, 0.0f, 208.0f));
  // The collision shape turns with the heading: row 0 is (cos h, 0, -sin h).
  const KC_Matrix33& locRotation = *u->GetOrientation();
  EXPECT_NEAR(locRotation(0, 0), std::cos(1.25f), 1e-6f);
  EXPECT_NEAR(locRotation(0, 2), -std::sin(1.25f), 1e-6f);
  EXPECT_NEAR(locRotation(2, 0), std::sin(1.25f), 1e-6f);

  KI_Time::ourCurrentTime = 101.0f;
  u->Frame(KC_Vector3f(106.0f, 0.0f, 208.0f), 1.25f, 0.0f, 0.0f, 0.0f, 0, nullptr);
  EXPECT_EQ(u->GetOlderPosition(), KC_Vector3f(100.0f, 0.0f, 200.0f));
  // The same place again gives a speed of 0; the speed comes from the last two positions and the
  // clock, not from a value the frame carries.
  EXPECT_FLOAT_EQ(u->GetMeasuredSpeed(), 0.0f);

  // While frozen the last shown position stays.
  u->Freeze(true);
  // The unit itself does move to the origin; just the shown position is held back. The distances
  // below are measured from there.
  u->Frame(KC_Vector3f(0.0f, 0.0f, 0.0f), 0.0f, 0.0f, 0.0f, 0.0f, 0, nullptr);
  EXPECT_EQ(u->GetLastShownPosition(), KC_Vector3f(106.0f, 0.0f, 208.0f));
  u->Freeze(false);

  // The unit stands at the origin now; far is 200 units or more in x-z.
  struct Target
  {
    float myX, myZ;
    bool myFar;
  } const locTargets[] = {{0.0f, 200.0f, true}, {199.9f, 0.0f, false}, {-150.0f, -150.0f, true}, {100.0f, 100.0f, false}};
  for (const Target& t : locTargets)
  {
    // (-150, -150) is about 212 away and far, (100, 100) about 141 and not, so the straight
    // distance counts rather than the larger coordinate.
    u->SetLongMoveTarget(t.myX, t.myZ);
    EXPECT_EQ(u->GetLongMoveFlag(), t.myFar) << t.myX << " " << t.myZ;
    EXPECT_FLOAT_EQ(u->GetLongMoveTarget()[0], t.myX);
    EXPECT_FLOAT_EQ(u->GetLongMoveTarget()[1], t.myZ);
  }
}

TEST_F(SypUnitTest, QueuedOrdersKeepTheirOrder)
{
  TestUnit* u = Make("tank", 100);
  // Type and x both carry the running number, so a lost or swapped order shows at once.
  for (int i = 0; i < 20; ++i)
    ASSERT_TRUE(u->AddQueuedOrder(i % 3, KC_Vector3f((float)i, 1.0f, 2.0f)));
  ASSERT_EQ(u->GetQueuedOrders()->Count(), 20);
  u->RemoveFirstQueuedOrder();
  u->RemoveFirstQueuedOrder();
  ASSERT_EQ(u->GetQueuedOrders()->Count(), 18);
  for (int i = 0; i < 18; ++i)
  {
    // Two orders were taken from the front, so entry 0 is the former number 2, with type 2 and x =
    // 2.
    EXPECT_EQ((*u->GetQueuedOrders())[i]->myType, (i + 2) % 3);
    EXPECT_FLOAT_EQ((*u->GetQueuedOrders())[i]->myPosition.x, (float)(i + 2));
  }
  u->ClearQueuedOrders();
  EXPECT_EQ(u->GetQueuedOrders()->Count(), 0);
  // Taking an order from an empty queue does nothing.
  u->RemoveFirstQueuedOrder();
  // Each queued order is registered as a persistent instance. A count of 0 shows that removing and
  // clearing also destroy the orders and do not just drop the pointers.
  EXPECT_EQ(SYCO_PersistentInstanceManager<SYP_Unit::QueuedOrder>::ourInstance.GetInstanceCount(), 0);
}

TEST_F(SypUnitTest, ReloadAsksEveryParasiteInOrderAndIsTrue)
{
  TestUnit* u = Make("tank", 100);
  std::vector<std::string> locLog;
  u->AddParasite(new TimerParasite(u, &locLog));
  u->AddParasite(new TimerParasite(u, &locLog));
  EXPECT_TRUE(u->ReloadParasites());
  // Both parasites answer false, yet both are asked and the unit's answer is true: the results
  // neither stop the round nor count.
  EXPECT_EQ(locLog.size(), 2u);
}

TEST_F(SypUnitTest, SpawnBlinkingRunsSixSecondsUnlessReplacementOrNoBlink)
{
  // The model is a local of the test while the unit uses it, so the unit has to be deleted at the
  // end of the test and cannot wait for TearDown.
  std::unique_ptr<SY3D_Rep> locModel(new SY3D_Rep());
  TestUnit* u = new TestUnit(0, &myEffects, nullptr, nullptr, &myLocal, 1, 9, TypeNamed("tank"),
                             KC_Vector3f(0.0f, 0.0f, 0.0f), 0.0f, 100, 0, 0.0f, nullptr, 0, &myLocal,
                             new ZAVO_CollisionObject_Sphere(KC_Vector3f(0.0f, 0.0f, 0.0f), 2.0f, 1), -1, 0, false);
  myUnits.push_back(u);
  u->SetVisualRep(new SYP_VisualRep(u, locModel.get()), false);
  KI_Time::ourElapsedTime = 0.5f;
  u->Update();
  EXPECT_NE(locModel->myPulse, nullptr);
  // Each step takes off 0.5 seconds: 5.5 after the first, 0.5 after ten more, and 0 with the
  // twelfth, which also takes the pulse off the model.
  EXPECT_FLOAT_EQ(u->GetSpawnBlinkTime(), 5.5f);
  for (int i = 0; i < 10; ++i)
    u->Update();
  EXPECT_FLOAT_EQ(u->GetSpawnBlinkTime(), 0.5f);
  EXPECT_NE(locModel->myPulse, nullptr);
  u->Update();
  EXPECT_FLOAT_EQ(u->GetSpawnBlinkTime(), 0.0f);
  EXPECT_EQ(locModel->myPulse, nullptr);

  // The HUD's hide flag keeps the blinking off.
  SYP_UIHandler locHud;
  locHud.SetHideFlag(true);
  // The HUD is a local object behind a global pointer, so the pointer is cleared again before the
  // test ends.
  ZAVP_Root::ourUIHandler = &locHud;
  u->SetBlinking(true);
  EXPECT_EQ(locModel->myPulse, nullptr);
  locHud.SetHideFlag(false);
  u->SetBlinking(true);
  EXPECT_NE(locModel->myPulse, nullptr);
  // "noblink" forces it off.
  SYP_UnitServices::ourNoBlinkFlag = true;
  u->SetBlinking(true);
  // Asking for blinking under "noblink" also removes the pulse the model already had.
  EXPECT_EQ(locModel->myPulse, nullptr);
  ZAVP_Root::ourUIHandler = nullptr;
  Forget(u);
  delete u;
}

TEST_F(SypUnitTest, TheFrameStepSetsTheSmallFlagsAndCountsDownTheTimers)
{
  TestUnit* u = Make("tank", 100);
  TimerParasite* p = new TimerParasite(u, nullptr);
  u->AddParasite(p);
  SYP_UnitServices::ourDebugTimerRate = 2.0f;
  KI_Time::ourElapsedTime = 0.25f;
  u->SetDebugTimer(0, 1.0f);
  u->SetDebugTimer(1, 0.2f);
  u->SetDebugTimer(2, 0.0f);
  u->SetBuildingId(4);
  KS2_Sound* locSound = new KS2_Sound();
  u->SetAttachedSound(locSound);
  u->Update();
  EXPECT_EQ(p->myNumUpdates, 1);
  // A step counts 0.25 s x rate 2 = 0.5 off each timer: 1.0 becomes 0.5, 0.2 stops at 0 instead of
  // going negative, and 0 stays 0.
  EXPECT_FLOAT_EQ(u->GetDebugTimer(0), 0.5f);
  EXPECT_FLOAT_EQ(u->GetDebugTimer(1), 0.0f);
  EXPECT_FLOAT_EQ(u->GetDebugTimer(2), 0.0f);
  // Reading the change clears it, so a single reader gets to see it.
  EXPECT_TRUE(u->TakeBuildingChanged());
  EXPECT_FALSE(u->TakeBuildingChanged());
  EXPECT_FALSE(u->GetShooterFlag());
  EXPECT_EQ(locSound->myPosition, *u->GetPosition());
  // Without a sound engine the unit cannot destroy the sound; the test does.
  u->SetAttachedSound(nullptr);
  delete locSound;
}

TEST_F(SypUnitTest, AntiAirMarksSelectedEnemyAircraftOfTheLocalPlayerForOneFrame)
{
  TestUnit* locFlak = Make("flak", 100, 0.0f, false, &myOther, 2, 10);
  locFlak->SetShooter(new RangeShooter(locFlak, 150.0f));
  // The next four units each miss a different condition or none: this one is marked; the second is
  // not selected, the third is on the anti-air unit's own side, and the tank is no aircraft.
  TestUnit* locHeli = Make("heli", 100, 0.0f, false, &myLocal, 1, 11);
  TestUnit* locUnselected = Make("heli", 100, 0.0f, false, &myLocal, 1, 12);
  TestUnit* locFriendly = Make("heli", 100, 0.0f, false, &myOther, 2, 13);
  TestUnit* locTank = Make("tank", 100, 0.0f, false, &myLocal, 1, 14);
  ourUnitsInRange = {locHeli, locUnselected, locFriendly, locTank, locFlak};
  ourSelected = {locHeli, locFriendly, locTank};

  locFlak->Update();
  EXPECT_TRUE(locHeli->IsThreatened());
  EXPECT_FALSE(locUnselected->IsThreatened());
  EXPECT_FALSE(locFriendly->IsThreatened());
  EXPECT_FALSE(locTank->IsThreatened());
  // The aircraft's own step moves the mark to "was threatened" and clears it, and a further step
  // clears that too. To stay marked, the unit must be marked again by the anti-air unit before
  // each of its steps.
  locHeli->Update();
  EXPECT_FALSE(locHeli->IsThreatened());
  EXPECT_TRUE(locHeli->WasThreatened());
  locHeli->Update();
  EXPECT_FALSE(locHeli->WasThreatened());

  // Without a shooter the anti-air unit asks nothing.
  TestUnit* locUnarmed = Make("flak", 100, 0.0f, false, &myOther, 2, 15);
  locUnarmed->Update();
  EXPECT_FALSE(locHeli->IsThreatened());
}

TEST_F(SypUnitTest, DropModelsFollowWhileHoveringAndLandTogether)
{
  TestUnit* u = Make("tank", 100);
  // A null or empty model name gives -1 and adds nothing, as the count of 2 further down confirms.
  EXPECT_EQ(u->AddSplineDropModel(nullptr, KC_Vector3f(0, 0, 0), 0.0f, 0.0f), -1);
  EXPECT_EQ(u->AddSplineDropModel("", KC_Vector3f(0, 0, 0), 0.0f, 0.0f), -1);
  EXPECT_GE(u->AddSplineDropModel("models/crate.mdl", KC_Vector3f(1, 2, 3), 0.0f, 0.0f), 0);
  EXPECT_GE(u->AddSplineDropModel("models/chute.mdl", KC_Vector3f(-1, 5, 0), 0.0f, 1.5707964f), 0);
  ASSERT_EQ(u->GetDropModels().Count(), 2);
  EXPECT_TRUE(u->GetDropModelsActiveFlag());
  // The pointers stay usable after the landing because the models live in the effect container;
  // the unit's two lists merely refer to them.
  SYP_GenericModel* a = u->GetDropModels()[0].myModel;
  SYP_GenericModel* b = u->GetDropModels()[1].myModel;
  EXPECT_STREQ(a->GetAnimation(), "WALK");
  // Angles (0, pi/2) turn the model to (-1, 0, 0).
  EXPECT_NEAR(b->GetDirection().x, -1.0f, 1e-6f);
  EXPECT_NEAR(b->GetDirection().z, 0.0f, 1e-6f);

  // Hovering: a relation of kind 1 with the unit second.
  ourRelations.push_back({SYP_Unit::RELATION_DROP, nullptr, u});
  u->Frame(KC_Vector3f(10.0f, 20.0f, 30.0f), 0.0f, 0.0f, 0.0f, 0.0f, 0, nullptr);
  u->Update();
  // A hovering model keeps its own offset from the unit: (10, 20, 30) + (1, 2, 3) for the first, +
  // (-1, 5, 0) for the second.
  EXPECT_EQ(a->GetPosition(), KC_Vector3f(11.0f, 22.0f, 33.0f));
  EXPECT_EQ(b->GetPosition(), KC_Vector3f(9.0f, 25.0f, 30.0f));
  EXPECT_EQ(u->GetLandedDropModels().Count(), 0);

  // The relation ends: both land together and fade out.
  ourRelations.clear();
  // The position is changed before the step, so the models are placed once more with the new
  // position, (40, 0, 40) + (1, 2, 3) = (41, 2, 43), and then land there.
  u->Frame(KC_Vector3f(40.0f, 0.0f, 40.0f), 0.0f, 0.0f, 0.0f, 0.0f, 0, nullptr);
  u->Update();
  EXPECT_EQ(u->GetDropModels().Count(), 0);
  ASSERT_EQ(u->GetLandedDropModels().Count(), 2);
  EXPECT_STREQ(a->GetAnimation(), "STND");
  EXPECT_FLOAT_EQ(a->GetFadeTime(), 3.5f);
  EXPECT_EQ(a->GetPosition(), KC_Vector3f(41.0f, 2.0f, 43.0f));

  // A model gone from the effect container leaves the landed list.
  a->MarkFinished();
  // The container has to update first: it drops the finished model, and the unit's step then
  // notices that the model is gone. From here on a must not be used.
  myEffects.Update();
  u->Update();
  ASSERT_EQ(u->GetLandedDropModels().Count(), 1);
  EXPECT_EQ(u->GetLandedDropModels()[0].myModel, b);
  // Four seconds are more than the fade time of 3.5, so the second model ends as well.
  KI_Time::ourCurrentTime += 4.0f;
  myEffects.Update();
  u->Update();
  EXPECT_EQ(u->GetLandedDropModels().Count(), 0);
  // The flag goes off in a step that finds both lists empty, so one more step is made after the
  // last model has left.
  u->Update();
  EXPECT_FALSE(u->GetDropModelsActiveFlag());
}

TEST_F(SypUnitTest, TypeEntriesGiveTransportViewAndResidence)
{
  TestUnit* r = Make("rifleman", 50);
  // The entry says 2 and the unit reports 3: the value is moved up by one so that 0 can mean a
  // type without the entry, as the tank shows below.
  EXPECT_EQ(r->GetContainableType(), 3);
  // The range comes from the perception entry, 120, and not from the view entry, 80; the factor of
  // 0.5 then makes it 60.
  EXPECT_FLOAT_EQ(r->GetViewRange(), 120.0f);
  SYP_UnitServices::ourViewRangeFactor = 0.5f;
  EXPECT_FLOAT_EQ(r->GetViewRange(), 60.0f);
  EXPECT_FLOAT_EQ(r->GetEyeHeight(), 1.7f);
  EXPECT_TRUE(r->IsResident());
  EXPECT_FALSE(r->IsLandable());
  EXPECT_TRUE(r->CanBeTransported());
  // Inside a building only a unit with a mover can be transported.
  r->SetBuildingId(8);
  // 8 is the one building for which the hook has an object.
  EXPECT_FALSE(r->CanBeTransported());
  r->SetMover(new RecordingMover(r));
  EXPECT_TRUE(r->CanBeTransported());

  // Hiding a resident inside a building hides the building's object too.
  TestUnit* locBuilding = Make("tank", 100, 0.0f, false, nullptr, 1, 30);
  ourBuildingObject = locBuilding;
  // Neither unit has been activated, so both are excluded already. The counts are compared with
  // these starting values, not with 0.
  const int locBuildingStack = locBuilding->GetExcludeStack();
  const int locStack = r->GetExcludeStack();
  r->SetHidden(true);
  EXPECT_EQ(r->GetExcludeStack(), locStack + 1);
  EXPECT_EQ(locBuilding->GetExcludeStack(), locBuildingStack + 1);
  r->SetHidden(false);
  EXPECT_EQ(locBuilding->GetExcludeStack(), locBuildingStack);
  // The object is a unit that TearDown deletes, so the global must not keep pointing at it.
  ourBuildingObject = nullptr;

  TestUnit* t = Make("tank", 100);
  EXPECT_EQ(t->GetContainableType(), 0);
  EXPECT_FALSE(t->CanBeTransported());
  EXPECT_FALSE(t->IsResident());
}

TEST_F(SypUnitTest, LeavingATransportTurnsTheModelAndPlaysIdleWhenTheRelationEnds)
{
  TestUnit* locTruck = Make("tank", 100, 0.0f, false, nullptr, 1, 31);
  TestUnit* r = Make("rifleman", 50, 0.0f, false, nullptr, 1, 32);
  // The refresh count is taken before, since creating the unit may have refreshed the
  // representation already.
  const int locRefreshes = r->GetVisualRep()->GetNumRefreshes();
  r->SetExitDirection(0.3f, 1.0f);
  EXPECT_TRUE(r->IsLeavingTransport());
  EXPECT_TRUE(r->IsExiting());
  EXPECT_EQ(r->GetMotionMode(), SYP_Unit::MOTION_LEAVING_TRANSPORT);
  EXPECT_EQ(r->GetVisualRep()->GetAnimationKind(), SYP_VisualRep::ANIM_LEAVE_TRANSPORT);
  EXPECT_EQ(r->GetVisualRep()->GetNumRefreshes(), locRefreshes + 1);
  const KC_Vector3f& d = r->GetVisualRep()->GetDirection();
  // The first angle, 0.3, is the pitch and the second, 1.0, the turn about the vertical axis: the
  // height is sin(0.3), about 0.296, and cos(0.3) shortens the other two parts.
  EXPECT_NEAR(d.x, -std::sin(1.0f) * std::cos(0.3f), 1e-6f);
  EXPECT_NEAR(d.y, std::sin(0.3f), 1e-6f);
  EXPECT_NEAR(d.z, std::cos(1.0f) * std::cos(0.3f), 1e-6f);

  // Still let out (a relation of kind 1 with the unit first): no change.
  ourRelations.push_back({SYP_Unit::RELATION_DROP, r, locTruck});
  r->Update();
  EXPECT_TRUE(r->IsLeavingTransport());
  EXPECT_EQ(r->GetVisualRep()->GetAnimationKind(), SYP_VisualRep::ANIM_LEAVE_TRANSPORT);
  ourRelations.clear();
  // Nothing calls the unit when the relation ends; it finds out in its own step and then returns
  // to the standing animation.
  r->Update();
  EXPECT_FALSE(r->IsLeavingTransport());
  EXPECT_EQ(r->GetVisualRep()->GetAnimationKind(), SYP_VisualRep::ANIM_STND);
}

TEST_F(SypUnitTest, ContainedUnitsAreExcludedUnlessTheirTransportShowsThem)
{
  for (bool locShows : {false, true})
  {
    SCOPED_TRACE(locShows ? "open transport" : "closed transport");
    ourRelations.clear();
    TestUnit* locTruck = Make("tank", 100, 0.0f, false, nullptr, 1, 40);
    locTruck->SetContainer(new OpenContainer(locTruck, locShows));
    TestUnit* r = Make("rifleman", 50, 0.0f, false, nullptr, 1, 41);
    // Activated first, so that an exclusion counted below can only be the transport's.
    r->SetActive(true);
    ourRelations.push_back({SYP_Unit::RELATION_TRANSPORT, locTruck, r});
    EXPECT_EQ(r->GetTransport(), locTruck);
    EXPECT_EQ(locTruck->GetTransport(), nullptr);
    r->SetContained(true);
    // A closed transport adds one exclusion and an open one adds none; leaving must undo exactly
    // what entering did, which is why both end at 0.
    EXPECT_EQ(r->GetExcludeStack(), locShows ? 0 : 1);
    // The representation's value runs the other way from the call: false once the unit is inside,
    // true after it has left.
    EXPECT_FALSE(r->GetVisualRep()->IsContained());
    r->SetContained(false);
    EXPECT_EQ(r->GetExcludeStack(), 0);
    EXPECT_TRUE(r->GetVisualRep()->IsContained());
    // Selectable: the carried unit has no container of its own, the
    // transport is carried by nobody.
    EXPECT_TRUE(r->IsSelectable());
    EXPECT_TRUE(locTruck->IsSelectable());
    // Both units go within the turn, as the next turn makes new ones with the same ids.
    Forget(r);
    delete r;
    Forget(locTruck);
    delete locTruck;
  }
}

TEST_F(SypUnitTest, AUnitLeavingATransportWithoutAContainerKeepsItsExclusions)
{
  // Nothing hid the unit on the way in, so nothing is given back on the
  // way out: a frozen unit stays excluded once.
  ourRelations.clear();
  // No container is set on this truck, in contrast to the test above, so there is nothing that
  // could tell whether occupants show.
  TestUnit* locTruck = Make("tank", 100, 0.0f, false, nullptr, 1, 40);
  TestUnit* r = Make("rifleman", 50, 0.0f, false, nullptr, 1, 41);
  r->SetActive(true);
  r->Freeze(true);
  ASSERT_EQ(r->GetExcludeStack(), 1);
  ourRelations.push_back({SYP_Unit::RELATION_TRANSPORT, locTruck, r});
  r->SetContained(true);
  EXPECT_EQ(r->GetExcludeStack(), 1);
  r->SetContained(false);
  // If leaving gave back an exclusion that entering never took, the freeze would lose its own and
  // the count would be 0 here.
  EXPECT_EQ(r->GetExcludeStack(), 1);
  r->Freeze(false);
  EXPECT_EQ(r->GetExcludeStack(), 0);
  ourRelations.clear();
  Forget(r);
  delete r;
  Forget(locTruck);
  delete locTruck;
}

TEST_F(SypUnitTest, AttacksMarkTheGridAndVoiceForTheLocalPlayerOnly)
{
  TestUnit* u = Make("tank", 100);
  TestUnit* locFlak = Make("flak", 100, 0.0f, false, &myOther, 2, 50);
  TestUnit* locFriend = Make("tank", 100, 0.0f, false, &myLocal, 1, 51);
  u->NoteAttacker(locFlak);
  // The attacker is remembered by its combined type. The voice below is chosen by it, so
  // NoteAttacker has to come before the health change.
  EXPECT_EQ(u->GetLastAttackerType(), (int)SYCO_UnitType::COMBINED_ANTIAIR);
  u->SetHealth(50, 0, false);
  ASSERT_EQ(myFeedback.myVoices.size(), 1u);
  EXPECT_EQ(myFeedback.myVoices[0].second, (int)SYCO_UnitType::COMBINED_ANTIAIR);
  u->NoteAttacker(nullptr);
  // An unknown attacker counts as infantry.
  EXPECT_EQ(u->GetLastAttackerType(), (int)SYCO_UnitType::COMBINED_INFANTRY);

  myFeedback.myVoices.clear();
  u->NotifyAttacked(locFlak);
  u->NotifyAttacked(nullptr);
  u->NotifyAttacked(locFriend);
  // The enemy and the unknown attacker are voiced, the friend is not; all three are noted.
  EXPECT_EQ(myFeedback.myVoices.size(), 2u);
  EXPECT_EQ(myFeedback.GetNumAttackNotes(), 3);
  // A unit of another player is never voiced.
  myFeedback.myVoices.clear();
  myFeedback.myDamageNotes.clear();
  locFlak->NotifyAttacked(u);
  locFlak->SetHealth(10, 0, false);
  EXPECT_TRUE(myFeedback.myVoices.empty());
  // The loss of 90 is noted for the other player's unit too, though it brings no voice.
  EXPECT_EQ(myFeedback.myDamageNotes.size(), 1u);
}

TEST_F(SypUnitTest, OnlyATransportableUnitLeavesATransport)
{
  TestUnit* u = Make("tank", 100);
  // The type has no "Containable" entry.
  u->SetExitDirection(0.0f, 0.0f);
  // The request is ignored as a whole: the flags stay off and the motion mode stays 0.
  EXPECT_FALSE(u->IsLeavingTransport());
  EXPECT_FALSE(u->IsExiting());
  EXPECT_EQ(u->GetMotionMode(), 0);
}

namespace
{
  // The saved units: key, id, type and health, as the unit container
  // re-creates them from its own saved members.
  struct SavedUnit
  {
    uint32_t myKey;
    uint16_t myId;
    const char* myType;
    int myHealth;
  };
  // Parent and child both build their units from this table, so the keys agree on both sides; the
  // save is matched to the units by them. The keys are not in rising order.
  const SavedUnit locSavedUnits[] = {{41, 21, "tank", 100}, {42, 22, "big", 500}, {7, 23, "tank", 60}};

  std::string Describe(const std::vector<SYP_Unit*>& someUnits)
  {
    std::ostringstream locText;
    // Nine significant digits are enough to tell any two floats apart, so equal texts mean equal
    // values.
    locText.precision(9);
    for (const SYP_Unit* u : someUnits)
    {
      const KC_Vector3f& t = u->GetMoveTarget();
      locText << "unit " << static_cast<const SYCO_PersistentBase*>(u)->GetKey() << " target " << t.x << " " << t.y
              << " " << t.z << " orders";
      // The key of each order is part of the text: an order has to come back as the same instance,
      // in its old place in the queue.
      for (const SYP_Unit::QueuedOrder* o : *u->GetQueuedOrders())
        locText << " {" << o->myType << " " << o->myPosition.x << " " << o->myPosition.y << " " << o->myPosition.z
                << " key " << o->GetKey() << "}";
      locText << "\n";
    }
    return locText.str();
  }

  const char* Env(const char* aName)
  {
    const char* locValue = getenv(aName);
    return locValue && *locValue ? locValue : nullptr;
  }
}

TEST_F(SypUnitTest, LoadsTheUnitsGivenToThisProcess)
{
  const char* locIn = Env("SYP_UNITS_IN");
  const char* locDump = Env("SYP_UNITS_DUMP");
  if (!locIn || !locDump)
    GTEST_SKIP() << "runs as the child of SypUnitTest.UnitsAndQueuedOrdersComeBackInAFreshProcess";
  {
    KF_File locFile;
    ASSERT_TRUE(locFile.Open(locIn, KF_File::OPEN_READ));
    // The file object is gone at the end of this block, before the units exist, so StartLoad must
    // have taken in all that FinishLoad needs.
    ASSERT_TRUE(SYCO_PersistenceManager::StartLoad(locIn, locFile));
  }
  // Re-created in another order than saved, at other places: the save
  // brings the move targets and the orders back.
  std::vector<SYP_Unit*> locUnits;
  for (int i = (int)(sizeof(locSavedUnits) / sizeof(locSavedUnits[0])) - 1; i >= 0; --i)
  {
    const SavedUnit& s = locSavedUnits[i];
    SYP_Unit* locUnit = new SYP_Unit(s.myKey, &myEffects, nullptr, nullptr, &myLocal, 1, s.myId, TypeNamed(s.myType),
                                     KC_Vector3f(-1.0f, -1.0f, -1.0f), 0.0f, s.myHealth, 0, 0.0f, nullptr, 0,
                                     &myLocal, new ZAVO_CollisionObject_Sphere(KC_Vector3f(0, 0, 0), 1.0f, 1), -1, 0,
                                     false);
    myUnits.push_back(locUnit);
    // Inserted in front, so that the backward loop still gives the units in the order of the table
    // and the dump can be compared as it is.
    locUnits.insert(locUnits.begin(), locUnit);
  }
  // Comes after all units are made, since the loaded data needs the objects with these keys to go
  // into.
  ASSERT_TRUE(SYCO_PersistenceManager::FinishLoad());
  std::ofstream locOut(locDump, std::ios::binary);
  locOut << Describe(locUnits);
}

TEST_F(SypUnitTest, UnitsAndQueuedOrdersComeBackInAFreshProcess)
{
  ZavTempDir locDir;
  std::vector<SYP_Unit*> locUnits;
  for (const SavedUnit& s : locSavedUnits)
  {
    SYP_Unit* locUnit = new SYP_Unit(s.myKey, &myEffects, nullptr, nullptr, &myLocal, 1, s.myId, TypeNamed(s.myType),
                                     KC_Vector3f(5.0f, 0.0f, 5.0f), 0.0f, s.myHealth, 0, 0.0f, nullptr, 0, &myLocal,
                                     new ZAVO_CollisionObject_Sphere(KC_Vector3f(0, 0, 0), 1.0f, 1), -1, 0, false);
    myUnits.push_back(locUnit);
    locUnits.push_back(locUnit);
  }
  locUnits[0]->SetMoveTarget(KC_Vector3f(12.5f, -3.0f, 99.0f));
  // 1/3 has no exact decimal form and 1e6 is far larger than the rest, so a save that went through
  // short text would be noticed.
  locUnits[1]->SetMoveTarget(KC_Vector3f(1.0f / 3.0f, 2.0f, 1e6f));
  ASSERT_TRUE(locUnits[0]->AddQueuedOrder(0, KC_Vector3f(1, 2, 3)));
  ASSERT_TRUE(locUnits[0]->AddQueuedOrder(5, KC_Vector3f(-4, 0.5f, 8)));
  ASSERT_TRUE(locUnits[0]->AddQueuedOrder(2, KC_Vector3f(7, 7, 7)));
  ASSERT_TRUE(locUnits[2]->AddQueuedOrder(11, KC_Vector3f(0.1f, 0.2f, 0.3f)));
  // An order taken away before the save stays away.
  ASSERT_TRUE(locUnits[2]->AddQueuedOrder(3, KC_Vector3f(9, 9, 9)));
  // This takes the first order of the queue, type 11; the later one, type 3, is what has to come
  // back for this unit.
  locUnits[2]->RemoveFirstQueuedOrder();
  const std::string locBefore = Describe(locUnits);
  // Checks the text itself: without orders in it, the comparison at the end would prove little.
  ASSERT_NE(locBefore.find("{5 -4 0.5 8"), std::string::npos) << locBefore;
  {
    KF_File locFile;
    ASSERT_TRUE(locFile.Open(locDir.File("units.sav").c_str(), KF_File::OPEN_WRITE));
    ASSERT_TRUE(SYCO_PersistenceManager::Save(locDir.File("units.sav").c_str(), locFile));
    ASSERT_TRUE(locFile.Close());
  }
  int locStatus = -1;
  // The same program runs again in a new process, where no unit or order of this one exists, so
  // what the dump shows must come from the file.
  const std::string locOutput =
    ZavRunCommand("SYP_UNITS_IN='" + locDir.File("units.sav") + "' SYP_UNITS_DUMP='" + locDir.File("dump.txt") +
                    "' /proc/" + std::to_string(getpid()) +
                    "/exe --gtest_filter=SypUnitTest.LoadsTheUnitsGivenToThisProcess 2>&1",
                  &locStatus);
  ASSERT_EQ(locStatus, 0) << locOutput;
  std::ifstream locIn(locDir.File("dump.txt"), std::ios::binary);
  std::ostringstream locAfter;
  locAfter << locIn.rdbuf();
  EXPECT_EQ(locAfter.str(), locBefore);
}

TEST_F(SypUnitTest, AWaterTrailStartsInWaterRestartsOnASharpTurnAndEndsAshore)
{
  SYCO_Map locMap;
  // The unit stands at height 0, so a level of 10 puts it in the water and the -10 near the end
  // puts it ashore without moving it.
  locMap.SetWaterLevel(10.0f);
  SYP_UnitServices::ourMap = &locMap;
  std::unique_ptr<SY3D_Rep> locModel(new SY3D_Rep());
  // The last argument makes it a replacement, so no spawn blinking touches the model during the
  // trail test.
  TestUnit* u = new TestUnit(0, &myEffects, nullptr, nullptr, &myLocal, 1, 9, TypeNamed("tank"),
                             KC_Vector3f(100.0f, 0.0f, 100.0f), 0.0f, 100, 0, 0.0f, nullptr, 0, &myLocal,
                             new ZAVO_CollisionObject_Sphere(KC_Vector3f(0.0f, 0.0f, 0.0f), 2.0f, 1), -1, 0, true);
  myUnits.push_back(u);
  u->SetVisualRep(new SYP_VisualRep(u, locModel.get()), false);
  KI_Time::ourElapsedTime = 0.1f;

  // Hidden: no trail even in water.
  u->SetActive(false);
  EXPECT_EQ(u->GetExcludeStack(), 1);
  u->Update();
  EXPECT_EQ(u->GetWaterTrail(), nullptr);
  u->SetActive(true);
  u->Update();
  ZA3D_WaterTrail* locTrail = u->GetWaterTrail();
  ASSERT_NE(locTrail, nullptr);
  // Width 2: emitters at -0.6 and 0.6 across, the shape from E = sqrt(8).
  EXPECT_FLOAT_EQ(locTrail->myEmitterOffsets[0].x, -0.6f);
  EXPECT_FLOAT_EQ(locTrail->myEmitterOffsets[1].x, 0.6f);
  EXPECT_FLOAT_EQ(locTrail->myEmitterOffsets[2].x, 0.0f);
  // With E about 2.828 the half width starts at 0.399 and grows by 0.953, and the lifetime is
  // 5.414 plus 0.107 for each unit of speed.
  EXPECT_NEAR(locTrail->myHalfWidthBase, 0.035f * std::sqrt(8.0f) + 0.3f, 1e-5f);
  EXPECT_NEAR(locTrail->myHalfWidthGrowth, 0.16f * std::sqrt(8.0f) + 0.5f, 1e-5f);
  EXPECT_NEAR(locTrail->myLifetimeBase, 0.5f * std::sqrt(8.0f) + 4.0f, 1e-5f);
  EXPECT_NEAR(locTrail->myLifetimePerSpeed, 0.02f * std::sqrt(8.0f) + 0.05f, 1e-5f);
  EXPECT_EQ(locTrail->myPosition, KC_Vector3f(100.0f, 0.0f, 100.0f));

  // Straight ahead along +x: the trail follows and keeps its points.
  locTrail->mySides[0].Add(ZA3D_WaterTrailPoint());
  for (int i = 1; i <= 5; ++i)
  {
    u->Frame(KC_Vector3f(100.0f + (float)i, 0.0f, 100.0f), 0.0f, 0.0f, 0.0f, 0.0f, 0, nullptr);
    u->Update();
    ASSERT_EQ(u->GetWaterTrail(), locTrail);
    EXPECT_EQ(locTrail->myPosition, KC_Vector3f(100.0f + (float)i, 0.0f, 100.0f));
    // The point added by hand is the marker: a restart would empty the list, so a count of 1 means
    // the trail was kept.
    EXPECT_EQ(locTrail->mySides[0].Count(), 1) << i;
    EXPECT_GT(locTrail->myForward.x, 0.99f);
    // The side axis is the direction turned by 90 degrees in x-z.
    EXPECT_NEAR(locTrail->myRight.z, -locTrail->myForward.x, 1e-5f);
  }
  // Turning back is sharp: the trail starts again here.
  u->Frame(KC_Vector3f(90.0f, 0.0f, 100.0f), 0.0f, 0.0f, 0.0f, 0.0f, 0, nullptr);
  u->Update();
  // The restart reuses the same trail object; its points and intensity are set back and it goes on
  // emitting from the new place.
  ASSERT_EQ(u->GetWaterTrail(), locTrail);
  EXPECT_EQ(locTrail->mySides[0].Count(), 0);
  EXPECT_TRUE(locTrail->myEmittingFlag);
  EXPECT_EQ(locTrail->myPosition, KC_Vector3f(90.0f, 0.0f, 100.0f));
  EXPECT_FLOAT_EQ(locTrail->myIntensity, 0.0f);

  // Ashore with nothing left to draw: the trail goes.
  locMap.SetWaterLevel(-10.0f);
  u->Update();
  EXPECT_EQ(u->GetWaterTrail(), nullptr);
  // A further step ashore must cope with the trail already being gone.
  u->Update();
  EXPECT_EQ(u->GetWaterTrail(), nullptr);
  // The model is a local of this test, so the unit goes before it.
  Forget(u);
  delete u;
}

TEST_F(SypUnitTest, StatesSetTheAnimationKindAndTheHurriedMotionMode)
{
  ZAVO_State* locWalk = StateNamed("Walk");
  ZAVO_State* locRun = StateNamed("Run");
  ZAVO_State* locKeep = StateNamed("Keep");
  ASSERT_TRUE(locWalk && locRun && locKeep);
  ASSERT_EQ(locRun->GetAnimationState(), ZAVO_State::ANIMATION_CROUCH);
  ASSERT_EQ(locKeep->GetAnimationState(), ZAVO_State::ANIMATION_NONE);
  ZAVP_AnimationTable locTable;
  TestUnit* u = Make("rookie", 100);
  u->SetAnimationTable(&locTable);
  SYP_VisualRep* locRep = u->GetVisualRep();

  // A null state changes nothing.
  u->SetState(nullptr, 0.0f);
  EXPECT_EQ(u->GetCurrentState(), nullptr);

  u->SetState(locWalk, 0.0f);
  EXPECT_EQ(u->GetCurrentState(), locWalk);
  // The new unit already has the normal pose, so Walk is no change, and the flag stays off.
  EXPECT_FALSE(u->GetAnimationChangedFlag());
  EXPECT_EQ(u->GetMotionMode(), SYP_Unit::MOTION_NORMAL);
  EXPECT_FALSE(u->IsStateHurried());

  const int locRefreshes = locRep->GetNumRefreshes();
  u->SetState(locRun, 0.0f);
  EXPECT_EQ(u->GetAnimationKind(), ZAVO_State::ANIMATION_CROUCH);
  EXPECT_TRUE(u->GetAnimationChangedFlag());
  EXPECT_STREQ(locRep->GetAnimationName(), "STTC");
  // Run's speed multiplier of 1.5 is what Walk lacks; it makes the state hurried and switches the
  // motion mode.
  EXPECT_TRUE(u->IsStateHurried());
  EXPECT_EQ(u->GetMotionMode(), SYP_Unit::MOTION_HURRIED);
  // Animation and motion mode both change, yet the representation is refreshed once.
  EXPECT_EQ(locRep->GetNumRefreshes(), locRefreshes + 1);
  u->SetSpeedModifier(2.0f);
  // The state's multiplier and the unit's own modifier are both applied: 1.5 x 2 makes three times
  // the plain speed.
  EXPECT_FLOAT_EQ(u->GetEffectiveSpeed(), u->GetSpeed() * 1.5f * 2.0f);

  // The keeping state leaves the crouch; not hurried any more.
  u->SetState(locKeep, 0.0f);
  EXPECT_EQ(u->GetAnimationKind(), ZAVO_State::ANIMATION_CROUCH);
  EXPECT_EQ(u->GetMotionMode(), SYP_Unit::MOTION_NORMAL);
  u->SetState(locWalk, 0.0f);
  EXPECT_STREQ(locRep->GetAnimationName(), "STND");

  // A firing unit keeps its motion mode through a hurried state.
  u->SetMotionMode(1);
  u->SetState(locRun, 0.0f);
  // Entering Run replaces the normal mode but leaves a mode of 1 as it is, so an attack is not
  // broken off in the display by a change of state.
  EXPECT_EQ(u->GetMotionMode(), 1);
  u->SetState(locWalk, 0.0f);
}

TEST_F(SypUnitTest, ASoldiersTimedStateRunsOutInItsFrameStep)
{
  ZAVO_State* locWalk = StateNamed("Walk");
  ZAVO_State* locDive = StateNamed("Dive");
  ASSERT_TRUE(locWalk && locDive);
  ASSERT_FLOAT_EQ(locDive->GetDuration(), 2.0f);
  TestUnit* locSoldier = Make("rookie", 100, 0.0f, false, nullptr, 1, 3);
  TestUnit* locTank = Make("tank", 100, 0.0f, false, nullptr, 1, 4);
  for (TestUnit* u : {locSoldier, locTank})
  {
    // Walk is set first, so that Dive has a state to return to when it runs out.
    u->SetState(locWalk, 0.0f);
    u->SetState(locDive, 0.0f);
  }
  // Dive began at 100 and lasts 2 seconds: at 101.9 it still holds, at 102.0 it is over.
  KI_Time::ourCurrentTime = 101.9f;
  locSoldier->Update();
  locTank->Update();
  EXPECT_EQ(locSoldier->GetCurrentState(), locDive);
  KI_Time::ourCurrentTime = 102.0f;
  locSoldier->Update();
  locTank->Update();
  // The soldier is back in the state before, locked for the return time.
  EXPECT_EQ(locSoldier->GetCurrentState(), locWalk);
  // The lock ends at 102 + 0.5, the state's return time.
  EXPECT_FLOAT_EQ(locSoldier->GetStateLockEndTime(), 102.5f);
  // Only soldiers step their states here.
  EXPECT_EQ(locTank->GetCurrentState(), locDive);
  KI_Time::ourCurrentTime = 110.0f;
  locSoldier->Update();
  // Long after the lock has ended the soldier is still in Walk; returning does not start Dive
  // again.
  EXPECT_EQ(locSoldier->GetCurrentState(), locWalk);
}

namespace
{
  // Turns each drawing call into one line of text, in the order of the calls, so a test can
  // compare the whole picture as a list.
  class RecordingDrawer : public SYP_UnitDebugDrawer
  {
  public:
    void DrawMarker(const KC_Vector3f& aPosition, float aSize, uint32_t aColour) override
    {
      myLines.push_back("marker " + Text(aPosition) + " " + std::to_string(aSize) + " " + Hex(aColour));
    }
    void DrawCircle(const KC_Vector3f& aCentre, float aRadius, uint32_t aColour) override
    {
      myLines.push_back("circle " + Text(aCentre) + " " + std::to_string(aRadius) + " " + Hex(aColour));
    }
    void DrawText(const KC_Vector3f& aPosition, const char* aText, uint32_t aColour) override
    {
      myLines.push_back("text " + Text(aPosition) + " " + aText + " " + Hex(aColour));
    }
    static std::string Text(const KC_Vector3f& v)
    {
      // The coordinates are cut to whole numbers, so the expected lines fix positions to one unit;
      // sizes keep six decimals.
      return std::to_string((int)v.x) + "," + std::to_string((int)v.y) + "," + std::to_string((int)v.z);
    }
    static std::string Hex(uint32_t aColour)
    {
      char locText[16];
      // Eight digits and the closing zero need 9 of the 16 characters.
      snprintf(locText, sizeof(locText), "%08X", aColour);
      return locText;
    }
    std::vector<std::string> myLines;
  };
}

TEST_F(SypUnitTest, DebugDrawingFollowsThePlayersToggles)
{
  RecordingDrawer locDrawer;
  SYP_UnitServices::ourDebugDrawer = &locDrawer;
  TestUnit* u = Make("tank", 100);
  u->SetSquadLeader(true);
  // The timers are named by their index in the drawn text: 0 is SELECT, 1 is MOVE and stays at
  // 0.00, 2 is ATTACK.
  u->SetDebugTimer(0, 1.5f);
  u->SetDebugTimer(2, 0.25f);
  // Off: nothing, whatever the toggles.
  SYP_UnitServices::ourDebugToggles = ~(uint64_t)0;
  u->DrawDebug();
  EXPECT_TRUE(locDrawer.myLines.empty());

  // The toggles choose what is drawn, but this flag has to be on as well.
  SYP_UnitServices::ourDebugDrawFlag = true;
  SYP_UnitServices::ourDebugToggles = ((uint64_t)1 << 18) | ((uint64_t)1 << 20) | ((uint64_t)1 << 29);
  u->DrawDebug();
  const std::vector<std::string> locExpected = {
    "marker 100,2,200 1.000000 7FFF0000",
    "circle 100,0,200 4.000000 7FFFFFFF",
    "text 100,0,200 VM=VM_NOMV FFFF00FF",
    "circle 100,10,200 4.000000 7FFFFFFF",
    "text 100,0,200 SELECT(1.50), MOVE(0.00), ATTACK(0.25) FFFF00FF",
  };
  EXPECT_EQ(locDrawer.myLines, locExpected);

  locDrawer.myLines.clear();
  u->SetSquadLeader(false);
  u->SetMover(new RecordingMover(u));
  SYP_UnitServices::ourDebugToggles = (uint64_t)1 << 18;
  u->DrawDebug();
  // With bit 18 alone and no leader flag two lines are left. The second also shows that a unit
  // with a mover reads VM_STOP, where the one without read VM_NOMV.
  ASSERT_EQ(locDrawer.myLines.size(), 2u);
  EXPECT_EQ(locDrawer.myLines[1], "text 100,0,200 VM=VM_STOP FFFF00FF");
}

TEST_F(SypUnitTest, ATableOfUnitsThroughTenThousandFramesOfSeededEvents)
{
  // 512 units; each frame a few seeded events, then every unit's step. A
  // small model keeps what the units must end with: their orders, health,
  // frozen and active state.
  struct Model
  {
    int myOrders = 0;
    int myHealth = 100;
    bool myFrozen = false;
    bool myActive = false;
  };
  std::vector<TestUnit*> locUnits;
  // The defaults describe a fresh unit: no orders, full health, not frozen and not yet active,
  // which means excluded once.
  std::vector<Model> locModels(SYP_Unit::MAX_UNITS);
  for (int i = 0; i < SYP_Unit::MAX_UNITS; ++i)
  {
    // Type, replacement flag and side come from different bits and remainders of i, so they mix:
    // unit 5 is a replacement rifleman of the other player, unit 6 a flak of the local one.
    TestUnit* u = Make(i % 3 == 0 ? "flak" : (i % 3 == 1 ? "heli" : "rifleman"), 100, 0.0f, (i & 1) != 0,
                       (i & 2) ? &myLocal : &myOther, (i & 2) ? 1 : 2, (uint16_t)i);
    if (i % 3 == 0)
      u->SetShooter(new RangeShooter(u, 60.0f));
    else
      u->SetMover(new RecordingMover(u));
    locUnits.push_back(u);
  }
  // The same 40 units are near every anti-air unit, whatever the random positions, so the marking
  // step has work in each frame.
  ourUnitsInRange.assign(locUnits.begin(), locUnits.begin() + 40);
  ourSelected.assign(locUnits.begin(), locUnits.begin() + 20);
  // Seeded after the units are made, so each run sees the same events. The units draw from this
  // generator as well, for instance for a push from an unknown side, so a change in their draws
  // also changes the later events; the model follows whatever events come.
  KC_Misc::SetRandomSeed(8686);
  KI_Time::ourElapsedTime = 0.05f;
  for (int f = 0; f < 10000; ++f)
  {
    KI_Time::ourCurrentTime += 0.05f;
    // 8 events in 10000 frames are 80000, or about 156 for each unit.
    for (int e = 0; e < 8; ++e)
    {
      const int i = KC_Misc::Rand() % SYP_Unit::MAX_UNITS;
      TestUnit* u = locUnits[(size_t)i];
      Model& m = locModels[(size_t)i];
      switch (KC_Misc::Rand() % 9)
      {
        case 0:
          u->Frame(KC_Vector3f(KC_Misc::RandomFloat01() * 1500.0f, 0.0f, KC_Misc::RandomFloat01() * 1500.0f),
                   KC_Misc::RandomFloat01() * 6.28f, 0.0f, 0.0f, 0.0f, 0, nullptr);
          break;
        case 1:
          // Gives -10 to 109. The unit keeps such values as they are: the model expects neither a
          // cut at 0 nor one at the type's maximum.
          m.myHealth = KC_Misc::Rand() % 120 - 10;
          // Directions 0 to 7 cover the four known ones and the random angle.
          u->SetHealth(m.myHealth, KC_Misc::Rand() % 8, (KC_Misc::Rand() & 1) != 0);
          break;
        case 2:
          m.myFrozen = !m.myFrozen;
          // The model flips its flag, so each call is a real change; repeated calls with the same
          // value are covered by the freezing test.
          u->Freeze(m.myFrozen);
          break;
        case 3:
          m.myActive = !m.myActive;
          u->SetActive(m.myActive);
          break;
        case 4:
          // The queue is kept to 40 orders at most, which bounds the memory of the run.
          if (m.myOrders < 40)
          {
            ASSERT_TRUE(u->AddQueuedOrder(KC_Misc::Rand() % 12, *u->GetPosition()));
            ++m.myOrders;
          }
          break;
        case 5:
          // Called on empty queues too; the model then stays at 0.
          u->RemoveFirstQueuedOrder();
          if (m.myOrders > 0)
            --m.myOrders;
          break;
        case 6:
          if (u->GetDropModels().Count() < 4)
            u->AddSplineDropModel("models/crate.mdl", KC_Vector3f(0.0f, 3.0f, 0.0f), 0.1f, 0.2f);
          break;
        case 7:
          // At most 16 relations exist at a time. Once the list is full the oldest one ends, which
          // lets the models of that unit land.
          if (ourRelations.size() < 16)
            ourRelations.push_back({SYP_Unit::RELATION_DROP, nullptr, u});
          else
            ourRelations.erase(ourRelations.begin());
          break;
        default:
          // The answer is not needed: asking can end the blink and move the value shared by the
          // units, so it is an event of its own.
          u->GetDamageBlink();
          break;
      }
    }
    for (TestUnit* u : locUnits)
      u->Update();
    // After the units, as in the drop-model test: finished models leave the container here and the
    // units notice in their next step.
    myEffects.Update();
  }
  for (int i = 0; i < SYP_Unit::MAX_UNITS; ++i)
  {
    TestUnit* u = locUnits[(size_t)i];
    const Model& m = locModels[(size_t)i];
    EXPECT_EQ(u->GetQueuedOrders()->Count(), m.myOrders) << i;
    EXPECT_EQ(u->GetHealth(), m.myHealth) << i;
    EXPECT_EQ(u->IsFrozen(), m.myFrozen) << i;
    // One exclusion until activated and one while frozen.
    EXPECT_EQ(u->GetExcludeStack(), (m.myActive ? 0 : 1) + (m.myFrozen ? 1 : 0)) << i;
    // The blinking needs 6 / 0.05 = 120 steps that are not frozen, out of 10000; the replacements
    // started at 0.
    EXPECT_FLOAT_EQ(u->GetSpawnBlinkTime(), 0.0f) << i;
  }
}
