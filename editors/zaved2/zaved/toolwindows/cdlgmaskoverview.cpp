/*
 * Keeps the mask list, the selected mask and a scaled preview for the mask overview panel, driven
 * by three editor events. InitControls subscribes, Receive sorts the events, and a type change
 * closes the tool, sets the new type, refills the list and selects a mask again. The mask tool is
 * reached only through locHooks, which all panels share. List rows run opposite to mask indices,
 * so each entry carries its mask index in myData.
 */
#include "cdlgmaskoverview.h"

#include "kc_debug.h"
#include "kc_image.h"
#include "maskedittool.h"
#include "ui_invoke.h"
#include "zavedfacade.h"
#include "zavedmasktype.h"

namespace
{
  MaskEditTool* locTool()
  {
    // Null both without a facade and when the facade has no tool, so each default hook tests it
    // before use.
    return ZavedFacade::HasInstance() ? ZavedFacade::GetInstance()->GetMaskEditTool() : nullptr;
  }

  MaskEditToolHooks locDefaults()
  {
    MaskEditToolHooks locHooks;
    locHooks.myHasTool = [] { return locTool() != nullptr; };
    // With no tool there is nothing to close, and that counts as success.
    locHooks.myClose = [] { return locTool() ? locTool()->Close() : true; };
    locHooks.myGetMaskNames = [](KC_GrowingArray<KC_String>& anOut) {
      if (locTool())
        locTool()->GetMaskNames(anOut);
    };
    locHooks.mySelectMask = [](int anIndex) {
      if (locTool())
        locTool()->SelectMask(anIndex);
    };
    return locHooks;
  }

  MaskEditToolHooks locHooks = locDefaults();
}

void CDlgMaskOverview::SetToolHooks(const MaskEditToolHooks& someHooks)
{
  // Null members take the default, so every hook can be called without a test.
  const MaskEditToolHooks locDefault = locDefaults();
  locHooks.myHasTool = someHooks.myHasTool ? someHooks.myHasTool : locDefault.myHasTool;
  locHooks.myClose = someHooks.myClose ? someHooks.myClose : locDefault.myClose;
  locHooks.myGetMaskNames = someHooks.myGetMaskNames ? someHooks.myGetMaskNames : locDefault.myGetMaskNames;
  locHooks.mySelectMask = someHooks.mySelectMask ? someHooks.mySelectMask : locDefault.mySelectMask;
}

CDlgMaskOverview::~CDlgMaskOverview()
{
  // The facade was given this pointer and must not keep it after the panel is gone. The facade
  // itself may already have been destroyed, hence the second test.
  if (mySubscribedFlag && ZavedFacade::HasInstance())
    ZavedFacade::GetInstance()->Unsubscribe(this);
}

void CDlgMaskOverview::InitControls()
{
  // A second call would subscribe twice. Without a facade the flag stays clear, so a later call
  // can still subscribe.
  if (mySubscribedFlag || !ZavedFacade::HasInstance())
    return;
  for (ZavedEventType locEvent : {ZE_SET_IMAGE_TO_EDIT, ZE_SET_MASK_OVERLAY_IMAGE, ZE_MASK_BRUSH_OPTION_CHANGED})
    ZavedFacade::GetInstance()->Subscribe(locEvent, this);
  mySubscribedFlag = true;
}

bool CDlgMaskOverview::Receive(ZavedEventType anEvent, intptr_t anArgument)
{
  // The lambda captures locals by reference and the picture belongs to the sender, so the work has
  // to finish before Receive returns.
  UI_InvokeSync([&]() {
    if (anEvent == ZE_SET_IMAGE_TO_EDIT)
      ShowPreview(reinterpret_cast<const KC_Image*>(anArgument));
    else if (anEvent == ZE_SET_MASK_OVERLAY_IMAGE)
      mySelectedMask = int(anArgument);
    else if (anEvent == ZE_MASK_BRUSH_OPTION_CHANGED)
      OnMaskTypeChanged(int(anArgument));
  });
  return true;
}

void CDlgMaskOverview::OnMaskTypeChanged(int aType)
{
  // Read before Set overwrites it, as RefillMaskList needs to know which type is being left.
  const int locOld = ZavedMaskType::Get();
  locHooks.myClose();
  ZavedMaskType::Set(aType);
  RefillMaskList(ZavedMaskType::Get(), locOld);
  // Selected after the refill, which may have changed mySelectedMask.
  locHooks.mySelectMask(mySelectedMask);
}

void CDlgMaskOverview::RefillMaskList(int aType, int anOldType)
{
  myEntries.RemoveAll();
  myComboSelection = -1;
  if (locHooks.myHasTool())
  {
    KC_GrowingArray<KC_String> locNames(8, 8);
    locHooks.myGetMaskNames(locNames);
    // Each name goes to the top: the list shows the last mask first.
    for (int i = 0; i < locNames.Count(); ++i)
    {
      Entry locEntry;
      locEntry.myName = locNames[i];
      locEntry.myData = i;
      // Masks 0, 1 and 2 end up in rows 2, 1 and 0, so a row number must never be used as a mask
      // index.
      myEntries.InsertItemAtIndex(0, locEntry);
    }
  }
  // The cutout uses mask 0. Otherwise the last mask is taken if none was selected or the old type
  // was not splatting: with three masks that is 2, shown in row 0. From splatting to splatting the
  // selection is kept. An empty list gives -1, which matches no entry.
  if (aType == ZavedMaskType::TERRAIN_CUTOUT)
    mySelectedMask = 0;
  else if (mySelectedMask == -1 || anOldType != ZavedMaskType::SPLATTING)
    mySelectedMask = myEntries.Count() - 1;
  // OnSelect returns at once while this is set, so it must be cleared again after the row is
  // found.
  myUpdatingFlag = true;
  for (int i = 0; i < myEntries.Count(); ++i)
    if (myEntries[i].myData == mySelectedMask)
      myComboSelection = i;
  myUpdatingFlag = false;
}

void CDlgMaskOverview::OnSelect(int anIndex)
{
  if (myUpdatingFlag || anIndex < 0 || anIndex >= myEntries.Count())
    return;
  myComboSelection = anIndex;
  // Passes on the mask index, not the row. mySelectedMask is not touched here; it follows when the
  // overlay image event arrives.
  locHooks.mySelectMask(myEntries[anIndex].myData);
}

void CDlgMaskOverview::SetPreviewSize(int aWidth, int aHeight)
{
  // Negative sizes become 0, which makes ShowPreview return without doing anything.
  myPreviewWidth = aWidth > 0 ? aWidth : 0;
  myPreviewHeight = aHeight > 0 ? aHeight : 0;
}

void CDlgMaskOverview::ShowPreview(const KC_Image* aPicture)
{
  // The sender keeps its picture: the copy is made before the event returns.
  if (!aPicture || myPreviewWidth < 1 || myPreviewHeight < 1)
    return;
  std::unique_ptr<KC_Image> locCopy(
    aPicture->CreateResizedImage(unsigned(myPreviewWidth), unsigned(myPreviewHeight), false, false));
  // If scaling or conversion fails, the earlier preview and its count stay as they were, and the
  // unique_ptr frees the copy.
  if (!locCopy || !locCopy->ConvertBitDepth(32))
  {
    KC_ERROR("CDlgMaskOverview::ShowPreview(): the mask picture could not be scaled to %d x %d", myPreviewWidth,
             myPreviewHeight);
    return;
  }
  myPreview = std::move(locCopy);
  // Counts only pictures that were really put in place.
  ++myPreviewCount;
}
