// A started interpreter in a folder of its own: the test's working folder
// holds "python/" (the first folder of the search path) and the script
// folder; log lines are collected.
#pragma once

#include "kc_debuglistener.h"
#include "zav_testutil.h"

#include <gtest/gtest.h>

#include <string>

class ZavLogLines : public KC_DebugListener
{
public:
  // Debug lines, or with anErrorsFlag the error lines only.
  explicit ZavLogLines(bool anErrorsFlag = false);
  ~ZavLogLines() override;
  void Print(const char* aText) override;
  std::string myText;
  int myLines = 0;
  bool myErrorsFlag;
};

class ZavScriptTest : public ::testing::Test
{
protected:
  void SetUp() override;
  void TearDown() override;
  // Writes a file below the working folder (folders made as needed).
  void WriteFile(const std::string& aPath, const std::string& someBytes);
  // Starts the interpreter with "scripts" as the script folder.
  void Start();
  // Runs text through the console path; true when it ran.
  bool Run(const std::string& aText);
  // The number of times aNeedle occurs in the log since the last call.
  int CountInLog(const std::string& aNeedle);

  ZavTempDir myFolder;
  ZavLogLines myDebug;
  ZavLogLines myErrors{true};
  char myOldFolder[4096];
};
