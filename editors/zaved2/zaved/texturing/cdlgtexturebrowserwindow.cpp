/*
 * Builds the picker's controls, runs them modally and carries each user action to
 * CDlgTextureBrowser and its result back to the screen. DoModal makes the window, lets the dialog
 * fill its state, copies that state into the tree, list and preview, and then waits. While it
 * waits, OnItem and OnControl first change the dialog and then call ShowImages or ShowPicked to
 * redraw what may have changed. Tree items have two numbers, the control's and the model's, and
 * myTreeView translates between them. List items have one, so the thumbnail list must keep the
 * order of GetItems.
 */
#include "cdlgtexturebrowserwindow.h"

#include "kc_image.h"
#include "ui_listcontrols.h"
#include "zavedpicturepixels.h"

#include <vector>

namespace
{
  const int ID_OK = 1;
  const int ID_CANCEL = 2;
  const int MARGIN = 7;
  const int TREE_WIDTH = 200;
  const int BUTTON_HEIGHT = 27;
}

CDlgTextureBrowserWindow::CDlgTextureBrowserWindow(const char* aStartPath, UI_Window aParent)
  : myDialog(aStartPath), myParent(aParent)
{
}

CDlgTextureBrowserWindow::~CDlgTextureBrowserWindow()
{
  // DoModal leaves its window standing on every return, also when a control could not be added, so
  // the window goes here.
  if (myWindow)
    UI_DestroyWindow(myWindow);
}

KC_String CDlgTextureBrowserWindow::ChooseImage(UI_Window aParent, const char* aStartPath)
{
  CDlgTextureBrowserWindow locBrowser(aStartPath, aParent);
  // A failed window (-1) and Cancel (2) both come out as the empty string, so callers cannot tell
  // them apart.
  return locBrowser.DoModal() == 1 ? locBrowser.GetSelectedFile() : KC_String();
}

int CDlgTextureBrowserWindow::DoModal()
{
  using D = CDlgTextureBrowser;
  myWindow = UI_CreateToolWindow(myParent, D::CAPTION, CLIENT_WIDTH, CLIENT_HEIGHT, UI_TOOL_CAPTION, this);
  if (!myWindow)
    return -1;
  const int locButtonsY = CLIENT_HEIGHT - BUTTON_HEIGHT - MARGIN;
  // The list takes what the tree and preview leave: it starts at 200 + 14 = 214, the preview at
  // 760 - 256 - 7 = 497, so the list is 497 - 214 - 7 = 276 wide.
  const int locListX = TREE_WIDTH + 2 * MARGIN;
  const int locPreviewX = CLIENT_WIDTH - PREVIEW_SIZE - MARGIN;
  const int locListWidth = locPreviewX - locListX - MARGIN;
  if (!UI_AddControl(myWindow, UI_CONTROL_TREE, D::IDC_FOLDER_TREE, MARGIN, MARGIN, TREE_WIDTH, locButtonsY - 2 * MARGIN,
                     "") ||
      !UI_AddControl(myWindow, UI_CONTROL_LIST_VIEW, D::IDC_THUMBNAILS, locListX, MARGIN, locListWidth,
                     locButtonsY - 2 * MARGIN, "") ||
      !UI_AddControl(myWindow, UI_CONTROL_PICTURE, D::IDC_PREVIEW, locPreviewX, MARGIN, PREVIEW_SIZE, PREVIEW_SIZE, "") ||
      !UI_AddControl(myWindow, UI_CONTROL_STATIC, D::IDC_IMAGE_INFO, locPreviewX, PREVIEW_SIZE + 2 * MARGIN,
                     PREVIEW_SIZE, 40, D::INFO_TEXT) ||
      !UI_AddControl(myWindow, UI_CONTROL_BUTTON, ID_OK, CLIENT_WIDTH - 174, locButtonsY, 80, BUTTON_HEIGHT, "OK") ||
      !UI_AddControl(myWindow, UI_CONTROL_BUTTON, ID_CANCEL, CLIENT_WIDTH - 87, locButtonsY, 80, BUTTON_HEIGHT,
                     "Cancel"))
    return -1;
  UI_ListViewSetStyle(myWindow, D::IDC_THUMBNAILS, UI_LISTVIEW_ICONS);
  UI_ListViewSetIconSize(myWindow, D::IDC_THUMBNAILS, D::THUMBNAIL_SIZE);
  // The area is set before the dialog fills itself, so a preview made from then on is fitted to
  // the picture control.
  myDialog.SetPreviewArea(PREVIEW_SIZE, PREVIEW_SIZE);
  myDialog.OnInitDialog();
  ShowTree();
  ShowImages();
  UI_ShowWindow(myWindow, true);
  // The keys go to the thumbnails first.
  UI_FocusControl(myWindow, D::IDC_THUMBNAILS);
  return UI_RunToolWindowModal(myWindow);
}

void CDlgTextureBrowserWindow::ShowTree()
{
  myTreeView.Clear(myWindow, CDlgTextureBrowser::IDC_FOLDER_TREE);
  myTreeView.ShowChildren(myWindow, CDlgTextureBrowser::IDC_FOLDER_TREE, myDialog.GetFolderTree(), -1, -1);
  // The selection is a model index; a folder that has no shown item gives a negative number and
  // nothing is selected.
  const int locShown = myTreeView.GetShown(myDialog.GetFolderTree().GetSelected());
  if (locShown >= 0)
    UI_TreeSelect(myWindow, CDlgTextureBrowser::IDC_FOLDER_TREE, locShown);
}

void CDlgTextureBrowserWindow::ShowImages()
{
  UI_ListViewClear(myWindow, CDlgTextureBrowser::IDC_THUMBNAILS);
  for (const CDlgTextureBrowser::Item& locItem : myDialog.GetItems())
  {
    const int locShown = UI_ListViewAddItem(myWindow, CDlgTextureBrowser::IDC_THUMBNAILS, locItem.myName);
    // Its thumbnail in place of the stock icon.
    const KC_Image* locThumbnail = locItem.myThumbnail.get();
    // The pixels are handed over as 32-bit values, so a thumbnail of another depth is passed over
    // and the item keeps its stock icon, as one without a thumbnail does.
    if (locShown >= 0 && locThumbnail && locThumbnail->GetBitDepth() == 32)
    {
      const std::vector<uint32_t> locPixels = ZavedPicturePixels(locThumbnail);
      UI_ListViewSetItemPicture(myWindow, CDlgTextureBrowser::IDC_THUMBNAILS, locShown, locPixels.data(),
                                int(locThumbnail->GetWidth()), int(locThumbnail->GetHeight()));
    }
  }
  if (myDialog.GetPickedItem() >= 0)
  {
    // The picked item's index is used directly as the list's, which holds because the items were
    // added in the order of GetItems.
    UI_ListViewSelect(myWindow, CDlgTextureBrowser::IDC_THUMBNAILS, myDialog.GetPickedItem(), true);
    UI_ListViewEnsureVisible(myWindow, CDlgTextureBrowser::IDC_THUMBNAILS, myDialog.GetPickedItem());
  }
  ShowPicked();
}

void CDlgTextureBrowserWindow::ShowPicked()
{
  UI_EnableControl(myWindow, ID_OK, myDialog.IsOkEnabled());
  UI_SetControlText(myWindow, CDlgTextureBrowser::IDC_IMAGE_INFO, myDialog.GetInfoText());
  const KC_Image* locPreview = myDialog.GetPreview();
  if (!locPreview || locPreview->GetBitDepth() != 32)
  {
    // No pixels and a zero size take away the picture of the item picked before.
    UI_SetPicture(myWindow, CDlgTextureBrowser::IDC_PREVIEW, nullptr, 0, 0);
    return;
  }
  const std::vector<uint32_t> locPixels = ZavedPicturePixels(locPreview);
  UI_SetPicture(myWindow, CDlgTextureBrowser::IDC_PREVIEW, locPixels.data(), int(locPreview->GetWidth()),
                int(locPreview->GetHeight()));
}

void CDlgTextureBrowserWindow::OnControl(int aControlId, int aNote)
{
  if (aNote != UI_NOTE_CLICKED)
    return;
  // The numbers given here are what DoModal returns: 1 for OK, 2 for Cancel.
  if (aControlId == ID_OK && myDialog.IsOkEnabled())
    UI_EndToolWindowModal(myWindow, 1);
  else if (aControlId == ID_CANCEL)
    UI_EndToolWindowModal(myWindow, 2);
}

void CDlgTextureBrowserWindow::OnItem(int aControlId, int aNote, int anItem, int)
{
  if (aControlId == CDlgTextureBrowser::IDC_FOLDER_TREE)
  {
    const int locModel = myTreeView.GetModel(anItem);
    if (aNote == UI_NOTE_SELECTED && locModel >= 0)
    {
      // The model's selection must move first, because OnFolderSelected takes the folder from the
      // tree and not from an argument.
      myDialog.GetFolderTree().Select(locModel);
      myDialog.OnFolderSelected();
      ShowImages();
    }
    else if (aNote == UI_NOTE_EXPANDING && locModel >= 0)
    {
      // The model lists the folder anew before the shown children are replaced; without the
      // deletion, opening a folder twice would show its children twice.
      myDialog.OnFolderExpanding(locModel, true);
      UI_TreeDeleteChildren(myWindow, CDlgTextureBrowser::IDC_FOLDER_TREE, anItem);
      myTreeView.ShowChildren(myWindow, CDlgTextureBrowser::IDC_FOLDER_TREE, myDialog.GetFolderTree(), locModel,
                              anItem);
    }
    return;
  }
  if (aControlId != CDlgTextureBrowser::IDC_THUMBNAILS)
    return;
  if (aNote == UI_NOTE_SELECTED)
  {
    const int locPicked = UI_ListViewGetFirstSelected(myWindow, CDlgTextureBrowser::IDC_THUMBNAILS);
    // Picking the item already picked does nothing, which also covers a note raised by ShowImages
    // when it selects that item itself.
    if (locPicked >= 0 && locPicked != myDialog.GetPickedItem())
    {
      myDialog.OnImageChanged(locPicked);
      ShowPicked();
    }
  }
  else if (aNote == UI_NOTE_ACTIVATED && anItem >= 0)
  {
    // A refused double click keeps the window open, but the pick may have changed, so the preview,
    // text and OK button are brought up to date.
    if (myDialog.OnImageDoubleClick(anItem))
      UI_EndToolWindowModal(myWindow, 1);
    else
      ShowPicked();
  }
}

void CDlgTextureBrowserWindow::OnCloseBox()
{
  UI_EndToolWindowModal(myWindow, 2);
}
