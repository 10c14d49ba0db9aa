// The HUD controller's frame kit for tests: the client's unit world, a GUI
// manager holding named pages, the real controller options whose action
// flags the test sets frame by frame, a keyboard device, the unit selection
// and a link that answers as the test says and records camera moves and
// resupply requests.
#pragma once

#include "kg_factory.h"
#include "kg_gui.h"
#include "kg_manager.h"
#include "ki_input.h"
#include "ki_inputdevice.h"
#include "ki_time.h"
#include "kc_stringutils.h"
#include "syco_controlleroptions.h"
#include "syp_container.h"
#include "syp_predefinedsquad.h"
#include "syp_uihandler.h"
#include "syp_unit.h"
#include "syp_unitcontainer.h"
#include "syp_unitselection.h"
#include "syp_visualrep.h"
#include "zavp_clientunitfixture.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace hudtest
{
  // Stands in for the game behind the HUD controller. Its queries return fields that a test sets
  // beforehand, and its commands only store their arguments or bump a counter. The records keep
  // growing until the test clears them, so a test that repeats a step empties the relevant list
  // first.
  class TestLink : public SYP_UIHandler::Link
  {
  public:
    void ResupplySquad(int aLeaderUnitId) override { myResupplied.push_back(aLeaderUnitId); }
    // A squad without an entry in myCosts gets the base class's price. Looking it up with find
    // keeps an explicit price of 0 distinct from no price.
    int GetResupplyCost(const SYP_PredefinedSquad& aSquad) const override
    {
      auto locAt = myCosts.find(aSquad.GetSquadId());
      return locAt == myCosts.end() ? SYP_UIHandler::Link::GetResupplyCost(aSquad) : locAt->second;
    }
    void MoveCameraTo(const KC_Vector3f& aPosition, float aSeconds) override
    {
      // Duration and target are pushed as a pair, so the same index in both lists describes one
      // move. Clear both together before comparing by index.
      myCameraMoves.push_back(aSeconds);
      myCameraTargets.push_back(aPosition);
    }
    bool IsSpectator() const override { return mySpectatorFlag; }
    bool IsInSpawnWait() const override { return mySpawnWaitFlag; }
    bool IsCameraFlightRunning() const override { return myFlightFlag; }
    void EndCameraFlight(float aSeconds) override { myFlightEnds.push_back(aSeconds); }
    bool GetLandingZone(KC_Vector3f& aPositionOut) const override
    {
      // The position is written even when the answer is false, so a caller has to go by the return
      // value.
      aPositionOut = myLandingZone;
      return myHasLandingZone;
    }
    void SwapUnitGroupCamera() override { ++myCameraSwaps; }
    void DisbandSelection() override { ++myDisbands; }
    bool IsVoiceConnected() const override { return myVoiceFlag; }
    void SetVoiceTalking(bool aFlag) override { myTalkStates.push_back(aFlag); }
    bool IsMegaMapPlacingDropZone() const override { return myPlacingFlag; }
    // Writes the same field the getter above reads, so a second key press sees the placement state
    // that the first one left.
    void SetMegaMapPlacingDropZone(bool aFlag) override { myPlacingFlag = aFlag; }
    void LookAt(const KC_Vector3f& aPoint) override { myLookAts.push_back(aPoint); }
    void ReportSupportWeapon(int anIndex) override { myReports.push_back(anIndex); }
    void UseSupportWeapon(int anIndex, const float (&someValues)[6]) override
    {
      myUses.push_back(anIndex);
      // The six values are copied out of the caller's array. Each use replaces the previous
      // values, whereas myUses keeps the index of every use.
      myUseValues.assign(someValues, someValues + 6);
    }
    void SendExplicitPoint(const KC_Vector3f& aPoint) override { myExplicitPoints.push_back(aPoint); }
    int GetGameMode() const override { return myGameMode; }
    bool IsReplayPlaying() const override { return myReplayFlag; }
    bool IsForceFireOption() const override { return myForceFireFlag; }
    bool IsCamPosDebugOption() const override { return myCamPosFlag; }
    bool IsShowAllHealthMarkersOption() const override { return myHealthMarkersOptionFlag; }
    bool CanSpawn() const override { return myCanSpawnFlag; }
    int GetActionPoints() const override { return myActionPoints; }
    uint32_t GetRole() const override { return KC_Adler32Hash("SINGLEPLAYER_ROLE"); }
    KC_Vector3f GetStartingPosition() const override { return myStart; }

    int myGameMode = 0;
    bool myReplayFlag = false;
    bool myForceFireFlag = false;
    bool myCamPosFlag = false;
    bool myHealthMarkersOptionFlag = false;
    // The one flag that starts true: spawning works unless a test turns it off.
    bool myCanSpawnFlag = true;
    int myActionPoints = 0;
    // Keyed by squad id, while myResupplied below holds leader unit ids: squad 3 priced at 60
    // shows up there as 30.
    std::map<int, int> myCosts;
    std::vector<int> myResupplied;
    std::vector<float> myCameraMoves;
    std::vector<KC_Vector3f> myCameraTargets;
    bool mySpectatorFlag = false;
    bool mySpawnWaitFlag = false;
    bool myFlightFlag = false;
    std::vector<float> myFlightEnds;
    bool myHasLandingZone = false;
    KC_Vector3f myLandingZone{0.0f, 0.0f, 0.0f};
    int myCameraSwaps = 0;
    int myDisbands = 0;
    bool myVoiceFlag = false;
    std::vector<bool> myTalkStates;
    bool myPlacingFlag = false;
    std::vector<KC_Vector3f> myLookAts;
    std::vector<int> myReports;
    std::vector<int> myUses;
    std::vector<float> myUseValues;
    std::vector<KC_Vector3f> myExplicitPoints;
    KC_Vector3f myStart{0.0f, 0.0f, 0.0f};
  };

  // A transport of a given capacity that takes the rifleman's kind.
  struct Transport : SYP_Container
  {
    Transport(SYP_Unit* aHost, unsigned aCapacity, int aContainerType) : SYP_Container(aHost)
    {
      // Capacity counts members, not squads: three riflemen fit into 3 slots but not into 2.
      myCapacity = aCapacity;
      myContainerType = aContainerType;
    }
  };

  // Pages are looked up by the hash of their name, so a page a test activates or queries has to be
  // listed here with the same spelling.
  const char* const ourPages[] = {
    "Combat",      "MiniMap",     "MessageBox",      "OrderPalette",     "Reinforcements_Menu",
    "TacticalAids", "ScoreSheet", "ObjectiveBrowser", "Singleplayer_Timer", "GameChat",
    "GameEnd",     "GameEvents",  "MissionEnd",      "Summary",          "SelectTeam",
    "SelectRole",  "Team",        "Spectator",       "Ingame_Main",      "GameEndCameraFreedom",
    "MatchMode_AssaultRound2", "ReplayControl",
  };

  // A test sets link fields and action flags, runs Frame, then checks the HUD, the link's records
  // or the game's calls. GoogleTest builds a new fixture object for each test, so members start
  // afresh.
  class HudKit : public ::testing::Test
  {
  protected:
    void SetUp() override
    {
      // A failure here ends SetUp and the test body is skipped. TearDown still runs, and resetting
      // the empty pointers does no harm.
      ASSERT_TRUE(f.IsReady());
      // The clock is static and outlives a test, so it is set back here. It stands still until a
      // test moves it, which lets double-press timing be given exactly.
      KI_Time::ourCurrentTime = 10.0f;
      myFactory = std::make_unique<KG_Factory>();
      myManager = std::make_unique<KG_Manager>(myFactory.get());
      for (const char* locName : ourPages)
        myManager->AddGui(new KG_Gui(locName));
      hud.SetInputParts(myManager.get(), &myOptions, &myKeyboard, &mySelection, &myLink);
      ClearActions();
    }
    void TearDown() override
    {
      // The manager was built on the factory's raw pointer, so it goes first.
      myManager.reset();
      myFactory.reset();
    }

    int Id(const char* anAction)
    {
      const SYCO_ControllerOptions::NameMapping* m = myOptions.FindNameMapping(anAction);
      EXPECT_NE(m, nullptr) << anAction;
      // An unknown name fails the test but still yields index 0, which keeps the flag arrays from
      // being indexed out of range.
      return m ? m->myActionId : 0;
    }
    // This frame's action flags.
    void ClearActions()
    {
      for (int i = 0; i < SYCO_ControllerOptions::NUM_ACTIONS; ++i)
      {
        myOptions.myPressedFlags[i] = 0;
        myOptions.myReleasedFlags[i] = 0;
        myOptions.myDownFlags[i] = 0;
      }
    }
    void Press(const char* anAction)
    {
      // A new press sets both flags; Hold sets only the down flag, as for a key kept down since an
      // earlier frame.
      myOptions.myPressedFlags[Id(anAction)] = 1;
      myOptions.myDownFlags[Id(anAction)] = 1;
    }
    void Hold(const char* anAction) { myOptions.myDownFlags[Id(anAction)] = 1; }
    void Release(const char* anAction) { myOptions.myReleasedFlags[Id(anAction)] = 1; }
    // One input step and one page switch, then the flags go.
    void Frame()
    {
      // The input step comes first because the page switch works on what it read. Clearing last
      // makes a press last one frame, so a held key needs Hold before each further Frame.
      hud.Update();
      hud.UpdateGuiSwitch();
      ClearActions();
    }

    bool Active(const char* aPage) const { return myManager->IsGuiActive(int(KC_Adler32Hash(aPage))); }
    bool Blocked(const char* aPage) const
    {
      // The page is dereferenced unchecked, so it must be one of ourPages.
      return myManager->GetGui(int(KC_Adler32Hash(aPage)))->IsInputBlocked();
    }
    void Activate(std::initializer_list<const char*> somePages)
    {
      // A failed assertion leaves only this helper: the remaining pages stay inactive and the test
      // body carries on.
      for (const char* p : somePages)
        ASSERT_TRUE(myManager->ActivateGui(int(KC_Adler32Hash(p)), 0)) << p;
    }

    // Squad anId of aCount units of the type (unit ids from 10 x anId) at x.
    SYP_PredefinedSquad* Squad(int anId, const char* aType, int aCount, float anX, float aZ = 100.0f,
                               SYCO_PlayerInfo* anOwner = nullptr)
    {
      for (int i = 0; i < aCount; ++i)
      {
        // Squad 2 with three units gets ids 20, 21 and 22 at z 100, 102 and 104. Keep aCount at 10
        // or below, since an eleventh unit of squad 1 would take id 20, the first of squad 2.
        SYP_Unit* u = f.Make(10 * anId + i, aType, anX, aZ + 2.0f * (float)i, anId, anOwner);
        EXPECT_NE(u, nullptr);
        if (!u)
          continue;
        // Shown, as units in view are.
        if (!u->GetVisualRep())
          u->SetVisualRep(new SYP_VisualRep(u, nullptr), false);
        u->GetVisualRep()->SetVisible(true);
        // Joining happens unit by unit after creation, and only then can the squad be looked up by
        // its id below.
        f.mySquads->AddUnit(*u);
      }
      return SYP_UnitContainer::GetSquad(anId);
    }
    std::vector<std::string> Events() const { return f.myGame.CallsOf("PlayerEvent"); }

    // "soldier": infantry of the infantry combined type, cost 300.
    static ZAVP_ClientUnitFixture::Extras SoldierType()
    {
      ZAVP_ClientUnitFixture::Extras e;
      e.myTypes = "\tUnitType soldier\n\t{\n\t\tmyType INFANTRY\n\t\tmyUnitCategory INFANTRY\n"
                  "\t\tmyCombinedType INFANTRY\n\t\tmyHealth 30\n\t\tmyRadius 1\n\t\tmySelectionRadius 1\n"
                  "\t\tmyCost 300\n\t\tmyExperienceLevels\n\t\t{\n\t\t\tExperienceLevel l0\n\t\t\t{\n"
                  "\t\t\t\tmyExperienceLimit 10\n\t\t\t}\n\t\t}\n\t\tmyParasites\n\t\t{\n\t\t}\n\t}\n";
      return e;
    }

    // Declared first, so the unit world is built before the other members and destroyed after
    // them.
    ZAVP_ClientUnitFixture f{SoldierType()};
    std::unique_ptr<KG_Factory> myFactory;
    std::unique_ptr<KG_Manager> myManager;
    SYCO_ControllerOptions myOptions;
    KI_InputDevice myKeyboard{KI_InputDevice::TYPE_KEYBOARD, 0, KI_Input::NUM_KEYBOARD_BUTTONS,
                              KI_Input::NUM_KEYBOARD_BUTTONS};
    SYP_UnitSelection mySelection;
    TestLink myLink;
    // Declared last, so it is destroyed before the options, keyboard, selection and link whose
    // addresses SetUp hands it.
    SYP_UIHandler hud;
  };
}
