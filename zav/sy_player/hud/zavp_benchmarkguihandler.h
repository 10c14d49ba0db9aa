// The results page of a benchmark run: average, minimum and maximum frames
// per second, a per-second frame-rate diagram of 512 x 512 pixels and the
// text file "fpsdata.txt" in the user's documents folder. The command-line
// options "benchmarksaveandexit" (write and quit at once) and
// "benchmarkautoexit" (quit after a delay in real seconds, 10 unless given)
// run it unattended; "benchmark" makes the exit button quit the program.
// What the page asks of the match goes through ZAVP_MenuLink.
#pragma once

#include "kc_growingarray.h"
#include "kc_string.h"
#include "kg_handler.h"

class KC_Image;
class KG_Button;
class KG_TextLabel;
class KG_Widget;
class Zek;

class ZAVP_BenchmarkGuiHandler : public KG_Handler
{
public:
  enum
  {
    DIAGRAM_SIZE = 512,
    DEFAULT_FPS_SCALE = 60,
  };

  // What the page reads of the machine around it; a null entry takes the
  // default (the renderer's screen, the game options' detail class, the
  // combat page's core system 0, the cinematic camera's screen effect).
  struct Services
  {
    void (*myScreenSize)(int& aWidthOut, int& aHeightOut) = nullptr;
    int (*myDetailLevel)() = nullptr;
    void (*myHideCombatHud)(KG_Manager* aManager) = nullptr;
    void (*myScreenEffect)(bool anOnFlag) = nullptr;
    // The way out after the exit button without "benchmark": the game time
    // scale back to 1, the 3D render's setting reset, the player updated.
    void (*myAfterLeave)() = nullptr;
  };
  static Services ourServices;
  // The document with "DefaultBenchmarks.myFpsScale".
  static const char* ourScaleDocument;
  // The folder "fpsdata.txt" goes into; empty: the user's documents folder.
  static KC_String ourOutputFolder;

  ZAVP_BenchmarkGuiHandler(KG_Manager* aManager, const char* aPageName);
  ~ZAVP_BenchmarkGuiHandler() override;

  static ZAVP_BenchmarkGuiHandler* GetInstance() { return ourInstance; }

  bool Activate() override;
  bool Deactivate() override;
  bool HandleEvent(KG_Event* anEvent) override;
  bool Update() override;

  // The run's frame times (seconds each) and its length: the results are
  // computed and the page shown alone; the command-line options then save,
  // exit or start the exit delay.
  void ShowResults(const KC_GrowingArray<float>& someFrameTimes, float aTotalTime);
  // "fpsdata.txt"; false (logged, the failure shown on the page) when it
  // could not be written whole.
  bool WriteResults();

  // The scale of a benchmark document: its "DefaultBenchmarks.myFpsScale",
  // DEFAULT_FPS_SCALE when there is none or it is not above 0 (logged).
  static int ReadFpsScale(const Zek* aDocument);
  // The file's eight lines for these results, CR LF ended, in the C locale.
  static KC_String FormatResults(int aWidth, int aHeight, int aDetailLevel, int anAverage, int aMinimum,
                                 int aMaximum, const KC_GrowingArray<float>& someFrameTimes,
                                 const KC_GrowingArray<int>& someRates);

  int GetAverage() const { return myAverage; }
  int GetMinimum() const { return myMinimum; }
  int GetMaximum() const { return myMaximum; }
  int GetFpsScale() const { return myFpsScale; }
  const KC_GrowingArray<int>& GetRates() const { return myRates; }
  const KC_Image* GetDiagram() const { return myDiagram; }
  bool IsShown() const { return myShownFlag; }
  bool IsAutoExit() const { return myAutoExitFlag; }
  double GetExitTime() const { return myExitTime; }
  // The path the last write went to.
  const KC_String& GetOutputPath() const { return myOutputPath; }

private:
  void ComputeResults();
  void DrawDiagram();
  void ShowSaveFailure();

  static ZAVP_BenchmarkGuiHandler* ourInstance;

  KG_Button* myExitButton = nullptr;
  KG_Button* mySaveButton = nullptr;
  KG_TextLabel* myAverageText = nullptr;
  KG_TextLabel* myMinimumText = nullptr;
  KG_TextLabel* myMaximumText = nullptr;
  KG_Widget* myDiagramPlate = nullptr;
  KC_GrowingArray<float> myFrameTimes;
  float myTotalTime = 0.0f;
  int myAverage = 0;
  int myMaximum = 0;
  int myMinimum = 0;
  int myFpsScale = DEFAULT_FPS_SCALE;
  KC_GrowingArray<int> myRates;
  KC_Image* myDiagram = nullptr;
  bool myShownFlag = false;
  bool myAutoExitFlag = false;
  double myExitTime = 0.0;
  KC_String myOutputPath;
};
