// Wreck effects and slots made from a model's data-block lines, placed in
// the parent's frame.
#include "sy3d_world.h"

#include "kc_debug.h"
#include "kc_stringutils.h"
#include "kr_mainobject.h"
#include "kr_mesh.h"
#include "kr_templateobject.h"
#include "kr_texture.h"
#include "sy3d_datablocklines.h"
#include "sy3d_gfxoptions.h"
#include "sy3d_rep.h"
#include "sy3d_worldtypes.h"
#include "zek.h"

#include <cctype>
#include <cstring>

namespace
{
  // A null node or a null member value comes back as "", so callers can pass the result on without
  // a null check of their own.
  const char* locText(const Zek* aNode, const char* aPath)
  {
    const char* locValue = aNode ? aNode->GetMemberValue(aPath, 0) : nullptr;
    return locValue ? locValue : "";
  }
}

// Works in two stages: everything that can refuse the line (parsing, type lookup, bone search,
// model load, binding) comes first and returns null. The rep and the effect are allocated only
// after the last of these checks, so a refusal has no half-built effect to take apart.
SY3D_RepWreckFx* SY3D_World::CreateWreckFx(const KR_DataBlock& aBlock, KR_TemplateObject* aParentTemplate,
                                           const KC_Vector3f& aParentPosition, const KC_Matrix33& aParentRotation)
{
  SY3D_WreckFxLine locLine;
  if (!SY3D_DataBlockLines::ParseWreckFx(aBlock, locLine))
    return nullptr;
  const SY3D_WorldTypes* locTypes = GetTypes();
  const Zek* locType =
    locTypes ? locTypes->GetWreckFxType(locLine.myGroup.GetString(), locLine.myEntry.GetString()) : nullptr;
  if (!locType)
    return nullptr;

  // Version 1 rides on a bone of the parent (the last of that name counts).
  int locBone = -1;
  if (locLine.myVersion == 1)
  {
    // The search ignores case and runs to the end without a break. With bones "Hull", "Smoke",
    // "smoke" and the name "SMOKE" it ends on index 2. A null parent template leaves -1, which
    // refuses the effect; lines of another version keep -1 and go on without a bone.
    for (int i = 0; aParentTemplate && i < aParentTemplate->GetNumBones(); ++i)
      if (KC_StrCmpNoCase(aParentTemplate->GetBone(i).myName.GetString(), locLine.myBone.GetString()) == 0)
        locBone = i;
    if (locBone < 0)
      return nullptr;
  }

  const char* locModel = locText(locType, "myKRB");
  SY3D_RenderErrorScope locErrors("ARTTEAM", locModel);
  KR_TemplateObject* locTemplate = nullptr;
  if (!LoadModel(locModel, locTemplate))
  {
    KR_Texture::SetSuffix(0, nullptr);
    return nullptr;
  }
  const KC_Matrix33 locLocal = SY3D_Rep::MatrixFromAngles(locLine.myAngles.x, locLine.myAngles.y, locLine.myAngles.z);
  // Vectors multiply from the left, so the offset is turned into the parent's frame before the
  // parent's position is added, and the local rotation acts before the parent's. Swapping either
  // product would misplace effects on turned parents.
  KR_MainObject* locObject =
    BindModel(locTemplate, aParentPosition + locLine.myOffset * aParentRotation, locLocal * aParentRotation);
  if (!locObject)
  {
    // No rep exists yet to take over, so the template reference from the load is given back here.
    locTemplate->Release();
    return nullptr;
  }
  if (!(locTemplate->myFlags & TEMPLATE_KEEP_LODS))
    SetupObjectLod(locTemplate, locObject, ourAutolod.myWreckFxParticleScale, LOD_WRECKFX, 1.0f);
  SY3D_Rep* locRep = new SY3D_Rep(SY3D_Rep::KIND_PROP);
  KC_ASSERT_TEXT(locRep, "wreckRep");
  locRep->myMainObject = locObject;
  locRep->SetScale(locLine.myScale);
  locTemplate->Release();
  locRep->SetState("STND", 0.0f, true);
  locRep->CheckVoidSurfaces();

  SY3D_RepWreckFx* locFx = new SY3D_RepWreckFx();
  locFx->myRep = locRep;
  locFx->myPhysGroupName = locText(locType, "myWreckPhysGroupName");
  const int locSpawn = SY3D_Rep::StateToDamageLevel(locText(locType, "myPhysSpawnState"));
  locFx->mySpawnLevel = locSpawn;
  if (locBone >= 0)
  {
    locFx->myBoneAttached = true;
    locFx->myBoneIndex = locBone;
    // The bone case also keeps the placement relative to the parent: the local rotation in the
    // upper 3x3 and the offset in row 3, the translation row for vectors multiplied from the left.
    // The parent's position and rotation are left out.
    locFx->myLocalMatrix = KC_Matrix44::Identity();
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 3; ++c)
        locFx->myLocalMatrix(r, c) = locLocal(r, c);
    locFx->myLocalMatrix(3, 0) = locLine.myOffset.x;
    locFx->myLocalMatrix(3, 1) = locLine.myOffset.y;
    locFx->myLocalMatrix(3, 2) = locLine.myOffset.z;
  }
  return locFx;
}

SY3D_RepSlot* SY3D_World::CreateSlotRep(const KR_DataBlock& aBlock, KR_TemplateObject* aParentTemplate,
                                        const KC_Vector3f& aParentPosition, const KC_Matrix33& aParentRotation)
{
  (void)aParentTemplate;
  SY3D_SlotLine locLine;
  if (!SY3D_DataBlockLines::ParseSlot(aBlock, locLine))
    return nullptr;
  const SY3D_WorldTypes* locTypes = GetTypes();
  const Zek* locType =
    locTypes ? locTypes->GetSlotType(locLine.myGroup.GetString(), locLine.myEntry.GetString()) : nullptr;
  if (!locType)
    return nullptr;
  const char* locModel = locText(locType, "myKRB");
  SY3D_RenderErrorScope locErrors("ARTTEAM", locModel);
  KR_TemplateObject* locTemplate = nullptr;
  {
    // Slot models keep every level of detail.
    const bool locDropFirstLod = KR_Mesh::ourDropFirstLod;
    // The switch is global, so it is saved, cleared for this one load and restored before the
    // result is checked. A failed load therefore can't leave it changed for the models loaded
    // next.
    KR_Mesh::ourDropFirstLod = false;
    const bool locLoaded = LoadModel(locModel, locTemplate);
    KR_Mesh::ourDropFirstLod = locDropFirstLod;
    if (!locLoaded)
      return nullptr;
  }
  const KC_Matrix33 locRotation =
    SY3D_Rep::MatrixFromAngles(locLine.myAngles.x, locLine.myAngles.y, locLine.myAngles.z) * aParentRotation;
  KC_Vector3f locPosition = aParentPosition + locLine.myOffset * aParentRotation;
  const SY3D_GfxOptions* locOptions = GetGfxOptions();
  // Unless the highest-detail option is on, the slot is shifted 0.1 along its own turned Z axis.
  // Missing options count as off, so they get the shift too.
  if (!(locOptions && bool(locOptions->myUseHighestLod)))
    locPosition = locPosition + locRotation.myZAxis * 0.1f;
  KR_MainObject* locObject = BindModel(locTemplate, locPosition, locRotation);
  if (!locObject)
  {
    locTemplate->Release();
    return nullptr;
  }
  if (!(locTemplate->myFlags & TEMPLATE_KEEP_LODS))
    SetupObjectLod(locTemplate, locObject, ourAutolod.mySlotRepParticleScale, LOD_SLOT, 1.0f);

  // Distinct state ids over all bones, upper-cased letter by letter.
  KC_GrowingArray<uint32_t> locIds(8, 8);
  for (int locBone = 0; locBone < locTemplate->GetNumBones(); ++locBone)
  {
    const KR_TemplateBone& locData = locTemplate->GetBone(locBone);
    for (int s = 0; s < locData.myStates.Count(); ++s)
    {
      // The four tag bytes are raised separately and put back in their places, so "stnd" and
      // "STND" give one id. Find keeps a state that several bones share from being counted again.
      uint32_t locTag = locData.myStates[s]->myTag;
      uint32_t locUpper = 0;
      for (int b = 0; b < 4; ++b)
        locUpper |= uint32_t(toupper(int((locTag >> (8 * b)) & 0xFF))) << (8 * b);
      if (locIds.Find(locUpper) == -1)
        locIds.Add(locUpper);
    }
  }
  SY3D_Rep* locRep = new SY3D_Rep(SY3D_Rep::KIND_PROP);
  KC_ASSERT_TEXT(locRep, "slotRepRep");
  locRep->myMainObject = locObject;
  locRep->SetScale(locLine.myScale);
  locTemplate->Release();
  locRep->SetState("STND", 0.0f, true);
  locRep->SetState("CLOS", 0.0f, true);
  locRep->CheckVoidSurfaces();

  SY3D_RepSlot* locSlot = new SY3D_RepSlot();
  locSlot->myRep = locRep;
  // True for exactly one distinct id over all the bones; a model without states counts 0 and gets
  // false.
  locSlot->mySingleState = locIds.Count() == 1;
  return locSlot;
}
