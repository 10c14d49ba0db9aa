// The visible and interactive side of the console: display states, the
// per-frame update (binds, cursor blink, typing, editing keys, tracked names),
// drawing over the 3D view, and tab completion of names and file names.
#include "kr_console.h"

#include "kc_assert.h"
#include "kc_stringutils.h"
#include "kf_file.h"
#include "ki_input.h"
#include "ki_inputdevice.h"
#include "ki_time.h"
#include "kr_consolefont.h"
#include "kr_render.h"
#include "kr_renderlock.h"

#include <cstring>

namespace
{
  // The codes passed to WasPressed and IsDown of the keyboard device.
  enum
  {
    KEY_ESCAPE = 1,
    KEY_HOME = 199,
    KEY_UP = 200,
    KEY_PAGEUP = 201,
    KEY_LEFT = 203,
    KEY_RIGHT = 205,
    KEY_END = 207,
    KEY_DOWN = 208,
    KEY_PAGEDOWN = 209,
  };
  // A held Left or Right key moves the cursor one character each time more than this has passed
  // since the last move.
  constexpr double locCursorRepeatSeconds = 0.15;
  // The top byte is the opacity: 0x9F here against 0xFF for the text colours below.
  constexpr uint32_t locBackgroundColor = 0x9F000000u;
  constexpr uint32_t locTrackedColor = 0xFFACB4C3u;
  constexpr uint32_t locEchoColor = 0xFF9F9F9Fu;
  constexpr uint32_t locInputColor = 0xFFE3CA9Eu;

  // One vertex of the background strip: 28 bytes.
  struct locScreenVertex
  {
    // Positions are screen pixels that are already transformed, which is why the strip sets myRhw
    // to 1.
    float myX, myY, myZ, myRhw;
    uint32_t myColor;
    float myU, myV;
  };
  // The size is also handed to the renderer as the vertex stride, so padding or a new field would
  // shift every vertex after the first.
  static_assert(sizeof(locScreenVertex) == 28, "the strip's vertices are 28 bytes");

  // Gives -1 when there is no blank, so callers add 1 to get the start of the last word, which is
  // then 0.
  int locLastBlank(const KC_String& aText)
  {
    return aText.ReverseFind(' ');
  }

  // The length test rejects a candidate shorter than the typed part. A count of 0 matches every
  // candidate, so Tab on an empty word offers them all.
  bool locStartsWithNoCase(const char* aText, const char* aStart, int aCount)
  {
    return KC_StrnCmpNoCase(aText, aStart, aCount) == 0 && int(strlen(aText)) >= aCount;
  }
}

// ---- States -------------------------------------------------------------------------------------

bool KR_Console::SetFont(const char* aTextureName, const char* aDescriptionName)
{
  // The old font is released before the new one loads, so a failed load leaves no font at all.
  // Draw then shows nothing, GetBaseHeight gives 0 and HandleChar takes no printable characters.
  if (myFont)
    myFont->Release();
  myFont = KR_ConsoleFont::Load(aTextureName, aDescriptionName);
  return myFont != nullptr;
}

void KR_Console::SetState(int aState)
{
  myState = aState;
  // Showing the console returns the view to the newest lines. CycleState leaves the scroll offset
  // as it was.
  if (aState != STATE_HIDDEN && myFont)
    myScrollOffset = 0;
}

void KR_Console::CycleState()
{
  myState = (myState + 1) % 3;
}

void KR_Console::SetPromptFormat(const char* aFormat)
{
  // The format is copied as plain text, so its percent signs survive for locFormatPrompt. A null
  // format becomes "%s", the bare input line.
  KC_SFormat(myPromptFormat, sizeof(myPromptFormat), "%s", aFormat ? aFormat : "%s");
}

void KR_Console::SetCursorBlink(bool anEnabledFlag, char aChar0, char aChar1, float anInterval)
{
  myCursorBlinkFlag = anEnabledFlag;
  // Switching the blink off keeps the characters and interval; Draw then puts a blank at the
  // cursor position.
  if (!anEnabledFlag)
    return;
  myCursorChars[0] = aChar0;
  myCursorChars[1] = aChar1;
  myBlinkInterval = anInterval;
  myCursorPhase = 0;
  myLastBlinkTime = 0.0f;
}

int KR_Console::GetBaseHeight() const
{
  KR_Render* locRender = KR_Render::GetInstance();
  if (!locRender || !myFont)
    return 0;
  const int H = locRender->GetSettings().myHeight;
  const int L = myFont->GetLineHeight();
  int locHeight = 0;
  switch (myState)
  {
    case STATE_STRIP: locHeight = H / 5; break;
    case STATE_HALF: locHeight = H / 2; break;
    case STATE_FULL: locHeight = H; break;
    default: return 0;
  }
  // Strip and half heights are rounded down to whole text lines plus one pixel. With a screen
  // height of 1080 and a line height of 16, the strip goes from 216 to 209 and the half from 540
  // to 529; the full state keeps 1080.
  if ((myState == STATE_STRIP || myState == STATE_HALF) && L > 0)
    locHeight = L * (locHeight / L) + 1;
  return locHeight;
}

void KR_Console::Scroll(int aDeltaLines)
{
  if (myState == STATE_HIDDEN || !KR_Render::GetInstance() || !myFont || myFont->GetLineHeight() <= 0)
    return;
  // The offset is 0 at the newest line and negative further back, never below the line count minus
  // the visible lines. With 100 lines and 33 visible it stays between -67 and 0; with fewer lines
  // than fit it stays at 0.
  const int locVisible = GetBaseHeight() / myFont->GetLineHeight();
  int locMinimum = myTextLines.Count() - locVisible;
  if (locMinimum < 0)
    locMinimum = 0;
  myScrollOffset += aDeltaLines;
  if (myScrollOffset < -locMinimum)
    myScrollOffset = -locMinimum;
  if (myScrollOffset > 0)
    myScrollOffset = 0;
}

// ---- Drawing --------------------------------------------------------------------------------------

namespace
{
  // The console's background strip, aHeight pixels down from the top;
  // false when the vertices find no room.
  bool locDrawBackground(KR_Render* aRender, int aHeight)
  {
    const float W = float(aRender->GetSettings().myWidth);
    // The corners run top left, top right, bottom left, bottom right, the order a triangle strip
    // needs to cover the rectangle with two triangles.
    const locScreenVertex locStrip[4] = {
      {0.0f, 0.0f, 0.5f, 1.0f, 0xFFFFFFFFu, 0.0f, 0.0f},
      {W, 0.0f, 0.5f, 1.0f, 0xFFFFFFFFu, 0.0f, 0.0f},
      {0.0f, float(aHeight), 0.5f, 1.0f, 0xFFFFFFFFu, 0.0f, 0.0f},
      {W, float(aHeight), 0.5f, 1.0f, 0xFFFFFFFFu, 0.0f, 0.0f},
    };
    aRender->BeginInternalDraw(true);
    int locStart = 0;
    if (!aRender->FillDynamicVertexBuffer(locStrip, 4, int(sizeof(locScreenVertex)), &locStart))
      return false;
    // The vertices are white; the dark tone is given to the surface here.
    aRender->SetSurface(nullptr, locBackgroundColor, -1.0f, -1);
    aRender->DrawDynamicVertexBuffer(KR_DRAWTYPES_TRIANGLESTRIP, 4);
    return true;
  }

  // One text line; a marked line (tracked or echoed) in its colour without
  // the marker.
  void locDrawTextLine(KR_ConsoleFont& aFont, int y, const KC_String& aLine)
  {
    const char locMarker = KR_ConsoleTextBuffer::GetMarker(aLine);
    if (!locMarker)
    {
      aFont.DrawText(0, y, aLine);
      return;
    }
    // The font object also draws the plain lines and the prompt, so its colour is put back after a
    // marked line.
    const uint32_t locOld = aFont.GetColor();
    aFont.SetColor(locMarker == KR_ConsoleTextBuffer::MARKER_TRACKED ? locTrackedColor : locEchoColor);
    aFont.DrawText(0, y, aLine.GetString() + 1);
    aFont.SetColor(locOld);
  }

  // The prompt line: the prompt format holds one "%s" for the input line;
  // any other conversion in it is shown as it stands.
  void locFormatPrompt(const char* aFormat, const KC_String& aShown, char (&aPromptOut)[512])
  {
    KC_SFormat(aPromptOut, sizeof(aPromptOut), "%s", "");
    // Text is joined around the first "%s" instead of using the format as a real one, so percent
    // signs in the format or the typed line are harmless. "> %s" with "ab" gives "> ab"; a format
    // without "%s" is shown alone, without the input. The result is cut to 511 characters.
    const char* locSlot = strstr(aFormat, "%s");
    if (locSlot)
    {
      KC_String locText(aFormat, int(locSlot - aFormat));
      locText += aShown;
      locText += locSlot + 2;
      KC_SFormat(aPromptOut, sizeof(aPromptOut), "%s", locText.GetString());
    }
    else
      KC_SFormat(aPromptOut, sizeof(aPromptOut), "%s", aFormat);
  }
}

void KR_Console::Draw()
{
  KR_Render* locRender = KR_Render::GetInstance();
  if (myState == STATE_HIDDEN || !myFont || !locRender)
    return;
  // The lock lives until the function returns and so covers the background, the text and the
  // prompt.
  KR_RenderLock locLock;
  const int L = myFont->GetLineHeight();
  if (L <= 0)
    return;
  const int locCount = myTextLines.Count();
  int h = GetBaseHeight();
  if (myState == STATE_STRIP)
  {
    // The strip shrinks to its text but keeps at least one line plus a pixel. With a line height
    // of 16 and room for 209 pixels, three lines give 48 and an empty console gives 17.
    const int locText = locCount * L < h ? locCount * L : h;
    h = locText > L + 1 ? locText : L + 1;
  }
  if (!locDrawBackground(locRender, h))
    return;

  int v = h / L;
  // The half and full states give up one row for the prompt: a height of 529 with 16-pixel lines
  // holds 33 rows, 32 of them for text.
  if (myState == STATE_HALF || myState == STATE_FULL)
    --v;
  if (v > locCount)
    v = locCount;
  if (v < 0)
    v = 0;
  int locFirst = locCount - v + myScrollOffset;
  if (locFirst > locCount - v)
    locFirst = locCount - v;
  if (locFirst < 0)
    locFirst = 0;
  // After the loop y is the row below the last text line, where the prompt goes. With few lines
  // the prompt therefore follows the text instead of sitting at the bottom edge.
  int y = 0;
  for (int i = locFirst; i < locFirst + v; ++i, y += L)
    locDrawTextLine(*myFont, y, myTextLines.GetLine(i));

  if (myState == STATE_HALF || myState == STATE_FULL)
  {
    // The cursor character is inserted between the text before and after myCursor, so it takes a
    // column of its own. The tail's start is limited to the line length to keep the pointer inside
    // the string.
    KC_String locShown(myInputLine.Left(myCursor));
    locShown += myCursorBlinkFlag ? myCursorChars[myCursorPhase & 1] : ' ';
    locShown += myInputLine.GetString() + (myCursor < myInputLine.GetLength() ? myCursor : myInputLine.GetLength());
    char locPrompt[512];
    locFormatPrompt(myPromptFormat, locShown, locPrompt);
    const uint32_t locOld = myFont->GetColor();
    myFont->SetColor(locInputColor);
    myFont->DrawText(0, y, locPrompt);
    myFont->SetColor(locOld);
  }
}

// ---- The frame's update ----------------------------------------------------------------------------------

void KR_Console::RemoveTrackedOutput(int aCount)
{
  // Removes lines from the newest end and stops at the first one without the tracked marker, so
  // ordinary output printed later is kept even when the count is too high. A count of -1 removes
  // nothing.
  for (int i = 0; i < aCount && myTextLines.NewestHasMarker(KR_ConsoleTextBuffer::MARKER_TRACKED); ++i)
    myTextLines.RemoveNewest();
}

void KR_Console::RunTrackedNames()
{
  // The count stays at -1 while the names run. Lines printed meanwhile are counted in
  // myTrackedLinesAdded, and the total becomes the number Update removes next frame.
  myTrackedLineCount = -1;
  myTrackedLinesAdded = 0;
  // Runs over a copy, because a tracked command may itself change the list of tracked names.
  KC_GrowingArray<KC_String> locNames(myTrackedNames);
  for (int i = 0; i < locNames.Count(); ++i)
    ExecCommand(locNames[i], false);
  myTrackedLineCount = myTrackedLinesAdded;
}

void KR_Console::Update()
{
  // Must come before anything that prints this frame: a new line on top of last frame's tracked
  // lines would stop their removal. It also runs when there is no keyboard.
  RemoveTrackedOutput(myTrackedLineCount);
  KI_Input* locInput = KI_Input::GetInstance();
  KI_InputDevice* locKeys = locInput ? locInput->GetDevice(KI_InputDevice::TYPE_KEYBOARD, 0) : nullptr;
  if (!locKeys)
    return;
  // Binds fire only while no input line is open; in the half and full states the same keys are
  // typing.
  if (myState == STATE_HIDDEN || myState == STATE_STRIP)
    FireBinds();
  if (myState == STATE_HIDDEN)
    return;
  if (myCursorBlinkFlag && KI_Time::ourCurrentTime - myLastBlinkTime >= myBlinkInterval)
  {
    myCursorPhase ^= 1;
    myLastBlinkTime = KI_Time::ourCurrentTime;
  }
  if (myState == STATE_HALF || myState == STATE_FULL)
  {
    // The cast through uint8_t keeps characters above 127 from reaching HandleChar as negative
    // numbers.
    const KC_Str<KC_LocChar, 0> locTyped(locInput->myTypedText);
    for (int i = 0; i < locTyped.GetLength(); ++i)
      HandleChar(int(uint8_t(locTyped[i])));
    HandleEditingKeys();
    // Checked after the typed characters, so Escape also discards what arrived in the same frame.
    if (locKeys->WasPressed(KEY_ESCAPE))
    {
      myInputLine.Clear();
      myCursor = 0;
    }
  }
  // Tracked names therefore run only in the strip and half states.
  if (myState == STATE_FULL)
    return;
  RunTrackedNames();
}

void KR_Console::BrowseHistory(int aStep)
{
  if (myHistory.Count() == 0)
    return;
  // The index wraps at both ends: with three entries, a step back from 0 gives 2 and a step on
  // from 2 gives 0. The entry is copied into the input line, so editing it leaves the history
  // unchanged.
  myHistoryIndex += aStep;
  if (myHistoryIndex < 0)
    myHistoryIndex = myHistory.Count() - 1;
  else if (myHistoryIndex >= myHistory.Count())
    myHistoryIndex = 0;
  myInputLine = myHistory[(unsigned int)myHistoryIndex];
  myCursor = myInputLine.GetLength();
}

void KR_Console::HandleEditingKeys()
{
  KI_InputDevice* locKeys = KI_Input::GetInstance()->GetDevice(KI_InputDevice::TYPE_KEYBOARD, 0);
  const bool locUp = locKeys->WasPressed(KEY_UP);
  const bool locDown = locKeys->WasPressed(KEY_DOWN);
  // The key groups are tried in order and the first that applies ends the function, so history
  // wins over paging and paging over cursor moves. A group with nothing to act on lets the next
  // one have its turn.
  if ((locUp || locDown) && myHistory.Count() > 0)
  {
    BrowseHistory(locUp ? -1 : 1);
    return;
  }
  const bool locPageUp = locKeys->WasPressed(KEY_PAGEUP);
  const bool locPageDown = locKeys->WasPressed(KEY_PAGEDOWN);
  if ((locPageUp || locPageDown) && myTextLines.Count() > 0)
  {
    Scroll(locPageUp ? -12 : 12);
    return;
  }
  const bool locLeft = locKeys->IsDown(KEY_LEFT);
  const bool locRight = locKeys->IsDown(KEY_RIGHT);
  if ((locLeft || locRight) && !myInputLine.IsEmpty())
  {
    const double locNow = KI_Time::ourRealCurrentTime;
    // A negative time means no move has been timed yet, so that first frame only starts the clock.
    // Later, a key pressed after a pause moves at once and then repeats: if the last move was at
    // 9.0, holding from 10.0 steps at 10.0 and again just after 10.15.
    if (myLastCursorMoveTime < 0.0)
      myLastCursorMoveTime = locNow;
    else if (locNow - myLastCursorMoveTime > locCursorRepeatSeconds)
    {
      if (locLeft && myCursor > 0)
        --myCursor;
      if (locRight && myCursor < myInputLine.GetLength())
        ++myCursor;
      myLastCursorMoveTime = locNow;
    }
    return;
  }
  if (locKeys->IsDown(KEY_HOME))
    myCursor = 0;
  else if (locKeys->IsDown(KEY_END))
    myCursor = myInputLine.GetLength();
}

// ---- Typing -------------------------------------------------------------------------------------------

void KR_Console::ResetTabState()
{
  // -1 makes the next Tab read the fragment afresh from the input line. Typing a character or
  // Backspace calls this; Tab itself does not, which keeps a cycle going.
  myTabFragmentLength = -1;
}

void KR_Console::HandleChar(int aCharacter)
{
  if (aCharacter == 13)
  {
    // Enter works on a trimmed copy, so a line of blanks runs nothing but is still cleared. The
    // echo is printed before the line runs, which puts it above the command's output, and its
    // leading marker makes Draw use the echo colour.
    KC_String locLine(myInputLine);
    locLine.TrimLeft();
    locLine.TrimRight();
    if (!locLine.IsEmpty())
    {
      if (myEchoFlag)
      {
        KC_String locEcho;
        locEcho += char(KR_ConsoleTextBuffer::MARKER_ECHO);
        locEcho += locLine;
        Print(locEcho);
      }
      ExecLine(locLine, true);
    }
    myInputLine.Clear();
    myCursor = 0;
    return;
  }
  if (aCharacter == 8)
  {
    if (myCursor > 0 && myCursor <= myInputLine.GetLength())
    {
      myInputLine.Erase(myCursor - 1, 1);
      --myCursor;
    }
    ResetTabState();
    return;
  }
  if (aCharacter == 9)
  {
    CompleteTabForInput();
    return;
  }
  // Enter, Backspace and Tab were handled above, so they need no glyph. Other characters are
  // dropped silently when the font cannot draw them or the line is full.
  if (!myFont || !myFont->HasGlyph(aCharacter) || myInputLine.GetLength() >= MAX_INPUT_LENGTH)
    return;
  // The tail is read from myCursor below, so the cursor must not lie beyond the end of the string.
  if (myCursor > myInputLine.GetLength())
    myCursor = myInputLine.GetLength();
  KC_String locNew(myInputLine.Left(myCursor));
  locNew += char(aCharacter);
  locNew += myInputLine.GetString() + myCursor;
  myInputLine = locNew;
  ++myCursor;
  ResetTabState();
}

// ---- Tab completion ----------------------------------------------------------------------------------------

bool KR_Console::CollectFileCandidates(const KC_String& aTypedText, KC_GrowingArray<KC_String>& anOut)
{
  // A file name is completed only after a command word and a blank. For "Exec cfg/au" the word is
  // "Exec", the fragment "cfg/au" and the directory "cfg", so each candidate starts with "cfg/"
  // and can replace the whole fragment.
  const int locFirstBlank = aTypedText.FindChar(' ', 1);
  if (locFirstBlank < 1)
    return false;
  const KC_String locWord = aTypedText.Left(locFirstBlank);
  const KR_ConsoleCommand* locCommand = FindCommand(locWord);
  if (!locCommand || !locCommand->myFileArgumentFlag)
    return false;
  const KC_String locFragment = aTypedText.Mid(locLastBlank(aTypedText) + 1);
  const int locSlash = locFragment.ReverseFind('/');
  const KC_String locDirectory = locSlash >= 0 ? locFragment.Left(locSlash) : KC_String();
  KF_File::DirList locList;
  KF_File::GetDir(locDirectory, locList);
  for (const KF_File::DirList::Entry* locEntry = locList.GetFirst(); locEntry; locEntry = locEntry->myNext)
  {
    KC_String locCandidate;
    if (!locDirectory.IsEmpty())
    {
      locCandidate = locDirectory;
      locCandidate += "/";
    }
    locCandidate += locEntry->myName;
    // Without a filter every entry is offered. With one, folders still are, so that the user can
    // descend into them.
    bool locOffered = !locCommand->myFilter || locEntry->myIsDirectory;
    if (!locOffered)
    {
      const KC_String locExtension = KF_File::GetExtension(locCandidate);
      locOffered = KC_StrnCmpNoCase(locExtension, locCommand->myFilter, 100) == 0 || KF_File::IsDirectory(locCandidate);
    }
    if (locOffered)
      anOut.Add(locCandidate);
  }
  // True even when nothing was found, which keeps variable and command names out of a file
  // argument.
  return true;
}

void KR_Console::CompleteTabForInput()
{
  // While cycling, the input line already shows a completed name, so the candidates must come from
  // the part the user typed. For "Exec cf" the word starts at 5 with length 2, and the first 7
  // characters are used each time.
  const KC_String locTyped =
    myTabFragmentLength == -1 ? myInputLine : myInputLine.Left(myTabWordStart + myTabFragmentLength);
  KC_GrowingArray<KC_String> locCandidates(0, 64);
  const bool locFileMode = CollectFileCandidates(locTyped, locCandidates);
  if (!locFileMode)
  {
    // The order must stay the same from one Tab to the next, because CompleteTab remembers its
    // last candidate by index.
    for (int i = 0; i < myVariables.Count(); ++i)
      locCandidates.Add(myVariables[i].myName);
    for (int i = 0; i < myCommands.Count(); ++i)
      locCandidates.Add(myCommands[i].myName);
  }
  if (!CompleteTab(locCandidates) || !locFileMode)
    return;
  // A completed file name: the appended blank goes, and a folder gets "/".
  myInputLine.SetLength(myInputLine.GetLength() - 1);
  // This works only once the trailing blank is gone; otherwise the last blank would be that one
  // and the name would come out empty.
  const KC_String locCompleted = myInputLine.Mid(locLastBlank(myInputLine) + 1);
  myInputLine += KF_File::IsDirectory(locCompleted) ? "/" : " ";
  myCursor = myInputLine.GetLength();
}

// Returns true only when one whole candidate was put into the line with a blank after it, which
// CompleteTabForInput relies on when it removes that blank. The word completed is the last one in
// the line, wherever the cursor stands.
bool KR_Console::CompleteTab(const KC_GrowingArray<KC_String>& someCandidates)
{
  if (myTabMode == 0)
  {
    // Only the first Tab records the fragment; later ones reuse it, although the line has since
    // been replaced by a candidate.
    if (myTabFragmentLength == -1)
    {
      myTabWordStart = locLastBlank(myInputLine) + 1;
      myTabFragmentLength = myInputLine.GetLength() - myTabWordStart;
      myTabLastCandidate = -1;
    }
    const KC_String locFragment = myInputLine.Mid(myTabWordStart, myTabFragmentLength);
    // The first pass searches after the last candidate used, the second from the start, which
    // closes the cycle. For "t" with Toggle, Track and Uptime, successive Tabs give Toggle, Track
    // and Toggle again.
    for (int locPass = 0; locPass < 2; ++locPass)
    {
      for (int i = myTabLastCandidate + 1; i < someCandidates.Count(); ++i)
      {
        if (!locStartsWithNoCase(someCandidates[i], locFragment, myTabFragmentLength))
          continue;
        KC_String locLine(myInputLine.Left(myTabWordStart));
        locLine += someCandidates[i];
        locLine += " ";
        myInputLine = locLine;
        myCursor = myInputLine.GetLength();
        myTabLastCandidate = i;
        return true;
      }
      myTabLastCandidate = -1;
    }
    return false;
  }

  const int locWordStart = locLastBlank(myInputLine) + 1;
  const KC_String locWord = myInputLine.Mid(locWordStart);
  const int locWordLength = locWord.GetLength();
  int locMatches = 0;
  int locFirstMatch = -1;
  int locCommon = 0;
  for (int i = 0; i < someCandidates.Count(); ++i)
  {
    if (!locStartsWithNoCase(someCandidates[i], locWord, locWordLength))
      continue;
    if (locMatches == 0)
    {
      locFirstMatch = i;
      locCommon = someCandidates[i].GetLength();
    }
    else
    {
      // Shortens the common start with each further match, ignoring case. "Time.Current" and
      // "Time.RealCurrent" share "Time.", so the length drops from 12 to 5. The zero test ends the
      // loop when the newer candidate is the shorter one.
      int k = 0;
      while (k < locCommon && KC_ToLowerAscii(someCandidates[i][k]) == KC_ToLowerAscii(someCandidates[locFirstMatch][k]) &&
             someCandidates[i][k] != 0)
        ++k;
      locCommon = k;
    }
    ++locMatches;
  }
  if (locMatches == 0)
    return false;
  KC_String locLine(myInputLine.Left(locWordStart));
  if (locMatches == 1)
  {
    locLine += someCandidates[locFirstMatch];
    locLine += " ";
    myInputLine = locLine;
    myCursor = myInputLine.GetLength();
    return true;
  }
  // Printing waits for this second loop because only now is it known that there are several
  // matches.
  for (int i = 0; i < someCandidates.Count(); ++i)
  {
    if (locStartsWithNoCase(someCandidates[i], locWord, locWordLength))
      Print(someCandidates[i]);
  }
  Print("---");
  // The word grows to the common start, spelled as in the first match: "ti" becomes "Time.". No
  // blank is added and the result is false, since the name is still incomplete.
  locLine += someCandidates[locFirstMatch].Left(locCommon);
  myInputLine = locLine;
  myCursor = myInputLine.GetLength();
  return false;
}
