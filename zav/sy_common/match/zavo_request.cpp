#include "zavo_request.h"

#include "kc_debug.h"
#include "ki_time.h"
#include "syco_directory.h"
#include "zek.h"

ZAVO_Request::Rules ZAVO_Request::ourRules[NUM_REQUEST_TYPES] = {};

namespace
{
  const char* const locTypeNames[ZAVO_Request::NUM_REQUEST_TYPES] = {
    "REQ_SORRY",           "REQ_THANKYOU",         "REQ_ATTENTION",       "REQ_IMGOINGHERE", "REQ_ADVANCEHERE",
    "REQ_DEFENDHERE",      "REQ_CEASEFIRE",        "REQ_NEEDARTILLERY",   "REQ_NEEDANTIAIR",
    "REQ_NEEDGROUNDSUPPORT", "REQ_NEEDAIRSUPPORT", "REQ_NEEDREPAIRS", "REQ_TACAID", "REQ_WRITETOPOS"};

  bool locValidType(int aType)
  {
    return aType >= 0 && aType < ZAVO_Request::NUM_REQUEST_TYPES;
  }

  float locDefaultLifeTime()
  {
    const Zek* locZavData = SYCO_Directory::Exists() ? SYCO_Directory::GetZavData() : nullptr;
    return locZavData ? locZavData->GetMemberValueFloat("myRequestTimeToLive") : 0.0f;
  }
}

float ZAVO_Request::GetDefaultLifeTime()
{
  return locDefaultLifeTime();
}

const char* ZAVO_Request::GetTypeName(int aType)
{
  return locValidType(aType) ? locTypeNames[aType] : "";
}

bool ZAVO_Request::Init()
{
  const Zek* locZavData = SYCO_Directory::Exists() ? SYCO_Directory::GetZavData() : nullptr;
  return Init(locZavData ? locZavData->GetMember("myRequests") : nullptr);
}

bool ZAVO_Request::Init(const Zek* aRequests)
{
  for (int i = 0; i < NUM_REQUEST_TYPES; ++i)
  {
    ourRules[i] = Rules{false, false, false, false, false};
    const Zek* locType = aRequests ? aRequests->GetMember(locTypeNames[i], 2) : nullptr;
    if (!locType)
    {
      KC_ERROR("Missing request type %u", (unsigned)i);
      continue;
    }
    ourRules[i].myIsPersistingFlag = locType->GetMemberValueInt("myIsPersistingFlag", 2) != 0;
    ourRules[i].myCanBePlacedOnAlliesFlag = locType->GetMemberValueInt("myCanBePlacedOnAlliesFlag", 2) != 0;
    ourRules[i].myCanBePlacedOnEnemiesFlag = locType->GetMemberValueInt("myCanBePlacedOnEnemiesFlag", 2) != 0;
    ourRules[i].mySoloIfPlacedOnAllyFlag = locType->GetMemberValueInt("mySoloIfPlacedOnAllyFlag", 2) != 0;
  }
  return aRequests != nullptr;
}

bool ZAVO_Request::IsPersisting(int aType)
{
  return locValidType(aType) && ourRules[aType].myIsPersistingFlag;
}

bool ZAVO_Request::CanBePlacedOnAllies(int aType)
{
  return locValidType(aType) && ourRules[aType].myCanBePlacedOnAlliesFlag;
}

bool ZAVO_Request::CanBePlacedOnEnemies(int aType)
{
  return locValidType(aType) && ourRules[aType].myCanBePlacedOnEnemiesFlag;
}

bool ZAVO_Request::IsSoloIfPlacedOnAlly(int aType)
{
  return locValidType(aType) && ourRules[aType].mySoloIfPlacedOnAllyFlag;
}

bool ZAVO_Request::IsAIOrder(int aType)
{
  return locValidType(aType) && ourRules[aType].myAIOrderFlag;
}

void ZAVO_Request::SetAIOrder(int aType, bool aFlag)
{
  if (locValidType(aType))
    ourRules[aType].myAIOrderFlag = aFlag;
}

ZAVO_Request::ZAVO_Request(int aType, int aFirstId, int aSecondId, float aLifeTime, int aValue, float anX, float aZ,
                           intptr_t aTarget, const KC_LocChar* aText)
  : myType(aType), myFirstId(aFirstId), mySecondId(aSecondId), myExpiryTime(KI_Time::ourCurrentTime + aLifeTime),
    myValue(aValue), myX(anX), myZ(aZ), myTarget(aTarget), myText(aText ? aText : u""), myCounter(0), myState(3)
{
}

ZAVO_Request::ZAVO_Request(int aType, int aFirstId, int aSecondId, int aValue, float anX, float aZ, intptr_t aTarget,
                           const KC_LocChar* aText)
  : ZAVO_Request(aType, aFirstId, aSecondId, locDefaultLifeTime(), aValue, anX, aZ, aTarget, aText)
{
}
