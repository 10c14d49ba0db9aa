// Setting a named state on a rep's model: without a time the state already
// playing keeps running (units set their table states every frame), with a
// positive time the state starts as if it had run that long.
#include "sy3d_rep.h"

#include "ki_time.h"
#include "kr_mainobject.h"
#include "kr_render.h"
#include "kr_renderdummy.h"
#include "kr_testrender.h"
#include "zav_testutil.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{
  uint32_t locTag(const char* aText)
  {
    return uint32_t(uint8_t(aText[0])) | uint32_t(uint8_t(aText[1])) << 8 | uint32_t(uint8_t(aText[2])) << 16 |
           uint32_t(uint8_t(aText[3])) << 24;
  }

  // How long the first bone has played its state, and which state it is.
  std::pair<uint32_t, float> locPlayed(KR_MainObject& anObject)
  {
    KR_MainObject::Pose* locPose = anObject.GetPose();
    const std::pair<uint32_t, float> locOut(locPose->myBones[0].myStateId, locPose->myBones[0].myTime);
    KR_MainObject::DeletePose(locPose);
    return locOut;
  }
}

TEST(RepStateTest, AStatePlayingKeepsRunningAndAPositiveTimeStartsItThatFarIn)
{
  KR_RenderSettings locSettings;
  ASSERT_TRUE(KR_RenderDummy::Create(locSettings));
  {
    ZavTempDir locDir;
    const char* locSource = getenv("ZAV_TEST_SOURCE_DIR");
    const std::string locWriter =
      std::string(locSource ? locSource : "tests") + "/framework/krender/model/krb_writer.py";
    const std::string locPath = locDir.File("anim.krb");
    KR_RunPython("import sys\nsys.argv = ['w', '" + locPath + "', 'anim']\nexec(open('" + locWriter + "').read())\n");
    KI_Time::ourElapsedTime = 0.125f;
    SY3D_Rep locRep(SY3D_Rep::KIND_UNIT);
    locRep.myMainObject = KR_MainObject::Create(locPath.c_str());
    ASSERT_NE(locRep.myMainObject, nullptr);

    KI_Time::ourCurrentTime = 1.0f;
    EXPECT_TRUE(locRep.SetState("JUMP", -1.0f, true));
    KI_Time::ourCurrentTime = 1.25f;
    EXPECT_TRUE(locRep.SetState("JUMP", -1.0f, true));
    KI_Time::ourCurrentTime = 1.5f;
    std::pair<uint32_t, float> locNow = locPlayed(*locRep.myMainObject);
    EXPECT_EQ(locNow.first, locTag("JUMP"));
    EXPECT_NEAR(locNow.second, 0.5f, 1e-6f); // from 1.0, not restarted at 1.25

    // The default time is no time either.
    EXPECT_TRUE(locRep.SetState("JUMP"));
    EXPECT_NEAR(locPlayed(*locRep.myMainObject).second, 0.5f, 1e-6f);

    // A positive time: as if it had played 0.4 s.
    KI_Time::ourCurrentTime = 2.0f;
    EXPECT_TRUE(locRep.SetState("JUMP", 0.4f, true));
    locNow = locPlayed(*locRep.myMainObject);
    EXPECT_EQ(locNow.first, locTag("JUMP"));
    EXPECT_NEAR(locNow.second, 0.4f, 1e-6f);

    // Another state switches at once; an unknown one is refused.
    EXPECT_TRUE(locRep.SetState("STND", -1.0f, true));
    EXPECT_EQ(locPlayed(*locRep.myMainObject).first, locTag("STND"));
    EXPECT_FALSE(locRep.SetState("NONE", -1.0f, true));
  }
  KR_Render::Destroy();
}
