// A folder tree model (CSDFTreeBrowser) mirrored in a window's tree control:
// which control item shows which model item, both ways.
#pragma once

#include "csdftreebrowser.h"
#include "ui_window.h"

#include <vector>

class CSDFTreeView
{
public:
  // Empties the control and the mapping.
  void Clear(UI_Window aWindow, int aControlId);
  // Adds the children of model item aModelParent (-1: the top level) below
  // control item aShownParent (-1: the root), then theirs, expanding the
  // items the model has expanded.
  void ShowChildren(UI_Window aWindow, int aControlId, const CSDFTreeBrowser& aTree, int aModelParent,
                    int aShownParent);
  // The control item of a model item and back; -1 for none.
  int GetShown(int aModelItem) const;
  int GetModel(int aShownItem) const;

private:
  std::vector<int> myModelOfShown; // by control item number
  std::vector<int> myShownOfModel; // by model item number
};
