// Client scripts on the in-game GUI: a real GUI manager holds pages the
// factory built from a GUI data document, the client hands them to the
// scripts, and the scripts find pages and widgets, read and change them,
// activate and deactivate pages, hear the GUI's events as client events, and
// keep wrappers of pages and widgets that went away without reaching freed
// memory.
#include "zav_recordingclient.h"
#include "zav_scriptfixture.h"

#include "kc_imagefactory.h"
#include "kc_stringutils.h"
#include "kg_button.h"
#include "kg_factory.h"
#include "kg_fontcache.h"
#include "kg_gui.h"
#include "kg_guidrawer.h"
#include "kg_guitestsupport.h"
#include "kg_manager.h"
#include "kg_textlabel.h"
#include "kg_ttffontcollection.h"
#include "kr_testrender.h"
#include "zavo_pythonc.h"
#include "zavp_python.h"
#include "zavp_pythongui.h"

#include <Python.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace
{
  // Each line of a look is one property of the plate, indented with five tabs, and it is handed
  // over as the plate's trailing text. The text "OK" is also what the text tests expect to read
  // before a script writes anything and after a page is rebuilt.
  const char* const locButtonLook = "\t\t\t\t\tmyFont Body\n\t\t\t\t\tmyText \"OK\"\n"
                                    "\t\t\t\t\tmyUpPrefab Red\n\t\t\t\t\tmyInsidePrefab Green\n"
                                    "\t\t\t\t\tmyDownPrefab Blue\n";
  // "Hello" is the text the label must still answer with on a page fresh from the data, so a
  // changed wording has to be carried into the prefab and text test.
  const char* const locLabelLook = "\t\t\t\t\tmyFont Body\n\t\t\t\t\tmyText \"Hello\"\n";

  // Page "Main": a plate at design (100, 200) sized 300 x 50, a button and a
  // label; page "Other": one plate.
  std::vector<kgtest::Page> DefaultPages()
  {
    // Other tests lean on this layout. "panel" has to stay the first plate of the first page,
    // because the test of vanished wrappers erases the first entry to lose it. The click goes to
    // the middle of "ok", and "backdrop" fills the 1024 x 768 design area, so a cursor at (0.5,
    // 0.5) is over it and one at (1.5, 1.5) is not.
    return {{"Main", "Main",
             {{"panel", 100, 200, 300, 50, "\t\t\t\t\tmyPrefab Frame\n"},
              {"ok", 400, 400, 200, 100, locButtonLook, "SYP_Button"},
              {"title", 100, 50, 400, 40, locLabelLook, "SYP_TextLabel"}}},
            {"Other", "Other", {{"backdrop", 0, 0, 1024, 768, ""}}}};
  }

  // What every script here imports: expect_raise(kind, message or None,
  // action) and the signed name hashes, from zlib.
  const char* const locCheckModule = R"(
import zlib
def expect_raise(kind, message, action):
    try:
        action()
    except kind as error:
        if message is not None and str(error) != message:
            raise ValueError('%r, not %r' % (str(error), message))
        return
    raise ValueError('nothing raised, expected %s %r' % (kind.__name__, message))
def name_id(name):
    value = zlib.adler32(name.encode())
    return value - (1 << 32) if value >= (1 << 31) else value
def near(a, b):
    return abs(a - b) < 1e-6
)";

  // The interpreter's count of its live memory blocks.
  long AllocatedBlocks()
  {
    // Both calls return new references, which are released below. A failed import or call leaves a
    // null pointer, which Py_XDECREF accepts, and the answer is then -1.
    PyObject* locSys = PyImport_ImportModule("sys");
    PyObject* locCount = locSys ? PyObject_CallMethod(locSys, "getallocatedblocks", nullptr) : nullptr;
    const long locBlocks = locCount ? PyLong_AsLong(locCount) : -1;
    Py_XDECREF(locCount);
    Py_XDECREF(locSys);
    return locBlocks;
  }

  // Holds one complete GUI per test, with renderer, factory, manager and loaded pages, and a
  // client that lends the manager to the scripts. The interpreter is not part of SetUp: a test
  // calls StartClient first, and only then can it run scripts or create Python objects. TearDown
  // takes everything down from the scripts' end towards the renderer.
  class ZavGuiScriptTest : public ZavScriptTest
  {
  protected:
    void SetUp() override
    {
      ZavScriptTest::SetUp();
      // Without the variable the path starts at "tests", which is relative and so holds only for a
      // matching working directory.
      const char* locSource = getenv("ZAV_TEST_SOURCE_DIR");
      const std::string locData = std::string(locSource ? locSource : "tests") + "/../framework/kgui/data";
      std::filesystem::create_directories("ui/skins");
      // copy_file without options throws when the target exists, so this relies on a working
      // directory that does not hold the file yet.
      std::filesystem::copy_file(locData + "/ui/skins/line.tga", "ui/skins/line.tga");
      ASSERT_TRUE(KC_ImageFactory::Create());
      const std::string locFont = KG_TestFontPath();
      ASSERT_FALSE(locFont.empty()) << "DejaVu Sans Bold is not installed";
      KR_RenderSettings locSettings;
      // The same 1024 x 768 the design coordinates are divided by throughout the tests, so a plate
      // at design x 100 is expected at 100 / 1024 = 0.09765625.
      locSettings.myWidth = 1024;
      locSettings.myHeight = 768;
      myEnvironment = std::make_unique<KR_TestEnvironment>(&locSettings);
      ASSERT_TRUE(kgtest::WriteSkin(locFont));
      kgtest::SetClock(0.0, 0.0);
      myFactory = std::make_unique<KG_Factory>();
      // Done before any page is loaded, since the page data names the types SYP_Button and
      // SYP_TextLabel.
      myFactory->RegisterDefaultWidgetTypes();
      myManager = std::make_unique<KG_Manager>(myFactory.get());
      ASSERT_TRUE(Load("pages", DefaultPages()));
      // The client gets a plain pointer and the fixture keeps ownership. A test that destroys the
      // manager early has to clear this pointer first.
      myClient.myGuiManager = myManager.get();
      ZAVP_ScriptClient::SetInstance(&myClient);
      WriteFile("python/guicheck.py", locCheckModule);
    }

    void TearDown() override
    {
      // The client is withdrawn first, so nothing can reach the manager through it while the rest
      // is taken apart.
      ZAVP_ScriptClient::SetInstance(nullptr);
      // The binding goes while the interpreter still runs. A test may have deleted it already and
      // set the pointer to null, or may have failed before creating it; deleting null does
      // nothing.
      delete myBinding;
      myBinding = nullptr;
      ZAVO_PythonC::Shutdown();
      // The handlers were built with a pointer to the manager and go before it; the manager was
      // built on the factory and goes before that. Resetting a manager that a test has already
      // destroyed does nothing.
      myHandlers.clear();
      myManager.reset();
      myFactory.reset();
      KG_GuiDrawer::Destroy();
      KG_TTFFontCollection::Destroy();
      // Once the pages, the drawer and the font collection are gone no font cache may be left in
      // the list. One that remains here means some owner did not let go of it.
      EXPECT_EQ(KG_FontCache::GetFirstCache(), nullptr);
      myEnvironment.reset();
      KC_ImageFactory::Destroy();
      ZavScriptTest::TearDown();
    }

    // Starts the interpreter and the client binding on aClientScript.
    void StartClient(const std::string& aClientScript)
    {
      // The script has to be on disk before the binding is created. Tests reach the same module
      // later with "import client" and read the lists and counters its functions filled.
      WriteFile("scripts/client.py", aClientScript);
      Start();
      myBinding = ZAVP_Python::Create();
      // A fatal assertion leaves only this helper, not the test that called it, so the test body
      // runs on after a failed start.
      ASSERT_NE(myBinding, nullptr) << ZAVO_PythonC::GetLastErrorReport();
    }

    bool Load(const std::string& aName, const std::vector<kgtest::Page>& somePages)
    {
      // The name is that of the compiled data, not of a page. Loading data that holds a page name
      // already present rebuilds that page, which is how the tests make widgets vanish under their
      // wrappers. An empty path means that the compiling failed, and the manager is then not
      // asked.
      const std::string locPath = kgtest::CompileGui(".", aName, kgtest::GuiVelm(somePages));
      return !locPath.empty() && myManager->LoadScript(locPath.c_str(), false);
    }

    // Runs a script that imports guicheck and the gui module first.
    bool RunChecked(const std::string& aText)
    {
      // The scripts share one namespace: a name bound in one run, such as w or p, is still there
      // in the next, and several tests build on that. A check fails by raising, which makes the
      // run answer false and leaves its message in the error report.
      return Run("from guicheck import *\nimport zav.player, zav.player.gui as gui\n" + aText);
    }

    KG_RecordingHandler* Handler(const char* aName)
    {
      // The fixture owns the handler until TearDown. The returned pointer stays good when further
      // handlers are added, because a growing vector moves the unique_ptrs and not the objects
      // they point to.
      myHandlers.push_back(std::make_unique<KG_RecordingHandler>(myManager.get(), aName));
      return myHandlers.back().get();
    }

    // The cast matches name_id in the guicheck module, which subtracts 2^32 from hashes of 2^31
    // and more. For "ok" the sums are 219 and 331, so both sides get 331 * 65536 + 219 = 21692635.
    static int Id(const char* aName) { return int(KC_Adler32Hash(aName)); }
    // Looks the page up anew on each call, so after a reload it answers the rebuilt page, and null
    // once the page is gone.
    KG_Gui* Gui(const char* aName) const { return myManager->GetGui(Id(aName)); }
    template <class T = KG_Widget>
    T* Widget(const char* aGui, const char* aName) const
    {
      KG_Gui* locGui = Gui(aGui);
      // A missing page, a missing widget and a widget of another kind all give null: asking for
      // "title" as a KG_Button does, since it is a label. The pointer is good only until the page
      // is rebuilt or removed.
      return locGui ? dynamic_cast<T*>(locGui->GetBaseWidget(aName, true)) : nullptr;
    }

    void SetMain(const char* aName, PyObject* anObject)
    {
      // Takes over the caller's reference. Setting the attribute makes the module hold one of its
      // own, so the caller's is dropped afterwards; the module from PyImport_AddModule is borrowed
      // and must not be released.
      ASSERT_NE(anObject, nullptr);
      ASSERT_EQ(PyObject_SetAttrString(PyImport_AddModule("__main__"), aName, anObject), 0);
      Py_DECREF(anObject);
    }

    std::unique_ptr<KR_TestEnvironment> myEnvironment;
    std::unique_ptr<KG_Factory> myFactory;
    std::unique_ptr<KG_Manager> myManager;
    std::vector<std::unique_ptr<KG_RecordingHandler>> myHandlers;
    RecordingClient myClient;
    // Owned by the fixture although it is a plain pointer. A test that deletes the binding itself
    // has to set this to null, or TearDown would delete it a second time.
    ZAVP_Python* myBinding = nullptr;
  };
}

TEST_F(ZavGuiScriptTest, FindsAnswerWrappersOfTheManagersPagesAndRaiseTheExceptionOfWhatIsMissing)
{
  // The client script defines no event functions, because this test only asks for pages and
  // widgets.
  StartClient("x = 1\n");
  EXPECT_TRUE(RunChecked(R"(
page = gui.FindGui('Main')
if type(page) is not gui.Gui or page.Name != 'Main': raise ValueError('page %r' % page)
cases = [
    (gui.FindWidget, 'panel', gui.Widget),
    (gui.FindWidget, 'ok', gui.Widget),        # a button is a widget too
    (gui.FindButton, 'ok', gui.Button),
    (gui.FindTextLabel, 'title', gui.TextLabel),
]
for find, name, kind in cases:
    found = find('Main', name)
    if type(found) is not kind: raise ValueError('%s gave %r' % (name, found))
if gui.FindWidget('Main', 'panel').Id != name_id('panel'): raise ValueError('id')
if isinstance(gui.FindButton('Main', 'ok'), gui.Widget): raise ValueError('buttons are no Widget type')
failures = [
    (zav.player.UnknownGuiException, 'Found no gui named Nowhere', lambda: gui.FindGui('Nowhere')),
    # The page is looked for first, whatever the widget's name.
    (zav.player.UnknownGuiException, 'Found no gui named Nowhere', lambda: gui.FindWidget('Nowhere', 'panel')),
    (zav.player.UnknownGuiException, 'Found no gui named Nowhere', lambda: gui.FindButton('Nowhere', 'ok')),
    (zav.player.UnknownGuiException, 'Found no gui named Nowhere', lambda: gui.FindTextLabel('Nowhere', 'title')),
    (zav.player.UnknownWidgetException, 'Found no widget named nothing', lambda: gui.FindWidget('Main', 'nothing')),
    # A widget of the page on another page is not found there.
    (zav.player.UnknownWidgetException, 'Found no widget named panel', lambda: gui.FindWidget('Other', 'panel')),
    # A widget of another kind counts as missing.
    (zav.player.UnknownButtonException, 'Found no button named title', lambda: gui.FindButton('Main', 'title')),
    (zav.player.UnknownButtonException, 'Found no button named panel', lambda: gui.FindButton('Main', 'panel')),
    (zav.player.UnknownTextLabelException, 'Found no text label named ok', lambda: gui.FindTextLabel('Main', 'ok')),
    # Catching the widget exception catches the button's and the label's.
    (zav.player.UnknownWidgetException, None, lambda: gui.FindButton('Main', 'title')),
    (zav.player.UnknownWidgetException, None, lambda: gui.FindTextLabel('Main', 'nothing')),
    (TypeError, None, lambda: gui.FindGui(5)),
    (TypeError, None, lambda: gui.FindWidget('Main')),
    # Only the finds make wrappers.
    (TypeError, None, lambda: gui.Gui()),
    (TypeError, None, lambda: gui.Widget()),
    (TypeError, None, lambda: gui.Button()),
    (TypeError, None, lambda: gui.TextLabel()),
]
for kind, message, action in failures:
    expect_raise(kind, message, action)
)")) << ZAVO_PythonC::GetLastErrorReport();
  // Without the client there are no pages.
  ZAVP_ScriptClient::SetInstance(nullptr);
  // The interpreter and the binding are still running here; only the client is gone. The find must
  // answer with the same exception as for an unknown page instead of following a null client.
  EXPECT_TRUE(RunChecked("expect_raise(zav.player.UnknownGuiException, 'Found no gui named Main', "
                         "lambda: gui.FindGui('Main'))\n"))
    << ZAVO_PythonC::GetLastErrorReport();
}

TEST_F(ZavGuiScriptTest, WidgetAttributesReadAndChangeTheRealWidget)
{
  StartClient("x = 1\n");
  // The pointer can be kept through the whole test because nothing here loads the pages again.
  KG_Widget* locPanel = Widget("Main", "panel");
  ASSERT_NE(locPanel, nullptr);
  // The design rectangle in screen fractions, as the Python side computes it.
  EXPECT_TRUE(RunChecked(R"(
import struct
def f32(value): return struct.unpack('f', struct.pack('f', value))[0]
w = gui.FindWidget('Main', 'panel')
p = w.Position
s = w.Size
if not (near(p.X, f32(100 / 1024)) and near(p.Y, f32(200 / 768))): raise ValueError('position %s' % p)
if not (near(s.X, f32(300 / 1024)) and near(s.Y, f32(50 / 768))): raise ValueError('size %s' % s)
if w.Status != gui.WIDGETSTATUS_ENABLED: raise ValueError('status %d' % w.Status)
)")) << ZAVO_PythonC::GetLastErrorReport();

  // One script line and the complete state of the panel expected after it, so that a setter which
  // disturbs a neighbouring value is noticed too.
  struct Step
  {
    const char* myScript;
    float myX, myY, myWidth, myHeight;
    // The numbers behind the script's constants: 0 is enabled, 1 disabled and 2 hidden.
    int myStatus;
  };
  // The panel as loaded: x 0.09765625, y about 0.2604, width 0.29296875 and height about 0.0651.
  const float x0 = 100.0f / 1024.0f, y0 = 200.0f / 768.0f, w0 = 300.0f / 1024.0f, h0 = 50.0f / 768.0f;
  // The steps build on each other and cannot be reordered. The first changes only x, so y is still
  // y0; the second sets both to 0.25 and 0.125; width and height keep their loaded values until
  // SetSize(100.0, 20.0). The names w, p and s come from the script above, and Vector2 from the
  // step that imports it.
  const Step locSteps[] = {
    {"w.Position.X = 0.5", 0.5f, y0, w0, h0, 0},
    // A view read earlier follows the widget.
    {"w.SetPosition(0.25, 0.125)\nif (p.X, p.Y) != (0.25, 0.125): raise ValueError(str(p))", 0.25f, 0.125f, w0, h0,
     0},
    {"from zav.common.math import Vector2\nw.SetPosition(Vector2(0.375, 0.5))", 0.375f, 0.5f, w0, h0, 0},
    {"w.Position = (0.0625, 0.75)", 0.0625f, 0.75f, w0, h0, 0},
    {"w.Position = Vector2(0.125, 0.25)", 0.125f, 0.25f, w0, h0, 0},
    {"p.Y = 0.5", 0.125f, 0.5f, w0, h0, 0},
    // The size changes, the position stays.
    {"w.SetSize(100.0, 20.0)", 0.125f, 0.5f, 100.0f, 20.0f, 0},
    {"w.SetSize(Vector2(0.5, 0.25))\nif (s.X, s.Y) != (0.5, 0.25): raise ValueError(str(s))", 0.125f, 0.5f, 0.5f,
     0.25f, 0},
    {"w.Size = Vector2(0.75, 0.125)", 0.125f, 0.5f, 0.75f, 0.125f, 0},
    {"w.Size.X = 0.25", 0.125f, 0.5f, 0.25f, 0.125f, 0},
    {"w.SetStatus(gui.WIDGETSTATUS_DISABLED)", 0.125f, 0.5f, 0.25f, 0.125f, 1},
    {"w.Status = gui.WIDGETSTATUS_HIDDEN\nif w.Status != 2: raise ValueError(str(w.Status))", 0.125f, 0.5f, 0.25f,
     0.125f, 2},
    {"w.SetStatus(0)", 0.125f, 0.5f, 0.25f, 0.125f, 0},
  };
  for (const Step& s : locSteps)
  {
    SCOPED_TRACE(s.myScript);
    EXPECT_TRUE(Run(s.myScript)) << ZAVO_PythonC::GetLastErrorReport();
    EXPECT_FLOAT_EQ(locPanel->GetX(), s.myX);
    EXPECT_FLOAT_EQ(locPanel->GetY(), s.myY);
    EXPECT_FLOAT_EQ(locPanel->GetWidth(), s.myWidth);
    EXPECT_FLOAT_EQ(locPanel->GetHeight(), s.myHeight);
    EXPECT_EQ(locPanel->GetStatus(), s.myStatus);
  }

  // Bad values raise the messages of the widget and change nothing.
  EXPECT_TRUE(RunChecked(R"(
w = gui.FindWidget('Main', 'panel')
position = 'Widget position either have to be a Vector2 or a pair of floats.'
size = 'Widget size either have to be a Vector2 or a pair of floats.'
status = 'Widget status must be WIDGETSTATUS_ENABLED, WIDGETSTATUS_DISABLED or WIDGETSTATUS_HIDDEN.'
def assign(name, value): setattr(w, name, value)
for kind, message, action in [
    (TypeError, position, lambda: w.SetPosition('a')),
    (TypeError, position, lambda: w.SetPosition(1.0)),
    (TypeError, position, lambda: w.SetPosition(1.0, 2.0, 3.0)),
    (TypeError, position, lambda: assign('Position', 5)),
    (TypeError, position, lambda: assign('Position', (1.0,))),
    (TypeError, size, lambda: w.SetSize('a', 'b')),
    (TypeError, 'Widget size must be a Vector2', lambda: assign('Size', (1.0, 2.0))),
    (TypeError, status, lambda: w.SetStatus(3)),
    (TypeError, status, lambda: w.SetStatus(-1)),
    (TypeError, status, lambda: w.SetStatus(1 << 40)),
    (TypeError, status, lambda: assign('Status', -1)),
    (TypeError, status, lambda: assign('Status', 1.0)),
    (TypeError, None, lambda: w.SetStatus('1')),
    (AttributeError, None, lambda: assign('Id', 5)),
    (TypeError, None, lambda: delattr(w, 'Position')),
    (AttributeError, None, lambda: delattr(gui.FindGui('Main'), 'Name')),
]:
    expect_raise(kind, message, action)
)")) << ZAVO_PythonC::GetLastErrorReport();
  // These are the values the last step left. Among the refused statuses, 1 << 40 has 32 zero low
  // bits: cut down to an int it would be 0 and pass as enabled, so the range has to be checked
  // before narrowing.
  EXPECT_FLOAT_EQ(locPanel->GetX(), 0.125f);
  EXPECT_FLOAT_EQ(locPanel->GetY(), 0.5f);
  EXPECT_FLOAT_EQ(locPanel->GetWidth(), 0.25f);
  EXPECT_EQ(locPanel->GetStatus(), 0);
  // A widget unchanged by its neighbour's moves.
  KG_Widget* locTitle = Widget("Main", "title");
  ASSERT_NE(locTitle, nullptr);
  // The label shares the panel's design x of 100, hence x0, but has its own y of 50. Had the
  // scripts' moves touched it as well, x would now be 0.125.
  EXPECT_FLOAT_EQ(locTitle->GetX(), x0);
  EXPECT_FLOAT_EQ(locTitle->GetY(), 50.0f / 768.0f);
}

TEST_F(ZavGuiScriptTest, PrefabsAndTextsOfButtonsAndLabels)
{
  StartClient("x = 1\n");
  KG_Widget* locPanel = Widget("Main", "panel");
  KG_Button* locButton = Widget<KG_Button>("Main", "ok");
  KG_TextLabel* locLabel = Widget<KG_TextLabel>("Main", "title");
  ASSERT_TRUE(locPanel && locButton && locLabel);
  // Kept from before any script ran, to tell an untouched look from a replaced one.
  const int locFrame = locPanel->GetPrefab();
  // CreateColor gives a new reference, which SetMain takes over. It needs the running interpreter,
  // so it comes after StartClient.
  SetMain("colour", ZAVP_PythonGui::CreateColor(0x80112233u));

  // A prefab the drawer knows replaces the look; another name leaves it.
  EXPECT_TRUE(RunChecked("w = gui.FindWidget('Main', 'panel')\nresult = w.SetPrefab('NoSuchPrefab')\n"
                         "if result is not False: raise ValueError(repr(result))\n"))
    << ZAVO_PythonC::GetLastErrorReport();
  EXPECT_EQ(locPanel->GetPrefab(), locFrame);
  EXPECT_TRUE(RunChecked("if w.SetPrefab('Red') is not True: raise ValueError('Red')\n"))
    << ZAVO_PythonC::GetLastErrorReport();
  EXPECT_EQ(locPanel->GetPrefab(), KG_GuiDrawer::GetInstance()->GetPrefabIndex("Red"));
  // Shows that "Red" and the first look have different indices; without this the comparison above
  // could hold with nothing changed.
  EXPECT_NE(locPanel->GetPrefab(), locFrame);

  // Texts: the data's first, then the script's, through UTF-16.
  EXPECT_TRUE(RunChecked(R"(
b = gui.FindButton('Main', 'ok')
t = gui.FindTextLabel('Main', 'title')
if (b.Text, t.Text) != ('OK', 'Hello'): raise ValueError(repr((b.Text, t.Text)))
if b.SetText('Start') is not True: raise ValueError('button')
)")) << ZAVO_PythonC::GetLastErrorReport();
  EXPECT_EQ(std::u16string(locButton->GetText()), u"Start");
  EXPECT_EQ(locButton->GetRowCount(), 1);

  // The doubled backslashes leave the escapes for Python to decode. U+1F600 lies outside the
  // 16-bit range and becomes the pair D83D DE00, so the nine characters of the Python string are
  // ten UTF-16 units in the widget, and reading them back has to join the pair again.
  EXPECT_TRUE(Run("b.Text = 'Gr\\u00fc\\u00dfe \\u2713 \\U0001F600'\n"
                  "if b.Text != 'Gr\\u00fc\\u00dfe \\u2713 \\U0001F600': raise ValueError(repr(b.Text))\n"))
    << ZAVO_PythonC::GetLastErrorReport();
  EXPECT_EQ(std::u16string(locButton->GetText()), u"Gr\u00fc\u00dfe \u2713 \U0001F600");
  // Bytes are taken as text too, but they have to decode: b'\xff\xfe' further down raises
  // UnicodeDecodeError.
  EXPECT_TRUE(Run("b.SetText(b'narrow')\n")) << ZAVO_PythonC::GetLastErrorReport();
  EXPECT_EQ(std::u16string(locButton->GetText()), u"narrow");

  // The label in the colour given, then a new text in the colour it has.
  EXPECT_TRUE(Run("if t.SetText('Score', colour) is not True: raise ValueError('label')\n"))
    << ZAVO_PythonC::GetLastErrorReport();
  EXPECT_EQ(std::u16string(locLabel->GetText()), u"Score");
  EXPECT_EQ(locLabel->GetRowColor(0), 0x80112233u);
  // Neither call names a colour, and the row must keep the one from the call before, not fall back
  // to a default.
  EXPECT_TRUE(Run("t.SetText('Again')\nt.Text = 'Once more'\n")) << ZAVO_PythonC::GetLastErrorReport();
  EXPECT_EQ(std::u16string(locLabel->GetText()), u"Once more");
  EXPECT_EQ(locLabel->GetRowColor(0), 0x80112233u);

  // Bad texts and colours raise and change nothing.
  EXPECT_TRUE(RunChecked(R"(
def assign(target, value): target.Text = value
for kind, message, action in [
    (TypeError, 'Text should be a string or unicode. Got a int', lambda: b.SetText(5)),
    (TypeError, 'Text should be a string or unicode. Got a NoneType', lambda: assign(b, None)),
    (TypeError, 'Text should be a string or unicode. Got a list', lambda: t.SetText(['x'])),
    (TypeError, 'Text should be a string or unicode. Got a float', lambda: assign(t, 1.5)),
    (TypeError, 'Second argument have to be a Color. Got a int.', lambda: t.SetText('x', 5)),
    (RuntimeError, None, lambda: t.SetText('x', gui.Color())),
    (ValueError, None, lambda: b.SetText('a\0b')),
    (UnicodeDecodeError, None, lambda: b.SetText(b'\xff\xfe')),
    (UnicodeEncodeError, None, lambda: b.SetText('\ud800')),
    (TypeError, None, lambda: delattr(b, 'Text')),
]:
    expect_raise(kind, message, action)
)")) << ZAVO_PythonC::GetLastErrorReport();
  // A refusal has to come before the first change. With t.SetText('x', 5) the text is fine and
  // only the colour is bad, yet the label must not show "x". Likewise 'a\0b' has to raise and may
  // not be cut to "a" at the null character.
  EXPECT_EQ(std::u16string(locButton->GetText()), u"narrow");
  EXPECT_EQ(std::u16string(locLabel->GetText()), u"Once more");
  EXPECT_EQ(locLabel->GetRowColor(0), 0x80112233u);

  // A label whose rows the game split is read by its first row.
  locLabel->SetNumRows(3);
  ASSERT_TRUE(locLabel->SetRowText(0, u"first", 0u));
  EXPECT_TRUE(Run("if t.Text != 'first': raise ValueError(repr(t.Text))\n")) << ZAVO_PythonC::GetLastErrorReport();
  // With no rows there is no first row to read, and Text must answer an empty string rather than
  // fail.
  locLabel->SetNumRows(0);
  EXPECT_TRUE(Run("if t.Text != '': raise ValueError(repr(t.Text))\n")) << ZAVO_PythonC::GetLastErrorReport();
}

TEST_F(ZavGuiScriptTest, PagesActivateThroughTheManagerAndTheirHandlerMayRefuseToGo)
{
  StartClient("x = 1\n");
  // The handler has to exist before the page is activated, since activation is what binds it to
  // the page, as the check of GetHandler below shows.
  KG_RecordingHandler* locHandler = Handler("Other");
  EXPECT_TRUE(RunChecked("g = gui.FindGui('Other')\nif g.Activate() is not True: raise ValueError('activate')\n"))
    << ZAVO_PythonC::GetLastErrorReport();
  EXPECT_TRUE(myManager->IsGuiActive(Id("Other")));
  EXPECT_EQ(locHandler->myActivations, 1);
  EXPECT_EQ(Gui("Other")->GetHandler(), locHandler);

  // myHandlerRefuses is set on the handler before the call. myDeactivationsAsked is the running
  // total since the start of the test, not the number for this step.
  struct Step
  {
    const char* myCall;
    bool myAnswer;
    bool myHandlerRefuses;
    bool myActiveAfter;
    int myDeactivationsAsked;
  };
  // Each step starts from the state the one before left. The argument 1 is what makes the handler
  // be asked: the total goes to 1 in the first step, stays there while the page is closed unasked,
  // found closed and opened again, and reaches 2 in the last.
  const Step locSteps[] = {
    {"g.Deactivate(1)", false, true, true, 1},  // asked and refused
    {"g.Deactivate()", true, true, false, 1},   // not asked: goes
    {"g.Deactivate(1)", true, true, false, 1},  // not active: nothing to do
    {"g.Activate()", true, false, true, 1},
    {"g.Deactivate(1)", true, false, false, 2},  // asked and agreed
  };
  for (const Step& s : locSteps)
  {
    SCOPED_TRACE(s.myCall);
    locHandler->myDeactivateAnswer = !s.myHandlerRefuses;
    // Comparing with "is not" demands a real True or False; an answer of 1 or 0 would fail.
    const std::string locScript = std::string("if ") + s.myCall + " is not " + (s.myAnswer ? "True" : "False") +
                                  ": raise ValueError('answer')\n";
    EXPECT_TRUE(Run(locScript)) << ZAVO_PythonC::GetLastErrorReport();
    EXPECT_EQ(myManager->IsGuiActive(Id("Other")), s.myActiveAfter);
    EXPECT_EQ(locHandler->myDeactivations, s.myDeactivationsAsked);
  }
  // Deactivation also unbinds the handler, so the page keeps no pointer to it.
  EXPECT_EQ(Gui("Other")->GetHandler(), nullptr);
  // A handler that refuses to bind: Activate answers False.
  locHandler->myActivateAnswer = false;
  EXPECT_TRUE(Run("if g.Activate() is not False: raise ValueError('refused')\n")) << ZAVO_PythonC::GetLastErrorReport();
  EXPECT_FALSE(myManager->IsGuiActive(Id("Other")));
  EXPECT_TRUE(RunChecked("expect_raise(TypeError, None, lambda: g.Activate(1))\n"
                         "expect_raise(TypeError, None, lambda: g.Deactivate('x'))\n"))
    << ZAVO_PythonC::GetLastErrorReport();
}

TEST_F(ZavGuiScriptTest, WrappersOfPagesAndWidgetsThatWentAwayRaiseInsteadOfReachingFreedMemory)
{
  StartClient("x = 1\n");
  EXPECT_TRUE(RunChecked(R"(
g = gui.FindGui('Main')
w = gui.FindWidget('Main', 'panel')
b = gui.FindButton('Main', 'ok')
t = gui.FindTextLabel('Main', 'title')
p = w.Position
s = w.Size
)")) << ZAVO_PythonC::GetLastErrorReport();

  // The data is loaded again: the pages are rebuilt (the new ones made
  // before the old ones go). The wrappers find the new widgets; views of the
  // old widget's members raise.
  ASSERT_TRUE(Load("pages_again", DefaultPages()));
  // A wrapper finds its widget again by name, while a view belongs to the one widget it was read
  // from. That is why w works on the new panel and the old p and s raise. The last line reads p
  // again, so the next part starts with a view of the second panel.
  EXPECT_TRUE(RunChecked(R"(
rebuilt = 'The widget panel this vector belonged to was rebuilt: read it again'
expect_raise(RuntimeError, rebuilt, lambda: p.X)
expect_raise(RuntimeError, rebuilt, lambda: s.Length())
expect_raise(RuntimeError, rebuilt, lambda: p + p)
w.Position.X = 0.5
if w.Position.X != 0.5 or g.Name != 'Main': raise ValueError('rebuilt page')
p = w.Position
)")) << ZAVO_PythonC::GetLastErrorReport();
  EXPECT_FLOAT_EQ(Widget("Main", "panel")->GetX(), 0.5f);

  // Loaded once more without the plate: the plate's wrapper and its views
  // raise the widget's exception; the button's works on the new button.
  std::vector<kgtest::Page> locPages = DefaultPages();
  // The first plate of the first page is "panel"; "ok" and "title" stay.
  locPages[0].myPlates.erase(locPages[0].myPlates.begin());
  ASSERT_TRUE(Load("without_panel", locPages));
  // The view p now raises the missing widget's exception and not the "rebuilt" one, because there
  // is no panel left to read again.
  EXPECT_TRUE(RunChecked(R"(
missing = 'Found no widget named panel'
expect_raise(zav.player.UnknownWidgetException, missing, lambda: w.Position)
expect_raise(zav.player.UnknownWidgetException, missing, lambda: w.SetStatus(1))
expect_raise(zav.player.UnknownWidgetException, missing, lambda: p.X)
expect_raise(zav.player.UnknownWidgetException, missing, lambda: gui.FindWidget('Main', 'panel'))
if b.Text != 'OK': raise ValueError(repr(b.Text))
b.SetText('Rebuilt')
)")) << ZAVO_PythonC::GetLastErrorReport();
  // The button is looked up afresh: a pointer taken before the load would point to the widget that
  // went with the old page.
  EXPECT_EQ(std::u16string(Widget<KG_Button>("Main", "ok")->GetText()), u"Rebuilt");

  // Every page goes: each wrapper and view raises the page's exception.
  myManager->RemoveAllGuis();
  ASSERT_EQ(Gui("Main"), nullptr);
  EXPECT_TRUE(RunChecked(R"(
gone = 'Found no gui named Main'
def assign_x(): p.X = 1.0
for action in [lambda: g.Name, lambda: g.Activate(), lambda: g.Deactivate(), lambda: w.Position, lambda: w.Size,
               lambda: w.Status, lambda: w.Id, lambda: w.SetPosition(1.0, 2.0), lambda: w.SetSize(1.0, 2.0),
               lambda: w.SetStatus(1), lambda: w.SetPrefab('Red'), lambda: b.Text, lambda: b.SetText('x'),
               lambda: t.Text, lambda: t.SetText('x'), lambda: p.X, assign_x, lambda: p.Length(),
               lambda: p + p]:
    expect_raise(zav.player.UnknownGuiException, gone, action)
# What a view once held is no value any more, in any use.
from zav.common.math import Vector2, Vector3
expect_raise(Exception, None, lambda: Vector2(p))
expect_raise(Exception, None, lambda: Vector3(1.0, 2.0, 3.0) + p)
if str(p) != '( unset Vector2 )': raise ValueError(str(p))
)")) << ZAVO_PythonC::GetLastErrorReport();

  // The manager goes; the scripts' wrappers outlive it.
  myClient.myGuiManager = nullptr;
  // The client's pointer is cleared before this, so a script call finds no manager instead of a
  // destroyed one.
  myManager.reset();
  EXPECT_TRUE(RunChecked("expect_raise(zav.player.UnknownGuiException, None, lambda: w.Status)\n"
                         "expect_raise(zav.player.UnknownGuiException, None, lambda: g.Activate())\n"))
    << ZAVO_PythonC::GetLastErrorReport();
}

TEST_F(ZavGuiScriptTest, GuiEventsReachTheClientScriptWithTheirPage)
{
  // The functions note the page's name at the time of the event, since the page may be gone when
  // the list is checked. Noting comes first in each function, so the press is in the list although
  // its function raises, and the release stands before the deactivation it causes.
  StartClient(R"(
import zav.player.gui as gui
seen = []
def record(name, page, value):
    seen.append((name, page.Name if page is not None else None, value))
def OnGuiActivated(page, value): record('OnGuiActivated', page, value)
def OnGuiDeactivated(page, value): record('OnGuiDeactivated', page, value)
def OnButtonPressed(page, value):
    record('OnButtonPressed', page, value)
    raise ValueError('pressed handler fails')
def OnButtonReleased(page, value):
    record('OnButtonReleased', page, value)
    # A page closed from its own event.
    page.Deactivate()
)");
  // Before registering, the GUI raises no client events.
  ASSERT_TRUE(myManager->ActivateGui(Id("Main"), KG_NOTAGUI));
  ASSERT_TRUE(myManager->DeactivateGui(Id("Main")));
  // This import gives the very module the binding calls into, so client.seen is the list its
  // functions append to.
  EXPECT_TRUE(Run("import client\nif client.seen: raise ValueError(repr(client.seen))\n"))
    << ZAVO_PythonC::GetLastErrorReport();

  myBinding->RegisterGuiCallbacks();
  ASSERT_TRUE(myManager->ActivateGui(Id("Main"), KG_NOTAGUI));
  // A click on the button (design 400..600 x 400..500).
  KG_ScriptedDevice locDevice;
  // The cursor, the press and the release each get an update of their own, so the button sees the
  // cursor arrive before it is pressed. The target is the middle of the button: 400 + 200 / 2 =
  // 500 and 400 + 100 / 2 = 450.
  locDevice.Still();
  locDevice.MoveTo(500.0f / 1024.0f, 450.0f / 768.0f);
  myManager->Update(&locDevice);
  locDevice.Press(0);
  myManager->Update(&locDevice);
  locDevice.Release(0);
  myManager->Update(&locDevice);
  // No C++ call closed the page; the script's release function did, while the manager was still
  // inside its update.
  EXPECT_FALSE(myManager->IsGuiActive(Id("Main")));
  // The pressed handler's failure was reported.
  EXPECT_NE(std::string(ZAVO_PythonC::GetLastErrorReport()).find("pressed handler fails"), std::string::npos);
  // The press function's exception must not stop the release from being delivered. At the end the
  // list is emptied in place, because record goes on appending to this same list.
  EXPECT_TRUE(RunChecked(R"(
expected = [('OnGuiActivated', 'Main', name_id('Main')),
            ('OnButtonPressed', 'Main', name_id('ok')),
            ('OnButtonReleased', 'Main', name_id('ok')),
            ('OnGuiDeactivated', 'Main', name_id('Main'))]
if client.seen != expected: raise ValueError(repr(client.seen))
del client.seen[:]
)")) << ZAVO_PythonC::GetLastErrorReport();

  // Events the script has no function for go to zav.ClientEventHandler:
  // the cursor enters and leaves a plate of the other page.
  EXPECT_TRUE(Run("import zav\ncaught = []\n"
                  "zav.ClientEventHandler = lambda name, args: caught.append((name, args[0].Name, args[1]))\n"))
    << ZAVO_PythonC::GetLastErrorReport();
  ASSERT_TRUE(myManager->ActivateGui(Id("Other"), KG_NOTAGUI));
  locDevice.Still();
  locDevice.MoveTo(0.5f, 0.5f);
  myManager->Update(&locDevice);
  locDevice.MoveTo(1.5f, 1.5f);
  myManager->Update(&locDevice);
  EXPECT_TRUE(RunChecked(R"(
expected = [('OnWidgetGainedFocus', 'Other', name_id('backdrop')), ('OnWidgetLostFocus', 'Other', name_id('backdrop'))]
# (The button the cursor was over when its page closed hears it leave too.)
if [event for event in caught if event[1] == 'Other'] != expected: raise ValueError(repr(caught))
if client.seen != [('OnGuiActivated', 'Other', name_id('Other'))]: raise ValueError(repr(client.seen))
)")) << ZAVO_PythonC::GetLastErrorReport();
  // A callback without a page hands the script None.
  KG_Widget::Callback locCallback = KG_Widget::GetGuiCallback();
  ASSERT_NE(locCallback, nullptr);
  EXPECT_TRUE(Run("zav.ClientEventHandler = lambda name, args: caught.append((name, args))\n"))
    << ZAVO_PythonC::GetLastErrorReport();
  // Calls the registered callback directly, as no page action here would give a null page. The 78
  // has to arrive unchanged as the second argument.
  locCallback("OnPagelessEvent", nullptr, 78);
  EXPECT_TRUE(Run("if caught[-1] != ('OnPagelessEvent', (None, 78)): raise ValueError(repr(caught))\n"))
    << ZAVO_PythonC::GetLastErrorReport();

  // The binding's end takes the callbacks back.
  delete myBinding;
  myBinding = nullptr;
  EXPECT_EQ(KG_Widget::GetGuiCallback(), nullptr);
  // With no callback set, activating a page must still work and simply tells nobody.
  EXPECT_TRUE(myManager->ActivateGui(Id("Main"), KG_NOTAGUI));
}

TEST_F(ZavGuiScriptTest, ManyWrapperCallsAndEventsLeaveNoObjectsBehind)
{
  // The comparison adds 1 for each event that arrives with the right page, so the count at the end
  // proves that none was lost.
  StartClient("count = 0\ndef OnGuiActivated(page, value):\n    global count\n    count += page.Name == 'Main'\n");
  myBinding->RegisterGuiCallbacks();
  PyObject* locUnknownWidget = PyObject_GetAttrString(PyImport_AddModule("zav.player"), "UnknownWidgetException");
  ASSERT_NE(locUnknownWidget, nullptr);
  // The first 1000 rounds let caches and lazily made objects settle before the blocks are counted.
  // One block lost per round would then show as about 20,000 more, far above the limit of 1000.
  // The button's text grows by one character up to eight and starts again at "OK", so its size
  // cannot pass for a leak.
  EXPECT_TRUE(RunChecked(R"(
import gc, sys
def work(rounds):
    for i in range(rounds):
        g = gui.FindGui('Main')
        w = gui.FindWidget('Main', 'panel')
        p = w.Position
        p.X = 0.25
        w.Size = w.Size
        w.Status = w.Status
        b = gui.FindButton('Main', 'ok')
        b.Text = b.Text + '!' if len(b.Text) < 8 else 'OK'
        gui.FindTextLabel('Main', 'title').SetText(g.Name)
        try:
            gui.FindButton('Main', 'title')
        except zav.player.UnknownWidgetException:
            pass
        try:
            w.SetStatus(7)
        except TypeError:
            pass
work(1000)
gc.collect()
before = sys.getallocatedblocks()
work(20000)
gc.collect()
grown = sys.getallocatedblocks() - before
if grown > 1000:
    raise ValueError('%d blocks more' % grown)
)")) << ZAVO_PythonC::GetLastErrorReport();
  // Taken after the script and before the events, as the baseline for the check at the end: the
  // events must leave no extra reference to the exception type.
  const Py_ssize_t locExceptionCount = Py_REFCNT(locUnknownWidget);
  KG_Widget::Callback locCallback = KG_Widget::GetGuiCallback();
  ASSERT_NE(locCallback, nullptr);
  // A warm-up like the one in the script, so that what the first events allocate for good is not
  // counted as growth.
  for (int i = 0; i < 1000; ++i)
    locCallback("OnGuiActivated", Gui("Main"), i);
  // Collecting before each count removes garbage held only by cycles, so that it does not count as
  // leaked.
  PyGC_Collect();
  const long locBlocks = AllocatedBlocks();
  for (int i = 0; i < 100000; ++i)
    locCallback("OnGuiActivated", Gui("Main"), i);
  PyGC_Collect();
  // A leak of one object per event would leave about 100,000 more blocks.
  EXPECT_LT(AllocatedBlocks() - locBlocks, 1000);
  EXPECT_EQ(Py_REFCNT(locUnknownWidget), locExceptionCount);
  Py_DECREF(locUnknownWidget);
  // The total is the 1000 events of the warm-up and the 100,000 measured ones.
  EXPECT_TRUE(Run("import client\nif client.count != 101000: raise ValueError(str(client.count))\n"))
    << ZAVO_PythonC::GetLastErrorReport();
}
