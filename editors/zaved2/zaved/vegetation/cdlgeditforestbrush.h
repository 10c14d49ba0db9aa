// The "Edit Forest Brush" tool window: the forest brushes of the editor's
// configuration by name, the selected trees saved as a new brush under a
// typed name, and brushes deleted. The window (CDlgEditForestBrushWindow)
// mirrors the list this keeps.
#pragma once

#include "kc_string.h"

#include <functional>
#include <string>
#include <vector>

class VelmType;

class CDlgEditForestBrush
{
public:
  static constexpr int DIALOG_ID = 1059;
  static constexpr int IDC_BRUSHES = 2106;
  static constexpr int IDC_SAVE = 2034;
  static constexpr int IDC_DELETE = 2053;
  static const char* const NAME;
  static const char* const PERSIST_NAME;
  static const char* const SAVE_CAPTION;
  static const char* const EMPTY_NAME_TEXT;

  // A list item: the brush's name and its Velm instance.
  struct Item
  {
    std::string myName;
    VelmType* myBrush;
  };

  CDlgEditForestBrush();

  // The configuration's brushes, in list order, into the sorted list.
  void InitAfterCreate();
  // Asks for a name and saves the selected trees as a brush of that name.
  void OnSave();
  // The selected item's brush leaves the list and the configuration, which
  // is saved; nothing without a selection.
  void OnDelete();
  void Select(int anIndex) { mySelected = anIndex; }

  // Sorted, case-blind, as the window's sorted list box.
  const std::vector<Item>& GetItems() const { return myItems; }
  int GetSelected() const { return mySelected; }

  // The value prompt (start value, title) and the error box (text,
  // caption); replaceable for tests.
  std::function<KC_String(const char*, const char*)> myEditValue;
  std::function<void(const char*, const char*)> myShowError;

private:
  void Insert(const std::string& aName, VelmType* aBrush);

  std::vector<Item> myItems;
  int mySelected = -1;
};
