// Container slot files.
#include "syco_slotfile.h"

#include "syco_testsupport.h"
#include "zav_testutil.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
  // Writes a name line and then aKeys key lines whose first number counts up from aBase, so
  // Entry("Seat1", 6, 1.0f) carries 1 to 6. Distinct bases show which entry a parsed value came
  // from.
  std::string Entry(const char* aName, int aKeys, float aBase)
  {
    std::string locText = std::string("AddNullObject ") + aName + "\r\n";
    for (int i = 0; i < aKeys; ++i)
      locText += "Key " + std::to_string(aBase + i) + " 0 0\r\n";
    return locText;
  }
}

TEST(SycoSlotFile, ObjectsDoorsAndSlotRepresentations)
{
  ZavTempDir locDir;
  const std::string locText = "// slots of a bunker\r\nLoadScene bunker\r\n" + Entry("Seat1", 6, 1.0f) +
                              "SlotRepIndex 3\r\nRepText gunner\r\nRepText2 \"turret left\"\r\n" +
                              Entry("door", 6, 10.0f) + Entry("Seat2", 6, 20.0f) + "Unrelated line\r\n" +
                              Entry("Door", 6, 30.0f);
  ASSERT_TRUE(SycoWriteTextFile(locDir.File("slots.txt"), locText));
  // The caller owns the returned object, hence the unique_ptr.
  std::unique_ptr<SYCO_SlotFile> f(SYCO_SlotFile::Create(locDir.File("slots.txt").c_str()));
  ASSERT_TRUE(f);
  ASSERT_EQ(f->GetNumObjects(), 2);
  // Both "door" and "Door" land in the door list, while the seats go to the object list. Each list
  // keeps file order.
  ASSERT_EQ(f->GetNumDoors(), 2);
  const SYCO_SlotFile::Entry& s1 = f->GetObject(0);
  for (int i = 0; i < 6; ++i)
    EXPECT_FLOAT_EQ(s1.myValues[i], 1.0f + i);
  EXPECT_EQ(s1.mySlotRepIndex, 3);
  EXPECT_STREQ(s1.myText1, "gunner");
  // The quotes remain part of the text.
  EXPECT_STREQ(s1.myText2, "\"turret left\"");
  // Without "SlotRepIndex" the defaults stay, and the line after the sixth
  // key is still searched for the next entry.
  EXPECT_EQ(f->GetObject(1).mySlotRepIndex, -1);
  EXPECT_TRUE(f->GetObject(1).myText1.IsEmpty());
  EXPECT_FLOAT_EQ(f->GetDoor(0).myValues[0], 10.0f);
  // The second door starts at 30, so its sixth value is 30 + 5.
  EXPECT_FLOAT_EQ(f->GetDoor(1).myValues[5], 35.0f);
  EXPECT_EQ(f->GetDoor(1).mySlotRepIndex, -1);
}

TEST(SycoSlotFile, EmptyAndBrokenFiles)
{
  ZavTempDir locDir;
  ASSERT_TRUE(SycoWriteTextFile(locDir.File("empty.txt"), "// nothing\r\nLoadScene x\r\n"));
  std::unique_ptr<SYCO_SlotFile> e(SYCO_SlotFile::Create(locDir.File("empty.txt").c_str()));
  ASSERT_TRUE(e);
  // A file without entries still loads and gives two empty lists, unlike a missing file, which
  // gives null.
  EXPECT_EQ(e->GetNumObjects(), 0);
  EXPECT_EQ(e->GetNumDoors(), 0);
  // The second entry has five keys instead of six. That rejects the whole file, even though the
  // first entry is complete.
  ASSERT_TRUE(SycoWriteTextFile(locDir.File("five.txt"), Entry("Seat", 6, 0.0f) + Entry("Seat", 5, 0.0f)));
  EXPECT_EQ(SYCO_SlotFile::Create(locDir.File("five.txt").c_str()), nullptr);
  EXPECT_EQ(SYCO_SlotFile::Create(locDir.File("missing.txt").c_str()), nullptr);
}
