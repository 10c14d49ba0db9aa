// The properties popup's prop, wire and terrain extension pages on an X
// server of the test's own, each shown for its object and used through its
// controls: a prop selected on the map shows the name and prop pages, and a
// click on "Cast Shadows" and the hurt state track bar sent to its end
// reach the prop; a selected wire's "Type:" list, opened by a click and
// picked with the keys, gives the wire its type; a selected terrain
// extension's "Static" and the alpha mask's "X" reach the mesh.
#include "cobjectpropertieswindow.h"

#include "importedmesh_fixture.h"
#include "kr_renderdummy.h"
#include "propmap_fixture.h"
#include "ui_window.h"
#include "../shell/zaved_host_fixture.h"

#include <cstdio>
#include <string>

namespace
{
  using O = CPropOptionsPage;
  using S = CWireSettingsPage;
  using T = CTerrainExtensionPage;
  using W = CObjectPropertiesWindow;

  enum Mode
  {
    MODE_PROP,
    MODE_WIRE,
    MODE_TERRAIN,
  };
  // Set by the test before its host starts (the host runs in a copy of the
  // test's process).
  Mode ourMode = MODE_PROP;

  class HostMap : public objectpagestest::PropMapTest
  {
  public:
    using PropMapTest::Value;
    void TestBody() override {}
    bool Make()
    {
      SetUp();
      return !HasFatalFailure();
    }
  };

  // Forwards the facade's events to the popup, as the main frame does.
  class Forwarder : public ZavedEventSubscriber
  {
  public:
    bool Receive(ZavedEventType anEvent, intptr_t anArgument) override
    {
      myPopup->OnEditorEvent(int(anEvent), anArgument);
      return true;
    }
    W* myPopup = nullptr;
  };

  class Host : public UI_AppHooks, public UI_FrameHooks
  {
  public:
    bool OnStart() override
    {
      myFrame = UI_CreateFrame("Pages Host", 1000, 740, this);
      UI_SetWindowRect(myFrame, 0, 0, 1000, 740);
      if (ourMode == MODE_TERRAIN)
      {
        KR_RenderSettings locSettings;
        if (!KR_RenderDummy::Create(locSettings) || !(myMesh = objectpagestest::MaskedMesh()) ||
            !myPopup.Create(myFrame))
          return false;
        myPopup.OnEditorEvent(ZE_TERRAIN_EXTENSION_SELECTED, reinterpret_cast<intptr_t>(myMesh));
      }
      else
      {
        if (!myMap.Make() || !myPopup.Create(myFrame))
          return false;
        myForwarder.myPopup = &myPopup;
        for (int e : {12, 16, 32, 33, 63, 66, 103})
          ZavedFacade::GetInstance()->Subscribe(ZavedEventType(e), &myForwarder);
        if (ourMode == MODE_PROP)
        {
          // Selected on the map: the facade's event 32 reaches the popup.
          if (!(myProp = myMap.Prop(40, 0, 0.7f)))
            return false;
          myMap.Select({myProp});
        }
        else
        {
          if (!(myWire = myMap.Wire()))
            return false;
          myPopup.OnEditorEvent(ZE_WIRE_SELECTED, reinterpret_cast<intptr_t>(myWire));
        }
      }
      myPopup.Show(true);
      ZavedHostWindowTest::ReportEvery(200, [this]() { Report(); });
      return true;
    }
    int OnExit() override { return 0; }

    void At(int anOffset, int anId)
    {
      int x = 0, y = 0;
      UI_GetControlScreenPos(myPopup.GetWindow(), anOffset + anId, &x, &y);
      fprintf(stderr, "at%d %d %d\n", anId, x + 8, y + 8);
    }

    void Report()
    {
      UI_Window w = myPopup.GetWindow();
      if (ourMode == MODE_PROP)
      {
        const int c = W::PROP_OFFSET;
        At(c, O::IDC_CAST_SHADOWS);
        At(c, O::IDC_HURT_STATE);
        VelmType* v = HostMap::Data(myProp);
        fprintf(stderr, "state shown %d name %d prop %d; shadows %d %d; bits %s; hurt %s %d %d; label %s\n",
                int(UI_IsWindowShown(w)), int(UI_IsControlShown(w, CInstanceNameSettingsPage::IDC_NAME)),
                int(UI_IsControlShown(w, c + O::IDC_CAST_SHADOWS)), int(UI_IsControlChecked(w, c + O::IDC_CAST_SHADOWS)),
                int(UI_IsControlEnabled(w, c + O::IDC_CAST_SHADOWS)), HostMap::Value(v, "myRepBitfield").c_str(),
                static_cast<PropInstance*>(myProp->GetInstances()[0])->GetHurtState().GetString(),
                UI_GetSliderPos(w, c + O::IDC_HURT_STATE), int(UI_IsControlEnabled(w, c + O::IDC_HURT_STATE)),
                UI_GetControlText(w, c + O::IDC_HURT_LABEL).c_str());
      }
      else if (ourMode == MODE_WIRE)
      {
        At(W::WIRE_OFFSET, S::IDC_TYPE);
        const int locId = W::WIRE_OFFSET + S::IDC_TYPE;
        fprintf(stderr, "state shown %d %d; list %d %d; type %s\n", int(UI_IsWindowShown(w)),
                int(UI_IsControlShown(w, locId)), UI_ComboGetCount(w, locId), UI_ComboGetSelection(w, locId),
                myWire->GetMaterial() ? myWire->GetMaterial()->GetName() : "-");
      }
      else
      {
        const int c = W::TERRAIN_OFFSET;
        At(c, T::IDC_STATIC);
        At(c, T::IDC_ALPHA_CLEAR);
        bool z = false, s = false;
        myMesh->GetZWriteAndStatic(z, s);
        fprintf(stderr, "state shown %d %d; zwrite %d static %d; alpha %s %s; brightness %s\n",
                int(UI_IsWindowShown(w)), int(UI_IsControlShown(w, c + T::IDC_STATIC)), int(z), int(s),
                UI_GetControlText(w, c + T::IDC_ALPHA).c_str(), myMesh->GetAlphaMaskFile().GetString(),
                myMesh->GetBrightnessMaskFile().GetString());
      }
      fflush(stderr);
    }

    HostMap myMap;
    Forwarder myForwarder;
    InstanceCollection* myProp = nullptr;
    ZavedCable* myWire = nullptr;
    ImportedMesh* myMesh = nullptr;
    UI_Window myFrame = nullptr;
    W myPopup;
  };

  class MorePagesWindowTest : public ZavedHostWindowTest
  {
  protected:
    std::string Start(Mode aMode)
    {
      ourMode = aMode;
      static Host* ourHost = new Host;
      StartHostWith([]() { return RunHost(ourHost); });
      return WaitForWindow(W::CAPTION, 60);
    }
  };
}

TEST_F(MorePagesWindowTest, ASelectedPropTakesCastShadowsAndTheHurtState)
{
  const std::string locWindow = Start(MODE_PROP);
  ASSERT_FALSE(locWindow.empty()) << Output();
  ASSERT_TRUE(WaitForPlaced(locWindow, "at" + std::to_string(O::IDC_HURT_STATE) + " ", 30)) << Output();
  // Bit 0 clear: it casts shadows; 70% of its health lost: badly hurt.
  ASSERT_TRUE(WaitForLastLine("state ", "state shown 1 name 1 prop 1; shadows 1 1; bits 0; hurt HUR2 2 1; label Badly hurt",
                              10))
    << Output();
  ASSERT_TRUE(ClickControlUntil(O::IDC_CAST_SHADOWS, "state shown 1 name 1 prop 1; shadows 0 1; bits 1; hurt HUR2 2 1;"))
    << Output();
  // The track bar clicked (which may move it) and sent to its end with
  // the key: its last state.
  bool locMoved = false;
  for (int locTry = 0; locTry < 3 && !locMoved; ++locTry)
  {
    int x = 0, y = 0;
    ASSERT_TRUE(ControlPlace(O::IDC_HURT_STATE, x, y)) << Output();
    ClickAt(x + 60, y + 6);
    Xdo("key --delay 100 End");
    locMoved = WaitForLastLine("state ", "state shown 1 name 1 prop 1; shadows 0 1; bits 1; hurt HUR3 3 1; label Destroyed",
                               10);
  }
  EXPECT_TRUE(locMoved) << Output();
}

TEST_F(MorePagesWindowTest, TheWireTypeListGivesTheWireItsType)
{
  const std::string locWindow = Start(MODE_WIRE);
  ASSERT_FALSE(locWindow.empty()) << Output();
  ASSERT_TRUE(WaitForPlaced(locWindow, "at" + std::to_string(S::IDC_TYPE) + " ", 30)) << Output();
  // The configured types, none picked in the list; the new wire has the
  // first type.
  ASSERT_TRUE(WaitForLastLine("state ", "state shown 1 1; list 2 -1; type thin", 10)) << Output();
  // The second (last) type picked.
  bool locPicked = false;
  for (int locTry = 0; locTry < 3 && !locPicked; ++locTry)
  {
    int x = 0, y = 0;
    ASSERT_TRUE(ControlPlace(S::IDC_TYPE, x, y)) << Output();
    // The list opened and closed again by the keys, which then pick its
    // last entry.
    ClickAt(x + 40, y + 4);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    Xdo("key --delay 100 Escape");
    Xdo("key --delay 100 End");
    locPicked = WaitForInLastLine("state ", "; type power", 5);
  }
  EXPECT_TRUE(locPicked) << Output();
  EXPECT_EQ(LastLine("state "), "state shown 1 1; list 2 1; type power") << Output();
}

TEST_F(MorePagesWindowTest, ATerrainExtensionTakesStaticAndTheClearedMask)
{
  const std::string locWindow = Start(MODE_TERRAIN);
  ASSERT_FALSE(locWindow.empty()) << Output();
  ASSERT_TRUE(WaitForPlaced(locWindow, "at" + std::to_string(T::IDC_ALPHA_CLEAR) + " ", 30)) << Output();
  ASSERT_TRUE(WaitForLastLine("state ",
                              "state shown 1 1; zwrite 1 static 0; alpha masks/Alpha.tga masks/Alpha.tga; brightness <empty>",
                              10))
    << Output();
  // Both flags are written together: Z-Write stays on.
  ASSERT_TRUE(ClickControlUntil(T::IDC_STATIC, "state shown 1 1; zwrite 1 static 1; alpha masks/Alpha.tga")) << Output();
  EXPECT_TRUE(ClickControlUntil(T::IDC_ALPHA_CLEAR,
                                "state shown 1 1; zwrite 1 static 1; alpha <empty> <empty>; brightness <empty>"))
    << Output();
}
