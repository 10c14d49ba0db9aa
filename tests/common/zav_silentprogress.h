// A progress display that shows nothing: the editor tests derive from it and
// record only the bars and texts they check.
#pragma once

#include "edc_iprogress.h"

#include <string>
#include <vector>

class ZavSilentProgress : public EDC_IProgress
{
public:
  void SetMainRange(int) override {}
  void StepMain() override {}
  void SetMainPos(int) override {}
  void SetMainText(const char*) override {}
  void SetTaskRange(int) override {}
  void StepTask() override {}
  void SetTaskText(const char*) override {}
  void SetSubTaskRange(int) override {}
  void StepSubTask() override {}
  void SetSubTaskText(const char*) override {}
};

// Records the detail (third) bar, which the compile steps drive.
class ZavDetailProgress : public ZavSilentProgress
{
public:
  void SetSubTaskRange(int aMax) override { myRanges.push_back(aMax); }
  void StepSubTask() override { ++mySteps; }
  void SetSubTaskText(const char* aText) override { myTexts.push_back(aText ? aText : ""); }
  std::vector<int> myRanges;
  std::vector<std::string> myTexts;
  int mySteps = 0;
};
