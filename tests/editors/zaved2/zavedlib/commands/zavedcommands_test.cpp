// The commands that are not undoable, driven through the command manager on
// the headless editor: the dialog and import commands post their event and
// report false, the shading and overlay toggles, the reloads, and the
// screenshot of the back buffer (black without a device) with its clipboard
// text, checked with Pillow.
#include "zavedcommands.h"

#include "zav_testutil.h"
#include "zaved_commanddriver.h"
#include "zaved_fakeworld.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

TEST(ZavedCommands, DialogsAndImportsPostTheirEventAndReportFalse)
{
  ZavedCommandDriver d;
  ASSERT_TRUE(d.Start());
  struct Row
  {
    int myNumber;
    int myEvent;
    intptr_t myArgument;
  };
  const Row locRows[] = {
    {3, ZE_SHOW_FINALIZER_DIALOG, 0},              // finalize: the compile dialog
    {12, ZE_SHOW_IMPORT_HEIGHTMAP_DIALOG, 0},       // 98
    {13, ZE_SHOW_IMPORT_GROUND_TEMPLATE_DIALOG, 0}, // 99
    {14, ZE_SHOW_IMPORT_ENVIRONMENT_TEMPLATE_DIALOG, 0},  // 101
    {15, ZE_SHOW_IMPORT_GROUND_TEXTURE_DIALOG, 0},  // 100
    {16, ZE_SHOW_SURROUND_MESH_EXPORT_DIALOG, 0},   // 57
    {18, ZE_SHOW_DIALOG, 12},                       // the top-down ray tracer
    {32, ZE_SHOW_DIALOG, 13},                       // the forest brush
  };
  EXPECT_EQ(int(ZE_SHOW_IMPORT_HEIGHTMAP_DIALOG), 98);
  EXPECT_EQ(int(ZE_SHOW_IMPORT_GROUND_TEMPLATE_DIALOG), 99);
  EXPECT_EQ(int(ZE_SHOW_IMPORT_GROUND_TEXTURE_DIALOG), 100);
  EXPECT_EQ(int(ZE_SHOW_IMPORT_ENVIRONMENT_TEMPLATE_DIALOG), 101);
  for (const Row& r : locRows)
  {
    SCOPED_TRACE(r.myNumber);
    d.myEvents.myEvents.clear();
    EXPECT_FALSE(d.Run(r.myNumber));
    ASSERT_EQ(d.myEvents.myEvents.size(), 1u);
    EXPECT_EQ(d.myEvents.myEvents[0].first, r.myEvent);
    EXPECT_EQ(d.myEvents.myEvents[0].second, r.myArgument);
  }
  EXPECT_EQ(d.Manager()->GetNrOfEntries(), 0u);
  // Without a subscriber nothing happens, and the result stays false.
  ZavedFacade::GetInstance()->Unsubscribe(&d.myEvents);
  d.myEvents.myEvents.clear();
  for (const Row& r : locRows)
    EXPECT_FALSE(d.Run(r.myNumber));
  EXPECT_TRUE(d.myEvents.myEvents.empty());
}

TEST(ZavedCommands, ShadingAndOverlayToggles)
{
  ZavedCommandDriver d;
  ASSERT_TRUE(d.Start());
  ZavedFacade* f = ZavedFacade::GetInstance();
  const int locStart = f->GetTerrainShadeMode();
  ASSERT_EQ(locStart, ZavedFacade::TERRAIN_TEXTURE_SHADE);
  // Texture shading off while Gouraud is off leaves texture shading on.
  EXPECT_TRUE(d.Run(33));
  EXPECT_EQ(f->GetTerrainShadeMode(), 1);
  EXPECT_TRUE(d.Run(34));
  EXPECT_EQ(f->GetTerrainShadeMode(), 3);
  EXPECT_TRUE(d.Run(33));
  EXPECT_EQ(f->GetTerrainShadeMode(), 2);
  EXPECT_EQ(d.myEvents.Count(ZE_TERRAIN_SHADE_CHANGED), 3);
  // The same path-map command twice shows, then hides the overlay.
  for (int locNumber : {36, 41})
  {
    SCOPED_TRACE(locNumber);
    ASSERT_FALSE(f->IsTerrainOverlayOn(ZavedFacade::TERRAIN_OVERLAY_PATHMAP));
    static_cast<TerrainPathmapOverlayCommand*>(d.Manager()->GetCommand(locNumber))->SetPathmapType(locNumber - 36);
    EXPECT_TRUE(d.Run(locNumber));
    EXPECT_TRUE(f->IsTerrainOverlayOn(ZavedFacade::TERRAIN_OVERLAY_PATHMAP));
    EXPECT_EQ(f->GetPathmapOverlayType(), locNumber - 36);
    EXPECT_TRUE(d.Run(locNumber));
    EXPECT_FALSE(f->IsTerrainOverlayOn(ZavedFacade::TERRAIN_OVERLAY_PATHMAP));
  }
  EXPECT_EQ(d.myEvents.Count(ZE_TERRAIN_OVERLAY_CHANGED), 4);
  EXPECT_EQ(d.Manager()->GetNrOfEntries(), 0u);
}

TEST(ZavedCommands, ReloadsRunUnderAWaitCursorAndReportFalse)
{
  ZavedCommandDriver d;
  ASSERT_TRUE(d.Start());
  EXPECT_FALSE(d.Run(29));
  EXPECT_STREQ(ZavedFacade::GetInstance()->GetDispatcher()->GetStatusText(), "Reloading textures...");
  // The roads need the world: without one the problem says so.
  EXPECT_FALSE(d.Run(30));
  EXPECT_TRUE(d.HasProblem(6, 38));
  ZavedFakeWorld locWorld;
  EXPECT_FALSE(d.Run(30));
  EXPECT_EQ(locWorld.myRoadReloads, 1);
  EXPECT_STREQ(ZavedFacade::GetInstance()->GetDispatcher()->GetStatusText(), "Reloading roads...");
  // Three runs, each under its own wait cursor.
  EXPECT_EQ(d.myEvents.Count(ZE_SET_STATUS_TEXT), 3);
  EXPECT_EQ(d.myEvents.Count(ZE_CLEAR_STATUS_TEXT), 3);
}

TEST(ZavedCommands, ScreenshotsOfTheBackBuffer)
{
  ZavedCommandDriver d;
  ASSERT_TRUE(d.Start());
  // The first screenshot of the run, nothing selected: number 1, no text.
  EXPECT_TRUE(d.Run(21));
  ASSERT_EQ(d.myEvents.Count(ZE_COPY_TEXT_TO_CLIPBOARD), 1);
  EXPECT_EQ(d.myEvents.myClipboard.at(0), "");
  const std::string locFirst = d.myFixture.myDir.Path() + "/zaved/screenshots/screenshot1.tga";
  ASSERT_TRUE(std::filesystem::exists(locFirst));
  EXPECT_STREQ(ZavedFacade::GetInstance()->GetDispatcher()->GetMessageBoxText(),
               "Screenshot saved to: zaved/screenshots//screenshot1.tga");

  // One selected collection of one prop: named after its type, the text is
  // its model's folder, and the selection goes.
  ZavedFakeWorld locWorld;
  ASSERT_TRUE(d.Compile("props", "CLASS ZavedPropInstance\n{\n\tTEXT myType \"\"\n\tTEXT myVisualModel \"\"\n}\n",
                        "ZavedPropInstance tank1\n{\n\tmyType tank\n\tmyVisualModel models/props/tank/tank.krb\n}\n"));
  locWorld.Select(locWorld.Add(d.Find("tank1"), 0));
  EXPECT_TRUE(d.Run(21));
  ASSERT_EQ(d.myEvents.Count(ZE_COPY_TEXT_TO_CLIPBOARD), 2);
  EXPECT_EQ(d.myEvents.myClipboard.at(1), "models\\props\\tank\\");
  EXPECT_EQ(ZavedFacade::GetInstance()->GetSelected(OBJECT_INSTANCE_COLLECTION).Count(), 0);
  const std::string locProp = d.myFixture.myDir.Path() + "/zaved/screenshots/tank.tga";
  ASSERT_TRUE(std::filesystem::exists(locProp));

  // Pillow reads both: the renderer's size, black without a device.
  std::ofstream(d.myFixture.myDir.File("check.py"))
    << "from PIL import Image\nimport sys\n"
       "for p in sys.argv[1:]:\n"
       "    im = Image.open(p).convert('RGB')\n"
       "    print(im.size[0], im.size[1], im.getextrema())\n";
  int locStatus = -1;
  const std::string locOut = ZavRunCommand("/usr/bin/python3 " + d.myFixture.myDir.File("check.py") + " " + locFirst +
                                             " " + locProp + " 2>&1",
                                           &locStatus);
  ASSERT_EQ(locStatus, 0) << locOut;
  EXPECT_EQ(locOut, "320 240 ((0, 0), (0, 0), (0, 0))\n320 240 ((0, 0), (0, 0), (0, 0))\n");
  // The prop's picture took no number: the next numbered one is the second.
  EXPECT_TRUE(d.Run(21));
  EXPECT_TRUE(std::filesystem::exists(d.myFixture.myDir.Path() + "/zaved/screenshots/screenshot2.tga"));
  EXPECT_FALSE(std::filesystem::exists(d.myFixture.myDir.Path() + "/zaved/screenshots/screenshot3.tga"));
}
