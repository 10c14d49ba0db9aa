// The debug keys of a client started with "dev": field-of-view zoom, the
// owner of the selected squads, the unit spawner with its on-screen list and
// quick unit creation at the mouse, and the older placement tool.
#include "syp_player.h"

#include "kc_stringutils.h"
#include "kc_debug.h"
#include "ki_input.h"
#include "ki_inputdevice.h"
#include "ki_time.h"
#include "ks2_engine.h"
#include "syco_map.h"
#include "sy3d_console.h"
#include "syco_igame.h"
#include "syco_missioninfo.h"
#include "syco_unittype.h"
#include "syco_unittypeset.h"
#include "syp_cameramanager.h"
#include "syp_clientlayer.h"
#include "syp_cursor.h"
#include "syp_predefinedsquad.h"
#include "syp_unit.h"
#include "syp_unitcontainer.h"
#include "syp_unitselection.h"
#include "zavo_teams.h"
#include "zavp_root.h"
#include "zek.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace
{
  // Key codes of the keyboard device.
  enum
  {
    // The right Ctrl, arrow, page and End codes are the codes of other keys plus 128: KEY_RCTRL is
    // 29 + 128 = 157 and KEY_UP is KEY_NUMPAD8's 72 + 128 = 200. The numpad digits don't run in
    // numeric order (7 is 71, 0 is 82), so a digit can't be turned into its code by adding an
    // offset.
    KEY_LSHIFT = 42,
    KEY_RSHIFT = 54,
    KEY_LCTRL = 29,
    KEY_RCTRL = 157,
    KEY_LALT = 56,
    KEY_BACKSPACE = 14,
    KEY_NUMPAD_MINUS = 74,
    KEY_NUMPAD_PLUS = 78,
    KEY_NUMPAD0 = 82,
    KEY_NUMPAD1 = 79,
    KEY_NUMPAD2 = 80,
    KEY_NUMPAD3 = 81,
    KEY_NUMPAD4 = 75,
    KEY_NUMPAD5 = 76,
    KEY_NUMPAD6 = 77,
    KEY_NUMPAD7 = 71,
    KEY_NUMPAD8 = 72,
    KEY_NUMPAD9 = 73,
    KEY_NUMPAD_MULTIPLY = 55,
    KEY_PERIOD = 52,
    KEY_UP = 200,
    KEY_DOWN = 208,
    KEY_LEFT = 203,
    KEY_RIGHT = 205,
    KEY_PAGE_UP = 201,
    KEY_PAGE_DOWN = 209,
    KEY_END = 207,
  };

  // What every debug spawn tells the other players.
  const KC_LocChar ourCheatText[] = u"I cheated ;(=";

  // Type names that TempInput hashes for the CreateUnit command. Its loop uses a fixed 22 for
  // whichever of the three lists was picked, so a list that gains or loses a name needs that bound
  // changed as well.
  const char* const ourFirstFactionList[] = {
      "F1_Marine",        "US_AA_Infantry",  "US_Medic",         "US_AntiTank",        "US_Engineer",
      "US_Sniper",        "US_Tank_Abrahms", "US_M60A3",         "US_Sheridan",        "US_Bradley_APC",
      "US_AAVP7A1",       "US_M270",         "US_M88A1_Arv",     "US_M730A2_AA",       "US_M125_Mortar",
      "US_HUMWEE",        "US_AH_Apache",    "US_AH1_Super_Cobra", "US_Blackhawk_UH",  "US_OH_6A_Cayuse",
      "US_M-939_Truck",   "US_M163"};
  const char* const ourSecondFactionList[] = {
      "NATO_Marine",        "NATO_Machine_Gunner", "NATO_Medic",         "NATO_AntiTank",
      "NATO_Engineer",      "NATO_Sniper",         "NATO_Tank_Leopard2", "NATO_Chieftain_MkV",
      "NATO_AMX30",         "NATO_Warrior_APC",    "NATO_Recon_Luchs",   "NATO_LARS_SF_2",
      "NATO_Chieftain_AAVR_CHAARV", "NATO_Gepard_AA", "NATO_Mortar_Weasel", "NATO_LandRover",
      "NATO_Mangusta",      "NATO_Gazelle_341",    "NATO_Superpuma_UH",  "NATO_PAH_1_Bo105",
      "NATO_Marder_Roland", "NATO_Renault_4000"};
  const char* const ourThirdFactionList[] = {
      "USSR_Marine",   "USSR_Machine_Gunner", "USSR_Medic",      "USSR_AntiTank",   "USSR_Engineer",
      "USSR_Sniper",   "USSR_T80U",           "USSR_T62",        "USSR_Bmp_R",      "USSR_Bmp_3",
      "USSR_Btr80",    "USSR_2S7_Pion",       "USSR_VT55",       "USSR_ZSU_Shilka", "USSR_2S9_Anona",
      "USSR_UAZ469",   "USSR_AH_MI24",        "USSR_Mi28_Havoc", "USSR_Mi8_Hip",    "USSR_Ka-25_Hormone",
      "USSR_Ural_4320", "USSR_SA13_Gopher"};

  // Returns null when there is no input system, and callers test the result before reading keys.
  const KI_InputDevice* locKeyboard()
  {
    KI_Input* locInput = KI_Input::GetInstance();
    return locInput ? locInput->GetDevice(KI_InputDevice::TYPE_KEYBOARD, 0) : nullptr;
  }

  // Reduces localised text to plain ASCII for the console, the debug log and the overlay. A
  // character of 128 or above becomes '?', a null pointer gives an empty string, and output stops
  // at aMaximum characters.
  std::string locNarrow(const KC_LocChar* aText, size_t aMaximum)
  {
    std::string locOut;
    for (const KC_LocChar* p = aText; p && *p && locOut.size() < aMaximum; ++p)
      locOut += *p < 128 ? char(*p) : '?';
    return locOut;
  }

  // A null type, a type without a source node and a node without myDisplayOrder all count as 0, so
  // they sort together with types whose order is explicitly 0.
  int locDisplayOrder(const SYCO_UnitType* aType)
  {
    const Zek* locNode = aType ? aType->GetSourceNode() : nullptr;
    return locNode && locNode->GetMemberValue("myDisplayOrder", 0) ? locNode->GetMemberValueInt("myDisplayOrder", 0)
                                                                   : 0;
  }

  // Spawning goes through the console command as text, not through a direct call. The id is
  // printed as a signed int, so a hash with its top bit set appears negative: 0x80000001 becomes
  // -2147483647. The 32 bits are the same, but whatever parses the command has to accept the minus
  // sign.
  void locRunCreateUnit(const KC_Vector3f& aPoint, uint32_t aTypeId)
  {
    char locLine[160];
    snprintf(locLine, sizeof(locLine), "CreateUnit %f %f %f %d", aPoint.x, aPoint.y, aPoint.z, int(aTypeId));
    SY3D_Console::ExecCommand(locLine, false);
  }
}

// When set, this replaces the whole mouse lookup, including the camera and cursor checks, and its
// return value is passed on as it is.
bool (*SYP_Player::ourMouseWorldPointHook)(KC_Vector3f& anOut) = nullptr;

bool SYP_Player::GetMouseWorldPoint(KC_Vector3f& anOut) const
{
  if (ourMouseWorldPointHook)
    return ourMouseWorldPointHook(anOut);
  // The player's own cursor takes precedence, and the global instance is used only when there is
  // none. Without a camera or any cursor the lookup fails, and callers then skip the action that
  // needed a point.
  const SYP_Cursor* locCursor = myCursor ? myCursor : SYP_Cursor::GetInstance();
  if (!myCamera || !locCursor)
    return false;
  const float locPoint[2] = {locCursor->GetX(), locCursor->GetY()};
  return myCamera->ScreenToWorld(locPoint, anOut);
}

void SYP_Player::SendCheatChat()
{
  if (ZAVP_Root::ourGame)
    ZAVP_Root::ourGame->SendChat(this, ourCheatText, false);
}

// Rebuilds the text from nothing: seven fixed lines, then a window of up to 17 types around
// mySpawnerPosition. Expects mySpawnerTypes to be filled and the position to be in range, which
// SpawnerStep sees to before calling.
void SYP_Player::BuildSpawnerOverlay()
{
  const int locCount = mySpawnerTypes.Count();
  int locStart = mySpawnerPosition - 8;
  int locEnd = mySpawnerPosition + 8;
  // A window that starts before the list is shifted down, not cut, so it keeps its 17 rows. At
  // position 3 the range -5..11 becomes 0..16.
  if (locStart < 0)
  {
    locEnd -= locStart;
    locStart = 0;
  }
  // The same shift at the other end: with 100 types and position 98, the range 90..106 becomes
  // 83..99. A list shorter than the window pushes the start below zero again, hence the second
  // clamp; 5 types give 0..4.
  if (locEnd > locCount - 1)
  {
    locStart -= locEnd - (locCount - 1);
    locEnd = locCount - 1;
    if (locStart < 0)
      locStart = 0;
  }
  mySpawnerWindowStart = locStart;
  myDebugTextLines.RemoveAll();
  myDebugTextLines.Add(KC_String("Unit spawner"));
  myDebugTextLines.Add(KC_String("Hold Left Shift and Left Alt to pick a unit type."));
  myDebugTextLines.Add(KC_String("Use arrow keys to navigate. Page Up/Down to jump."));
  myDebugTextLines.Add(KC_String("Press 'Numpad 0' to spawn at mouse position."));
  // The three blank lines bring the header to seven lines, 0 to 6. GetDebugTextColour relies on
  // that number to tell the header from the type rows.
  for (int i = 0; i < 3; ++i)
    myDebugTextLines.Add(KC_String(" "));
  for (int i = locStart; i <= locEnd && i < locCount; ++i)
  {
    const SYCO_UnitType* locType = mySpawnerTypes[i];
    std::string locLine = std::to_string(i) + "    " + locNarrow(locType->GetUIName(), 255);
    if (i == mySpawnerPosition)
    {
      const char* locFaction = ZAVO_Teams::GetFactionName(locType->GetTeam());
      const Zek* locNode = locType->GetSourceNode();
      const char* locModel = locNode ? locNode->GetMemberValue("myModelName", 0) : nullptr;
      locLine += std::string("    Team: ") + (locFaction ? locFaction : "") + "    Model: " + (locModel ? locModel : "");
      // Taken before the row is added, so the count is the index this row is about to get.
      // GetDebugTextColour measures its fade from it.
      mySpawnerCurrentLine = myDebugTextLines.Count();
    }
    myDebugTextLines.Add(KC_String(locLine.c_str()));
  }
}

uint32_t SYP_Player::GetDebugTextColour(int aLine) const
{
  if (aLine == 0)
    return 0xFF40FF40u;
  if (aLine < 7)
    return 0x8FFFFFFFu;
  const int m = aLine > mySpawnerCurrentLine ? aLine - mySpawnerCurrentLine : mySpawnerCurrentLine - aLine;
  static const uint32_t locByDistance[] = {0xFFFFFFFFu, 0xBFFFFFFFu, 0x8FFFFFFFu, 0x8FFFFFFFu,
                                          0x6BFFFFFFu, 0x50FFFFFFu, 0x3CFFFFFFu, 0x2DFFFFFFu};
  // The selected row has full alpha, a row three away has 0x8F, and rows eight or more away drop
  // to an alpha of 1. Near the ends of the list the window is lopsided, so rows can be up to 16
  // away.
  return m < 8 ? locByDistance[m] : 0x01FFFFFFu;
}

// Runs on each update in which TempInput sees Left Shift held. The type list is rebuilt every
// time, while the chosen position, the repeat timer and the repeat delay persist in members
// between calls.
void SYP_Player::SpawnerStep()
{
  const KI_InputDevice* locKeys = locKeyboard();
  if (!locKeys || !myUnitTypes)
    return;
  // a. The list, in display order.
  mySpawnerTypes.RemoveAll();
  KC_GrowingArray<SYCO_UnitType*> locAll;
  locAll.Init(20, 10, false);
  myUnitTypes->GetAllTypes(locAll);
  std::vector<SYCO_UnitType*> locSorted;
  for (int i = 0; i < locAll.Count(); ++i)
    locSorted.push_back(locAll[i]);
  // The sort is stable so that types with equal display order keep the order GetAllTypes gave
  // them. Otherwise rows could swap places between rebuilds and the same position could mean
  // another type.
  if (locSorted.size() >= 2)
    std::stable_sort(locSorted.begin(), locSorted.end(), [](const SYCO_UnitType* a, const SYCO_UnitType* b) {
      return locDisplayOrder(a) < locDisplayOrder(b);
    });
  for (SYCO_UnitType* t : locSorted)
    mySpawnerTypes.Add(t);
  const int locCount = mySpawnerTypes.Count();
  if (locCount == 0)
    return;
  // The position is kept from an earlier call and the list may have become shorter since, so it is
  // checked before anything below uses it as an index.
  if (mySpawnerPosition >= locCount)
    mySpawnerPosition = 0;

  // b. Navigation while Left Alt is held; a key pressed steps at once and
  // its repeat waits half a second.
  const float locNow = KI_Time::ourCurrentTime;
  // A negative time means no step has happened yet, so the timer starts from now.
  if (mySpawnerLastStepTime < 0.0f)
    mySpawnerLastStepTime = locNow;
  if (locKeys->IsDown(KEY_LALT))
  {
    const int locNavigation[] = {KEY_DOWN, KEY_RIGHT, KEY_UP, KEY_LEFT, KEY_PAGE_UP, KEY_PAGE_DOWN};
    bool locPressed = false, locHeld = false;
    for (int k : locNavigation)
    {
      locPressed = locPressed || locKeys->WasPressed(k);
      locHeld = locHeld || locKeys->IsDown(k);
    }
    bool locStep = false;
    // A fresh press always steps and restores the long delay; the first repeat then shortens it. A
    // key pressed at 10.0 s and held steps again at about 10.5 s, then every 0.02 s, but no more
    // than once per call.
    if (locPressed)
    {
      locStep = true;
      mySpawnerRepeatDelay = 0.5f;
    }
    else if (locHeld && locNow - mySpawnerLastStepTime >= mySpawnerRepeatDelay)
    {
      locStep = true;
      mySpawnerRepeatDelay = 0.02f;
    }
    if (locStep)
    {
      mySpawnerLastStepTime = locNow;
      // The page keys are tested with WasPressed, so a jump of 16 needs a new press, while the
      // arrows are tested with IsDown and therefore repeat.
      if (locKeys->WasPressed(KEY_PAGE_DOWN))
        mySpawnerPosition += 16;
      else if (locKeys->WasPressed(KEY_PAGE_UP))
        mySpawnerPosition -= 16;
      else if (locKeys->IsDown(KEY_DOWN) || locKeys->IsDown(KEY_RIGHT))
        mySpawnerPosition += 1;
      else if (locKeys->IsDown(KEY_UP) || locKeys->IsDown(KEY_LEFT))
        mySpawnerPosition -= 1;
      // Passing an end goes to the opposite end and doesn't carry the remainder: with 100 types,
      // 95 + 16 lands on 0, not 11, and 5 - 16 lands on 99.
      if (mySpawnerPosition >= locCount)
        mySpawnerPosition = 0;
      else if (mySpawnerPosition < 0)
        mySpawnerPosition = locCount - 1;
      SY3D_Console::Printf("%s", locNarrow(mySpawnerTypes[mySpawnerPosition]->GetUIName(), 255).c_str());
    }
  }
  KC_Vector3f locPoint;
  // Left Alt isn't needed here, only Left Shift, which TempInput has already checked. Navigation
  // ran first, so a step made in this same call decides which type is created.
  if (locKeys->WasPressed(KEY_NUMPAD0) && GetMouseWorldPoint(locPoint))
  {
    locRunCreateUnit(locPoint, mySpawnerTypes[mySpawnerPosition]->GetNameHash());
    SendCheatChat();
  }
  // c. The overlay (the HUD's drawer shows myDebugTextLines).
  BuildSpawnerOverlay();
}

// Handles the debug keys in numbered steps that are independent of each other, so one update can
// trigger several. It returns true on every path, whether or not a key was used.
bool SYP_Player::TempInput()
{
  // Keys are ignored outside dev mode and also while a camera report is being edited.
  if (!myDevFlag || IsEditingCameraReport())
    return true;
  const KI_InputDevice* locKeys = locKeyboard();
  if (!locKeys)
    return true;
  // 1.
  if (locKeys->IsDown(KEY_RSHIFT) && locKeys->WasPressed(KEY_RCTRL))
    myDebugDrawAllFlag = !myDebugDrawAllFlag;
  // 2. The zoom of the main camera.
  if (locKeys->IsDown(KEY_LSHIFT))
  {
    // Scaling by the elapsed time makes the zoom speed independent of the frame rate: a speed of
    // 30 over 0.02 s moves the angle by 0.6. Numpad minus widens the view up to 140, and plus
    // narrows it down to 3.
    const float locStep = myFovChangeSpeed * KI_Time::ourElapsedTime;
    if (locKeys->IsDown(KEY_NUMPAD_MINUS))
      myDebugFov = std::min(140.0f, myDebugFov + locStep);
    if (locKeys->IsDown(KEY_NUMPAD_PLUS))
      myDebugFov = std::max(3.0f, myDebugFov - locStep);
  }
  // 3. The owner of the selected squads.
  if (locKeys->IsDown(KEY_LCTRL) && myUnitSelection)
  {
    const ZAVO_Teams* locTeams = SYP_ClientLayer::GetTeams();
    const int locFirst = locTeams ? locTeams->GetFirstTeam() : 0;
    const int locSecond = locTeams ? locTeams->GetSecondTeam() : 0;
    // -1 means that no team key was pressed, because 0 is a real choice here, made with Numpad 0.
    int locTeam = -1;
    bool locObserverFlag = false;
    if (locKeys->WasPressed(KEY_NUMPAD0))
      locTeam = 0;
    else if (locKeys->WasPressed(KEY_NUMPAD1))
      locTeam = locFirst;
    else if (locKeys->WasPressed(KEY_NUMPAD2))
      locTeam = locSecond;
    else if (locKeys->WasPressed(KEY_NUMPAD3))
      locTeam = locFirst, locObserverFlag = true;
    else if (locKeys->WasPressed(KEY_NUMPAD4))
      locTeam = locSecond, locObserverFlag = true;
    KC_Vector3f locPoint;
    // The point itself isn't used in this step; the lookup only limits the change to moments when
    // the mouse is over the world.
    if (locTeam >= 0 && GetMouseWorldPoint(locPoint))
    {
      SYP_UnitSelection::Selection& locSelection = myUnitSelection->GetSelection();
      for (int i = 0; i < locSelection.Count(); ++i)
        if (SYP_PredefinedSquad* locSquad = locSelection.GetSquad(i))
        {
          // The observer record has no player of its own in the client.
          locSquad->SetOwnerAll(locObserverFlag ? nullptr : this);
          locSquad->SetTeamAll(locTeam);
        }
    }
  }
  // 4. The spawner.
  if (locKeys->IsDown(KEY_LSHIFT))
    SpawnerStep();
  // 5. Copies of the selected squads at the mouse, or their end.
  KC_Vector3f locCopyPoint;
  // The order of the keys matters: Numpad 0 is held first and Left Shift is then pressed. Shift
  // first and Numpad 0 second is the spawner's combination instead.
  if (locKeys->WasPressed(KEY_LSHIFT) && locKeys->IsDown(KEY_NUMPAD0) && myUnitSelection &&
      GetMouseWorldPoint(locCopyPoint))
  {
    SYP_UnitSelection::Selection& locSelection = myUnitSelection->GetSelection();
    for (int i = 0; i < locSelection.Count(); ++i)
    {
      const SYP_PredefinedSquad* locSquad = locSelection.GetSquad(i);
      if (!locSquad)
        continue;
      // Units that can't be looked up or have no type are skipped. The copies are all requested at
      // the same point, and the chat line is sent once per squad, not once per unit.
      for (int m = 0; m < locSquad->Count(); ++m)
        if (const SYP_Unit* locUnit = SYP_UnitContainer::LookupUnit(locSquad->GetUnitIndex(m)))
          if (locUnit->GetUnitType())
            locRunCreateUnit(locCopyPoint, locUnit->GetUnitType()->GetNameHash());
      SendCheatChat();
    }
  }
  if (locKeys->WasPressed(KEY_LSHIFT) && locKeys->IsDown(KEY_NUMPAD_MULTIPLY) && myUnitSelection)
    myUnitSelection->KillSelectedUnits();
  // 6. A whole faction at the mouse.
  if (locKeys->WasPressed(KEY_LSHIFT) && locKeys->WasPressed(KEY_LCTRL))
  {
    const char* const* locList = nullptr;
    if (locKeys->IsDown(KEY_PAGE_UP))
      locList = ourFirstFactionList;
    else if (locKeys->IsDown(KEY_PAGE_DOWN))
      locList = ourSecondFactionList;
    else if (locKeys->IsDown(KEY_END))
      locList = ourThirdFactionList;
    KC_Vector3f locPoint;
    if (locList && GetMouseWorldPoint(locPoint))
      for (int i = 0; i < 22; ++i)
      {
        // The lists hold names, so the hash is computed here and takes the place that GetNameHash
        // fills in the other spawn calls.
        locRunCreateUnit(locPoint, KC_Adler32Hash(locList[i]));
        SendCheatChat();
      }
  }
  return true;
}

// The older placement tool: it steps through types by index and remembers seven of them in slots.
// The numpad key is held first and the modifier pressed after it, so one press of Shift or Ctrl
// gives one action.
void SYP_Player::HackPlaceUnits()
{
  const KI_InputDevice* locKeys = locKeyboard();
  if (!locKeys || !myUnitTypes)
    return;
  const int locCount = myUnitTypes->GetNumTypes();
  // Index 0 is never selected by stepping, so at least two types are needed for there to be one to
  // choose.
  if (locCount < 2)
    return;
  const bool locShift = locKeys->WasPressed(KEY_LSHIFT);
  const bool locCtrl = locKeys->WasPressed(KEY_LCTRL);
  // 1. The index runs from 1 to the count - 1.
  bool locChanged = false;
  if (locShift && locKeys->IsDown(KEY_NUMPAD9))
  {
    // Wraps within 1 to locCount - 1: with 10 types, 9 is followed by 1, and stepping back from 1
    // gives 9.
    if (++myPlacementTypeIndex >= locCount)
      myPlacementTypeIndex = 1;
    locChanged = true;
  }
  else if (locShift && locKeys->IsDown(KEY_NUMPAD7))
  {
    if (--myPlacementTypeIndex < 1)
      myPlacementTypeIndex = locCount - 1;
    locChanged = true;
  }
  auto locTypeAt = [&](int anIndex) { return myUnitTypes->GetUnitTypeByIndex(anIndex); };
  if (locChanged)
  {
    const SYCO_UnitType* locType = locTypeAt(myPlacementTypeIndex);
    KC_DEBUG("unit type %d of %d: %s", myPlacementTypeIndex, locCount,
             locNarrow(locType ? locType->GetUIName() : nullptr, 255).c_str());
  }
  KC_Vector3f locPoint;
  // 2.
  if (locShift && locKeys->IsDown(KEY_NUMPAD8) && GetMouseWorldPoint(locPoint))
    if (const SYCO_UnitType* locType = locTypeAt(myPlacementTypeIndex))
    {
      locRunCreateUnit(locPoint, locType->GetNameHash());
      SendCheatChat();
    }
  // 3. The quick slots on Numpad 0 to 6.
  const int locSlotKeys[7] = {KEY_NUMPAD0, KEY_NUMPAD1, KEY_NUMPAD2, KEY_NUMPAD3,
                              KEY_NUMPAD4, KEY_NUMPAD5, KEY_NUMPAD6};
  for (int n = 0; n < 7; ++n)
  {
    if (!locKeys->IsDown(locSlotKeys[n]))
      continue;
    // Ctrl stores the current type in the slot and Shift creates the stored one. If both are
    // pressed in the same update, only the store happens. Several held digits are each handled in
    // turn.
    if (locCtrl)
    {
      myPlacementSlots[n] = myPlacementTypeIndex;
      const SYCO_UnitType* locType = locTypeAt(myPlacementTypeIndex);
      KC_DEBUG("slot %d: unit type %d of %d: %s", n, myPlacementTypeIndex, locCount,
               locNarrow(locType ? locType->GetUIName() : nullptr, 255).c_str());
    }
    else if (locShift && GetMouseWorldPoint(locPoint))
      if (const SYCO_UnitType* locType = locTypeAt(myPlacementSlots[n]))
      {
        locRunCreateUnit(locPoint, locType->GetNameHash());
        SendCheatChat();
      }
  }
}

// Only builds the text and leaves it in myDebugInfoText; nothing is drawn here.
void SYP_Player::DrawDebugInfo()
{
  KC_Vector3f locPoint;
  char locLine[160];
  std::string locText;
  const SYCO_Map* locMap = SYCO_Map::GetInstance();
  if (GetMouseWorldPoint(locPoint))
  {
    // The value in brackets is ground height minus water level at that spot, so ground at 12 with
    // water at 10 shows 2.0. Without a map it shows 0.0.
    const float locDepth = locMap ? locMap->GetY(locPoint.x, locPoint.z) - locMap->GetWaterLevel() : 0.0f;
    snprintf(locLine, sizeof(locLine), "%.1f %.1f %.1f (depth %.1f)", locPoint.x, locPoint.y, locPoint.z, locDepth);
    locText = locLine;
  }
  else
    locText = "outside world";
  snprintf(locLine, sizeof(locLine), "\nEffects: %d", myEffects.GetNumGenericModels());
  locText += locLine;
  if (const KS2_Engine* locSound = KS2_Engine::GetInstance())
  {
    snprintf(locLine, sizeof(locLine), "\nSound channels: %d", locSound->GetActiveChannelCount());
    locText += locLine;
  }
  else
    locText += "\nSound disabled.";
  myDebugInfoText = locText.c_str();
}
