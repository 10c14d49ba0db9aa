/*
 * Answers in which colour and marker size something is drawn, always relative to the local
 * player's record, which is fetched anew from ZAVP_Root for each question. Reload fills the tables
 * from a document; the getters then choose a table by comparing teams and index it by style.
 * Custom colours sit on top of that: SetCustomColor ties a mission slot to a colour number, and
 * GetPlayerColor looks there before it uses the self and friendly tables. The slot assignments are
 * independent of the document, so a Reload changes the shades but not who picked what.
 */
#include "zavp_visualconfig.h"

#include "kc_assert.h"
#include "kc_debug.h"
#include "syco_directory.h"
#include "syco_iplayer.h"
#include "syco_missioninfo.h"
#include "syco_playerinfo.h"
#include "syp_clientlayer.h"
#include "zavo_teams.h"
#include "zavp_root.h"
#include "zek.h"

#include <cstdio>
#include <cstring>

namespace
{
  // Null while there is no player object or it has no record yet; the callers below treat that as
  // having no team of their own.
  const SYCO_PlayerInfo* locLocalRecord()
  {
    return ZAVP_Root::ourPlayer ? ZAVP_Root::ourPlayer->GetPlayerInfo() : nullptr;
  }

  // A spectator who watches both sides.
  bool locSeesBothSides(const SYCO_PlayerInfo* aLocal)
  {
    return aLocal && aLocal->IsSpectator() && aLocal->GetSpectatorViewMode() == 2;
  }

  // False as well when there are no teams yet; a spectator of both sides then sees such a team in
  // the enemy colour.
  bool locIsFirstSide(int aTeam)
  {
    const ZAVO_Teams* locTeams = SYP_ClientLayer::GetTeams();
    return locTeams && aTeam == locTeams->GetFirstTeam();
  }

  // The clamp keeps a component inside its own byte. Unclamped, 300 shifted by 16 would spill into
  // the alpha bits; here it becomes 255, and -5 becomes 0.
  uint32_t locClampComponent(const Zek* aColor, const char* aPath, const char* aComponent)
  {
    const int locValue = aColor->GetMemberValueInt(aComponent, 2);
    if (locValue >= 0 && locValue <= 255)
      return (uint32_t)locValue;
    KC_ERROR("Colour component %s.%s is %d, outside 0 to 255; clamped", aPath, aComponent, locValue);
    return locValue < 0 ? 0u : 255u;
  }

  // The order must match locSets in ReadColors, which pairs names and tables by index.
  const char* const locPlayerSetNames[] = {
    "mySelfPlayerColors", "myFriendlyPlayerColors", "myEnemyPlayerColors", "mySecondEnemyPlayerColors",
    "myNeutralPlayerColors",
  };
  // Indexed by the ZAVP_STYLE_ values, so the order here must follow discrete, standard,
  // highlight.
  const char* const locStyleMembers[ZAVP_NUM_STYLES] = {".myDiscreteColor", ".myStandardColor", ".myHighlightColor"};
}

ZAVP_VisualConfig::ZAVP_VisualConfig()
  : myFriendlyCommandPointColor(0),
    myEnemyCommandPointColor(0),
    mySecondEnemyCommandPointColor(0),
    myNeutralCommandPointColor(0),
    mySelfHighlightCopy(0),
    mySelfDiscreteCopy(0),
    myHighlightedUnitMinimapColor(0),
    myProjectileMinimapColor(0),
    myAttackedUnitMinimapColor(0),
    myHealthAbove75Color(0),
    myHealthAbove50Color(0),
    myHealthAbove25Color(0),
    myHealthBelow25Color(0),
    myUseAlternativeFlag(false),
    myVOIPColor(0),
    myCustomColorOverrides(nullptr)
{
  ColorSet* const locSets[] = {&mySelf, &myFriendly, &myEnemy, &mySecondEnemy, &myNeutral};
  for (ColorSet* locSet : locSets)
    for (uint32_t& locColor : locSet->myColors)
      locColor = 0;
  for (ColorSet& locSet : myCustom)
    for (uint32_t& locColor : locSet.myColors)
      locColor = 0;
  MarkerSize* const locSizes[] = {&mySelfMarkerSize, &myFriendlyMarkerSize, &myEnemyMarkerSize};
  for (MarkerSize* locSize : locSizes)
    locSize->mySizes[0] = locSize->mySizes[1] = 0.0f;
  // The assignments have no initial value of their own; this marks all of them free before the
  // first look-up.
  ClearCustomColors();
}

uint32_t ZAVP_VisualConfig::ReadColor(const Zek* aDocument, const char* aPath)
{
  const Zek* locColor = aDocument ? aDocument->GetMember(aPath, 2) : nullptr;
  if (!locColor)
    return 0;
  // Components 255, 16, 32 and 48 for A, R, G and B pack to 0xFF102030.
  return locClampComponent(locColor, aPath, "myA") << 24 | locClampComponent(locColor, aPath, "myR") << 16 |
         locClampComponent(locColor, aPath, "myG") << 8 | locClampComponent(locColor, aPath, "myB");
}

void ZAVP_VisualConfig::ReadColors(const Zek* aDocument)
{
  ColorSet* const locSets[] = {&mySelf, &myFriendly, &myEnemy, &mySecondEnemy, &myNeutral};
  // The longest path built here, "mySecondEnemyPlayerColors.myHighlightColor", has 42 characters,
  // so 64 leaves room. snprintf would cut a longer one, and the cut path would then be looked up.
  char locPath[64];
  for (int i = 0; i < 5 + ZAVP_NUM_CUSTOM_COLORS; ++i)
  {
    // Indices 0 to 4 are the player sets, 5 to 12 the custom ones. For i = 7 and s = 2 the path is
    // "myCustomColors2.myHighlightColor" and the target myCustom[2], which is custom colour number
    // 3.
    ColorSet& locSet = i < 5 ? *locSets[i] : myCustom[i - 5];
    for (int s = 0; s < ZAVP_NUM_STYLES; ++s)
    {
      if (i < 5)
        snprintf(locPath, sizeof(locPath), "%s%s", locPlayerSetNames[i], locStyleMembers[s]);
      else
        snprintf(locPath, sizeof(locPath), "myCustomColors%d%s", i - 5, locStyleMembers[s]);
      locSet.myColors[s] = ReadColor(aDocument, locPath);
    }
  }
  struct Single
  {
    const char* myPath;
    uint32_t* myColor;
  };
  const Single locSingles[] = {
    {"myFriendlyCommandPointColor", &myFriendlyCommandPointColor},
    {"myEnemyCommandPointColor", &myEnemyCommandPointColor},
    {"mySecondEnemyCommandPointColor", &mySecondEnemyCommandPointColor},
    {"myNeutralCommandPointColor", &myNeutralCommandPointColor},
    {"myHighlightedUnitMinimapColor", &myHighlightedUnitMinimapColor},
    {"myProjectileMinimapColor", &myProjectileMinimapColor},
    {"myAttackedUnitMinimapColor", &myAttackedUnitMinimapColor},
    {"myHealthAbove75Color", &myHealthAbove75Color},
    {"myHealthAbove50Color", &myHealthAbove50Color},
    {"myHealthAbove25Color", &myHealthAbove25Color},
    {"myHealthBelow25Color", &myHealthBelow25Color},
    {"myVOIPColor", &myVOIPColor},
  };
  // A path absent from the document writes 0 over the earlier value, so a reload does not mix old
  // and new colours.
  for (const Single& locSingle : locSingles)
    *locSingle.myColor = ReadColor(aDocument, locSingle.myPath);
}

bool ZAVP_VisualConfig::Reload()
{
  const char* locFile = myOverrideFile.GetString();
  if (!locFile || !locFile[0])
  {
    const Zek* locData = SYCO_Directory::Exists() ? SYCO_Directory::GetZavData() : nullptr;
    locFile = locData ? locData->GetMemberValue(myUseAlternativeFlag
                                                  ? "myPlayState.myAlternativeVisualConfigDefinitionsFile"
                                                  : "myPlayState.myVisualConfigDefinitionsFile",
                                                2)
                      : nullptr;
  }
  // The document is opened before any member is written, which is why a failure leaves the former
  // values in place. It belongs to this method, which deletes it once all values are copied out.
  Zek* locDocument = locFile && locFile[0] ? Zek::Create(locFile, false) : nullptr;
  if (!locDocument)
  {
    KC_ERROR("Could not reload visual config.");
    return false;
  }
  struct Size
  {
    const char* myPath;
    float* myValue;
  };
  const Size locSizes[] = {
    {"mySelfUnitMarkerSize.mySmallSize", &mySelfMarkerSize.mySizes[MARKER_SMALL]},
    {"mySelfUnitMarkerSize.myBigSize", &mySelfMarkerSize.mySizes[MARKER_BIG]},
    {"myFriendlyUnitMarkerSize.mySmallSize", &myFriendlyMarkerSize.mySizes[MARKER_SMALL]},
    {"myFriendlyUnitMarkerSize.myBigSize", &myFriendlyMarkerSize.mySizes[MARKER_BIG]},
    {"myEnemyUnitMarkerSize.mySmallSize", &myEnemyMarkerSize.mySizes[MARKER_SMALL]},
    {"myEnemyUnitMarkerSize.myBigSize", &myEnemyMarkerSize.mySizes[MARKER_BIG]},
  };
  for (const Size& locSize : locSizes)
    *locSize.myValue = locDocument->GetMemberValueFloat(locSize.myPath, 2);
  ReadColors(locDocument);
  // These copies have to follow ReadColors, or they would hold the colours from before the reload.
  mySelfHighlightCopy = mySelf.myColors[ZAVP_STYLE_HIGHLIGHT];
  mySelfDiscreteCopy = mySelf.myColors[ZAVP_STYLE_DISCRETE];
  delete locDocument;
  return true;
}

int ZAVP_VisualConfig::FindAssignedColor(const SYCO_PlayerInfo* aRecord) const
{
  if (!ZAVP_Root::ourMission)
    return 0;
  const int locSlot = ZAVP_Root::ourMission->GetSlotForPlayerInfo(aRecord);
  // A free entry pairs slot -1 with colour 0, so a match on one still means no colour.
  for (const Assignment& locEntry : myAssignments)
    if (locEntry.mySlot == locSlot)
      return locEntry.myColor;
  return 0;
}

// The order of the tests is the rule: a custom colour wins within the local team, the local player
// included, then self or friendly, then the two-sided spectator view, then enemy. What is left is
// neutral: no record, no local player, or team 0.
uint32_t ZAVP_VisualConfig::GetPlayerColor(const SYCO_PlayerInfo* aRecord, int aStyle) const
{
  KC_ASSERT(aStyle >= 0 && aStyle < ZAVP_NUM_STYLES);
  if (aStyle < 0 || aStyle >= ZAVP_NUM_STYLES)
    aStyle = ZAVP_STYLE_STANDARD;
  const SYCO_PlayerInfo* locLocal = locLocalRecord();
  if (aRecord && locLocal && aRecord->GetTeam() == locLocal->GetTeam())
  {
    const int locCustom = FindAssignedColor(aRecord);
    if (locCustom >= ZAVP_PLAYER_COLOR_CUSTOM_1 && locCustom <= ZAVP_PLAYER_COLOR_CUSTOM_8)
      return GetCustomColor(locCustom, aStyle);
    // SetCustomColor stores only 1 to 8, so this branch guards against a damaged entry and makes
    // it visible as opaque white.
    if (locCustom != ZAVP_PLAYER_COLOR_NONE)
    {
      KC_ERROR("Player has the unknown custom colour %d", locCustom);
      return 0xFFFFFFFFu;
    }
  }
  if (aRecord && locLocal)
  {
    // Self is recognised by the address of the record, so aRecord must be the mission's own
    // object; a copy of the local record would be coloured as friendly.
    if (aRecord->GetTeam() == locLocal->GetTeam())
      return aRecord == locLocal ? mySelf.myColors[aStyle] : myFriendly.myColors[aStyle];
    // This spectator has no enemies of his own, so the two enemy tables tell the sides apart: the
    // first team gets the second enemy colour, the other the enemy colour.
    if (locSeesBothSides(locLocal))
      return locIsFirstSide(aRecord->GetTeam()) ? mySecondEnemy.myColors[aStyle] : myEnemy.myColors[aStyle];
    if (aRecord->GetTeam() != 0)
      return myEnemy.myColors[aStyle];
  }
  return myNeutral.myColors[aStyle];
}

uint32_t ZAVP_VisualConfig::GetPlayerColorBySlot(int aSlot, int aStyle) const
{
  // The range test comes before the cast, because slot 256 would otherwise wrap to 0 and give
  // another player's colour.
  const SYCO_PlayerInfo* locRecord =
    ZAVP_Root::ourMission && aSlot >= 0 && aSlot <= 255 ? ZAVP_Root::ourMission->GetPlayerInfo((uint8_t)aSlot) : nullptr;
  if (!locRecord)
    return GetNeutralColor(aStyle);
  return GetPlayerColor(locRecord, aStyle);
}

uint32_t ZAVP_VisualConfig::GetPlayerHighlightColor(const SYCO_PlayerInfo* aRecord) const
{
  return aRecord ? GetPlayerColor(aRecord, ZAVP_STYLE_HIGHLIGHT) : myNeutral.myColors[ZAVP_STYLE_HIGHLIGHT];
}

uint32_t ZAVP_VisualConfig::GetPlayerHighlightColorBySlot(int aSlot) const
{
  return GetPlayerColorBySlot(aSlot, ZAVP_STYLE_HIGHLIGHT);
}

// Works from a team number alone, so the local player's own team gives friendly, not self, and
// custom colours play no part. Without a local record, any team but 0 is an enemy.
uint32_t ZAVP_VisualConfig::GetTeamColor(int aTeam, int aStyle) const
{
  KC_ASSERT(aStyle >= 0 && aStyle < ZAVP_NUM_STYLES);
  if (aStyle < 0 || aStyle >= ZAVP_NUM_STYLES)
    aStyle = ZAVP_STYLE_STANDARD;
  if (aTeam == 0)
    return myNeutral.myColors[aStyle];
  const SYCO_PlayerInfo* locLocal = locLocalRecord();
  if (locSeesBothSides(locLocal))
    return locIsFirstSide(aTeam) ? mySecondEnemy.myColors[aStyle] : myEnemy.myColors[aStyle];
  if (locLocal && aTeam == locLocal->GetTeam())
    return myFriendly.myColors[aStyle];
  return myEnemy.myColors[aStyle];
}

// Same order of tests as GetTeamColor, with one colour per relation instead of one per style.
uint32_t ZAVP_VisualConfig::GetCommandPointColor(int aTeam) const
{
  if (aTeam == 0)
    return myNeutralCommandPointColor;
  const SYCO_PlayerInfo* locLocal = locLocalRecord();
  if (locSeesBothSides(locLocal))
    return locIsFirstSide(aTeam) ? mySecondEnemyCommandPointColor : myEnemyCommandPointColor;
  if (locLocal && aTeam == locLocal->GetTeam())
    return myFriendlyCommandPointColor;
  return myEnemyCommandPointColor;
}

float ZAVP_VisualConfig::GetMarkerSize(const SYCO_PlayerInfo* aRecord, int aSizeIndex) const
{
  KC_ASSERT(aSizeIndex == MARKER_SMALL || aSizeIndex == MARKER_BIG);
  // Any index other than MARKER_BIG falls back to the small size, which keeps the array access in
  // range.
  const int i = aSizeIndex == MARKER_BIG ? MARKER_BIG : MARKER_SMALL;
  const SYCO_PlayerInfo* locLocal = locLocalRecord();
  if (!locLocal || !aRecord)
    return myFriendlyMarkerSize.mySizes[i];
  if (aRecord->GetTeam() == locLocal->GetTeam())
    return aRecord == locLocal ? mySelfMarkerSize.mySizes[i] : myFriendlyMarkerSize.mySizes[i];
  if (locSeesBothSides(locLocal))
    return myEnemyMarkerSize.mySizes[i];
  // There is no neutral marker size: players of team 0 share the friendly one, although their
  // colour is neutral.
  if (aRecord->GetTeam() == 0)
    return myFriendlyMarkerSize.mySizes[i];
  return myEnemyMarkerSize.mySizes[i];
}

uint32_t ZAVP_VisualConfig::GetCustomColor(int aColor, int aStyle) const
{
  KC_ASSERT(aColor >= ZAVP_PLAYER_COLOR_CUSTOM_1);
  KC_ASSERT(aColor <= ZAVP_PLAYER_COLOR_CUSTOM_8);
  KC_ASSERT(aStyle >= 0);
  KC_ASSERT(aStyle < ZAVP_NUM_STYLES);
  // Repeats the asserts as a plain test, so the array index stays in range even where an assert
  // does not stop the program.
  if (aColor < ZAVP_PLAYER_COLOR_CUSTOM_1 || aColor > ZAVP_PLAYER_COLOR_CUSTOM_8 || aStyle < 0 ||
      aStyle >= ZAVP_NUM_STYLES)
    return 0;
  // Colours count from 1 and arrays from 0, so colour 3 reads index 2. A non-zero override
  // replaces all three styles of that colour; 0 falls through to the document's value.
  if (myCustomColorOverrides && myCustomColorOverrides[aColor - ZAVP_PLAYER_COLOR_CUSTOM_1] != 0)
    return myCustomColorOverrides[aColor - ZAVP_PLAYER_COLOR_CUSTOM_1];
  return myCustom[aColor - ZAVP_PLAYER_COLOR_CUSTOM_1].myColors[aStyle];
}

uint32_t ZAVP_VisualConfig::GetHealthColor(float aHealth, float aMaximum) const
{
  // Keeps a zero or negative maximum out of the division below.
  if (aMaximum < 0.00001f)
    return myHealthBelow25Color;
  const float locRatio = aHealth / aMaximum;
  // The limits themselves belong to the lower band: 75 of 100 gives the above-50 colour, 76 of 100
  // the above-75 one.
  if (locRatio > 0.75f)
    return myHealthAbove75Color;
  if (locRatio > 0.5f)
    return myHealthAbove50Color;
  if (locRatio > 0.25f)
    return myHealthAbove25Color;
  return myHealthBelow25Color;
}

bool ZAVP_VisualConfig::SetCustomColor(const SYCO_PlayerInfo* aRecord, int aColor)
{
  if (!aRecord || !ZAVP_Root::ourMission)
  {
    KC_ERROR("Cannot set custom colour %d: %s", aColor, aRecord ? "no mission" : "no player record");
    return false;
  }
  if (aColor < ZAVP_PLAYER_COLOR_NONE || aColor > ZAVP_PLAYER_COLOR_CUSTOM_8)
  {
    KC_ERROR("Cannot set custom colour %d: only 0 to %d exist", aColor, (int)ZAVP_PLAYER_COLOR_CUSTOM_8);
    return false;
  }
  const int locSlot = ZAVP_Root::ourMission->GetSlotForPlayerInfo(aRecord);
  int locIndex = -1;
  int locFree = -1;
  // Looks for the slot's own entry and remembers a free one on the way. The last free entry seen
  // is kept, so in an empty table the first pick lands in entry 7.
  for (int i = 0; i < NUM_ASSIGNMENTS && locIndex < 0; ++i)
  {
    if (myAssignments[i].mySlot == locSlot)
      locIndex = i;
    else if (myAssignments[i].mySlot == -1)
      locFree = i;
  }
  // Taking away a colour the slot does not have counts as success and changes nothing.
  if (locIndex < 0 && aColor == ZAVP_PLAYER_COLOR_NONE)
    return true;
  // A free entry is used only after the whole table was searched for the slot, so a slot does not
  // end up with two entries.
  if (locIndex < 0)
    locIndex = locFree;
  if (locIndex < 0)
  {
    KC_ERROR("Cannot give slot %d custom colour %d: all %d custom colours are taken", locSlot, aColor,
             (int)NUM_ASSIGNMENTS);
    return false;
  }
  if (aColor != ZAVP_PLAYER_COLOR_NONE)
    myAssignments[locIndex] = {locSlot, aColor};
  else
    myAssignments[locIndex] = {-1, 0};
  return true;
}

// Unlike FindAssignedColor, this answers -1 where no entry exists, and also for players outside
// the local team, whose picks are not revealed.
int ZAVP_VisualConfig::GetAssignedCustomColor(const SYCO_PlayerInfo* aRecord) const
{
  const SYCO_PlayerInfo* locLocal = locLocalRecord();
  if (!aRecord || !locLocal || aRecord->GetTeam() != locLocal->GetTeam() || !ZAVP_Root::ourMission)
    return -1;
  const int locSlot = ZAVP_Root::ourMission->GetSlotForPlayerInfo(aRecord);
  for (const Assignment& locEntry : myAssignments)
    if (locEntry.mySlot == locSlot)
      return locEntry.myColor;
  return -1;
}

void ZAVP_VisualConfig::ClearCustomColors()
{
  for (Assignment& locEntry : myAssignments)
    locEntry = {-1, 0};
}
