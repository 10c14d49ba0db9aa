/*
 * Lays out the tool palette from constant tables: Build walks locRows once and turns each row into
 * a button with its position, adding a caption whenever the group number changes. The row top and
 * the button's index within its group carry the layout from one row to the next, so the order of
 * the table is the order on screen. The row of the path-map control also gets its pop-out choices,
 * through locAddChoices. No state is kept between calls; the results go into the caller's two
 * arrays.
 */
#include "toolbarbuttons.h"

namespace
{
  // One line of the button table. The three bitmap numbers stand in the order normal, hot,
  // checked, because Build copies them by index.
  struct ButtonRow
  {
    // Index into locGroups. Rows of one group must stand together: a group that came back further
    // down would get a second caption.
    int myGroup;
    int myControlId;
    const char* myCommandKey;
    int myCommandNumber;
    int myBitmaps[3];
    bool mySwitchFlag;
    const char* myHelpText;
  };

  const char* const locGroups[ToolbarButtons::NUM_CAPTIONS] = {"Objects", "Terrain", "Render", "Gameplay",
                                                               "Terrain Shading", "Terrain Overlay"};

  // The size is fixed, so taking a row out without lowering NUM_BUTTONS leaves a zeroed row at the
  // end, which Build would still walk as control 0 of group 0.
  const ButtonRow locRows[ToolbarButtons::NUM_BUTTONS] = {
    {0, 1902, "myEditInstanceTool", 50, {1061, 1147, 1230}, false,
     "LMB: Select objects\n\rAlt+LMB: Move objects \n\rCtrl+LMB: Rotate objects\n\rShift+LMB: Add to selection\n\r"
     "Shift+Alt+LMB: Remove from selection\n\rShift+Wheel: Raise or lower selected objects"},
    {0, 1905, "myPlaceInstanceTool", 47, {1062, 1146, 1151}, false,
     "LMB: Place object\n\rCtrl+LMB: Rotate object before placing"},
    {0, 1906, "myGrepInstanceTool", 53, {1087, 1134, 1162}, false, "LMB: Select all objects of same type"},
    {0, 1908, "myCopyInstanceTool", 51, {1063, 1144, 1176}, false,
     "LMB: Copy selection\n\rCtrl+LMB: Rotate selection before placing"},
    {1, 1911, "myTerrainGenerationTool", 65, {1064, 1148, 1166}, false, "Generate or import heightmaps"},
    {1, 1912, "myPaintPlusMinusTool", 44, {1088, 1136, 1167}, false, "LMB: Elevate terrain\n\rShift+LMB: Lower terrain"},
    {1, 1914, "myPinchTool", 59, {1090, 1138, 1169}, false, "LMB+Drag: Drag terrain up/down"},
    {1, 1916, "mySmoothTool", 60, {1106, 1145, 1171}, false, "LMB: Smooth terrain under brush"},
    {1, 1918, "myRampTool", 45, {1091, 1139, 1170}, false, "LMB+Drag: Generates a terrain ramp between two coordinates"},
    {1, 1920, "myPaintToHeightTool", 43, {1089, 1137, 1168}, false,
     "LMB: Elevate or lower terrain to the chosen height\n\rCtrl+LMB: Choose height"},
    {2, 1922, "myGroundTextureGenerationTool", 63, {1066, 1150, 1164}, false, "Render ground textures"},
    {2, 1924, "myEnvironmentTool", 67, {1096, 1135, 1163}, false, "Edit Lighting, Atmosphere, PostFX and Water"},
    {2, 1926, "myMaskEditTool", 56, {1251, 1250, 1249}, false, "Edit splatting masks"},
    {2, 1928, "myDetailTextureEditTool", 57, {1248, 1247, 1246}, false, "Detail texture override editor"},
    {3, 1930, "myGameplayTool", 66, {1067, 1149, 1158}, false, "Setup rules for multiplayer gameplay"},
    {3, 1932, "myRulerTool", 55, {1086, 1133, 1165}, false, "LMB: Measure linear distance between two points"},
    {4, 1958, "myTerrainTextureShadeCommand", 33, {1092, 1143, 1175}, true,
     "Renders the ground texture\n\r(combine with Gouraud for realtime lighting)"},
    {4, 1956, "myTerrainGouraudShadeCommand", 34, {1093, 1142, 1174}, true,
     "Renders the ground in Gouraud shading\n\r(combine with Textured for realtime lighting)"},
    {5, 1947, "myTerrainWireframeOverlayCommand", 42, {1095, 1140, 1172}, true, "Renders the ground in wireframe"},
    {5, 1950, "myTerrainPathmapOverlayCommand", 36, {1094, 1141, 1173}, true, "Displays impassable areas on the terrain"},
  };

  // Command number and bitmaps of the five path-map overlay modes.
  const int locChoices[ToolbarButtons::NUM_CHOICES][4] = {
    {36, 1094, 1141, 1173}, {37, 1254, 1253, 1252}, {38, 1257, 1256, 1255},
    {39, 1260, 1259, 1258}, {40, 1262, 1263, 1261},
  };

  // Layout: the first caption at y 4 and its first row at y 18; within a
  // group the buttons fill x 1 then x 37, each further row 36 lower; a later
  // caption stands 40 below the top of the previous group's last row, its
  // first row 53 below that top.
  enum { FIRST_CAPTION_Y = 4, FIRST_ROW_Y = 18, ROW_STEP = 36, CAPTION_GAP = 40, GROUP_GAP = 53, CAPTION_X = 2 };
  // The columns are 36 apart and the buttons 37 wide, so neighbours share one pixel column;
  // ROW_STEP does the same for rows.
  const int locColumnX[2] = {1, 37};

  // Gives aButton its row of overlay choices. Call it after the button's command key and help text
  // are set, since the choices copy both.
  void locAddChoices(ToolbarButton& aButton)
  {
    aButton.myHasPopoutFlag = true;
    aButton.myChoices.Reinit(ToolbarButtons::NUM_CHOICES, 1);
    for (int i = 0; i < ToolbarButtons::NUM_CHOICES; ++i)
    {
      ToolbarButton locChoice;
      // The ids run from 1234 to 1238; the pop-out's hooks subtract the same base to get the
      // choice's index back.
      locChoice.myControlId = ToolbarButtons::FIRST_CHOICE_CONTROL + i;
      locChoice.myCommandNumber = locChoices[i][0];
      locChoice.myNormalBitmap = locChoices[i][1];
      locChoice.myHotBitmap = locChoices[i][2];
      locChoice.myCheckedBitmap = locChoices[i][3];
      locChoice.myCommandKey = aButton.myCommandKey;
      locChoice.myHelpText = aButton.myHelpText;
      locChoice.mySwitchFlag = true;
      // Measured inside the pop-out, not the palette: 0, 37, 74, 111 and 148.
      locChoice.myX = i * ToolbarButton::SIZE;
      locChoice.myY = 0;
      aButton.myChoices.Add(locChoice);
    }
  }
}

void ToolbarButtons::Build(KC_GrowingArray<ToolbarButton>& someButtons, KC_GrowingArray<ToolbarGroupCaption>& someCaptions)
{
  someButtons.Reinit(NUM_BUTTONS, 4);
  someCaptions.Reinit(NUM_CAPTIONS, 2);
  int locGroup = -1;
  int locInGroup = 0;
  int locRowTop = 0;
  for (const ButtonRow& locRow : locRows)
  {
    if (locRow.myGroup != locGroup)
    {
      ToolbarGroupCaption locCaption;
      locCaption.myX = CAPTION_X;
      // Uses the previous group's last row, so it must come before locRowTop moves on. The last
      // "Objects" row is at 54, which puts the "Terrain" caption at 94 and its first row at 107.
      locCaption.myY = locGroup < 0 ? FIRST_CAPTION_Y : locRowTop + CAPTION_GAP;
      locCaption.myText = locGroups[locRow.myGroup];
      someCaptions.Add(locCaption);
      locRowTop = locGroup < 0 ? FIRST_ROW_Y : locRowTop + GROUP_GAP;
      locGroup = locRow.myGroup;
      locInGroup = 0;
    }
    else if (locInGroup % 2 == 0)
      locRowTop += ROW_STEP;
    ToolbarButton locButton;
    locButton.myControlId = locRow.myControlId;
    locButton.myNormalBitmap = locRow.myBitmaps[0];
    locButton.myHotBitmap = locRow.myBitmaps[1];
    locButton.myCheckedBitmap = locRow.myBitmaps[2];
    locButton.myCommandKey = locRow.myCommandKey;
    locButton.myHelpText = locRow.myHelpText;
    locButton.myCommandNumber = locRow.myCommandNumber;
    locButton.mySwitchFlag = locRow.mySwitchFlag;
    locButton.myX = locColumnX[locInGroup % 2];
    // The six "Terrain" buttons get 107, 107, 143, 143, 179, 179: the top moves down before the
    // third and the fifth, where the count so far is even.
    locButton.myY = locRowTop;
    if (locRow.myControlId == PATHMAP_CONTROL)
      locAddChoices(locButton);
    someButtons.Add(locButton);
    ++locInGroup;
  }
}
