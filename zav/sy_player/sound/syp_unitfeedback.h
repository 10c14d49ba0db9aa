// The voice channel: at most one unpositioned voice line at a time, and the
// sets of files from which the headquarters' announcements draw one at
// random. A set does not own its channel. Lines stay silent while a
// cinematic runs or a scripted message is on screen.
#pragma once

#include "kc_string.h"

class KS2_Sound;
class Zek;

class SYP_UnitFeedback
{
public:
  // The sound category of the channel ("UNITFEEDBACK").
  static constexpr int APPLICATION_ID = 4;

  class Set
  {
  public:
    explicit Set(SYP_UnitFeedback* aChannel) : myChannel(aChannel) {}
    ~Set();
    Set(const Set&) = delete;
    Set& operator=(const Set&) = delete;

    // An empty list is a set of none (logged); fails only when the names
    // cannot be stored.
    bool Init(const Zek* aList);
    int GetCount() const { return myCount; }
    const char* GetFile(int anIndex) const { return anIndex >= 0 && anIndex < myCount ? myFiles[anIndex].c_str() : ""; }
    // Null for an empty set.
    const char* GetRandom() const;
    // True when nothing needed saying; false when the line could not start.
    bool PlayRandom();
    void Stop();

  private:
    SYP_UnitFeedback* myChannel;
    KC_String* myFiles = nullptr;
    int myCount = 0;
  };

  SYP_UnitFeedback() {}
  ~SYP_UnitFeedback();
  SYP_UnitFeedback(const SYP_UnitFeedback&) = delete;
  SYP_UnitFeedback& operator=(const SYP_UnitFeedback&) = delete;

  // Speaks the file unless a line plays and aForceFlag is off; true also when
  // nothing was to be spoken.
  bool Play(const char* aFileName, bool aForceFlag);
  void Stop();
  bool IsPlaying() const;
  KS2_Sound* GetSound() const { return mySound; }

  // A set of the list's files; null for a list without members.
  Set* CreateSet(const Zek* aList);

  // Whether a scripted message box shows a message (null: none does); the
  // message box handler sets it.
  static bool (*ourIsMessageShown)();

private:
  KS2_Sound* mySound = nullptr;
};
