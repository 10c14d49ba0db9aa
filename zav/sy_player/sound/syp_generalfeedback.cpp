/*
 * Turns match state into spoken announcements. Init reads a set of lines per announcement and team
 * from the feedback documents, and every Play call ends in SpeakSet, which picks the local team's
 * set and plays a random line from it. Update is meant to be called repeatedly with the remaining
 * time and the domination value; it compares them with those of the previous call to find
 * countdown seconds, trends and threshold crossings. In assault mode it also drives two flags, one
 * that holds back the countdown until the start line and one that swallows a spawner-ready line.
 */
#include "syp_generalfeedback.h"

#include "kc_assert.h"
#include "kc_debug.h"
#include "kc_stringutils.h"
#include "ki_time.h"
#include "ks2_engine.h"
#include "syco_directory.h"
#include "zek.h"

namespace
{
  // Indexed by Sounds, so the order must match that enum: entry 1, myDropshipAtBase, is what
  // SPAWNER_READY speaks. A new announcement needs an entry at the same place in both.
  const char* const locListNames[SYP_GeneralFeedback::NUM_SOUNDS] = {
    "myArtilleryBarrageDetectedSounds",
    "myDropshipAtBase",
    "myDropshipDropcomplete",
    "myDropshipGoingToLZ",
    "myYouWonSounds",
    "myYouLostSounds",
    "myYouWonSoundsSP",
    "myYouLostSoundsSP",
    "myDominationGoingUp",
    "myDominationGoingDown",
    "myUnitKilledSounds",
    "myKothStartsSound",
    "myAssaultRound1DefenderStartUpSounds",
    "myAssaultRound1AttackerStartUpSounds",
    "myAssaultRound2DefenderStartUpSounds",
    "myAssaultRound2AttackerStartUpSounds",
    "myNukeDetectedSounds",
  };
  // Same order as DominationSounds; ReadTeam stores the list of entry i in row i of
  // myDominationSets.
  const char* const locDominationNames[SYP_GeneralFeedback::DS_COUNT] = {
    "myDomination90percentGoingDown", "myDomination75percentGoingDown", "myDomination25percentGoingDown",
    "myDomination10percentGoingDown", "myDomination10percentGoingUp",   "myDomination25percentGoingUp",
    "myDomination75percentGoingUp",   "myDomination90percentGoingUp",
  };
  // Index 4 (30 seconds) has no list.
  const char* const locTimeNames[SYP_GeneralFeedback::TRS_COUNT] = {
    "my10minRemainSound", "my5minRemainSound",  "my3minRemainSound",  "my1minRemainSound",  nullptr,
    "my10secremainSound", "my09secremainSound", "my08secremainSound", "my07secremainSound", "my06secremainSound",
    "my05secremainSound", "my04secremainSound", "my03secremainSound", "my02secremainSound", "my01secremainSound",
  };
  // The whole seconds the countdown speaks at, by line.
  const int locTimeSeconds[SYP_GeneralFeedback::TRS_COUNT] = {600, 300, 180, 60, 30, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1};

  // Takes the array by reference so that one template serves all three tables, whose row counts
  // differ. Empty slots are null, which delete accepts.
  template <int N>
  void locDeleteSets(SYP_UnitFeedback::Set* (&someSets)[N][SYP_GeneralFeedback::NUM_TEAMS])
  {
    for (auto& locRow : someSets)
      for (SYP_UnitFeedback::Set*& locSet : locRow)
      {
        delete locSet;
        locSet = nullptr;
      }
  }
}

const Zek* SYP_GeneralFeedback::Match::GetGeneralFeedbackData() { return SYCO_Directory::GetFeedbackData(); }

// The last second starts about an hour past the current time, so an ordinary first countdown value
// counts as new. No trend line can come in the first 120 seconds.
SYP_GeneralFeedback::SYP_GeneralFeedback() :
  myMatch(&myDefaultMatch), myLastSecondsRemaining(int(KI_Time::ourCurrentTime + 3600.0f)),
  myNextDominationTrendTime(KI_Time::ourCurrentTime + 120.0f)
{
  for (KC_GrowingArray<int>& locNames : myNukeNames)
    locNames = KC_GrowingArray<int>(2, 2);
}

SYP_GeneralFeedback::~SYP_GeneralFeedback()
{
  // The sets made through the channel belong to this object and are freed here.
  locDeleteSets(mySets);
  locDeleteSets(myDominationSets);
  locDeleteSets(myTimeRemainingSets);
}

bool SYP_GeneralFeedback::Init(SYP_UnitFeedback* aChannel, Match* aMatch)
{
  myChannel = aChannel;
  // The channel and the match must both be stored before ReadTeam, which uses them.
  myMatch = aMatch ? aMatch : &myDefaultMatch;
  // Without an engine no set is read, so every later announcement finds a null set and returns
  // false.
  if (!KS2_Engine::GetInstance())
    return true;
  ReadTeam(0);
  ReadTeam(1);
  return true;
}

void SYP_GeneralFeedback::ReadTeam(int aTeam)
{
  KC_ASSERT_TEXT(aTeam == 0 || aTeam == 1, "anAllowedTeam == ZAVO_Team::Team1 || anAllowedTeam == ZAVO_Team::Team2");
  if (aTeam != 0 && aTeam != 1)
    return;
  // Only a multiplayer match is asked for a team document; when it has none, or in single player,
  // both teams fall back to the general one.
  const Zek* locDocument = myMatch->IsMultiplayer() ? myMatch->GetTeamFeedbackData(aTeam) : nullptr;
  if (!locDocument)
    locDocument = myMatch->GetGeneralFeedbackData();
  if (!locDocument)
  {
    // Game data without the HQ document: the team's announcements stay
    // silent and the match goes on.
    KC_ERROR("No general feedback scripted!");
    return;
  }
  if (!myChannel)
    return;
  auto locRead = [&](const char* aName) { return myChannel->CreateSet(locDocument->GetMember(aName, 2)); };
  for (int i = 0; i < NUM_SOUNDS; ++i)
    mySets[i][aTeam] = locRead(locListNames[i]);
  for (int i = 0; i < DS_COUNT; ++i)
    myDominationSets[i][aTeam] = locRead(locDominationNames[i]);
  // A line without a list name gets a null set, so the countdown passes 30 seconds in silence.
  for (int i = 0; i < TRS_COUNT; ++i)
    myTimeRemainingSets[i][aTeam] = locTimeNames[i] ? locRead(locTimeNames[i]) : nullptr;
  // Emptied first so that reading a team again does not pile up names. Only the hashes are kept,
  // as PlayNukeDetected receives a hash too.
  myNukeNames[aTeam].RemoveAll();
  if (const Zek* locNukes = locDocument->GetMember("myNukeNames", 2))
    for (int i = 0; i < locNukes->GetNumMembers(); ++i)
      if (const char* locName = locNukes->GetMember(unsigned(i))->GetValue())
        myNukeNames[aTeam].Add(int(KC_Adler32Hash(locName)));
}

// Any index other than 1 counts as team 0, so the result can index the two-column tables without a
// further check.
int SYP_GeneralFeedback::LocalTeam() const { return myMatch->GetLocalTeamIndex() == 1 ? 1 : 0; }

SYP_UnitFeedback::Set* SYP_GeneralFeedback::GetSet(int aSound, int aTeam) const
{
  return aSound >= 0 && aSound < NUM_SOUNDS && (aTeam == 0 || aTeam == 1) ? mySets[aSound][aTeam] : nullptr;
}

SYP_UnitFeedback::Set* SYP_GeneralFeedback::GetDominationSet(int aSound, int aTeam) const
{
  return aSound >= 0 && aSound < DS_COUNT && (aTeam == 0 || aTeam == 1) ? myDominationSets[aSound][aTeam] : nullptr;
}

SYP_UnitFeedback::Set* SYP_GeneralFeedback::GetTimeRemainingSet(int aSound, int aTeam) const
{
  return aSound >= 0 && aSound < TRS_COUNT && (aTeam == 0 || aTeam == 1) ? myTimeRemainingSets[aSound][aTeam]
                                                                          : nullptr;
}

// Expects one table row, that is, the sets of one announcement for both teams. False means that
// nothing was there to speak or that the set did not play.
bool SYP_GeneralFeedback::SpeakSet(SYP_UnitFeedback::Set* const* someSets)
{
  SYP_UnitFeedback::Set* locSet = someSets[LocalTeam()];
  if (!locSet || locSet->GetCount() == 0)
    return false;
  return locSet->PlayRandom();
}

bool SYP_GeneralFeedback::PlaySpawnerReady()
{
  KC_DEBUG("SYP_GeneralFeedback::PlaySpawnerReady()");
  if (!myMatch->IsMatchRunning())
    return false;
  // The flag swallows exactly one announcement. It is tested after the match check, so a call
  // outside a running match does not use it up.
  if (mySkipNextSpawnerReadyFlag)
  {
    mySkipNextSpawnerReadyFlag = false;
    return false;
  }
  return Speak(SPAWNER_READY);
}

bool SYP_GeneralFeedback::PlaySpawnerSpawning()
{
  KC_DEBUG("SYP_GeneralFeedback::PlaySpawnerSpawning()");
  return myMatch->IsMatchRunning() && Speak(SPAWNER_SPAWNING);
}

bool SYP_GeneralFeedback::PlaySpawnerDeploying()
{
  KC_DEBUG("SYP_GeneralFeedback::PlaySpawnerDeploying()");
  return myMatch->IsMatchRunning() && Speak(SPAWNER_DEPLOYING);
}

bool SYP_GeneralFeedback::PlayKothStarts()
{
  // Stops the channel before the line is spoken; this happens even when the line's own list is
  // missing.
  if (myChannel)
    myChannel->Stop();
  return Speak(KOTH_STARTS);
}

bool SYP_GeneralFeedback::PlayDomination(int aSound)
{
  KC_ASSERT_TEXT(aSound < DS_COUNT, "aSound < DominationSounds::DS_COUNT");
  if (aSound < 0 || aSound >= DS_COUNT)
    return false;
  return SpeakSet(myDominationSets[aSound]);
}

bool SYP_GeneralFeedback::PlayTimeRemaining(int aSound)
{
  if (!myMatch->IsMatchRunning())
    return false;
  KC_ASSERT_TEXT(aSound < TRS_COUNT, "aSound < TRS_COUNT");
  if (aSound < 0 || aSound >= TRS_COUNT)
    return false;
  return SpeakSet(myTimeRemainingSets[aSound]);
}

// aRound is the assault state, 1 or 3, not a count of rounds. The teams swap sides in between:
// team 1 attacks in state 1 and defends in state 3, so state 3 with team 0 gives
// ASSAULT_ROUND2_ATTACKER.
bool SYP_GeneralFeedback::PlayAssaultStartUp(int aRound, int aTeamIndex)
{
  if (aRound == 1)
    return Speak(aTeamIndex == 1 ? ASSAULT_ROUND1_ATTACKER : ASSAULT_ROUND1_DEFENDER);
  if (aRound == 3)
    return Speak(aTeamIndex == 1 ? ASSAULT_ROUND2_DEFENDER : ASSAULT_ROUND2_ATTACKER);
  KC_ASSERT_TEXT(false, "Invalid assault startup sound in code");
  return false;
}

bool SYP_GeneralFeedback::PlayNukeDetected(uint32_t aSupportWeaponNameHash)
{
  if (!myMatch->IsMatchRunning())
    return false;
  // Only support weapons named in the local team's myNukeNames list are announced; any other hash
  // ends here.
  if (myNukeNames[LocalTeam()].Find(int(aSupportWeaponNameHash)) < 0)
    return false;
  return Speak(NUKE_DETECTED);
}

void SYP_GeneralFeedback::Update(float aSecondsRemaining, float aDomination)
{
  // Fractions are cut off, so 10.9 counts as 10. Below one second the function returns before
  // anything is compared or stored.
  const int c = int(aSecondsRemaining);
  if (c <= 0)
    return;
  const float locNow = KI_Time::ourCurrentTime;
  const int locMode = myMatch->GetGameMode();
  // Speaks once per whole second however often this is called: with 60.7 and then 60.2, both give
  // 60 and only the first call speaks. In assault mode the countdown waits until the start line
  // has been handled.
  if ((locMode != 1 || myAssaultStartPlayedFlag) && c != myLastSecondsRemaining)
    for (int i = 0; i < TRS_COUNT; ++i)
      if (locTimeSeconds[i] == c)
      {
        PlayTimeRemaining(i);
        break;
      }

  const float d = aDomination;
  // A standing value pushes the trend line back by 60 seconds. Together with the resets on a
  // change of direction below, a trend is spoken only after the value has kept moving one way for
  // over a minute, and then at most once a minute.
  if (d == myLastDomination)
    myNextDominationTrendTime = locNow + 60.0f;
  if (myDominationRisingFlag)
  {
    // A turn only flips the direction and restarts the wait; the new trend is not spoken at once.
    if (d < myLastDomination)
    {
      myDominationRisingFlag = false;
      myNextDominationTrendTime = locNow + 60.0f;
    }
    else if (locNow > myNextDominationTrendTime)
    {
      PlayDominationGoingUp();
      myNextDominationTrendTime = locNow + 60.0f;
    }
  }
  else
  {
    if (d > myLastDomination)
    {
      myDominationRisingFlag = true;
      myNextDominationTrendTime = locNow + 60.0f;
    }
    else if (locNow > myNextDominationTrendTime)
    {
      PlayDominationGoingDown();
      myNextDominationTrendTime = locNow + 60.0f;
    }
  }

  const float locLast = myLastDomination;
  if (locMode == 0)
  {
    // Comparing with the previous value makes a line fire on the crossing itself, not on each call
    // beyond it. The outer threshold is tested first, so a drop from 0.3 to 0.05 speaks only the
    // 10 percent line and a rise from 0.7 to 0.95 only the 90 percent one.
    if (locLast > 0.1f && d < 0.1f)
      PlayDomination(DS_10_GOING_DOWN);
    else if (locLast > 0.25f && d < 0.25f)
      PlayDomination(DS_25_GOING_DOWN);
    else if (locLast < 0.9f && d > 0.9f)
      PlayDomination(DS_90_GOING_UP);
    else if (locLast < 0.75f && d > 0.75f)
      PlayDomination(DS_75_GOING_UP);
  }
  else if (locMode == 1)
  {
    const int s = myMatch->GetAssaultState();
    // The flag keeps the start line to one per round, and it is set even if no line could be
    // spoken.
    if ((s == 1 || s == 3) && !myAssaultStartPlayedFlag && !myMatch->IsLocalSpectator())
    {
      PlayAssaultStartUp(s, myMatch->GetLocalTeamIndex());
      myAssaultStartPlayedFlag = true;
      mySkipNextSpawnerReadyFlag = true;
    }
    else if (s == 2)
    {
      // State 2 lies between the rounds: clearing the flag lets state 3 announce its own start and
      // silences the countdown until then.
      myAssaultStartPlayedFlag = false;
      mySkipNextSpawnerReadyFlag = true;
    }
  }
  // Stored last, because the checks above need the values of the previous call.
  myLastSecondsRemaining = c;
  myLastDomination = d;
}
