/*
 * Drives the HUD and menu pages from a line-based script and returns what they show as text, with
 * no running match behind them. RunScript feeds each script line to Run, which loads a page,
 * changes the match answers that the links and service tables give out, calls a page's handler, or
 * steps frames. A frame moves the clock by a sixtieth of a second, updates the controller, cursor
 * and GUI manager in a fixed order, then prints the widgets that changed. The answers live partly
 * in file-level globals, because the service hooks are captureless functions, and partly in
 * ZAVP_HudProbeState, whose destructor takes the hooks off again. A page has to be loaded before
 * commands that need its handler, "input" has to come before squads, and "tangible" after "input".
 */
#include "zavp_hudprobe.h"

#include "gpu_device.h"
#include "kc_imagefactory.h"
#include "kc_stringutils.h"
#include "kg_button.h"
#include "kg_checkbox.h"
#include "kg_factory.h"
#include "kg_gui.h"
#include "kg_guidrawer.h"
#include "kg_guitestsupport.h"
#include "kg_manager.h"
#include "kg_progressbar.h"
#include "kg_testsupport.h"
#include "kg_textlabel.h"
#include "kg_ttffontcollection.h"
#include "kg_widget.h"
#include "ki_time.h"
#include "kr_renderlock.h"
#include "kr_testrender.h"
#include "kr_texture.h"
#include "sy3d_render.h"
#include "syco_missioninfo.h"
#include "syco_missionstats.h"
#include "syco_supportthing.h"
#include "syco_testplayer.h"
#include "syp_combatguihandler.h"
#include "syp_messageboxhandler.h"
#include "syp_objectives.h"
#include "syco_gameoptions.h"
#include "zavp_gameeventshandler.h"
#include "zavp_informationboxhandler.h"
#include "zavp_singleplayermedalpopuphandler.h"
#include "zavo_medal.h"
#include "zavp_tutorialhelperhandler.h"
// The tip pages and the request menu
#include "kg_textlist.h"
#include "zavp_firsttimetipshandler.h"
#include "zavp_fullscreentiptexthandler.h"
#include "zavp_menulink.h"
#include "zavp_requesthandler.h"
#include "kg_textinput.h"
#include "syp_chathistory.h"
#include "syp_chatmanager.h"
#include "zavp_gamechathandler.h"
#include "zavp_votehandler.h"
#include <set>
#include "syp_minimap.h"
#include "syp_objectivetimerhandler.h"
#include "syp_orderpalettehandler.h"
#include "syp_uihandler.h"
#include "syp_bridgelayer.h"
#include "syp_building.h"
#include "syp_buildingcontainer.h"
#include "syp_cursor.h"
#include "syp_playertangibleui.h"
#include "syp_predefinedsquad.h"
#include "syp_unitcontainer.h"
#include "syco_unittype.h"
#include "sycotest.h"
#include "zavo_buildingtype.h"
#include "zavp_shooterclasses.h"
#include "syp_mover.h"
#include "syp_tangibleui.h"
#include "syp_unitselection.h"
#include "velmcompiler.h"
#include "velmnamespace.h"
#include "velmtozek.h"
#include "zav_gl33render.h"
#include "zav_testutil.h"
#include "zavp_helpboxhandler.h"
// Match-start, in-game menu and benchmark pages
#include "zavp_benchmarkguihandler.h"
#include "zavp_ingamemenuhandler.h"
#include "zavp_matchmodescreens.h"
#include "syp_teamhandler.h"
#include "zavp_assaulthandlers.h"
#include "zavp_matchscreenlink.h"
// The match link's options and roles
#include "zavo_rolemanager.h"

#include <cmath>
#include <map>
#include <set>
#include <vector>

namespace
{
  // The team list's answers about the match, set by the script.
  struct ProbeMatchLink : ZAVP_MatchScreenLink
  {
    // Indexed by mission slot. The "slot" command fills an entry and marks it in use, and pages
    // change the team and spectator fields through SetSlotTeam and SetSlotSpectator, so a later
    // page sees what an earlier one chose.
    Slot mySlots[NUM_SLOTS];
    // Holds the text each slot's myName is set from. It lives as long as the link, so the
    // characters are still there after the "slot" command has finished with its local strings.
    std::u16string myNames[NUM_SLOTS];
    int myLocal = 0;
    bool mySquads = false;
    int GetLocalSlot() const override { return myLocal; }
    bool GetSlot(int aSlot, Slot& anOut) const override
    {
      // An index outside the table answers false and leaves anOut as it was. An index inside it
      // answers true even for a slot no player was put in, so the caller has to look at myInUse
      // itself.
      if (aSlot < 0 || aSlot >= NUM_SLOTS)
        return false;
      anOut = mySlots[aSlot];
      return true;
    }
    bool HasSelectedSquads() const override { return mySquads; }
    // The side, role and colour pages' match.
    Settings mySettings;
    std::set<std::string> myOptions;
    // The script's number behind Random. It is not consumed, so repeated questions with the same
    // count get the same answer until the next "random" command.
    int myRandom = 0;
    // The roles are held by pointer, so the addresses that GetRoleByIndex hands out stay valid
    // when a later "role" command makes the vector grow.
    std::vector<std::unique_ptr<ZAVO_RoleManager::PlayerRole>> myRoles;
    int myColours[NUM_SLOTS] = {};
    // What the pages asked of the match, in order of the calls. "matchlog" prints the entries and
    // empties the list, so each entry is reported once.
    std::vector<std::string> myLog;
    bool HasOption(const char* aName) const override { return aName && myOptions.count(aName) != 0; }
    void GetSettings(Settings& anOut) const override { anOut = mySettings; }
    // Reduces the script's number to the range asked for: with "random 7" and a count of 3 the
    // answer is 1. A count of 0 or less answers 0, which also keeps the remainder from dividing by
    // zero.
    int Random(int aCount) const override { return aCount > 0 ? myRandom % aCount : 0; }
    void SetSlotTeam(int aSlot, int aTeam) override
    {
      if (aSlot >= 0 && aSlot < NUM_SLOTS)
        mySlots[aSlot].myTeam = aTeam;
    }
    void SetSlotSpectator(int aSlot, bool aFlag) override
    {
      if (aSlot >= 0 && aSlot < NUM_SLOTS)
        mySlots[aSlot].mySpectatorFlag = aFlag;
    }
    int GetFirstTeam() const override { return 1; }
    int GetSecondTeam() const override { return 2; }
    // Knows the two numbers GetFirstTeam and GetSecondTeam return. Another team number gets null,
    // which the game-end page's hook passes on for names but turns into an empty string for
    // emblems.
    const KC_LocChar* GetTeamName(int aTeam) const override
    {
      return aTeam == 1 ? u"North" : aTeam == 2 ? u"South" : nullptr;
    }
    const char* GetTeamEmblem(int aTeam) const override { return aTeam == 1 ? "Blue" : aTeam == 2 ? "Red" : nullptr; }
    // The local slot comes from the script unchecked, so the range is tested here before the table
    // is read. With "localslot -1" the answer is simply false.
    bool IsSpectator() const override { return myLocal >= 0 && myLocal < NUM_SLOTS && mySlots[myLocal].mySpectatorFlag; }
    int GetRoleCount() const override { return int(myRoles.size()); }
    // Roles are numbered by the order of the "role" commands, starting at 0. The index test guards
    // the vector, and an index past the end answers null instead of failing.
    const ZAVO_RoleManager::PlayerRole* GetRoleByIndex(int anIndex) const override
    {
      return anIndex >= 0 && anIndex < GetRoleCount() ? myRoles[size_t(anIndex)].get() : nullptr;
    }
    void SetFreeRole(bool aCheckedFlag) override { myLog.push_back(aCheckedFlag ? "free role on" : "free role off"); }
    // Writes the log entry first and then runs the base class's sweep, so the base behaviour still
    // happens. StopCameraSweep follows the same pattern.
    void StartCameraSweep() override
    {
      myLog.push_back("sweep start");
      ZAVP_MatchScreenLink::StartCameraSweep();
    }
    void StopCameraSweep() override
    {
      myLog.push_back("sweep stop");
      ZAVP_MatchScreenLink::StopCameraSweep();
    }
    int GetCustomColor(int aSlot) const override { return aSlot >= 0 && aSlot < NUM_SLOTS ? myColours[aSlot] : 0; }
    // The request is logged before the slot is checked, so a call with a slot outside the table
    // still shows in "matchlog" while no colour is stored for it.
    void SetCustomColor(int aSlot, int aNumber) override
    {
      myLog.push_back("colour " + std::to_string(aSlot) + " " + std::to_string(aNumber));
      if (aSlot >= 0 && aSlot < NUM_SLOTS)
        myColours[aSlot] = aNumber;
    }
    // Custom colour n: a grey of 0x10 * n.
    uint32_t GetCustomColorValue(int aNumber) const override { return 0xFF000000u | 0x010101u * uint32_t(0x10 * aNumber); }
  };
  // One object serves the team list, side, spectator, role, colour and ready pages, and the
  // game-end and vote hooks read it as well. A slot or role set once by the script is therefore
  // seen the same way by all of them.
  ProbeMatchLink ourMatchLink;

  // The assault pages' match: state, local side, round-one times.
  int ourAssaultState = 0;
  int ourAssaultSide = 0;
  float ourRoundOneTime = 0.0f;
  // Entry 0 is the round's completion time and the entries after it are the captures of the
  // points, as "roundtimes" fills it. The shorter "assault" command empties it and adds one entry
  // when its time is above 0.
  KC_GrowingArray<float> ourRoundOne(0, 8);
  // The round-start page is given a member of this document and not a copy, so the document is
  // kept here instead of being local to the function that compiles it.
  std::unique_ptr<Zek> ourClientTexts;
}
// The side, role, colour, ready, menu, end, replay, assault and
// mission-end pages
#include "kg_textinput.h"
#include "kg_textlist.h"
#include "syco_igame.h"
#include "syco_missioninfo.h"
#include "syco_missionstats.h"
#include "syco_playerinfo.h"
#include "syp_demorecorder.h"
#include "syp_dominationbar.h"
#include "syp_gameendguihandler.h"
#include "zavo_rolemanager.h"
#include "zavp_chosteamhandler.h"
#include "zavp_customcolorhandler.h"
#include "zavp_menulink.h"
#include "zavp_replayhandlers.h"
#include "zavp_selectrolehandler.h"
#include "zavp_root.h"
#include "zavp_spgameendhandlers.h"
#include "kc_image.h"
#include "kg_event.h"
#include "kg_multicolumntextlist.h"
#include "syco_profile.h"
#include "zavo_savegamemanager.h"
#include "zavp_loadgamehandler.h"
#include "zavp_savegamehandler.h"
#include "kg_combobox.h"
#include "syp_objectives.h"
#include "zavo_medal.h"
#include <map>

namespace
{
  // What the pause menu pages ask of the match: answers from the script,
  // what they ask for written to a log ("menulog").
  struct ProbeMenuLink : ZAVP_MenuLink
  {
    // The values below are changed by the "menu" command, one key each. Until the script says
    // otherwise the match is no replay, no tutorial and not externally hosted.
    bool myReplay = false;
    int myState = 0;
    bool myTutorial = false;
    int mySlot = 0;
    bool myHosted = false;
    int myBotMode = 1;
    // The number AskQuestion passes back to whoever asked. "menu answer <n>" replaces it, and it
    // holds for every question after that until it is changed again.
    int myAnswer = 2;
    std::vector<std::string> myLog;
    // Asks the game installed in ZAVP_Root at the moment of the call, so the answer follows the
    // "single" command. With no game installed it is false.
    bool IsSinglePlayer() const override { return ZAVP_Root::ourGame && ZAVP_Root::ourGame->IsSinglePlayer(); }
    bool IsReplayPlaying() const override { return myReplay; }
    int GetGameModeState() const override { return myState; }
    bool IsTutorialMap() const override { return myTutorial; }
    int GetLocalSlot() const override { return mySlot; }
    bool IsExternallyHosted() const override { return myHosted; }
    int GetBotMode() const override { return myBotMode; }
    void RestartMission() override { myLog.push_back("restart"); }
    void LeaveToMenu() override { myLog.push_back("leave to menu"); }
    void ExitApp() override { myLog.push_back("exit app"); }
    // Opens nothing: the request is logged and reported as done. A null or empty name is written
    // as "-", so a call with page "Ingame_Exit" and no sub page gives "show Ingame_Exit -".
    bool ShowIngameMenu(const char* aPage, const char* aSubPage) override
    {
      myLog.push_back(std::string("show ") + (aPage && *aPage ? aPage : "-") + " " +
                      (aSubPage && *aSubPage ? aSubPage : "-"));
      return true;
    }
    void StartMenuFade() override {}
    void EndMenuFade() override {}
    // The save games, the profile and the global texts of the load and
    // save pages; what they load, capture and write is logged.
    ZAVO_SaveGameManager* mySaves = nullptr;
    // Borrowed, like mySaves and myGlobal. UseSaves sets these pointers, and the probe's
    // destructor sets them to null before it frees the objects behind them, because this link
    // outlives the probe.
    SYCO_Profile* myProfile = nullptr;
    const Zek* myGlobal = nullptr;
    SYCO_Profile* GetProfile() const override { return myProfile; }
    ZAVO_SaveGameManager* GetSaveGames() const override { return mySaves; }
    const Zek* GetGlobalData() const override { return myGlobal; }
    SYP_Cursor* GetCursor() const override { return nullptr; }
    const char* GetMapName() const override { return "maps/probe/probe"; }
    // Makes log text from a 16-bit string. A code unit of 128 or more becomes '#', so the log
    // stays plain ASCII, and a null pointer gives an empty string.
    static std::string Plain(const KC_LocChar* aText)
    {
      std::string locOut;
      for (const KC_LocChar* p = aText; p && *p; ++p)
        locOut += *p < 128 ? char(*p) : '#';
      return locOut;
    }
    // The page puts the chosen save's name into mySaveToLoad before calling this. The name is
    // logged and success reported, but no game is loaded.
    bool LoadGame() override
    {
      myLog.push_back("load " + Plain(mySaveToLoad.GetString()));
      return true;
    }
    KC_Image* TakeScreenshot() override
    {
      // Read at the moment of the capture, so the log shows whether the page had switched the HUD
      // off before it asked for the picture. The base class then takes the picture itself.
      const bool locHud = ZAVP_Root::ourUIHandler && ZAVP_Root::ourUIHandler->GetHudDrawingFlag();
      myLog.push_back(std::string("screenshot with the hud ") + (locHud ? "on" : "off"));
      return ZAVP_MenuLink::TakeScreenshot();
    }
    // Logs the name and the picture's size, for example "write Alpha picture 64x48", and then lets
    // the base class do the writing, so the file really appears among the saves.
    bool WriteSave(const KC_LocChar* aSaveName, KC_Image* aScreenshot) override
    {
      myLog.push_back("write " + Plain(aSaveName) +
                      (aScreenshot ? " picture " + std::to_string(aScreenshot->GetWidth()) + "x" +
                                       std::to_string(aScreenshot->GetHeight())
                                   : std::string(" no picture")));
      return ZAVP_MenuLink::WriteSave(aSaveName, aScreenshot);
    }
    // The question is answered at once with the script's answer.
    void AskQuestion(ZAVKOR_GenericQuestion::GenericQuestionListener* aListener, const char* aQuestion) override
    {
      // The listener is called inside this call, not in a later frame. A page has to have its
      // state in order before it asks, since the response runs before AskQuestion returns. A null
      // listener is only logged.
      myLog.push_back(std::string("ask ") + (aQuestion ? aQuestion : "") + " answer " + std::to_string(myAnswer));
      if (aListener)
        aListener->OnQuestionResponse(myAnswer);
    }
  };
  // Installed through ZAVP_MenuLink::Set by the option, exit, save, load and mission-end pages.
  // The tip pages install their own link in the same place, so the page loaded last decides which
  // one answers.
  ProbeMenuLink ourMenuLink;

  // The game-end page's match: winner, game-mode kind, match time, balance,
  // the recorder, leaving and voting; the voices opened counted.
  struct ProbeEndMatch
  {
    // Set together by "endmatch" in the order winner, kind, time, balance. The leave and vote
    // answers are taken from optional words, and a line without them means the match does not
    // leave and voting is allowed.
    int myWinner = -1;
    int myKind = 0;
    float myTime = 0.0f;
    float myBalance = 0.5f;
    bool myLeaves = false;
    bool myCanVote = true;
    // Counts the calls that open the voices. "endvoices" prints the total and does not reset it,
    // so the number grows over the whole script.
    int myVoices = 0;
  };
  ProbeEndMatch ourEndMatch;
  std::unique_ptr<SYP_DemoRecorder> ourRecorder;
  // Kept at file level because the recorder asks for the folder through a captureless function
  // that returns a pointer into this string. Replacing the string would leave an earlier returned
  // pointer dangling.
  std::string ourReplayFolder;
  // The full path chosen by "playback". While it is empty the replay control page is told, by a
  // null pointer, that there is no replay file.
  std::string ourPlayback;
  std::unique_ptr<Zek> ourMenuTexts;
  KC_GrowingArray<float> ourRoundTwo(0, 8);
  float ourTimeToBeat = 0.0f;
  bool ourMegaMapShown = false;
  // The load and save pages' games and profile.
  std::unique_ptr<ZAVO_SaveGameManager> ourSaves;
  // Built over the save-game manager above and holding a pointer to it, so the destructor frees
  // the profile first and the manager second.
  std::unique_ptr<SYCO_Profile> ourProfile;
  // The save list's dates are the machine's clock: shown as ####-##-##.
  std::string MaskDates(std::string aText)
  {
    // In the pattern 'd' matches any digit and every other character matches itself. The pattern
    // is 19 characters long, and a match comes out as "####-##-## ##:##.##" with its separators
    // kept, so the column still has its shape.
    const char* locPattern = "dddd-dd-dd dd:dd.dd";
    const size_t n = std::strlen(locPattern);
    // Adding n on the left keeps the test right for a text shorter than the pattern, where size()
    // - n would wrap round to a huge unsigned number. Every start position is tried, so a date
    // behind other columns is found too.
    for (size_t i = 0; i + n <= aText.size(); ++i)
    {
      bool locMatch = true;
      for (size_t k = 0; k < n && locMatch; ++k)
        locMatch = locPattern[k] == 'd' ? std::isdigit((unsigned char)aText[i + k]) != 0 : aText[i + k] == locPattern[k];
      if (locMatch)
        for (size_t k = 0; k < n; ++k)
          if (locPattern[k] == 'd')
            aText[i + k] = '#';
    }
    return aText;
  }
  // The mission-end pages' match: won, a later campaign mission, the map's
  // medals, the objectives (the probe's), and what they asked for.
  bool ourSPWon = true;
  bool ourSPLater = true;
  std::vector<std::unique_ptr<ZAVO_Medal>> ourSPMedals;
  // Runs parallel to ourSPMedals: entry i tells whether medal i was earned. "spmedal" appends to
  // both, and anything else that changes one list has to change the other.
  std::vector<bool> ourSPEarned;
  // Tells a map with no entry in the profile from a map with an entry. While it is false the medal
  // hook answers -1 instead of a count.
  bool ourSPMedalEntry = false;
  // Points at the objectives of the current probe, which the game events page uses as well. The
  // destructor sets it to null, after which the hooks answer no objectives.
  const std::map<uint32_t, SYP_Objectives::Objective>* ourSPObjectives = nullptr;
  std::vector<std::string> ourSPLog;
  // The mission-end pages' statistics.
  ZAVO_StatsManager::Stats ourSPStats;
  float ourMissionTime = 0.0f;
}
#include "zavp_megamap.h"
#include "zavp_megamaphandler.h"
#include "zavp_minimaphandler.h"
#include "zavp_recordinggame.h"
#include "zavp_root.h"
#include "zavp_tacticalaid.h"
#include "zek.h"
// The input mode: the controller options, a keyboard and the client's units.
#include "kc_assert.h"
#include "ki_input.h"
#include "ki_inputdevice.h"
#include "syco_controlleroptions.h"
#include "syp_container.h"
#include "syp_predefinedsquad.h"
#include "syp_unit.h"
#include "syp_unitselection.h"
#include "syp_visualrep.h"
#include "zavp_clientunitfixture.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <vector>

namespace
{
  // The fixed step of one frame. The clock never follows real time, so the same script gives the
  // same times: "frames 60" is one second.
  const float ourFrameSeconds = 1.0f / 60.0f;
  // The screen the page documents are laid out for. Widgets store fractions of it, so script
  // positions are divided by these sizes and "rect" multiplies by them to get pixels back.
  const int ourScreenWidth = 1024;
  const int ourScreenHeight = 768;

  // The skin's prefabs: the four squares of its texture under the names the
  // fixtures and the handlers use.
  struct SkinPrefab
  {
    const char* myName;
    int mySquare;  // 0 white, 1 red, 2 green, 3 blue
  };
  // Several names share one square, so a picture alone does not tell which prefab a widget has.
  // WidgetState therefore compares name hashes, and a prefab left out of this table is printed as
  // "?".
  const SkinPrefab ourPrefabs[] = {
    {"Frame", 0}, {"Solid", 0}, {"Red", 1}, {"Green", 2}, {"Blue", 3},
    {"InGame_DropShip_Arrive", 2}, {"InGame_DropShip_Return", 1}, {"InGame_Objectives", 3},
  };

  // Writes the texture and the compiled skin that names it, both relative to the current folder,
  // so the working folder must be entered and "ui/skins" must exist beforehand. Answers false as
  // soon as one of the two cannot be written.
  bool WriteSkin(const std::string& aFontPath)
  {
    std::vector<uint32_t> locPixels(256 * 128, 0xFFFFFFFFu);
    const uint32_t locColours[4] = {0xFFFFFFFFu, 0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu};
    // Paints four squares of 32 x 32 at x 0, 64, 128 and 192 in the top rows. The rest of the
    // texture, including the 32 columns between two squares, stays white.
    for (int y = 0; y < 32; ++y)
      for (int s = 0; s < 4; ++s)
        for (int x = 0; x < 32; ++x)
          locPixels[size_t(y) * 256 + size_t(s * 64 + x)] = locColours[s];
    if (!KR_WriteTga("ui/skins/skin.tga", 256, 128, 32, locPixels))
      return false;
    KG_ZekBytes z;
    // The last number of each record is how many children follow it. The skin says 5 for its file
    // name, prefabs, font data, font ranges and fonts, so a line added to a record has to raise
    // that record's count or the rest is read at the wrong level.
    z.Header(1).Record("SYP_GuiFile", "mySkinFile", 1).Record("SkinList", "mySkins", 1);
    z.Record("SYP_Skin", "mainskin", 5);
    z.Value("FILE", "myFileName", "ui/skins/skin.tga");
    z.Record("PrefabList", "myPrefabs", int32_t(sizeof(ourPrefabs) / sizeof(ourPrefabs[0])));
    for (const SkinPrefab& p : ourPrefabs)
    {
      // The prefab is taken 4 texels inside its square, so sampling at its border does not reach
      // the neighbouring white. Square 2 gives x 132 to 156 and y 4 to 28, a 24 x 24 piece of the
      // green square.
      const float x0 = float(p.mySquare * 64 + 4), x1 = x0 + 24.0f;
      z.Prefab(p.myName, x0, 4, x1, 28, x0, 4, x1, 28);
    }
    z.Record("FontDataList", "myFontData", 1)
      .Record("SYP_FontData", "sans", 3)
      .Value("FILE", "myFont", aFontPath)
      .Value("DECIMAL", "mySizeScale", "1.0")
      .Value("DECIMAL", "myHeightAdjustment", "0.0");
    // One range covers the characters 0x20 to 0x7F and refers to the font data by its full path
    // through the file. Renaming the skin or the "sans" record means changing that path too.
    z.Record("FontRangeList", "myFontRanges", 1)
      .Record("SYP_FontRange", "latin", 3)
      .Value("TEXT", "myStartCharacter", "0x20")
      .Value("TEXT", "myEndCharacter", "0x7F")
      .Reference("SYP_FontData*", "myFont", "mySkinFile.mySkins.mainskin.myFontData.sans");
    z.Record("FontList", "myFonts", 1)
      .Record("SYP_Font", "Body", 5)
      .Value("NUMBER", "mySize", "16")
      .Value("NUMBER", "myColorRed", "255")
      .Value("NUMBER", "myColorGreen", "255")
      .Value("NUMBER", "myColorBlue", "255")
      .Value("NUMBER", "myShadow", "0");
    return z.Write("skin.zek");
  }

  // One output character for each 16-bit unit, with '#' for those of 128 and above, so the length
  // is preserved. Null gives an empty string, which lets callers pass a widget's text without
  // testing it.
  std::string Narrow(const KC_LocChar* aText)
  {
    std::string locOut;
    for (const KC_LocChar* p = aText; p && *p; ++p)
      locOut += *p < 128 ? (char)*p : '#';
    return locOut;
  }

  // Each byte becomes one unit of the same value. The step through unsigned char matters: a byte
  // of 0xE9 becomes 0x00E9, while a signed char would be extended to 0xFFE9. UTF-8 sequences are
  // not decoded, so a two-byte character gives two units.
  std::u16string Wide(const std::string& aText)
  {
    std::u16string locOut;
    for (char c : aText)
      locOut += (char16_t)(unsigned char)c;
    return locOut;
  }

  // Puts the text in quotes and sets a backslash before each quote and backslash in it. The text
  // a"b comes out as "a\"b".
  std::string JsonString(const std::string& aText)
  {
    std::string s = "\"";
    for (char c : aText)
    {
      if (c == '"' || c == '\\')
        s += '\\';
      s += c;
    }
    return s + "\"";
  }

  // The minimap widget from its document's rectangle (design pixels of the
  // 1024 x 768 screen to the widget's fractions).
  class MiniMapFactory : public KG_Factory::FactoryBase
  {
  public:
    // Horizontal values are divided by 1024 and vertical ones by 768. A document position of 512,
    // 192 becomes 0.5, 0.25, which is the same scale the mouse and "rect" commands use.
    KG_Widget* Create(const KG_WidgetDescription& d) override
    {
      return SYP_MiniMap::Create(d.myParent, d.myId, d.myXPos / float(ourScreenWidth), d.myYPos / float(ourScreenHeight),
                                 d.myWidth / float(ourScreenWidth), d.myHeight / float(ourScreenHeight));
    }
  };

  // The render files the minimap's surfaces are named in.
  class RenderFilesScope : public SY3D_Render
  {
  public:
    // Sets the renderer's static pointer through this derived class, casting const away because
    // that pointer is not const. The document stays owned by the probe, so null has to be set
    // before it is freed.
    static void Set(const Zek* aFiles) { ourRenderFiles = const_cast<Zek*>(aFiles); }
  };

  // The mega map's answers: the screen is the map, nothing else is known.
  struct MegaMapLink : ZAVP_MegaMap::Link
  {
  };

  // What the tip pages read of the match: the probe's game and
  // options, the tips document's play state and mission, the tactical-aid
  // points given by "honors"; no scene fade.
  struct TipMenuLink : ZAVP_MenuLink
  {
    // Filled by PrepareTips when a tip page is made. With myGame null the match counts as
    // multiplayer, and with myData null there are no mission statistics.
    SYCO_IGame* myGame = nullptr;
    SYCO_GameOptions* myOptions = nullptr;
    const Zek* myData = nullptr;
    int myPoints = 0;
    bool IsSinglePlayer() const override { return myGame && myGame->IsSinglePlayer(); }
    int GetTacticalAidPoints() const override { return myPoints; }
    const Zek* GetGlobalData() const override { return myData; }
    const Zek* GetMissionStats() const override { return myData ? myData->GetMember("myMissionStats", 0) : nullptr; }
    SYCO_GameOptions* GetGameOptions() const override { return myOptions; }
    SYP_Cursor* GetCursor() const override { return nullptr; }
    void StartMenuFade() override {}
    void EndMenuFade() override {}
  };

  // The chat page's client: the probe's HUD controller, the held
  // keys, the game-mode state; a connected voice link that writes down what
  // it is told. The chat commands print into the chat history and send
  // through the recording game.
  struct ChatLink : ZAVP_GameChatHandler::Link
  {
    SYP_UIHandler* myHud = nullptr;
    // The actions held at the moment, as "talkkey" adds and removes them. They are not cleared at
    // the end of a frame, so a key pressed once stays held until the script lets it go.
    std::set<int> myHeld;
    int myGameMode = 0;
    // The calls made on the link in their order, the push-to-talk changes and the written requests
    // among them. "voice" prints and empties the list.
    std::vector<std::string> myVoice;
    SYP_UIHandler* GetUIHandler() const override { return myHud; }
    bool IsActionDown(int anAction) const override { return myHeld.count(anAction) != 0; }
    int GetGameModeState() const override { return myGameMode; }
    bool IsVoiceConnected() const override { return true; }
    void SetPushToTalk(bool aFlag) override { myVoice.push_back(aFlag ? "ptt 1" : "ptt 0"); }
    // The written request: its text to the HUD controller, escape ends the
    // placing (the input goes).
    void SubmitWrittenRequest(const KC_LocChar* aText) override
    {
      // The note is written first and the text then goes to the HUD controller, so "voice" and
      // "hudrequest" show the two ends of the same request. Without a controller only the note
      // remains.
      myVoice.push_back("request " + Narrow(aText));
      if (myHud)
        myHud->SetRequestText(aText);
    }
    void EndRequestPlacing() override
    {
      myVoice.push_back("end placing");
      if (myHud)
        myHud->ShowRequestTextInput(false);
    }
    // The page the HUD controller's written-request input shows on.
    static ZAVP_GameChatHandler* ourChat;
    // A static function, because the HUD controller's service takes a plain function pointer with
    // no room for an object. It reaches the page through ourChat and does nothing while there is
    // none.
    static void ShowWriteInput(bool aShowFlag)
    {
      if (ourChat)
        ourChat->ShowWriteToPosInput(aShowFlag);
    }
  };
  ZAVP_GameChatHandler* ChatLink::ourChat = nullptr;
  struct ChatServices : SYP_ChatManager::Services
  {
    void PrintChatLine(const KC_LocChar* aText, bool) override
    {
      // The history is looked up at each call, since it exists only from the chat page's loading
      // to the probe's end. A line printed without one is dropped.
      if (SYP_ChatHistory* h = SYP_ChatHistory::GetInstance())
        h->AddLine(aText);
    }
    void SendChat(const KC_LocChar* aText, bool aTeamFlag) override
    {
      // Goes to whichever game and player ZAVP_Root holds, so the sent chat can be read back with
      // "calls" like any other game call.
      if (ZAVP_Root::ourGame)
        ZAVP_Root::ourGame->SendChat(ZAVP_Root::ourPlayer, aText, aTeamFlag);
    }
    void SendWhisper(const KC_LocChar*, const SYCO_PlayerInfo*) override {}
    void SetPlayerActive(bool) override {}
    void LeaveGame() override {}
    void ExitApp() override {}
    void ShowEEPicture(bool) override {}
    const SYCO_MissionInfo* GetMission() override { return nullptr; }
    int GetLocalPlayerSlot() override { return 0; }
    void GetPlayerName(const SYCO_PlayerInfo*, SYP_ChatManager::Text& anOut) override { anOut = SYP_ChatManager::Text(); }
  };

  // The votes' client: the players of the "slot" lines, the game
  // events page when it is loaded, the chat history, the vote keys of the
  // frame; what it is told is written down.
  struct VoteLink : ZAVP_VoteHandler::Link
  {
    // Looked up again by each vote command, because the game events page may be loaded after the
    // first vote. While it is null the votes are still noted but no notice is shown.
    ZAVP_GameEventsHandler* myEvents = nullptr;
    // Set just before the keys are polled and cleared right after, so one "votekeys" command
    // stands for the keys of a single frame.
    bool myYesKey = false;
    bool myNoKey = false;
    // Raised by the votes when the match changes. Nothing here lowers it again, so "matchmode"
    // keeps adding "change" after the first time.
    bool myMatchChange = false;
    std::vector<std::string> myTold;
    bool GetPlayerName(int aSlot, ZAVP_VoteHandler::Text& anOut) const override
    {
      // The bounds are tested before the slot is read, and a slot with no player fails like one
      // that does not exist. In both cases anOut is left alone.
      if (aSlot < 0 || aSlot >= ZAVP_MatchScreenLink::NUM_SLOTS || !ourMatchLink.mySlots[aSlot].myInUse)
        return false;
      anOut = ourMatchLink.myNames[aSlot].c_str();
      return true;
    }
    void PostGameEvent(const KC_LocChar* aText, const char*, const char*, bool aVoteFlag) override
    {
      // The note is made whether or not a page can show the event. On the page the event gets id
      // 0, and a null text is replaced by an empty one.
      myTold.push_back(std::string(aVoteFlag ? "vote event " : "event ") + Narrow(aText));
      if (myEvents)
        myEvents->AddScriptEvent(aText ? aText : u"", "", 0, "", "", "", "", false, ZAVP_SCRIPTEVENT_NONE, 0, nullptr);
    }
    void SetVoteLine(const KC_LocChar* aText) override
    {
      myTold.push_back("vote line \"" + Narrow(aText) + "\"");
      if (myEvents)
        myEvents->SetVoteString(aText);
    }
    void AddChatLine(const KC_LocChar* aText) override
    {
      myTold.push_back("chat line " + Narrow(aText));
      ZAVP_VoteHandler::Link::AddChatLine(aText);
    }
    bool IsVoteYesKey() const override { return myYesKey; }
    bool IsVoteNoKey() const override { return myNoKey; }
    void RaiseMatchChange() override { myMatchChange = true; }
  };
  // The input mode's match: a replay, the "forcefire" option and the game
  // mode as the script sets them.
  struct InputLink : SYP_UIHandler::Link
  {
    bool myReplayFlag = false;
    bool myForceFireFlag = false;
    int myGameMode = 0;
    bool IsReplayPlaying() const override { return myReplayFlag; }
    bool IsForceFireOption() const override { return myForceFireFlag; }
    int GetGameMode() const override { return myGameMode; }
  };

  // A transport of a given number of slots that takes any unit kind.
  struct ProbeTransport : SYP_Container
  {
    // The container type is passed in from the passengers' own leader, which is what makes the
    // transport accept them whatever their kind. The capacity counts slots.
    ProbeTransport(SYP_Unit* aHost, unsigned aCapacity, int aContainerType) : SYP_Container(aHost)
    {
      myCapacity = aCapacity;
      myContainerType = aContainerType;
    }
  };

  // Failed assertions of the input mode, reported as answer lines instead
  // of ending the probe.
  std::vector<std::string> ourAsserts;
  // Keeps the failed expression and drops file and line, so the output does not change when code
  // moves. Frame prints the list, which means a failure between two frames is reported with the
  // following one.
  void RecordAssert(const char*, int, const char* anExpression)
  {
    ourAsserts.push_back(anExpression);
  }
}

namespace
{
  // ---- The tangible-UI mode's fixture world ---------------------------------------------------
  //
  // The hill map of the client probes: 1536 x 1536 world units with a round
  // hill 100 high at the centre (768, 768), h = 100 exp(-d^2 / (2 x 200^2)),
  // under a top-down view: the normalised cursor (x, y) is over the ground
  // point (1536 x, height, 1536 (1 - y)); no ground past x 1500 (the ray
  // points down past the edge). The bridge site: a river bed 5 below the
  // ground for |x - 400| < 6, from z 1000 on a lake for |x - 400| < 30, under
  // the water at height 0 where the hill is low. The playable area is 100..1436 both ways; the fixture's navigation
  // mesh passes every point of it above the water, a segment between two
  // such points, and finds a path (the straight one) only between points on
  // the same bank. Two buildings (70 of the other side, 71 of the local
  // team) with footprints of +-10 by +-8; the command point 0 within 12 of
  // (1000, 1000). The selection's ranges are 5 to 200 around its first
  // leader, its weapons direct fire with a hit chance of 0.1 everywhere.
  struct TangibleWorld : SYP_TangibleUI::OrderWorld, SYP_TangibleUI::DirectFireHooks
  {
    static constexpr float ourWorldSize = 1536.0f;
    static constexpr float ourGroundEnd = 1500.0f;
    static constexpr float ourRiverX = 400.0f;
    static constexpr float ourRiverHalfWidth = 6.0f;
    static constexpr float ourRiverDepth = 5.0f;
    static constexpr float ourLakeStart = 1000.0f;
    static constexpr float ourLakeHalfWidth = 30.0f;
    static constexpr float ourWater = 0.0f;
    // Ordered as least x, least z, greatest x, greatest z. Passable and the playable-area service
    // both read it in that order.
    static constexpr float ourPlayable[4] = {100.0f, 100.0f, 1436.0f, 1436.0f};
    // The selection's greatest range. The attack preview compares squared distances against its
    // square, and the "gunner" unit's shell has the same range of 200.
    static constexpr float ourReach = 200.0f;
    // The service functions capture nothing, so they find the world through this pointer. Most of
    // them test it first, because the services can be called while no world is installed.
    static TangibleWorld* ourWorld;

    struct House
    {
      int myId;
      float myX, myZ;
      bool myLocalTeamFlag;
    };
    static constexpr House ourHouses[2] = {{70, 1000.0f, 400.0f, false}, {71, 1100.0f, 400.0f, true}};

    class HouseType : public ZAVO_BuildingType
    {
    public:
      HouseType() : ZAVO_BuildingType(4712)
      {
        myHealth = 500;
        // Half sizes, so the house is 20 by 16 on the ground. HouseAt uses the same 10 and 8, and
        // the two have to change together.
        myHalfExtents = KC_Vector3f(10.0f, 5.0f, 8.0f);
      }
    };

    ZAVP_ClientUnitFixture* myKit = nullptr;
    SYP_UnitSelection* mySelection = nullptr;
    HouseType myHouseType;
    // Declared after the house type, which the buildings are created with. Members are destroyed
    // in reverse order, so the buildings go before their type does.
    std::unique_ptr<SYP_BuildingContainer> myBuildings;
    std::unique_ptr<Zek> myBridgeData;
    std::vector<std::string> myLines;
    // The points the bridge search asked the mesh about this frame.
    int myPassableTests = 0;

    static float Hill(float anX, float aZ)
    {
      const float dx = anX - 768.0f, dz = aZ - 768.0f;
      // The bell curve gives 100 at the centre and about 60.7 at a distance of 200, where the
      // exponent is -0.5. Far away it approaches 0 without reaching it.
      return 100.0f * std::exp(-(dx * dx + dz * dz) / (2.0f * 200.0f * 200.0f));
    }
    static bool InRiver(float anX, float aZ)
    {
      return std::fabs(anX - ourRiverX) < (aZ < ourLakeStart ? ourRiverHalfWidth : ourLakeHalfWidth);
    }
    // Whether the river bed is wet depends on the hill. At (400, 768) the hill is about 18.4 high
    // and the bed at 13.4 is dry, while at (400, 200) the hill is about 0.3 and the bed lies at
    // -4.7, under the water.
    static float Ground(float anX, float aZ) { return Hill(anX, aZ) - (InRiver(anX, aZ) ? ourRiverDepth : 0.0f); }
    static bool Passable(float anX, float aZ)
    {
      // The borders of the playable area count as inside. The ground has to be strictly higher
      // than the water, so a point exactly at the water level is refused.
      return anX >= ourPlayable[0] && aZ >= ourPlayable[1] && anX <= ourPlayable[2] && aZ <= ourPlayable[3] &&
             Ground(anX, aZ) > ourWater;
    }
    static void Cursor(float anX, float aY, float& aWorldX, float& aWorldZ)
    {
      // Screen y runs downwards and world z upwards, hence the 1 - y. A cursor at (0.5, 0.25) is
      // over x 768, z 1152.
      aWorldX = ourWorldSize * anX;
      aWorldZ = ourWorldSize * (1.0f - aY);
    }
    // One decimal place keeps the trace stable against tiny differences in floating-point
    // arithmetic, and gives every point in the output the same form.
    static std::string Point(float anX, float aY, float aZ)
    {
      char locText[64];
      std::snprintf(locText, sizeof(locText), "%.1f %.1f %.1f", double(anX), double(aY), double(aZ));
      return locText;
    }
    static std::string Point(const float (&aPoint)[3]) { return Point(aPoint[0], aPoint[1], aPoint[2]); }
    // Collected and not printed at once, since the calls come from deep inside the interface.
    // TangibleTrace prints the lines with the frame's number, and "directfire" prints them without
    // it.
    void Trace(const std::string& aLine) { myLines.push_back(aLine); }

    // The order world.
    float GetGroundHeight(float anX, float aZ) override { return Ground(anX, aZ); }
    // Reports that no segment hits anything, so in this world neither units, buildings nor ground
    // block a line. The hit point is left unset.
    HitKind TestSegment(const KC_Vector3f&, const KC_Vector3f&, const void*, int, KC_Vector3f&) override
    {
      return HIT_NONE;
    }
    KC_Vector3f GetGroundNormal(float anX, float aZ) override
    {
      // The hill's gradient (the river bed is flat).
      const float h = Hill(anX, aZ);
      // The slope of the hill along x and z, from differentiating Hill. At (968, 768) the height
      // is about 60.7 and gx about -0.30, so the normal leans towards positive x, down the slope
      // and away from the centre.
      const float gx = -h * (anX - 768.0f) / (200.0f * 200.0f), gz = -h * (aZ - 768.0f) / (200.0f * 200.0f);
      KC_Vector3f n(-gx, 1.0f, -gz);
      n.NormalizeSafe();
      return n;
    }
    float GetWaterLevel() override { return ourWater; }
    bool IsPassable(const KC_Vector3f& p, int) override
    {
      // Counts only the questions that come through this function. The segment and path tests call
      // Passable directly, so the figure in the trace is the number of single points asked for.
      ++myPassableTests;
      return Passable(p.x, p.z);
    }
    bool IsSegmentPassable(const KC_Vector3f& a, const KC_Vector3f& b, int) override
    {
      // Looks at the two ends and nothing between them, so a segment across the river passes when
      // both ends are dry. The bridge search relies on this world answering in that way.
      return Passable(a.x, a.z) && Passable(b.x, b.z);
    }
    bool GetPathLength(const KC_Vector3f& a, const KC_Vector3f& b, int, float& aLength) override
    {
      // The bank is decided by the side of x 400 alone, so two points on different sides have no
      // path even where the river bed is dry. On one bank the length is the straight distance:
      // (500, 300) to (530, 340) gives 50.
      if (!Passable(a.x, a.z) || !Passable(b.x, b.z) || (a.x < ourRiverX) != (b.x < ourRiverX))
        return false;
      aLength = std::sqrt((a.x - b.x) * (a.x - b.x) + (a.z - b.z) * (a.z - b.z));
      return true;
    }

    // The direct-fire hooks: the screen fades and the game's switch traced;
    // direct fire is open to a selection of one squad of one unit.
    void FadeIn(float aDuration, uint32_t aColour, int anEntry) override
    {
      char locText[96];
      std::snprintf(locText, sizeof(locText), "fade in %.2f colour %08X entry %d", double(aDuration),
                    unsigned(aColour), anEntry);
      Trace(locText);
    }
    void FadeOut(float aDuration, int anEntry) override
    {
      char locText[96];
      std::snprintf(locText, sizeof(locText), "fade out %.2f entry %d", double(aDuration), anEntry);
      Trace(locText);
    }
    bool CanTakeDirectFire() override
    {
      // The null test on the squad comes before its count is read. Two squads, or one squad of two
      // units, are refused.
      const SYP_UnitSelection::Selection& s = mySelection->GetSelection();
      return s.Count() == 1 && s.GetSquad(0) && s.GetSquad(0)->Count() == 1;
    }
    void SetGameDirectFire(bool anOnFlag) override { Trace(std::string("direct fire game ") + (anOnFlag ? "on" : "off")); }
    void RestoreLastCamera() override { Trace("camera restored"); }
    bool IsDirectControlCameraCurrent() override { return false; }
    bool UnitExists(int aUnit) override { return SYP_UnitContainer::LookupUnit(aUnit) != nullptr; }
    bool IsLocalPlayerSlot(int aSlot) override { return aSlot == ZAVP_ClientUnitFixture::LOCAL_SLOT; }
    void SetDirectControlCamera(int aUnit) override { Trace("direct control camera " + std::to_string(aUnit)); }
    // The marks are kept in a set, so marking a unit twice and clearing it once leaves it
    // unmarked. IsUnitInDirectFire reads the same set.
    void MarkDirectFireUnit(int aUnit, bool aFlag) override
    {
      if (aFlag)
        myDirectFireUnits.insert(aUnit);
      else
        myDirectFireUnits.erase(aUnit);
    }
    bool IsUnitInDirectFire(int aUnit) override { return myDirectFireUnits.count(aUnit) > 0; }
    std::set<int> myDirectFireUnits;
    int GetFirstSelectedUnit() override
    {
      const SYP_UnitSelection::Selection& s = mySelection->GetSelection();
      // Each step may come up empty: no squads selected, a null squad, or a squad whose first
      // place has no unit. Each of these answers NO_UNIT.
      const SYP_PredefinedSquad* q = s.Count() > 0 ? s.GetSquad(0) : nullptr;
      return q && q->GetUnit(0) ? q->GetUnitIndex(0) : SYP_TangibleUI::NO_UNIT;
    }

    // The first selected bridge layer drives to the near end itself.
    static bool FindBridgeLayer(SYP_TangibleUI::BridgeLayerTraits& anOut)
    {
      // Without a world a null layer is passed on, so the decision about "no layer" is made in one
      // place. The function is static because its address is given to the tangible UI.
      return SYP_PlayerTangibleUI::BridgeLayerTraitsOf(
        ourWorld ? ourWorld->mySelection->GetSelection().GetFirstBridgeLayer() : nullptr, anOut);
    }

    static const House* HouseAt(float anX, float aZ)
    {
      // The edges count as inside. House 70 covers x 990 to 1010 and z 392 to 408, and since the
      // two houses are 100 apart the first match is the only one.
      for (const House& b : ourHouses)
        if (std::fabs(anX - b.myX) <= 10.0f && std::fabs(aZ - b.myZ) <= 8.0f)
          return &b;
      return nullptr;
    }
    static bool OwnUnit(const SYP_Unit& aUnit) { return aUnit.GetTeam() == ZAVP_ClientUnitFixture::LOCAL_TEAM; }
    // The first selected leader, where the selection's ranges are measured from.
    bool SelectionCentre(float (&aCentre)[3]) const
    {
      // Answers false, with aCentre untouched, when nothing is selected or the squad has no
      // leader. The height is taken from the ground under the leader and not from the unit's own
      // position, so ranges are drawn on the surface.
      const SYP_UnitSelection::Selection& s = mySelection->GetSelection();
      const SYP_PredefinedSquad* q = s.Count() > 0 ? s.GetSquad(0) : nullptr;
      const SYP_Unit* u = q ? q->GetLeader() : nullptr;
      if (!u)
        return false;
      const KC_Vector3f p = u->GetPositionCopy();
      aCentre[0] = p.x;
      aCentre[1] = Ground(p.x, p.z);
      aCentre[2] = p.z;
      return true;
    }

    void Install();
  };
  TangibleWorld* TangibleWorld::ourWorld = nullptr;
  constexpr float TangibleWorld::ourPlayable[4];
  constexpr TangibleWorld::House TangibleWorld::ourHouses[2];

  // Replaces the whole service table, beginning with an empty one, so any service set earlier is
  // lost. StartTangible therefore sets the cursor service after calling this.
  void TangibleWorld::Install()
  {
    ourWorld = this;
    SYP_TangibleUI::Services& t = SYP_TangibleUI::ourServices;
    t = SYP_TangibleUI::Services();
    // The point is filled in even when the answer is false. A cursor at x 0.98 lies over 1505.28,
    // which is past the ground's end at 1500, so there is a point but no ground under it.
    t.myCastGround = [](float anX, float aY, float (&anOut)[3], bool& aDownward) {
      aDownward = true;
      Cursor(anX, aY, anOut[0], anOut[2]);
      anOut[1] = Ground(anOut[0], anOut[2]);
      return anOut[0] <= ourGroundEnd && anOut[2] >= 0.0f && anOut[2] <= ourWorldSize;
    };
    t.myGetPlayableArea = [](float (&anOut)[4]) {
      for (int i = 0; i < 4; ++i)
        anOut[i] = ourPlayable[i];
      return true;
    };
    t.myGetTerrainHeight = [](float anX, float aZ) { return Ground(anX, aZ); };
    t.myGetWaterLevel = []() { return ourWater; };
    t.myHasSelectedSquads = []() { return ourWorld && ourWorld->mySelection->GetSelection().Count() > 0; };
    t.mySelectionReaches = [](const float (&aPoint)[3]) { return Passable(aPoint[0], aPoint[2]); };
    // The unit whose ground point lies within 2 of the cursor's, the nearest.
    t.myPickUnit = [](float anX, float aY, bool, int, bool) {
      // The distance is kept squared, so the starting limit of 4 means 2 units. The comparison
      // accepts equality: a unit at exactly 2 is picked, and of two equally near ones the higher
      // index wins.
      float x = 0.0f, z = 0.0f, locBest = 4.0f;
      Cursor(anX, aY, x, z);
      int locUnit = -1;
      // Only the unit ids 0 to 999 are searched. The "squad" command numbers its units from ten
      // times the squad's id, so squads up to 99 can be picked with the cursor.
      for (int i = 0; i < 1000; ++i)
        if (SYP_Unit* u = SYP_UnitContainer::LookupUnit(i))
        {
          const KC_Vector3f p = u->GetPositionCopy();
          const float d = (p.x - x) * (p.x - x) + (p.z - z) * (p.z - z);
          if (d <= locBest)
          {
            locBest = d;
            locUnit = i;
          }
        }
      return locUnit;
    };
    // An unknown unit answers false. Every unit of the world is reported visible and selectable,
    // and ownership, team and target flags all come from the one team comparison. Without a unit
    // type the greatest health is taken to be the present health.
    t.myGetHoverUnit = [](int aUnit, SYP_TangibleUI::HoverUnit& anOut) {
      SYP_Unit* u = SYP_UnitContainer::LookupUnit(aUnit);
      if (!u)
        return false;
      anOut = SYP_TangibleUI::HoverUnit();
      anOut.myVisibleFlag = anOut.mySelectableFlag = anOut.myIconDrawnFlag = true;
      anOut.myOwnedFlag = OwnUnit(*u);
      anOut.myLocalTeamFlag = OwnUnit(*u);
      anOut.myTargetableFlag = !OwnUnit(*u);
      anOut.mySquad = u->GetSquadId();
      anOut.myHealth = u->GetHealth();
      anOut.myMaxHealth = u->GetUnitType() ? u->GetUnitType()->GetHealth() : u->GetHealth();
      const KC_Vector3f p = u->GetPositionCopy();
      anOut.myPosition[0] = p.x;
      anOut.myPosition[1] = Ground(p.x, p.z);
      anOut.myPosition[2] = p.z;
      anOut.myRadius = 1.0f;
      return true;
    };
    // The two ranges are written in every case, but the answer is true only when the selection has
    // a leader to measure from.
    t.myGetSelectionRanges = [](float& aMinimum, float& aMaximum, float (&aCentre)[3]) {
      aMinimum = 5.0f;
      aMaximum = ourReach;
      return ourWorld && ourWorld->SelectionCentre(aCentre);
    };
    t.myGetHitChance = [](const float (&)[3], float) { return 0.1f; };
    t.myIsSelectionBallistic = []() { return false; };
    t.mySelectionCanAttackGround = [](const float (&)[3]) { return true; };
    t.myFirstUnitFiresAtGround = []() { return false; };
    t.myCanAttackUnit = [](int aUnit) {
      const SYP_Unit* u = SYP_UnitContainer::LookupUnit(aUnit);
      return u && !OwnUnit(*u);
    };
    // In range (1) within the selection's reach of its first leader, else 0.
    t.myGetAttackPreview = [](int aUnit) {
      // Returns 3 when the unit is unknown or there is no leader to measure from. With a leader at
      // (500, 500), a unit at (600, 500) gives 1 and one at (800, 500) gives 0.
      const SYP_Unit* u = SYP_UnitContainer::LookupUnit(aUnit);
      float c[3];
      if (!u || !ourWorld || !ourWorld->SelectionCentre(c))
        return 3;
      const KC_Vector3f p = u->GetPositionCopy();
      return (p.x - c[0]) * (p.x - c[0]) + (p.z - c[2]) * (p.z - c[2]) <= ourReach * ourReach ? 1 : 0;
    };
    t.myPickBuilding = [](float anX, float aY, uint32_t& anId, float& aDistance, float& aHealth, bool& anOwnTeam) {
      float x = 0.0f, z = 0.0f;
      Cursor(anX, aY, x, z);
      const House* b = HouseAt(x, z);
      if (!b)
        return false;
      // Distance and health are fixed, the health being the 500 of the house type. Damage to a
      // building would not show here.
      anId = uint32_t(b->myId);
      aDistance = 100.0f;
      aHealth = 500.0f;
      anOwnTeam = b->myLocalTeamFlag;
      return true;
    };
    t.myGetCommandPointAt = [](const float (&aPoint)[3]) {
      // Compares squared distances, 144 being 12 times 12. A point at (1012, 1000) still belongs
      // to command point 0, and anything farther gives -1.
      const float dx = aPoint[0] - 1000.0f, dz = aPoint[2] - 1000.0f;
      return dx * dx + dz * dz <= 144.0f ? 0 : -1;
    };
    t.mySetCommandPointHovered = [](int aPoint) {
      if (ourWorld)
        ourWorld->Trace("command point hovered " + std::to_string(aPoint));
    };
    // The world is tested in the loop's condition, so without one no line is read at all.
    // Characters are narrowed by a plain cast here, and a null line gives an empty tooltip entry.
    t.myShowTooltip = [](const KC_LocChar* const* someLines, int aCount) {
      for (int i = 0; ourWorld && i < aCount; ++i)
      {
        std::string locLine;
        for (const KC_LocChar* c = someLines[i]; c && *c; ++c)
          locLine += char(*c);
        ourWorld->Trace("tooltip \"" + locLine + "\"");
      }
    };
    // Formats into a buffer before testing for a world, which is harmless as the text is then
    // dropped. The values are rounded to two places, so equal lines in two frames give equal text.
    t.myDrawLineOnGround = [](const float (&aFrom)[3], const float (&aTo)[3], uint32_t aColor, float aWidth,
                              const char*) {
      char locText[160];
      std::snprintf(locText, sizeof(locText), "ground line %s to %s colour %08X width %.2f", Point(aFrom).c_str(),
                    Point(aTo).c_str(), unsigned(aColor), double(aWidth));
      if (ourWorld)
        ourWorld->Trace(locText);
    };
    t.myDrawCircleOnGround = [](const float (&aCentre)[3], float aRadius, float aWidth, uint32_t aColor) {
      char locText[160];
      std::snprintf(locText, sizeof(locText), "ground circle %s radius %.2f width %.2f colour %08X",
                    Point(aCentre).c_str(), double(aRadius), double(aWidth), unsigned(aColor));
      if (ourWorld)
        ourWorld->Trace(locText);
    };
    // Goes back to the HUD controller installed in ZAVP_Root, which closes the loop: the tangible
    // UI finds the point, and the controller sends it on to the game.
    t.mySendExplicitPoint = [](const float (&aPoint)[3]) {
      if (ZAVP_Root::ourUIHandler)
        ZAVP_Root::ourUIHandler->SendExplicitPoint(KC_Vector3f(aPoint[0], aPoint[1], aPoint[2]));
    };
  }
}

// Holds the objects of one probe and the state its script builds up. Handlers keep raw pointers
// into the manager, the HUD controller and several members, so the order of release in the
// destructor matters and most things are freed there explicitly and not left to member order.
class ZAVP_HudProbeState
{
public:
  // One page kind of the probe: its name, its document in the fixture
  // folder and how its handler is made. A new page is one line here and its
  // document beside the others.
  struct PageKind
  {
    // Also the name of the GUI inside the document: the manager finds a GUI by the hash of its
    // name, and this string is what gets hashed. A different name in the document makes the page
    // fail to load.
    const char* myName;
    const char* myFixture;
    std::function<KG_Handler*(ZAVP_HudProbeState&)> myMake;
  };
  static const std::vector<PageKind>& PageKinds();

  struct Page
  {
    const PageKind* myKind = nullptr;
    std::unique_ptr<KG_Handler> myHandler;
    // The names to print, in the document's order. They are read from the text of the document,
    // since that order is what keeps the output easy to compare.
    std::vector<std::string> myWidgetNames;
    std::map<std::string, std::string> myLastStates;
    // False until the page has been printed once, and false again after it was closed. A newly
    // opened page is therefore printed in full before only changes are shown.
    bool myDumpedFlag = false;
  };

  ~ZAVP_HudProbeState()
  {
    // Takes the tangible UI apart first, while the kit, selection and cursor data it uses still
    // exist. The HUD lets go of its UI before the services, the cursor and the world behind them
    // disappear.
    if (myTangibleFlag)
    {
      myHud.SetTangibleUI(nullptr);
      SYP_TangibleUI::ourServices = SYP_TangibleUI::Services();
      myCursor.reset();
      TangibleWorld::ourWorld = nullptr;
      myWorld.reset();
      SYP_PlayerTangibleUI::EmptyZoneServices();
      SYP_TangibleUI::ourZoneServices = SYP_TangibleUI::ZoneServices();
      // The mission is removed only if this probe put it there and it is still the installed one.
      // The test must come before the kit is freed, since it compares an address inside the kit.
      if (myTangibleMissionFlag && ZAVP_Root::ourMission == &myUnitKit->myMission)
        ZAVP_Root::ourMission = nullptr;
    }
    if (myInputFlag)
    {
      // Leaves the HUD controller its manager but takes away the options, keyboard, selection and
      // link. The selection is freed just below, so the controller must not hold it any longer.
      myHud.SetInputParts(myManager.get(), nullptr, nullptr, nullptr, nullptr);
      KC_SetAssertTestHook(nullptr);
    }
    // The selection refers to squads that live in the kit, so it goes first and the kit second.
    mySelection.reset();
    myUnitKit.reset();
    // The handlers were made with the manager's pointer and are freed while it still exists.
    // Things the pages were lent, such as aids, texts, messages and links, are released after this
    // line.
    myPages.clear();
    myWeapons.clear();
    // The menu pages' links, services and recording.
    ZAVP_MenuLink::Set(nullptr);
    SYP_GameEndGuiHandler::ourServices = SYP_GameEndGuiHandler::Services();
    ZAVP_AssaultScreens::ourServices = ZAVP_AssaultScreens::Services();
    ZAVP_ReplayControlHandler::ourReplayFile = nullptr;
    ZAVP_SPGameEnd::ourLink = ZAVP_SPGameEnd::Link();
    // The recorder asks for its folder through the two hooks below, so it is finished and freed
    // before they are set to null.
    ourRecorder.reset();
    SYP_DemoRecorder::ourReplayFolder = nullptr;
    SYP_DemoRecorder::ourHeaderSource = nullptr;
    ourMenuLink.mySaves = nullptr;
    ourMenuLink.myProfile = nullptr;
    ourMenuLink.myGlobal = nullptr;
    ourProfile.reset();
    ourSaves.reset();
    ourSPObjectives = nullptr;
    ourSPMedals.clear();
    ourSPEarned.clear();
    ourMenuTexts.reset();
    if (ZAVP_Root::ourMission == &myMission)
      ZAVP_Root::ourMission = nullptr;
    // The message box's hooks and its entries.
    SYP_MessageBoxHandler::ourServices = SYP_MessageBoxHandler::Services();
    myMessages.reset();
    // The votes, the tip pages' link, the chat's commands and history.
    myVotes.reset();
    if (myTipLink.myData)
      ZAVP_MenuLink::Set(nullptr);
    if (ChatLink::ourChat)
    {
      // Puts back the function that was installed before the chat page took its place, and forgets
      // the page. It runs only when a chat page was made, as otherwise nothing was saved.
      SYP_UIHandler::ourServices.myShowRequestTextInput = myOldShowWriteInput;
      ChatLink::ourChat = nullptr;
    }
    if (myChatData)
    {
      // The chat commands are destroyed while their services are still set, and the history they
      // print into goes last.
      SYP_ChatManager::Destroy();
      SYP_ChatManager::ourServices = nullptr;
      delete SYP_ChatHistory::GetInstance();
    }
    // A set ourObjectives is the sign that the game events page replaced the script link, so only
    // then is there an old link to put back.
    if (ourObjectives)
      ZAVP_GameEventsHandler::ourScriptLink = myOldScriptLink;
    ourObjectives = nullptr;
    RenderFilesScope::Set(nullptr);
    ZAVP_MiniMapHandler::ourServices = ZAVP_MiniMapHandler::Services();
    for (KR_Texture* t : myTextures)
      if (t)
        t->Release();
    myTextures.clear();
    // Built over the factory, so it is freed before the factory. The pages have already gone, and
    // the drawer and fonts follow once no GUI is left to use them.
    myManager.reset();
    myMegaMap.reset();
    myFactory.reset();
    KG_GuiDrawer::Destroy();
    KG_TTFFontCollection::Destroy();
    ZAVP_Root::ourGame = nullptr;
    ZAVP_Root::ourPlayer = nullptr;
    ZAVP_Root::ourUIHandler = nullptr;
    // In the OpenGL mode the renderer is the global one and is destroyed by hand, and the device
    // kind is set back to its default. Otherwise the test environment owns the renderer and is
    // freed below.
    if (myGl33Flag)
    {
      KR_Render::Destroy();
      KR_RenderD3D10::SetDeviceKind(nullptr);
    }
    myEnvironment.reset();
    KC_ImageFactory::Destroy();
    std::error_code locError;
    // Goes back to the old folder before myDir is destroyed with the other members. The error code
    // form is used because a destructor must not throw if the old folder has gone.
    std::filesystem::current_path(myOldFolder, locError);
  }

  // Null when the page is not loaded. The pointer leads into the vector of pages, so it must not
  // be kept across a LoadPage, which may move the entries.
  Page* FindPage(const std::string& aName)
  {
    for (Page& p : myPages)
      if (aName == p.myKind->myName)
        return &p;
    return nullptr;
  }
  // A GUI's number is the Adler-32 hash of its name turned into an int. The same conversion is
  // used wherever a page is opened, closed or asked about, so a name is enough to reach it.
  KG_Gui* Gui(const Page& aPage) const { return myManager->GetGui(int(KC_Adler32Hash(aPage.myKind->myName))); }
  template <class T>
  T* HandlerOf(const char* aName)
  {
    // Gives null both for a page that is not loaded and for a handler of another type. The
    // commands turn that into a "no ... page" answer and do not touch the handler.
    Page* p = FindPage(aName);
    return p ? dynamic_cast<T*>(p->myHandler.get()) : nullptr;
  }

  // The minimap's picture and icon as grey textures and the render files
  // naming its surfaces; only on the test renderer.
  bool PrepareMiniMap()
  {
    // The test environment exists only without the OpenGL device. With it the function answers
    // false, and loading the minimap page ends with "has no handler".
    if (!myEnvironment)
      return false;
    KR_TestInstallSurfaceHooks();
    std::vector<uint32_t> locPixels(16 * 16, 0xFF808080u);
    // Two names, each 16 x 16 and one even grey. The textures are kept in a list because the probe
    // holds a reference to each and gives it back in the destructor.
    for (const char* t : {"minimap/picture", "icons/tank"})
      myTextures.push_back(KR_Render::GetInstance()->CreateTextureFromPixels(t, locPixels.data(), 16, 16));
    // A temporary stream: it is closed at the end of the statement, so the file is complete on
    // disk before the document is read below. The second file is written in the same way.
    std::ofstream("files.velmtype") << "CLASS RenderFiles\n{\n\tTEXT myMinimapSurface\n\tTEXT myMinimapBlipSurface\n"
                                       "\tTEXT myMinimapIconSurface\n\tTEXT myMinimapViewConeSurface\n}\n";
    std::ofstream("files.velm") << "INCLUDE files.velmtype\nRenderFiles myRenderFiles\n{\n"
                                   "\tmyMinimapSurface \"surfaces/game/minimap.sur\"\n"
                                   "\tmyMinimapBlipSurface \"surfaces/game/minimap_blip.sur\"\n"
                                   "\tmyMinimapIconSurface \"surfaces/game/minimap_icon.sur\"\n"
                                   "\tmyMinimapViewConeSurface \"icons/tank\"\n}\n";
    myRenderFiles.reset(Zek::Create("files.zek", true));
    if (!myRenderFiles)
      return false;
    RenderFilesScope::Set(myRenderFiles->GetMember("myRenderFiles", 2));
    // Nothing is selected here.
    ZAVP_MiniMapHandler::ourServices = ZAVP_MiniMapHandler::Services();
    // With no units to disband in this match, the minimap page is told so each time it asks. The
    // other services keep their defaults.
    ZAVP_MiniMapHandler::ourServices.myNothingToDisband = [] { return true; };
    return true;
  }
  std::string LoadPage(const std::string& aName);
  // A document of the fixture folder and its types compiled into the
  // working folder (null when it does not compile).
  Zek* CompileDocument(const char* aFixture, const char* someTypes);
  // The menu pages' texts, mission, recorder and assault match.
  const Zek* MenuTexts();
  void UseMission();
  bool StartRecorder();
  void UseAssaultMatch();
  bool UseSaves();
  void UseMissionEnd();
  std::string WidgetState(KG_Widget* aWidget) const;
  std::string DumpPage(Page& aPage, bool anAllFlag);
  std::string Frame();
  std::string Draw(const std::string& aFile);

  ZavTempDir myDir;
  std::filesystem::path myOldFolder;
  std::string myFixtures;
  bool myGl33Flag = false;
  std::unique_ptr<KR_TestEnvironment> myEnvironment;
  // Not owned here. It is set only in the OpenGL mode and is what Draw tests to see whether a
  // picture can be made.
  ZavGl33Render* myGl33 = nullptr;
  std::unique_ptr<KG_Factory> myFactory;
  std::unique_ptr<KG_Manager> myManager;
  KG_ScriptedDevice myDevice;
  ZAVP_RecordingGame myGame;
  // The order of these three members counts: the mission is constructed with the address of the
  // statistics and the player with the address of the mission.
  SYCO_MissionStats myStats;
  SYCO_MissionInfo myMission{&myStats};
  SYCO_TestPlayer myPlayer{&myMission, 0, nullptr};
  MegaMapLink myMegaMapLink;
  std::unique_ptr<ZAVP_MegaMap> myMegaMap;
  SYP_UIHandler myHud;
  std::vector<std::unique_ptr<SYCO_SupportThing>> myWeapons;
  std::vector<Page> myPages;
  std::unique_ptr<Zek> myRenderFiles;
  std::vector<KR_Texture*> myTextures;
  int myFrame = 0;
  // The message box's entries; how many of the game's calls of an
  // operation the probe has reported.
  std::unique_ptr<Zek> myMessages;
  std::map<std::string, size_t> myReportedCalls;
  // The last word of each call of anOperation not reported yet ("closed 11
  // 22" from "MessageBoxClosed 0 11", "MessageBoxClosed 0 22").
  std::string NewCalls(const std::string& anOperation, const std::string& aLabel)
  {
    // The space after the name keeps an operation from also matching longer names that begin with
    // it. The counter then says how many of the matching calls earlier questions have already
    // reported.
    const std::vector<std::string> locCalls = myGame.CallsOf(anOperation + " ");
    size_t& locDone = myReportedCalls[anOperation];
    std::string locOut = aLabel;
    // Takes what follows the last space of the recorded call. A call that ends in an id therefore
    // prints as that id alone, and several calls are printed behind one label.
    for (size_t i = locDone; i < locCalls.size(); ++i)
      locOut += " " + locCalls[i].substr(locCalls[i].rfind(' ') + 1);
    locDone = locCalls.size();
    return locOut == aLabel ? aLabel + " none\n" : locOut + "\n";
  }
  // The game events page's notices: the objectives they name, the
  // script link the page had before.
  SYCO_GameOptions myGameOptions;
  // A map keeps its entries in place when others are added, so the pages can hold the address of
  // an objective while the script adds more. It also gives the mission-end page the objectives in
  // the order of their ids.
  std::map<uint32_t, SYP_Objectives::Objective> myObjectives;
  ZAVO_Medal myMedal;
  // The input mode: the HUD controller's Update before the pages' frame and
  // UpdateGuiSwitch after it, over the client's unit kit; the actions of
  // the next frame and the pages without a document of their own.
  std::unique_ptr<ZAVP_ClientUnitFixture> myUnitKit;
  std::unique_ptr<SYP_UnitSelection> mySelection;
  SYCO_ControllerOptions myOptions;
  KI_InputDevice myKeyboard{KI_InputDevice::TYPE_KEYBOARD, 0, KI_Input::NUM_KEYBOARD_BUTTONS,
                            KI_Input::NUM_KEYBOARD_BUTTONS};
  InputLink myInputLink;
  bool myInputFlag = false;
  // The tangible-UI mode: the HUD controller's tangible UI over the probe's
  // fixture world, the player's cursor (its buttons from the scripted
  // actions), and what the frame traced: the last cursor shape set, the
  // ground lines and circles drawn, the game calls already written.
  std::unique_ptr<Zek> myCursorData;
  std::unique_ptr<SYP_Cursor> myCursor;
  bool myTangibleFlag = false;
  // The shape asked for since the last trace, or -1 when none was. It is reset after each trace,
  // so the output tells a shape set in this frame from one left over.
  int myTracedShape = -1;
  bool myTracedTint = false;
  // How many game calls the trace has already printed. It starts at the number made before the
  // tangible UI was switched on, so older calls are left out.
  size_t myTracedCalls = 0;
  std::unique_ptr<TangibleWorld> myWorld;
  // The kit's mission stands in for the match's while the tangible UI runs.
  bool myTangibleMissionFlag = false;
  // The bridge layers given to squad leaders, and the spot each showed last.
  std::vector<SYP_BridgeLayer*> myBridgeLayers;
  std::map<SYP_BridgeLayer*, std::string> myBridgeSpots;
  std::string StartTangible();
  std::string TangibleTrace();
  std::vector<std::string> myBlankPages;
  // Switching the input mode on moves the script from the probe's own game to the kit's. "single"
  // and "calls" go through here and follow the change, while "answers" and "clearcalls" work on
  // the probe's own game.
  ZAVP_RecordingGame& Game() { return myUnitKit ? myUnitKit->myGame : myGame; }
  void ClearActions()
  {
    // The three flags of an action last one frame: a key that should stay down needs a "hold"
    // before each frame, so "hold" followed by "frames 2" holds it in the first frame only.
    for (int i = 0; i < SYCO_ControllerOptions::NUM_ACTIONS; ++i)
    {
      myOptions.myPressedFlags[i] = 0;
      myOptions.myReleasedFlags[i] = 0;
      myOptions.myDownFlags[i] = 0;
    }
    // Makes this frame's key state the previous one, so a change is seen as a change in one frame
    // only. Unlike the actions, a key set down by "key" stays down until it is set up.
    for (int k = 0; k < KI_Input::NUM_KEYBOARD_BUTTONS; ++k)
      myKeyboard.myButtons[k].myWasDown = myKeyboard.myButtons[k].myIsDown;
  }
  std::string StartInput();
  std::string PageStates() const;
  ZAVP_GameEventsHandler::ScriptLink myOldScriptLink{};
  // The tips document (play state and mission) and the link the
  // tip pages read it through, set when the first tip page is made.
  std::unique_ptr<Zek> myTipData;
  TipMenuLink myTipLink;
  std::unique_ptr<Zek> myChatData;
  ChatLink myChatLink;
  ChatServices myChatServices;
  void (*myOldShowWriteInput)(bool) = nullptr;
  // The votes over votes.velm's texts, made by the first "vote".
  std::unique_ptr<Zek> myVoteTexts;
  std::unique_ptr<ZAVP_VoteHandler> myVotes;
  VoteLink myVoteLink;
  bool PrepareTips()
  {
    // The document is compiled once for both tip pages, but the link is filled and installed each
    // time, because a menu page loaded in between may have put its own link there.
    if (!myTipData)
      myTipData.reset(CompileDocument("tips.velm", "tips.velmtype"));
    if (!myTipData)
      return false;
    myTipLink.myGame = &myGame;
    myTipLink.myOptions = &myGameOptions;
    myTipLink.myData = myTipData.get();
    ZAVP_MenuLink::Set(&myTipLink);
    return true;
  }
  static std::map<uint32_t, SYP_Objectives::Objective>* ourObjectives;
  static const SYP_Objectives::Objective* FindObjective(uint32_t anId)
  {
    // Passed to the game events page as a plain function, so it looks the objective up through the
    // static pointer. An unknown id, or no map at all, gives null.
    if (!ourObjectives)
      return nullptr;
    auto i = ourObjectives->find(anId);
    return i == ourObjectives->end() ? nullptr : &i->second;
  }
};

std::map<uint32_t, SYP_Objectives::Objective>* ZAVP_HudProbeState::ourObjectives = nullptr;

Zek* ZAVP_HudProbeState::CompileDocument(const char* aFixture, const char* someTypes)
{
  // The result is named after the whole file name, so "tips.velm" becomes "tips.velm.zek" and does
  // not collide with a page's own result, which is named after the page.
  const std::string locZek = myDir.File(std::string(aFixture) + ".zek");
  std::error_code locError;
  std::filesystem::copy_file(myFixtures + "/" + someTypes, someTypes, std::filesystem::copy_options::overwrite_existing,
                             locError);
  std::filesystem::copy_file(myFixtures + "/" + aFixture, aFixture, std::filesystem::copy_options::overwrite_existing,
                             locError);
  VelmNameSpace locNameSpace;
  // Null covers a failed copy, a text that does not compile and one that cannot be converted. On
  // success the caller owns the document returned below.
  if (locError || !VelmCompiler::Compile(locNameSpace, aFixture, nullptr, nullptr) ||
      !VelmToZek::GetInstance().Priv_ConvertVelmToZek(locNameSpace, locZek.c_str()))
    return nullptr;
  return Zek::Create(locZek.c_str(), false);
}

// The menu pages' texts, compiled once.
const Zek* ZAVP_HudProbeState::MenuTexts()
{
  // A failed compilation leaves the pointer null, so the next page tries again. Callers get a
  // member of the document and must not free it.
  if (!ourMenuTexts)
    ourMenuTexts.reset(CompileDocument("menutexts.velm", "menutexts.velmtype"));
  return ourMenuTexts ? ourMenuTexts->GetMember("myTexts", 0) : nullptr;
}

// The mission's slots are the game-end page's players.
void ZAVP_HudProbeState::UseMission() { ZAVP_Root::ourMission = &myMission; }

// A recording started at the current time, its replays in the working
// folder's "replays".
bool ZAVP_HudProbeState::StartRecorder()
{
  // A recording already made is kept, so loading a second page that needs it does not start over.
  if (ourRecorder)
    return true;
  ourReplayFolder = myDir.File("replays");
  std::error_code locError;
  std::filesystem::create_directories(ourReplayFolder, locError);
  // Both hooks capture nothing and read file-level data. They are set before the recorder is made
  // and started, so the folder and the header are there when it asks.
  SYP_DemoRecorder::ourReplayFolder = [] { return ourReplayFolder.c_str(); };
  SYP_DemoRecorder::ourHeaderSource = [](SYP_DemoRecorder::Header& anOut) { anOut.myMapFile = "maps/probe/probe"; };
  ourRecorder = std::make_unique<SYP_DemoRecorder>(true);
  return !locError && ourRecorder->Start("probe");
}

// The save games in the working folder's "saves", of the campaign "East".
bool ZAVP_HudProbeState::UseSaves()
{
  // The link and its texts are set even when the saves already exist, because a tip page may have
  // replaced the link since. The part below runs once.
  ZAVP_MenuLink::Set(&ourMenuLink);
  ourMenuLink.myGlobal = MenuTexts();
  if (ourSaves)
    return true;
  ourSaves = std::make_unique<ZAVO_SaveGameManager>();
  // The folder has to be usable before the campaign is chosen and the profile is built over the
  // manager. Only after both exist does the link learn of them.
  if (!ourSaves->Init(myDir.File("saves").c_str()))
    return false;
  ourSaves->SetCurrentCampaign(u"East");
  ourProfile = std::make_unique<SYCO_Profile>(ourSaves.get());
  ourMenuLink.mySaves = ourSaves.get();
  ourMenuLink.myProfile = ourProfile.get();
  return true;
}

// The mission-end pages' match (the profile of the save pages gives the
// difficulty).
void ZAVP_HudProbeState::UseMissionEnd()
{
  UseSaves();
  ourSPObjectives = &myObjectives;
  // The hooks read file-level values, so "spwon", "splater" and "spmedal" also take effect after
  // the page has been loaded.
  ZAVP_SPGameEnd::Link& l = ZAVP_SPGameEnd::ourLink;
  l.myHasWon = [] { return ourSPWon; };
  l.myIsLaterCampaignMission = [] { return ourSPLater; };
  l.myPlayEndSound = [](bool aWonFlag) { ourSPLog.push_back(aWonFlag ? "won sound" : "lost sound"); };
  l.myStopScriptCamera = [] { ourSPLog.push_back("script camera stopped"); };
  l.myMissionText = [](bool aWonFlag) -> const KC_LocChar* {
    return aWonFlag ? u"The bridge is ours" : u"The bridge is lost";
  };
  // Fills no more than aMax entries but returns the full number. With five medals and room for
  // three, three are written and 5 is returned, so the caller can tell that some were left out.
  l.myMedals = [](const ZAVO_Medal** someMedalsOut, bool* someEarnedOut, int aMax) {
    if (!ourSPMedalEntry)
      return -1;
    int n = 0;
    for (; n < int(ourSPMedals.size()) && n < aMax; ++n)
    {
      someMedalsOut[n] = ourSPMedals[size_t(n)].get();
      someEarnedOut[n] = ourSPEarned[size_t(n)];
    }
    return int(ourSPMedals.size());
  };
  l.myNumObjectives = [] { return ourSPObjectives ? int(ourSPObjectives->size()) : 0; };
  l.myObjective = [](int anIndex) -> const SYP_Objectives::Objective* {
    if (!ourSPObjectives || anIndex < 0 || anIndex >= int(ourSPObjectives->size()))
      return nullptr;
    // The objectives live in a map, so an index means a position in the order of their ids and not
    // the order in which the script added them. Stepping there takes time proportional to the
    // index, which is no matter for a handful.
    auto it = ourSPObjectives->begin();
    std::advance(it, anIndex);
    return &it->second;
  };
}

// The assault pages' match: the round times of both rounds, round one's
// time and the time to beat, the strategic map and the command points 1 to
// 3 ("A" to "C").
void ZAVP_HudProbeState::UseAssaultMatch()
{
  // Sets each service it needs and leaves the others. The round-start page sets four of them more
  // narrowly, so of these pages the one loaded last decides what round two and the time to beat
  // answer.
  ZAVP_AssaultScreens::Services& a = ZAVP_AssaultScreens::ourServices;
  a.myAssaultState = [] { return ourAssaultState; };
  a.myLocalSide = [] { return ourAssaultSide; };
  a.myRoundTimes = [](int aRound) -> const KC_GrowingArray<float>* {
    return aRound == 1 ? &ourRoundOne : aRound == 2 ? &ourRoundTwo : nullptr;
  };
  // Number 1 asks for round one's time and number 4 for the time to beat. Any other number gets 0
  // instead of failing.
  a.myGameModeFloat = [](int aType) { return aType == 1 ? ourRoundOneTime : aType == 4 ? ourTimeToBeat : 0.0f; };
  a.myMegaMapShown = [] { return ourMegaMapShown; };
  a.myCommandPointName = [](int aNumber) -> const KC_LocChar* {
    return aNumber == 1 ? u"A" : aNumber == 2 ? u"B" : aNumber == 3 ? u"C" : nullptr;
  };
}

const std::vector<ZAVP_HudProbeState::PageKind>& ZAVP_HudProbeState::PageKinds()
{
  // Built on the first call and never changed afterwards. A loaded page keeps a pointer to its
  // entry, so the table must not be rebuilt or extended at run time. A maker that returns null
  // makes LoadPage report that the page has no handler.
  static const std::vector<PageKind> locKinds = {
    {"Combat", "combat.velm",
     [](ZAVP_HudProbeState& s) -> KG_Handler* { return SYP_CombatGuiHandler::Create(s.myManager.get(), "Combat"); }},
    {"OrderPalette", "orderpalette.velm",
     [](ZAVP_HudProbeState& s) -> KG_Handler* {
       return SYP_OrderPaletteHandler::Create(s.myManager.get(), "OrderPalette", nullptr);
     }},
    {"TacticalAids", "tacticalaids.velm",
     [](ZAVP_HudProbeState& s) -> KG_Handler* { return new ZAVP_TacticalAidHandler(s.myManager.get(), "TacticalAids"); }},
    {"Singleplayer_Timer", "objectivetimer.velm",
     [](ZAVP_HudProbeState& s) -> KG_Handler* {
       return new SYP_ObjectiveTimerHandler(0, s.myManager.get(), "Singleplayer_Timer");
     }},
    {"MiniMap", "minimap.velm",
     [](ZAVP_HudProbeState& s) -> KG_Handler* {
       // The surfaces must be named and the textures made before the handler is created, because
       // it takes the render files in its constructor and the picture right after.
       if (!s.PrepareMiniMap())
         return nullptr;
       ZAVP_MiniMapHandler* h = new ZAVP_MiniMapHandler(s.myManager.get(), "MiniMap", s.myRenderFiles.get(), 0);
       h->SetMapImage("minimap/picture", nullptr);
       return h;
     }},
    {"HelpBox", "helpbox.velm",
     [](ZAVP_HudProbeState& s) -> KG_Handler* { return new ZAVP_HelpBoxHandler(s.myManager.get(), "HelpBox"); }},
    // Match-start, in-game menu and benchmark pages
    {"MatchMode_Timer", "startingscreen.velm",
     [](ZAVP_HudProbeState& s) -> KG_Handler* {
       return new ZAVP_MatchMode_StartingScreenHandler(s.myManager.get(), "MatchMode_Timer", nullptr);
     }},
    {"Ingame_Main", "ingamemenu.velm",
     [](ZAVP_HudProbeState& s) -> KG_Handler* { return new ZAVP_IngameMenuHandler(s.myManager.get(), "Ingame_Main"); }},
    {"BenchmarkResults", "benchmark.velm",
     [](ZAVP_HudProbeState& s) -> KG_Handler* {
       ZAVP_BenchmarkGuiHandler::ourOutputFolder = s.myDir.Path().c_str();
       return new ZAVP_BenchmarkGuiHandler(s.myManager.get(), "BenchmarkResults");
     }},
    {"MatchMode_AssaultRound1", "assaultround.velm",
     [](ZAVP_HudProbeState& s) -> KG_Handler* {
       // The client texts, compiled beside the pages.
       std::error_code locError;
       for (const char* f : {"assaulttexts.velm", "assaulttexts.velmtype"})
         std::filesystem::copy_file(s.myFixtures + "/" + f, f, std::filesystem::copy_options::overwrite_existing,
                                    locError);
       VelmNameSpace locNameSpace;
       const std::string locZek = s.myDir.File("assaulttexts.zek");
       if (locError || !VelmCompiler::Compile(locNameSpace, "assaulttexts.velm", nullptr, nullptr) ||
           !VelmToZek::GetInstance().Priv_ConvertVelmToZek(locNameSpace, locZek.c_str()))
         return nullptr;
       // Set before the page is made, since the page is handed a member of it. Loading fails with
       // a null handler if the texts are not there.
       ourClientTexts.reset(Zek::Create(locZek.c_str(), false));
       if (!ourClientTexts)
         return nullptr;
       // Answers for round one alone: any other round has no times and any other number is 0. The
       // summary and wait pages install fuller answers in the same table.
       ZAVP_AssaultScreens::Services& a = ZAVP_AssaultScreens::ourServices;
       a.myAssaultState = [] { return ourAssaultState; };
       a.myLocalSide = [] { return ourAssaultSide; };
       a.myRoundTimes = [](int aRound) -> const KC_GrowingArray<float>* { return aRound == 1 ? &ourRoundOne : nullptr; };
       a.myGameModeFloat = [](int aType) { return aType == 1 ? ourRoundOneTime : 0.0f; };
       return ZAVP_AssaultRoundStartHandler::Create(s.myManager.get(), "MatchMode_AssaultRound1",
                                                   ourClientTexts->GetMember("myTexts", 0));
     }},
    {"Team", "teamlist.velm",
     [](ZAVP_HudProbeState& s) -> KG_Handler* {
       SYP_TeamHandler* h = new SYP_TeamHandler(s.myManager.get(), "Team", nullptr);
       h->SetLink(&ourMatchLink);
       return h;
     }},
    // The side, role, colour, ready, menu, end, replay, assault and
    // mission-end pages, their texts from menutexts.velm.
    {"SelectTeam", "selectteam.velm",
     [](ZAVP_HudProbeState& s) -> KG_Handler* {
       auto* h = new ZAVP_ChoseTeamHandler(s.myManager.get(), "SelectTeam", s.MenuTexts(), nullptr);
       h->SetLink(&ourMatchLink);
       return h;
     }},
    {"Spectator", "spectator.velm",
     [](ZAVP_HudProbeState& s) -> KG_Handler* {
       auto* h = new ZAVP_SpectateHandler(s.myManager.get(), "Spectator");
       h->SetLink(&ourMatchLink);
       return h;
     }},
    {"SelectRole", "selectrole.velm",
     [](ZAVP_HudProbeState& s) -> KG_Handler* {
       auto* h = new ZAVP_SelectRoleHandler(s.myManager.get(), "SelectRole", s.MenuTexts(), nullptr);
       h->SetLink(&ourMatchLink);
       return h;
     }},
    {"CustomColorPicker", "customcolor.velm",
     [](ZAVP_HudProbeState& s) -> KG_Handler* {
       auto* h = new ZAVP_CustomColorHandler(s.myManager.get(), "CustomColorPicker", s.MenuTexts(), nullptr);
       h->SetLink(&ourMatchLink);
       return h;
     }},
    {"MatchMode_Ready", "readyscreen.velm",
     [](ZAVP_HudProbeState& s) -> KG_Handler* {
       auto* h = new ZAVP_MatchMode_ReadyScreenHandler(s.myManager.get(), "MatchMode_Ready");
       h->SetLink(&ourMatchLink);
       return h;
     }},
    {"Ingame_Options", "ingameoptions.velm",
     [](ZAVP_HudProbeState& s) -> KG_Handler* {
       ZAVP_MenuLink::Set(&ourMenuLink);
       return new ZAVP_IngameMenuOptionsHandler(s.myManager.get(), "Ingame_Options");
     }},
    {"Ingame_Exit", "ingameexit.velm",
     [](ZAVP_HudProbeState& s) -> KG_Handler* {
       ZAVP_MenuLink::Set(&ourMenuLink);
       return new ZAVP_IngameMenuExitHandler(s.myManager.get(), "Ingame_Exit");
     }},
    {"GameEnd", "gameend.velm",
     [](ZAVP_HudProbeState& s) -> KG_Handler* {
       s.UseMission();
       SYP_GameEndGuiHandler::Services& e = SYP_GameEndGuiHandler::ourServices;
       // Cleared first, so that hooks this page does not set have their defaults and nothing from
       // an earlier page remains.
       e = SYP_GameEndGuiHandler::Services();
       e.myWinningTeam = [] { return ourEndMatch.myWinner; };
       e.myGameModeKind = [] { return ourEndMatch.myKind; };
       e.myMatchTime = [] { return ourEndMatch.myTime; };
       e.myBalanceFactor = [] { return ourEndMatch.myBalance; };
       e.myGameName = []() -> const KC_LocChar* { return u"Probe"; };
       // Side 0 is team 1 and any other side is team 2, which matches the numbers the match link
       // gives its two teams.
       e.mySideTeam = [](int aSide) { return aSide == 0 ? 1 : 2; };
       e.myTeamName = [](int aTeam) -> const KC_LocChar* { return ourMatchLink.GetTeamName(aTeam); };
       e.myTeamFlag = [](int aTeam) -> const char* {
         const char* f = ourMatchLink.GetTeamEmblem(aTeam);
         // The link answers null for an unknown team, and the page is given an empty string in its
         // place.
         return f ? f : "";
       };
       e.myLocalSlot = [] { return ourMatchLink.myLocal; };
       e.myRoleCount = [] { return ourMatchLink.GetRoleCount(); };
       e.myRolePrefab = [](int aRole) -> const char* {
         const ZAVO_RoleManager::PlayerRole* r = ourMatchLink.FindRole(uint32_t(aRole));
         return r ? r->myUISelectRoleIcon.GetString() : nullptr;
       };
       e.myRoleIdAt = [](int anIndex) {
         const ZAVO_RoleManager::PlayerRole* r = ourMatchLink.GetRoleByIndex(anIndex);
         return r ? int(r->myId) : -1;
       };
       e.myRoleName = [](int aRole) -> const KC_LocChar* {
         const ZAVO_RoleManager::PlayerRole* r = ourMatchLink.FindRole(uint32_t(aRole));
         return r ? r->myName : nullptr;
       };
       e.myRecorderActive = [] { return ourRecorder && ourRecorder->IsActive(); };
       e.myOpenAllVoices = [] { ++ourEndMatch.myVoices; };
       e.myLeavesAtEnd = [] { return ourEndMatch.myLeaves; };
       e.myCanVote = [] { return ourEndMatch.myCanVote; };
       // The bar's models need the 3D layer; the page only places it.
       e.mySetUpBar = [](SYP_DominationBar*, const Zek*) { return true; };
       return new SYP_GameEndGuiHandler(s.myManager.get(), "GameEnd", s.MenuTexts(), 1, nullptr);
     }},
    {"SaveReplay", "savereplay.velm",
     [](ZAVP_HudProbeState& s) -> KG_Handler* {
       // The page receives the recorder's address, so a running recording has to exist before the
       // page is made.
       if (!s.StartRecorder())
         return nullptr;
       return new ZAVP_SaveReplayHandler(s.myManager.get(), "SaveReplay", ourRecorder.get(), u"Tester");
     }},
    {"ReplayControl", "replaycontrol.velm",
     [](ZAVP_HudProbeState& s) -> KG_Handler* {
       ZAVP_ReplayControlHandler::ourReplayFile = []() -> const char* {
         return ourPlayback.empty() ? nullptr : ourPlayback.c_str();
       };
       return new ZAVP_ReplayControlHandler(s.myManager.get(), "ReplayControl", nullptr, 0);
     }},
    {"Summary", "summary.velm",
     [](ZAVP_HudProbeState& s) -> KG_Handler* {
       s.UseAssaultMatch();
       return ZAVP_AssaultSummaryHandler::Create(s.myManager.get(), "Summary", s.MenuTexts());
     }},
    {"MatchMode_AssaultWait", "assaultwait.velm",
     [](ZAVP_HudProbeState& s) -> KG_Handler* {
       s.UseAssaultMatch();
       return ZAVP_AssaultWaitHandler::Create(s.myManager.get(), "MatchMode_AssaultWait", s.MenuTexts());
     }},
    {"Ingame_LoadPopup", "loadgame.velm",
     [](ZAVP_HudProbeState& s) -> KG_Handler* {
       if (!s.UseSaves())
         return nullptr;
       return new ZAVP_LoadGameHandler(s.myManager.get(), "Ingame_LoadPopup", s.MenuTexts());
     }},
    {"Ingame_SavePopup", "savegame.velm",
     [](ZAVP_HudProbeState& s) -> KG_Handler* {
       if (!s.UseSaves())
         return nullptr;
       return new ZAVP_SaveGameHandler(s.myManager.get(), "Ingame_SavePopup");
     }},
    {"MissionEnd", "missionsplash.velm",
     [](ZAVP_HudProbeState& s) -> KG_Handler* {
       s.UseMissionEnd();
       return new ZAVP_SPGameEndSplashScreenHandler(s.myManager.get(), "MissionEnd", s.MenuTexts());
     }},
    {"MissionEnd_Objectives", "missionend.velm",
     [](ZAVP_HudProbeState& s) -> KG_Handler* {
       s.UseMissionEnd();
       return new ZAVP_SPGameEndGuiHandler(s.myManager.get(), "MissionEnd_Objectives", s.MenuTexts());
     }},
    {"MissionEnd_Stats", "missionstats.velm",
     [](ZAVP_HudProbeState& s) -> KG_Handler* {
       // Adds the statistics to the link without touching the other hooks. The number of an aid or
       // unit type without a name here gives null: "Barrage" is 3, "Smoke" 7 and "Scout car" 5.
       ZAVP_SPGameEnd::ourLink.myStats = []() -> const ZAVO_StatsManager::Stats* { return &ourSPStats; };
       ZAVP_SPGameEnd::ourLink.myMissionTime = [] { return ourMissionTime; };
       ZAVP_SPGameEnd::ourLink.myTacticalAidName = [](unsigned anIndex) -> const KC_LocChar* {
         return anIndex == 3 ? u"Barrage" : anIndex == 7 ? u"Smoke" : nullptr;
       };
       ZAVP_SPGameEnd::ourLink.myUnitTypeName = [](unsigned anIndex) -> const KC_LocChar* {
         return anIndex == 5 ? u"Scout car" : nullptr;
       };
       return new ZAVP_SPStatsHandler(s.myManager.get(), "MissionEnd_Stats", s.MenuTexts());
     }},
    {"MegaMap", "megamap.velm",
     [](ZAVP_HudProbeState& s) -> KG_Handler* {
       ZAVP_MegaMapHandler* h = new ZAVP_MegaMapHandler(s.myManager.get(), "MegaMap", nullptr, nullptr);
       h->SetMegaMap(s.myMegaMap.get());
       h->SetUIHandler(&s.myHud);
       return h;
     }},
    // The mission's message box, its entries from messages.velm.
    {"MessageBox", "messagebox.velm",
     [](ZAVP_HudProbeState& s) -> KG_Handler* {
       // The queue's entries live in this document and are passed to the handler by address, so it
       // is compiled before the page and freed after it.
       s.myMessages.reset(s.CompileDocument("messages.velm", "messages.velmtype"));
       if (!s.myMessages)
         return nullptr;
       return SYP_MessageBoxHandler::Create(s.myManager.get(), "MessageBox", nullptr);
     }},
    // The single player's medal popup.
    {"Medal_Popup", "medalpopup.velm",
     [](ZAVP_HudProbeState& s) -> KG_Handler* {
       return new ZAVP_SinglePlayerMedalPopupHandler(s.myManager.get(), "Medal_Popup");
     }},
    // The rich tool tip.
    {"InformationBox", "informationbox.velm",
     [](ZAVP_HudProbeState& s) -> KG_Handler* {
       return new ZAVP_InformationBoxHandler(s.myManager.get(), "InformationBox", nullptr);
     }},
    // The tutorial's plates and lesson buttons.
    {"TutorialHelper", "tutorialhelper.velm",
     [](ZAVP_HudProbeState& s) -> KG_Handler* {
       return ZAVP_TutorialHelperHandler::Create(s.myManager.get(), "TutorialHelper", nullptr, nullptr);
     }},
    // The game events page's notices and POL lines, the lines' labels
    // always shown.
    {"GameEvents", "gameevents.velm",
     [](ZAVP_HudProbeState& s) -> KG_Handler* {
       // Saved before it is overwritten, so that the destructor can put it back. The objectives'
       // pointer is set next, because the new link looks them up through it.
       s.myOldScriptLink = ZAVP_GameEventsHandler::ourScriptLink;
       ourObjectives = &s.myObjectives;
       ZAVP_GameEventsHandler::ScriptLink locLink{};
       locLink.myFindObjective = &FindObjective;
       ZAVP_GameEventsHandler::ourScriptLink = locLink;
       s.myGameOptions.myAlwaysShowObjectiveTextFlag = true;
       auto* h = new ZAVP_GameEventsHandler(s.myManager.get(), "GameEvents", nullptr, 0);
       h->SetGameOptions(&s.myGameOptions);
       return h;
     }},
    // The first-time tips and the full-screen tip over tips.velm,
    // the request menu over the recording game.
    {"FirstTimeTips", "firsttimetips.velm",
     [](ZAVP_HudProbeState& s) -> KG_Handler* {
       if (!s.PrepareTips())
         return nullptr;
       return new ZAVP_FirstTimeTipsHandler(s.myManager.get(), "FirstTimeTips", s.myTipData.get());
     }},
    {"FullscreenTipText", "fullscreentip.velm",
     [](ZAVP_HudProbeState& s) -> KG_Handler* {
       if (!s.PrepareTips())
         return nullptr;
       return new ZAVP_FullscreenTipTextHandler(s.myManager.get(), "FullscreenTipText");
     }},
    {"GameChat", "gamechat.velm",
     [](ZAVP_HudProbeState& s) -> KG_Handler* {
       // The order here is the one the chat needs: its texts, the history it prints into, the
       // services, the chat commands, and last the page that uses them.
       s.myChatData.reset(s.CompileDocument("chat.velm", "chat.velmtype"));
       if (!s.myChatData || !SYP_ChatHistory::Create())
         return nullptr;
       SYP_ChatManager::ourServices = &s.myChatServices;
       if (!SYP_ChatManager::Create(s.myChatData->GetMember("myChat", 0)))
         return nullptr;
       s.myChatLink.myHud = &s.myHud;
       auto* h = new ZAVP_GameChatHandler(s.myManager.get(), "GameChat", nullptr, nullptr);
       h->SetLink(&s.myChatLink);
       // The HUD controller opens the written-request input through this hook. The old function is
       // kept, the page's own put in its place, and ourChat set so that the static function can
       // find the page.
       s.myOldShowWriteInput = SYP_UIHandler::ourServices.myShowRequestTextInput;
       SYP_UIHandler::ourServices.myShowRequestTextInput = &ChatLink::ShowWriteInput;
       ChatLink::ourChat = h;
       return h;
     }},
    {"Request", "request.velm",
     [](ZAVP_HudProbeState& s) -> KG_Handler* {
       return new ZAVP_RequestHandler(s.myManager.get(), "Request", nullptr, nullptr);
     }},
  };
  return locKinds;
}

std::string ZAVP_HudProbeState::LoadPage(const std::string& aName)
{
  // A second load would make a second handler for the same GUI, so it is refused and the answer
  // says so.
  if (FindPage(aName))
    return "page " + aName + " already loaded";
  for (const PageKind& k : PageKinds())
  {
    if (aName != k.myName)
      continue;
    // The document is compiled in the working folder, beside its types.
    const std::string locVelm = myFixtures + "/" + k.myFixture;
    // Named after the page and placed in the probe's folder. The source is copied to the current
    // folder under its own name, so the files it includes are found beside it.
    const std::string locZek = myDir.File(std::string(k.myName) + ".zek");
    std::error_code locError;
    std::filesystem::copy_file(myFixtures + "/hud.velmtype", "hud.velmtype",
                               std::filesystem::copy_options::overwrite_existing, locError);
    // The menu pages' widget kinds.
    std::filesystem::copy_file(myFixtures + "/menus.velmtype", "menus.velmtype",
                               std::filesystem::copy_options::overwrite_existing, locError);
    std::filesystem::copy_file(locVelm, k.myFixture, std::filesystem::copy_options::overwrite_existing, locError);
    VelmNameSpace locNameSpace;
    if (locError || !VelmCompiler::Compile(locNameSpace, k.myFixture, nullptr, nullptr) ||
        !VelmToZek::GetInstance().Priv_ConvertVelmToZek(locNameSpace, locZek.c_str()))
      return "page " + aName + " does not compile (" + locVelm + ")";
    // Looking the GUI up by the page's name also checks that the document really declares a GUI of
    // that name, which a successful load alone does not show.
    if (!myManager->LoadScript(locZek.c_str(), false) || !myManager->GetGui(int(KC_Adler32Hash(k.myName))))
      return "page " + aName + " does not load";
    Page locPage;
    locPage.myKind = &k;
    // The widget names, in the document's order, for the dumps.
    std::ifstream locFile(locVelm);
    std::string locLine;
    while (std::getline(locFile, locLine))
    {
      // Only a line indented by exactly four tabs and beginning with "SYP_" counts as a widget of
      // the page. What follows the first space is its name, so a line with "SYP_Button" and "myOk"
      // adds "myOk". Widgets at another depth are not printed.
      if (locLine.rfind("\t\t\t\tSYP_", 0) != 0)
        continue;
      const size_t locSpace = locLine.find(' ');
      if (locSpace != std::string::npos)
        locPage.myWidgetNames.push_back(locLine.substr(locSpace + 1));
    }
    // Made after the GUI is in the manager. If it is null the page is not added to the list, so
    // later commands treat it as not loaded.
    locPage.myHandler.reset(k.myMake(*this));
    if (!locPage.myHandler)
      return "page " + aName + " has no handler";
    myPages.push_back(std::move(locPage));
    return "page " + aName + " ok";
  }
  return "page " + aName + " unknown";
}

// Gives one widget as an array of status, text, prefab and alpha, with a fifth value for a
// progress bar or check box. A checked box could read [1,"Ready","Red",1.000,true]. The text is
// found by trying the widget types in turn, and a type not tried here has an empty text.
std::string ZAVP_HudProbeState::WidgetState(KG_Widget* aWidget) const
{
  std::string locText;
  // A label's rows, joined by '|' where its text wraps.
  if (auto* l = dynamic_cast<KG_TextLabel*>(aWidget))
    for (int i = 0; i < l->GetNumRows(); ++i)
      locText += (i ? "|" : "") + Narrow(l->GetRowText(i));
  else if (auto* b = dynamic_cast<KG_Button*>(aWidget))
    locText = Narrow(b->GetText());
  // A text list's rows joined by '|', an input's text.
  else if (auto* t = dynamic_cast<KG_TextList*>(aWidget))
  {
    // Reused for each row. The dates in a row are masked, so that a list of saves prints the same
    // on any day.
    KC_Str<KC_LocChar> locRow;
    for (int i = 0; i < t->GetNumRows(); ++i)
      locText += (i ? "|" : "") + (t->GetRowText(i, locRow) ? MaskDates(Narrow(locRow.GetString())) : std::string());
  }
  else if (auto* in = dynamic_cast<KG_TextInput*>(aWidget))
    locText = Narrow(in->GetText());
  // Stays empty when the widget has no prefab or there is no drawer. The drawer knows a prefab
  // only by the hash of its name, so the name is found by hashing each name of the skin's table.
  std::string locPrefab;
  const KG_GuiDrawer* locDrawer = KG_GuiDrawer::GetInstance();
  const int locIndex = aWidget->GetPrefab();
  if (locDrawer && locIndex >= 0 && locIndex < locDrawer->GetPrefabCount())
  {
    const uint32_t locHash = locDrawer->GetPrefab(locIndex).myNameHash;
    locPrefab = "?";
    for (const SkinPrefab& p : ourPrefabs)
      if (KC_Adler32Hash(p.myName) == locHash)
        locPrefab = p.myName;
  }
  // Rounded to three places, which also decides what counts as a change: a fade smaller than that
  // does not print the widget again.
  char locAlpha[32];
  std::snprintf(locAlpha, sizeof(locAlpha), "%.3f", double(aWidget->GetAlpha()));
  std::string s = "[" + std::to_string(aWidget->GetStatus()) + "," + JsonString(locText) + "," +
                  JsonString(locPrefab) + "," + locAlpha;
  if (auto* p = dynamic_cast<KG_ProgressBar*>(aWidget))
    s += "," + std::to_string(p->GetValue());
  else if (auto* b = dynamic_cast<KG_CheckBox*>(aWidget))
    s += b->IsChecked() ? ",true" : ",false";
  return s + "]";
}

// Prints the page's widgets as one JSON line. With anAllFlag each widget is printed, otherwise
// only those whose text form differs from the last one printed. Both ways update the remembered
// states, so frames after a "dump" show what changed since that dump.
std::string ZAVP_HudProbeState::DumpPage(Page& aPage, bool anAllFlag)
{
  KG_Gui* g = Gui(aPage);
  std::string locWidgets;
  for (const std::string& n : aPage.myWidgetNames)
  {
    // A name without a widget in the GUI is printed as null and not left out, so a widget that is
    // missing can be seen in the output.
    KG_Widget* w = g ? g->GetBaseWidget(n.c_str(), true) : nullptr;
    const std::string locState = w ? WidgetState(w) : "null";
    std::string& locLast = aPage.myLastStates[n];
    if (!anAllFlag && aPage.myDumpedFlag && locLast == locState)
      continue;
    locLast = locState;
    locWidgets += (locWidgets.empty() ? "" : ",") + JsonString(n) + ":" + locState;
  }
  aPage.myDumpedFlag = true;
  // Nothing changed, so there is no line at all. A quiet frame adds nothing to the output.
  if (locWidgets.empty())
    return "";
  char locHead[96];
  // The time is the probe's clock. Twelve frames after the start at 10 the line begins with frame
  // 12 and time 10.200.
  std::snprintf(locHead, sizeof(locHead), "{\"frame\":%d,\"time\":%.3f,\"page\":", myFrame,
                double(KI_Time::ourCurrentTime));
  return locHead + JsonString(aPage.myKind->myName) + ",\"widgets\":{" + locWidgets + "}}\n";
}

std::string ZAVP_HudProbeState::Frame()
{
  // The steps below keep the order of the game's loop: the clock first, then cursor and HUD, then
  // the GUI manager, and the printing last. Moving one changes in which frame an input takes
  // effect.
  ++myFrame;
  KI_Time::ourElapsedTime = ourFrameSeconds;
  KI_Time::ourCurrentTime += ourFrameSeconds;
  KI_Time::ourRealElapsedTime = ourFrameSeconds;
  KI_Time::ourRealCurrentTime += ourFrameSeconds;
  std::string locOut;
  // The player's cursor takes this frame's buttons before the HUD's step.
  if (myCursor)
    myCursor->Update();
  // Runs only in the input mode, and before the manager, so the pages see in this frame what the
  // pressed actions did.
  if (myInputFlag)
    myHud.Update();
  // A failed update is written into the output and the frame goes on, so the script's later lines
  // still run.
  if (myManager->Update(&myDevice) == KG_Manager::UPDATE_FAILED)
    locOut += "frame " + std::to_string(myFrame) + " update failed\n";
  if (myInputFlag)
  {
    // A page switch asked for during the update is carried out here. The actions are cleared after
    // that, as the switch still belongs to the frame in which they were pressed.
    myHud.UpdateGuiSwitch();
    ClearActions();
    for (const std::string& a : ourAsserts)
      locOut += "frame " + std::to_string(myFrame) + " assert " + a + "\n";
    ourAsserts.clear();
  }
  if (myTangibleFlag)
    locOut += TangibleTrace();
  myDevice.Still();
  // The client player's per-frame step of a save.
  if (auto* h = HandlerOf<ZAVP_SaveGameHandler>("Ingame_SavePopup"))
    h->UpdateSave();
  for (Page& p : myPages)
  {
    if (!myManager->IsGuiActive(int(KC_Adler32Hash(p.myKind->myName))))
    {
      // Forgetting that the page was printed makes its next opening print every widget, even those
      // that look as they did before it was closed.
      p.myDumpedFlag = false;
      continue;
    }
    locOut += DumpPage(p, false);
  }
  return locOut;
}

std::string ZAVP_HudProbeState::StartInput()
{
  if (myInputFlag)
    return "input already on\n";
  // Read before the kit exists, because from then on Game() is the kit's game. The mode is carried
  // over below, so "single" has the same effect before and after "input".
  const bool locSingle = myGame.IsSinglePlayer();
  // The kit's types and "gunner": a vehicle with a ballistic gun (its shots
  // reach 200), the unit that attacks in the tangible UI's modes.
  ZAVP_ClientUnitFixture::Extras locGunner;
  locGunner.myClasses = zavptest::ourBallisticShooterClasses;
  locGunner.myParasiteNames = "\tMultipleShooter\n";
  // The nesting has to match the shooter classes passed in myClasses: a MultipleShooter holding a
  // BallisticShooter holding one ammunition type. The range of 200 is also the reach used by the
  // tangible world.
  locGunner.myTypes = "\tUnitType gunner\n\t{\n\t\tmyType GROUND\n\t\tmyUnitCategory VEHICLES\n\t\tmyHealth 80\n"
                      "\t\tmyExperienceLevels\n\t\t{\n\t\t\tExperienceLevel l0\n\t\t\t{\n"
                      "\t\t\t\tmyExperienceLimit 10\n\t\t\t}\n\t\t}\n\t\tmyParasites\n\t\t{\n"
                      "\t\t\tMultipleShooter weapons\n\t\t\t{\n\t\t\t\tmyPrimaryShooter\n\t\t\t\t{\n"
                      "\t\t\t\t\tBallisticShooter gun\n\t\t\t\t\t{\n\t\t\t\t\t\tmyAmmoTypes\n\t\t\t\t\t\t{\n"
                      "\t\t\t\t\t\t\tAmmoType shell\n\t\t\t\t\t\t\t{\n\t\t\t\t\t\t\t\tmyMaxRange 200\n"
                      "\t\t\t\t\t\t\t}\n\t\t\t\t\t\t}\n\t\t\t\t\t}\n\t\t\t\t}\n\t\t\t}\n\t\t}\n\t}\n";
  myUnitKit = std::make_unique<ZAVP_ClientUnitFixture>(locGunner);
  if (!myUnitKit->IsReady())
  {
    // Dropping the half-made kit makes Game() the probe's own game again, and the two root
    // pointers are set back for the pages that read them directly.
    myUnitKit.reset();
    ZAVP_Root::ourGame = &myGame;
    ZAVP_Root::ourPlayer = &myPlayer;
    return "input: the unit kit could not be made\n";
  }
  myUnitKit->myGame.SetSinglePlayer(locSingle);
  // The kit's player plays in the match too (a fresh slot record is a
  // spectator).
  myUnitKit->myPlayer.SetSpectator(false);
  mySelection = std::make_unique<SYP_UnitSelection>();
  // Sets the flags to a known state before the HUD controller sees the options for the first time,
  // so no action appears pressed in the first frame.
  ClearActions();
  myHud.SetInputParts(myManager.get(), &myOptions, &myKeyboard, mySelection.get(), &myInputLink);
  // From here on a failed assertion becomes an output line and the script continues. The
  // destructor removes the hook.
  KC_SetAssertTestHook(&RecordAssert);
  myInputFlag = true;
  return "input on\n";
}

std::string ZAVP_HudProbeState::PageStates() const
{
  std::vector<std::string> locNames;
  for (const Page& p : myPages)
    locNames.push_back(p.myKind->myName);
  // Pages made by "blank" have no handler and no document, so they are kept by name and listed
  // after the loaded ones.
  locNames.insert(locNames.end(), myBlankPages.begin(), myBlankPages.end());
  std::string locOut;
  for (const std::string& n : locNames)
  {
    const int locId = int(KC_Adler32Hash(n.c_str()));
    const KG_Gui* g = myManager->GetGui(locId);
    locOut += "pagestate " + n + (myManager->IsGuiActive(locId) ? " open" : " closed") +
              (g && g->IsInputBlocked() ? " blocked\n" : " usable\n");
  }
  return locOut;
}

std::string ZAVP_HudProbeState::Draw(const std::string& aFile)
{
  // Pictures can be drawn only with the OpenGL device. In the other mode this answers with a
  // message and no file is written.
  if (!myGl33)
    return "draw needs the gl33 device";
  if (!myGl33->BeginDraw(true))
    return "draw: no frame";
  bool locSaved = false;
  {
    // The inner block limits the lock to the drawing, so it is released before the frame is ended.
    // The manager draws first and the drawer second, and the picture is taken while the frame is
    // still open.
    KR_RenderLock locLock;
    myGl33->Clear(nullptr, 1 | 2 | 4, 0xFF000000, 1.0f, 0);
    myManager->Render();
    KG_GuiDrawer::GetInstance()->Render();
    locSaved = myGl33->SaveScreenshot(aFile.c_str(), false, true);
  }
  myGl33->EndDraw();
  return locSaved ? "draw saved" : "draw: the picture could not be saved";
}

// Sets everything up in dependency order and stops at the first failure with the reason in
// myError. The object exists even then, and its destructor has to cope with the parts that were
// never made.
ZAVP_HudProbe::ZAVP_HudProbe(bool aGl33Flag) : myState(std::make_unique<ZAVP_HudProbeState>())
{
  ZAVP_HudProbeState& s = *myState;
  s.myGl33Flag = aGl33Flag;
  // Found from the source file's own path, and worked out before the current folder changes below.
  s.myFixtures = (std::filesystem::path(ZAV_SOURCE_FILE).parent_path() / "hud").lexically_normal().string();
  s.myOldFolder = std::filesystem::current_path();
  // From this line every relative path means the temporary folder: skin, surfaces, copied
  // documents and whatever the pages write. The old folder was saved just before, so the
  // destructor can return to it.
  std::filesystem::current_path(s.myDir.Path());
  const std::string locFont = KG_TestFontPath();
  if (locFont.empty())
  {
    myError = "DejaVu Sans Bold is not installed";
    return;
  }
  std::error_code locError;
  std::filesystem::create_directories("ui/skins", locError);
  std::filesystem::create_directories("surfaces/textures", locError);
  std::filesystem::copy_file(s.myFixtures + "/../../../../../framework/kgui/data/ui/skins/line.tga", "ui/skins/line.tga",
                             locError);
  if (locError)
  {
    myError = "ui/skins/line.tga could not be copied: " + locError.message();
    return;
  }
  // The three steps run from left to right and stop at the first failure. The white texture has 4
  // x 4 pixels, hence the 16 entries.
  if (!KR_WriteTga("surfaces/textures/white.tga", 4, 4, 32, std::vector<uint32_t>(16, 0xFFFFFFFFu)) ||
      !KC_ImageFactory::Create() || !WriteSkin(locFont))
  {
    myError = "the skin could not be written";
    return;
  }
  if (aGl33Flag)
  {
    std::string locReason;
    if (!ZavHasGl33Device(&locReason))
    {
      // The beginning of this text is tested by the program's main function, which turns "no
      // OpenGL" into exit status 77 instead of 1. Changing these words breaks that test.
      myError = "no OpenGL 3.3 device: " + locReason;
      return;
    }
    // The kind and the surface are settings for the device made next, so they are set before the
    // renderer is asked for.
    KR_RenderD3D10::SetDeviceKind("gl33");
    KR_RenderD3D10::SetDeviceSurface(GPU_SURFACE_OFFSCREEN);
    s.myGl33 = ZavGl33WindowScope::MakeRender(ourScreenWidth, ourScreenHeight);
    if (!s.myGl33)
    {
      myError = "the gl33 renderer could not be made";
      return;
    }
  }
  else
  {
    KR_RenderSettings locSettings;
    locSettings.myWidth = ourScreenWidth;
    locSettings.myHeight = ourScreenHeight;
    s.myEnvironment = std::make_unique<KR_TestEnvironment>(&locSettings);
  }
  // The clock starts at 10 and not at 0, so times in a script count from there. Both the game
  // clock and the real clock are set, and "time" changes both as well.
  KI_Time::ourCurrentTime = 10.0f;
  KI_Time::ourRealCurrentTime = 10.0;
  KI_Time::ourElapsedTime = ourFrameSeconds;
  KI_Time::ourRealElapsedTime = ourFrameSeconds;
  s.myGame.SetSinglePlayer(false);
  ZAVP_Root::ourGame = &s.myGame;
  ZAVP_Root::ourPlayer = &s.myPlayer;
  // The probe plays in the match (a fresh slot record is a spectator).
  s.myPlayer.SetSpectator(false);
  ZAVP_Root::ourUIHandler = &s.myHud;
  // The widget types are registered before the manager is made and any document is loaded, because
  // a page can use only the types its factory knows.
  s.myFactory = std::make_unique<KG_Factory>();
  s.myFactory->RegisterDefaultWidgetTypes();
  s.myFactory->RegisterWidgetType("SYP_MiniMap", new MiniMapFactory);
  // The side and game-end pages' bars.
  SYP_DominationBar::Register(*s.myFactory);
  s.myManager = std::make_unique<KG_Manager>(s.myFactory.get());
  s.myMegaMap.reset(ZAVP_MegaMap::Create(&s.myMegaMapLink, nullptr));
  // Without "input" the HUD controller has the manager and nothing else. StartInput calls this
  // again with the options, the keyboard, the selection and the link.
  s.myHud.SetInputParts(s.myManager.get(), nullptr, nullptr, nullptr, nullptr);
  s.myDevice.MoveTo(0.0f, 0.0f);
}

// ---- The tangible-UI mode ----------------------------------------------------------------------
//
// The fixture world (TangibleWorld above) answers the tangible UI's
// services and is its order world and direct-fire hooks; the player's
// cursor shows the shape the UI sets.
namespace
{
  // Lets the cursor service, which captures nothing, reach the probe. StartTangible sets it just
  // before the service is installed.
  ZAVP_HudProbeState* ourTangibleProbe = nullptr;
}

std::string ZAVP_HudProbeState::StartTangible()
{
  // The cursor reads the input mode's options, and the world works on the kit's units and
  // selection, so both have to be there already.
  if (!myInputFlag || !myUnitKit)
    return "tangible: no input mode\n";
  if (myTangibleFlag)
    return "tangible already on\n";
  std::vector<uint32_t> locPixels(16, 0xFFFFFFFFu);
  if (!KR_WriteTga(myDir.File("cursor_standard.tga"), 4, 4, 32, locPixels))
    return "tangible: the cursor image could not be written\n";
  // The cursor list and data name their files by full path (@DIR@ in the
  // fixtures: the working folder).
  auto locCompile = [&](const char* aFixture, const char* aZek) -> Zek* {
    std::ifstream locIn(myFixtures + "/" + aFixture, std::ios::binary);
    std::string locText((std::istreambuf_iterator<char>(locIn)), std::istreambuf_iterator<char>());
    // Replaces every mark, looking again from the start of the text after each one. The files
    // named in the result then have full paths and do not depend on the current folder.
    for (size_t locAt = locText.find("@DIR@"); locAt != std::string::npos; locAt = locText.find("@DIR@"))
      locText.replace(locAt, 5, myDir.Path());
    // Compiled in the working folder as CompileDocument does, the result in
    // the probe's folder.
    std::ofstream(aFixture, std::ios::binary) << locText;
    std::error_code locError;
    std::filesystem::copy_file(myFixtures + "/cursor.velmtype", "cursor.velmtype",
                               std::filesystem::copy_options::overwrite_existing, locError);
    VelmNameSpace locNameSpace;
    if (locError || !VelmCompiler::Compile(locNameSpace, aFixture, nullptr, nullptr) ||
        !VelmToZek::GetInstance().Priv_ConvertVelmToZek(locNameSpace, myDir.File(aZek).c_str()))
      return nullptr;
    return Zek::Create(myDir.File(aZek).c_str(), false);
  };
  // Compiled first and only checked: the document itself is dropped at the end of the function,
  // but the file it was written to stays in the folder. If it fails, the cursor data is not tried.
  std::unique_ptr<Zek> locList(locCompile("cursors.velm", "cursors.zek"));
  if (locList)
    myCursorData.reset(locCompile("cursor.velm", "cursor.zek"));
  if (!myCursorData)
    return "tangible: the cursor data could not be compiled\n";
  myCursor.reset(SYP_Cursor::Create(&myOptions, myCursorData->GetMember("myCursorData", 0)));
  if (!myCursor)
    return "tangible: the cursor could not be made\n";
  // The middle of the screen, which lies over the top of the hill at (768, 768).
  myCursor->SetPosition(0.5f, 0.5f);

  // The world: its two buildings and the bridge layers' data (bridges of 20
  // on ground of at most 0.3 radians).
  myWorld = std::make_unique<TangibleWorld>();
  myWorld->myKit = myUnitKit.get();
  myWorld->mySelection = mySelection.get();
  myWorld->myBuildings =
    std::make_unique<SYP_BuildingContainer>(&myUnitKit->myBuildingRelations, nullptr, nullptr);
  // The houses stand on the ground at their centres, whatever its height there. One that cannot be
  // made ends the command and names its id.
  for (const TangibleWorld::House& h : TangibleWorld::ourHouses)
  {
    SYP_BuildingContainer::CreationRecord r{&myWorld->myHouseType, h.myId, "house",
                                            KC_Vector3f(h.myX, TangibleWorld::Ground(h.myX, h.myZ), h.myZ),
                                            KC_Vector3f(0.0f, 0.0f, 0.0f), 1.0f};
    if (!myWorld->myBuildings->CreateBuilding2(r))
      return "tangible: building " + std::to_string(h.myId) + " could not be made\n";
  }
  std::ofstream(myDir.File("bridge.velmtype"))
    << "CLASS BridgeLayer\n{\n\tDECIMAL myMaxAngle 0\n\tDECIMAL myBridgeLength 0\n\tDECIMAL myDelay 0\n"
       "\tTEXT mySound\n\tTEXT myBridgeGetYObject\n\tTEXT myGhostBridge\n\tTEXT myBridgePath\n}\n"
       "CLASS PathRecord\n{\n\tNUMBER myValue 0\n}\n";
  // Compiled first, because the path of its result is written into the text of the next document
  // as the layer's bridge path.
  const std::string locPath = sycotest::CompileText(myDir.Path(), "bridgepath",
                                                    "INCLUDE " + myDir.File("bridge.velmtype") + "\nPathRecord path\n{\n}\n");
  const std::string locBridges = sycotest::CompileText(
    myDir.Path(), "bridges",
    "INCLUDE " + myDir.File("bridge.velmtype") +
      "\nBridgeLayer layer\n{\n\tmyDelay 8\n\tmyBridgeLength 20\n\tmyMaxAngle 0.3\n\tmyBridgePath " + locPath +
      "\n}\n");
  myWorld->myBridgeData.reset(locBridges.empty() ? nullptr : Zek::Create(locBridges.c_str(), false));
  if (!myWorld->myBridgeData)
    return "tangible: the bridge data could not be compiled\n";
  // Fills the service table from an empty one. The cursor service and the zone services are set
  // below it, since setting them earlier would lose the first of them.
  myWorld->Install();

  ourTangibleProbe = this;
  // The shape the tangible UI asks for is traced and shown by the cursor.
  SYP_TangibleUI::ourServices.mySetCursor = [](int aShape, bool aTinted, int aFrame) {
    if (!ourTangibleProbe)
      return;
    ourTangibleProbe->myTracedShape = aShape;
    ourTangibleProbe->myTracedTint = aTinted;
    if (ourTangibleProbe->myCursor)
      ourTangibleProbe->myCursor->SetCursor(aShape, aTinted, aFrame);
  };
  // On failure the services, the cursor and the world are taken back and myTangibleFlag stays
  // false, so commands that need the tangible UI go on refusing.
  if (!myHud.MakeTangibleUI(myCursorData->GetMember("myTangibleUI", 0)))
  {
    SYP_TangibleUI::ourServices = SYP_TangibleUI::Services();
    myCursor.reset();
    myWorld.reset();
    return "tangible: the tangible UI could not be made\n";
  }
  SYP_TangibleUI* locUI = myHud.GetTangibleUI();
  // The game's line styles: the playable-area border fades in and out over 0.1 s.
  locUI->ReadData(myCursorData->GetMember("myZavData", 0));
  // The same object answers as order world and as direct-fire hooks. The UI keeps its address, so
  // the destructor removes the UI before it frees the world.
  locUI->SetOrderWorld(myWorld.get());
  locUI->SetDirectFireHooks(myWorld.get());
  locUI->SetBridgeLayerSource(&TangibleWorld::FindBridgeLayer);
  // The placing modes work through the player's own zone services, the
  // local side's deployment zone being x and z 100 to 500.
  if (!ZAVP_Root::ourMission)
  {
    // An installed mission is left alone, and the flag remembers that this one was put there, so
    // only then does the destructor remove it.
    ZAVP_Root::ourMission = &myUnitKit->myMission;
    myTangibleMissionFlag = true;
  }
  SYP_TangibleUI::ourZoneServices = SYP_TangibleUI::ZoneServices();
  SYP_TangibleUI::ourZoneServices.myIsInDeploymentZone = [](const float (&aPoint)[3]) {
    return aPoint[0] >= 100.0f && aPoint[0] <= 500.0f && aPoint[2] >= 100.0f && aPoint[2] <= 500.0f;
  };
  SYP_PlayerTangibleUI::FillZoneServices();
  myTangibleFlag = true;
  // Calls made before this moment are not part of the trace. The first frame prints only what the
  // tangible UI causes from here on.
  myTracedCalls = Game().Calls().size();
  return "tangible on\n";
}

// One frame of the tangible UI: the HUD's render pass draws it, then its
// shape, what the world traced (ground lines and circles, fades, hovers,
// tooltips), a bridge layer's new spot and the game's new calls.
std::string ZAVP_HudProbeState::TangibleTrace()
{
  // Drawing comes first because it is what makes the UI ask for lines, circles and tooltips. The
  // world notes them during this call, and they are printed below.
  if (SYP_TangibleUI* locUI = myHud.GetTangibleUI())
    locUI->Draw();
  const std::string locFrame = "tui " + std::to_string(myFrame) + " ";
  // Printed in every frame, even when nothing else happened, for example "tui 5 mode 0 cursor
  // none". The colour word is added only when a shape was set.
  std::string locOut = locFrame + "mode " + std::to_string(myHud.GetOrderMode()) + " cursor " +
                       (myTracedShape < 0 ? std::string("none") : SYP_Cursor::GetShapeName(myTracedShape)) +
                       (myTracedShape < 0 ? "" : myTracedTint ? " coloured" : " plain") + "\n";
  myTracedShape = -1;
  for (const std::string& l : myWorld->myLines)
    locOut += locFrame + l + "\n";
  myWorld->myLines.clear();
  if (myWorld->myPassableTests > 0)
    locOut += locFrame + "bridge ends tested " + std::to_string(myWorld->myPassableTests) + "\n";
  // Reset even when nothing was printed, so the number always belongs to one frame.
  myWorld->myPassableTests = 0;
  for (SYP_BridgeLayer* l : myBridgeLayers)
  {
    const std::string locSpot = TangibleWorld::Point(l->GetGhostStart().x, l->GetGhostStart().y,
                                                     l->GetGhostStart().z) +
                                " to " +
                                TangibleWorld::Point(l->GetGhostEnd().x, l->GetGhostEnd().y, l->GetGhostEnd().z);
    // The first look at a layer creates an empty entry, so its first real spot counts as new.
    // After that the spot is printed only when its text changes.
    std::string& locLast = myBridgeSpots[l];
    // Six zeros mean that the layer shows no spot. That is remembered but not printed, so a spot
    // that disappears and comes back is reported again.
    if (locSpot != locLast && locSpot != "0.0 0.0 0.0 to 0.0 0.0 0.0")
      locOut += locFrame + "bridge spot " + locSpot + "\n";
    locLast = locSpot;
  }
  const std::vector<std::string>& locCalls = Game().Calls();
  for (size_t i = myTracedCalls; i < locCalls.size(); ++i)
    locOut += locFrame + "call " + locCalls[i] + "\n";
  myTracedCalls = locCalls.size();
  return locOut;
}

ZAVP_HudProbe::~ZAVP_HudProbe() = default;

// Carries out one line and returns its answer. A command that only sets something answers with an
// empty string, and mistakes are answered with text and not thrown. The branches are tried in
// order, so where two accept the same word the earlier one gets it.
std::string ZAVP_HudProbe::Run(const std::string& aLine)
{
  ZAVP_HudProbeState& s = *myState;
  std::istringstream locIn(aLine);
  std::string c;
  locIn >> c;
  // Any word other than "true", a missing one included, counts as false.
  auto locBool = [](const std::string& v) { return v == "true" ? true : false; };
  // Gives null if the page is not loaded, its GUI is gone, or it has no widget of that name.
  // Callers need a single test for all three.
  auto locWidget = [&](const std::string& aPage, const std::string& aName) -> KG_Widget* {
    ZAVP_HudProbeState::Page* p = s.FindPage(aPage);
    KG_Gui* g = p ? s.Gui(*p) : nullptr;
    return g ? g->GetBaseWidget(aName.c_str(), true) : nullptr;
  };
  if (c == "page")
  {
    std::string n;
    locIn >> n;
    return s.LoadPage(n) + "\n";
  }
  if (c == "open" || c == "close")
  {
    std::string n;
    locIn >> n;
    // Works on the name's hash and not on the list of loaded pages, so pages made by "blank" can
    // be opened and closed too.
    const int locId = int(KC_Adler32Hash(n.c_str()));
    const bool locOk = c == "open" ? s.myManager->ActivateGui(locId, KG_NOTAGUI) : s.myManager->DeactivateGui(locId);
    return c + " " + n + (locOk ? " true\n" : " false\n");
  }
  if (c == "time")
  {
    float t = 0.0f;
    locIn >> t;
    // Sets the clock outright, forwards or backwards, without running a frame. Pages notice it
    // with the next one.
    KI_Time::ourCurrentTime = t;
    KI_Time::ourRealCurrentTime = t;
    return "";
  }
  if (c == "frames")
  {
    int n = 0;
    locIn >> n;
    std::string locOut;
    // Each frame prints its own changes, so a fade over several frames can be followed step by
    // step. A count of 0 or less prints nothing.
    for (int i = 0; i < n; ++i)
      locOut += s.Frame();
    return locOut;
  }
  if (c == "dump")
  {
    std::string n;
    locIn >> n;
    ZAVP_HudProbeState::Page* p = s.FindPage(n);
    // Prints the page even while it is closed, and whether or not anything changed.
    return p ? s.DumpPage(*p, true) : "dump " + n + " unknown\n";
  }
  if (c == "mouse")
  {
    float x = 0.0f, y = 0.0f;
    locIn >> x >> y;
    s.myDevice.MoveTo(x / float(ourScreenWidth), y / float(ourScreenHeight));
    return "";
  }
  if (c == "click")
  {
    std::string p, n;
    locIn >> p >> n;
    KG_Widget* w = locWidget(p, n);
    if (!w)
      return "click " + p + " " + n + " no widget\n";
    // The middle of the widget, so a click still lands when the layout moves. It takes two frames,
    // one with the button down and one after it was let go, and the answer holds what both
    // printed.
    s.myDevice.MoveTo(w->GetX() + 0.5f * w->GetWidth(), w->GetY() + 0.5f * w->GetHeight());
    s.myDevice.Press(0);
    std::string locOut = s.Frame();
    s.myDevice.Release(0);
    return locOut + s.Frame();
  }
  if (c == "single")
  {
    std::string v;
    locIn >> v;
    s.Game().SetSinglePlayer(locBool(v));
    return "";
  }
  if (c == "ap")
  {
    unsigned a = 0;
    int u = 0, p = 0;
    locIn >> a >> u >> p;
    // Set with no reduction level, so that the current points stay as given.
    s.myPlayer.SetAPReductionLevel(0, false);
    // The tactical-aid points are passed back unchanged, since the function sets all three values
    // at once. The reduction level is applied after the points are in.
    s.myPlayer.SetAP(a, u, s.myPlayer.GetTAPoints());
    s.myPlayer.SetAPReductionLevel(p, false);
    return "";
  }
  if (c == "honors")
  {
    float h = 0.0f;
    locIn >> h;
    // Kept so that it can be set again below. It is put to 0 in between, because the points read
    // back and written here should not be reduced a second time.
    const int locLevel = s.myPlayer.GetAPReductionLevel();
    s.myPlayer.SetAPReductionLevel(0, false);
    s.myPlayer.SetAP(s.myPlayer.GetCurrentAP(), s.myPlayer.GetAPInUse(), h);
    s.myPlayer.SetAPReductionLevel(locLevel, false);
    // The page, when loaded, is told directly as well. Without it only the player's record
    // changes.
    if (auto* t = s.HandlerOf<ZAVP_TacticalAidHandler>("TacticalAids"))
      t->SetHonors(h);
    return "";
  }
  if (c == "core" || c == "dropship" || c == "picture")
  {
    SYP_CombatGuiHandler* h = s.HandlerOf<SYP_CombatGuiHandler>("Combat");
    if (!h)
      return c + ": no combat page\n";
    if (c == "core")
    {
      int a = 0, b = 0;
      locIn >> a >> b;
      h->SetCoreSystemState(a, b);
    }
    else if (c == "dropship")
    {
      float d = 0.0f, e = 0.0f;
      locIn >> d >> e;
      h->StartDropShipTimer(d, e);
    }
    else
    {
      std::string v;
      locIn >> v;
      h->ShowEEPicture(locBool(v));
    }
    return "";
  }
  if (c == "orders" || c == "recharge")
  {
    SYP_OrderPaletteHandler* h = s.HandlerOf<SYP_OrderPaletteHandler>("OrderPalette");
    if (!h)
      return c + ": no order palette\n";
    if (c == "orders")
    {
      SYP_OrderPaletteHandler::SquadOrders o;
      // Stays as it is when the line ends before this word, so an "orders" line with just the
      // order bits means that no order is active.
      int m = SYP_OrderPaletteHandler::ORDER_NONE;
      std::string u;
      locIn >> o.myOrders >> m >> u;
      o.myCanUnload = u == "unload";
      h->RefreshOrderButtons(&o, 1, m);
    }
    else
    {
      std::string k;
      float r = 0.0f, t = 0.0f;
      locIn >> k >> r >> t;
      h->ShowRecharge(k == "offensive", r, t);
    }
    return "";
  }
  if (c == "aid" || c == "aidcategory" || c == "aidpress")
  {
    ZAVP_TacticalAidHandler* h = s.HandlerOf<ZAVP_TacticalAidHandler>("TacticalAids");
    if (!h)
      return c + ": no tactical aids\n";
    if (c == "aid")
    {
      uint32_t locId = 0;
      int locCategory = 0;
      float c0 = 0, c1 = 0, c2 = 0, r = 0;
      locIn >> locId >> locCategory >> c0 >> c1 >> c2 >> r;
      // The handler is given the address, so the object is owned by the probe and freed only after
      // the pages. Holding it by pointer keeps that address valid when more aids are added.
      s.myWeapons.push_back(std::make_unique<SYCO_SupportThing>(locId));
      SYCO_SupportThing* w = s.myWeapons.back().get();
      w->myCosts[0] = c0;
      w->myCosts[1] = c1;
      w->myCosts[2] = c2;
      w->myRechargeTime = r;
      return std::string("aid ") + std::to_string(locId) + (h->AddItem(w, locCategory) ? " true\n" : " false\n");
    }
    if (c == "aidcategory")
    {
      int n = 0;
      locIn >> n;
      h->SetCategory(n);
      return "";
    }
    int locSlot = 0;
    std::string a;
    locIn >> locSlot >> a;
    // The second word may be left out and then means an ordinary press. The answer is what the
    // handler says about it.
    return std::string("aidpress ") + (h->PressItem(locSlot, a == "alternate") ? "true\n" : "false\n");
  }
  if (c == "timer" || c == "cleartimer")
  {
    SYP_ObjectiveTimerHandler* h = s.HandlerOf<SYP_ObjectiveTimerHandler>("Singleplayer_Timer");
    if (!h)
      return c + ": no timer page\n";
    int i = 0;
    locIn >> i;
    if (c == "cleartimer")
    {
      h->ClearTimer(i);
      return "";
    }
    float t = 0.0f;
    std::string locHeader;
    locIn >> t;
    // The header is the rest of the line, so it may contain spaces. The blanks before it are
    // skipped.
    std::getline(locIn >> std::ws, locHeader);
    const std::u16string w = Wide(locHeader);
    return std::string("timer ") + (h->SetTimer(i, w.c_str(), t) ? "true\n" : "false\n");
  }
  if (c == "hudmegamap")
  {
    std::string v;
    locIn >> v;
    // Changes only what the HUD controller believes about the large map. The "megamap" command
    // below switches the map itself, and the two can be set apart on purpose.
    s.myHud.SetMegaMapOpen(locBool(v), false);
    return "";
  }
  if (c == "megamap")
  {
    std::string v;
    locIn >> v;
    if (!s.myMegaMap)
      return "megamap: none\n";
    return std::string("megamap ") + (s.myMegaMap->SetEnabled(locBool(v), 0.0f, true) ? "true\n" : "false\n");
  }
  if (c == "helpbox")
  {
    ZAVP_HelpBoxHandler* h = s.HandlerOf<ZAVP_HelpBoxHandler>("HelpBox");
    if (!h)
      return "helpbox: no help box\n";
    std::string locIcon, locMessage;
    locIn >> locIcon;
    std::getline(locIn >> std::ws, locMessage);
    // The word "hide" takes the place of the icon. An icon of "-" shows the message with no icon.
    if (locIcon == "hide")
      h->Hide();
    else
      h->Show(locIcon == "-" ? "" : locIcon.c_str(), Wide(locMessage).c_str());
    return "";
  }
  // Match-start countdown and benchmark results
  if (c == "countdown")
  {
    auto* h = s.HandlerOf<ZAVP_MatchMode_StartingScreenHandler>("MatchMode_Timer");
    if (!h)
      return "countdown: no starting screen\n";
    float d = 0.0f, e = 0.0f;
    locIn >> d >> e;
    h->SetStartDelay(d);
    h->StartCountdown(e);
    return "";
  }
  if (c == "slot")
  {
    // slot <index> <team> <status> <name>: a player in that mission slot.
    int i = -1, t = 0, st = 0;
    std::string n;
    locIn >> i >> t >> st >> n;
    // Tested before either table is touched, so a wrong number changes nothing and is named in the
    // answer.
    if (i < 0 || i >= ZAVP_MatchScreenLink::NUM_SLOTS)
      return "slot: no slot " + std::to_string(i) + "\n";
    // The name is stored first, because the slot takes its text from the stored string further
    // down.
    ourMatchLink.myNames[i] = Wide(n);
    ZAVP_MatchScreenLink::Slot& p = ourMatchLink.mySlots[i];
    p.myInUse = true;
    p.myTeam = t;
    p.myStatus = st;
    p.myName = ourMatchLink.myNames[i].c_str();
    // [role] [spectator]
    std::string locRole, locSpectator;
    // Both words may be missing. atoi turns an empty role into 0, and only the exact word
    // "spectator" sets the flag, so filling a slot again also resets them.
    locIn >> locRole >> locSpectator;
    p.myRole = std::atoi(locRole.c_str());
    p.mySpectatorFlag = locSpectator == "spectator";
    return "";
  }
  if (c == "assault")
  {
    // assault <state> <local side> <round-one time>: the round-one time,
    // when above 0, is also round one's completion.
    locIn >> ourAssaultState >> ourAssaultSide >> ourRoundOneTime;
    // Emptied on each "assault", so a time of 0 or below leaves round one unfinished, with no
    // entry.
    ourRoundOne.RemoveAll();
    if (ourRoundOneTime > 0.0f)
      ourRoundOne.Add(ourRoundOneTime);
    return "";
  }
  if (c == "roundstart")
  {
    auto* h = s.HandlerOf<ZAVP_AssaultRoundStartHandler>("MatchMode_AssaultRound1");
    if (!h)
      return "roundstart: no banner page\n";
    h->Show();
    return "";
  }
  // The side, role, colour, ready, menu, end, replay, assault and
  // mission-end pages.
  if (c == "settings")
  {
    // settings <key> <value>: the match's game settings.
    std::string k, v;
    locIn >> k;
    // The rest of the line, so that the message of the day may have spaces. For the other keys it
    // is a single number or truth word.
    std::getline(locIn >> std::ws, v);
    ZAVP_MatchScreenLink::Settings& g = ourMatchLink.mySettings;
    // Both readings are made before the key is known. The one that does not fit the key is simply
    // not used.
    const bool b = locBool(v);
    const int n = std::atoi(v.c_str());
    if (k == "limit")
      g.myPlayerLimit = n;
    else if (k == "balance")
      g.myTeamSizeBalanceFlag = b;
    else if (k == "difference")
      g.myAllowedDifference = n;
    else if (k == "spectators")
      g.mySpectatorsAllowedFlag = b;
    else if (k == "closed1")
      g.mySpectateTeam1ClosedFlag = b;
    else if (k == "closed2")
      g.mySpectateTeam2ClosedFlag = b;
    else if (k == "closedall")
      g.mySpectateAllClosedFlag = b;
    else if (k == "teamsclosed")
      g.myTeamsClosedFlag = b;
    else if (k == "fpm")
      g.myFPMModeFlag = b;
    else if (k == "freerole")
      g.myFreeRoleFlag = b;
    else if (k == "perrole")
      g.myPlayersPerRole = n;
    else if (k == "motd")
      g.myMessageOfTheDay = Wide(v).c_str();
    else
      return "settings: unknown " + k + "\n";
    return "";
  }
  if (c == "option")
  {
    std::string n;
    locIn >> n;
    if (n == "clear")
      ourMatchLink.myOptions.clear();
    else
      ourMatchLink.myOptions.insert(n);
    return "";
  }
  if (c == "clearcalls")
  {
    // Removes what the probe's own game has recorded so far. The kit's game, used once "input" is
    // on, is not touched.
    s.myGame.ClearCalls();
    return "";
  }
  if (c == "answers")
  {
    // answers <operation> true|false ...: the game's next answers to it.
    std::string o, v;
    locIn >> o;
    std::vector<bool> a;
    // Takes as many answers as the line has. They are handed to the recording game in that order.
    while (locIn >> v)
      a.push_back(locBool(v));
    s.myGame.Script(o, a);
    return "";
  }
  if (c == "random")
  {
    locIn >> ourMatchLink.myRandom;
    return "";
  }
  if (c == "role")
  {
    // role <id> <name> <prefab> [sp|fpm]
    uint32_t locId = 0;
    std::string n, p, k;
    locIn >> locId >> n >> p >> k;
    // The second argument is the number of roles so far, which is the place this one will have in
    // the list.
    auto r = std::make_unique<ZAVO_RoleManager::PlayerRole>(locId, int(ourMatchLink.myRoles.size()));
    const std::u16string w = Wide(n);
    size_t i = 0;
    // Copies no more than fits and leaves room for the closing zero, so a long name is cut short
    // and the array is never overrun.
    for (; i < w.size() && i < sizeof(r->myName) / sizeof(r->myName[0]) - 1; ++i)
      r->myName[i] = w[i];
    r->myName[i] = 0;
    r->myUISelectRoleIcon = p.c_str();
    r->myDescription = Wide("Leads the " + n).c_str();
    r->myIsSinglePlayerRole = k == "sp";
    r->myIsFPMRole = k == "fpm";
    ourMatchLink.myRoles.push_back(std::move(r));
    return "";
  }
  if (c == "localteam")
  {
    int t = 0;
    locIn >> t;
    s.myHud.SetLocalTeam(t);
    return "";
  }
  if (c == "matchmodedz")
  {
    std::string v;
    locIn >> v;
    s.myHud.SetMatchModeDropZone(locBool(v));
    return "";
  }
  if (c == "uiflags")
  {
    const SYP_UIHandler& h = s.myHud;
    auto b = [](bool f) { return f ? std::string("true") : std::string("false"); };
    return "ui team " + std::to_string(h.GetLocalTeam()) + " joined " + b(h.HasJoinedTeam()) + " chosen " +
           b(h.IsTeamChosen()) + " menuclosed " + b(h.IsMenuClosedThisFrame()) + " popup " + b(h.IsPopupOpen()) +
           " resume " + b(h.IsResumeRequested()) + " matchmodedz " + b(h.IsMatchModeDropZone()) + " switch " +
           std::to_string(h.GetGuiSwitch()) + "\n";
  }
  if (c == "matchlog" || c == "menulog")
  {
    // One branch for the two logs. Printing empties the list, so asking twice gives "none" the
    // second time, and each line begins with the command's own name.
    std::vector<std::string>& l = c == "matchlog" ? ourMatchLink.myLog : ourMenuLink.myLog;
    std::string locOut;
    for (const std::string& e : l)
      locOut += c + " " + e + "\n";
    l.clear();
    return locOut.empty() ? c + " none\n" : locOut;
  }
  if (c == "colourslot")
  {
    auto* h = s.HandlerOf<ZAVP_CustomColorHandler>("CustomColorPicker");
    if (!h)
      return "colourslot: no colour page\n";
    int n = -1;
    locIn >> n;
    h->SetPlayerSlot(n);
    return "";
  }
  if (c == "colourof")
  {
    int n = -1, k = 0;
    locIn >> n >> k;
    if (n < 0 || n >= ZAVP_MatchScreenLink::NUM_SLOTS)
      return "colourof: no slot\n";
    // Sets the number directly without a log entry, unlike a choice made on the page, which goes
    // through SetCustomColor.
    ourMatchLink.myColours[n] = k;
    return "";
  }
  if (c == "menu")
  {
    // menu <key> <value>: what the pause menu pages are told of the match.
    std::string k, v;
    locIn >> k >> v;
    const int n = std::atoi(v.c_str());
    if (k == "replay")
      ourMenuLink.myReplay = locBool(v);
    else if (k == "state")
      ourMenuLink.myState = n;
    else if (k == "tutorial")
      ourMenuLink.myTutorial = locBool(v);
    else if (k == "slot")
      ourMenuLink.mySlot = n;
    else if (k == "hosted")
      ourMenuLink.myHosted = locBool(v);
    else if (k == "botmode")
      ourMenuLink.myBotMode = n;
    else if (k == "answer")
      ourMenuLink.myAnswer = n;
    else
      return "menu: unknown " + k + "\n";
    return "";
  }
  if (c == "endmatch")
  {
    // endmatch <winner> <kind> <seconds> <balance> [leaves] [novote]
    std::string a, b;
    locIn >> ourEndMatch.myWinner >> ourEndMatch.myKind >> ourEndMatch.myTime >> ourEndMatch.myBalance >> a >> b;
    // The two words may come in either order, and either may be missing.
    ourEndMatch.myLeaves = a == "leaves" || b == "leaves";
    ourEndMatch.myCanVote = a != "novote" && b != "novote";
    return "";
  }
  if (c == "player")
  {
    // player <slot> <team> <name> [spectator]: the mission's record.
    int i = -1, t = 0;
    std::string n, f;
    locIn >> i >> t >> n >> f;
    // The range is tested on the int before it is narrowed to 8 bits. Otherwise 256 would become
    // slot 0 and pass.
    SYCO_PlayerInfo* p = i >= 0 && i < 16 ? s.myMission.GetPlayerInfo(uint8_t(i)) : nullptr;
    if (!p)
      return "player: no slot " + std::to_string(i) + "\n";
    const std::u16string w = Wide(n);
    p->Set(t, w.c_str(), "", SYCO_PlayerInfo::PLAYER_HUMAN, 0, 0, 0, 0);
    p->mySecondFlag = 1;
    p->SetSpectator(f == "spectator");
    return "";
  }
  if (c == "playerrole")
  {
    int i = -1, r = 0;
    locIn >> i >> r;
    SYCO_PlayerInfo* p = i >= 0 && i < 16 ? s.myMission.GetPlayerInfo(uint8_t(i)) : nullptr;
    if (!p)
      return "playerrole: no slot\n";
    p->SetRole(r);
    return "";
  }
  if (c == "score")
  {
    // score <slot> <role id> <twelve scores>
    auto* h = s.HandlerOf<SYP_GameEndGuiHandler>("GameEnd");
    if (!h)
      return "score: no game-end page\n";
    int locSlot = 0, locRole = 0, v[SYP_GameEndGuiHandler::NUM_SCORES] = {};
    // The slot and the role come first, then as many numbers as the page has scores. Missing ones
    // stay 0.
    locIn >> locSlot >> locRole;
    for (int& x : v)
      locIn >> x;
    h->SetScoreAtGameEnd(locSlot, locRole, v);
    return "";
  }
  if (c == "endvoices")
    return "endvoices opened " + std::to_string(ourEndMatch.myVoices) + " left " +
           std::to_string(s.myGame.CallsOf("LeaveGame ").size()) + "\n";
  if (c == "replays")
  {
    std::vector<std::string> locNames;
    std::error_code locError;
    // The error code keeps a missing folder from throwing, and the list is then empty. The names
    // are sorted below because a folder's order is not defined.
    for (const auto& e : std::filesystem::directory_iterator(ourReplayFolder, locError))
      locNames.push_back(e.path().filename().string());
    std::sort(locNames.begin(), locNames.end());
    std::string locOut = "replays";
    for (const std::string& n : locNames)
      locOut += " " + n;
    return locOut + (locNames.empty() ? " none\n" : "\n");
  }
  if (c == "playback")
  {
    std::string n;
    locIn >> n;
    // The path is put together without looking for the file, so a script can also name a replay
    // that is not there.
    ourPlayback = ourReplayFolder + "/" + n;
    return "";
  }
  if (c == "replaytext")
  {
    // replaytext <text>: the save page's name box ("-" empties it).
    ZAVP_HudProbeState::Page* p = s.FindPage("SaveReplay");
    KG_Gui* g = p ? s.Gui(*p) : nullptr;
    auto* t = g ? dynamic_cast<KG_TextInput*>(g->GetBaseWidget("myTextInput_ReplayName", true)) : nullptr;
    if (!t)
      return "replaytext: no name box\n";
    std::string v;
    std::getline(locIn >> std::ws, v);
    t->SetText(Wide(v == "-" ? "" : v).c_str());
    return "";
  }
  if (c == "roundtimes")
  {
    // roundtimes <1|2> <completion> <capture of point 1> ...
    int r = 0;
    locIn >> r;
    // Any number other than 2 means round one. The list is emptied first, so a line with just the
    // round clears it.
    KC_GrowingArray<float>& l = r == 2 ? ourRoundTwo : ourRoundOne;
    l.RemoveAll();
    float t = 0.0f;
    while (locIn >> t)
      l.Add(t);
    return "";
  }
  if (c == "tobeat")
  {
    locIn >> ourTimeToBeat;
    return "";
  }
  if (c == "strategic")
  {
    std::string v;
    locIn >> v;
    ourMegaMapShown = locBool(v);
    return "";
  }
  if (c == "nextround")
  {
    auto* h = s.HandlerOf<ZAVP_AssaultSummaryHandler>("Summary");
    if (!h)
      return "nextround: no summary\n";
    h->StartNextRoundTimer();
    return "";
  }
  if (c == "waittime")
  {
    auto* h = s.HandlerOf<ZAVP_AssaultWaitHandler>("MatchMode_AssaultWait");
    if (!h)
      return "waittime: no wait page\n";
    std::string v;
    locIn >> v;
    // The word "unknown" asks for the page's state without a time. Anything else is read as a
    // number of seconds.
    if (v == "unknown")
      h->SetUnknownTime();
    else
      h->SetNextRoundTime(std::stof(v));
    return "";
  }
  if (c == "savefile" || c == "saves")
  {
    if (!ourSaves)
      return c + ": no save games\n";
    if (c == "savefile")
    {
      std::string n;
      std::getline(locIn >> std::ws, n);
      return "savefile " + n + (ourSaves->Save(Wide(n).c_str(), nullptr, 1, nullptr, nullptr, nullptr) ? " true\n" : " false\n");
    }
    std::vector<std::string> locNames;
    for (int i = 0; i < ourSaves->GetNumSaves(); ++i)
      locNames.push_back(Narrow(ourSaves->GetSave(i)->mySaveName.GetString()));
    // Sorted by name, since the order the manager keeps them in is not what this command is meant
    // to show.
    std::sort(locNames.begin(), locNames.end());
    std::string locOut = "saves";
    for (const std::string& n : locNames)
      locOut += " " + n;
    return locOut + (locNames.empty() ? " none\n" : "\n");
  }
  if (c == "pick")
  {
    // pick <page> <row>: the saved-games list's row chosen, as a click on it.
    std::string n;
    int r = -1;
    locIn >> n >> r;
    ZAVP_HudProbeState::Page* p = s.FindPage(n);
    KG_Gui* g = p ? s.Gui(*p) : nullptr;
    auto* l = g ? dynamic_cast<KG_MultiColumnTextList*>(g->GetBaseWidget("myMultiColumn_SavedGames", true)) : nullptr;
    if (!l)
      return "pick: no saved-games list\n";
    // Setting the selection is followed by an event made by hand and given to the handler, so the
    // page reacts at once and not with the next frame. The answer says whether the handler took
    // it.
    l->SetSelected(r);
    KG_Event e(s.myManager.get(), &s.myDevice);
    e.myWidgetId = l->GetId();
    e.myFlags = KG_EVENT_SELECTION_CHANGED;
    return std::string("pick ") + (p->myHandler->HandleEvent(&e) ? "true\n" : "false\n");
  }
  if (c == "savename")
  {
    ZAVP_HudProbeState::Page* p = s.FindPage("Ingame_SavePopup");
    KG_Gui* g = p ? s.Gui(*p) : nullptr;
    auto* t = g ? dynamic_cast<KG_TextInput*>(g->GetBaseWidget("myTextInput_SaveGame", true)) : nullptr;
    if (!t)
      return "savename: no name box\n";
    std::string v;
    std::getline(locIn >> std::ws, v);
    t->SetText(Wide(v).c_str());
    return "";
  }
  if (c == "spwon" || c == "splater")
  {
    std::string v;
    locIn >> v;
    (c == "spwon" ? ourSPWon : ourSPLater) = locBool(v);
    return "";
  }
  if (c == "spmedal")
  {
    // spmedal <name> earned|open: a medal of the map (the map gets an entry
    // in the profile with its first medal).
    std::string n, e;
    locIn >> n >> e;
    auto m = std::make_unique<ZAVO_Medal>();
    m->myName = Wide(n).c_str();
    m->myImage = "";
    ourSPMedals.push_back(std::move(m));
    // Added together with the medal to keep the two lists in step. The entry flag below is what
    // turns the medal hook's answer from -1 into a count.
    ourSPEarned.push_back(e == "earned");
    ourSPMedalEntry = true;
    return "";
  }
  if (c == "spobjective")
  {
    // spobjective <id> new|updated|done|failed|canceled primary|secondary <text>
    uint32_t locId = 0;
    std::string st, ty, tx;
    locIn >> locId >> st >> ty;
    std::getline(locIn >> std::ws, tx);
    // An id already known is changed in place, a new one is added. The same map is filled by
    // "objective", so both commands reach the same objectives.
    SYP_Objectives::Objective& o = s.myObjectives[locId];
    o.myId = locId;
    o.myState = st == "done"       ? SYP_Objectives::STATE_COMPLETED
                : st == "failed"   ? SYP_Objectives::STATE_FAILED
                : st == "canceled" ? SYP_Objectives::STATE_CANCELED
                : st == "updated"  ? SYP_Objectives::STATE_UPDATED
                                   : SYP_Objectives::STATE_NEW;
    o.myType = ty == "secondary" ? SYP_Objectives::TYPE_SECONDARY : SYP_Objectives::TYPE_PRIMARY;
    o.myDescription = Wide(tx).c_str();
    return "";
  }
  if (c == "splog")
  {
    std::string locOut;
    for (const std::string& e : ourSPLog)
      locOut += "splog " + e + "\n";
    ourSPLog.clear();
    return locOut.empty() ? "splog none\n" : locOut;
  }
  if (c == "difficulty")
  {
    // The report's difficulty box: its choice and items; the profile's.
    ZAVP_HudProbeState::Page* p = s.FindPage("MissionEnd_Objectives");
    KG_Gui* g = p ? s.Gui(*p) : nullptr;
    auto* b = g ? dynamic_cast<KG_ComboBox*>(g->GetBaseWidget("myDropDown_Menu", true)) : nullptr;
    if (!b)
      return "difficulty: no box\n";
    std::string v;
    // With a word the command sets something: "profile <n>" the stored difficulty, or a number the
    // box's choice. With no word it reports both, and -1 stands for no profile.
    if (locIn >> v)
    {
      if (v == "profile")
      {
        int n = 0;
        locIn >> n;
        if (ourProfile)
          ourProfile->myLastSelectedDifficulty = n;
        return "";
      }
      b->Select(std::atoi(v.c_str()));
      return "";
    }
    return "difficulty box " + std::to_string(b->GetSelectedIndex()) + " of " + std::to_string(b->GetItemCount()) +
           " profile " + std::to_string(ourProfile ? ourProfile->myLastSelectedDifficulty : -1) + "\n";
  }
  if (c == "hudflag")
    return std::string("hudflag ") + (s.myHud.GetHudDrawingFlag() ? "on\n" : "off\n");
  if (c == "spstats")
  {
    // spstats reset | time <s> | score <unit> <role> <type> <amount> | kill | lost
    //   | crit <aid> <best> | drop <aid> <level> | levelup <unit> <level> | spent <points>
    std::string k;
    locIn >> k;
    // A short name for the statistics that the mission-end page reads through its hook, so a
    // change shows there without reloading the page.
    ZAVO_StatsManager::Stats& t = ourSPStats;
    if (k == "reset")
      t.Reset();
    else if (k == "time")
      locIn >> ourMissionTime;
    else if (k == "score")
    {
      int u = 0, r = 0;
      unsigned y = 0;
      float a = 0.0f;
      locIn >> u >> r >> y >> a;
      t.AddScore(u, r, y, a);
    }
    else if (k == "kill")
      t.AddUnitKilled();
    else if (k == "lost")
      t.AddUnitLost();
    else if (k == "crit")
    {
      unsigned a = 0;
      float b = 0.0f;
      locIn >> a >> b;
      // One call counts the critical hit and the next gives its best value, so each "crit" line
      // does both for the same aid.
      t.AddTACrit(a);
      t.SetBestTACrit(a, b);
    }
    else if (k == "drop")
    {
      unsigned a = 0, l = 0;
      locIn >> a >> l;
      t.AddTADrop(a, l, 0.0f);
    }
    else if (k == "levelup")
    {
      unsigned u = 0, l = 0;
      locIn >> u >> l;
      t.AddNumLevelUps(u, l);
    }
    else if (k == "spent")
    {
      int n = 0;
      locIn >> n;
      t.AddReinforcementPointsSpent(n);
    }
    else
      return "spstats: unknown " + k + "\n";
    return "";
  }
  // The message box's queue.
  if (c == "message" || c == "messagehide" || c == "messagepurge" || c == "closed")
  {
    SYP_MessageBoxHandler* h = s.HandlerOf<SYP_MessageBoxHandler>("MessageBox");
    if (!h)
      return c + ": no message box\n";
    // The closed messages are reported from the game's recorded calls, each id once. The other
    // commands of this group go to the handler.
    if (c == "closed")
      return s.NewCalls("MessageBoxClosed", "closed");
    if (c == "messagepurge")
    {
      h->Purge();
      return "";
    }
    if (c == "messagehide")
    {
      float t = 0.0f;
      if (!(locIn >> t))
        return "messagehide: seconds?\n";
      h->CloseAfter(t);
      return "";
    }
    std::string locEntry;
    int locName = 0, locUnit = 0;
    // The entry and the name are required. The unit may be left out and is then 0.
    if (!(locIn >> locEntry >> locName))
      return "message: entry and name?\n";
    locIn >> locUnit;
    // Each lookup may give null and is tested before the next, so an unknown entry or a missing
    // list both end in "unknown".
    const Zek* locList = s.myMessages ? s.myMessages->GetMember("myMessageBoxList", 0) : nullptr;
    const Zek* e = locList ? locList->GetMember(locEntry.c_str(), 0) : nullptr;
    if (!e)
      return "message " + locEntry + " unknown\n";
    const bool locAdded = h->AddMessage(e, locName, locUnit, KC_Vector3f(0.0f, 0.0f, 0.0f), false);
    return "message " + locEntry + (locAdded ? " true\n" : " false\n");
  }
  // The game events page's notices.
  if (c == "objective" || c == "notice" || c == "removenotice" || c == "ended")
  {
    ZAVP_GameEventsHandler* h = s.HandlerOf<ZAVP_GameEventsHandler>("GameEvents");
    if (!h)
      return c + ": no game events page\n";
    if (c == "ended")
      return s.NewCalls("ScriptEventEnded", "ended");
    uint32_t locId = 0;
    // Needed by the three commands below, and read before they part. "ended" takes no id and has
    // been answered already.
    if (!(locIn >> locId))
      return c + ": id?\n";
    if (c == "removenotice")
      return std::string("removenotice ") + (h->RemoveScriptEvent(locId) ? "true\n" : "false\n");
    if (c == "objective")
    {
      std::string locState, locType;
      locIn >> locState >> locType;
      // Creates the objective or changes it. Its text is made from the id, as in "Objective 7", so
      // a notice that names the objective has something to show.
      SYP_Objectives::Objective& o = s.myObjectives[locId];
      o.myId = locId;
      o.myState = locState == "done" ? SYP_Objectives::STATE_COMPLETED : SYP_Objectives::STATE_NEW;
      o.myType = locType == "secondary" ? SYP_Objectives::TYPE_SECONDARY : SYP_Objectives::TYPE_PRIMARY;
      o.myDescription = Wide("Objective " + std::to_string(locId)).c_str();
      return "";
    }
    uint32_t locKind = 0, locKey = 0;
    std::string locText;
    if (!(locIn >> locKind >> locKey))
      return "notice: id, kind and key?\n";
    std::getline(locIn >> std::ws, locText);
    const std::u16string t = Wide(locText);
    // The notice refers to an objective by its key, which the page looks up in the map filled by
    // "objective".
    const bool locAdded = h->AddScriptEvent(t.c_str(), "", locId, "", "", "", "", false, locKind, locKey, nullptr);
    return "notice " + std::to_string(locId) + (locAdded ? " true\n" : " false\n");
  }
  // The information box's request for the next frame: texts split at
  // '|' (headline, description, fact 1, 2, 3); "-" leaves one empty.
  if (c == "info")
  {
    ZAVP_InformationBoxHandler* h = s.HandlerOf<ZAVP_InformationBoxHandler>("InformationBox");
    if (!h || !h->GetRequest())
      return "info: no information box\n";
    std::string locAll;
    std::getline(locIn >> std::ws, locAll);
    std::vector<std::string> locParts;
    std::stringstream locSplit(locAll);
    for (std::string p; std::getline(locSplit, p, '|');)
    {
      // Blanks around the '|' are not part of the text. Each piece is trimmed, so the script can
      // be written with spaces for reading.
      while (!p.empty() && p.front() == ' ')
        p.erase(p.begin());
      while (!p.empty() && p.back() == ' ')
        p.pop_back();
      locParts.push_back(p == "-" ? "" : p);
    }
    ZAVP_InformationRequest& r = *h->GetRequest();
    // Begins with a fresh request, so nothing from an earlier "info" remains in a field that this
    // line leaves out.
    r = ZAVP_InformationRequest();
    r.myCustomFlag = true;
    // A missing piece reads as empty. With the line "Head | Text | One", pieces 3 and 4 do not
    // exist and the last two facts stay blank.
    auto locPart = [&locParts](size_t i) { return i < locParts.size() ? locParts[i] : std::string(); };
    r.myHeadline = Wide(locPart(0)).c_str();
    r.myDescription = Wide(locPart(1)).c_str();
    for (size_t f = 0; f < ZAVP_InformationRequest::NUM_FACTS; ++f)
    {
      r.myFactTexts[f] = Wide(locPart(2 + f)).c_str();
      // Only a fact with a text gets an icon.
      if (!locPart(2 + f).empty())
        r.myFactIcons[f] = "fact";
    }
    return "";
  }
  // Whether a page is open.
  if (c == "active")
  {
    std::string n;
    locIn >> n;
    return "active " + n + (s.myManager->IsGuiActive(int(KC_Adler32Hash(n.c_str()))) ? " true\n" : " false\n");
  }
  if (c == "localslot" || c == "squads")
  {
    std::string v;
    locIn >> v;
    if (c == "localslot")
      ourMatchLink.myLocal = std::atoi(v.c_str());
    else
      ourMatchLink.mySquads = locBool(v);
    return "";
  }
  if (c == "benchmark" || c == "benchmarksave")
  {
    auto* h = s.HandlerOf<ZAVP_BenchmarkGuiHandler>("BenchmarkResults");
    if (!h)
      return c + ": no benchmark page\n";
    if (c == "benchmarksave")
    {
      if (!h->WriteResults())
        return "benchmarksave false\n";
      // Reads back the file that was just written and not the data in memory, so the output shows
      // what really reached the disk.
      std::ifstream locFile(h->GetOutputPath().GetString(), std::ios::binary);
      std::string locText((std::istreambuf_iterator<char>(locFile)), std::istreambuf_iterator<char>());
      std::string locOut;
      // Line ends are made visible: a return prints as \r and a newline as \n followed by a real
      // line break. A wrong kind of line end can then be seen in the output.
      for (char ch : locText)
        locOut += ch == '\r' ? std::string("\\r") : ch == '\n' ? std::string("\\n\n") : std::string(1, ch);
      return "benchmarksave true\n" + locOut;
    }
    // The run's length, then its frame times.
    float locTotal = 0.0f, t = 0.0f;
    locIn >> locTotal;
    KC_GrowingArray<float> locTimes(0, 64);
    // Reads frame times until the line ends. The total comes separately, so it need not be their
    // sum.
    while (locIn >> t)
      locTimes.Add(t);
    h->ShowResults(locTimes, locTotal);
    std::string locOut = "benchmark rates";
    for (int i = 0; i < h->GetRates().Count(); ++i)
      locOut += " " + std::to_string(h->GetRates()[i]);
    return locOut + "\n";
  }
  // A medal shown on its popup (opened when closed).
  if (c == "medal")
  {
    std::string locName, locInfo;
    locIn >> locName;
    std::getline(locIn >> std::ws, locInfo);
    // The medal is a member of the probe because the popup is given its address and is drawn in
    // later frames.
    s.myMedal.myName = Wide(locName).c_str();
    s.myMedal.myDescription = Wide(locInfo).c_str();
    return std::string("medal ") +
           (ZAVP_SinglePlayerMedalPopupHandler::ShowMedal(s.myManager.get(), &s.myMedal) ? "true\n" : "false\n");
  }
  // A widget's rectangle in design pixels.
  if (c == "rect")
  {
    std::string locPage, locName;
    locIn >> locPage >> locName;
    ZAVP_HudProbeState::Page* p = s.FindPage(locPage);
    KG_Gui* g = p ? s.Gui(*p) : nullptr;
    KG_Widget* w = g ? g->GetBaseWidget(locName.c_str(), true) : nullptr;
    if (!w)
      return "rect " + locPage + " " + locName + " no widget\n";
    char locLine[160];
    // Turns the stored fractions back into design pixels: an x of 0.5 prints as 512.0 and a y of
    // 0.5 as 384.0.
    std::snprintf(locLine, sizeof(locLine), "rect %s %.1f %.1f %.1f %.1f\n", locName.c_str(),
                  double(w->GetX() * float(ourScreenWidth)), double(w->GetY() * float(ourScreenHeight)),
                  double(w->GetWidth() * float(ourScreenWidth)), double(w->GetHeight() * float(ourScreenHeight)));
    return locLine;
  }
  // The tutorial helper's elements.
  if (c == "tutorial")
  {
    ZAVP_TutorialHelperHandler* h = s.HandlerOf<ZAVP_TutorialHelperHandler>("TutorialHelper");
    if (!h)
      return "tutorial: no tutorial helper\n";
    std::string v;
    locIn >> v;
    if (v == "hide")
      h->HideAll();
    else if (v == "text")
    {
      std::string t;
      std::getline(locIn >> std::ws, t);
      h->SetMessageText(Wide(t).c_str());
    }
    else
    {
      int n = -1;
      try
      {
        // stoi throws when the word is no number or too large, and the answer below turns that
        // into a message. The words "hide" and "text" were handled before this point.
        n = std::stoi(v);
      }
      catch (...)
      {
        return "tutorial: hide, text or an element?\n";
      }
      h->ShowElement(n);
    }
    return "";
  }
  // A file (a movie, say) copied into the working folder.
  if (c == "file")
  {
    std::string locSource, locName;
    if (!(locIn >> locSource >> locName))
      return "file: source and name?\n";
    std::error_code locError;
    // The name is relative to the working folder, where the pages look for their files. An
    // existing file is replaced.
    std::filesystem::copy_file(locSource, locName, std::filesystem::copy_options::overwrite_existing, locError);
    return "file " + locName + (locError ? " false\n" : " true\n");
  }
  // The first-time tips (a step reached, a tip asked for, the
  // options' tip flags) and the full-screen tip of a name.
  if (c == "tipstart" || c == "tipshow")
  {
    ZAVP_FirstTimeTipsHandler* h = s.HandlerOf<ZAVP_FirstTimeTipsHandler>("FirstTimeTips");
    if (!h)
      return c + ": no first-time tips\n";
    int n = -1;
    if (!(locIn >> n))
      return c + ": tip?\n";
    // Starting the timers lets the tip appear after its delay, while showing asks for it at once.
    if (c == "tipstart")
      h->StartTimers(n);
    else
      h->Show(n);
    return "";
  }
  if (c == "tipflags")
  {
    std::string locOut = "tipflags";
    for (bool f : s.myGameOptions.myDisableFirstTimeTipFlags)
      locOut += f ? " 1" : " 0";
    return locOut + (s.myGameOptions.myDisableHelpTipsFlag ? " help off\n" : " help on\n");
  }
  if (c == "tippoints")
  {
    // Seen by the tip pages through their link. It is separate from the points that "honors" gives
    // the player.
    locIn >> s.myTipLink.myPoints;
    return "";
  }
  // The chat: opened for all or the team (the HUD controller's
  // state), a line typed into the box and entered, the state, the game-mode
  // state, the talk key held or let go, the voice link's calls.
  if (c == "chat" || c == "type" || c == "chatstate" || c == "gamemode" || c == "talkkey" || c == "voice" ||
      c == "written" || c == "typewritten" || c == "escapewritten" || c == "hudrequest")
  {
    ZAVP_GameChatHandler* h = s.HandlerOf<ZAVP_GameChatHandler>("GameChat");
    if (!h)
      return c + ": no chat page\n";
    std::string v;
    if (c == "chat")
    {
      locIn >> v;
      // The state is passed as a number: 2 for the team, 4 to close, 1 for any other word. One
      // frame is run so that the page follows.
      s.myHud.SetChatState(v == "team" ? 2 : v == "close" ? 4 : 1);
      return s.Frame();
    }
    if (c == "type")
    {
      std::getline(locIn >> std::ws, v);
      KG_TextInput* locBox = dynamic_cast<KG_TextInput*>(locWidget("GameChat", "ChatBox"));
      if (!locBox)
        return "type: no chat box\n";
      // Typed character by character through the widget, as keys would arrive. A frame runs before
      // Enter and one after it, so the output shows the typed text and then what entering it did.
      for (char ch : v)
        locBox->HandleKey(int((unsigned char)ch));
      std::string locOut = s.Frame();
      locBox->HandleKey(KG_Manager::KEY_ENTER);
      return locOut + s.Frame();
    }
    if (c == "chatstate")
      return "chatstate " + std::to_string(s.myHud.GetChatState()) + "\n";
    // The written request: the HUD controller's input shown, a text typed
    // there and entered, or escape; the controller's request state.
    if (c == "written")
    {
      s.myHud.ShowRequestTextInput(true);
      return s.Frame();
    }
    if (c == "typewritten" || c == "escapewritten")
    {
      KG_TextInput* locInput = dynamic_cast<KG_TextInput*>(locWidget("GameChat", "myInput_RequestWriteToPos"));
      if (!locInput)
        return c + ": no request input\n";
      std::getline(locIn >> std::ws, v);
      for (char ch : v)
        locInput->HandleKey(int((unsigned char)ch));
      std::string locOut = s.Frame();
      // The same typing ends either way. Enter sends the request and Escape gives it up, and
      // "hudrequest" then shows what the controller kept.
      locInput->HandleKey(c == "typewritten" ? KG_Manager::KEY_ENTER : KG_Manager::KEY_ESCAPE);
      return locOut + s.Frame();
    }
    if (c == "hudrequest")
      return "hudrequest \"" + Narrow(s.myHud.GetRequestText()) + "\"" +
             (s.myHud.IsRequestTextInputShown() ? " input" : " no input") +
             (s.myHud.IsCameraBlocked() ? " camera blocked\n" : " camera free\n");
    if (c == "gamemode")
    {
      locIn >> s.myChatLink.myGameMode;
      return "";
    }
    if (c == "talkkey")
    {
      locIn >> v;
      if (v == "down")
        s.myChatLink.myHeld.insert(ZAVP_GameChatHandler::ACTION_VOIP_TALKBUTTON);
      else
        s.myChatLink.myHeld.erase(ZAVP_GameChatHandler::ACTION_VOIP_TALKBUTTON);
      return "";
    }
    // Puts the noted calls on one line and empties the list, so the next "voice" shows only newer
    // ones.
    std::string locOut = "voice";
    for (const std::string& locCall : s.myChatLink.myVoice)
      locOut += " " + locCall;
    s.myChatLink.myVoice.clear();
    return locOut == "voice" ? "voice none\n" : locOut + "\n";
  }
  // The votes: one started (initiator slot, type, first and
  // second value), a vote cast, the end, the local player's keys of a frame,
  // what the client was told, the match settings' match mode.
  if (c == "vote" || c == "votecast" || c == "voteend" || c == "votekeys" || c == "votes" || c == "matchmode")
  {
    // Made by the first of these commands, whichever it is, and kept for the rest of the script. A
    // failed compilation is tried again by the next one.
    if (!s.myVotes)
    {
      s.myVoteTexts.reset(s.CompileDocument("votes.velm", "votes.velmtype"));
      if (!s.myVoteTexts)
        return c + ": votes.velm does not compile\n";
      s.myVotes = std::make_unique<ZAVP_VoteHandler>(nullptr, s.myVoteTexts->GetMember("myMessages", 0));
      s.myVotes->SetLink(&s.myVoteLink);
    }
    // Looked up each time, so a game events page loaded after the first vote still gets its
    // notices.
    s.myVoteLink.myEvents = s.HandlerOf<ZAVP_GameEventsHandler>("GameEvents");
    ZAVP_VoteHandler& v = *s.myVotes;
    if (c == "vote")
    {
      int i = 0, t = 0;
      ZAVP_VoteHandler::VoteData d;
      locIn >> i >> t >> d.myFirst >> d.mySecond;
      return std::string("vote ") + (v.MakeVote(i, t, d) ? "true\n" : "false\n");
    }
    std::string w;
    if (c == "votecast")
    {
      int i = 0;
      locIn >> i >> w;
      v.CastVote(i, w == "yes");
      return "";
    }
    if (c == "voteend")
    {
      int t = 0, m = 0;
      locIn >> t >> m >> w;
      v.EndVote(t, m, w == "passed");
      return "";
    }
    if (c == "votekeys")
    {
      locIn >> w;
      s.myVoteLink.myYesKey = w == "yes" || w == "both";
      s.myVoteLink.myNoKey = w == "no" || w == "both";
      v.PollVoteKeys();
      // Let go after a single poll, so a key counts once for each "votekeys" line. "both" sets the
      // two together.
      s.myVoteLink.myYesKey = s.myVoteLink.myNoKey = false;
      return "";
    }
    if (c == "matchmode")
      return std::string("matchmode ") + (v.GetMatchSettings().myMatchModeFlag ? "true" : "false") +
             (s.myVoteLink.myMatchChange ? " change\n" : "\n");
    std::string locOut;
    for (const std::string& l : s.myVoteLink.myTold)
      locOut += "told " + l + "\n";
    s.myVoteLink.myTold.clear();
    return locOut.empty() ? "told none\n" : locOut;
  }
  if (c == "fulltip")
  {
    ZAVP_FullscreenTipTextHandler* h = s.HandlerOf<ZAVP_FullscreenTipTextHandler>("FullscreenTipText");
    if (!h)
      return "fulltip: no tip page\n";
    std::string n;
    locIn >> n;
    return "fulltip " + n + (h->ShowTipText(KC_Adler32Hash(n.c_str())) ? " true\n" : " false\n");
  }
  if (c == "input")
    return s.StartInput();
  if (c == "tangible")
    return s.StartTangible();
  if (c == "cursor" || c == "button" || c == "explicitpoint")
  {
    if (!s.myTangibleFlag)
      return c + ": no tangible UI\n";
    if (c == "explicitpoint")
    {
      s.myHud.SetExplicitPointMode();
      return "";
    }
    if (c == "cursor")
    {
      // Starting at -1 makes a missing coordinate fail the test below. The test is written as a
      // negated "inside", so a value that is not a number is refused too.
      float x = -1.0f, y = -1.0f;
      locIn >> x >> y;
      if (!(x >= 0.0f && x <= 1.0f && y >= 0.0f && y <= 1.0f))
        return "cursor: x and y from 0 to 1\n";
      s.myCursor->SetPosition(x, y);
      return "";
    }
    std::string b, v;
    locIn >> b >> v;
    const int locAction = b == "left"    ? int(SYCO_ControllerOptions::ACTION_CURSOR_BUTTON_0)
                          : b == "right" ? int(SYCO_ControllerOptions::ACTION_CURSOR_BUTTON_1)
                                         : -1;
    if (locAction < 0 || (v != "press" && v != "hold" && v != "release"))
      return "button: left or right, press, hold or release?\n";
    // A press sets the pressed and the down flag, a hold only the down flag, and a release only
    // the released flag. The flags are cleared at the end of the next frame.
    if (v == "press")
      s.myOptions.myPressedFlags[locAction] = 1;
    if (v != "release")
      s.myOptions.myDownFlags[locAction] = 1;
    else
      s.myOptions.myReleasedFlags[locAction] = 1;
    return "";
  }
  if (c == "blank")
  {
    std::string n;
    locIn >> n;
    // A name already known to the manager is refused, since two GUIs with one hash could not be
    // told apart.
    if (n.empty() || s.myManager->GetGui(int(KC_Adler32Hash(n.c_str()))))
      return "blank " + n + " already a page\n";
    s.myManager->AddGui(new KG_Gui(n.c_str()));
    s.myBlankPages.push_back(n);
    return "blank " + n + " ok\n";
  }
  if (c == "pages")
    return s.PageStates();
  if (c == "press" || c == "hold" || c == "release")
  {
    std::string n;
    locIn >> n;
    // Looks the action up by the name the controller options know it under. An unknown name is
    // answered and sets nothing.
    const SYCO_ControllerOptions::NameMapping* m = s.myOptions.FindNameMapping(n.c_str());
    if (!m)
      return c + " " + n + ": no such action\n";
    if (c == "press")
      s.myOptions.myPressedFlags[m->myActionId] = 1;
    if (c != "release")
      s.myOptions.myDownFlags[m->myActionId] = 1;
    else
      s.myOptions.myReleasedFlags[m->myActionId] = 1;
    return "";
  }
  if (c == "key")
  {
    std::string n, v;
    locIn >> n >> v;
    const int locKey = n == "ctrl" ? int(KI_Input::KEY_CTRL) : n == "alt" ? int(KI_Input::KEY_ALT)
                     : n == "delete" ? int(SYP_UIHandler::KEY_DELETE) : -1;
    if (locKey < 0 || (v != "down" && v != "up"))
      return "key: ctrl, alt or delete, down or up?\n";
    // Changes the present state only. The state of the frame before is brought up to date at the
    // end of each frame, so a change can be told from a key that is held.
    s.myKeyboard.myButtons[locKey].myIsDown = v == "down";
    return "";
  }
  if (c == "health" || c == "repairer" || c == "bridgelayer" || c == "directfire")
  {
    if (!s.myTangibleFlag)
      return c + ": no tangible UI\n";
    int n = 0, v = 0;
    locIn >> n >> v;
    if (c == "directfire")
    {
      // "directfire started": the game's answer that the local player's unit went into direct fire.
      std::istringstream locWord(aLine);
      std::string locCommand, locArgument;
      locWord >> locCommand >> locArgument;
      SYP_TangibleUI* locUI = s.myHud.GetTangibleUI();
      // The two words are checked before the number is used, since for them no number was read and
      // n is 0.
      if (locArgument == "ended")
      {
        locUI->ClearDirectFireState();
        return "directfire state " + std::to_string(locUI->GetDirectFireState()) + "\n";
      }
      if (locArgument == "started")
      {
        locUI->OnDirectFireStarted(ZAVP_ClientUnitFixture::LOCAL_SLOT);
        std::string locOut = "directfire state " + std::to_string(locUI->GetDirectFireState()) + "\n";
        for (const std::string& l : s.myWorld->myLines)
          locOut += l + "\n";
        // Printed here and removed, so that the next frame's trace does not show the same lines
        // again.
        s.myWorld->myLines.clear();
        return locOut;
      }
      std::string locOut =
        "directfire " + std::to_string(n) + (locUI->RequestDirectFireMode(n) ? " requested\n" : " refused\n");
      // The fade a request starts at once.
      for (const std::string& l : s.myWorld->myLines)
        locOut += l + "\n";
      s.myWorld->myLines.clear();
      return locOut;
    }
    // For "health" the number is a unit, for the other two a squad whose leader is meant. The
    // branch below replaces the null accordingly.
    SYP_Unit* u = c == "health" ? SYP_UnitContainer::LookupUnit(n) : nullptr;
    if (c != "health")
    {
      SYP_PredefinedSquad* q = SYP_UnitContainer::GetSquad(n);
      u = q ? q->GetLeader() : nullptr;
    }
    if (!u)
      return c + " " + std::to_string(n) + ": no unit\n";
    if (c == "health")
      u->SetHealth(v, 0, true);
    else if (c == "repairer")
      ZAVP_ClientUnitFixture::SetRepairer(*u);
    else
    {
      SYP_BridgeLayer* l = SYP_BridgeLayer::Create(u, s.myWorld->myBridgeData->GetMember("layer"));
      if (!l)
        return "bridgelayer: the layer could not be made\n";
      ZAVP_ClientUnitFixture::SetBridgeLayer(*u, l);
      // Remembered so that TangibleTrace can look at the layer's spot in each frame. The unit is
      // given the same layer just before.
      s.myBridgeLayers.push_back(l);
    }
    return "";
  }
  if (c == "movers")
  {
    // Every member of the squad moves (a mover each).
    int locId = 0;
    locIn >> locId;
    SYP_PredefinedSquad* q = s.myUnitKit ? SYP_UnitContainer::GetSquad(locId) : nullptr;
    if (!q || !q->GetLeader())
      return "movers " + std::to_string(locId) + ": no squad\n";
    for (int i = 0; i < q->Count(); ++i)
      if (SYP_Unit* u = q->GetUnit(i); u && !u->GetMover())
        u->SetMover(new SYP_Mover(u));
    return "";
  }
  if (c == "squad" || c == "select" || c == "transport")
  {
    if (!s.myUnitKit)
      return c + ": no input mode\n";
    int locId = 0;
    locIn >> locId;
    // "select none" is found by looking for the word in the line, because the attempt to read it
    // as an id has already failed.
    if (c == "select" && aLine.find("none") != std::string::npos)
    {
      s.mySelection->ClearSelection(true);
      return "";
    }
    if (c == "squad")
    {
      std::string locType, locSide;
      int locCount = 0;
      float x = 0.0f, z = 100.0f;
      locIn >> locType >> locCount >> x;
      // Without a z the units start at 100. The side is read after it, so an "enemy" squad needs
      // its z written out.
      if (!(locIn >> z))
        z = 100.0f;
      locIn >> locSide;
      const bool locEnemy = locSide == "enemy";
      for (int i = 0; i < locCount; ++i)
      {
        // The ids are ten times the squad's id plus the place: unit 2 of squad 3 is 32. More than
        // ten units would run into the next squad's ids. The units stand 2 apart along z.
        SYP_Unit* u = s.myUnitKit->Make(10 * locId + i, locType.c_str(), x, z + 2.0f * float(i), locId,
                                        locEnemy ? s.myUnitKit->OtherInfo() : nullptr,
                                        locEnemy ? 2 : int(ZAVP_ClientUnitFixture::LOCAL_TEAM));
        if (!u)
          return "squad " + std::to_string(locId) + " false\n";
        // The unit is given a visual and made visible, because the selection and the cursor work
        // on what can be seen. A visual that is already there is kept.
        if (!u->GetVisualRep())
          u->SetVisualRep(new SYP_VisualRep(u, nullptr), false);
        u->GetVisualRep()->SetVisible(true);
        s.myUnitKit->mySquads->AddUnit(*u);
      }
      return "squad " + std::to_string(locId) + (SYP_UnitContainer::GetSquad(locId) ? " true\n" : " false\n");
    }
    SYP_PredefinedSquad* q = SYP_UnitContainer::GetSquad(locId);
    if (!q || !q->GetLeader())
      return c + " " + std::to_string(locId) + ": no squad\n";
    if (c == "select")
      return "select " + std::to_string(locId) + (s.mySelection->SelectSquad(q, true, false) ? " true\n" : " false\n");
    unsigned locSlots = 0;
    int locPassengers = 0;
    locIn >> locSlots >> locPassengers;
    SYP_PredefinedSquad* p = SYP_UnitContainer::GetSquad(locPassengers);
    if (!p || !p->GetLeader())
      return "transport: no passenger squad\n";
    // The transport takes its type from the passengers' leader, so the passenger squad has to
    // exist before this command.
    q->GetLeader()->SetContainer(new ProbeTransport(q->GetLeader(), locSlots, p->GetLeader()->GetContainableType()));
    return "";
  }
  if (c == "forcefire" || c == "replay" || c == "gamemode")
  {
    std::string v;
    locIn >> v;
    if (c == "forcefire")
      s.myInputLink.myForceFireFlag = locBool(v);
    else if (c == "replay")
      s.myInputLink.myReplayFlag = locBool(v);
    else
      s.myInputLink.myGameMode = std::atoi(v.c_str());
    return "";
  }
  if (c == "switch" || c == "startorder" || c == "setorder")
  {
    int n = 0;
    locIn >> n;
    if (c == "switch")
      s.myHud.RequestGuiSwitch(n);
    else if (c == "startorder")
      s.myHud.StartOrderMode(n);
    else
      s.myHud.SetOrderMode(n);
    return "";
  }
  if (c == "order")
    return "order mode " + std::to_string(s.myHud.GetOrderMode()) +
           (s.myHud.IsOrderKeyWaiting() ? " waiting" : " idle") + " switch " + std::to_string(s.myHud.GetGuiSwitch()) +
           " steps " + std::to_string(s.myHud.GetCompletedInputSteps()) +
           (s.myHud.IsHudShown() ? " shown\n" : " hidden\n");
  if (c == "hud")
    return "hud switch " + std::to_string(s.myHud.GetGuiSwitch()) + "\n";
  if (c == "calls")
  {
    std::string locPrefix, locOut;
    locIn >> locPrefix;
    // Prints the recorded calls that begin with the given prefix, from the kit's game once the
    // input mode is on and from the probe's own before that.
    for (const std::string& locCall : s.Game().CallsOf(locPrefix))
      locOut += "call " + locCall + "\n";
    return locOut.empty() ? "calls " + locPrefix + " none\n" : locOut;
  }
  if (c == "draw")
  {
    std::string f;
    locIn >> f;
    return s.Draw(f) + "\n";
  }
  return "unknown command: " + c + "\n";
}

// Runs the script line by line and joins the answers. A return at the end of a line is removed, so
// files with either kind of line end work. Blank lines and lines beginning with '#' are skipped.
std::string ZAVP_HudProbe::RunScript(const std::string& aScript)
{
  std::istringstream locIn(aScript);
  std::string locLine, locOut;
  while (std::getline(locIn, locLine))
  {
    if (!locLine.empty() && locLine.back() == '\r')
      locLine.pop_back();
    if (locLine.empty() || locLine[0] == '#')
      continue;
    locOut += Run(locLine);
  }
  return locOut;
}
