// The headless editor with a new map "Demo" whose placed objects live in the
// real instance container, the props made as probe instances: a prop whose
// type ends in "spt" is a tree, and its ground snap lies a chosen depth
// below the height map. A progress probe records the detail bar.
#pragma once

#include "commandmanager.h"
#include "edc_iprogress.h"
#include "zav_silentprogress.h"
#include "instance.h"
#include "instancecontainer.h"
#include "kr_expvariabletable.h"
#include "kr_renderd3d10.h"
#include "velmtype.h"
#include "zavedfacade.h"
#include "zavedproblemhandler.h"
#include "zavedrender.h"
#include "zavedworld.h"
#include "../world/zavedworld_fixture.h"
#include "zav_debugcapture.h"
#include "zav_testutil.h"
#include "za3d_speedtreeforest.h"
#include "velmtozek.h"
#include "../core/zaved_missionfixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace mapsteps
{
  class ProbeProp : public Instance
  {
  public:
    ProbeProp(ZavedWorld* aWorld, VelmType* aData) : Instance(aWorld, aData) { SetVisible(true); }
    void SubDraw(ZavedRender*) override {}
    bool GetLabelFlag() const override { return false; }
    float GetRadius() const override { return 2.0f; }
    bool IsTreeModel() const override
    {
      const std::string locType = myVelmInstance->GetMemberValue("myType", true);
      return locType.size() >= 3 && locType.compare(locType.size() - 3, 3, "spt") == 0;
    }
    float GetGroundSnapHeight(const KC_Vector3f& aPosition, bool) override
    {
      return myWorld->GetHeight(aPosition.x, aPosition.z, false) - mySnapDepth;
    }
    float mySnapDepth = 0.0f;
  };

  inline Instance* CreateProbeProp(ZavedWorld* aWorld, VelmType* aData, ZavedDatabase*, bool)
  {
    return new ProbeProp(aWorld, aData);
  }

  // The detail bar as a step drives it.
  using ProgressProbe = ZavDetailProgress;

  // The Direct3D 10 back end over the record device, made before the editor
  // starts so that the editor renders on it (it draws nothing: pictures are
  // blank).
  class RecordRender : public KR_RenderD3D10
  {
  public:
    static bool Start()
    {
      KR_RenderD3D10::SetDeviceKind("record");
      ourExternalWindowFlag = false;
      ourRenderWindow = nullptr;
      RecordRender* locRender = new RecordRender();
      ourInstance = locRender;
      KR_ExpVariableTable::Create();
      // The editor's render set-up initialises it.
      return locRender->CreateD3D(nullptr);
    }
  };

  // The trees' surface in the form the device-less renderer reads.
  inline const char* TrunkSurfaceVersion1()
  {
    return "VERSION 1\r\nNUM_DEFAULT_TEXTURES 2\r\nTEXTURE bark\r\nTEXTURE "
           "surfaces/dummy_normalmap_flat\r\nNUM_CONFIGS 1\r\nCONFIG a\r\nCONFIG_FLAGS\r\n"
           "NUM_PASSES 1\r\nFRAMEBUFFERBLENDING OFF\r\nALPHATEST OFF\r\nZWRITE ON\r\n"
           "FOGCOLOR DEFAULT\r\nNUM_REMAP_ENTRIES 1\r\n0\r\nNUM_INSTRUCTIONS 1\r\n"
           "MOV_CLAMP TEMP0.RGBA TEXTURE0.RGBA\r\n";
  }

  // The same in the form the Direct3D 10 back end (and its record device) reads.
  inline const char* TrunkSurfaceVersion2()
  {
    return "VERSION 2\nDEFAULTTEXTURES\n{\nTEXTURE bark\nTEXTURE surfaces/dummy_normalmap_flat\n}\n"
           "CONFIG STANDARD\n{\nNORMALPASS\n{\nBLEND = OFF\nCODE\n{\nHLSL(ps_2_0, main)\n"
           "float4 main(float2 aUv : TEXCOORD0) : COLOR0\n{\n\treturn float4(1, 1, 1, 1);\n}\n}\n}\n}\n";
  }

  // Forests of the given names, one trunk-only tree each, loaded into the
  // map's tree manager and named after their tree sets as the editor does.
  inline void LoadTrunkForests(const std::vector<std::string>& someNames,
                               const char* aSurface = TrunkSurfaceVersion1())
  {
    const std::string locRoot = std::string(getenv("ZAV_TEST_SOURCE_DIR")) + "/../zav/sy_3d/data/velm/";
    for (const char* locName : {"speedtree.velmtype", "speedtree_billboards.velmtype"})
      ZavedFacadeFixture::Write(std::string("velm/") + locName, ZavReadFile(locRoot + locName));
    std::string locTga("\0\0\2\0\0\0\0\0\0\0\0\0\x08\0\x08\0\x20\x08", 18);
    locTga += std::string(8 * 8 * 4, char(0x40));
    ZavedFacadeFixture::Write("bark.tga", locTga);
    ZavedFacadeFixture::Write("surfaces/dummy_normalmap_flat.tga", locTga);
    for (const char* locSurface : {"surfaces/game/speedtree.sur", "surfaces/game/speedtree_editors.sur"})
      ZavedFacadeFixture::Write(locSurface, aSurface);
    ZavedFacadeFixture::Write("speedtrees/oak/oak.spt", "ztree 1\nheight 12.5\nheight_variance 0\nbranch_levels 0\n"
                                                        "fronds 0\nleaves 0\nleaf_lods 1\n");
    std::string locForests = "INCLUDE velm/speedtree.velmtype\nSpeedTreeForestList mySpeedTreeForests\n{\n";
    for (const std::string& locName : someNames)
      locForests += "\tSpeedTreeForest " + locName +
                    "\n\t{\n\t\tmyCompositeMap \"bark.tga\"\n\t\tmySpeedTrees\n\t\t{\n\t\t\tSpeedTree t\n\t\t\t{\n"
                    "\t\t\t\tmyFilename \"speedtrees/oak/oak.spt\"\n\t\t\t\tmySize 12.5\n"
                    "\t\t\t\tmyPosition\n\t\t\t\t{\n\t\t\t\t\tmyX 600\n\t\t\t\t\tmyZ 600\n\t\t\t\t}\n"
                    "\t\t\t}\n\t\t}\n\t}\n";
    locForests += "}\n";
    ZavedFacadeFixture::Write("forest.velm", locForests);
    ASSERT_TRUE(VelmToZek::GetInstance().Priv_ConvertVelmToZek("forest.velm", "forest.zek"));
    ASSERT_TRUE(ZA3D_SpeedTree::InitAndLoad("forest.zek", nullptr, false, false));
    ZA3D_SpeedTree* locTrees = ZA3D_SpeedTree::GetInstance();
    ASSERT_EQ(locTrees->myForests.Count(), (int)someNames.size());
    // The editor names each forest after its tree set.
    for (size_t i = 0; i < someNames.size(); ++i)
      locTrees->myForests[(int)i]->myName = someNames[i].c_str();
  }

  // The terrain renderer's surfaces and default textures in the current
  // folder.
  inline void WriteTerrainFiles()
  {
    const std::filesystem::path locData =
      std::filesystem::path(getenv("ZAV_TEST_SOURCE_DIR")) / ".." / "zav" / "sy_3d" / "data";
    std::filesystem::copy(locData, ".", std::filesystem::copy_options::recursive |
                                           std::filesystem::copy_options::overwrite_existing);
    std::string locTga("\0\0\2\0\0\0\0\0\0\0\0\0\x08\0\x08\0\x20\x08", 18);
    locTga += std::string(8 * 8 * 4, char(0x80));
    ZavedFacadeFixture::Write("surfaces/dummy.tga", locTga);
    ZavedFacadeFixture::Write("surfaces/textures/gray.tga", locTga);
  }

  class MapStepTest : public testing::Test
  {
  protected:
    void SetUp() override
    {
      ASSERT_TRUE(myFixture.BuildWorld());
      ASSERT_TRUE(missionfixture::NameTheDatabase());
      ASSERT_TRUE(ZavedWorldFixture::Patch("editordata/zavmap.velmtype",
                                           "CLASS ZavedPropInstance\n{\n\tTEXT myType\n",
                                           "CLASS ZavedPropInstance\n{\n\tTEXT myType\n\tNUMBER myWarnedFlag 0\n"));
      PrepareFiles();
      if (myRecordDeviceFlag)
      {
        ASSERT_TRUE(RecordRender::Start());
      }
      ASSERT_TRUE(myFixture.StartEditor()) << Errors();
      ASSERT_TRUE(Facade()->CreateCommandManager());
      myOldCreator = InstanceContainer::GetInstanceCreator(INSTANCE_TYPE_PROP);
      InstanceContainer::SetInstanceCreator(INSTANCE_TYPE_PROP, &CreateProbeProp);
      ASSERT_TRUE(Facade()->CreateNewMission("Demo", "<DEFAULT>", "", "", false, false))
        << ZavedWorldFixture::Problems();
      myWorld = Facade()->GetRenderer()->GetWorld();
      ASSERT_NE(myWorld, nullptr);
      myContainer = dynamic_cast<InstanceContainer*>(myWorld->GetInstanceContainer());
      ASSERT_NE(myContainer, nullptr);
      ZavedProblemHandler::GetInstance()->ClearProblems(0);
    }
    void TearDown() override
    {
      if (ZavedFacade::HasInstance())
        Facade()->SetCurrentTool(nullptr);
      myFixture.StopEditor();
      // Instances made outside a collection are the test's (the container
      // keeps only pointers to them).
      myProps.clear();
      InstanceContainer::SetInstanceCreator(INSTANCE_TYPE_PROP, myOldCreator);
      if (myRecordDeviceFlag && KR_Render::GetInstance())
        KR_Render::Destroy();
    }
    // Files a test needs before the editor starts.
    virtual void PrepareFiles() {}

    static ZavedFacade* Facade() { return ZavedFacade::GetInstance(); }

    ProbeProp* AddProp(const char* aName, const char* aType, const KC_Vector3f& aPosition, float aSnapDepth = 0.0f)
    {
      VelmType* locList = myWorld->GetMapData()->FindMember("myInstanceData.myPropInstances");
      VelmType* locData =
        locList ? myWorld->GetVelmTypeManager().AddScriptClassMember(locList, "ZavedPropInstance", aName) : nullptr;
      if (!locData || !locData->FindMember("myType")->Assign(aType))
        return nullptr;
      bool locMoved = false;
      ProbeProp* locProp = static_cast<ProbeProp*>(
        myContainer->CreateInstance(myWorld, locData, true, false, &locMoved, INSTANCE_DIVISION_COMMON));
      if (locProp)
      {
        myProps.emplace_back(locProp);
        locProp->SetPositionData(aPosition);
        locProp->mySnapDepth = aSnapDepth;
      }
      return locProp;
    }

    std::string Member(const char* aPath) const
    {
      VelmType* locMember = myWorld->GetMapData()->FindMember(aPath);
      return locMember && locMember->GetValue() ? locMember->GetValue() : "<missing>";
    }

    // The problems of that code, top-level or attached, with their texts.
    static std::vector<std::string> Problems(int aSeverity, int anOperation, int aReason, int aSolution)
    {
      std::vector<std::string> locTexts;
      auto locTake = [&](const ZavedProblem* aProblem) {
        if (aProblem->myOperation != anOperation || aProblem->myReason != aReason ||
            aProblem->mySolution != aSolution)
          return;
        std::string locText;
        for (int i = 0; i < aProblem->myMessages.Count(); ++i)
          locText += aProblem->myMessages[i].GetString();
        locTexts.push_back(locText);
      };
      for (ZavedProblem* locProblem : ZavedProblemHandler::GetInstance()->GetProblems(aSeverity))
      {
        locTake(locProblem);
        for (ZavedProblem* locSub : locProblem->mySubProblems)
          locTake(locSub);
      }
      return locTexts;
    }

    // The logged errors, for failure messages.
    std::string Errors() const
    {
      std::string locText;
      for (const std::string& locLine : myCapture.Errors())
        locText += locLine + "\n";
      return locText;
    }

    ZavedWorldFixture myFixture;
    ZavDebugCapture myCapture;
    ZavedWorld* myWorld = nullptr;
    InstanceContainer* myContainer = nullptr;
    InstanceCreator myOldCreator = nullptr;
    std::vector<std::unique_ptr<ProbeProp>> myProps;
    // Set by a test class whose step renders.
    bool myRecordDeviceFlag = false;
  };

  // The same on the record device with the terrain renderer's surfaces and
  // default textures in place, so that the map editor owns a loaded terrain
  // renderer.
  class TerrainStepTest : public MapStepTest
  {
  protected:
    TerrainStepTest() { myRecordDeviceFlag = true; }
    void PrepareFiles() override { WriteTerrainFiles(); }
  };
}
