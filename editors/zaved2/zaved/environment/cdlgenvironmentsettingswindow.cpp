/*
 * Puts the environment dialog on screen as a notebook of four pages and hosts the advanced windows
 * for lighting, clouds, sun flare, water and bloom. Create adds the controls first, then starts
 * the dialog, whose request for each page's sink is also the moment that page's advanced windows
 * are made and hooked up. User input arrives in OnControl or OnItem, is matched to a page by
 * control id and handed to that page's handler. ShowState then reads presets, bloom setups and
 * moods back from the pages into the combos and the list, remembering what was last shown so that
 * unchanged ones are not refilled.
 */
#include "cdlgenvironmentsettingswindow.h"

#include "cdlgenvironmentadvancedcloud.h"
#include "cdlgenvironmentadvancedsunflare.h"
#include "cenvironmentatmospherepage.h"
#include "cenvironmentlightingpage.h"
#include "cenvironmentposteffectspage.h"
#include "cenvironmentwaterpage.h"
#include "kc_image.h"
#include "ui_dialogs.h"
#include "ui_listcontrols.h"
#include "zavedconfig.h"
#include "zavedhelpbutton.h"
#include "zavedpicturepixels.h"

#include <algorithm>

namespace
{
  using D = CDlgEnvironmentSettings;
  using LP = CEnvironmentLightingPage;
  using AP = CEnvironmentAtmospherePage;
  using PP = CEnvironmentPostEffectsPage;
  using WP = CEnvironmentWaterPage;
  const int MARGIN = 7;
  const int H = 24;
  // The first id for labels; myNextLabel counts up from here over the whole window, whichever page
  // a label is on.
  const int ID_LABELS = 3800;
  const int SHEET_TOP = 36;
  // Tab index, index into myPageIds and the order in which the dialog creates its pages, all in
  // one. A change here has to be made in AddPages and in the dialog's OnInitDialog as well.
  enum
  {
    PAGE_LIGHTING,
    PAGE_ATMOSPHERE,
    PAGE_POSTFX,
    PAGE_WATER,
  };

  // A labelled slider with its edit on one row of a page.
  struct locSliderRow
  {
    int mySlider;
    int myEdit;
    const char* myLabel;
  };
}

CDlgEnvironmentSettingsWindow::CDlgEnvironmentSettingsWindow()
{
  // Reads myWindow when it is called, not now, as the window is only made in Create.
  myAskTemplateName = [this](std::string& aName) {
    return UI_TextBox(myWindow, D::EXPORT_CAPTION, "Template name:", aName);
  };
}

// The snap window was made for this window, so it goes first, and the placement is persisted while
// the window still exists. If Create never made a window there is nothing to persist or destroy.
CDlgEnvironmentSettingsWindow::~CDlgEnvironmentSettingsWindow()
{
  mySnapWindow.reset();
  if (myWindow)
  {
    myPlacement.Persist();
    UI_DestroyWindow(myWindow);
  }
}

// A null parent, or a call before Create, leaves the window without snapping.
void CDlgEnvironmentSettingsWindow::SetSnapParent(SnapperParent* aParent)
{
  mySnapWindow = myWindow && aParent ? std::make_unique<ZavedSnapWindow>(myWindow, aParent) : nullptr;
}

void CDlgEnvironmentSettingsWindow::OnMoved()
{
  if (mySnapWindow)
    mySnapWindow->OnMoved();
}

void CDlgEnvironmentSettingsWindow::OnCloseBox()
{
  // The advanced windows go with the sheet; the pages remember them.
  myLightingWindow.Show(false);
  myCloudWindow.Show(false);
  mySunFlareWindow.Show(false);
  myWaterWindow.Show(false);
  myBloomWindow.Show(false);
}

// The order matters: window, sink and message boxes, then the controls, then the dialog that binds
// them. False when the window, a control, a page or an advanced window could not be made, or when
// a page failed to bind.
bool CDlgEnvironmentSettingsWindow::Create(UI_Window aParent)
{
  // Lower than designed when the map maker makes it so, the sheet scrolled.
  myWindow = UI_CreateToolWindow(aParent, D::CAPTION, CLIENT_WIDTH, CLIENT_HEIGHT,
                                 UI_TOOL_CAPTION | UI_TOOL_RESIZE_VERTICAL, this);
  if (!myWindow)
    return false;
  myPlacement.SetWindow(myWindow);
  mySink.SetWindow(myWindow);
  // Set before the dialog starts, because locSinkOf hands this same box on to the Atmosphere and
  // Water pages.
  myDialog.myShowMessage = [this](const char* aText, const char* aCaption) {
    UI_MessageBox(myWindow, aText, aCaption, UI_BOX_OK | UI_BOX_ERROR);
  };
  // Anything but Yes counts as a refusal.
  myDialog.myConfirm = [this](const char* aText, const char* aCaption) {
    return UI_MessageBox(myWindow, aText, aCaption, UI_BOX_YES_NO | UI_BOX_WARNING) == UI_ANSWER_YES;
  };
  myNextLabel = ID_LABELS;
  // The label here takes id 3800, so the first label on a page gets 3801.
  const UI_PlacedControl locControls[] = {
    {UI_CONTROL_STATIC, myNextLabel++, MARGIN, MARGIN + 5, 170, 20, "Environment Template"},
    {UI_CONTROL_BUTTON, D::IDC_IMPORT, 190, MARGIN, 80, H, "Import"},
    {UI_CONTROL_BUTTON, D::IDC_EXPORT, 276, MARGIN, 80, H, "Export"},
    {UI_CONTROL_NOTEBOOK, IDC_SHEET, 4, SHEET_TOP, CLIENT_WIDTH - 8, CLIENT_HEIGHT - SHEET_TOP - 4, ""},
  };
  if (!UI_AddControls(myWindow, locControls, int(std::size(locControls))) ||
      !ZavedAddHelpButton(myWindow, CLIENT_WIDTH, CLIENT_HEIGHT, false))
    return false;
  // The pages' sinks, and the advanced windows' before their dialogs start.
  bool locCloudMade = true; // every advanced window made
  // Called by OnInitDialog once for each page, when all pages exist but none is bound, so the
  // callbacks set here are in place when a page starts. The four pages share mySink, so their
  // control ids must differ from one another. It refers to a local of Create and must not be kept
  // beyond it.
  auto locSinkOf = [this, aParent, &locCloudMade](int anIndex) -> ZavedControlSink* {
    if (anIndex == PAGE_LIGHTING)
      if (LP* locPage = myDialog.GetLightingPage())
      {
        // Create stands left of the && so that this window is made even if an earlier one failed.
        locCloudMade = myLightingWindow.Create(aParent, locPage->GetAdvancedLightingSheet()) && locCloudMade;
        locPage->myAdvancedSinkOf = [this](int) { return myLightingWindow.GetSink(); };
        locPage->myShowAdvancedDialog = [this](bool aShowFlag) { myLightingWindow.Show(aShowFlag); };
      }
    if (anIndex == PAGE_ATMOSPHERE)
      if (AP* locPage = myDialog.GetAtmospherePage())
      {
        // The sun flare window is tried only once the cloud window was made; either failure clears
        // the flag.
        locCloudMade = myCloudWindow.Create(aParent, locPage->GetCloudDialog()) &&
                       mySunFlareWindow.Create(aParent, locPage->GetSunFlareDialog()) && locCloudMade;
        locPage->myShowCloudDialog = [this](bool aShowFlag) { myCloudWindow.Show(aShowFlag); };
        locPage->myShowSunFlareDialog = [this](bool aShowFlag) { mySunFlareWindow.Show(aShowFlag); };
        locPage->myShowMessage = myDialog.myShowMessage;
      }
    if (anIndex == PAGE_POSTFX)
      if (PP* locPage = myDialog.GetPostEffectsPage())
      {
        locCloudMade = myBloomWindow.Create(aParent, locPage->GetBloomEditor()) && locCloudMade;
        locPage->myBloomSink = myBloomWindow.GetSink();
        locPage->myShowBloomEditor = [this](bool aShowFlag) { myBloomWindow.Show(aShowFlag); };
      }
    if (anIndex == PAGE_WATER)
      if (WP* locPage = myDialog.GetWaterPage())
      {
        locPage->myShowMessage = myDialog.myShowMessage;
        locCloudMade = myWaterWindow.Create(aParent, locPage->GetAdvancedDialog()) && locCloudMade;
        // The advanced water window has a sink for each of its two pages, hence the index. The
        // other advanced windows have a single one.
        locPage->myAdvancedSinkOf = [this](int aControl) { return myWaterWindow.GetSink(aControl); };
        locPage->myShowAdvancedDialog = [this](bool aShowFlag) { myWaterWindow.Show(aShowFlag); };
      }
    return &mySink;
  };
  // The controls exist before the pages bind them.
  if (!AddPages())
    return false;
  // Kept and returned at the very end, so a page that fails to bind does not stop the rest of the
  // set-up.
  const bool locInitFlag = myDialog.OnInitDialog(locSinkOf);
  // The flag only tells of windows that were tried. The handles also catch one that was never
  // tried, as when its page was missing.
  if (!locCloudMade || !myLightingWindow.GetWindow() || !myCloudWindow.GetWindow() || !mySunFlareWindow.GetWindow() ||
      !myWaterWindow.GetWindow() || !myBloomWindow.GetWindow())
    return false;
  // A change made in one of these windows can alter what the sheet shows, such as a preset list or
  // its selection. The lighting window gets no such hook.
  myCloudWindow.myOnChanged = [this]() { ShowState(); };
  mySunFlareWindow.myOnChanged = [this]() { ShowState(); };
  myWaterWindow.myOnChanged = [this]() { ShowState(); };
  myBloomWindow.myOnChanged = [this]() { ShowState(); };
  myDialog.InitControls();
  UI_NotebookSelect(myWindow, IDC_SHEET, PAGE_LIGHTING);
  // Set directly, without OnPageChanged, so no page is activated yet; Show does that when the
  // sheet appears.
  myActivePage = PAGE_LIGHTING;
  ShowState();
  return locInitFlag;
}

// Creates the tabs, then their controls, stopping at the first page that fails.
bool CDlgEnvironmentSettingsWindow::AddPages()
{
  const char* const locTitles[] = {"Lighting", "Atmosphere", "PostFX", "Water"};
  // The titles stand in the order of the page enum, and the toolkit must give each tab that same
  // index.
  for (int i = 0; i < 4; ++i)
    if (UI_NotebookAddPage(myWindow, IDC_SHEET, locTitles[i]) != i)
      return false;
  const bool locDone = AddLightingPage(PAGE_LIGHTING) && AddAtmospherePage(PAGE_ATMOSPHERE) &&
                       AddPostEffectsPage(PAGE_POSTFX) && AddWaterPage(PAGE_WATER);
  // Controls added later belong to the window itself again, whether or not the pages succeeded.
  UI_SetControlHost(myWindow, 0, -1);
  return locDone;
}

namespace
{
  // Adds the controls to one page and keeps their ids.
  struct locPageBuilder
  {
    UI_Window myWindow;
    // The window's own list for this page, filled in place. OnControl later searches it to tell
    // which page a control belongs to.
    std::vector<int>& myIds;
    // A reference to the window's counter, so that label ids run on from page to page and do not
    // repeat.
    int& myNextLabel;
    // Once false it stays false and Add does nothing more, so a page can add its controls in a row
    // and check once at the end.
    bool myOkFlag = true;

    void Add(int aKind, int anId, int anX, int aY, int aWidth, int aHeight, const char* aText)
    {
      if (!myOkFlag)
        return;
      myOkFlag = UI_AddControl(myWindow, aKind, anId, anX, aY, aWidth, aHeight, aText);
      myIds.push_back(anId);
    }
    // Set 4 lower than the row, to line its text up with the taller controls beside it. Its id
    // goes through Add and so ends up in the page's list too.
    void Label(int anX, int aY, int aWidth, const char* aText)
    {
      Add(UI_CONTROL_STATIC, myNextLabel++, anX, aY + 4, aWidth, 20, aText);
    }
    // The columns are fixed: label from 7 to 103, slider from 104 to 244, edit from 248 to 314.
    void SliderRow(const locSliderRow& aRow, int aY)
    {
      Label(MARGIN, aY, 96, aRow.myLabel);
      Add(UI_CONTROL_SLIDER, aRow.mySlider, 104, aY, 140, 30, "");
      Add(UI_CONTROL_EDIT, aRow.myEdit, 248, aY, 66, H, "");
    }
  };
}

// The ids are the page's own constants, without an offset, because OnPageControl passes them to
// the page just as the window reports them.
bool CDlgEnvironmentSettingsWindow::AddLightingPage(int aPage)
{
  if (!UI_SetControlHost(myWindow, IDC_SHEET, aPage))
    return false;
  locPageBuilder b{myWindow, myPageIds[aPage], myNextLabel};
  b.Label(MARGIN, 10, 180, "Ambient light color");
  b.Add(UI_CONTROL_COLOUR, LP::IDC_AMBIENT_COLOR, 200, 10, 44, H, "...");
  b.Label(MARGIN, 42, 180, "Directional light color");
  b.Add(UI_CONTROL_COLOUR, LP::IDC_DIRECTIONAL_COLOR, 200, 42, 44, H, "...");
  b.SliderRow({LP::IDC_DIRECTION_SLIDER, LP::IDC_DIRECTION_EDIT, "Direction \xC2\xB0"}, 80);
  b.SliderRow({LP::IDC_ELEVATION_SLIDER, LP::IDC_ELEVATION_EDIT, "Elevation \xC2\xB0"}, 112);
  b.Add(UI_CONTROL_BUTTON, LP::IDC_ADVANCED, MARGIN, 156, 200, 28, "Advanced Lighting");
  b.Add(UI_CONTROL_BUTTON, LP::IDC_EXTRACT, MARGIN, 192, 300, 28, "Extract Lighting From Template");
  return b.myOkFlag;
}

// Positions are given outright rather than counted up, so making a control taller or adding a row
// means moving those below it by hand. The two preset combos start empty and are filled by
// ShowPresets.
bool CDlgEnvironmentSettingsWindow::AddAtmospherePage(int aPage)
{
  if (!UI_SetControlHost(myWindow, IDC_SHEET, aPage))
    return false;
  locPageBuilder b{myWindow, myPageIds[aPage], myNextLabel};
  b.Label(MARGIN, 4, 200, "Sky Model");
  b.Add(UI_CONTROL_EDIT, AP::IDC_SKY_MODEL_EDIT, MARGIN, 26, 256, H, "");
  b.Add(UI_CONTROL_BUTTON, AP::IDC_SKY_MODEL_BROWSE, 270, 26, 44, H, "...");
  b.Label(MARGIN, 54, 200, "Precipitation");
  b.Add(UI_CONTROL_EDIT, AP::IDC_PRECIPITATION_EDIT, MARGIN, 76, 210, H, "");
  b.Add(UI_CONTROL_BUTTON, AP::IDC_PRECIPITATION_BROWSE, 222, 76, 44, H, "...");
  b.Add(UI_CONTROL_BUTTON, AP::IDC_PRECIPITATION_CLEAR, 270, 76, 44, H, "X");
  b.Label(MARGIN, 106, 200, "Cloud Preset");
  b.Add(UI_CONTROL_BITMAP_COMBO, AP::IDC_CLOUD_PRESET, MARGIN, 128, 190, 44, "");
  b.Add(UI_CONTROL_BUTTON, AP::IDC_ADVANCED_CLOUDS, 202, 136, 140, 28, "Advanced Clouds");
  b.Label(MARGIN, 176, 200, "Sun Flare Preset");
  b.Add(UI_CONTROL_BITMAP_COMBO, AP::IDC_SUN_FLARE_PRESET, MARGIN, 198, 190, 44, "");
  b.Add(UI_CONTROL_BUTTON, AP::IDC_ADVANCED_SUN_FLARE, 202, 206, 140, 28, "Advanced Sun Flare");
  b.Label(MARGIN, 250, 70, "Fog color");
  b.Add(UI_CONTROL_COLOUR, AP::IDC_FOG_COLOR, 80, 250, 44, H, "...");
  b.Label(140, 250, 100, "Sun Fog color");
  b.Add(UI_CONTROL_COLOUR, AP::IDC_SUN_FOG_COLOR, 248, 250, 44, H, "...");
  b.Label(MARGIN, 282, 110, "Start - End (m)");
  b.Add(UI_CONTROL_EDIT, AP::IDC_FOG_START, 120, 282, 90, H, "");
  b.Add(UI_CONTROL_EDIT, AP::IDC_FOG_END, 220, 282, 94, H, "");
  b.SliderRow({AP::IDC_FOG_THRESHOLD_SLIDER, AP::IDC_FOG_THRESHOLD_EDIT, "Threshold"}, 314);
  b.SliderRow({AP::IDC_FOG_EXPONENT_SLIDER, AP::IDC_FOG_EXPONENT_EDIT, "Exponent"}, 346);
  b.SliderRow({AP::IDC_WIND_DIRECTION_SLIDER, AP::IDC_WIND_DIRECTION_EDIT, "Wind Direction"}, 384);
  b.SliderRow({AP::IDC_WIND_SPEED_SLIDER, AP::IDC_WIND_SPEED_EDIT, "Wind Speed"}, 416);
  b.Add(UI_CONTROL_BUTTON, AP::IDC_EXTRACT, MARGIN, 458, 300, 28, "Extract Atmosphere From Template");
  return b.myOkFlag;
}

// Stacks its groups with a running y. The seven filter rows take it from 6 to 6 + 7 * 28 = 202,
// the bloom group to 258, the destruction group to 314 and the moods to 480, where the preview row
// stands, with the extract button at 516.
bool CDlgEnvironmentSettingsWindow::AddPostEffectsPage(int aPage)
{
  if (!UI_SetControlHost(myWindow, IDC_SHEET, aPage))
    return false;
  locPageBuilder b{myWindow, myPageIds[aPage], myNextLabel};
  const locSliderRow locFilter[] = {
    {2172, 2177, "Strength"}, {2171, 2176, "R"},          {2168, 2164, "G"},           {2197, 2202, "B"},
    {2170, 2175, "High Level"}, {2167, 2163, "Low Level"}, {2195, 2200, "Saturation"},
  };
  int y = 6;
  for (const locSliderRow& r : locFilter)
  {
    b.SliderRow(r, y);
    y += 28;
  }
  b.Label(MARGIN, y, 200, "Bloom Filter");
  b.Add(UI_CONTROL_COMBO, PP::IDC_BLOOM_SETUP, MARGIN, y + 22, 180, H + 2, "");
  b.Add(UI_CONTROL_BUTTON, PP::IDC_ADVANCED_BLOOM, 194, y + 22, 120, H + 2, "Advanced Bloom");
  y += 56;
  b.Label(MARGIN, y, 200, "Destruction Multiplier");
  b.Add(UI_CONTROL_SLIDER, PP::IDC_DESTRUCTION_SLIDER, MARGIN, y + 22, 236, 30, "");
  b.Add(UI_CONTROL_EDIT, PP::IDC_DESTRUCTION_EDIT, 248, y + 22, 66, H, "");
  y += 56;
  b.Label(MARGIN, y, 200, "Mood");
  b.Add(UI_CONTROL_LIST, PP::IDC_MOODS, MARGIN, y + 22, 236, 136, "");
  // The column can only be added to a list that was made. A failure here ends the page like a
  // failed control.
  if (b.myOkFlag)
    b.myOkFlag = UI_ListAddColumn(myWindow, PP::IDC_MOODS, "Mood", 210, UI_LIST_TEXT);
  // Paired with locMoodTexts by position, so both must be changed together.
  const int locMoodButtons[] = {PP::IDC_ADD, PP::IDC_DEL, PP::IDC_EDIT, PP::IDC_UP, PP::IDC_DOWN};
  const char* const locMoodTexts[] = {"Add", "Del", "Edit", "Up", "Down"};
  // With y at 314 the buttons start at 336, as the list does, and follow every 27 down to 444; the
  // last ends at 468, above the list's end at 472.
  for (int i = 0; i < 5; ++i)
    b.Add(UI_CONTROL_BUTTON, locMoodButtons[i], 248, y + 22 + i * 27, 66, H, locMoodTexts[i]);
  y += 166;
  b.Label(MARGIN, y, 60, "Preview");
  b.Add(UI_CONTROL_SLIDER, PP::IDC_PREVIEW, 70, y, 244, 30, "");
  b.Add(UI_CONTROL_BUTTON, PP::IDC_EXTRACT, MARGIN, y + 36, 300, 28, "Extract PostFX From Template");
  return b.myOkFlag;
}

// The preset combo is left empty here; ShowState fills it from the page's presets.
bool CDlgEnvironmentSettingsWindow::AddWaterPage(int aPage)
{
  if (!UI_SetControlHost(myWindow, IDC_SHEET, aPage))
    return false;
  locPageBuilder b{myWindow, myPageIds[aPage], myNextLabel};
  b.Label(MARGIN, 4, 200, "Water Level");
  b.Add(UI_CONTROL_SLIDER, WP::IDC_LEVEL_SLIDER, MARGIN, 26, 236, 30, "");
  b.Add(UI_CONTROL_EDIT, WP::IDC_LEVEL_EDIT, 248, 26, 66, H, "");
  b.Add(UI_CONTROL_BUTTON, WP::IDC_REGENERATE_MESH, MARGIN, 60, 220, 28, "Regenerate Water Mesh");
  b.Label(MARGIN, 98, 200, "Water Preset");
  b.Add(UI_CONTROL_BITMAP_COMBO, WP::IDC_PRESET, MARGIN, 120, 190, 44, "");
  b.Add(UI_CONTROL_BUTTON, WP::IDC_ADVANCED, 202, 128, 140, 28, "Advanced Water");
  b.Add(UI_CONTROL_BUTTON, WP::IDC_EXTRACT, MARGIN, 178, 300, 28, "Extract Water From Template");
  return b.myOkFlag;
}

// Showing loads the data first, so the sheet does not appear with old values. Hiding takes the
// advanced windows along, as they are windows of their own over the same parent.
void CDlgEnvironmentSettingsWindow::Show(bool aShowFlag)
{
  if (!myWindow)
    return;
  if (aShowFlag)
  {
    LoadData();
    UI_ShowWindow(myWindow, true);
    // The active page's advanced window comes back with the sheet.
    if (CEnvironmentSettingsPage* locPage = myDialog.GetPage(myActivePage))
      locPage->OnSetActive();
    return;
  }
  UI_ShowWindow(myWindow, false);
  myLightingWindow.Show(false);
  myCloudWindow.Show(false);
  mySunFlareWindow.Show(false);
  myWaterWindow.Show(false);
  myBloomWindow.Show(false);
}

// The pages load first and ShowState follows, since it reads the combos' and list's contents back
// from them.
void CDlgEnvironmentSettingsWindow::LoadData()
{
  if (!myWindow)
    return;
  myDialog.LoadData();
  ShowState();
}

// The controls are brought up to date after a refused or failed import too.
bool CDlgEnvironmentSettingsWindow::ImportTemplate()
{
  const bool locImported = myWindow && myDialog.ImportTemplate();
  ShowState();
  return locImported;
}

// Selects a tab from code and does for the pages what a click on the tab does in OnControl. An
// index without a page, or the page already active, is ignored.
void CDlgEnvironmentSettingsWindow::SelectPage(int anIndex)
{
  if (anIndex < 0 || anIndex >= myDialog.GetNumPages() || anIndex == myActivePage)
    return;
  UI_NotebookSelect(myWindow, IDC_SHEET, anIndex);
  myDialog.OnPageChanged(myActivePage, anIndex);
  // From here on a late selection note for this tab matches myActivePage, and OnControl leaves it
  // alone.
  myActivePage = anIndex;
}

// Refills a picture combo only when the names differ from someShownOut, the names it was last
// filled with. The selection is set every time, as it can change while the names stay the same.
void CDlgEnvironmentSettingsWindow::ShowPresets(int aComboId, const std::vector<std::string>& someNames,
                                                std::vector<std::string>& someShownOut, int aSelection)
{
  if (someNames != someShownOut)
  {
    UI_ComboClear(myWindow, aComboId);
    const std::vector<CEnvironmentAtmospherePage::PresetItem>* locItems = nullptr;
    // The names alone do not carry the pictures, so the items are fetched again from the page that
    // belongs to this combo. They are in the same order as the names, which keeps aSelection
    // pointing at the right entry.
    if (aComboId == WP::IDC_PRESET && myDialog.GetWaterPage())
      locItems = &myDialog.GetWaterPage()->GetPresets();
    else if (AP* locPage = myDialog.GetAtmospherePage())
      locItems = &locPage->GetPresets(aComboId == AP::IDC_CLOUD_PRESET ? TEMPLATE_CLOUDS : TEMPLATE_SUN_FLARE);
    if (locItems)
      for (const CEnvironmentAtmospherePage::PresetItem& i : *locItems)
      {
        // Lives until the end of this round, past the call that takes its data. Without pixels the
        // entry is added with a null picture, so it still holds its place in the order.
        const std::vector<uint32_t> locPixels = ZavedPicturePixels(i.myImage.get());
        UI_BitmapComboAdd(myWindow, aComboId, i.myName.GetString(), locPixels.empty() ? nullptr : locPixels.data(),
                          AP::PRESET_IMAGE_WIDTH, AP::PRESET_IMAGE_HEIGHT);
      }
    someShownOut = someNames;
  }
  UI_ComboSelect(myWindow, aComboId, aSelection);
}

// Copies the pages' lists and selections into the controls and changes nothing in the pages. It
// runs after every note handed to a page, so the lists are compared first and rebuilt only when
// they differ. Does nothing before the window exists.
void CDlgEnvironmentSettingsWindow::ShowState()
{
  if (!myWindow)
    return;
  // Generic, since it only needs items with a myName; it serves the cloud, sun flare and water
  // presets alike.
  auto locNames = [](const auto& someItems) {
    std::vector<std::string> locOut;
    for (const auto& i : someItems)
      locOut.emplace_back(i.myName.GetString());
    return locOut;
  };
  auto locTexts = [](const std::vector<KC_String>& someTexts) {
    std::vector<std::string> locOut;
    for (const KC_String& t : someTexts)
      locOut.emplace_back(t.GetString());
    return locOut;
  };
  if (AP* a = myDialog.GetAtmospherePage())
  {
    ShowPresets(AP::IDC_CLOUD_PRESET, locNames(a->GetPresets(TEMPLATE_CLOUDS)), myShownClouds,
                a->GetPresetSelection(TEMPLATE_CLOUDS));
    ShowPresets(AP::IDC_SUN_FLARE_PRESET, locNames(a->GetPresets(TEMPLATE_SUN_FLARE)), myShownFlares,
                a->GetPresetSelection(TEMPLATE_SUN_FLARE));
  }
  if (WP* w = myDialog.GetWaterPage())
    ShowPresets(WP::IDC_PRESET, locNames(w->GetPresets()), myShownWater, w->GetPresetSelection());
  if (PP* p = myDialog.GetPostEffectsPage())
  {
    const std::vector<std::string> locSetups = locTexts(p->GetSetupNames());
    if (locSetups != myShownSetups)
    {
      UI_ComboClear(myWindow, PP::IDC_BLOOM_SETUP);
      for (const std::string& s : locSetups)
        UI_ComboAdd(myWindow, PP::IDC_BLOOM_SETUP, s.c_str());
      myShownSetups = locSetups;
    }
    // Outside the comparison, because picking another setup changes the selection and not the
    // names.
    UI_ComboSelect(myWindow, PP::IDC_BLOOM_SETUP, p->GetSetupSelection());
    const std::vector<std::string> locMoods = locTexts(p->GetMoodNames());
    if (locMoods != myShownMoods)
    {
      UI_ListClear(myWindow, PP::IDC_MOODS);
      // The new row's index comes from UI_ListAddRow and goes straight into the text call; column
      // 0 is the "Mood" column added with the list.
      for (const std::string& m : locMoods)
        UI_ListSetText(myWindow, PP::IDC_MOODS, UI_ListAddRow(myWindow, PP::IDC_MOODS), 0, m.c_str());
      myShownMoods = locMoods;
    }
    UI_ListSelect(myWindow, PP::IDC_MOODS, p->GetMoodSelection());
  }
  // These three keep a display of their own, which can depend on what was just changed in the
  // sheet.
  myCloudWindow.ShowState();
  mySunFlareWindow.ShowState();
  myBloomWindow.ShowState();
}

// Handles the mood list and leaves other controls to the base class. A negative row, and notes
// other than selecting and activating, are dropped without a refresh.
void CDlgEnvironmentSettingsWindow::OnItem(int aControlId, int aNote, int anItem, int aColumn)
{
  PP* p = myDialog.GetPostEffectsPage();
  if (aControlId != PP::IDC_MOODS || !p)
  {
    UI_ToolWindowHooks::OnItem(aControlId, aNote, anItem, aColumn);
    return;
  }
  if (aNote == UI_NOTE_SELECTED && anItem >= 0)
    p->OnMoodSelected(anItem);
  else if (aNote == UI_NOTE_ACTIVATED && anItem >= 0)
  {
    // Selected first, so that the edit works on the activated row even if no selection note came
    // before it.
    p->OnMoodSelected(anItem);
    p->OnEditMood();
  }
  else
    return;
  ShowState();
}

// Sorts a note by who handles it: the help button, the notebook, import and export, and then the
// page whose list holds the id. An id found nowhere is ignored.
void CDlgEnvironmentSettingsWindow::OnControl(int aControlId, int aNote)
{
  if (ZavedOnHelpButton(aControlId, aNote, D::HELP_TOPIC))
    return;
  if (aControlId == IDC_SHEET && aNote == UI_NOTE_SELECTED)
  {
    const int locNew = UI_NotebookGetSelection(myWindow, IDC_SHEET);
    // No selection, or the page already active, is no change. Without this check a page could be
    // deactivated and activated again for nothing.
    if (locNew >= 0 && locNew != myActivePage)
    {
      myDialog.OnPageChanged(myActivePage, locNew);
      myActivePage = locNew;
    }
    return;
  }
  if (aControlId == D::IDC_IMPORT && aNote == UI_NOTE_CLICKED)
  {
    // No ShowState here, as this only runs the command; ImportTemplate refreshes the controls when
    // the import itself is done.
    myDialog.OnImport();
    return;
  }
  if (aControlId == D::IDC_EXPORT && aNote == UI_NOTE_CLICKED)
  {
    std::string locName;
    // A cancelled box exports nothing, and an empty name is turned down by OnExport.
    if (myAskTemplateName && myAskTemplateName(locName))
      myDialog.OnExport(locName.c_str());
    return;
  }
  for (int p = 0; p < 4; ++p)
    if (std::find(myPageIds[p].begin(), myPageIds[p].end(), aControlId) != myPageIds[p].end())
    {
      OnPageControl(p, aControlId, aNote);
      // Follows whatever the page did, so a handler need not say whether it changed a list or a
      // selection.
      ShowState();
      return;
    }
}

// Passes one note on to the page's matching handler. A control and note that fit no branch do
// nothing.
void CDlgEnvironmentSettingsWindow::OnPageControl(int aPage, int aControlId, int aNote)
{
  const bool locClick = aNote == UI_NOTE_CLICKED;
  // The text is read only for a change and the position only for a scroll, the notes they have a
  // meaning for. In other cases they stay empty and 0 and are not used.
  const std::string locText = aNote == UI_NOTE_CHANGED ? UI_GetControlText(myWindow, aControlId) : std::string();
  const int locPosition = aNote == UI_NOTE_SCROLLED ? UI_GetSliderPos(myWindow, aControlId) : 0;
  switch (aPage)
  {
    case PAGE_LIGHTING:
    {
      LP* l = myDialog.GetLightingPage();
      // Slider and edit notes go to the page with their id, and the page sorts out which value is
      // meant. Clicks are told apart here, as each has a handler of its own.
      if (aNote == UI_NOTE_SCROLLED)
        l->OnHScroll(aControlId, locPosition);
      else if (aNote == UI_NOTE_CHANGED)
        l->OnEditChange(aControlId, locText.c_str());
      else if (locClick && (aControlId == LP::IDC_AMBIENT_COLOR || aControlId == LP::IDC_DIRECTIONAL_COLOR))
        l->OnColorButton(aControlId);
      else if (locClick && aControlId == LP::IDC_ADVANCED)
        l->OnAdvancedLighting();
      else if (locClick && aControlId == LP::IDC_EXTRACT)
        l->OnExtractFromTemplate();
      return;
    }
    case PAGE_ATMOSPHERE:
    {
      AP* a = myDialog.GetAtmospherePage();
      // The selection note can come from either preset combo, so the id goes along with the chosen
      // entry. After that branch only clicks are left, and the button tests need not check the
      // note again.
      if (aNote == UI_NOTE_SCROLLED)
        a->OnHScroll(aControlId, locPosition);
      else if (aNote == UI_NOTE_CHANGED)
        a->OnEditChange(aControlId, locText.c_str());
      else if (aNote == UI_NOTE_SELECTED)
        a->OnPresetSelected(aControlId, UI_ComboGetSelection(myWindow, aControlId));
      else if (!locClick)
        return;
      else if (aControlId == AP::IDC_SKY_MODEL_BROWSE || aControlId == AP::IDC_PRECIPITATION_BROWSE)
        a->OnBrowseModel(aControlId);
      else if (aControlId == AP::IDC_PRECIPITATION_CLEAR)
        a->OnClearPrecipitation();
      else if (aControlId == AP::IDC_ADVANCED_CLOUDS)
        a->OnAdvancedClouds();
      else if (aControlId == AP::IDC_ADVANCED_SUN_FLARE)
        a->OnAdvancedSunFlare();
      else if (aControlId == AP::IDC_FOG_COLOR || aControlId == AP::IDC_SUN_FOG_COLOR)
        a->OnFogColorButton(aControlId);
      else if (aControlId == AP::IDC_EXTRACT)
        a->OnExtractFromTemplate();
      return;
    }
    case PAGE_POSTFX:
    {
      PP* p = myDialog.GetPostEffectsPage();
      // All sliders share one handler, the filter rows, destruction and preview alike. Of the
      // edits only the destruction multiplier's is passed on; a change in a filter row's edit ends
      // at the click test below.
      if (aNote == UI_NOTE_SCROLLED)
        p->OnHScroll(aControlId, locPosition);
      else if (aNote == UI_NOTE_CHANGED && aControlId == PP::IDC_DESTRUCTION_EDIT)
        p->OnDestructionEdit(locText.c_str());
      else if (aNote == UI_NOTE_SELECTED && aControlId == PP::IDC_BLOOM_SETUP)
        p->OnSetupSelected(UI_ComboGetSelection(myWindow, aControlId));
      else if (!locClick)
        return;
      else if (aControlId == PP::IDC_ADVANCED_BLOOM)
        p->OnAdvancedBloom();
      else if (aControlId == PP::IDC_ADD)
        p->OnAddMood();
      else if (aControlId == PP::IDC_DEL)
        p->OnDeleteMood();
      else if (aControlId == PP::IDC_EDIT)
        p->OnEditMood();
      else if (aControlId == PP::IDC_UP || aControlId == PP::IDC_DOWN)
        p->OnMoveMood(aControlId == PP::IDC_UP);
      else if (aControlId == PP::IDC_EXTRACT)
        p->OnExtractFromTemplate();
      return;
    }
    case PAGE_WATER:
    {
      // The preset combo is the only one on this page, so the chosen entry is passed without an
      // id.
      WP* w = myDialog.GetWaterPage();
      if (aNote == UI_NOTE_SCROLLED)
        w->OnHScroll(aControlId, locPosition);
      else if (aNote == UI_NOTE_CHANGED)
        w->OnEditChange(aControlId, locText.c_str());
      else if (aNote == UI_NOTE_SELECTED && aControlId == WP::IDC_PRESET)
        w->OnPresetSelected(UI_ComboGetSelection(myWindow, aControlId));
      else if (locClick && aControlId == WP::IDC_REGENERATE_MESH)
        w->OnRegenerateMesh();
      else if (locClick && aControlId == WP::IDC_ADVANCED)
        w->OnAdvanced();
      else if (locClick && aControlId == WP::IDC_EXTRACT)
        w->OnExtractFromTemplate();
      return;
    }
    default: return;
  }
}
