// A calendar date and time of day in local time: the stamp of save games,
// with a "now" setter, a text form for display and an ordering for comparing
// stamps. The fields are not validated.
#pragma once

#include <cstdint>

class KC_DateTime
{
public:
  // The fields stay unset: every one holds 0xFFFFFFFF until assigned.
  KC_DateTime();
  KC_DateTime(uint32_t aYear, uint32_t aMonth, uint32_t aDay);
  KC_DateTime(uint32_t aYear, uint32_t aMonth, uint32_t aDay, uint32_t anHour, uint32_t aMinute, uint32_t aSecond);
  ~KC_DateTime() {}

  void Set(uint32_t aYear, uint32_t aMonth, uint32_t aDay, uint32_t anHour, uint32_t aMinute, uint32_t aSecond);
  // The current local date; the time of day too when aWithTime is set,
  // otherwise 00:00:00.
  void SetToNow(bool aWithTime);

  // The C library's 24-character form, "Tue Jan 15 12:00:00 2008", after
  // normalising the fields as a local time (the library decides whether
  // daylight saving time is in force). The text lives in one buffer of the
  // process that the next call overwrites; copy it before calling again.
  const char* GetText() const;

  bool operator==(const KC_DateTime& anOther) const;
  bool operator<(const KC_DateTime& anOther) const;
  bool operator>(const KC_DateTime& anOther) const { return !(*this == anOther) && !(*this < anOther); }
  bool operator<=(const KC_DateTime& anOther) const { return *this == anOther || *this < anOther; }
  bool operator>=(const KC_DateTime& anOther) const { return *this == anOther || *this > anOther; }

  uint32_t myYear;    // full year, e.g. 2008
  uint32_t myMonth;   // 1 to 12
  uint32_t myDay;     // 1 to 31
  uint32_t myHour;    // 0 to 23
  uint32_t myMinute;
  uint32_t mySecond;
};
