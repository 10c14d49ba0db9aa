// The fortifications players can drop: one record per entry of the game
// data's fortification document, keyed by the entry's name hash. One table
// for the program's life.
#pragma once

#include "kc_hashmap.h"
#include "kc_string.h"

#include <cstdint>

class ZAVO_FortificationTypes
{
public:
  enum
  {
    NUM_TEAMS = 9,
  };

  struct FortificationType
  {
    uint32_t mySpawnedAgentType[NUM_TEAMS];
    int myLevel;
    float myInitialDelay;
    float myDropDelay;
    KC_String myDropperModelFile;
    KC_String myDropperSplineFile;
    float myDropperTimeToLive;
    float myDropperFadeOutTime;
    KC_String myTimerModelFile;
    KC_String myTimerSplineFile;
    float myTimerTimeToLive;
    float myTimerFadeOutTime;
    int myFortificationScore;
  };

  ZAVO_FortificationTypes();
  ~ZAVO_FortificationTypes();
  ZAVO_FortificationTypes(const ZAVO_FortificationTypes&) = delete;
  ZAVO_FortificationTypes& operator=(const ZAVO_FortificationTypes&) = delete;

  // The document named by "myDefensiveFortificationTypeFile" of the game
  // data; a name listed twice keeps its first record.
  bool Init();
  bool InitFromFile(const char* aPath);
  const FortificationType* GetFortificationType(uint32_t aHash) const;
  bool CopyFortificationType(uint32_t aHash, FortificationType& anOut) const;
  int GetNumTypes() const { return myTypes.Count(); }

  static ZAVO_FortificationTypes& GetInstance();

private:
  void Clear();

  KC_HashMap<uint32_t, FortificationType*> myTypes;
};
