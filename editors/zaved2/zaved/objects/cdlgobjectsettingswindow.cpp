/*
 * Builds the tool window's controls, copies the state of CDlgObjectSettings and its two pages into
 * them, and turns control notes back into calls on those objects. The pages hold the trees and
 * selections; two Mirror structures tie their items to the control's item numbers. A user's action
 * arrives in OnControl or OnItem, which call the dialog or a page and then show what may have
 * changed. An editor event arrives in OnEditorEvent, where the dialog hears it before the controls
 * are updated. myShowingFlag is set while the code itself fills or selects in a tree, so that
 * resulting notes are not taken for the user's.
 */
#include "cdlgobjectsettingswindow.h"

#include "guidispatcher.h"
#include "ui_dialogs.h"
#include "ui_keys.h"
#include "ui_listcontrols.h"
#include "zavedfacade.h"

#include <vector>

namespace
{
  using D = CDlgObjectSettings;
  using A = CAvailableObjectsPage;
  using P = CPlacedObjectsPage;
  const int MARGIN = 7;
  const int STRIP_Y = 4;
  const int STRIP_H = 30;
  const int ARROW_W = 20;
  const int BUTTON_W = 74;
  const int ID_SEARCH_GROUP = 3700;
  // The tabs follow the strip: 4 + 30 + 4 puts them at 38, and the tree top worked out in Create
  // moves with them.
  const int TAB_Y = STRIP_Y + STRIP_H + 4;
  const int TAB_H = 24;
}

// The dialog is given pointers to the two pages. Both are declared before it in the class, so they
// are built earlier and destroyed later than the dialog; keep that order.
CDlgObjectSettingsWindow::CDlgObjectSettingsWindow(AvailableObjectsSource* aSource)
  : myAvailablePage(aSource)
  , myDialog(&myAvailablePage, &myPlacedPage)
{
}

CDlgObjectSettingsWindow::~CDlgObjectSettingsWindow()
{
  // The snap window was made over myWindow, so it goes while that window still exists.
  mySnapWindow.reset();
  if (myWindow)
  {
    // The placement is written before the window is destroyed, while there is still a window to
    // have a place.
    myPlacement.Persist();
    UI_DestroyWindow(myWindow);
  }
}

// Stops with false at the first control that cannot be added. myWindow stays set in that case, and
// the destructor destroys it.
bool CDlgObjectSettingsWindow::Create(UI_Window aParent)
{
  myWindow = UI_CreateToolWindow(aParent, D::CAPTION, CLIENT_WIDTH, CLIENT_HEIGHT, UI_TOOL_CAPTION, this);
  if (!myWindow)
    return false;
  myPlacement.SetWindow(myWindow);
  // First shown at the frame's right edge, clear of the tool palette and
  // the floaters on the view's left; a remembered place wins later.
  int locX = 0, locY = 0, locWidth = 0, locHeight = 0;
  if (aParent)
    UI_GetWindowRect(aParent, &locX, &locY, &locWidth, &locHeight);
  // A frame at x 0 that is 1280 wide puts the window at 1280 - 430 - 40 = 810, 80 below the
  // frame's top. Without a parent the width stays 0 and the window is not moved.
  if (locWidth > CLIENT_WIDTH)
    UI_SetWindowRect(myWindow, locX + locWidth - CLIENT_WIDTH - 40, locY + 80, -1, -1);
  myAvailablePage.myMessageBox = [this](const char* aText, const char* aCaption) {
    UI_MessageBox(myWindow, aText, aCaption, 0);
  };
  // Focusing an edit selects its text, so a search typed into the edit
  // leaves the focus as it is (each key would replace the text before it).
  // The popup goes through the main frame, which puts it at the cursor.
  myShowPopup = [] {
    if (ZavedFacade::HasInstance() && ZavedFacade::GetInstance()->GetDispatcher())
      ZavedFacade::GetInstance()->GetDispatcher()->ShowDialog(CPlacedObjectsPage::POPUP_DIALOG);
  };
  // myShowPopup is looked up when the popup is asked for, not copied here, so a host can replace
  // it later. It has to do so after Create, which assigns the default.
  myPlacedPage.myShowPopup = [this] {
    if (myShowPopup)
      myShowPopup();
  };
  myPlacedPage.myMessageBox = [this](const char* aText, const char* aCaption) {
    UI_MessageBox(myWindow, aText, aCaption, 0);
  };
  // Both pages share this function because they share one search edit.
  myAvailablePage.myFocusSearch = [this] {
    if (UI_GetFocusedControl(myWindow) != A::IDC_SEARCH)
      UI_FocusControl(myWindow, A::IDC_SEARCH);
  };
  myPlacedPage.myFocusSearch = myAvailablePage.myFocusSearch;
  if (!UI_AddControl(myWindow, UI_CONTROL_BUTTON, D::IDC_SCROLL_LEFT, MARGIN, STRIP_Y, ARROW_W, STRIP_H, "<"))
    return false;
  // Buttons stand 76 apart from x 29: 29, 105, 181, 257 and 333. The right arrow follows at 409
  // and ends at 429, just inside the client width of 430.
  for (int i = 0; i < D::BUTTON_COUNT; ++i)
    if (!UI_AddControl(myWindow, UI_CONTROL_BUTTON, D::BUTTON_IDS[i], MARGIN + ARROW_W + 2 + i * (BUTTON_W + 2), STRIP_Y,
                       BUTTON_W, STRIP_H, ""))
      return false;
  const int locTreeTop = TAB_Y + TAB_H + 2;
  // The 110 below the tree hold the search row and the bottom buttons. The tree runs from 64 for
  // 286 to 350, the search edit starts at 354 and the bottom buttons at 426.
  const int locTreeHeight = CLIENT_HEIGHT - locTreeTop - 110;
  const UI_PlacedControl locControls[] = {
    {UI_CONTROL_BUTTON, D::IDC_SCROLL_RIGHT, MARGIN + ARROW_W + 2 + D::BUTTON_COUNT * (BUTTON_W + 2), STRIP_Y, ARROW_W,
     STRIP_H, ">"},
    {UI_CONTROL_BUTTON, IDC_TAB_AVAILABLE, MARGIN, TAB_Y, 100, TAB_H, "Available"},
    {UI_CONTROL_BUTTON, IDC_TAB_PLACED, MARGIN + 102, TAB_Y, 100, TAB_H, "Placed"},
    {UI_CONTROL_TREE, A::IDC_TREE, MARGIN, locTreeTop, CLIENT_WIDTH - 2 * MARGIN, locTreeHeight, ""},
    {UI_CONTROL_TREE, P::IDC_TREE, MARGIN, locTreeTop, CLIENT_WIDTH - 2 * MARGIN, locTreeHeight, ""},
    {UI_CONTROL_STATIC, ID_SEARCH_GROUP, MARGIN, locTreeTop + locTreeHeight + 8, 60, 20, "Search"},
    // An edit combo, which hears Return: Return looks for the next match.
    {UI_CONTROL_EDIT_COMBO, A::IDC_SEARCH, MARGIN + 64, locTreeTop + locTreeHeight + 4, 240, 26, ""},
    {UI_CONTROL_BUTTON, A::IDC_NEXT, MARGIN + 312, locTreeTop + locTreeHeight + 4, 90, 26, "Next"},
    {UI_CONTROL_BUTTON, IDC_RENAME, MARGIN, CLIENT_HEIGHT - 34, 100, 26, "Rename"},
    {UI_CONTROL_BUTTON, IDC_REPLACE, MARGIN + 108, CLIENT_HEIGHT - 34, 100, 26, "Replace"},
    {UI_CONTROL_BUTTON, IDC_DELETE, MARGIN + 216, CLIENT_HEIGHT - 34, 100, 26, "Delete"},
  };
  if (!UI_AddControls(myWindow, locControls, int(std::size(locControls))))
    return false;
  UI_SetTooltipDelay(1000);
  // The strip's start state and the pages' data have to be there before ShowPlacedPage, which
  // shows the strip and the chosen tree control. The placed tree is not mirrored yet, since the
  // available page is in front.
  myDialog.InitAfterCreate();
  LoadData();
  ShowPlacedPage(false);
  return true;
}

void CDlgObjectSettingsWindow::Show(bool aShowFlag)
{
  if (myWindow)
    UI_ShowWindow(myWindow, aShowFlag);
}

void CDlgObjectSettingsWindow::LoadData()
{
  myDialog.LoadData();
  ShowTree();
  ShowPlacedTree();
}

// A page item that has no control item, such as one the control refused, gives -1.
int CDlgObjectSettingsWindow::GetControlItem(ObjectTree::Item anItem) const
{
  auto locFound = myAvailableMirror.myControlItems.find(anItem);
  return locFound != myAvailableMirror.myControlItems.end() ? locFound->second : -1;
}

int CDlgObjectSettingsWindow::GetPlacedControlItem(ObjectTree::Item anItem) const
{
  auto locFound = myPlacedMirror.myControlItems.find(anItem);
  return locFound != myPlacedMirror.myControlItems.end() ? locFound->second : -1;
}

ObjectTree::Item CDlgObjectSettingsWindow::PageItem(const Mirror& aMirror, int aControlItem) const
{
  auto locFound = aMirror.myPageItems.find(aControlItem);
  return locFound != aMirror.myPageItems.end() ? locFound->second : ObjectTree::NONE;
}

// The dialog is told first, because ShowPlacedTree and ShowStrip below ask it which page is
// active. The tab button of the page shown is disabled, so it cannot be clicked again.
void CDlgObjectSettingsWindow::ShowPlacedPage(bool aPlacedFlag)
{
  myDialog.SetPlacedPageActive(aPlacedFlag);
  UI_ShowControl(myWindow, A::IDC_TREE, !aPlacedFlag);
  UI_ShowControl(myWindow, P::IDC_TREE, aPlacedFlag);
  UI_EnableControl(myWindow, IDC_TAB_AVAILABLE, aPlacedFlag);
  UI_EnableControl(myWindow, IDC_TAB_PLACED, !aPlacedFlag);
  // Changes made while the page was hidden only set myPlacedStale; the mirroring they put off
  // happens here.
  if (aPlacedFlag && myPlacedStale)
    ShowPlacedTree();
  ShowStrip();
}

void CDlgObjectSettingsWindow::ShowStrip()
{
  UI_ShowControl(myWindow, D::IDC_SCROLL_LEFT, myDialog.IsScrollLeftShown());
  UI_ShowControl(myWindow, D::IDC_SCROLL_RIGHT, myDialog.IsScrollRightShown());
  // Button i shows category offset + i. At the largest offset, 6, the five buttons show categories
  // 6 to 10, the last of the eleven.
  for (int i = 0; i < D::BUTTON_COUNT; ++i)
  {
    UI_SetControlText(myWindow, D::BUTTON_IDS[i], myDialog.GetButtonCategory(i).myText);
    UI_SetControlTooltip(myWindow, D::BUTTON_IDS[i], myDialog.GetButtonCategory(i).myText);
  }
  UI_EnableControl(myWindow, IDC_RENAME, myDialog.IsRenameEnabled());
}

// Adds the children of aParent in page order, each followed by its own subtree, and records both
// directions of the item mapping. aControlParent has to be the control item of aParent; the top
// level is NONE with -1.
void CDlgObjectSettingsWindow::MirrorBelow(const ObjectTree& aTree, Mirror& aMirror, ObjectTree::Item aParent,
                                           int aControlParent)
{
  const KC_GrowingArray<ObjectTree::Item>& locChildren = aTree.GetChildren(aParent);
  for (int i = 0; i < locChildren.Count(); ++i)
  {
    const ObjectTree::Item c = locChildren[i];
    const int locItem = UI_TreeAddItem(myWindow, aMirror.myControl, aControlParent, aTree.GetText(c));
    // An item the control refuses is left out together with its subtree, as there is no control
    // item to hang the children on.
    if (locItem < 0)
      continue;
    aMirror.myPageItems[locItem] = c;
    aMirror.myControlItems[c] = locItem;
    MirrorBelow(aTree, aMirror, c, locItem);
    if (aTree.IsExpanded(c))
      UI_TreeExpand(myWindow, aMirror.myControl, locItem);
  }
}

void CDlgObjectSettingsWindow::ShowTree(const ObjectTree& aTree, Mirror& aMirror)
{
  myShowingFlag = true;
  UI_TreeClear(myWindow, aMirror.myControl);
  // Control item numbers from before the clearing mean nothing afterwards, so both maps are
  // emptied with the control and filled again together.
  aMirror.myPageItems.clear();
  aMirror.myControlItems.clear();
  MirrorBelow(aTree, aMirror, ObjectTree::NONE, -1);
  myShowingFlag = false;
}

void CDlgObjectSettingsWindow::ShowTree()
{
  // The inner call ends by clearing myShowingFlag, and ShowSelection sets it again for itself. The
  // flag does not count, so a call made inside another's guarded stretch would end the guard
  // early.
  ShowTree(myAvailablePage.GetTree(), myAvailableMirror);
  ShowSelection();
}

void CDlgObjectSettingsWindow::ShowPlacedTree()
{
  // Mirrors the placed tree only while its page is active. Otherwise the control keeps its old
  // items and is marked stale until ShowPlacedPage brings the page forward.
  myPlacedStale = !myDialog.IsPlacedPageActive();
  if (myPlacedStale)
    return;
  ShowTree(myPlacedPage.GetTree(), myPlacedMirror);
  ShowPlacedSelection();
}

void CDlgObjectSettingsWindow::ShowSelection()
{
  myShowingFlag = true;
  // The folders the page unfolded above its selection, outermost first,
  // unfolded in the control before the item is selected there.
  const ObjectTree& locTree = myAvailablePage.GetTree();
  const ObjectTree::Item locSelected = locTree.GetSelected();
  std::vector<ObjectTree::Item> locFolders;
  // Walks from the selection's parent up to the root, so the folders are collected innermost first
  // and the next loop runs backwards. Without a valid selection the list stays empty.
  for (ObjectTree::Item p = locTree.IsValid(locSelected) ? locTree.GetParent(locSelected) : ObjectTree::NONE;
       p != ObjectTree::NONE; p = locTree.GetParent(p))
    locFolders.push_back(p);
  for (auto p = locFolders.rbegin(); p != locFolders.rend(); ++p)
    if (locTree.IsExpanded(*p))
      UI_TreeExpand(myWindow, A::IDC_TREE, GetControlItem(*p));
  UI_TreeSelect(myWindow, A::IDC_TREE, GetControlItem(locSelected));
  myShowingFlag = false;
}

void CDlgObjectSettingsWindow::ShowPlacedSelection()
{
  // In a stale control the maps may not match the page's tree. The selection is made when the tree
  // is mirrored again.
  if (myPlacedStale)
    return;
  myShowingFlag = true;
  UI_TreeSelect(myWindow, P::IDC_TREE, GetPlacedControlItem(myPlacedPage.GetTree().GetSelected()));
  myShowingFlag = false;
}

void CDlgObjectSettingsWindow::OnItem(int aControlId, int aNote, int anItem, int aColumn)
{
  // Notes raised by the code's own filling and notes of other controls go to the base hook and
  // reach neither page.
  if (myShowingFlag || (aControlId != A::IDC_TREE && aControlId != P::IDC_TREE))
  {
    UI_ToolWindowHooks::OnItem(aControlId, aNote, anItem, aColumn);
    return;
  }
  if (aControlId == A::IDC_TREE)
  {
    const ObjectTree::Item locItem = PageItem(myAvailableMirror, anItem);
    // The control has already moved its selection here, so the page is told and nothing is shown
    // back.
    if (aNote == UI_NOTE_SELECTED)
      myAvailablePage.OnSelectionChanged(locItem, true);
    else if (aNote == UI_NOTE_ACTIVATED)
      myAvailablePage.OnDoubleClick(locItem);
    return;
  }
  const ObjectTree::Item locItem = PageItem(myPlacedMirror, anItem);
  if (aNote == UI_NOTE_SELECTED)
    myPlacedPage.OnSelectionChanged(locItem);
  else if (aNote == UI_NOTE_ACTIVATED)
    myPlacedPage.OnDoubleClick(locItem, UI_IsModifierDown(UI_VK_SHIFT));
  else if (aNote == UI_NOTE_CONTEXT_MENU)
  {
    myPlacedPage.OnRightClick(locItem);
    // The page may have moved its selection on the right click, so the control is brought to the
    // same item.
    ShowPlacedSelection();
  }
}

void CDlgObjectSettingsWindow::OnControl(int aControlId, int aNote)
{
  if (myShowingFlag)
    return;
  // The search edit and "Next" serve the page shown.
  const bool locPlaced = myDialog.IsPlacedPageActive();
  if (aControlId == A::IDC_SEARCH && (aNote == UI_NOTE_CHANGED || aNote == UI_NOTE_ACTIVATED))
  {
    const std::string locText = UI_GetControlText(myWindow, A::IDC_SEARCH);
    const bool locReturnFlag = aNote == UI_NOTE_ACTIVATED;
    if (locPlaced)
    {
      myPlacedPage.OnSearchChanged(locText.c_str(), locReturnFlag);
      ShowPlacedSelection();
    }
    else
    {
      myAvailablePage.OnSearchChanged(locText.c_str(), locReturnFlag);
      ShowSelection();
    }
    return;
  }
  if (aNote != UI_NOTE_CLICKED)
    return;
  if (aControlId == IDC_TAB_AVAILABLE || aControlId == IDC_TAB_PLACED)
    ShowPlacedPage(aControlId == IDC_TAB_PLACED);
  else if (aControlId == A::IDC_NEXT && locPlaced)
  {
    myPlacedPage.OnNext();
    ShowPlacedSelection();
  }
  else if (aControlId == A::IDC_NEXT)
  {
    // The available page is handed the edit's present text before it looks for the next match; the
    // placed page's branch goes on with what that page already has.
    myAvailablePage.SetSearchText(UI_GetControlText(myWindow, A::IDC_SEARCH).c_str());
    myAvailablePage.OnNext();
    ShowSelection();
  }
  else if (aControlId == D::IDC_SCROLL_LEFT)
    myDialog.OnScrollLeft();
  else if (aControlId == D::IDC_SCROLL_RIGHT)
    myDialog.OnScrollRight();
  else if (aControlId == IDC_RENAME)
  {
    myDialog.OnRename();
    // With the available page in front this only marks the placed tree stale, so Rename and Delete
    // cost no mirroring there.
    ShowPlacedTree();
  }
  else if (aControlId == IDC_REPLACE)
    myDialog.OnReplace();
  else if (aControlId == IDC_DELETE)
  {
    myDialog.OnDelete();
    ShowPlacedTree();
  }
  else
    for (int i = 0; i < D::BUTTON_COUNT; ++i)
      if (aControlId == D::BUTTON_IDS[i])
      {
        myDialog.OnCategoryButton(i);
        if (locPlaced)
          ShowPlacedSelection();
        else
          ShowTree();
      }
  // Reached after any click, whatever branch ran: scrolling changes the arrows and button texts,
  // and other actions may change whether "Rename" is enabled.
  ShowStrip();
}

void CDlgObjectSettingsWindow::OnCloseBox()
{
  // Hidden through the owner when it keeps the tool dialogs' states.
  if (myPlacement.myShowFunction)
    myPlacement.myShowFunction(false);
  else
    UI_ShowWindow(myWindow, false);
}

void CDlgObjectSettingsWindow::SetSnapParent(SnapperParent* aParent)
{
  // Needs a window, so a call before Create leaves no snap window. A null parent drops the present
  // one.
  mySnapWindow = myWindow && aParent ? std::make_unique<ZavedSnapWindow>(myWindow, aParent) : nullptr;
}

void CDlgObjectSettingsWindow::OnMoved()
{
  if (mySnapWindow)
    mySnapWindow->OnMoved();
}

void CDlgObjectSettingsWindow::OnEditorEvent(int anEvent, intptr_t anArgument)
{
  if (!myWindow)
    return;
  // The dialog and its pages take the event first; the branches below then copy their new state.
  myDialog.OnEditorEvent(anEvent, anArgument);
  // A rebuild or a new category shows in the tree; a new placement type
  // only moves the selection.
  if (anEvent == 29 || anEvent == 19 || anEvent == 20 || anEvent == 42)
  {
    ShowTree();
    ShowPlacedTree();
  }
  else if (anEvent == 34)
    ShowSelection();
  else if (anEvent == 8)
    ShowPlacedPage(myDialog.IsPlacedPageActive());
  // The placed page's events move its selection or change its tree; a tree
  // not shown is mirrored again when its page is.
  else if (anEvent == 12 || anEvent == 16 || anEvent == 32 || anEvent == 33 || anEvent == 63 || anEvent == 66 ||
           anEvent == 67)
  {
    ShowPlacedSelection();
    UI_EnableControl(myWindow, IDC_RENAME, myDialog.IsRenameEnabled());
  }
  else if ((anEvent >= 10 && anEvent <= 18) || (anEvent >= 27 && anEvent <= 30) || (anEvent >= 60 && anEvent <= 62))
    ShowPlacedTree();
}
