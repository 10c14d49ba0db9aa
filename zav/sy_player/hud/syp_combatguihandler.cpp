/*
 * Drives the in-match combat page, from its squad buttons and point counters to the drop ship
 * timer, map clock and overlay pages. Create restores the saved state, Activate then finds the
 * page's widgets by name and binds the counters to them, and Update writes the current game state
 * into those widgets on each call. HandleEvent turns mouse events into requests to the UI handler,
 * page switches and tooltips. The states in myCoreSystemStates link the parts: SetCoreSystemState
 * changes them, the update methods use them directly as widget status (0 shows, 2 hides), and the
 * persistence methods save and restore them. Functions set in ourServices take precedence over the
 * UI handler.
 */
#include "syp_combatguihandler.h"

#include "kc_debug.h"
#include "kc_string.h"
#include "kc_stringutils.h"
#include "kg_button.h"
#include "kg_event.h"
#include "kg_gui.h"
#include "kg_guidrawer.h"
#include "kg_manager.h"
#include "kg_progressbar.h"
#include "kg_textlabel.h"
#include "kg_widget.h"
#include "ki_time.h"
#include "ks2_engine.h"
#include "ks2_utility.h"
#include "syco_directory.h"
#include "syp_cursor.h"
#include "syco_igame.h"
#include "syco_iplayer.h"
#include "syco_persistencestream.h"
#include "syco_persistentmember.h"
#include "syp_uihandler.h"
#include "syp_unitbar.h"
#include "zavp_commandpointcontainer.h"
#include "zavp_dominationbarhandler.h"
#include "zavp_gameeventshandler.h"
#include "zavp_menulink.h"
#include "zavp_matchbars.h"
#include "zavp_root.h"
#include "zek.h"

#include <cmath>
#include <cstdio>

// An explicit specialization with an initialiser is the definition of this static member, so
// exactly one source file of the program may contain it.
template <>
SYCO_PersistentInstanceManager<SYP_CombatGuiHandler>
  SYCO_PersistentInstanceManager<SYP_CombatGuiHandler>::ourInstance("SYP_CombatGuiHandler");

// Set once Create has succeeded and cleared by the destructor of that same handler; static callers
// must expect null.
SYP_CombatGuiHandler* SYP_CombatGuiHandler::ourInstance = nullptr;
// Optional function hooks. Callers test the hook they need and otherwise use the UI handler or do
// the work themselves, so an empty struct is a valid setup.
SYP_CombatGuiHandler::Services SYP_CombatGuiHandler::ourServices;

namespace
{
  // Seconds a picture stays up. UpdatePicture's fade-in test uses 4.0f, which is this value less
  // the one second of fading, so the two have to change together.
  const float locPictureTime = 5.0f;
  // These names are written into saved games and compared on loading. With a changed text,
  // CreateDynamicMember no longer recognises members from earlier saves and returns false.
  const char* const locCoreSystemMember = "SYP_CombatGuiHandler::CoreSystem";
  const char* const locCounterMember = "SYP_CombatGuiHandler::Counter";
  // The saved counters, numbered from 1.
  enum
  {
    // The values are the keys in the save. PersistDynamicMembers writes array index + 1 as the
    // key, so its value array must list the counters in this same order.
    COUNTER_AP = 1,
    COUNTER_AP_IN_USE,
    COUNTER_HONORS,
    NUM_COUNTERS = COUNTER_HONORS
  };

  // The manager knows pages by the Adler-32 hash of their name. A large hash turns negative in the
  // cast, which does no harm because ids are looked up and not ordered.
  int locId(const char* aName) { return int(KC_Adler32Hash(aName)); }

  // Labels take wide text, so the narrow string is converted through a temporary first. The label
  // must not be null.
  void locSetText(KG_TextLabel* aLabel, const char* aText)
  {
    KC_Str<KC_LocChar> locWide;
    locWide = aText;
    aLabel->SetText(locWide.GetString());
  }

  // The reinforcement block of the page, switched as one.
  const char* const locReinforcementWidgets[] = {"myPlate_BGTop",     "myText_CurrentAP", "myPlate_TopArrow",
                                                 "myText_MaxAP",      "myButton_Reinforcements",
                                                 "myText_DropShipTime", "myPlate_DropShip",
                                                 "myProgress_DropShipProgress"};
  // The order matters: the pointers are stored under the same indices, and HandleEvent treats
  // index 2 as the button that toggles the MegaMap page.
  const char* const locMegaMapWidgets[] = {"myPlate_MegaMapFilterBG", "myPlate_MegaMapFilterBorder",
                                           "myButton_MegaMapFilterEnable", "myPlate_MegaMapButtonBG"};
  const float locDoubleClickTime = 0.5f;
  const float locSquadFlashTime = 1.0f;

  SYP_UIHandler* locUI() { return ZAVP_Root::ourUIHandler; }
  // Groups count from 1. With neither a hook nor a UI handler the size is 0, which makes
  // UpdateSquadButtons hide the button.
  int locGroupSize(int aGroup)
  {
    if (SYP_CombatGuiHandler::ourServices.myGroupSize)
      return SYP_CombatGuiHandler::ourServices.myGroupSize(aGroup);
    return locUI() ? locUI()->GetGroupSize(aGroup) : 0;
  }
  bool locGroupHit(int aGroup)
  {
    if (SYP_CombatGuiHandler::ourServices.myGroupHit)
      return SYP_CombatGuiHandler::ourServices.myGroupHit(aGroup);
    return locUI() && locUI()->IsGroupHit(aGroup);
  }
  // Modifier 0 makes a squad click store the selection, modifier 1 makes it add to the selection.
  // There is no fallback here: without the hook no modifier counts as held and a click simply
  // selects.
  bool locModifierHeld(int aModifier)
  {
    return SYP_CombatGuiHandler::ourServices.myModifierHeld && SYP_CombatGuiHandler::ourServices.myModifierHeld(aModifier);
  }
  bool locForeignUnitsSelected()
  {
    return SYP_CombatGuiHandler::ourServices.myForeignUnitsSelected &&
           SYP_CombatGuiHandler::ourServices.myForeignUnitsSelected();
  }
  // Accepts null, so the blink methods can be called before Activate has found the buttons,
  // provided the pointers start out null.
  void locFlash(KG_Widget* aWidget)
  {
    if (!aWidget)
      return;
    if (SYP_CombatGuiHandler::ourServices.myFlashWidget)
      SYP_CombatGuiHandler::ourServices.myFlashWidget(aWidget, 5.0f, 0xFFFF0000u, 0.5f);
    else
      ZAVP_MatchBars::FlashWidget(aWidget, 5.0f, 0xFFFF0000u, 0.5f);
  }

  // UpdateTacticalAidWidgets gives this whole block the state of core system 2.
  const char* const locTacticalAidWidgets[] = {"myPlate_TAButton", "myPlate_BGTop01", "myButton_TacticalAids",
                                               "myProgress_TacticalAidProgress", "myText_TacticalAids"};
}

// Returns null when the saved state cannot be restored; the half-built handler is deleted and
// ourInstance keeps its previous value. On success the new handler replaces the previous one in
// ourInstance without deleting it.
SYP_CombatGuiHandler* SYP_CombatGuiHandler::Create(KG_Manager* aManager, const char* aName, uint32_t aKey)
{
  SYP_CombatGuiHandler* locHandler = new SYP_CombatGuiHandler(aManager, aName, aKey);
  if (!locHandler->myLoadedFlag)
  {
    KC_ERROR("SYP_CombatGuiHandler::Create(): the saved combat page could not be restored");
    delete locHandler;
    return nullptr;
  }
  ourInstance = locHandler;
  return locHandler;
}

// A constructor has no return value, so the outcome of loading is left in myLoadedFlag for Create
// to check.
SYP_CombatGuiHandler::SYP_CombatGuiHandler(KG_Manager* aManager, const char* aName, uint32_t aKey)
  : KG_Handler(aManager, aName), SYCO_Persistent<SYP_CombatGuiHandler>(aKey)
{
  myLoadedFlag = LoadMembers();
}

// The selection must drop its pointer to this observer before the object goes. The comparison
// keeps ourInstance intact when an older handler is deleted after a newer one was created.
SYP_CombatGuiHandler::~SYP_CombatGuiHandler()
{
  StopObserving();
  DestroySounds();
  if (ourInstance == this)
    ourInstance = nullptr;
}

namespace
{
  // The position of a path is its index in mySounds, so the order has to follow the SOUND_
  // enumerators.
  const char* const locSoundPaths[SYP_CombatGuiHandler::NUM_SOUNDS] = {
    "myPlayState.myPlayer.myGuiSounds.myCreditsDownSound", "myPlayState.myPlayer.myGuiSounds.myCreditsUpSound",
    "myPlayState.myPlayer.myGuiSounds.myBhUpSound", "myPlayState.myPlayer.myGuiSounds.myBhDownSound",
    "myPlayState.myPlayer.myGuiSounds.myNewSupportAvailableSound"};
}

// Reads the sound files' names from the game data and uses the hash of each name as its sound id,
// with 0 for a missing or empty name. The registered flags keep a second Activate without a
// Deactivate in between from adding a sound twice.
void SYP_CombatGuiHandler::RegisterSounds()
{
  const Zek* locData = SYCO_Directory::Exists() ? SYCO_Directory::GetZavData() : nullptr;
  for (int i = 0; i < NUM_SOUNDS; ++i)
  {
    const char* locFile = locData ? locData->GetMemberValue(locSoundPaths[i], 0) : nullptr;
    mySounds[i] = locFile && *locFile ? int(KC_Adler32Hash(locFile)) : 0;
    // Without a sound engine nothing is registered; a file that does not
    // load leaves its sound silent.
    if (mySounds[i] && KS2_Engine::GetInstance() && !mySoundRegistered[i])
    {
      mySoundRegistered[i] = KS2_Utility::AddManagedSoundFile(mySounds[i], locFile, 0);
      if (!mySoundRegistered[i])
        KC_DEBUG("SYP_CombatGuiHandler: the GUI sound %s does not load", locFile);
    }
  }
  myPointCounter.SetSounds(mySounds[SOUND_CREDITS_DOWN], mySounds[SOUND_CREDITS_UP]);
  myHonorCounter.SetSounds(mySounds[SOUND_HONORS_UP], mySounds[SOUND_HONORS_DOWN]);
}

// Only sounds that were really registered are destroyed. The flags are cleared even when the
// engine has already gone, so a repeated call does nothing more, and the counters are given 0 so
// that they keep no id of a destroyed sound.
void SYP_CombatGuiHandler::DestroySounds()
{
  for (int i = 0; i < NUM_SOUNDS; ++i)
  {
    if (mySoundRegistered[i] && KS2_Engine::GetInstance())
      KS2_Utility::DestroySound(mySounds[i]);
    mySoundRegistered[i] = false;
  }
  myPointCounter.SetSounds(0, 0);
  myHonorCounter.SetSounds(0, 0);
}

void SYP_CombatGuiHandler::PlayNewSupportSound() const
{
  if (mySoundRegistered[SOUND_NEW_SUPPORT])
    SYP_PlayGuiSound(mySounds[SOUND_NEW_SUPPORT]);
}

// Both Deactivate and the destructor call this; myObserving makes the second call harmless and
// lets Activate add the observer again later.
void SYP_CombatGuiHandler::StopObserving()
{
  if (myObserving && mySelection)
    mySelection->RemoveObserver(this);
  myObserving = false;
}

// Keeps the voice target in step with the selection: a game mode state of 0 or 1 takes the target
// from the selected units, a higher state releases it. Without a local events handler there is
// nothing to update.
bool SYP_CombatGuiHandler::SelectionChanged()
{
  ZAVP_GameEventsHandler* locEvents = ZAVP_GameEventsHandler::ourLocalHandler;
  if (!locEvents)
    return true;
  if (ZAVP_MenuLink::Get().GetGameModeState() > 1)
    locEvents->ReleaseVoiceTarget();
  else
    locEvents->SetVoiceTargetFromSelection();
  return true;
}

namespace
{
  // A wide format text with one whole-number argument: "%d" (or "%i")
  // takes the number, "%%" a percent sign; the result is cut at 255
  // characters.
  KC_Str<KC_LocChar> locFormatNumber(const KC_LocChar* aFormat, int aNumber)
  {
    KC_LocChar locOut[256];
    int n = 0;
    // Holds the longest int, "-2147483648", with its 11 characters and the terminator.
    char locNumber[16];
    snprintf(locNumber, sizeof(locNumber), "%d", aNumber);
    // Stopping at 255 leaves the last element for the terminator, and a null format gives an empty
    // text. For example "Squad %d!" with 3 becomes "Squad 3!".
    for (const KC_LocChar* p = aFormat; p && *p && n < 255; ++p)
    {
      // Looking at p[1] stays inside the string, because p[0] is not the terminator here. A
      // percent sign followed by anything else falls through to the last branch and is copied
      // unchanged.
      if (p[0] == '%' && (p[1] == 'd' || p[1] == 'i'))
      {
        for (const char* c = locNumber; *c && n < 255; ++c)
          locOut[n++] = KC_LocChar(*c);
        ++p;
      }
      else if (p[0] == '%' && p[1] == '%')
      {
        locOut[n++] = '%';
        ++p;
      }
      else
        locOut[n++] = *p;
    }
    locOut[n] = 0;
    return KC_Str<KC_LocChar>(locOut);
  }
}

int SYP_CombatGuiHandler::GetToolTipLines(KC_Str<KC_LocChar> (&someLinesOut)[MAX_TOOL_TIP_LINES]) const
{
  const Zek* locBox = myGuiData && myToolTipBox && *myToolTipBox ? myGuiData->GetMember(myToolTipBox, 0) : nullptr;
  if (!locBox)
    return 0;
  int n = 0;
  for (const char* m : {"myHeadline", "myDescription"})
  {
    const KC_LocChar* v = locBox->GetMember(m, 0) ? locBox->GetMemberValueLocString(m, 0) : nullptr;
    if (v && v[0])
      someLinesOut[n++] = locFormatNumber(v, myToolTipArgument);
  }
  // Squads count from 1 on the page but from 0 in the key bindings: argument 3 asks for the key of
  // "SELECT_SQUAD_2". An argument of 0 means a tooltip without a squad and gets no key line.
  if (myToolTipArgument > 0)
  {
    char locAction[32];
    snprintf(locAction, sizeof(locAction), "SELECT_SQUAD_%d", myToolTipArgument - 1);
    // The text is written straight into the next free slot, and the slot counts only if a key text
    // was found.
    if (ZAVP_MenuLink::Get().GetBoundKeyText(locAction, someLinesOut[n]))
      ++n;
  }
  return n;
}

// The lines are collected before the cursor is cleared, so a box without any text leaves the
// tooltip already showing in place.
void SYP_CombatGuiHandler::ShowToolTip() const
{
  if (!myCursor)
    return;
  KC_Str<KC_LocChar> locLines[MAX_TOOL_TIP_LINES];
  const int n = GetToolTipLines(locLines);
  if (n == 0)
    return;
  myCursor->ClearToolTip();
  for (int i = 0; i < n; ++i)
    myCursor->SetToolTipLine(unsigned(i), locLines[i].GetString(), false, true);
}

// Passes on the rectangles that other parts take from this page. They are stored as left, top,
// right, bottom in fractions of the screen: a plate at x 0.25 with width 0.5 gives 0.25 and 0.75.
// Call it again after the page's layout has changed.
void SYP_CombatGuiHandler::RefreshLayout()
{
  if (KG_Widget* locBar = Find("DominationBar"); locBar && locUI())
  {
    const float locRect[4] = {locBar->GetX(), locBar->GetY(), locBar->GetX() + locBar->GetWidth(),
                              locBar->GetY() + locBar->GetHeight()};
    locUI()->SetDominationBarRect(locRect);
  }
  // The objective arrows keep inside the arrow plate's rectangle (-1 while
  // the page has none, also after a reload that dropped it).
  KG_Widget* locArea = Find("myPlate_ObjectiveArrowArea");
  myObjectiveArrowArea[0] = locArea ? locArea->GetX() : -1.0f;
  myObjectiveArrowArea[1] = locArea ? locArea->GetY() : -1.0f;
  myObjectiveArrowArea[2] = locArea ? locArea->GetX() + locArea->GetWidth() : -1.0f;
  myObjectiveArrowArea[3] = locArea ? locArea->GetY() + locArea->GetHeight() : -1.0f;
  PassUnitBarArea();
}

// All four values at -1 mean that the page has no arrow plate. In that case the result is false
// and the output array is left untouched.
bool SYP_CombatGuiHandler::GetObjectiveArrowArea(float (&aRectOut)[4]) const
{
  if (myObjectiveArrowArea[0] == -1.0f && myObjectiveArrowArea[1] == -1.0f && myObjectiveArrowArea[2] == -1.0f &&
      myObjectiveArrowArea[3] == -1.0f)
    return false;
  for (int i = 0; i < 4; ++i)
    aRectOut[i] = myObjectiveArrowArea[i];
  return true;
}

// Writes nothing when there is no handler or no arrow plate, and does not report it, so the caller
// has to put a default rectangle into the array first.
void SYP_CombatGuiHandler::GetCombatViewRect(float (&aRectOut)[4])
{
  if (ourInstance)
    ourInstance->GetObjectiveArrowArea(aRectOut);
}

// Null while the handler has no page as well as when the page lacks the widget; callers have to
// check.
KG_Widget* SYP_CombatGuiHandler::Find(const char* aName) const
{
  return myGui ? myGui->GetBaseWidget(aName, true) : nullptr;
}

// Widgets missing from the page are skipped, which lets the widget lists above be applied to a
// page that has only some of them.
void SYP_CombatGuiHandler::SetStatus(const char* aName, int aStatus) const
{
  if (KG_Widget* w = Find(aName))
    w->SetStatus(aStatus);
}

bool SYP_CombatGuiHandler::IsActive(const char* aName) const
{
  return myManager && myManager->IsGuiActive(locId(aName));
}

// Asks the manager only for a real change, so callers may repeat a request freely. A page the
// manager does not know is ignored.
void SYP_CombatGuiHandler::SetActive(const char* aName, bool anActiveFlag) const
{
  if (!myManager || !myManager->GetGui(locId(aName)))
    return;
  if (anActiveFlag && !IsActive(aName))
    myManager->ActivateGui(locId(aName), KG_NOTAGUI);
  else if (!anActiveFlag && IsActive(aName))
    myManager->DeactivateGui(locId(aName));
}

// Connects the handler to its page, and fails if a required widget is missing or has the wrong
// type. The reinforcement, tactical aid, drop ship, map time and picture widgets are required;
// squad buttons and those looked up after them are optional.
bool SYP_CombatGuiHandler::Activate()
{
  if (!myGui)
    return false;
  // The search stops at the first gap, so the first myNumSquadButtons entries are non-null and
  // entry i belongs to group i + 1. A page with Squad01, Squad02 and Squad04 yields two buttons.
  myNumSquadButtons = 0;
  char locName[32];
  for (int i = 0; i < MAX_SQUAD_BUTTONS; ++i)
  {
    snprintf(locName, sizeof(locName), "Squad%02d", i + 1);
    KG_Button* locButton = dynamic_cast<KG_Button*>(myGui->GetBaseWidget(locName, true));
    if (!locButton)
    {
      KC_DEBUG("SYP_CombatGuiHandler::Activate(): less squad buttons found than max!");
      break;
    }
    locButton->SetStatus(2);
    mySquadButtons[myNumSquadButtons++] = locButton;
  }
  // Clears pointers that an earlier activation may have left, in case the page now has fewer
  // buttons.
  for (int i = myNumSquadButtons; i < MAX_SQUAD_BUTTONS; ++i)
    mySquadButtons[i] = nullptr;
  RegisterSounds();

  // dynamic_cast gives null both for a missing widget and for one of another class, so the single
  // check below covers both cases.
  myCurrentAP = dynamic_cast<KG_TextLabel*>(Find("myText_CurrentAP"));
  myMaxAP = dynamic_cast<KG_TextLabel*>(Find("myText_MaxAP"));
  myPenaltyPlate = Find("myPlate_PenaltyBG");
  myPenaltyLabel = dynamic_cast<KG_TextLabel*>(Find("myTextLabel_Penalty"));
  if (!myCurrentAP || !myMaxAP || !myPenaltyPlate || !myPenaltyLabel)
    return false;
  myPointCounter.Bind(myCurrentAP, myMaxAP, myPenaltyPlate, myPenaltyLabel);
  myTacticalAidsButton = Find("myButton_TacticalAids");
  myTacticalAidsLabel = dynamic_cast<KG_TextLabel*>(Find("myText_TacticalAids"));
  myTacticalAidProgress = dynamic_cast<KG_ProgressBar*>(Find("myProgress_TacticalAidProgress"));
  if (!myTacticalAidsButton || !myTacticalAidsLabel || !myTacticalAidProgress)
    return false;
  // The counter gets the address of the tactical aid state and not a copy, so it can follow later
  // changes. Elements of myCoreSystemStates must therefore stay where they are while the counter
  // is bound.
  myHonorCounter.Bind(myTacticalAidsButton, myTacticalAidsLabel, myTacticalAidProgress, &myCoreSystemStates[1]);
  myDropShipTime = dynamic_cast<KG_TextLabel*>(Find("myText_DropShipTime"));
  if (!myDropShipTime)
    return false;
  locSetText(myDropShipTime, "");
  myDropShipTime->SetStatus(2);
  myDropShipPlate = Find("myPlate_DropShip");
  myDropShipProgress = dynamic_cast<KG_ProgressBar*>(Find("myProgress_DropShipProgress"));
  myReinforcementsButton = Find("myButton_Reinforcements");
  myMapTime = dynamic_cast<KG_TextLabel*>(Find("MapTime"));
  myEEPic = Find("myEEPic");
  if (!myDropShipPlate || !myDropShipProgress || !myReinforcementsButton || !myMapTime || !myEEPic)
    return false;
  // The domination segments, the spectator button and the mega-map
  // widgets are used where the page has them.
  for (int i = 0; i < 20; ++i)
  {
    snprintf(locName, sizeof(locName), "DominationLeft%d", i);
    myDominationLeft[i] = Find(locName);
    snprintf(locName, sizeof(locName), "DominationRight%d", i);
    myDominationRight[i] = Find(locName);
  }
  mySpectatorButton = Find("myButton_SpectatorChangeTeam");
  for (int i = 0; i < 4; ++i)
    myMegaMapWidgets[i] = Find(locMegaMapWidgets[i]);
  myMegaMapButton = Find("myButton_MegaMap");
  // myObserving keeps a repeated Activate from adding this handler twice.
  if (mySelection && !myObserving)
  {
    mySelection->AddObserver(this);
    myObserving = true;
  }
  RefreshLayout();

  for (const char* p : {"GameChat", "GameEvents", "InformationBox", "HelpBox", "FirstTimeTips"})
    SetActive(p, true);
  // The order palette stays closed while the mega map is open.
  if (!IsMegaMapOn())
    SetActive("OrderPalette", true);
  // Single player gets the tutorial page, and an assault match gets its own bar in place of the
  // domination display. Pages opened here need a counterpart in Deactivate.
  if (ZAVP_Root::ourGame && ZAVP_Root::ourGame->IsSinglePlayer())
    SetActive("TutorialHelper", true);
  else if (ZAVP_MatchBars::GetGameModeType() == ZAVP_MatchBars::MODE_ASSAULT)
  {
    SetActive("AssaultBar", true);
    if (locUI())
      locUI()->ShowDominationDisplay(false);
  }
  return true;
}

// Releases what Activate took: the counters' widget pointers, the selection observer, the sounds
// and the opened pages. SetActive skips pages that are not open, so the order palette can be
// listed even if Activate left it closed.
bool SYP_CombatGuiHandler::Deactivate()
{
  myPointCounter.Bind(nullptr, nullptr, nullptr, nullptr);
  myHonorCounter.Bind(nullptr, nullptr, nullptr, nullptr);
  StopObserving();
  DestroySounds();
  for (const char* p : {"OrderPalette", "GameChat", "GameEvents", "InformationBox", "HelpBox", "FirstTimeTips"})
    SetActive(p, false);
  if (ZAVP_Root::ourGame && ZAVP_Root::ourGame->IsSinglePlayer())
    SetActive("TutorialHelper", false);
  else if (ZAVP_MatchBars::GetGameModeType() == ZAVP_MatchBars::MODE_ASSAULT)
    SetActive("AssaultBar", false);
  return true;
}

// Tests run from the most urgent to the least: a right button cancels a pending order before any
// widget is considered, so such a click does not also press a button. The method returns true in
// all cases, also for events it has no use for.
bool SYP_CombatGuiHandler::HandleEvent(KG_Event* anEvent)
{
  if (!anEvent)
    return true;
  SYP_UIHandler* locUIHandler = locUI();
  if (locUIHandler && locUIHandler->IsTangibleUiBusy())
    return true;
  if (locUIHandler)
    locUIHandler->SetHudHasMouse();
  const uint32_t f = anEvent->myFlags;
  const int id = anEvent->myWidgetId;
  // The right button's flag is the bit directly above the left button's.
  const bool locRightHeld = (f & (KG_EVENT_BUTTON_DOWN << 1)) != 0;
  const bool locLeftPress = (f & KG_EVENT_BUTTON_PRESSED) != 0;
  // Optional widgets may be null, and a null widget matches no event.
  auto locIs = [id](const KG_Widget* w) { return w && w->GetId() == id; };

  // This has to come before the plain order mode test. Both conditions can hold at once, and the
  // later branch would reset the order mode but leave the targeting active and the other pages'
  // input blocked.
  if (locUIHandler && locUIHandler->GetGuisReducedForOrder() && locRightHeld)
  {
    locUIHandler->SetOrderMode(SYP_UIHandler::ORDERMODE_NONE);
    locUIHandler->CancelTargeting();
    if (myManager)
      myManager->UnblockAllGuiInput();
    return true;
  }
  if (locUIHandler && locUIHandler->GetOrderMode() != SYP_UIHandler::ORDERMODE_NONE && locRightHeld)
  {
    locUIHandler->SetOrderMode(SYP_UIHandler::ORDERMODE_NONE);
    return true;
  }
  if (locIs(myReinforcementsButton) && locLeftPress)
  {
    if (!locUIHandler)
      return true;
    // The button works as a toggle. Closing also cancels the current order mode, and the switch
    // itself is requested from the UI handler and not done through SetActive.
    if (IsActive("Reinforcements_Menu"))
    {
      locUIHandler->CancelOrderMode(true);
      locUIHandler->RequestGuiSwitch(SYP_UIHandler::SWITCHTOGUI_CLOSEREINFORCEMENTS);
    }
    else
      locUIHandler->RequestGuiSwitch(SYP_UIHandler::SWITCHTOGUI_REINFORCEMENTS);
    return true;
  }
  if (locIs(mySpectatorButton) && (f & KG_EVENT_VALUE_CHANGED))
  {
    if (locUIHandler)
      locUIHandler->RequestGuiSwitch(SYP_UIHandler::SWITCHTOGUI_SELECTTEAM);
  }
  else if (locIs(myMegaMapWidgets[2]) && locLeftPress)
    SetActive("MegaMap", !IsActive("MegaMap"));
  else if (locIs(myMegaMapButton) && locLeftPress)
  {
    if (ourServices.myCloseMegaMap)
      ourServices.myCloseMegaMap();
    else if (locUIHandler)
      locUIHandler->SetMegaMapOpen(false, false);
  }
  // The button's position gives the group number. The flags are passed on unfiltered because
  // merely pointing at a squad button already shows its tooltip and highlights its row.
  for (int k = 1; k <= myNumSquadButtons; ++k)
    if (locIs(mySquadButtons[k - 1]))
      return HandleSquadButton(k, f);
  // While a drop zone is being ordered the button does nothing. Opening the aids closes the
  // reinforcements menu first.
  if (locIs(myTacticalAidsButton) && locLeftPress && !(locUIHandler && locUIHandler->IsDropZoneOrderMode()))
  {
    if (IsActive("TacticalAids"))
      SetActive("TacticalAids", false);
    else
    {
      SetActive("Reinforcements_Menu", false);
      ShowTacticalAids(true);
    }
  }
  SYCO_IPlayer* locPlayer = ZAVP_Root::ourPlayer;
  // The tooltip explaining the reduced points appears only while a reduction is in force.
  if (locPlayer && locPlayer->GetAPReductionLevel() != 0 && (f & KG_EVENT_HOVER) &&
      (locIs(myCurrentAP) || locIs(myMaxAP)))
  {
    myToolTipBox = "myInformationBoxes.myReinforcementPointsPenalty";
    // 0 keeps GetToolTipLines from adding a squad key left over from an earlier squad tooltip.
    myToolTipArgument = 0;
    ShowToolTip();
  }
  return true;
}

// The unit bar's area in pixels: the page's plate, at scale 1.
void SYP_CombatGuiHandler::PassUnitBarArea()
{
  SYP_UIHandler* h = locUI();
  KG_Widget* locArea = Find("myPlate_UnitBarArea");
  KG_GuiDrawer* d = KG_GuiDrawer::GetInstance();
  if (!h || !locArea || !d)
    return;
  // Widgets measure in fractions of the screen while the unit bar wants pixels: on a 1600 pixel
  // wide screen, x 0.25 and width 0.5 become 400 and 1200.
  const float sw = d->GetScreenWidthF(), sh = d->GetScreenHeightF();
  if (SYP_UnitBar* b = h->GetUnitBar())
    b->SetArea(locArea->GetX() * sw, locArea->GetY() * sh, (locArea->GetX() + locArea->GetWidth()) * sw,
               (locArea->GetY() + locArea->GetHeight()) * sh, 1.0f);
}

// Handles an event on the button of group k, counted from 1. A left click selects, adds to or
// stores the group, a second quick click or a right click focuses on it, and anything else just
// updates the tooltip and highlight.
bool SYP_CombatGuiHandler::HandleSquadButton(int k, uint32_t f)
{
  myToolTipBox = "myInformationBoxes.mySelectSquad";
  myToolTipArgument = k;
  ShowToolTip();
  // Rows count from 0, so group 1 highlights row 0. The unit bar keeps its own copy of the row.
  myHighlightedSquadRow = k - 1;
  if (SYP_UnitBar* b = locUI() ? locUI()->GetUnitBar() : nullptr)
    b->myHighlightedGroupRow = k - 1;
  const float now = KI_Time::ourCurrentTime;
  if (f & KG_EVENT_BUTTON_PRESSED)
  {
    // A second click counts as double only on the same squad and strictly before the end time.
    // After a click at 10.0 the end is 10.5: one at 10.3 focuses, one at 10.5 is a new single
    // click.
    if (myDoubleClickEnd > now && k == myLastClickedSquad)
    {
      if (ourServices.myFocusGroup)
        ourServices.myFocusGroup(k);
      else if (locUI())
        locUI()->FocusGroup(k);
      // Ends the double click, so a quick third click starts over as a single one.
      myDoubleClickEnd = 0.0f;
      return true;
    }
    const bool locForeign = locForeignUnitsSelected();
    // With foreign units selected a click can neither store the selection nor add to it; it
    // replaces the selection with the group whatever modifiers are held.
    if (!locModifierHeld(0) || locForeign)
    {
      const bool locAdd = locModifierHeld(1) && !locForeign;
      if (ourServices.mySelectGroup)
        ourServices.mySelectGroup(k, locAdd);
      else if (locUI())
        locUI()->SelectGroup(k, locAdd);
    }
    else if (ourServices.myStoreGroup)
      ourServices.myStoreGroup(k);
    else if (locUI())
      locUI()->StoreGroup(k);
    myLastClickedSquad = k;
    myDoubleClickEnd = now + locDoubleClickTime;
  }
  else if (f & (KG_EVENT_BUTTON_PRESSED << 1))
  {
    // The right button focuses at once and leaves the double click timing alone.
    if (ourServices.myFocusGroup)
      ourServices.myFocusGroup(k);
    else if (locUI())
      locUI()->FocusGroup(k);
  }
  return true;
}

// When the hook is set its answer is final; the UI handler is not asked as well.
bool SYP_CombatGuiHandler::IsMegaMapOn()
{
  if (ourServices.myMegaMapOn)
    return ourServices.myMegaMapOn();
  return locUI() && locUI()->IsMegaMapOpen();
}

// The game is told about the screen only when it goes from closed to open, since a request for an
// open page returns early.
void SYP_CombatGuiHandler::ShowTacticalAids(bool aShowFlag)
{
  if (!aShowFlag)
  {
    SetActive("TacticalAids", false);
    return;
  }
  if (IsActive("TacticalAids"))
    return;
  SetActive("TacticalAids", true);
  if (ZAVP_Root::ourGame)
    ZAVP_Root::ourGame->PlayerEvent(ZAVP_Root::ourPlayer, SYP_UIHandler::TACTICAL_AID_SCREEN_PRESSED);
}

void SYP_CombatGuiHandler::BlinkTacticalAidsButton() { locFlash(myTacticalAidsButton); }

void SYP_CombatGuiHandler::BlinkReinforcementsButton() { locFlash(myReinforcementsButton); }

// Gives each squad button its visibility and colour. An empty group is hidden before anything else
// is looked at, and other groups are hidden too while the HUD is shut down, an end screen is up or
// the mega map is on.
void SYP_CombatGuiHandler::UpdateSquadButtons()
{
  SYP_UIHandler* locUIHandler = locUI();
  // 0 matches no button, because groups count from 1.
  const int locCurrent = locUIHandler ? locUIHandler->GetCurrentGroup() : 0;
  const bool locHidden = (locUIHandler && locUIHandler->IsHudShutDown()) || IsActive("GameEnd") ||
                         IsActive("MissionEnd") || IsActive("MissionEnd_Objectives") || IsMegaMapOn();
  const float now = KI_Time::ourCurrentTime;
  for (int k = 1; k <= myNumSquadButtons; ++k)
  {
    KG_Button* b = mySquadButtons[k - 1];
    if (locGroupSize(k) == 0)
    {
      b->SetStatus(2);
      continue;
    }
    b->SetStatus(locHidden ? 2 : 0);
    // Each further hit moves the end of the flash, so a group under steady fire keeps the flash
    // colour until one second after its last hit.
    if (locGroupHit(k))
      mySquadFlashEnd[k - 1] = now + locSquadFlashTime;
    if (mySquadFlashEnd[k - 1] > now)
      b->SetColor(COLOUR_FLASH);
    else
      b->SetColor(k == locCurrent ? COLOUR_CURRENT_GROUP : COLOUR_GROUP);
  }
}

// Lights the segments of the domination bar, own side left and opponents right. Assault and tug of
// war matches, and a UI handler that is not showing the clock, leave the segments as they are.
void SYP_CombatGuiHandler::UpdateDominationSegments()
{
  const int locMode = ZAVP_MatchBars::GetGameModeType();
  if (locMode == ZAVP_MatchBars::MODE_ASSAULT || locMode == ZAVP_MatchBars::MODE_TUG_OF_WAR)
    return;
  if (locUI() && !locUI()->IsClockShown())
    return;
  int locLeft = 0, locRight = 0;
  if (ZAVP_CommandPointContainer* locPoints = ZAVP_MatchBars::GetCommandPoints())
  {
    int locOwn, locOther;
    // Team 0 means the local player has no team. The bar then shows the two sides themselves, side
    // 1 on the left and side 0 on the right.
    if (const int locTeam = ZAVP_MatchBars::GetLocalTeam())
    {
      locOwn = locPoints->GetTeamValue(locTeam);
      locOther = locPoints->GetOtherTeamsValue(locTeam);
    }
    else
    {
      locOwn = locPoints->GetTeamValue(ZAVP_MatchBars::GetSideTeam(1));
      locOther = locPoints->GetTeamValue(ZAVP_MatchBars::GetSideTeam(0));
    }
    ZAVP_DominationBarHandler::GetSegments(locOwn, locOther, &locLeft, &locRight);
  }
  // The counts light segments from index 0 up: with 7 on the left, DominationLeft0 to 6 show and 7
  // to 19 are hidden. Without command points both counts are 0 and everything is hidden.
  for (int i = 0; i < 20; ++i)
  {
    if (myDominationLeft[i])
      myDominationLeft[i]->SetStatus(i < locLeft ? 0 : 2);
    if (myDominationRight[i])
      myDominationRight[i]->SetStatus(i < locRight ? 0 : 2);
  }
}

void SYP_CombatGuiHandler::UpdateMapTime()
{
  if (!myMapTime)
    return;
  float locSeconds = 0.0f;
  if (!ZAVP_MatchBars::GetCounter(&locSeconds))
  {
    locSetText(myMapTime, "");
    return;
  }
  // Fractions are cut off: 125.9 seconds become 125 and show as "2:05". Anything below one second,
  // negative values included, shows "0:00", or nothing in single player.
  const int s = int(locSeconds);
  char locText[64];
  if (s < 1)
    snprintf(locText, sizeof(locText), "%s", ZAVP_MatchBars::IsSinglePlayer() ? "" : "0:00");
  else
    snprintf(locText, sizeof(locText), "%d:%02d", s / 60, s % 60);
  locSetText(myMapTime, locText);
}

void SYP_CombatGuiHandler::UpdateMegaMapWidgets()
{
  // The page's bar serves only to supply the rectangle that RefreshLayout passes on, so the widget
  // itself is kept hidden.
  if (KG_Widget* locBar = Find("DominationBar"))
    locBar->SetStatus(2);
  const int locStatus = IsMegaMapOn() ? 0 : 2;
  for (KG_Widget* w : myMegaMapWidgets)
    if (w)
      w->SetStatus(locStatus);
  if (myMegaMapButton)
    myMegaMapButton->SetStatus(locStatus);
}

// Refreshes the whole page. UpdateDropShip must run after UpdateCoreSystemWidgets: the latter sets
// the drop ship widgets along with the reinforcement block, and in the opposite order they would
// show without a running timer.
bool SYP_CombatGuiHandler::Update()
{
  if (SYCO_IPlayer* locPlayer = ZAVP_Root::ourPlayer)
  {
    // The cost of the reinforcements being chosen is taken off the displayed points before they
    // are bought: 5000 points with 1200 chosen show as 3800.
    const int locCost = ZAVP_Root::ourUIHandler ? ZAVP_Root::ourUIHandler->GetReinforcementsCost() : 0;
    if (!myPointCounter.Update(int(locPlayer->GetCurrentAP()) - locCost, locPlayer->GetAPInUse(),
                               locPlayer->GetAPReductionLevel(), KI_Time::ourElapsedTime))
      KC_ERROR("SYP_CombatGuiHandler::Update() : Failed to update the AP counters");
    myHonorCounter.Update(locPlayer->GetTAPoints(), false,
                          ZAVP_Root::ourUIHandler && ZAVP_Root::ourUIHandler->GetHasSetDZFlag());
  }
  UpdateDominationSegments();
  UpdateCoreSystemWidgets();
  UpdateTacticalAidWidgets();
  UpdateSquadButtons();
  UpdateMapTime();
  UpdateDropShip();
  UpdatePicture();
  UpdateMegaMapWidgets();
  return true;
}

// The state doubles as the widget status, so state 1 is passed to the widgets as it is and only 2
// hides them.
void SYP_CombatGuiHandler::UpdateCoreSystemWidgets()
{
  for (const char* p : locReinforcementWidgets)
    SetStatus(p, myCoreSystemStates[0]);
  // A spectator may change team while reinforcements are hidden in a
  // multiplayer match.
  if (mySpectatorButton)
  {
    const bool locMulti = !(ZAVP_Root::ourGame && ZAVP_Root::ourGame->IsSinglePlayer());
    const bool locSpectating = ZAVP_Root::ourPlayer && ZAVP_Root::ourPlayer->IsSpectator();
    mySpectatorButton->SetStatus(locMulti && myCoreSystemStates[0] == 2 && locSpectating ? 0 : 2);
  }
}

void SYP_CombatGuiHandler::UpdateTacticalAidWidgets()
{
  for (const char* p : locTacticalAidWidgets)
    SetStatus(p, myCoreSystemStates[1]);
}

// Shows the countdown in two halves, arrival then return, each with its own seconds. The end time
// is absolute, so the timer runs on while reinforcements are paused and merely stays hidden.
void SYP_CombatGuiHandler::UpdateDropShip()
{
  if (!myDropShipTime || !myDropShipPlate || !myDropShipProgress)
    return;
  KG_Widget* const locAll[] = {myDropShipTime, myDropShipPlate, myDropShipProgress};
  if (!myDropShipActive || myReinforcementsPaused)
  {
    for (KG_Widget* w : locAll)
      w->SetStatus(2);
    return;
  }
  const float now = KI_Time::ourCurrentTime;
  if (myDropShipEnd > now)
  {
    // Rounding up keeps the last fraction of a second showing as 1.
    const float o = std::ceil(myDropShipEnd - now);
    const float h = myDropShipHalf;
    char locText[16];
    const char* locPrefab;
    const char* locTip;
    int locProgress;
    // Take a duration of 40, so h is 20. With 30 seconds left the first half shows "10" and
    // progress (1 - 10/20) * 100 = 50; with 10 left the second half shows "10" and 50 again. The
    // bar fills up to the middle and then empties.
    if (h >= o)
    {
      // The second half: the ship returns.
      snprintf(locText, sizeof(locText), "%02d", int(o) % 60);
      locProgress = h > 0.0f ? int(o / h * 100.0f) : 0;
      locPrefab = "InGame_DropShip_Return";
      locTip = "myReinforcementProgressOut";
    }
    else
    {
      snprintf(locText, sizeof(locText), "%02d", int(o - h) % 60);
      locProgress = h > 0.0f ? int((1.0f - (o - h) / h) * 100.0f) : 0;
      locPrefab = "InGame_DropShip_Arrive";
      locTip = "myReinforcementProgressIn";
    }
    locSetText(myDropShipTime, locText);
    myDropShipProgress->SetValue(locProgress);
    myDropShipPlate->SetPrefab(locPrefab);
    myDropShipPrefab = locPrefab;
    for (KG_Widget* w : locAll)
    {
      w->SetToolTipRef(locTip);
      w->SetStatus(0);
    }
  }
  else
  {
    locSetText(myDropShipTime, "");
    for (KG_Widget* w : locAll)
      w->SetStatus(2);
    myDropShipActive = false;
    myDropShipPrefab = "";
  }
}

// Fades the picture in during its first second and out during its last. For an end time of 105,
// alpha is 127 at 100.5, 255 from 101 to 104 and 128 at 104.5.
void SYP_CombatGuiHandler::UpdatePicture()
{
  if (!myEEPic || myEEPic->GetStatus() == 2 || myEEPicEnd <= 0.0f)
    return;
  const float now = KI_Time::ourCurrentTime;
  const float t = myEEPicEnd;
  // Hiding the picture also ends the work here, because later calls stop at the status check
  // above.
  if (now >= t)
  {
    myEEPic->SetStatus(2);
    return;
  }
  int locAlpha = 255;
  if (now < t - 4.0f)
    locAlpha = int((now - (t - locPictureTime)) * 255.0f);
  else if (now > t - 1.0f)
    locAlpha = 255 - int((now - (t - 1.0f)) * 255.0f);
  // Alpha goes into the top byte of the colour, so a value outside 0 to 255 would spoil the
  // result.
  locAlpha = locAlpha < 0 ? 0 : (locAlpha > 255 ? 255 : locAlpha);
  myEEPic->SetColor((uint32_t(locAlpha) << 24) | 0x00FFFFFFu);
}

// Switches one core system to state 0, 1 or 2, where 0 is fully on. System 0 only toggles the
// domination display and is not stored; systems 1 to 3 are kept at index aSystem - 1.
void SYP_CombatGuiHandler::SetCoreSystemState(int aSystem, int aState)
{
  // This local hides the helper function of the same name, so within this method locUI is a
  // pointer and must not be called.
  SYP_UIHandler* locUI = ZAVP_Root::ourUIHandler;
  // Switching a system on opens its page only during normal play, not over the team or role
  // choice. The state is stored either way.
  const bool locMayOpen = IsActive("Combat") && !IsActive("SelectTeam") && !IsActive("SelectRole");
  switch (aSystem)
  {
  case 0:
    if (locUI)
      locUI->ShowDominationDisplay(aState == 0);
    return;
  case 1:
    if (aState != 0)
    {
      // Compares with the old state, so it must run before the assignment at the end. The order
      // mode is cancelled only when the system actually leaves state 0.
      if (myCoreSystemStates[0] == 0 && locUI)
        locUI->CancelOrderMode(false);
      SetActive("Reinforcements_Menu", false);
      // State 1 closes the menu but lets the drop ship countdown show; only state 2 hides it.
      myReinforcementsPaused = aState == 2;
    }
    else
    {
      if (locMayOpen)
        SetActive("Reinforcements_Menu", true);
      myReinforcementsPaused = false;
    }
    break;
  case 2:
    if (aState != 0)
    {
      if (myCoreSystemStates[1] == 0 && locUI)
        locUI->CancelOrderMode(false);
      SetActive("TacticalAids", false);
    }
    break;
  case 3:
    if (aState != 0)
      SetActive("MiniMap", false);
    else if (locMayOpen)
      SetActive("MiniMap", true);
    break;
  default:
    KC_ERROR("SYP_CombatGuiHandler::SetCoreSystemState(): no core system %d", aSystem);
    return;
  }
  myCoreSystemStates[aSystem - 1] = aState;
  // Applies the new state at once instead of waiting for the next Update.
  UpdateCoreSystemWidgets();
  UpdateTacticalAidWidgets();
}

// A number outside the stored systems, including 0, reads as state 0.
int SYP_CombatGuiHandler::GetCoreSystemState(int aSystem) const
{
  return aSystem >= 1 && aSystem <= NUM_CORE_SYSTEMS ? myCoreSystemStates[aSystem - 1] : 0;
}

// Starts the countdown for a trip that may already be under way. At time 100, a duration of 40
// with 10 elapsed ends at 130; the half stays 20, measured on the full duration. A trip that is
// already over changes nothing.
void SYP_CombatGuiHandler::StartDropShipTimer(float aDuration, float anElapsed)
{
  if (aDuration <= anElapsed)
    return;
  myDropShipEnd = KI_Time::ourCurrentTime + aDuration - anElapsed;
  myDropShipHalf = aDuration * 0.5f;
  myDropShipActive = true;
  myOpenReinforcementsWhenReady = false;
}

// Hides just the label here; the plate and the progress bar follow at the next UpdateDropShip,
// which finds the timer inactive.
void SYP_CombatGuiHandler::StopDropShipTimer()
{
  if (myDropShipTime)
    myDropShipTime->SetStatus(2);
  myDropShipEnd = 0.0f;
  myDropShipHalf = 0.0f;
  myDropShipActive = false;
}

// Starting a picture again restarts its full time. A request to show one without a file name is
// ignored and leaves the current picture alone.
void SYP_CombatGuiHandler::ShowEEPicture(bool aShowFlag, const char* aFile)
{
  if (!myEEPic)
    return;
  if (aShowFlag)
  {
    if (!aFile || !*aFile)
      return;
    myEEPicEnd = KI_Time::ourCurrentTime + locPictureTime;
    myEEPic->SetBitmap(aFile);
    // Begins fully transparent, since UpdatePicture raises alpha from 0.
    myEEPic->SetColor(0x00FFFFFFu);
    myEEPic->SetStatus(0);
  }
  else
  {
    myEEPicEnd = 0.0f;
    myEEPic->ClearBitmap();
    myEEPic->SetStatus(2);
  }
}

// Writes each core system state and counter as a member of its own, with keys from 1. It stops
// with false as soon as the lump hands out no member.
bool SYP_CombatGuiHandler::PersistDynamicMembers(SYCO_PersistenceDatabaseWriteLump& aLump)
{
  for (int i = 0; i < NUM_CORE_SYSTEMS; ++i)
  {
    SYCO_PersistentDynamicMember* locMember = aLump.PersistDynamicMember(locCoreSystemMember, (uint32_t)(i + 1));
    if (!locMember)
      return false;
    locMember->AddParameter("myState", myCoreSystemStates[i]);
  }
  // The order must match the COUNTER_ values, because the index + 1 becomes the key.
  const int locValues[NUM_COUNTERS] = {myPointCounter.GetSettledAP(), myPointCounter.GetSettledAPInUse(),
                                       myHonorCounter.GetSettled()};
  for (int i = 0; i < NUM_COUNTERS; ++i)
  {
    SYCO_PersistentDynamicMember* locMember = aLump.PersistDynamicMember(locCounterMember, (uint32_t)(i + 1));
    if (!locMember)
      return false;
    locMember->AddParameter("myValue", locValues[i]);
  }
  return true;
}

// Takes back one member written by PersistDynamicMembers. Unknown types, keys out of range, a
// missing value or an impossible state give false and change nothing.
bool SYP_CombatGuiHandler::CreateDynamicMember(const SYCO_PersistentDynamicMember& aMember)
{
  const bool locIsSystem = aMember.myTypeName == locCoreSystemMember;
  if (!locIsSystem && aMember.myTypeName != locCounterMember)
    return false;
  const char* const locParameter = locIsSystem ? "myState" : "myValue";
  const bool locHasValue = aMember.HasParameter(locParameter);
  const uint32_t locCount = locIsSystem ? (uint32_t)NUM_CORE_SYSTEMS : (uint32_t)NUM_COUNTERS;
  // The key becomes an array index below, so its range is checked first.
  if (aMember.myKey < 1 || aMember.myKey > locCount || !locHasValue)
  {
    KC_ERROR("SYP_CombatGuiHandler::CreateDynamicMember(): no saved %s %u", locIsSystem ? "core system" : "counter",
             aMember.myKey);
    return false;
  }
  const int locValue = aMember.GetParameterValueInt(locParameter);
  if (locIsSystem)
  {
    if (locValue < 0 || locValue > 2)
    {
      KC_ERROR("SYP_CombatGuiHandler::CreateDynamicMember(): core system %u has no state %d", aMember.myKey,
               locValue);
      return false;
    }
    myCoreSystemStates[aMember.myKey - 1] = locValue;
    // The pause flag is not saved itself; it follows from the state of system 1 by the same rule
    // as in SetCoreSystemState.
    if (aMember.myKey == 1)
      myReinforcementsPaused = locValue == 2;
    return true;
  }
  switch (aMember.myKey)
  {
  case COUNTER_AP:
    // Points and points in use arrive as separate members but are set together, so each case
    // passes the other's present value back in to preserve it.
    myPointCounter.Set(locValue, myPointCounter.GetSettledAPInUse());
    break;
  case COUNTER_AP_IN_USE:
    myPointCounter.Set(myPointCounter.GetSettledAP(), locValue);
    break;
  // After the range check only COUNTER_HONORS can arrive here. A counter added to the enum needs a
  // case of its own.
  default:
    myHonorCounter.SetSettled(locValue);
    break;
  }
  return true;
}
