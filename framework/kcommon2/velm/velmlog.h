// The message channel of the data-definition code: "LOG:" and "ERROR:" lines
// that go out as debug lines and to the subscribers of one publisher. Each
// kind has a program-wide switch; the editor sets them at start-up (log lines
// only with the option "velmlog", error lines always).
#pragma once

#include "kc_publisher.h"
#include "kc_string.h"

class ParseTool;

class VelmLog
{
public:
  enum
  {
    EVENT_LOG = 0,
    EVENT_ERROR = 1,
    // Longer messages are cut to this many bytes minus one.
    BUFFER_SIZE = 1024,
  };

  typedef KC_Publisher<int, KC_String> Publisher;
  typedef KC_Subscriber<int, KC_String> Subscriber;

  // Only while log lines are on: "LOG: <message>", event 0.
  static void Log(const char* aFormat, ...) __attribute__((format(printf, 1, 2)));
  // Only while error lines are on: "ERROR: <message>", event 1.
  static void Error(const char* aFormat, ...) __attribute__((format(printf, 1, 2)));
  // An error that names the parser's file and line: "(%s, line %d) %s".
  static void ParseError(const ParseTool& aParser, const char* aFormat, ...) __attribute__((format(printf, 2, 3)));

  static Publisher& GetPublisher();

  // Log lines start off, error lines on.
  static void SetLogLines(bool anOnFlag);
  static void SetErrorLines(bool anOnFlag);
  static bool GetLogLines();
  static bool GetErrorLines();

private:
  static void Emit(int anEvent, const char* aPrefix, const char* aMessage);
};
