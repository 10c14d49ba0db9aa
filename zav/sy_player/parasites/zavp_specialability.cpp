/*
 * Owns a unit's abilities and carries each request to the right one. Create() builds the parasite
 * and Init() fills myAbilities, turning the type hash of each list member into one of the ability
 * classes. After that the game's events look an ability up by id and the uses look it up by list
 * index; PlayUsed() gives the host's response where one is due. The array holds raw pointers that
 * the parasite owns, so a pointer handed out by a getter is good only while the parasite lives.
 */
#include "zavp_specialability.h"

#include "kc_debug.h"
#include "kc_stringutils.h"
#include "syp_unit.h"
#include "syp_unitservices.h"
#include "zavp_abstractability.h"
#include "zavp_specialabilitykinds.h"
#include "zavp_unitfeedbackmanager.h"
#include "zek.h"

namespace
{
  // The ability of a member's type, or null for a type that is no ability.
  ZAVP_AbstractAbility* locMakeAbility(SYP_Unit* aHost, uint32_t aTypeHash)
  {
    // The hashes are function statics: computed once, on the first call, and only compared after
    // that.
    static const uint32_t locMode = KC_Adler32Hash("ModeAbility");
    static const uint32_t locSupport = KC_Adler32Hash("SupportAbility");
    static const uint32_t locCloud = KC_Adler32Hash("CloudAbility");
    static const uint32_t locHealing = KC_Adler32Hash("HealingAbility");
    static const uint32_t locShooter = KC_Adler32Hash("ShooterAbility");
    if (aTypeHash == locMode)
      return new ZAVP_ModeAbility(aHost);
    if (aTypeHash == locSupport)
      return new ZAVP_SupportAbility(aHost);
    if (aTypeHash == locCloud)
      return new ZAVP_CloudAbility(aHost);
    if (aTypeHash == locHealing)
      return new ZAVP_HealingAbility(aHost);
    if (aTypeHash == locShooter)
      return new ZAVP_ShooterAbility(aHost);
    // Init() skips a member that gets null here, so an unknown type does not fail the whole
    // parasite.
    return nullptr;
  }
}

ZAVP_SpecialAbility::ZAVP_SpecialAbility(SYP_Unit* aHost) : SYP_UnitParasite(aHost), myAbilities(2, 1) {}

ZAVP_SpecialAbility::~ZAVP_SpecialAbility()
{
  // This also runs for a half-built parasite that Create() throws away, and then frees the
  // abilities added before the failure.
  for (ZAVP_AbstractAbility* locAbility : myAbilities)
    delete locAbility;
}

ZAVP_SpecialAbility* ZAVP_SpecialAbility::Create(SYP_Unit* aHost, const Zek* aDefinition)
{
  ZAVP_SpecialAbility* locParasite = new ZAVP_SpecialAbility(aHost);
  if (!locParasite->Init(aDefinition))
  {
    delete locParasite;
    return nullptr;
  }
  return locParasite;
}

bool ZAVP_SpecialAbility::Init(const Zek* aDefinition)
{
  const Zek* locList = aDefinition ? aDefinition->GetMember("mySpecialAbilities", 2) : nullptr;
  // Only a missing list is an error; an empty one gives a parasite with no abilities.
  if (!locList)
  {
    KC_ERROR("ZAVP_SpecialAbility::Init(): unit %u: no mySpecialAbilities", (unsigned)myUnit->GetUnitId());
    return false;
  }
  for (int i = 0; i < locList->GetNumMembers(); ++i)
  {
    const Zek* locMember = locList->GetMember((unsigned)i);
    ZAVP_AbstractAbility* locAbility = locMember ? locMakeAbility(myUnit, locMember->GetTypeHash()) : nullptr;
    // A skipped member leaves no gap in myAbilities. If the second of three members has an unknown
    // type, the third one gets index 1, so list indices count abilities made, not members of the
    // definition.
    if (!locAbility)
      continue;
    if (!locAbility->Init(locMember))
    {
      KC_ERROR("ZAVP_SpecialAbility::Init(): unit %u: ability %u failed", (unsigned)myUnit->GetUnitId(),
               locMember->GetNameHash());
      // The failed ability is not in myAbilities yet, so the destructor would miss it. The ones
      // added earlier go when Create() deletes the parasite.
      delete locAbility;
      return false;
    }
    myAbilities.Add(locAbility);
  }
  return true;
}

bool ZAVP_SpecialAbility::Update()
{
  for (ZAVP_AbstractAbility* locAbility : myAbilities)
    locAbility->Update();
  // The answer is true whatever the abilities did, even with an empty list.
  return true;
}

ZAVP_AbstractAbility* ZAVP_SpecialAbility::FindAbility(uint32_t anId) const
{
  // The first match in list order wins, so a second ability with the same id cannot be reached by
  // id.
  for (ZAVP_AbstractAbility* locAbility : myAbilities)
    if (locAbility->GetId() == anId)
      return locAbility;
  return nullptr;
}

ZAVP_AbstractAbility* ZAVP_SpecialAbility::FindAbilityByKind(bool aDefensiveFlag) const
{
  for (ZAVP_AbstractAbility* locAbility : myAbilities)
    if (locAbility->IsDefensive() == aDefensiveFlag)
      return locAbility;
  return nullptr;
}

ZAVP_AbstractAbility* ZAVP_SpecialAbility::GetAbility(int anIndex) const
{
  // A bad index gives null without a log entry, unlike in AbilityAt(), which serves the uses.
  return anIndex >= 0 && anIndex < myAbilities.Count() ? myAbilities[anIndex] : nullptr;
}

void ZAVP_SpecialAbility::PlayUsed(const ZAVP_AbstractAbility& anAbility) const
{
  // Without a feedback manager the use simply goes unanswered. The last argument is the reverse of
  // IsDefensive(): true for an ability that is not defensive.
  if (ZAVP_UnitFeedbackManager* locFeedback = SYP_UnitServices::ourUnitFeedback)
    locFeedback->PlaySpecialAbilityResponse(myUnit, ZAVP_UnitFeedbackManager::ABILITY_USED, !anAbility.IsDefensive());
}

// ---- The game's events ------------------------------------------------------------------------

void ZAVP_SpecialAbility::EnableSpecialAbility(uint32_t anId)
{
  if (ZAVP_AbstractAbility* locAbility = FindAbility(anId))
    locAbility->Enable();
}

void ZAVP_SpecialAbility::SpecialAbilityPending(uint32_t anId)
{
  if (ZAVP_AbstractAbility* locAbility = FindAbility(anId))
    locAbility->SetPending();
}

void ZAVP_SpecialAbility::SpecialAbilityStartProcessing(uint32_t anId, float aSeconds)
{
  ZAVP_AbstractAbility* locAbility = FindAbility(anId);
  if (!locAbility)
    return;
  locAbility->StartProcessing(aSeconds);
  // A known id is enough for the response here, while the uses by index need the ability to accept
  // first.
  PlayUsed(*locAbility);
}

void ZAVP_SpecialAbility::ResetSpecialAbility(uint32_t anId, float aSeconds)
{
  ZAVP_AbstractAbility* locAbility = FindAbility(anId);
  if (!locAbility)
    return;
  locAbility->ClearFresh();
  // Zero is a real time and takes the second branch; only a negative one falls back to the
  // ability's own.
  if (aSeconds < 0.0f)
    locAbility->StartRecharge();
  else
    locAbility->StartRecharge(aSeconds);
  // The comparison is exact and uses the time as it was passed. With a base time of 30, an event
  // with 30 plays the response, while 12 or -1 does not.
  if (aSeconds == locAbility->GetBaseRechargeTime())
    PlayUsed(*locAbility);
}

// ---- Uses by index ----------------------------------------------------------------------------

ZAVP_AbstractAbility* ZAVP_SpecialAbility::AbilityAt(int anIndex) const
{
  // An index the HUD got wrong is its error: reported, and nothing is used.
  if (anIndex < 0 || anIndex >= myAbilities.Count())
  {
    KC_ERROR("ZAVP_SpecialAbility: ability index %d of %d (aSpecialAbility < myAbilities.Count())", anIndex,
             myAbilities.Count());
    return nullptr;
  }
  return myAbilities[anIndex];
}

bool ZAVP_SpecialAbility::ActivateAtPosition(int anIndex, const KC_Vector3f& aPosition,
                                             const KC_Vector3f& aSecondVector)
{
  ZAVP_AbstractAbility* locAbility = AbilityAt(anIndex);
  // The index is checked first, so the ability is called only when it exists. A refusal plays no
  // response.
  if (!locAbility || !locAbility->ActivateAtPosition(aPosition, aSecondVector))
    return false;
  PlayUsed(*locAbility);
  return true;
}

bool ZAVP_SpecialAbility::ActivateOnUnit(int anIndex, const SYP_Unit* aTarget)
{
  ZAVP_AbstractAbility* locAbility = AbilityAt(anIndex);
  if (!locAbility || !locAbility->ActivateOnUnit(aTarget))
    return false;
  PlayUsed(*locAbility);
  return true;
}

bool ZAVP_SpecialAbility::ActivateOnProp(int anIndex, int aPropId)
{
  ZAVP_AbstractAbility* locAbility = AbilityAt(anIndex);
  if (!locAbility || !locAbility->ActivateOnProp(aPropId))
    return false;
  // Accepting is what counts, not sending an order: a cloud ability answers true for a prop
  // without sending one, and the response still plays.
  PlayUsed(*locAbility);
  return true;
}

bool ZAVP_SpecialAbility::Activate(int anIndex)
{
  ZAVP_AbstractAbility* locAbility = AbilityAt(anIndex);
  if (!locAbility || !locAbility->Activate())
    return false;
  PlayUsed(*locAbility);
  return true;
}

void ZAVP_SpecialAbility::DelayTimers(float aDelay)
{
  for (ZAVP_AbstractAbility* locAbility : myAbilities)
    locAbility->DelayTimers(aDelay);
}
