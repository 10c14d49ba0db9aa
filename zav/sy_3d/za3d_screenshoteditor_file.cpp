// The screenshot editor's state files: 27 lines per unit, one value a line,
// numbers in the C locale. The reader checks every line before it trusts it.
#include "za3d_screenshoteditor.h"

#include "kc_debug.h"
#include "kc_numbertext.h"
#include "kc_stringutils.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

namespace
{
  // The reader compares both markers with whole lines, so a blank before or after one makes it an
  // ordinary line.
  const char* const UNIT_BEGIN = "<UNIT>";
  const char* const UNIT_END = "</UNIT>";
  // Longer lines are not values of a state file.
  const size_t MAX_LINE = 64;

  // The text's lines, each without its line end ("\n" or "\r\n").
  class LineCursor
  {
  public:
    // myLine counts the lines handed out: 0 before the first call of Next, then the number, from
    // 1, of the line Next returned last. The error messages rely on that.
    LineCursor(const char* aText, size_t aLength) : myText(aText), myLength(aLength), myPos(0), myLine(0) {}
    bool AtEnd() const { return myPos >= myLength; }
    int GetLineNumber() const { return myLine; }
    // False at the end of the text.
    bool Next(std::string* aLineOut)
    {
      // A text that ends in a line end gives no empty line after it: the last call has already put
      // myPos at myLength.
      if (AtEnd())
        return false;
      const char* locStart = myText + myPos;
      // The search goes by length and needs no terminator. A zero byte stays in the line as a
      // character, and the value parsers have to turn it down.
      const void* locEnd = memchr(locStart, '\n', myLength - myPos);
      const size_t locCount = locEnd ? (size_t)((const char*)locEnd - locStart) : myLength - myPos;
      myPos += locCount + (locEnd ? 1 : 0);
      aLineOut->assign(locStart, locCount);
      if (!aLineOut->empty() && aLineOut->back() == '\r')
        aLineOut->pop_back();
      ++myLine;
      return true;
    }

  private:
    const char* myText;
    size_t myLength;
    size_t myPos;
    int myLine;
  };

  // strtoll stops at the first character it can't use, so "12x" leaves locEnd at the x and fails.
  // An embedded zero byte would look like a proper end, hence the search for one first. 3000000000
  // fits a long long without ERANGE and is refused by the int32 limits.
  bool locParseInt(const std::string& aLine, int32_t* aValueOut)
  {
    if (aLine.empty() || aLine.size() > MAX_LINE || aLine.find('\0') != std::string::npos)
      return false;
    char* locEnd = nullptr;
    errno = 0;
    const long long locValue = strtoll(aLine.c_str(), &locEnd, 10);
    if (locEnd == aLine.c_str() || *locEnd != '\0' || errno == ERANGE || locValue < INT32_MIN ||
        locValue > INT32_MAX)
      return false;
    *aValueOut = (int32_t)locValue;
    return true;
  }

  // [sign] digits [. digits] [e [sign] digits], finite.
  bool locParseFloat(const std::string& aLine, float* aValueOut)
  {
    if (aLine.empty() || aLine.size() > MAX_LINE)
      return false;
    return KC_ParseDecimalFloat(aLine.c_str(), aLine.size(), aValueOut);
  }

  // The order of lines 2 to 26.
  enum Kind { KIND_INT, KIND_FLOAT, KIND_FLAG, KIND_NAME_INT, KIND_NAME };
  // One value line: how it is written and checked, the name used in error messages, and where it
  // lies in the record. Writing and reading walk the same table, so the two can't disagree on the
  // order, but moving, adding or removing a row makes existing state files unreadable.
  struct Field
  {
    Kind myKind;
    const char* myLabel;
    size_t myOffset;
    int32_t myMin; // for ints: the smallest acceptable value
  };
  typedef ZA3D_ScreenshotEditor::UnitState U;
#define ZA3D_SS_FIELD(kind, member, lowest) {kind, #member, offsetof(U, member), lowest}
  // myStateName has two rows at one offset, first as a number and then as text. The last column
  // counts for KIND_INT rows only: bones may be -1, while the state and world indices start at 0.
  const Field FIELDS[] = {
    ZA3D_SS_FIELD(KIND_INT, myTypeId, INT32_MIN),
    {KIND_FLOAT, "myGroundNormal[0]", offsetof(U, myGroundNormal), 0},
    {KIND_FLOAT, "myGroundNormal[1]", offsetof(U, myGroundNormal) + sizeof(float), 0},
    {KIND_FLOAT, "myGroundNormal[2]", offsetof(U, myGroundNormal) + 2 * sizeof(float), 0},
    ZA3D_SS_FIELD(KIND_FLAG, myEditedFlag, 0),
    ZA3D_SS_FIELD(KIND_FLAG, mySelectedFlag, 0),
    ZA3D_SS_FIELD(KIND_FLOAT, myHeading, 0),
    ZA3D_SS_FIELD(KIND_FLOAT, myPitch, 0),
    ZA3D_SS_FIELD(KIND_INT, myRootBone, -1),
    ZA3D_SS_FIELD(KIND_FLOAT, myGroundOffset, 0),
    ZA3D_SS_FIELD(KIND_FLOAT, myX, 0),
    ZA3D_SS_FIELD(KIND_FLOAT, myY, 0),
    ZA3D_SS_FIELD(KIND_FLOAT, myZ, 0),
    ZA3D_SS_FIELD(KIND_NAME_INT, myStateName, 0),
    ZA3D_SS_FIELD(KIND_NAME, myStateName, 0),
    ZA3D_SS_FIELD(KIND_INT, myStateIndex, 0),
    ZA3D_SS_FIELD(KIND_INT, myTurretBone, -1),
    ZA3D_SS_FIELD(KIND_FLOAT, myTurretHeading, 0),
    ZA3D_SS_FIELD(KIND_FLOAT, myTurretPitch, 0),
    ZA3D_SS_FIELD(KIND_FLOAT, myTurretRoll, 0),
    ZA3D_SS_FIELD(KIND_INT, myBarrelBone, -1),
    ZA3D_SS_FIELD(KIND_FLOAT, myBarrelHeading, 0),
    ZA3D_SS_FIELD(KIND_FLOAT, myBarrelPitch, 0),
    ZA3D_SS_FIELD(KIND_FLOAT, myBarrelRoll, 0),
    ZA3D_SS_FIELD(KIND_INT, myWorldIndex, 0),
  };
#undef ZA3D_SS_FIELD
  // 25 rows and the two marker lines make 27.
  static_assert(sizeof(FIELDS) / sizeof(FIELDS[0]) + 2 == ZA3D_ScreenshotEditor::LINES_PER_UNIT,
                "a unit is its begin line, its values and its end line");

  void locAppend(KC_String& aText, const U& aRecord)
  {
    // The longest value is the largest negative float: a sign, 39 digits, a point and 6 decimals,
    // 47 characters. That fits here and also stays below MAX_LINE, so the reader accepts whatever
    // finite number is written.
    char locLine[96];
    aText += UNIT_BEGIN;
    aText += "\n";
    const char* locBase = reinterpret_cast<const char*>(&aRecord);
    for (const Field& f : FIELDS)
    {
      const char* p = locBase + f.myOffset;
      switch (f.myKind)
      {
        case KIND_INT: KC_SFormat(locLine, sizeof(locLine), "%d\n", *(const int32_t*)p); break;
        case KIND_FLOAT: KC_SFormat(locLine, sizeof(locLine), "%f\n", (double)*(const float*)p); break;
        case KIND_FLAG: KC_SFormat(locLine, sizeof(locLine), "%d\n", *(const bool*)p ? 1 : 0); break;
        case KIND_NAME_INT:
        {
          // The first four characters of the name are copied out as an integer, since reading a
          // char array through an int32_t pointer is not allowed. "WALK" gives 1263288663 on a
          // little-endian machine.
          int32_t locValue;
          memcpy(&locValue, p, sizeof(locValue));
          KC_SFormat(locLine, sizeof(locLine), "%d\n", locValue);
          break;
        }
        // The precision ends the text after four characters. An empty name becomes an empty line,
        // which the reader takes as an empty name again.
        case KIND_NAME: KC_SFormat(locLine, sizeof(locLine), "%.4s\n", p); break;
      }
      aText += locLine;
    }
    aText += UNIT_END;
    aText += "\n";
  }

  // One value line into the record; false when it is not such a value.
  bool locParseField(const Field& f, const std::string& aLine, U& aRecord)
  {
    // The cast pointers below are right only as long as each row's kind matches the type of the
    // member at its offset.
    char* p = reinterpret_cast<char*>(&aRecord) + f.myOffset;
    int32_t locInt = 0;
    switch (f.myKind)
    {
      case KIND_INT:
        if (!locParseInt(aLine, &locInt) || locInt < f.myMin)
          return false;
        *(int32_t*)p = locInt;
        return true;
      case KIND_FLOAT: return locParseFloat(aLine, (float*)p);
      case KIND_FLAG:
        if (!locParseInt(aLine, &locInt) || (locInt != 0 && locInt != 1))
          return false;
        *(bool*)p = locInt == 1;
        return true;
      case KIND_NAME_INT:
        // Read, then replaced by the text of the next line.
        return locParseInt(aLine, &locInt);
      case KIND_NAME:
        // Four printable characters at most.
        if (aLine.size() > 4)
          return false;
        for (char locChar : aLine)
          if ((unsigned char)locChar < 0x20 || locChar == 0x7F)
            return false;
        // All five bytes are cleared, so a name of four characters still has its terminator and a
        // shorter one has no remains behind it.
        memset(p, 0, 5);
        memcpy(p, aLine.data(), aLine.size());
        return true;
    }
    return false;
  }
}

// An empty list gives an empty text, which ParseStateFile reads back as no units and true.
KC_String ZA3D_ScreenshotEditor::FormatStateFile(const KC_GrowingArray<UnitState>& someUnits)
{
  KC_String locText;
  for (int i = 0; i < someUnits.Count(); ++i)
    locAppend(locText, someUnits[i]);
  return locText;
}

// Between steps locLine holds the line to look at next, and locHaveLine tells whether there is
// one. Each path through the loop either reads on or stops at a begin line, so a begin line is
// never skipped and the loop ends.
bool ZA3D_ScreenshotEditor::ParseStateFile(const char* aText, size_t aLength, KC_GrowingArray<UnitState>& someUnitsOut)
{
  // Cleared before the size check: a refused text leaves an empty list, not the caller's earlier
  // records.
  someUnitsOut.RemoveAll();
  if (aLength > MAX_STATE_FILE_BYTES)
  {
    KC_ERROR("Screenshot editor state file of %zu bytes, at most %d expected; nothing loaded", aLength,
             (int)MAX_STATE_FILE_BYTES);
    return false;
  }
  LineCursor c(aText ? aText : "", aText ? aLength : 0);
  bool locSound = true;
  std::string locLine;
  bool locHaveLine = c.Next(&locLine);
  while (locHaveLine)
  {
    // Lines outside a unit are reported one by one and skipped. They leave the result as it is; a
    // damaged unit or an exceeded limit makes it false.
    if (locLine != UNIT_BEGIN)
    {
      KC_ERROR("Trying to load invalid screenshot editor unit");
      locHaveLine = c.Next(&locLine);
      continue;
    }
    const int locFirstLine = c.GetLineNumber();
    // A new record for each unit: the run-time links, which no row covers, stay null, and nothing
    // of a dropped unit reaches the next.
    UnitState r;
    const char* locFault = nullptr;
    for (const Field& f : FIELDS)
    {
      locHaveLine = c.Next(&locLine);
      if (!locHaveLine)
        locFault = "the file ends inside it";
      else if (!locParseField(f, locLine, r))
        locFault = f.myLabel;
      if (locFault)
        break;
    }
    if (!locFault)
    {
      // The end line; a begin line in its place starts the next unit.
      locHaveLine = c.Next(&locLine);
      // The last unit may lack its end line: when the text stops right after its 25th value, the
      // record is complete and is kept.
      if (!locHaveLine || locLine == UNIT_END)
      {
        // Tested only when a further sound unit is complete: 512 units load with true, a 513th
        // returns false and the first 512 stay in the list.
        if (someUnitsOut.Count() >= MAX_STATE_UNITS)
        {
          KC_ERROR("Screenshot editor state file: more than %d units; the rest is not loaded", (int)MAX_STATE_UNITS);
          return false;
        }
        someUnitsOut.Add(r);
        locHaveLine = locHaveLine && c.Next(&locLine);
        continue;
      }
      locFault = "its end line";
    }
    KC_ERROR("Screenshot editor state file: the unit at line %d is damaged (%s at line %d); unit not loaded",
             locFirstLine, locFault, c.GetLineNumber());
    locSound = false;
    // Resume at the next begin line, which may be the line that broke this unit.
    while (locHaveLine && locLine != UNIT_BEGIN)
      locHaveLine = c.Next(&locLine);
  }
  return locSound;
}
