/*
 * Stores a local date and time as six plain numbers and converts them to and from the C library's
 * tm structure. SetToNow fills the fields from the clock, GetText normalises a copy of them and
 * formats it, and the comparisons work on the raw fields. SetToNow and GetText share one lock,
 * because the library calls use static results.
 */
#include "kc_datetime.h"

#include <cstring>
#include <ctime>
#include <mutex>

namespace
{
  // The C library's local-time calls share static results; one lock keeps
  // two threads from reading each other's.
  std::mutex& locTimeMutex()
  {
    // Built on first use, so static constructors of other files can already use it.
    static std::mutex locMutex;
    return locMutex;
  }

  const uint32_t locUnset = 0xFFFFFFFFu;
  // Room for asctime's 24 characters, its newline and the terminator.
  char locText[26] = "";
}

KC_DateTime::KC_DateTime()
  : myYear(locUnset), myMonth(locUnset), myDay(locUnset), myHour(locUnset), myMinute(locUnset), mySecond(locUnset)
{
}

KC_DateTime::KC_DateTime(uint32_t aYear, uint32_t aMonth, uint32_t aDay)
{
  Set(aYear, aMonth, aDay, 0, 0, 0);
}

KC_DateTime::KC_DateTime(uint32_t aYear, uint32_t aMonth, uint32_t aDay, uint32_t anHour, uint32_t aMinute, uint32_t aSecond)
{
  Set(aYear, aMonth, aDay, anHour, aMinute, aSecond);
}

void KC_DateTime::Set(uint32_t aYear, uint32_t aMonth, uint32_t aDay, uint32_t anHour, uint32_t aMinute, uint32_t aSecond)
{
  myYear = aYear;
  myMonth = aMonth;
  myDay = aDay;
  myHour = anHour;
  myMinute = aMinute;
  mySecond = aSecond;
}

void KC_DateTime::SetToNow(bool aWithTime)
{
  std::time_t locNow = std::time(nullptr);
  std::lock_guard<std::mutex> locLock(locTimeMutex());
  const std::tm* locLocal = std::localtime(&locNow);
  // When the conversion fails the fields keep their old values.
  if (!locLocal)
    return;
  // tm counts years from 1900 and months from 0, so 108 and 0 become 2008 and 1. GetText undoes
  // both shifts.
  myYear = (uint32_t)(locLocal->tm_year + 1900);
  myMonth = (uint32_t)(locLocal->tm_mon + 1);
  myDay = (uint32_t)locLocal->tm_mday;
  myHour = aWithTime ? (uint32_t)locLocal->tm_hour : 0;
  myMinute = aWithTime ? (uint32_t)locLocal->tm_min : 0;
  mySecond = aWithTime ? (uint32_t)locLocal->tm_sec : 0;
}

const char* KC_DateTime::GetText() const
{
  std::tm locTime;
  memset(&locTime, 0, sizeof(locTime));
  locTime.tm_year = (int)myYear - 1900;
  locTime.tm_mon = (int)myMonth - 1;
  locTime.tm_mday = (int)myDay;
  locTime.tm_hour = (int)myHour;
  locTime.tm_min = (int)myMinute;
  locTime.tm_sec = (int)mySecond;
  // Whether daylight saving time is in force on that date is the library's
  // decision; declaring it in force would move winter times back an hour.
  locTime.tm_isdst = -1;

  std::lock_guard<std::mutex> locLock(locTimeMutex());
  // Normalises the copy and works out the weekday: 31 April becomes 1 May. The object's own fields
  // stay as they were.
  std::mktime(&locTime);
  const char* locFormatted = std::asctime(&locTime);
  if (!locFormatted)
  {
    // A year the library cannot print.
    locText[0] = '\0';
    return locText;
  }
  strncpy(locText, locFormatted, sizeof(locText) - 1);
  locText[sizeof(locText) - 1] = '\0';
  // Cuts off the newline that asctime puts after its 24 characters.
  locText[24] = '\0';
  return locText;
}

bool KC_DateTime::operator==(const KC_DateTime& anOther) const
{
  return myYear == anOther.myYear && myMonth == anOther.myMonth && myDay == anOther.myDay &&
         myHour == anOther.myHour && myMinute == anOther.myMinute && mySecond == anOther.mySecond;
}

// The first differing field, from year down to second, decides: 31 January 2008 is before 1
// February 2008 because month 1 is less than 2, whatever the days. An unset stamp holds the
// largest values and so sorts after real dates.
bool KC_DateTime::operator<(const KC_DateTime& anOther) const
{
  const uint32_t locMine[6] = {myYear, myMonth, myDay, myHour, myMinute, mySecond};
  const uint32_t locTheirs[6] = {anOther.myYear, anOther.myMonth, anOther.myDay, anOther.myHour, anOther.myMinute, anOther.mySecond};
  for (int i = 0; i < 6; ++i)
    if (locMine[i] != locTheirs[i])
      return locMine[i] < locTheirs[i];
  return false;
}
