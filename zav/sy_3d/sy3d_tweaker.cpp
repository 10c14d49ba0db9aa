#include "sy3d_tweaker.h"

#include "kc_assert.h"
#include "kc_debug.h"
#include "sy3d_console.h"

#include <cstdio>
#include <cstring>

SY3D_Tweaker* SY3D_Tweaker::ourInstance = nullptr;
bool SY3D_Tweaker::ourDisplayFlag = false;

namespace
{
  // The value bytes the tweaker snapshots per type code (strings: none).
  const int locValueBytes[KR_ConsoleVariable::NUM_TYPES] = {4, 2, 1, 4, 8, 12, 8, 1, 0};

  int locBytes(const KR_ConsoleVariable& aVariable)
  {
    return aVariable.myType >= 0 && aVariable.myType < KR_ConsoleVariable::NUM_TYPES ? locValueBytes[aVariable.myType]
                                                                                      : 0;
  }

  void locPattern(const char* anArgument, char (&aPattern)[256])
  {
    snprintf(aPattern, sizeof(aPattern), "%s", anArgument ? anArgument : "");
    for (char* locChar = aPattern; *locChar; ++locChar)
      if (*locChar == '#')
        *locChar = '*';
  }
}

SY3D_Tweaker::SY3D_Tweaker() : myEntries(256, 256, true), mySelected(-1)
{
}

void SY3D_Tweaker::Create()
{
  KC_ASSERT(ourInstance == nullptr);
  if (ourInstance)
    return;
  ourInstance = new SY3D_Tweaker();
  ourDisplayFlag = false;
  if (SY3D_Console::Exists())
  {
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
    for (int j = 0; j < myEntries.Count() && !locListed; ++j)
      locListed = myEntries[j].myVariable.myValue == locVariable->myValue &&
                  KC_StrCmpNoCase(myEntries[j].myVariable.myName, locVariable->myName) == 0;
    if (locListed)
      continue;
    Entry locEntry;
    locEntry.myVariable = *locVariable;
    locEntry.myX = locEntry.myY = locEntry.myWidth = locEntry.myHeight = -1.0f;
    memset(locEntry.myGrabValue, 0, sizeof(locEntry.myGrabValue));
    memset(locEntry.myStartValue, 0, sizeof(locEntry.myStartValue));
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

bool SY3D_Tweaker::IsChanged(const Entry& anEntry)
{
  const int locSize = locBytes(anEntry.myVariable);
  return locSize > 0 && memcmp(anEntry.myStartValue, anEntry.myVariable.myValue, size_t(locSize)) != 0;
}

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
  memcpy(locEntry.myVariable.myValue, locEntry.myStartValue, size_t(locBytes(locEntry.myVariable)));
}

bool SY3D_Tweaker::AddCommand(char* aBuffer)
{
  if (ourInstance)
    ourInstance->AddMatching(aBuffer);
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
  snprintf(locName, sizeof(locName), "%s", aBuffer);
  KC_String locReply;
  const bool locResult = ourInstance->DumpChanged(locName, &locReply);
  snprintf(aBuffer, KR_Console::BUFFER_SIZE, "%s", (const char*)locReply);
  return locResult;
}
