/*
 * Reads a text file line by line, dropping blank lines and comments, and splits lines into a first
 * word and a rest. NextLine takes raw lines from a window of file bytes, cleans them and copies
 * the result into a buffer of its own; ReadLine and PeekLine build on it. The window is either the
 * file's whole memory image or a buffer that FillWindow refills as reading goes on. Positions are
 * offsets in the file, and the bytes from myMark on stay in the window so that a peek can step
 * back.
 */
#include "parsetool.h"

#include "kc_debug.h"

#include <cstring>
#include <new>

namespace
{
  // The cleaned part [aStart, anEnd) of a raw line: characters below '!' go
  // at both ends, and so does everything from a "//" that does not lie
  // between the first and the last double quote of the line.
  void locCleanBounds(const char* aLine, int aLength, int& aStart, int& anEnd)
  {
    int locStart = 0;
    int locEnd = aLength;
    // The cast matters: where char is signed, bytes from 0x80 up would be negative and be trimmed
    // like blanks.
    while (locStart < locEnd && (unsigned char)aLine[locStart] < '!')
      ++locStart;
    // The first and the last double quote, and each '/' from the start on.
    const char* locFirst = locStart < locEnd ? (const char*)memchr(aLine + locStart, '"', (size_t)(locEnd - locStart)) : nullptr;
    const int locFirstQuote = locFirst ? (int)(locFirst - aLine) : -1;
    const int locLastQuote = locFirst ? (int)((const char*)memrchr(aLine + locStart, '"', (size_t)(locEnd - locStart)) - aLine) : -1;
    for (int i = locStart; i + 1 < locEnd;)
    {
      const char* locSlash = (const char*)memchr(aLine + i, '/', (size_t)(locEnd - 1 - i));
      if (!locSlash)
        break;
      i = (int)(locSlash - aLine);
      // In Path "a//b" // note the quotes are at 5 and 10. The pair at 7 lies between them and
      // stays; the pair at 12 cuts the line, and the trimming below leaves Path "a//b". With a
      // single quote in the line nothing lies between, so a pair always cuts.
      if (aLine[i + 1] != '/' || (locFirstQuote >= 0 && i > locFirstQuote && i < locLastQuote))
      {
        ++i;
        continue;
      }
      locEnd = i;
      break;
    }
    while (locEnd > locStart && (unsigned char)aLine[locEnd - 1] < '!')
      --locEnd;
    aStart = locStart;
    anEnd = locEnd;
  }
}

ParseTool::ParseTool()
  : myLineNumber(-1), myPos(0), myWindow(nullptr), myWindowStart(0), myWindowLength(0), myOwnWindow(nullptr),
    myOwnWindowSize(0), myMark(0), myLine(nullptr), myLineSize(0)
{
}

ParseTool::~ParseTool()
{
  Close();
  ::operator delete(myOwnWindow);
  ::operator delete(myLine);
}

bool ParseTool::Open(const char* aFileName)
{
  Close();
  if (!aFileName || !*aFileName || !myFile.Open(aFileName, KF_File::OPEN_READ | KF_File::OPEN_STREAMING))
  {
    KC_ERROR("ParseTool::Open(): Failed to open '%s'", aFileName ? aFileName : "");
    return false;
  }
  myFileName = aFileName;
  myLineNumber = -1;
  myPos = 0;
  myMark = 0;
  myWindowStart = 0;
  if (myFile.GetBuffer())
  {
    // Archives and small files come as one memory image.
    myWindow = (const char*)myFile.GetBuffer();
    myWindowLength = myFile.GetSize();
  }
  else
  {
    // May still be null here; the first NextRawLine then finds nothing available and calls
    // FillWindow. A buffer left from an earlier file is used again.
    myWindow = myOwnWindow;
    myWindowLength = 0;
  }
  return true;
}

// Forgets the window, which may be the file's own memory, but keeps the two buffers for the next
// Open; the destructor frees them.
void ParseTool::Close()
{
  if (myFile.IsOpen())
    myFile.Close();
  myFileName.Clear();
  myLineNumber = -1;
  myPos = 0;
  myMark = 0;
  myWindow = nullptr;
  myWindowStart = 0;
  myWindowLength = 0;
}

// Tells only whether bytes are left. If those are blanks or comments NextLine still returns null,
// so loops should go by its result.
bool ParseTool::IsEOF() const
{
  return !myFile.IsOpen() || myPos >= myFile.GetSize();
}

bool ParseTool::FillWindow()
{
  if (myFile.GetBuffer() || !myFile.IsOpen())
    return false;
  const uint32_t locFileSize = myFile.GetSize();
  if (myWindowStart + myWindowLength >= locFileSize)
    return false;
  // Keep what lies from the mark on at the window's start.
  const uint32_t locKeep = myWindowStart + myWindowLength - myMark;
  if (myMark > myWindowStart && locKeep > 0)
    memmove(myOwnWindow, myOwnWindow + (myMark - myWindowStart), locKeep);
  // With 4096 bytes held from offset 0 and the mark at 4000, the last 96 move to the front and the
  // window now starts at 4000.
  myWindowStart = myMark;
  myWindowLength = locKeep;
  // Still full after the move means that everything held is needed from the mark on, so only a
  // larger buffer makes room. Comments and blank lines skipped within one NextLine call count
  // towards this too.
  if (myWindowLength == myOwnWindowSize)
  {
    const uint32_t locSize = myOwnWindowSize ? myOwnWindowSize * 2 : (uint32_t)WINDOW_SIZE;
    char* locWindow = (char*)::operator new(locSize, std::nothrow);
    if (!locWindow)
    {
      KC_ERROR("ParseTool: no memory for a line of '%s'", myFileName.GetString());
      return false;
    }
    if (myWindowLength)
      memcpy(locWindow, myOwnWindow, myWindowLength);
    ::operator delete(myOwnWindow);
    myOwnWindow = locWindow;
    myOwnWindowSize = locSize;
  }
  myWindow = myOwnWindow;
  // Goes in as the free room and comes back as the bytes read. Zero counts as a failure because
  // the file size promised more, and NextRawLine would otherwise loop for ever.
  uint32_t locCount = myOwnWindowSize - myWindowLength;
  // The file's own position is the window's end: reads go on from there.
  if (!myFile.ReadUpTo(myOwnWindow + myWindowLength, &locCount) || locCount == 0)
  {
    KC_ERROR("ParseTool: failed to read '%s'", myFileName.GetString());
    return false;
  }
  myWindowLength += locCount;
  return true;
}

bool ParseTool::NextRawLine(const char*& aText, uint32_t& aLength)
{
  const uint32_t locFileSize = myFile.GetSize();
  for (;;)
  {
    if (myPos >= locFileSize)
      return false;
    // Worked out anew on each pass, as FillWindow can move both the window's start and its buffer.
    // The text handed out points into the window and holds only until the next fill.
    const uint32_t locOffset = myPos - myWindowStart;
    const uint32_t locAvailable = myWindowLength > locOffset ? myWindowLength - locOffset : 0;
    const char* locStart = myWindow ? myWindow + locOffset : nullptr;
    const void* locLineFeed = locAvailable ? memchr(locStart, '\n', locAvailable) : nullptr;
    if (locLineFeed)
    {
      aText = locStart;
      aLength = (uint32_t)((const char*)locLineFeed - locStart);
      myPos += aLength + 1;
      return true;
    }
    if (myWindowStart + myWindowLength >= locFileSize)
    {
      // The last line, without a line feed.
      aText = locStart;
      aLength = locAvailable;
      myPos = locFileSize;
      return locAvailable > 0;
    }
    if (!FillWindow())
      return false;
  }
}

bool ParseTool::GrowLine(int aLength)
{
  // Strictly less, to leave room for the terminating zero: 255 characters fit a buffer of 256, 256
  // do not. The old text is not carried over, since NextLine overwrites it.
  if (aLength < myLineSize)
    return true;
  const int locSize = aLength + 1 > 256 ? aLength + 1 : 256;
  char* locLine = (char*)::operator new((size_t)locSize, std::nothrow);
  if (!locLine)
    return false;
  ::operator delete(myLine);
  myLine = locLine;
  myLineSize = locSize;
  return true;
}

void ParseTool::CleanLine(const char* aLine, int aLength, KC_String& anOut)
{
  int locStart = 0;
  int locEnd = aLength;
  locCleanBounds(aLine, aLength, locStart, locEnd);
  anOut = KC_String(aLine + locStart, locEnd - locStart);
}

// The caller may write into the returned line, but the next NextLine, ReadLine or PeekLine
// overwrites it. Null means the end, a closed file or a failed read or allocation.
char* ParseTool::NextLine()
{
  if (!myFile.IsOpen())
    return nullptr;
  myMark = myPos;
  const char* locText;
  uint32_t locLength;
  while (NextRawLine(locText, locLength))
  {
    if (locLength > 0 && locText[locLength - 1] == '\r')
      --locLength;
    int locStart = 0;
    int locEnd = (int)locLength;
    locCleanBounds(locText, (int)locLength, locStart, locEnd);
    if (locEnd <= locStart)
      continue;
    // A zero inside the line ends it, as it ends the line's text everywhere.
    const void* locZero = memchr(locText + locStart, 0, (size_t)(locEnd - locStart));
    if (locZero)
    {
      locEnd = (int)((const char*)locZero - locText);
      if (locEnd <= locStart)
        continue;
    }
    if (!GrowLine(locEnd - locStart))
      return nullptr;
    memcpy(myLine, locText + locStart, (size_t)(locEnd - locStart));
    myLine[locEnd - locStart] = 0;
    // Counts the lines returned, from 0, not those of the file: text after two blank lines still
    // gets number 0.
    ++myLineNumber;
    return myLine;
  }
  return nullptr;
}

bool ParseTool::ReadLine(KC_String& anOut)
{
  const char* locLine = NextLine();
  if (!locLine)
  {
    anOut.Clear();
    return false;
  }
  anOut = locLine;
  return true;
}

bool ParseTool::PeekLine(KC_String& anOut)
{
  const uint32_t locPos = myPos;
  const int locLineNumber = myLineNumber;
  const bool locResult = ReadLine(anOut);
  // Stepping back is enough without touching the file, because NextLine set its mark at this
  // position and the window still holds the bytes from there.
  myPos = locPos;
  myLineNumber = locLineNumber;
  return locResult;
}

void ParseTool::SplitLine(const char* aLine, KC_String& aFirstWord, KC_String& aRest)
{
  const char* locLine = aLine ? aLine : "";
  const int locLength = (int)strlen(locLine);
  // A line that starts and ends with a quote is one word, quotes included, even when it has blanks
  // inside.
  if (locLength > 0 && locLine[0] == '"' && locLine[locLength - 1] == '"')
  {
    aFirstWord = locLine;
    aRest.Clear();
    return;
  }
  // A tab separates only when the line has no space at all. Just one separator is dropped, so
  // further blanks stay at the front of the rest.
  const char* locCut = strchr(locLine, ' ');
  if (!locCut)
    locCut = strchr(locLine, '\t');
  if (!locCut)
  {
    aFirstWord = locLine;
    aRest.Clear();
    return;
  }
  aFirstWord = KC_String(locLine, (int)(locCut - locLine));
  aRest = locCut + 1;
}

KC_String ParseTool::GetFirstWord(const char* aLine)
{
  KC_String locFirst, locRest;
  SplitLine(aLine, locFirst, locRest);
  return locFirst;
}

KC_String ParseTool::GetRemainder(const char* aLine)
{
  KC_String locFirst, locRest;
  SplitLine(aLine, locFirst, locRest);
  return locRest;
}

// Splits by the rules of SplitLine without copying, so aLine must be writable and not null. In
// "speed 10" the space at 5 becomes a zero and aRest points at 6; without a rest it points at the
// line's terminating zero, never at null.
char* ParseTool::SplitInPlace(char* aLine, char*& aRest)
{
  const size_t locLength = strlen(aLine);
  if (locLength > 0 && aLine[0] == '"' && aLine[locLength - 1] == '"')
  {
    aRest = aLine + locLength;
    return aLine;
  }
  char* locCut = strchr(aLine, ' ');
  if (!locCut)
    locCut = strchr(aLine, '\t');
  if (!locCut)
  {
    aRest = aLine + locLength;
    return aLine;
  }
  *locCut = 0;
  aRest = locCut + 1;
  return aLine;
}
