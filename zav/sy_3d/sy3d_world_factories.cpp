// The world's factories: units, props with their wreck effects, slots and
// addon props, projectiles, script and generic models, surround meshes,
// queued forest models, and precaching. Each loads its model as a template,
// binds one object to it, sets its level of detail and wraps it in a rep.
#include "sy3d_world.h"

#include "kc_commandline.h"
#include "kc_debug.h"
#include "kc_misc.h"
#include "kc_stringutils.h"
#include "ki_time.h"
#include "kr_mainobject.h"
#include "kr_mesh.h"
#include "kr_templateobject.h"
#include "kr_texture.h"
#include "sy3d_datablocklines.h"
#include "sy3d_foresttree.h"
#include "sy3d_gfxoptions.h"
#include "sy3d_memoryscope.h"
#include "sy3d_modelparamlist.h"
#include "sy3d_render.h"
#include "sy3d_rep.h"
#include "sy3d_tracks.h"
#include "sy3d_trackterraindata.h"
#include "sy3d_worldtypes.h"
#include "sy3d_worldutil.h"
#include "syco_map.h"
#include "zek.h"

#include <cstring>

// A template reference runs through the factories: LoadModel fetches it, BindModel places an
// object on it, its data blocks are read for wreck effects, slots and addons, and it is then
// released, on failure too. The finished rep is put in its start state; props, projectiles, script
// and generic models and surround meshes also enter a world list, while units only go back to the
// caller. Texture suffix and streaming are global switches, so scope objects hold them during a
// creation. Precaching takes the same steps but keeps the objects in the world until
// FreeFactoryData.
int SY3D_World::ourNoPrecache = -1;

namespace
{
  // The renderer's two texture-streaming switches for the length of a load.
  class StreamingScope
  {
  public:
    // Reads both switches before setting them, so scopes can nest: CreateProp's values come back
    // when the scope inside PrecacheKRB ends.
    StreamingScope(bool anEnabled, bool anAllowedNow)
      : myEnabled(KR_Texture::IsStreamingEnabled()), myAllowedNow(KR_Texture::IsStreamingAllowedNow())
    {
      KR_Texture::SetStreamingEnabled(anEnabled);
      KR_Texture::SetStreamingAllowedNow(anAllowedNow);
    }
    ~StreamingScope()
    {
      KR_Texture::SetStreamingEnabled(myEnabled);
      KR_Texture::SetStreamingAllowedNow(myAllowedNow);
    }
    StreamingScope(const StreamingScope&) = delete;
    StreamingScope& operator=(const StreamingScope&) = delete;

  private:
    bool myEnabled, myAllowedNow;
  };

  // The texture suffix for the length of a creation; cleared on every way out.
  class SuffixScope
  {
  public:
    // Unlike StreamingScope this saves nothing: after an inner scope, such as the one in
    // CreateAddonRep, no suffix is set, so a load that needs the outer one must come before it.
    explicit SuffixScope(const char* aSuffix) { KR_Texture::SetSuffix(0, aSuffix); }
    ~SuffixScope() { KR_Texture::SetSuffix(0, nullptr); }
    SuffixScope(const SuffixScope&) = delete;
    SuffixScope& operator=(const SuffixScope&) = delete;
  };

  // ourNoPrecache is -1 until the first call and 0 or 1 afterwards, so the command line is
  // searched once.
  bool locNoPrecache()
  {
    if (SY3D_World::ourNoPrecache < 0)
      SY3D_World::ourNoPrecache = KC_CommandLine::IsPresent("noprecache") ? 1 : 0;
    return SY3D_World::ourNoPrecache == 1;
  }

  // A missing node and a missing member both give an empty text, so callers can test the first
  // character or compare without a null check.
  const char* locMemberText(const Zek* aNode, const char* aPath)
  {
    const char* locValue = aNode ? aNode->GetMemberValue(aPath, 0) : nullptr;
    return locValue ? locValue : "";
  }

  float locMemberFloat(const Zek* aNode, const char* aPath, float aDefault)
  {
    // GetMember is asked first to tell a missing member from a stored 0.
    return aNode && aNode->GetMember(aPath, 0) ? aNode->GetMemberValueFloat(aPath, 0) : aDefault;
  }


}

// Types set in myTypes win over the mission's; with neither, the result is null and callers have
// to check for it.
const SY3D_WorldTypes* SY3D_World::GetTypes() const
{
  if (myTypes)
    return myTypes;
  if (!myMission)
    return nullptr;
  // One lookup object per mission, kept while the mission stays.
  static const SYCO_MissionInfo* locFor = nullptr;
  static SY3D_MissionTypes* locMissionTypes = nullptr;
  // The statics are shared by all worlds, and the mission is compared by pointer. A switch deletes
  // the earlier lookup object, so a returned pointer must not be kept across it.
  if (locFor != myMission)
  {
    delete locMissionTypes;
    locMissionTypes = new SY3D_MissionTypes(myMission);
    locFor = myMission;
  }
  return locMissionTypes;
}

// ---- Common steps ---------------------------------------------------------------------------

bool SY3D_World::LoadModel(const char* aFileName, KR_TemplateObject*& aTemplateOut)
{
  // On success the caller holds one reference and must release it; on failure the out pointer
  // stays null and nothing is held. An empty name fails without a message.
  aTemplateOut = nullptr;
  if (!aFileName || !aFileName[0])
    return false;
  KR_TemplateObject* locTemplate = KR_TemplateObject::GetTemplate(aFileName);
  if (!locTemplate)
    return false;
  if (!SY3D_Render::VerifyKRB(locTemplate))
  {
    locTemplate->Release();
    return false;
  }
  aTemplateOut = locTemplate;
  return true;
}

// Rows 0 to 2 of the matrix take the rotation, row 3 the position. On failure only the new object
// is deleted; the template reference stays with the caller, who has to release it. On success the
// caller owns the object.
KR_MainObject* SY3D_World::BindModel(KR_TemplateObject* aTemplate, const KC_Vector3f& aPosition,
                                     const KC_Matrix33& aRotation)
{
  KR_MainObject* locObject = new KR_MainObject();
  for (int locRow = 0; locRow < 3; ++locRow)
    for (int locColumn = 0; locColumn < 3; ++locColumn)
      locObject->myMatrix(locRow, locColumn) = aRotation(locRow, locColumn);
  locObject->myMatrix(3, 0) = aPosition.x;
  locObject->myMatrix(3, 1) = aPosition.y;
  locObject->myMatrix(3, 2) = aPosition.z;
  if (!locObject->SetTemplate(aTemplate))
  {
    delete locObject;
    return nullptr;
  }
  return locObject;
}

// ---- Units ----------------------------------------------------------------------------------

// The unit's wreck effects, one per "WreckFx" block of its model, in a
// list that is drawn.
void SY3D_World::AddUnitWreckFx(SY3D_Rep& aRep, KR_TemplateObject* aTemplate, const KC_Vector3f& aPosition,
                                const KC_Matrix33& aRotation)
{
  for (int locBlock = 0; locBlock < aTemplate->myDataBlocks.Count(); ++locBlock)
  {
    const KR_DataBlock& locData = aTemplate->myDataBlocks[locBlock];
    if (SY3D_DataBlockLines::GetKind(locData.myName.GetString()) != SY3D_DataBlockLines::KIND_WRECKFX)
      continue;
    // Made at the first effect block, so a unit without such blocks gets no list here.
    if (!aRep.myWreckFxList)
    {
      aRep.myWreckFxList = new SY3D_RepWreckFxList();
      aRep.myWreckFxList->myDrawn = true;
      aRep.myWreckFxList->myMode = 1;
    }
    SY3D_RepWreckFx* locFx = CreateWreckFx(locData, aTemplate, aPosition, aRotation);
    // A failed block is logged and skipped; the unit is still made with the others.
    if (!locFx)
    {
      KC_ERROR("TECHTEAM: CreateUnit failed to create WreckFx");
      continue;
    }
    // Records which block the effect came from, as an index into the template's myDataBlocks.
    locFx->mySourceBlock = locBlock;
    locFx->myRep->myObjectType = aRep.myObjectType;
    locFx->myRep->myKind = SY3D_Rep::KIND_UNIT;
    aRep.myWreckFxList->myEntries.Add(locFx);
  }
}

SY3D_Rep* SY3D_World::CreateUnit(const SY3D_ModelParamList& someParams, const KC_Vector3f& aPosition,
                                 const KC_Vector3f& someAngles)
{
  KC_ASSERT(someParams.myModelName);
  if (!someParams.myModelName)
    return nullptr;
  SY3D_RenderErrorScope locErrors("ARTTEAM", someParams.myModelName);
  StreamingScope locStreaming(true, true);
  SY3D_MemoryScope locMemory(&myModelMeshMemory, &myModelTextureMemory);
  SuffixScope locSuffix(someParams.myTextureSuffix);

  // A speed-tree unit is a tree of the forest, placed at the position with
  // the heading; the bank carries the tree's variation seed. No forest of
  // the type, no tree.
  if (someParams.myObjectType == SY3D_Rep::OBJECTTYPE_SPEEDTREE_UNIT)
    return CreateSpeedTreeUnit(someParams.myModelName, aPosition, someAngles);

  KR_TemplateObject* locTemplate = nullptr;
  if (!LoadModel(someParams.myModelName, locTemplate))
    return nullptr;

  // A unit below the ground (above water, 1.9 deep) is lifted onto it.
  KC_Vector3f locPosition = aPosition;
  if (SYCO_Map* locMap = GetGameMap())
  {
    KC_Vector3f locNormal;
    // Ground at 12 lifts a unit asked for at 10 and leaves one at 15 in the air. Without a map the
    // given height stands.
    const float locGround = locMap->GetYAndNormalAboveWater(aPosition.x, aPosition.z, &locNormal, 1.9f);
    if (locGround >= aPosition.y)
      locPosition.y = locGround;
  }
  const float locHeading = someAngles.x;
  // The body starts upright, from the heading alone: 0 is the identity, and a quarter turn points
  // row 2 along +x. All three angles are used only for the wreck effects below.
  const KC_Matrix33 locHeadingOnly(KC_Vector3f(std::cos(locHeading), 0, -std::sin(locHeading)), KC_Vector3f(0, 1, 0),
                                   KC_Vector3f(std::sin(locHeading), 0, std::cos(locHeading)));
  KR_MainObject* locObject = BindModel(locTemplate, locPosition, locHeadingOnly);
  if (!locObject)
  {
    locTemplate->Release();
    return nullptr;
  }
  const bool locInfantry = someParams.myObjectType == SY3D_Rep::OBJECTTYPE_INFANTRY;
  if (!(locTemplate->myFlags & TEMPLATE_KEEP_LODS))
    SetupObjectLod(locTemplate, locObject, ourAutolod.myUnitParticleScale, locInfantry ? LOD_INFANTRY : LOD_UNIT,
                   1.0f);

  SY3D_Rep* locRep = new SY3D_Rep(SY3D_Rep::KIND_UNIT);
  locRep->myObjectType = someParams.myObjectType;
  locRep->myMainObject = locObject;

  // Has to run before the release, since it reads the template's data blocks.
  AddUnitWreckFx(*locRep, locTemplate, aPosition, SY3D_Rep::MatrixFromAngles(someAngles.x, someAngles.y, someAngles.z));
  locTemplate->Release();
  locRep->SetState("STND", 0.0f, true);
  locRep->myKind = SY3D_Rep::KIND_UNIT;
  locRep->CheckVoidSurfaces();
  // The flag is set on the template, so it holds for other objects of the same model as well.
  if (someParams.myFromVisualModel == 0)
    locObject->GetTemplate()->myFlags |= TEMPLATE_SPHERE_OCCLUSION;
  AttachShadow(locRep, locObject, someParams, SHADOW_UNIT);
  // A type that names a track texture and width asks the tracks container
  // for a track.
  if (myTracks && someParams.myTracksTexture && someParams.myTracksTexture[0] && someParams.myTracksWidth > 0.0f)
    locRep->myTrack = myTracks->CreateTrack(locObject, someParams.myTracksWidth, someParams.myTracksTexture, locInfantry,
                                            GetTrackSegments(locInfantry));
  return locRep;
}

// The integer division comes first: a maximum length of 103 and a track length of 2 give 20 * 3 =
// 60 segments, or 30 for infantry.
int SY3D_World::GetTrackSegments(bool anInfantryFlag) const
{
  const int locSegments = SY3D_TrackTerrainData::ourTracksMaxLength / 5 * (myTrackLength + 1);
  return anInfantryFlag ? locSegments / 2 : locSegments;
}

// The rep gets a tree in myEditorSpeedTree and no main object, and someAngles.z is cut to a whole
// number for the seed. CreateUnit returns it directly, so ground lifting, shadow and tracks are
// skipped.
SY3D_Rep* SY3D_World::CreateSpeedTreeUnit(const char* aModel, const KC_Vector3f& aPosition,
                                          const KC_Vector3f& someAngles)
{
  SY3D_ForestTree* locTree = SY3D_ForestTree::Create(aModel, aPosition, someAngles.x, int(someAngles.z));
  if (!locTree)
    return nullptr;
  SY3D_Rep* locRep = new SY3D_Rep(SY3D_Rep::KIND_SPEEDTREE_UNIT);
  locRep->myObjectType = SY3D_Rep::OBJECTTYPE_SPEEDTREE_UNIT;
  locRep->myEditorSpeedTree = locTree;
  return locRep;
}

// ---- Props ----------------------------------------------------------------------------------

void SY3D_World::CreatePropSubReps(SY3D_Rep* aRep, KR_TemplateObject* aTemplate, const KC_Vector3f& aPosition,
                                   const KC_Matrix33& aRotation, const Zek* someAddons)
{
  // Position blocks are only collected in the loop and matched after it, so their order among the
  // blocks does not matter. The pointers lead into the template, whose reference the caller must
  // hold until this returns.
  KC_GrowingArray<const KR_DataBlock*> locPositions(4, 4);
  for (int locBlock = 0; locBlock < aTemplate->myDataBlocks.Count(); ++locBlock)
  {
    const KR_DataBlock& locData = aTemplate->myDataBlocks[locBlock];
    switch (SY3D_DataBlockLines::GetKind(locData.myName.GetString()))
    {
    case SY3D_DataBlockLines::KIND_WRECKFX:
    {
      if (!aRep->myWreckFxList)
        aRep->myWreckFxList = new SY3D_RepWreckFxList();
      SY3D_RepWreckFx* locFx = CreateWreckFx(locData, aTemplate, aPosition, aRotation);
      if (!locFx)
      {
        KC_ERROR("TECHTEAM: CreateProp failed to create WreckFx");
        break;
      }
      locFx->mySourceBlock = locBlock;
      locFx->myRep->myObjectType = aRep->myObjectType;
      locFx->myRep->myKind = SY3D_Rep::KIND_PROP;
      aRep->myWreckFxList->myEntries.Add(locFx);
      break;
    }
    case SY3D_DataBlockLines::KIND_POSITIONS:
      locPositions.Add(&locData);
      break;
    case SY3D_DataBlockLines::KIND_SLOTS:
    {
      if (!aRep->mySlotList)
        aRep->mySlotList = new SY3D_RepSlotList();
      SY3D_RepSlot* locSlot = CreateSlotRep(locData, aTemplate, aPosition, aRotation);
      if (!locSlot)
      {
        KC_ERROR("TECHTEAM: CreateProp failed to create SlotRep");
        break;
      }
      locSlot->myRep->myObjectType = aRep->myObjectType;
      locSlot->myRep->myKind = SY3D_Rep::KIND_PROP;
      aRep->mySlotList->myEntries.Add(locSlot);
      break;
    }
    default:
      break;
    }
  }

  if (!someAddons || locPositions.Count() == 0)
    return;
  const SY3D_WorldTypes* locTypes = GetTypes();
  for (int locIndex = 0; locIndex < someAddons->GetNumMembers(); ++locIndex)
  {
    const Zek* locAddon = someAddons->GetMember(unsigned(locIndex));
    if (!locAddon)
      continue;
    const char* locPlace = locMemberText(locAddon, "myPosition");
    // The first position block whose name equals the addon's myPosition is taken, with case
    // mattering; an addon that names no such block is skipped.
    const KR_DataBlock* locBlock = nullptr;
    for (int locP = 0; locP < locPositions.Count() && !locBlock; ++locP)
      if (strcmp(locPositions[locP]->myName.GetString(), locPlace) == 0)
        locBlock = locPositions[locP];
    if (!locBlock)
      continue;
    const KC_Vector3f locHpb(locMemberFloat(locAddon, "myHPB.myX", 0.0f), locMemberFloat(locAddon, "myHPB.myY", 0.0f),
                             locMemberFloat(locAddon, "myHPB.myZ", 0.0f));
    const Zek* locType = locTypes ? locTypes->FindAddonProp(locMemberText(locAddon, "myAddonPropName")) : nullptr;
    // An unknown type arrives as null and yields a null rep, which just skips this addon. The
    // template's radius goes along as the parent size for the level of detail.
    SY3D_Rep* locAddonRep =
      CreateAddonRep(*locBlock, locType, locHpb, aPosition, aRotation, false, aTemplate->myRadius);
    if (!locAddonRep)
      continue;
    // Made only once an addon succeeds, so a prop whose addons all fail gets no list here.
    if (!aRep->myAddonList)
      aRep->myAddonList = new SY3D_RepAddonList();
    SY3D_RepAddon* locEntry = new SY3D_RepAddon();
    locEntry->myRep = locAddonRep;
    aRep->myAddonList->myEntries.Add(locEntry);
  }
}

// Puts the rep in one list and sets its kind to match: explosions go to myExplosions, other object
// types through AddProp.
void SY3D_World::RegisterProp(SY3D_Rep* aRep)
{
  if (aRep->myObjectType == SY3D_Rep::OBJECTTYPE_EXPLOSION)
  {
    aRep->myKind = SY3D_Rep::KIND_EXPLOSION;
    myExplosions.Add(aRep);
    return;
  }
  aRep->myKind = SY3D_Rep::KIND_PROP;
  AddProp(aRep);
}

SY3D_Rep* SY3D_World::CreateProp(const SY3D_ModelParamList& someParams, const KC_Vector3f& aPosition,
                                 const KC_Matrix33& aRotation, const Zek* someAddons)
{
  SY3D_RenderErrorScope locErrors("ARTTEAM", someParams.myModelName ? someParams.myModelName : "");
  StreamingScope locStreaming(true, true);
  SY3D_MemoryScope locMemory(&myModelMeshMemory, &myModelTextureMemory);
  SuffixScope locSuffix(someParams.myTextureSuffix);
  // Leaves a bound object of this model in myNamedMainObjects, where it can outlive the prop. The
  // result is ignored because LoadModel below decides whether the prop can be made.
  PrecacheKRB(someParams.myModelName, true, true);
  KR_TemplateObject* locTemplate = nullptr;
  if (!LoadModel(someParams.myModelName, locTemplate))
    return nullptr;
  KR_MainObject* locObject = BindModel(locTemplate, aPosition, aRotation);
  if (!locObject)
  {
    locTemplate->Release();
    return nullptr;
  }
  const bool locExplosion = someParams.myObjectType == SY3D_Rep::OBJECTTYPE_EXPLOSION;
  if (!(locTemplate->myFlags & TEMPLATE_KEEP_LODS))
    SetupObjectLod(locTemplate, locObject,
                   locExplosion ? ourAutolod.myExplosionParticleScale : ourAutolod.myPropsParticleScale,
                   locExplosion ? LOD_EXPLOSION : LOD_PROP, 1.0f);
  SY3D_Rep* locRep = new SY3D_Rep(SY3D_Rep::KIND_PROP);
  locRep->myObjectType = someParams.myObjectType;
  locRep->myMainObject = locObject;
  // Reads the template's data blocks, so it precedes the release. Wreck effects and slots copy
  // myObjectType from the rep, which must be set by now.
  CreatePropSubReps(locRep, locTemplate, aPosition, aRotation, someAddons);
  locTemplate->Release();
  RegisterProp(locRep);
  locRep->SetState("STND", 0.0f, true);
  if (someParams.myFromVisualModel == 0)
  {
    locObject->GetTemplate()->myFlags |= TEMPLATE_SPHERE_OCCLUSION;
    // The random part runs from 0 to 4095, so the scale lies between about 0.75 and 1; 2048 gives
    // 0.875.
    locRep->myLightScale = 1.0f - float(KC_Rand() & 4095) / 16384.0f;
  }
  locRep->CheckVoidSurfaces();
  AttachShadow(locRep, locObject, someParams, SHADOW_PROP);
  return locRep;
}

// A null type gives a null rep. The new rep is not put in a world list here; CreatePropSubReps
// stores it with its parent.
SY3D_Rep* SY3D_World::CreateAddonRep(const KR_DataBlock& aBlock, const Zek* anAddonType, const KC_Vector3f& someHpb,
                                     const KC_Vector3f& aParentPosition, const KC_Matrix33& aParentRotation,
                                     bool aUnitLike, float aParentSize)
{
  if (!anAddonType)
    return nullptr;
  SY3D_PlacementLine locLine;
  SY3D_DataBlockLines::ParsePosition(aBlock, locLine);
  const char* locModel = locMemberText(anAddonType, "myKRB");
  SuffixScope locSuffix(SY3D_GetTextureSuffix(locMemberText(anAddonType, "myAlternativeTexture")));
  SY3D_RenderErrorScope locErrors("ARTTEAM", locModel);
  KR_TemplateObject* locTemplate = nullptr;
  if (!LoadModel(locModel, locTemplate))
    return nullptr;
  // Vectors are rows, so the offset is turned by the parent's rotation before the parent's
  // position is added.
  const KC_Vector3f locPosition = aParentPosition + locLine.myOffset * aParentRotation;
  // The leftmost factor acts first: the addon's own angles, then those of the placement line, then
  // the parent's rotation. Another order would turn the addon about the wrong axes.
  const KC_Matrix33 locRotation = SY3D_Rep::MatrixFromAngles(someHpb.x, someHpb.y, someHpb.z) *
                                  SY3D_Rep::MatrixFromAngles(locLine.myAngles.x, locLine.myAngles.y, locLine.myAngles.z) *
                                  aParentRotation;
  KR_MainObject* locObject = BindModel(locTemplate, locPosition, locRotation);
  if (!locObject)
  {
    locTemplate->Release();
    return nullptr;
  }
  // A positive parent size selects LOD_ADDON and is passed on; otherwise the addon is treated like
  // a prop, with size 1.
  if (!(locTemplate->myFlags & TEMPLATE_KEEP_LODS))
    SetupObjectLod(locTemplate, locObject, ourAutolod.myPropsParticleScale, aParentSize > 0.0f ? LOD_ADDON : LOD_PROP,
                   aParentSize > 0.0f ? aParentSize : 1.0f);
  SY3D_Rep* locRep = new SY3D_Rep(aUnitLike ? SY3D_Rep::KIND_UNIT : SY3D_Rep::KIND_PROP);
  locRep->myMainObject = locObject;
  locRep->SetScale(locLine.myScale);
  locTemplate->Release();
  locRep->SetState("STND", 0.0f, true);
  locRep->CheckVoidSurfaces();
  SY3D_ModelParamList locShadow;
  locShadow.myShadowFile = locMemberText(anAddonType, "myShadowFile");
  AttachShadow(locRep, locObject, locShadow, SHADOW_PROP);
  return locRep;
}

// ---- Projectiles, script and generic models, surround meshes ---------------------------------

SY3D_Rep* SY3D_World::CreateProjectile(const char* aFileName, const KC_Vector3f& aPosition)
{
  if (!aFileName || !aFileName[0])
  {
    KC_ERROR("ARTTEAM: No filename set for projectile model, can't load");
    return nullptr;
  }
  SY3D_RenderErrorScope locErrors("ARTTEAM", aFileName);
  StreamingScope locStreaming(true, true);
  KR_TemplateObject* locTemplate = nullptr;
  if (!LoadModel(aFileName, locTemplate))
    return nullptr;
  KR_MainObject* locObject = BindModel(locTemplate, aPosition, KC_Matrix33::Identity());
  if (!locObject)
  {
    locTemplate->Release();
    return nullptr;
  }
  if (!(locTemplate->myFlags & TEMPLATE_KEEP_LODS))
    SetupObjectLod(locTemplate, locObject, ourAutolod.myProjectileParticleScale, LOD_PROJECTILE, 1.0f);
  locTemplate->Release();
  SY3D_Rep* locRep = new SY3D_Rep(SY3D_Rep::KIND_PROJECTILE);
  locRep->myMainObject = locObject;
  // Registered only after load and bind have succeeded, so a failed projectile leaves no entry
  // behind.
  myProjectiles.Add(locRep);
  locRep->SetState("STND", 0.0f, true);
  locObject->myLightMask = 4;
  locObject->myFlags |= KR_MainObject::FLAG_FULL_RATE;
  return locRep;
}

// Uses up the caller's template reference on success and failure alike, so callers must not
// release it again. A negative aLodKind leaves out the level-of-detail setup. The rep is not yet
// in a world list; callers add it.
SY3D_Rep* SY3D_World::MakeLooseModel(KR_TemplateObject* aTemplate, const KC_Vector3f& aPosition,
                                     const KC_Matrix33& aRotation, float aParticleScale, int aLodKind,
                                     float aBlendTime)
{
  KR_MainObject* locObject = BindModel(aTemplate, aPosition, aRotation);
  if (!locObject)
  {
    aTemplate->Release();
    return nullptr;
  }
  if (aLodKind >= 0 && !(aTemplate->myFlags & TEMPLATE_KEEP_LODS))
    SetupObjectLod(aTemplate, locObject, aParticleScale, aLodKind, 1.0f);
  aTemplate->Release();
  SY3D_Rep* locRep = new SY3D_Rep(SY3D_Rep::KIND_SCRIPTMODEL);
  locRep->myMainObject = locObject;
  locRep->SetState("STND", aBlendTime, true);
  locObject->myLightMask = 4;
  return locRep;
}

SY3D_Rep* SY3D_World::CreateScriptModel(const char* aName, const KC_Vector3f& aPosition, const KC_Matrix33& aRotation)
{
  const SY3D_WorldTypes* locTypes = GetTypes();
  const Zek* locEntry = locTypes && aName ? locTypes->FindScriptModel(aName) : nullptr;
  if (!locEntry)
  {
    KC_ERROR("ARTTEAM: No script model entry found for %s, can't load", aName ? aName : "");
    return nullptr;
  }
  const char* locModel = locMemberText(locEntry, "myKRB");
  // At the lowest mesh detail only every fourth civilian is made.
  static int locCivilianCounter = 0;
  const SY3D_GfxOptions* locOptions = GetGfxOptions();
  // The test goes by the first nine letters of the model path, case aside.
  if (SY3D_Render::GetInstance() && locOptions && int(locOptions->myObjectLODLevelMeshLOD) == 0 &&
      KC_StrnCmpNoCase(locModel, "civilians", 9) == 0)
  {
    // The low two bits run 0, 1, 2, 3, so three calls return null and the fourth goes on; null is
    // therefore not always an error. The counter is static, shared by all worlds, and moves on
    // before the model is loaded.
    if ((locCivilianCounter++ & 3) != 3)
      return nullptr;
  }
  SuffixScope locSuffix(SY3D_GetTextureSuffix(locMemberText(locEntry, "myAlternativeTexture")));
  SY3D_RenderErrorScope locErrors("ARTTEAM", locModel);
  StreamingScope locStreaming(true, true);
  KR_TemplateObject* locTemplate = nullptr;
  if (!LoadModel(locModel, locTemplate))
    return nullptr;
  SY3D_Rep* locRep =
    MakeLooseModel(locTemplate, aPosition, aRotation, ourAutolod.myExplosionParticleScale, LOD_UNIT, 0.0f);
  if (!locRep)
    return nullptr;
  SY3D_ModelParamList locShadow;
  locShadow.myShadowFile = locMemberText(locEntry, "myShadowFile");
  AttachShadow(locRep, locRep->myMainObject, locShadow, SHADOW_UNIT);
  AddScriptModel(locRep);
  return locRep;
}

// Like a script model but named by its file: no type entry and no shadow, and the caller picks the
// blend time into the start state. It shares the script models' list.
SY3D_Rep* SY3D_World::CreateGenericModel(const char* aFileName, const KC_Vector3f& aPosition,
                                         const KC_Matrix33& aRotation, float aBlendTime)
{
  SY3D_RenderErrorScope locErrors("ARTTEAM", aFileName ? aFileName : "");
  StreamingScope locStreaming(true, true);
  KR_TemplateObject* locTemplate = nullptr;
  if (!LoadModel(aFileName, locTemplate))
    return nullptr;
  SY3D_Rep* locRep =
    MakeLooseModel(locTemplate, aPosition, aRotation, ourAutolod.myExplosionParticleScale, LOD_GENERIC, aBlendTime);
  if (!locRep)
    return nullptr;
  AddScriptModel(locRep);
  return locRep;
}

SY3D_Rep* SY3D_World::CreateSurroundMesh(const char* aFileName, const KC_Vector3f& aPosition,
                                         const KC_Matrix33& aRotation)
{
  SY3D_RenderErrorScope locErrors("REZUVID", aFileName ? aFileName : "");
  StreamingScope locStreaming(true, true);
  SY3D_MemoryScope locMemory(&myRoadMeshMemory, &myRoadTextureMemory);
  KR_TemplateObject* locTemplate = nullptr;
  if (!LoadModel(aFileName, locTemplate))
    return nullptr;
  // Recomputes the radius on the template's meshes before the object is bound, and so for other
  // objects using the same template.
  for (int locBone = 0; locBone < locTemplate->GetNumBones(); ++locBone)
    if (KR_Mesh* locMesh = locTemplate->GetBone(locBone).myMesh)
      locMesh->myRadius = locMesh->GetBoundingRadius();
  KR_MainObject* locObject = BindModel(locTemplate, aPosition, aRotation);
  locTemplate->Release();
  if (!locObject)
    return nullptr;
  SY3D_Rep* locRep = new SY3D_Rep(SY3D_Rep::KIND_SURROUNDMESH);
  locRep->myMainObject = locObject;
  locRep->SetState("STND", 0.0f, true);
  AddSurroundMesh(locRep);
  return locRep;
}

// Each entry carries a rep that already exists and gets its main object here. One call empties the
// whole queue, working from the end.
void SY3D_World::CreateQueuedModels()
{
  for (int locIndex = myQueuedModels.Count() - 1; locIndex >= 0; --locIndex)
  {
    QueuedModel* locEntry = myQueuedModels[locIndex];
    // Taken out before loading, so a model that fails is not tried again.
    myQueuedModels.RemoveCyclicAtIndex(locIndex);
    SY3D_RenderErrorScope locErrors("REZUVID", locEntry->myName.GetString());
    KR_TemplateObject* locTemplate = nullptr;
    KR_MainObject* locObject = nullptr;
    if (LoadModel(locEntry->myName.GetString(), locTemplate))
    {
      locObject = BindModel(locTemplate, locEntry->myPosition, KC_Matrix33::Identity());
      locTemplate->Release();
    }
    // On failure the rep is deleted along with its entry; on success the rep lives on and only the
    // entry goes.
    if (locObject)
    {
      locEntry->myRep->myMainObject = locObject;
      locEntry->myRep->SetState("STND", 0.0f, true);
      locObject->myLightMask = 4;
      // The object was bound unrotated, so the entry's direction is applied now that the rep has
      // an object to turn.
      locEntry->myRep->SetPosition(locEntry->myPosition);
      locEntry->myRep->SetForward(locEntry->myDirection);
    }
    else
      delete locEntry->myRep;
    delete locEntry;
  }
}

// ---- Precaching -----------------------------------------------------------------------------

bool SY3D_World::IsPrecached(const KR_TemplateObject* aTemplate) const
{
  // Compares template pointers, not names, so it relies on GetTemplate returning the same object
  // for the same file.
  for (int locIndex = 0; locIndex < myNamedMainObjects.Count(); ++locIndex)
    if (myNamedMainObjects[locIndex]->GetTemplate() == aTemplate)
      return true;
  return false;
}

bool SY3D_World::PrecacheEffectModel(const char* aFileName)
{
  if (!aFileName || !aFileName[0])
    return false;
  for (int i = 0; i < myPrecachedEffectModels.Count(); ++i)
    if (KC_StrCmpNoCase(myPrecachedEffectModels[i], aFileName) == 0)
      return true;
  // The name is noted before the attempt, so a model that fails is tried once: the first call
  // returns false, later ones true. Names match without regard to case.
  myPrecachedEffectModels.Add(KC_String(aFileName));
  return PrecacheKRB(aFileName, true, true);
}

// True means that nothing is left to do: precaching is off, the model is already held, or it was
// just added.
bool SY3D_World::PrecacheKRB(const char* aFileName, bool aStreamable, bool aStartStreamedOut)
{
  if (locNoPrecache())
    return true;
  StreamingScope locStreaming(aStreamable, aStartStreamedOut);
  SY3D_RenderErrorScope locErrors("ARTTEAM", aFileName ? aFileName : "");
  if (!aFileName || !aFileName[0])
  {
    KC_ERROR("TECHTEAM: Tried to precache with empty filename");
    return false;
  }
  KR_TemplateObject* locTemplate = KR_TemplateObject::GetTemplate(aFileName);
  if (!locTemplate)
    return false;
  if (IsPrecached(locTemplate))
  {
    locTemplate->Release();
    return true;
  }
  if (!SY3D_Render::VerifyKRB(locTemplate))
  {
    locTemplate->Release();
    return false;
  }
  KR_MainObject* locObject = BindModel(locTemplate, KC_Vector3f(0, 0, 0), KC_Matrix33::Identity());
  if (!locObject)
  {
    locTemplate->Release();
    return false;
  }
  // Added before the data blocks are walked, so the recursive call below ends at IsPrecached if a
  // phys model leads back to this one.
  myNamedMainObjects.Add(locObject);
  const SY3D_WorldTypes* locTypes = GetTypes();
  for (int locBlock = 0; locBlock < locTemplate->myDataBlocks.Count(); ++locBlock)
  {
    const KR_DataBlock& locData = locTemplate->myDataBlocks[locBlock];
    if (SY3D_DataBlockLines::GetKind(locData.myName.GetString()) != SY3D_DataBlockLines::KIND_WRECKFX)
      continue;
    // Built at the origin only to get its model loaded, and deleted at the end of the pass.
    SY3D_RepWreckFx* locFx = CreateWreckFx(locData, locTemplate, KC_Vector3f(0, 0, 0), KC_Matrix33::Identity());
    if (!locFx)
      continue;
    SY3D_Rep* locFxRep = locFx->myRep;
    if (locFxRep->myMainObject && !IsPrecached(locFxRep->myMainObject->GetTemplate()))
    {
      // The world takes over the object, and clearing the rep's pointer keeps the delete below
      // from freeing it too.
      myNamedMainObjects.Add(locFxRep->myMainObject);
      locFxRep->myMainObject = nullptr;
    }
    const Zek* locGroup = locTypes ? locTypes->GetPhysGroup(locFx->myPhysGroupName.GetString()) : nullptr;
    // A missing group ends the loop at once; members without a myPhysKRB are passed over.
    for (int locMember = 0; locGroup && locMember < locGroup->GetNumMembers(); ++locMember)
    {
      const char* locPhys = locMemberText(locGroup->GetMember(unsigned(locMember)), "myPhysKRB");
      if (locPhys[0])
        PrecacheKRB(locPhys, aStreamable, aStartStreamedOut);
    }
    delete locFx;
  }
  locTemplate->Release();
  return true;
}

// Builds a whole unit at the origin, hides it and keeps it in myOwnedRecords. The pointer given
// through anOut is borrowed, and anOut is left unwritten on failure and when precaching is off.
bool SY3D_World::PrecacheUnit(const Zek& aVisualModel, int anObjectType, SY3D_Rep** anOut)
{
  if (locNoPrecache())
    return true;
  SY3D_ModelParamList locParams;
  locParams.FillFromUnitRep(aVisualModel);
  locParams.myObjectType = anObjectType;
  if (!locParams.myModelName || !locParams.myModelName[0])
    return false;
  SY3D_Rep* locRep = CreateUnit(locParams, KC_Vector3f(0, 0, 0), KC_Vector3f(0, 0, 0));
  if (!locRep)
    return false;
  locRep->Hide();
  myOwnedRecords.Add(locRep);
  if (anOut)
    *anOut = locRep;
  return true;
}

// A record without myVisualModel gives an empty name, for which PrecacheKRB logs an error and
// returns false unless precaching is off.
bool SY3D_World::PrecacheVisualModel(const Zek& aRecord)
{
  return PrecacheKRB(locMemberText(&aRecord, "myVisualModel"), true, true);
}

// Goes from users to what they use: reps first, then loose objects, then templates. Templates are
// counted, so they get a Release instead of a delete. Each array is emptied after its loop, which
// leaves a second call nothing to free twice.
void SY3D_World::FreeFactoryData()
{
  ClearDeathObjects();
  for (int locIndex = myOwnedRecords.Count() - 1; locIndex >= 0; --locIndex)
    delete myOwnedRecords[locIndex];
  myOwnedRecords.RemoveAll();
  for (int locIndex = myNamedMainObjects.Count() - 1; locIndex >= 0; --locIndex)
    delete myNamedMainObjects[locIndex];
  myNamedMainObjects.RemoveAll();
  for (int locIndex = myOwnedMainObjects.Count() - 1; locIndex >= 0; --locIndex)
    delete myOwnedMainObjects[locIndex];
  myOwnedMainObjects.RemoveAll();
  for (int locIndex = myOwnedTemplateObjects.Count() - 1; locIndex >= 0; --locIndex)
    myOwnedTemplateObjects[locIndex]->Release();
  myOwnedTemplateObjects.RemoveAll();
}
