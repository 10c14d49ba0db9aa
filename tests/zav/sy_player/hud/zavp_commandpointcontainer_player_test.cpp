// The client player's command-point events reach its command-point
// container: a whole player over the client unit fixture, the mission's
// records from a compiled document, the flag models and sounds recorded.
#include "zavp_commandpointcontainer.h"

#include "kc_image.h"
#include "kc_imagefactory.h"
#include "kc_stringutils.h"
#include "ki_time.h"
#include "syco_testsupport.h"
#include "syp_player.h"
#include "syp_playerdeploymentzones.h"
#include "syco_missioninfo.h"
#include "zavo_deploymentzonemanager.h"
#include "zavp_root.h"
#include "zavp_clientunitfixture.h"
#include "zavp_commandpoint_fixture.h"
#include "zavp_perimeterpoint.h"
#include "zavp_playerprobe.h"
#include "zek.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
  // The record classes that the tests' documents include. An instance record names its definition,
  // and the definition holds the texts, sounds and deployment area, so a point's data comes from
  // two records. The capture order has a default of 0, so records such as cp_tower may leave it
  // out.
  const char* const locRecordTypes = R"(CLASS CommandPointInstance
{
TEXT myCommandPointType
NUMBER myAssaultCaptureOrder 0
}
CLASS ZavedPerimeterpointInstance
{
TEXT myPerimeterPointType
}
CLASS CommandPointDefinition
{
TEXT myUiName
TEXT myWeCapturedText
TEXT myTeam1CaptureSound
TEXT myTeam1LostSound
TEXT myDeploymentAreaMask
}
)";

  // What the record hook searches. It is a global because the hook is a lambda without captures,
  // and it must point to a live document whenever the player may look up a record.
  const Zek* ourRecords = nullptr;

  // Runs a real player on top of the recorded command-point world, so that its events can be
  // followed into the container without real models or sounds.
  class CommandPointPlayerTest : public CommandPointWorld
  {
  protected:
    void SetUp() override
    {
      // The recorders have to be in place before the player starts, since its command points
      // create their models through them.
      CommandPointWorld::SetUp();
      ASSERT_TRUE(myKit.IsReady());
      std::string locOut;
      ASSERT_TRUE(myProbe.Run("player start", locOut));
      // The probe's command may run and still not give a usable player, so the reply is checked
      // before the player is taken.
      ASSERT_NE(std::string::npos, locOut.find("player ready")) << locOut;
      myPlayer = myProbe.GetPlayer();
      const std::string locTypes = myKit.myDir.File("cprecords.velmtype");
      ASSERT_TRUE(SycoWriteTextFile(locTypes, locRecordTypes));
      // The instance cp_alpha points to the definition bunker by name, and pp_one is the perimeter
      // point's record.
      const std::string locZek = SycoMakeZek(
          myKit.myDir.Path(), "cprecords",
          "INCLUDE " + locTypes +
              "\nCommandPointInstance cp_alpha\n{\n\tmyCommandPointType bunker\n\tmyAssaultCaptureOrder 4\n}\n"
              "ZavedPerimeterpointInstance pp_one\n{\n\tmyPerimeterPointType ring\n}\n"
              "CommandPointDefinition bunker\n{\n\tmyUiName Bunker\n\tmyWeCapturedText Ours\n"
              "\tmyTeam1CaptureSound capture.wav\n\tmyTeam1LostSound lost.wav\n\tmyDeploymentAreaMask north\n}\n");
      ASSERT_FALSE(locZek.empty());
      myRecords.reset(Zek::Create(locZek.c_str(), false));
      ASSERT_TRUE(myRecords);
      ourRecords = myRecords.get();
      // Records are asked for either by name or, when the name is null, by hash. The first
      // argument is not used, as there is one document.
      SYP_Player::ourHooks.myFindMissionRecord = [](int, const char* aName, uint32_t aHash) -> const Zek* {
        return aName ? ourRecords->GetMember(aName, 0) : ourRecords->GetMemberHashed(aHash);
      };
    }
    void TearDown() override
    {
      std::string locOut;
      // The player is ended while the recording hooks and the records still exist; both go away
      // only after it.
      myProbe.Run("player end", locOut);
      ourRecords = nullptr;
      CommandPointWorld::TearDown();
    }
    // Ids are the Adler-32 hashes of record names, which lets a record be found from an event that
    // carries just the id.
    static int Id(const char* aName) { return (int)KC_Adler32Hash(aName); }

    ZAVP_ClientUnitFixture myKit;
    // Built from myKit and therefore declared after it, which also makes it the first of the two
    // to be destroyed.
    ZAVP_PlayerProbe myProbe{myKit};
    SYP_Player* myPlayer = nullptr;
    std::unique_ptr<Zek> myRecords;
  };

  TEST_F(CommandPointPlayerTest, CommandPointEventsReachTheContainer)
  {
    ZAVP_CommandPointContainer& locContainer = myPlayer->GetCommandPointContainer();
    const KC_Vector3f locAt(20.0f, 0.0f, 30.0f);
    ASSERT_TRUE(myPlayer->AddCommandPoint(Id("cp_alpha"), (uint32_t)Id("bunker"), locAt, 0, true));
    // Adding the same id again is accepted but changes nothing: there is still one point and one
    // model, and the position is still that of the first call.
    ASSERT_TRUE(myPlayer->AddCommandPoint(Id("cp_alpha"), (uint32_t)Id("bunker"), KC_Vector3f(), 2, false));
    ASSERT_EQ(1, locContainer.GetCount());
    EXPECT_EQ(1, ourCreated);
    ZAVP_CommandPoint* locPoint = locContainer.FindById(Id("cp_alpha"));
    ASSERT_TRUE(locPoint);
    EXPECT_EQ(20.0f, locPoint->GetPosition().x);
    // The capture order comes from the instance record, the area mask, sound and name below from
    // the definition.
    EXPECT_EQ(4, locPoint->GetCaptureOrder());
    EXPECT_STREQ("north", locPoint->GetDeploymentAreaMask());
    EXPECT_STREQ("capture.wav", locPoint->GetSoundName(ZAVP_CommandPoint::SOUND_CAPTURED));
    EXPECT_EQ(KC_Str<KC_LocChar>("Bunker"), locPoint->GetUiName());

    // The perimeter point's id comes first, then the id of the command point that takes it, the
    // position, the radius and the owner.
    ASSERT_TRUE(myPlayer->AddPerimeterPoint(Id("pp_one"), Id("cp_alpha"), KC_Vector3f(40.0f, 0.0f, 30.0f), 6.0f, 0));
    ASSERT_EQ(1, locPoint->GetNumPerimeterPoints());
    ZAVP_PerimeterPoint* locPerimeter = locContainer.FindPerimeterPoint(Id("pp_one"));
    ASSERT_TRUE(locPerimeter);
    EXPECT_EQ(36.0f, locPerimeter->GetRadiusSquared());
    // The spot is 3 from the perimeter point, inside its radius of 6, but 23 from the command
    // point's centre. The container therefore answers with the command point through its
    // perimeter.
    EXPECT_EQ(locPoint, locContainer.FindContaining(KC_Vector3f(43.0f, 0.0f, 30.0f)));

    const int locLocal = myPlayer->GetPlayerInfo()->GetTeam();
    // Team 0 would mean neutral, and the owner changes below would then change nothing.
    ASSERT_GT(locLocal, 0);
    EXPECT_TRUE(myPlayer->SetPerimeterPointOwner(Id("pp_one"), locLocal));
    EXPECT_EQ(locLocal, locPerimeter->GetOwner());

    // Without the owner-feedback hook the command point speaks itself.
    EXPECT_TRUE(myPlayer->SetCommandPointOwner(Id("cp_alpha"), locLocal));
    EXPECT_EQ(locLocal, locPoint->GetOwner());
    EXPECT_EQ(1u, ourSounds.size());
    // With it, the hook speaks in its place.
    static int ourHookCalls;
    // The counter is static so that the lambda can reach it without a capture, and so it needs a
    // reset for a repeated run.
    ourHookCalls = 0;
    SYP_Player::ourHooks.myOwnerFeedback = [](int, int, int, int) { ++ourHookCalls; };
    ourSounds.clear();
    EXPECT_TRUE(myPlayer->SetCommandPointOwner(Id("cp_alpha"), 0));
    EXPECT_EQ(0, locPoint->GetOwner());
    EXPECT_EQ(1, ourHookCalls);
    EXPECT_TRUE(ourSounds.empty());

    // The game's capturable flag reaches the client's point; an unknown name
    // is refused.
    EXPECT_TRUE(locPoint->IsCapturable());
    EXPECT_TRUE(myPlayer->SetCommandPointCapturable(Id("cp_alpha"), false));
    EXPECT_FALSE(locPoint->IsCapturable());
    EXPECT_FALSE(myPlayer->SetCommandPointCapturable(Id("cp_nowhere"), true));
    // Switched on again so that the deactivation below has a flag to clear.
    EXPECT_TRUE(myPlayer->SetCommandPointCapturable(Id("cp_alpha"), true));
    EXPECT_TRUE(locPoint->IsCapturable());

    // Deactivating also makes the point not capturable.
    EXPECT_TRUE(myPlayer->SetCommandPointActive(Id("cp_alpha"), false));
    EXPECT_FALSE(locPoint->IsActive());
    EXPECT_FALSE(locPoint->IsCapturable());
    // The same spot was found above; now the point is inactive and its perimeter no longer
    // answers.
    EXPECT_EQ(nullptr, locContainer.FindContaining(KC_Vector3f(43.0f, 0.0f, 30.0f)));
  }

  // The player's render pass steps the command points again: in tug of war
  // each pass draws the front line, and the contest clock still takes each
  // frame's time once.
  TEST_F(CommandPointPlayerTest, ThePlayersRenderPassDrawsTheFrontLine)
  {
    ZAVP_CommandPointContainer& locContainer = myPlayer->GetCommandPointContainer();
    ASSERT_TRUE(myPlayer->AddCommandPoint(Id("cp_alpha"), (uint32_t)Id("bunker"), KC_Vector3f(20.0f, 0.0f, 30.0f), 0,
                                          true));
    ASSERT_TRUE(myPlayer->AddPerimeterPoint(Id("pp_one"), Id("cp_alpha"), KC_Vector3f(40.0f, 0.0f, 30.0f), 6.0f, 0));
    ZAVP_CommandPoint* locPoint = locContainer.FindById(Id("cp_alpha"));
    ASSERT_TRUE(locPoint);
    // Set on the shared match after the player has started, together with the two flags that
    // decide whether the HUD draws.
    ZAVP_CommandPoint::ourMatch.myGameMode = ZAVP_CommandPoint::MODE_TUG_OF_WAR;
    ZAVP_CommandPoint::ourMatch.myHudDrawingFlag = true;
    ZAVP_CommandPoint::ourMatch.myTangibleUiBusyFlag = false;
    // While the world is hidden (before the match shows it) nothing draws.
    ourSegments.clear();
    myPlayer->PreRender();
    EXPECT_TRUE(ourSegments.empty());
    myPlayer->SetHideWorld(false);
    myPlayer->PreRender();
    const size_t locFirst = ourSegments.size();
    EXPECT_EQ(2u, locFirst);  // edge to the left anchor, right anchor to the edge
    // A frame: the update and the render pass each draw, the contest clock
    // takes the frame's time once.
    locPoint->SetContested(true);
    // The current time jumps by a whole second while the elapsed time stays at 0.1. The contest
    // clock is expected to add the elapsed time, not the difference between the two times.
    KI_Time::ourCurrentTime += 1.0f;
    locContainer.Update();
    myPlayer->PreRender();
    // The segments are not cleared in between: the first pass, the container's update and the
    // second pass each add two, which makes six.
    EXPECT_EQ(3 * locFirst, ourSegments.size());
    EXPECT_FLOAT_EQ(KI_Time::ourElapsedTime, locPoint->GetContestedTime());
  }
}

namespace
{
  // A new command point's deployment area joins the common zones through
  // the player's own zones; a point without one adds none.
  TEST_F(CommandPointPlayerTest, ANewCommandPointsAreaJoinsTheCommonZonesThroughThePlayersZones)
  {
    // Remembers whether this test makes the image factory, so that at the end it destroys only one
    // it created itself.
    const bool locOwnFactory = !KC_ImageFactory::GetInstance();
    if (locOwnFactory)
    {
      ASSERT_TRUE(KC_ImageFactory::Create());
    }
    const std::string locArea = myKit.myDir.File("tower_area.tga");
    {
      // Writes a 256 x 256 image to serve as the tower's area mask. The block frees the image as
      // soon as it is saved.
      std::unique_ptr<KC_Image> locImage(KC_Image::CreateImage(32, 256, 256));
      locImage->Fill(0);
      ASSERT_TRUE(locImage->Save(locArea.c_str()));
    }
    const std::string locTypes = myKit.myDir.File("cprecords2.velmtype");
    ASSERT_TRUE(SycoWriteTextFile(locTypes, locRecordTypes));
    // The tower's definition names the mask file and the hut's has no mask, which gives the two
    // cases compared below.
    const std::string locZek = SycoMakeZek(
        myKit.myDir.Path(), "cprecords2",
        "INCLUDE " + locTypes +
            "\nCommandPointInstance cp_tower\n{\n\tmyCommandPointType tower\n}\n"
            "CommandPointInstance cp_hut\n{\n\tmyCommandPointType hut\n}\n"
            "CommandPointDefinition tower\n{\n\tmyUiName Tower\n\tmyDeploymentAreaMask \"" + locArea + "\"\n}\n"
            "CommandPointDefinition hut\n{\n\tmyUiName Hut\n}\n");
    ASSERT_FALSE(locZek.empty());
    std::unique_ptr<Zek> locRecords(Zek::Create(locZek.c_str(), false));
    ASSERT_TRUE(locRecords);
    // Redirects the record hook to this test's document. It must be set back before locRecords is
    // destroyed at the end of the test, because the player outlives the test body.
    ourRecords = locRecords.get();
    // Has to come before the points are added, as connecting is what passes their areas on to the
    // common zones.
    ASSERT_NE(SYP_PlayerDeploymentZones::Connect(*myPlayer), nullptr);
    ZAVO_DeploymentZoneManager* locCommon = ZAVO_DeploymentZoneManager::GetInstance();
    ASSERT_EQ(locCommon->GetNumZones(), 0);
    ASSERT_TRUE(myPlayer->AddCommandPoint(Id("cp_tower"), (uint32_t)Id("tower"), KC_Vector3f(20.0f, 0.0f, 30.0f), 0,
                                          true));
    EXPECT_EQ(locCommon->GetNumZones(), 1);
    // The zone can be found under the mask's file name, and a negative index would mean it is not
    // there.
    EXPECT_GE(locCommon->FindZone(locArea.c_str()), 0);
    ASSERT_TRUE(myPlayer->AddCommandPoint(Id("cp_hut"), (uint32_t)Id("hut"), KC_Vector3f(60.0f, 0.0f, 30.0f), 0, true));
    EXPECT_EQ(locCommon->GetNumZones(), 1);
    // Disconnecting removes the player's zone hook and is done before the common manager is
    // destroyed below, so no later event can reach it that way.
    SYP_PlayerDeploymentZones::Disconnect(myPlayer);
    EXPECT_EQ(SYP_Player::ourHooks.myAddCommandPointZone, nullptr);
    ourRecords = myRecords.get();
    ZAVO_DeploymentZoneManager::Destroy();
    if (locOwnFactory)
      KC_ImageFactory::Destroy();
  }
}
