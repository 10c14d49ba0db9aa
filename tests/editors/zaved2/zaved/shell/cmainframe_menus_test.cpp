// The View menu's check items reach the object kinds' own flags: showing a
// kind, the forest's trees and each kind's labels, toggled twice back to
// where they were; items without a flag behind them are not taken.
#include "cmainframe.h"

#include "instancetypeflags.h"

#include <gtest/gtest.h>

TEST(MainFrameMenus, ViewChecksReachTheKindsFlags)
{
  InstanceTypeFlags::ResetToDefaults();
  const struct
  {
    int myId;
    bool myLabelFlag;
    int myKind;
  } locCases[] = {
    {32811, false, InstanceTypeFlags::KIND_PROP},          {32812, false, InstanceTypeFlags::KIND_SPEEDTREE},
    {32814, false, InstanceTypeFlags::KIND_COMMANDPOINT},  {32815, false, InstanceTypeFlags::KIND_AGENT},
    {32833, false, InstanceTypeFlags::KIND_AREA},          {32816, false, InstanceTypeFlags::KIND_AMBIENT_SOUND},
    {32825, true, InstanceTypeFlags::KIND_PROP},           {32829, true, InstanceTypeFlags::KIND_AGENT},
    {32828, true, InstanceTypeFlags::KIND_COMMANDPOINT},   {32830, true, InstanceTypeFlags::KIND_AREA},
    {32831, true, InstanceTypeFlags::KIND_AMBIENT_SOUND},
  };
  auto locFlag = [](bool aLabelFlag, int aKind) {
    return aLabelFlag ? InstanceTypeFlags::GetLabelFlag(aKind) : InstanceTypeFlags::GetVisibleFlag(aKind);
  };
  for (const auto& c : locCases)
  {
    const bool locStart = locFlag(c.myLabelFlag, c.myKind);
    ASSERT_TRUE(CMainFrame::ApplyViewCheck(c.myId, !locStart)) << c.myId;
    EXPECT_EQ(locFlag(c.myLabelFlag, c.myKind), !locStart) << c.myId;
    ASSERT_TRUE(CMainFrame::ApplyViewCheck(c.myId, locStart)) << c.myId;
    EXPECT_EQ(locFlag(c.myLabelFlag, c.myKind), locStart) << c.myId;
  }
  // Labels > Forest and Roads, and items that are no check items.
  for (int locId : {32826, 32827, 32853, 32821, 57600})
    EXPECT_FALSE(CMainFrame::ApplyViewCheck(locId, false)) << locId;
  InstanceTypeFlags::ResetToDefaults();
}
