// A presentation page played in the map joins the world's frame: the page
// movie's light is among the main view's lights in the sunlit pass, and a
// page out of the map adds nothing to the world's view.
#include "sy3d_world.h"

#include "ki_time.h"
#include "km_movie.h"
#include "kr_light.h"
#include "kr_view.h"
#include "syco_testsupport.h"
#include "sy3d_worldlight.h"
#include "sy3d_worldtestsupport.h"
#include "za3d_kmovieplayer.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>

namespace
{
  const char* const locTypes = "CLASS KMovieInMapData\n{\n\tDECIMAL myNearPlane 0\n}\n"
                               "CLASS KMovieOutOfMapData\n{\n\tDECIMAL myNearPlane 0\n}\n"
                               "CLASS KMoviePage\n{\n\tTEXT myMovieFile\n\tDECIMAL myTimeInSeconds 0\n"
                               "\tNUMBER myInMap 1\n\tKMovieInMapData myInMapData\n"
                               "\tKMovieOutOfMapData myOutOfMapData\n}\n"
                               "SCRIPTCLASS KMoviePages\n{\n\tKMoviePage\n}\n"
                               "CLASS KMoviePresentation\n{\n\tKMoviePages myPresentation\n}\n";

  // A scene of one distant light, 1.5 strong.
  const char* const locScene =
    "LWSC\r\n3\r\n\r\nFirstFrame 1\r\nLastFrame 30\r\nFramesPerSecond 30\r\n\r\n"
    "AddLight\r\nLightName Sun\r\nShowLight 0 7\r\nLightMotion\r\nNumChannels 6\r\n"
    "Channel 0\r\n{ Envelope\r\n  1\r\n  Key 0 0 3 0 0 0 0 0 0\r\n  Behaviors 1 1\r\n}\r\n"
    "Channel 1\r\n{ Envelope\r\n  1\r\n  Key 50 0 3 0 0 0 0 0 0\r\n  Behaviors 1 1\r\n}\r\n"
    "Channel 2\r\n{ Envelope\r\n  1\r\n  Key 0 0 3 0 0 0 0 0 0\r\n  Behaviors 1 1\r\n}\r\n"
    "Channel 3\r\n{ Envelope\r\n  1\r\n  Key 0 0 3 0 0 0 0 0 0\r\n  Behaviors 1 1\r\n}\r\n"
    "Channel 4\r\n{ Envelope\r\n  1\r\n  Key -1.2 0 3 0 0 0 0 0 0\r\n  Behaviors 1 1\r\n}\r\n"
    "Channel 5\r\n{ Envelope\r\n  1\r\n  Key 0 0 3 0 0 0 0 0 0\r\n  Behaviors 1 1\r\n}\r\n"
    "LightColor 1 1 1\r\nLightIntensity 1.5\r\nLightType 0\r\nLightRange 0\r\n";

  // Notes whether the light is among the view's lights when the sunlit
  // pass sets its lights up.
  class LightHooks : public Sy3dFakeHooks
  {
  public:
    void SetupPassLights(SY3D_World& aWorld, int aPass) override
    {
      Sy3dFakeHooks::SetupPassLights(aWorld, aPass);
      if (aPass != 0 || !myLight)
        return;
      for (int i = 0; i < aWorld.GetView()->GetVisibleLightCount(); ++i)
        mySeenFlag = mySeenFlag || aWorld.GetView()->GetVisibleLight(i) == myLight;
    }
    const KR_Light* myLight = nullptr;
    bool mySeenFlag = false;
  };

  class WorldPresentationTest : public ::testing::Test
  {
  protected:
    void SetUp() override
    {
      myEnv = std::make_unique<Sy3dWorldEnvironment>();
      ASSERT_TRUE(myEnv->myMapLoaded);
      myWorld = std::make_unique<SY3D_World>();
      myWorld->SetGameMap(&myEnv->myMap);
      myWorld->SetHooks(&myHooks);
      const SY3D_World::WorldInitParams locParams = {0, true, nullptr, nullptr};
      ASSERT_TRUE(myWorld->Init(locParams));
      KI_Time::ourCurrentTime = 100.0f;
      KI_Time::ourRealCurrentTime = 100.0;
    }
    void TearDown() override
    {
      myWorld.reset();
      myEnv.reset();
    }
    // A one-page presentation of the scene, in the map or not; the document.
    std::string Document(bool anInMapFlag)
    {
      const std::string locMovie = myEnv->myDir.File("sun.lws");
      std::ofstream(locMovie, std::ios::binary) << locScene;
      const std::string locTypesFile = myEnv->myDir.File("show.velmtype");
      std::ofstream(locTypesFile) << locTypes;
      const std::string locText = "INCLUDE " + locTypesFile + "\nKMoviePresentation show\n{\n\tmyPresentation\n\t{\n" +
                                  "\t\tKMoviePage p1\n\t\t{\n\t\t\tmyMovieFile \"" + locMovie +
                                  "\"\n\t\t\tmyTimeInSeconds 5\n\t\t\tmyInMap " + (anInMapFlag ? "1" : "0") +
                                  "\n\t\t\tmyInMapData\n\t\t\t{\n\t\t\t}\n\t\t\tmyOutOfMapData\n\t\t\t{\n\t\t\t}\n"
                                  "\t\t}\n\t}\n}\n";
      return SycoMakeZek(myEnv->myDir.Path(), anInMapFlag ? "inmap" : "outofmap", locText);
    }
    std::unique_ptr<Sy3dWorldEnvironment> myEnv;
    LightHooks myHooks;
    std::unique_ptr<SY3D_World> myWorld;
  };
}

TEST_F(WorldPresentationTest, AnInMapPagesLightJoinsTheWorldsView)
{
  for (const bool locInMap : {true, false})
  {
    const std::string locDoc = Document(locInMap);
    ASSERT_FALSE(locDoc.empty());
    ZA3D_KMoviePlayer locPlayer;
    ASSERT_TRUE(locPlayer.Play(locDoc.c_str(), "show")) << locInMap;
    ASSERT_NE(locPlayer.GetMovie()->myMovie, nullptr);
    KM_Movie* locMovie = locPlayer.GetMovie()->myMovie;
    const KR_Light* locLight = nullptr;
    for (int i = 0; i < locMovie->GetNumObjects() && !locLight; ++i)
      if (locMovie->GetObject(i)->myType == KM_MOVIEOBJECTTYPE_LIGHT)
        locLight = locMovie->GetObject(i)->GetLight();
    ASSERT_NE(locLight, nullptr);
    locPlayer.Update();
    myHooks.myLight = locLight;
    myHooks.mySeenFlag = false;
    myWorld->Render();
    EXPECT_EQ(myHooks.mySeenFlag, locInMap) << locInMap;
    locPlayer.Unload(true);
  }
}

// Without a client host the presentation player reaches the world itself: a
// page in the map sets its own "NearPlane" and the end of the presentation
// gives back the near plane and the world's shadow switch it found; a page
// out of the map runs the world's pending prop dump after its room.
TEST_F(WorldPresentationTest, ThePlayerReachesTheWorldsSwitchesWithoutAClientHost)
{
  ZA3D_KMoviePlayer::SetHost(nullptr);
  ZA3D_KMoviePlayerHost& locHost = ZA3D_KMoviePlayer::GetHost();
  const float locFar = SY3D_WorldLight::GetFarPlane();
  SY3D_WorldLight::SetNearFar(1.5f, locFar);
  myWorld->myShadowsEnable = true;
  EXPECT_TRUE(locHost.GetShadows());
  {
    const std::string locMovie = myEnv->myDir.File("sun.lws");
    std::ofstream(locMovie, std::ios::binary) << locScene;
    const std::string locTypesFile = myEnv->myDir.File("show.velmtype");
    std::ofstream(locTypesFile) << locTypes;
    const std::string locText = "INCLUDE " + locTypesFile + "\nKMoviePresentation show\n{\n\tmyPresentation\n\t{\n" +
                                "\t\tKMoviePage p1\n\t\t{\n\t\t\tmyMovieFile \"" + locMovie +
                                "\"\n\t\t\tmyTimeInSeconds 5\n\t\t\tmyInMap 1\n\t\t\tmyInMapData\n\t\t\t{\n"
                                "\t\t\t\tmyNearPlane 2.5\n\t\t\t}\n\t\t\tmyOutOfMapData\n\t\t\t{\n\t\t\t}\n"
                                "\t\t}\n\t}\n}\n";
    const std::string locDoc = SycoMakeZek(myEnv->myDir.Path(), "nearplane", locText);
    ASSERT_FALSE(locDoc.empty());
    ZA3D_KMoviePlayer locPlayer;
    ASSERT_TRUE(locPlayer.Play(locDoc.c_str(), "show"));
    locPlayer.Update();
    EXPECT_FLOAT_EQ(SY3D_WorldLight::GetNearPlane(), 2.5f);
    EXPECT_FLOAT_EQ(SY3D_WorldLight::GetFarPlane(), locFar);
    // A mood of the page switches the world's shadows off ...
    locHost.SetShadows(false);
    EXPECT_FALSE(myWorld->myShadowsEnable);
    locPlayer.Unload(true);
    // ... and the end of the presentation gives both back.
    EXPECT_TRUE(myWorld->myShadowsEnable);
    EXPECT_FLOAT_EQ(SY3D_WorldLight::GetNearPlane(), 1.5f);
  }
  {
    const std::string locDoc = Document(false);
    ZA3D_KMoviePlayer locPlayer;
    ASSERT_TRUE(locPlayer.Play(locDoc.c_str(), "show"));
    myWorld->myPropDumpRequested = true;
    // Not before the page's first update.
    locPlayer.RenderOutOfMap();
    EXPECT_TRUE(myWorld->myPropDumpRequested);
    locPlayer.Update();
    locPlayer.RenderOutOfMap();
    EXPECT_FALSE(myWorld->myPropDumpRequested);
    locPlayer.Unload(true);
  }
}
