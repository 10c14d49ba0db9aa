// The benchmark results page: the rates and the eight lines of "fpsdata.txt"
// for a list of frame times (compared by Python with a table written by
// hand), the 512 x 512 diagram's colours and alpha (checked by Pillow on a
// PNG of it against the drawing rule), the scale document, the unattended
// exit on the real-time clock, saving twice, and a failed write.
#include "zavp_benchmarkguihandler.h"

#include "kc_commandline.h"
#include "kc_image.h"
#include "ki_time.h"
#include "syco_testsupport.h"
#include "zav_debugcapture.h"
#include "zav_testutil.h"
#include "zavp_menulink_kit.h"
#include "zek.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

using namespace menutest;

namespace
{
  const char* const locPage = "BenchmarkResults";
  // The full set of widgets, and MakePage's default. AMissingWidgetKeepsThePageClosed leaves out
  // one name at a time, but has no case for "myDiaMax". The order here only sets the x positions.
  const std::vector<std::string> locWidgets = {"saveButton", "exitButton", "AvgFps", "MinFps",
                                               "MaxFps",     "myDiaMax",   "DiagramPlate"};

  // The page's widgets by their kinds (the kit goes by name prefixes).
  void AddBenchmarkPage(KG_Manager* aManager, const std::vector<std::string>& someNames)
  {
    KG_Gui* g = KG_Gui::CreateForManager(locPage, aManager, int(someNames.size()));
    ASSERT_NE(g, nullptr);
    int n = 0;
    for (const std::string& locName : someNames)
    {
      KG_Widget* w = nullptr;
      // The class is chosen by name: a name containing "Button" gives a KG_Button, "DiagramPlate"
      // a plain KG_Widget, and everything else falls through to a KG_TextLabel. Label() reads its
      // widget as a KG_TextLabel, so a new text widget must not have "Button" in its name.
      if (locName.find("Button") != std::string::npos)
        w = new KG_Button(g, Id(locName));
      else if (locName == "DiagramPlate")
        w = new KG_Widget(g, Id(locName));
      else
        w = new KG_TextLabel(g, Id(locName));
      w->Init(0.01f * float(n++), 0.1f, 0.1f, 0.05f, false, nullptr, nullptr, nullptr, false);
      g->AddWidget(w);
    }
    aManager->AddGui(g);
  }

  // Fixture that pins down what the results depend on: the screen size, the detail level, the
  // output folder and the real-time clock. These are static members shared by the whole program,
  // so whatever SetUp replaces here TearDown has to put back, or later tests would see it.
  class BenchmarkTest : public PagesTest
  {
  protected:
    void SetUp() override
    {
      PagesTest::SetUp();
      // Drops the options an earlier test may have left behind. A test that needs an option
      // creates its own command line before it shows the page.
      KC_CommandLine::Destroy();
      // These values come back in the written file: 1024 and 768 as "Resolution: 1024*768", and
      // detail level 2 as "Detail Level: High".
      ZAVP_BenchmarkGuiHandler::ourServices.myScreenSize = [](int& w, int& h) {
        w = 1024;
        h = 768;
      };
      ZAVP_BenchmarkGuiHandler::ourServices.myDetailLevel = []() { return 2; };
      ZAVP_BenchmarkGuiHandler::ourServices.myHideCombatHud = [](KG_Manager*) {};
      ZAVP_BenchmarkGuiHandler::ourOutputFolder = myDir.Path().c_str();
      ZAVP_BenchmarkGuiHandler::ourScaleDocument = "";
      myOldRealTime = KI_Time::ourRealCurrentTime;
      // A round start for the auto-exit test, which moves this clock to 509.9 and 510.1 to land
      // just before and just after ten seconds.
      KI_Time::ourRealCurrentTime = 500.0;
    }
    void TearDown() override
    {
      KC_CommandLine::Destroy();
      ZAVP_BenchmarkGuiHandler::ourServices = ZAVP_BenchmarkGuiHandler::Services();
      ZAVP_BenchmarkGuiHandler::ourOutputFolder = "";
      ZAVP_BenchmarkGuiHandler::ourScaleDocument = "benchmark/benchmarkfiles.zek";
      KI_Time::ourRealCurrentTime = myOldRealTime;
      PagesTest::TearDown();
    }
    // Adds the page first and then makes the handler for it by name. Nothing is opened yet: a test
    // goes on with ShowResults or Open.
    ZAVP_BenchmarkGuiHandler* MakePage(const std::vector<std::string>& someNames = locWidgets)
    {
      AddBenchmarkPage(myManager.get(), someNames);
      return Make<ZAVP_BenchmarkGuiHandler>(locPage);
    }
    static KC_GrowingArray<float> Times(const std::vector<float>& someTimes)
    {
      KC_GrowingArray<float> locOut(0, 64);
      for (float t : someTimes)
        locOut.Add(t);
      return locOut;
    }
    std::string Label(const char* aName) const { return Narrow(W<KG_TextLabel>(locPage, aName)->GetText()); }
    // A scale document with "DefaultBenchmarks.myFpsScale" of aScale.
    std::string ScaleDocument(int aScale)
    {
      const std::string locTypes = myDir.File("bench.velmtype");
      // The type file has to be on disk before SycoMakeZek runs, because the document includes it
      // by path. The class gives myFpsScale 60, but the document always sets its own value, so 0
      // and -5 reach ReadFpsScale as written.
      EXPECT_TRUE(SycoWriteTextFile(locTypes, "CLASS Benchmarks\n{\nNUMBER myFpsScale 60\n}\n"));
      // The scale is part of the document's name, so 100, 0 and -5 each get a file of their own in
      // the same folder.
      return SycoMakeZek(myDir.Path(), "benchmarkfiles" + std::to_string(aScale),
                         "INCLUDE " + locTypes + "\nBenchmarks DefaultBenchmarks\n{\n\tmyFpsScale " +
                           std::to_string(aScale) + "\n}\n");
    }

    ZavTempDir myDir;
    double myOldRealTime = 0.0;
  };
}

TEST_F(BenchmarkTest, FrameTimesGiveTheRatesAndTheEightLinesOfTheFile)
{
  ZAVP_BenchmarkGuiHandler* h = MakePage();
  // Four quarters make exactly 1.0 and close no second; the fifth frame
  // does (5 frames). Then 0.5 + 0.5 = 1.0 stays open until 0.125 (2
  // frames); the last 0.1 is a dropped partial second.
  const KC_GrowingArray<float> locTimes = Times({0.25f, 0.25f, 0.25f, 0.25f, 0.5f, 0.5f, 0.125f, 0.1f});
  // The file is written in the C locale even when the program runs in one
  // with a decimal comma.
  const bool locGerman = ZavUseGermanLocale(myDir);
  // Without a German locale the test still runs, but then it says nothing about decimal commas.
  // The message at the end tells which of the two happened.
  if (locGerman)
  {
    // The control: here the program's own formatting writes a comma.
    char locControl[16];
    snprintf(locControl, sizeof(locControl), "%.3f", 0.25);
    EXPECT_STREQ(locControl, "0,250");
  }
  // 2.225 is the exact sum of the eight times, the dropped 0.1 included. The average is taken over
  // all of it and cut to a whole number, not rounded.
  h->ShowResults(locTimes, 2.225f);
  EXPECT_TRUE(IsOpen(locPage));
  ASSERT_EQ(h->GetRates().Count(), 2);
  EXPECT_EQ(h->GetRates()[0], 5);
  EXPECT_EQ(h->GetRates()[1], 2);
  // 8 / 2.225 = 3.6.
  EXPECT_EQ(Label("AvgFps"), "3");
  // Minimum and maximum come from the closed seconds, 5 and 2. The frame left over at the end does
  // not count as a second with a rate of 1.
  EXPECT_EQ(Label("MinFps"), "2");
  EXPECT_EQ(Label("MaxFps"), "5");
  EXPECT_EQ(Label("myDiaMax"), "60");
  // The save must happen while the German locale is still set, since that is what could put commas
  // into the frame times.
  ASSERT_TRUE(Send(h, "saveButton", 0x20000));
  setlocale(LC_ALL, "C");
  // After a successful save the button is disabled (1). After a failed one it stays at 0, as the
  // test of the failed write shows.
  EXPECT_EQ(W(locPage, "saveButton")->GetStatus(), 1);

  const std::string locExpected = myDir.File("expected.txt");
  {
    std::ofstream f(locExpected, std::ios::binary);
    // The frame of 0.1 that closes no second is missing from "Fps array" but still counts in
    // "TotalFrames" and is listed under "Frame times".
    f << "Resolution: 1024*768\r\n"
         "Detail Level: High\r\n"
         "Average fps: 3\r\n"
         "Min fps: 2\r\n"
         "Max fps: 5\r\n"
         "TotalFrames: 8\r\n"
         "Fps array: 5, 2\r\n"
         "Frame times: 0.250, 0.250, 0.250, 0.250, 0.500, 0.500, 0.125, 0.100\r\n";
  }
  const std::string locWritten = myDir.File("fpsdata.txt");
  ASSERT_EQ(std::string(h->GetOutputPath().GetString()), locWritten);
  // Starts at -1 so that a command that never reports a status cannot pass as 0.
  int locStatus = -1;
  // Compares bytes, so a lost "\r" counts as a difference. The differing lines are printed and end
  // up in the failure message.
  const std::string locOut = ZavRunCommand(
    "/usr/bin/python3 -c \"import difflib,sys; a=open(sys.argv[1],'rb').read(); b=open(sys.argv[2],'rb').read(); "
    "d=list(difflib.diff_bytes(difflib.unified_diff,a.split(b'\\n'),b.split(b'\\n'))); "
    "sys.stdout.write(repr(d)); sys.exit(1 if d else 0)\" " +
      locExpected + " " + locWritten,
    &locStatus);
  EXPECT_EQ(locStatus, 0) << locOut << (locGerman ? " (German locale)" : " (no German locale)");
}

TEST_F(BenchmarkTest, TheDiagramFollowsTheRatesAndTheScaleAsPillowSeesIt)
{
  ZAVP_BenchmarkGuiHandler* h = MakePage();
  // 1/128, 1/32 and 1/2 add up without rounding: rates 129, 32 and 2. 129
  // is above twice the scale of 60 and fills its columns to the top.
  std::vector<float> locTimes(129, 1.0f / 128.0f);
  // The 129th frame closes the first second and carries 1/128 over. With it, 32 frames of 1/32
  // make 1 + 1/128 and close the second one, again carrying 1/128, and so two halves are enough
  // for the third.
  locTimes.insert(locTimes.end(), 32, 1.0f / 32.0f);
  locTimes.insert(locTimes.end(), 2, 0.5f);
  h->ShowResults(Times(locTimes), 3.2f);
  ASSERT_NE(h->GetDiagram(), nullptr);
  const KC_Image* d = h->GetDiagram();
  // The size and depth must hold before the raw write below, which reads 512 * 512 * 4 bytes
  // straight from the image.
  ASSERT_EQ(d->GetWidth(), 512u);
  ASSERT_EQ(d->GetHeight(), 512u);
  ASSERT_EQ(d->GetBitDepth(), 32u);
  const std::string locRaw = myDir.File("diagram.argb");
  {
    std::ofstream f(locRaw, std::ios::binary);
    // Each pixel is four bytes with alpha first, hence 'ARGB' in the script and index 0 for alpha
    // in the GetPixel checks of the other tests.
    f.write(reinterpret_cast<const char*>(d->GetData()), 512 * 512 * 4);
  }
  // Pillow makes the PNG, reads it back and checks every pixel against the
  // rule, computing the rates from the frame times itself.
  const std::string locScript = myDir.File("check.py");
  {
    std::ofstream f(locScript);
    // Three rates share 512 columns: 0 to 170 show 129, 171 to 341 show 32 and 342 to 511 show 2.
    // Their bars reach 129 * 512 / 60 = 1100 (past the top), 273 and 17. Red grows towards the
    // bottom and green towards the top, from 0x33 to 237. The colours are compared in transparent
    // pixels too, so the gradient must cover the whole image.
    f << "import sys\nfrom PIL import Image\n"
         "raw = open(sys.argv[1], 'rb').read()\n"
         "Image.frombytes('RGBA', (512, 512), raw, 'raw', 'ARGB').save(sys.argv[2])\n"
         "im = Image.open(sys.argv[2]).convert('RGBA')\n"
         "times = [1/128]*129 + [1/32]*32 + [0.5]*2\n"
         "rates = []; n = 0; s = 0.0\n"
         "for t in times:\n"
         "    n += 1; s += t\n"
         "    if s > 1.0:\n"
         "        rates.append(n); n = 0; s -= 1.0\n"
         "assert rates == [129, 32, 2], rates\n"
         "bad = 0\n"
         "for r in range(512):\n"
         "    h = 511 - r\n"
         "    for x in range(512):\n"
         "        bar = rates[len(rates) * x // 512] * 512 // 60\n"
         "        want = (0x33 + int(r * 0.365234375), 0x33 + int(h * 0.365234375), 0x33, 255 if h <= bar else 0)\n"
         "        if im.getpixel((x, r)) != want: bad += 1\n"
         "# column 0 (rate 129) is opaque at the top; the last column (rate 2) only up to h = 17\n"
         "assert im.getpixel((0, 0))[3] == 255\n"
         "assert im.getpixel((511, 511 - 17))[3] == 255 and im.getpixel((511, 511 - 18))[3] == 0\n"
         "print(bad)\n";
  }
  int locStatus = -1;
  const std::string locOut =
    ZavRunCommand("/usr/bin/python3 " + locScript + " " + locRaw + " " + myDir.File("diagram.png"), &locStatus);
  EXPECT_EQ(locStatus, 0) << locOut;
  // The script exits with 0 even when pixels differ, so the status alone is not enough: its first
  // output line is the number of wrong pixels.
  EXPECT_EQ(locOut.substr(0, locOut.find('\n')), "0");
}

TEST_F(BenchmarkTest, NoFramesGiveOneRateOfTheAverageAndOnlyTheBottomRowOpaque)
{
  ZAVP_BenchmarkGuiHandler* h = MakePage();
  // No frames in no time must give a rate of 0 rather than a division by zero. A bar of height 0
  // still includes h = 0, which is row 511.
  h->ShowResults(Times({}), 0.0f);
  ASSERT_EQ(h->GetRates().Count(), 1);
  EXPECT_EQ(h->GetRates()[0], 0);
  EXPECT_EQ(h->GetMinimum(), 0);
  EXPECT_EQ(h->GetMaximum(), 0);
  const KC_Image* d = h->GetDiagram();
  ASSERT_NE(d, nullptr);
  for (unsigned x : {0u, 255u, 511u})
  {
    EXPECT_EQ(d->GetPixel(x, 511)[0], 0xFF);
    EXPECT_EQ(d->GetPixel(x, 510)[0], 0);
    EXPECT_EQ(d->GetPixel(x, 0)[0], 0);
  }
  // A run shorter than a second: its one rate is the average.
  h->ShowResults(Times({0.1f, 0.1f, 0.1f, 0.2f}), 0.5f);
  // One entry again: the second ShowResults replaces the rates of the first instead of adding to
  // them. The four frames over 0.5 seconds make 8.
  ASSERT_EQ(h->GetRates().Count(), 1);
  EXPECT_EQ(h->GetRates()[0], 8);
  EXPECT_EQ(h->GetAverage(), 8);
}

TEST_F(BenchmarkTest, TheScaleComesFromItsDocumentAndZeroOrLessTakesTheDefault)
{
  const struct
  {
    int myScale;
    int myExpected;
    int myErrors;
  } locCases[] = {{100, 100, 0}, {0, 60, 1}, {-5, 60, 1}};
  for (const auto& c : locCases)
  {
    const std::string locPath = ScaleDocument(c.myScale);
    ASSERT_FALSE(locPath.empty());
    std::unique_ptr<Zek> locDoc(Zek::Create(locPath.c_str(), false));
    ASSERT_NE(locDoc, nullptr);
    // A new capture for each case, opened after the document is loaded, so the count covers only
    // what ReadFpsScale logs.
    ZavDebugCapture locLog;
    EXPECT_EQ(ZAVP_BenchmarkGuiHandler::ReadFpsScale(locDoc.get()), c.myExpected) << c.myScale;
    EXPECT_EQ(locLog.CountErrors("myFpsScale"), c.myErrors) << c.myScale;
  }
  // Having no document also gives the default of 60.
  EXPECT_EQ(ZAVP_BenchmarkGuiHandler::ReadFpsScale(nullptr), 60);

  // Through the page: scale 0 draws with 60. 32 frames of 1/32 make exactly
  // 1.0; the 33rd closes the second.
  ZAVP_BenchmarkGuiHandler::ourScaleDocument = nullptr;
  const std::string locZero = ScaleDocument(0);
  ZAVP_BenchmarkGuiHandler::ourScaleDocument = locZero.c_str();
  ZAVP_BenchmarkGuiHandler* h = MakePage();
  std::vector<float> locTimes(33, 1.0f / 32.0f);
  h->ShowResults(Times(locTimes), 1.0f);
  EXPECT_EQ(h->GetFpsScale(), 60);
  ASSERT_EQ(h->GetRates().Count(), 1);
  EXPECT_EQ(h->GetRates()[0], 33);
  // 33 * 512 / 60 = 281.
  EXPECT_EQ(h->GetDiagram()->GetPixel(0, 511 - 281)[0], 0xFF);
  // The bar's height is cut, not rounded: 281.6 becomes 281, so row 511 - 282 is already
  // transparent.
  EXPECT_EQ(h->GetDiagram()->GetPixel(0, 511 - 282)[0], 0);
  ZAVP_BenchmarkGuiHandler::ourScaleDocument = "";
}

TEST_F(BenchmarkTest, AutoExitHidesTheButtonsAndQuitsTenRealSecondsLater)
{
  ASSERT_TRUE(KC_CommandLine::Create("game.exe -benchmarkautoexit"));
  ZAVP_BenchmarkGuiHandler* h = MakePage();
  h->ShowResults(Times({0.5f, 0.6f}), 1.1f);
  EXPECT_TRUE(h->IsAutoExit());
  EXPECT_EQ(W(locPage, "saveButton")->GetStatus(), 2);
  EXPECT_EQ(W(locPage, "exitButton")->GetStatus(), 2);
  // Game time runs on (or stands still); only the real clock counts.
  KI_Time::ourCurrentTime += 100.0f;
  // 9.9 seconds after the 500.0 of SetUp: still too early, although game time has moved on by 100.
  KI_Time::ourRealCurrentTime = 509.9;
  ASSERT_TRUE(h->Update());
  EXPECT_EQ(Calls(), "");
  KI_Time::ourRealCurrentTime = 510.1;
  ASSERT_TRUE(h->Update());
  EXPECT_EQ(Calls(), "exitapp");
  // The exit is requested once. A further update past the deadline must not add a second
  // "exitapp".
  ASSERT_TRUE(h->Update());
  EXPECT_EQ(Calls(), "exitapp");
}

TEST_F(BenchmarkTest, SaveAndExitWritesAtOnceAndTheExitButtonFollowsTheOption)
{
  ASSERT_TRUE(KC_CommandLine::Create("game.exe -benchmarksaveandexit"));
  ZAVP_BenchmarkGuiHandler* h = MakePage();
  h->ShowResults(Times({0.5f, 0.6f}), 1.1f);
  // No Update is needed here: ShowResults itself writes the file and asks for the exit.
  EXPECT_EQ(Calls(), "exitapp");
  EXPECT_NE(ZavReadFile(myDir.File("fpsdata.txt")).find("Fps array: 2\r\n"), std::string::npos);
  myLink.myCalls.clear();
  // Without "benchmark" the exit button leaves to the menu.
  ASSERT_TRUE(Send(h, "exitButton", 0x20000));
  EXPECT_EQ(Calls(), "leave");
  myLink.myCalls.clear();
  KC_CommandLine::Destroy();
  // The command line is swapped while the page is already showing, so the exit button has to look
  // up the option when it is pressed, not when the page is made.
  ASSERT_TRUE(KC_CommandLine::Create("game.exe -benchmark"));
  ASSERT_TRUE(Send(h, "exitButton", 0x20000));
  // The page-level escape event is ignored.
  ASSERT_TRUE(Send(h, "exitButton", 0x20000 | 0x100000));
  EXPECT_EQ(Calls(), "exitapp");
}

TEST_F(BenchmarkTest, ASecondSaveRewritesAndAFailedWriteIsShownWithTheButtonKept)
{
  ZAVP_BenchmarkGuiHandler* h = MakePage();
  h->ShowResults(Times({0.5f, 0.6f, 0.5f, 0.6f}), 2.2f);
  ASSERT_TRUE(h->WriteResults());
  const std::string locFirst = ZavReadFile(myDir.File("fpsdata.txt"));
  EXPECT_NE(locFirst.find("TotalFrames: 4\r\n"), std::string::npos);
  h->ShowResults(Times({0.5f, 0.6f}), 1.1f);
  ASSERT_TRUE(h->WriteResults());
  const std::string locSecond = ZavReadFile(myDir.File("fpsdata.txt"));
  EXPECT_NE(locSecond.find("TotalFrames: 2\r\n"), std::string::npos);
  EXPECT_EQ(locSecond.find("TotalFrames: 4"), std::string::npos);
  // The shorter second result shows that the file is replaced as a whole, with no tail of the
  // longer one left behind.
  EXPECT_LT(locSecond.size(), locFirst.size());

  // A folder that does not exist: logged, shown, the button stays enabled.
  ZAVP_BenchmarkGuiHandler::ourOutputFolder = myDir.File("missing/folder").c_str();
  ZavDebugCapture locLog;
  // Static because the lambda below is stored as a plain function pointer and cannot capture a
  // local. It therefore keeps its content between runs in one process and is cleared first.
  static std::vector<std::string> locShown;
  locShown.clear();
  auto* locOldPost = SYP_UIHandler::ourServices.myPostGameEvent;
  SYP_UIHandler::ourServices.myPostGameEvent = [](const KC_LocChar* aText, int, float) {
    locShown.push_back(Narrow(aText));
  };
  ASSERT_TRUE(Send(h, "saveButton", 0x20000));
  SYP_UIHandler::ourServices.myPostGameEvent = locOldPost;
  // The button stays enabled so that the user can try again.
  EXPECT_EQ(W(locPage, "saveButton")->GetStatus(), 0);
  EXPECT_EQ(locLog.CountErrors("fpsdata.txt"), 1);
  EXPECT_EQ(locShown, std::vector<std::string>{"Could not write fpsdata.txt"});
  // The earlier file is untouched.
  EXPECT_EQ(ZavReadFile(myDir.File("fpsdata.txt")), locSecond);
}

TEST_F(BenchmarkTest, TheDefaultFolderIsTheUsersDocumentsFolder)
{
  ZAVP_BenchmarkGuiHandler::ourOutputFolder = "";
  // The tests' own documents folder (ctest gives one; a plain run of the
  // program may not).
  if (!getenv("XDG_DOCUMENTS_DIR"))
    setenv("XDG_DOCUMENTS_DIR", myDir.Path().c_str(), 1);
  ZAVP_BenchmarkGuiHandler* h = MakePage();
  h->ShowResults(Times({0.5f, 0.6f}), 1.1f);
  ASSERT_TRUE(h->WriteResults());
  const std::string locPath = h->GetOutputPath().GetString();
  const char* locDocuments = getenv("XDG_DOCUMENTS_DIR");
  ASSERT_NE(locDocuments, nullptr);
  // rfind from position 0 tests for a prefix: the path must begin with the documents folder.
  EXPECT_EQ(locPath.rfind(locDocuments, 0), 0u) << locPath;
  EXPECT_EQ(locPath.substr(locPath.size() - 12), "/fpsdata.txt");
  EXPECT_NE(ZavReadFile(locPath).find("Resolution: 1024*768\r\n"), std::string::npos);
  // The documents folder may lie outside the temporary folder, so the file is removed by hand.
  remove(locPath.c_str());
}

TEST_F(BenchmarkTest, AMissingWidgetKeepsThePageClosed)
{
  const struct
  {
    const char* myLeaveOut;
    const char* myError;
  } locCases[] = {{"saveButton", "failed to find SaveButton"}, {"exitButton", "failed to find ExitButton"},
                  {"AvgFps", "failed to find AvgFpsText"},     {"MinFps", "failed to find MinFpsText"},
                  {"MaxFps", "failed to find MaxFpsText"},     {"DiagramPlate", "failed to find DiagramPlate"}};
  for (const auto& c : locCases)
  {
    std::vector<std::string> locNames;
    for (const std::string& n : locWidgets)
      if (n != c.myLeaveOut)
        locNames.push_back(n);
    // Each case needs a manager without the page of the case before. The handlers go first because
    // they were made for the old manager.
    myHandlers.clear();
    myManager.reset();
    myManager = std::make_unique<KG_Manager>(myFactory.get());
    ZAVP_BenchmarkGuiHandler* h = MakePage(locNames);
    ZavDebugCapture locLog;
    EXPECT_FALSE(Open(locPage)) << c.myLeaveOut;
    // Exactly one error: the message names the missing widget, and the others are not reported
    // along with it.
    EXPECT_EQ(locLog.CountErrors(c.myError), 1) << c.myLeaveOut;
    EXPECT_FALSE(h->IsShown());
  }
}
