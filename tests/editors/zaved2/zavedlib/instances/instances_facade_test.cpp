// The instance container with the editor facade running headless: the
// events it posts to the dispatcher, the problems it records, and the
// visibility of moved collections by the facade's active division.
#include "instances_fixture.h"

#include "../core/zaved_facadefixture.h"
#include "kc_imagefactory.h"
#include "zavedevents.h"
#include "zavedfacade.h"
#include "zavedproblemhandler.h"
#include "zav_debugcapture.h"
#include "../data/zaveddatabase_fixture.h"
#include "instanceclasses.h"
#include "ks2_engine.h"
#include "ks2_testsupport.h"
#include "snd_mixer.h"
#include "zaveddatabase.h"
#include "zek.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

using namespace instancetest;

namespace
{
  struct Events : ZavedEventSubscriber
  {
    bool Receive(ZavedEventType anEvent, intptr_t anArgument) override
    {
      myEvents.push_back({anEvent, anArgument});
      return true;
    }
    int Count(ZavedEventType anEvent, intptr_t anArgument) const
    {
      int n = 0;
      for (const auto& e : myEvents)
        n += e.first == anEvent && e.second == anArgument;
      return n;
    }
    std::vector<std::pair<ZavedEventType, intptr_t>> myEvents;
  };

  class InstancesFacadeTest : public InstancesTest
  {
  protected:
    void SetUp() override
    {
      ASSERT_TRUE(myFacade.Build(ZavedFacadeFixture::Options()));
      myImageFactoryFlag = KC_ImageFactory::Create();
      ASSERT_TRUE(ZavedProblemHandler::Create());
      ASSERT_TRUE(ZavedFacade::Create(nullptr, "editordata/zaved/zaved.velm", myFacade.myDir.Path().c_str()));
      for (int e = 0; e < ZE_NUM_EVENTS; ++e)
        ZavedFacade::GetInstance()->Subscribe(ZavedEventType(e), &myEvents);
      InstancesTest::SetUp();
    }
    void TearDown() override
    {
      InstancesTest::TearDown();
      if (ZavedFacade::HasInstance())
      {
        ZavedFacade::GetInstance()->Unsubscribe(&myEvents);
        ZavedFacade::Destroy();
      }
      ZavedProblemHandler::Destroy();
      if (myImageFactoryFlag)
        KC_ImageFactory::Destroy();
    }
    static bool HasProblem(int aSeverity, int anOperation, int aReason, int aSolution)
    {
      // Top-level problems and their details.
      std::vector<ZavedProblem*> locAll;
      for (ZavedProblem* p : ZavedProblemHandler::GetInstance()->GetProblems(0))
      {
        locAll.push_back(p);
        for (ZavedProblem* q : p->mySubProblems)
          locAll.push_back(q);
      }
      for (ZavedProblem* p : locAll)
        if (p->mySeverity == aSeverity && p->myOperation == anOperation && p->myReason == aReason &&
            p->mySolution == aSolution)
          return true;
      return false;
    }

    ZavedFacadeFixture myFacade;
    Events myEvents;
    bool myImageFactoryFlag = false;
  };

  std::string Item(const char* aType, const char* aName, const std::string& aBody)
  {
    return std::string("\t\t\t") + aType + " " + aName + "\n\t\t\t{\n" + aBody + "\t\t\t}\n";
  }

  std::string Data(const char* aHead, const std::string& aProps, const std::string& anAgents, const char* aTail,
                   const std::string& aMisc = std::string())
  {
    return std::string(aHead) + "\t\tmyPropInstances\n\t\t{\n" + aProps + "\t\t}\n\t\tmyAgentInstances\n\t\t{\n" +
           anAgents +
           "\t\t}\n\t\tmySpeedTreeInstances\n\t\t{\n\t\t}\n\t\tmyAreaInstances\n\t\t{\n\t\t}\n\t\tmyMiscInstances\n"
           "\t\t{\n" +
           aMisc + "\t\t}\n" + aTail;
  }
}

TEST_F(InstancesFacadeTest, DeletesAndMovesTellTheInterfaceAndFollowTheActiveDivision)
{
  InstanceContainer::SetInstanceCreator(INSTANCE_TYPE_AGENT, &RefuseInstance);
  const std::string locProps = Item("ZavedPropInstance", "prop_a", "\t\t\t\tmyType crate\n") +
                               Item("ZavedPropInstance", "prop_b", "\t\t\t\tmyType crate\n");
  const std::string locAgents = Item("ZavedAgentInstance", "agent_bad", "\t\t\t\tmyType ghost\n");
  ASSERT_TRUE(Load(Data("InstanceData myInstanceData\n{\n", locProps, locAgents, "}\n"),
                   Data("SinglePlayerData mySinglePlayerData\n{\n\tmySinglePlayerInstanceData\n\t{\n", "", "",
                        "\t}\n}\n"),
                   Data("CinematicsData myCinematicsData\n{\n\tmyCinematicsInstanceData\n\t{\n", "", "", "\t}\n}\n"),
                   "Metadata myMetadata\n{\n\tmyInstanceGroups\n\t{\n\t}\n}\n"));
  // The refused agent is a warning naming it; loading went on.
  EXPECT_TRUE(HasProblem(ZavedProblems::ZAVED_WARNING, 9, 70, 11));
  EXPECT_NE(myContainer->FindInstanceByName("prop_b"), nullptr);

  InstanceCollection* locA = myContainer->FindInstanceByName("prop_a")->GetCollection();
  InstanceCollection* locB = myContainer->FindInstanceByName("prop_b")->GetCollection();

  // Moved into the active division the collection shows; into another it hides.
  ZavedFacade::GetInstance()->SetActiveInstanceDivision(INSTANCE_DIVISION_SINGLE_PLAYER);
  myEvents.myEvents.clear();
  ASSERT_TRUE(myContainer->MoveInstanceCollectionToDivision(locA, 0, 1));
  EXPECT_TRUE(locA->IsVisible());
  EXPECT_EQ(myEvents.Count(ZE_GAMEPLAY_RESET, 0), 1);
  ASSERT_TRUE(myContainer->MoveInstanceCollectionToDivision(locA, 1, 2));
  EXPECT_FALSE(locA->IsVisible());
  EXPECT_FALSE(locA->GetInstances()[0]->IsVisible());

  // A removed collection is reported once, with itself as the argument.
  ASSERT_TRUE(myContainer->DeleteInstanceCollection(locB));
  EXPECT_EQ(myEvents.Count(ZE_INSTANCE_COLLECTION_REMOVED, (intptr_t)locB), 1);
  // Deleting it again finds it in no division: an error, nothing posted.
  InstanceCollection locStray("stray", nullptr, 0);
  EXPECT_FALSE(myContainer->DeleteInstanceCollection(&locStray));
  EXPECT_TRUE(HasProblem(ZavedProblems::ZAVED_ERROR, 64, 1, 10));
  EXPECT_EQ(myEvents.Count(ZE_INSTANCE_COLLECTION_REMOVED, (intptr_t)&locStray), 0);
}

// The editor starts its sound engine (on the silent mixer the test
// environment asks for), and a map's ambient sound instances that name a
// sound of the ambient sound list become sounds playing at their places;
// the first engine update that hears one gives it a channel.
TEST_F(InstancesFacadeTest, AmbientSoundInstancesPlayOnTheEditorsSoundEngine)
{
  ZavedFacade* locFacade = ZavedFacade::GetInstance();
  ASSERT_TRUE(locFacade->HasSoundEngine());
  KS2_Engine* locEngine = KS2_Engine::GetInstance();
  ASSERT_NE(nullptr, locEngine);
  EXPECT_STREQ("silent", SND_GetDriverKind());
  // The database and its ambient sound list: "wind", one file heard to 100 units.
  for (const ZavedDatabaseFixture::File& locFile : ZavedDatabaseFixture::ourFiles)
    ZavedFacadeFixture::Write(locFile.myPath, locFile.myText);
  ASSERT_TRUE(ks2test::WriteWav("database/wind.wav", 44100, 1, 0.5));
  std::filesystem::create_directories("sounds");
  std::unique_ptr<Zek> locList(ks2test::MakeSoundList(
    "sounds", "ambient",
    ks2test::SoundRecord("wind", 1, {{"loop", "database/wind.wav", {{0.0f, 1.0f}, {100.0f, 0.0f}}}})));
  ASSERT_NE(nullptr, locList);
  std::filesystem::copy_file("sounds/ambient.zek", "database/ambient.zek");
  ZavDebugCapture locLog;
  std::unique_ptr<ZavedDatabase> locDatabase(ZavedDatabase::Create("database/hub.velm"));
  ASSERT_NE(nullptr, locDatabase) << (locLog.Errors().empty() ? std::string() : locLog.Errors().back());
  ASSERT_TRUE(locFacade->SetOption("myAmbientSoundsFlag", true));
  InstanceClasses::Register();

  // Two sources of the list's sound, one of a name it lacks.
  auto locSource = [](const char* aName, const char* aType, int anX) {
    return Item("ZavedAmbientSoundInstance", aName,
                std::string("\t\t\t\tmyType ") + aType + "\n\t\t\t\tmyPosition\n\t\t\t\t{\n\t\t\t\t\tmyX " +
                  std::to_string(anX) + "\n\t\t\t\t}\n");
  };
  const std::string locMisc = locSource("wind_a", "wind", 10) + locSource("wind_b", "wind", 500) +
                              locSource("nothing", "hum", 20);
  const int locSoundsBefore = locEngine->Get3DSounds().Count();
  ks2test::SetTimes(10.0, 10.0f, 0.0f);
  ASSERT_TRUE(Load(Data("InstanceData myInstanceData\n{\n", "", "", "}\n", locMisc),
                   Data("SinglePlayerData mySinglePlayerData\n{\n\tmySinglePlayerInstanceData\n\t{\n", "", "",
                        "\t}\n}\n"),
                   Data("CinematicsData myCinematicsData\n{\n\tmyCinematicsInstanceData\n\t{\n", "", "", "\t}\n}\n"),
                   "Metadata myMetadata\n{\n\tmyInstanceGroups\n\t{\n\t}\n}\n", locDatabase.get()));
  ASSERT_NE(nullptr, myContainer->FindInstanceByName("wind_a"));
  ASSERT_EQ(locSoundsBefore + 2, locEngine->Get3DSounds().Count());

  // The listener at the origin hears the near one (10 units) once its fade-in
  // has begun, never the far one.
  const int locStartsBefore = SND_SilentCallCount("StartSample") + SND_SilentCallCount("StartStream");
  locEngine->SetListener(KC_Vector3f(0, 0, 0), 0.0f);
  ks2test::SetTimes(11.0, 11.0f, 1.0f);
  locEngine->Update();
  EXPECT_EQ(1, locEngine->GetActiveChannelCount());
  EXPECT_EQ(locStartsBefore + 1, SND_SilentCallCount("StartSample") + SND_SilentCallCount("StartStream"));
  delete myContainer;
  myContainer = nullptr;
  Container() = nullptr;
  EXPECT_EQ(locSoundsBefore, locEngine->Get3DSounds().Count());
}
