/*
 * Keeps the recent maps in a small array, newest at index 0, and carries it between the registry
 * and the File menu. Load fills the array and Save writes it back, while Add and Remove change
 * memory alone, so the caller has to follow them with Save and UpdateMenu. The entries below
 * myCount are the valid ones and have no gaps. An entry's index also fixes its menu command and
 * its number in the menu.
 */
#include "zavedrecentfiles.h"

#include "edc_registry.h"
#include "kc_assert.h"
#include "kc_debug.h"
#include "kc_misc.h"
#include "kc_staticstring.h"

#include <cstring>

const char* const ZavedRecentFiles::ourKeyName = "Recent File List";
const char* const ZavedRecentFiles::ourEmptyText = "Recent File";

namespace
{
  bool locIsSeparator(char aChar) { return aChar == '/' || aChar == '\\'; }
}

void ZavedRecentFiles::Load()
{
  // The count is reset before the key is looked for, so a missing key gives an empty list rather
  // than the previous one.
  myCount = 0;
  EDC_Registry locRegistry;
  locRegistry.SetRootKey(EDC_Registry::ROOT_CURRENT_USER);
  KC_StaticString<300> locKey("%s\\%s", myProfileKey.GetString(), ourKeyName);
  if (!locRegistry.KeyExists(locKey.GetString()) || !locRegistry.SetPath(locKey.GetString(), false))
    return;
  for (int i = 0; i < MAX_COUNT; ++i)
  {
    const KC_String locPath = locRegistry.ReadString(KC_StaticString<16>("File%d", i + 1).GetString(), "");
    if (locPath.IsEmpty())
      continue;
    bool locKnown = false;
    for (int j = 0; j < myCount && !locKnown; ++j)
      locKnown = KC_Misc::ComparePaths(myPaths[j], locPath);
    // Kept entries close up: if "File2" is empty, "File3" lands at index 1.
    if (!locKnown)
      myPaths[myCount++] = locPath;
  }
}

bool ZavedRecentFiles::Save() const
{
  EDC_Registry locRegistry;
  locRegistry.SetRootKey(EDC_Registry::ROOT_CURRENT_USER);
  KC_StaticString<300> locKey("%s\\%s", myProfileKey.GetString(), ourKeyName);
  // Old values are deleted first; otherwise a list shrunk from four to two would leave "File3" and
  // "File4" behind for the next Load.
  if (!locRegistry.SetPath(locKey.GetString(), true) || !locRegistry.DeleteAllValues(locKey.GetString()))
  {
    KC_ERROR("ZavedRecentFiles::Save(): the key %s could not be written", locKey.GetString());
    return false;
  }
  bool locWritten = true;
  int locStored = 0;
  for (int i = 0; i < myCount; ++i)
  {
    if (myPaths[i].GetLength() >= EDC_Registry::BUFFER_SIZE)
      continue;
    // Numbers are taken by stored paths alone, so leaving one out makes no gap. A failed write
    // does not stop the later ones, but it makes the result false.
    locWritten &= locRegistry.WriteString(KC_StaticString<16>("File%d", ++locStored).GetString(), myPaths[i]);
  }
  return locWritten;
}

void ZavedRecentFiles::Add(const char* aPath)
{
  if (!aPath || !aPath[0])
    return;
  // locFound is the slot given up: the first free one, the last one of a full list, or the place
  // of the same path. Adding c to a, b, c gives up slot 2 and yields c, a, b; adding e to a, b, c,
  // d gives up slot 3 and yields e, a, b, c.
  int locFound = myCount < MAX_COUNT ? myCount : MAX_COUNT - 1;
  for (int i = 0; i < myCount; ++i)
    if (KC_Misc::ComparePaths(myPaths[i], aPath))
    {
      locFound = i;
      break;
    }
  for (int i = locFound; i > 0; --i)
    myPaths[i] = myPaths[i - 1];
  myPaths[0] = aPath;
  // Equality means that a free slot was used; in a full list locFound is at most 3 while myCount
  // is 4.
  if (locFound == myCount)
    ++myCount;
}

void ZavedRecentFiles::Remove(int anIndex)
{
  if (anIndex < 0 || anIndex >= myCount)
    return;
  for (int i = anIndex; i + 1 < myCount; ++i)
    myPaths[i] = myPaths[i + 1];
  myPaths[--myCount] = "";
}

const KC_String& ZavedRecentFiles::GetPath(int anIndex) const
{
  KC_ASSERT(anIndex >= 0 && anIndex < myCount);
  return myPaths[anIndex];
}

int ZavedRecentFiles::GetIndex(int aCommand)
{
  return aCommand >= FIRST_COMMAND && aCommand < FIRST_COMMAND + MAX_COUNT ? aCommand - FIRST_COMMAND : -1;
}

KC_String ZavedRecentFiles::ShortenPath(const char* aPath, int aMaxLength)
{
  const KC_String locPath(aPath ? aPath : "");
  const int locLength = locPath.GetLength();
  if (locLength <= aMaxLength)
    return locPath;
  const char* s = locPath.GetString();
  // The file name, and the first folder kept in front.
  int locNameStart = locLength;
  while (locNameStart > 0 && !locIsSeparator(s[locNameStart - 1]))
    --locNameStart;
  int locHeadEnd = 0;
  if (locIsSeparator(s[0]))
    locHeadEnd = 1;
  else
  {
    while (locHeadEnd < locNameStart && !locIsSeparator(s[locHeadEnd]))
      ++locHeadEnd;
    if (locHeadEnd < locNameStart)
      ++locHeadEnd;
  }
  // The longest tail that starts at a separator and fits after "head...".
  int locTail = -1;
  // Tails grow as i falls, so the first one that is too long ends the search. For
  // "/home/user/projects/maps/castle/castle.velm" (43 characters) and a limit of 30, the separator
  // at 19 needs 1 + 3 + 24 = 28 and fits, while the one at 10 needs 37. The result is
  // "/.../maps/castle/castle.velm".
  for (int i = locNameStart - 1; i >= locHeadEnd; --i)
  {
    if (!locIsSeparator(s[i]))
      continue;
    if (locHeadEnd + 3 + (locLength - i) > aMaxLength)
      break;
    locTail = i;
  }
  // Also reached for a text without separators, which comes back whole even though it is longer
  // than aMaxLength.
  if (locTail < 0)
    return KC_String(s + locNameStart);
  KC_String locResult;
  for (int i = 0; i < locHeadEnd; ++i)
    locResult += s[i];
  locResult += "...";
  locResult += s + locTail;
  return locResult;
}

KC_String ZavedRecentFiles::GetMenuText(int anIndex) const
{
  const KC_String locShort = ShortenPath(GetPath(anIndex), MAX_DISPLAY_LENGTH);
  KC_String locText(KC_StaticString<8>("&%d ", anIndex + 1).GetString());
  for (const char* c = locShort.GetString(); *c; ++c)
  {
    // A single ampersand would mark a shortcut letter. Doubling comes after shortening, so the
    // length limit counts characters as displayed.
    if (*c == '&')
      locText += '&';
    locText += *c;
  }
  return locText;
}

void ZavedRecentFiles::UpdateMenu(UI_Window aFrame) const
{
  if (!aFrame)
    return;
  // The first item stays as the anchor for the insertions below; the others are removed so that
  // repeated updates do not add them twice.
  for (int i = 1; i < MAX_COUNT; ++i)
    UI_FrameRemoveMenuItem(aFrame, GetCommand(i));
  if (myCount == 0)
  {
    UI_FrameSetMenuItemText(aFrame, FIRST_COMMAND, ourEmptyText);
    UI_FrameEnableMenuItem(aFrame, FIRST_COMMAND, false);
    return;
  }
  UI_FrameSetMenuItemText(aFrame, FIRST_COMMAND, GetMenuText(0));
  UI_FrameEnableMenuItem(aFrame, FIRST_COMMAND, true);
  // Ascending order matters, since each item is inserted after the one before it.
  for (int i = 1; i < myCount; ++i)
    UI_FrameInsertMenuItemAfter(aFrame, GetCommand(i - 1), GetCommand(i), GetMenuText(i));
}
