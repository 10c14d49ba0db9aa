// The main frame's window actions that are texts and tables: the message
// box of each dispatcher kind (with Cancel where the poster asks whether to
// go on), the mode pane, the pointer pane, and the view groups that placing
// switches on.
#include "cmainframe.h"

#include "guidispatcher.h"
#include "ui_dialogs.h"

#include <gtest/gtest.h>

// Calls static lookups of CMainFrame with literal inputs, so no frame object is built in these
// tests. Here a kind outside the named ones, 7 in the last row, must fall back to the plain
// information box with OK alone.
TEST(MainFrameEvents, MessageBoxesByKind)
{
  const struct
  {
    int myKind;
    const char* myCaption;
    int myStyle;
  } locCases[] = {
    {GuiDispatcher::MESSAGE_BOX_INFORMATION, "Information!", UI_BOX_OK | UI_BOX_INFORMATION},
    {GuiDispatcher::MESSAGE_BOX_WARNING, "Warning!", UI_BOX_OK | UI_BOX_WARNING},
    {GuiDispatcher::MESSAGE_BOX_WARNING_OK_CANCEL, "Warning!", UI_BOX_OK_CANCEL | UI_BOX_WARNING},
    {GuiDispatcher::MESSAGE_BOX_ERROR, "Error!", UI_BOX_OK | UI_BOX_ERROR},
    {GuiDispatcher::MESSAGE_BOX_ERROR_OK_CANCEL, "Error!", UI_BOX_OK_CANCEL | UI_BOX_ERROR},
    {7, "Information!", UI_BOX_OK | UI_BOX_INFORMATION},
  };
  for (const auto& c : locCases)
  {
    const CMainFrame::BoxStyle locStyle = CMainFrame::GetMessageBoxStyle(c.myKind);
    // The kind is printed on failure because the loop carries on, and several rows share a
    // caption.
    EXPECT_STREQ(locStyle.myCaption, c.myCaption) << c.myKind;
    EXPECT_EQ(locStyle.myStyle, c.myStyle) << c.myKind;
  }
}

TEST(MainFrameEvents, ModeAndPointerPanes)
{
  EXPECT_STREQ(CMainFrame::GetDivisionText(0), "Multiplayer Mode");
  EXPECT_STREQ(CMainFrame::GetDivisionText(1), "Singleplayer Mode");
  // A value that is neither 0 nor 1 gives an empty text, not a null pointer.
  EXPECT_STREQ(CMainFrame::GetDivisionText(2), "");
  // Coordinates are rounded to one decimal: -2.54 becomes -2.5 and 300.06 becomes 300.1. The
  // trailing space is part of the expected text.
  EXPECT_STREQ(CMainFrame::GetPointerText(KC_Vector3f(1.0f, -2.54f, 300.06f)),
               "Pointer: X = 1.0, Y = -2.5, Z = 300.1 ");
}

TEST(MainFrameEvents, PlacingSwitchesItsViewGroupOn)
{
  // Groups 0, 6 and 12 must be refused; the zeros in their rows are fillers that are never
  // compared.
  const struct
  {
    int myGroup;
    bool myKnown;
    int myMenuId;
    int myKind;
  } locCases[] = {
    {1, true, 32811, 0},   {2, true, 32812, CMainFrame::NO_OBJECT_KIND}, {3, true, 32816, 9},
    {4, true, 32815, 1},   {5, true, 32833, 2}, {8, true, 32813, CMainFrame::NO_OBJECT_KIND},
    {11, true, 32814, -1}, {0, false, 0, 0},    {6, false, 0, 0},  {12, false, 0, 0},
  };
  for (const auto& c : locCases)
  {
    CMainFrame::ViewGroup locGroup{0, 0};
    // A wrong return value ends the test here, so the fields below are read only after a
    // successful lookup.
    ASSERT_EQ(CMainFrame::GetViewGroup(c.myGroup, locGroup), c.myKnown) << c.myGroup;
    if (!c.myKnown)
      continue;
    EXPECT_EQ(locGroup.myMenuId, c.myMenuId) << c.myGroup;
    EXPECT_EQ(locGroup.myObjectKind, c.myKind) << c.myGroup;
  }
}
