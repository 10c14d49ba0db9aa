// The drop-zone marker, the world text and the debug mark on the 3D layer's
// test world: placement on the slot's drop zone facing the map centre, the
// cursor states, the refused slots and models, the rising text's life.
#include "syp_dropzonemarker.h"

#include "ki_time.h"
#include "kr_mainobject.h"
#include "sy3d_rep.h"
#include "sy3d_world.h"
#include "sy3d_worldtestsupport.h"
#include "syco_missioninfo.h"
#include "syco_missionstats.h"
#include "syco_playerinfo.h"
#include "syco_testsupport.h"
#include "syp_clientlayer.h"
#include "syp_mark.h"
#include "syp_string.h"
#include "zav_debugcapture.h"
#include "zav_testutil.h"
#include "zavo_teams.h"
#include "zavp_dropzoneworldtest.h"
#include "zavp_root.h"
#include "zek.h"

#include <gtest/gtest.h>


#include <cmath>
#include <memory>
#include <string>

namespace
{
  class DropZoneMarkerTest : public syptest::DropZoneWorldTest
  {
  protected:
    void SetUp() override
    {
      syptest::DropZoneWorldTest::SetUp();
      if (HasFatalFailure())
        return;
      // First side's drop zones by slot: 0 at (10, 20), 1 at (30, 40), 2 on
      // the map centre.
      OpenZones(Zone("a", 10, 20) + Zone("b", 30, 40) + Zone("c", 768, 768), 3);
    }
    static int StateIndex(const SYP_DropZoneMarker& aMarker)
    {
      return aMarker.GetModel()->myMainObject->GetCurrentStateIndex(0);
    }
  };
}

TEST_F(DropZoneMarkerTest, TheModelStandsOnTheSlotsDropZoneFacingTheMapCentre)
{
  std::unique_ptr<SYP_DropZoneMarker> m(SYP_DropZoneMarker::Create(1, "zone.krb"));
  ASSERT_NE(m, nullptr);
  ASSERT_NE(m->GetModel(), nullptr);
  EXPECT_EQ(m->GetSlot(), 1);
  EXPECT_EQ(m->GetTeam(), SYP_ClientLayer::GetTeams()->GetFirstTeam());
  const KC_Vector3f p = m->GetModel()->GetPosition();
  EXPECT_FLOAT_EQ(p.x, 30.0f);
  EXPECT_FLOAT_EQ(p.z, 40.0f);
  EXPECT_NEAR(m->GetModel()->GetHeading(), std::atan2(738.0, 728.0), 1e-5);
  EXPECT_TRUE(m->Update());

  // On the centre the direction is zero: heading atan2(0, 0) = 0.
  std::unique_ptr<SYP_DropZoneMarker> c(SYP_DropZoneMarker::Create(2, "zone.krb"));
  ASSERT_NE(c, nullptr);
  EXPECT_NEAR(c->GetModel()->GetHeading(), 0.0, 1e-6);
  float locHeading = 1.0f;
  SYP_DropZoneMarker::GetPlacement(2, SYP_ClientLayer::GetTeams()->GetFirstTeam(), locHeading);
  EXPECT_EQ(locHeading, 0.0f);
}

TEST_F(DropZoneMarkerTest, BadSlotsAndModelsAreRefusedWithTheirMessages)
{
  ZavDebugCapture locLog;
  ZavAssertCatcher locAsserts;
  for (int locSlot : {-1, 16, 255})
    EXPECT_EQ(SYP_DropZoneMarker::Create(locSlot, "zone.krb"), nullptr) << locSlot;
  EXPECT_EQ(locLog.CountErrors("no drop zone marker for player slot"), 3);
  EXPECT_EQ(SYP_DropZoneMarker::Create(0, ""), nullptr);
  EXPECT_EQ(locLog.CountErrors("ARTTEAM: No filename set for drop zone marker model, can't load"), 1);
  EXPECT_EQ(SYP_DropZoneMarker::Create(0, "missing.krb"), nullptr);
  EXPECT_EQ(locLog.CountErrors("ARTTEAM: Failed to create model for dropzone marker 'missing.krb'"), 1);
  EXPECT_EQ(locAsserts.Count(), 0);
}

TEST_F(DropZoneMarkerTest, TheCursorInsideSwitchesTheStateOnlyOnAChange)
{
  std::unique_ptr<SYP_DropZoneMarker> m(SYP_DropZoneMarker::Create(0, "zone.krb"));
  ASSERT_NE(m, nullptr);
  const KC_Vector3f c = m->GetModel()->GetPosition();
  const float r = m->GetModel()->GetRadius();
  ASSERT_GT(r, 0.0f);
  ASSERT_EQ(StateIndex(*m), 0);
  // Exactly on the radius is outside; the height does not count.
  EXPECT_FALSE(m->Contains(KC_Vector3f(c.x + r, c.y, c.z)));
  EXPECT_EQ(StateIndex(*m), 0);
  EXPECT_TRUE(m->Contains(KC_Vector3f(c.x + 0.5f * r, c.y + 100.0f, c.z)));
  EXPECT_EQ(StateIndex(*m), 1);  // FIR1
  EXPECT_TRUE(m->IsInside());
  EXPECT_FALSE(m->Contains(KC_Vector3f(c.x, c.y, c.z + 2.0f * r)));
  EXPECT_EQ(StateIndex(*m), 2);  // WALK
  EXPECT_TRUE(m->Contains(KC_Vector3f(c.x, c.y, c.z)));
  EXPECT_EQ(StateIndex(*m), 1);
  // Staying inside sets nothing: a state set by someone else stays.
  m->GetModel()->SetState("STND", -1.0f, true);
  EXPECT_TRUE(m->Contains(KC_Vector3f(c.x, c.y, c.z + 0.1f)));
  EXPECT_EQ(StateIndex(*m), 0);

  m->SetEnabled(false);
  EXPECT_FALSE(m->GetModel()->IsShown());
  m->SetEnabled(true);
  EXPECT_TRUE(m->GetModel()->IsShown());
}

TEST_F(DropZoneMarkerTest, AWorldTextRisesFiftyUnitsOverItsFiveSeconds)
{
  std::unique_ptr<SYP_String> s(SYP_String::Create(nullptr, "-25", KC_Vector3f(1.0f, 2.0f, 3.0f), 0xffff0000u));
  ASSERT_NE(s, nullptr);
  EXPECT_STREQ(s->GetText(), "-25");
  EXPECT_FLOAT_EQ(s->GetEndTime(), 105.0f);
  bool locAlive = true;
  int locFrames = 0;
  while (locAlive && locFrames < 1000)
  {
    KI_Time::ourElapsedTime = 0.1f;
    KI_Time::ourCurrentTime += 0.1f;
    locAlive = s->Update();
    ++locFrames;
  }
  // The fiftieth frame reaches the end time (within float steps of 0.1).
  EXPECT_NEAR(locFrames, 50, 1);
  EXPECT_NEAR(s->GetPosition().y, 2.0f + 10.0f * 0.1f * locFrames, 1e-3);
  EXPECT_NEAR(s->GetPosition().y - 2.0f, 50.0f, 1.0f + 1e-3);
  s->Draw();  // no drawer: nothing
}

TEST_F(DropZoneMarkerTest, AMarkLastsTwoSeconds)
{
  SYP_Mark m(KC_Vector3f(5.0f, 6.0f, 7.0f), 0xff00ff00u);
  EXPECT_FLOAT_EQ(m.GetEndTime(), 102.0f);
  KI_Time::ourCurrentTime = 101.9f;
  EXPECT_TRUE(m.Update());
  KI_Time::ourCurrentTime = 102.0f;
  EXPECT_FALSE(m.Update());
}
