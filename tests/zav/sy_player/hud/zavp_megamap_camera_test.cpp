// The mega map on the real RTS camera: opening flies the camera into its
// strategic view, a second request during the flight is ignored unless
// forced, and a double click sets the point the camera flies back to.
#include "zavp_megamap.h"

#include "../camera/syp_camerafixture.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
  class MegaMapCameraTest : public syptest::CameraTest
  {
  };

  struct JumpLink : ZAVP_MegaMapCameraLink
  {
    using ZAVP_MegaMapCameraLink::ZAVP_MegaMapCameraLink;
    bool GetGroundUnderCursor(KC_Vector3f& aPoint) const override
    {
      aPoint = KC_Vector3f(1000.0f, 0.0f, 300.0f);
      return true;
    }
    float GetNow() const override { return KI_Time::ourCurrentTime; }
  };
}

TEST_F(MegaMapCameraTest, OpeningFliesTheCameraAndWaitsForItsFlight)
{
  SYP_ZavCamera& c = Make();
  c.SetPosition(KC_Vector3f(400.0f, 30.0f, 500.0f), false, false, false);
  JumpLink locLink(&c);
  std::unique_ptr<ZAVP_MegaMap> m(ZAVP_MegaMap::Create(&locLink, nullptr));
  ASSERT_NE(m, nullptr);
  ASSERT_TRUE(m->SetEnabled(true, 1.0f, false));
  EXPECT_TRUE(c.IsMegaMapMode());
  // Still flying: a close is ignored, unless forced.
  Step(0.2f);
  c.Update();
  EXPECT_TRUE(m->SetEnabled(false, 1.0f, false));
  EXPECT_TRUE(m->IsEnabled());
  EXPECT_TRUE(c.IsMegaMapMode());
  Step(1.5f);
  c.Update();
  EXPECT_NEAR(c.GetPosition()->x, 768.0f, 1e-3f);

  // A double click: the camera flies back to the clicked point instead.
  Step(0.1f);
  EXPECT_FALSE(m->Update(true, 0.5f, 0.5f));
  Step(0.2f);
  EXPECT_TRUE(m->Update(true, 0.52f, 0.5f));
  EXPECT_FALSE(m->IsEnabled());
  EXPECT_FALSE(c.IsMegaMapMode());
  Step(1.0f);
  c.Update();
  EXPECT_NEAR(c.GetPosition()->x, 1000.0f, 1e-2f);
  EXPECT_NEAR(c.GetPosition()->z, 300.0f, 1e-2f);
}
