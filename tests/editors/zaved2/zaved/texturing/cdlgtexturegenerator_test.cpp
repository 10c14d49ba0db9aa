// The Render page and its preset stack over a new map: when "RENDER" is on,
// the quality names and the stack's resolution texts, the stack shown last
// first and generated in that order skipping unchecked rows, a preset's
// quality above 4 brought back to 4, unstacking and clearing.
#include "cdlgtexturegenerator.h"

#include "cdlggeneralprogress.h"
#include "groundtexturegenerationtool.h"
#include "zavedfacade.h"
#include "velmtype.h"
#include "texturepresets_fixture.h"
#include "../../zavedlib/tools/gameplay/gameplaytool_fixture.h"

#include <string>
#include <vector>

namespace
{
  using G = CDlgTextureGenerator;

  class RenderPageTest : public GameplayMapTest
  {
  protected:
    bool PatchMore() override { return PatchTexturePresetStack(); }
  };
}

TEST(RenderPage, RenderNeedsAnActionAndATargetOrTheBorderFade)
{
  struct Case
  {
    bool myTexture, myLightbake, myMaterials, myPlayfield, mySurround, myFade;
    bool myEnabled;
  };
  const Case locCases[] = {
    {false, false, false, false, false, true, true},  // the border fade alone
    {true, false, false, false, false, false, false}, // an action without a target
    {false, false, true, false, true, false, true},
    {false, false, false, true, true, false, false},  // a target without an action
  };
  for (const Case& c : locCases)
  {
    G locPage;
    const std::pair<int, bool> locBoxes[] = {{G::IDC_TEXTURE, c.myTexture},   {G::IDC_LIGHTBAKE, c.myLightbake},
                                             {G::IDC_MATERIALS, c.myMaterials}, {G::IDC_PLAYFIELD, c.myPlayfield},
                                             {G::IDC_SURROUND, c.mySurround},   {G::IDC_BORDER_FADE, c.myFade}};
    for (auto [locId, locFlag] : locBoxes)
      locPage.OnOptionChanged(locId, locFlag);
    EXPECT_EQ(locPage.IsRenderEnabled(), c.myEnabled);
  }
  // Only the border fade: no texture generation runs.
  G locPage;
  int locRuns = 0;
  locPage.myGenerate = [&](bool) { return ++locRuns > 0; };
  locPage.myShowProblems = [] {};
  for (int id : {G::IDC_TEXTURE, G::IDC_LIGHTBAKE, G::IDC_MATERIALS, G::IDC_PLAYFIELD})
    locPage.OnOptionChanged(id, false);
  locPage.OnOptionChanged(G::IDC_BORDER_FADE, true);
  locPage.OnRender();
  EXPECT_EQ(locRuns, 0);

  locPage.OnQualityScroll(2);
  EXPECT_STREQ(locPage.GetQualityName(), "Medium");
  EXPECT_STREQ(CDlgTextureGenerationStack::GetResolutionText(7), "Lowest (128x128)");
  EXPECT_STREQ(CDlgTextureGenerationStack::GetResolutionText(4), "Full (2048x2048)");
  EXPECT_STREQ(CDlgTextureGenerationStack::GetResolutionText(-1), "Lowest (128x128)");
}

TEST_F(RenderPageTest, TheStackRendersLastFirstAndKeepsQualitiesInRange)
{
  G locPage;
  std::vector<std::string> locRuns;
  locPage.myGenerate = [&](bool) {
    GroundTextureGenerationTool* t = Facade()->GetGroundTextureGenerationTool();
    locRuns.push_back(t ? std::string(t->GetOperations().myOperationName) + " q" +
                            std::to_string(t->GetOperations().myTextureQuality)
                        : "no tool");
    return true;
  };
  // The overview redraws with each applied preset's splits selected.
  std::vector<std::string> locOverviews;
  locPage.myRefreshOverview = [&]() {
    ZavedTileRect r;
    Facade()->GetMarkedTilesRectangle(r);
    locOverviews.push_back(std::to_string(r.left) + "," + std::to_string(r.bottom) + " -> " +
                           std::to_string(r.right) + "," + std::to_string(r.top));
  };
  locPage.InitControls();
  locPage.LoadData();
  CDlgTextureGenerationStack& s = locPage.GetStack();
  ASSERT_EQ(s.GetRows().size(), 3u);
  EXPECT_EQ(std::string(s.GetRows()[0].myName), "third");
  EXPECT_EQ(std::string(s.GetRows()[1].myResolution), "Lowest (128x128)");
  EXPECT_EQ(std::string(s.GetRows()[2].mySplits), "0,3 -> 2,0");
  EXPECT_TRUE(s.OnGenerateStack());
  EXPECT_EQ(locRuns, (std::vector<std::string>{"Splatting ground textures for preset: third q4",
                                               "Splatting ground textures for preset: first q1"}));
  EXPECT_EQ(locPage.GetQuality(), 1);
  EXPECT_EQ(locOverviews, std::vector<std::string>(2, "0,0 -> 2,3"));

  // Unstacking without a selection changes nothing; with one, the row and its preset go.
  s.SelectRow(-1);
  s.OnUnstackSelected();
  EXPECT_EQ(s.GetRows().size(), 3u);
  s.SelectRow(0);
  s.OnUnstackSelected();
  EXPECT_EQ(s.GetRows().size(), 2u);
  EXPECT_EQ(World()->GetMetadataVelm()->FindMember("myTextureGenerationStack")->GetNumMembers(), 2);
  s.OnClearStack();
  EXPECT_TRUE(s.GetRows().empty());
  EXPECT_EQ(World()->GetMetadataVelm()->FindMember("myTextureGenerationStack")->GetNumMembers(), 0);
}

// "RENDER" generates with the three-bar general progress box attached to
// the facade, and gives the facade its progress back afterwards; a failed
// generation shows the problems and ends the action.
TEST_F(RenderPageTest, RenderGeneratesUnderTheProgressBox)
{
  G locPage;
  std::vector<int> locBars;
  bool locResult = true;
  locPage.myGenerate = [&](bool aLaunchFlag) {
    EXPECT_FALSE(aLaunchFlag);
    const auto* p = dynamic_cast<CDlgGeneralProgress*>(ZavedFacade::GetInstance()->GetProgress());
    locBars.push_back(p ? p->GetBarCount() : 0);
    return locResult;
  };
  int locShown = 0;
  locPage.myShowProblems = [&] { ++locShown; };
  EDC_IProgress* locBefore = ZavedFacade::GetInstance()->GetProgress();
  locPage.OnOptionChanged(G::IDC_TEXTURE, true);
  locPage.OnOptionChanged(G::IDC_PLAYFIELD, true);
  EXPECT_TRUE(locPage.OnRender());
  EXPECT_EQ(locBars, std::vector<int>{3});
  EXPECT_EQ(locShown, 0);
  EXPECT_EQ(ZavedFacade::GetInstance()->GetProgress(), locBefore);
  locResult = false;
  locPage.OnOptionChanged(G::IDC_BORDER_FADE, true);
  EXPECT_FALSE(locPage.OnRender());
  EXPECT_EQ(locBars.size(), 2u);
  EXPECT_EQ(locShown, 1);
}
