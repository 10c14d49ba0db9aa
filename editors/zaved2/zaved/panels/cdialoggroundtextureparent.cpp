/*
 * Runs one tool window with two pages, Render and Resolution, whose controls all exist at once and
 * are shown or hidden by SelectPage. The page objects hold the state: OnControl passes input to
 * them, and ShowRenderPage and ShowPage then copy their state back into the window. LoadData,
 * Reload and the editor events refresh the viewers through the same two methods. Create must
 * succeed before the controls can show anything; until then the show methods return at once.
 */
#include "cdialoggroundtextureparent.h"

#include "ui_dialogs.h"
#include "zavedevents.h"
#include "zavedfacade.h"
#include "zavedhelpbutton.h"
#include "zavedpicturepixels.h"

#include <memory>
#include <vector>

namespace
{
  const int ID_LEFT_CLICK = 1;
  const int ID_RIGHT_CLICK = 2;
  const int ID_ALLOWED = 3;
  const int ID_ALLOCATED_LABEL = 4;
  const int BAR_TEXT_COLOUR = 0xFFFFFF;
  using D = CDialogGroundTextureParent;
  // The same height as RENDER_Y: the two pages use the same space below their viewers, so only one
  // page's controls may be visible at a time.
  const int TEXT_Y = D::TAB_HEIGHT + D::VIEWER_SIZE + 16;
  using G = CDlgTextureGenerator;
  // Added to the Render page's control ids, so that they keep their own range in a window shared
  // with the Resolution page. It must be added when talking to the window and left out when
  // talking to myRenderPage.
  const int R = D::RENDER_IDS;
  const int RENDER_Y = D::TAB_HEIGHT + D::VIEWER_SIZE + 16;
  // Ids without the offset, as myRenderPage knows them. ShowRenderPage and OnControl both walk
  // this list, so a new check box needs an entry here as well as in locRenderControls.
  const int RENDER_CHECKS[] = {G::IDC_TEXTURE, G::IDC_LIGHTBAKE, G::IDC_MATERIALS,
                               G::IDC_PLAYFIELD, G::IDC_SURROUND, G::IDC_BORDER_FADE};
  const UI_PlacedControl locRenderControls[] = {
    {UI_CONTROL_STATIC, R + 1, 12, RENDER_Y + 4, 60, 18, "Quality:"},
    {UI_CONTROL_STATIC, R + G::IDC_QUALITY_NAME, 72, RENDER_Y + 4, 60, 18, "Lowest"},
    {UI_CONTROL_SLIDER, R + G::IDC_QUALITY, 132, RENDER_Y, 136, 28, ""},
    {UI_CONTROL_STATIC, R + 2, 12, RENDER_Y + 34, 120, 18, "Actions"},
    {UI_CONTROL_CHECK, R + G::IDC_TEXTURE, 12, RENDER_Y + 52, 80, 24, "Texture"},
    {UI_CONTROL_CHECK, R + G::IDC_LIGHTBAKE, 92, RENDER_Y + 52, 85, 24, "Lightbake"},
    {UI_CONTROL_CHECK, R + G::IDC_MATERIALS, 177, RENDER_Y + 52, 98, 24, "Materials"},
    {UI_CONTROL_STATIC, R + 3, 12, RENDER_Y + 80, 120, 18, "Target"},
    {UI_CONTROL_CHECK, R + G::IDC_PLAYFIELD, 12, RENDER_Y + 98, 80, 24, "Playfield"},
    {UI_CONTROL_CHECK, R + G::IDC_SURROUND, 92, RENDER_Y + 98, 85, 24, "Surround"},
    {UI_CONTROL_CHECK, R + G::IDC_BORDER_FADE, 177, RENDER_Y + 98, 98, 24, "Border fade"},
    {UI_CONTROL_BUTTON, R + G::IDC_RENDER, 12, RENDER_Y + 128, 220, 28, "RENDER"},
  };
  // What SelectPage shows and hides for the Resolution page. It is wider than locPageControls, as
  // the viewer is created separately; a control missing here would stay visible on the Render
  // page.
  const int RESOLUTION_IDS[] = {D::IDC_VIEWER, ID_LEFT_CLICK, ID_RIGHT_CLICK, ID_ALLOWED, D::IDC_BUDGET,
                                ID_ALLOCATED_LABEL, D::IDC_ALLOCATED, D::IDC_BAR};

  const UI_PlacedControl locPageControls[] = {
    {UI_CONTROL_STATIC, ID_LEFT_CLICK, 12, TEXT_Y, 256, 18, "Left Click = Increase resolution"},
    {UI_CONTROL_STATIC, ID_RIGHT_CLICK, 12, TEXT_Y + 18, 256, 18, "Right Click = Decrease resolution"},
    {UI_CONTROL_STATIC, ID_ALLOWED, 12, TEXT_Y + 40, 150, 18, "Texture mem. allowed:"},
    {UI_CONTROL_STATIC, D::IDC_BUDGET, 166, TEXT_Y + 40, 102, 18, "DD"},
    {UI_CONTROL_STATIC, ID_ALLOCATED_LABEL, 12, TEXT_Y + 58, 150, 18, "Currently allocated:"},
    {UI_CONTROL_STATIC, D::IDC_ALLOCATED, 166, TEXT_Y + 58, 102, 18, "DD"},
    {UI_CONTROL_PICTURE, D::IDC_BAR, D::BAR_X, D::BAR_Y, D::BAR_WIDTH, D::BAR_HEIGHT, ""},
  };
}

const char* const CDialogGroundTextureParent::LOAD_FAILED_TEXT = "Failed to load height map data";

CDialogGroundTextureParent::CDialogGroundTextureParent() : myViewerControl(myPage.GetViewer())
{
  // A replaceable function, so the error box can be swapped without touching Reload.
  myShowMessage = [](const char* aText, const char* aCaption) {
    UI_MessageBox(nullptr, aText, aCaption, UI_BOX_OK | UI_BOX_ERROR);
  };
  // Captures this, as the callback set in Create does, so the dialog must stay at its address
  // while either can be called.
  myRenderPage.myRefreshOverview = [this]() {
    if (myRenderViewer.IsLoaded())
      myRenderViewer.RefreshLockedTiles();
    ShowRenderPage();
  };
}

CDialogGroundTextureParent::~CDialogGroundTextureParent()
{
  // The snap window was made on myWindow, so it goes before that window is destroyed.
  mySnapWindow.reset();
  if (myWindow)
  {
    // Saved while the window still exists to be asked for its place.
    myPlacement.Persist();
    UI_DestroyWindow(myWindow);
  }
}

bool CDialogGroundTextureParent::Create(UI_Window aParent)
{
  if (myWindow)
    return true;
  myWindow = UI_CreateToolWindow(aParent, "Ground Render", CLIENT_WIDTH, CLIENT_HEIGHT, UI_TOOL_CAPTION, this);
  if (!myWindow)
    return false;
  // The Render page's stack window first: without it the page is not made.
  myStackWindow = std::make_unique<CDlgTextureGenerationStackWindow>(myRenderPage.GetStack());
  if (!myStackWindow->Create(aParent))
    return false;
  myStackWindow->myAfterGenerate = [this]() { ShowRenderPage(); };
  myPlacement.SetWindow(myWindow);
  // Each viewer takes its whole picture control (the sheet's fitting of the
  // viewer to its control is the control's own size here).
  if (!UI_AddControl(myWindow, UI_CONTROL_BUTTON, IDC_TAB_RENDER, 8, 4, 90, 24, CDlgTextureGenerator::CAPTION) ||
      !UI_AddControl(myWindow, UI_CONTROL_BUTTON, IDC_TAB_RESOLUTION, 100, 4, 90, 24, "Resolution") ||
      !myViewerControl.Create(myWindow, IDC_VIEWER, 12, TAB_HEIGHT + 8, VIEWER_SIZE, VIEWER_SIZE) ||
      !myRenderViewerControl.Create(myWindow, RENDER_IDS + CDlgTextureGenerator::IDC_OVERVIEW, 12, TAB_HEIGHT + 8,
                                    VIEWER_SIZE, VIEWER_SIZE) ||
      !ZavedAddHelpButton(myWindow, CLIENT_WIDTH, CLIENT_HEIGHT, true) ||
      !UI_AddControls(myWindow, locPageControls, int(sizeof(locPageControls) / sizeof(locPageControls[0]))) ||
      !UI_AddControls(myWindow, locRenderControls, int(sizeof(locRenderControls) / sizeof(locRenderControls[0]))))
    return false;
  // Five positions, 0 to 4.
  UI_SetSliderRange(myWindow, RENDER_IDS + CDlgTextureGenerator::IDC_QUALITY, 0, 4);
  myRenderPage.InitControls();
  // The Resolution page made first, then the Render page: "Render" shows.
  SelectPage(PAGE_RESOLUTION);
  SelectPage(PAGE_RENDER);
  return true;
}

void CDialogGroundTextureParent::SelectPage(int aPage)
{
  // Any number other than PAGE_RESOLUTION selects the Render page. The choice is kept even without
  // a window.
  myActivePage = aPage == PAGE_RESOLUTION ? PAGE_RESOLUTION : PAGE_RENDER;
  if (!myWindow)
    return;
  const bool locRender = myActivePage == PAGE_RENDER;
  for (int c : RESOLUTION_IDS)
    UI_ShowControl(myWindow, c, !locRender);
  UI_ShowControl(myWindow, R + CDlgTextureGenerator::IDC_OVERVIEW, locRender);
  for (const UI_PlacedControl& c : locRenderControls)
    UI_ShowControl(myWindow, c.myId, locRender);
  // The active page's tab is disabled, so it can't be clicked again and shows which page is open.
  UI_EnableControl(myWindow, IDC_TAB_RENDER, !locRender);
  UI_EnableControl(myWindow, IDC_TAB_RESOLUTION, locRender);
  if (locRender)
  {
    myRenderPage.OnSetActive();
    ShowRenderPage();
  }
  else
    myPage.OnSetActive();
}

// Copies the Render page's state into the window. It runs after each change to that page, so the
// controls end up showing what the page accepted and not merely what was clicked.
void CDialogGroundTextureParent::ShowRenderPage()
{
  if (!myWindow)
    return;
  myRenderViewerControl.Show();
  for (int c : RENDER_CHECKS)
    UI_SetControlChecked(myWindow, R + c, myRenderPage.IsChecked(c));
  UI_SetSliderPos(myWindow, R + CDlgTextureGenerator::IDC_QUALITY, myRenderPage.GetQuality());
  UI_SetControlText(myWindow, R + CDlgTextureGenerator::IDC_QUALITY_NAME, myRenderPage.GetQualityName());
  UI_EnableControl(myWindow, R + CDlgTextureGenerator::IDC_RENDER, myRenderPage.IsRenderEnabled());
}

void CDialogGroundTextureParent::Show(bool aShowFlag)
{
  if (!myWindow)
    return;
  if (aShowFlag)
  {
    // Selected again on every opening, so the page's OnSetActive runs before the data is loaded
    // and the window appears.
    SelectPage(myActivePage);
    // Without a map the viewers keep what they show (and raise no box).
    if (ZavedFacade::HasInstance() && ZavedFacade::GetInstance()->GetOpenWorld())
      LoadData();
  }
  myShownFlag = aShowFlag;
  UI_ShowWindow(myWindow, aShowFlag);
}

// Brings the page, the stack window and the overview up to date. Returns whether the overview's
// height map loaded.
bool CDialogGroundTextureParent::LoadRenderPage()
{
  myRenderPage.LoadData();
  if (myStackWindow)
    myStackWindow->ShowState();
  const bool locLoaded = myRenderViewer.LoadHeightMap();
  ShowRenderPage();
  return locLoaded;
}

void CDialogGroundTextureParent::LoadData()
{
  LoadRenderPage();
  // The viewer loads before the memory figures are updated, and ShowPage comes last so that it
  // paints the new ones.
  myPage.GetViewer().LoadHeightMap();
  myPage.UpdateMemoryUsage();
  ShowPage();
}

// Differs from LoadData in telling the user about a height map that fails to load, at most once
// for each viewer.
void CDialogGroundTextureParent::Reload()
{
  LoadRenderPage();
  if (!myRenderViewer.LoadHeightMap())
    myShowMessage(LOAD_FAILED_TEXT, "Error");
  ShowRenderPage();
  myPage.GetViewer().LoadHeightMap();
  myPage.UpdateMemoryUsage();
  ShowPage();
  if (!myPage.GetViewer().LoadHeightMap())
    myShowMessage(LOAD_FAILED_TEXT, "Error");
  ShowPage();
}

// True means the event was handled here. A dialog refresh meant for another dialog's number falls
// through to false.
bool CDialogGroundTextureParent::OnEditorEvent(int anEvent, intptr_t anArgument)
{
  if (anEvent == ZE_REFRESH_DIALOG && anArgument == DIALOG_NUMBER)
    Reload();
  else if (anEvent == ZE_REFRESH_SPLATTING_LAYERS_PAGE)
    RefreshLockedTiles();
  else if (anEvent == ZE_REFRESH_SPLATTING_SURFACE_PAGE)
    RefreshTileResolution();
  else
    return false;
  return true;
}

void CDialogGroundTextureParent::RefreshLockedTiles()
{
  // The Resolution page draws no locks; its viewer only keeps them current.
  if (myPage.GetViewer().IsLoaded())
    myPage.GetViewer().RefreshLockedTiles();
  // The Render page's overview draws the locks.
  if (myRenderViewer.IsLoaded())
  {
    myRenderViewer.RefreshLockedTiles();
    ShowRenderPage();
  }
}

// A tile's resolution affects both viewers and the memory use. The viewers are touched only when
// loaded, but the figures and the bar are renewed either way.
void CDialogGroundTextureParent::RefreshTileResolution()
{
  CResolutionMapViewer& locViewer = myPage.GetViewer();
  if (locViewer.IsLoaded())
    locViewer.Redraw();
  if (myRenderViewer.IsLoaded())
    myRenderViewer.RefreshSubTileFlags();
  myPage.UpdateMemoryUsage();
  ShowPage();
}

void CDialogGroundTextureParent::ShowPage()
{
  if (!myWindow)
    return;
  myViewerControl.Show();
  UI_SetControlText(myWindow, IDC_BUDGET, myPage.GetBudgetText());
  UI_SetControlText(myWindow, IDC_ALLOCATED, myPage.GetAllocatedText());
  // The bar is painted anew at its control's size each time. The image and its pixels are locals
  // and last until the method returns.
  const std::unique_ptr<KC_Image> locBar = myPage.GetBar().Paint(BAR_WIDTH, BAR_HEIGHT);
  const std::vector<uint32_t> locPixels = ZavedPicturePixels(locBar.get());
  // With no pixels the picture is set to null; the text is still set, centred at half the bar's
  // width.
  UI_SetPicture(myWindow, IDC_BAR, locPixels.empty() ? nullptr : locPixels.data(), BAR_WIDTH, BAR_HEIGHT);
  UI_SetPictureText(myWindow, IDC_BAR, myPage.GetBar().GetText(), BAR_WIDTH / 2, 1, BAR_TEXT_COLOUR,
                    UI_TEXT_TOP_CENTRE);
}

void CDialogGroundTextureParent::OnPictureMouse(int aControlId, int anEvent, int anX, int aY, int someModifiers)
{
  // The Render page's overview takes no right button.
  if (aControlId == myRenderViewerControl.GetControlId() && anEvent == UI_MOUSE_RIGHT_DOWN)
    return;
  // The Resolution viewer is asked first, and the event goes on to the overview when it wasn't
  // taken.
  if (!myViewerControl.OnPictureMouse(aControlId, anEvent, anX, aY, someModifiers))
    myRenderViewerControl.OnPictureMouse(aControlId, anEvent, anX, aY, someModifiers);
}

void CDialogGroundTextureParent::OnControl(int aControlId, int aNote)
{
  using G = CDlgTextureGenerator;
  if (aNote == UI_NOTE_CLICKED && (aControlId == IDC_TAB_RENDER || aControlId == IDC_TAB_RESOLUTION))
  {
    SelectPage(aControlId == IDC_TAB_RENDER ? PAGE_RENDER : PAGE_RESOLUTION);
    // SelectPage paints the Render page itself but only activates the Resolution page, so that one
    // is painted here.
    if (myActivePage == PAGE_RESOLUTION)
      ShowPage();
    return;
  }
  if (aNote == UI_NOTE_SCROLLED && aControlId == R + G::IDC_QUALITY)
  {
    myRenderPage.OnQualityScroll(UI_GetSliderPos(myWindow, aControlId));
    ShowRenderPage();
    return;
  }
  if (aNote == UI_NOTE_CLICKED && aControlId == R + G::IDC_RENDER)
  {
    myRenderPage.OnRender();
    ShowRenderPage();
    return;
  }
  // The window has already switched the box, so its new state is read from there and passed on
  // under the id without the offset.
  for (int c : RENDER_CHECKS)
    if (aNote == UI_NOTE_CLICKED && aControlId == R + c)
    {
      myRenderPage.OnOptionChanged(c, UI_IsControlChecked(myWindow, aControlId));
      ShowRenderPage();
      return;
    }
  // Reached by whatever no branch above took; the help button sorts out whether it is meant.
  ZavedOnHelpButton(aControlId, aNote, HELP_TOPIC);
}

void CDialogGroundTextureParent::OnCloseBox()
{
  // Closing only hides the window. It and the loaded data stay for the next Show.
  Show(false);
}

void CDialogGroundTextureParent::SetSnapParent(SnapperParent* aParent)
{
  // A null parent or a missing window ends snapping, and OnMoved then does nothing.
  mySnapWindow = myWindow && aParent ? std::make_unique<ZavedSnapWindow>(myWindow, aParent) : nullptr;
}

void CDialogGroundTextureParent::OnMoved()
{
  if (mySnapWindow)
    mySnapWindow->OnMoved();
}
