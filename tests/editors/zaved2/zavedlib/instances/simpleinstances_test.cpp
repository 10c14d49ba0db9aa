// Areas, cameras and ambient sounds over Velm data made by the test: pick
// radii, the area's size handle, the kind switches that hide them, and data
// of another type refused. (Clamping to the playable area needs an open
// world; the base class's tests cover the clamp itself.)
#include "ambientsoundinstance.h"
#include "areainstance.h"
#include "camerainstance.h"

#include "instancetypeflags.h"
#include "velmtype.h"
#include "velmtypemanager.h"
#include "zav_testutil.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace
{
  // Cameras and sounds carry no radius here, so the pick radii of 2.5 and 3 checked below do not
  // come from the data; an area starts at myRadius 5.
  const char* const locInstanceTypes = R"(CLASS InstanceVector
{
	DECIMAL myX 0
	DECIMAL myY 0
	DECIMAL myZ 0
}

CLASS ZavedAreaInstance
{
	InstanceVector myPosition
	DECIMAL myRadius 5
	NUMBER myLockedFlag 0
}

CLASS ZavedCameraInstance
{
	InstanceVector myPosition
	NUMBER myLockedFlag 0
}

CLASS ZavedAmbientSoundInstance
{
	InstanceVector myPosition
	NUMBER myLockedFlag 0
}

)";

  class SimpleInstancesTest : public testing::Test
  {
  protected:
    // Compile reads a file, hence the temporary one. The kind flags are static and outlast a test,
    // so they are reset both before and after.
    void SetUp() override
    {
      const std::string locPath = myDir.Path() + "/instances.velmtype";
      std::ofstream(locPath) << locInstanceTypes;
      ASSERT_TRUE(myTypes.Compile(locPath.c_str()));
      InstanceTypeFlags::ResetToDefaults();
    }
    // The instances are locals of the test bodies and already gone, so the Velm data they were
    // made on can be deleted.
    void TearDown() override
    {
      InstanceTypeFlags::ResetToDefaults();
      for (VelmType* locData : myData)
        delete locData;
    }
    // Gives null when the type is unknown or cannot be instantiated. The fixture keeps ownership,
    // so a test must not delete the result.
    VelmType* Data(const char* aType, const char* aName)
    {
      VelmType* locType = myTypes.FindType(aType);
      VelmType* locData = locType ? locType->Instantiate(aName) : nullptr;
      if (locData)
        myData.push_back(locData);
      return locData;
    }

    ZavTempDir myDir;
    VelmTypeManager myTypes;
    std::vector<VelmType*> myData;
  };
}

TEST_F(SimpleInstancesTest, AreasResizeToTheirHandle)
{
  VelmType* locData = Data("ZavedAreaInstance", "area__1");
  ASSERT_NE(locData, nullptr);
  std::unique_ptr<AreaInstance> locArea(AreaInstance::Create(nullptr, locData));
  ASSERT_NE(locArea, nullptr);
  // The pick radius is the data's radius plus 2: 5 + 2 here, 10 + 2 after the drag below.
  EXPECT_FLOAT_EQ(locArea->GetRadius(), 7.0f);
  // Without an open world nothing clamps.
  ASSERT_FALSE(locArea->SetPosition(KC_Vector3f(700, 20, 700)));
  // False from SetPosition means no clamping, not refusal: the new height is in the data.
  EXPECT_FLOAT_EQ(locData->GetMemberValueFloat("myPosition.myY"), 20.0f);
  // The handle dragged 10 units above the centre.
  locArea->ResizeToPoint(KC_Vector3f(700, 30, 700));
  EXPECT_FLOAT_EQ(locData->GetMemberValueFloat("myRadius"), 10.0f);
  EXPECT_FLOAT_EQ(locArea->GetRadius(), 12.0f);
  // With the handle on the centre the distance 0 is stored as it is, with no smallest radius.
  locArea->ResizeToPoint(KC_Vector3f(700, 20, 700));
  EXPECT_FLOAT_EQ(locData->GetMemberValueFloat("myRadius"), 0.0f);

}

TEST_F(SimpleInstancesTest, EachKindFollowsItsOwnSwitch)
{
  std::unique_ptr<CameraInstance> locCamera(CameraInstance::Create(nullptr, Data("ZavedCameraInstance", "cam")));
  std::unique_ptr<AmbientSoundInstance> locSound(
    AmbientSoundInstance::Create(nullptr, Data("ZavedAmbientSoundInstance", "sound")));
  std::unique_ptr<AreaInstance> locArea(AreaInstance::Create(nullptr, Data("ZavedAreaInstance", "area")));
  ASSERT_TRUE(locCamera && locSound && locArea);
  EXPECT_FLOAT_EQ(locCamera->GetRadius(), 2.5f);
  EXPECT_FLOAT_EQ(locSound->GetRadius(), 3.0f);
  // New instances start hidden until they are drawn; with no settings all kinds show.
  EXPECT_FALSE(locCamera->IsVisible());
  Instance* locAll[] = {locCamera.get(), locSound.get(), locArea.get()};
  // SubDraw sets what IsVisible returns, so after a switch changes the instances must be drawn
  // again before they are asked.
  for (Instance* locInstance : locAll)
    locInstance->SubDraw(nullptr);
  for (Instance* locInstance : locAll)
    EXPECT_TRUE(locInstance->IsVisible()) << locInstance->GetName();
  const struct
  {
    int myKind;
    bool myCamera, mySound, myArea;
  } locCases[] = {
    {InstanceTypeFlags::KIND_CAMERA, false, true, true},
    {InstanceTypeFlags::KIND_AMBIENT_SOUND, true, false, true},
    {InstanceTypeFlags::KIND_AREA, true, true, false},
    {InstanceTypeFlags::KIND_PROP, true, true, true},
  };
  for (const auto& c : locCases)
  {
    // Without this the camera hidden by the first row would still be hidden in the second, which
    // expects it shown.
    InstanceTypeFlags::ResetToDefaults();
    InstanceTypeFlags::SetVisibleFlag(c.myKind, false);
    for (Instance* locInstance : locAll)
      locInstance->SubDraw(nullptr);
    EXPECT_EQ(locCamera->IsVisible(), c.myCamera) << c.myKind;
    EXPECT_EQ(locSound->IsVisible(), c.mySound) << c.myKind;
    EXPECT_EQ(locArea->IsVisible(), c.myArea) << c.myKind;
  }
  InstanceTypeFlags::ResetToDefaults();
  InstanceTypeFlags::SetLabelFlag(InstanceTypeFlags::KIND_AREA, true);
  EXPECT_TRUE(locArea->GetLabelFlag());
  EXPECT_FALSE(locCamera->GetLabelFlag());
}

TEST_F(SimpleInstancesTest, DataOfAnotherTypeIsRefused)
{
  // In this style the child process runs the test again from its start instead of going on from a
  // fork, so SetUp and Data run there too.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  VelmType* locArea = Data("ZavedAreaInstance", "area");
  // The pattern is looked for in the dying process's error output, which must name the expected
  // type, not the one passed.
  EXPECT_DEATH(CameraInstance::Create(nullptr, locArea), "ZavedCameraInstance");
}
