#include "parsetool.h"

#include "kc_debug.h"

#include <cstring>

ParseTool::ParseTool() : myLineNumber(-1), myPos(0)
{
}

ParseTool::~ParseTool()
{
  Close();
}

bool ParseTool::Open(const char* aFileName)
{
  Close();
  if (!aFileName || !*aFileName || !myFile.Open(aFileName, KF_File::OPEN_READ))
  {
    KC_ERROR("ParseTool::Open(): Failed to open '%s'", aFileName ? aFileName : "");
    return false;
  }
  myFileName = aFileName;
  myLineNumber = -1;
  myPos = 0;
  return true;
}

void ParseTool::Close()
{
  if (myFile.IsOpen())
    myFile.Close();
  myFileName.Clear();
  myLineNumber = -1;
  myPos = 0;
}

bool ParseTool::IsEOF() const
{
  return !myFile.IsOpen() || myPos >= myFile.GetSize();
}

void ParseTool::CleanLine(const char* aLine, int aLength, KC_String& anOut)
{
  int locStart = 0;
  int locEnd = aLength;
  while (locStart < locEnd && (unsigned char)aLine[locStart] < '!')
    ++locStart;
  int locFirstQuote = -1;
  int locLastQuote = -1;
  for (int i = locStart; i < locEnd; ++i)
  {
    if (aLine[i] == '"')
    {
      if (locFirstQuote < 0)
        locFirstQuote = i;
      locLastQuote = i;
    }
  }
  for (int i = locStart; i + 1 < locEnd; ++i)
  {
    if (aLine[i] != '/' || aLine[i + 1] != '/')
      continue;
    if (locFirstQuote >= 0 && i > locFirstQuote && i < locLastQuote)
      continue;
    locEnd = i;
    break;
  }
  while (locEnd > locStart && (unsigned char)aLine[locEnd - 1] < '!')
    --locEnd;
  anOut = KC_String(aLine + locStart, locEnd - locStart);
}

bool ParseTool::ReadLine(KC_String& anOut)
{
  anOut.Clear();
  if (!myFile.IsOpen())
    return false;
  const char* locText = (const char*)myFile.GetBuffer();
  const uint32_t locSize = myFile.GetSize();
  while (locText && myPos < locSize)
  {
    const uint32_t locStart = myPos;
    const void* locLineFeed = memchr(locText + locStart, '\n', locSize - locStart);
    uint32_t locEnd = locLineFeed ? (uint32_t)((const char*)locLineFeed - locText) : locSize;
    myPos = locLineFeed ? locEnd + 1 : locSize;
    if (locEnd > locStart && locText[locEnd - 1] == '\r')
      --locEnd;
    CleanLine(locText + locStart, (int)(locEnd - locStart), anOut);
    if (anOut.IsEmpty())
      continue;
    ++myLineNumber;
    return true;
  }
  return false;
}

bool ParseTool::PeekLine(KC_String& anOut)
{
  const uint32_t locPos = myPos;
  const int locLineNumber = myLineNumber;
  const bool locResult = ReadLine(anOut);
  myPos = locPos;
  myLineNumber = locLineNumber;
  return locResult;
}

void ParseTool::SplitLine(const char* aLine, KC_String& aFirstWord, KC_String& aRest)
{
  const char* locLine = aLine ? aLine : "";
  const int locLength = (int)strlen(locLine);
  if (locLength > 0 && locLine[0] == '"' && locLine[locLength - 1] == '"')
  {
    aFirstWord = locLine;
    aRest.Clear();
    return;
  }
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
