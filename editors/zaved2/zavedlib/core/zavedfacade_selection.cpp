// The facade's selection helpers for the dialogs: the selected instances in
// one shared array, the display switches of the instance kinds, the replace
// dialog's type, the mask painting tool's sources, the pointer, the overlay
// image and the wire-type tables.
#include "zavedfacade.h"

#include "instance.h"
#include "instancecollection.h"
#include "instancetypeflags.h"
#include "kc_assert.h"
#include "kc_stringutils.h"
#include "map_renderer.h"
#include "maskedittool.h"
#include "tool.h"
#include "velmtype.h"

#include <cstring>

// Rebuilds the shared array on each call and returns a reference to it, so a caller that needs the
// list beyond the next call has to copy it. The instances follow the order of the selected
// collections.
const KC_GrowingArray<Instance*>& ZavedFacade::GetSelectedInstances()
{
  mySelectedInstances.RemoveAll();
  for (int i = 0; i < mySelectedCollections.Count(); ++i)
  {
    const InstanceList& locInstances = static_cast<InstanceCollection*>(mySelectedCollections[i])->GetInstances();
    for (int k = 0; k < locInstances.Count(); ++k)
      mySelectedInstances.Add(locInstances[k]);
  }
  return mySelectedInstances;
}

// Hiding a kind clears the whole selection, so that nothing hidden can stay selected and be edited
// unseen. Nothing happens when the switch reports false.
void ZavedFacade::SetObjectKindVisible(bool aVisibleFlag, int aViewKind)
{
  if (!InstanceTypeFlags::SetInstanceTypeVisible(aVisibleFlag, aViewKind))
    return;
  if (!aVisibleFlag)
    ClearSelection(OBJECT_ALL);
}

// Accepts a prop, unit or sound type and sets exactly one of the three members, emptying the
// others. Null or another type returns false and keeps the earlier choice.
bool ZavedFacade::SetReplaceType(VelmType* aType)
{
  const char* locTypeName = aType ? aType->GetTypeName() : "";
  const bool locProp = std::strcmp(locTypeName, "XPropType") == 0;
  const bool locAgent = std::strcmp(locTypeName, "UnitType") == 0;
  const bool locSound = std::strcmp(locTypeName, "KS_Sound") == 0;
  if (!locProp && !locAgent && !locSound)
    return false;
  myReplacePropType = locProp ? aType : nullptr;
  myReplaceAgentType = locAgent ? aType : nullptr;
  myReplaceAmbientSoundType = locSound ? aType : nullptr;
  return true;
}

KC_Vector3f ZavedFacade::GetPointerPosition() const
{
  KC_ASSERT_TEXT(myCurrentTool, "myCurrentTool");
  // Where the assertion does not stop the program, the origin is returned instead of reading
  // through a null tool.
  if (!myCurrentTool)
    return KC_Vector3f(0.0f, 0.0f, 0.0f);
  return *myCurrentTool->GetMouseGroundPosition();
}

void ZavedFacade::AddMaskEditSource(MaskEditSource* aSource)
{
  // Without a tool in slot 56 the source is dropped, not kept for later. The cast is unchecked, so
  // that slot must hold nothing but the mask tool.
  if (MaskEditTool* locTool = static_cast<MaskEditTool*>(GetToolSlot(56)))
    locTool->AddMaskEditSource(aSource);
}

void ZavedFacade::RemoveMaskEditSource(MaskEditSource* aSource)
{
  if (MaskEditTool* locTool = static_cast<MaskEditTool*>(GetToolSlot(56)))
    locTool->RemoveMaskEditSource(aSource);
}

void ZavedFacade::SetOverlayImage(KC_Image* anImage)
{
  myOverlayImage = anImage;
  MapRenderer* locMap = MapRenderer::GetInstance();
  if (!locMap)
    return;
  // The pointer value 1 is a marker, not an image, and must never be dereferenced. It selects mode
  // 2 and null selects mode 1; a real image leaves the mode as it is.
  if (reinterpret_cast<uintptr_t>(anImage) == 1)
    locMap->Editors_SetOverlayMode(2);
  else if (!anImage)
    locMap->Editors_SetOverlayMode(1);
}

// Returns 0 both for the first entry and when the current type is missing from the table.
int ZavedFacade::GetDefaultWireType() const
{
  for (int i = 0; myWireTypes && myCurrentWireType && i < myWireTypes->GetNumMembers(); ++i)
    if (myWireTypes->GetMember(i) == myCurrentWireType)
      return i;
  return 0;
}

int ZavedFacade::GetWireTypeTableCount() const
{
  return myWireTypes ? myWireTypes->GetNumMembers() : 0;
}

VelmType* ZavedFacade::GetWireTypeTableEntry(int anIndex) const
{
  // The count is 0 without a table, so this test also guards the access below against a null
  // table.
  if (anIndex < 0 || anIndex >= GetWireTypeTableCount())
    return nullptr;
  return myWireTypes->GetMember(anIndex);
}

// Compares the hash of each name in turn, and the first match wins. Null means that no material
// has that hash.
VelmType* ZavedFacade::GetWireMaterial(uint32_t aNameHash) const
{
  for (int i = 0; myWireMaterials && i < myWireMaterials->GetNumMembers(); ++i)
  {
    VelmType* locMaterial = myWireMaterials->GetMember(i);
    if (locMaterial && KC_Adler32Hash(locMaterial->GetName()) == aNameHash)
      return locMaterial;
  }
  return nullptr;
}
