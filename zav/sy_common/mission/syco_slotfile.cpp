/*
 * Parses a slot file in one forward pass: Create allocates the object, and Load walks the lines
 * through SkipTo, builds one Entry per AddNullObject line and files it under doors or objects by
 * its name. Lines that start with none of the expected words are passed over. When Load fails,
 * Create deletes the half-filled object, so a caller gets a complete result or null.
 */
#include "syco_slotfile.h"

#include "kc_stringutils.h"
#include "parsetool.h"

#include <cstring>
#include <new>

namespace
{
  // Reads lines until one whose first word is aWord; false at the end.
  bool SkipTo(ParseTool& aParser, const char* aWord, KC_String& anOutLine)
  {
    while (aParser.ReadLine(anOutLine))
      if (ParseTool::GetFirstWord(anOutLine) == aWord)
        return true;
    return false;
  }
}

SYCO_SlotFile::SYCO_SlotFile() : myObjects(8, 2, true), myDoors(2, 1, true) {}

SYCO_SlotFile::~SYCO_SlotFile()
{
  myObjects.Realloc(0);
  myDoors.Realloc(0);
}

SYCO_SlotFile* SYCO_SlotFile::Create(const char* aPath)
{
  SYCO_SlotFile* locFile = new (std::nothrow) SYCO_SlotFile();
  if (!locFile)
    return nullptr;
  if (!locFile->Load(aPath))
  {
    delete locFile;
    return nullptr;
  }
  return locFile;
}

bool SYCO_SlotFile::Load(const char* aPath)
{
  ParseTool locParser;
  if (!aPath || !locParser.Open(aPath))
    return false;
  KC_String locLine;
  // A file without an AddNullObject line is valid and gives two empty lists.
  if (!SkipTo(locParser, "AddNullObject", locLine))
    return true;
  for (;;)
  {
    // Taken now, because the search for the Key lines overwrites locLine.
    const KC_String locName = ParseTool::GetRemainder(locLine);
    Entry locEntry;
    locEntry.mySlotRepIndex = -1;
    for (int i = 0; i < 6; ++i)
    {
      if (!SkipTo(locParser, "Key", locLine))
        return false;
      locEntry.myValues[i] = (float)KC_AtoF(ParseTool::GetFirstWord(ParseTool::GetRemainder(locLine)));
    }
    if (KC_StrCmpNoCase(locName, "Door") == 0)
    {
      if (!myDoors.Add(locEntry))
        return false;
    }
    else
    {
      KC_String locNext;
      // Peeking leaves the line unread when it is not a SlotRepIndex line; it may be the next
      // AddNullObject, which SkipTo must still find.
      if (locParser.PeekLine(locNext) && ParseTool::GetFirstWord(locNext) == "SlotRepIndex")
      {
        locParser.ReadLine(locNext);
        locEntry.mySlotRepIndex = KC_AtoI(ParseTool::GetRemainder(locNext));
        if (locParser.ReadLine(locNext))
          locEntry.myText1 = ParseTool::GetRemainder(locNext);
        if (locParser.ReadLine(locNext))
          locEntry.myText2 = ParseTool::GetRemainder(locNext);
      }
      if (!myObjects.Add(locEntry))
        return false;
    }
    if (!SkipTo(locParser, "AddNullObject", locLine))
      return true;
  }
}
