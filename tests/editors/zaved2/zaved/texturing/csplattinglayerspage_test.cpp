// The texture generator's layers page over an open map's ground layers: the
// list shown last first, the buttons for each current layer, unique names
// for added and cloned layers, moving, deleting down to the last, the enable
// boxes, and every change marking the map modified.
#include "csplattinglayerspage.h"

#include "cdlgsplattingsettings.h"
#include "guidispatcher.h"
#include "velmtype.h"
#include "zavedevents.h"
#include "zavedfacade.h"
#include "zavedworld.h"
#include "../../zavedlib/world/zavedworld_fixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
  using P = CSplattingLayersPage;

  class LayersPageTest : public testing::Test
  {
  protected:
    void SetUp() override
    {
      ASSERT_TRUE(myFixture.BuildWorld());
      ASSERT_TRUE(ZavedWorldFixture::Patch("editordata/zavmap.velmtype", "CLASS Layer\n{\n\tTEXT myName\n",
                                           "CLASS Layer\n{\n\tTEXT myName\n\tTEXT myEnabledFlag TRUE\n"));
      ASSERT_TRUE(ZavedWorldFixture::Patch("editordata/zaved/velmtype/zavedtemplates.velmtype",
                                           "CLASS MetaDataPrototypes\n{\n",
                                           "CLASS MetaDataPrototypes\n{\n\tLayer myLayerPrototype\n"));
      ASSERT_TRUE(myFixture.StartEditor());
      myWorld.reset(myFixture.NewWorld("Demo"));
      ASSERT_TRUE(myWorld) << ZavedWorldFixture::Problems();
      ZavedFacade::GetInstance()->SetOpenWorld(myWorld.get());
      ASSERT_TRUE(myDialog.OnInitDialog());
      myDialog.InitAfterCreate();
      myDialog.LoadData();
      myPage = myDialog.GetLayersPage();
      ASSERT_NE(myPage, nullptr);
    }
    void TearDown() override
    {
      if (ZavedFacade::HasInstance())
        ZavedFacade::GetInstance()->SetOpenWorld(nullptr);
      myWorld.reset();
      myFixture.StopEditor();
    }
    // The layers' names in index order, and the rows' texts top down.
    std::vector<std::string> Layers() const
    {
      std::vector<std::string> locNames;
      VelmType* locLayers = CDlgSplattingSettings::GetGroundLayers();
      for (int i = 0; i < locLayers->GetNumMembers(); ++i)
        locNames.push_back(
          VelmType::StripQuotes(locLayers->GetMember(i)->FindMember("myName")->GetValue()).GetString());
      return locNames;
    }
    std::vector<std::string> Rows() const
    {
      std::vector<std::string> locTexts;
      for (const P::Row& r : myPage->GetRows())
        locTexts.push_back(r.myText.GetString());
      return locTexts;
    }
    std::string Buttons() const
    {
      std::string s;
      for (auto [locId, locName] : {std::pair{P::IDC_UP, "up"}, {P::IDC_DOWN, "down"}, {P::IDC_CLONE, "clone"},
                                    {P::IDC_DEL, "del"}, {P::IDC_ADD, "add"}})
        if (myPage->IsEnabled(locId))
          s += std::string(s.empty() ? "" : " ") + locName;
      return s;
    }
    int Modified() const { return myFixture.myEvents.Count(ZE_MAP_MODIFIED); }

    ZavedWorldFixture myFixture;
    std::unique_ptr<ZavedWorld> myWorld;
    CDlgSplattingSettings myDialog;
    P* myPage = nullptr;
  };
}

TEST_F(LayersPageTest, ListIsLastFirstAndButtonsFollowTheCurrentLayer)
{
  ASSERT_EQ(Layers(), (std::vector<std::string>{"grass", "meadow", "rock", "../../up here"}));
  EXPECT_EQ(Rows(), (std::vector<std::string>{"../../up here", "rock", "meadow", "grass"}));
  // The last layer is current: at the top, so "up" is off.
  EXPECT_EQ(myDialog.myCurrentLayerNumber, 3);
  EXPECT_EQ(myPage->GetSelectedRow(), 0);
  EXPECT_EQ(Buttons(), "down clone del add");
  myPage->OnRowSelected(2); // meadow
  EXPECT_EQ(myDialog.myCurrentLayerNumber, 1);
  EXPECT_EQ(Buttons(), "up down clone del add");
  myPage->OnRowSelected(3);
  EXPECT_EQ(Buttons(), "up clone del add");

  // "up" moves grass above meadow; the map is marked.
  int locModified = Modified();
  myPage->OnUp();
  EXPECT_EQ(Layers(), (std::vector<std::string>{"meadow", "grass", "rock", "../../up here"}));
  EXPECT_EQ(myDialog.myCurrentLayerNumber, 1);
  EXPECT_EQ(myPage->GetSelectedRow(), 2);
  EXPECT_EQ(Modified(), locModified + 1);

  // Unchecking a box writes "FALSE" and keeps the current layer.
  myPage->OnRowChecked(0, false);
  VelmType* locTop = CDlgSplattingSettings::GetGroundLayers()->GetMember(3);
  EXPECT_EQ(std::string(VelmType::StripQuotes(locTop->FindMember("myEnabledFlag")->GetValue())), "FALSE");
  EXPECT_EQ(myDialog.myCurrentLayerNumber, 1);
  EXPECT_EQ(Modified(), locModified + 2);

  // A double click with Shift brings up the mask page, without it the surface page.
  myPage->OnDoubleClick(1, true);
  EXPECT_EQ(myDialog.myCurrentLayerNumber, 2);
}

TEST_F(LayersPageTest, ClonesAndAddsGetUniqueNames)
{
  struct Case
  {
    const char* myName;
    std::vector<std::string> myOthers;
    const char* myUnique;
  };
  // The names are checked against a list the test builds.
  const Case locCases[] = {
    {"Rock", {"Rock"}, "Rock 1"},
    {"Rock", {"Rock", "Rock 1"}, "Rock 2"},
    {"Rock", {"Rock", "rock 1"}, "Rock 2"},  // ignoring case
    {"Grass 2", {"Grass 2"}, "Grass 1"},
    {"Grass 2", {"Grass 1", "Grass 2"}, "Grass 3"},
    {"Lava", {"Rock"}, "Lava"},              // free: kept
    {"42", {"42"}, " 1"},                    // digits only: an empty base
  };
  VelmType* locLayers = CDlgSplattingSettings::GetGroundLayers();
  for (const Case& c : locCases)
  {
    for (int i = 0; i < locLayers->GetNumMembers(); ++i)
      locLayers->GetMember(i)->FindMember("myName")->Assign(i < int(c.myOthers.size()) ? c.myOthers[size_t(i)].c_str()
                                                                                       : "other");
    EXPECT_EQ(std::string(P::MakeUniqueLayerName(c.myName, locLayers)), c.myUnique) << c.myName;
  }

  // Cloning "Rock" twice through the page.
  locLayers->GetMember(3)->FindMember("myName")->Assign("Rock");
  myDialog.LoadData();
  const int locModified = Modified();
  myPage->OnClone();
  myPage->OnClone();
  EXPECT_EQ(Layers().size(), 6u);
  EXPECT_EQ(Layers()[4], "Rock 1");
  EXPECT_EQ(Layers()[5], "Rock 2"); // the clone of "Rock 1": base "Rock"
  EXPECT_EQ(myDialog.myCurrentLayerNumber, 5);
  EXPECT_EQ(Rows().front(), "Rock 2");
  EXPECT_EQ(Modified(), locModified + 2);
  // The new layer's masks are to be generated.
  VelmType* locNew = locLayers->GetMember(5);
  EXPECT_EQ(std::string(locNew->FindMember("myGeneratedMaskDirtyFlag")->GetValue()), "TRUE");
  EXPECT_EQ(std::string(locNew->FindMember("myGeneratedSurroundMaskDirtyFlag")->GetValue()), "TRUE");
}

TEST_F(LayersPageTest, DeletingDownToTheLastLeavesOnlyAdd)
{
  // Deleting layer 0 while current makes the new layer 0 current.
  myPage->OnRowSelected(3);
  myPage->OnDel();
  EXPECT_EQ(Layers(), (std::vector<std::string>{"meadow", "rock", "../../up here"}));
  EXPECT_EQ(myDialog.myCurrentLayerNumber, 0);
  EXPECT_EQ(myPage->GetSelectedRow(), 2);
  const int locModified = Modified();
  while (!Layers().empty())
    myPage->OnDel();
  EXPECT_EQ(Modified(), locModified + 3);
  EXPECT_EQ(myDialog.myCurrentLayerNumber, -1);
  EXPECT_EQ(myDialog.myCurrentLayer, nullptr);
  EXPECT_TRUE(Rows().empty());
  EXPECT_EQ(Buttons(), "add");

  // Adding to the empty list: layer 0 current, "Clone" and "Del" on, not "up" or "down".
  myPage->OnAdd();
  ASSERT_EQ(Layers().size(), 1u);
  EXPECT_EQ(myDialog.myCurrentLayerNumber, 0);
  EXPECT_EQ(Buttons(), "clone del add");
  myDialog.LoadData();
  EXPECT_EQ(myDialog.myCurrentLayerNumber, 0);
}

namespace
{
  // The main frame's part: the editor's events passed on to the dialog.
  class Forwarder : public ZavedEventSubscriber
  {
  public:
    explicit Forwarder(CDlgSplattingSettings& aDialog) : myDialog(aDialog)
    {
      for (ZavedEventType e : {ZE_REFRESH_DIALOG, ZE_REFRESH_SPLATTING_SETTINGS})
        ZavedFacade::GetInstance()->Subscribe(e, this);
    }
    ~Forwarder() override { ZavedFacade::GetInstance()->Unsubscribe(this); }
    bool Receive(ZavedEventType anEvent, intptr_t anArgument) override
    {
      myDialog.OnEditorEvent(anEvent, anArgument);
      return true;
    }
    CDlgSplattingSettings& myDialog;
  };
}

// A layer added to the map elsewhere shows once the editor asks for dialog
// 10 to be refreshed, and only then; a base detail texture change (event 83)
// keeps the current layer.
TEST_F(LayersPageTest, TheEditorsRefreshOfDialogTenReloadsTheLayers)
{
  Forwarder locForwarder(myDialog);
  myPage->OnRowSelected(2); // meadow
  VelmType* locLayers = CDlgSplattingSettings::GetGroundLayers();
  VelmType* locNew = locLayers->GetMember(0)->Clone();
  ASSERT_NE(locNew, nullptr);
  locNew->SetName("extra");
  locNew->FindMember("myName")->Assign("sand");
  ASSERT_TRUE(locLayers->AddMember(locNew));
  GuiDispatcher* d = ZavedFacade::GetInstance()->GetDispatcher();
  for (int locOther : {9, 18, 11})
  {
    d->RefreshDialog(locOther);
    EXPECT_EQ(myDialog.myCurrentLayerNumber, 1) << locOther;
    EXPECT_EQ(Rows().size(), 4u) << locOther;
  }
  d->RefreshSplattingSettings();
  EXPECT_EQ(myDialog.myCurrentLayerNumber, 1);
  d->RefreshDialog(CDlgSplattingSettings::TOOL_DIALOG);
  EXPECT_EQ(myDialog.myCurrentLayerNumber, 4);
  EXPECT_EQ(Rows(), (std::vector<std::string>{"sand", "../../up here", "rock", "meadow", "grass"}));
  EXPECT_EQ(myPage->GetSelectedRow(), 0);
}
