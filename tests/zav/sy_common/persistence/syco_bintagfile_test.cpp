// Tagged files: chunks, extents and nesting, typed finds, extraction, the
// packed pages on disk as an independent reader sees them, byte budgets and
// damaged files.
#include "syco_bintagfile.h"

#include "syco_testsupport.h"
#include "zav_debugcapture.h"
#include "zav_testutil.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

namespace
{
  std::string Check(const std::string& someArguments)
  {
    std::string locOut;
    EXPECT_TRUE(SycoRunPython("persistence/bintag_check.py", someArguments, &locOut)) << locOut;
    return locOut;
  }

  uint32_t U32At(const SYCO_BinTagFile& aFile, uint32_t anOffset)
  {
    uint8_t b[4] = {};
    EXPECT_TRUE(aFile.ReadRaw(b, anOffset, 4));
    return (uint32_t)b[0] | ((uint32_t)b[1] << 8) | ((uint32_t)b[2] << 16) | ((uint32_t)b[3] << 24);
  }
}

TEST(SycoBinTagFileTest, AppendedGroupsNestAndComeOutWhole)
{
  SYCO_BinTagFile a, b, out;
  ASSERT_TRUE(a.AddInt("A", 1));
  EXPECT_EQ(a.GetTotalSize(), 17u);
  EXPECT_EQ(U32At(a, 9), 17u);  // the first value's header is the root
  ASSERT_TRUE(b.AddInt("B", 0));
  ASSERT_TRUE(b.AddString("C", "xy"));
  ASSERT_TRUE(a.AppendFile(b));
  EXPECT_EQ(a.GetTotalSize(), 50u);
  // offset: size, extent
  const uint32_t locExpected[3][3] = {{0, 17, 50}, {17, 17, 33}, {34, 16, 16}};
  for (const auto& e : locExpected)
  {
    EXPECT_EQ(U32At(a, e[0] + 4), e[1]) << e[0];
    EXPECT_EQ(U32At(a, e[0] + 9), e[2]) << e[0];
  }
  EXPECT_EQ(U32At(a, 17), KC_Adler32Hash("B"));
  ASSERT_TRUE(a.GetChunkForTag("B", out));
  EXPECT_EQ(a.GetCurrentPos(), 50u);
  EXPECT_EQ(out.GetTotalSize(), 33u);
  std::vector<uint8_t> locA(33), locOut(33);
  ASSERT_TRUE(a.ReadRaw(locA.data(), 17, 33));
  ASSERT_TRUE(out.ReadRaw(locOut.data(), 0, 33));
  EXPECT_EQ(locA, locOut);
  EXPECT_EQ(out.GetType(), SYCO_BinTagFile::TYPE_INT);
  EXPECT_EQ(out.GetChunkInt(5), 0);
  EXPECT_EQ(out.GetChunkDataSize(), 4u);
  EXPECT_STREQ(out.RewindAndGetString("C", "").GetString(), "xy");
  EXPECT_FALSE(a.GetChunkForTag("B", out));  // nothing after the position
  // Appending to an empty file makes a copy.
  SYCO_BinTagFile locCopy;
  ASSERT_TRUE(locCopy.AppendFile(b));
  EXPECT_EQ(locCopy.GetTotalSize(), 33u);
  EXPECT_EQ(locCopy.RewindAndGetInt("B", 9), 0);
  EXPECT_EQ(b.GetTotalSize(), 33u);  // the other file is unchanged
  // An empty file has nothing to give.
  SYCO_BinTagFile locEmpty;
  EXPECT_FALSE(locEmpty.GetChunkForTag("B", out));
  EXPECT_EQ(locEmpty.GetType(), 0);
  EXPECT_EQ(locEmpty.GetChunkInt(-3), -3);
}

TEST(SycoBinTagFileTest, TypedValuesAndSearches)
{
  SYCO_BinTagFile f;
  ASSERT_TRUE(f.AddInt("i", -5));
  ASSERT_TRUE(f.AddUInt("u", 4000000000u));
  ASSERT_TRUE(f.AddFloat("f", 0.25f));
  ASSERT_TRUE(f.AddBool("b", true));
  ASSERT_TRUE(f.AddString("s", "text"));
  ASSERT_TRUE(f.AddLocString("w", u"w\u00e4\u4e2d"));
  ASSERT_TRUE(f.AddLocString("empty", u""));
  const uint8_t locBlob[5] = {1, 2, 3, 4, 5};
  ASSERT_TRUE(f.AddData("d", locBlob, 5));
  ASSERT_TRUE(f.AddData("d", locBlob + 1, 2));
  // 13-byte headers: 17, 17, 17, 14, 18, 21 (three units and the NUL), 18, 15.
  EXPECT_EQ(f.GetTotalSize(), 17u + 17 + 17 + 14 + 18 + 21 + 18 + 15);
  EXPECT_EQ(f.RewindAndGetInt("i", 0), -5);
  EXPECT_EQ(f.RewindAndGetUInt("u", 0), 4000000000u);
  EXPECT_EQ(f.RewindAndGetFloat("f", 0.0f), 0.25f);
  EXPECT_TRUE(f.RewindAndGetBool("b", false));
  EXPECT_STREQ(f.RewindAndGetString("s", "").GetString(), "text");
  EXPECT_TRUE(f.RewindAndGetLocString("w", u"") == u"w\u00e4\u4e2d");
  // Nothing was added for the empty wide text.
  EXPECT_TRUE(f.RewindAndGetLocString("empty", u"none") == u"none");
  // The wrong type and an unknown name give the default.
  EXPECT_EQ(f.RewindAndGetInt("u", 11), 11);
  EXPECT_EQ(f.RewindAndGetInt("nothing", 12), 12);
  // A typed read stays on its chunk; a data read moves on.
  f.Rewind();
  EXPECT_EQ(f.GetString("s", ""), KC_String("text"));
  EXPECT_EQ(f.GetString("s", ""), KC_String("text"));
  uint8_t locBack[8] = {};
  EXPECT_EQ(f.GetData("d", locBack, 3), 3u);
  EXPECT_EQ(memcmp(locBack, locBlob, 3), 0);
  EXPECT_EQ(f.GetData("d", locBack, 8), 2u);
  EXPECT_EQ(locBack[0], 2);
  EXPECT_EQ(f.GetData("d", locBack, 8), 0u);
  EXPECT_EQ(f.RewindAndGetData("d", locBack, 8), 5u);
  // Searches start at the position: "i" lies behind it.
  EXPECT_EQ(f.GetInt("i", 1), 1);
  // A value of no payload that ends at T is not found.
  ASSERT_TRUE(f.AddData("last", nullptr, 0));
  f.Rewind();
  EXPECT_FALSE(f.FindTag("last"));
  // Clear empties the book and rewinds; the pages stay.
  f.Clear();
  EXPECT_EQ(f.GetTotalSize(), 0u);
  EXPECT_TRUE(f.IsEmpty());
  EXPECT_EQ(f.RewindAndGetInt("i", 3), 3);
}

TEST(SycoBinTagFileTest, PagesReadByAnIndependentReaderAndBack)
{
  ZavTempDir locDir;
  SYCO_BinTagFile f;
  f.SetFileName(locDir.File("ours.bin").c_str());
  ASSERT_TRUE(f.AddInt("count", 7));
  ASSERT_TRUE(f.AddString("title", "hello"));
  ASSERT_TRUE(f.AddLocString("wide", u"\u00e9t\u00e9"));
  // A value straddling the first page boundary.
  std::vector<uint8_t> locBlob(20000);
  for (size_t i = 0; i < locBlob.size(); ++i)
    locBlob[i] = (uint8_t)(i * 7);
  ASSERT_TRUE(f.AddData("blob", locBlob.data(), (uint32_t)locBlob.size()));
  SYCO_BinTagFile locGroup;
  ASSERT_TRUE(locGroup.AddUInt("inner", 9));
  ASSERT_TRUE(f.AppendFile(locGroup));
  ASSERT_TRUE(f.Save(-1));
  const std::string locOut = Check("read '" + locDir.File("ours.bin") + "' count,title,wide,blob,inner");
  std::istringstream locLines(locOut);
  std::vector<std::string> locAll;
  for (std::string locLine; std::getline(locLines, locLine);)
    locAll.push_back(locLine);
  const uint32_t locTotal = 17 + 19 + 21 + 20013 + 17;
  // The blob's line ends with all its bytes in hex: only their start is
  // compared.
  const std::vector<std::string> locExpected = {
    "pages 2", "total " + std::to_string(locTotal), "0 count 0 17 " + std::to_string(locTotal) + " 7",
    "17 title 4 19 19 hello", "36 wide 5 21 21 \u00e9t\u00e9", "57 blob 6 20013 20013 00070e151c",
    "20070 inner 1 17 17 9"};
  ASSERT_EQ(locAll.size(), locExpected.size()) << locOut;
  for (size_t i = 0; i < locExpected.size(); ++i)
    EXPECT_EQ(locAll[i].substr(0, locExpected[i].size()), locExpected[i]);

  // A file the independent writer made.
  Check("write '" + locDir.File("theirs.bin") + "'");
  SYCO_BinTagFile t;
  t.SetFileName(locDir.File("theirs.bin").c_str());
  ASSERT_TRUE(t.Open(0, -1));
  EXPECT_EQ(t.RewindAndGetInt("count", 0), 7);
  EXPECT_STREQ(t.RewindAndGetString("title", "").GetString(), "hello");
  EXPECT_EQ(t.RewindAndGetFloat("speed", 0.0f), 2.5f);
  SYCO_BinTagFile locInner;
  t.Rewind();
  ASSERT_TRUE(t.GetChunkForTag("group", locInner));
  EXPECT_EQ(locInner.GetTotalSize(), 30u);
  EXPECT_EQ(locInner.RewindAndGetUInt("inner", 0), 9u);
}

TEST(SycoBinTagFileTest, PageCountsAndByteBudgets)
{
  ZavTempDir locDir;
  SYCO_BinTagFile f;
  f.SetFileName(locDir.File("three.bin").c_str());
  // 32768 bytes in all: the write ends on a page boundary and adds a page.
  // Bytes that do not pack, so that the first page alone passes 500 bytes.
  std::vector<uint8_t> locBlob(32768 - 13 - 17);
  uint32_t locSeed = 12345;
  for (uint8_t& b : locBlob)
    b = (uint8_t)((locSeed = locSeed * 1103515245u + 12345u) >> 24);
  ASSERT_TRUE(f.AddInt("first", 1));
  ASSERT_TRUE(f.AddData("blob", locBlob.data(), (uint32_t)locBlob.size()));
  ASSERT_EQ(f.GetTotalSize(), 32768u);
  EXPECT_EQ(f.GetNumPages(), 3);
  ASSERT_TRUE(f.Save(-1));
  EXPECT_NE(Check("read '" + locDir.File("three.bin") + "'").find("pages 3\ntotal 32768\n"), std::string::npos);
  const struct
  {
    int myBudget;
    int myPages;
    int myFirst;
    uint32_t myBlob;
  } locCases[] = {
    {-1, 3, 1, (uint32_t)locBlob.size()},
    {500, 1, 1, 0},  // the first page only: the root and the first value
    {0, 1, 0, 0},    // no page: the book stays empty
    {100000, 3, 1, (uint32_t)locBlob.size()},
  };
  for (const auto& c : locCases)
  {
    SYCO_BinTagFile r;
    r.SetFileName(locDir.File("three.bin").c_str());
    ASSERT_TRUE(r.Open(0, c.myBudget)) << c.myBudget;
    EXPECT_EQ(r.GetNumPages(), c.myPages) << c.myBudget;
    EXPECT_EQ(r.RewindAndGetInt("first", 0), c.myFirst) << c.myBudget;
    std::vector<uint8_t> locBack(locBlob.size());
    EXPECT_EQ(r.RewindAndGetData("blob", locBack.data(), (uint32_t)locBack.size()), c.myBlob) << c.myBudget;
  }
  // Saving at an offset appends behind other bytes; opening there reads it.
  ASSERT_TRUE(SycoWriteBinaryFile(locDir.File("behind.bin"), std::vector<unsigned char>(40, 0xEE)));
  SYCO_BinTagFile s;
  s.SetFileName(locDir.File("behind.bin").c_str());
  ASSERT_TRUE(s.AddString("name", "after"));
  ASSERT_TRUE(s.Save(40));
  SYCO_BinTagFile o;
  o.SetFileName(locDir.File("behind.bin").c_str());
  ASSERT_TRUE(o.Open(40, -1));
  EXPECT_STREQ(o.RewindAndGetString("name", "").GetString(), "after");
  EXPECT_EQ(SycoReadBinaryFile(locDir.File("behind.bin"))[39], 0xEE);
  // Without a name nothing is saved; a missing or too short file is refused.
  SYCO_BinTagFile n;
  EXPECT_FALSE(n.Save(-1));
  n.SetFileName(locDir.File("missing.bin").c_str());
  EXPECT_FALSE(n.Open(0, -1));
  ASSERT_TRUE(SycoWriteBinaryFile(locDir.File("short.bin"), {13, 0, 'B', 'i', 'n'}));
  n.SetFileName(locDir.File("short.bin").c_str());
  EXPECT_FALSE(n.Open(0, -1));
}

TEST(SycoBinTagFileTest, DamagedFilesEndCleanly)
{
  ZavTempDir locDir;
  const struct
  {
    const char* myKind;
    bool myOpens;
    const char* myError;
  } locCases[] = {
    {"small", true, "damaged chunk at 51"},
    {"zero", true, "damaged chunk at 34"},
    {"extent", true, nullptr},
    {"bigtotal", true, nullptr},
    {"bigpage", true, "claims 20000 packed bytes"},
    {"version", false, "a version of 300 characters"},
    {"cut", true, nullptr},
  };
  for (const auto& c : locCases)
  {
    const std::string locPath = locDir.File(std::string(c.myKind) + ".bin");
    Check(std::string("damage '") + locPath + "' " + c.myKind);
    ZavDebugCapture locLog;
    SYCO_BinTagFile f;
    f.SetFileName(locPath.c_str());
    ASSERT_EQ(f.Open(0, -1), c.myOpens) << c.myKind;
    // Every walk and search ends, whatever the sizes say.
    EXPECT_EQ(f.RewindAndGetInt("not there", -1), -1) << c.myKind;
    f.Rewind();
    int locSteps = 0;
    while (f.NextChunk() && locSteps < 100000)
      ++locSteps;
    EXPECT_LT(locSteps, 100000) << c.myKind;
    SYCO_BinTagFile locOut;
    f.Rewind();
    for (int k = 0; k < 8; ++k)
      f.GetChunkForTag(("v" + std::to_string(k)).c_str(), locOut);
    EXPECT_LE(locOut.GetTotalSize(), 0x10000u) << c.myKind;
    if (c.myError)
    {
      EXPECT_GE(locLog.CountErrors(c.myError), 1) << c.myKind;
    }
  }
}

TEST(SycoBinTagFileTest, ACopyHoldsTheBookAndThePosition)
{
  SYCO_BinTagFile a;
  ASSERT_TRUE(a.AddInt("A", 1));
  std::vector<uint8_t> locBlob(20000);
  for (size_t i = 0; i < locBlob.size(); ++i)
    locBlob[i] = (uint8_t)(i * 13);
  ASSERT_TRUE(a.AddData("Blob", locBlob.data(), (uint32_t)locBlob.size()));
  ASSERT_TRUE(a.AddInt("B", 2));
  ASSERT_TRUE(a.FindTag("Blob"));
  const uint32_t locPos = a.GetCurrentPos();

  // A copy into a file that held a longer book before.
  SYCO_BinTagFile b;
  std::vector<uint8_t> locOld(40000, 0xEE);
  ASSERT_TRUE(b.AddData("Old", locOld.data(), (uint32_t)locOld.size()));
  ASSERT_TRUE(b.CopyFrom(a));
  EXPECT_EQ(b.GetTotalSize(), a.GetTotalSize());
  EXPECT_EQ(b.GetCurrentPos(), locPos);
  std::vector<uint8_t> locBack(locBlob.size());
  EXPECT_EQ(b.GetData("Blob", locBack.data(), (uint32_t)locBack.size()), locBlob.size());
  EXPECT_EQ(locBack, locBlob);
  EXPECT_EQ(b.GetInt("B", 0), 2);
  EXPECT_FALSE(b.FindTag("Old"));
  // The original is left as it was.
  EXPECT_EQ(a.GetCurrentPos(), locPos);
  EXPECT_TRUE(a.CopyFrom(a));
  EXPECT_EQ(a.RewindAndGetInt("A", 0), 1);
}
