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
#include "syp_minimap.h"
#include "syp_objectivetimerhandler.h"
#include "syp_orderpalettehandler.h"
#include "syp_uihandler.h"
#include "velmcompiler.h"
#include "velmnamespace.h"
#include "velmtozek.h"
#include "zav_gl33render.h"
#include "zav_testutil.h"
#include "zavp_helpboxhandler.h"
// w100: match-start, in-game menu and benchmark pages
#include "zavp_benchmarkguihandler.h"
#include "zavp_ingamemenuhandler.h"
#include "zavp_matchmodescreens.h"
#include "syp_teamhandler.h"
#include "zavp_assaulthandlers.h"
#include "zavp_matchscreenlink.h"

namespace
{
  // The team list's answers about the match, set by the script.
  struct ProbeMatchLink : ZAVP_MatchScreenLink
  {
    Slot mySlots[NUM_SLOTS];
    std::u16string myNames[NUM_SLOTS];
    int myLocal = 0;
    bool mySquads = false;
    int GetLocalSlot() const override { return myLocal; }
    bool GetSlot(int aSlot, Slot& anOut) const override
    {
      if (aSlot < 0 || aSlot >= NUM_SLOTS)
        return false;
      anOut = mySlots[aSlot];
      return true;
    }
    bool HasSelectedSquads() const override { return mySquads; }
  };
  ProbeMatchLink ourMatchLink;

  // The assault pages' match: state, local side, round-one times.
  int ourAssaultState = 0;
  int ourAssaultSide = 0;
  float ourRoundOneTime = 0.0f;
  KC_GrowingArray<float> ourRoundOne(0, 8);
  std::unique_ptr<Zek> ourClientTexts;
}
// w100 end
#include "zavp_megamap.h"
#include "zavp_megamaphandler.h"
#include "zavp_minimaphandler.h"
#include "zavp_recordinggame.h"
#include "zavp_root.h"
#include "zavp_tacticalaid.h"
#include "zek.h"

#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <vector>

namespace
{
  const float ourFrameSeconds = 1.0f / 60.0f;
  const int ourScreenWidth = 1024;
  const int ourScreenHeight = 768;

  // The skin's prefabs: the four squares of its texture under the names the
  // fixtures and the handlers use.
  struct SkinPrefab
  {
    const char* myName;
    int mySquare;  // 0 white, 1 red, 2 green, 3 blue
  };
  const SkinPrefab ourPrefabs[] = {
    {"Frame", 0}, {"Solid", 0}, {"Red", 1}, {"Green", 2}, {"Blue", 3},
    {"InGame_DropShip_Arrive", 2}, {"InGame_DropShip_Return", 1}, {"InGame_Objectives", 3},
  };

  bool WriteSkin(const std::string& aFontPath)
  {
    std::vector<uint32_t> locPixels(256 * 128, 0xFFFFFFFFu);
    const uint32_t locColours[4] = {0xFFFFFFFFu, 0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu};
    for (int y = 0; y < 32; ++y)
      for (int s = 0; s < 4; ++s)
        for (int x = 0; x < 32; ++x)
          locPixels[size_t(y) * 256 + size_t(s * 64 + x)] = locColours[s];
    if (!KR_WriteTga("ui/skins/skin.tga", 256, 128, 32, locPixels))
      return false;
    KG_ZekBytes z;
    z.Header(1).Record("SYP_GuiFile", "mySkinFile", 1).Record("SkinList", "mySkins", 1);
    z.Record("SYP_Skin", "mainskin", 5);
    z.Value("FILE", "myFileName", "ui/skins/skin.tga");
    z.Record("PrefabList", "myPrefabs", int32_t(sizeof(ourPrefabs) / sizeof(ourPrefabs[0])));
    for (const SkinPrefab& p : ourPrefabs)
    {
      const float x0 = float(p.mySquare * 64 + 4), x1 = x0 + 24.0f;
      z.Prefab(p.myName, x0, 4, x1, 28, x0, 4, x1, 28);
    }
    z.Record("FontDataList", "myFontData", 1)
      .Record("SYP_FontData", "sans", 3)
      .Value("FILE", "myFont", aFontPath)
      .Value("DECIMAL", "mySizeScale", "1.0")
      .Value("DECIMAL", "myHeightAdjustment", "0.0");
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

  std::string Narrow(const KC_LocChar* aText)
  {
    std::string locOut;
    for (const KC_LocChar* p = aText; p && *p; ++p)
      locOut += *p < 128 ? (char)*p : '#';
    return locOut;
  }

  std::u16string Wide(const std::string& aText)
  {
    std::u16string locOut;
    for (char c : aText)
      locOut += (char16_t)(unsigned char)c;
    return locOut;
  }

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
    static void Set(const Zek* aFiles) { ourRenderFiles = const_cast<Zek*>(aFiles); }
  };

  // The mega map's answers: the screen is the map, nothing else is known.
  struct MegaMapLink : ZAVP_MegaMap::Link
  {
  };
}

class ZAVP_HudProbeState
{
public:
  // One page kind of the probe: its name, its document in the fixture
  // folder and how its handler is made. A new page is one line here and its
  // document beside the others.
  struct PageKind
  {
    const char* myName;
    const char* myFixture;
    std::function<KG_Handler*(ZAVP_HudProbeState&)> myMake;
  };
  static const std::vector<PageKind>& PageKinds();

  struct Page
  {
    const PageKind* myKind = nullptr;
    std::unique_ptr<KG_Handler> myHandler;
    std::vector<std::string> myWidgetNames;
    std::map<std::string, std::string> myLastStates;
    bool myDumpedFlag = false;
  };

  ~ZAVP_HudProbeState()
  {
    myPages.clear();
    myWeapons.clear();
    // w99: the message box's hooks and its entries.
    SYP_MessageBoxHandler::ourServices = SYP_MessageBoxHandler::Services();
    ourClosedMessages = nullptr;
    myMessages.reset();
    if (ourEndedNotices)
      ZAVP_GameEventsHandler::ourScriptLink = myOldScriptLink;
    ourEndedNotices = nullptr;
    ourObjectives = nullptr;
    RenderFilesScope::Set(nullptr);
    ZAVP_MiniMapHandler::ourServices = ZAVP_MiniMapHandler::Services();
    for (KR_Texture* t : myTextures)
      if (t)
        t->Release();
    myTextures.clear();
    myManager.reset();
    myMegaMap.reset();
    myFactory.reset();
    KG_GuiDrawer::Destroy();
    KG_TTFFontCollection::Destroy();
    ZAVP_Root::ourGame = nullptr;
    ZAVP_Root::ourPlayer = nullptr;
    ZAVP_Root::ourUIHandler = nullptr;
    if (myGl33Flag)
    {
      KR_Render::Destroy();
      KR_RenderD3D10::SetDeviceKind(nullptr);
    }
    myEnvironment.reset();
    KC_ImageFactory::Destroy();
    std::error_code locError;
    std::filesystem::current_path(myOldFolder, locError);
  }

  Page* FindPage(const std::string& aName)
  {
    for (Page& p : myPages)
      if (aName == p.myKind->myName)
        return &p;
    return nullptr;
  }
  KG_Gui* Gui(const Page& aPage) const { return myManager->GetGui(int(KC_Adler32Hash(aPage.myKind->myName))); }
  template <class T>
  T* HandlerOf(const char* aName)
  {
    Page* p = FindPage(aName);
    return p ? dynamic_cast<T*>(p->myHandler.get()) : nullptr;
  }

  // The minimap's picture and icon as grey textures and the render files
  // naming its surfaces; only on the test renderer.
  bool PrepareMiniMap()
  {
    if (!myEnvironment)
      return false;
    KR_TestInstallSurfaceHooks();
    std::vector<uint32_t> locPixels(16 * 16, 0xFF808080u);
    for (const char* t : {"minimap/picture", "icons/tank"})
      myTextures.push_back(KR_Render::GetInstance()->CreateTextureFromPixels(t, locPixels.data(), 16, 16));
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
    ZAVP_MiniMapHandler::ourServices.myNothingToDisband = [] { return true; };
    return true;
  }
  std::string LoadPage(const std::string& aName);
  // w99: a document of the fixture folder and its types compiled into the
  // working folder (null when it does not compile).
  Zek* CompileDocument(const char* aFixture, const char* someTypes);
  std::string WidgetState(KG_Widget* aWidget) const;
  std::string DumpPage(Page& aPage, bool anAllFlag);
  std::string Frame();
  std::string Draw(const std::string& aFile);

  ZavTempDir myDir;
  std::filesystem::path myOldFolder;
  std::string myFixtures;
  bool myGl33Flag = false;
  std::unique_ptr<KR_TestEnvironment> myEnvironment;
  ZavGl33Render* myGl33 = nullptr;
  std::unique_ptr<KG_Factory> myFactory;
  std::unique_ptr<KG_Manager> myManager;
  KG_ScriptedDevice myDevice;
  ZAVP_RecordingGame myGame;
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
  // w99: the message box's entries and the name values the game was told of.
  std::unique_ptr<Zek> myMessages;
  std::vector<int> myClosedMessages;
  static std::vector<int>* ourClosedMessages;
  static void MessageBoxClosed(int aName)
  {
    if (ourClosedMessages)
      ourClosedMessages->push_back(aName);
  }
  // w99: the game events page's notices: the objectives they name, the ids
  // of the notices that ended, the script link the page had before.
  SYCO_GameOptions myGameOptions;
  std::map<uint32_t, SYP_Objectives::Objective> myObjectives;
  std::vector<uint32_t> myEndedNotices;
  ZAVO_Medal myMedal;
  ZAVP_GameEventsHandler::ScriptLink myOldScriptLink{};
  static std::vector<uint32_t>* ourEndedNotices;
  static std::map<uint32_t, SYP_Objectives::Objective>* ourObjectives;
  static void NoticeEnded(uint32_t anId)
  {
    if (ourEndedNotices)
      ourEndedNotices->push_back(anId);
  }
  static const SYP_Objectives::Objective* FindObjective(uint32_t anId)
  {
    if (!ourObjectives)
      return nullptr;
    auto i = ourObjectives->find(anId);
    return i == ourObjectives->end() ? nullptr : &i->second;
  }
};

std::vector<int>* ZAVP_HudProbeState::ourClosedMessages = nullptr;
std::vector<uint32_t>* ZAVP_HudProbeState::ourEndedNotices = nullptr;
std::map<uint32_t, SYP_Objectives::Objective>* ZAVP_HudProbeState::ourObjectives = nullptr;

Zek* ZAVP_HudProbeState::CompileDocument(const char* aFixture, const char* someTypes)
{
  const std::string locZek = myDir.File(std::string(aFixture) + ".zek");
  std::error_code locError;
  std::filesystem::copy_file(myFixtures + "/" + someTypes, someTypes, std::filesystem::copy_options::overwrite_existing,
                             locError);
  std::filesystem::copy_file(myFixtures + "/" + aFixture, aFixture, std::filesystem::copy_options::overwrite_existing,
                             locError);
  VelmNameSpace locNameSpace;
  if (locError || !VelmCompiler::Compile(locNameSpace, aFixture, nullptr, nullptr) ||
      !VelmToZek::GetInstance().Priv_ConvertVelmToZek(locNameSpace, locZek.c_str()))
    return nullptr;
  return Zek::Create(locZek.c_str(), false);
}

const std::vector<ZAVP_HudProbeState::PageKind>& ZAVP_HudProbeState::PageKinds()
{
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
       if (!s.PrepareMiniMap())
         return nullptr;
       ZAVP_MiniMapHandler* h = new ZAVP_MiniMapHandler(s.myManager.get(), "MiniMap", s.myRenderFiles.get(), 0);
       h->SetMapImage("minimap/picture", nullptr);
       return h;
     }},
    {"HelpBox", "helpbox.velm",
     [](ZAVP_HudProbeState& s) -> KG_Handler* { return new ZAVP_HelpBoxHandler(s.myManager.get(), "HelpBox"); }},
    // w100: match-start, in-game menu and benchmark pages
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
       ourClientTexts.reset(Zek::Create(locZek.c_str(), false));
       if (!ourClientTexts)
         return nullptr;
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
    // w100 end
    {"MegaMap", "megamap.velm",
     [](ZAVP_HudProbeState& s) -> KG_Handler* {
       ZAVP_MegaMapHandler* h = new ZAVP_MegaMapHandler(s.myManager.get(), "MegaMap", nullptr, nullptr);
       h->SetMegaMap(s.myMegaMap.get());
       h->SetUIHandler(&s.myHud);
       return h;
     }},
    // w99: the mission's message box, its entries from messages.velm.
    {"MessageBox", "messagebox.velm",
     [](ZAVP_HudProbeState& s) -> KG_Handler* {
       s.myMessages.reset(s.CompileDocument("messages.velm", "messages.velmtype"));
       if (!s.myMessages)
         return nullptr;
       ourClosedMessages = &s.myClosedMessages;
       SYP_MessageBoxHandler::ourServices.myMessageBoxClosed = &MessageBoxClosed;
       return SYP_MessageBoxHandler::Create(s.myManager.get(), "MessageBox", nullptr);
     }},
    // w99: the single player's medal popup.
    {"Medal_Popup", "medalpopup.velm",
     [](ZAVP_HudProbeState& s) -> KG_Handler* {
       return new ZAVP_SinglePlayerMedalPopupHandler(s.myManager.get(), "Medal_Popup");
     }},
    // w99: the rich tool tip.
    {"InformationBox", "informationbox.velm",
     [](ZAVP_HudProbeState& s) -> KG_Handler* {
       return new ZAVP_InformationBoxHandler(s.myManager.get(), "InformationBox", nullptr);
     }},
    // w99: the tutorial's plates and lesson buttons.
    {"TutorialHelper", "tutorialhelper.velm",
     [](ZAVP_HudProbeState& s) -> KG_Handler* {
       return ZAVP_TutorialHelperHandler::Create(s.myManager.get(), "TutorialHelper", nullptr, nullptr);
     }},
    // w99: the game events page's notices and POL lines, the lines' labels
    // always shown.
    {"GameEvents", "gameevents.velm",
     [](ZAVP_HudProbeState& s) -> KG_Handler* {
       s.myOldScriptLink = ZAVP_GameEventsHandler::ourScriptLink;
       ourEndedNotices = &s.myEndedNotices;
       ourObjectives = &s.myObjectives;
       ZAVP_GameEventsHandler::ScriptLink locLink{};
       locLink.myFindObjective = &FindObjective;
       locLink.myScriptEventEnded = &NoticeEnded;
       ZAVP_GameEventsHandler::ourScriptLink = locLink;
       s.myGameOptions.myAlwaysShowObjectiveTextFlag = true;
       auto* h = new ZAVP_GameEventsHandler(s.myManager.get(), "GameEvents", nullptr, 0);
       h->SetGameOptions(&s.myGameOptions);
       return h;
     }},
  };
  return locKinds;
}

std::string ZAVP_HudProbeState::LoadPage(const std::string& aName)
{
  if (FindPage(aName))
    return "page " + aName + " already loaded";
  for (const PageKind& k : PageKinds())
  {
    if (aName != k.myName)
      continue;
    // The document is compiled in the working folder, beside its types.
    const std::string locVelm = myFixtures + "/" + k.myFixture;
    const std::string locZek = myDir.File(std::string(k.myName) + ".zek");
    std::error_code locError;
    std::filesystem::copy_file(myFixtures + "/hud.velmtype", "hud.velmtype",
                               std::filesystem::copy_options::overwrite_existing, locError);
    std::filesystem::copy_file(locVelm, k.myFixture, std::filesystem::copy_options::overwrite_existing, locError);
    VelmNameSpace locNameSpace;
    if (locError || !VelmCompiler::Compile(locNameSpace, k.myFixture, nullptr, nullptr) ||
        !VelmToZek::GetInstance().Priv_ConvertVelmToZek(locNameSpace, locZek.c_str()))
      return "page " + aName + " does not compile (" + locVelm + ")";
    if (!myManager->LoadScript(locZek.c_str(), false) || !myManager->GetGui(int(KC_Adler32Hash(k.myName))))
      return "page " + aName + " does not load";
    Page locPage;
    locPage.myKind = &k;
    // The widget names, in the document's order, for the dumps.
    std::ifstream locFile(locVelm);
    std::string locLine;
    while (std::getline(locFile, locLine))
    {
      if (locLine.rfind("\t\t\t\tSYP_", 0) != 0)
        continue;
      const size_t locSpace = locLine.find(' ');
      if (locSpace != std::string::npos)
        locPage.myWidgetNames.push_back(locLine.substr(locSpace + 1));
    }
    locPage.myHandler.reset(k.myMake(*this));
    if (!locPage.myHandler)
      return "page " + aName + " has no handler";
    myPages.push_back(std::move(locPage));
    return "page " + aName + " ok";
  }
  return "page " + aName + " unknown";
}

std::string ZAVP_HudProbeState::WidgetState(KG_Widget* aWidget) const
{
  std::string locText;
  // A label's rows, joined by '|' where its text wraps.
  if (auto* l = dynamic_cast<KG_TextLabel*>(aWidget))
    for (int i = 0; i < l->GetNumRows(); ++i)
      locText += (i ? "|" : "") + Narrow(l->GetRowText(i));
  else if (auto* b = dynamic_cast<KG_Button*>(aWidget))
    locText = Narrow(b->GetText());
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

std::string ZAVP_HudProbeState::DumpPage(Page& aPage, bool anAllFlag)
{
  KG_Gui* g = Gui(aPage);
  std::string locWidgets;
  for (const std::string& n : aPage.myWidgetNames)
  {
    KG_Widget* w = g ? g->GetBaseWidget(n.c_str(), true) : nullptr;
    const std::string locState = w ? WidgetState(w) : "null";
    std::string& locLast = aPage.myLastStates[n];
    if (!anAllFlag && aPage.myDumpedFlag && locLast == locState)
      continue;
    locLast = locState;
    locWidgets += (locWidgets.empty() ? "" : ",") + JsonString(n) + ":" + locState;
  }
  aPage.myDumpedFlag = true;
  if (locWidgets.empty())
    return "";
  char locHead[96];
  std::snprintf(locHead, sizeof(locHead), "{\"frame\":%d,\"time\":%.3f,\"page\":", myFrame,
                double(KI_Time::ourCurrentTime));
  return locHead + JsonString(aPage.myKind->myName) + ",\"widgets\":{" + locWidgets + "}}\n";
}

std::string ZAVP_HudProbeState::Frame()
{
  ++myFrame;
  KI_Time::ourElapsedTime = ourFrameSeconds;
  KI_Time::ourCurrentTime += ourFrameSeconds;
  KI_Time::ourRealElapsedTime = ourFrameSeconds;
  KI_Time::ourRealCurrentTime += ourFrameSeconds;
  std::string locOut;
  if (myManager->Update(&myDevice) == KG_Manager::UPDATE_FAILED)
    locOut += "frame " + std::to_string(myFrame) + " update failed\n";
  myDevice.Still();
  for (Page& p : myPages)
  {
    if (!myManager->IsGuiActive(int(KC_Adler32Hash(p.myKind->myName))))
    {
      p.myDumpedFlag = false;
      continue;
    }
    locOut += DumpPage(p, false);
  }
  return locOut;
}

std::string ZAVP_HudProbeState::Draw(const std::string& aFile)
{
  if (!myGl33)
    return "draw needs the gl33 device";
  if (!myGl33->BeginDraw(true))
    return "draw: no frame";
  bool locSaved = false;
  {
    KR_RenderLock locLock;
    myGl33->Clear(nullptr, 1 | 2 | 4, 0xFF000000, 1.0f, 0);
    myManager->Render();
    KG_GuiDrawer::GetInstance()->Render();
    locSaved = myGl33->SaveScreenshot(aFile.c_str(), false, true);
  }
  myGl33->EndDraw();
  return locSaved ? "draw saved" : "draw: the picture could not be saved";
}

ZAVP_HudProbe::ZAVP_HudProbe(bool aGl33Flag) : myState(std::make_unique<ZAVP_HudProbeState>())
{
  ZAVP_HudProbeState& s = *myState;
  s.myGl33Flag = aGl33Flag;
  s.myFixtures = (std::filesystem::path(ZAV_SOURCE_FILE).parent_path() / "hud").lexically_normal().string();
  s.myOldFolder = std::filesystem::current_path();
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
      myError = "no OpenGL 3.3 device: " + locReason;
      return;
    }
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
  s.myFactory = std::make_unique<KG_Factory>();
  s.myFactory->RegisterDefaultWidgetTypes();
  s.myFactory->RegisterWidgetType("SYP_MiniMap", new MiniMapFactory);
  s.myManager = std::make_unique<KG_Manager>(s.myFactory.get());
  s.myMegaMap.reset(ZAVP_MegaMap::Create(&s.myMegaMapLink, nullptr));
  s.myHud.SetInputParts(s.myManager.get(), nullptr, nullptr, nullptr, nullptr);
  s.myDevice.MoveTo(0.0f, 0.0f);
}

ZAVP_HudProbe::~ZAVP_HudProbe() = default;

std::string ZAVP_HudProbe::Run(const std::string& aLine)
{
  ZAVP_HudProbeState& s = *myState;
  std::istringstream locIn(aLine);
  std::string c;
  locIn >> c;
  auto locBool = [](const std::string& v) { return v == "true" ? true : false; };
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
    const int locId = int(KC_Adler32Hash(n.c_str()));
    const bool locOk = c == "open" ? s.myManager->ActivateGui(locId, KG_NOTAGUI) : s.myManager->DeactivateGui(locId);
    return c + " " + n + (locOk ? " true\n" : " false\n");
  }
  if (c == "time")
  {
    float t = 0.0f;
    locIn >> t;
    KI_Time::ourCurrentTime = t;
    KI_Time::ourRealCurrentTime = t;
    return "";
  }
  if (c == "frames")
  {
    int n = 0;
    locIn >> n;
    std::string locOut;
    for (int i = 0; i < n; ++i)
      locOut += s.Frame();
    return locOut;
  }
  if (c == "dump")
  {
    std::string n;
    locIn >> n;
    ZAVP_HudProbeState::Page* p = s.FindPage(n);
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
    s.myGame.SetSinglePlayer(locBool(v));
    return "";
  }
  if (c == "ap")
  {
    unsigned a = 0;
    int u = 0, p = 0;
    locIn >> a >> u >> p;
    // Set with no reduction level, so that the current points stay as given.
    s.myPlayer.SetAPReductionLevel(0, false);
    s.myPlayer.SetAP(a, u, s.myPlayer.GetTAPoints());
    s.myPlayer.SetAPReductionLevel(p, false);
    return "";
  }
  if (c == "honors")
  {
    float h = 0.0f;
    locIn >> h;
    const int locLevel = s.myPlayer.GetAPReductionLevel();
    s.myPlayer.SetAPReductionLevel(0, false);
    s.myPlayer.SetAP(s.myPlayer.GetCurrentAP(), s.myPlayer.GetAPInUse(), h);
    s.myPlayer.SetAPReductionLevel(locLevel, false);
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
    std::getline(locIn >> std::ws, locHeader);
    const std::u16string w = Wide(locHeader);
    return std::string("timer ") + (h->SetTimer(i, w.c_str(), t) ? "true\n" : "false\n");
  }
  if (c == "hudmegamap")
  {
    std::string v;
    locIn >> v;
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
    if (locIcon == "hide")
      h->Hide();
    else
      h->Show(locIcon == "-" ? "" : locIcon.c_str(), Wide(locMessage).c_str());
    return "";
  }
  // w100: match-start countdown and benchmark results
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
    if (i < 0 || i >= ZAVP_MatchScreenLink::NUM_SLOTS)
      return "slot: no slot " + std::to_string(i) + "\n";
    ourMatchLink.myNames[i] = Wide(n);
    ZAVP_MatchScreenLink::Slot& p = ourMatchLink.mySlots[i];
    p.myInUse = true;
    p.myTeam = t;
    p.myStatus = st;
    p.myName = ourMatchLink.myNames[i].c_str();
    return "";
  }
  if (c == "assault")
  {
    // assault <state> <local side> <round-one time>: the round-one time,
    // when above 0, is also round one's completion.
    locIn >> ourAssaultState >> ourAssaultSide >> ourRoundOneTime;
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
  // w99: the message box's queue.
  if (c == "message" || c == "messagehide" || c == "messagepurge" || c == "closed")
  {
    SYP_MessageBoxHandler* h = s.HandlerOf<SYP_MessageBoxHandler>("MessageBox");
    if (!h)
      return c + ": no message box\n";
    if (c == "closed")
    {
      std::string locOut = "closed";
      for (int n : s.myClosedMessages)
        locOut += " " + std::to_string(n);
      s.myClosedMessages.clear();
      return locOut == "closed" ? "closed none\n" : locOut + "\n";
    }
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
    if (!(locIn >> locEntry >> locName))
      return "message: entry and name?\n";
    locIn >> locUnit;
    const Zek* locList = s.myMessages ? s.myMessages->GetMember("myMessageBoxList", 0) : nullptr;
    const Zek* e = locList ? locList->GetMember(locEntry.c_str(), 0) : nullptr;
    if (!e)
      return "message " + locEntry + " unknown\n";
    const bool locAdded = h->AddMessage(e, locName, locUnit, KC_Vector3f(0.0f, 0.0f, 0.0f), false);
    return "message " + locEntry + (locAdded ? " true\n" : " false\n");
  }
  // w99: the game events page's notices.
  if (c == "objective" || c == "notice" || c == "removenotice" || c == "ended")
  {
    ZAVP_GameEventsHandler* h = s.HandlerOf<ZAVP_GameEventsHandler>("GameEvents");
    if (!h)
      return c + ": no game events page\n";
    if (c == "ended")
    {
      std::string locOut = "ended";
      for (uint32_t n : s.myEndedNotices)
        locOut += " " + std::to_string(n);
      s.myEndedNotices.clear();
      return locOut == "ended" ? "ended none\n" : locOut + "\n";
    }
    uint32_t locId = 0;
    if (!(locIn >> locId))
      return c + ": id?\n";
    if (c == "removenotice")
      return std::string("removenotice ") + (h->RemoveScriptEvent(locId) ? "true\n" : "false\n");
    if (c == "objective")
    {
      std::string locState, locType;
      locIn >> locState >> locType;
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
    const bool locAdded = h->AddScriptEvent(t.c_str(), "", locId, "", "", "", "", false, locKind, locKey, nullptr);
    return "notice " + std::to_string(locId) + (locAdded ? " true\n" : " false\n");
  }
  // w99: the information box's request for the next frame: texts split at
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
      while (!p.empty() && p.front() == ' ')
        p.erase(p.begin());
      while (!p.empty() && p.back() == ' ')
        p.pop_back();
      locParts.push_back(p == "-" ? "" : p);
    }
    ZAVP_InformationRequest& r = *h->GetRequest();
    r = ZAVP_InformationRequest();
    r.myCustomFlag = true;
    auto locPart = [&locParts](size_t i) { return i < locParts.size() ? locParts[i] : std::string(); };
    r.myHeadline = Wide(locPart(0)).c_str();
    r.myDescription = Wide(locPart(1)).c_str();
    for (size_t f = 0; f < ZAVP_InformationRequest::NUM_FACTS; ++f)
    {
      r.myFactTexts[f] = Wide(locPart(2 + f)).c_str();
      if (!locPart(2 + f).empty())
        r.myFactIcons[f] = "fact";
    }
    return "";
  }
  // w99: whether a page is open.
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
      std::ifstream locFile(h->GetOutputPath().GetString(), std::ios::binary);
      std::string locText((std::istreambuf_iterator<char>(locFile)), std::istreambuf_iterator<char>());
      std::string locOut;
      for (char ch : locText)
        locOut += ch == '\r' ? std::string("\\r") : ch == '\n' ? std::string("\\n\n") : std::string(1, ch);
      return "benchmarksave true\n" + locOut;
    }
    // The run's length, then its frame times.
    float locTotal = 0.0f, t = 0.0f;
    locIn >> locTotal;
    KC_GrowingArray<float> locTimes(0, 64);
    while (locIn >> t)
      locTimes.Add(t);
    h->ShowResults(locTimes, locTotal);
    std::string locOut = "benchmark rates";
    for (int i = 0; i < h->GetRates().Count(); ++i)
      locOut += " " + std::to_string(h->GetRates()[i]);
    return locOut + "\n";
  }
  // w100 end
  // w99: a medal shown on its popup (opened when closed).
  if (c == "medal")
  {
    std::string locName, locInfo;
    locIn >> locName;
    std::getline(locIn >> std::ws, locInfo);
    s.myMedal.myName = Wide(locName).c_str();
    s.myMedal.myDescription = Wide(locInfo).c_str();
    return std::string("medal ") +
           (ZAVP_SinglePlayerMedalPopupHandler::ShowMedal(s.myManager.get(), &s.myMedal) ? "true\n" : "false\n");
  }
  // w99: a widget's rectangle in design pixels.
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
    std::snprintf(locLine, sizeof(locLine), "rect %s %.1f %.1f %.1f %.1f\n", locName.c_str(),
                  double(w->GetX() * float(ourScreenWidth)), double(w->GetY() * float(ourScreenHeight)),
                  double(w->GetWidth() * float(ourScreenWidth)), double(w->GetHeight() * float(ourScreenHeight)));
    return locLine;
  }
  // w99: the tutorial helper's elements.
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
  // w99: a file (a movie, say) copied into the working folder.
  if (c == "file")
  {
    std::string locSource, locName;
    if (!(locIn >> locSource >> locName))
      return "file: source and name?\n";
    std::error_code locError;
    std::filesystem::copy_file(locSource, locName, std::filesystem::copy_options::overwrite_existing, locError);
    return "file " + locName + (locError ? " false\n" : " true\n");
  }
  if (c == "hud")
    return "hud switch " + std::to_string(s.myHud.GetGuiSwitch()) + "\n";
  if (c == "calls")
  {
    std::string locPrefix, locOut;
    locIn >> locPrefix;
    for (const std::string& locCall : s.myGame.CallsOf(locPrefix))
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
