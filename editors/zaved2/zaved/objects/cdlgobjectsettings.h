// The "Object Editor" tool window's category strip: eleven categories
// shown five at a time on buttons, scrolled by two arrows, each button
// showing its category on the available page. The window draws the
// buttons; this keeps which category each shows and which arrows show.
#pragma once

#include "cavailableobjectspage.h"
#include "cplacedobjectspage.h"

#include "zavedevents.h"

#include <cstdint>

class CDlgObjectSettings : public ZavedEventSubscriber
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

  explicit CDlgObjectSettings(CAvailableObjectsPage* anAvailablePage, CPlacedObjectsPage* aPlacedPage = nullptr);
  ~CDlgObjectSettings() override;
  CDlgObjectSettings(const CDlgObjectSettings&) = delete;
  CDlgObjectSettings& operator=(const CDlgObjectSettings&) = delete;

  // Subscribes to the current tool's changes (event 8) and shows the strip
  // from its start.
  void InitAfterCreate();
  bool Receive(ZavedEventType anEvent, intptr_t anArgument) override;

  // Both pages from the open map: the available page on category 0.
  void LoadData();
  void Refresh() { LoadData(); }
  // The main frame announces a tree update before an event marked so.
  void SetTreeUpdatePending(bool aFlag);
  bool IsTreeUpdatePending() const { return myTreeUpdatePending; }
  // An editor event the main frame forwards; announced events are
  // announced here first. A collection removal while a batch of deletions
  // is open leaves the tree; the batch's end rebuilds it.
  void OnEditorEvent(int anEvent, intptr_t anArgument);
  bool IsBatchOpen() const { return myBatchOpen; }
  // Which page the sheet shows; bringing the placed page forward enables
  // "Rename", which then follows the placed page's selections (a perimeter
  // point or a fortification is not renamed there).
  void SetPlacedPageActive(bool aFlag) { myPlacedActive = myRenameEnabled = aFlag; }
  bool IsPlacedPageActive() const { return myPlacedActive; }
  bool IsRenameEnabled() const { return myPlacedActive && myRenameEnabled; }
  // The current tool changed (event 8): the place tool brings the
  // available page forward.
  void OnToolChanged(int aToolId);
  // "Rename" and "Delete" below the sheet; "Replace" runs editor command 7.
  void OnRename();
  void OnDelete();
  void OnReplace();

  // The strip from category anOffset on; an offset beyond the last (or
  // below 0, taken unsigned) shows the last five.
  void ScrollCategories(int anOffset);
  void OnScrollLeft() { ScrollCategories(myScrollOffset - 1); }
  void OnScrollRight() { ScrollCategories(myScrollOffset + 1); }
  // Button anIndex (0 to 4) clicked: the available page shows its category.
  void OnCategoryButton(int anIndex);
  static constexpr int PLACE_TOOL = 47;
  static constexpr int REPLACE_COMMAND = 7;

  int GetScrollOffset() const { return myScrollOffset; }
  bool IsScrollLeftShown() const { return myScrollLeftShown; }
  bool IsScrollRightShown() const { return myScrollRightShown; }
  const Category& GetButtonCategory(int anIndex) const { return CATEGORIES[myScrollOffset + anIndex]; }

private:
  CAvailableObjectsPage* myAvailablePage;
  CPlacedObjectsPage* myPlacedPage;
  bool myTreeUpdatePending = false;
  bool myBatchOpen = false;
  bool myPlacedActive = false;
  bool myRenameEnabled = false;
  bool mySubscribedFlag = false;
  int myScrollOffset = 0;
  bool myScrollLeftShown = false;
  bool myScrollRightShown = true;
};
