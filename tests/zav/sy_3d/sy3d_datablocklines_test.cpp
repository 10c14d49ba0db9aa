// The data-block lines of wreck effects, slots and addon positions: full,
// short and bad lines, versions, bones, and the defaults of what a line
// leaves out (offsets and angles 0, scale 1, never a non-number).
#include "sy3d_datablocklines.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

namespace
{
  // Runs on refused lines as well as accepted ones, so a parser that returns false must still
  // leave nine finite numbers behind. The wreck effect and slot results are passed here as their
  // placement part.
  void locExpectFinite(const SY3D_PlacementLine& aLine, const std::string& aCase)
  {
    const KC_Vector3f* const locAll[3] = {&aLine.myOffset, &aLine.myAngles, &aLine.myScale};
    for (const KC_Vector3f* locVector : locAll)
      for (int c = 0; c < 3; ++c)
        EXPECT_TRUE(std::isfinite((*locVector)[c])) << aCase;
  }
}

// The match is on the start of the name and minds case: "WreckFx_left" and "Slots2" still find
// their kind, while "wreckfx" and the empty name give KIND_NONE.
TEST(DataBlockLines, KindsByNamePrefix)
{
  struct Row
  {
    const char* myName;
    SY3D_DataBlockLines::Kind myKind;
  };
  const Row locRows[] = {
    {"WreckFx", SY3D_DataBlockLines::KIND_WRECKFX},      {"WreckFxV2", SY3D_DataBlockLines::KIND_WRECKFX},
    {"WreckFx_left", SY3D_DataBlockLines::KIND_WRECKFX}, {"Slots", SY3D_DataBlockLines::KIND_SLOTS},
    {"Slots2", SY3D_DataBlockLines::KIND_SLOTS},         {"Positions_A", SY3D_DataBlockLines::KIND_POSITIONS},
    {"wreckfx", SY3D_DataBlockLines::KIND_NONE},         {"SURDEF_root", SY3D_DataBlockLines::KIND_NONE},
    {"", SY3D_DataBlockLines::KIND_NONE},
  };
  for (const Row& locRow : locRows)
    EXPECT_EQ(locRow.myKind, SY3D_DataBlockLines::GetKind(locRow.myName)) << locRow.myName;
}

TEST(DataBlockLines, WreckEffectLines)
{
  struct Row
  {
    const char* myCase;
    const char* myBlock;
    const char* myLine;
    bool myMakes;
    // -1 is what a plain "WreckFx" line reports, as it carries no version field.
    int myVersion;
    const char* myEntry;
    const char* myBone;
    // One component stands for each vector: the second offset, the first angle and the first
    // scale.
    float myOffsetY, myHeading, myScaleX;
  };
  // Three texts come first, then offset, angles and scale, so "n;grp;ent;1;2;3;0.5;0;0;2;3;4"
  // gives offset y 2, heading 0.5 and scale x 2. In a "WreckFxV2" block a leading version moves
  // everything one field on, and version 1 puts a bone between the entry and the offset. A field
  // of "nan" or "inf" falls back to its default without the line being refused.
  const Row locRows[] = {
    {"plain line", "WreckFx", "n;grp;ent;1;2;3;0.5;0;0;2;3;4", true, -1, "ent", "", 2.0f, 0.5f, 2.0f},
    {"version 0", "WreckFxV2", "0;n;grp;ent;1;2;3;0.5;0;0;2;3;4", true, 0, "ent", "", 2.0f, 0.5f, 2.0f},
    {"version 1 on a bone", "WreckFxV2", "1;n;grp;ent;turret;1;2;3;0.5;0;0;2;3;4", true, 1, "ent", "turret", 2.0f,
     0.5f, 2.0f},
    {"ends before the scale", "WreckFx", "n;grp;ent;1;2;3;0.5;0;0", true, -1, "ent", "", 2.0f, 0.5f, 1.0f},
    {"ends after the texts", "WreckFx", "n;grp;ent", true, -1, "ent", "", 0.0f, 0.0f, 1.0f},
    {"ends in the offsets", "WreckFx", "n;grp;ent;1", true, -1, "ent", "", 0.0f, 0.0f, 1.0f},
    {"a number that is none", "WreckFx", "n;grp;ent;1;nan;3;inf;0;0;1;1;1", true, -1, "ent", "", 0.0f, 0.0f, 1.0f},
    {"no version", "WreckFxV2", "n;grp;ent;1;2;3;0;0;0;1;1;1", false, -1, "", "", 0.0f, 0.0f, 1.0f},
    {"version 2", "WreckFxV2", "2;n;grp;ent;1;2;3;0;0;0;1;1;1", false, 2, "", "", 0.0f, 0.0f, 1.0f},
    {"version 1 without a bone", "WreckFxV2", "1;n;grp;ent;;1;2;3;0;0;0;1;1;1", false, 1, "ent", "", 0.0f, 0.0f,
     1.0f},
    {"version 1 ending at the entry", "WreckFxV2", "1;n;grp;ent", false, 1, "ent", "", 0.0f, 0.0f, 1.0f},
    {"empty line", "WreckFx", "", false, -1, "", "", 0.0f, 0.0f, 1.0f},
  };
  for (const Row& locRow : locRows)
  {
    // A fresh result for each row keeps values of the row before from passing as this row's
    // defaults.
    SY3D_WreckFxLine locLine;
    EXPECT_EQ(locRow.myMakes, SY3D_DataBlockLines::ParseWreckFx(locRow.myBlock, locRow.myLine, locLine))
      << locRow.myCase;
    locExpectFinite(locLine, locRow.myCase);
    // For a refused line only the return value and the finite numbers count; the version, entry
    // and other columns of such rows are not compared.
    if (!locRow.myMakes)
      continue;
    EXPECT_EQ(locRow.myVersion, locLine.myVersion) << locRow.myCase;
    EXPECT_STREQ(locRow.myEntry, locLine.myEntry.GetString()) << locRow.myCase;
    EXPECT_STREQ("grp", locLine.myGroup.GetString()) << locRow.myCase;
    EXPECT_STREQ(locRow.myBone, locLine.myBone.GetString()) << locRow.myCase;
    EXPECT_FLOAT_EQ(locRow.myOffsetY, locLine.myOffset.y) << locRow.myCase;
    EXPECT_FLOAT_EQ(locRow.myHeading, locLine.myAngles.x) << locRow.myCase;
    EXPECT_FLOAT_EQ(locRow.myScaleX, locLine.myScale.x) << locRow.myCase;
  }
}

TEST(DataBlockLines, LongTextFieldsAreCutAndTheLineGoesOn)
{
  // 300 characters against the 255 that are kept, so 45 must be dropped.
  const std::string locLong(300, 'x');
  const std::string locText = locLong + ";grp;ent;1;2;3;0;0;0;1;1;1";
  SY3D_WreckFxLine locLine;
  ASSERT_TRUE(SY3D_DataBlockLines::ParseWreckFx("WreckFx", locText.c_str(), locLine));
  EXPECT_EQ(255u, strlen(locLine.myName.GetString()));
  // Entry and offset y still come from their own fields, which shows that the dropped characters
  // do not spill into the next field.
  EXPECT_STREQ("ent", locLine.myEntry.GetString());
  EXPECT_FLOAT_EQ(2.0f, locLine.myOffset.y);
}

TEST(DataBlockLines, SlotAndPositionLines)
{
  struct SlotRow
  {
    const char* myLine;
    bool myMakes;
    float myOffsetZ;
  };
  // A slot line is a leading 0, three texts and the numbers, so offset z is the eighth field. The
  // second row stops after offset y and is still accepted with z 0; a leading 1, or no leading
  // number at all, is refused.
  const SlotRow locSlots[] = {
    {"0;door;slots;door;0;0;1;0;0;0;1;1;1", true, 1.0f},
    {"0;door;slots;door;0;0", true, 0.0f},
    {"1;door;slots;door;0;0;1;0;0;0;1;1;1", false, 0.0f},
    {"door;slots;door;0;0;1", false, 0.0f},
  };
  for (const SlotRow& locRow : locSlots)
  {
    SY3D_SlotLine locLine;
    EXPECT_EQ(locRow.myMakes, SY3D_DataBlockLines::ParseSlot(locRow.myLine, locLine)) << locRow.myLine;
    locExpectFinite(locLine, locRow.myLine);
    if (locRow.myMakes)
    {
      EXPECT_FLOAT_EQ(locRow.myOffsetZ, locLine.myOffset.z) << locRow.myLine;
    }
  }
  struct PositionRow
  {
    const char* myLine;
    KC_Vector3f myOffset;
    KC_Vector3f myScale;
  };
  // Position lines hold numbers alone, offset first and scale last, so "2;0;-1" fills the offset
  // and leaves the scale at 1.
  const PositionRow locPositions[] = {
    {"2;0;-1;0;0;0;3;3;3", KC_Vector3f(2, 0, -1), KC_Vector3f(3, 3, 3)},
    {"2;0;-1", KC_Vector3f(2, 0, -1), KC_Vector3f(1, 1, 1)},
    {"", KC_Vector3f(0, 0, 0), KC_Vector3f(1, 1, 1)},
    {"junk", KC_Vector3f(0, 0, 0), KC_Vector3f(1, 1, 1)},
  };
  for (const PositionRow& locRow : locPositions)
  {
    SY3D_PlacementLine locLine;
    // The outcome is judged by the values alone: an empty line and "junk" must both end at the
    // defaults. The angles are checked only for being finite.
    SY3D_DataBlockLines::ParsePosition(locRow.myLine, locLine);
    locExpectFinite(locLine, locRow.myLine);
    for (int c = 0; c < 3; ++c)
    {
      EXPECT_FLOAT_EQ(locRow.myOffset[c], locLine.myOffset[c]) << locRow.myLine;
      EXPECT_FLOAT_EQ(locRow.myScale[c], locLine.myScale[c]) << locRow.myLine;
    }
  }
}
