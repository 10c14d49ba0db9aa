// Compiled output held against files kept beside the tests: every fixture
// document is compiled, saved as Velm text and written as a Zek file with its
// hash listing and ".loc" file, and every byte of those must equal the kept
// copy; the log and error lines of each compile, good or bad, must equal the
// kept list line for line. The kept files were written by the compiler before
// its inner workings were last reorganised, so a change of any output shows
// here. ZAV_WRITE_VELM_COMPILED=1 writes them anew (into data/compiled).
#include "velmcompiler.h"
#include "velminstanceignorer.h"
#include "velmnamespace.h"
#include "velmtozek.h"
#include "velmtypemanager.h"

#include "velmtest.h"
#include "zav_testutil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
  bool locWriting()
  {
    const char* locFlag = getenv("ZAV_WRITE_VELM_COMPILED");
    return locFlag && *locFlag == '1';
  }

  std::string locKeptDir() { return velmtest::DataDir() + "/compiled"; }

  // Holds aText against the kept file aName, or keeps it.
  void locCheck(const std::string& aName, const std::string& aText)
  {
    const std::string locPath = locKeptDir() + "/" + aName;
    if (locWriting())
    {
      velmtest::WriteAll(locPath, aText);
      return;
    }
    ASSERT_TRUE(std::filesystem::exists(locPath)) << locPath;
    const std::string locKept = velmtest::ReadAll(locPath);
    EXPECT_EQ(aText.size(), locKept.size()) << aName;
    EXPECT_TRUE(aText == locKept) << aName << " differs from the kept copy";
  }

  std::string locJoin(const std::vector<std::string>& someLines)
  {
    std::string locText;
    for (const std::string& locLine : someLines)
      locText += locLine + "\n";
    return locText;
  }

  // A copy of the fixture folder to compile in, so that the written files
  // land beside the documents and the INCLUDE lines resolve.
  class VelmCompiledTest : public ::testing::Test
  {
  protected:
    void SetUp() override
    {
      for (const auto& locEntry : std::filesystem::recursive_directory_iterator(velmtest::DataDir()))
      {
        if (!locEntry.is_regular_file())
          continue;
        const std::string locRelative = std::filesystem::relative(locEntry.path(), velmtest::DataDir()).string();
        if (locRelative.rfind("compiled", 0) == 0)
          continue;
        velmtest::WriteAll(myDir.File(locRelative), velmtest::ReadAll(locEntry.path().string()));
      }
    }

    // Compiles aName; keeps the result, the log lines, the saved text and
    // the written Zek, hash and loc files under aKey.
    void CompileAndCheck(const std::string& aKey, const std::string& aName, bool anIgnoreFlag)
    {
      SCOPED_TRACE(aKey);
      velmtest::WorkingFolder locFolder(myDir.Path());
      std::vector<std::string> locLines;
      VelmNameSpace locSpace;
      bool locOk;
      {
        velmtest::LogCapture locLog;
        EverythingIgnorer locIgnorer;
        VelmTypeManager locTypes;
        locOk = VelmCompiler::Compile(locSpace, aName.c_str(), &locTypes, anIgnoreFlag ? &locIgnorer : nullptr);
        locLines = locLog.myLines;
      }
      locLines.insert(locLines.begin(), std::string("result ") + (locOk ? "true" : "false"));
      locCheck(aKey + ".log", locJoin(locLines));
      if (locSpace.GetNumInstances() == 0)
        return;
      const std::string locSaved = aKey + ".saved.velm";
      ASSERT_TRUE(locSpace.Save(locSaved.c_str()));
      locCheck(locSaved, velmtest::ReadAll(myDir.File(locSaved)));
      const std::string locZek = aKey + ".zek";
      ASSERT_TRUE(VelmToZek::GetInstance().Priv_ConvertVelmToZek(locSpace, locZek.c_str()));
      for (const char* locExtension : {".zek", ".hash", ".loc"})
      {
        const std::string locFile = aKey + locExtension;
        if (std::filesystem::exists(myDir.File(locFile)))
          locCheck(locFile, velmtest::ReadAll(myDir.File(locFile)));
        else
          EXPECT_FALSE(std::filesystem::exists(locKeptDir() + "/" + locFile)) << locFile;
      }
    }

    ZavTempDir myDir;
  };

  // Units of the kind the compile benchmark reads, with references back.
  std::string locUnits(int aCount)
  {
    std::string locText = "INCLUDE types/units.velmtype\r\n\r\n";
    for (int i = 0; i < aCount; ++i)
    {
      locText += "Unit unit" + std::to_string(i) + "\r\n{\r\n\tmyName \"Unit number " + std::to_string(i) +
                 "\"\r\n\tmyCost " + std::to_string(i % 997) + "\r\n\tmySide " + ((i & 1) ? "Axis" : "Allied") +
                 "\r\n\tmyPosition\r\n\t{\r\n\t\tx " + std::to_string(i) + ".5\r\n\t\tz -" + std::to_string(i) +
                 ".25\r\n\t}\r\n";
      if (i > 0)
        locText += "\tmyLeader unit" + std::to_string((i * 7919) % i) + "\r\n";
      locText += "}\r\n\r\n";
    }
    return locText;
  }
}

TEST_F(VelmCompiledTest, DocumentsCompileToTheKeptOutput)
{
  velmtest::WriteAll(myDir.File("units.velm"), locUnits(300));
  struct
  {
    const char* myKey;
    const char* myFile;
    bool myIgnore;
  } const locCases[] = {
    {"army", "army.velm", false},
    {"wide", "wide.velm", false},
    {"text", "text.velm", false},
    {"ignored", "ignored.velm", true},
    {"units", "units.velm", false},
    // A document read back from its own saved text gives the same output.
    {"army_again", "army.saved.velm", false},
    {"text_again", "text.saved.velm", false},
  };
  for (const auto& locCase : locCases)
    CompileAndCheck(locCase.myKey, locCase.myFile, locCase.myIgnore);
}

TEST_F(VelmCompiledTest, BadDocumentsFailWithTheKeptErrors)
{
  struct
  {
    const char* myTypeFile;  // written as "bad.velmtype" when set
    const char* myDocument;
    bool myIgnore;
  } const locCases[] = {
    {nullptr, "NUMBER a 1\nFoo myFoo 1\n", false},
    {nullptr, "NUMBER myNum\nNUMBER b 2\n", false},
    {nullptr, "NUMBER myNum\n{\nx 1\n}\n", false},
    {nullptr, "INCLUDE types/units.velmtype\nUnit u\n{\nmyBogus 1\n}\n", false},
    {nullptr, "INCLUDE types/base.velmtype\nSide s Purple\n", false},
    {nullptr, "NUMBER a 1\nTEXT a x\n", false},
    {nullptr, "INCLUDE types/units.velmtype\nUnit* r nowhere\n", false},
    {nullptr, "INCLUDE types/units.velmtype\nUnit* r u.myGone\nUnit u\n{\n}\n", false},
    {nullptr, "INCLUDE types/units.velmtype\nWeapon w\n{\n}\nUnit* r w\n", false},
    {nullptr, "NUMBER a 1\nINCLUDE types/missing.velmtype\n", false},
    {nullptr, "INCLUDE types/units.velmtype\nNUMBER before 7\nUnit u\n{\n\tmyWeapon\n\t{\n\t\tmyRounds 3\n", false},
    {nullptr, "INCLUDE types/units.velmtype\nSquad s\n{\n\tmyOrders\n\t{\n\t\tNUMBER first 1\n", false},
    {nullptr, "INCLUDE types/units.velmtype\nSquad s\n{\n\tmyOrders\n\t{\n\t\tDECIMAL d 1\n\t}\n}\n", false},
    {nullptr, "INCLUDE types/units.velmtype\nUnit u\n{\n\tmySide Purple\n}\n", false},
    {nullptr, "Ghost a\n{\n\tx 1\n", true},
    {nullptr, "INCLUDE types/units.velmtype\nUnit u\n{\n\tmyGone\n\t{\n\t\tx 1\n", true},
    {"TEXT MyText\n", "INCLUDE bad.velmtype\n", false},
    {"lonely\n", "INCLUDE bad.velmtype\n", false},
    {"CLASS A\n{\n}\nCLASS A\n{\n}\n", "INCLUDE bad.velmtype\n", false},
    {"CLASS A\nNUMBER x\n", "INCLUDE bad.velmtype\n", false},
    {"TYPE E\nx\n", "INCLUDE bad.velmtype\n", false},
    {"SCRIPTCLASS S\nx\n", "INCLUDE bad.velmtype\n", false},
    {"CLASS A\n{\nBogus a\n}\n", "INCLUDE bad.velmtype\n", false},
    {"CLASS A\n{\nBogus* a\n}\n", "INCLUDE bad.velmtype\n", false},
    {"CLASS A\n{\nNUMBER a\nTEXT a\n}\n", "INCLUDE bad.velmtype\n", false},
    {"TYPE E\n{\nx\nx\n}\n", "INCLUDE bad.velmtype\n", false},
    {"SCRIPTCLASS S\n{\nNope\n}\n", "INCLUDE bad.velmtype\nS s\n{\n}\n", false},
  };
  std::vector<std::string> locLines;
  int locIndex = 0;
  for (const auto& locCase : locCases)
  {
    velmtest::WorkingFolder locFolder(myDir.Path());
    if (locCase.myTypeFile)
      velmtest::WriteAll("bad.velmtype", locCase.myTypeFile);
    velmtest::WriteAll("bad.velm", locCase.myDocument);
    velmtest::LogCapture locLog;
    VelmNameSpace locSpace;
    EverythingIgnorer locIgnorer;
    const bool locOk = VelmCompiler::Compile(locSpace, "bad.velm", nullptr, locCase.myIgnore ? &locIgnorer : nullptr);
    EXPECT_FALSE(locOk) << locCase.myDocument;
    locLines.push_back("---- case " + std::to_string(locIndex++) + (locOk ? " compiled" : " failed") + ", " +
                       std::to_string(locSpace.GetNumInstances()) + " instances kept");
    locLines.insert(locLines.end(), locLog.myLines.begin(), locLog.myLines.end());
  }
  locCheck("bad.log", locJoin(locLines));
}
