// The terrain generation tool as the facade makes it for a new map: tool 65
// over the open map's world, whose run writes the work files, takes the map
// back through the world's height-map import, and whose undo restores the
// world's heights.
#include "terraingenerationtool.h"

#include "../../world/zavedworld_fixture.h"
#include "memento.h"
#include "zavedmap.h"
#include "zavedrender.h"
#include "../../core/zaved_missionfixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

namespace
{
  ZavedInstanceHost* locMakeHost(ZavedDatabase*, VelmType*)
  {
    return new TestInstanceHost;
  }

  class TerrainToolOnAMap : public testing::Test
  {
  protected:
    void SetUp() override
    {
      ASSERT_TRUE(myFixture.BuildWorld());
      ASSERT_TRUE(missionfixture::NameTheDatabase());
      ASSERT_TRUE(myFixture.StartEditor());
      ASSERT_TRUE(ZavedFacade::GetInstance()->CreateCommandManager());
      ZavedWorld::SetInstanceHostFactory(locMakeHost);
    }
    void TearDown() override { myFixture.StopEditor(); }

    ZavedWorldFixture myFixture;
  };
}

TEST_F(TerrainToolOnAMap, ANewMapHasTheToolWhoseRunAndUndoGoThroughTheWorld)
{
  ZavedFacade* f = ZavedFacade::GetInstance();
  ASSERT_TRUE(f->CreateNewMission("Demo", "<DEFAULT>", "", "", false, false)) << ZavedWorldFixture::Problems();
  TerrainGenerationTool* locTool = dynamic_cast<TerrainGenerationTool*>(f->GetToolById(65));
  ASSERT_NE(locTool, nullptr);
  EXPECT_EQ(locTool->GetToolId(), 65);
  EXPECT_EQ(locTool->GetPasses().Count(), 0);

  ZavedMap* locMap = f->GetRenderer()->GetWorld()->GetLogicalMap();
  const std::vector<uint16_t> locBefore(locMap->GetHeightMap(), locMap->GetHeightMap() + 513 * 513);
  Memento* locMemento = locTool->CreateMemento();
  ASSERT_NE(locMemento, nullptr);
  EXPECT_TRUE(locTool->Execute());
  EXPECT_EQ(std::filesystem::file_size(TerrainGenerationTool::HEIGHTFIELD_FILE), 513u * 513u * 2u);
  EXPECT_EQ(std::filesystem::file_size(TerrainGenerationTool::SURROUND_HEIGHTFIELD_FILE), 1539u * 1539u * 2u);
  // The surround starts empty, so the seams bring 0 into the map's first row;
  // the inside stays.
  const uint16_t* locAfter = locMap->GetHeightMap();
  EXPECT_NE(locBefore[5], 0);
  EXPECT_EQ(locAfter[5], 0);
  EXPECT_EQ(locAfter[200 * 513 + 300], locBefore[200 * 513 + 300]);
  EXPECT_GE(myFixture.myEvents.Count(ZE_MAP_MODIFIED), 1);

  EXPECT_TRUE(locTool->Undo());
  EXPECT_TRUE(std::equal(locBefore.begin(), locBefore.end(), locMap->GetHeightMap()));
  delete locMemento;
}
