/*
 * Keeps a fixed table of toggles as a tree, in which each entry names its parent by index, with
 * the current values in an array beside it. Init must run first, as it copies the table into the
 * entries that the tree walks read. Clicks, the console command and the preset keys change values
 * through Toggle and Step and then store them in the profile. Drawing and clicking both get their
 * rows from LayOut. Both also need the menu shown and active; presets and the command leave it
 * shown but inactive, so its rows are neither drawn nor clickable then.
 */
#include "syp_debugmenu.h"

#include "kc_debug.h"
#include "kc_stringutils.h"
#include "kg_guidrawer.h"
#include "kr_console.h"
#include "syco_directory.h"
#include "syco_profile.h"
#include "syp_cursor.h"
#include "zek.h"

#include <cstring>

SYP_DebugTextPrinter* SYP_DebugMenu::ourDebugTextPrinter = nullptr;

namespace
{
  struct ToggleRow
  {
    const char* myCommand;
    const char* myText;
    int myKind;
    int myParent;
    // The entry whose value is written along with this one. The link works one way and is not
    // followed further.
    int myLinkedEntry;
    int myLinkedValue;
    // Step goes back to 0 on reaching it, so 9 gives the values 0 to 8.
    int myLimit;
    int myRadioGroup;
  };

  // Both equal NUM_TOGGLES, one past the last index, so the range checks in the tree walks and in
  // Toggle take them for no entry.
  constexpr int T = SYP_DebugMenu::TOP_LEVEL;
  constexpr int N = SYP_DebugMenu::NO_LINK;

  // A row's position is its number. Parents, links, ApplyPreset, the TOGGLE_ constants and the
  // values stored in profiles all rely on it, so a row inserted in the middle shifts them all.
  // GameUnits is 3, below 2 (GameInfo), below 1 (DVF_GAME_GROUP), below the group 32.
  const ToggleRow locToggles[SYP_DebugMenu::NUM_TOGGLES] = {
    {"Effects", "=Effects=", 0, T, N, -1, 0, -1},
    {"DVF_GAME_GROUP", "=Game=", 0, 32, N, -1, 0, -1},
    {"GameInfo", "Game stuff", 0, 1, N, -1, 0, -1},
    {"GameUnits", "units", 0, 2, N, -1, 0, -1},
    {"GameProjectiles", "projectiles", 0, 2, N, -1, 0, -1},
    {"GameClouds", "clouds", 0, 2, N, -1, 0, -1},
    {"GameBuildings", "buildings", 0, 2, N, -1, 0, -1},
    {"GameProps", "props", 0, 2, N, -1, 0, -1},
    {"GameCommandPoints", "command points", 0, 2, N, -1, 0, -1},
    {"GameDestructible", "destructibles", 0, 2, N, -1, 0, -1},
    {"PlayerInfo", "Players", 0, 1, N, -1, 0, -1},
    {"Relations", "Relations", 0, 1, N, -1, 0, -1},
    {"Triggers", "=Triggers=", 0, 1, N, -1, 0, -1},
    {"LOS", "=Toggle Los Cheat=", 0, T, N, -1, 0, -1},
    {"DVF_PLAYER_GROUP", "=Player=", 0, 33, N, -1, 0, -1},
    {"PlayerStats", "Stats", 0, 14, N, -1, 0, -1},
    {"UnitInfo", "Units", 0, 14, N, -1, 0, -1},
    {"UnitDamage", "Unit Damage", 0, 16, N, -1, 0, -1},
    {"UnitVisualRep", "Unit Visual Rep", 0, 16, N, -1, 0, -1},
    {"UnitPhysicRep", "Unit Physic Rep", 0, 16, N, -1, 0, -1},
    {"UnitCrouching", "Unit Crouching", 0, 16, N, -1, 0, -1},
    {"Buildings", "Buildings", 0, 14, N, -1, 0, -1},
    {"BuildingInfo", "More Info", 0, 21, N, -1, 0, -1},
    {"World", "World", 0, 14, N, -1, 0, -1},
    {"Civilians", "Civilians", 0, 14, N, -1, 0, -1},
    {"Fences", "Fences", 0, 14, N, -1, 0, -1},
    {"Props", "Props", 0, 14, N, -1, 0, -1},
    {"Sound", "Sound", 0, 14, N, -1, 0, -1},
    {"SoundUsage", "3D/2D Sound Usage", 0, 27, N, -1, 0, -1},
    {"FeedbackStress", "Unit Stress", 0, 27, N, -1, 0, -1},
    {"MapData", "=Map View=", 0, T, N, -1, 0, -1},
    {"MapMode", "Toggle Mode", 2, 30, N, -1, 9, -1},
    {"GameGroupToggle", "=Toggle all in Game=", 1, T, N, -1, 0, -1},
    {"PlayerGroupToggle", "=Toggle all in Player=", 1, T, N, -1, 0, -1},
    {"DVF_ART_MAIN", "=Art Team=", 0, T, N, -1, 0, -1},
    {"PATHFINDING", "Pathfinding", 0, 34, N, -1, 0, -1},
    {"DVF_ART_PATHFINDING_NONE", "None", 3, 35, 31, 2, 0, 35},
    {"DVF_ART_PATHFINDING_TANKS", "Tanks", 3, 35, 31, 3, 0, 35},
    {"DVF_ART_PATHFINDING_INFANTRY", "Infantry", 3, 35, 31, 4, 0, 35},
    {"DVF_ART_PATHFINDING_HELICOPTERS", "Helicopters", 3, 35, 31, 5, 0, 35},
    {"DVF_ART_PATHFINDING_VEHICLES", "Forest", 3, 35, 31, 8, 0, 35},
    {"DVF_ART_KRB_DIRECTORY_PATH", "KRB Directory Path", 0, 34, N, -1, 0, -1},
    {"DVF_ART_KRB_DIRECTORY_PATH_HOUSE", "House", 0, 41, N, -1, 0, -1},
    {"DVF_ART_KRB_DIRECTORY_PATH_PROPS", "Props", 0, 41, N, -1, 0, -1},
    {"DVF_ART_UNITS", "Units", 0, 34, N, -1, 0, -1},
    {"DVF_ART_UNITS_PHYSICAL_REP", "Physical Rep", 0, 44, 19, -1, 0, -1},
    {"DVF_ART_UNITS_VISUAL_REP", "Visual Rep", 0, 44, 18, -1, 0, -1},
    {"DVF_ART_HOUSE", "House", 0, 34, N, -1, 0, -1},
    {"DVF_ART_HOUSE_SLOT_INFO", "Slot Info", 0, 47, N, -1, 0, -1},
    {"DVF_ART_HOUSE_SLOT_INFO_POSITIONS", "Positions", 0, 48, N, -1, 0, -1},
    {"DVF_ART_HOUSE_SLOT_INFO_DOORS", "Doors", 0, 48, N, -1, 0, -1},
    {"DVF_ART_HOUSE_SLOT_INFO_DIRECTIONS", "Directions", 0, 48, N, -1, 0, -1},
    {"DVF_ART_HOUSE_BOUNDING_BOX", "Bounding Box", 0, 47, N, -1, 0, -1},
    {"DVF_ART_PHYS_BOXES", "Phys boxes", 0, 34, N, -1, 0, -1},
    {"DVF_ART_PHYS_BOXES_HOUSE", "House phys box", 0, 53, N, -1, 0, -1},
    {"DVF_ART_PHYS_BOXES_PROPS", "Props phys box", 0, 53, N, -1, 0, -1},
    {"DVF_ART_PHYS_BOXES_UNITS", "Unit phys box", 0, 53, N, -1, 0, -1},
  };

  // These must match the names registered in Init, because the destructor removes the variables by
  // them.
  const char* const locCalculatorNames[] = {"myQuib_spi",     "myQuib_mp5",     "myQuib_mpm",   "myQuib_mpf",
                                            "myQuib_spiform2", "myQuib_maspitk", "myQuib_mamp5tk", "myQuib_maptk",
                                            "myQuib_refl",    "myQuib_t2"};
  const char* const locCommandName = "DebugToggle";
  const KC_LocChar* const locDrawMeasure = u"12345678901234567890";

  bool locDebugToggle(char* aBuffer, void* aUserData)
  {
    SYP_DebugMenu* locMenu = static_cast<SYP_DebugMenu*>(aUserData);
    const char* locAnswer = locMenu ? locMenu->RunCommand(aBuffer) : "";
    // The answer overwrites the command text in the same buffer. This works because RunCommand
    // returns string literals, never a pointer into that text.
    KC_SFormat(aBuffer, KR_Console::BUFFER_SIZE, "%s", locAnswer);
    return true;
  }

  bool locInside(const float (&aRect)[4], float anX, float aY)
  {
    // Right and bottom edges lie outside, so rows that touch share no point and a row without
    // width or height takes no click.
    return anX >= aRect[0] && anX < aRect[2] && aY >= aRect[1] && aY < aRect[3];
  }
}

// Starts hidden but active, so one Backspace brings up a menu that takes clicks. The zeroed
// entries are no usable tree before Init: each names entry 0 as its parent, entry 0 included.
SYP_DebugMenu::SYP_DebugMenu()
  : myShownFlag(false), myActiveFlag(true), myFontIndex(0), myValues{}, myEntries{}, myProfile(nullptr),
    myConsole(nullptr), myMetrics(nullptr), myAnswer{}
{
}

SYP_DebugMenu::~SYP_DebugMenu()
{
  if (!myConsole)
    return;
  // The console was given this object and the addresses of its calculator's members, so they are
  // removed before the object goes. The console must therefore outlive the menu.
  myConsole->Remove(locCommandName);
  for (const char* locName : locCalculatorNames)
    myConsole->Remove(locName);
}

bool SYP_DebugMenu::Init(SYCO_Profile* aProfile, KR_Console* aConsole)
{
  const Zek* locData = SYCO_Directory::Exists() ? SYCO_Directory::GetZavData() : nullptr;
  myFontIndex = locData ? locData->GetMemberValueInt("myObjectiveGuiInfo.myTargetIndicatorFont", 1) : 0;
  for (int i = 0; i < NUM_TOGGLES; ++i)
  {
    const ToggleRow& locRow = locToggles[i];
    Entry& locEntry = myEntries[i];
    locEntry.myKind = locRow.myKind;
    int k = 0;
    // Going through unsigned char keeps bytes above 127 from turning negative before they are
    // widened. A text is cut after 31 characters to leave room for the final 0.
    for (; locRow.myText[k] && k < MAX_NAME; ++k)
      locEntry.myName[k] = (KC_LocChar)(unsigned char)locRow.myText[k];
    locEntry.myName[k] = 0;
    locEntry.myParent = locRow.myParent;
    locEntry.myLinkedEntry = locRow.myLinkedEntry;
    locEntry.myLinkedValue = locRow.myLinkedValue;
    locEntry.myLimit = locRow.myLimit;
    locEntry.myRadioGroup = locRow.myRadioGroup;
    myValues[i] = 0;
  }
  // Must follow the loop, which sets the values to 0 and would wipe what the profile supplies.
  SetProfile(aProfile);
  myValues[TOGGLE_MAP_MODE] = 0;
  myConsole = aConsole;
  if (myConsole)
  {
    myConsole->AddIntVariable("myQuib_spi", &myCalculator.mySpi, 3);
    myConsole->AddIntVariable("myQuib_mp5", &myCalculator.myMp5, 3);
    myConsole->AddFloatVariable("myQuib_mpm", &myCalculator.myMpm, 3);
    myConsole->AddFloatVariable("myQuib_mpf", &myCalculator.myMpf, 3);
    myConsole->AddIntVariable("myQuib_spiform2", &myCalculator.mySpiForm2, 3);
    myConsole->AddFloatVariable("myQuib_maspitk", &myCalculator.myMaSpiTk, 3);
    myConsole->AddFloatVariable("myQuib_mamp5tk", &myCalculator.myMaMp5Tk, 3);
    myConsole->AddFloatVariable("myQuib_maptk", &myCalculator.myMaPtk, 3);
    myConsole->AddBoolVariable("myQuib_refl", &myCalculator.myRefl, 3);
    myConsole->AddBoolVariable("myQuib_t2", &myCalculator.myT2, 3);
    myConsole->AddCommandWithUserData(locCommandName, locDebugToggle, this);
  }
  return true;
}

const char* SYP_DebugMenu::GetCommandName(int aToggle)
{
  return aToggle >= 0 && aToggle < NUM_TOGGLES ? locToggles[aToggle].myCommand : nullptr;
}

int SYP_DebugMenu::FindCommand(const char* aName)
{
  for (int i = 0; aName && i < NUM_TOGGLES; ++i)
    if (strcmp(locToggles[i].myCommand, aName) == 0)
      return i;
  return -1;
}

bool SYP_DebugMenu::IsOn(int aToggle) const
{
  if (aToggle < 0 || aToggle >= NUM_TOGGLES)
    return false;
  // A counter is on at any value, even 0; the other kinds are on only at exactly 1.
  return myEntries[aToggle].myKind == KIND_COUNTER || myValues[aToggle] == 1;
}

int SYP_DebugMenu::GetValue(int aToggle) const
{
  return aToggle >= 0 && aToggle < NUM_TOGGLES ? myValues[aToggle] : 0;
}

bool SYP_DebugMenu::HasChildren(int aToggle) const
{
  // Children are not listed with their parent, so they are found by searching the entries for its
  // number.
  for (const Entry& locEntry : myEntries)
    if (locEntry.myParent == aToggle)
      return true;
  return false;
}

// Sets the entry, then its link, then the rest of its group, and returns the new value, or 0 for a
// number out of range. Entry 37 (Tanks) becomes 1, sets the map mode, entry 31, to 3 and clears 36
// and 38 to 40. The click and console paths send counters to Step instead, since a flip would lose
// the count.
int SYP_DebugMenu::Toggle(int aToggle)
{
  if (aToggle < 0 || aToggle >= NUM_TOGGLES)
    return 0;
  const Entry& locEntry = myEntries[aToggle];
  // Choosing a radio entry again leaves it on. For the rest 1 becomes 0 and any other value
  // becomes 1.
  myValues[aToggle] = locEntry.myKind == KIND_RADIO ? 1 : (myValues[aToggle] != 1 ? 1 : 0);
  // Entry 45 has the linked value -1, so entry 19 takes its new value; toggling 19 does not change
  // 45.
  if (locEntry.myLinkedEntry >= 0 && locEntry.myLinkedEntry < NUM_TOGGLES)
    myValues[locEntry.myLinkedEntry] = locEntry.myLinkedValue == -1 ? myValues[aToggle] : locEntry.myLinkedValue;
  if (locEntry.myKind == KIND_GROUP)
    Propagate(aToggle, IsOn(aToggle));
  else if (locEntry.myKind == KIND_RADIO)
  {
    const int locOthers = IsOn(aToggle) ? 0 : 1;
    for (int i = 0; i < NUM_TOGGLES; ++i)
      if (i != aToggle && myEntries[i].myKind == KIND_RADIO && myEntries[i].myRadioGroup == locEntry.myRadioGroup)
        myValues[i] = locOthers;
  }
  return myValues[aToggle];
}

void SYP_DebugMenu::Step(int aToggle)
{
  if (aToggle < 0 || aToggle >= NUM_TOGGLES)
    return;
  myValues[aToggle] += 1;
  // The test is an equality, so a counter must never be set above its limit; the links in the
  // table store 8 at most against a limit of 9.
  if (myValues[aToggle] == myEntries[aToggle].myLimit)
    myValues[aToggle] = 0;
  Propagate(aToggle, true);
}

// Writes only leaves. A branch keeps its own value, so switching a group on does not unfold the
// branches below it: from 32 the walk passes through 1 and 2 and sets 3 to 12. The recursion has
// no step bound and ends only because the parents form no cycle.
void SYP_DebugMenu::Propagate(int aToggle, bool anOnFlag)
{
  for (int i = 0; i < NUM_TOGGLES; ++i)
  {
    if (myEntries[i].myParent != aToggle)
      continue;
    if (!HasChildren(i))
      myValues[i] = anOnFlag ? 1 : 0;
    Propagate(i, anOnFlag);
  }
}

// Opens the branches above the preset's entries, flips one entry and gives its result to the
// others, so a mixed set becomes uniform. With 3 off and 4 on, preset 0 first sets 3, 4 and 5 to
// 1; used again, it sets all three to 0, while 1 and 2 stay 1.
void SYP_DebugMenu::ApplyPreset(int aPreset)
{
  int r = 0;
  // Opens branch a, flips t and copies the result to b and c; r keeps it for cases with more
  // entries to set.
  auto locSet = [&](int a, int t, int b, int c) {
    myValues[a] = 1;
    r = Toggle(t);
    myValues[b] = myValues[c] = r;
  };
  switch (aPreset)
  {
  case 0:
    myValues[1] = 1;
    locSet(2, 3, 4, 5);
    break;
  case 1:
    myValues[1] = 1;
    locSet(2, 6, 7, 8);
    myValues[9] = r;
    break;
  case 2:
    myValues[14] = 1;
    locSet(16, 17, 18, 19);
    for (int i : {20, 21, 24, 25, 15, 23})
      myValues[i] = r;
    break;
  case 3:
    locSet(14, 27, 28, 29);
    break;
  case 4:
    locSet(1, 10, 11, 12);
    myValues[14] = 1;
    myValues[21] = myValues[22] = r;
    break;
  case 5:
    myValues[30] = 1;
    Step(TOGGLE_MAP_MODE);
    break;
  default:
    // An unknown number leaves the values, the profile and both flags alone.
    return;
  }
  StoreInProfile();
  myShownFlag = true;
  myActiveFlag = false;
}

// An entry directly below a group shows whatever the group's value. Otherwise each ancestor that
// is not a group must be non-zero: entry 3 needs 2 and 1, and the group 32 above them is passed
// over. A top-level entry has no ancestor that could hide it.
bool SYP_DebugMenu::IsVisible(int aToggle) const
{
  if (aToggle < 0 || aToggle >= NUM_TOGGLES)
    return false;
  const int locParent = myEntries[aToggle].myParent;
  if (locParent < NUM_TOGGLES && myEntries[locParent].myKind == KIND_GROUP)
    return true;
  // The table has no cycles; the bound only guards against a broken one.
  int locAncestor = locParent;
  for (int locSteps = 0; locAncestor >= 0 && locAncestor < NUM_TOGGLES && locSteps < NUM_TOGGLES; ++locSteps)
  {
    if (myEntries[locAncestor].myKind != KIND_GROUP && myValues[locAncestor] == 0)
      return false;
    locAncestor = myEntries[locAncestor].myParent;
  }
  return true;
}

// Entry 3 has the ancestors 2, 1 and 32 and so depth 2, as 32 is a group; entry 1 stands at depth
// 0.
int SYP_DebugMenu::GetDepth(int aToggle) const
{
  int locDepth = 0;
  int locAncestor = aToggle >= 0 && aToggle < NUM_TOGGLES ? myEntries[aToggle].myParent : TOP_LEVEL;
  for (int locSteps = 0; locAncestor >= 0 && locAncestor < NUM_TOGGLES && locSteps < NUM_TOGGLES; ++locSteps)
  {
    if (myEntries[locAncestor].myKind != KIND_GROUP)
      ++locDepth;
    locAncestor = myEntries[locAncestor].myParent;
  }
  return locDepth;
}

// Only the first word counts: "LOS 1" toggles LOS and ignores the rest. Codes up to 32 separate
// words, and the casts make bytes above 127 part of a word instead of negative numbers.
const char* SYP_DebugMenu::RunCommand(const char* aText)
{
  char locWord[64] = {};
  const char* p = aText ? aText : "";
  while (*p && (unsigned char)*p <= 32)
    ++p;
  int n = 0;
  // Stops after 63 characters, so the last byte stays 0 and ends the string.
  while (p[n] && (unsigned char)p[n] > 32 && n < (int)sizeof(locWord) - 1)
  {
    locWord[n] = p[n];
    ++n;
  }
  // A longer word is no command name.
  if (p[n] && (unsigned char)p[n] > 32)
    return "unknown command";
  if (n == 0)
    return "bad command";
  const int locToggle = FindCommand(locWord);
  if (locToggle < 0)
    return "unknown command";
  if (myEntries[locToggle].myKind == KIND_COUNTER)
    Step(locToggle);
  else
    Toggle(locToggle);
  StoreInProfile();
  myShownFlag = true;
  myActiveFlag = false;
  return "";
}

void SYP_DebugMenu::HandleKey(Key aKey)
{
  switch (aKey)
  {
  case KEY_BACKSPACE:
    // Activates as well as flips. After a preset, which leaves the menu shown but inactive, the
    // first press hides it and the second brings it back ready for clicks.
    myActiveFlag = true;
    myShownFlag = !myShownFlag;
    break;
  case KEY_F4: ApplyPreset(0); break;
  case KEY_F5: ApplyPreset(1); break;
  case KEY_F6: ApplyPreset(2); break;
  case KEY_F7: ApplyPreset(3); break;
  // Keys and preset numbers part here: F8 uses preset 5 and F9 preset 4.
  case KEY_F8: ApplyPreset(5); break;
  case KEY_F9: ApplyPreset(4); break;
  }
}

void SYP_DebugMenu::SetProfile(SYCO_Profile* aProfile)
{
  myProfile = aProfile;
  // Without a stored block the current values stay, and they reach the new profile only with the
  // next change.
  if (!myProfile || !myProfile->myDebugViewFlagsLoadedFlag)
    return;
  // Copies all 57 values in one go, so the profile's block must hold at least that many ints, in
  // table order.
  memcpy(myValues, myProfile->GetDebugViewFlags(), sizeof(myValues));
  myValues[TOGGLE_MAP_MODE] = 0;
}

void SYP_DebugMenu::StoreInProfile()
{
  if (!myProfile)
    return;
  myProfile->SetDebugViewFlags(myValues);
  // Marks the block as present, so that a later SetProfile with this profile reads it back.
  myProfile->myDebugViewFlagsLoadedFlag = true;
}

// Overwrites five values from three numbers and two flags. With the defaults and one flag set, h =
// (300 / 5 + 14) / 2 x 0.15 = 5.55 and l = 83 x 0.2 = 16.6, so myMpm = 996 + 333 = 1329 and
// myMaPtk = 33.2 + 11.1 = 44.3.
void SYP_DebugMenu::Calculator::Recompute()
{
  const float locS = (float)mySpi, locM = (float)myMp5, locF = (float)mySpiForm2;
  // A zero "spiform2" would divide by zero: no value from it then.
  float h = locF != 0.0f ? (locS / (locF * 0.5f) + 14.0f) * 0.5f : 0.0f;
  // Both flags together count twice as much as one. With neither, h is 0 and only the part from
  // myMp5 remains.
  if (myRefl && myT2)
    h *= 0.3f;
  else if (myRefl || myT2)
    h *= 0.15f;
  else
    h = 0.0f;
  const float l = locM * 0.2f;
  myMaMp5Tk = 2.0f * l;
  myMaSpiTk = 2.0f * h;
  myMpm = 60.0f * l + 60.0f * h;
  myMpf = 5.0f * myMpm;
  myMaPtk = 2.0f * l + 2.0f * h;
}

float SYP_DebugMenu::MeasureWidth(const KC_LocChar* aText)
{
  if (myMetrics)
    return myMetrics->GetWidth(aText);
  KG_GuiDrawer* locDrawer = KG_GuiDrawer::GetInstance();
  // Without a drawer or a valid font the width is 0, which leaves a row that no click can hit.
  if (!locDrawer || myFontIndex < 0 || myFontIndex >= locDrawer->GetFontCount())
    return 0.0f;
  // Already a fraction of the screen width.
  return locDrawer->GetTextWidth((uint32_t)myFontIndex, aText, KC_Strlen(aText));
}

float SYP_DebugMenu::MeasureHeight(const KC_LocChar* aText)
{
  if (myMetrics)
    return myMetrics->GetHeight(aText);
  KG_GuiDrawer* locDrawer = KG_GuiDrawer::GetInstance();
  if (!locDrawer || myFontIndex < 0 || myFontIndex >= locDrawer->GetFontCount())
    return 0.0f;
  // A fraction of the screen height, known once the text's glyphs are in
  // the font's cache: before the first text is measured the font answers 0
  // and every row would stand on the first.
  locDrawer->GetTextWidth((uint32_t)myFontIndex, aText, KC_Strlen(aText));
  return locDrawer->GetFontHeight((uint32_t)myFontIndex);
}

// Places visible entries in table order, top to bottom. The height is measured once for each
// column and shared by its rows, so they stay evenly spaced.
void SYP_DebugMenu::LayOut(const KC_LocChar* aFirstText, std::vector<Row>& anOut)
{
  anOut.clear();
  float locColumn = LEFT, locTop = TOP;
  float locHeight = MeasureHeight(aFirstText);
  bool locNewColumn = false;
  for (int i = 0; i < NUM_TOGGLES; ++i)
  {
    if (!IsVisible(i))
      continue;
    if (locNewColumn)
    {
      locColumn += COLUMN_STEP;
      locTop = TOP;
      locHeight = MeasureHeight(myEntries[i].myName);
      locNewColumn = false;
    }
    const float locIndent = INDENT * (float)GetDepth(i);
    Row locRow;
    locRow.myToggle = i;
    locRow.myRect[0] = locColumn + locIndent;
    locRow.myRect[1] = locTop;
    // Measures the bare name, without the "+" or the counter value that GetText adds.
    locRow.myRect[2] = locColumn + MeasureWidth(myEntries[i].myName) + locIndent;
    locRow.myRect[3] = locTop + locHeight;
    anOut.push_back(locRow);
    // The row that passes the limit still stays in its column, and the next visible one starts a
    // new column. With rows 0.03 high the 25th stands at 0.77, and the 26th goes to the top at
    // 0.30.
    if (locTop > COLUMN_BOTTOM)
      locNewColumn = true;
    locTop += locHeight;
  }
}

void SYP_DebugMenu::Update()
{
  const SYP_Cursor* locCursor = SYP_Cursor::GetInstance();
  if (!locCursor)
    return;
  UpdateWith(locCursor->GetX(), locCursor->GetY(), locCursor->WasButtonPressed(0));
}

void SYP_DebugMenu::UpdateWith(float aMouseX, float aMouseY, bool aPressedFlag)
{
  // A hidden or inactive menu also skips Recompute, so the calculator's results keep their last
  // values.
  if (!myShownFlag || !myActiveFlag)
    return;
  std::vector<Row> locRows;
  LayOut(myEntries[0].myName, locRows);
  bool locChanged = false;
  for (const Row& locRow : locRows)
  {
    if (!aPressedFlag || !locInside(locRow.myRect, aMouseX, aMouseY))
      continue;
    if (myEntries[locRow.myToggle].myKind == KIND_COUNTER)
      Step(locRow.myToggle);
    else
      Toggle(locRow.myToggle);
    locChanged = true;
    // One click changes one entry, even where rows overlap.
    break;
  }
  if (locChanged)
    StoreInProfile();
  myCalculator.Recompute();
}

// Entry 1 reads "+=Game=", and entry 31 at value 3 reads "Toggle Mode=3". The number is not
// checked, so callers must pass one from 0 to 56.
KC_Str<KC_LocChar, 0> SYP_DebugMenu::GetText(int aToggle) const
{
  KC_Str<KC_LocChar, 0> locText(HasChildren(aToggle) ? u"+" : u"");
  locText += myEntries[aToggle].myName;
  if (myEntries[aToggle].myKind == KIND_COUNTER)
  {
    char locValue[24];
    KC_SFormat(locValue, sizeof(locValue), "=%i", myValues[aToggle]);
    locText += locValue;
  }
  return locText;
}

void SYP_DebugMenu::GetDrawList(std::vector<DrawnText>& anOut)
{
  anOut.clear();
  std::vector<Row> locRows;
  LayOut(locDrawMeasure, locRows);
  const float locPixelX = KG_GuiDrawer::ToRelativeX(1.0f), locPixelY = KG_GuiDrawer::ToRelativeY(1.0f);
  for (const Row& locRow : locRows)
  {
    const int i = locRow.myToggle;
    const bool locChildren = HasChildren(i);
    DrawnText locText;
    locText.myText = GetText(i);
    locText.myRect[0] = locRow.myRect[0] + locPixelX;
    locText.myRect[1] = locRow.myRect[1] + locPixelY;
    locText.myRect[2] = locRow.myRect[2] + locPixelX;
    locText.myRect[3] = locRow.myRect[3] + locPixelY;
    locText.myColor = SHADOW_COLOR;
    // The shadow goes in before the text, and Draw keeps the list's order, so the text lands on
    // top.
    anOut.push_back(locText);
    memcpy(locText.myRect, locRow.myRect, sizeof(locText.myRect));
    locText.myColor = IsOn(i) ? (locChildren ? ON_GROUP_COLOR : ON_COLOR) : (locChildren ? OFF_GROUP_COLOR : OFF_COLOR);
    anOut.push_back(locText);
  }
}

void SYP_DebugMenu::Draw()
{
  if (!myShownFlag || !myActiveFlag)
    return;
  KG_GuiDrawer* locDrawer = KG_GuiDrawer::GetInstance();
  if (!locDrawer)
    return;
  std::vector<DrawnText> locTexts;
  GetDrawList(locTexts);
  const float locClip[4] = {0.0f, 0.0f, 1.0f, 1.0f};
  for (const DrawnText& locText : locTexts)
  {
    // The right edge is the screen's, not the row's, because the drawn text can be wider than the
    // name the row was measured from.
    const float locRect[4] = {locText.myRect[0], locText.myRect[1], 1.0f, locText.myRect[3]};
    locDrawer->DrawText(myFontIndex, locRect, locText.myText, locClip, locText.myColor, 1.0f, false, false);
  }
}
