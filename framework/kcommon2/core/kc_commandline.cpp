/*
 * Keeps one process-wide command line and answers queries about its options. Create copies the
 * text in lower case, Parse steps over the program path, ParseFrom cuts the rest into names and
 * values, and AddRecord stores each as an Option with its own heap strings. The static queries go
 * through ourInstance and find nothing while it is null, so they may be called before Create or
 * after Destroy. Option strings they hand out belong to the instance and die with it.
 */
#include "kc_commandline.h"

#include "kc_debug.h"
#include "kc_stringutils.h"
#include "os_process.h"

#include <cstring>
#include <new>
#include <string>

KC_CommandLine* KC_CommandLine::ourInstance = nullptr;

KC_CommandLine::KC_CommandLine() : myOptions(2, 2)
{
  myText[0] = 0;
}

KC_CommandLine::~KC_CommandLine()
{
  for (int i = 0; i < myOptions.Count(); ++i)
  {
    delete[] myOptions[i]->myName;
    delete[] myOptions[i]->myValue;
    delete myOptions[i];
  }
  myOptions.RemoveAll();
}

bool KC_CommandLine::Create(const char* aText)
{
  // A second Create keeps the existing instance and ignores its text; Destroy must run first to
  // replace it.
  if (ourInstance)
    return true;
  KC_CommandLine* locLine = new (std::nothrow) KC_CommandLine();
  if (!locLine)
  {
    KC_ERROR("Could not create the command line object");
    return false;
  }
  // Declared outside the block because aText may point into it until the copy below is done.
  std::string locProcessLine;
  if (!aText)
  {
    locProcessLine = OS_GetProcessCommandLine();
    aText = locProcessLine.c_str();
  }
  int locLength = 0;
  while (locLength < ourMaxTextLength && aText[locLength])
  {
    // Values are lowered along with names, so "-Map Foo" is stored as "map" and "foo". Lookups
    // compare exactly and must ask for the lower-case name.
    locLine->myText[locLength] = KC_ToLowerAscii(aText[locLength]);
    ++locLength;
  }
  locLine->myText[locLength] = 0;
  locLine->Parse();
  ourInstance = locLine;
  return true;
}

void KC_CommandLine::Destroy()
{
  delete ourInstance;
  ourInstance = nullptr;
}

KC_CommandLine* KC_CommandLine::GetInstance()
{
  return ourInstance;
}

void KC_CommandLine::Parse()
{
  // The program's own path comes first: up to its closing quote when it is
  // quoted, then to the next space. Options are read only after it, so
  // spaces and dashes inside the path never make options.
  int i = 0;
  while (myText[i] == ' ')
    ++i;
  if (myText[i] == '"')
  {
    ++i;
    while (myText[i] && myText[i] != '"')
      ++i;
    if (myText[i] == '"')
      ++i;
  }
  while (myText[i] && myText[i] != ' ')
    ++i;
  // Any dash after the path starts the options, even one inside a word: "run a-b" gives the option
  // "b".
  const char* locFirstDash = strchr(myText + i, '-');
  if (locFirstDash)
    ParseFrom(int(locFirstDash - myText));
}

// Walks the text once, closing a token at each unquoted space, closing quote or the terminator.
// The first token after a dash is the name, the next its value. For -a -b 5 -c "x y" the second
// dash stores "a" without a value, the space after 5 stores "b" with "5", and the closing quote
// stores "c" with "x y".
void KC_CommandLine::ParseFrom(int aStart)
{
  bool locQuoted = false;
  bool locInOption = false;   // between a dash and the end of its value
  bool locHaveName = false;
  bool locAfterQuote = false; // the last character closed a quoted token
  int locTokenStart = aStart;
  int locNameStart = 0;
  int locNameLength = 0;
  for (int i = aStart;; ++i)
  {
    const char locChar = myText[i];
    if (locChar == '"' && !locQuoted)
    {
      locQuoted = true;
      locTokenStart = i + 1;
      locAfterQuote = false;
      continue;
    }
    // An unquoted dash always starts a new option, so a negative or hyphenated value needs quotes:
    // -x -5 gives two options, "x" and "5", while -x "-5" gives one.
    if (locChar == '-' && !locQuoted)
    {
      if (locHaveName)
        AddRecord(myText + locNameStart, locNameLength, nullptr, 0);
      locHaveName = false;
      locInOption = true;
      locTokenStart = i + 1;
      locAfterQuote = false;
      continue;
    }
    const bool locClosing = locChar == '"' && locQuoted;
    // The terminator ends a token even inside an open quote, so an unclosed quoted value runs to
    // the end of the text.
    if (locChar == 0 || (locChar == ' ' && !locQuoted) || locClosing)
    {
      if (locClosing)
        locQuoted = false;
      // A closing quote has already ended its token. Without this step the space after a quoted
      // name would count as an empty value and the real value would be lost.
      if (locChar == ' ' && locAfterQuote)
      {
        // The separator after a closing quote.
        locTokenStart = i + 1;
        locAfterQuote = false;
        continue;
      }
      if (locInOption)
      {
        const int locTokenLength = i - locTokenStart;
        if (!locHaveName)
        {
          if (locTokenLength > 0)
          {
            locNameStart = locTokenStart;
            locNameLength = locTokenLength;
            locHaveName = true;
          }
          else
            locInOption = false; // a lone dash
          locTokenStart = i + 1;
          // No later character will close this option, so a name that ends the text is stored
          // here.
          if (locChar == 0 && locHaveName)
            AddRecord(myText + locNameStart, locNameLength, nullptr, 0);
        }
        else
        {
          AddRecord(myText + locNameStart, locNameLength, myText + locTokenStart, locTokenLength);
          locHaveName = false;
          locInOption = false;
        }
      }
      // Words outside an option (after an option's value) are not options.
      locAfterQuote = locClosing;
      if (locChar == 0)
        return;
      continue;
    }
    locAfterQuote = false;
  }
}

// Copies by length because the parser passes slices of myText that have no terminator of their
// own. A null aValue stays null and means "no value"; a zero-length one becomes an empty string.
void KC_CommandLine::AddRecord(const char* aName, int aNameLength, const char* aValue, int aValueLength)
{
  Option* locOption = new Option;
  locOption->myName = new char[size_t(aNameLength) + 1];
  memcpy(locOption->myName, aName, size_t(aNameLength));
  locOption->myName[aNameLength] = 0;
  locOption->myValue = nullptr;
  if (aValue)
  {
    locOption->myValue = new char[size_t(aValueLength) + 1];
    memcpy(locOption->myValue, aValue, size_t(aValueLength));
    locOption->myValue[aValueLength] = 0;
  }
  myOptions.Add(locOption);
}

// The first match wins. An option repeated in the text is stored each time and counted by
// GetOptionCount, but lookups by name see only the first.
KC_CommandLine::Option* KC_CommandLine::FindOption(const char* aName) const
{
  if (!aName)
    return nullptr;
  for (int i = 0; i < myOptions.Count(); ++i)
  {
    if (strcmp(myOptions[i]->myName, aName) == 0)
      return myOptions[i];
  }
  return nullptr;
}

bool KC_CommandLine::IsPresent(const char* aName)
{
  return ourInstance && ourInstance->FindOption(aName) != nullptr;
}

bool KC_CommandLine::GetStringValue(const char* aName, const char** aValueOut)
{
  if (!ourInstance)
    return false;
  const Option* locOption = ourInstance->FindOption(aName);
  // An option without a value fails here although IsPresent reports it; the caller's variable is
  // left untouched, so a default set beforehand survives.
  if (!locOption || !locOption->myValue)
    return false;
  *aValueOut = locOption->myValue;
  return true;
}

bool KC_CommandLine::GetStringValue(const char* aName, char** aValueOut)
{
  // The caller gets the option's own buffer, not a copy, so writing through it changes what later
  // queries return.
  const char* locValue = nullptr;
  if (!GetStringValue(aName, &locValue))
    return false;
  *aValueOut = const_cast<char*>(locValue);
  return true;
}

bool KC_CommandLine::GetIntValue(const char* aName, int* aValueOut)
{
  const char* locValue = nullptr;
  if (!GetStringValue(aName, &locValue))
    return false;
  *aValueOut = KC_AtoI(locValue);
  return true;
}

bool KC_CommandLine::GetFloatValue(const char* aName, float* aValueOut)
{
  const char* locValue = nullptr;
  if (!GetStringValue(aName, &locValue))
    return false;
  *aValueOut = float(KC_AtoF(locValue));
  return true;
}

// Adds an option after parsing; a name already present keeps its old value and gives false. The
// name is stored as given, not lowered, and the text from GetText does not change.
bool KC_CommandLine::AddOption(const char* aName, const char* aValue)
{
  if (!ourInstance || !aName)
    return false;
  if (ourInstance->FindOption(aName))
    return false;
  ourInstance->AddRecord(aName, KC_Strlen(aName), aValue, KC_Strlen(aValue));
  return true;
}

const char* KC_CommandLine::GetText()
{
  return ourInstance ? ourInstance->myText : "";
}

int KC_CommandLine::GetOptionCount()
{
  return ourInstance ? ourInstance->myOptions.Count() : 0;
}

const char* KC_CommandLine::GetOptionName(int anIndex)
{
  if (!ourInstance || anIndex < 0 || anIndex >= ourInstance->myOptions.Count())
    return nullptr;
  return ourInstance->myOptions[anIndex]->myName;
}

// Null means either a bad index or an option without a value; GetOptionName tells the two apart.
const char* KC_CommandLine::GetOptionValue(int anIndex)
{
  if (!ourInstance || anIndex < 0 || anIndex >= ourInstance->myOptions.Count())
    return nullptr;
  return ourInstance->myOptions[anIndex]->myValue;
}
