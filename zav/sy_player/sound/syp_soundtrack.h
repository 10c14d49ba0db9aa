// Music and ambience tracks: one stream at a time with a stack of the
// tracks a short, counted track interrupted, so that it hands back to them
// when it ends; and the multiplayer match music, which picks among tracks
// by percentage triggers as the balance of the match moves, one step per
// swap interval at most. "nomusic" or no sound engine: nothing plays and
// every call succeeds.
#pragma once

#include "kc_growingarray.h"
#include "kc_string.h"
#include "syco_persistent.h"

class KS2_Sound;
class Zek;

struct SoundTrackDefinition
{
  enum RevertState
  {
    REVERT_TO_SILENCE = 0,
    REVERT_TO_START = 1,
  };

  // A music-event record; false without one.
  bool Read(const Zek* aRecord);

  KC_String myFileName;
  int myStopFlag = 0;
  float myFadeTime = 0.0f;
  // 0 plays endlessly.
  int myNumLoops = 0;
  int myRevertState = REVERT_TO_START;
  int mySoundApplicationId = 2;
};

class SYP_SoundTrack
{
public:
  struct Track
  {
    KS2_Sound* mySound = nullptr;
    SoundTrackDefinition myDefinition;
  };

  SYP_SoundTrack();
  ~SYP_SoundTrack();
  SYP_SoundTrack(const SYP_SoundTrack&) = delete;
  SYP_SoundTrack& operator=(const SYP_SoundTrack&) = delete;

  bool SetTrack(const SoundTrackDefinition& aTrack);
  bool SetTrack(const char* aFileName, int anApplicationId, bool aForceFlag, bool aLoopForeverFlag, int aLoopCount,
                float aFadeTime);
  void Stop(float aFadeTime);
  void Reset();
  bool IsPlaying() const { return myCurrentTrack.mySound != nullptr; }
  void Update();

  const Track& GetCurrentTrack() const { return myCurrentTrack; }
  int GetNumStacked() const { return myTrackStack.Count(); }
  const Track& GetStacked(int anIndex) const { return myTrackStack[anIndex]; }
  float GetRevertTime() const { return myRevertTime; }

private:
  static bool IsMusicOff();
  // Fades the current sound out with stop (a stopped one is destroyed);
  // whether it was playing.
  bool FadeOutCurrent(float aFadeTime);
  void EmptyStack();
  void Revert();

  Track myCurrentTrack;
  float myRevertTime;
  KC_GrowingArray<Track> myTrackStack;
};

class SYP_SoundTrackManager : public SYCO_Persistent<SYP_SoundTrackManager>
{
public:
  // The client game mode as the music sees it: type 0 domination, 1
  // assault; the assault state and the local team's index.
  struct GameMode
  {
    int myType;
    int myState;
    int myTeamIndex;
  };

  explicit SYP_SoundTrackManager(SYP_SoundTrack* aTrack, bool aMultiplayerFlag = true, uint32_t aKey = 0);
  ~SYP_SoundTrackManager() override;

  bool AddTracks(const Zek* aMusicRecord);
  void StartFirstTrack();
  void RestoreTriggers();
  void RestoreTrack();
  bool Update(int aSecondsLeft, float aMatchValue, const GameMode* aGameMode);
  void StopTrack();
  SYP_SoundTrack* GetSoundTrack() const { return myTrack; }

  int FindTrack(float aPercentage);
  // -1 in single player (no game mode).
  static float ComputeMusicValue(float anX, const GameMode* aGameMode);

  int GetSoundTrackIndex() const { return mySoundTrackIndex; }
  int GetNumTracks() const { return myTracks.Count(); }
  float GetUpperTrigger() const { return myUpperTrigger; }
  float GetLowerTrigger() const { return myLowerTrigger; }

private:
  struct Entry
  {
    SoundTrackDefinition myDefinition;
    float myTrigger;
  };

  SYP_SoundTrack* myTrack;
  bool myMultiplayerFlag;
  int32_t mySoundTrackIndex = -1;
  KC_GrowingArray<Entry> myTracks;
  float myLastSwapTime;
  float myTimeBeforeSoundTrackSwap = 0.0f;
  float myTimeTimeLeftOfMatchForCrescendo = 0.0f;
  float myUpperTrigger = 0.0f;
  float myLowerTrigger = 0.0f;
};

// The type name of the manager in save games.
typedef SYP_SoundTrackManager SYP_PlayerSoundTrackManager;
SYCO_DECLARE_PERSISTENT(SYP_SoundTrackManager)
