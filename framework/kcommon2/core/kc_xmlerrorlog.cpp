/*
 * Keeps an XML file complete between records by writing each new record over the closing tags and
 * then writing the tags again. myTailOffset links the steps: BeginError seeks to it, the element
 * calls append from there, and EndError moves it behind the record before it closes and commits
 * the file. WriteError runs that sequence under the mutex, while the step methods take no lock
 * themselves. When the file could not be opened, myFile is null and the writing calls do nothing.
 */
#include "kc_xmlerrorlog.h"

#include "os_paths.h"
#include "os_system.h"

#include <cstring>

namespace
{
  // Both closings end in these four bytes, so the constructor can recognise either kind of file by
  // them.
  const char* const locClosingPlain = "</e>";
  const char* const locClosingRuns = "</run></e>";

  // The length of the UTF-8 sequence at aText, 0 when it is not one.
  int locUtf8Length(const unsigned char* aText)
  {
    unsigned char locLead = aText[0];
    int locLength;
    unsigned int locCode;
    if (locLead < 0x80)
      return 1;
    // 0xC0 and 0xC1 could only start overlong forms, so the two-byte leads begin at 0xC2.
    if (locLead >= 0xC2 && locLead <= 0xDF)
    {
      locLength = 2;
      locCode = locLead & 0x1Fu;
    }
    else if (locLead >= 0xE0 && locLead <= 0xEF)
    {
      locLength = 3;
      locCode = locLead & 0x0Fu;
    }
    else if (locLead >= 0xF0 && locLead <= 0xF4)
    {
      locLength = 4;
      locCode = locLead & 0x07u;
    }
    else
      return 0;
    // A terminator inside a sequence fails the continuation test, so the loop never reads past the
    // end of the text. The bytes E2 82 AC build 0x2, 0x82 and then 0x20AC.
    for (int i = 1; i < locLength; ++i)
    {
      if ((aText[i] & 0xC0u) != 0x80u)
        return 0;
      locCode = (locCode << 6) | (aText[i] & 0x3Fu);
    }
    // Overlong forms, surrogates and code points beyond Unicode.
    if ((locLength == 3 && locCode < 0x800) || (locLength == 4 && locCode < 0x10000) || locCode > 0x10FFFF ||
        (locCode >= 0xD800 && locCode <= 0xDFFF) || locCode == 0xFFFE || locCode == 0xFFFF)
      return 0;
    return locLength;
  }
}

KC_XmlErrorLog::KC_XmlErrorLog(const char* aFileName, bool aRunsFlag)
  : myFile(nullptr), myRunsFlag(aRunsFlag), myTailOffset(0)
{
  snprintf(myFileName, sizeof(myFileName), "%s", aFileName ? aFileName : "");
  if (!myFileName[0])
    return;
  const std::string locPath = OS_NativePath(myFileName);
  char locStarted[32];
  OS_GetTimeTexts(locStarted, nullptr, nullptr);

  if (aRunsFlag)
  {
    // "r+b" opens an existing file without emptying it, and binary mode keeps offsets equal to
    // byte counts. A missing file falls through to the creation below.
    FILE* locExisting = fopen(locPath.c_str(), "r+b");
    if (locExisting)
    {
      // The new run replaces the final "</e>"; whitespace after it is allowed.
      char locTail[64];
      long locSize = 0;
      size_t locRead = 0;
      if (fseek(locExisting, 0, SEEK_END) == 0 && (locSize = ftell(locExisting)) >= 4)
      {
        // Only the last 64 bytes are examined. For a file of 1000 bytes ending in "</e>" and a
        // line feed, locFrom is 936, locEnd drops from 64 to 63, and the tail offset becomes 936 +
        // 63 - 4 = 995. The "</run>" of the previous run lies before that offset and stays.
        long locFrom = locSize > (long)sizeof(locTail) ? locSize - (long)sizeof(locTail) : 0;
        if (fseek(locExisting, locFrom, SEEK_SET) == 0)
          locRead = fread(locTail, 1, (size_t)(locSize - locFrom), locExisting);
        size_t locEnd = locRead;
        while (locEnd > 0 && (locTail[locEnd - 1] == '\n' || locTail[locEnd - 1] == '\r' ||
                              locTail[locEnd - 1] == ' ' || locTail[locEnd - 1] == '\t'))
          --locEnd;
        if (locEnd >= 4 && memcmp(locTail + locEnd - 4, locClosingPlain, 4) == 0)
        {
          myFile = locExisting;
          myTailOffset = locFrom + (long)locEnd - 4;
          if (fseek(myFile, myTailOffset, SEEK_SET) == 0)
          {
            fprintf(myFile, "<run started=\"%s\">\n", locStarted);
            myTailOffset = ftell(myFile);
            // Only whitespace followed the old closing tag, so whatever of it
            // the longer new text does not cover is still well-formed.
            WriteClosing();
            OS_CommitFile(myFile);
            return;
          }
          // The seek failed, so the handle is given up here and closed below, and the file is
          // treated like an unrecognised one.
          myFile = nullptr;
        }
      }
      fclose(locExisting);
      // Not a log this class wrote: kept aside, never overwritten.
      std::string locAside = locPath + ".bad";
      // The copy has to come before the "w+b" open below, which empties the file.
      OS_CopyFile(locPath.c_str(), locAside.c_str());
    }
  }

  myFile = fopen(locPath.c_str(), "w+b");
  if (!myFile)
    return;
  if (myRunsFlag)
    fprintf(myFile, "<e><run started=\"%s\">\n", locStarted);
  else
    fprintf(myFile, "<e started=\"%s\">\n", locStarted);
  // Taken before the closing tags are written, so that the first record replaces them.
  myTailOffset = ftell(myFile);
  WriteClosing();
  OS_CommitFile(myFile);
}

KC_XmlErrorLog::~KC_XmlErrorLog()
{
  Close();
}

void KC_XmlErrorLog::Close()
{
  KT_MutexLock locLock(myMutex);
  if (!myFile)
    return;
  // Clearing the pointer afterwards makes a second Close, such as the destructor's, harmless, and
  // later writes find no file.
  fclose(myFile);
  myFile = nullptr;
}

void KC_XmlErrorLog::WriteRaw(const char* aText)
{
  if (myFile && aText)
    fputs(aText, myFile);
}

void KC_XmlErrorLog::WriteClosing()
{
  WriteRaw(myRunsFlag ? locClosingRuns : locClosingPlain);
}

// Collects the output in a 1024-byte chunk to save writes. A piece has at most six bytes
// ("&quot;"), so flushing before a piece that would not fit keeps the chunk within bounds.
void KC_XmlErrorLog::WriteEscaped(FILE* aFile, const char* aText)
{
  if (!aFile || !aText)
    return;
  char locChunk[1024];
  size_t locUsed = 0;
  const unsigned char* locAt = (const unsigned char*)aText;
  while (*locAt)
  {
    const char* locEntity = nullptr;
    // Room for the longest UTF-8 sequence, four bytes, and the terminator that strlen needs below.
    char locSingle[5] = {0, 0, 0, 0, 0};
    switch (*locAt)
    {
      case '&': locEntity = "&amp;"; break;
      case '<': locEntity = "&lt;"; break;
      case '>': locEntity = "&gt;"; break;
      case '"': locEntity = "&quot;"; break;
      case '\'': locEntity = "&apos;"; break;
      default: break;
    }
    int locLength = 1;
    if (!locEntity)
    {
      if (*locAt < 0x20 && *locAt != '\t' && *locAt != '\n' && *locAt != '\r')
        locSingle[0] = '?';
      else
      {
        locLength = locUtf8Length(locAt);
        // Only the offending byte is replaced and skipped, so decoding resumes at the next one: C3
        // 28 becomes "?(".
        if (locLength == 0)
        {
          locSingle[0] = '?';
          locLength = 1;
        }
        else
          memcpy(locSingle, locAt, (size_t)locLength);
      }
      locEntity = locSingle;
    }
    size_t locEntityLength = strlen(locEntity);
    if (locUsed + locEntityLength > sizeof(locChunk))
    {
      fwrite(locChunk, 1, locUsed, aFile);
      locUsed = 0;
    }
    memcpy(locChunk + locUsed, locEntity, locEntityLength);
    locUsed += locEntityLength;
    // Advances by the bytes read, which differ from the bytes written: "&" is one byte in and five
    // out.
    locAt += locLength;
  }
  if (locUsed > 0)
    fwrite(locChunk, 1, locUsed, aFile);
}

void KC_XmlErrorLog::BeginError(const char* aMessage)
{
  if (!myFile)
    return;
  // The 14 bytes up to the opening quote already cover the longer closing, which has 10, so no
  // remains of the old tags can show up after the record.
  fseek(myFile, myTailOffset, SEEK_SET);
  WriteRaw("\n<error desc=\"");
  WriteEscaped(myFile, aMessage ? aMessage : "");
  WriteRaw("\">");
}

void KC_XmlErrorLog::BeginElement(const char* aName, const char* aValue)
{
  if (!myFile)
    return;
  // aName goes out unescaped and must therefore be a valid XML name; only the value is escaped. A
  // null value omits the attribute, an empty one writes d="".
  WriteRaw("\n\t<");
  WriteRaw(aName);
  if (aValue)
  {
    WriteRaw(" d=\"");
    WriteEscaped(myFile, aValue);
    WriteRaw("\"");
  }
  WriteRaw(">");
}

void KC_XmlErrorLog::Text(const char* aText)
{
  if (myFile)
    WriteEscaped(myFile, aText);
}

void KC_XmlErrorLog::EndElement(const char* aName)
{
  if (!myFile)
    return;
  WriteRaw("\n\t</");
  WriteRaw(aName);
  WriteRaw(">");
}

void KC_XmlErrorLog::EndError()
{
  if (!myFile)
    return;
  WriteRaw("\n</error>\n");
  // The offset must be taken after the record and before the closing tags, or the next record
  // would overwrite this one or land behind the root element.
  myTailOffset = ftell(myFile);
  WriteClosing();
  OS_CommitFile(myFile);
}

void KC_XmlErrorLog::WriteError(const char* aMessage, const char* aCodeLine, const char* aLastZekLine,
                                const char* aLastFileLine, const char* const someMembers[4])
{
  // Held for the whole record, because the steps share the file position and myTailOffset.
  KT_MutexLock locLock(myMutex);
  if (!myFile)
    return;
  BeginError(aMessage);
  BeginElement("codeline");
  Text(aCodeLine);
  EndElement("codeline");
  BeginElement("lastfiles");
  BeginElement("file");
  Text(aLastZekLine);
  EndElement("file");
  BeginElement("file");
  Text(aLastFileLine);
  EndElement("file");
  EndElement("lastfiles");
  BeginElement("zek");
  for (int i = 0; i < 4; ++i)
  {
    BeginElement("member");
    // A null array still gives four member elements, each without text; a null entry also writes
    // no text.
    Text(someMembers ? someMembers[i] : "");
    EndElement("member");
  }
  EndElement("zek");
  BeginElement("openfiles");
  EndElement("openfiles");
  EndError();
}
