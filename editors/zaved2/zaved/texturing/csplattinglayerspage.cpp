/*
 * Lists the ground layers as rows and edits that list, keeping in step the VelmType layers and the
 * rows, which hold copies of each layer's name and enable state in reverse order. The parent
 * dialog's current layer number and pointers are shared state: the handlers set the number and
 * then call SelectLayer. Row and layer numbers are converted with the present row count, so a
 * conversion has to come before a row is added or erased. The button states depend on the same
 * count, so UpdateButtons has to run after the rows have changed.
 */
#include "csplattinglayerspage.h"

#include "cdlgsplattingsettings.h"
#include "commandmanager.h"
#include "guidispatcher.h"
#include "kc_debug.h"
#include "kc_stringutils.h"
#include "ui_dialogs.h"
#include "velmtype.h"
#include "zavedconfig.h"
#include "zavedfacade.h"

#include <cctype>
#include <cstdio>
#include <cstring>

namespace
{
  // The import of a ground template through the command manager.
  const int COMMAND_IMPORT_GROUND_TEMPLATE = 13;
  // Size of the buffer for candidate layer names, with the terminator, so a name made here holds
  // at most 259 bytes.
  const int NAME_BUFFER = 260;

  // Gives an empty string for a null layer or one without the member, so callers need not test for
  // either.
  KC_String locName(VelmType* aLayer)
  {
    VelmType* locMember = aLayer ? aLayer->FindMember("myName") : nullptr;
    return locMember ? VelmType::StripQuotes(locMember->GetValue()) : KC_String();
  }

  // A missing layer or member counts as disabled, and so does any other spelling than upper case
  // TRUE, since strcmp minds the case.
  bool locEnabled(VelmType* aLayer)
  {
    VelmType* locMember = aLayer ? aLayer->FindMember("myEnabledFlag") : nullptr;
    return locMember && strcmp(VelmType::StripQuotes(locMember->GetValue()), "TRUE") == 0;
  }

  // Ignores case, so "grass" is taken when the list has "Grass". A null list has no names taken.
  bool locNameTaken(const char* aName, VelmType* someLayers)
  {
    for (int i = 0; someLayers && i < someLayers->GetNumMembers(); ++i)
      if (KC_StrCmpNoCase(locName(someLayers->GetMember(i)), aName) == 0)
        return true;
    return false;
  }

  // An instance name for a new member of the list that no member has yet.
  KC_String locFreeInstanceName(VelmType* someLayers)
  {
    // Starts at the member count, which is usually free at once: with three members the first try
    // is "layer3". If that name is left from earlier additions and removals, n goes up until one
    // is free, which must happen because the list is finite.
    for (int n = someLayers->GetNumMembers();; ++n)
    {
      KC_String locName;
      locName.Format("layer%d", n);
      bool locTaken = false;
      for (int i = 0; i < someLayers->GetNumMembers() && !locTaken; ++i)
        locTaken = KC_StrCmpNoCase(someLayers->GetMember(i)->GetName(), locName) == 0;
      if (!locTaken)
        return locName;
    }
  }
}

const char* const CSplattingLayersPage::EXPORT_TITLE = "Save Ground Template As";
const char* const CSplattingLayersPage::EXPORT_MASK_WARNING =
  "One or many layers in ground texture layers contained an imported mask. \n\rThese masks will not be exported "
  "to the template and the layers containing them has been disabled.";

CSplattingLayersPage::CSplattingLayersPage(CDlgSplattingSettings* aParentDialog)
  : CSplattingSettingsPage(aParentDialog)
{
  myShowMessage = [](const char* aText, const char* aCaption) {
    UI_MessageBox(nullptr, aText, aCaption, UI_BOX_OK);
  };
}

void CSplattingLayersPage::InitPage()
{
  myIsUpdatingList = false;
}

// The rows must be filled first, because ShowLayer takes the button states and the selected row
// from their count.
void CSplattingLayersPage::LoadPage()
{
  FillLayerList();
  ShowLayer();
}

void CSplattingLayersPage::ShowLayer()
{
  UpdateButtons();
  if (!myParentDialog->myCurrentLayer)
    return;
  // LayerOfRow is its own inverse, so it also turns a layer number into a row: layer 0 of 3 is row
  // 2, and row 2 is layer 0. Only the current row's text is read again here, which picks up a
  // changed name without rebuilding the list.
  const int locRow = LayerOfRow(myParentDialog->myCurrentLayerNumber, int(myRows.size()));
  if (locRow >= 0 && locRow < int(myRows.size()))
    myRows[size_t(locRow)].myText = locName(myParentDialog->myCurrentLayer);
  SelectCurrentRow();
}

void CSplattingLayersPage::SelectCurrentRow()
{
  // While this flag is set, OnRowSelected and OnRowChecked return at once, so a notification
  // caused by the page's own list change is not taken for a user action.
  myIsUpdatingList = true;
  const int locRow = LayerOfRow(myParentDialog->myCurrentLayerNumber, int(myRows.size()));
  mySelectedRow = locRow >= 0 && locRow < int(myRows.size()) ? locRow : -1;
  myIsUpdatingList = false;
}

void CSplattingLayersPage::FillLayerList()
{
  myIsUpdatingList = true;
  myRows.clear();
  mySelectedRow = -1;
  VelmType* locLayers = CDlgSplattingSettings::GetGroundLayers();
  // A negative current layer number leaves the list empty even if there are layers.
  if (myParentDialog->myCurrentLayerNumber >= 0 && locLayers)
    for (int i = 0; i < locLayers->GetNumMembers(); ++i)
    {
      VelmType* locLayer = locLayers->GetMember(i);
      // Inserting at the front reverses the order: layers 0, 1, 2 become rows 2, 1, 0, as
      // LayerOfRow expects.
      myRows.insert(myRows.begin(), Row{locName(locLayer), locEnabled(locLayer)});
    }
  myIsUpdatingList = false;
}

void CSplattingLayersPage::UpdateButtons()
{
  const bool locCurrent = myParentDialog->myCurrentLayer != nullptr;
  const int c = myParentDialog->myCurrentLayerNumber;
  const int n = int(myRows.size());
  myAddEnabledFlag = true;
  myCloneEnabledFlag = myDelEnabledFlag = locCurrent;
  // Up means towards the higher layer number, because the last layer is listed first. With 3 rows,
  // layer 2 is at the top and can't go up, and layer 0 is at the bottom and can't go down.
  myUpEnabledFlag = locCurrent && c < n - 1;
  myDownEnabledFlag = locCurrent && c > 0;
}

bool CSplattingLayersPage::IsEnabled(int aButtonId) const
{
  switch (aButtonId)
  {
    case IDC_UP: return myUpEnabledFlag;
    case IDC_DOWN: return myDownEnabledFlag;
    case IDC_CLONE: return myCloneEnabledFlag;
    case IDC_DEL: return myDelEnabledFlag;
    case IDC_ADD:
    case IDC_IMPORT:
    case IDC_EXPORT: return myAddEnabledFlag;
    default: return false;
  }
}

void CSplattingLayersPage::MarkModified() const
{
  if (ZavedFacade::HasInstance())
    if (GuiDispatcher* locDispatcher = ZavedFacade::GetInstance()->GetDispatcher())
      locDispatcher->SetModifiedFlag(true);
}

// Swaps the contents of two layers through a temporary clone, while the two member objects keep
// their places in the list. The current number then moves to the neighbour, so the selection
// follows the layer the user moved. An out-of-range neighbour changes nothing, which covers Up on
// the last layer and Down on the first.
void CSplattingLayersPage::SwapWith(int aNeighbour)
{
  VelmType* locLayers = CDlgSplattingSettings::GetGroundLayers();
  const int c = myParentDialog->myCurrentLayerNumber;
  if (!locLayers || !myParentDialog->myCurrentLayer || aNeighbour < 0 || aNeighbour >= locLayers->GetNumMembers())
    return;
  VelmType* locCurrent = locLayers->GetMember(c);
  VelmType* locOther = locLayers->GetMember(aNeighbour);
  VelmType* locTemporary = locCurrent->Clone();
  KC_ASSERT_TEXT(locTemporary, "Clone of the layer");
  if (!locTemporary)
    return;
  locCurrent->CopyFrom(locOther);
  locOther->CopyFrom(locTemporary);
  delete locTemporary;
  // Rebuilding the rows also resets the selected row to -1, so SelectCurrentRow has to come later,
  // once the layer number is set.
  FillLayerList();
  myParentDialog->myCurrentLayerNumber = aNeighbour;
  myParentDialog->SelectLayer(true);
  UpdateButtons();
  SelectCurrentRow();
  MarkModified();
}

void CSplattingLayersPage::OnUp()
{
  SwapWith(myParentDialog->myCurrentLayerNumber + 1);
}

void CSplattingLayersPage::OnDown()
{
  SwapWith(myParentDialog->myCurrentLayerNumber - 1);
}

void CSplattingLayersPage::OnAdd()
{
  ZavedConfig* locConfig = ZavedConfig::GetInstance();
  VelmType* locPrototypes = locConfig ? locConfig->GetMetaDataPrototypes() : nullptr;
  VelmType* locPrototype = locPrototypes ? locPrototypes->FindMember("myLayerPrototype") : nullptr;
  // The configured prototype is cloned because AddLayer takes ownership of what it gets and
  // renames it.
  VelmType* locLayer = locPrototype ? locPrototype->Clone() : nullptr;
  if (!locLayer)
  {
    KC_ERROR("No layer prototype to add a ground layer from");
    return;
  }
  AddLayer(locLayer);
}

void CSplattingLayersPage::OnClone()
{
  if (!myParentDialog->myCurrentLayer)
    return;
  VelmType* locLayer = myParentDialog->myCurrentLayer->Clone();
  KC_ASSERT_TEXT(locLayer, "Clone of the layer");
  if (locLayer)
    AddLayer(locLayer);
}

KC_String CSplattingLayersPage::MakeUniqueLayerName(const char* aName, VelmType* someLayers)
{
  const KC_String locName(aName ? aName : "");
  int locEnd = locName.GetLength();
  // Strips a trailing number and the blanks before it, so copies of a copy don't pile up numbers.
  // If "Rock 3" and "Rock 1" are taken, the base is "Rock" and the result is "Rock 2", not "Rock 3
  // 1". A name without a final digit is kept whole as the base.
  if (locEnd > 0 && isdigit((unsigned char)locName[locEnd - 1]))
  {
    while (locEnd > 0 && isdigit((unsigned char)locName[locEnd - 1]))
      --locEnd;
    while (locEnd > 0 && locName[locEnd - 1] == ' ')
      --locEnd;
  }
  const KC_String locBase(locName.GetString(), locEnd);
  char locCandidate[NAME_BUFFER];
  std::snprintf(locCandidate, sizeof(locCandidate), "%s", locName.GetString());
  for (unsigned n = 1; locNameTaken(locCandidate, someLayers); ++n)
    std::snprintf(locCandidate, sizeof(locCandidate), "%s %u", locBase.GetString(), n);
  return KC_String(locCandidate);
}

// Takes ownership of the layer: it goes into the list, or is deleted when there is no list or the
// list refuses it.
void CSplattingLayersPage::AddLayer(VelmType* aLayer)
{
  VelmType* locLayers = CDlgSplattingSettings::GetGroundLayers();
  if (!locLayers)
  {
    delete aLayer;
    return;
  }
  // Both names are chosen before the layer joins the list, otherwise it would collide with itself
  // and be renamed for nothing.
  if (VelmType* locNameMember = aLayer->FindMember("myName"))
    locNameMember->Assign(MakeUniqueLayerName(locName(aLayer), locLayers));
  aLayer->SetName(locFreeInstanceName(locLayers));
  if (!locLayers->AddMember(aLayer))
  {
    KC_ERROR("The ground layer could not be added");
    delete aLayer;
    return;
  }
  myParentDialog->myCurrentLayerNumber = locLayers->GetNumMembers() - 1;
  myParentDialog->SelectLayer(true);
  myParentDialog->MarkLayerDirty(-1, true, true);
  myIsUpdatingList = true;
  // The new layer has the highest number and so belongs in row 0, which becomes the selected one.
  myRows.insert(myRows.begin(), Row{locName(aLayer), locEnabled(aLayer)});
  mySelectedRow = 0;
  myIsUpdatingList = false;
  UpdateButtons();
  MarkModified();
}

void CSplattingLayersPage::OnDel()
{
  VelmType* locLayers = CDlgSplattingSettings::GetGroundLayers();
  VelmType* locLayer = myParentDialog->myCurrentLayer;
  if (!locLayers || !locLayer)
    return;
  // The row is worked out while the layer number and row count still match; after the erase the
  // same formula would give another row.
  const int locRow = LayerOfRow(myParentDialog->myCurrentLayerNumber, int(myRows.size()));
  locLayers->DetachMember(locLayer);
  delete locLayer;
  // These pointers would dangle after the delete, so they are cleared before SelectLayer runs.
  myParentDialog->myCurrentLayer = myParentDialog->myCurrentMask = myParentDialog->myCurrentSurface = nullptr;
  myIsUpdatingList = true;
  if (locRow >= 0 && locRow < int(myRows.size()))
    myRows.erase(myRows.begin() + locRow);
  myIsUpdatingList = false;
  // The selection goes to the next lower layer: deleting layer 2 of 3 selects layer 1. Deleting
  // layer 0 gives -1, which is raised to 0, the layer that moved down into its place.
  --myParentDialog->myCurrentLayerNumber;
  if (!myRows.empty())
  {
    if (myParentDialog->myCurrentLayerNumber < 0)
      myParentDialog->myCurrentLayerNumber = 0;
    SelectCurrentRow();
    myParentDialog->SelectLayer(true);
  }
  else
  {
    myParentDialog->myCurrentLayerNumber = -1;
    mySelectedRow = -1;
    myParentDialog->SelectLayer(false);
    UpdateButtons();
  }
  MarkModified();
}

void CSplattingLayersPage::OnRowSelected(int aRow)
{
  if (myIsUpdatingList || aRow < 0 || aRow >= int(myRows.size()))
    return;
  mySelectedRow = aRow;
  myParentDialog->myCurrentLayerNumber = LayerOfRow(aRow, int(myRows.size()));
  myParentDialog->SelectLayer(false);
  UpdateButtons();
}

// Checking a box changes that row's layer without selecting it, so the current layer may be a
// different one.
void CSplattingLayersPage::OnRowChecked(int aRow, bool aCheckFlag)
{
  VelmType* locLayers = CDlgSplattingSettings::GetGroundLayers();
  if (myIsUpdatingList || !locLayers || aRow < 0 || aRow >= int(myRows.size()))
    return;
  myRows[size_t(aRow)].myCheckedFlag = aCheckFlag;
  VelmType* locLayer = locLayers->GetMember(LayerOfRow(aRow, int(myRows.size())));
  if (VelmType* locFlag = locLayer ? locLayer->FindMember("myEnabledFlag") : nullptr)
    locFlag->Assign(aCheckFlag ? "TRUE" : "FALSE");
  MarkModified();
}

// Selects the layer before switching the page, so the page that comes up has the clicked layer as
// its current one.
void CSplattingLayersPage::OnDoubleClick(int aRow, bool aShiftFlag)
{
  if (aRow < 0 || aRow >= int(myRows.size()))
    return;
  mySelectedRow = aRow;
  myParentDialog->myCurrentLayerNumber = LayerOfRow(aRow, int(myRows.size()));
  myParentDialog->SelectLayer(true);
  myParentDialog->SetActivePage(aShiftFlag ? CDlgSplattingSettings::PAGE_MASK : CDlgSplattingSettings::PAGE_SURFACE);
}

void CSplattingLayersPage::OnImport()
{
  CommandManager* locCommands = ZavedFacade::HasInstance() ? ZavedFacade::GetInstance()->GetCommandManager() : nullptr;
  if (locCommands)
    locCommands->ExecuteCommand(COMMAND_IMPORT_GROUND_TEMPLATE);
}

void CSplattingLayersPage::OnExport(const char* aName)
{
  if (!aName || !*aName || !ZavedFacade::HasInstance() || !ZavedConfig::GetInstance())
    return;
  ZavedWaitCursor locCursor("Exporting ground to template..");
  ZavedFacade* locFacade = ZavedFacade::GetInstance();
  KC_String locName(aName);
  bool locDroppedMasks = false;
  // The dropped masks are reported after a successful save; a failed one shows just the error.
  if (!ZavedConfig::GetInstance()->SaveTemplate(locName, TEMPLATE_GROUND, locFacade->GetMapData(),
                                                locFacade->GetMetadataVelm(), true, &locDroppedMasks))
  {
    KC_String locText;
    locText.Format("Failed to save ground template to name: %s", aName);
    KC_ERROR("%s", locText.GetString());
    myShowMessage(locText, "Error");
  }
  else if (locDroppedMasks)
    myShowMessage(EXPORT_MASK_WARNING, "Warning");
}
