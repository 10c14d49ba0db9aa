/*
 * Formats printf-style messages and sends them through Emit, which joins prefix and text and hands
 * the result first to KC_DEBUG and then to the publisher's subscribers. Log and Error drop a
 * message before formatting it when their switch is off. ParseError puts the parser's file and
 * line in front and goes on through Error.
 */
#include "velmlog.h"

#include "kc_debug.h"
#include "kc_stringutils.h"
#include "parsetool.h"

#include <atomic>
#include <cstdarg>

namespace
{
  // Atomic, so that one thread can turn a switch while another is logging.
  std::atomic<bool> locLogLines(false);
  std::atomic<bool> locErrorLines(true);
}

VelmLog::Publisher& VelmLog::GetPublisher()
{
  static Publisher ourPublisher;
  return ourPublisher;
}

void VelmLog::SetLogLines(bool anOnFlag)
{
  locLogLines.store(anOnFlag);
}

void VelmLog::SetErrorLines(bool anOnFlag)
{
  locErrorLines.store(anOnFlag);
}

bool VelmLog::GetLogLines()
{
  return locLogLines.load();
}

bool VelmLog::GetErrorLines()
{
  return locErrorLines.load();
}

void VelmLog::Emit(int anEvent, const char* aPrefix, const char* aMessage)
{
  KC_String locText;
  locText.Format("%s %s", aPrefix, aMessage);
  KC_DEBUG("%s", locText.GetString());
  GetPublisher().Post(anEvent, locText);
}

void VelmLog::Log(const char* aFormat, ...)
{
  if (!locLogLines.load())
    return;
  char locMessage[BUFFER_SIZE];
  va_list locArgs;
  va_start(locArgs, aFormat);
  // A failed format leaves an empty message, which still goes out behind its prefix.
  if (KC_VFormat(locMessage, sizeof(locMessage), aFormat, locArgs) < 0)
    locMessage[0] = 0;
  va_end(locArgs);
  Emit(EVENT_LOG, "LOG:", locMessage);
}

void VelmLog::Error(const char* aFormat, ...)
{
  if (!locErrorLines.load())
    return;
  char locMessage[BUFFER_SIZE];
  va_list locArgs;
  va_start(locArgs, aFormat);
  if (KC_VFormat(locMessage, sizeof(locMessage), aFormat, locArgs) < 0)
    locMessage[0] = 0;
  va_end(locArgs);
  Emit(EVENT_ERROR, "ERROR:", locMessage);
}

void VelmLog::ParseError(const ParseTool& aParser, const char* aFormat, ...)
{
  if (!locErrorLines.load())
    return;
  char locMessage[BUFFER_SIZE];
  va_list locArgs;
  va_start(locArgs, aFormat);
  if (KC_VFormat(locMessage, sizeof(locMessage), aFormat, locArgs) < 0)
    locMessage[0] = 0;
  va_end(locArgs);
  // Error formats into a buffer of the same size, so the file name and line number take room from
  // the message.
  Error("(%s, line %d) %s", aParser.GetFileName(), aParser.GetLineNumber(), locMessage);
}
