/*
 * Copies the folder model depth first into a tree control and records each pair of numbers in two
 * vectors, which GetShown() and GetModel() read. ShowChildren() only adds, so Clear() belongs
 * before a complete refill.
 */
#include "csdftreeview.h"

#include "ui_listcontrols.h"

void CSDFTreeView::Clear(UI_Window aWindow, int aControlId)
{
  UI_TreeClear(aWindow, aControlId);
  myModelOfShown.clear();
  myShownOfModel.clear();
}

void CSDFTreeView::ShowChildren(UI_Window aWindow, int aControlId, const CSDFTreeBrowser& aTree, int aModelParent,
                                int aShownParent)
{
  const std::vector<int>& locChildren =
    aModelParent < 0 ? aTree.GetTopLevel() : aTree.GetItem(aModelParent).myChildren;
  for (int locChild : locChildren)
  {
    const int locShown = UI_TreeAddItem(aWindow, aControlId, aShownParent, aTree.GetItem(locChild).myText);
    // An item the control refuses is left out together with everything below it.
    if (locShown < 0)
      continue;
    // Numbers need not come in order: item 5 in an empty vector makes it 6 long, with 0 to 4 at
    // -1, meaning none.
    if (locShown >= int(myModelOfShown.size()))
      myModelOfShown.resize(size_t(locShown) + 1, -1);
    myModelOfShown[size_t(locShown)] = locChild;
    if (locChild >= int(myShownOfModel.size()))
      myShownOfModel.resize(size_t(locChild) + 1, -1);
    myShownOfModel[size_t(locChild)] = locShown;
    ShowChildren(aWindow, aControlId, aTree, locChild, locShown);
    // Done after the recursion, when the children are already in the control.
    if (aTree.GetItem(locChild).myExpandedFlag && !aTree.GetItem(locChild).myChildren.empty())
      UI_TreeExpand(aWindow, aControlId, locShown);
  }
}

int CSDFTreeView::GetShown(int aModelItem) const
{
  return aModelItem >= 0 && aModelItem < int(myShownOfModel.size()) ? myShownOfModel[size_t(aModelItem)] : -1;
}

int CSDFTreeView::GetModel(int aShownItem) const
{
  return aShownItem >= 0 && aShownItem < int(myModelOfShown.size()) ? myModelOfShown[size_t(aShownItem)] : -1;
}
