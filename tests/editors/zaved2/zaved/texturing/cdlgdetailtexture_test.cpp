// The detail texture dialogs over an open map whose base detail textures
// Pillow draws: empty slots (in any case of "<empty>") read "...", the
// painting panel lists the slots that hold images, then "<BLANK>", with each
// swatch the centre of its image; the settings write the mappings, tiling
// and surround flags, and a cleared slot reads "..." again.
#include "cdlgdetailtextureoverride.h"
#include "cdlgdetailtexturesetup.h"
#include "guidispatcher.h"

#include "kc_image.h"
#include "kc_imagefactory.h"
#include "velmtype.h"
#include "zavedevents.h"
#include "zavedfacade.h"
#include "zavedworld.h"
#include "cdlgdetailtexture_fixture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace
{
  class DetailTextureTest : public testing::Test
  {
  protected:
    void SetUp() override
    {
      ASSERT_TRUE(BuildDetailTextureMap(myFixture));
      ASSERT_TRUE(myFixture.StartEditor());
      myWorld.reset(myFixture.NewWorld("Demo"));
      ASSERT_TRUE(myWorld) << ZavedWorldFixture::Problems();
      ZavedFacade::GetInstance()->SetOpenWorld(myWorld.get());
    }
    void TearDown() override
    {
      if (ZavedFacade::HasInstance())
        ZavedFacade::GetInstance()->SetOpenWorld(nullptr);
      myWorld.reset();
      myFixture.StopEditor();
    }
    VelmType* Slot(int i) const { return myWorld->GetMetadataVelm()->FindMember("myBaseDetailTextures")->GetMember(i); }
    static std::string Value(VelmType* anOwner, const char* aMember)
    {
      return VelmType::StripQuotes(anOwner->FindMember(aMember)->GetValue()).GetString();
    }

    ZavedWorldFixture myFixture;
    std::unique_ptr<ZavedWorld> myWorld;
  };
}

TEST_F(DetailTextureTest, PanelListsTheSlotsWithImagesThenBlank)
{
  ASSERT_NE(KC_ImageFactory::GetInstance(), nullptr);
  CDlgDetailTextureOverride locPanel;
  locPanel.InitAfterCreate();
  locPanel.LoadData();
  const std::vector<CDlgDetailTextureOverride::Entry>& e = locPanel.GetEntries();
  ASSERT_EQ(e.size(), 3u);
  EXPECT_EQ(std::string(e[0].myName), "sand.tga");
  EXPECT_EQ(std::string(e[1].myName), "rock.tga");
  EXPECT_EQ(std::string(e[2].myName), "<BLANK>");
  EXPECT_EQ(e[0].myIndex, 2);
  EXPECT_EQ(e[1].myIndex, 6);
  EXPECT_EQ(e[2].myIndex, -1);
  EXPECT_EQ(locPanel.GetSelectedEntry(), 0);
  // The swatch: the image's 70 x 32 centre, its marked pixel at (35, 16).
  ASSERT_EQ(e[0].mySwatch.size(), 70u * 32u);
  EXPECT_EQ(e[0].mySwatch[16 * 70 + 35], 0xFF0000u);
  EXPECT_EQ(e[0].mySwatch[0], 0xC8B478u);
  EXPECT_EQ(e[1].mySwatch[5 * 70 + 5], 0x5A5A64u);
  for (uint32_t p : e[2].mySwatch)
    ASSERT_EQ(p, 0u);
  locPanel.OnDetailTextureSelected(1);
  EXPECT_EQ(locPanel.GetPaintedTexture(), 6);
  locPanel.OnDetailTextureSelected(2);
  EXPECT_EQ(locPanel.GetPaintedTexture(), -1);
  locPanel.OnDetailTextureSelected(7);
  EXPECT_EQ(locPanel.GetPaintedTexture(), -1);

  // The mask being painted, scaled to the picture, and cleared.
  std::unique_ptr<KC_Image> locMask(KC_Image::CreateImage(8, 256, 256));
  locMask->Fill(200);
  locPanel.SetMaskArea(100, 80);
  locPanel.Receive(ZE_SET_IMAGE_TO_EDIT, reinterpret_cast<intptr_t>(locMask.get()));
  ASSERT_NE(locPanel.GetMaskPicture(), nullptr);
  EXPECT_EQ(locPanel.GetMaskPicture()->GetWidth(), 100u);
  EXPECT_EQ(locPanel.GetMaskPicture()->GetBitDepth(), 32u);
  locPanel.Receive(ZE_SET_IMAGE_TO_EDIT, 0);
  EXPECT_EQ(locPanel.GetMaskPicture(), nullptr);
}

TEST_F(DetailTextureTest, SettingsShowAndWriteTheSlots)
{
  using D = CDlgDetailTextureSetup;
  D locDialog;
  int locBoxes = 0;
  locDialog.myShowProblems = [&] { ++locBoxes; };
  EXPECT_TRUE(locDialog.ReloadAll());
  EXPECT_EQ(std::string(locDialog.GetButtonText(2)), "sand.tga");
  ASSERT_NE(locDialog.GetPreview(2), nullptr);
  // "<EMPTY>" in capitals is empty too.
  EXPECT_EQ(std::string(locDialog.GetButtonText(4)), "...");
  EXPECT_EQ(locDialog.GetPreview(4), nullptr);
  EXPECT_TRUE(locDialog.IsSurroundChecked(3));

  locDialog.OnMappingChanged(1461, 1); // "X"
  EXPECT_EQ(Value(myWorld->GetMapData(), "myHighendDetail3MappingX"), "1");
  locDialog.OnTilingEdited(1657, "2.5");
  EXPECT_FLOAT_EQ(myWorld->GetMapData()->FindMember("myDetailTexture2TileFactor")->GetValueFloat(), 2.5f);
  locDialog.SetUseInSurroundMesh(3, false);
  EXPECT_EQ(Value(Slot(3), "myUseInSurrMeshFlag"), "FALSE");
  locDialog.SetUseInSurroundMesh(3, true);
  EXPECT_EQ(Value(Slot(3), "myUseInSurrMeshFlag"), "TRUE");

  // Clearing slot 6: "<empty>" stored, "..." shown; marked or the problems shown.
  const int locModified = myFixture.myEvents.Count(ZE_MAP_MODIFIED);
  locDialog.ClearSlot(6);
  EXPECT_EQ(Value(Slot(6), "myImageFile"), "<empty>");
  EXPECT_EQ(std::string(locDialog.GetButtonText(6)), "...");
  EXPECT_EQ((myFixture.myEvents.Count(ZE_MAP_MODIFIED) - locModified) + locBoxes, 1);
}

// A slot changed elsewhere shows once the editor asks for dialog 18 to be
// refreshed (event 42 with 18), and not for another dialog's refresh.
TEST_F(DetailTextureTest, TheEditorsRefreshOfDialogEighteenReloadsTheSlots)
{
  using D = CDlgDetailTextureSetup;
  D locDialog;
  locDialog.myShowProblems = [] {};
  struct Forwarder : ZavedEventSubscriber
  {
    D* myDialog = nullptr;
    bool Receive(ZavedEventType anEvent, intptr_t anArgument) override
    {
      myDialog->OnEditorEvent(anEvent, anArgument);
      return true;
    }
  } locForwarder;
  locForwarder.myDialog = &locDialog;
  ZavedFacade::GetInstance()->Subscribe(ZE_REFRESH_DIALOG, &locForwarder);
  EXPECT_TRUE(locDialog.ReloadAll());
  ASSERT_EQ(std::string(locDialog.GetButtonText(6)), "rock.tga");
  Slot(6)->FindMember("myImageFile")->Assign("<empty>");
  GuiDispatcher* d = ZavedFacade::GetInstance()->GetDispatcher();
  d->RefreshDialog(10);
  EXPECT_EQ(std::string(locDialog.GetButtonText(6)), "rock.tga");
  d->RefreshDialog(D::TOOL_DIALOG);
  EXPECT_EQ(std::string(locDialog.GetButtonText(6)), "...");
  EXPECT_EQ(locDialog.GetPreview(6), nullptr);
  ZavedFacade::GetInstance()->Unsubscribe(&locForwarder);
}
