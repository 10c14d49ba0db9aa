/*
 * Keeps a list of console variables, shows them as columns of text over the view and lets the
 * mouse change their values in place. AddMatching copies each matching variable's record into an
 * entry together with its value at that moment; the later comparison, reset and dump work from
 * that copy. Render lays the entries out and stores their rectangles, which the next Update tests
 * the cursor against. Update then picks, drags, resets or removes an entry, writing through the
 * record's value pointer straight into the live variable. The console commands reach the one
 * instance through a static pointer and do no list work while it is null.
 */
#include "sy3d_tweaker.h"

#include "kc_assert.h"
#include "kc_debug.h"
#include "kg_guidrawer.h"
#include "ki_input.h"
#include "ki_time.h"
#include "kr_render.h"
#include "kr_rendersettings.h"
#include "sy3d_console.h"

#include <cmath>
#include <cstdio>
#include <cstring>

SY3D_Tweaker* SY3D_Tweaker::ourInstance = nullptr;
bool SY3D_Tweaker::ourDisplayFlag = false;
SY3D_Tweaker::CursorLockHook SY3D_Tweaker::ourCursorLockHook = nullptr;

namespace
{
  // The value bytes the tweaker snapshots per type code (strings: none).
  const int locValueBytes[KR_ConsoleVariable::NUM_TYPES] = {4, 2, 1, 4, 8, 12, 8, 1, 0};

  // Gives the number of bytes to copy or compare for a variable, 0 for a type code outside the
  // table. The largest size is 12, so a value fits the 16-byte buffers of an entry; a larger type
  // would need larger buffers. The table is indexed by type code and must keep the order of the
  // codes.
  int locBytes(const KR_ConsoleVariable& aVariable)
  {
    return aVariable.myType >= 0 && aVariable.myType < KR_ConsoleVariable::NUM_TYPES ? locValueBytes[aVariable.myType]
                                                                                      : 0;
  }

  // Makes the wildcard pattern from a console argument: null becomes the empty pattern, text
  // beyond 255 characters is cut, and "Tweaker.#" becomes "Tweaker.*".
  void locPattern(const char* anArgument, char (&aPattern)[256])
  {
    snprintf(aPattern, sizeof(aPattern), "%s", anArgument ? anArgument : "");
    for (char* locChar = aPattern; *locChar; ++locChar)
      if (*locChar == '#')
        *locChar = '*';
  }
}

// A selection of -1 means none. The cursor starts at (1, 1), the lower right corner, which no
// entry covers because Render only places columns that end left of the screen's width.
SY3D_Tweaker::SY3D_Tweaker()
  : myEntries(256, 256, true), mySelected(-1), myLeftMargin(5.0f), myTopMargin(70.0f), myCursorX(1.0f),
    myCursorY(1.0f), myMouseX(0.0f), myMouseY(0.0f), myListHeight(0.0f), myRowHeight(20.0f), myNameWidth(300.0f),
    myValueWidth(120.0f), myRowsPerColumn(0), myDragRemainder(0.0f), myFirstDragFrameFlag(true),
    myLockedCursorX(0), myLockedCursorY(0), myLastRemovalTime(0.0), myRemovalTimeSetFlag(false)
{
}

void SY3D_Tweaker::Create()
{
  KC_ASSERT(ourInstance == nullptr);
  // A second call keeps the existing instance and registers nothing again.
  if (ourInstance)
    return;
  ourInstance = new SY3D_Tweaker();
  ourDisplayFlag = false;
  if (SY3D_Console::Exists())
  {
    // Destroy leaves these names registered. That works because the handlers are static and test
    // ourInstance, and the display flag is a static member that outlives the instance.
    SY3D_Console::AddCommand("Tweaker.Add", &AddCommand, 0, nullptr);
    SY3D_Console::AddCommand("Tweaker.Remove", &RemoveCommand, 0, nullptr);
    SY3D_Console::AddBoolVariable("Tweaker.Display", &ourDisplayFlag, 3);
    SY3D_Console::AddCommand("Tweaker.DumpChanged", &DumpChangedCommand, 0, nullptr);
  }
}

void SY3D_Tweaker::Destroy()
{
  delete ourInstance;
  ourInstance = nullptr;
}

void SY3D_Tweaker::Clear()
{
  myEntries.RemoveAll();
  mySelected = -1;
}

// Adds the matching variables that are not yet listed and returns how many were added. The panel
// is switched on even when nothing matches; without a console nothing changes and the result is 0.
int SY3D_Tweaker::AddMatching(const char* aPattern)
{
  KR_Console* locConsole = SY3D_Console::GetConsole();
  if (!locConsole)
    return 0;
  char locPattern[256];
  ::locPattern(aPattern, locPattern);
  ourDisplayFlag = true;
  KC_GrowingArray<KC_String> locNames(16, 16);
  locConsole->ListVariables(locPattern, locNames);
  int locAdded = 0;
  for (int i = 0; i < locNames.Count(); ++i)
  {
    KR_ConsoleVariable* locVariable = locConsole->FindVariable(locNames[i]);
    if (!locVariable)
      continue;
    bool locListed = false;
    // An entry counts as the same only if both the name, ignoring case, and the value address
    // agree. A name that now points at other storage therefore gets a new entry.
    for (int j = 0; j < myEntries.Count() && !locListed; ++j)
      locListed = myEntries[j].myVariable.myValue == locVariable->myValue &&
                  KC_StrCmpNoCase(myEntries[j].myVariable.myName, locVariable->myName) == 0;
    if (locListed)
      continue;
    Entry locEntry;
    locEntry.myVariable = *locVariable;
    // No rectangle until Render places the entry; the negative width and height keep the cursor
    // test from hitting it.
    locEntry.myX = locEntry.myY = locEntry.myWidth = locEntry.myHeight = -1.0f;
    memset(locEntry.myGrabValue, 0, sizeof(locEntry.myGrabValue));
    memset(locEntry.myStartValue, 0, sizeof(locEntry.myStartValue));
    // The start value is the one at the time of adding, not the variable's default. For a type of
    // size 0 nothing is copied and the buffer stays zero.
    memcpy(locEntry.myStartValue, locVariable->myValue, size_t(locBytes(*locVariable)));
    if (myEntries.Add(locEntry))
      ++locAdded;
  }
  return locAdded;
}

void SY3D_Tweaker::RemoveMatching(const char* aPattern)
{
  char locPattern[256];
  ::locPattern(aPattern, locPattern);
  // Goes backwards so that a removal does not shift entries still to be tested. The selection
  // follows its entry: with 5 selected, removing 2 makes it 4, and removing 5 itself makes it -1.
  for (int i = myEntries.Count() - 1; i >= 0; --i)
    if (KC_WildcardMatch(myEntries[i].myVariable.myName, locPattern))
    {
      myEntries.RemoveAtIndex(i);
      if (mySelected == i)
        mySelected = -1;
      else if (mySelected > i)
        --mySelected;
    }
}

// Compares the bytes, not the numbers: a value dragged away and back to the same bits is
// unchanged, while a float going from 0.0 to -0.0 is changed. Types of size 0, such as strings,
// never count as changed, so they do not reach the dump.
bool SY3D_Tweaker::IsChanged(const Entry& anEntry)
{
  const int locSize = locBytes(anEntry.myVariable);
  return locSize > 0 && memcmp(anEntry.myStartValue, anEntry.myVariable.myValue, size_t(locSize)) != 0;
}

// Appends to the file, so repeated dumps follow one another, each under its own heading line. A
// failed write returns false with a reply, just as a failed open does. A null or empty name
// selects the default file.
bool SY3D_Tweaker::DumpChanged(const char* aFileName, KC_String* aReplyOut)
{
  const char* locName = aFileName && *aFileName ? aFileName : "default_console_dump.txt";
  SY3D_Console::Printf("Dumping changed variables to %s", locName);
  SY3D_Console::Printf("--");
  FILE* locFile = fopen(locName, "a");
  if (!locFile)
  {
    KC_ERROR("The changed variables could not be written: \"%s\" does not open for appending", locName);
    if (aReplyOut)
    {
      char locReply[300];
      snprintf(locReply, sizeof(locReply), "couldn't open %s", locName);
      *aReplyOut = locReply;
    }
    return false;
  }
  bool locWritten = fprintf(locFile, "-------------------[Dumping changed variables]-------------------\n") > 0;
  // Runs from the last added entry to the first.
  for (int i = myEntries.Count() - 1; i >= 0; --i)
  {
    if (!IsChanged(myEntries[i]))
      continue;
    KC_String locText;
    if (!myEntries[i].myVariable.GetText(locText))
      continue;
    char locLine[2400];
    snprintf(locLine, sizeof(locLine), "%-32s  %s", (const char*)myEntries[i].myVariable.myName, (const char*)locText);
    SY3D_Console::Printf("%s", locLine);
    // The write stands left of the && so that it is still tried after an earlier line has failed.
    // The fclose below is placed the same way, since the file must be closed whatever happened
    // before.
    locWritten = fprintf(locFile, "%s\n", locLine) > 0 && locWritten;
  }
  locWritten = fclose(locFile) == 0 && locWritten;
  if (!locWritten)
  {
    KC_ERROR("The changed variables could not all be written to \"%s\"", locName);
    if (aReplyOut)
      *aReplyOut = "couldn't write the dump";
    return false;
  }
  if (aReplyOut)
    *aReplyOut = "";
  return true;
}

void SY3D_Tweaker::GetAllVariables(KC_GrowingArray<KR_ConsoleVariable>& anOut) const
{
  for (int i = 0; i < myEntries.Count(); ++i)
    anOut.Add(myEntries[i].myVariable);
}

void SY3D_Tweaker::GetChangedVariables(KC_GrowingArray<KR_ConsoleVariable>& anOut) const
{
  for (int i = 0; i < myEntries.Count(); ++i)
    if (IsChanged(myEntries[i]))
      anOut.Add(myEntries[i].myVariable);
}

// Looks the name up with its exact case, unlike the patterns. The output is emptied first, so an
// unlisted name gives false and an empty text.
bool SY3D_Tweaker::GetValueText(const char* aName, KC_String& anOut) const
{
  anOut = "";
  for (int i = 0; i < myEntries.Count(); ++i)
    if (strcmp(myEntries[i].myVariable.myName, aName) == 0)
      return myEntries[i].myVariable.GetText(anOut);
  return false;
}

void SY3D_Tweaker::ResetEntry(int anIndex)
{
  if (anIndex < 0 || anIndex >= myEntries.Count())
    return;
  Entry& locEntry = myEntries[anIndex];
  // Goes back to the value from AddMatching, not to the one a drag began with; that one is in
  // myGrabValue.
  memcpy(locEntry.myVariable.myValue, locEntry.myStartValue, size_t(locBytes(locEntry.myVariable)));
}

bool SY3D_Tweaker::AddCommand(char* aBuffer)
{
  if (ourInstance)
    ourInstance->AddMatching(aBuffer);
  // The buffer carries the argument in and the reply out. It is emptied only after the pattern has
  // been used, so the command answers with nothing.
  aBuffer[0] = 0;
  return true;
}

bool SY3D_Tweaker::RemoveCommand(char* aBuffer)
{
  if (ourInstance)
    ourInstance->RemoveMatching(aBuffer);
  aBuffer[0] = 0;
  return true;
}

bool SY3D_Tweaker::DumpChangedCommand(char* aBuffer)
{
  if (!ourInstance)
    return false;
  char locName[256];
  // The name gets a buffer of its own because aBuffer is overwritten with the reply. An empty
  // argument leads to the default file name in DumpChanged.
  snprintf(locName, sizeof(locName), "%s", aBuffer);
  KC_String locReply;
  const bool locResult = ourInstance->DumpChanged(locName, &locReply);
  snprintf(aBuffer, KR_Console::BUFFER_SIZE, "%s", (const char*)locReply);
  return locResult;
}

// ---- Mouse and keyboard -------------------------------------------------------------------

namespace
{
  enum
  {
    KEY_BACKSPACE = 14,
    KEY_DELETE = 211,
  };

  // Moves an integer by a share of its own size, at least 35 units per full step, and carries the
  // fraction to the next frame so that slow drags still add up. Value 10 with step 0.25: the base
  // is 35, the step 8.75, the value becomes 18 and 0.75 is carried. The next frame has base 36 and
  // step 9 + 0.75, which gives 27.
  template <typename T> void locStepInteger(void* aValue, float aStep, float aMin, float aMax, float& aRemainder,
                                            bool aFirstFrameFlag)
  {
    T locValue;
    memcpy(&locValue, aValue, sizeof(T));
    const float locBase = fabsf(2.0f * float(locValue)) > 35.0f ? fabsf(2.0f * float(locValue)) : 35.0f;
    const float locStep = locBase * aStep + (aFirstFrameFlag ? 0.0f : aRemainder);
    const float locWhole = truncf(locStep);
    aRemainder = locStep - locWhole;
    // Adds and clamps in double, which holds every 32-bit integer exactly; a float sum would lose
    // the low digits of large values.
    double locNew = double(locValue) + double(locWhole);
    if (locNew < double(aMin))
      locNew = double(aMin);
    if (locNew > double(aMax))
      locNew = double(aMax);
    locValue = T(locNew);
    memcpy(aValue, &locValue, sizeof(T));
  }
}

void SY3D_Tweaker::ApplyDrag(Entry& anEntry, float anAmount)
{
  void* locValue = anEntry.myVariable.myValue;
  if (!locValue)
    return;
  switch (anEntry.myVariable.myType)
  {
    case KR_ConsoleVariable::TYPE_INT:
      // The upper limit is the largest float below 2 to the power 31, so the clamped value still
      // fits when it is cast back to int32_t.
      locStepInteger<int32_t>(locValue, anAmount, -2147483648.0f, 2147483520.0f, myDragRemainder,
                              myFirstDragFrameFlag);
      break;
    case KR_ConsoleVariable::TYPE_SHORT:
      locStepInteger<int16_t>(locValue, anAmount, -32768.0f, 32767.0f, myDragRemainder, myFirstDragFrameFlag);
      break;
    case KR_ConsoleVariable::TYPE_CHAR:
      locStepInteger<int8_t>(locValue, anAmount, -128.0f, 127.0f, myDragRemainder, myFirstDragFrameFlag);
      break;
    case KR_ConsoleVariable::TYPE_FLOAT:
    {
      float v;
      memcpy(&v, locValue, sizeof(v));
      // The step grows with the value, and the floor of 0.2 lets a value of 0 move at all. With v
      // = 2 and an amount of 0.25 the base is 10 and v becomes 4.5.
      const float locBase = fabsf(5.0f * v) > 0.2f ? fabsf(5.0f * v) : 0.2f;
      v += locBase * anAmount;
      memcpy(locValue, &v, sizeof(v));
      break;
    }
    case KR_ConsoleVariable::TYPE_BOOL:
      // Toggles once per drag; otherwise the value would flip in every frame the button is held.
      if (myFirstDragFrameFlag)
        *static_cast<bool*>(locValue) = !*static_cast<bool*>(locValue);
      break;
    default:
      break;
  }
}

// In Update: pick the entry under the cursor (the last hit in list
// order wins) and keep its value to put back; only while the left button
// was up (aWasDownFlag false).
void SY3D_Tweaker::PickEntry(float aCursorX, float aCursorY, bool aWasDownFlag)
{
  for (int i = 0; i < myEntries.Count(); ++i)
  {
    Entry& e = myEntries[i];
    const bool locInside =
      e.myX < aCursorX && aCursorX < e.myX + e.myWidth && e.myY < aCursorY && aCursorY < e.myY + e.myHeight;
    // While the button is up the entry under the cursor is selected anew in each frame, so the
    // grab value is the one from just before the drag. The strict comparisons keep entries with an
    // empty rectangle from being hit.
    if (!aWasDownFlag && locInside)
    {
      mySelected = i;
      memset(e.myGrabValue, 0, sizeof(e.myGrabValue));
      memcpy(e.myGrabValue, e.myVariable.myValue, size_t(locBytes(e.myVariable)));
    }
  }
}

// In Update: drag the selected value (finer with Ctrl, coarser with
// Shift); the cursor stays where the drag began.
void SY3D_Tweaker::DragSelected(const KI_InputDevice& aKeyboard, float aCursorX, float aCursorY)
{
  if (myFirstDragFrameFlag)
  {
    myLockedCursorX = int(aCursorX);
    myLockedCursorY = int(aCursorY);
  }
  if (ourCursorLockHook)
    ourCursorLockHook(myLockedCursorX, myLockedCursorY, myFirstDragFrameFlag);
  // Only the vertical mouse axis counts, and a negative movement raises the value. Ctrl and Shift
  // together multiply to 0.5.
  float locAmount = -myMouseY;
  if (aKeyboard.IsDown(KI_Input::KEY_CTRL))
    locAmount *= 0.05f;
  if (aKeyboard.IsDown(KI_Input::KEY_SHIFT))
    locAmount *= 10.0f;
  ApplyDrag(myEntries[mySelected], locAmount);
  // Cleared last, since the cursor lock, the carried fraction and the bool toggle above all depend
  // on it.
  myFirstDragFrameFlag = false;
}

// In Update: Backspace resets, Delete removes (at most one every 0.1
// seconds).
void SY3D_Tweaker::HandleEntryKeys(const KI_InputDevice& aKeyboard)
{
  if (mySelected >= 0 && aKeyboard.IsDown(KEY_BACKSPACE))
    ResetEntry(mySelected);
  if (mySelected < 0 || !aKeyboard.IsDown(KEY_DELETE))
    return;
  const double locNow = double(KI_Time::ourCurrentTime);
  // On the first use, or when the clock has gone backwards, the last removal is set one second
  // into the past so that this key press acts at once.
  if (!myRemovalTimeSetFlag || myLastRemovalTime > locNow)
  {
    myLastRemovalTime = locNow - 1.0;
    myRemovalTimeSetFlag = true;
  }
  if (locNow - myLastRemovalTime > 0.1)
  {
    myEntries.RemoveAtIndex(mySelected);
    // The index now belongs to the following entry, or to none, so the selection must go.
    mySelected = -1;
    myLastRemovalTime = locNow;
  }
}

void SY3D_Tweaker::Update()
{
  KI_Input* locInput = KI_Input::GetInstance();
  KR_Render* locRender = KR_Render::GetInstance();
  if (!locInput || !locRender || !ourDisplayFlag)
    return;
  KI_InputDevice* locKeyboard = locInput->GetDevice(KI_InputDevice::TYPE_KEYBOARD, 0);
  KI_InputDevice* locMouse = locInput->GetDevice(KI_InputDevice::TYPE_MOUSE, 0);
  if (!locKeyboard || !locMouse)
    return;
  const float locCursorX = float(locRender->GetSettings().myWidth) * myCursorX;
  const float locCursorY = float(locRender->GetSettings().myHeight) * myCursorY;
  myMouseX = locMouse->myNumAxes > 0 ? locMouse->myAxes[0].myValue : 0.0f;
  myMouseY = locMouse->myNumAxes > 1 ? locMouse->myAxes[1].myValue : 0.0f;

  // The buttons (A: left down last frame, B: left down now, R: right down now).
  bool A = false;
  bool B = false;
  bool R = false;
  if (locMouse->myNumAxes < 2 || locMouse->myNumButtons < 2)
    myFirstDragFrameFlag = true;
  else
  {
    A = locMouse->myButtons[0].myWasDown && !locMouse->myButtons[0].myIsBlocked;
    B = locMouse->IsDown(0);
    R = locMouse->IsDown(1);
    if (!B)
      myFirstDragFrameFlag = true;
  }
  // A selection outlives the frame only while the left button is held. On the frame of the press A
  // is still false, so the entry is picked then and the drag starts one frame later.
  if (!A)
    mySelected = -1;

  // A right click ends the drag and puts back the value it began with.
  if (R)
  {
    if (B && mySelected >= 0)
    {
      Entry& locEntry = myEntries[mySelected];
      memcpy(locEntry.myVariable.myValue, locEntry.myGrabValue, size_t(locBytes(locEntry.myVariable)));
    }
    mySelected = -1;
    // With the left button still held, A stays true on the next frame and nothing is picked, so
    // the drag cannot resume until the button has been released.
    return;
  }

  PickEntry(locCursorX, locCursorY, A);
  if (A && B && mySelected >= 0)
    DragSelected(*locKeyboard, locCursorX, locCursorY);
  HandleEntryKeys(*locKeyboard);
}

// ---- The panel ----------------------------------------------------------------------------

void SY3D_Tweaker::DrawShadowedText(float anX, float aY, const char* aText, const float (&aColor)[4]) const
{
  KG_GuiDrawer* locDrawer = KG_GuiDrawer::GetInstance();
  KR_Render* locRender = KR_Render::GetInstance();
  if (!locDrawer || !locRender || !aText || !aText[0])
    return;
  const float locW = float(locRender->GetSettings().myWidth);
  const float locH = float(locRender->GetSettings().myHeight);
  if (locW <= 0.0f || locH <= 0.0f)
    return;
  const float locShadow[4] = {0.01f, 0.01f, 0.01f, 0.99f};
  const float locOffset = 0.05f * myRowHeight;
  const float* const locColors[2] = {locShadow, aColor};
  const float locX[2] = {anX - locOffset, anX};
  const float locY[2] = {aY + locOffset, aY};
  // Draws the dark copy first, shifted left and down by 0.05 of a row height (1 pixel for rows of
  // 20), and then the text over it.
  for (int k = 0; k < 2; ++k)
  {
    const float* c = locColors[k];
    // Packs alpha, red, green and blue from the top byte down. The factor 255.9 maps 1.0 to 255
    // without spilling into the next byte; 0.8 gives 204.
    const uint32_t locPacked = (uint32_t(c[3] * 255.9f) << 24) | (uint32_t(c[0] * 255.9f) << 16) |
                               (uint32_t(c[1] * 255.9f) << 8) | uint32_t(c[2] * 255.9f);
    const float locRect[4] = {locX[k] / locW, locY[k] / locH, 1.0f, 1.0f};
    locDrawer->DrawNarrowText(0, locRect, aText, locPacked, false);
  }
}

void SY3D_Tweaker::Render()
{
  KC_ASSERT(ourInstance != nullptr);
  KR_Render* locRender = KR_Render::GetInstance();
  if (!ourDisplayFlag || !locRender)
    return;
  const float locW = float(locRender->GetSettings().myWidth);
  const float locH = float(locRender->GetSettings().myHeight);
  myRowHeight = 20.0f;
  myListHeight = 0.7f * locH;
  // The factor 0.05 is 1 / 20, the row height set above, and the two must change together. A
  // height of 1000 leaves 630 units below the top margin, hence 31 rows.
  myRowsPerColumn = int((myListHeight - myTopMargin) * 0.05f);
  // Entries that find no room below keep this empty rectangle, so Update cannot pick something
  // that is not on the screen.
  for (int i = 0; i < myEntries.Count(); ++i)
    myEntries[i].myX = myEntries[i].myY = myEntries[i].myWidth = myEntries[i].myHeight = 0.0f;
  const float locColumnWidth = myNameWidth + myValueWidth;
  int locNext = 0;
  // Columns are 420 wide with the default widths. At a screen width of 1280 they start at 5, 425
  // and 845; a fourth would end at 1685 and is left out with its entries.
  for (float x = myLeftMargin; x + locColumnWidth < locW && locNext < myEntries.Count(); x += locColumnWidth)
  {
    float y = myTopMargin;
    for (int r = 0; r < myRowsPerColumn && locNext < myEntries.Count(); ++r, ++locNext, y += myRowHeight)
    {
      Entry& e = myEntries[locNext];
      e.myX = x;
      e.myY = y;
      e.myWidth = locColumnWidth;
      e.myHeight = myRowHeight;
      const float locSame[4] = {0.8f, 0.8f, 0.8f, 1.0f};
      const float locChanged[4] = {0.9f, 0.6f, 0.6f, 1.0f};
      const float locSelected[4] = {1.0f, 1.0f, 1.0f, 1.0f};
      const float(&c)[4] = locNext == mySelected ? locSelected : (IsChanged(e) ? locChanged : locSame);
      char locText[1024];
      snprintf(locText, sizeof(locText), "%s", (const char*)e.myVariable.myName);
      DrawShadowedText(x, y, locText, c);
      KC_String locValue;
      if (e.myVariable.GetText(locValue))
      {
        snprintf(locText, sizeof(locText), "%s", (const char*)locValue);
        DrawShadowedText(x + myNameWidth, y, locText, c);
      }
    }
  }
}
