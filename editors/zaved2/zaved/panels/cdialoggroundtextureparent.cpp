#include "cdialoggroundtextureparent.h"

#include "ui_dialogs.h"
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
  const int TEXT_Y = D::VIEWER_SIZE + 16;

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
  myShowMessage = [](const char* aText, const char* aCaption) {
    UI_MessageBox(nullptr, aText, aCaption, UI_BOX_OK | UI_BOX_ERROR);
  };
}

CDialogGroundTextureParent::~CDialogGroundTextureParent()
{
  mySnapWindow.reset();
  if (myWindow)
  {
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
  myPlacement.SetWindow(myWindow);
  // The viewer takes the whole picture control (the sheet's fitting of the
  // viewer to its control is the control's own size here).
  return myViewerControl.Create(myWindow, IDC_VIEWER, 12, 8, VIEWER_SIZE, VIEWER_SIZE) &&
         ZavedAddHelpButton(myWindow, CLIENT_WIDTH, CLIENT_HEIGHT, true) &&
         UI_AddControls(myWindow, locPageControls, int(sizeof(locPageControls) / sizeof(locPageControls[0])));
}

void CDialogGroundTextureParent::Show(bool aShowFlag)
{
  if (!myWindow)
    return;
  if (aShowFlag)
  {
    myPage.OnSetActive();
    LoadData();
  }
  myShownFlag = aShowFlag;
  UI_ShowWindow(myWindow, aShowFlag);
}

bool CDialogGroundTextureParent::LoadData()
{
  // The viewer's own box is replaced by the dialog's one message.
  CResolutionMapViewer& locViewer = myPage.GetViewer();
  auto locViewerMessage = std::move(locViewer.myShowMessage);
  locViewer.myShowMessage = [](const char*, const char*) {};
  const bool locLoaded = locViewer.LoadHeightMap();
  locViewer.myShowMessage = std::move(locViewerMessage);
  if (!locLoaded)
  {
    myShowMessage(LOAD_FAILED_TEXT, "ZAVEd");
    return false;
  }
  myPage.UpdateMemoryUsage();
  ShowPage();
  return true;
}

void CDialogGroundTextureParent::RefreshLockedTiles()
{
  // The Resolution page draws no locks; its viewer only keeps them current.
  if (myPage.GetViewer().IsLoaded())
    myPage.GetViewer().RefreshLockedTiles();
}

void CDialogGroundTextureParent::RefreshTileResolution()
{
  CResolutionMapViewer& locViewer = myPage.GetViewer();
  if (locViewer.IsLoaded())
    locViewer.Redraw();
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
  const std::unique_ptr<KC_Image> locBar = myPage.GetBar().Paint(BAR_WIDTH, BAR_HEIGHT);
  const std::vector<uint32_t> locPixels = ZavedPicturePixels(locBar.get());
  UI_SetPicture(myWindow, IDC_BAR, locPixels.empty() ? nullptr : locPixels.data(), BAR_WIDTH, BAR_HEIGHT);
  UI_SetPictureText(myWindow, IDC_BAR, myPage.GetBar().GetText(), BAR_WIDTH / 2, 1, BAR_TEXT_COLOUR,
                    UI_TEXT_TOP_CENTRE);
}

void CDialogGroundTextureParent::OnPictureMouse(int aControlId, int anEvent, int anX, int aY, int someModifiers)
{
  myViewerControl.OnPictureMouse(aControlId, anEvent, anX, aY, someModifiers);
}

void CDialogGroundTextureParent::OnControl(int aControlId, int aNote)
{
  ZavedOnHelpButton(aControlId, aNote, HELP_TOPIC);
}

void CDialogGroundTextureParent::OnCloseBox()
{
  Show(false);
}

void CDialogGroundTextureParent::SetSnapParent(SnapperParent* aParent)
{
  mySnapWindow = myWindow && aParent ? std::make_unique<ZavedSnapWindow>(myWindow, aParent) : nullptr;
}

void CDialogGroundTextureParent::OnMoved()
{
  if (mySnapWindow)
    mySnapWindow->OnMoved();
}
