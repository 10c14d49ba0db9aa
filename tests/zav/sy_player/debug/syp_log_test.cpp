/*
 * Checks that creating a log fails without a GUI drawer, that the newest log is the current one,
 * and that text drawn without fonts is not queued.
 */
#include "syp_log.h"

#include "kg_guidrawer.h"
#include "zav_debugcapture.h"

#include <gtest/gtest.h>

#include <memory>

TEST(SYP_LogTest, TheLastLogIsCurrentAndNeedsADrawer)
{
  // A drawer left over from another test would let the first Create succeed.
  ASSERT_EQ(KG_GuiDrawer::GetInstance(), nullptr);
  {
    ZavDebugCapture locCapture;
    // No drawer and no GUI data file: no log.
    EXPECT_EQ(SYP_Log::Create("no/such/guidata.zek"), nullptr);
    EXPECT_EQ(SYP_Log::GetCurrent(), nullptr);
  }
  KG_GuiDrawer* locDrawer = KG_GuiDrawer::CreateBare();
  ASSERT_NE(locDrawer, nullptr);
  {
    ZavDebugCapture locCapture;
    std::unique_ptr<SYP_Log> locFirst(SYP_Log::Create("no/such/guidata.zek"));
    ASSERT_TRUE(locFirst);
    EXPECT_EQ(SYP_Log::GetCurrent(), locFirst.get());
    // The failed Create above does not count as a first log; only the second successful one is
    // reported.
    EXPECT_EQ(locCapture.CountDebug("Multiple SYP_Log::Create calls detected!"), 0);
    std::unique_ptr<SYP_Log> locSecond(SYP_Log::Create("no/such/guidata.zek"));
    ASSERT_TRUE(locSecond);
    EXPECT_EQ(SYP_Log::GetCurrent(), locSecond.get());
    EXPECT_EQ(locCapture.CountDebug("Multiple SYP_Log::Create calls detected!"), 1);
    // A drawer without fonts: lines of no height, nothing queued.
    EXPECT_FLOAT_EQ(locSecond->GetLineHeight(), 0.0f);
    const float locRect[4] = {0.1f, 0.1f, 0.9f, 0.2f};
    locSecond->DrawText(locRect, "LOS Cheat enabled!", 0xFFFFFFFFu);
    EXPECT_EQ(locDrawer->GetTextBufferUsed(), 0);
    // locFirst is still alive here, yet the current log becomes null: there is no fallback to the
    // older one.
    locSecond.reset();
    EXPECT_EQ(SYP_Log::GetCurrent(), nullptr);
  }
  KG_GuiDrawer::Destroy();
}
