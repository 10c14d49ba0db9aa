/*
 * Keeps the forest brushes as a sorted list of names, each with a pointer to its instance in the
 * configuration, and carries out saving and deleting. InitAfterCreate fills the list, Select sets
 * the index that OnDelete works on, and OnSave gets its name through the replaceable prompt. No
 * list control is touched here, so the owner has to redraw after a change.
 */
#include "cdlgeditforestbrush.h"

#include "kc_debug.h"
#include "kc_stringutils.h"
#include "ui_dialogs.h"
#include "velmtype.h"
#include "zavedconfig.h"
#include "zavedfacade.h"
#include "zavedguiutils.h"

#include <algorithm>

const char* const CDlgEditForestBrush::NAME = "myDlgEditForestBrush";
const char* const CDlgEditForestBrush::PERSIST_NAME = "EditForestBrushDlg";
const char* const CDlgEditForestBrush::SAVE_CAPTION = "Save tree Brush With Name";
const char* const CDlgEditForestBrush::EMPTY_NAME_TEXT = "Cannot add a brush with empty name";

CDlgEditForestBrush::CDlgEditForestBrush()
{
  myEditValue = [](const char* aStart, const char* aTitle) { return ZavedGuiUtils::EditValue(aStart, aTitle); };
  myShowError = [](const char* aText, const char* aCaption) {
    UI_MessageBox(nullptr, aText, aCaption, UI_BOX_OK | UI_BOX_ERROR);
  };
}

void CDlgEditForestBrush::Insert(const std::string& aName, VelmType* aBrush)
{
  // Finds the first name that sorts after aName, so equal names keep their order of arrival: with
  // "Oak" in the list, "oak" goes behind it. The search relies on myItems being sorted already.
  auto locAt = std::upper_bound(myItems.begin(), myItems.end(), aName, [](const std::string& a, const Item& b) {
    return KC_StrCmpNoCase(a.c_str(), b.myName.c_str()) < 0;
  });
  myItems.insert(locAt, Item{aName, aBrush});
}

void CDlgEditForestBrush::InitAfterCreate()
{
  myItems.clear();
  mySelected = -1;
  ZavedConfig* locConfig = ZavedConfig::GetInstance();
  VelmType* locBrushes = locConfig ? locConfig->GetInstanceBrushes() : nullptr;
  for (int i = 0; locBrushes && i < locBrushes->GetNumMembers(); ++i)
    if (VelmType* locBrush = locBrushes->GetMember(i))
      Insert(VelmType::StripQuotes(locBrush->GetMemberValue("myBrushName", true)).GetString(), locBrush);
}

void CDlgEditForestBrush::OnSave()
{
  const KC_String locName = myEditValue("", SAVE_CAPTION);
  if (locName.IsEmpty())
  {
    myShowError(EMPTY_NAME_TEXT, "Error");
    return;
  }
  if (!ZavedFacade::HasInstance())
    return;
  // No brush: the facade has told why.
  if (VelmType* locBrush = ZavedFacade::GetInstance()->CreateTreeBrush(locName))
    Insert(locName.GetString(), locBrush);
}

void CDlgEditForestBrush::OnDelete()
{
  if (mySelected < 0 || mySelected >= int(myItems.size()))
    return;
  // Read before the erase; afterwards the same index would mean the next brush, or none at all.
  VelmType* locBrush = myItems[size_t(mySelected)].myBrush;
  myItems.erase(myItems.begin() + mySelected);
  // The old index no longer fits the shortened list; a second delete does nothing until Select is
  // called again.
  mySelected = -1;
  ZavedConfig* locConfig = ZavedConfig::GetInstance();
  VelmType* locBrushes = locConfig ? locConfig->GetInstanceBrushes() : nullptr;
  if (!locBrushes || !locBrushes->DeleteMember(locBrush))
  {
    KC_ERROR("The forest brush could not be taken out of the configuration's brushes");
    return;
  }
  if (!locConfig->SaveInstanceBrushes())
    KC_ERROR("The forest brushes could not be saved");
}
