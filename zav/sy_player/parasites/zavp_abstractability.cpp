/*
 * Holds the shared state of a unit's special ability and turns its uses into orders for the game.
 * Init reads the targeting rules and times from the definition, and the presentation values from
 * its visual record. The Send helpers pass orders on without touching the state; Enable,
 * SetPending, StartProcessing and StartRecharge change it and stamp the time. For the area models,
 * ShowArea marks the frame as shown, and the next Update fades them out unless it was called again
 * in between.
 */
#include "zavp_abstractability.h"

#include "kc_debug.h"
#include "kc_stringutils.h"
#include "ki_time.h"
#include "syco_igame.h"
#include "syco_missioninfo.h"
#include "syco_unittype.h"
#include "syp_effectcontainer.h"
#include "syp_unit.h"
#include "zavp_root.h"
#include "zek.h"

namespace
{
  // Fetched anew for each order, so the helpers cope with a game that is not there.
  SYCO_IGame* locGame()
  {
    return ZAVP_Root::ourGame;
  }

  bool locFlag(const Zek* aDefinition, const char* aName)
  {
    return aDefinition && aDefinition->GetMemberValueBool(aName, 2);
  }

  // Gives an empty string in place of null, so the result can be hashed or stored directly.
  const char* locText(const Zek* aDefinition, const char* aName)
  {
    const char* locValue = aDefinition ? aDefinition->GetMemberValue(aName, 2) : nullptr;
    return locValue ? locValue : "";
  }
}

// A new ability starts out recharging and fresh, with an id of all ones until Init sets the real
// one. It becomes ready through Enable, not by its timer running out.
ZAVP_AbstractAbility::ZAVP_AbstractAbility(SYP_Unit* aHost)
  : myCanTargetAreaFlag(false)
  , myCanTargetUnitFlag(false)
  , myCanTargetInfantryUnitFlag(false)
  , myCanTargetArmorUnitFlag(false)
  , myCanTargetCopterUnitFlag(false)
  , myCanTargetHeavyArmorFlag(false)
  , myCanTargetBuildingFlag(false)
  , myIgnoreTypeInFocusFlag(false)
  , myCanTargetEnemyFlag(false)
  , myCanTargetFriendlyFlag(false)
  , myHighlightTargetFlag(false)
  , myHighlightAreaFlag(false)
  , myHighlightUnitFlag(false)
  , mySnapToUnitFlag(false)
  , mySnapToBuildingFlag(false)
  , myHighlightBuildingFlag(false)
  , myRadius(0.0f)
  , myHost(aHost)
  , myId((uint32_t)-1)
  , myRechargeTime(0.0f)
  , myInitRechargeTime(0.0f)
  , myRange(0.0f)
  , myRange2(0.0f)
  , myName(nullptr)
  , myInfo(nullptr)
  , myDefensiveFlag(true)
  , myCursorKind(CURSOR_ATTACK)
  , myRechargeDuration(0.0f)
  , myRechargeEndTime(0.0f)
  , myPositiveModel(nullptr)
  , myNegativeModel(nullptr)
  , myShownFlag(false)
  , myState(STATE_RECHARGING)
  , myFreshFlag(true)
  , myProcessingDuration(0.0f)
  , myProcessingEndTime(0.0f)
  , myStateTime(0.0f)
  , myForceShooterReload(false)
{
  KC_ASSERT(aHost);
}

// FadeOutModel asks the host for its effect container, so the host must still exist when its
// abilities are destroyed.
ZAVP_AbstractAbility::~ZAVP_AbstractAbility()
{
  FadeOutModel(myPositiveModel, AREA_FADE_TIME_ON_DELETE);
  FadeOutModel(myNegativeModel, AREA_FADE_TIME_ON_DELETE);
}

bool ZAVP_AbstractAbility::Init(const Zek* aDefinition)
{
  KC_ASSERT(aDefinition);
  if (!aDefinition)
    return false;
  // Checked before the first field is written, so a failed Init leaves the constructor's values in
  // place.
  const Zek* locVisual = aDefinition->GetMember("myVisualRep", 2);
  if (!locVisual)
  {
    KC_ERROR("ZAVP_AbstractAbility::Init(): ability %u has no myVisualRep", aDefinition->GetNameHash());
    return false;
  }
  myId = aDefinition->GetNameHash();
  // The two times are reported when missing; the rest is optional.
  myRechargeTime = aDefinition->GetMemberValueFloat("myRechargeTime", 1);
  myInitRechargeTime = aDefinition->GetMemberValueFloat("myInitRechargeTime", 1);
  myRange = aDefinition->GetMemberValueFloat("myRange", 2);
  // The square is kept so that IsInRange can compare squared distances without a square root.
  myRange2 = myRange * myRange;
  myCanTargetAreaFlag = locFlag(aDefinition, "myCanTargetAreaFlag");
  myCanTargetUnitFlag = locFlag(aDefinition, "myCanTargetUnitFlag");
  myCanTargetInfantryUnitFlag = locFlag(aDefinition, "myCanTargetInfantryUnitFlag");
  myCanTargetArmorUnitFlag = locFlag(aDefinition, "myCanTargetArmorUnitFlag");
  myCanTargetCopterUnitFlag = locFlag(aDefinition, "myCanTargetCopterUnitFlag");
  myCanTargetHeavyArmorFlag = locFlag(aDefinition, "myCanTargetHeavyArmorFlag");
  myCanTargetBuildingFlag = locFlag(aDefinition, "myCanTargetBuildingFlag");
  myIgnoreTypeInFocusFlag = locFlag(aDefinition, "myIgnoreTypeInFocusFlag");
  myCanTargetEnemyFlag = locFlag(aDefinition, "myCanTargetEnemyFlag");
  myCanTargetFriendlyFlag = locFlag(aDefinition, "myCanTargetFriendlyFlag");

  myHighlightTargetFlag = locFlag(locVisual, "myHighlightTargetFlag");
  myGuiIconPrefab = locText(locVisual, "myGuiIconPrefab");
  myRadius = locVisual->GetMemberValueFloat("myRadius", 2);
  myHighlightAreaFlag = locFlag(locVisual, "myHighlightAreaFlag");
  myAreaPositiveKrbFile = locText(locVisual, "myAreaPositiveKrbFile");
  myAreaNegativeKrbFile = locText(locVisual, "myAreaNegativeKrbFile");
  myHighlightUnitFlag = locFlag(locVisual, "myHighlightUnitFlag");
  mySnapToUnitFlag = locFlag(locVisual, "mySnapToUnitFlag");
  mySnapToBuildingFlag = locFlag(locVisual, "mySnapToBuildingFlag");
  myHighlightBuildingFlag = locFlag(locVisual, "myHighlightBuildingFlag");
  // Both texts are kept as the returned pointers and are not freed by this class, unlike the
  // strings above, which are held as KC_String.
  myName = locVisual->GetMemberValueLocString("myName", 2);
  myInfo = locVisual->GetMemberValueLocString("myInfo", 2);
  // Anything but "OFFENSIVE" counts as defensive, including a missing type.
  myDefensiveFlag = KC_Adler32Hash(locText(locVisual, "myType")) != KC_Adler32Hash("OFFENSIVE");
  // Texts are compared by their hashes; a missing or unknown cursor falls back to attack.
  const uint32_t locCursor = KC_Adler32Hash(locText(locVisual, "myCursor"));
  if (locCursor == KC_Adler32Hash("HEAL"))
    myCursorKind = CURSOR_HEAL;
  else if (locCursor == KC_Adler32Hash("DEPLOY"))
    myCursorKind = CURSOR_DEPLOY;
  else
    myCursorKind = CURSOR_ATTACK;

  // With an initial recharge time of 30 at time 100, the end is 130. The state is already
  // recharging from the constructor, while the recharge duration stays 0 until StartRecharge is
  // called.
  myRechargeEndTime = KI_Time::ourCurrentTime + myInitRechargeTime;
  return true;
}

// ---- The game's events ------------------------------------------------------------------------

void ZAVP_AbstractAbility::Enable()
{
  // Ends the recharge at once: pulling the end time to now keeps a reader of GetRechargeEndTime
  // from seeing time left on a ready ability.
  myState = STATE_READY;
  myRechargeEndTime = KI_Time::ourCurrentTime;
  myFreshFlag = false;
  myStateTime = KI_Time::ourCurrentTime;
}

// The recharge and processing times are left as they were; just the state and its time stamp
// change.
void ZAVP_AbstractAbility::SetPending()
{
  myState = STATE_PENDING;
  myStateTime = KI_Time::ourCurrentTime;
}

void ZAVP_AbstractAbility::StartProcessing(float aSeconds)
{
  // Duration and end are both stored, so a reader can work out the progress: 4 seconds started at
  // 10 end at 14, and at 11 a quarter has passed.
  myProcessingDuration = aSeconds;
  myProcessingEndTime = KI_Time::ourCurrentTime + aSeconds;
  myStateTime = KI_Time::ourCurrentTime;
  myState = STATE_PROCESSING;
}

// Goes through the virtual overload with seconds, so a kind that overrides that one affects both
// ways of starting a recharge.
void ZAVP_AbstractAbility::StartRecharge()
{
  StartRecharge(GetRechargeTime());
}

void ZAVP_AbstractAbility::StartRecharge(float aSeconds)
{
  myRechargeDuration = aSeconds;
  myRechargeEndTime = KI_Time::ourCurrentTime + aSeconds;
  myStateTime = KI_Time::ourCurrentTime;
  myState = STATE_RECHARGING;
}

// ---- Questions --------------------------------------------------------------------------------

float ZAVP_AbstractAbility::GetRechargeTime() const
{
  // The multipliers stack: a base of 20 with 0.9 from the mission and 0.5 from the type gives 9
  // seconds. A missing mission or type leaves its factor out.
  float locTime = myRechargeTime;
  const int locLevel = myHost->GetExperienceLevel();
  if (ZAVP_Root::ourMission)
    locTime *= ZAVP_Root::ourMission->GetReloadTimeMultiplier(locLevel);
  if (const SYCO_UnitType* locType = myHost->GetUnitType())
    locTime *= locType->GetReloadTimeMultiplier(locLevel);
  return locTime;
}

bool ZAVP_AbstractAbility::IsInRange(const KC_Vector3f& aPosition) const
{
  // A range of zero or less means no limit. Written as a negated comparison, the test also lets a
  // NaN range through as unlimited.
  if (!(myRange > 0.0f))
    return true;
  const KC_Vector3f& locFrom = *myHost->GetPosition();
  const float dx = aPosition.x - locFrom.x;
  const float dy = aPosition.y - locFrom.y;
  const float dz = aPosition.z - locFrom.z;
  // The distance includes height, and the border itself is outside: with range 10, a target
  // exactly 10 away gives 100 < 100, which is false.
  return dx * dx + dy * dy + dz * dz < myRange2;
}

// The base ignores the position and answers for the ability as a whole; a kind can override it to
// judge the spot.
bool ZAVP_AbstractAbility::CanTargetPosition(const KC_Vector3f&) const
{
  return myCanTargetAreaFlag;
}

// ---- Orders -----------------------------------------------------------------------------------

bool ZAVP_AbstractAbility::SendUse()
{
  // True does not mean that the game accepted the use: it is also returned when there is no game
  // to send to. The other Send helpers do the same.
  if (SYCO_IGame* g = locGame())
    g->UseAbility(ZAVP_Root::ourPlayer, myHost->GetUnitId(), myId);
  return true;
}

bool ZAVP_AbstractAbility::SendUseOnUnit(const SYP_Unit* aTarget)
{
  // The target is needed for its unit id, so null is logged and refused before the game is looked
  // up.
  if (!aTarget)
  {
    KC_ERROR("ZAVP_AbstractAbility::ActivateOnUnit(): ability %u of unit %u has no target", myId,
             (unsigned)myHost->GetUnitId());
    return false;
  }
  if (SYCO_IGame* g = locGame())
    g->UseAbilityOnUnit(ZAVP_Root::ourPlayer, myHost->GetUnitId(), myId, aTarget->GetUnitId());
  return true;
}

bool ZAVP_AbstractAbility::SendUseOnProp(int aPropId)
{
  if (SYCO_IGame* g = locGame())
    g->UseAbilityOnProp(ZAVP_Root::ourPlayer, myHost->GetUnitId(), myId, aPropId);
  return true;
}

bool ZAVP_AbstractAbility::SendUseOnBuilding(int aBuildingId)
{
  if (SYCO_IGame* g = locGame())
    g->UseAbilityOnBuilding(ZAVP_Root::ourPlayer, myHost->GetUnitId(), myId, aBuildingId);
  return true;
}

// Both vectors are passed on as single components; their meaning is left to the ability's kind.
bool ZAVP_AbstractAbility::SendUseAtPosition(const KC_Vector3f& aPosition, const KC_Vector3f& aSecondVector)
{
  if (SYCO_IGame* g = locGame())
    g->UseAbilityAtPosition(ZAVP_Root::ourPlayer, myHost->GetUnitId(), myId, aPosition.x, aPosition.y, aPosition.z,
                            aSecondVector.x, aSecondVector.y, aSecondVector.z);
  return true;
}

bool ZAVP_AbstractAbility::SendStop()
{
  if (SYCO_IGame* g = locGame())
    g->StopAbility(ZAVP_Root::ourPlayer, myHost->GetUnitId(), myId);
  return true;
}

// ---- Presentation -----------------------------------------------------------------------------

void ZAVP_AbstractAbility::FadeOutModel(SYP_GenericModel*& aModel, float aSeconds)
{
  // The pointer is a reference to the caller's field and ends up null on every path, so a model is
  // faded out once and then forgotten.
  if (!aModel)
    return;
  SYP_EffectContainer* locEffects = myHost->GetEffectContainer();
  // The effect container may have dropped the model already, so it is asked before the pointer is
  // used. Without a container the pointer is just cleared.
  if (locEffects && locEffects->IsAlive(aModel))
    aModel->FadeOut(aSeconds, true);
  aModel = nullptr;
}

void ZAVP_AbstractAbility::ShowArea(SYP_GenericModel*& aShown, SYP_GenericModel*& anOther, const KC_String& aFile,
                                    const KC_Vector3f& aPosition, const KC_Vector3f& aSecondVector)
{
  // Set before the early returns, so Update counts the area as shown even when there is no file or
  // no model could be made.
  myShownFlag = true;
  FadeOutModel(anOther, AREA_FADE_TIME);
  SYP_EffectContainer* locEffects = myHost->GetEffectContainer();
  // A model that is still alive is moved rather than made again, which keeps its animation running
  // while the player aims.
  if (aShown && locEffects && locEffects->IsAlive(aShown))
  {
    aShown->SetPosition(aPosition);
    aShown->SetDirection(aSecondVector);
    return;
  }
  // Reached with no model or with one that can no longer be used; the stale pointer must go before
  // a new model is tried.
  aShown = nullptr;
  // An ability without an area file is a normal case and is not logged, though the other model has
  // already been faded out.
  if (aFile.GetLength() == 0)
    return;
  if (locEffects)
    aShown = locEffects->CreateGenericModel(aFile.GetString(), aPosition, aSecondVector, myRadius, this, 0);
  if (!aShown)
  {
    KC_ERROR("Could not initialize generic model!");
    return;
  }
  aShown->SetScale(myRadius);
  aShown->PlayAnimation("STND");
}

// This and its negative twin swap the roles of the two models, so switching between a valid and an
// invalid spot fades one out as the other appears.
void ZAVP_AbstractAbility::ShowGuiKrb(const KC_Vector3f& aPosition, const KC_Vector3f& aSecondVector)
{
  ShowArea(myPositiveModel, myNegativeModel, myAreaPositiveKrbFile, aPosition, aSecondVector);
}

void ZAVP_AbstractAbility::ShowNegativeGuiKrb(const KC_Vector3f& aPosition, const KC_Vector3f& aSecondVector)
{
  ShowArea(myNegativeModel, myPositiveModel, myAreaNegativeKrbFile, aPosition, aSecondVector);
}

void ZAVP_AbstractAbility::Update()
{
  // The flag is cleared at the end of each Update, so the area must be shown again before the next
  // one. Showing it once and then stopping keeps it through one Update; the second fades it out.
  if (!myShownFlag)
  {
    FadeOutModel(myPositiveModel, AREA_FADE_TIME);
    FadeOutModel(myNegativeModel, AREA_FADE_TIME);
  }
  myShownFlag = false;
}

// Moves the time stamps but not the durations, which are lengths: a recharge from 100 to 130
// delayed by 5 ends at 135 and still counts as 30 seconds long.
void ZAVP_AbstractAbility::DelayTimers(float aSeconds)
{
  myRechargeEndTime += aSeconds;
  myProcessingEndTime += aSeconds;
  myStateTime += aSeconds;
}
