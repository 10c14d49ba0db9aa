// The facade's ground texture operations over a new map: the generation
// settings' switches, the two mesh regeneration flags, the generation run
// through the undo history, and refusals without a map.
#include "../tools/tools_fixture.h"
#include "groundtexturegenerationtool.h"
#include "guidispatcher.h"
#include "zav_debugcapture.h"

namespace
{
  // Starts from a default-constructed object and inverts each of the eight switches, so a reset
  // that forgets one of them leaves a difference SameSwitches can see. The quality and the name
  // are set to recognisable values because a reset has to leave those two alone.
  GroundTextureGenerationOperations FlippedSwitches(int aQuality)
  {
    GroundTextureGenerationOperations o;
    for (bool* b : {&o.myTextureFlag, &o.myLightbakeFlag, &o.myMaterialsFlag, &o.myPlayfieldFlag, &o.mySurroundFlag,
                    &o.mySaveTilesFlag, &o.myKeepTileAlphaFlag, &o.myShowResultFlag})
      *b = !*b;
    o.myTextureQuality = aQuality;
    o.myOperationName = "kept";
    return o;
  }

  // Compares the eight switches only. The quality and the operation name are left out because the
  // reset test expects them to differ from the defaults.
  bool SameSwitches(const GroundTextureGenerationOperations& a, const GroundTextureGenerationOperations& b)
  {
    return a.myTextureFlag == b.myTextureFlag && a.myLightbakeFlag == b.myLightbakeFlag &&
           a.myMaterialsFlag == b.myMaterialsFlag && a.myPlayfieldFlag == b.myPlayfieldFlag &&
           a.mySurroundFlag == b.mySurroundFlag && a.mySaveTilesFlag == b.mySaveTilesFlag &&
           a.myKeepTileAlphaFlag == b.myKeepTileAlphaFlag && a.myShowResultFlag == b.myShowResultFlag;
  }
}

TEST_F(ToolsMapTest, TextureGeneratorPagesResetTheSwitchesAndKeepTheQuality)
{
  GroundTextureGenerationTool* locTool = Facade()->GetGroundTextureGenerationTool();
  ASSERT_NE(locTool, nullptr);
  EXPECT_EQ(locTool, Facade()->GetToolById(63));
  for (bool locRefresh : {false, true})
  {
    // Set again in each round, otherwise the second round would start from switches the first one
    // had already reset.
    locTool->SetOperations(FlippedSwitches(3));
    myFixture.myEvents.myEvents.clear();
    Facade()->ResetTextureGeneratorPages(locRefresh);
    // On, on, on, on, off, on, off, off.
    const GroundTextureGenerationOperations& o = locTool->GetOperations();
    EXPECT_TRUE(SameSwitches(o, GroundTextureGenerationOperations()));
    // The line above compares with the defaults, whatever they are; this one pins four of them to
    // fixed values, so a changed default is noticed too.
    EXPECT_TRUE(o.myTextureFlag && o.mySaveTilesFlag && !o.mySurroundFlag && !o.myShowResultFlag);
    EXPECT_EQ(o.myTextureQuality, 3);
    EXPECT_STREQ(o.myOperationName.GetString(), "kept");
    EXPECT_EQ(myFixture.myEvents.Count(ZE_REFRESH_DIALOG), locRefresh ? 1 : 0);
    if (locRefresh)
    {
      EXPECT_EQ(myFixture.myEvents.myEvents.back().second, 9);
    }
  }
}

TEST_F(ToolsMapTest, TheTwoMeshRegenerationFlagsAreSetApart)
{
  GroundTextureGenerationTool* locTool = Facade()->GetGroundTextureGenerationTool();
  ASSERT_NE(locTool, nullptr);
  // Both flags are written before either is read. With {true, false}, a second write that also
  // reached the first flag would turn it off and the first read would fail.
  const bool locCases[][2] = {{false, false}, {true, false}, {false, true}, {true, true}};
  for (const bool* c : locCases)
  {
    ASSERT_TRUE(Facade()->SetGroundTextureMeshRegenerationNeeded(false, c[0]));
    ASSERT_TRUE(Facade()->SetGroundTextureMeshRegenerationNeeded(true, c[1]));
    EXPECT_EQ(Facade()->IsGroundTextureMeshRegenerationNeeded(false), c[0]);
    EXPECT_EQ(Facade()->IsGroundTextureMeshRegenerationNeeded(true), c[1]);
    // The same state is read through the facade and straight from the tool, which shows that the
    // facade passes the flag selector on unchanged.
    EXPECT_EQ(locTool->IsHeightmapMeshDirty(false), c[0]);
    EXPECT_EQ(locTool->IsHeightmapMeshDirty(true), c[1]);
  }
}

TEST_F(ToolsMapTest, AFailedGenerationRunIsReportedAndKeepsTheSettings)
{
  GroundTextureGenerationTool* locTool = Facade()->GetGroundTextureGenerationTool();
  ASSERT_NE(locTool, nullptr);
  // A quality outside 0..4 makes the run fail before it touches anything.
  GroundTextureGenerationOperations o;
  o.myTextureQuality = 7;
  locTool->SetOperations(o);
  ZavDebugCapture locCapture;
  EXPECT_FALSE(Facade()->ExecuteGroundTextureGeneration(true));
  // The switch is off by default, so the true found here is the argument of the call: it is stored
  // in the tool's settings even though the run fails.
  EXPECT_TRUE(locTool->GetOperations().myShowResultFlag);
  EXPECT_EQ(locTool->GetOperations().myTextureQuality, 7);
  EXPECT_EQ(locCapture.CountErrors("Texture quality 7"), 1);
}

TEST(ZavedFacadeGroundTexture, EveryOperationRefusesWithoutAMap)
{
  // A plain TEST with its own fixture: the world's files are built and the editor runs, but no map
  // is ever created or opened.
  ZavedWorldFixture locFixture;
  ASSERT_TRUE(locFixture.BuildWorld());
  ASSERT_TRUE(locFixture.StartEditor());
  ZavedFacade* f = ZavedFacade::GetInstance();
  ASSERT_TRUE(f->CreateCommandManager());
  {
    ZavDebugCapture locCapture;
    EXPECT_EQ(f->GetGroundTextureGenerationTool(), nullptr);
    EXPECT_FALSE(f->ExecuteGroundTextureGeneration(false));
    EXPECT_FALSE(f->RunGroundTextureGeneration());
    EXPECT_FALSE(f->CompressUncompressedTextures());
    EXPECT_FALSE(f->GenerateGroundTextures());
    EXPECT_FALSE(f->SetGroundTextureMeshRegenerationNeeded(true, false));
    EXPECT_FALSE(f->IsGroundTextureMeshRegenerationNeeded(false));
    f->ResetTextureGeneratorPages(true);
    // Eight calls were made above and five of them report the missing map; the other three refuse
    // or do nothing without this error.
    EXPECT_EQ(locCapture.CountErrors("no map is open"), 5);
  }
  locFixture.StopEditor();
}
