// What the players are told about a command point: its display name and
// capture texts, the attack and defend objectives of the mission, and the
// feedback sounds of both teams taken from the configuration's templates
// for the game mode and the teams' factions.
#include "gameplaytool.h"

#include "gameplaytool_internal.h"
#include "instance.h"
#include "instancesupport.h"
#include "kc_debug.h"
#include "velmtype.h"
#include "zavedconfig.h"

using namespace GameplayToolUtil;

namespace
{
  const char* const locEmptyFile = "<empty>";

  // The configuration's feedback template of a mode word and a faction, or null.
  VelmType* locFeedbackTemplate(const char* aModeWord, const KC_String& aFaction)
  {
    ZavedConfig* locConfig = ZavedConfig::GetInstance();
    VelmType* locTemplates = locConfig ? locConfig->GetFeedbackPrototype() : nullptr;
    // An empty mode word or faction cannot name a template. aModeWord itself must not be null, as
    // it is dereferenced here.
    if (!locTemplates || !*aModeWord || aFaction.IsEmpty())
      return nullptr;
    KC_String locName;
    // Word W and faction F look up the member myFeedbackW_F.
    locName.Format("myFeedback%s_%s", aModeWord, aFaction.GetString());
    return locTemplates->FindMember(locName);
  }

  // The command point's member takes the template member's value text;
  // a null template member name writes an empty file.
  void locSetSound(VelmType* aPoint, const char* aMember, VelmType* aTemplate, const char* aTemplateMember)
  {
    VelmType* locTarget = aPoint ? aPoint->FindMember(aMember) : nullptr;
    if (!locTarget)
    {
      KC_ERROR("The command point has no feedback sound member '%s'", aMember);
      return;
    }
    // Two cases end in the empty file: a null member name, which is wanted and silent, and a name
    // the template lacks, which is logged. Either way the target is overwritten, so no earlier
    // sound stays behind.
    VelmType* locSource = aTemplate && aTemplateMember ? aTemplate->FindMember(aTemplateMember) : nullptr;
    if (aTemplateMember && !locSource)
      KC_ERROR("The feedback template has no member '%s'", aTemplateMember);
    locTarget->Assign(locSource ? locSource->GetValue() : locEmptyFile);
  }

  // One sound member of a command point and the template member it is copied from, by game mode. A
  // null source means that the mode leaves the member untouched.
  struct locSoundRow
  {
    const char* myMember;
    int myTeam;  // the template the value comes from: 1 or 2
    const char* myDomination;
    const char* myAssault;
  };
  // The first six rows apply to both columns; the round 2 rows have no domination source and so
  // are written in assault only.
  const locSoundRow locRoundSounds[] = {
    {"myTeam1CaptureSound", 1, "myCaptureSound", "myRound1CaptureSound"},
    {"myTeam1LostSound", 1, "myLostSound", "myRound1LostSound"},
    {"myTeam1EnemyCapturedSound", 1, "myEnemyCapturedSound", "myRound1EnemyCapturedSound"},
    {"myTeam2CaptureSound", 2, "myCaptureSound", "myRound1CaptureSound"},
    {"myTeam2LostSound", 2, "myLostSound", "myRound1LostSound"},
    {"myTeam2EnemyCapturedSound", 2, "myEnemyCapturedSound", "myRound1EnemyCapturedSound"},
    {"myAssaultRound2Team1CaptureSound", 1, nullptr, "myRound2CaptureSound"},
    {"myAssaultRound2Team1LostSound", 1, nullptr, "myRound2LostSound"},
    {"myAssaultRound2Team1EnemyCapturedSound", 1, nullptr, "myRound2EnemyCapturedSound"},
    {"myAssaultRound2Team2CaptureSound", 2, nullptr, "myRound2CaptureSound"},
    {"myAssaultRound2Team2LostSound", 2, nullptr, "myRound2LostSound"},
    {"myAssaultRound2Team2EnemyCapturedSound", 2, nullptr, "myRound2EnemyCapturedSound"},
  };

  // Tug of war: per case the template members of team 1's capture and
  // enemy-captured sounds and of team 2's (null: an empty file).
  struct locTugOfWarRow
  {
    const char* myTeam1Capture;
    const char* myTeam1EnemyCaptured;
    const char* myTeam2Capture;
    const char* myTeam2EnemyCaptured;
  };
  // Indexed by the result of locTugOfWarCase, so the rows must stay in the order of its return
  // values. The table treats negative orders as team 2's side and positive ones as team 1's, which
  // is why the lower rows mirror the upper ones with the teams swapped.
  const locTugOfWarRow locTugOfWarRows[] = {
    // o = min
    {"myLastEnemyCPCaptureSound", nullptr, nullptr, "myLastFriendlyCPLostSound"},
    // o < 0
    {"myEnemyCPCaptureSound", "myEnemyCPLostSound", "myFriendlyCPCaptureSound", "myFriendlyCPLostSound"},
    // o = 0
    {"myMiddleCPCaptureSound", "myMiddleCPLostSound", "myMiddleCPCaptureSound", "myMiddleCPLostSound"},
    // o < max
    {"myFriendlyCPCaptureSound", "myFriendlyCPLostSound", "myEnemyCPCaptureSound", "myEnemyCPLostSound"},
    // o = max
    {nullptr, "myLastFriendlyCPLostSound", "myLastEnemyCPCaptureSound", nullptr},
  };

  // Picks the row of locTugOfWarRows. With orders from -2 to 2, the orders -2, -1, 0, 1 and 2 give
  // rows 0, 1, 2, 3 and 4. The minimum is tested first, so an order equal to it gives row 0
  // whatever its sign.
  int locTugOfWarCase(int anOrder, int aMin, int aMax)
  {
    if (anOrder == aMin)
      return 0;
    if (anOrder < 0)
      return 1;
    if (anOrder == 0)
      return 2;
    return anOrder < aMax ? 3 : 4;
  }

  // The caller owns the returned objective until a list takes it; null means there was no
  // prototype or it could not be instantiated. The long text fills two members.
  VelmType* locCloneObjective(VelmType* aPrototype, const char* aName, const KC_String& aDescription,
                              const KC_String& aLongText)
  {
    VelmType* locObjective = aPrototype ? aPrototype->Instantiate(aName) : nullptr;
    if (!locObjective)
      return nullptr;
    InstanceSupport::SetText(locObjective, "myDescription", aDescription);
    InstanceSupport::SetText(locObjective, "myLongDescription", aLongText);
    InstanceSupport::SetText(locObjective, "myVisualisationText", aLongText);
    return locObjective;
  }

  // Takes over the objective: the list keeps it on success, and it is deleted here otherwise. A
  // null objective is accepted and logged with an empty name.
  void locAppendObjective(VelmType* aList, VelmType* anObjective)
  {
    if (anObjective && aList && aList->AddMember(anObjective))
      return;
    KC_ERROR("Could not add the objective '%s' to the mission", anObjective ? anObjective->GetName() : "");
    delete anObjective;
  }
}

// The display name and the three messages built from it are written together so that they cannot
// disagree. The name follows "the" in each message: "Bridge" gives "We captured the Bridge".
// Objectives are not touched here; they take up a new name when CreateCommandPointObjectives runs.
void GameplayTool::SetCommandPointName(Instance* aCommandPoint, const KC_String& aName)
{
  VelmType* locData = aCommandPoint ? aCommandPoint->GetVelmInstance() : nullptr;
  if (!locData)
    return;
  InstanceSupport::SetText(locData, "myUiName", aName);
  KC_String locText;
  locText.Format("We captured the %s", aName.GetString());
  InstanceSupport::SetText(locData, "myWeCapturedText", locText);
  locText.Format("We lost control of the %s", aName.GetString());
  InstanceSupport::SetText(locData, "myWeLostText", locText);
  locText.Format("Enemy captured the %s", aName.GetString());
  InstanceSupport::SetText(locData, "myEnemyCapturedText", locText);
  MarkModified();
}

KC_String GameplayTool::GetCommandPointName(Instance* aCommandPoint)
{
  return aCommandPoint ? RawText(aCommandPoint->GetVelmInstance(), "myUiName") : KC_String();
}

void GameplayTool::ResetFrontlineNames()
{
  InstanceList* locPoints = GetCommonCommandPoints();
  for (int i = 0; locPoints && i < locPoints->Count(); ++i)
    SetCommandPointName((*locPoints)[i], "Frontline");
}

// Rebuilds both objective lists from nothing, one attack and one defend objective per command
// point, with texts taken from the current display names.
void GameplayTool::CreateCommandPointObjectives()
{
  VelmType* locStats = MissionStats(myWorld);
  VelmType* locAttack = InstanceSupport::Member(locStats, "myAttackCPObjectives");
  VelmType* locDefend = InstanceSupport::Member(locStats, "myDefendCPObjectives");
  if (!locAttack || !locDefend)
  {
    KC_ERROR("The mission settings have no command point objective lists");
    return;
  }
  // Cleared before the points are counted, so a repeated run adds no duplicates and a map without
  // command points ends with empty lists.
  locAttack->ClearMembers();
  locDefend->ClearMembers();
  InstanceList* locPoints = Points(myWorld, INSTANCE_TYPE_COMMANDPOINT, INSTANCE_DIVISION_ALL);
  if (!locPoints || locPoints->Count() == 0)
    return;
  ZavedConfig* locConfig = ZavedConfig::GetInstance();
  VelmType* locPrototype = locConfig ? locConfig->GetObjectivePrototype() : nullptr;
  const bool locTugOfWar = GetGameMode() == GAME_MODE_TUG_OF_WAR;
  for (Instance* locPoint : *locPoints)
  {
    const KC_String locUiName = GetCommandPointName(locPoint);
    const KC_String locDescription = locTugOfWar ? KC_String("Frontline") : locUiName;
    const KC_String locCapture = locTugOfWar ? KC_String("Capture the frontline") : KC_String("Capture the ") + locUiName;
    const KC_String locHold = locTugOfWar ? KC_String("Defend the frontline") : KC_String("Defend the ") + locUiName;
    // Both objectives carry the instance's name. In tug of war it is what tells them apart, since
    // the texts are then the same for every point.
    const char* locName = locPoint->GetName();
    locAppendObjective(locAttack, locCloneObjective(locPrototype, locName, locDescription, locCapture));
    locAppendObjective(locDefend, locCloneObjective(locPrototype, locName, locDescription, locHold));
  }
}

// Overwrites the point's sounds from the templates of both teams' factions. Both templates must be
// found before anything is written, so a missing one leaves the point as it was.
void GameplayTool::ResetCommandPointFeedbackSounds(Instance* aCommandPoint)
{
  VelmType* locData = aCommandPoint ? aCommandPoint->GetVelmInstance() : nullptr;
  VelmType* locStats = MissionStats(myWorld);
  const int locMode = GetGameMode();
  const char* locWord = GameModeFeedbackWord(locMode);
  VelmType* locTemplates[2] = {locFeedbackTemplate(locWord, RawText(locStats, "myAllowedTeam1")),
                               locFeedbackTemplate(locWord, RawText(locStats, "myAllowedTeam2"))};
  if (!locData || !locTemplates[0] || !locTemplates[1])
  {
    KC_ERROR("Missing default feedback sound");
    return;
  }
  if (locMode != GAME_MODE_TUG_OF_WAR)
  {
    for (const locSoundRow& r : locRoundSounds)
    {
      // Every mode other than assault that gets here uses the domination column.
      const char* locSource = locMode == GAME_MODE_ASSAULT ? r.myAssault : r.myDomination;
      // A null source is skipped here and not passed on, because locSetSound would take it as an
      // order to write the empty file.
      if (locSource)
        locSetSound(locData, r.myMember, locTemplates[r.myTeam - 1], locSource);
    }
    return;
  }
  // Both bounds start at 0, so the range always includes it: orders 1, 2 and 3 give 0 to 3, and
  // order 1 then counts as a point between the middle and the end.
  int locMin = 0, locMax = 0;
  InstanceList* locPoints = GetActiveCommandPoints();
  for (int i = 0; locPoints && i < locPoints->Count(); ++i)
  {
    const int locOrder = GetCaptureOrder((*locPoints)[i]);
    locMin = locOrder < locMin ? locOrder : locMin;
    locMax = locOrder > locMax ? locOrder : locMax;
  }
  // In tug of war the templates' lost sounds go into the enemy-captured members below, so the lost
  // members are emptied.
  locSetSound(locData, "myTeam1LostSound", nullptr, nullptr);
  locSetSound(locData, "myTeam2LostSound", nullptr, nullptr);
  // With a range of -2 to 2, a point of order 2 takes the last row: team 1 gets no capture sound
  // and myLastFriendlyCPLostSound for the enemy's capture, team 2 gets myLastEnemyCPCaptureSound
  // and an empty file.
  const locTugOfWarRow& r = locTugOfWarRows[locTugOfWarCase(GetCaptureOrder(aCommandPoint), locMin, locMax)];
  locSetSound(locData, "myTeam1CaptureSound", locTemplates[0], r.myTeam1Capture);
  locSetSound(locData, "myTeam1EnemyCapturedSound", locTemplates[0], r.myTeam1EnemyCaptured);
  locSetSound(locData, "myTeam2CaptureSound", locTemplates[1], r.myTeam2Capture);
  locSetSound(locData, "myTeam2EnemyCapturedSound", locTemplates[1], r.myTeam2EnemyCaptured);
}

// In tug of war a point's sounds depend on the range of all active orders, so a change to one
// point's order can alter the sounds of others. Each call works out that range afresh.
void GameplayTool::ResetAllCommandPointFeedbackSounds()
{
  InstanceList* locPoints = GetActiveCommandPoints();
  for (int i = 0; locPoints && i < locPoints->Count(); ++i)
    ResetCommandPointFeedbackSounds((*locPoints)[i]);
}
