/*
 * Chooses and plays the spoken lines of units: answers to orders, calls under fire or after a
 * kill, support-weapon announcements and remarks near the camera. A call picks a list from the
 * data by combat state, stress and cooldowns, then draws an entry and plays it. State per unit
 * lies in myUnitVoices by unit id, while myPlayingUnits and myCaesarUnits name the units whose
 * sounds need watching. Update has to run regularly, since it frees finished sounds, lowers stress
 * and starts idle remarks. Some cooldowns are shared by all units, so one unit's line can keep
 * another silent.
 */
#include "zavp_unitfeedbackmanager.h"

#include "kc_debug.h"
#include "kc_misc.h"
#include "ki_time.h"
#include "ks2_engine.h"
#include "ks2_sound.h"
#include "ks2_utility.h"
#include "sy3d_console.h"
#include "syco_unittype.h"
#include "syp_mover.h"
#include "syp_predefinedsquad.h"
#include "syp_unit.h"
#include "syp_unitcontainer.h"
#include "zek.h"

#include <cmath>

namespace
{
  // Ties a value's name in the data to the field it fills and to its console name. Reading,
  // registering and removing all walk the one table, so a new tunable needs only a field and an
  // entry here.
  struct Tunable
  {
    const char* myName;
    float ZAVP_UnitFeedbackManager::*myField;
    // Null keeps the value out of the console, as for myGlobalLongCooldown.
    const char* myConsoleName;
  };
  // In the order of the data; myInCombatTime has no data member.
  const Tunable locTunables[] = {
    {"myDirectFeedbackVolumeModifier", &ZAVP_UnitFeedbackManager::myDirectFeedbackVolumeModifier,
     "FeedbackDirectVolumeModifier"},
    {"myIndirectFeedbackVolumeModifier", &ZAVP_UnitFeedbackManager::myIndirectFeedbackVolumeModifier,
     "FeedbackIndirectVolumeModifier"},
    {"myGlobalLongCooldown", &ZAVP_UnitFeedbackManager::myGlobalLongCooldown, nullptr},
    {"myUnitCooldown", &ZAVP_UnitFeedbackManager::myUnitCooldown, "FeedbackUnitCooldown"},
    {"myUnitSpecificCategoryCooldown", &ZAVP_UnitFeedbackManager::myUnitSpecificCategoryCooldown,
     "FeedbackUnitSpecificCategoryCooldown"},
    {"myUnitSpecificActiveCategoryCooldown", &ZAVP_UnitFeedbackManager::myUnitSpecificActiveCategoryCooldown,
     "FeedbackUnitSpecificActiveCategoryCooldown"},
    {"myDecreasingValuePerSecond", &ZAVP_UnitFeedbackManager::myDecreasingValuePerSecond,
     "FeedbackDecreasingValuePerSecond"},
    {"myGlobalCooldown", &ZAVP_UnitFeedbackManager::myGlobalCooldown, "FeedbackGlobalCooldown"},
    {"myStressLevelClickIncrease", &ZAVP_UnitFeedbackManager::myStressLevelClickIncrease,
     "FeedbackStressLevelClickIncrease"},
    {"myMediumThreshold", &ZAVP_UnitFeedbackManager::myMediumThreshold, "FeedbackMediumThreshold"},
    {"myShortThreshold", &ZAVP_UnitFeedbackManager::myShortThreshold, "FeedbackShortThreshold"},
    {"myStaticThreshold", &ZAVP_UnitFeedbackManager::myStaticThreshold, "FeedbackStaticThreshold"},
    {"myCeasarGlobalCooldown", &ZAVP_UnitFeedbackManager::myCeasarGlobalCooldown, "CaesarGlobalCooldown"},
    {"myCeasarUnitCooldown", &ZAVP_UnitFeedbackManager::myCeasarUnitCooldown, "CaesarUnitCooldown"},
    {"myCeasarDistanceTrigger", &ZAVP_UnitFeedbackManager::myCeasarDistanceTrigger, "CaesarDistanceTrigger"},
    {"myCeasarHeightTrigger", &ZAVP_UnitFeedbackManager::myCeasarHeightTrigger, "CaesarHeightTrigger"},
    {"myCeasarUnderFireDelay", &ZAVP_UnitFeedbackManager::myCeasarUnderFireDelay, "CaesarUnderFireDelay"},
    {"myCeasarEnemyKillDelay", &ZAVP_UnitFeedbackManager::myCeasarEnemyKillDelay, "CaesarEnemyKillDelay"},
    {"myCeasarFriendlyKillDelay", &ZAVP_UnitFeedbackManager::myCeasarFriendlyKillDelay, "CaesarFriendlyKillDelay"},
    {"myCeasarIdleTimeDelay", &ZAVP_UnitFeedbackManager::myCeasarIdleTimeDelay, "CaesarIdleTimeDelay"},
    {"myCaesarIdleRandomLow", &ZAVP_UnitFeedbackManager::myCaesarIdleRandomLow, "CaesarIdleRandomLow"},
    {"myCaesarIdleRandomHight", &ZAVP_UnitFeedbackManager::myCaesarIdleRandomHight, "CaesarIdleRandomHigh"},
  };

  const char* const locStressSets[ZAVP_UnitFeedbackManager::NUM_STRESS_KINDS] = {
    "mySelectFeedback", "myMoveFeedback", "myAttackFeedback"};

  // Gives -1 without a unit or type. GetKindListName answers that with null and
  // CheckCategoryCooldown refuses it, so callers need no check of their own.
  int locKind(const SYP_Unit* aUnit)
  {
    const SYCO_UnitType* locType = aUnit ? aUnit->GetUnitType() : nullptr;
    return locType ? locType->GetCombinedType() : -1;
  }
}

bool ZAVP_UnitFeedbackManager::World::IsUnitVisible(const SYP_Unit* aUnit) { return aUnit && aUnit->IsVisible(); }

// A missing unit or one without a mover counts as moving, so that it is not taken for an idle one.
bool ZAVP_UnitFeedbackManager::World::IsUnitMoving(const SYP_Unit* aUnit)
{
  const SYP_Mover* locMover = aUnit ? aUnit->GetMover() : nullptr;
  return !locMover || locMover->IsMoving();
}

// Squad id 0 stands for no squad. Such a unit, and one whose squad is not found, counts as a squad
// of one.
int ZAVP_UnitFeedbackManager::World::GetSquadSize(const SYP_Unit* aUnit)
{
  const SYP_PredefinedSquad* locSquad =
    aUnit && aUnit->GetSquadId() != 0 ? SYP_UnitContainer::GetSquad(aUnit->GetSquadId()) : nullptr;
  return locSquad ? locSquad->Count() : 1;
}

bool ZAVP_UnitFeedbackManager::World::IsInBuilding(const SYP_Unit* aUnit)
{
  return aUnit && aUnit->GetBuildingId() >= 0;
}

ZAVP_UnitFeedbackManager::ZAVP_UnitFeedbackManager() : ZAVP_UnitFeedbackManager(nullptr, nullptr) {}

// The last long line is dated far back so that CanPlayLong does not hold back the first one: at
// time 0 with a cooldown of 30, the wait ended at -970. A given world is only pointed to and not
// deleted by the destructor, so it has to live as long as the manager uses it.
ZAVP_UnitFeedbackManager::ZAVP_UnitFeedbackManager(const Zek* aDocument, World* aWorld) :
  myDocument(aDocument), myWorld(aWorld ? aWorld : &myDefaultWorld), myPlayingUnits(5, 2), myNearbyUnits(10, 5),
  myLastLongFeedbackTime(-1000.0f), myCaesarUnits(5, 2), myLastChoice(7)
{
  ReadTunables();
  RegisterConsoleVariables();
}

ZAVP_UnitFeedbackManager::~ZAVP_UnitFeedbackManager()
{
  // The console holds pointers to fields of this object, so its variables have to go before the
  // object does.
  RemoveConsoleVariables();
  if (KS2_Engine* locEngine = KS2_Engine::GetInstance())
  {
    for (KS2_Sound* locSound : {myNoiseSound, myErrorSound, myGlobalSound})
      if (locSound)
        locEngine->DestroySound(locSound);
    for (UnitVoice& locVoice : myUnitVoices)
      for (KS2_Sound* locSound : {locVoice.mySound, locVoice.myCaesarSound})
        if (locSound)
          locEngine->DestroySound(locSound);
  }
}

void ZAVP_UnitFeedbackManager::ReadTunables()
{
  if (!myDocument)
    return;
  const Zek* locModifiers = myDocument->GetMember("myModifiers", 2);
  if (!locModifiers)
    return;
  // A value missing from the data leaves its field unchanged, and so does a missing document or
  // "myModifiers" record above.
  for (const Tunable& locTunable : locTunables)
    if (const Zek* locMember = locModifiers->GetMember(locTunable.myName, 2))
      this->*locTunable.myField = locMember->GetValueFloat();
}

void ZAVP_UnitFeedbackManager::RegisterConsoleVariables()
{
  if (!SY3D_Console::Exists())
    return;
  for (const Tunable& locTunable : locTunables)
    if (locTunable.myConsoleName)
    {
      // Removing the name first drops an entry already registered under it, so that the name leads
      // to this object's field.
      SY3D_Console::Remove(locTunable.myConsoleName);
      SY3D_Console::AddFloatVariable(locTunable.myConsoleName, &(this->*locTunable.myField), 0);
    }
  // Lets the destructor skip the removal when this object registered nothing because there was no
  // console.
  myConsoleFlag = true;
}

void ZAVP_UnitFeedbackManager::RemoveConsoleVariables()
{
  if (!myConsoleFlag || !SY3D_Console::Exists())
    return;
  for (const Tunable& locTunable : locTunables)
    if (locTunable.myConsoleName)
      SY3D_Console::Remove(locTunable.myConsoleName);
}

float ZAVP_UnitFeedbackManager::Now() { return KI_Time::ourCurrentTime; }

// The way from a unit to its record. It gives null without a unit or for an id of MAX_UNITS or
// more, which would lie outside the array, so each caller has to handle null.
ZAVP_UnitFeedbackManager::UnitVoice* ZAVP_UnitFeedbackManager::Voice(const SYP_Unit* aUnit)
{
  if (!aUnit || aUnit->GetUnitId() >= MAX_UNITS)
    return nullptr;
  return &myUnitVoices[aUnit->GetUnitId()];
}

const ZAVP_UnitFeedbackManager::UnitVoice* ZAVP_UnitFeedbackManager::Voice(const SYP_Unit* aUnit) const
{
  return const_cast<ZAVP_UnitFeedbackManager*>(this)->Voice(aUnit);
}

float ZAVP_UnitFeedbackManager::GetStress(const SYP_Unit* aUnit, int aKind) const
{
  const UnitVoice* locVoice = Voice(aUnit);
  return locVoice && aKind >= 0 && aKind < NUM_STRESS_KINDS ? locVoice->myStress[aKind] : 0.0f;
}

void ZAVP_UnitFeedbackManager::SetStress(const SYP_Unit* aUnit, int aKind, float aValue)
{
  if (UnitVoice* locVoice = Voice(aUnit))
    if (aKind >= 0 && aKind < NUM_STRESS_KINDS)
    {
      locVoice->myStress[aKind] = aValue;
      // Raises the flag that makes CalmDown do its work. Setting a stress to 0 does not lower it,
      // since other units may still be stressed; CalmDown finds that out itself.
      myStressedFlag = myStressedFlag || aValue > 0.0f;
    }
}

const char* ZAVP_UnitFeedbackManager::GetPlayingFile(const SYP_Unit* aUnit) const
{
  const UnitVoice* locVoice = Voice(aUnit);
  return locVoice && locVoice->mySound ? locVoice->myFile : nullptr;
}

KS2_Sound* ZAVP_UnitFeedbackManager::GetCaesarSound(const SYP_Unit* aUnit) const
{
  const UnitVoice* locVoice = Voice(aUnit);
  return locVoice ? locVoice->myCaesarSound : nullptr;
}

KS2_Sound* ZAVP_UnitFeedbackManager::FeedbackSound(const SYP_Unit* aUnit) const
{
  const UnitVoice* locVoice = Voice(aUnit);
  return locVoice ? locVoice->mySound : nullptr;
}

// A finished sound stays in the record until Update frees it, so holding a sound is not enough to
// count as speaking.
bool ZAVP_UnitFeedbackManager::IsSpeaking(const SYP_Unit* aUnit) const
{
  const KS2_Sound* locSound = FeedbackSound(aUnit);
  return locSound && locSound->IsPlaying();
}

// Judged by the place where the unit stands, not by when it last fought; GetOverrideSet uses the
// latter for remarks.
bool ZAVP_UnitFeedbackManager::IsInCombat(const SYP_Unit* aUnit) const
{
  return aUnit && myWorld->IsInCombatCell(*aUnit->GetPosition());
}

// ---- Lists ------------------------------------------------------------------------------------

const Zek* ZAVP_UnitFeedbackManager::World::GetUnitSet(const SYP_Unit* aUnit, bool anInCombatFlag)
{
  const SYCO_UnitType* locType = aUnit ? aUnit->GetUnitType() : nullptr;
  const Zek* locSource = locType ? locType->GetSourceNode() : nullptr;
  if (!locSource)
    return nullptr;
  // These two names end in "FeedBack" with a capital B, while GetOverrideSet reads "Feedback" from
  // the document. Each has to match its own data.
  return locSource->GetMember(anInCombatFlag ? "myInCombatFeedBack" : "myNormalFeedBack", 2);
}

const Zek* ZAVP_UnitFeedbackManager::GetUnitSet(const SYP_Unit* aUnit) const
{
  return aUnit ? myWorld->GetUnitSet(aUnit, IsInCombat(aUnit)) : nullptr;
}

// Finds the set for the unit's type in the manager's own document, whereas GetUnitSet goes through
// the world. For remarks combat means a recent fight: with myInCombatTime at 10 and the last
// combat at 95, a remark at 100 uses the combat set and one at 106 the normal set.
const Zek* ZAVP_UnitFeedbackManager::GetOverrideSet(const SYP_Unit* aUnit, bool aCaesarFlag) const
{
  const SYCO_UnitType* locType = aUnit ? aUnit->GetUnitType() : nullptr;
  if (!myDocument || !locType)
    return nullptr;
  bool locInCombat;
  if (aCaesarFlag)
  {
    const UnitVoice* locVoice = Voice(aUnit);
    locInCombat = locVoice && Now() - locVoice->myLastCombatTime < myInCombatTime;
  }
  else
    locInCombat = IsInCombat(aUnit);
  const Zek* locSets = myDocument->GetMember(locInCombat ? "myInCombatFeedback" : "myNormalFeedback", 2);
  return locSets ? locSets->GetMemberHashed(locType->GetNameHash()) : nullptr;
}

// A null set gives null, so lookups can be nested and only the final list needs a check. The path
// may have several steps joined by dots, such as "myMoveFeedback.myCoverList".
const Zek* ZAVP_UnitFeedbackManager::GetList(const Zek* aSet, const char* aPath)
{
  return aSet ? aSet->GetMember(aPath, 2) : nullptr;
}

// Turns a combined unit type into the name of the list about that sort of unit. Some types share a
// list: 3 and 4 use the helicopter list, 1 and 7 the vehicle list. Null for any other number, -1
// included, and callers then play no specific line.
const char* ZAVP_UnitFeedbackManager::GetKindListName(int aKind)
{
  switch (aKind)
  {
  case 0:
    return "myTanksSpecificFeedbackList";
  case 2:
    return "myMiscellaneousSpecificFeedbackList";
  case 3:
  case 4:
    return "myHelicopterSpecificFeedbackList";
  case 5:
    return "myInfantrySpecificFeedbackList";
  case 6:
    return "myAntiAirSpecificFeedbackList";
  case 1:
  case 7:
    return "myVehicleSpecificFeedbackList";
  default:
    return nullptr;
  }
}

// Draws a random entry but avoids the one drawn last from the same list by stepping to the next.
// With 4 entries, a draw of 3 after a 3 becomes 4 and wraps to 0. A list of one entry repeats, and
// an empty or missing list gives -1.
int ZAVP_UnitFeedbackManager::ChooseIndex(const Zek* aList)
{
  const int n = aList ? aList->GetNumMembers() : 0;
  if (n <= 0)
    return -1;
  int r = KC_Rand() % n;
  int locLast;
  if (myLastChoice.Find(aList, locLast) && r == locLast)
  {
    ++r;
    if (r >= n)
      r = 0;
  }
  // Remembered per list, so lines drawn from other lists in between do not make an entry repeat.
  myLastChoice[aList] = r;
  return r;
}

// A false for an empty or missing list is what lets the callers fall back to another list.
bool ZAVP_UnitFeedbackManager::PlayRandomFromList(const Zek* aList, SYP_Unit* aUnit, float aVolume, bool aNoiseFlag)
{
  const int r = ChooseIndex(aList);
  if (r < 0)
    return false;
  return PlayOnUnit(aList->GetMember(unsigned(r))->GetValue(), aUnit, aVolume, aNoiseFlag);
}

void ZAVP_UnitFeedbackManager::StopSound(KS2_Sound*& aSound, float aFadeTime)
{
  if (!aSound)
    return;
  if (aSound->IsPlaying())
  {
    // The pointer is dropped below while the sound still fades, so the sound has to be told to
    // destroy itself at its end.
    aSound->myDestroyWhenStoppedFlag = true;
    aSound->FadeOut(aFadeTime, true);
  }
  else if (KS2_Engine* locEngine = KS2_Engine::GetInstance())
    locEngine->DestroySound(aSound);
  // Cleared in both cases, so the owner can store a new sound at once and cannot touch the old one
  // again.
  aSound = nullptr;
}

// Leaves a playing sound alone. The cleared pointer also serves as a signal: PlayNoise and
// PlaySupportWeaponFeedback start nothing new while theirs is set.
void ZAVP_UnitFeedbackManager::DestroyIfFinished(KS2_Sound*& aSound)
{
  if (aSound && !aSound->IsPlaying())
  {
    if (KS2_Engine* locEngine = KS2_Engine::GetInstance())
      locEngine->DestroySound(aSound);
    aSound = nullptr;
  }
}

void ZAVP_UnitFeedbackManager::StopUnitLine(SYP_Unit* aUnit)
{
  // Fades the line out and resets what belongs to it, including the flag that blocks further
  // offensive ability lines. The unit itself must not be null, as its id is read after this block.
  if (UnitVoice* locVoice = Voice(aUnit))
  {
    StopSound(locVoice->mySound, 0.1f);
    locVoice->mySpecialAbilityFlag = false;
    locVoice->myFile = nullptr;
  }
  myPlayingUnits.RemoveItem(aUnit->GetUnitId());
}

bool ZAVP_UnitFeedbackManager::PlayOnUnit(const char* aFile, SYP_Unit* aUnit, float aVolume, bool aNoiseFlag)
{
  if (!aUnit || !aFile || !KS2_Engine::GetInstance())
    return false;
  // The old line goes first, which also takes the unit off myPlayingUnits, so the Add below does
  // not list it twice. If the new file cannot be opened the unit is left silent.
  StopUnitLine(aUnit);
  KS2_Sound* locSound = KS2_Engine::CreateSoundFromFile(aFile, APPLICATION_ID, nullptr, 0);
  if (!locSound)
    return false;
  // Only after the line's own sound exists, so that a failed line does not leave noise playing
  // alone.
  if (aNoiseFlag)
    PlayNoise();
  locSound->myVolume = aVolume;
  locSound->Play(false, 0.0f, 1);
  if (UnitVoice* locVoice = Voice(aUnit))
  {
    locVoice->mySound = locSound;
    locVoice->myFile = aFile;
  }
  myPlayingUnits.Add(aUnit->GetUnitId());
  myLastFile = aFile;
  return true;
}

void ZAVP_UnitFeedbackManager::PlayNoise()
{
  // One noise at a time serves all units; the next can start once Update has freed this one.
  if (myNoiseSound || !myDocument)
    return;
  const Zek* locNoises = myDocument->GetMember("myModifiers.myNoices", 2);
  const int n = locNoises ? locNoises->GetNumMembers() : 0;
  if (n <= 0)
    return;
  const char* locFile = locNoises->GetMember(unsigned(KC_Rand() % n))->GetValue();
  myNoiseSound = KS2_Engine::CreateSoundFromFile(locFile, APPLICATION_ID, nullptr, 0);
  if (!myNoiseSound)
    return;
  myNoiseSound->myVolume = myIndirectFeedbackVolumeModifier;
  myNoiseSound->Play(false, 0.0f, 1);
}

// ---- Stress and cooldowns ---------------------------------------------------------------------

bool ZAVP_UnitFeedbackManager::CanPlayLong(float aStress)
{
  const float locNow = Now();
  // Long lines share one clock across all units and need a stress below the medium threshold. With
  // a last long line at 100 and a cooldown of 30, nobody gets another before 130.
  if (locNow < myLastLongFeedbackTime + myGlobalLongCooldown || aStress >= myMediumThreshold)
    return false;
  // The turn is taken by asking, before the caller knows whether its list holds a line. Ask only
  // when a long line would really be played next.
  myLastLongFeedbackTime = locNow;
  return true;
}

bool ZAVP_UnitFeedbackManager::PlayStressChoice(SYP_Unit* aUnit, int aKind, const char* aSetName)
{
  const float locStress = GetStress(aUnit, aKind);
  const Zek* locSet = GetOverrideSet(aUnit, false);
  const Zek* locList;
  // More stress means shorter answers. For example, with thresholds of 0.4 and 0.8 and 0.3 added
  // per click, clicks find stress 0, 0.3, 0.6 and 0.9, and so play medium, medium, short and
  // finally a mere noise.
  if (locStress < myShortThreshold)
    locList = GetList(GetList(locSet, aSetName), "myMediumList");
  else if (locStress < myStaticThreshold)
    locList = GetList(GetList(locSet, aSetName), "myShortList");
  else
    locList = myDocument ? myDocument->GetMember("myModifiers.myNoices", 2) : nullptr;
  return PlayRandomFromList(locList, aUnit, myDirectFeedbackVolumeModifier, false);
}

void ZAVP_UnitFeedbackManager::AddStress(SYP_Unit* aUnit, int aKind)
{
  UnitVoice* locVoice = Voice(aUnit);
  if (!locVoice)
    return;
  // Callers add the stress after choosing the line, so a click is answered by the stress of the
  // clicks before it. The kind is used as an index unchecked and has to be one of the STRESS_
  // values.
  float& locStress = locVoice->myStress[aKind];
  locStress += myStressLevelClickIncrease;
  if (locStress > 1.0f)
    locStress = 1.0f;
  myStressedFlag = myStressedFlag || locStress > 0.0f;
  // Starts the rest time anew, for all units, before CalmDown lowers any stress.
  myLastStressClickTime = Now();
}

bool ZAVP_UnitFeedbackManager::CheckCategoryCooldown(int aCategory)
{
  if (aCategory < 0 || aCategory >= NUM_CATEGORIES)
    return false;
  const float locNow = Now();
  // The old time has to be read before the loop overwrites it, because the answer depends on it.
  const float locNext = myCategoryNextTime[aCategory];
  // Each valid question moves the times of all categories, even when the answer is false, so ask
  // once per event. With cooldowns of 10 and 20 and a question at 100, the others are set to 110
  // and the category asked for to 130.
  for (float& locTime : myCategoryNextTime)
    locTime = locNow + myUnitSpecificCategoryCooldown;
  myCategoryNextTime[aCategory] += myUnitSpecificActiveCategoryCooldown;
  return locNow > locNext;
}

// ---- Selection and orders ---------------------------------------------------------------------

bool ZAVP_UnitFeedbackManager::PlaySelectFeedback(SYP_Unit* aUnit)
{
  // A unit that is still talking keeps its line, and the click adds no stress. Orders such as
  // PlayMoveFeedback do not check this and replace the line.
  if (!aUnit || IsSpeaking(aUnit))
    return false;
  bool locPlayed = false;
  if (CanPlayLong(GetStress(aUnit, STRESS_SELECT)))
    locPlayed = PlayRandomFromList(GetList(GetUnitSet(aUnit), "mySelectFeedbackOverrides"), aUnit,
                                   myDirectFeedbackVolumeModifier, false);
  // Reached when no long line was due and also when the long list had nothing to play.
  if (!locPlayed)
    locPlayed = PlayStressChoice(aUnit, STRESS_SELECT, "mySelectFeedback");
  AddStress(aUnit, STRESS_SELECT);
  return locPlayed;
}

bool ZAVP_UnitFeedbackManager::PlayContainerSelectFeedback(SYP_Unit* aUnit)
{
  if (!aUnit)
    return false;
  // Read once, before AddStress, so that both the long-line test and the choice of list see the
  // same value.
  const float locStress = GetStress(aUnit, STRESS_SELECT);
  bool locPlayed = false;
  if (CanPlayLong(locStress))
    locPlayed = PlayRandomFromList(GetList(GetUnitSet(aUnit), "mySelectFeedbackOverrides"), aUnit,
                                   myDirectFeedbackVolumeModifier, false);
  if (!locPlayed)
  {
    const Zek* locSet = GetOverrideSet(aUnit, false);
    const Zek* locList;
    // The same three levels as in PlayStressChoice, except that a calm unit draws from the list
    // for units selected in a building.
    if (locStress < myShortThreshold)
      locList = GetList(locSet, "myContainerFeedback.myBuildingSelectList");
    else if (locStress < myStaticThreshold)
      locList = GetList(locSet, "mySelectFeedback.myShortList");
    else
      locList = myDocument ? myDocument->GetMember("myModifiers.myNoices", 2) : nullptr;
    locPlayed = PlayRandomFromList(locList, aUnit, myDirectFeedbackVolumeModifier, false);
  }
  AddStress(aUnit, STRESS_SELECT);
  return locPlayed;
}

bool ZAVP_UnitFeedbackManager::PlayMoveFeedback(SYP_Unit* aUnit)
{
  if (!aUnit)
    return false;
  bool locPlayed = false;
  // A long line comes from the unit set's overrides; without one the answer follows the stress
  // level.
  if (CanPlayLong(GetStress(aUnit, STRESS_MOVE)))
    locPlayed = PlayRandomFromList(GetList(GetUnitSet(aUnit), "myMoveFeedbackOverrides"), aUnit,
                                   myDirectFeedbackVolumeModifier, false);
  if (!locPlayed)
    locPlayed = PlayStressChoice(aUnit, STRESS_MOVE, "myMoveFeedback");
  AddStress(aUnit, STRESS_MOVE);
  return locPlayed;
}

bool ZAVP_UnitFeedbackManager::PlayMoveList(SYP_Unit* aUnit, const char* aListName, float aVolume)
{
  if (!aUnit)
    return false;
  bool locPlayed = false;
  // Unlike PlayMoveFeedback the long line comes from the named list of the override set. Under
  // stress or during the cooldown the order is answered like a plain move.
  if (CanPlayLong(GetStress(aUnit, STRESS_MOVE)))
    locPlayed = PlayRandomFromList(GetList(GetOverrideSet(aUnit, false), aListName), aUnit, aVolume, false);
  if (!locPlayed)
    locPlayed = PlayStressChoice(aUnit, STRESS_MOVE, "myMoveFeedback");
  AddStress(aUnit, STRESS_MOVE);
  return locPlayed;
}

bool ZAVP_UnitFeedbackManager::PlayServiceLine(SYP_Unit* aUnit, const char* aListName, float aVolume)
{
  // Entering, repairing and resupplying always name what the unit does: no
  // long-line turn, no stress choice in its place.
  if (!aUnit)
    return false;
  const bool locPlayed = PlayRandomFromList(GetList(GetOverrideSet(aUnit, false), aListName), aUnit, aVolume, false);
  // These orders ignore stress in their own choice but still add to it, so they can shorten the
  // answer to a later move order.
  AddStress(aUnit, STRESS_MOVE);
  return locPlayed;
}

bool ZAVP_UnitFeedbackManager::PlayMoveToCoverFeedback(SYP_Unit* aUnit)
{
  return PlayMoveList(aUnit, "myMoveFeedback.myCoverList", myDirectFeedbackVolumeModifier);
}

bool ZAVP_UnitFeedbackManager::PlayMoveToPerimeterPointFeedback(SYP_Unit* aUnit)
{
  return PlayMoveList(aUnit, "myMoveFeedback.myPPList", myDirectFeedbackVolumeModifier);
}

bool ZAVP_UnitFeedbackManager::PlayAttackChoice(SYP_Unit* aUnit, SYP_Unit* aTarget)
{
  if (aTarget && CanPlayLong(GetStress(aUnit, STRESS_ATTACK)))
  {
    const Zek* locAttack = GetList(GetOverrideSet(aUnit, false), "myAttackFeedback");
    const char* locName = aTarget->GetFortificationId() >= 0 ? "myFortificationSpecificFeedbackList"
                                                             : GetKindListName(locKind(aTarget));
    return locName && PlayRandomFromList(GetList(locAttack, locName), aUnit, myDirectFeedbackVolumeModifier, false);
  }
  return PlayStressChoice(aUnit, STRESS_ATTACK, "myAttackFeedback");
}

bool ZAVP_UnitFeedbackManager::PlayAttackFeedback(SYP_Unit* aUnit, SYP_Unit* aTarget)
{
  if (!aUnit)
    return false;
  bool locPlayed = false;
  if (CanPlayLong(GetStress(aUnit, STRESS_ATTACK)))
    locPlayed = PlayRandomFromList(GetList(GetUnitSet(aUnit), "myAttackFeedbackOverrides"), aUnit,
                                   myDirectFeedbackVolumeModifier, false);
  if (!locPlayed)
    locPlayed = PlayAttackChoice(aUnit, aTarget);
  AddStress(aUnit, STRESS_ATTACK);
  return locPlayed;
}

bool ZAVP_UnitFeedbackManager::PlayAttackBuildingFeedback(SYP_Unit* aUnit)
{
  if (!aUnit)
    return false;
  bool locPlayed = false;
  if (CanPlayLong(GetStress(aUnit, STRESS_ATTACK)))
  {
    // An even draw takes the unit's own attack lines, an odd one the lines about buildings. If the
    // drawn list is empty the other is not tried; the stress choice below answers instead.
    const Zek* locList = KC_Rand() % 2 == 0
                           ? GetList(GetUnitSet(aUnit), "myAttackFeedbackOverrides")
                           : GetList(GetOverrideSet(aUnit, false), "myAttackFeedback.myBuildingSpecificFeedbackList");
    locPlayed = PlayRandomFromList(locList, aUnit, myDirectFeedbackVolumeModifier, false);
  }
  if (!locPlayed)
    locPlayed = PlayStressChoice(aUnit, STRESS_ATTACK, "myAttackFeedback");
  AddStress(aUnit, STRESS_ATTACK);
  return locPlayed;
}

bool ZAVP_UnitFeedbackManager::PlayAttackPositionFeedback(SYP_Unit* aUnit)
{
  if (!aUnit)
    return false;
  // Does not ask for a long line, so an order to attack the ground leaves the shared turn to
  // others.
  const bool locPlayed = PlayStressChoice(aUnit, STRESS_ATTACK, "myAttackFeedback");
  AddStress(aUnit, STRESS_ATTACK);
  return locPlayed;
}

bool ZAVP_UnitFeedbackManager::PlayEnterContainerFeedback(SYP_Unit* aUnit)
{
  return PlayServiceLine(aUnit, "myMoveFeedback.myEnterContainerFeedbackList", myDirectFeedbackVolumeModifier);
}

bool ZAVP_UnitFeedbackManager::PlayEnterBuildingFeedback(SYP_Unit* aUnit)
{
  return PlayServiceLine(aUnit, "myMoveFeedback.myEnterBuildingFeedbackList", myDirectFeedbackVolumeModifier);
}

bool ZAVP_UnitFeedbackManager::PlayRepairFeedback(SYP_Unit* aUnit)
{
  return PlayServiceLine(aUnit, "myMoveFeedback.myRepairFeedbackList", myDirectFeedbackVolumeModifier);
}

bool ZAVP_UnitFeedbackManager::PlayAllAboardFeedback(SYP_Unit* aUnit)
{
  ++myNumAllAboardCalls;
  return PlayServiceLine(aUnit, "myMoveFeedback.myAllAboardContainerFeedbackList", myIndirectFeedbackVolumeModifier);
}

bool ZAVP_UnitFeedbackManager::PlayResupplyFeedback(SYP_Unit* aUnit)
{
  return PlayServiceLine(aUnit, "myMoveFeedback.myResupplyFeedbackList", myIndirectFeedbackVolumeModifier);
}

bool ZAVP_UnitFeedbackManager::PlayAAWarningFeedback(SYP_Unit* aUnit)
{
  // Counted and noted before a line is looked for, so these tell of calls, not of lines that were
  // heard.
  ++myNumAAWarnings;
  myLastAAWarningUnit = aUnit;
  return PlayRandomFromList(GetList(GetOverrideSet(aUnit, false), "myUnderFireFeedback.myAAWarningFeedbackList"),
                            aUnit, myDirectFeedbackVolumeModifier, false);
}

bool ZAVP_UnitFeedbackManager::PlayAbility(SYP_Unit* aUnit, int aStage, const char* aSetName)
{
  const Zek* locSet = GetList(GetUnitSet(aUnit), aSetName);
  const char* locListName = nullptr;
  if (aStage == ABILITY_READY)
    locListName = "myReadyFeedbackList";
  else if (aStage == ABILITY_DEPLOYED)
    locListName = "myDeployedFeedbackList";
  else if (aStage == ABILITY_USED)
  {
    const float locNow = Now();
    // Only the used stage waits for the global cooldown, which it shares with
    // PlayUnderFireFeedback: an ability line can hold back a call under fire, and the other way
    // round. Ready and deployed lines play at any time.
    if (locNow < myNextGlobalTime)
      return false;
    myNextGlobalTime = locNow + myGlobalCooldown;
    locListName = "myUsedFeedbackList";
  }
  return locListName && PlayRandomFromList(GetList(locSet, locListName), aUnit, myDirectFeedbackVolumeModifier, false);
}

bool ZAVP_UnitFeedbackManager::PlayOffensiveAbilityFeedback(SYP_Unit* aUnit, int aStage)
{
  UnitVoice* locVoice = Voice(aUnit);
  // One offensive ability line at a time per unit. The flag is cleared when the line ends in
  // Update or is replaced through StopUnitLine.
  if (!locVoice || locVoice->mySpecialAbilityFlag || !GetUnitSet(aUnit))
    return false;
  const bool locPlayed = PlayAbility(aUnit, aStage, "myOffensiveSpecialAbilityFeedback");
  // Has to follow the playing: PlayOnUnit stops the old line through StopUnitLine, which clears
  // this flag, so setting it earlier would have no effect.
  if (locPlayed)
    locVoice->mySpecialAbilityFlag = true;
  AddStress(aUnit, STRESS_ATTACK);
  return locPlayed;
}

bool ZAVP_UnitFeedbackManager::PlayDefensiveAbilityFeedback(SYP_Unit* aUnit, int aStage)
{
  if (!aUnit)
    return false;
  const bool locPlayed = PlayAbility(aUnit, aStage, "myDefensiveSpecialAbilityFeedback");
  // Defensive abilities count as attack stress too; there is no stress kind of their own here.
  AddStress(aUnit, STRESS_ATTACK);
  return locPlayed;
}

// ---- Fire and kills ---------------------------------------------------------------------------

bool ZAVP_UnitFeedbackManager::PlayUnderFireFeedback(SYP_Unit* aUnit, int anAttackerKind)
{
  UnitVoice* locVoice = Voice(aUnit);
  if (!locVoice)
    return false;
  const float locNow = Now();
  // Three conditions: the unit is silent, the clock shared by all units has run out, and so has
  // the unit's own, which PlayKillShotFeedback uses as well.
  if (IsSpeaking(aUnit) || locNow < myNextGlobalTime || locNow < locVoice->myNextFeedbackTime)
    return false;
  // Both clocks start before a list is found, so an attempt that ends without a line also holds
  // back the next ones.
  myNextGlobalTime = locNow + myGlobalCooldown;
  locVoice->myNextFeedbackTime = locNow + myUnitCooldown;
  const Zek* locSet = GetOverrideSet(aUnit, false);
  if (!locSet)
    return false;
  const Zek* locList;
  // A line naming the attacker's sort comes only once per cooldown, with generic lines in between.
  // With a cooldown of 20 and a specific line at 100, calls up to and including 120 are generic.
  if (locNow > myNextSpecificUnderFireTime)
  {
    myNextSpecificUnderFireTime = locNow + myUnitSpecificActiveCategoryCooldown;
    const char* locName = GetKindListName(anAttackerKind);
    if (!locName)
      return false;
    locList = GetList(GetList(locSet, "myUnderFireFeedback"), locName);
  }
  else
    locList = GetList(locSet, "myUnderFireFeedback.myGenericList");
  return PlayRandomFromList(locList, aUnit, myIndirectFeedbackVolumeModifier, true);
}

bool ZAVP_UnitFeedbackManager::PlayKillShotFeedback(SYP_Unit* aUnit, SYP_Unit* aVictim)
{
  UnitVoice* locVoice = Voice(aUnit);
  if (!locVoice)
    return false;
  const float locNow = Now();
  if (IsSpeaking(aUnit) || locNow < myNextKillShotTime || locNow < locVoice->myNextFeedbackTime)
    return false;
  // Kill shots have a global clock of their own, apart from calls under fire, but share the unit's
  // clock with them.
  myNextKillShotTime = locNow + myGlobalCooldown;
  locVoice->myNextFeedbackTime = locNow + myUnitCooldown;
  const Zek* locSet = GetList(GetOverrideSet(aUnit, false), "myKillShotCombatFeedback");
  if (!locSet)
    return false;
  const char* locName;
  // The category test comes first and moves the category times, also for victims in fortifications
  // or buildings. Without a victim it is not run, and an unknown type fails it; both lead to the
  // generic list.
  if (!aVictim || !CheckCategoryCooldown(locKind(aVictim)))
    locName = "myGenericList";
  else if (aVictim->GetFortificationId() >= 0)
    locName = "myFortificationSpecificFeedbackList";
  else if (myWorld->IsInBuilding(aVictim))
    locName = "myBuildingSpecificFeedbackList";
  else
    locName = GetKindListName(locKind(aVictim));
  return locName && PlayRandomFromList(GetList(locSet, locName), aUnit, myIndirectFeedbackVolumeModifier, true);
}

bool ZAVP_UnitFeedbackManager::PlayErrorFeedback(SYP_Unit* aUnit)
{
  if (!KS2_Engine::GetInstance())
    return false;
  // The error line silences all others first, its own predecessor included. That happens even if
  // no error line is found afterwards.
  StopSound(myErrorSound, 0.1f);
  // Runs backwards because StopUnitLine and RemoveAtIndex both take entries out of the list during
  // the loop. Ids whose unit is gone are only dropped.
  for (int i = myPlayingUnits.Count() - 1; i >= 0; --i)
    if (SYP_Unit* locUnit = myWorld->GetUnit(myPlayingUnits[i]))
      StopUnitLine(locUnit);
    else
      myPlayingUnits.RemoveAtIndex(i);
  const int r = ChooseIndex(GetList(GetOverrideSet(aUnit, false), "myErrorFeedback.myGenericList"));
  if (r < 0)
    return false;
  const Zek* locList = GetList(GetOverrideSet(aUnit, false), "myErrorFeedback.myGenericList");
  // The sound belongs to the manager, not to the unit, so the unit does not count as speaking
  // while it plays.
  myErrorSound = KS2_Engine::CreateSoundFromFile(locList->GetMember(unsigned(r))->GetValue(), APPLICATION_ID,
                                                 nullptr, 0);
  if (!myErrorSound)
    return false;
  myErrorSound->myVolume = myDirectFeedbackVolumeModifier;
  myErrorSound->Play(false, 0.0f, 1);
  return true;
}

bool ZAVP_UnitFeedbackManager::PlaySupportWeaponFeedback(const Zek* aSupportWeaponType, int aWhich)
{
  // The order is the meaning of aWhich, and the range check below has to match the number of
  // names.
  static const char* const locNames[] = {"myDeployedFeedback",     "myFriendlyDeployedFeedback",
                                         "myEnemyDeployedFeedback", "myEnemyKilledFeedback",
                                         "myFriendlyKilledFeedback", "myGenericHitFeedback",
                                         "myNothingHitFeedback"};
  if (!KS2_Engine::GetInstance() || !aSupportWeaponType || aWhich < 0 || aWhich >= 7)
    return false;
  // An announcement still held is neither cut off nor followed by this one, yet the answer is
  // true, so true does not mean that the new line plays.
  if (myGlobalSound)
    return true;
  const Zek* locList = aSupportWeaponType->GetMember("myFeedback", 2);
  locList = GetList(locList, locNames[aWhich]);
  const int r = ChooseIndex(locList);
  if (r < 0)
    return false;
  myGlobalSound = KS2_Engine::CreateSoundFromFile(locList->GetMember(unsigned(r))->GetValue(), APPLICATION_ID,
                                                  nullptr, 0);
  if (!myGlobalSound)
    return false;
  myGlobalSound->myVolume = myDirectFeedbackVolumeModifier;
  myGlobalSound->Play(false, 0.0f, 1);
  return true;
}

// ---- Remarks near the camera ------------------------------------------------------------------

bool ZAVP_UnitFeedbackManager::CanPlayCaesar(const SYP_Unit* aUnit, int aKind)
{
  const UnitVoice* locVoice = Voice(aUnit);
  if (!locVoice || !myWorld->IsUnitVisible(aUnit))
    return false;
  const float locNow = Now();
  // Three clocks have to have run out: one for all remarks, one for the kind and one for the unit.
  // The kind is used as an index and has to be valid.
  if (locNow < myNextCaesarTime || locNow < myCaesarKindNextTime[aKind] || locNow < locVoice->myNextCaesarTime)
    return false;
  KC_Vector3f locCamera;
  float locHeight = 0.0f;
  // The height limit is a test of its own because the distance below is measured on the ground
  // only.
  if (!myWorld->GetCamera(locCamera, locHeight) || locHeight > myCeasarHeightTrigger)
    return false;
  const KC_Vector3f& p = *aUnit->GetPosition();
  const float dx = p.x - locCamera.x;
  const float dz = p.z - locCamera.z;
  // With the unit 30 away in x and 40 in z the distance is 50, whatever the height difference.
  return std::sqrt(dx * dx + dz * dz) <= myCeasarDistanceTrigger;
}

bool ZAVP_UnitFeedbackManager::PlayCaesar(SYP_Unit* aUnit, const Zek* aList, int aKind)
{
  UnitVoice* locVoice = Voice(aUnit);
  // A remark gives way to any line the unit still holds, even a finished one that Update has not
  // freed yet. The cooldowns are not tested here; that is left to the callers through
  // CanPlayCaesar.
  if (!myCaesarEnabledFlag || !locVoice || FeedbackSound(aUnit) || locVoice->myCaesarSound ||
      !KS2_Engine::GetInstance())
    return false;
  const int r = ChooseIndex(aList);
  if (r < 0)
    return false;
  // Made from the list entry itself instead of its file name, as a 3D sound, and placed below
  // where the unit stands at this moment.
  KS2_Sound* locSound = KS2_Utility::Create3DSound(aList->GetMember(unsigned(r)), APPLICATION_ID);
  if (!locSound)
    return false;
  locSound->myPosition = *aUnit->GetPosition();
  locSound->Play(false, 0.0f, 1);
  locVoice->myCaesarSound = locSound;
  myCaesarUnits.Add(aUnit->GetUnitId());
  const float locNow = Now();
  // The clocks start only after the sound has been made, so a failed attempt costs nothing.
  myNextCaesarTime = locNow + myCeasarGlobalCooldown;
  locVoice->myNextCaesarTime = locNow + myCeasarUnitCooldown;
  // Indexed by the remark kind, so the order has to be that of the CAESAR_ values: under fire,
  // enemy kill, friendly kill, idle.
  const float locDelays[NUM_CAESAR_KINDS] = {myCeasarUnderFireDelay, myCeasarEnemyKillDelay,
                                             myCeasarFriendlyKillDelay, myCeasarIdleTimeDelay};
  myCaesarKindNextTime[aKind] = locNow + locDelays[aKind];
  return true;
}

void ZAVP_UnitFeedbackManager::StopCaesar(SYP_Unit* aUnit)
{
  // Acts only for the unit that UpdateIdleTalk chose last; remarks of other units go on.
  if (!aUnit || aUnit->GetUnitId() != myCaesarUnit)
    return;
  myCaesarUnit = -1;
  UnitVoice* locVoice = Voice(aUnit);
  if (locVoice && locVoice->myCaesarSound)
  {
    StopSound(locVoice->myCaesarSound, 0.1f);
    myCaesarUnits.RemoveItem(aUnit->GetUnitId());
    // The cut-off remark no longer counts against the unit, so its own clock does not hold back
    // the next one.
    locVoice->myNextCaesarTime = 0.0f;
  }
}

bool ZAVP_UnitFeedbackManager::PlayCaesarUnderFire(SYP_Unit* aUnit)
{
  if (!aUnit)
    return false;
  // An idle remark has to end first, because PlayCaesar refuses a unit that still holds one.
  StopCaesar(aUnit);
  if (!CanPlayCaesar(aUnit, CAESAR_UNDER_FIRE) || IsSpeaking(aUnit))
    return false;
  return PlayCaesar(aUnit, GetList(GetOverrideSet(aUnit, false), "myCeasarFeedback.myUnderFireFeedbackList"),
                    CAESAR_UNDER_FIRE);
}

bool ZAVP_UnitFeedbackManager::PlayCaesarKill(SYP_Unit* aKiller, SYP_Unit* aVictim)
{
  // The killer has the first say. Only if it cannot speak or its list gives nothing does the other
  // side get its turn.
  if (aKiller && CanPlayCaesar(aKiller, CAESAR_ENEMY_KILL) && !IsSpeaking(aKiller))
    if (PlayCaesar(aKiller, GetList(GetOverrideSet(aKiller, true), "myCeasarFeedback.myEnemyKilledFeedbackList"),
                   CAESAR_ENEMY_KILL))
      return true;
  // A team mate of the victim near the killer remarks on the loss.
  if (!aKiller || !aVictim || !CanPlayCaesar(aVictim, CAESAR_FRIENDLY_KILL) || IsSpeaking(aVictim))
    return false;
  const KC_Vector3f& p = *aKiller->GetPosition();
  myNearbyUnits.RemoveAll();
  myWorld->GetUnitsInRadius(p.x, p.z, myCeasarDistanceTrigger, myNearbyUnits);
  for (int i = 0; i < myNearbyUnits.Count(); ++i)
  {
    SYP_Unit* locMate = myNearbyUnits[i];
    // The first silent team mate found is the only one tried: if its remark fails, no other is
    // asked. The visibility and cooldown tests above were made for the victim, not for this unit.
    if (locMate && locMate != aVictim && locMate->GetTeam() == aVictim->GetTeam() && !IsSpeaking(locMate))
      return PlayCaesar(locMate,
                        GetList(GetOverrideSet(locMate, true), "myCeasarFeedback.myFriendlyKilledFeedbackList"),
                        CAESAR_FRIENDLY_KILL);
  }
  return false;
}

void ZAVP_UnitFeedbackManager::StopAllCaesar()
{
  // Sounds are reached by id instead of by unit, so remarks of units that are gone stop as well.
  for (int i = myCaesarUnits.Count() - 1; i >= 0; --i)
  {
    const int locId = myCaesarUnits[i];
    if (locId >= 0 && locId < MAX_UNITS)
      StopSound(myUnitVoices[locId].myCaesarSound, 0.1f);
  }
  myCaesarUnits.RemoveAll();
  myCaesarUnit = -1;
  myIdleUnit = -1;
  // Switches remarks off altogether: PlayCaesar refuses and Update skips the idle talk until the
  // flag is set again.
  myCaesarEnabledFlag = false;
}

void ZAVP_UnitFeedbackManager::UpdateIdleTalk()
{
  const float locNow = Now();
  KC_Vector3f locCamera;
  float locHeight = 0.0f;
  // Works in two steps over many frames. Without a candidate it looks for one near the camera and
  // sets a random waiting time; with one it waits for that time and then lets the unit speak.
  if (myIdleUnit < 0)
  {
    if (!(locNow > myNextCaesarTime) || !myWorld->GetCamera(locCamera, locHeight) ||
        locHeight > myCeasarHeightTrigger)
      return;
    myNearbyUnits.RemoveAll();
    myWorld->GetUnitsInRadius(locCamera.x, locCamera.z, myCeasarDistanceTrigger, myNearbyUnits);
    // Only the first unit reported is considered; if it does not qualify, the search is simply
    // repeated on a later call.
    SYP_Unit* locFirst = myNearbyUnits.Count() > 0 ? myNearbyUnits[0] : nullptr;
    const UnitVoice* locVoice = Voice(locFirst);
    // The unit has to stand still and must not have fought for more than 15 seconds. The mover
    // test rules out units that could not move anyway.
    if (locVoice && locFirst->GetTeam() != 0 && locFirst->GetMover() && !myWorld->IsUnitMoving(locFirst) &&
        locNow - locVoice->myLastCombatTime > 15.0f)
    {
      myIdleUnit = locFirst->GetUnitId();
      // The wait lies between the two tunables: with 5 and 15 and a random value of 0.5 the unit
      // speaks after 10 seconds.
      myNextIdleTime =
        locNow + myCaesarIdleRandomLow + (myCaesarIdleRandomHight - myCaesarIdleRandomLow) * KC_Misc::RandomFloat01();
    }
    return;
  }
  if (!(locNow >= myNextIdleTime))
    return;
  // Looked up again by id, since the unit may have gone during the wait.
  SYP_Unit* locUnit = myWorld->GetUnit(myIdleUnit);
  // Cleared before the tests below, so that one that fails leads to a new search and not to the
  // same unit again.
  myIdleUnit = -1;
  if (!locUnit)
    return;
  // Marks the unit whose remark StopCaesar may end and Update cuts short in combat.
  myCaesarUnit = locUnit->GetUnitId();
  if (!CanPlayCaesar(locUnit, CAESAR_IDLE))
    return;
  // Infantry on its own stays silent; idle talk needs a squad of at least two.
  if (locKind(locUnit) == SYCO_UnitType::COMBINED_INFANTRY && myWorld->GetSquadSize(locUnit) < 2)
    return;
  const SYCO_UnitType* locType = locUnit->GetUnitType();
  // Under 30 percent of the type's health the unit talks about its state instead: with 1000 health
  // in the type, a unit at 250 does.
  const bool locNearDeath = locType && 0.3f * float(locType->GetHealth()) > float(locUnit->GetHealth());
  const Zek* locSet = GetOverrideSet(locUnit, true);
  PlayCaesar(locUnit,
             GetList(locSet, locNearDeath ? "myCeasarFeedback.myNearDeathFeedbackList"
                                          : "myCeasarFeedback.myIdleFeedbackList"),
             CAESAR_IDLE);
}

void ZAVP_UnitFeedbackManager::Update()
{
  // Backwards, because finished entries are removed by index while the loop runs.
  for (int i = myPlayingUnits.Count() - 1; i >= 0; --i)
  {
    SYP_Unit* locUnit = myWorld->GetUnit(myPlayingUnits[i]);
    const int locId = myPlayingUnits[i];
    UnitVoice* locVoice = locId >= 0 && locId < MAX_UNITS ? &myUnitVoices[locId] : nullptr;
    if (!locUnit)
    {
      // A line of a unit that is gone plays out on its own.
      if (locVoice && locVoice->mySound)
      {
        // Set before the pointer is dropped, because nobody would be left to free a sound that is
        // still playing.
        locVoice->mySound->myDestroyWhenStoppedFlag = true;
        DestroyIfFinished(locVoice->mySound);
        locVoice->mySound = nullptr;
      }
      myPlayingUnits.RemoveAtIndex(i);
      continue;
    }
    if (locVoice->mySound && locVoice->mySound->IsPlaying())
      continue;
    DestroyIfFinished(locVoice->mySound);
    locVoice->mySound = nullptr;
    // From here on the unit may play an offensive ability line again.
    locVoice->mySpecialAbilityFlag = false;
    locVoice->myFile = nullptr;
    myPlayingUnits.RemoveAtIndex(i);
  }
  for (int i = myCaesarUnits.Count() - 1; i >= 0; --i)
  {
    const int locId = myCaesarUnits[i];
    SYP_Unit* locUnit = myWorld->GetUnit(locId);
    UnitVoice* locVoice = Voice(locUnit);
    bool locDrop = false;
    // The unit is gone or has no record, so only its entry in the list is dropped.
    if (!locVoice)
      locDrop = true;
    else if (!locVoice->myCaesarSound)
      continue;
    else if (!locVoice->myCaesarSound->IsPlaying())
    {
      DestroyIfFinished(locVoice->myCaesarSound);
      locDrop = true;
    }
    else if (locId == myCaesarUnit && IsInCombat(locUnit))
    {
      // An idle remark ends when fighting reaches the unit, with a slightly longer fade than
      // elsewhere. Other remarks play on, since they are about the fighting.
      StopSound(locVoice->myCaesarSound, 0.2f);
      locDrop = true;
    }
    if (locDrop)
    {
      myCaesarUnits.RemoveAtIndex(i);
      // The mark goes with the remark, so that StopCaesar does not act on a unit whose remark is
      // already over.
      if (locId == myCaesarUnit)
        myCaesarUnit = -1;
    }
  }
  // Freeing these three makes room for the next noise and announcement, which are refused while
  // the old sound is held.
  DestroyIfFinished(myNoiseSound);
  DestroyIfFinished(myErrorSound);
  DestroyIfFinished(myGlobalSound);
  CalmDown();
  if (myCaesarEnabledFlag)
    UpdateIdleTalk();
}

void ZAVP_UnitFeedbackManager::CalmDown()
{
  // Stress falls once the player has left the units alone for a moment, so
  // that clicking a unit again later starts from its long lines once more.
  // While he keeps clicking it only rises.
  const float locFrame = KI_Time::ourElapsedTime;
  // The flag spares the walk over all units while nobody is stressed. A frame time of 0 or a rate
  // of 0 leaves the stress as it is.
  if (!myStressedFlag || !(locFrame > 0.0f) || !(myDecreasingValuePerSecond > 0.0f) ||
      Now() - myLastStressClickTime < STRESS_REST_TIME)
    return;
  // Scaled by the frame time, so the pace does not depend on the frame rate: a rate of 0.1 per
  // second takes off 0.002 in a frame of 0.02 seconds.
  const float locDrop = myDecreasingValuePerSecond * locFrame;
  bool locAnyLeft = false;
  for (UnitVoice& locVoice : myUnitVoices)
    for (float& locStress : locVoice.myStress)
      if (locStress > 0.0f)
      {
        // Stops at 0, so a last small rest does not turn negative.
        locStress = locStress > locDrop ? locStress - locDrop : 0.0f;
        locAnyLeft = locAnyLeft || locStress > 0.0f;
      }
  // Falls only when the walk has found every stress at 0, which ends the work until a new click.
  myStressedFlag = locAnyLeft;
}

// ---- The units' own calls ---------------------------------------------------------------------

bool ZAVP_UnitFeedbackManager::PlayUnderAttack(const SYP_Unit* aUnit, int anAttackerType)
{
  ++myNumUnderAttackVoices;
  SYP_Unit* locUnit = const_cast<SYP_Unit*>(aUnit);
  // A line started here makes PlayCaesarUnderFire below find the unit speaking, so the two are not
  // heard together.
  const bool locPlayed = PlayUnderFireFeedback(locUnit, anAttackerType);
  // Near a low camera a unit without a line of its own remarks on the fire.
  const bool locRemark = locUnit && PlayCaesarUnderFire(locUnit);
  return locPlayed || locRemark;
}

void ZAVP_UnitFeedbackManager::NoteDamage(const SYP_Unit* aUnit)
{
  ++myNumDamageNotes;
  // This time makes remarks use the combat lists for a while and keeps the unit from being chosen
  // for idle talk.
  if (UnitVoice* locVoice = Voice(aUnit))
    locVoice->myLastCombatTime = Now();
}

void ZAVP_UnitFeedbackManager::NoteAttack(const SYP_Unit* aUnit, const SYP_Unit*)
{
  ++myNumAttackNotes;
  // Only the attacker is noted; its target gets the same time through NoteDamage when it is hit.
  if (UnitVoice* locVoice = Voice(aUnit))
    locVoice->myLastCombatTime = Now();
}

bool ZAVP_UnitFeedbackManager::PlayFeedbackList(const SYP_Unit* aUnit, const Zek* aFeedbackList)
{
  if (!aFeedbackList)
    return false;
  ++myNumFeedbackLists;
  SYP_Unit* locUnit = const_cast<SYP_Unit*>(aUnit);
  // The list comes ready from the caller and gets no cooldown or stress; all that holds it back is
  // a line the unit is still speaking.
  if (!locUnit || IsSpeaking(locUnit))
    return false;
  return PlayRandomFromList(aFeedbackList, locUnit, myIndirectFeedbackVolumeModifier, false);
}

bool ZAVP_UnitFeedbackManager::PlaySpecialAbilityResponse(const SYP_Unit* aUnit, int aKind, bool anOffensiveFlag)
{
  // Checked before counting, because the kind is an index into the counters. It is then passed on
  // as the ability's stage.
  if (aKind < 0 || aKind >= NUM_ABILITY_KINDS)
    return false;
  ++myNumAbilityResponses[anOffensiveFlag ? 1 : 0][aKind];
  SYP_Unit* locUnit = const_cast<SYP_Unit*>(aUnit);
  return anOffensiveFlag ? PlayOffensiveAbilityFeedback(locUnit, aKind) : PlayDefensiveAbilityFeedback(locUnit, aKind);
}

bool ZAVP_UnitFeedbackManager::PlayOrderVoice(const SYP_Unit* aUnit, int aVoice)
{
  // Refused before counting, since the voice is an index into the counters; a valid voice is
  // counted whether or not a line follows.
  if (aVoice < 0 || aVoice >= NUM_ORDER_VOICES)
    return false;
  ++myNumOrderVoices[aVoice];
  myLastOrderVoiceUnit = aUnit;
  SYP_Unit* locUnit = const_cast<SYP_Unit*>(aUnit);
  switch (aVoice)
  {
  case VOICE_SELECT:
    return PlaySelectFeedback(locUnit);
  case VOICE_SELECT_IN_BUILDING:
    return PlayContainerSelectFeedback(locUnit);
  case VOICE_MOVE:
    return PlayMoveFeedback(locUnit);
  case VOICE_MOVE_TO_COVER:
    return PlayMoveToCoverFeedback(locUnit);
  case VOICE_MOVE_TO_COMMAND_POINT:
    return PlayMoveToPerimeterPointFeedback(locUnit);
  case VOICE_ATTACK:
    // No target is given, so if the unit has no long line of its own the answer goes by stress
    // alone and not by what is attacked.
    return PlayAttackFeedback(locUnit, nullptr);
  case VOICE_ATTACK_BUILDING:
    return PlayAttackBuildingFeedback(locUnit);
  case VOICE_ENTER_BUILDING:
    return PlayEnterBuildingFeedback(locUnit);
  case VOICE_ENTER_CONTAINER:
    return PlayEnterContainerFeedback(locUnit);
  case VOICE_REPAIR:
    return PlayRepairFeedback(locUnit);
  case VOICE_ERROR:
    return PlayErrorFeedback(locUnit);
  default:
    return false;
  }
}
