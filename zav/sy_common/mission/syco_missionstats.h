// The match settings of a game: action points (AP) and tickets of the two
// teams, the AP factors and the many switches the hosting and server code
// keep. The caller owns the record and keeps it alive as long as the mission
// that uses it. Fields without a name here are filled and read by the
// hosting and server code only; they are numbered after their position.
#pragma once

#include "kc_string.h"

#include <cstdint>

class SYCO_MissionStats
{
public:
  // The trailing sub-record; assignment copies all of it.
  struct Extra
  {
    int myInts[3];
    bool myFlags[3];
    char myText[16];
    int myMoreInts[5];
  };

  SYCO_MissionStats();
  SYCO_MissionStats(const SYCO_MissionStats& anOther);
  // Copies the fields that travel with the settings (see the .cpp).
  SYCO_MissionStats& operator=(const SYCO_MissionStats& anOther);
  ~SYCO_MissionStats();

  // Team index 0 or 1; index 2 (no playing side) gives 0.
  int GetInitialAP(int aTeamIndex) const;
  int GetMaxAP(int aTeamIndex) const;
  void SetInitialAP(int aTeamIndex, int aValue);
  int SetMaxAP(int aTeamIndex, int aValue);
  // The fields a hosted match hands to the mission.
  void CopyFromMatch(const SYCO_MissionStats& aMatch);

  int myMaxNumberOfPlayers;      // 1
  float myValue2;                // 2
  int myValue3;                  // 3
  int myValue4;                  // 4
  int myInitialTickets;          // 5
  int myValue6;                  // 6
  int myValue7;                  // 7
  int myValue8;                  // 8
  int myValue9;                  // 9
  bool myFlag10;                 // 10
  bool myFlag11;                 // 11
  int myAPRegrowthRate;          // 12
  char myText13[16];             // 13
  KC_LocChar myText14[16];       // 14
  KC_LocChar myText15[16];       // 15
  KC_Str<KC_LocChar, 0> myText16;  // 16
  char myText17[512];            // 17
  uint16_t myValue18;            // 18
  uint16_t myValue19;            // 19
  uint32_t myValue20;            // 20
  float myScriptedAPFactor;      // 21
  float myZoneTickAPFactor;      // 22
  float myUnitKilledAPFactor;    // 23
  float myUnitLostAPFactor;      // 24
  KC_LocChar myText25[128];      // 25
  KC_String myText26;            // 26
  uint32_t myValue27;            // 27
  int myInitialAP[2];            // 28, 29
  int myMaxAP[2];                // 30, 31
  float myValue32;               // 32
  bool myFlag33;                 // 33
  bool myFlag34;                 // 34
  bool myFlags35[3];             // 35 to 37
  bool myFlag38;                 // 38
  bool myFlag39;                 // 39
  bool myFlag40;                 // 40
  bool myFlags41[4];             // 41 to 44
  float myValue45;               // 45
  int myValue46;                 // 46
  bool myFlag47;                 // 47
  bool myFlags48[2];             // 48, 49
  bool myFlag50;                 // 50
  bool myFlags51[2];             // 51, 52
  float myValue53;               // 53
  int myValue54;                 // 54
  int myValues55[2];             // 55, 56
  int myValue57;                 // 57
  int myValues58[3];             // 58 to 60
  bool myFlag61;                 // 61
  int myValues62[2];             // 62, 63
  Extra myExtra;                 // 64
};
