// Special abilities of the selection on real ability and shooter
// definitions: the best squad of a targeted use, the nearest ready one
// unless its shooter must reload first, else the longest pending one; and
// the reload bars of the guns while they reload.
#include "syp_unitselection.h"

#include "kc_stringutils.h"
#include "kg_guidrawer.h"
#include "kr_testrender.h"
#include "zav_testutil.h"
#include "ki_time.h"
#include "syp_building.h"
#include "syp_buildingcontainer.h"
#include "syp_effectcontainer.h"
#include "syp_multipleshooter.h"
#include "syp_predefinedsquad.h"
#include "syp_shooter.h"
#include "syp_unit.h"
#include "sycotest.h"
#include "zavo_buildingtype.h"
#include "zavp_abstractability.h"
#include "zavp_gameobject_static.h"
#include "zavp_clientunitfixture.h"
#include "zavp_specialability.h"
#include "zek.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
  const char* const locClasses = R"(CLASS AbilityVisual
{
	TEXT myType
	TEXT myCursor
	TEXT myGuiIconPrefab
	DECIMAL myRadius 0
	TEXT myAreaPositiveKrbFile
	TEXT myAreaNegativeKrbFile
	TEXT myHighlightAreaFlag FALSE
}
CLASS ModeAbility
{
	DECIMAL myRechargeTime 0
	DECIMAL myInitRechargeTime 0
	DECIMAL myRange 0
	TEXT myCanTargetAreaFlag FALSE
	AbilityVisual myVisualRep
}
CLASS SupportAbility
{
	DECIMAL myRechargeTime 0
	DECIMAL myInitRechargeTime 0
	DECIMAL myRange 0
	TEXT myCanTargetAreaFlag FALSE
	TEXT myCanTargetBuildingFlag FALSE
	TEXT myIsDeployableFlag FALSE
	TEXT myIsDeployMovementNeededFlag FALSE
	AbilityVisual myVisualRep
}
CLASS CloudAbility
{
	DECIMAL myRechargeTime 0
	DECIMAL myInitRechargeTime 0
	AbilityVisual myVisualRep
}
CLASS HealingAbility
{
	DECIMAL myRechargeTime 0
	DECIMAL myInitRechargeTime 0
	AbilityVisual myVisualRep
}
CLASS ShooterAbility
{
	DECIMAL myRechargeTime 0
	DECIMAL myInitRechargeTime 0
	DECIMAL myRange 0
	TEXT myShooterName
	TEXT myForceShooterReload FALSE
	AbilityVisual myVisualRep
}
CLASS ProjectileRecord
{
	TEXT myModelFile
}
CLASS PP_Nothing
{
	NUMBER myValue 0
}
SCRIPTCLASS ProjectileParasiteList
{
	PP_Nothing
}
CLASS AmmoType
{
	ProjectileParasiteList myParasites
	ProjectileRecord myProjectile
	DECIMAL myMinRange 0
	DECIMAL myMaxRange 0
	NUMBER myMagazineCapacity 1
	DECIMAL myReloadTime 1
}
SCRIPTCLASS AmmoTypeList
{
	AmmoType
}
CLASS BallisticShooter
{
	AmmoTypeList myAmmoTypes
	TEXT myCanMoveAndFireFlag FALSE
}
SCRIPTCLASS ShooterDefinitionList
{
	BallisticShooter
}
CLASS MultipleShooter
{
	ShooterDefinitionList myPrimaryShooter
}
CLASS NotAnAbility
{
	NUMBER myValue 0
}
SCRIPTCLASS AbilityList
{
	ModeAbility
	SupportAbility
	CloudAbility
	HealingAbility
	ShooterAbility
	NotAnAbility
}
CLASS SpecialAbility
{
	AbilityList mySpecialAbilities
}
CLASS Broken
{
	NUMBER myValue 0
}
)";
  const char* const locData = R"(MultipleShooter guns
{
	myPrimaryShooter
	{
		BallisticShooter mortar
		{
			myAmmoTypes
			{
				AmmoType shell
				{
					myMinRange 20
					myMaxRange 60
					myReloadTime 4
					myProjectile
					{
						myModelFile shell.krb
					}
				}
			}
		}
	}
}
SpecialAbility gunnery
{
	mySpecialAbilities
	{
		ShooterAbility strike
		{
			myRechargeTime 10
			myShooterName mortar
			myForceShooterReload TRUE
			myVisualRep
			{
			}
		}
	}
}
)";

  struct UnitPoke : SYP_Unit
  {
    static ZAVP_SpecialAbility* SYP_Unit::*Abilities() { return &UnitPoke::mySpecialAbilityParasite; }
  };

  class SYP_SelectionAbilityTest : public ::testing::Test
  {
  protected:
    void SetUp() override
    {
      ASSERT_TRUE(f.IsReady());
      myOldTime = KI_Time::ourCurrentTime;
      KI_Time::ourCurrentTime = 100.0f;
      sycotest::WriteFile(f.myDir.File("abilities.velmtype"), locClasses);
      const std::string locPath =
        sycotest::CompileText(f.myDir.Path(), "abilities", std::string("INCLUDE abilities.velmtype\n") + locData);
      ASSERT_FALSE(locPath.empty());
      myData.reset(Zek::Create(locPath.c_str(), false));
      ASSERT_TRUE(myData);
      mySelection.reset(new SYP_UnitSelection);
      myTarget = f.Make(50, "tank", 90.0f, 100.0f, 0, f.OtherInfo(), 2);
      ASSERT_NE(myTarget, nullptr);
    }
    void TearDown() override { KI_Time::ourCurrentTime = myOldTime; }

    // A gun of its own squad at x, with the mortar and the strike ability.
    SYP_Unit* Gun(int anId, float anX)
    {
      SYP_Unit* u = f.Make(anId, "jeep", anX, 100.0f, 10 + anId);
      if (!u || f.mySquads->AddUnit(*u) < 0)
        return nullptr;
      u->SetShooter(SYP_MultipleShooter::Create(u, &myEffects, nullptr, myData->GetMember("guns")));
      ZAVP_SpecialAbility* locList = ZAVP_SpecialAbility::Create(u, myData->GetMember("gunnery"));
      if (!u->GetShooter() || !locList)
        return nullptr;
      u->AddParasite(locList);
      u->*UnitPoke::Abilities() = locList;
      mySelection->GetSelection().Add(f.mySquads->FindSquad(10 + anId), false);
      return u;
    }
    static ZAVP_AbstractAbility* Strike(const SYP_Unit& aUnit)
    {
      return aUnit.GetSpecialAbilityParasite()->FindAbility(KC_Adler32Hash("strike"));
    }
    static void Reload(SYP_Unit& aUnit) { aUnit.GetShooter()->FindShooter(KC_Adler32Hash("mortar"))->StartReload(); }
    std::vector<std::string> Uses() const { return f.myGame.CallsOf("UseAbilityOnUnit"); }
    std::string Use(int aHost) const
    {
      return "UseAbilityOnUnit 3 " + std::to_string(aHost) + " " + std::to_string(KC_Adler32Hash("strike")) + " 50";
    }

    ZAVP_ClientUnitFixture f;
    SYP_EffectContainer myEffects;
    std::unique_ptr<Zek> myData;
    std::unique_ptr<SYP_UnitSelection> mySelection;
    SYP_Unit* myTarget = nullptr;
    float myOldTime = 0.0f;
  };
}

TEST_F(SYP_SelectionAbilityTest, TheNearestReadySquadUsesItUnlessItsGunMustReloadFirst)
{
  SYP_Unit* locNear = Gun(1, 100.0f);
  SYP_Unit* locFar = Gun(2, 300.0f);
  ASSERT_TRUE(locNear && locFar);
  Strike(*locNear)->Enable();
  Strike(*locFar)->Enable();
  ASSERT_EQ(Strike(*locNear)->GetState(), 0);
  ASSERT_TRUE(Strike(*locNear)->GetForceShooterReload());
  f.myGame.ClearCalls();
  mySelection->UseAbilityOnUnit(KC_Adler32Hash("strike"), *myTarget, true, true);
  EXPECT_EQ(Uses(), (std::vector<std::string>{Use(1)}));

  // The near gun reloads: the far one goes instead.
  Reload(*locNear);
  ASSERT_LT(locNear->GetShooter()->GetReloadProgress(), 1.0f);
  f.myGame.ClearCalls();
  mySelection->UseAbilityOnUnit(KC_Adler32Hash("strike"), *myTarget, true, true);
  EXPECT_EQ(Uses(), (std::vector<std::string>{Use(2)}));

  // Both reload: the nearer of the second choices.
  Reload(*locFar);
  f.myGame.ClearCalls();
  mySelection->UseAbilityOnUnit(KC_Adler32Hash("strike"), *myTarget, true, true);
  EXPECT_EQ(Uses(), (std::vector<std::string>{Use(1)}));

  // Without best-squad-only every squad uses it.
  f.myGame.ClearCalls();
  mySelection->UseAbilityOnUnit(KC_Adler32Hash("strike"), *myTarget, false, true);
  EXPECT_EQ(Uses(), (std::vector<std::string>{Use(1), Use(2)}));
  EXPECT_EQ(f.myGame.CallsOf("PlayerEvent 3 22").size(), 2u);
}

namespace
{
  // An ability that turns every order down (as one whose target has gone).
  class RefusingAbility : public ZAVP_AbstractAbility
  {
  public:
    RefusingAbility(SYP_Unit* aHost, uint32_t anId) : ZAVP_AbstractAbility(aHost)
    {
      myId = anId;
      myState = 0;
    }
    bool Activate() override { return false; }
    bool ActivateOnProp(int) override { return false; }
    bool ActivateOnUnit(const SYP_Unit*) override { return false; }
    bool ActivateOnBuilding(int) override { return false; }
    bool ActivateAtPosition(const KC_Vector3f&, const KC_Vector3f&) override { return false; }
  };

  // The ability list of a unit, reached through an explicit instantiation
  // (which may name a private member).
  struct AbilityListTag
  {
    typedef KC_GrowingArray<ZAVP_AbstractAbility*> ZAVP_SpecialAbility::*Member;
    friend Member AbilityList(AbilityListTag);
  };
  template <typename Tag, typename Tag::Member M>
  struct MemberOf
  {
    friend typename Tag::Member AbilityList(Tag) { return M; }
  };
  template struct MemberOf<AbilityListTag, &ZAVP_SpecialAbility::myAbilities>;
}

TEST_F(SYP_SelectionAbilityTest, AnAbilityThatRefusesTheOrderIsNeitherReportedNorVoiced)
{
  SYP_Unit* locRefusing = Gun(1, 100.0f);
  SYP_Unit* locWilling = Gun(2, 300.0f);
  ASSERT_TRUE(locRefusing && locWilling);
  Strike(*locWilling)->Enable();
  // The first gun's strike is one that refuses.
  KC_GrowingArray<ZAVP_AbstractAbility*>& locList = locRefusing->GetSpecialAbilityParasite()->*AbilityList(AbilityListTag{});
  ASSERT_EQ(locList.Count(), 1);
  delete locList[0];
  locList[0] = new RefusingAbility(locRefusing, KC_Adler32Hash("strike"));
  ASSERT_EQ(Strike(*locRefusing)->GetState(), 0);
  f.myGame.ClearCalls();
  mySelection->UseAbilityOnUnit(KC_Adler32Hash("strike"), *myTarget, false, true);
  // Only the willing gun's order and its one player event.
  EXPECT_EQ(Uses(), (std::vector<std::string>{Use(2)}));
  EXPECT_EQ(f.myGame.CallsOf("PlayerEvent 3 22").size(), 1u);
  // Best squad only: the nearer gun refuses, nothing else goes.
  f.myGame.ClearCalls();
  mySelection->UseAbilityOnUnit(KC_Adler32Hash("strike"), *myTarget, true, true);
  EXPECT_EQ(Uses().size(), 0u);
  EXPECT_EQ(f.myGame.CallsOf("PlayerEvent 3 22").size(), 0u);
}

TEST_F(SYP_SelectionAbilityTest, WithNoneReadyTheLongestPendingLeadsOneRunningMaximum)
{
  // Pending for 5 s (first choice), 10 s (its gun reloads: second choice)
  // and 7 s (first choice, but below the maximum of 10): the first goes.
  SYP_Unit* a = Gun(1, 100.0f);
  SYP_Unit* b = Gun(2, 200.0f);
  SYP_Unit* c = Gun(3, 300.0f);
  ASSERT_TRUE(a && b && c);
  KI_Time::ourCurrentTime = 95.0f;
  Strike(*a)->SetPending();
  KI_Time::ourCurrentTime = 90.0f;
  Strike(*b)->SetPending();
  KI_Time::ourCurrentTime = 93.0f;
  Strike(*c)->SetPending();
  KI_Time::ourCurrentTime = 100.0f;
  Reload(*b);
  ASSERT_EQ(Strike(*a)->GetState(), 1);
  f.myGame.ClearCalls();
  mySelection->UseAbilityOnUnit(KC_Adler32Hash("strike"), *myTarget, true, true);
  EXPECT_EQ(Uses(), (std::vector<std::string>{Use(1)}));

  // Only the reloading one and a shorter first choice: the 10 s second
  // choice holds the maximum, the 7 s first choice never becomes one.
  mySelection->GetSelection().Clear();
  mySelection->GetSelection().Add(f.mySquads->FindSquad(12), false);
  mySelection->GetSelection().Add(f.mySquads->FindSquad(13), false);
  f.myGame.ClearCalls();
  mySelection->UseAbilityOnUnit(KC_Adler32Hash("strike"), *myTarget, true, true);
  EXPECT_EQ(Uses(), (std::vector<std::string>{Use(2)}));
}

namespace
{
  // A prop of the map: a static object at a place.
  class TestProp : public ZAVP_GameObject_Static
  {
  public:
    explicit TestProp(const KC_Vector3f& aPosition) : ZAVP_GameObject_Static(nullptr) { SetPosition(aPosition); }
    void SpawnDecal(const SYP_EffectType&, const KC_Vector3f&) override {}
  };

  class TestBuildingType : public ZAVO_BuildingType
  {
  public:
    TestBuildingType() : ZAVO_BuildingType(1234)
    {
      myHealth = 100;
      myHalfExtents = KC_Vector3f(5.0f, 4.0f, 3.0f);
    }
  };
}

TEST_F(SYP_SelectionAbilityTest, PropsAndBuildingsAreTargetsByTheirIdsAndMeasuredFromTheirPlace)
{
  SYP_Unit* locWest = Gun(1, 100.0f);
  SYP_Unit* locEast = Gun(2, 300.0f);
  ASSERT_TRUE(locWest && locEast);
  Strike(*locWest)->Enable();
  Strike(*locEast)->Enable();
  const uint32_t locStrike = KC_Adler32Hash("strike");
  const std::string locId = std::to_string(locStrike);

  // The prop lies by the east gun, the building by the west gun (the unit
  // target of the other tests lies west, at x 90).
  TestProp locProp(KC_Vector3f(290.0f, 0.0f, 100.0f));
  TestBuildingType locType;
  SYP_BuildingContainer locBuildings(&f.myBuildingRelations, nullptr, nullptr);
  SYP_BuildingContainer::CreationRecord r{&locType, 77, "house", KC_Vector3f(110.0f, 0.0f, 100.0f),
                                          KC_Vector3f(0.0f, 0.0f, 0.0f), 1.0f};
  ASSERT_TRUE(locBuildings.CreateBuilding2(r));
  SYP_Building* locHouse = locBuildings.FindBuilding(77);
  ASSERT_NE(locHouse, nullptr);

  struct Case
  {
    const char* myWhat;
    bool myBuildingFlag;
    bool myBestFlag;
    std::vector<std::string> myCalls;
  };
  const std::string locPropId = std::to_string(locProp.GetId());
  const std::vector<Case> locCases = {
    // The nearest squad to the prop is the east one.
    {"prop, best squad", false, true, {"UseAbilityOnProp 3 2 " + locId + " " + locPropId}},
    // To the building, the west one, named by the building's id.
    {"building, best squad", true, true, {"UseAbilityOnBuilding 3 1 " + locId + " 77"}},
    // Without best-squad-only every squad goes, in selection order.
    {"prop, all squads", false, false,
     {"UseAbilityOnProp 3 1 " + locId + " " + locPropId, "UseAbilityOnProp 3 2 " + locId + " " + locPropId}},
    {"building, all squads", true, false,
     {"UseAbilityOnBuilding 3 1 " + locId + " 77", "UseAbilityOnBuilding 3 2 " + locId + " 77"}},
  };
  for (const Case& c : locCases)
  {
    f.myGame.ClearCalls();
    if (c.myBuildingFlag)
      mySelection->UseAbilityOnBuilding(locStrike, *locHouse, c.myBestFlag, true);
    else
      mySelection->UseAbilityOnProp(locStrike, locProp, c.myBestFlag, true);
    EXPECT_EQ(f.myGame.CallsOf(c.myBuildingFlag ? "UseAbilityOnBuilding" : "UseAbilityOnProp"), c.myCalls)
      << c.myWhat;
    // No other form of the order leaves, and each use is reported.
    EXPECT_TRUE(Uses().empty()) << c.myWhat;
    EXPECT_EQ(f.myGame.CallsOf("PlayerEvent 3 22").size(), c.myCalls.size()) << c.myWhat;
  }

  // The east gun must reload first: for the prop the west one is chosen.
  Reload(*locEast);
  f.myGame.ClearCalls();
  mySelection->UseAbilityOnProp(locStrike, locProp, true, true);
  EXPECT_EQ(f.myGame.CallsOf("UseAbilityOnProp"),
            (std::vector<std::string>{"UseAbilityOnProp 3 1 " + locId + " " + locPropId}));
}

namespace
{
  struct ReloadRender : KR_TestRender
  {
    ReloadRender()
    {
      ourInstance = this;
      Settings().myWidth = 1024;
      Settings().myHeight = 768;
    }
    ~ReloadRender() override
    {
      if (ourInstance == this)
        ourInstance = nullptr;
    }
  };
  // Screen x = world x / 1000, y = 0.5 - world y / 100, depth 10.
  bool locFlatProject(const KC_Vector3f& aPosition, float& anX, float& aY, float& aDepth)
  {
    anX = aPosition.x / 1000.0f;
    aY = 0.5f - aPosition.y / 100.0f;
    aDepth = 10.0f;
    return anX >= 0.0f && anX <= 1.0f;
  }
}

TEST_F(SYP_SelectionAbilityTest, AReloadingGunShowsItsProgressUnderIt)
{
  SYP_Unit* a = Gun(1, 100.0f);
  SYP_Unit* b = Gun(2, 300.0f);
  ASSERT_TRUE(a && b);
  ReloadRender locRender;
  KG_GuiDrawer* d = KG_GuiDrawer::CreateBare();
  ASSERT_NE(d, nullptr);
  {
    ZavAssertCatcher locCatcher;
    ASSERT_TRUE(d->AddPrefab(1, 0, 0, 64, 32, 8, 4, 56, 28));
  }
  const SYP_UnitSelection::OverlayHooks locOld = SYP_UnitSelection::ourOverlayHooks;
  SYP_UnitSelection::ourOverlayHooks.myProject = locFlatProject;
  // The mortar reloads in 4 s; a second later the bar is a quarter full.
  Reload(*a);
  ASSERT_LT(a->GetShooter()->GetReloadProgress(), 0.05f);
  mySelection->DrawReloadBars(d, 0);
  EXPECT_EQ(d->GetQueue().Count(), 0) << "at 5 % or less no bar";
  KI_Time::ourCurrentTime += 1.0f;
  mySelection->DrawReloadBars(d, 0);
  ASSERT_EQ(d->GetQueue().Count(), 2);
  // The jeep (radius 2) at x 100: centre 1 up, (0.1, 0.49); the bar starts
  // 2 / 10 + 0.0035 below it, 0.04 wide and 0.007 high.
  const KG_CacheData& locBack = d->GetQueue()[0];
  EXPECT_NEAR(locBack.myRect[0], 0.08f, 1e-6f);
  EXPECT_NEAR(locBack.myRect[2], 0.12f, 1e-6f);
  EXPECT_NEAR(locBack.myRect[1], 0.49f + 0.2f + 0.0035f, 1e-6f);
  EXPECT_NEAR(locBack.myRect[3], 0.49f + 0.2f + 0.0105f, 1e-6f);
  EXPECT_EQ(locBack.myColor, 0xFFFFFFFFu);
  const KG_CacheData& locFill = d->GetQueue()[1];
  EXPECT_NEAR(locFill.myRect[2] - locFill.myRect[0], 0.04f * 0.25f, 1e-5f);
  EXPECT_EQ(locFill.myColor, 0xFFA0A0A0u);
  // Reloaded: no bar.
  d->DiscardQueued();
  KI_Time::ourCurrentTime += 4.0f;
  mySelection->DrawReloadBars(d, 0);
  EXPECT_EQ(d->GetQueue().Count(), 0);
  SYP_UnitSelection::ourOverlayHooks = locOld;
  KG_GuiDrawer::Destroy();
}
