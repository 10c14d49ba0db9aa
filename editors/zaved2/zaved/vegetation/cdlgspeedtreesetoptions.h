// The "Speed Tree Set Options" tool window: the map's primary tree set
// chosen among the loaded sets, secondary sets loaded and unloaded, and each
// loaded set shown or hidden in the view. The facade does the work; this
// keeps the three lists in step for the window (CDlgSpeedTreeSetOptionsWindow)
// to mirror.
#pragma once

#include "kc_string.h"

#include <functional>
#include <string>
#include <vector>

class CDlgSpeedTreeSetOptions
{
public:
  static constexpr int DIALOG_ID = 1199;
  static constexpr int IDC_PRIMARY = 1431;
  static constexpr int IDC_VISIBLE = 1367;
  static constexpr int IDC_LOADED = 1366;
  static constexpr int IDC_AVAILABLE = 1896;
  static constexpr int IDC_ADD = 1892;
  static constexpr int IDC_REMOVE = 1894;
  static const char* const PERSIST_NAME;
  static const char* const NOTE_TEXT;

  // A loaded secondary set in the tree: its name and its check box.
  struct LoadedItem
  {
    std::string myName;
    bool myCheckedFlag;
  };

  CDlgSpeedTreeSetOptions();

  // The lists filled from the facade's loaded sets and the database's sets.
  void LoadData();
  // The primary list's choice (an entry of GetPrimaryList, in its sorted order).
  void OnPrimaryChanged(int anIndex);
  void OnVisible(bool aCheckedFlag);
  // A click on the check box of a tree item: the set's visibility becomes
  // the opposite of the box, which the tree then toggles.
  void OnLoadedCheckClicked(int anItem);
  void SelectLoaded(int anItem) { mySelectedLoaded = anItem; }
  void SelectAvailable(int anIndex) { mySelectedAvailable = anIndex; }
  void OnAdd();
  void OnRemove();

  // Sorted as the window's sorted lists are, case-blind.
  const std::vector<std::string>& GetPrimaryList() const { return myPrimary; }
  int GetPrimarySelection() const { return myPrimarySelection; }
  bool IsVisibleChecked() const { return myVisibleFlag; }
  const std::vector<LoadedItem>& GetLoaded() const { return myLoaded; }
  int GetSelectedLoaded() const { return mySelectedLoaded; }
  const std::vector<std::string>& GetAvailable() const { return myAvailable; }
  int GetSelectedAvailable() const { return mySelectedAvailable; }

  // Shows the collected error problems; replaceable for tests.
  std::function<void()> myShowProblems;

private:
  static void InsertSorted(std::vector<std::string>& aList, const std::string& aName);
  static int FindExact(const std::vector<std::string>& aList, const std::string& aName);

  std::vector<std::string> myPrimary;
  std::vector<LoadedItem> myLoaded;
  std::vector<std::string> myAvailable;
  int myPrimarySelection = -1;
  int mySelectedLoaded = -1;
  int mySelectedAvailable = -1;
  bool myVisibleFlag = false;
};
