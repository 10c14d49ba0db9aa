#include "edc_guipersister.h"

#include "edc_registry.h"
#include "os_registrystore.h"
#include "zav_testutil.h"

#include <gtest/gtest.h>

namespace
{
  const char* const locKey = "SOFTWARE\\Korvane\\ZAVEd";

  // A window of the test: its placement as plain numbers; -1 leaves a part
  // as designed, as the tool dialogs do.
  class TestWindow : public EDC_IGuiPersistant
  {
  public:
    // This name is the front part of the value names, as in "TestDlgSizeX" and "TestDlgPosY",
    // which the tests read and write directly.
    KC_String GetPersistName() override { return KC_String("TestDlg"); }
    // A minimised window still fills in its numbers but returns false; the persister must heed the
    // result, not the numbers.
    bool GetSize(int& aWidth, int& aHeight) override
    {
      aWidth = myWidth;
      aHeight = myHeight;
      return !myMinimizedFlag;
    }
    bool GetPosition(int& aLeft, int& aTop) override
    {
      aLeft = myLeft;
      aTop = myTop;
      return !myMinimizedFlag;
    }
    bool IsVisible() override { return myVisibleFlag; }
    bool SetSize(int aWidth, int aHeight) override
    {
      if (aWidth != -1)
        myWidth = aWidth;
      if (aHeight != -1)
        myHeight = aHeight;
      return true;
    }
    bool SetPosition(int aLeft, int aTop) override
    {
      if (aLeft != -1)
        myLeft = aLeft;
      if (aTop != -1)
        myTop = aTop;
      myCenteredFlag = false;
      return true;
    }
    bool SetVisible(bool aVisibleFlag) override
    {
      myVisibleFlag = aVisibleFlag;
      return true;
    }
    // At the designed 300 x 200 this gives left 350 and top 300; at 400 x 300 it gives 300 and
    // 250. The result depends on the size at the time of the call, so a restore has to set the
    // size first.
    void Center() override
    {
      // Centred on a 1000 x 800 parent at the current size.
      myLeft = (1000 - myWidth) / 2;
      myTop = (800 - myHeight) / 2;
      myCenteredFlag = true;
    }

    int myWidth = 300;
    int myHeight = 200;
    int myLeft = 10;
    int myTop = 20;
    bool myVisibleFlag = true;
    bool myMinimizedFlag = false;
  };

  class EDC_GuiPersisterTest : public testing::Test
  {
  protected:
    // The folder member exists before SetUp runs and is deleted after TearDown, so the store never
    // points at a deleted folder.
    void SetUp() override { OS_RegistryStore::SetFolder(myDir.Path().c_str()); }
    void TearDown() override { OS_RegistryStore::SetFolder(nullptr); }

    // Reads through a registry object of its own. -99 stands for a value that is absent, as no
    // test stores that number.
    int Stored(const char* aName)
    {
      EDC_Registry locRegistry;
      locRegistry.SetRootKey(EDC_Registry::ROOT_CURRENT_USER);
      locRegistry.SetPath(locKey, false);
      return locRegistry.ReadInt(aName, -99);
    }

    ZavTempDir myDir;
  };
}

TEST_F(EDC_GuiPersisterTest, PlacementSurvivesPersistAndRestore)
{
  EDC_GuiPersister locPersister(locKey);
  ASSERT_TRUE(locPersister.IsOpen());
  TestWindow locWindow;
  locWindow.myWidth = 640;
  locWindow.myLeft = 33;
  locWindow.myVisibleFlag = false;
  ASSERT_TRUE(locPersister.Persist(locWindow));
  EXPECT_EQ(Stored("TestDlgSizeX"), 640);
  EXPECT_EQ(Stored("TestDlgPosX"), 33);
  TestWindow locRestored;
  ASSERT_TRUE(locPersister.Restore(locRestored, -1, -1, -1, -1, true, false, false));
  EXPECT_EQ(locRestored.myWidth, 640);
  EXPECT_EQ(locRestored.myHeight, 200);
  EXPECT_EQ(locRestored.myLeft, 33);
  EXPECT_FALSE(locRestored.myVisibleFlag);
}

TEST_F(EDC_GuiPersisterTest, AMinimisedWindowKeepsItsOldPlacement)
{
  EDC_GuiPersister locPersister(locKey);
  TestWindow locWindow;
  ASSERT_TRUE(locPersister.Persist(locWindow));
  locWindow.myMinimizedFlag = true;
  locWindow.myWidth = 50;
  locWindow.myLeft = 500;
  locWindow.myVisibleFlag = false;
  // Persisting succeeds although size and position are refused: the earlier 300 and 10 stay
  // stored, while the visibility is still updated to false.
  ASSERT_TRUE(locPersister.Persist(locWindow));
  EXPECT_EQ(Stored("TestDlgSizeX"), 300);
  EXPECT_EQ(Stored("TestDlgPosX"), 10);
  TestWindow locRestored;
  ASSERT_TRUE(locPersister.Restore(locRestored, -1, -1, -1, -1, true, false, false));
  EXPECT_FALSE(locRestored.myVisibleFlag);
}

TEST_F(EDC_GuiPersisterTest, AWindowNeverStoredKeepsItsDesign)
{
  EDC_GuiPersister locPersister(locKey);
  TestWindow locWindow;
  // Restoring succeeds even with nothing stored.
  ASSERT_TRUE(locPersister.Restore(locWindow, -1, -1, -1, -1, true, false, false));
  EXPECT_EQ(locWindow.myWidth, 300);
  EXPECT_EQ(locWindow.myLeft, 10);
  EXPECT_TRUE(locWindow.myVisibleFlag);
}

TEST_F(EDC_GuiPersisterTest, ACentredWindowIsCentredAtItsRestoredSize)
{
  EDC_GuiPersister locPersister(locKey);
  TestWindow locWindow;
  locWindow.myWidth = 400;
  locWindow.myHeight = 300;
  locWindow.Center();
  ASSERT_TRUE(locPersister.Persist(locWindow));
  TestWindow locRestored;
  // The window ends at 300, 250, the centre for 400 x 300. Centring before the size was restored
  // would give 350, 300, and the 1 and 2 passed here must not win either.
  ASSERT_TRUE(locPersister.Restore(locRestored, 1, 2, -1, -1, true, false, false));
  EXPECT_EQ(locRestored.myLeft, 300);
  EXPECT_EQ(locRestored.myTop, 250);
  EXPECT_TRUE(locRestored.IsCentered());
}

TEST_F(EDC_GuiPersisterTest, OnlyTheSelectedGroupsAreStored)
{
  EDC_GuiPersister locPersister(locKey);
  TestWindow locWindow;
  locWindow.myPersistFlags = EDC_IGuiPersistant::PERSIST_POSITION | EDC_IGuiPersistant::PERSIST_VISIBILITY;
  ASSERT_TRUE(locPersister.Persist(locWindow));
  // The size group was not selected, so its value is absent rather than written as -1.
  EXPECT_EQ(Stored("TestDlgSizeX"), -99);
  EXPECT_EQ(Stored("TestDlgPosY"), 20);
  // A stored width of -1 leaves the width as designed.
  EDC_Registry locRegistry;
  locRegistry.SetRootKey(EDC_Registry::ROOT_CURRENT_USER);
  ASSERT_TRUE(locRegistry.SetPath(locKey, false));
  ASSERT_TRUE(locRegistry.WriteInt("TestDlgSizeX", -1));
  ASSERT_TRUE(locRegistry.WriteInt("TestDlgSizeY", 123));
  TestWindow locRestored;
  ASSERT_TRUE(locPersister.Restore(locRestored, -1, -1, -1, -1, true, false, false));
  EXPECT_EQ(locRestored.myWidth, 300);
  EXPECT_EQ(locRestored.myHeight, 123);
  EXPECT_EQ(locRestored.myTop, 20);
}
