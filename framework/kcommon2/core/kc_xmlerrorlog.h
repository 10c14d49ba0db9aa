// The XML error log beside the error file: one <error> record per reported
// error, written over the closing tags and closed again each time, so that the
// file is well-formed after every error and a crash loses nothing. With the
// runs flag, each run of the program appends a <run> element to the file.
#pragma once

#include "kt_mutex.h"

#include <cstdio>

class KC_XmlErrorLog
{
public:
  // Creates the file, or with aRunsFlag continues an existing one with a new
  // run. An existing file that does not end in the closing tag is kept as
  // "<name>.bad" and a new one is started. A file that cannot be opened
  // gives a log that writes nothing.
  KC_XmlErrorLog(const char* aFileName, bool aRunsFlag);
  ~KC_XmlErrorLog();

  bool IsOpen() const { return myFile != nullptr; }
  const char* GetFileName() const { return myFileName; }
  void Close();

  // One whole record: the message as the desc attribute, the code line, the
  // two "last opened" lines and the four recently accessed Zek members.
  void WriteError(const char* aMessage, const char* aCodeLine, const char* aLastZekLine, const char* aLastFileLine,
                  const char* const someMembers[4]);

  // The record in steps, for callers that build records of their own; the
  // caller holds the lock from BeginError to EndError.
  KT_Mutex& GetMutex() { return myMutex; }
  void BeginError(const char* aMessage);
  // "\n\t<name>" or "\n\t<name d="value">".
  void BeginElement(const char* aName, const char* aValue = nullptr);
  void Text(const char* aText);
  void EndElement(const char* aName);
  void EndError();

  // Writes aText with the five XML characters as entities, control
  // characters other than tab, line feed and carriage return as "?", and
  // bytes that do not form UTF-8 as "?".
  static void WriteEscaped(FILE* aFile, const char* aText);

private:
  void WriteRaw(const char* aText);
  void WriteClosing();

  char myFileName[256];
  FILE* myFile;
  bool myRunsFlag;
  long myTailOffset;  // where the closing tags begin
  KT_Mutex myMutex;
};
