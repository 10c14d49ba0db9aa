/*
 * Runs one table of texts through the float and the int parser and checks formatted numbers as
 * well, first in whatever locale is in force and then under a German one. Both tests call the same
 * helper, so the expected results are the same whichever decimal sign the C library prints. The
 * second test switches the locale of the whole process and puts it back at its end.
 */
#include "zavednumbertext.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>

namespace
{
  // The two parsers are judged apart: "0.5" is accepted as a float and refused as an int. The
  // value beside a refusal is not compared.
  struct ParseCase
  {
    const char* myText;
    bool myFloatAccepted;
    float myFloat;
    bool myIntAccepted;
    int myInt;
  };

  const ParseCase locCases[] = {
    {"150", true, 150.0f, true, 150},
    {"-3", true, -3.0f, true, -3},
    {"0.5", true, 0.5f, false, 0},
    {"-0.25", true, -0.25f, false, 0},
    {".5", true, 0.5f, false, 0},    // a leading point is a whole number
    {"1.", false, 0, false, 0},      // half typed: the fraction is still missing
    {"", false, 0, false, 0},
    {"-", false, 0, false, 0},
    {"abc", false, 0, false, 0},
    {"12abc", false, 0, false, 0},   // no prefix is taken
    {"1,5", false, 0, false, 0},     // the German decimal comma is no number here
    {" 5", false, 0, false, 0},
    {"5 ", false, 0, false, 0},
    {"1e3", false, 0, false, 0},
    {"--1", false, 0, false, 0},
    {"99999999999", true, 99999999999.0f, false, 0}, // beyond int
  };

  // Parses every case, in whatever locale the caller set.
  void locCheckCases()
  {
    for (const ParseCase& locCase : locCases)
    {
      // No case expects -7, so a refused text that still wrote to its output would show here.
      float locFloat = -7.0f;
      EXPECT_EQ(ZavedNumberText::ParseFloat(locCase.myText, locFloat), locCase.myFloatAccepted) << locCase.myText;
      EXPECT_FLOAT_EQ(locFloat, locCase.myFloatAccepted ? locCase.myFloat : -7.0f) << locCase.myText;
      int locInt = -7;
      EXPECT_EQ(ZavedNumberText::ParseInt(locCase.myText, locInt), locCase.myIntAccepted) << locCase.myText;
      EXPECT_EQ(locInt, locCase.myIntAccepted ? locCase.myInt : -7) << locCase.myText;
    }
    EXPECT_EQ(std::string(ZavedNumberText::FormatFloat(0.5f, 3)), "0.500");
    EXPECT_EQ(std::string(ZavedNumberText::FormatFloat(2.0f, 6)), "2.000000");
    EXPECT_EQ(std::string(ZavedNumberText::FormatFloat(-12.5f, 2)), "-12.50");
    EXPECT_EQ(std::string(ZavedNumberText::FormatInt(-128)), "-128");
  }
}

TEST(ZavedNumberText, OnlyCompleteNumbersAreTakenAndARefusedTextChangesNothing)
{
  locCheckCases();
}

TEST(ZavedNumberText, TheGermanLocaleStillReadsAndWritesDecimalPoints)
{
  // Copied into a string, since a later setlocale call may overwrite the text behind the returned
  // pointer.
  const std::string locOld = setlocale(LC_ALL, nullptr);
  // A failed setlocale leaves the locale unchanged, so skipping here needs no restore.
  if (!setlocale(LC_ALL, "de_DE.UTF-8"))
    GTEST_SKIP() << "no German locale";
  char locProbe[16];
  snprintf(locProbe, sizeof(locProbe), "%.1f", 0.5);
  EXPECT_STREQ(locProbe, "0,5"); // the locale is really in force
  locCheckCases();
  setlocale(LC_ALL, locOld.c_str());
}
