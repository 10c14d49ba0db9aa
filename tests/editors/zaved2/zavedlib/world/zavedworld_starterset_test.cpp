// A new map on the starter data set the build makes, headless through the
// facade as the editor program drives it: the default templates, the game
// mode's default command points (what the main frame does when the new map's
// world is made), a save and a compile, then the editor closes. The command
// points, perimeter points and fortifications keep their texts and their
// links by reference; under the leak checker nothing of them outlives the
// editor.
#include "gameplaytool.h"
#include "instance.h"
#include "instancecollection.h"
#include "instancecontainer.h"
#include "kc_imagefactory.h"
#include "velmtype.h"
#include "zavedconfig.h"
#include "zavedfacade.h"
#include "zavedproblemhandler.h"
#include "zavedrender.h"
#include "zavedworld.h"
#include "zav_testutil.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

namespace
{
  // Every file the built starter set lists, copied into aFolder.
  bool locCopyStarterData(const std::string& aFolder)
  {
    const char* locData = getenv("ZAV_STARTER_DATA_DIR");
    if (!locData || !std::filesystem::is_regular_file(std::string(locData) + "/starterdata.txt"))
      return false;
    std::istringstream locList(ZavReadFile(std::string(locData) + "/starterdata.txt"));
    std::string locLine;
    int locCopied = 0;
    while (std::getline(locList, locLine))
    {
      if (locLine.empty() || locLine[0] == '#')
        continue;
      const std::string locName = locLine.substr(0, locLine.rfind(' '));
      const std::filesystem::path locTarget = std::filesystem::path(aFolder) / locName;
      std::filesystem::create_directories(locTarget.parent_path());
      std::error_code locError;
      std::filesystem::copy_file(std::string(locData) + "/" + locName, locTarget,
                                 std::filesystem::copy_options::overwrite_existing, locError);
      if (locError)
        return false;
      ++locCopied;
    }
    for (const char* locFolder : {"maps", "textures", "cinematics"})
      std::filesystem::create_directories(std::filesystem::path(aFolder) / locFolder);
    return locCopied > 0;
  }

  std::string locDefaultOption(const char* aMember)
  {
    VelmType* locOptions = ZavedConfig::GetInstance() ? ZavedConfig::GetInstance()->GetDefaultOptions() : nullptr;
    VelmType* locMember = locOptions ? locOptions->FindMember(aMember) : nullptr;
    return locMember ? VelmType::StripQuotes(locMember->GetValue()).GetString() : "";
  }

  std::string locValue(VelmType* anOwner, const char* aMember)
  {
    VelmType* locMember = anOwner ? anOwner->FindMember(aMember) : nullptr;
    return locMember ? VelmType::StripQuotes(locMember->GetValue()).GetString() : "<missing>";
  }

  std::string locProblems()
  {
    std::string locText;
    for (ZavedProblem* p : ZavedProblemHandler::GetInstance()->GetProblems(0))
      for (int i = 0; i < p->myMessages.Count(); ++i)
        locText += std::string(p->myMessages[i]) + "\n";
    return locText;
  }

  class StarterSetMapTest : public testing::Test
  {
  protected:
    void SetUp() override
    {
      myOldFolder = std::filesystem::current_path();
      ASSERT_TRUE(locCopyStarterData(myDir.Path())) << "the starter data set is not built";
      std::filesystem::current_path(myDir.Path());
      myImageFactoryFlag = KC_ImageFactory::Create();
      ASSERT_TRUE(ZavedProblemHandler::Create());
      ASSERT_TRUE(ZavedFacade::Create(nullptr, "editordata/zaved/zaved.velm", myDir.Path().c_str()));
      ASSERT_TRUE(Facade()->CreateCommandManager());
    }
    void TearDown() override
    {
      if (ZavedFacade::HasInstance())
        Facade()->SetCurrentTool(nullptr);
      ZavedProblemHandler::Destroy();
      if (ZavedFacade::HasInstance())
        ZavedFacade::Destroy();
      if (myImageFactoryFlag)
        KC_ImageFactory::Destroy();
      std::filesystem::current_path(myOldFolder);
    }

    static ZavedFacade* Facade() { return ZavedFacade::GetInstance(); }
    static InstanceContainer* Container()
    {
      return dynamic_cast<InstanceContainer*>(Facade()->GetRenderer()->GetWorld()->GetInstanceContainer());
    }

    ZavTempDir myDir;
    std::filesystem::path myOldFolder;
    bool myImageFactoryFlag = false;
  };
}

TEST_F(StarterSetMapTest, TheDefaultLayoutOfANewMapIsSavedCompiledAndFreedWithTheEditor)
{
  ASSERT_TRUE(Facade()->CreateNewMission("Starter", "<DEFAULT>", locDefaultOption("myDefaultEnvironmentTemplate").c_str(),
                                         locDefaultOption("myDefaultGroundTemplate").c_str(), true, false))
    << locProblems();
  GameplayTool* locTool = dynamic_cast<GameplayTool*>(Facade()->GetToolById(GameplayTool::TOOL_ID));
  ASSERT_NE(locTool, nullptr);
  locTool->ResetToDefaultLayout();
  InstanceList& locPoints = *Container()->GetInstancesOfType(INSTANCE_TYPE_COMMANDPOINT, INSTANCE_DIVISION_ALL);
  InstanceList& locPerimeter = *Container()->GetInstancesOfType(INSTANCE_TYPE_PERIMETERPOINT, INSTANCE_DIVISION_ALL);
  InstanceList& locForts = *Container()->GetInstancesOfType(INSTANCE_TYPE_FORTIFICATION, INSTANCE_DIVISION_ALL);
  ASSERT_GT(locPoints.Count(), 0);
  ASSERT_GT(locPerimeter.Count(), 0);
  ASSERT_GT(locForts.Count(), 0);
  if (getenv("ZAV_LEAK_STAGE") && atoi(getenv("ZAV_LEAK_STAGE")) == 0) return;
  ASSERT_TRUE(Facade()->SaveMission("maps/Starter/Starter.velm")) << locProblems();
  if (getenv("ZAV_LEAK_STAGE") && atoi(getenv("ZAV_LEAK_STAGE")) == 1) return;
  Facade()->CompileMission("maps/Starter/Starter.velm");
  EXPECT_TRUE(std::filesystem::exists(std::string(ZavedFacade::GetDownloadedMapsFolder()) + "Starter.sdf"))
    << locProblems();
}
