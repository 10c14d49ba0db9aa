// The map pings players place for their team (attention, go here, need
// artillery ...): the per-type rules read from the game data and the record
// of one placed request.
#pragma once

#include "kc_string.h"

#include <cstdint>

class ZAVO_Request
{
public:
  enum Type
  {
    REQ_SORRY = 0,
    REQ_THANKYOU,
    REQ_ATTENTION,
    REQ_IMGOINGHERE,
    REQ_ADVANCEHERE,
    REQ_DEFENDHERE,
    REQ_CEASEFIRE,
    REQ_NEEDARTILLERY,
    REQ_NEEDANTIAIR,
    REQ_NEEDGROUNDSUPPORT,
    REQ_NEEDAIRSUPPORT,
    REQ_NEEDREPAIRS,
    REQ_TACAID,
    REQ_WRITETOPOS,
    NUM_REQUEST_TYPES,
  };

  // The rules of every type from "myRequests" of the game data; a missing
  // type is logged and keeps no flags.
  static bool Init();
  static bool Init(const class Zek* aRequests);
  static const char* GetTypeName(int aType);
  static bool IsPersisting(int aType);
  static bool CanBePlacedOnAllies(int aType);
  static bool CanBePlacedOnEnemies(int aType);
  static bool IsSoloIfPlacedOnAlly(int aType);
  // Whether bots turn requests of the type into orders of their own; set by
  // the match, cleared by Init.
  static bool IsAIOrder(int aType);
  static void SetAIOrder(int aType, bool aFlag);
  // The game data's "myRequestTimeToLive" (0 without game data).
  static float GetDefaultLifeTime();

  // A request that lives aLifeTime seconds from now.
  ZAVO_Request(int aType, int aFirstId, int aSecondId, float aLifeTime, int aValue, float anX, float aZ,
               intptr_t aTarget, const KC_LocChar* aText);
  // The same with the game data's "myRequestTimeToLive".
  ZAVO_Request(int aType, int aFirstId, int aSecondId, int aValue, float anX, float aZ, intptr_t aTarget,
               const KC_LocChar* aText);

  bool IsPersisting() const { return IsPersisting(myType); }
  bool CanBePlacedOnAllies() const { return CanBePlacedOnAllies(myType); }
  bool CanBePlacedOnEnemies() const { return CanBePlacedOnEnemies(myType); }
  bool IsSoloIfPlacedOnAlly() const { return IsSoloIfPlacedOnAlly(myType); }

  int myType;
  int myFirstId;
  int mySecondId;
  float myExpiryTime;
  int myValue;
  float myX;
  float myZ;
  intptr_t myTarget;
  KC_Str<KC_LocChar, 0> myText;
  int myCounter;
  int myState;
  // How often the strategic map still blinks the request's grid cell; the
  // client sets it when the request arrives.
  int myBlinkCount = 0;

private:
  struct Rules
  {
    bool myIsPersistingFlag;
    bool myCanBePlacedOnAlliesFlag;
    bool myCanBePlacedOnEnemiesFlag;
    bool mySoloIfPlacedOnAllyFlag;
    bool myAIOrderFlag;
  };
  static Rules ourRules[NUM_REQUEST_TYPES];
};
