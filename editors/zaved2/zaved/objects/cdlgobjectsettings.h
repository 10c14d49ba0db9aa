// The "Object Editor" tool window's category strip: eleven categories
// shown five at a time on buttons, scrolled by two arrows, each button
// showing its category on the available page. The window draws the
// buttons; this keeps which category each shows and which arrows show.
#pragma once

#include "cavailableobjectspage.h"

class CDlgObjectSettings
{
public:
  static constexpr int DIALOG_ID = 1223;
  static constexpr int TOOL_DIALOG = 4;
  static constexpr int CATEGORY_COUNT = 11;
  static constexpr int BUTTON_COUNT = 5;
  static constexpr int MAX_SCROLL_OFFSET = CATEGORY_COUNT - BUTTON_COUNT;
  static constexpr int IDC_SCROLL_LEFT = 1503;
  static constexpr int IDC_SCROLL_RIGHT = 1531;
  static const int BUTTON_IDS[BUTTON_COUNT];
  static const char* const PERSIST_NAME;
  static const char* const CAPTION;

  struct Category
  {
    int myNormalBitmap;
    int mySelectedBitmap;
    int myFocusBitmap;
    int myCategory;
    const char* myText;
  };
  static const Category CATEGORIES[CATEGORY_COUNT];

  explicit CDlgObjectSettings(CAvailableObjectsPage* anAvailablePage);

  // The strip from category anOffset on; an offset beyond the last (or
  // below 0, taken unsigned) shows the last five.
  void ScrollCategories(int anOffset);
  void OnScrollLeft() { ScrollCategories(myScrollOffset - 1); }
  void OnScrollRight() { ScrollCategories(myScrollOffset + 1); }
  // Button anIndex (0 to 4) clicked: the available page shows its category.
  void OnCategoryButton(int anIndex);

  int GetScrollOffset() const { return myScrollOffset; }
  bool IsScrollLeftShown() const { return myScrollLeftShown; }
  bool IsScrollRightShown() const { return myScrollRightShown; }
  const Category& GetButtonCategory(int anIndex) const { return CATEGORIES[myScrollOffset + anIndex]; }

private:
  CAvailableObjectsPage* myAvailablePage;
  int myScrollOffset = 0;
  bool myScrollLeftShown = false;
  bool myScrollRightShown = true;
};
