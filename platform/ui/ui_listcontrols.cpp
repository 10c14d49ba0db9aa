/*
 * Builds the tree, list, bitmap combo and list view controls of a tool frame and gives the rest of
 * the program plain functions to fill and query them. UI_MakeListControl creates a control and
 * binds its toolkit events, which are turned into notes to the frame carrying the control's id and
 * an item or row number. The other UI_ functions go the opposite way: they look the control up by
 * window and id, check the kind and the number, then act on it. Callers only ever handle integers,
 * so each control class keeps the data that ties those to toolkit items, and that data must change
 * in step with the toolkit's. Functions that change items mostly hold a UI_ToolFrame::Silence
 * while they do so.
 */
#include "ui_listcontrols.h"

#include "ui_controls_internal.h"
#include "ui_keys.h"

#include <wx/bmpcbox.h>
#include <wx/dataview.h>
#include <wx/image.h>
#include <wx/imaglist.h>
#include <wx/listctrl.h>
#include <wx/treelist.h>

#include <unordered_map>

namespace
{
  // Reads aText as UTF-8; a null pointer gives an empty text.
  wxString locText(const char* aText) { return wxString::FromUTF8(aText ? aText : ""); }

  // A tree whose items the editor knows by number.
  class UI_TreeControl : public wxTreeListCtrl
  {
  public:
    // Single selection and no header, so the one column made below is never seen as such. Check
    // boxes exist only with wxTL_CHECKBOX, which the check functions test for later.
    UI_TreeControl(wxWindow* aParent, const wxPoint& aPos, const wxSize& aSize, bool aCheckFlag)
      : wxTreeListCtrl(aParent, wxID_ANY, aPos, aSize, wxTL_SINGLE | wxTL_NO_HEADER | (aCheckFlag ? wxTL_CHECKBOX : 0))
    {
      // Leaves 8 pixels of the width free, so a 200 pixel tree gets a 192 pixel column. A width of
      // 8 or less, which includes the toolkit's default of -1, lets the column size itself.
      AppendColumn("", aSize.GetWidth() > 8 ? aSize.GetWidth() - 8 : wxCOL_WIDTH_AUTOSIZE);
    }

    int Number(const wxTreeListItem& anItem) const
    {
      // The lookup goes by the toolkit's item pointer. An invalid item and the hidden root are not
      // in the map, so both give -1.
      auto it = myNumbers.find(anItem.GetID());
      return it == myNumbers.end() ? -1 : it->second;
    }
    // A number stays in range after its item is deleted, because its slot is blanked and not
    // removed; IsOk tells the two apart.
    bool Has(int anItem) const { return anItem >= 0 && anItem < int(myItems.size()) && myItems[size_t(anItem)].IsOk(); }
    wxTreeListItem Item(int anItem) const { return Has(anItem) ? myItems[size_t(anItem)] : wxTreeListItem(); }
    int Add(int aParent, const wxString& aText)
    {
      // A negative parent means the top level. A parent number that is unknown or whose item has
      // been deleted is refused, and no number is used up.
      if (aParent >= 0 && !Has(aParent))
        return -1;
      const wxTreeListItem locItem = AppendItem(aParent >= 0 ? Item(aParent) : GetRootItem(), aText);
      // An item's number is its index in myItems, and myNumbers is the way back. Both are written
      // together so that Item and Number stay inverse to each other.
      myItems.push_back(locItem);
      myNumbers[locItem.GetID()] = int(myItems.size()) - 1;
      return int(myItems.size()) - 1;
    }
    // Forgets anItem's descendants (the toolkit deletes them).
    void ForgetChildren(const wxTreeListItem& anItem)
    {
      // Walks depth first over items that still exist, so it has to run before the toolkit deletes
      // them. Only the slots are blanked: with item 0 holding 1 and 2, and 3 beside it, forgetting
      // the children of 0 leaves 3 as it is, and the next item added becomes 4.
      for (wxTreeListItem locChild = GetFirstChild(anItem); locChild.IsOk(); locChild = GetNextSibling(locChild))
      {
        ForgetChildren(locChild);
        const int locNumber = Number(locChild);
        if (locNumber >= 0)
          myItems[size_t(locNumber)] = wxTreeListItem();
        // Drops the pointer as well, since it is about to name a deleted item and the toolkit may
        // give the same address to a later one.
        myNumbers.erase(locChild.GetID());
      }
    }
    // Numbering starts at 0 again afterwards, so this belongs only with the removal of every item.
    void Forget()
    {
      myItems.clear();
      myNumbers.clear();
    }
    // Relies on the tree's inner data view identifying its rows by the same node pointer that
    // GetID returns. A number without an item gives an invalid view item.
    wxDataViewItem ViewItem(int anItem) const { return wxDataViewItem(static_cast<void*>(Item(anItem).GetID())); }

  private:
    // Indexed by item number; deleted items leave an invalid entry behind.
    std::vector<wxTreeListItem> myItems;
    // From the toolkit's item pointer to the index in myItems, for live items only.
    std::unordered_map<const void*, int> myNumbers;
  };

  class UI_ListControl : public wxDataViewListCtrl
  {
  public:
    UI_ListControl(wxWindow* aParent, const wxPoint& aPos, const wxSize& aSize)
      : wxDataViewListCtrl(aParent, wxID_ANY, aPos, aSize, wxDV_SINGLE | wxDV_ROW_LINES)
    {
    }
    // One UI_LIST_ kind for each toolkit column, in the same order. UI_ListAddColumn appends to
    // both, and its size also serves as the column count.
    std::vector<int> myKinds; // per column
    // Has to hold before myKinds is indexed by a column, or a row or column is cast to unsigned
    // for the toolkit.
    bool HasCell(int aRow, int aColumn) const
    {
      return aRow >= 0 && aRow < GetItemCount() && aColumn >= 0 && aColumn < int(myKinds.size());
    }
  };

  // Text whose cell tells of a click on it.
  class UI_ClickTextRenderer : public wxDataViewCustomRenderer
  {
  public:
    // The "string" type has to agree with the type the column is appended with. The activatable
    // mode is what makes the toolkit call ActivateCell.
    UI_ClickTextRenderer(UI_ToolFrame* aFrame, int aControlId)
      : wxDataViewCustomRenderer("string", wxDATAVIEW_CELL_ACTIVATABLE), myFrame(aFrame), myControlId(aControlId)
    {
    }
    bool SetValue(const wxVariant& aValue) override
    {
      myText = aValue.GetString();
      return true;
    }
    bool GetValue(wxVariant& aValue) const override
    {
      aValue = myText;
      return true;
    }
    wxSize GetSize() const override { return GetTextExtent(myText); }
    bool Render(wxRect aCell, wxDC* aDC, int aState) override
    {
      RenderText(myText, 0, aCell, aDC, aState);
      return true;
    }
    // The mouse event is ignored, so activating the cell from the keyboard is reported as a click
    // too. The toolkit hands over an item, which is turned into its current row, as rows are what
    // the editor counts in.
    bool ActivateCell(const wxRect&, wxDataViewModel*, const wxDataViewItem& anItem, unsigned int aColumn,
                      const wxMouseEvent*) override
    {
      wxDataViewListCtrl* locList = dynamic_cast<wxDataViewListCtrl*>(GetView());
      if (locList)
        myFrame->NotifyItem(myControlId, UI_NOTE_CLICKED, locList->ItemToRow(anItem), int(aColumn));
      return true;
    }

  private:
    UI_ToolFrame* myFrame;
    int myControlId;
    wxString myText;
  };

  // Finds a control and checks its kind at once: an unknown window, an unknown id and a control of
  // another class all give null. aFrame is set even when the control is not found, and is null
  // only when the window has no tool frame.
  template <class T> T* locControl(UI_Window aWindow, int aControlId, UI_ToolFrame** aFrame = nullptr)
  {
    UI_ToolFrame* locFrame = UI_ToolFrameOf(aWindow);
    if (aFrame)
      *aFrame = locFrame;
    return locFrame ? dynamic_cast<T*>(locFrame->Find(aControlId)) : nullptr;
  }

  // Packs the modifiers held during the event into UI_KEYMOD_ bits; Shift with Control gives both
  // bits, no modifier gives 0.
  int locModifiers(const wxKeyEvent& anEvent)
  {
    return (anEvent.ShiftDown() ? UI_KEYMOD_SHIFT : 0) | (anEvent.ControlDown() ? UI_KEYMOD_CONTROL : 0) |
           (anEvent.AltDown() ? UI_KEYMOD_ALT : 0);
  }

  wxWindow* locMakeTree(UI_ToolFrame* aFrame, int aControlId, const wxPoint& aPos, const wxSize& aSize,
                        bool aCheckFlag)
  {
    UI_TreeControl* locTree = new UI_TreeControl(aFrame->GetAddParent(), aPos, aSize, aCheckFlag);
    // Binds one toolkit event to one note. The inner handler copies the pointers and the id, as it
    // runs long after this function has returned.
    auto locBind = [aFrame, aControlId, locTree](wxEventTypeTag<wxTreeListEvent> aType, int aNote) {
      locTree->Bind(aType, [aFrame, aControlId, locTree, aNote](wxTreeListEvent& anEvent) {
        // Skipping lets the toolkit's own handling go on after the note.
        anEvent.Skip();
        const int locItem = locTree->Number(anEvent.GetItem());
        // An item without a number is still worth a note when the selection is cleared or the menu
        // is asked for on empty ground; these pass on -1. The other notes make sense only for a
        // known item and are dropped.
        if (locItem >= 0 || aNote == UI_NOTE_SELECTED || aNote == UI_NOTE_CONTEXT_MENU)
          aFrame->NotifyItem(aControlId, aNote, locItem, -1);
      });
    };
    locBind(wxEVT_TREELIST_SELECTION_CHANGED, UI_NOTE_SELECTED);
    locBind(wxEVT_TREELIST_ITEM_EXPANDING, UI_NOTE_EXPANDING);
    locBind(wxEVT_TREELIST_ITEM_CHECKED, UI_NOTE_CHECKED);
    locBind(wxEVT_TREELIST_ITEM_ACTIVATED, UI_NOTE_ACTIVATED);
    locBind(wxEVT_TREELIST_ITEM_CONTEXT_MENU, UI_NOTE_CONTEXT_MENU);
    return locTree;
  }

  wxWindow* locMakeList(UI_ToolFrame* aFrame, int aControlId, const wxPoint& aPos, const wxSize& aSize)
  {
    UI_ListControl* locList = new UI_ListControl(aFrame->GetAddParent(), aPos, aSize);
    locList->Bind(wxEVT_DATAVIEW_SELECTION_CHANGED, [aFrame, aControlId, locList](wxDataViewEvent& anEvent) {
      anEvent.Skip();
      // Asks the list for its row and not the event, so a cleared selection arrives as -1.
      aFrame->NotifyItem(aControlId, UI_NOTE_SELECTED, locList->GetSelectedRow(), -1);
    });
    locList->Bind(wxEVT_DATAVIEW_ITEM_ACTIVATED, [aFrame, aControlId, locList](wxDataViewEvent& anEvent) {
      anEvent.Skip();
      aFrame->NotifyItem(aControlId, UI_NOTE_ACTIVATED, locList->ItemToRow(anEvent.GetItem()), -1);
    });
    locList->Bind(wxEVT_DATAVIEW_ITEM_VALUE_CHANGED, [aFrame, aControlId, locList](wxDataViewEvent& anEvent) {
      anEvent.Skip();
      const int locColumn = anEvent.GetColumn();
      const int locRow = locList->ItemToRow(anEvent.GetItem());
      // The cell is checked first because the kind is read by column index right after it. Click
      // columns report through their renderer's ActivateCell, so a value change in one is no edit.
      if (!locList->HasCell(locRow, locColumn) || locList->myKinds[size_t(locColumn)] == UI_LIST_CLICK)
        return;
      // A toggle column reports a check; text and choice columns report an edit.
      const int locNote = locList->myKinds[size_t(locColumn)] == UI_LIST_CHECK ? UI_NOTE_CHECKED : UI_NOTE_EDITED;
      aFrame->NotifyItem(aControlId, locNote, locRow, locColumn);
    });
    auto locOnKey = [aFrame, aControlId](wxKeyEvent& anEvent) {
      const int locKey = UI_VirtualKeyFromToolkit(anEvent.GetKeyCode());
      // A key with no editor number goes straight to the toolkit without asking the frame.
      // Otherwise the frame decides: when NotifyListKey returns true the event ends here, and the
      // list does not also act on the key, for instance by moving the selection.
      if (locKey == 0 || !aFrame->NotifyListKey(aControlId, locKey, locModifiers(anEvent)))
        anEvent.Skip();
    };
    locList->Bind(wxEVT_KEY_DOWN, locOnKey);
    // Key events do not travel up to parent windows, and where the list has an inner window that
    // one can hold the focus, so it needs the handler too. The comparison keeps the handler from
    // being bound twice to the same window, which would report each key twice.
    if (locList->GetMainWindow() && locList->GetMainWindow() != locList)
      locList->GetMainWindow()->Bind(wxEVT_KEY_DOWN, locOnKey);
    return locList;
  }

  wxWindow* locMakeBitmapCombo(UI_ToolFrame* aFrame, int aControlId, const wxPoint& aPos, const wxSize& aSize)
  {
    // Read-only, so the user can pick an entry but not type one; entries come from
    // UI_BitmapComboAdd.
    wxBitmapComboBox* locCombo =
      new wxBitmapComboBox(aFrame->GetAddParent(), wxID_ANY, "", aPos, aSize, 0, nullptr, wxCB_READONLY);
    locCombo->Bind(wxEVT_COMBOBOX, [aFrame, aControlId, locCombo](wxCommandEvent&) {
      // The note carries the entry's index, which is the order in which entries were added.
      aFrame->NotifyItem(aControlId, UI_NOTE_SELECTED, locCombo->GetSelection(), -1);
    });
    return locCombo;
  }

  // The one icon of a list view's items: a folded map, aSize pixels square.
  wxBitmap locMapIcon(int aSize)
  {
    wxImage locImage(aSize, aSize);
    // SetAlpha below needs an alpha channel, and a new image has none.
    locImage.InitAlpha();
    // The margin is an eighth of the size. For 16 pixels it is 2, so the map covers 2 to 13 with
    // its border on those two lines and folds at x 5 and 10; for 32 it is 4, covering 4 to 27 with
    // folds at 10 and 21.
    const int locEdge = aSize / 8;
    for (int y = 0; y < aSize; ++y)
      for (int x = 0; x < aSize; ++x)
      {
        const bool locInside = x >= locEdge && x < aSize - locEdge && y >= locEdge && y < aSize - locEdge;
        const bool locBorder = locInside && (x == locEdge || x == aSize - locEdge - 1 || y == locEdge ||
                                             y == aSize - locEdge - 1);
        const bool locFold = locInside && (x == aSize / 3 || x == 2 * aSize / 3);
        if (locBorder || locFold)
          locImage.SetRGB(x, y, 40, 60, 40);
        else
          locImage.SetRGB(x, y, 90, 160, 90);
        // The margin gets a colour above like the rest, but is fully transparent.
        locImage.SetAlpha(x, y, locInside ? 255 : 0);
      }
    return wxBitmap(locImage);
  }

  // Indexed by the UI_LISTVIEW_ style numbers, so the order has to follow them. ChangeStyle
  // indexes it unchecked and UI_ListViewSetStyle checks the range beforehand.
  const long locListViewStyles[] = {wxLC_SMALL_ICON, wxLC_ICON, wxLC_LIST, wxLC_REPORT};

  // The control keeps the items' texts itself and fills the toolkit's list
  // anew for each style (its columns exist in the report style only).
  class UI_ListViewControl : public wxListCtrl
  {
  public:
    UI_ListViewControl(wxWindow* aParent, const wxPoint& aPos, const wxSize& aSize)
      : wxListCtrl(aParent, wxID_ANY, aPos, aSize, wxLC_SMALL_ICON | wxBORDER_SUNKEN),
        mySmallIcons(16, 16, true, 1), myIcons(32, 32, true, 1)
    {
      mySmallIcons.Add(locMapIcon(16));
      myIcons.Add(locMapIcon(32));
      // SetImageList leaves ownership with the caller, so the lists are members and live as long
      // as the control. Each starts with the stock icon at index 0, the index PictureOf falls back
      // to.
      SetImageList(&mySmallIcons, wxIMAGE_LIST_SMALL);
      SetImageList(&myIcons, wxIMAGE_LIST_NORMAL);
    }

    // The item's picture in the image list of its style: its own in the
    // icon style, else the stock icon.
    int PictureOf(long anItem) const
    {
      // The small image list holds nothing but the stock icon, so an index from myPictures would
      // mean nothing in the other styles.
      return myStyle == UI_LISTVIEW_ICONS && size_t(anItem) < myPictures.size() ? myPictures[size_t(anItem)] : 0;
    }

    // Adds the toolkit's row for an item whose name and cells are already stored. Items have to be
    // shown in ascending order, so that the toolkit's index stays equal to the index in myNames.
    void ShowItem(long anItem)
    {
      InsertItem(anItem, myNames[size_t(anItem)], PictureOf(anItem));
      if (myStyle != UI_LISTVIEW_REPORT)
        return;
      const std::vector<wxString>& locCells = myCells[size_t(anItem)];
      // Column 0 is the name, so cell c belongs to column c + 1. Texts beyond the last column are
      // left out but stay stored: with two columns and three cells only the first cell is shown.
      for (size_t c = 0; c < locCells.size() && int(c + 1) < GetColumnCount(); ++c)
        SetItem(anItem, int(c + 1), locCells[c]);
    }

    // Switches by emptying the toolkit's list and filling it again from the stored texts. Whatever
    // only the toolkit knows, the selection and the current item, has to be read before the items
    // go and put back afterwards.
    void ChangeStyle(int aStyle)
    {
      std::vector<bool> locSelected(myNames.size());
      for (size_t i = 0; i < myNames.size(); ++i)
        locSelected[i] = GetItemState(long(i), wxLIST_STATE_SELECTED) & wxLIST_STATE_SELECTED;
      const long locFocused = GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_FOCUSED);
      DeleteAllItems();
      if (GetColumnCount() > 0)
        DeleteAllColumns();
      // Set before the refill, since ShowItem and PictureOf choose by it whether to write cells
      // and which picture to use.
      myStyle = aStyle;
      SetSingleStyle(locListViewStyles[aStyle]);
      // The columns have to exist before the items, or ShowItem would find no column to put the
      // cells in.
      if (aStyle == UI_LISTVIEW_REPORT)
        for (const auto& locColumn : myColumns)
          AppendColumn(locColumn.first, wxLIST_FORMAT_LEFT, locColumn.second);
      for (size_t i = 0; i < myNames.size(); ++i)
      {
        ShowItem(long(i));
        if (locSelected[i])
          SetItemState(long(i), wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
      }
      if (locFocused >= 0 && locFocused < GetItemCount())
        SetItemState(locFocused, wxLIST_STATE_FOCUSED, wxLIST_STATE_FOCUSED);
      Arrange(wxLIST_ALIGN_SNAP_TO_GRID);
    }

    // The icon style's pictures: aSize square, the stock icon first.
    void SetIconSize(int aSize)
    {
      myIconSize = aSize;
      ClearPictures();
    }
    void ClearPictures()
    {
      // The image list is made anew because its pictures all share one size, fixed when it is
      // created. The stock icon goes in first to get index 0 again.
      myIcons.RemoveAll();
      myIcons.Create(myIconSize, myIconSize, true, 1);
      myIcons.Add(locMapIcon(myIconSize));
      SetImageList(&myIcons, wxIMAGE_LIST_NORMAL);
      // The old indexes point into the emptied list, so each item returns to the stock icon. This
      // also brings myPictures to the length of myNames, which UI_ListViewClear relies on.
      myPictures.assign(myNames.size(), 0);
      // Only the icon style shows this image list, so in the others the loop ends at once.
      for (size_t i = 0; myStyle == UI_LISTVIEW_ICONS && i < myNames.size(); ++i)
        SetItemImage(long(i), 0);
    }
    // Places the picture, unscaled, in the middle of a transparent square of the icon size. The
    // caller has to check anItem, the size and the pixels, as nothing is checked here.
    void SetPicture(long anItem, const uint32_t* somePixels, int aWidth, int aHeight)
    {
      wxImage locImage(myIconSize, myIconSize);
      locImage.InitAlpha();
      // For 64 pixel icons a 32 by 16 picture starts at 16, 24. A larger picture gives a negative
      // offset and loses its edges: 100 pixels wide gives -18, so the icon's first column shows
      // source column 18.
      const int locLeft = (myIconSize - aWidth) / 2, locTop = (myIconSize - aHeight) / 2;
      for (int y = 0; y < myIconSize; ++y)
        for (int x = 0; x < myIconSize; ++x)
        {
          const int sx = x - locLeft, sy = y - locTop;
          const bool locInside = sx >= 0 && sy >= 0 && sx < aWidth && sy < aHeight;
          // Pixels are rows from the top without padding, red in bits 16 to 23, then green, then
          // blue. The top byte is not used; opacity depends only on lying inside the picture.
          const uint32_t c = locInside ? somePixels[size_t(sy) * size_t(aWidth) + size_t(sx)] : 0;
          locImage.SetRGB(x, y, (c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF);
          locImage.SetAlpha(x, y, locInside ? 255 : 0);
        }
      // Remembered in every style, so a picture set while another style is showing appears once
      // ChangeStyle refills the icon style.
      myPictures[size_t(anItem)] = myIcons.Add(wxBitmap(locImage));
      if (myStyle == UI_LISTVIEW_ICONS)
        SetItemImage(anItem, myPictures[size_t(anItem)]);
    }

    // Title and width of each column, the name's column included. Kept here because the toolkit's
    // columns are lost whenever the report style is left.
    std::vector<std::pair<wxString, int>> myColumns;
    // The text of column 0 for each item. Its length is the item count; myCells and myPictures
    // have to keep the same length.
    std::vector<wxString> myNames;
    // Each item's picture in the icon style's image list (0: the stock icon).
    std::vector<int> myPictures;
    // Has to match the size that the constructor gives myIcons.
    int myIconSize = 32;
    // The texts of the further columns per item.
    std::vector<std::vector<wxString>> myCells;
    // Has to match the style that the constructor passes to the toolkit.
    int myStyle = UI_LISTVIEW_SMALL_ICONS;

  private:
    wxImageList mySmallIcons;
    wxImageList myIcons;
  };

  wxWindow* locMakeListView(UI_ToolFrame* aFrame, int aControlId, const wxPoint& aPos, const wxSize& aSize)
  {
    UI_ListViewControl* locView = new UI_ListViewControl(aFrame->GetAddParent(), aPos, aSize);
    // A click in the item area, after the control's own handling so that
    // the selection has followed it; the hit test takes the area's pixels.
    auto locNotifyClick = [aFrame, aControlId, locView](wxMouseEvent& anEvent) {
      anEvent.Skip();
      const wxPoint locAt = anEvent.GetPosition();
      // The delayed call is queued on the view itself, so it is dropped if the view is destroyed
      // first. The position is copied because the event no longer exists by then.
      locView->CallAfter([aFrame, aControlId, locView, locAt]() {
        int locFlags = 0;
        // A click on empty ground finds no item and is reported as -1.
        const long locItem = locView->HitTest(locAt, locFlags);
        aFrame->NotifyItem(aControlId, UI_NOTE_CLICKED, int(locItem), -1);
      });
    };
    // The item area has no class information of its own (a search of the
    // children by its class name finds nothing); made in the small-icons
    // style the control has no header yet, so its one child is that area.
    for (wxWindow* locChild : locView->GetChildren())
      locChild->Bind(wxEVT_LEFT_UP, locNotifyClick);
    // Serves selecting and deselecting alike, so the note names an item whose state changed and
    // not necessarily a selected one. Who needs the state has to ask, for instance with
    // UI_ListViewIsSelected.
    auto locSelection = [aFrame, aControlId](wxListEvent& anEvent) {
      anEvent.Skip();
      aFrame->NotifyItem(aControlId, UI_NOTE_SELECTED, int(anEvent.GetIndex()), -1);
    };
    locView->Bind(wxEVT_LIST_ITEM_SELECTED, locSelection);
    locView->Bind(wxEVT_LIST_ITEM_DESELECTED, locSelection);
    locView->Bind(wxEVT_LIST_ITEM_ACTIVATED, [aFrame, aControlId](wxListEvent& anEvent) {
      anEvent.Skip();
      aFrame->NotifyItem(aControlId, UI_NOTE_ACTIVATED, int(anEvent.GetIndex()), -1);
    });
    return locView;
  }

  // Gives a cell's rectangle in screen pixels. When the toolkit has no rectangle for the cell, as
  // for an item that is not displayed, it returns false and leaves the four results untouched.
  bool locScreenRect(wxDataViewCtrl* aView, const wxDataViewItem& anItem, wxDataViewColumn* aColumn, int* anX,
                     int* aY, int* aWidth, int* aHeight)
  {
    const wxRect locRect = aView->GetItemRect(anItem, aColumn);
    if (locRect.IsEmpty())
      return false;
    // Item rectangles are relative to the inner item area, which lies below any header, so the
    // conversion has to start from that window when there is one.
    wxWindow* locArea = aView->GetMainWindow() ? aView->GetMainWindow() : aView;
    const wxPoint locPos = locArea->ClientToScreen(locRect.GetPosition());
    *anX = locPos.x, *aY = locPos.y, *aWidth = locRect.GetWidth(), *aHeight = locRect.GetHeight();
    return true;
  }
}

wxWindow* UI_MakeListControl(UI_ToolFrame* aFrame, int aKind, int aControlId, const wxPoint& aPos,
                             const wxSize& aSize)
{
  // Both tree kinds share one class and differ only in the check box flag. A kind that is not
  // listed here gives null.
  switch (aKind)
  {
    case UI_CONTROL_TREE:
    case UI_CONTROL_CHECK_TREE: return locMakeTree(aFrame, aControlId, aPos, aSize, aKind == UI_CONTROL_CHECK_TREE);
    case UI_CONTROL_LIST: return locMakeList(aFrame, aControlId, aPos, aSize);
    case UI_CONTROL_BITMAP_COMBO: return locMakeBitmapCombo(aFrame, aControlId, aPos, aSize);
    case UI_CONTROL_LIST_VIEW: return locMakeListView(aFrame, aControlId, aPos, aSize);
    default: return nullptr;
  }
}

int UI_TreeAddItem(UI_Window aWindow, int aControlId, int aParent, const char* aText)
{
  UI_ToolFrame* locFrame = nullptr;
  UI_TreeControl* locTree = locControl<UI_TreeControl>(aWindow, aControlId, &locFrame);
  UI_ToolFrame::Silence locSilence(locFrame);
  return locTree ? locTree->Add(aParent, locText(aText)) : -1;
}

void UI_TreeClear(UI_Window aWindow, int aControlId)
{
  UI_ToolFrame* locFrame = nullptr;
  if (UI_TreeControl* locTree = locControl<UI_TreeControl>(aWindow, aControlId, &locFrame))
  {
    UI_ToolFrame::Silence locSilence(locFrame);
    // Both steps belong together. Numbers handed out before this call are void, and the next item
    // added is 0 again.
    locTree->DeleteAllItems();
    locTree->Forget();
  }
}

void UI_TreeDeleteChildren(UI_Window aWindow, int aControlId, int anItem)
{
  UI_ToolFrame* locFrame = nullptr;
  UI_TreeControl* locTree = locControl<UI_TreeControl>(aWindow, aControlId, &locFrame);
  if (!locTree || !locTree->Has(anItem))
    return;
  UI_ToolFrame::Silence locSilence(locFrame);
  const wxTreeListItem locItem = locTree->Item(anItem);
  // Has to come before the deletion, as it walks the live children to find their numbers. anItem
  // itself keeps its number.
  locTree->ForgetChildren(locItem);
  // The children are collected first because deleting one while walking would leave no valid item
  // to ask for the next sibling.
  std::vector<wxTreeListItem> locChildren;
  for (wxTreeListItem locChild = locTree->GetFirstChild(locItem); locChild.IsOk();
       locChild = locTree->GetNextSibling(locChild))
    locChildren.push_back(locChild);
  for (const wxTreeListItem& locChild : locChildren)
    locTree->DeleteItem(locChild);
}

bool UI_TreeHasItem(UI_Window aWindow, int aControlId, int anItem)
{
  UI_TreeControl* locTree = locControl<UI_TreeControl>(aWindow, aControlId);
  return locTree && locTree->Has(anItem);
}

std::string UI_TreeGetItemText(UI_Window aWindow, int aControlId, int anItem)
{
  UI_TreeControl* locTree = locControl<UI_TreeControl>(aWindow, aControlId);
  return locTree && locTree->Has(anItem) ? locTree->GetItemText(locTree->Item(anItem)).utf8_string() : std::string();
}

std::vector<int> UI_TreeGetChildren(UI_Window aWindow, int aControlId, int anItem)
{
  std::vector<int> locChildren;
  UI_TreeControl* locTree = locControl<UI_TreeControl>(aWindow, aControlId);
  // A negative number asks for the top level items, while a number without an item gives an empty
  // result. Only direct children are returned, in the tree's order.
  if (!locTree || (anItem >= 0 && !locTree->Has(anItem)))
    return locChildren;
  const wxTreeListItem locParent = anItem >= 0 ? locTree->Item(anItem) : locTree->GetRootItem();
  for (wxTreeListItem locChild = locTree->GetFirstChild(locParent); locChild.IsOk();
       locChild = locTree->GetNextSibling(locChild))
    locChildren.push_back(locTree->Number(locChild));
  return locChildren;
}

void UI_TreeExpand(UI_Window aWindow, int aControlId, int anItem)
{
  UI_ToolFrame* locFrame = nullptr;
  UI_TreeControl* locTree = locControl<UI_TreeControl>(aWindow, aControlId, &locFrame);
  if (!locTree || !locTree->Has(anItem))
    return;
  UI_ToolFrame::Silence locSilence(locFrame);
  locTree->Expand(locTree->Item(anItem));
}

bool UI_TreeIsExpanded(UI_Window aWindow, int aControlId, int anItem)
{
  UI_TreeControl* locTree = locControl<UI_TreeControl>(aWindow, aControlId);
  return locTree && locTree->Has(anItem) && locTree->IsExpanded(locTree->Item(anItem));
}

void UI_TreeSelect(UI_Window aWindow, int aControlId, int anItem)
{
  UI_ToolFrame* locFrame = nullptr;
  UI_TreeControl* locTree = locControl<UI_TreeControl>(aWindow, aControlId, &locFrame);
  if (!locTree)
    return;
  UI_ToolFrame::Silence locSilence(locFrame);
  // A number without an item, such as -1, clears the selection.
  if (!locTree->Has(anItem))
  {
    locTree->UnselectAll();
    return;
  }
  locTree->Select(locTree->Item(anItem));
  locTree->EnsureVisible(locTree->Item(anItem));
}

int UI_TreeGetSelection(UI_Window aWindow, int aControlId)
{
  UI_TreeControl* locTree = locControl<UI_TreeControl>(aWindow, aControlId);
  // With nothing selected the toolkit returns an invalid item, which Number turns into -1.
  return locTree ? locTree->Number(locTree->GetSelection()) : -1;
}

void UI_TreeSetChecked(UI_Window aWindow, int aControlId, int anItem, bool aCheckFlag)
{
  UI_ToolFrame* locFrame = nullptr;
  UI_TreeControl* locTree = locControl<UI_TreeControl>(aWindow, aControlId, &locFrame);
  // A tree made without check boxes ignores the call, since the toolkit accepts check states only
  // with that flag.
  if (!locTree || !locTree->Has(anItem) || !locTree->HasFlag(wxTL_CHECKBOX))
    return;
  UI_ToolFrame::Silence locSilence(locFrame);
  locTree->CheckItem(locTree->Item(anItem), aCheckFlag ? wxCHK_CHECKED : wxCHK_UNCHECKED);
}

bool UI_TreeIsChecked(UI_Window aWindow, int aControlId, int anItem)
{
  UI_TreeControl* locTree = locControl<UI_TreeControl>(aWindow, aControlId);
  // Only the fully checked state counts; undetermined gives false.
  return locTree && locTree->Has(anItem) && locTree->HasFlag(wxTL_CHECKBOX) &&
         locTree->GetCheckedState(locTree->Item(anItem)) == wxCHK_CHECKED;
}

bool UI_TreeGetItemScreenRect(UI_Window aWindow, int aControlId, int anItem, int* anX, int* aY, int* aWidth,
                              int* aHeight)
{
  UI_TreeControl* locTree = locControl<UI_TreeControl>(aWindow, aControlId);
  if (!locTree || !locTree->Has(anItem) || !locTree->GetDataView())
    return false;
  // The cell of the one column: its left edge is where the check box or the text starts.
  wxDataViewCtrl* locView = locTree->GetDataView();
  return locScreenRect(locView, locTree->ViewItem(anItem), locView->GetColumn(0), anX, aY, aWidth, aHeight);
}

bool UI_ListAddColumn(UI_Window aWindow, int aControlId, const char* aTitle, int aWidth, int aKind,
                      const std::vector<std::string>& someChoices)
{
  UI_ToolFrame* locFrame = nullptr;
  UI_ListControl* locList = locControl<UI_ListControl>(aWindow, aControlId, &locFrame);
  // Columns are fixed once there is a row, because each row is stored with one value per column.
  if (!locList || locList->GetItemCount() > 0)
    return false;
  switch (aKind)
  {
    case UI_LIST_TEXT: locList->AppendTextColumn(locText(aTitle), wxDATAVIEW_CELL_INERT, aWidth); break;
    case UI_LIST_CHECK: locList->AppendToggleColumn(locText(aTitle), wxDATAVIEW_CELL_ACTIVATABLE, aWidth); break;
    case UI_LIST_CHOICE:
    {
      wxArrayString locChoices;
      for (const std::string& locChoice : someChoices)
        locChoices.Add(wxString::FromUTF8(locChoice));
      wxDataViewChoiceRenderer* locRenderer = new wxDataViewChoiceRenderer(locChoices, wxDATAVIEW_CELL_EDITABLE);
      // The column reads the model index equal to the number of columns so far, so the kind may be
      // added to myKinds only after this. The list takes over the column and its renderer.
      locList->AppendColumn(
        new wxDataViewColumn(locText(aTitle), locRenderer, unsigned(locList->myKinds.size()), aWidth), "string");
      break;
    }
    case UI_LIST_CLICK:
      locList->AppendColumn(new wxDataViewColumn(locText(aTitle), new UI_ClickTextRenderer(locFrame, aControlId),
                                                 unsigned(locList->myKinds.size()), aWidth),
                            "string");
      break;
    // Returns before the kind is recorded, so myKinds still matches the toolkit's columns.
    default: return false;
  }
  locList->myKinds.push_back(aKind);
  return true;
}

int UI_ListAddRow(UI_Window aWindow, int aControlId)
{
  UI_ToolFrame* locFrame = nullptr;
  UI_ListControl* locList = locControl<UI_ListControl>(aWindow, aControlId, &locFrame);
  if (!locList || locList->myKinds.empty())
    return -1;
  UI_ToolFrame::Silence locSilence(locFrame);
  // The new row needs exactly one value per column, of the type the column's renderer expects: a
  // bool for check columns, a string for the others.
  wxVector<wxVariant> locValues;
  for (int locKind : locList->myKinds)
    locValues.push_back(locKind == UI_LIST_CHECK ? wxVariant(false) : wxVariant(wxString()));
  locList->AppendItem(locValues);
  return locList->GetItemCount() - 1;
}

void UI_ListClear(UI_Window aWindow, int aControlId)
{
  UI_ToolFrame* locFrame = nullptr;
  if (UI_ListControl* locList = locControl<UI_ListControl>(aWindow, aControlId, &locFrame))
  {
    UI_ToolFrame::Silence locSilence(locFrame);
    // Only the rows go; the columns and their kinds stay, so rows can be added again at once.
    locList->DeleteAllItems();
  }
}

int UI_ListGetRowCount(UI_Window aWindow, int aControlId)
{
  UI_ListControl* locList = locControl<UI_ListControl>(aWindow, aControlId);
  return locList ? locList->GetItemCount() : 0;
}

void UI_ListSetText(UI_Window aWindow, int aControlId, int aRow, int aColumn, const char* aText)
{
  UI_ToolFrame* locFrame = nullptr;
  UI_ListControl* locList = locControl<UI_ListControl>(aWindow, aControlId, &locFrame);
  // Check columns hold a bool and not a string, so text access is refused for them;
  // UI_ListSetChecked is the counterpart with the opposite test.
  if (!locList || !locList->HasCell(aRow, aColumn) || locList->myKinds[size_t(aColumn)] == UI_LIST_CHECK)
    return;
  UI_ToolFrame::Silence locSilence(locFrame);
  locList->SetTextValue(locText(aText), unsigned(aRow), unsigned(aColumn));
}

std::string UI_ListGetText(UI_Window aWindow, int aControlId, int aRow, int aColumn)
{
  UI_ListControl* locList = locControl<UI_ListControl>(aWindow, aControlId);
  if (!locList || !locList->HasCell(aRow, aColumn) || locList->myKinds[size_t(aColumn)] == UI_LIST_CHECK)
    return std::string();
  return locList->GetTextValue(unsigned(aRow), unsigned(aColumn)).utf8_string();
}

void UI_ListSetChecked(UI_Window aWindow, int aControlId, int aRow, int aColumn, bool aCheckFlag)
{
  UI_ToolFrame* locFrame = nullptr;
  UI_ListControl* locList = locControl<UI_ListControl>(aWindow, aControlId, &locFrame);
  if (!locList || !locList->HasCell(aRow, aColumn) || locList->myKinds[size_t(aColumn)] != UI_LIST_CHECK)
    return;
  UI_ToolFrame::Silence locSilence(locFrame);
  locList->SetToggleValue(aCheckFlag, unsigned(aRow), unsigned(aColumn));
}

bool UI_ListIsChecked(UI_Window aWindow, int aControlId, int aRow, int aColumn)
{
  UI_ListControl* locList = locControl<UI_ListControl>(aWindow, aControlId);
  // A cell that is missing or not in a check column counts as unchecked.
  return locList && locList->HasCell(aRow, aColumn) && locList->myKinds[size_t(aColumn)] == UI_LIST_CHECK &&
         locList->GetToggleValue(unsigned(aRow), unsigned(aColumn));
}

void UI_ListSelect(UI_Window aWindow, int aControlId, int aRow)
{
  UI_ToolFrame* locFrame = nullptr;
  UI_ListControl* locList = locControl<UI_ListControl>(aWindow, aControlId, &locFrame);
  if (!locList)
    return;
  UI_ToolFrame::Silence locSilence(locFrame);
  // A row out of range, such as -1, clears the selection.
  if (aRow < 0 || aRow >= locList->GetItemCount())
  {
    locList->UnselectAll();
    return;
  }
  locList->SelectRow(unsigned(aRow));
  locList->EnsureVisible(locList->RowToItem(aRow));
}

int UI_ListGetSelection(UI_Window aWindow, int aControlId)
{
  UI_ListControl* locList = locControl<UI_ListControl>(aWindow, aControlId);
  return locList ? locList->GetSelectedRow() : -1;
}

bool UI_ListGetCellScreenRect(UI_Window aWindow, int aControlId, int aRow, int aColumn, int* anX, int* aY,
                              int* aWidth, int* aHeight)
{
  UI_ListControl* locList = locControl<UI_ListControl>(aWindow, aControlId);
  // The check keeps negative numbers from reaching the unsigned column index below.
  if (!locList || !locList->HasCell(aRow, aColumn))
    return false;
  return locScreenRect(locList, locList->RowToItem(aRow), locList->GetColumn(unsigned(aColumn)), anX, aY, aWidth,
                       aHeight);
}

void UI_BitmapComboAdd(UI_Window aWindow, int aControlId, const char* aText, const uint32_t* somePixels, int aWidth,
                       int aHeight)
{
  UI_ToolFrame* locFrame = nullptr;
  wxBitmapComboBox* locCombo = locControl<wxBitmapComboBox>(aWindow, aControlId, &locFrame);
  if (!locCombo)
    return;
  UI_ToolFrame::Silence locSilence(locFrame);
  // Without a usable picture the entry is still added, with text only, so that entry indexes keep
  // matching the caller's order.
  if (!somePixels || aWidth <= 0 || aHeight <= 0)
  {
    locCombo->Append(locText(aText), wxNullBitmap);
    return;
  }
  wxImage locImage(aWidth, aHeight);
  for (int y = 0; y < aHeight; ++y)
    for (int x = 0; x < aWidth; ++x)
    {
      // Same layout as in SetPicture, with the top byte unused. The pixels are copied into the
      // image, so the caller's buffer is not needed afterwards.
      const uint32_t locPixel = somePixels[size_t(y) * size_t(aWidth) + size_t(x)];
      locImage.SetRGB(x, y, (locPixel >> 16) & 0xFF, (locPixel >> 8) & 0xFF, locPixel & 0xFF);
    }
  // Transparency goes by colour here: pixels of 0xFF00FF are not drawn.
  locImage.SetMaskColour(255, 0, 255);
  locCombo->Append(locText(aText), wxBitmap(locImage));
}

bool UI_ListViewAddColumn(UI_Window aWindow, int aControlId, const char* aTitle, int aWidth)
{
  UI_ListViewControl* locView = locControl<UI_ListViewControl>(aWindow, aControlId);
  if (!locView)
    return false;
  // Recorded in every style, while the toolkit gets the column now only in the report style.
  // Otherwise ChangeStyle adds it when that style is chosen.
  locView->myColumns.emplace_back(locText(aTitle), aWidth);
  if (locView->myStyle == UI_LISTVIEW_REPORT)
    locView->AppendColumn(locText(aTitle), wxLIST_FORMAT_LEFT, aWidth);
  return true;
}

int UI_ListViewAddItem(UI_Window aWindow, int aControlId, const char* aText)
{
  UI_ToolFrame* locFrame = nullptr;
  UI_ListViewControl* locView = locControl<UI_ListViewControl>(aWindow, aControlId, &locFrame);
  if (!locView)
    return -1;
  UI_ToolFrame::Silence locSilence(locFrame);
  // The three lists grow together, and before ShowItem, which reads the new item's entry from
  // them.
  locView->myNames.push_back(locText(aText));
  locView->myCells.emplace_back();
  locView->myPictures.push_back(0);
  const long locItem = long(locView->myNames.size() - 1);
  locView->ShowItem(locItem);
  return int(locItem);
}

void UI_ListViewSetText(UI_Window aWindow, int aControlId, int anItem, int aColumn, const char* aText)
{
  UI_ListViewControl* locView = locControl<UI_ListViewControl>(aWindow, aControlId);
  if (!locView || anItem < 0 || anItem >= int(locView->myNames.size()) || aColumn < 0)
    return;
  if (aColumn == 0)
  {
    locView->myNames[size_t(anItem)] = locText(aText);
    locView->SetItemText(anItem, locText(aText));
    return;
  }
  std::vector<wxString>& locCells = locView->myCells[size_t(anItem)];
  // Cells start at column 1, so column n needs n entries. Setting column 3 of an item without
  // cells makes three, writes the last and leaves columns 1 and 2 empty.
  if (locCells.size() < size_t(aColumn))
    locCells.resize(size_t(aColumn));
  locCells[size_t(aColumn - 1)] = locText(aText);
  // In the other styles, or for a column not yet there, the text is only stored and appears when
  // the report style is filled next.
  if (locView->myStyle == UI_LISTVIEW_REPORT && aColumn < locView->GetColumnCount())
    locView->SetItem(anItem, aColumn, locText(aText));
}

std::string UI_ListViewGetText(UI_Window aWindow, int aControlId, int anItem, int aColumn)
{
  UI_ListViewControl* locView = locControl<UI_ListViewControl>(aWindow, aControlId);
  if (!locView || anItem < 0 || anItem >= int(locView->myNames.size()) || aColumn < 0)
    return std::string();
  if (aColumn == 0)
    return locView->myNames[size_t(anItem)].utf8_string();
  const std::vector<wxString>& locCells = locView->myCells[size_t(anItem)];
  // Read from the stored texts, so the answer is the same in every style. A column that was never
  // set gives an empty text.
  return size_t(aColumn) <= locCells.size() ? locCells[size_t(aColumn - 1)].utf8_string() : std::string();
}

void UI_ListViewClear(UI_Window aWindow, int aControlId)
{
  UI_ToolFrame* locFrame = nullptr;
  UI_ListViewControl* locView = locControl<UI_ListViewControl>(aWindow, aControlId, &locFrame);
  if (!locView)
    return;
  UI_ToolFrame::Silence locSilence(locFrame);
  // The names have to be gone before ClearPictures, which sizes myPictures by them. The columns,
  // the style and the icon size are kept.
  locView->myNames.clear();
  locView->myCells.clear();
  locView->DeleteAllItems();
  locView->ClearPictures();
}

void UI_ListViewSetIconSize(UI_Window aWindow, int aControlId, int aSize)
{
  UI_ToolFrame* locFrame = nullptr;
  UI_ListViewControl* locView = locControl<UI_ListViewControl>(aWindow, aControlId, &locFrame);
  if (!locView || aSize <= 0)
    return;
  UI_ToolFrame::Silence locSilence(locFrame);
  // Puts all items back to the stock icon, so pictures have to be set after the size and not
  // before.
  locView->SetIconSize(aSize);
  locView->Arrange(wxLIST_ALIGN_SNAP_TO_GRID);
}

void UI_ListViewSetItemPicture(UI_Window aWindow, int aControlId, int anItem, const uint32_t* somePixels, int aWidth,
                               int aHeight)
{
  UI_ToolFrame* locFrame = nullptr;
  UI_ListViewControl* locView = locControl<UI_ListViewControl>(aWindow, aControlId, &locFrame);
  // All that SetPicture leaves unchecked is checked here, the item against the stored names.
  if (!locView || !somePixels || aWidth <= 0 || aHeight <= 0 || anItem < 0 || anItem >= int(locView->myNames.size()))
    return;
  UI_ToolFrame::Silence locSilence(locFrame);
  locView->SetPicture(anItem, somePixels, aWidth, aHeight);
}

int UI_ListViewGetCount(UI_Window aWindow, int aControlId)
{
  UI_ListViewControl* locView = locControl<UI_ListViewControl>(aWindow, aControlId);
  return locView ? int(locView->myNames.size()) : 0;
}

void UI_ListViewSetStyle(UI_Window aWindow, int aControlId, int aStyle)
{
  UI_ToolFrame* locFrame = nullptr;
  UI_ListViewControl* locView = locControl<UI_ListViewControl>(aWindow, aControlId, &locFrame);
  // The range check also guards the index into locListViewStyles.
  if (!locView || aStyle < UI_LISTVIEW_SMALL_ICONS || aStyle > UI_LISTVIEW_REPORT)
    return;
  UI_ToolFrame::Silence locSilence(locFrame);
  locView->ChangeStyle(aStyle);
}

int UI_ListViewGetStyle(UI_Window aWindow, int aControlId)
{
  UI_ListViewControl* locView = locControl<UI_ListViewControl>(aWindow, aControlId);
  if (!locView)
    return -1;
  // Reads the flag the toolkit holds and maps it back through locListViewStyles. The four flags
  // are separate bits, so at most one should match.
  const long locStyle = locView->GetWindowStyleFlag();
  for (int i = UI_LISTVIEW_REPORT; i >= UI_LISTVIEW_SMALL_ICONS; --i)
    if (locStyle & locListViewStyles[i])
      return i;
  return -1;
}

void UI_ListViewSelect(UI_Window aWindow, int aControlId, int anItem, bool aSelectFlag)
{
  UI_ToolFrame* locFrame = nullptr;
  UI_ListViewControl* locView = locControl<UI_ListViewControl>(aWindow, aControlId, &locFrame);
  if (!locView || anItem < 0 || anItem >= locView->GetItemCount())
    return;
  UI_ToolFrame::Silence locSilence(locFrame);
  // The last argument says which state bits to change, so deselecting with 0 clears the selection
  // and leaves the current item alone.
  locView->SetItemState(anItem, aSelectFlag ? wxLIST_STATE_SELECTED : 0, wxLIST_STATE_SELECTED);
  // A selected item is also the current one: the toolkit's list passes
  // over every mouse click while it has no current item, so a click on
  // another item would leave the old selection as it was.
  if (aSelectFlag)
    locView->SetItemState(anItem, wxLIST_STATE_FOCUSED, wxLIST_STATE_FOCUSED);
}

bool UI_ListViewIsSelected(UI_Window aWindow, int aControlId, int anItem)
{
  UI_ListViewControl* locView = locControl<UI_ListViewControl>(aWindow, aControlId);
  return locView && anItem >= 0 && anItem < locView->GetItemCount() &&
         (locView->GetItemState(anItem, wxLIST_STATE_SELECTED) & wxLIST_STATE_SELECTED);
}

int UI_ListViewGetFirstSelected(UI_Window aWindow, int aControlId)
{
  UI_ListViewControl* locView = locControl<UI_ListViewControl>(aWindow, aControlId);
  // The search begins before the first item and gives -1 when nothing is selected.
  return locView ? int(locView->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED)) : -1;
}

void UI_ListViewEnsureVisible(UI_Window aWindow, int aControlId, int anItem)
{
  UI_ListViewControl* locView = locControl<UI_ListViewControl>(aWindow, aControlId);
  if (locView && anItem >= 0 && anItem < locView->GetItemCount())
    locView->EnsureVisible(anItem);
}

bool UI_ListViewGetItemScreenRect(UI_Window aWindow, int aControlId, int anItem, int* anX, int* aY, int* aWidth,
                                  int* aHeight)
{
  UI_ListViewControl* locView = locControl<UI_ListViewControl>(aWindow, aControlId);
  wxRect locRect;
  // The rectangle covers the item's label only, without its icon. On false the four results stay
  // untouched.
  if (!locView || anItem < 0 || anItem >= locView->GetItemCount() ||
      !locView->GetItemRect(anItem, locRect, wxLIST_RECT_LABEL))
    return false;
  // The control's client pixels (below the report's header).
  const wxPoint locPos = locView->ClientToScreen(locRect.GetPosition());
  *anX = locPos.x, *aY = locPos.y, *aWidth = locRect.GetWidth(), *aHeight = locRect.GetHeight();
  return true;
}
