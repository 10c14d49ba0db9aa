// The client player's fortification events reach its fortification
// container: a whole player over the client unit fixture, the mission's
// records from a compiled document.
#include "zavp_cnmh_container.h"

#include "kc_stringutils.h"
#include "syco_testsupport.h"
#include "syp_player.h"
#include "zavp_clientunitfixture.h"
#include "zavp_commandpoint_fixture.h"
#include "zavp_perimeterpoint.h"
#include "zavp_playerprobe.h"
#include "zek.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
  // NUMBER fields carry a default of 0, so a record may leave them out: fp_a below gives no myY
  // and gets 0 for it.
  const char* const locRecordTypes = R"(CLASS CommandPointInstance
{
TEXT myCommandPointType
}
CLASS ZavedPerimeterpointInstance
{
TEXT myPerimeterPointType
}
CLASS CommandPointDefinition
{
TEXT myUiName
}
CLASS Position
{
NUMBER myX 0
NUMBER myY 0
NUMBER myZ 0
}
CLASS FortPoint
{
Position myPosition
}
)";

  // Set from myRecords, which owns the document. The record hook in SetUp captures nothing and
  // reaches the document through this pointer, so it has to be set before an event looks up a
  // record.
  const Zek* ourRecords = nullptr;

  class FortificationPlayerTest : public CommandPointWorld
  {
  protected:
    void SetUp() override
    {
      CommandPointWorld::SetUp();
      // A fatal failure here ends SetUp and GoogleTest skips the test body, but TearDown still
      // runs.
      ASSERT_TRUE(myKit.IsReady());
      std::string locOut;
      ASSERT_TRUE(myProbe.Run("player start", locOut));
      ASSERT_NE(std::string::npos, locOut.find("player ready")) << locOut;
      myPlayer = myProbe.GetPlayer();
      const std::string locTypes = myKit.myDir.File("fortrecords.velmtype");
      ASSERT_TRUE(SycoWriteTextFile(locTypes, locRecordTypes));
      const std::string locZek = SycoMakeZek(
          myKit.myDir.Path(), "fortrecords",
          "INCLUDE " + locTypes +
              "\nCommandPointInstance cp_alpha\n{\n\tmyCommandPointType bunker\n}\n"
              "ZavedPerimeterpointInstance pp_one\n{\n\tmyPerimeterPointType ring\n}\n"
              "CommandPointDefinition bunker\n{\n\tmyUiName Bunker\n}\n"
              "FortPoint fp_a\n{\n\tmyPosition\n\t{\n\t\tmyX 44\n\t\tmyZ 31\n\t}\n}\n");
      ASSERT_FALSE(locZek.empty());
      myRecords.reset(Zek::Create(locZek.c_str(), false));
      ASSERT_TRUE(myRecords);
      ourRecords = myRecords.get();
      // A name, when there is one, is looked up as such; otherwise the hash decides. The int
      // argument is ignored, so the same records answer whatever it holds.
      SYP_Player::ourHooks.myFindMissionRecord = [](int, const char* aName, uint32_t aHash) -> const Zek* {
        return aName ? ourRecords->GetMember(aName, 0) : ourRecords->GetMemberHashed(aHash);
      };
    }
    // The player ends while the records can still be found; the document itself goes later, with
    // the fixture's members.
    void TearDown() override
    {
      std::string locOut;
      myProbe.Run("player end", locOut);
      ourRecords = nullptr;
      CommandPointWorld::TearDown();
    }
    // Events carry ids as int while the lookup by hash takes uint32_t. The cast keeps the bits, so
    // a hash above the int range still finds its record.
    static int Id(const char* aName) { return (int)KC_Adler32Hash(aName); }

    ZAVP_ClientUnitFixture myKit;
    // Built from myKit, so it must stay declared after it: members are initialised in the order of
    // declaration.
    ZAVP_PlayerProbe myProbe{myKit};
    SYP_Player* myPlayer = nullptr;
    std::unique_ptr<Zek> myRecords;
  };

  TEST_F(FortificationPlayerTest, FortificationEventsReachTheContainer)
  {
    ZAVP_CNMH_Container& f = myPlayer->GetFortifications();
    ASSERT_TRUE(myPlayer->AddCommandPoint(Id("cp_alpha"), (uint32_t)Id("bunker"), KC_Vector3f(20, 0, 30), 0, true));
    // Names cp_alpha as its command point, which is therefore added first.
    ASSERT_TRUE(myPlayer->AddPerimeterPoint(Id("pp_one"), Id("cp_alpha"), KC_Vector3f(40, 0, 30), 6.0f, 0));
    ZAVP_PerimeterPoint* p = myPlayer->GetCommandPointContainer().FindPerimeterPoint(Id("pp_one"));
    ASSERT_TRUE(p);

    // The perimeter point takes the fortification point of the mission.
    EXPECT_TRUE(myPlayer->AddCNMH_Zone(Id("pp_one"), Id("fp_a"), 2));
    ASSERT_EQ(f.GetNumZones(), 1);
    ASSERT_EQ(p->GetNumZones(), 1);
    const ZAVP_CNMH_Zone* z = f.GetZone(Id("fp_a"));
    ASSERT_TRUE(z);
    EXPECT_EQ(z->myPerimeterPoint, p);
    EXPECT_EQ(z->myLevel, 2);
    // 44 is myX of the record fp_a. The perimeter point itself stands at 40, so the position did
    // not come from there.
    EXPECT_EQ(z->myPosition.x, 44.0f);
    // An unknown perimeter point takes nothing.
    EXPECT_TRUE(myPlayer->AddCNMH_Zone(Id("pp_none"), Id("fp_a"), 1));
    EXPECT_EQ(f.GetNumZones(), 1);

    EXPECT_TRUE(myPlayer->StartCNMH_Timer(Id("fp_a"), 0));
    EXPECT_EQ(z->myDeliveryState, ZAVP_CNMH_Zone::STATE_TIMER);
    EXPECT_TRUE(myPlayer->UpdateCNMH_BuildPercentage(Id("fp_a"), 40.0f, true));
    EXPECT_EQ(z->myPercentage, 40);
    // The true passed with the percentage reaches the zone's perimeter point as well.
    EXPECT_TRUE(p->IsContributing());
    EXPECT_TRUE(myPlayer->StartCNMH_Arrival(Id("fp_a"), 0));
    EXPECT_EQ(z->myDeliveryState, ZAVP_CNMH_Zone::STATE_ARRIVAL);
    EXPECT_FALSE(z->myBuilding);
    EXPECT_TRUE(myPlayer->StartCNMH_Delivery(Id("fp_a"), 0));
    EXPECT_EQ(z->myDeliveryState, ZAVP_CNMH_Zone::STATE_DELIVERY);
    EXPECT_TRUE(myPlayer->AbortCNMH(Id("fp_a"), 0));

    // 77 is the id the zone is found by, 1 its separate offensive id.
    EXPECT_TRUE(myPlayer->AddOffensiveFortificationPoint(KC_Vector3f(5, 0, 6), 77, 1));
    EXPECT_TRUE(myPlayer->OffensiveFortificationSetOwner(77, 3));
    ASSERT_TRUE(f.GetZone(77));
    EXPECT_TRUE(f.GetZone(77)->myIsOffensive);
    EXPECT_EQ(f.GetZone(77)->myOwnerPlayer, 3);
    EXPECT_EQ(f.GetZone(77)->myOffensiveId, 1);

    // Hovering the perimeter point tells the container.
    p->SetHovered(true);
    EXPECT_TRUE(f.GetZone(Id("fp_a"))->myZoneHovered);
  }
}
