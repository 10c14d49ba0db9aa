// What a Velm document carries: values checked against their plain type as
// they are read (with the file and line of the bad one), and names and values
// the writer refuses because they would not read back.
#include "velmcompiler.h"
#include "velmnames.h"
#include "velmnamespace.h"
#include "velmtype.h"
#include "velmtypemanager.h"

#include "velmtest.h"
#include "zav_testutil.h"

#include <gtest/gtest.h>

#include <filesystem>

TEST(VelmNames, ValuesOfThePlainNumberTypes)
{
  const struct
  {
    const char* myType;
    const char* myValue;
    bool myGood;
  } locCases[] = {
    {"NUMBER", "5", true},
    {"NUMBER", "-2147483648", true},      // the smallest 32-bit number
    {"NUMBER", "+2147483647", true},
    {"NUMBER", "2147483648", false},      // one past the largest
    {"NUMBER", "-2147483649", false},
    {"NUMBER", "99999999999", false},
    {"NUMBER", "}", false},
    {"NUMBER", "{", false},
    {"NUMBER", "nan", false},
    {"NUMBER", "1e308", false},
    {"NUMBER", "1.5", true},              // read as 1, as stored documents have it
    {"NUMBER", "abc", false},
    {"NUMBER", "-", false},
    {"NUMBER", "", true},                 // no value, as a cleared one
    {"NUMBER", "<empty>", true},
    {"DECIMAL", "0.5", true},
    {"DECIMAL", "-12", true},
    {"DECIMAL", "1e30", true},
    {"DECIMAL", "99999999999", true},
    {"DECIMAL", ".5", true},
    {"DECIMAL", "1e308", false},          // no float holds it
    {"DECIMAL", "nan", false},
    {"DECIMAL", "inf", false},
    {"DECIMAL", "}", false},
    {"DECIMAL", "0,5", false},            // a decimal comma is no number here
    {"TEXT", "}", true},
    {"FILE", "nan", true},
  };
  for (const auto& c : locCases)
    EXPECT_EQ(VelmNames::GetTypeFault(c.myType, c.myValue) == nullptr, c.myGood) << c.myType << " " << c.myValue;
}

TEST(VelmNames, ABadNumberInADocumentFailsItWithItsFileAndLine)
{
  ZavTempDir locDir;
  velmtest::WorkingFolder locFolder(locDir.Path());
  velmtest::WriteAll(locDir.File("t.velmtype"), "CLASS Thing\n{\n\tNUMBER myCount 3\n\tDECIMAL mySize 0.5\n}\n");
  const struct
  {
    const char* myLine;
    const char* myValue;
  } locCases[] = {
    {"\tmyCount }", "}"},  {"\tmyCount {", "{"},          {"\tmyCount nan", "nan"},
    {"\tmySize 1e308", "1e308"}, {"\tmyCount 99999999999", "99999999999"}, {"\tmySize nan", "nan"},
  };
  for (const auto& c : locCases)
  {
    SCOPED_TRACE(c.myLine);
    velmtest::WriteAll(locDir.File("d.velm"),
                       std::string("INCLUDE t.velmtype\n\nThing one\n{\n\tmySize 1.5\n") + c.myLine + "\n}\n");
    VelmNameSpace locSpace;
    velmtest::LogCapture locLog(false);
    EXPECT_FALSE(VelmCompiler::Compile(locSpace, "d.velm", nullptr, nullptr));
    // The line counts from 0 and leaves out the empty one.
    EXPECT_TRUE(locLog.Has(std::string("(d.velm, line 4) Invalid value '") + c.myValue + "'"))
      << testing::PrintToString(locLog.Errors());
  }
  // Good values still read, and a type file's bad default is reported with
  // its line and leaves the member its own value.
  velmtest::WriteAll(locDir.File("t.velmtype"), "CLASS Thing\n{\n\tNUMBER myCount 3\n\tDECIMAL mySize nan\n}\n");
  velmtest::WriteAll(locDir.File("d.velm"), "INCLUDE t.velmtype\n\nThing one\n{\n\tmyCount -7\n}\n");
  VelmNameSpace locSpace;
  velmtest::LogCapture locLog(false);
  ASSERT_TRUE(VelmCompiler::Compile(locSpace, "d.velm", nullptr, nullptr));
  EXPECT_TRUE(locLog.Has("(t.velmtype, line 3) Invalid default 'nan' for member 'mySize'"))
    << testing::PrintToString(locLog.Errors());
  EXPECT_STREQ(locSpace.FindInstance("one.mySize", true)->GetValue(), "0.0");
  EXPECT_EQ(locSpace.FindInstance("one.myCount", true)->GetValueInt(), -7);
}

TEST(VelmNames, ADocumentWithANameOrValueThatWouldNotReadBackIsNotWritten)
{
  ZavTempDir locDir;
  velmtest::WorkingFolder locFolder(locDir.Path());
  velmtest::WriteAll(locDir.File("t.velmtype"), "CLASS Thing\n{\n\tTEXT myNote\n}\n\nSCRIPTCLASS Things\n{\n\tThing\n}\n"
                                                "\nCLASS Holder\n{\n\tThings myThings\n}\n");
  velmtest::WriteAll(locDir.File("d.velm"),
                     "INCLUDE t.velmtype\n\nHolder top\n{\n\tmyThings\n\t{\n\t\tThing first\n\t\t{\n\t\t}\n\t}\n}\n");
  // Whether the writer refuses it, or only the check of names that other
  // data must be able to name (a dotted path, a quoted word).
  const struct
  {
    const char* myName;
    const char* myNote;
    const char* myFault;
    bool myWriterRefusesFlag;
  } locCases[] = {
    {"a b", "x", "holds a blank", true},
    {"a\tb", "x", "holds a blank", true},
    {"a\nb", "x", "holds a line break or control character", true},
    {"a//b", "x", "holds \"//\"", true},
    {"}", "x", "is a block brace", true},
    {"good", "two\nlines", "holds a line break", true},
    {"a\"b", "x", "holds a quote", false},
    {"a.b", "x", "holds a dot", false},
  };
  for (const auto& c : locCases)
  {
    SCOPED_TRACE(c.myFault);
    VelmNameSpace locSpace;
    ASSERT_TRUE(VelmCompiler::Compile(locSpace, "d.velm", nullptr, nullptr));
    VelmType* locThing = locSpace.FindInstance("top.myThings.first", true);
    ASSERT_NE(locThing, nullptr);
    locThing->SetName(c.myName);
    locThing->FindMember("myNote")->Assign(c.myNote);
    KC_String locPath;
    const char* locFault = nullptr;
    ASSERT_NE(VelmNames::FindUnwritable(locSpace.FindInstance("top", true), locPath, locFault, true), nullptr);
    EXPECT_STREQ(locFault, c.myFault);
    EXPECT_EQ(std::string(locPath), std::string("top.myThings.") + c.myName + (c.myNote[0] == 't' ? ".myNote" : ""));
    EXPECT_EQ(VelmNames::FindUnwritable(locSpace.FindInstance("top", true), locPath, locFault) != nullptr,
              c.myWriterRefusesFlag);
    velmtest::LogCapture locLog(false);
    std::filesystem::remove(locDir.File("out.velm"));
    EXPECT_EQ(locSpace.Save("out.velm"), !c.myWriterRefusesFlag);
    EXPECT_EQ(std::filesystem::exists(locDir.File("out.velm")), !c.myWriterRefusesFlag);
    EXPECT_EQ(locLog.Has(std::string("cannot be written to a Velm document: it ") + c.myFault), c.myWriterRefusesFlag)
      << testing::PrintToString(locLog.Errors());
  }
}
