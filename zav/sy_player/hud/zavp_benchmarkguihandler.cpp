/*
 * Turns the frame times of a benchmark run into frame rates, a bar diagram and a text report.
 * ShowResults() is the entry: it copies the run's data, computes everything and only then
 * activates the page, because Activate() merely puts the stored numbers and the finished image
 * into the widgets. After that Update() waits for the automatic exit, if one was asked for, and
 * HandleEvent() serves the save and exit buttons. WriteResults() formats the same stored numbers,
 * so it needs no page, only an earlier computation.
 */
#include "zavp_benchmarkguihandler.h"

#include "kc_commandline.h"
#include "kc_debug.h"
#include "kc_image.h"
#include "kc_systempaths.h"
#include "kg_button.h"
#include "kg_event.h"
#include "kg_gui.h"
#include "kg_manager.h"
#include "kg_textlabel.h"
#include "kg_widget.h"
#include "ki_time.h"
#include "kr_render.h"
#include "syco_gameoptions.h"
#include "syp_combatguihandler.h"
#include "syp_cursor.h"
#include "syp_uihandler.h"
#include "zavp_menulink.h"
#include "zavp_root.h"
#include "zek.h"

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <locale.h>
#include <memory>

ZAVP_BenchmarkGuiHandler::Services ZAVP_BenchmarkGuiHandler::ourServices;
const char* ZAVP_BenchmarkGuiHandler::ourScaleDocument = "benchmark/benchmarkfiles.zek";
KC_String ZAVP_BenchmarkGuiHandler::ourOutputFolder;
// The handler constructed last; its destructor clears this only if no newer handler has taken the
// place.
ZAVP_BenchmarkGuiHandler* ZAVP_BenchmarkGuiHandler::ourInstance = nullptr;

namespace
{
  const uint32_t locClick = 0x20000;
  const uint32_t locEscapePage = 0x100000;

  // A null label is ignored, so callers can pass the result of a failed lookup or cast directly.
  void locSetNumber(KG_TextLabel* aLabel, int aValue)
  {
    if (!aLabel)
      return;
    char locText[32];
    snprintf(locText, sizeof(locText), "%d", aValue);
    KC_Str<KC_LocChar> locWide;
    locWide = locText;
    aLabel->SetText(locWide.GetString());
  }

  // Formats in the C locale whatever the program's locale is.
  class CLocale
  {
  public:
    // uselocale() changes the locale of the calling thread only, so other threads keep theirs
    // while a report is formatted. If newlocale() fails, the object does nothing and the current
    // locale stays in force.
    CLocale() : myLocale(newlocale(LC_NUMERIC_MASK, "C", (locale_t)0))
    {
      if (myLocale)
        myOld = uselocale(myLocale);
    }
    ~CLocale()
    {
      if (myLocale)
      {
        // The old locale has to be back in force before the new one is freed, since freeing a
        // locale still in use is undefined.
        uselocale(myOld);
        freelocale(myLocale);
      }
    }

  private:
    locale_t myLocale;
    locale_t myOld = (locale_t)0;
  };

  // Appends one printf-formatted piece (literal formats only).
#define ZAVP_APPEND(anOut, ...)                   \
  do                                              \
  {                                               \
    char locPiece[64];                            \
    snprintf(locPiece, sizeof(locPiece), __VA_ARGS__); \
    (anOut) += locPiece;                          \
  } while (0)
}

ZAVP_BenchmarkGuiHandler::ZAVP_BenchmarkGuiHandler(KG_Manager* aManager, const char* aPageName)
  : KG_Handler(aManager, aPageName), myFrameTimes(0, 256), myRates(0, 64)
{
  ourInstance = this;
}

ZAVP_BenchmarkGuiHandler::~ZAVP_BenchmarkGuiHandler()
{
  // The handler owns the diagram image, which is created once in DrawDiagram().
  delete myDiagram;
  if (ourInstance == this)
    ourInstance = nullptr;
}

// The result is above 0 on every path, which DrawDiagram() relies on when it divides by it. A
// missing document or member gives the default silently; only a bad value is logged.
int ZAVP_BenchmarkGuiHandler::ReadFpsScale(const Zek* aDocument)
{
  const Zek* locScale = aDocument ? aDocument->GetMember("DefaultBenchmarks.myFpsScale", 2) : nullptr;
  if (!locScale)
    return DEFAULT_FPS_SCALE;
  const int locValue = locScale->GetValueInt();
  if (locValue <= 0)
  {
    KC_ERROR("DESIGNTEAM: myFpsScale %d is not above 0, the diagram uses %d", locValue, int(DEFAULT_FPS_SCALE));
    return DEFAULT_FPS_SCALE;
  }
  return locValue;
}

// Fills the average, the per-second rates, the extremes and the diagram from myFrameTimes and
// myTotalTime, so both must be set first. The scale is read again on each call.
void ZAVP_BenchmarkGuiHandler::ComputeResults()
{
  std::unique_ptr<Zek> locDocument(ourScaleDocument && *ourScaleDocument ? Zek::Create(ourScaleDocument, false)
                                                                          : nullptr);
  myFpsScale = ReadFpsScale(locDocument.get());

  const int locFrames = myFrameTimes.Count();
  // The fraction is cut off: 100 frames in 3 seconds give 33. A run without length gives 0 instead
  // of a division by zero.
  myAverage = myTotalTime > 0.0f ? int(float(locFrames) / myTotalTime) : 0;

  myRates.RemoveAll();
  int locCount = 0;
  float locSum = 0.0f;
  for (int i = 0; i < locFrames; ++i)
  {
    ++locCount;
    locSum += myFrameTimes[i];
    // A frame that crosses the second belongs to the second it closes, and the excess time is
    // carried over. With frames of 0.3 s the sum passes 1 at the fourth (1.2), so 4 is stored and
    // 0.2 kept; the next three reach 1.1, so 3 is stored. An unfinished last second is dropped.
    if (locSum > 1.0f)
    {
      myRates.Add(locCount);
      locCount = 0;
      locSum -= 1.0f;
    }
  }
  // A run too short to complete one second still gets one entry, so the extremes and the diagram
  // have a value to work with.
  if (myRates.Count() == 0)
    myRates.Add(myAverage);

  myMaximum = 0;
  myMinimum = 1000;
  for (int i = 0; i < myRates.Count(); ++i)
  {
    if (myRates[i] > myMaximum)
      myMaximum = myRates[i];
    if (myRates[i] < myMinimum)
      myMinimum = myRates[i];
  }
  DrawDiagram();
}

void ZAVP_BenchmarkGuiHandler::DrawDiagram()
{
  // The image is kept for later runs; each pass of the loops below overwrites every pixel.
  if (!myDiagram)
    myDiagram = KC_Image::CreateImage(32, DIAGRAM_SIZE, DIAGRAM_SIZE);
  if (!myDiagram)
  {
    KC_ERROR("ZAVP_BenchmarkGuiHandler: could not make the %d x %d diagram", int(DIAGRAM_SIZE), int(DIAGRAM_SIZE));
    return;
  }
  const int locRates = myRates.Count();
  for (int r = 0; r < DIAGRAM_SIZE; ++r)
  {
    // Image rows count from the top while bars grow from the bottom, so h is the height above the
    // lower edge.
    const int h = DIAGRAM_SIZE - 1 - r;
    // Red rises from 0x33 in the top row to 0xED in the bottom one (51 + 186), and green runs the
    // other way.
    const unsigned char locRed = (unsigned char)(0x33 + int(float(r) * 0.365234375f));
    const unsigned char locGreen = (unsigned char)(0x33 + int(float(h) * 0.365234375f));
    for (int x = 0; x < DIAGRAM_SIZE; ++x)
    {
      // Spreads the rates evenly over the width: with 4 rates each takes 128 columns, and column
      // 511 gives 2044 / 512 = 3, still within the array.
      const int locIndex = (locRates * x) / DIAGRAM_SIZE;
      // With a scale of 60, a rate of 30 gives 30 * 512 / 60 = 256, half the height. Rates above
      // the scale simply fill the column, as h never goes past 511.
      const int locBar = locRates ? myRates[locIndex] * DIAGRAM_SIZE / myFpsScale : 0;
      unsigned char* p = myDiagram->GetPixel(unsigned(x), unsigned(r));
      // 32-bit images hold alpha, red, green, blue.
      p[0] = h <= locBar ? 0xFF : 0;
      p[1] = locRed;
      p[2] = locGreen;
      p[3] = 0x33;
    }
  }
}

// The frame times are copied because the save button may ask for them long after the caller's
// array is gone.
void ZAVP_BenchmarkGuiHandler::ShowResults(const KC_GrowingArray<float>& someFrameTimes, float aTotalTime)
{
  myFrameTimes.RemoveAll();
  for (int i = 0; i < someFrameTimes.Count(); ++i)
    myFrameTimes.Add(someFrameTimes[i]);
  myTotalTime = aTotalTime;
  ComputeResults();

  // The other pages are closed before this one is activated; the other way round this page would
  // be closed too.
  myManager->DeactivateAllGuis();
  if (ourServices.myHideCombatHud)
    ourServices.myHideCombatHud(myManager);
  else if (SYP_CombatGuiHandler* locCombat = SYP_CombatGuiHandler::GetInstance())
    locCombat->SetCoreSystemState(0, 2);
  myManager->ActivateGui(myId, KG_NOTAGUI);

  // Writing comes before the exit request, and a failed write does not hold the exit back.
  if (KC_CommandLine::IsPresent("benchmarksaveandexit"))
  {
    WriteResults();
    ZAVP_MenuLink::Get().ExitApp();
  }
  double locDelay = 10.0;
  if (KC_CommandLine::IsPresent("benchmarkautoexit"))
  {
    myAutoExitFlag = true;
    float locValue = 0.0f;
    // The option may stand without a number; the delay then stays at 10 seconds.
    if (KC_CommandLine::GetFloatValue("benchmarkautoexit", &locValue))
      locDelay = locValue;
    // Has to follow the activation, since Activate() looks the buttons up and sets the save button
    // back to status 0. The pointers are null if that lookup never succeeded.
    for (KG_Button* b : {mySaveButton, myExitButton})
      if (b)
      {
        b->SetStatus(1);
        b->SetStatus(2);
      }
  }
  // Set on every run, but Update() looks at it only while myAutoExitFlag is on.
  myExitTime = KI_Time::ourRealCurrentTime + locDelay;
}

// Fails with a logged error at the first required widget that is missing, leaving the page marked
// as not shown.
bool ZAVP_BenchmarkGuiHandler::Activate()
{
  if (!myGui)
    return false;
  mySaveButton = dynamic_cast<KG_Button*>(myGui->GetBaseWidget("saveButton", false));
  if (!mySaveButton)
  {
    KC_ERROR("ZAVP_BenchmarkGuiHandler::Activate() failed to find SaveButton");
    return false;
  }
  mySaveButton->SetStatus(0);
  myExitButton = dynamic_cast<KG_Button*>(myGui->GetBaseWidget("exitButton", false));
  if (!myExitButton)
  {
    KC_ERROR("ZAVP_BenchmarkGuiHandler::Activate() failed to find ExitButton");
    return false;
  }
  const struct
  {
    const char* myName;
    KG_TextLabel** myLabel;
    const char* myError;
  } locLabels[] = {
    {"AvgFps", &myAverageText, "ZAVP_BenchmarkGuiHandler::Activate() failed to find AvgFpsText"},
    {"MinFps", &myMinimumText, "ZAVP_BenchmarkGuiHandler::Activate() failed to find MinFpsText"},
    {"MaxFps", &myMaximumText, "ZAVP_BenchmarkGuiHandler::Activate() failed to find MaxFpsText"},
  };
  for (const auto& l : locLabels)
  {
    *l.myLabel = dynamic_cast<KG_TextLabel*>(myGui->GetBaseWidget(l.myName, false));
    if (!*l.myLabel)
    {
      KC_ERROR("%s", l.myError);
      return false;
    }
  }
  // The label for the top of the scale is optional: without it the page still opens.
  locSetNumber(dynamic_cast<KG_TextLabel*>(myGui->GetBaseWidget("myDiaMax", true)), myFpsScale);
  myDiagramPlate = myGui->GetBaseWidget("DiagramPlate", false);
  if (!myDiagramPlate)
  {
    KC_ERROR("ZAVP_BenchmarkGuiHandler::Activate() failed to find DiagramPlate");
    return false;
  }
  locSetNumber(myAverageText, myAverage);
  locSetNumber(myMinimumText, myMinimum);
  locSetNumber(myMaximumText, myMaximum);
  // There is no image if its creation failed; the page then shows the numbers alone.
  if (myDiagram)
  {
    // The renderer takes 32-bit pixels as words of alpha, red, green and
    // blue, the reverse of the image's byte order (as an image file's
    // pixels are turned before they become a texture).
    std::unique_ptr<KC_Image> locTexturePixels(KC_Image::CreateImage(*myDiagram));
    if (locTexturePixels)
    {
      locTexturePixels->ReverseChannelOrder();
      myDiagramPlate->SetBitmapFromImage(*locTexturePixels, "BenchmarkDiagramBitmap");
    }
  }
  myShownFlag = true;
  if (ourServices.myScreenEffect)
    ourServices.myScreenEffect(true);
  return true;
}

bool ZAVP_BenchmarkGuiHandler::Deactivate()
{
  myShownFlag = false;
  return true;
}

bool ZAVP_BenchmarkGuiHandler::Update()
{
  if (!myAutoExitFlag)
    return true;
  // Repeated on each update until the exit, so the cursor stays off even if something else enables
  // it meanwhile.
  if (SYP_Cursor* locCursor = ZAVP_MenuLink::Get().GetCursor())
    locCursor->SetEnabled(false);
  if (KI_Time::ourRealCurrentTime > myExitTime)
  {
    // Cleared first, so the exit is requested once and not again on later updates.
    myAutoExitFlag = false;
    KC_DEBUG("Benchmark: auto exit");
    ZAVP_MenuLink::Get().ExitApp();
  }
  return true;
}

// Returns true on every path, also for events it ignores.
bool ZAVP_BenchmarkGuiHandler::HandleEvent(KG_Event* anEvent)
{
  if (ZAVP_Root::ourUIHandler)
  {
    // While the tangible UI is busy, clicks on this page have no effect.
    if (ZAVP_Root::ourUIHandler->IsTangibleUiBusy())
      return true;
    ZAVP_Root::ourUIHandler->SetHudHasMouse();
  }
  if (anEvent->myFlags & locEscapePage)
    return true;
  if (!(anEvent->myFlags & locClick))
    return true;
  if (myExitButton && anEvent->myWidgetId == myExitButton->GetId())
  {
    if (KC_CommandLine::IsPresent("benchmark"))
    {
      ZAVP_MenuLink::Get().ExitApp();
      return true;
    }
    // Without the "benchmark" option the program keeps running, so the effect switched on by
    // Activate() must be switched off again here.
    ZAVP_MenuLink::Get().LeaveToMenu();
    if (ourServices.myScreenEffect)
      ourServices.myScreenEffect(false);
    if (ourServices.myAfterLeave)
      ourServices.myAfterLeave();
    return true;
  }
  if (mySaveButton && anEvent->myWidgetId == mySaveButton->GetId())
  {
    // The save button is disabled only after a complete write; after a failure it stays usable for
    // another try.
    if (WriteResults())
      mySaveButton->SetStatus(1);
    return true;
  }
  return true;
}

KC_String ZAVP_BenchmarkGuiHandler::FormatResults(int aWidth, int aHeight, int aDetailLevel, int anAverage,
                                                  int aMinimum, int aMaximum,
                                                  const KC_GrowingArray<float>& someFrameTimes,
                                                  const KC_GrowingArray<int>& someRates)
{
  static const char* const locLevels[] = {"Low", "Medium", "High", "Very High"};
  // Keeps the decimal point in the frame times: under a locale with a decimal comma, "0.017" would
  // become "0,017" and blend with the commas between the entries.
  CLocale locC;
  KC_String locOut;
  char locLine[128];
  snprintf(locLine, sizeof(locLine), "Resolution: %d*%d\r\n", aWidth, aHeight);
  locOut += locLine;
  // A level outside 0 to 3 is reported as "Very High", so the table is never read out of bounds.
  const char* locLevel = aDetailLevel >= 0 && aDetailLevel <= 3 ? locLevels[aDetailLevel] : "Very High";
  snprintf(locLine, sizeof(locLine), "Detail Level: %s\r\n", locLevel);
  locOut += locLine;
  ZAVP_APPEND(locOut, "Average fps: %d\r\n", anAverage);
  ZAVP_APPEND(locOut, "Min fps: %d\r\n", aMinimum);
  ZAVP_APPEND(locOut, "Max fps: %d\r\n", aMaximum);
  ZAVP_APPEND(locOut, "TotalFrames: %d\r\n", someFrameTimes.Count());
  // The two list lines are left out when their arrays are empty, which leaves six lines.
  if (someRates.Count())
  {
    // Numbers are appended one at a time because the macro cuts each piece at 63 characters.
    ZAVP_APPEND(locOut, "Fps array: %d", someRates[0]);
    for (int i = 1; i < someRates.Count(); ++i)
      ZAVP_APPEND(locOut, ", %d", someRates[i]);
    locOut += "\r\n";
  }
  if (someFrameTimes.Count())
  {
    ZAVP_APPEND(locOut, "Frame times: %.3f", double(someFrameTimes[0]));
    for (int i = 1; i < someFrameTimes.Count(); ++i)
      ZAVP_APPEND(locOut, ", %.3f", double(someFrameTimes[i]));
    locOut += "\r\n";
  }
  return locOut;
}

bool ZAVP_BenchmarkGuiHandler::WriteResults()
{
  // Stays 0*0 in the report when there is neither a service entry nor a renderer.
  int locWidth = 0, locHeight = 0;
  if (ourServices.myScreenSize)
    ourServices.myScreenSize(locWidth, locHeight);
  else if (KR_Render* locRender = KR_Render::GetInstance())
  {
    locWidth = locRender->GetSettings().myWidth;
    locHeight = locRender->GetSettings().myHeight;
  }
  int locDetail = 0;
  if (ourServices.myDetailLevel)
    locDetail = ourServices.myDetailLevel();
  else if (SYCO_GameOptions* locOptions = ZAVP_MenuLink::Get().GetGameOptions())
    locDetail = locOptions->GetDetailClass();
  const KC_String locText =
    FormatResults(locWidth, locHeight, locDetail, myAverage, myMinimum, myMaximum, myFrameTimes, myRates);

  if (ourOutputFolder.GetLength())
  {
    myOutputPath = ourOutputFolder;
    myOutputPath += "/";
  }
  else if (!KC_SystemPaths::GetUserDocumentsPath(myOutputPath, ""))
  {
    KC_ERROR("ZAVP_BenchmarkGuiHandler: no user documents folder for fpsdata.txt");
    ShowSaveFailure();
    return false;
  }
  else if (myOutputPath.GetLength() && myOutputPath.GetString()[myOutputPath.GetLength() - 1] != '/')
    myOutputPath += "/";
  myOutputPath += "fpsdata.txt";

  // Binary mode, so the CR LF line ends reach the file exactly as formatted.
  FILE* locFile = fopen(myOutputPath.GetString(), "wb");
  if (!locFile)
  {
    KC_ERROR("ZAVP_BenchmarkGuiHandler: could not open %s for writing", myOutputPath.GetString());
    ShowSaveFailure();
    return false;
  }
  const size_t locLength = size_t(locText.GetLength());
  const bool locWritten = fwrite(locText.GetString(), 1, locLength, locFile) == locLength;
  // Buffered data may be written only on closing, so a full disk can show up here first. The file
  // is closed before either result is tested, so it does not stay open after a failed write.
  const bool locClosed = fclose(locFile) == 0;
  if (!locWritten || !locClosed)
  {
    KC_ERROR("ZAVP_BenchmarkGuiHandler: could not write %s", myOutputPath.GetString());
    ShowSaveFailure();
    return false;
  }
  KC_DEBUG("Benchmark results written to %s", myOutputPath.GetString());
  return true;
}

void ZAVP_BenchmarkGuiHandler::ShowSaveFailure()
{
  // Without a UI handler the log entry made by WriteResults() is the only sign of the failure.
  if (!ZAVP_Root::ourUIHandler)
    return;
  KC_Str<KC_LocChar> locText;
  locText = "Could not write fpsdata.txt";
  ZAVP_Root::ourUIHandler->PostScreenMessage(locText.GetString(), 1, 10.0f);
}
