// The player's GUI pages: the handlers that drive them, made in one fixed
// order on the player's GUI manager, the start set of pages, widget flashes,
// widget states, objective events and client messages.
//
// The HUD's own handler classes are not part of this client yet: each page
// gets a page handler that binds it and takes no events, so the pages are
// made, found and activated as the HUD's will be.
#include "syp_player.h"
#include "syp_playerdeploymentzones.h"

#include "kc_commandline.h"
#include "kc_debug.h"
#include "kc_stringutils.h"
#include "kg_event.h"
#include "kg_gui.h"
#include "kg_guidrawer.h"
#include "kg_handler.h"
#include "kg_manager.h"
#include "kg_widget.h"
#include "ki_time.h"
#include "sy3d_pausemode.h"
#include "sy3d_render.h"
#include "syco_igame.h"
#include "syco_gameoptions.h"
#include "syp_combatguihandler.h"
#include "syp_cursor.h"
#include "syp_messageboxhandler.h"
#include "syp_objectivebrowserhandler.h"
#include "syco_missioninfo.h"
#include "zavp_tutorialhelperhandler.h"
#include "syp_objectivetimerhandler.h"
#include "syp_orderpalettehandler.h"
#include "zavp_reinforcementhandler.h"
#include "syp_uihandler.h"
#include "zavp_camposdebuginfohandler.h"
// The tip pages and the in-game, load and save menus
#include "zavp_firsttimetipshandler.h"
#include "zavp_fullscreentiptexthandler.h"
#include "zavp_helpboxhandler.h"
#include "zavp_informationboxhandler.h"
#include "zavp_ingamemenuhandler.h"
#include "zavp_loadgamehandler.h"
#include "zavp_savegamehandler.h"
// The single-player end pages, the benchmark page, the game mode
#include "zavp_assaulthandlers.h"
#include "zavp_benchmarkguihandler.h"
#include "zavp_gamemode.h"
#include "zavp_spgameendhandlers.h"
#include "syp_tangibleui.h"
#include "zavp_gameeventshandler.h"
#include "syp_playermegamap.h"
#include "zavp_megamaphandler.h"
#include "zavp_minimaphandler.h"
// The domination and assault bar pages.
#include "zavp_assultbarhandler.h"
#include "zavp_dominationbarhandler.h"
#include "zavp_root.h"
// The match screens.
#include "syp_player_matchscreens.h"
#include "syp_playertacticalaid.h"
#include "syp_unitselection.h"
#include "syp_unit.h"
#include "syp_zavcamera.h"
#include "syp_predefinedsquad.h"
#include "zek.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

const Zek* SYP_Player::ourGlobalData = nullptr;
namespace
{
  // -- Tutorial helper and objective browser: the player whose pages are made.
  SYP_Player* ourTutorialPlayer = nullptr;
  SYP_Player* ourBrowserPlayer = nullptr;
}

namespace
{
  // A page's handler until the HUD brings its own.
  class SYP_PageHandler : public KG_Handler
  {
  public:
    SYP_PageHandler(KG_Manager* aManager, const char* aPageName) : KG_Handler(aManager, aPageName) {}
    bool Activate() override { return true; }
    bool Deactivate() override { return true; }
    bool HandleEvent(KG_Event*) override { return false; }
  };

  // The pages in the order their handlers are made; a multiplayer game has
  // the first game-end set, a single-player game the second.
  enum Kind
  {
    BOTH,
    MULTIPLAYER,
    SINGLE_PLAYER,
  };
  struct Page
  {
    const char* myName;
    Kind myKind;
    const char* myFailure;  // null: fails without a message
  };
  const Page locPages[] = {
    {"Combat", BOTH, nullptr},
    {"Reinforcements_Menu", BOTH, nullptr},
    {"GameEnd", MULTIPLAYER, "Failed to init game end gui."},
    {"GameEndCameraFreedom", MULTIPLAYER, "Failed to init game end camera freedom gui."},
    {"SaveReplay", MULTIPLAYER, "Failed to create the save replay gui."},
    {"MissionEnd", SINGLE_PLAYER, "Failed to init SP game end splash screen gui."},
    {"MissionEnd_Objectives", SINGLE_PLAYER, "Failed to init SP game end gui."},
    {"MissionEnd_Stats", SINGLE_PLAYER, "Failed to init SP game end stats gui."},
    {"OrderPalette", BOTH, nullptr},
    {"MiniMap", BOTH, "Failed to init minimap gui."},
    {"ScoreSheet", BOTH, nullptr},
    {"FullscreenTipText", BOTH, nullptr},
    {"ObjectiveBrowser", BOTH, nullptr},
    {"CamPosDebugInfo", BOTH, nullptr},
    {"MegaMap", BOTH, nullptr},
    {"Request", BOTH, nullptr},
    {"GameChat", BOTH, nullptr},
    {"DominationBar", BOTH, nullptr},
    {"AssaultBar", BOTH, nullptr},
    {"TacticalAids", BOTH, nullptr},
    {"InformationBox", BOTH, nullptr},
    {"HelpBox", BOTH, nullptr},
    {"TutorialHelper", BOTH, nullptr},
    {"FirstTimeTips", BOTH, nullptr},
    {"Team", BOTH, nullptr},
    {"Ingame_Main", BOTH, nullptr},
    {"Ingame_Options", BOTH, nullptr},
    {"Ingame_Exit", BOTH, nullptr},
    {"Ingame_SavePopup", BOTH, nullptr},
    {"Ingame_LoadPopup", BOTH, nullptr},
    {"BenchmarkResults", BOTH, nullptr},
    {"SelectTeam", BOTH, nullptr},
    {"SelectRole", BOTH, nullptr},
    {"Spectator", BOTH, nullptr},
    {"MatchMode_AssaultRound1", BOTH, nullptr},
    {"MatchMode_Ready", BOTH, nullptr},
    {"MatchMode_Timer", BOTH, nullptr},
    {"Summary", BOTH, nullptr},
    {"MatchMode_AssaultRound2", BOTH, nullptr},
    {"CustomColorPicker", BOTH, nullptr},
    {"ReplayControl", BOTH, nullptr},
  };
  // Made with the player itself: they exist before the others.
  const char* const locEarlyPages[] = {"MessageBox", "GameEvents", "Singleplayer_Timer"};
  // The pages the match starts with, in their order.
  const char* const locStartPages[] = {"Combat",     "OrderPalette", "MessageBox", "Singleplayer_Timer",
                                       "MiniMap",    "Reinforcements_Menu"};

  int locId(const char* aName) { return int(KC_Adler32Hash(aName)); }

  void locError(const char* aFunction, const char* aText)
  {
    KC_Debug::InternalPosTracer(2, __FILE__, aFunction, __LINE__)("%s", aText);
  }

  // aFormat from data with aValue in place of its first "%s" and "%%" read
  // as "%"; nothing else in it is read as a format.
  std::string locFill(const char* aFormat, const char* aValue)
  {
    std::string locOut;
    bool locDone = false;
    for (const char* p = aFormat ? aFormat : ""; *p; ++p)
    {
      if (p[0] == '%' && p[1] == '%')
      {
        locOut += '%';
        ++p;
      }
      else if (!locDone && p[0] == '%' && p[1] == 's')
      {
        locOut += aValue ? aValue : "";
        locDone = true;
        ++p;
      }
      else
        locOut += *p;
    }
    return locOut;
  }

  // The same with up to two integers in place of its first two "%d".
  std::string locFillNumbers(const char* aFormat, int aFirst, int aSecond)
  {
    std::string locOut;
    int locUsed = 0;
    for (const char* p = aFormat ? aFormat : ""; *p; ++p)
    {
      if (p[0] == '%' && p[1] == '%')
      {
        locOut += '%';
        ++p;
      }
      else if (locUsed < 2 && p[0] == '%' && p[1] == 'd')
      {
        locOut += std::to_string(locUsed++ == 0 ? aFirst : aSecond);
        ++p;
      }
      else
        locOut += *p;
    }
    return locOut;
  }

  uint32_t locBlend(uint32_t anOwn, uint32_t aFlash, int k)
  {
    uint32_t locOut = 0;
    for (int locShift = 0; locShift < 32; locShift += 8)
    {
      const uint32_t o = (anOwn >> locShift) & 0xFFu, f = (aFlash >> locShift) & 0xFFu;
      locOut |= ((o * uint32_t(255 - k) + f * uint32_t(k)) / 255u) << locShift;
    }
    return locOut | 0x01000000u;
  }
}

// ---- Handlers and start pages ------------------------------------------------------------------

KG_Handler* SYP_Player::GetGuiHandler(const char* aPageName) const
{
  const int locWanted = locId(aPageName ? aPageName : "");
  for (KG_Handler* h : myGuiHandlers)
    if (h->GetId() == locWanted)
      return h;
  return nullptr;
}

bool SYP_Player::ShowTipText(uint32_t aNameHash)
{
  ZAVP_FullscreenTipTextHandler* h = dynamic_cast<ZAVP_FullscreenTipTextHandler*>(GetGuiHandler("FullscreenTipText"));
  if (!h || !h->ShowTipText(aNameHash))
    return false;
  const int locPage = int(KC_Adler32Hash("FullscreenTipText"));
  if (!(myGameOptions && myGameOptions->myDisableHelpTipsFlag) && myGuiManager && !myGuiManager->IsGuiActive(locPage))
    myGuiManager->ActivateGui(locPage, KG_NOTAGUI);
  return true;
}

namespace
{
  // The cameras' map-edge warning keeps quiet while the sweep runs.
  bool locCameraSweepRunning()
  {
    const SYP_Player* locPlayer = dynamic_cast<const SYP_Player*>(ZAVP_Root::ourPlayer);
    return locPlayer && locPlayer->IsCameraSweepRunning();
  }
}

void SYP_Player::ReleaseGuis()
{
  if (SYP_ZavCamera::ourHooks.myIsCameraSweepRunning == &locCameraSweepRunning)
    SYP_ZavCamera::ourHooks.myIsCameraSweepRunning = nullptr;
  // The game-events page goes with the handlers: the HUD's messages stay
  // with the HUD again.
  if (SYP_UIHandler::ourServices.myPostGameEvent == &ZAVP_GameEventsHandler::PostToLocalPlayer)
    SYP_UIHandler::ourServices.myPostGameEvent = nullptr;
  if (ZAVP_GameEventsHandler::ourObjectives == &myObjectives)
    ZAVP_GameEventsHandler::ourObjectives = nullptr;
  if (ourMatchHooks.myAddScriptEvent == &ZAVP_GameEventsHandler::AddScriptEventToLocalPlayer)
    ourMatchHooks.myAddScriptEvent = nullptr;
  if (ourMatchHooks.myReplaceGameEvent == &ZAVP_GameEventsHandler::UpdateObjectiveKeyOfLocalPlayer)
    ourMatchHooks.myReplaceGameEvent = nullptr;
  // -- Message box: its hooks go with it.
  if (ourMatchHooks.myShowMessageBox == &SYP_MessageBoxHandler::ShowFromData)
  {
    ourMatchHooks.myShowMessageBox = nullptr;
    ourMatchHooks.myHideMessageBox = nullptr;
    ourMatchHooks.myPurgeMessageBoxQueue = nullptr;
  }
  // -- end message box
  if (ourTutorialPlayer == this)
    ourTutorialPlayer = nullptr;
  if (ourBrowserPlayer == this)
    ourBrowserPlayer = nullptr;
  if (ourMatchHooks.myRefreshObjectiveBrowser == &SYP_ObjectiveBrowserHandler::RefreshActive)
    ourMatchHooks.myRefreshObjectiveBrowser = nullptr;
  if (SYP_UIHandler::ourServices.myBrowserViewRect == &SYP_ObjectiveBrowserHandler::GetActiveRenderingRect)
    SYP_UIHandler::ourServices.myBrowserViewRect = nullptr;
  if (SYP_UIHandler::ourServices.myCombatViewRect == &SYP_CombatGuiHandler::GetCombatViewRect)
    SYP_UIHandler::ourServices.myCombatViewRect = nullptr;
  for (WidgetFlash* f : myWidgetFlashes)
  {
    if (f->myWidget)
    {
      f->myWidget->SetColor(f->myOwnColour);
      f->myWidget->SetStatus(f->mySavedState);
    }
    delete f;
  }
  myWidgetFlashes.RemoveAll();
  for (int i = myGuiHandlers.Count() - 1; i >= 0; --i)
    delete myGuiHandlers[i];
  myGuiHandlers.RemoveAll();
  // The votes and the team requests go with the pages they serve.
  DestroyTalk();
  // ---- The help box goes with its page ----
  if (SYP_TangibleUI::ourServices.myShowHelpBox == &ZAVP_HelpBoxHandler::ShowOnCurrent)
  {
    SYP_TangibleUI::ourServices.myShowHelpBox = nullptr;
    SYP_TangibleUI::ourServices.myHideHelpBox = nullptr;
  }
  SYP_RemoveMatchScreenRequests(myGuiManager);
}

bool SYP_Player::SetUpGuis()
{
  if (!ZAVP_Root::ourUIHandler || !myGuiManager)
    return false;
  ReleaseGuis();
  // A page whose id another handler holds cannot take a second one.
  auto locMake = [this](const char* aName) -> bool {
    if (myGuiManager->GetHandler(locId(aName)))
      return false;
    // The testers' camera reports have their own handler ("camposdebuginfo";
    // inert without it).
    if (strcmp(aName, "CamPosDebugInfo") == 0)
    {
      KG_Handler* locHandler = ZAVP_CamPosDebugInfoHandler::Create(myGuiManager, aName, myClientTexts);
      if (locHandler && !myGuiHandlers.Add(locHandler))
      {
        delete locHandler;
        return false;
      }
      return locHandler != nullptr;
    }
    KG_Handler* locHandler = nullptr;
    if (strcmp(aName, "Singleplayer_Timer") == 0)
      locHandler = new SYP_ObjectiveTimerHandler(0, myGuiManager, aName);
    else if (strcmp(aName, "Combat") == 0)
    {
      // The combat page follows the selection for the voice target and
      // flashes its aid button, with the new-support sound, when honors
      // buy more aids (unless a test set its own hooks).
      SYP_CombatGuiHandler* locCombat = SYP_CombatGuiHandler::Create(myGuiManager, aName);
      if (locCombat)
      {
        locCombat->SetSelection(myUnitSelection);
        locCombat->SetToolTipSources(ourGlobalData, myCursor);
      }
      // The HUD's objective arrows keep inside the page's arrow area.
      if (!SYP_UIHandler::ourServices.myCombatViewRect)
        SYP_UIHandler::ourServices.myCombatViewRect = &SYP_CombatGuiHandler::GetCombatViewRect;
      if (!ourUnitStateHooks.myCombatGuiAidWidget)
        ourUnitStateHooks.myCombatGuiAidWidget = []() -> KG_Widget* {
          const SYP_CombatGuiHandler* c = SYP_CombatGuiHandler::GetInstance();
          return c ? c->GetTacticalAidsButton() : nullptr;
        };
      if (!ourUnitStateHooks.myPlayCombatGuiNotification)
        ourUnitStateHooks.myPlayCombatGuiNotification = []() {
          const SYP_CombatGuiHandler* c = SYP_CombatGuiHandler::GetInstance();
          if (c)
            c->PlayNewSupportSound();
          return c != nullptr;
        };
      locHandler = locCombat;
    }
    // -- Message box: the mission's queued messages (the game's show, hide
    // and purge calls reach it unless a test put its own hooks in place).
    else if (strcmp(aName, "MessageBox") == 0)
    {
      SYP_MessageBoxHandler* locBox = SYP_MessageBoxHandler::Create(myGuiManager, aName, myGameOptions);
      if (locBox)
      {
        locBox->SetGlobalData(ourGlobalData);
        locBox->SetControllerOptions(myControllerOptions);
        if (!SYP_MessageBoxHandler::ourServices.myIsPauseModeActive)
          SYP_MessageBoxHandler::ourServices.myIsPauseModeActive = []() {
            return ourMatchHooks.myPauseMode && ourMatchHooks.myPauseMode() > 0;
          };
        if (!ourMatchHooks.myShowMessageBox)
        {
          ourMatchHooks.myShowMessageBox = &SYP_MessageBoxHandler::ShowFromData;
          ourMatchHooks.myHideMessageBox = &SYP_MessageBoxHandler::HideAfter;
          ourMatchHooks.myPurgeMessageBoxQueue = &SYP_MessageBoxHandler::PurgeQueue;
        }
      }
      locHandler = locBox;
    }
    // -- end message box
    // -- Tutorial helper: the mission's texts and the finish button's end of
    // the tutorial (no longer active, out of the match).
    else if (strcmp(aName, "TutorialHelper") == 0)
    {
      ourTutorialPlayer = this;
      if (!ZAVP_TutorialHelperHandler::ourServices.myMissionStats)
        ZAVP_TutorialHelperHandler::ourServices.myMissionStats = []() -> const Zek* {
          const SYCO_MissionInfo* m = ourTutorialPlayer ? ourTutorialPlayer->GetMissionInfo() : nullptr;
          return m ? m->GetSinglePlayerMissionStats() : nullptr;
        };
      if (!ZAVP_TutorialHelperHandler::ourServices.myExitStep)
        ZAVP_TutorialHelperHandler::ourServices.myExitStep = []() {
          if (!ourTutorialPlayer)
            return;
          KC_DEBUG("player inactive: the tutorial is finished");
          ourTutorialPlayer->SetExitFlag(EXIT_LEAVE_MATCH);
        };
      locHandler = ZAVP_TutorialHelperHandler::Create(myGuiManager, aName, myClientTexts, myCursor);
    }
    // -- end tutorial helper
    // -- Objective browser: over the player's objectives, refreshed while it
    // is open; the HUD reads its rendering area.
    else if (strcmp(aName, "ObjectiveBrowser") == 0)
    {
      SYP_ObjectiveBrowserHandler* locBrowser =
        new SYP_ObjectiveBrowserHandler(myGuiManager, aName, myClientTexts, myCursor);
      if (ourGlobalData)
        locBrowser->ReadSettings(ourGlobalData);
      locBrowser->SetObjectives(&myObjectives);
      ourBrowserPlayer = this;
      if (!SYP_ObjectiveBrowserHandler::ourServices.myObjectiveView)
        SYP_ObjectiveBrowserHandler::ourServices.myObjectiveView = [](bool anOnFlag, KG_Widget* aWindow) {
          SY3D_PauseMode* locFade = SY3D_PauseMode::GetInstance();
          if (anOnFlag && ourBrowserPlayer)
            ourBrowserPlayer->StartObjectiveFade(aWindow);
          else if (!anOnFlag && locFade && locFade->IsActive())
            locFade->Deactivate(SY3D_PauseMode::DEACTIVATE_AFTER_TRANSITIONS);
        };
      if (!SYP_ObjectiveBrowserHandler::ourServices.myIsMultiplayer)
        SYP_ObjectiveBrowserHandler::ourServices.myIsMultiplayer = []() {
          return ourBrowserPlayer && ourBrowserPlayer->IsMultiplayer();
        };
      if (!ourMatchHooks.myRefreshObjectiveBrowser)
        ourMatchHooks.myRefreshObjectiveBrowser = &SYP_ObjectiveBrowserHandler::RefreshActive;
      if (!SYP_UIHandler::ourServices.myBrowserViewRect)
        SYP_UIHandler::ourServices.myBrowserViewRect = &SYP_ObjectiveBrowserHandler::GetActiveRenderingRect;
      locHandler = locBrowser;
    }
    // -- end objective browser
    else if (strcmp(aName, "OrderPalette") == 0)
    {
      SYP_OrderPaletteHandler* locPalette = SYP_OrderPaletteHandler::Create(
        myGuiManager, aName, myUnitSelection, ourGlobalData, myCursor, myControllerOptions);
      if (locPalette)
        locPalette->SetRelations(&myUnitRelations);
      locHandler = locPalette;
    }
    else if (strcmp(aName, "GameEvents") == 0)
    {
      // The local player's screen messages, voice plates and sound ducking.
      ZAVP_GameEventsHandler* locEvents = new ZAVP_GameEventsHandler(myGuiManager, aName, myClientTexts, 0);
      locEvents->SetGlobalData(ourGlobalData);
      locEvents->SetGameOptions(myGameOptions);
      ZAVP_GameEventsHandler::ourLocalHandler = locEvents;
      // The voice target follows the owners of the selected squads: the
      // mission slot of each squad's first living unit's owner (-1 none).
      if (!ZAVP_GameEventsHandler::ourSelectedSquadOwners)
        ZAVP_GameEventsHandler::ourSelectedSquadOwners = [](int* someSlotsOut, int aMax) {
          const SYP_Player* p = static_cast<SYP_Player*>(ZAVP_Root::ourPlayer);
          const SYP_UnitSelection* locSelection = p ? p->GetUnitSelection() : nullptr;
          const SYCO_MissionInfo* locMission = ZAVP_Root::ourMission;
          if (!locSelection)
            return 0;
          const SYP_UnitSelection::Selection& locSel = locSelection->GetSelection();
          int n = 0;
          for (int i = 0; i < locSel.Count() && n < aMax; ++i)
          {
            const SYP_PredefinedSquad* s = locSel.GetSquad(i);
            int locSlot = -1;
            for (int m = 0; s && m < s->Count() && locSlot < 0; ++m)
            {
              const SYP_Unit* u = s->GetUnit(m);
              if (u && u->GetHealth() > 0 && u->GetOwnerInfo() && locMission)
              {
                const int locFound = locMission->GetSlotForPlayerInfo(u->GetOwnerInfo());
                locSlot = locFound >= 0 && locFound < SYCO_MissionInfo::NUM_SLOTS ? locFound : -1;
              }
            }
            someSlotsOut[n++] = locSlot;
          }
          return n;
        };
      // Script events: the player's objectives and widget flashes.
      ZAVP_GameEventsHandler::ourObjectives = &myObjectives;
      if (!ZAVP_GameEventsHandler::ourScriptLink.myFlashWidget)
        ZAVP_GameEventsHandler::ourScriptLink.myFlashWidget = [](const char* aWidget, const char* aPage, float aTime,
                                                                 uint32_t aColour, float aPeriod) {
          SYP_Player* locPlayer = dynamic_cast<SYP_Player*>(ZAVP_Root::ourPlayer);
          return locPlayer && locPlayer->FlashWidgetAny(aWidget, aPage, aTime, aColour, aPeriod);
        };
      // A click focuses the player's request or command point; the GUI
      // cursor; in a replay (the client mode) nothing is run and the server
      // is never called.
      ZAVP_GameEventsHandler::ScriptLink& locLink = ZAVP_GameEventsHandler::ourScriptLink;
      if (!locLink.myFocusRequest)
        locLink.myFocusRequest = [](uint32_t anId) {
          if (SYP_Player* p = dynamic_cast<SYP_Player*>(ZAVP_Root::ourPlayer))
            p->FocusRequest(int(anId));
        };
      if (!locLink.myFocusCommandPoint)
        locLink.myFocusCommandPoint = [](uint32_t anId) {
          if (SYP_Player* p = dynamic_cast<SYP_Player*>(ZAVP_Root::ourPlayer))
            p->FocusCommandPoint(int(anId));
        };
      if (!locLink.myGetCursor)
        locLink.myGetCursor = [](float& anX, float& aY) {
          SYP_Player* p = dynamic_cast<SYP_Player*>(ZAVP_Root::ourPlayer);
          const SYP_Cursor* c = p ? p->GetCursor() : nullptr;
          if (!c)
            return false;
          anX = c->GetX();
          aY = c->GetY();
          return true;
        };
      if (!locLink.myIsReplayPlayback)
        locLink.myIsReplayPlayback = [] { return ZAVP_Root::ourClientModeFlag; };
      if (!locLink.myMayCallServer)
        locLink.myMayCallServer = [] { return !ZAVP_Root::ourClientModeFlag; };
      if (!ourMatchHooks.myAddScriptEvent)
        ourMatchHooks.myAddScriptEvent = &ZAVP_GameEventsHandler::AddScriptEventToLocalPlayer;
      if (!ourMatchHooks.myReplaceGameEvent)
        ourMatchHooks.myReplaceGameEvent = &ZAVP_GameEventsHandler::UpdateObjectiveKeyOfLocalPlayer;
      // The HUD controller's screen messages go to it too.
      SYP_UIHandler::ourServices.myPostGameEvent = &ZAVP_GameEventsHandler::PostToLocalPlayer;
      locHandler = locEvents;
    }
    // ---- The tip pages and the in-game, load and save menus ----
    else if (strcmp(aName, "InformationBox") == 0)
      locHandler = new ZAVP_InformationBoxHandler(myGuiManager, aName, ourGlobalData);
    else if (strcmp(aName, "HelpBox") == 0)
    {
      // The tangible UI's order help goes to it unless a test put its own in place.
      locHandler = new ZAVP_HelpBoxHandler(myGuiManager, aName);
      if (!SYP_TangibleUI::ourServices.myShowHelpBox)
      {
        SYP_TangibleUI::ourServices.myShowHelpBox = &ZAVP_HelpBoxHandler::ShowOnCurrent;
        SYP_TangibleUI::ourServices.myHideHelpBox = &ZAVP_HelpBoxHandler::HideOnCurrent;
      }
    }
    else if (strcmp(aName, "FullscreenTipText") == 0)
      locHandler = new ZAVP_FullscreenTipTextHandler(myGuiManager, aName);
    else if (strcmp(aName, "FirstTimeTips") == 0)
      locHandler = new ZAVP_FirstTimeTipsHandler(myGuiManager, aName, ourGlobalData);
    else if (strcmp(aName, "Ingame_Main") == 0)
      locHandler = new ZAVP_IngameMenuHandler(myGuiManager, aName);
    else if (strcmp(aName, "Ingame_Options") == 0)
      locHandler = new ZAVP_IngameMenuOptionsHandler(myGuiManager, aName);
    else if (strcmp(aName, "Ingame_Exit") == 0)
      locHandler = new ZAVP_IngameMenuExitHandler(myGuiManager, aName);
    else if (strcmp(aName, "Ingame_SavePopup") == 0)
      locHandler = new ZAVP_SaveGameHandler(myGuiManager, aName);
    else if (strcmp(aName, "Ingame_LoadPopup") == 0)
      locHandler = new ZAVP_LoadGameHandler(myGuiManager, aName, myClientTexts);
    // ---- The single-player end pages and the benchmark page ----
    else if (strcmp(aName, "MissionEnd") == 0)
      locHandler = new ZAVP_SPGameEndSplashScreenHandler(myGuiManager, aName, myClientTexts);
    else if (strcmp(aName, "MissionEnd_Objectives") == 0)
      locHandler = new ZAVP_SPGameEndGuiHandler(myGuiManager, aName, myClientTexts);
    else if (strcmp(aName, "MissionEnd_Stats") == 0)
      locHandler = new ZAVP_SPStatsHandler(myGuiManager, aName, myClientTexts);
    else if (strcmp(aName, "BenchmarkResults") == 0)
      locHandler = new ZAVP_BenchmarkGuiHandler(myGuiManager, aName);
    else if (strcmp(aName, "MegaMap") == 0)
    {
      // The filter panel edits the player's strategic map (given again when
      // the map is made after the pages).
      ZAVP_MegaMapHandler* locFilters = new ZAVP_MegaMapHandler(myGuiManager, aName, ourGlobalData, myCursor);
      locFilters->SetMegaMap(SYP_PlayerMegaMap::Get());
      locHandler = locFilters;
    }
    else if (strcmp(aName, "TacticalAids") == 0)
      locHandler = SYP_PlayerTacticalAid::MakePage(*this, myGuiManager, aName, ourGlobalData);
    else if (strcmp(aName, "MiniMap") == 0 && myGuiManager->GetGui(locId(aName)) &&
             myGuiManager->GetGui(locId(aName))->GetBaseWidget("myMiniMap", true))
    {
      // The minimap with its markers, when the page has its map; the game's
      // pings go to it unless a test put its own hook in place.
      locHandler = new ZAVP_MiniMapHandler(myGuiManager, aName, ourGlobalData);
      if (!ourMatchHooks.myAddMiniMapIcon)
        ourMatchHooks.myAddMiniMapIcon = &ZAVP_MiniMapHandler::AddPingToActive;
    }
    // ---- The domination and assault bar pages ----
    else if (strcmp(aName, "DominationBar") == 0)
      locHandler = ZAVP_DominationBarHandler::Create(myGuiManager, aName, ourGlobalData, myCursor,
                                                     myPlayerData ? myPlayerData->GetMember("myTangibleUI", 0)
                                                                  : nullptr);
    else if (strcmp(aName, "AssaultBar") == 0)
      locHandler = ZAVP_AssultBarHandler::Create(myGuiManager, aName, ourGlobalData, myCursor);
    // ---- end of the bar pages ----
    // ---- Chat and team requests (syp_player_talk.cpp).
    else if (strcmp(aName, "GameChat") == 0 || strcmp(aName, "Request") == 0)
      locHandler = MakeTalkPage(aName);
    // ---- end of chat and team requests.
    // ---- Game end, replays and assault rounds (syp_player_endpages.cpp).
    else if (IsEndPage(aName))
      locHandler = MakeEndPage(aName);
    // ---- end of game end, replays and assault rounds.
    // ---- Match screens (side, role, cart, team list, match start): their
    // own handlers when the page carries their widgets.
    else if (!(locHandler = SYP_MakeMatchScreen(*this, myGuiManager, aName)))
      locHandler = new SYP_PageHandler(myGuiManager, aName);
    // ---- end of the match screens.
    if (!locHandler)
      return false;
    if (!myGuiHandlers.Add(locHandler))
    {
      delete locHandler;
      return false;
    }
    return true;
  };
  for (const char* locName : locEarlyPages)
    if (!GetGuiHandler(locName) && !locMake(locName))
      return false;
  for (const Page& p : locPages)
  {
    if ((p.myKind == MULTIPLAYER && !myIsMultiplayerFlag) || (p.myKind == SINGLE_PLAYER && myIsMultiplayerFlag))
      continue;
    if (!locMake(p.myName))
    {
      if (p.myFailure)
        locError("SYP_Player::SetUpGuis", p.myFailure);
      return false;
    }
  }
  // The votes and the team requests beside their pages.
  CreateTalk();
  // The camera sweep the start pages and the side and role pages run.
  if (!SYP_ZavCamera::ourHooks.myIsCameraSweepRunning)
    SYP_ZavCamera::ourHooks.myIsCameraSweepRunning = &locCameraSweepRunning;
  // The match screens take the match events' requests.
  SYP_InstallMatchScreenRequests(myGuiManager);
  // The client game mode of the mission (kept when the pages are made again).
  ZAVP_GameMode::Connect(*this);
  // Its deployment zones on the mission's starting areas, which the game
  // mode's rounds reset.
  if (ZAVP_Root::ourMission && ZAVP_Root::ourMission->IsLoaded())
    SYP_PlayerDeploymentZones::Connect(*this);
  // A single-player match starts behind a black screen that FadeInGame
  // takes away.
  if (ZAVP_Root::ourGame && ZAVP_Root::ourGame->IsSinglePlayer())
    if (SY3D_Render* locRender = SY3D_Render::GetInstance())
      locRender->FadeIn(0x000A0A10u, 0.0f, 1, (int)START_SCREEN_FADE_ID);
  if (!ActivateStartGuis(myIsMultiplayerFlag))
  {
    locError("SYP_Player::SetUpGuis", "InitGuis failed.");
    return false;
  }
  return true;
}

bool SYP_Player::ActivateStartGuis(bool anAsSpectatorFlag)
{
  if (!myGuiManager)
    return false;
  KG_Manager::Lock();
  // The pages start from an empty stack.
  myGuiManager->DeactivateAllGuis();
  bool locOk = true;
  for (const char* locName : locStartPages)
    if (locOk && !myGuiManager->ActivateGui(locId(locName), KG_NOTAGUI))
      locOk = false;
  if (locOk && anAsSpectatorFlag)
    for (const char* locName : locStartPages)
      if (locOk && !myGuiManager->DeactivateGui(locId(locName)))
        locOk = false;
  KG_Manager::Unlock();
  // A player who starts watching sees the client script's camera sweep
  // behind the menus (a replay's viewer keeps the replay's camera). The
  // script runs outside the pages' lock: it may reach the pages itself.
  if (locOk && anAsSpectatorFlag && !myIsReplayFlag)
    SetCameraSweep(true);
  return locOk;
}

// ---- Widget flashes and states -----------------------------------------------------------------

void SYP_Player::FlashWidget(KG_Widget* aWidget, float aDuration, uint32_t aColour, float aPeriod)
{
  if (!aWidget)
    return;
  for (WidgetFlash* f : myWidgetFlashes)
    if (f->myWidget == aWidget)
    {
      if (aDuration == 0.0f)
        f->myRemaining = 0.0f;
      else
        f->myRemaining = f->myKeepAliveFlag ? aDuration : f->myRemaining + aDuration;
      return;
    }
  WidgetFlash* f = new WidgetFlash;
  f->myWidget = aWidget;
  f->myStartTime = KI_Time::ourCurrentTime;
  f->myFlashColour = aColour;
  f->myOwnColour = aWidget->GetColor();
  f->mySavedState = aWidget->GetStatus();
  f->myRemaining = aDuration;
  f->myPeriod = aPeriod;
  if (!myWidgetFlashes.Add(f))
    delete f;
}

float SYP_Player::GetWidgetFlashRemaining(const KG_Widget* aWidget) const
{
  for (const WidgetFlash* f : myWidgetFlashes)
    if (f->myWidget == aWidget)
      return f->myRemaining;
  return 0.0f;
}

void SYP_Player::UpdateWidgetFlashes(float anElapsed)
{
  for (int i = 0; i < myWidgetFlashes.Count();)
  {
    WidgetFlash* f = myWidgetFlashes[i];
    f->myRemaining -= anElapsed;
    const float locWave = f->myPeriod != 0.0f ? std::fabs(std::sin(f->myRemaining * 3.14159265f / f->myPeriod)) : 0.0f;
    const int k = int(locWave * 255.0f);
    f->myWidget->SetColor(locBlend(f->myOwnColour, f->myFlashColour, k));
    if (f->myKeepAliveFlag || f->myRemaining > 0.0f)
    {
      ++i;
      continue;
    }
    f->myWidget->SetColor(f->myOwnColour);
    f->myWidget->SetStatus(f->mySavedState);
    delete f;
    myWidgetFlashes.RemoveAtIndex(i);
  }
}

bool SYP_Player::FlashWidgetAny(const char* aWidgetName, const char* aPageName, float aDuration, uint32_t aColour,
                                float aPeriod)
{
  KG_Handler* locHandler = myGuiManager ? myGuiManager->GetHandler(locId(aPageName ? aPageName : "")) : nullptr;
  if (!locHandler)
  {
    KC_Debug::InternalPosTracer(2, __FILE__, "SYP_Player::FlashWidgetAny", __LINE__)("Failed to find GUI handler %s",
                                                                                      aPageName ? aPageName : "");
    return false;
  }
  KG_Gui* locGui = locHandler->GetGui() ? locHandler->GetGui() : myGuiManager->GetGui(locHandler->GetId());
  KG_Widget* locWidget = locGui && aWidgetName ? locGui->GetBaseWidget(aWidgetName, true) : nullptr;
  if (!locWidget)
  {
    KC_Debug::InternalPosTracer(2, __FILE__, "SYP_Player::FlashWidgetAny", __LINE__)(
        "Failed to find widget %s in GUI handler %s", aWidgetName ? aWidgetName : "", aPageName ? aPageName : "");
    return false;
  }
  FlashWidget(locWidget, aDuration, aColour, aPeriod);
  return true;
}

bool SYP_Player::FlashOrderButton(int anOrder, float aDuration, uint32_t aColour)
{
  KG_Handler* locPalette = GetGuiHandler("OrderPalette");
  if (!locPalette)
    return false;
  int i = -1;
  if (ourPresentationHooks.myOrderButtonIndex)
    i = ourPresentationHooks.myOrderButtonIndex(anOrder);
  else if (const SYP_OrderPaletteHandler* locOrders = dynamic_cast<const SYP_OrderPaletteHandler*>(locPalette))
    i = locOrders->GetOrderButtonNumber(anOrder);
  // An order the palette does not offer has no button.
  if (i < 0)
    return false;
  char locButton[64], locPlate[64];
  snprintf(locButton, sizeof(locButton), "myButton_Order%d", i);
  snprintf(locPlate, sizeof(locPlate), "myPlate_Order%d", i);
  const bool locButtonFlag = FlashWidgetAny(locButton, "OrderPalette", aDuration, aColour, 0.5f);
  const bool locPlateFlag = FlashWidgetAny(locPlate, "OrderPalette", aDuration, aColour, 0.5f);
  return locButtonFlag && locPlateFlag;
}

bool SYP_Player::FlashBuyButton(const SYCO_UnitType* aUnitType, float aDuration, uint32_t aColour)
{
  KG_Handler* locMenu = GetGuiHandler("Reinforcements_Menu");
  if (!locMenu)
    return false;
  int i = -1;
  if (ourPresentationHooks.myBuyButtonIndex)
    i = ourPresentationHooks.myBuyButtonIndex(aUnitType);
  else if (const ZAVP_ReinforcementHandler* locBuy = dynamic_cast<const ZAVP_ReinforcementHandler*>(locMenu))
    for (int s = 0; aUnitType && s < ZAVP_ReinforcementHandler::NUM_BUY_SLOTS && i < 0; ++s)
      if (locBuy->GetOffered(s) == aUnitType)
        i = s;
  // A unit type the menu does not offer has no button.
  if (i < 0)
    return false;
  char locButton[64], locPlate[64];
  snprintf(locButton, sizeof(locButton), "myButton_Buy%d", i);
  snprintf(locPlate, sizeof(locPlate), "myPlate_Buy%d", i);
  const bool locButtonFlag = FlashWidgetAny(locButton, "Reinforcements_Menu", aDuration, aColour, 0.5f);
  const bool locPlateFlag = FlashWidgetAny(locPlate, "Reinforcements_Menu", aDuration, aColour, 0.5f);
  return locButtonFlag && locPlateFlag;
}

bool SYP_Player::SetWidgetStatus(const char* aWidgetName, const char* aPageName, int aStatus)
{
  if (aWidgetName && aPageName && !strcmp(aWidgetName, "DominationBar") && !strcmp(aPageName, "Combat"))
  {
    // The HUD's domination bar, not a widget of the page: the HUD controller
    // draws it while its display is on.
    myDominationBarShownFlag = aStatus != 2;
    if (ZAVP_Root::ourUIHandler)
      ZAVP_Root::ourUIHandler->SetClockVisible(myDominationBarShownFlag);
    return true;
  }
  KG_Handler* locHandler = myGuiManager ? myGuiManager->GetHandler(locId(aPageName ? aPageName : "")) : nullptr;
  if (!locHandler)
    return false;
  KG_Gui* locGui = locHandler->GetGui() ? locHandler->GetGui() : myGuiManager->GetGui(locHandler->GetId());
  KG_Widget* locWidget = locGui && aWidgetName ? locGui->GetBaseWidget(aWidgetName, true) : nullptr;
  if (!locWidget)
    return false;
  locWidget->SetStatus(aStatus);
  return true;
}

bool SYP_Player::StartObjectiveFade(KG_Widget* aWidget)
{
  // The objective view fades the world with the pause mode's effect.
  SY3D_PauseMode* locFade = SY3D_PauseMode::GetInstance();
  if (!locFade)
    return false;
  float locValues[6] = {0.5f, 1.0f, 4.0f, 1.0f, 1.0f, 1.0f};
  static const char* const locNames[6] = {"myTargetFadeLevel", "myFadeDownTime", "myTargetBlurLevel",
                                          "myBlurDownTime",    "myGuiFade",      "myGuiFadeTime"};
  if (const Zek* locInfo = ourGlobalData ? ourGlobalData->GetMember("myObjectiveGuiInfo", 0) : nullptr)
    for (int i = 0; i < 6; ++i)
      locValues[i] = locInfo->GetMemberValueFloat(locNames[i], 0);
  if (!locFade->IsActive() && !locFade->IsActivationPending() &&
      !locFade->Activate(locValues[0], locValues[1], locValues[2], locValues[3], locValues[4], locValues[5]))
    return false;
  if (!aWidget)
    return locFade->HideWorld();
  // The widget's rectangle stays clear of the fade.
  const float w = (float)KG_GuiDrawer::GetScreenWidth();
  const float h = (float)KG_GuiDrawer::GetScreenHeight();
  const KC_Vector2f locSize = *aWidget->GetSizeVector();
  const float x = aWidget->GetX(), y = aWidget->GetY();
  if (!locFade->ShowWorld((int)(x * w), (int)(y * h), (int)((x + locSize.x) * w), (int)((y + locSize.y) * h)))
  {
    locFade->Deactivate(SY3D_PauseMode::DEACTIVATE_NOW);
    return false;
  }
  return true;
}

bool SYP_Player::CloseTacticalAidMenu()
{
  if (ourHooks.myTacticalAid)
    ourHooks.myTacticalAid(TACTICAL_CLOSE, 0, 0.0f);
  return true;
}

// ---- Objective events and client messages ------------------------------------------------------

bool SYP_Player::OnObjectiveSet(uint32_t aKey)
{
  if (ourMatchHooks.myRefreshObjectiveBrowser)
    ourMatchHooks.myRefreshObjectiveBrowser();
  return ourMatchHooks.myGameEventsObjectiveSet && ourMatchHooks.myGameEventsObjectiveSet(aKey);
}

void SYP_Player::PostObjectiveEvent(const ObjectiveEvent& anEvent)
{
  PostObjectiveEvent(anEvent.myChange, anEvent.myObjectiveKind, anEvent.myName.GetString(), anEvent.myField,
                     anEvent.myCounter, anEvent.myTotal);
}

void SYP_Player::PostObjectiveEvent(int aChange, int anObjectiveKind, const char* aName, int aField, int aCounter,
                                    int aTotal)
{
  if (ourMatchHooks.myRefreshObjectiveBrowser)
    ourMatchHooks.myRefreshObjectiveBrowser();
  const Zek* locInfo = ourGlobalData ? ourGlobalData->GetMember("myObjectiveGuiInfo", 0) : nullptr;
  if (!locInfo)
    return;
  if (aChange < 0 || aChange > 4 || anObjectiveKind < 0 || anObjectiveKind > 3)
  {
    locError("SYP_Player::PostObjectiveEvent", "false");
    return;
  }
  static const char* const locKinds[4] = {"Primary", "Secondary", "AttackCP", "DefendCP"};
  static const char* const locEventKinds[4] = {"Primary", "Secondary", "AttackCP", "DefendCP"};
  static const char* const locChanges[5] = {"Completed", "Canceled", "Failed", "New", "Updated"};
  int locKind = anObjectiveKind;
  // Only primary objectives have their own cancel texts.
  if (aChange == 1 && locKind != 0)
    locKind = 1;
  // Command-point objectives are never updated.
  if (aChange == 4 && locKind >= 2)
    return;
  char locFormatName[96], locEventName[96];
  snprintf(locFormatName, sizeof(locFormatName), "my%s%sEventStringFormatting", locChanges[aChange], locKinds[locKind]);
  // The new command-point events spell "Cp".
  const char* locEventKind = locEventKinds[locKind];
  if (aChange == 3 && locKind == 2)
    locEventKind = "AttackCp";
  else if (aChange == 3 && locKind == 3)
    locEventKind = "DefendCp";
  snprintf(locEventName, sizeof(locEventName), "myObjective%s%s", locEventKind, locChanges[aChange]);

  std::string locText = locFill(locInfo->GetMemberValue(locFormatName, 0), aName);
  if ((aChange == 3 || aChange == 4) && (aCounter != 0 || aTotal != 0))
    locText += locFillNumbers(locInfo->GetMemberValue("myCounterStringFormatting", 0), aCounter, aTotal);
  const int locPriority = aChange == 3 && anObjectiveKind >= 2 ? 3 : 2;
  if (ourPresentationHooks.myPostGameEvent)
    ourPresentationHooks.myPostGameEvent(KC_Adler32Hash(locEventName), aField, locText.c_str(), locPriority);
}

bool SYP_Player::PostClientMessage(const char* aText, bool aUseClientFormatFlag)
{
  Record("ClientMessage %s", aText ? aText : "");
  std::string locText = aText ? aText : "";
  if (aUseClientFormatFlag)
  {
    const char* locFormat = myClientTexts ? myClientTexts->GetMemberValue("myPlayer.myClient", 0) : nullptr;
    if (locFormat)
      locText = locFill(locFormat, aText);
  }
  if (ourPresentationHooks.myAppendLog)
    ourPresentationHooks.myAppendLog(locText.c_str());
  PostScreenText(locText.c_str(), 0, 10.0f);
  return true;
}

void SYP_Player::PostScreenText(const char* aText, int aType, float aSeconds)
{
  if (ourHooks.myPostScreenMessage)
  {
    ourHooks.myPostScreenMessage(aText, aType, aSeconds);
    return;
  }
  ZAVP_GameEventsHandler* locEvents = dynamic_cast<ZAVP_GameEventsHandler*>(GetGuiHandler("GameEvents"));
  if (!locEvents)
    return;
  KC_Str<KC_LocChar> locText;
  locText = aText ? aText : "";
  locEvents->PostScreenMessage(locText.GetString(), (uint32_t)aType, aSeconds);
}

KC_String SYP_Player::GetDropShipModel(int aTeam) const
{
  const KC_GrowingArray<KC_String>* locModels =
      aTeam == 0 ? &myTeam1DropShipModels : aTeam == 1 ? &myTeam2DropShipModels : nullptr;
  if (locModels && locModels->Count() > 0 && (*locModels)[0].GetLength() > 0)
    return (*locModels)[0];
  return KC_String("");
}

// The assault round pages follow the told state
void SYP_Player::SetAssaultRoundState(int aState)
{
  KG_Manager* m = myGuiManager;
  auto locHandler = [m](const char* aPage) { return m ? m->GetHandler(int(KC_Adler32Hash(aPage))) : nullptr; };
  SYP_UIHandler* locHud = myUIHandler ? myUIHandler : ZAVP_Root::ourUIHandler;
  if (myGameEndHandledFlag || myIsReplayFlag)
  {
    // A round's start shows its banner; a round's end starts the summary's
    // count to the next round and asks for the summary.
    if (aState == 1 || aState == 3)
    {
      if (auto* h = dynamic_cast<ZAVP_AssaultRoundStartHandler*>(locHandler("MatchMode_AssaultRound1")))
        h->Show();
    }
    else if (aState == 2 || aState == 4)
    {
      if (auto* h = dynamic_cast<ZAVP_AssaultSummaryHandler*>(locHandler("Summary")))
        h->StartNextRoundTimer();
      if (locHud)
        locHud->RequestGuiSwitch(SYP_UIHandler::SWITCHTOGUI_ASSAULTSUMMARY);
    }
    myAssaultRoundState = 0;
    return;
  }
  myAssaultRoundState = aState;
  // Between the rounds the wait page counts nothing until the summary hands
  // it the next round's time.
  if (aState == 2)
  {
    if (auto* h = dynamic_cast<ZAVP_AssaultWaitHandler*>(locHandler("MatchMode_AssaultRound2")))
      h->SetUnknownTime();
    if (locHud)
      locHud->RequestGuiSwitch(SYP_UIHandler::SWITCHTOGUI_ASSAULTROUND2);
  }
}
