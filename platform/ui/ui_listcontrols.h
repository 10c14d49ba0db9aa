// Trees, lists and the bitmap picker of the tool windows (the kinds
// UI_CONTROL_TREE, UI_CONTROL_CHECK_TREE, UI_CONTROL_LIST and
// UI_CONTROL_BITMAP_COMBO of ui_controls.h). Items and rows are numbered, so
// the editor's code keeps its own model and the control only shows it. A
// change made from code never reaches the hooks; the user's changes arrive
// through UI_ToolWindowHooks::OnItem. UI thread only.
#pragma once

#include "ui_controls.h"

#include <cstdint>
#include <string>
#include <vector>

// Modifier bits of UI_ToolWindowHooks::OnListKey.
enum UI_KeyModifier
{
  UI_KEYMOD_SHIFT = 1,
  UI_KEYMOD_CONTROL = 2,
  UI_KEYMOD_ALT = 4,
};

// Trees. Items are numbered in the order they were added, from 0; a removed
// item's number is not given again. aParent -1 adds at the top level.
// Returns the item's number, or -1 (no such tree or parent).
int UI_TreeAddItem(UI_Window aWindow, int aControlId, int aParent, const char* aText);
// Removes every item (numbering starts again from 0).
void UI_TreeClear(UI_Window aWindow, int aControlId);
// Removes anItem's children, not the item.
void UI_TreeDeleteChildren(UI_Window aWindow, int aControlId, int anItem);
bool UI_TreeHasItem(UI_Window aWindow, int aControlId, int anItem);
std::string UI_TreeGetItemText(UI_Window aWindow, int aControlId, int anItem);
// The shown children of anItem (-1: the top level), in shown order.
std::vector<int> UI_TreeGetChildren(UI_Window aWindow, int aControlId, int anItem);
void UI_TreeExpand(UI_Window aWindow, int aControlId, int anItem);
bool UI_TreeIsExpanded(UI_Window aWindow, int aControlId, int anItem);
// -1 clears the selection; the item is made visible.
void UI_TreeSelect(UI_Window aWindow, int aControlId, int anItem);
int UI_TreeGetSelection(UI_Window aWindow, int aControlId);
void UI_TreeSetChecked(UI_Window aWindow, int aControlId, int anItem, bool aCheckFlag);
bool UI_TreeIsChecked(UI_Window aWindow, int aControlId, int anItem);
// The item's rectangle in screen pixels (for pointing at it); false when not shown.
bool UI_TreeGetItemScreenRect(UI_Window aWindow, int aControlId, int anItem, int* anX, int* aY, int* aWidth,
                              int* aHeight);

// Lists. Columns are added before rows; a choice column's cells show one of
// someChoices (the cell's text) and are edited by a drop-down.
enum UI_ListColumnKind
{
  UI_LIST_TEXT,   // read-only text
  UI_LIST_CHECK,  // a check box the user toggles (UI_NOTE_CHECKED)
  UI_LIST_CHOICE, // one of the column's choices (UI_NOTE_EDITED)
  UI_LIST_CLICK,  // read-only text; a click on the cell is UI_NOTE_CLICKED with its row and column
};
bool UI_ListAddColumn(UI_Window aWindow, int aControlId, const char* aTitle, int aWidth, int aKind,
                      const std::vector<std::string>& someChoices = {});
// Returns the new row's number (rows are numbered from 0 in shown order).
int UI_ListAddRow(UI_Window aWindow, int aControlId);
void UI_ListClear(UI_Window aWindow, int aControlId);
int UI_ListGetRowCount(UI_Window aWindow, int aControlId);
void UI_ListSetText(UI_Window aWindow, int aControlId, int aRow, int aColumn, const char* aText);
std::string UI_ListGetText(UI_Window aWindow, int aControlId, int aRow, int aColumn);
void UI_ListSetChecked(UI_Window aWindow, int aControlId, int aRow, int aColumn, bool aCheckFlag);
bool UI_ListIsChecked(UI_Window aWindow, int aControlId, int aRow, int aColumn);
// -1 clears the selection.
void UI_ListSelect(UI_Window aWindow, int aControlId, int aRow);
int UI_ListGetSelection(UI_Window aWindow, int aControlId);
// A cell's rectangle in screen pixels; false when the row is not shown.
bool UI_ListGetCellScreenRect(UI_Window aWindow, int aControlId, int aRow, int aColumn, int* anX, int* aY,
                              int* aWidth, int* aHeight);

// List views (UI_CONTROL_LIST_VIEW): items numbered from 0 in the order
// added, each with the view's one icon (a map symbol, 16 or 32 pixels), the
// item's text and, in the report style, a text per further column. Several
// items may be selected. The user's actions reach OnItem: a click as
// UI_NOTE_CLICKED with the item under the pointer (-1 for none), a change of
// the selection as UI_NOTE_SELECTED, a double click or Return as
// UI_NOTE_ACTIVATED.
enum UI_ListViewStyle
{
  UI_LISTVIEW_SMALL_ICONS,
  UI_LISTVIEW_ICONS,
  UI_LISTVIEW_LIST,
  UI_LISTVIEW_REPORT,
};
bool UI_ListViewAddColumn(UI_Window aWindow, int aControlId, const char* aTitle, int aWidth);
// Returns the new item's number, or -1.
int UI_ListViewAddItem(UI_Window aWindow, int aControlId, const char* aText);
void UI_ListViewSetText(UI_Window aWindow, int aControlId, int anItem, int aColumn, const char* aText);
// The icon style's pictures become aSize pixels square: every item shows
// the stock icon again until it is given its own picture.
void UI_ListViewSetIconSize(UI_Window aWindow, int aControlId, int aSize);
// Item anItem's picture in the icon style: aWidth x aHeight pixels 0xRRGGBB,
// centred in the icon's square (a larger one is cut to it).
void UI_ListViewSetItemPicture(UI_Window aWindow, int aControlId, int anItem, const uint32_t* somePixels, int aWidth,
                               int aHeight);
std::string UI_ListViewGetText(UI_Window aWindow, int aControlId, int anItem, int aColumn);
int UI_ListViewGetCount(UI_Window aWindow, int aControlId);
// Every item removed (the columns stay).
void UI_ListViewClear(UI_Window aWindow, int aControlId);
// The style changes, the items are arranged (icons snapped to the grid).
void UI_ListViewSetStyle(UI_Window aWindow, int aControlId, int aStyle);
int UI_ListViewGetStyle(UI_Window aWindow, int aControlId);
// Selects or deselects one item; the others keep their state.
void UI_ListViewSelect(UI_Window aWindow, int aControlId, int anItem, bool aSelectFlag);
bool UI_ListViewIsSelected(UI_Window aWindow, int aControlId, int anItem);
// The first selected item in item order, or -1.
int UI_ListViewGetFirstSelected(UI_Window aWindow, int aControlId);
void UI_ListViewEnsureVisible(UI_Window aWindow, int aControlId, int anItem);
// The rectangle of an item's text on the screen; false when there is no such item.
bool UI_ListViewGetItemScreenRect(UI_Window aWindow, int aControlId, int anItem, int* anX, int* aY, int* aWidth,
                                  int* aHeight);

// The bitmap picker: selection, count and clearing through the combo calls
// of ui_controls.h. somePixels: aWidth x aHeight pixels 0xRRGGBB, magenta
// 0xFF00FF transparent; null adds a text-only entry.
void UI_BitmapComboAdd(UI_Window aWindow, int aControlId, const char* aText, const uint32_t* somePixels, int aWidth,
                       int aHeight);
