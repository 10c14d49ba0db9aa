// The environment function invoker on the headless editor with a recording
// 3D scene: each id reads its members of the map data and calls the scene;
// the water level refreshes its dialog only when it changed; cloud functions
// without a chosen system change nothing; missing water, clouds or post
// filter make their ids do nothing; ids past the table return true.
#include "zavedenvironmentfunctioninvoker.h"

#include "zaved_commanddriver.h"
#include "zaved_fakeworld.h"
#include "zavedenvironmentscene.h"
#include "zavedmap.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
  // The texture members default to "w" and a slot number, so a logged line such as "water texture
  // 8 w8" shows at once whether a member went to the right slot. The slots run 0 to 4 and 8 to 12.
  const char* const locTypes = R"(CLASS Color
{
	NUMBER myR 0
	NUMBER myG 0
	NUMBER myB 0
}

CLASS ColorF
{
	DECIMAL myR 0
	DECIMAL myG 0
	DECIMAL myB 0
}

CLASS ZavedLight
{
	DECIMAL myDirection 30
	DECIMAL myElevation 45
	Color myColor
	TEXT myOverbrightFactor
}

CLASS Environment
{
	ZavedLight myDirectionalLight
	Color myLightAmbient
	Color myShadowColor
	Color myFillLightColor
	DECIMAL myWaterLevel 4.5
}

CLASS WaterData
{
	ColorF myReflectedColorScale
	ColorF myRefractShallowColor
	ColorF myRefractDeepColor
	TEXT myWaterSurface_NormalAndHeight "w0"
	TEXT myWaterSurface_NormalMask "w1"
	TEXT myWaterSurface_Foam "w2"
	TEXT myWaterSurface_FoamMask "w3"
	TEXT myWaterSurface_WaveFoamScrollingMask "w4"
	TEXT myAroundVessel_Foam "w8"
	TEXT myAroundVessel_Side "w9"
	TEXT myAroundVessel_BoatShape "w10"
	TEXT myTrail_Foam "w11"
	TEXT myTrail_Noise "w12"
}

CLASS CloudSystem
{
	DECIMAL myHeight 100
}

SCRIPTCLASS CloudSystems
{
	CloudSystem
}

CLASS CloudsData
{
	CloudSystems mySystemList
}

CLASS SunData
{
	DECIMAL myFlareSize 1
}

CLASS PostEffect
{
	DECIMAL myStrength 0.5
}

CLASS MapData
{
	Environment myEnvironment
	WaterData myWaterData
	CloudsData myCloudsData
	SunData mySunData
	TEXT myCameraEffectObject "rain.krb"
	PostEffect myLowendPostEffectData
}
)";

  // Only part of the members are set here, and the rest keep their class defaults, such as the
  // camera effect "rain.krb". The colours given have three different channels, so a swapped
  // channel changes the expected line. In the cloud list low has index 0 and high index 1.
  const char* const locDocument = R"(MapData myMapData
{
	myEnvironment
	{
		myLightAmbient
		{
			myR 10
			myG 20
			myB 30
		}
		myDirectionalLight
		{
			myDirection 90
			myElevation 0
			myColor
			{
				myR 255
				myG 128
				myB 1
			}
		}
		myShadowColor
		{
			myR 1
			myG 2
			myB 3
		}
		myFillLightColor
		{
			myR 4
			myG 5
			myB 6
		}
		myWaterLevel 4.5
	}
	myWaterData
	{
		myRefractDeepColor
		{
			myR 0.25
			myG 0.5
			myB 0.75
		}
	}
	myCloudsData
	{
		mySystemList
		{
			CloudSystem low
			{
			}
			CloudSystem high
			{
				myHeight 300
			}
		}
	}
}
)";

  // Records every call as one line.
  class RecordingScene : public ZavedEnvironmentScene
  {
  public:
    // InvokeEnvironmentFunction takes only an id and a value, so the scene has to be registered as
    // the current one before the first call.
    RecordingScene() { SetCurrent(this); }
    void Log(const std::string& aLine) { myCalls.push_back(aLine); }
    // %g drops trailing zeros: 45.0f becomes "45" and 6.25f "6.25". The expected lines in the
    // tests are written in that form.
    static std::string F(float aValue)
    {
      char locText[64];
      snprintf(locText, sizeof(locText), "%g", double(aValue));
      return locText;
    }
    void SetDirectionalLightOverbright(float aFactor) override { Log("overbright " + F(aFactor)); }
    void SetAmbientLightColor(uint32_t aColor) override { Log("ambient " + std::to_string(aColor)); }
    void SetDirectionalLightColor(uint32_t aColor) override { Log("sun colour " + std::to_string(aColor)); }
    // The vector is kept aside and not logged, because its components come from trigonometry and
    // need a tolerance where the log lines are compared exactly.
    void SetDirectionalLightDirection(const KC_Vector3f& d) override
    {
      myDirection = d;
      Log("sun direction");
    }
    void UpdateSkySun() override { Log("sky sun"); }
    void SetShadowFactor(float aFactor) override { Log("shadow factor " + F(aFactor)); }
    void SetShadowColor(int r, int g, int b) override { Log("shadow colour " + std::to_string(r) + " " + std::to_string(g) + " " + std::to_string(b)); }
    void SetTreeOverrides(VelmType* e) override { Log(std::string("trees ") + e->GetName()); }
    void SetFillLightDirection(float d) override { Log("fill direction " + F(d)); }
    void SetFillLightColor(int r, int g, int b) override { Log("fill colour " + std::to_string(r) + " " + std::to_string(g) + " " + std::to_string(b)); }
    void RefreshEnvironment() override { Log("refresh"); }
    // The same flag answers HasWaterSettings, so clearing it takes away the water and its settings
    // together.
    bool HasWater() const override { return myWaterFlag; }
    void SetWaterLevel(float aLevel) override { Log("water level " + F(aLevel)); }
    void SetWaterVisible(bool aFlag) override { Log(aFlag ? "water shown" : "water hidden"); }
    void SetWaterTextureName(int aSlot, const char* aName) override { Log("water texture " + std::to_string(aSlot) + " " + aName); }
    void ReloadWaterTextures() override { Log("water reload"); }
    bool HasWaterSettings() const override { return myWaterFlag; }
    void SetWaterColor(WaterColor c, float r, float g, float b) override
    {
      Log("water colour " + std::to_string(int(c)) + " " + F(r) + " " + F(g) + " " + F(b));
    }
    // The call is logged before the result is given, so an attempt that fails still appears in
    // myCalls. With myWaterFlag cleared it returns false, which leads to the error box of id 13.
    bool GenerateWaterMesh(EDC_IProgress*) override
    {
      Log("water mesh");
      return myWaterFlag;
    }
    bool HasCloudsManager() const override { return myCloudsFlag; }
    // Valid indices run from 0 to mySystems - 1. With two systems both -1 and 2 are refused.
    bool HasCloudSystem(int i) const override { return i >= 0 && i < mySystems; }
    // Adding only raises the count, but that moves the range HasCloudSystem accepts: after one add
    // to the two systems, index 2 exists until a remove.
    void AddCloudSystem(int i) override
    {
      ++mySystems;
      Log("cloud add " + std::to_string(i));
    }
    void RemoveCloudSystem(int i) override
    {
      --mySystems;
      Log("cloud remove " + std::to_string(i));
    }
    void SetCloudSystemData(int i, VelmType* someData) override { Log("cloud data " + std::to_string(i) + " " + someData->GetName()); }
    void ApplyWindToCloudSystem(int i) override { Log("cloud wind " + std::to_string(i)); }
    void RebuildCloudSystems(VelmType* d) override { Log(std::string("clouds rebuilt ") + d->GetName()); }
    void RecreateSun(VelmType* d) override { Log(std::string("sun ") + d->GetName()); }
    void ChangeCameraEffect(const char* aName) override { Log(std::string("camera effect ") + aName); }
    bool HasWarFilter() const override { return myWarFilterFlag; }
    void SetLowendPostEffect(VelmType* d) override { Log(std::string("post effect ") + d->GetName()); }

    std::vector<std::string> myCalls;
    KC_Vector3f myDirection;
    bool myWaterFlag = true;
    bool myCloudsFlag = true;
    bool myWarFilterFlag = true;
    // Starts at the number of CloudSystem entries in locDocument, so the scene and the map data
    // agree on the valid indices.
    int mySystems = 2;
  };

  // The fixture joins a started editor, a world with compiled map data and the recording scene.
  // SetUp must start the driver before compiling, and the map is created from the instance found
  // in the compiled document. If an assertion stops SetUp, the test body is skipped but TearDown
  // still runs.
  class InvokerTest : public testing::Test
  {
  protected:
    void SetUp() override
    {
      ASSERT_TRUE(myDriver.Start());
      ASSERT_TRUE(myDriver.Compile("mapdata", locTypes, locDocument));
      myWorld.myMapData = myDriver.Find("myMapData");
      ASSERT_NE(myWorld.myMapData, nullptr);
      myMap = ZavedMap::Create(myWorld.myMapData, nullptr);
      ASSERT_NE(myMap, nullptr);
      myWorld.myMap = myMap;
    }
    // The fixture owns the map. The driver, world and scene are members and still exist here, so
    // the map goes first; after a SetUp that stopped early the pointer is null and delete does
    // nothing.
    void TearDown() override { delete myMap; }

    // The scene's calls of one invocation.
    std::vector<std::string> Invoke(unsigned anId, float aValue = 0.0f)
    {
      // Both records are emptied first, so the calls returned and any event count read afterwards
      // belong to this one invocation.
      myScene.myCalls.clear();
      myDriver.myEvents.myEvents.clear();
      // The result is checked here for every id the fixture tests use, including those that find
      // nothing to do.
      EXPECT_TRUE(ZavedEnvironmentFunctionInvoker::InvokeEnvironmentFunction(anId, aValue));
      return myScene.myCalls;
    }
    // Takes a dotted path below the map data, such as "myEnvironment.myWaterLevel". A failed
    // ASSERT leaves only this helper, and the calling test goes on.
    void SetMember(const char* aPath, const char* aValue)
    {
      VelmType* m = myWorld.myMapData->FindMember(aPath);
      ASSERT_NE(m, nullptr) << aPath;
      ASSERT_TRUE(m->Assign(aValue));
    }

    // Members are destroyed in reverse order, so the scene and the world go before the driver that
    // runs the editor.
    ZavedCommandDriver myDriver;
    ZavedFakeWorld myWorld;
    RecordingScene myScene;
    ZavedMap* myMap = nullptr;
  };

  typedef std::vector<std::string> Calls;
}

TEST_F(InvokerTest, EachIdCallsTheSceneWithItsMembers)
{
  // The rows for ids 15 and 18 need a chosen system. Index 1 is the one named high, which shows
  // that the index and the data sent belong together.
  ZavedFacade::GetInstance()->SetCurrentCloudSystemIndex(1);
  struct Row
  {
    unsigned myId;
    float myValue;
    Calls myCalls;
  };
  // Light colours are packed as red, green, blue from the high byte down: 10, 20, 30 give
  // 0x0A141E, and 255, 128, 1 give 0xFF8001. Shadow, fill and water colours go as separate
  // channels. The order within a row matters too, as the lists are compared whole: the sky follows
  // the sun direction, and the water reload comes after the last texture name.
  const Row locRows[] = {
    {0, 1.25f, {"overbright 1.25"}},
    {1, 0, {"ambient " + std::to_string(0x0A141E)}},
    {2, 0, {"sun colour " + std::to_string(0xFF8001)}},
    {3, 0, {"sun direction", "sky sun"}},
    {4, 0.5f, {"shadow factor 0.5"}},
    {5, 0, {"shadow colour 1 2 3"}},
    {6, 0, {"trees myEnvironment"}},
    {7, 45, {"fill direction 45", "refresh"}},
    {8, 0, {"fill colour 4 5 6", "refresh"}},
    {12, 0, {"water colour 2 0.25 0.5 0.75"}},
    {13, 0, {"water mesh"}},
    {14, 0, {"water texture 0 w0", "water texture 1 w1", "water texture 2 w2", "water texture 3 w3",
             "water texture 4 w4", "water texture 8 w8", "water texture 9 w9", "water texture 10 w10",
             "water texture 11 w11", "water texture 12 w12", "water reload"}},
    {15, 0, {"cloud data 1 high"}},
    {18, 0, {"cloud wind 1"}},
    {19, 0, {"clouds rebuilt myCloudsData"}},
    {20, 0, {"sun mySunData"}},
    {21, 0, {"camera effect rain.krb"}},
    {22, 0, {"refresh"}},
    {24, 0, {"post effect myLowendPostEffectData"}},
    {25, 0, {}},
    {1000, 0, {}},
  };
  for (const Row& r : locRows)
  {
    SCOPED_TRACE(r.myId);
    EXPECT_EQ(Invoke(r.myId, r.myValue), r.myCalls);
  }
  // The sun direction comes from heading 90 and pitch 0 (the heading turned
  // by 180 degrees): a unit vector in the ground plane.
  EXPECT_NEAR(myScene.myDirection.x * myScene.myDirection.x + myScene.myDirection.z * myScene.myDirection.z, 1.0f,
              1e-5f);
}

TEST_F(InvokerTest, TheWaterLevelRefreshesOnlyWhenItChanged)
{
  // The map took 4.5 from the environment: no change, no event.
  ASSERT_FLOAT_EQ(myMap->GetWaterLevel(), 4.5f);
  // The level in the map data is compared with the one the map holds; 4.5 against 4.5 makes
  // neither a scene call nor an event.
  EXPECT_EQ(Invoke(9), Calls());
  EXPECT_EQ(myDriver.myEvents.Count(ZE_REFRESH_DIALOG), 0);
  SetMember("myEnvironment.myWaterLevel", "6.25");
  EXPECT_EQ(Invoke(9), Calls({"water level 6.25"}));
  EXPECT_EQ(myDriver.myEvents.Count(ZE_REFRESH_DIALOG, 9), 1);
  EXPECT_FLOAT_EQ(myMap->GetWaterLevel(), 6.25f);
  // Visibility at the map's level.
  EXPECT_EQ(Invoke(23, 0.0f), Calls({"water level 6.25", "water hidden"}));
  // Id 23 sends the level before the visibility, and its value acts as the flag: 0 hides the water
  // and 1 shows it.
  EXPECT_EQ(Invoke(23, 1.0f), Calls({"water level 6.25", "water shown"}));
  // Without water the map still takes the level, the dialog still hears.
  myScene.myWaterFlag = false;
  SetMember("myEnvironment.myWaterLevel", "2");
  // No scene call is logged, yet the map moves from 6.25 to 2, so the map's level does not depend
  // on the scene having water.
  EXPECT_EQ(Invoke(9), Calls());
  EXPECT_EQ(myDriver.myEvents.Count(ZE_REFRESH_DIALOG, 9), 1);
  EXPECT_FLOAT_EQ(myMap->GetWaterLevel(), 2.0f);
  for (unsigned locId : {10u, 11u, 12u, 14u, 23u})
    EXPECT_EQ(Invoke(locId, 1.0f), Calls()) << locId;
  // The mesh cannot be made: the error box, inside the progress.
  EXPECT_EQ(Invoke(13), Calls({"water mesh"}));
  // The progress is started and stopped once even though the mesh failed, so a failure does not
  // leave it open.
  EXPECT_EQ(myDriver.myEvents.Count(ZE_START_PROGRESS), 1);
  EXPECT_EQ(myDriver.myEvents.Count(ZE_STOP_PROGRESS), 1);
  EXPECT_STREQ(ZavedFacade::GetInstance()->GetDispatcher()->GetMessageBoxText(), "Failed to generate water mesh file");
}

TEST_F(InvokerTest, CloudsWithoutAChosenSystemChangeNothing)
{
  ZavedFacade* f = ZavedFacade::GetInstance();
  f->SetCurrentCloudSystemIndex(-1);
  // A null myMessage means that no box is expected: removing without a chosen system is silent,
  // while modifying, adding and reloading report a failure.
  struct Row
  {
    unsigned myId;
    const char* myMessage;
  };
  const Row locRows[] = {
    {15, "Failed to modify cloud system!"},
    {16, "Failed to add cloud system!"},
    {17, nullptr},
    {18, "Failed to reload cloud system!"},
  };
  for (const Row& r : locRows)
  {
    SCOPED_TRACE(r.myId);
    EXPECT_EQ(Invoke(r.myId), Calls());
    EXPECT_EQ(myScene.mySystems, 2);
    EXPECT_EQ(myDriver.myEvents.Count(ZE_SHOW_MESSAGE_BOX), r.myMessage ? 1 : 0);
    if (r.myMessage)
    {
      EXPECT_STREQ(f->GetDispatcher()->GetMessageBoxText(), r.myMessage);
    }
  }
  // An index past the list: nothing to add from, nothing added.
  f->SetCurrentCloudSystemIndex(2);
  EXPECT_EQ(Invoke(16), Calls());
  EXPECT_EQ(myScene.mySystems, 2);
  f->SetCurrentCloudSystemIndex(1);
  // A new system is created first, then given its data and then the wind, since the later two
  // calls address it by its index. The add raises the scene's count to 3 and the remove below
  // brings it back to 2.
  EXPECT_EQ(Invoke(16), Calls({"cloud add 1", "cloud data 1 high", "cloud wind 1"}));
  EXPECT_EQ(Invoke(17), Calls({"cloud remove 1"}));
  // No clouds manager, no war filter: their ids do nothing.
  myScene.myCloudsFlag = false;
  myScene.myWarFilterFlag = false;
  for (unsigned locId : {15u, 16u, 17u, 18u, 19u, 24u})
    EXPECT_EQ(Invoke(locId), Calls()) << locId;
  EXPECT_EQ(myDriver.myEvents.Count(ZE_SHOW_MESSAGE_BOX), 0);
}

// Without the fixture there is no map data and no recording scene. The loop covers ids 0 to 25,
// and even those that show an error box or a progress with a map must post nothing here.
TEST(InvokerWithoutAMap, ReturnsTrueAndTouchesNothing)
{
  ZavedCommandDriver d;
  ASSERT_TRUE(d.Start());
  for (unsigned locId = 0; locId < 26; ++locId)
    EXPECT_TRUE(ZavedEnvironmentFunctionInvoker::InvokeEnvironmentFunction(locId, 1.0f)) << locId;
  EXPECT_TRUE(d.myEvents.myEvents.empty());
}
