// The program's command line, parsed once at start-up into option records that
// any code queries by name: a dash, the option name and an optional value,
// everything in lower case. The program's own path (quoted or not) is never
// read as options.
#pragma once

#include "kc_growingarray.h"

class KC_CommandLine
{
public:
  // Creates the singleton from aText, or from the process's command line when
  // aText is null (the program path comes first either way), keeping its
  // first 255 characters in lower case. True at once when it already exists.
  static bool Create(const char* aText = nullptr);
  static void Destroy();
  // Null until created: the debug output asks before the object exists.
  static KC_CommandLine* GetInstance();

  // The queries answer false (and leave their output alone) while the
  // singleton does not exist. Names are lower case and without the dash.
  static bool IsPresent(const char* aName);
  // The first record of this name: true with *aValueOut on its value when it
  // has one; false when it has none or there is no such record.
  static bool GetStringValue(const char* aName, const char** aValueOut);
  static bool GetStringValue(const char* aName, char** aValueOut);
  // The same, converted as atoi and atof do (C locale).
  static bool GetIntValue(const char* aName, int* aValueOut);
  static bool GetFloatValue(const char* aName, float* aValueOut);
  // Adds a record with copies of aName and aValue (which may be null), as
  // given; false, adding nothing, when a record of exactly this name exists.
  static bool AddOption(const char* aName, const char* aValue);

  // The kept, lower-cased command line; "" without the singleton.
  static const char* GetText();
  // The number of records; the name and value (null: none) of record anIndex.
  static int GetOptionCount();
  static const char* GetOptionName(int anIndex);
  static const char* GetOptionValue(int anIndex);

private:
  struct Option
  {
    char* myName;
    char* myValue;
  };

  KC_CommandLine();
  ~KC_CommandLine();
  KC_CommandLine(const KC_CommandLine&) = delete;
  KC_CommandLine& operator=(const KC_CommandLine&) = delete;

  void Parse();
  void ParseFrom(int aStart);
  Option* FindOption(const char* aName) const;
  void AddRecord(const char* aName, int aNameLength, const char* aValue, int aValueLength);

  static constexpr int ourMaxTextLength = 255;

  KC_GrowingArray<Option*> myOptions;
  char myText[ourMaxTextLength + 1];

  static KC_CommandLine* ourInstance;
};
