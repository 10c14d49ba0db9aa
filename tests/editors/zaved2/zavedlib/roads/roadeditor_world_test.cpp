// The road editor of an open map: the world's show-roads switch, set from
// the facade's option when the map's road editor loads and following it.
#include "roadeditor.h"

#include "../world/zavedworld_fixture.h"
#include "zavedfacade.h"
#include "zavedrender.h"
#include "zavedworld.h"

#include <gtest/gtest.h>

namespace
{
  ZavedInstanceHost* locMakeHost(ZavedDatabase*, VelmType*) { return new TestInstanceHost; }

  class RoadEditorWorldTest : public testing::Test
  {
  protected:
    void SetUp() override
    {
      ASSERT_TRUE(myFixture.BuildWorld());
      ASSERT_TRUE(ZavedWorldFixture::Patch("editordata/zaved/velmtype/zaved.velmtype", "CLASS ZavedPaths\n{\n",
                                           "CLASS ZavedPaths\n{\n\tTEXT myDatabaseFile\n"));
      ASSERT_TRUE(ZavedWorldFixture::Patch("editordata/zaved/zaved.velm", "\tmyMapBaseDir maps\n",
                                           "\tmyMapBaseDir maps\n\tmyDatabaseFile database/hub.velm\n"));
      ZavedFacadeFixture::Write("editordata/zaved/zavedtracker_asis.txt", "raw\r\ntxt\r\np3f\r\np3b\r\nini\r\n");
      ASSERT_TRUE(myFixture.StartEditor());
      ASSERT_TRUE(Facade()->CreateCommandManager());
      ZavedWorld::SetInstanceHostFactory(locMakeHost);
    }
    void TearDown() override { myFixture.StopEditor(); }
    static ZavedFacade* Facade() { return ZavedFacade::GetInstance(); }

    ZavedWorldFixture myFixture;
  };
}

// Hidden at load when the option is off; the option, the editor and the
// world's switch then move together.
TEST_F(RoadEditorWorldTest, TheShowRoadsOptionIsTheWorldsSwitch)
{
  ASSERT_TRUE(Facade()->SetOption("myRenderRoadsFlag", false));
  ASSERT_TRUE(Facade()->CreateNewMission("Demo", "<DEFAULT>", "", "", false, false)) << ZavedWorldFixture::Problems();
  ZavedWorld* locWorld = Facade()->GetRenderer()->GetWorld();
  ASSERT_NE(locWorld, nullptr);
  ASSERT_TRUE(locWorld->HasRoadEditor());
  RoadEditor* locEditor = locWorld->GetRoadEditor();
  EXPECT_FALSE(locWorld->GetShowRoads());
  EXPECT_FALSE(locEditor->GetShowRoads());
  ASSERT_TRUE(Facade()->SetOption("myRenderRoadsFlag", true));
  EXPECT_TRUE(locWorld->GetShowRoads());
  locWorld->SetShowRoads(false);
  EXPECT_FALSE(locEditor->GetShowRoads());
  locEditor->SetShowRoads(true);
  EXPECT_TRUE(locWorld->GetShowRoads());
}
