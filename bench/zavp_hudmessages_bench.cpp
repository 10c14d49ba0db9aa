// The HUD's talk in one frame: four notices and three POL lines on the game
// events page, a message box with its text and a 50-line chat on pages of
// their own, Update and Render by the GUI manager on the Direct3D 10
// renderer over the recording GPU device; beside it the drawer queueing the
// same plates and texts directly. The notices, the lines and the box keep
// their states (the clock stands still), so every frame draws the same. The
// two arms run interleaved.
#include <benchmark/benchmark.h>

#include "interleaved_main.h"

#include "kg_bench_pages.h"
#include "kg_button.h"
#include "kg_video.h"
#include "ki_time.h"
#include "syco_gameoptions.h"
#include "syco_testsupport.h"
#include "syp_messageboxhandler.h"
#include "syp_objectives.h"
#include "zav_testutil.h"
#include "zavp_gameeventshandler.h"
#include "zavp_recordinggame.h"
#include "zavp_root.h"
#include "zek.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{
  // A map keeps its nodes in place, so a pointer handed out by FindObjective stays valid while
  // Start inserts further ids. It has file scope because the lookup is a free function with no
  // access to a Scene. Each Start writes the same keys 1 to 3 afresh.
  std::map<uint32_t, SYP_Objectives::Objective> ourObjectives;

  // Start installs this in the events handler's script link and Stop takes it out again. An id
  // without an objective yields null.
  const SYP_Objectives::Objective* FindObjective(uint32_t anId)
  {
    auto i = ourObjectives.find(anId);
    return i == ourObjectives.end() ? nullptr : &i->second;
  }

  // Widens char by char without decoding, so it suits only ASCII text. Callers that take c_str()
  // of the result may use it only within the same full expression.
  std::u16string Wide(const std::string& aText) { return std::u16string(aText.begin(), aText.end()); }

  // One complete HUD setup per benchmark run. Start must come first, and Stop must follow even
  // when Start returned false, because global pointers and the GUI pages are released there and
  // not by a destructor.
  struct Scene
  {
    KG_Factory myFactory;
    KG_Manager* myManager = nullptr;
    ZavTempDir myDir;
    ZAVP_RecordingGame myGame;
    SYCO_GameOptions myOptions;
    std::unique_ptr<Zek> myMessages;
    std::unique_ptr<ZAVP_GameEventsHandler> myEvents;
    std::unique_ptr<SYP_MessageBoxHandler> myBox;
    std::vector<KG_Gui*> myGuis;
    std::string myWhy;

    // Places a new widget on a page in a fixed order: geometry first, then the prefab where one is
    // wanted, then the font for labels, and only then the hand-over to the page.
    static void Add(KG_Gui* g, KG_Widget* w, float anX, float aY, float aWidth, float aHeight, bool aPrefabFlag)
    {
      w->Init(anX, aY, aWidth, aHeight, false, nullptr, nullptr, nullptr, false);
      if (aPrefabFlag)
        w->SetPrefab("");
      if (auto* l = dynamic_cast<KG_TextLabel*>(w))
        l->SetFont(0);
      g->AddWidget(w);
    }
    // Widgets are identified by the hash of their name, so a name spelled differently gives a
    // different id.
    static int Id(const std::string& aName) { return int(KC_Adler32Hash(aName.c_str())); }

    // Sets myWhy before each stage, so that on a false return it already names the stage that
    // failed. The order matters: pages, handlers, objectives and notices, then the message, each
    // building on the one before.
    bool Start()
    {
      // The drawer, its skin and the renderer as the GUI benchmarks have
      // them, with no pages of theirs.
      myWhy = "no renderer, drawer or font";
      if (!kgbench::StartPages(myFactory, myManager, myDir.File("skin.tga"), nullptr))
        return false;
      // The manager that StartPages made is deleted before its pointer is overwritten; the new one
      // uses the same factory and is handed to StopPages at the end.
      delete myManager;
      myManager = new KG_Manager(&myFactory);
      // Both times are statics shared by the whole process, so each scene starts from the same
      // values. Run moves only the current time; the elapsed time stays at the 1/60 s that Run
      // steps by.
      KI_Time::ourCurrentTime = 100.0f;
      KI_Time::ourElapsedTime = 1.0f / 60.0f;
      myGame.SetSinglePlayer(true);
      // From here on globals point into this scene, so it must not go away before Stop has cleared
      // them.
      ZAVP_Root::ourGame = &myGame;
      ZAVP_GameEventsHandler::ourScriptLink.myFindObjective = &FindObjective;
      myOptions.myAlwaysShowObjectiveTextFlag = true;

      KG_Gui* e = KG_Gui::CreateForManager("GameEvents", myManager, 32);
      for (const char* l : {"myText_MessageVote", "myText_MessageOutputSystem", "myText_MessageOutputGame",
                            "myText_MessageOutputChat", "myExtendedGameText", "myText_Teambalance",
                            "myText_OutgoingVOIP", "myText_IncomingVOIP0", "myText_IncomingVOIP1",
                            "myText_IncomingVOIP2"})
        Add(e, new KG_TextLabel(e, Id(l)), 16, 16, 480, 48, false);
      for (const char* p : {"myPlate_OutgoingVOIP", "myPlate_IncomingVOIP0", "myPlate_IncomingVOIP1",
                            "myPlate_IncomingVOIP2"})
        Add(e, new KG_Widget(e, Id(p)), 16, 312, 240, 24, true);
      // Four button and label pairs, 48 apart: i = 2 puts both at y = 96 + 96 = 192, with the
      // label 8 to the right of the button's edge (816 + 40 + 8 = 864).
      for (int i = 0; i < 4; ++i)
      {
        Add(e, new KG_Button(e, Id("myButton_ScriptEvent" + std::to_string(i))), 816, 96 + 48 * i, 40, 40, true);
        Add(e, new KG_TextLabel(e, Id("myText_ScriptEvent" + std::to_string(i))), 864, 96 + 48 * i, 152, 40, false);
      }
      Add(e, new KG_Widget(e, Id("myPlate_ScriptEventButtonStartPos")), 1024, 384, 40, 40, false);
      Add(e, new KG_Widget(e, Id("myPlate_ScriptEventLabelStartPos")), 1072, 384, 152, 40, false);
      for (int k = 0; k < 3; ++k)
      {
        Add(e, new KG_Button(e, Id("myButton_POL" + std::to_string(k))), 16, 480 + 40 * k, 32, 32, true);
        Add(e, new KG_TextLabel(e, Id("myText_POL" + std::to_string(k))), 56, 480 + 40 * k, 320, 32, false);
      }
      myManager->AddGui(e);

      KG_Gui* b = KG_Gui::CreateForManager("MessageBox", myManager, 8);
      Add(b, new KG_Widget(b, Id("Plate")), 256, 560, 512, 128, true);
      Add(b, new KG_Widget(b, Id("Plate01")), 264, 568, 112, 88, true);
      Add(b, new KG_Video(b, Id("myVideo_Portrait")), 272, 576, 96, 72, false);
      Add(b, new KG_TextLabel(b, Id("myText_PortraitText")), 264, 656, 112, 24, false);
      Add(b, new KG_Widget(b, Id("Plate02")), 384, 568, 376, 112, true);
      Add(b, new KG_TextLabel(b, Id("Text")), 392, 576, 360, 96, false);
      myManager->AddGui(b);

      KG_Gui* c = KG_Gui::CreateForManager("Chat", myManager, 1);
      auto* locChat = new KG_TextLabel(c, Id("myText_Chat"));
      Add(c, locChat, 520, 16, 480, 400, false);
      // The row count is set before the loop fills rows 0 to 49 by index.
      locChat->SetNumRows(50);
      for (int r = 0; r < 50; ++r)
        locChat->SetRowText(r, Wide("<Anna> chat line " + std::to_string(r)).c_str(), 0xFFFFFFFFu);
      myManager->AddGui(c);
      myGuis = {e, b, c};

      myEvents = std::make_unique<ZAVP_GameEventsHandler>(myManager, "GameEvents", nullptr, 0);
      myEvents->SetGameOptions(&myOptions);
      myBox.reset(SYP_MessageBoxHandler::Create(myManager, "MessageBox", nullptr));
      myWhy = "a page does not open";
      for (KG_Gui* g : myGuis)
        if (!myManager->ActivateGui(g->GetId(), KG_NOTAGUI))
          return false;

      // Three primary objectives' notices leave their lines, then four
      // notices stay shown.
      for (uint32_t k = 1; k <= 3; ++k)
      {
        // The objective is filled in before the event that carries its id k is added, so a lookup
        // through FindObjective finds it complete.
        SYP_Objectives::Objective& o = ourObjectives[k];
        o.myId = k;
        o.myState = SYP_Objectives::STATE_NEW;
        o.myType = SYP_Objectives::TYPE_PRIMARY;
        o.myDescription = Wide("Objective " + std::to_string(k)).c_str();
        myEvents->AddScriptEvent(Wide("objective notice " + std::to_string(k)).c_str(), "", 10 + k, "", "", "", "",
                                 false, ZAVP_SCRIPTEVENT_OBJECTIVE, k, nullptr);
      }
      // About 1800 updates, long enough for the objective notices to run their course before the
      // four lasting ones are added. Those use ids 20 to 23, clear of the 11 to 13 used above.
      Run(30.0f);
      for (uint32_t n = 0; n < 4; ++n)
        myEvents->AddScriptEvent(Wide("notice " + std::to_string(n)).c_str(), "", 20 + n, "", "", "", "", false, 0, 0,
                                 nullptr);
      Run(5.0f);

      myWhy = "the message does not show";
      // The message source below includes this type file by its path, so it has to be written and
      // closed before SycoMakeZek runs.
      const std::string locTypes = myDir.File("box.velmtype");
      if (FILE* f = fopen(locTypes.c_str(), "w"))
      {
        fputs("CLASS Box\n{\n\tLOCTEXT myText\n\tDECIMAL myTimeToShow 0\n\tTEXT myType\n}\n", f);
        fclose(f);
      }
      const std::string locZek = SycoMakeZek(
        myDir.Path(), "box",
        "INCLUDE " + locTypes + "\nBox myBox\n{\n\tmyText \"Hold the bridge until the tanks are across\"\n\tmyTimeToShow 1000\n"
        "\tmyType MB_TIMED\n}\n");
      // An empty path means no file was made and leaves myMessages null, which the test below
      // checks before calling GetMember. The scene keeps the object, so the member passed to the
      // box stays alive until after Stop has destroyed the box.
      myMessages.reset(locZek.empty() ? nullptr : Zek::Create(locZek.c_str(), false));
      if (!myMessages ||
          !myBox->AddMessage(myMessages->GetMember("myBox", 0), 1, 0, KC_Vector3f(0.0f, 0.0f, 0.0f), false))
        return false;
      Run(0.1f);
      // Whatever the setup left in the drawer's queue is dropped, so the first measured frame
      // starts from an empty one.
      KG_GuiDrawer::GetInstance()->DiscardQueued();
      myWhy = "not three POL lines";
      return myEvents->GetNumPOLs() == 3;
    }
    // Frames of 1/60 s for aSeconds.
    void Run(float aSeconds)
    {
      kgbench::RestingDevice locDevice(0.99f, 0.01f);
      // The time is summed in floats, so the number of frames is approximate: 0.1 s gives about
      // six.
      for (float t = 0.0f; t < aSeconds; t += 1.0f / 60.0f)
      {
        KI_Time::ourCurrentTime += 1.0f / 60.0f;
        myManager->Update(&locDevice);
      }
    }
    // The handlers go first, while the manager they were given still exists, then the global
    // links, and the manager last. After a failed Start the handlers may still be null, and
    // resetting them does nothing.
    void Stop()
    {
      myEvents.reset();
      myBox.reset();
      ZAVP_Root::ourGame = nullptr;
      ZAVP_GameEventsHandler::ourScriptLink.myFindObjective = nullptr;
      kgbench::StopPages(myManager);
    }
  };
}

static void BM_HudMessagesFrame(benchmark::State& aState)
{
  Scene s;
  if (!s.Start())
  {
    aState.SkipWithError(s.myWhy.c_str());
    s.Stop();
    return;
  }
  kgbench::RestingDevice locDevice(0.99f, 0.01f);
  // The clock is not advanced here, which keeps every frame alike. The counter is overwritten each
  // time, so it reports the last frame.
  for (auto _ : aState)
    aState.counters["queued"] = double(kgbench::ManagerFrame(s.myManager, locDevice));
  s.Stop();
}
BENCHMARK(BM_HudMessagesFrame)->Unit(benchmark::kMicrosecond);

// Builds the same scene as the other arm, but uses its pages only to collect rectangles and
// strings. The timed loop then goes to the drawer alone, without the manager or the widgets.
static void BM_HudMessagesDrawerDirect(benchmark::State& aState)
{
  Scene s;
  if (!s.Start())
  {
    aState.SkipWithError(s.myWhy.c_str());
    s.Stop();
    return;
  }
  // What the pages show, read once: each shown plate's prefab and each
  // shown label's rows.
  struct Text
  {
    // Left, top, right and bottom, not a position and a size.
    float myRect[4];
    std::u16string myText;
  };
  std::vector<std::vector<float>> locPlates;
  std::vector<Text> locTexts;
  for (KG_Gui* g : s.myGuis)
    for (int i = 0; i < g->GetNumWidgets(); ++i)
    {
      KG_Widget* w = g->GetWidget(i);
      // Only widgets with status 0 count as shown.
      if (!w || w->GetStatus() != 0)
        continue;
      const float x = w->GetX(), y = w->GetY(), wd = w->GetWidth(), h = w->GetHeight();
      if (auto* l = dynamic_cast<KG_TextLabel*>(w))
      {
        // The label's height is split evenly among its rows: with y = 16, height 400 and 50 rows,
        // row 3 spans 40 to 48. The minimum of 1 keeps the divisor from being zero. Null and empty
        // rows are skipped.
        const int n = l->GetNumRows() > 0 ? l->GetNumRows() : 1;
        for (int r = 0; r < l->GetNumRows(); ++r)
          if (const KC_LocChar* t = l->GetRowText(r); t && t[0])
            locTexts.push_back({{x, y + h * float(r) / float(n), x + wd, y + h * float(r + 1) / float(n)}, t});
      }
      // A button without a face of its own (the notices' and the lines'
      // icons are cleared here) queues nothing.
      else if (w->GetPrefab() >= 0 && !dynamic_cast<KG_Button*>(w))
        locPlates.push_back({x, y, x + wd, y + h});
    }
  KG_GuiDrawer* d = KG_GuiDrawer::GetInstance();
  for (auto _ : aState)
  {
    // Every plate is drawn with prefab 0, whatever prefab its widget has.
    for (const std::vector<float>& r : locPlates)
    {
      const float locRect[4] = {r[0], r[1], r[2], r[3]};
      d->DrawPrefab(0, locRect, 0xFFFFFFFFu, false);
    }
    for (const Text& t : locTexts)
      d->DrawText(0, t.myRect, t.myText.c_str(), t.myRect, 0xFFFFFFFFu, 1.0f, false, false);
    // The count has to be read before the discard, and without the discard the queue would grow
    // from one iteration to the next.
    aState.counters["queued"] = double(d->GetQueue().Count());
    d->DiscardQueued();
  }
  aState.counters["plates"] = double(locPlates.size());
  aState.counters["texts"] = double(locTexts.size());
  s.Stop();
}
BENCHMARK(BM_HudMessagesDrawerDirect)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
  return ZavBenchRunInterleaved(argc, argv);
}
