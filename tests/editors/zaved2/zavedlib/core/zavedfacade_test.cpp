// The editor driven as the shell drives it, without a display: the problem
// handler, then the facade on a null window, every editor event subscribed,
// the command manager and the options; then undo, shortcuts, options under a
// German locale, view state, tiles, the camera and its keys, the console
// script and commands, and the render size.
#include "zavedfacade.h"

#include "kc_commandline.h"
#include "ks2_engine.h"

#include "commandmanager.h"
#include "edc_settingsmanager.h"
#include "edc_waitcursor.h"
#include "guidispatcher.h"
#include "kc_imagefactory.h"
#include "ki_input.h"
#include "kr_consolevariable.h"
#include "kr_render.h"
#include "kr_renderlock.h"
#include "kr_texture.h"
#include "memento.h"
#include "submitmanager.h"
#include "sy3d_console.h"
#include "tool.h"
#include "velmcompiler.h"
#include "velmnamespace.h"
#include "velmtype.h"
#include "zaved_facadefixture.h"
#include "zavedconfig.h"
#include "zavedproblemhandler.h"
#include "zavedrender.h"
#include "autoprop.h"
#include "kr_console.h"
#include "syp_clientlayer.h"
#include "syp_physics.h"
#include "zavp_gameobject_ground.h"

#include <gtest/gtest.h>

#include <atomic>
#include <clocale>
#include <thread>
#include <cmath>
#include <string>
#include <vector>

namespace
{
  class EventLog : public ZavedEventSubscriber
  {
  public:
    bool Receive(ZavedEventType anEvent, intptr_t anArgument) override
    {
      myEvents.emplace_back(int(anEvent), anArgument);
      return true;
    }
    int Count(int anEvent) const
    {
      int n = 0;
      for (const auto& e : myEvents)
        n += e.first == anEvent;
      return n;
    }
    std::vector<std::pair<int, intptr_t>> myEvents;
  };

  class ProblemEvents : public KC_Subscriber<ZavedProblems::ZavedProblemEventType, int>
  {
  public:
    bool Receive(ZavedProblems::ZavedProblemEventType anEvent, int) override
    {
      myEvents.push_back(anEvent);
      return true;
    }
    std::vector<int> myEvents;
  };

  int ourRegistryCounter = 0;

  // The editor as the shell starts it.
  struct Driver
  {
    explicit Driver(const ZavedFacadeFixture::Options& someOptions = ZavedFacadeFixture::Options())
    {
      myRegistryPath = "SOFTWARE\\Korvane\\ZAVEdTest" + std::to_string(getpid()) + "_" +
                       std::to_string(++ourRegistryCounter);
      // The application makes the image factory before the editor starts.
      myImageFactoryFlag = KC_ImageFactory::Create();
      EXPECT_TRUE(ZavedProblemHandler::Create());
      for (int e = 0; e <= 3; ++e)
        ZavedProblemHandler::GetInstance()->Subscribe(ZavedProblems::ZavedProblemEventType(e), &myProblemEvents);
      myBuiltFlag = myFixture.Build(someOptions);
      EXPECT_TRUE(myBuiltFlag);
    }
    ~Driver()
    {
      if (ZavedFacade::HasInstance())
        ZavedFacade::GetInstance()->Unsubscribe(&myEvents);
      EDC_SettingsManager::Destroy();
      // The shell destroys the problem handler before the facade.
      ZavedProblemHandler::Destroy();
      ZavedFacade::Destroy();
      if (myImageFactoryFlag)
        KC_ImageFactory::Destroy();
    }
    bool Start()
    {
      if (!ZavedFacade::Create(nullptr, "editordata/zaved/zaved.velm", myFixture.myDir.Path().c_str()))
        return false;
      ZavedFacade* f = ZavedFacade::GetInstance();
      for (int e = 0; e < ZE_NUM_EVENTS; ++e)
        f->Subscribe(ZavedEventType(e), &myEvents);
      ZavedConfig* c = ZavedConfig::GetInstance();
      if (!CreateSettings(c))
        return false;
      if (!f->CreateCommandManager())
        return false;
      f->LoadOptions();
      return true;
    }
    bool CreateSettings(ZavedConfig* aConfig)
    {
      return EDC_SettingsManager::Create(myRegistryPath.c_str(), aConfig->GetToolsAndCommands(),
                                         aConfig->GetDefaultOptions(), nullptr) != nullptr;
    }
    // Stores the options, writes the store, and reads it back in a new
    // settings manager, as a restart of the shell does.
    void RestartSettings()
    {
      ZavedFacade::GetInstance()->StoreOptions();
      ASSERT_TRUE(EDC_SettingsManager::GetInstance()->Persist());
      EDC_SettingsManager::Destroy();
      ASSERT_TRUE(CreateSettings(ZavedConfig::GetInstance()));
      ZavedFacade::GetInstance()->LoadOptions();
    }
    ZavedProblemHandler* Problems() const { return ZavedProblemHandler::GetInstance(); }

    ZavedFacadeFixture myFixture;
    std::string myRegistryPath;
    EventLog myEvents;
    ProblemEvents myProblemEvents;
    bool myBuiltFlag = false;
    bool myImageFactoryFlag = false;
  };

  // A tool whose stroke adds to a counter; the memento keeps the old value.
  class CounterMemento : public Memento
  {
  public:
    CounterMemento(Command* aCommand, int aValue) : Memento(aCommand), myValue(aValue) {}
    int myValue;
  };

  class CounterTool : public Tool
  {
  public:
    CounterTool(EDC_ShortcutConfig* aConfig, int anId) : Tool(nullptr, nullptr, aConfig), myId(anId) {}
    bool Execute() override
    {
      ++myValue;
      return true;
    }
    bool Undo() override
    {
      CounterMemento* m = static_cast<CounterMemento*>(myMemento);
      if (!m)
        return false;
      myValue = m->myValue;
      return true;
    }
    Memento* CreateMemento() override { return new CounterMemento(this, myValue); }
    void SetMemento(Memento* aMemento) override { myMemento = aMemento; }
    bool IsUndoable() override { return true; }
    int GetToolId() const override { return myId; }
    bool OnLeftButtonDown(const KC_Vector2f&, bool, bool, bool) override { return false; }
    bool OnLeftButtonUp(const KC_Vector2f&, bool, bool, bool) override { return false; }
    bool ToolSelected() override
    {
      ++mySelections;
      return false;
    }
    int myValue = 0;
    int mySelections = 0;
    int myId;
  };
}

TEST(ZavedFacadeDriver, HeadlessStartUpStartsTheSoundEngineAndReportsNothing)
{
  Driver d;
  ASSERT_TRUE(d.myBuiltFlag);
  ASSERT_TRUE(d.Start());
  ZavedFacade* f = ZavedFacade::GetInstance();
  EXPECT_EQ(d.Problems()->GetProblems(0).Count(), 0);
  EXPECT_EQ(d.myEvents.Count(38), 1);
  // The silent mixer, which the test environment asks for.
  EXPECT_TRUE(f->HasSoundEngine());
  EXPECT_NE(KS2_Engine::GetInstance(), nullptr);
  EXPECT_TRUE(f->HasRenderer());
  EXPECT_FALSE(f->IsMapOpen());
  EXPECT_EQ(f->GetFinalizers().Count(), 8);
  EXPECT_TRUE(std::filesystem::is_directory("temp/content"));
  EXPECT_STREQ(f->GetCurrentWireType()->GetName(), "thin");
  ASSERT_EQ(f->GetAllowedModelFolders().Count(), 1);
  EXPECT_STREQ(f->GetAllowedModelFolders()[0], "models/props");
  // A model path is classed by those folders, whatever its case.
  EXPECT_EQ(f->ClassifyModelPath("Models/Props/crate.krb"), 0);
  EXPECT_EQ(f->ClassifyModelPath("models/vehicles/tank.krb"), 2);
  EXPECT_STREQ(f->GetPropInstancePrototype()->GetName(), "myPropInstancePrototype");
  // The brush defaults of the configuration: 20, 10 %, 40.
  EXPECT_FLOAT_EQ(f->GetTargetHeight(), 20.0f);
  EXPECT_FLOAT_EQ(f->GetPlusMinusStepValue(), 10.0f * ZavedFacade::PLUS_MINUS_STEP_FACTOR);
  EXPECT_EQ(f->GetSmoothPressure(), 40);
  // A command needs an open map.
  EXPECT_FALSE(f->GetCommandManager()->ExecuteCommand(0));
}

// Where the sound device cannot be opened the editor starts without sound,
// with one warning; "nosound" takes the silent mixer, whatever the
// environment asks for. Shut-down takes the engine away.
TEST(ZavedFacadeDriver, WithoutASoundDeviceTheEditorRunsSilentWithOneWarning)
{
  struct Row
  {
    const char* myName;
    const char* myCommandLine;
    bool myEngine;
  };
  const Row locRows[] = {{"no device", "zaved", false}, {"nosound", "zaved -nosound", true}};
  for (const Row& r : locRows)
  {
    SCOPED_TRACE(r.myName);
    setenv("ZAV_SOUND_DRIVER", "sdl2", 1);
    setenv("SDL_AUDIODRIVER", "no_such_audio_driver", 1);
    const std::string locOldLine = KC_CommandLine::GetText() ? KC_CommandLine::GetText() : "";
    KC_CommandLine::Destroy();
    KC_CommandLine::Create(r.myCommandLine);
    {
      Driver d;
      ASSERT_TRUE(d.myBuiltFlag);
      ASSERT_TRUE(d.Start());
      EXPECT_EQ(ZavedFacade::GetInstance()->HasSoundEngine(), r.myEngine);
      EXPECT_EQ(KS2_Engine::GetInstance() != nullptr, r.myEngine);
      const KC_GrowingArray<ZavedProblem*>& locAll = d.Problems()->GetProblems(0);
      ASSERT_EQ(locAll.Count(), r.myEngine ? 0 : 1);
      if (!r.myEngine)
      {
        EXPECT_EQ(locAll[0]->mySeverity, ZavedProblems::ZAVED_WARNING);
        EXPECT_EQ(locAll[0]->myOperation, 1);
        EXPECT_EQ(locAll[0]->myReason, 18);
        EXPECT_EQ(locAll[0]->mySolution, 6);
      }
    }
    EXPECT_EQ(KS2_Engine::GetInstance(), nullptr);
    KC_CommandLine::Destroy();
    KC_CommandLine::Create(locOldLine.c_str());
    setenv("ZAV_SOUND_DRIVER", "silent", 1);
    unsetenv("SDL_AUDIODRIVER");
  }
}

TEST(ZavedFacadeDriver, StartUpBringsTheClientLayerAndOneGroundObjectAndShutDownTakesThemAway)
{
  {
    Driver d;
    ASSERT_TRUE(d.myBuiltFlag);
    ASSERT_TRUE(d.Start());
    EXPECT_TRUE(SYP_ClientLayer::IsStarted());
    EXPECT_NE(SYP_ClientLayer::GetTeams(), nullptr);
    // The physics layer's entries are in the editor's console.
    ASSERT_TRUE(SY3D_Console::Exists());
    EXPECT_EQ(SYP_Physics::GetConsole(), SY3D_Console::GetConsole());
    EXPECT_NE(SY3D_Console::GetConsole()->FindVariable("PhysThreadedUpdate"), nullptr);
    EXPECT_NE(SY3D_Console::GetConsole()->FindCommand("PhysVars"), nullptr);
    ZAVP_GameObject_Ground* locGround = ZAVP_GameObject_Ground::GetInstance();
    ASSERT_NE(locGround, nullptr);
    // The props ask the ground, which has no colour map before a map names one.
    ASSERT_NE(AutoProp::ourGroundColorFunction, nullptr);
    EXPECT_EQ(AutoProp::ourGroundColorFunction(10.0f, 10.0f), 0xFFFFFFFFu);
  }
  EXPECT_FALSE(SYP_ClientLayer::IsStarted());
  EXPECT_EQ(SYP_Physics::GetConsole(), nullptr);
  EXPECT_EQ(ZAVP_GameObject_Ground::GetInstance(), nullptr);
  EXPECT_EQ(AutoProp::ourGroundColorFunction, nullptr);
}

TEST(ZavedFacadeDriver, WithoutTheDirectoryFileStartUpFailsWithOneError)
{
  ZavedFacadeFixture::Options locOptions;
  locOptions.myWithDirectoryFile = false;
  Driver d(locOptions);
  ASSERT_TRUE(d.myBuiltFlag);
  EXPECT_FALSE(d.Start());
  EXPECT_FALSE(ZavedFacade::HasInstance());
  const KC_GrowingArray<ZavedProblem*>& locAll = d.Problems()->GetProblems(0);
  ASSERT_EQ(locAll.Count(), 1);
  const ZavedProblem* p = locAll[0];
  EXPECT_EQ(p->mySeverity, ZavedProblems::ZAVED_ERROR);
  EXPECT_STREQ(ZavedProblemHandler::GetOperationText(p->myOperation), "Configurating ZavEd");
  EXPECT_STREQ(ZavedProblemHandler::GetReasonText(p->myReason), "Failed to create directory.zek");
  EXPECT_STREQ(ZavedProblemHandler::GetSolutionText(p->mySolution),
               "Make sure you have the latest version of ZavEd installed.");
  // The configuration went with the half-built facade.
  EXPECT_FALSE(ZavedConfig::IsCreated());
}

TEST(ZavedFacadeDriver, WireConfigurations)
{
  {
    ZavedFacadeFixture::Options locOptions;
    locOptions.myWithWireMaterials = false;
    Driver d(locOptions);
    ASSERT_TRUE(d.myBuiltFlag);
    EXPECT_FALSE(d.Start());
    const KC_GrowingArray<ZavedProblem*>& e = d.Problems()->GetProblems(ZavedProblems::ZAVED_ERROR);
    ASSERT_GE(e.Count(), 1);
    EXPECT_EQ(e[0]->myOperation, 4);
    EXPECT_EQ(e[0]->myReason, 8);
    ASSERT_GE(e[0]->myMessages.Count(), 1);
    EXPECT_STREQ(e[0]->myMessages[e[0]->myMessages.Count() - 1], "myWireMaterials");
  }
  {
    ZavedFacadeFixture::Options locOptions;
    locOptions.myWithWireTypes = false;
    Driver d(locOptions);
    ASSERT_TRUE(d.myBuiltFlag);
    ASSERT_TRUE(d.Start());
    bool locFound = false;
    for (const ZavedProblem* p : d.Problems()->GetProblems(ZavedProblems::ZAVED_WARNING))
      locFound |= p->myOperation == 4 && p->myReason == 27 && p->mySolution == 7;
    EXPECT_TRUE(locFound);
    EXPECT_EQ(ZavedFacade::GetInstance()->GetCurrentWireType(), nullptr);
  }
}

TEST(ZavedFacadeDriver, UndoThroughTheCommandManager)
{
  Driver d;
  ASSERT_TRUE(d.myBuiltFlag);
  ASSERT_TRUE(d.Start());
  CommandManager* m = ZavedFacade::GetInstance()->GetCommandManager();
  CounterTool locTool(nullptr, 43);
  ASSERT_TRUE(m->AddTool(&locTool));

  // 17 recorded, 17 undone: 16 succeed.
  for (int i = 0; i < 17; ++i)
    ASSERT_TRUE(m->ExecuteTool(43, 1));
  EXPECT_EQ(m->GetNrOfEntries(), 16u);
  int locSuccesses = 0;
  for (int i = 0; i < 17; ++i)
    locSuccesses += m->Undo();
  EXPECT_EQ(locSuccesses, 16);
  EXPECT_EQ(locTool.myValue, 1);
  // Each undo showed "Undoing..." and cleared it again.
  EXPECT_EQ(d.myEvents.Count(36), 17);
  EXPECT_EQ(d.myEvents.Count(37), 17);

  // A group of 3: one undo takes back the stroke's three steps.
  m->Clear();
  locTool.myValue = 0;
  ASSERT_TRUE(m->ExecuteTool(43, 1));
  ASSERT_TRUE(m->ExecuteTool(43, 1));
  ASSERT_TRUE(m->ExecuteTool(43, 3));
  EXPECT_EQ(locTool.myValue, 3);
  EXPECT_TRUE(m->Undo());
  EXPECT_EQ(locTool.myValue, 0);

  // A full history with undone entries, then a new record: the undone ones
  // go first, nothing freed is touched (the sanitizer build checks).
  m->Clear();
  for (int i = 0; i < 16; ++i)
    ASSERT_TRUE(m->ExecuteTool(43, 1));
  for (int i = 0; i < 5; ++i)
    ASSERT_TRUE(m->Undo());
  ASSERT_TRUE(m->ExecuteTool(43, 1));
  EXPECT_EQ(m->GetNrOfEntries(), 12u);
  EXPECT_EQ(m->GetNrOfUndoableEntries(), 12u);
  // No tool of that id.
  EXPECT_FALSE(m->ExecuteTool(60, 1));
  m->RemoveTools();
  EXPECT_EQ(m->GetNrOfEntries(), 0u);
}

TEST(ZavedFacadeDriver, AShortcutRunsTheFirstCommandThatHasIt)
{
  Driver d;
  ASSERT_TRUE(d.myBuiltFlag);
  ASSERT_TRUE(d.Start());
  ZavedFacade* f = ZavedFacade::GetInstance();
  CommandManager* m = f->GetCommandManager();
  // Texture shading (created first) and Gouraud shading share Ctrl+T.
  d.myEvents.myEvents.clear();
  EXPECT_TRUE(m->ExecuteShortcut(84, false, true));
  EXPECT_EQ(f->GetTerrainShadeMode(), ZavedFacade::TERRAIN_TEXTURE_SHADE);
  EXPECT_EQ(d.myEvents.Count(105), 1);
  EXPECT_FALSE(m->ExecuteShortcut(84, true, true));
  // A tool's shortcut selects it, every time.
  CounterTool locTool(EDC_SettingsManager::GetInstance()->FindConfig("myTestTool"), 47);
  ASSERT_TRUE(m->AddTool(&locTool));
  EXPECT_FALSE(m->ExecuteShortcut(71, false, false));
  EXPECT_FALSE(m->ExecuteShortcut(71, false, false));
  EXPECT_EQ(locTool.mySelections, 2);
  EXPECT_EQ(f->GetCurrentTool(), &locTool);
  EXPECT_EQ(d.myEvents.Count(8), 2);
  // The same id again changes nothing and posts nothing.
  m->SelectTool(47, nullptr);
  EXPECT_EQ(d.myEvents.Count(8), 2);
  m->RemoveTools();
  f->SetCurrentTool(nullptr);
}

TEST(ZavedFacadeDriver, OptionsUnderAGermanLocale)
{
  Driver d;
  ASSERT_TRUE(d.myBuiltFlag);
  ZavTempDir locLocaleDir;
  if (!ZavUseGermanLocale(locLocaleDir))
    GTEST_SKIP() << "no German locale";
  ASSERT_TRUE(d.Start());
  ZavedFacade* f = ZavedFacade::GetInstance();
  EDC_SettingsManager* s = EDC_SettingsManager::GetInstance();
  s->SetFloat("myTargetHeight", 200.0f);
  s->SetFloat("my2DMapScaleFactor", 0.5f);
  s->SetInt("mySmoothPressure", 250);
  s->SetInt("myRampPressure", -3);
  s->SetFloat("myPlusMinusStepValue", 50.0f);
  s->SetBool("myRenderRoadsFlag", false);
  ASSERT_TRUE(s->Persist());
  EDC_SettingsManager::Destroy();
  ASSERT_TRUE(d.CreateSettings(ZavedConfig::GetInstance()));
  d.myEvents.myEvents.clear();
  f->LoadOptions();
  EXPECT_EQ(d.myEvents.Count(38), 1);
  EXPECT_FLOAT_EQ(f->GetTargetHeight(), 127.99805f);
  EXPECT_FLOAT_EQ(f->Get2DMapScaleFactor(), 0.66f);
  EXPECT_EQ(f->GetSmoothPressure(), 100);
  EXPECT_EQ(f->GetRampPressure(), 0);
  bool locRoads = true;
  ASSERT_TRUE(f->GetOption("myRenderRoadsFlag", locRoads));
  EXPECT_FALSE(locRoads);
  const float locStep = f->GetPlusMinusStepValue();
  EXPECT_FLOAT_EQ(locStep, 50.0f * ZavedFacade::PLUS_MINUS_STEP_FACTOR);
  // Ten saves and loads keep the step.
  for (int i = 0; i < 10; ++i)
    d.RestartSettings();
  EXPECT_EQ(f->GetPlusMinusStepValue(), locStep);
  EXPECT_FLOAT_EQ(f->GetPlusMinusStepPercentage(), 50.0f);
  setlocale(LC_ALL, "C");
}

// The NPC label and visible switches are the view renderer's: loaded into it
// from the stored options and stored back from it.
TEST(ZavedFacadeDriver, TheNPCSwitchesGoThroughTheViewRenderer)
{
  Driver d;
  ASSERT_TRUE(d.myBuiltFlag);
  ASSERT_TRUE(d.Start());
  ZavedFacade* f = ZavedFacade::GetInstance();
  EDC_SettingsManager* s = EDC_SettingsManager::GetInstance();
  const struct
  {
    bool myLabel;
    bool myVisible;
  } locCases[] = {{true, false}, {false, true}, {true, true}};
  for (const auto& c : locCases)
  {
    s->SetBool("myNPCLabelFlag", c.myLabel);
    s->SetBool("myNPCVisibleFlag", c.myVisible);
    f->LoadOptions();
    EXPECT_EQ(ZavedRender::GetNPCLabelFlag(), c.myLabel);
    EXPECT_EQ(ZavedRender::GetNPCVisibleFlag(), c.myVisible);
    ZavedRender::SetNPCLabelFlag(!c.myLabel);
    ZavedRender::SetNPCVisibleFlag(!c.myVisible);
    f->StoreOptions();
    bool locLabel = c.myLabel, locVisible = c.myVisible;
    ASSERT_TRUE(s->GetBool("myNPCLabelFlag", locLabel));
    ASSERT_TRUE(s->GetBool("myNPCVisibleFlag", locVisible));
    EXPECT_EQ(locLabel, !c.myLabel);
    EXPECT_EQ(locVisible, !c.myVisible);
  }
  ZavedRender::SetNPCLabelFlag(false);
  ZavedRender::SetNPCVisibleFlag(true);
}

TEST(ZavedFacadeDriver, ViewStateTilesAndSelections)
{
  Driver d;
  ASSERT_TRUE(d.myBuiltFlag);
  ASSERT_TRUE(d.Start());
  ZavedFacade* f = ZavedFacade::GetInstance();
  // Shading: Gouraud twice returns to texture shading alone.
  f->ToggleTerrainShade(ZavedFacade::TERRAIN_GOURAUD_SHADE);
  EXPECT_EQ(f->GetTerrainShadeMode(), 3);
  f->ToggleTerrainShade(ZavedFacade::TERRAIN_GOURAUD_SHADE);
  EXPECT_EQ(f->GetTerrainShadeMode(), 1);
  f->ToggleTerrainShade(ZavedFacade::TERRAIN_TEXTURE_SHADE);
  EXPECT_EQ(f->GetTerrainShadeMode(), 1);

  // Tiles: nothing marked answers the whole grid; one tile its rectangle.
  const ZavedTileRect locNone{0, 0, 0, 0};
  f->MarkOnlyTiles(locNone);
  ZavedTileRect r;
  f->GetMarkedTilesRectangle(r);
  EXPECT_EQ(r.left, 0);
  EXPECT_EQ(r.right, 8);
  EXPECT_EQ(r.bottom, 0);
  EXPECT_EQ(r.top, 8);
  f->MarkOnlyTiles(ZavedTileRect{5, 3, 2, 1});  // bounds in either order
  f->GetMarkedTilesRectangle(r);
  EXPECT_EQ(r.left, 2);
  EXPECT_EQ(r.right, 5);
  EXPECT_EQ(r.bottom, 1);
  EXPECT_EQ(r.top, 3);
  const struct
  {
    float x, z;
    bool inside;
    int column, row;
  } locTiles[] = {
    {0.0f, 0.0f, true, 7, 7},
    {1535.0f, 1535.0f, true, 0, 0},
    {200.0f, 1000.0f, true, 6, 2},
    {-1.0f, 10.0f, false, 0, 0},
    {1536.0f, 10.0f, false, 0, 0},
    {10.0f, 5000.0f, false, 0, 0},
  };
  for (const auto& t : locTiles)
  {
    ZavedTileRect locTile{-9, -9, -9, -9};
    EXPECT_EQ(f->GetTileAt(locTile, t.x, t.z), t.inside) << t.x << "," << t.z;
    if (t.inside)
    {
      EXPECT_EQ(locTile.left, t.column);
      EXPECT_EQ(locTile.bottom, t.row);
      EXPECT_EQ(locTile.right, t.column + 1);
    }
    else
      EXPECT_EQ(locTile.left, -9);
  }

  // Selections: a second select posts nothing; clearing all posts the six
  // clearing events in order.
  int locObject = 0;
  d.myEvents.myEvents.clear();
  f->SelectObject(&locObject, OBJECT_INSTANCE_COLLECTION);
  EXPECT_EQ(d.myEvents.Count(32), 2);
  f->SelectObject(&locObject, OBJECT_INSTANCE_COLLECTION);
  EXPECT_EQ(d.myEvents.Count(32), 2);
  EXPECT_TRUE(f->IsObjectSelected(&locObject, OBJECT_INSTANCE_COLLECTION));
  d.myEvents.myEvents.clear();
  f->ClearSelection(OBJECT_ALL);
  std::vector<int> locOrder;
  for (const auto& e : d.myEvents.myEvents)
    locOrder.push_back(e.first);
  EXPECT_EQ(locOrder, (std::vector<int>{33, 67, 63, 12, 103, 16}));
  EXPECT_FALSE(f->IsObjectSelected(&locObject, OBJECT_INSTANCE_COLLECTION));
}

TEST(ZavedFacadeDriver, NestedWaitCursors)
{
  Driver d;
  ASSERT_TRUE(d.myBuiltFlag);
  ASSERT_TRUE(d.Start());
  GuiDispatcher* g = ZavedFacade::GetInstance()->GetDispatcher();
  d.myEvents.myEvents.clear();
  {
    ZavedWaitCursor locOuter("Saving map...");
    {
      ZavedWaitCursor locInner("Reloading roads...");
      EXPECT_STREQ(g->GetStatusText(), "Reloading roads...");
      EXPECT_EQ(EDC_WaitCursor::GetCount(), 2);
    }
    EXPECT_EQ(d.myEvents.Count(37), 1);
    EXPECT_EQ(EDC_WaitCursor::GetCount(), 1);
  }
  EXPECT_EQ(EDC_WaitCursor::GetCount(), 0);
  EXPECT_EQ(d.myEvents.Count(36), 2);
}

TEST(ZavedFacadeDriver, CameraAnglesMovesAndIcons)
{
  Driver d;
  ASSERT_TRUE(d.myBuiltFlag);
  ASSERT_TRUE(d.Start());
  ZavedRender* r = ZavedFacade::GetInstance()->GetRenderer();
  const float locPitchHeading[2] = {1.6f, 13.0f};
  r->SetCameraAngles(locPitchHeading);
  EXPECT_EQ(r->GetCameraAngles()[0], 1.5707964f);
  EXPECT_EQ(r->GetCameraAngles()[1], 0.43362904f);
  const float locNegative[2] = {0.0f, -0.5f};
  r->SetCameraAngles(locNegative);
  EXPECT_FLOAT_EQ(r->GetCameraAngles()[1], 5.7831855f);

  // Without a world the height is kept and y stays 0.
  r->SetCameraPosition(KC_Vector3f(10.0f, 300.0f, 20.0f));
  EXPECT_EQ(r->GetCameraPosition()->y, 0.0f);
  EXPECT_EQ(r->GetCameraHeight(), 300.0f);

  // A ramp rising along x on a 1536 map.
  struct Ramp : public ZavedGroundSource
  {
    float GetGroundHeight(float anX, float) const override { return anX * 0.1f; }
    void GetWorldSize(float& aWidth, float& aDepth) const override { aWidth = aDepth = 1536.0f; }
  } locRamp;
  r->SetGroundSource(&locRamp);
  r->SetCameraHeightLimits(5.0f, 900.0f);
  const float locLevel[2] = {0.0f, 0.0f};
  r->SetCameraAngles(locLevel);
  const struct
  {
    float myStartY;
    float myRise;  // expected rise over 100 units sideways (10 units of ground)
  } locFollow[] = {{10.0f, 10.0f}, {65.0f, 5.0f}, {90.0f, 0.0f}, {200.0f, 0.0f}};
  for (const auto& row : locFollow)
  {
    r->SetCameraPosition(KC_Vector3f(0.0f, row.myStartY, 0.0f));
    r->MoveCamera(100.0f, 0.0f);
    EXPECT_NEAR(r->GetCameraHeight(), row.myStartY + row.myRise, 1e-3f) << row.myStartY;
    EXPECT_FLOAT_EQ(r->GetCameraPosition()->x, 100.0f);
  }
  r->SetCameraPosition(KC_Vector3f(0.0f, 500.0f, 0.0f));
  r->MoveSideways(-2000.0f);
  EXPECT_EQ(r->GetCameraPosition()->x, -1536.0f);
  r->MoveSideways(6000.0f);
  EXPECT_EQ(r->GetCameraPosition()->x, 3072.0f);
  // Below ground + minimum the next change lifts it; above the maximum it drops.
  r->SetCameraPosition(KC_Vector3f(1000.0f, 50.0f, 0.0f));
  r->RaiseCamera(0.0f);
  EXPECT_FLOAT_EQ(r->GetCameraHeight(), 105.0f);
  r->SetCameraPosition(KC_Vector3f(0.0f, 2000.0f, 0.0f));
  r->RaiseCamera(0.0f);
  EXPECT_FLOAT_EQ(r->GetCameraHeight(), 900.0f);
  r->SetGroundSource(nullptr);

  EXPECT_EQ(ZavedRender::GetIconFrame(54.0f, 1.0f, 8), 0);
  EXPECT_EQ(ZavedRender::GetIconFrame(20.0f, 1.0f, 8), 0);
  EXPECT_EQ(ZavedRender::GetIconFrame(250.0f, 1.0f, 8), 6);
  EXPECT_EQ(ZavedRender::GetIconFrame(250.0f, 1.0f, 4), 3);
  EXPECT_EQ(ZavedRender::PackColor(256.0f, 1.0f, 2.0f, 255.0f), 0xFF000102u);
}

TEST(ZavedFacadeDriver, AFrameSkipsWhileAWorkerHoldsTheRenderLock)
{
  Driver d;
  ASSERT_TRUE(d.myBuiltFlag);
  ASSERT_TRUE(d.Start());
  ZavedFacade* f = ZavedFacade::GetInstance();
  EXPECT_TRUE(f->TryFrame());
  std::atomic<int> locStage{0};
  std::thread locWorker([&locStage] {
    KR_RenderLock locLock;
    locStage = 1;
    // The worker waits for the interface thread while it holds the lock.
    while (locStage != 2)
      std::this_thread::yield();
  });
  while (locStage != 1)
    std::this_thread::yield();
  EXPECT_FALSE(f->TryFrame());
  locStage = 2;
  locWorker.join();
  EXPECT_TRUE(f->TryFrame());
}

// The ground materials' ids come from the legal values of the materials
// list's "MaterialID" type, in their order.
TEST(ZavedFacadeDriver, TheGroundMaterialIdsAreTheMaterialListsValues)
{
  Driver d;
  ASSERT_TRUE(d.myBuiltFlag);
  ASSERT_TRUE(d.Start());
  std::vector<std::string> locIds;
  KC_ListIterator<KC_String> locIt = ZavedConfig::GetInstance()->GetMaterialIds();
  for (locIt.First(); !locIt.IsDone(); locIt.Next())
    locIds.push_back(locIt.CurrentItem().GetString());
  EXPECT_EQ(locIds, (std::vector<std::string>{"grass", "rock"}));
}

TEST(ZavedFacadeDriver, OverwritingATemplateAsksThroughTheDispatcher)
{
  Driver d;
  ASSERT_TRUE(d.myBuiltFlag);
  ASSERT_TRUE(d.Start());
  ZavedFacade* f = ZavedFacade::GetInstance();
  // The shell's answer to the question: OK.
  struct Answer : public ZavedEventSubscriber
  {
    int myKind = -1;
    std::string myText;
    bool Receive(ZavedEventType, intptr_t anArgument) override
    {
      myKind = int(anArgument);
      myText = ZavedFacade::GetInstance()->GetDispatcher()->GetMessageBoxText();
      ZavedFacade::GetInstance()->GetDispatcher()->SetMessageBoxResult(GuiDispatcher::MESSAGE_BOX_OK);
      return true;
    }
  } locAnswer;
  f->Subscribe(ZE_SHOW_MESSAGE_BOX, &locAnswer);
  ZavedFacadeFixture::Write("flares/sun.tga", "sun");
  ZavedFacadeFixture::Write("sources.velm", "INCLUDE editordata/zaved/velmtype/zavedtemplates.velmtype\n\n"
                                            "SunHolder mySource\n{\n\tmySun\n\t{\n\t\tmyFlareTexture flares/sun.tga\n"
                                            "\t}\n}\n");
  VelmNameSpace locSources;
  ASSERT_TRUE(VelmCompiler::Compile(locSources, "sources.velm", nullptr, nullptr));
  VelmType* locSun = locSources.FindInstance("mySource.mySun", true);
  ASSERT_TRUE(locSun);
  ZavedConfig* c = ZavedConfig::GetInstance();
  KC_String locName = "dawn";
  ASSERT_TRUE(c->SaveTemplate(locName, TEMPLATE_SUN_FLARE, locSun, nullptr, true, nullptr));
  EXPECT_EQ(locAnswer.myKind, -1);
  ASSERT_TRUE(c->SaveTemplate(locName, TEMPLATE_SUN_FLARE, locSun, nullptr, true, nullptr));
  EXPECT_EQ(locAnswer.myKind, GuiDispatcher::MESSAGE_BOX_WARNING_OK_CANCEL);
  EXPECT_NE(locAnswer.myText.find("Template with name: dawn already exists."), std::string::npos);
  // The overwrite's copy takes a name no file has; the old copy stays until
  // the archive is rewritten, and the name is listed once.
  EXPECT_TRUE(std::filesystem::exists("templates/type4/dawn/sun.tga"));
  EXPECT_TRUE(std::filesystem::exists("templates/type4/dawn/sun_1.tga"));
  int locListed = 0;
  for (const KC_String& n : c->GetAllNamesForTemplateType(TEMPLATE_SUN_FLARE, true, true, false))
    locListed += n == "dawn";
  EXPECT_EQ(locListed, 1);
  VelmType* t = c->CompileAndGetTemplate("dawn", TEMPLATE_SUN_FLARE, false);
  ASSERT_TRUE(t);
  EXPECT_STREQ(t->GetMemberValue("mySunData.myFlareTexture"), "templates/type4/dawn/sun_1.tga");
  locSources.Clear();
  f->Unsubscribe(&locAnswer);
}

// The console script is run line by line at start-up: comment and blank
// lines are skipped and the others are trimmed (console variables show it).
TEST(ZavedFacadeDriver, TheConsoleScriptRunsOnlyItsCommandLinesTrimmed)
{
  Driver d;
  ASSERT_TRUE(d.myBuiltFlag);
  const int locOldSwapOut = KR_Texture::ourSwapOutMs;
  ZavedFacadeFixture::Write("zavedautoexec.txt", "// KR_TextureSwapoutMs 11\r\n"
                                                 "; KR_TextureSwapoutMs 12\r\n"
                                                 "\t \r\n"
                                                 "\t  KR_TextureSwapoutMs 4321 \t\r\n"
                                                 "  /MemTest 1\n"
                                                 "KR_GlobalLodFudgeObjects 2.5");
  ASSERT_TRUE(d.Start());
  ASSERT_TRUE(SY3D_Console::Exists());
  KR_Console* c = SY3D_Console::GetConsole();
  EXPECT_EQ(KR_Texture::ourSwapOutMs, 4321);
  KC_String locValue;
  ASSERT_TRUE(c->FindVariable("KR_GlobalLodFudgeObjects"));
  ASSERT_TRUE(c->FindVariable("KR_GlobalLodFudgeObjects")->GetText(locValue));
  EXPECT_EQ(std::stof(locValue.GetString()), 2.5f);
  ASSERT_TRUE(c->FindVariable("MemTest"));
  ASSERT_TRUE(c->FindVariable("MemTest")->GetText(locValue));
  EXPECT_TRUE(locValue == "0" || locValue == "no") << locValue.GetString();
  KR_Texture::ourSwapOutMs = locOldSwapOut;

  // The two commands of the editor are there; without a map the clean-up
  // has no database and fails, the forest brushes open nothing.
  EXPECT_FALSE(SY3D_Console::RunCommand("CleanZavedDatabase", "database/clean.velm", nullptr));
  EXPECT_FALSE(std::filesystem::exists("database/clean.velm"));
  d.myEvents.myEvents.clear();
  EXPECT_TRUE(SY3D_Console::RunCommand("EditZavedForestBrushes", "", nullptr));
  EXPECT_EQ(d.myEvents.Count(ZE_SHOW_DIALOG), 0);
}

// A new size re-applies the options and posts event 113 once; the same size
// does nothing. The texture quality is the renderer's option.
TEST(ZavedFacadeDriver, TheRenderSizeAndTheTextureQuality)
{
  Driver d;
  ASSERT_TRUE(d.myBuiltFlag);
  ASSERT_TRUE(d.Start());
  ZavedRender* r = ZavedFacade::GetInstance()->GetRenderer();
  const int locWidth = r->GetWidth(), locHeight = r->GetHeight();
  d.myEvents.myEvents.clear();
  EXPECT_TRUE(r->SetRenderSize(locWidth, locHeight));
  EXPECT_EQ(d.myEvents.Count(ZE_RENDER_SIZE_CHANGED), 0);
  ASSERT_TRUE(r->SetRenderSize(320, 200));
  EXPECT_EQ(d.myEvents.Count(ZE_RENDER_SIZE_CHANGED), 1);
  EXPECT_EQ(r->GetWidth(), 320);
  EXPECT_EQ(r->GetHeight(), 200);
  EXPECT_EQ(r->GetOptions()->myWidth, 320);
  EXPECT_EQ(KR_Render::GetInstance()->GetSettings().myWidth, 320);
  EXPECT_EQ(KR_Render::GetInstance()->GetSettings().myHeight, 200);
  // The options check bounds the quality by what the device offers (the
  // recording device: the lowest); the renderer is set up again either way.
  EXPECT_TRUE(r->SetTextureQuality(2));
  EXPECT_EQ(r->GetTextureQuality(), r->GetOptions()->myTextureQuality.myValue);
  EXPECT_EQ(KR_Render::GetInstance()->GetSettings().myWidth, 320);
}

// The keyboard's frame step: W, A, S, D move, Shift triples the step, the
// console key opens the console and the keys then type instead.
TEST(ZavedFacadeDriver, TheCameraKeys)
{
  Driver d;
  ASSERT_TRUE(d.myBuiltFlag);
  ASSERT_TRUE(d.Start());
  ASSERT_TRUE(SY3D_Console::Exists());
  ZavedRender* r = ZavedFacade::GetInstance()->GetRenderer();
  KI_Input* locInput = KI_Input::GetInstance();
  ASSERT_NE(locInput, nullptr);
  ASSERT_EQ(locInput->GetDevice(KI_InputDevice::TYPE_KEYBOARD, 0), nullptr);
  KI_InputDevice* k = new KI_InputDevice(KI_InputDevice::TYPE_KEYBOARD, 0, KI_Input::NUM_KEYBOARD_BUTTONS,
                                         KI_Input::NUM_SCAN_CODES);
  ASSERT_TRUE(locInput->AddDevice(k));
  struct Flat : public ZavedGroundSource
  {
    float GetGroundHeight(float, float) const override { return 0.0f; }
    void GetWorldSize(float& aWidth, float& aDepth) const override { aWidth = aDepth = 1536.0f; }
  } locFlat;
  r->SetGroundSource(&locFlat);
  r->SetCameraHeightLimits(0.0f, 1000.0f);
  const float locLevel[2] = {0.0f, 0.0f};
  r->SetCameraAngles(locLevel);
  SY3D_Console::SetDisplayMode(0);
  auto locPress = [k](std::initializer_list<int> someKeys) {
    for (uint32_t i = 0; i < k->myNumButtons; ++i)
      k->myButtons[i].myIsDown = k->myButtons[i].myWasDown = false;
    for (int locKey : someKeys)
      k->myButtons[locKey].myIsDown = true;
  };
  // A step at height 0 is 0.5 s x 200 units x the speed factor.
  const struct
  {
    std::initializer_list<int> myKeys;
    float myDx, myDz;
  } locRows[] = {
    {{17}, 0.0f, 100.0f},                             // W forward (heading 0 is +z)
    {{31}, 0.0f, -100.0f},                            // S back
    {{30}, -100.0f, 0.0f},                            // A left
    {{32}, 100.0f, 0.0f},                             // D right
    {{17, 31}, 0.0f, 0.0f},                           // W and S cancel
    {{17, 30}, -100.0f, 100.0f},                      // W and A at once
    {{17, KI_Input::KEY_SHIFT}, 0.0f, 300.0f},        // Shift triples
  };
  for (const auto& row : locRows)
  {
    r->SetCameraPosition(KC_Vector3f(700.0f, 0.0f, 700.0f));
    locPress(row.myKeys);
    r->UpdateKeyboardCamera(0.5f);
    EXPECT_FLOAT_EQ(r->GetCameraPosition()->x, 700.0f + row.myDx) << *row.myKeys.begin();
    EXPECT_FLOAT_EQ(r->GetCameraPosition()->z, 700.0f + row.myDz) << *row.myKeys.begin();
  }
  // The console key opens the console; W then moves nothing until it closes.
  r->SetCameraPosition(KC_Vector3f(700.0f, 0.0f, 700.0f));
  locPress({41, 17});
  r->UpdateKeyboardCamera(0.5f);
  EXPECT_GE(SY3D_Console::GetDisplayMode(), 2);
  EXPECT_EQ(r->GetCameraPosition()->z, 700.0f);
  locPress({17});
  r->UpdateKeyboardCamera(0.5f);
  EXPECT_EQ(r->GetCameraPosition()->z, 700.0f);
  // A blocked key reports nothing.
  locPress({41});
  k->myButtons[41].myIsBlocked = true;
  r->UpdateKeyboardCamera(0.5f);
  EXPECT_GE(SY3D_Console::GetDisplayMode(), 2);
  k->myButtons[41].myIsBlocked = false;
  r->UpdateKeyboardCamera(0.5f);
  EXPECT_EQ(SY3D_Console::GetDisplayMode(), 0);
  locPress({17});
  r->UpdateKeyboardCamera(0.5f);
  EXPECT_FLOAT_EQ(r->GetCameraPosition()->z, 800.0f);
  locPress({});
  r->SetGroundSource(nullptr);
}

// The submit dialog's calls reach the submit manager: without a map the
// submit fails with its problem; the area list is the manager's.
TEST(ZavedFacadeDriver, TheSubmitCallsReachTheSubmitManager)
{
  Driver d;
  ASSERT_TRUE(d.myBuiltFlag);
  ASSERT_TRUE(d.Start());
  ZavedFacade* f = ZavedFacade::GetInstance();
  ASSERT_NE(f->GetSubmitManager(), nullptr);
  EXPECT_EQ(f->GetSubmitAreaCount(), f->GetSubmitManager()->GetAreas().Count());
  EXPECT_EQ(f->GetSubmitArea(-1), nullptr);
  EXPECT_EQ(f->GetSubmitArea(f->GetSubmitAreaCount()), nullptr);
  EXPECT_FALSE(f->IsSubmitAreaSelected(f->GetSubmitAreaCount()));
  EXPECT_EQ(f->GetUploadServerPath(), f->GetSubmitManager()->GetUploadServerPath());
  EXPECT_FALSE(f->SubmitMap("Demo"));
  bool locReported = false;
  for (ZavedProblem* p : d.Problems()->GetProblems(0))
    for (int i = 0; i < p->myMessages.Count(); ++i)
      locReported |= std::string(p->myMessages[i]) == "No map is open to submit.";
  EXPECT_TRUE(locReported);
}
