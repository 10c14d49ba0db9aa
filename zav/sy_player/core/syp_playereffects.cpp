// The client player's effect services (see the header).
#include "syp_playereffects.h"

#include "kc_debug.h"
#include "kc_vector3f.h"
#include "ki_time.h"
#include "ks2_engine.h"
#include "ks2_utility.h"
#include "sy3d_decalmanager.h"
#include "syco_directory.h"
#include "syco_playerinfo.h"
#include "syco_supportthing.h"
#include "syp_cachedsmokecontainer.h"
#include "syp_dropanimationlist.h"
#include "syp_effectcontainer.h"
#include "syp_effecthooks.h"
#include "syp_hitservices.h"
#include "syp_player.h"
#include "syp_projectile.h"
#include "syp_supportmarkerview.h"
#include "syp_uihandler.h"
#include "zavp_root.h"
#include "syp_unitstatedriver.h"
#include "syp_demorecorder.h"
#include "zavp_supportmarkercontainer.h"
#include "sy3d_render.h"
#include "sy3d_gfxoptions.h"
#include "sy3d_world.h"
#include "syco_groundeffect.h"
#include "syco_missioninfo.h"
#include "za3d_clouds.h"
#include "za3d_warfilter.h"
#include "zek.h"

namespace
{
// A hit's sound: the managed sound of that id at the point.
class locSoundService : public SYP_ISoundService
{
public:
  void Play(uint32_t aSoundId, const KC_Vector3f& aPosition) override
  {
    if (KS2_Engine::GetInstance() && aSoundId != 0)
      KS2_Utility::Play((int)aSoundId, aPosition);
  }
};

// A hit's decal: a ground decal of the 3D world's decal manager; an
// object's decals are those made with its id as the tag.
class locDecalService : public SYP_IDecalService
{
public:
  void CreateGroundDecal(uint32_t aDecalId, float aSize, const KC_Vector3f& aPosition, float aLifeTime) override
  {
    if (SY3D_DecalManager* locDecals = SY3D_DecalManager::GetInstance())
      locDecals->CreateGroundDecal(aPosition, aSize, aDecalId, -1, aLifeTime);
  }
  void RemoveOwnedDecals(uint32_t anObjectId) override
  {
    if (SY3D_DecalManager* locDecals = SY3D_DecalManager::GetInstance())
      locDecals->RemoveObjectDecals(anObjectId);
  }
};

// A radiation area's cloud: the clouds manager's nuclear light at the
// point, burning the clouds away over it; nothing without clouds.
class locCloudService : public SYP_ICloudService
{
public:
  void AddCloud(const KC_Vector3f& aPosition) override
  {
    if (ZA3D_CloudsManager* locClouds = ZA3D_CloudsManager::GetInstance())
      locClouds->AddNukeLight(aPosition.x, aPosition.y, aPosition.z);
  }
};

// A hit's war-filter area: the named preset placed at the point; nothing
// while the 3D layer has no war filter.
class locWarFilterService : public SYP_IWarFilterService
{
public:
  void AddArea(const char* aPreset, const KC_Vector3f& aPosition) override
  {
    if (ZA3D_WarFilter* locFilter = ZA3D_WarFilter::GetInstance())
      locFilter->AddArea(aPosition, aPreset);
  }
};

// A crater the map takes as a nuclear strike's: the "nuke" look there.
bool locAddWarFilterNuke(const SYCO_GroundEffect& aCrater)
{
  ZA3D_WarFilter* locFilter = ZA3D_WarFilter::GetInstance();
  return locFilter && locFilter->AddArea(aCrater.myPosition, "nuke");
}

// The end of a match's war looks: areas and impulses go, the presets stay.
void locRemoveAllWarFilterAreas()
{
  if (ZA3D_WarFilter* locFilter = ZA3D_WarFilter::GetInstance())
    locFilter->ClearEffects();
}

struct locState
{
  SYP_Player* myPlayer = nullptr;
  SYP_CachedSmokeContainer* mySmoke = nullptr;
  SYP_DropAnimationList* myDrops = nullptr;
  SYP_UnitStateDriver* myUnitStates = nullptr;
  ZAVP_SupportMarkerContainer* mySupportMarkers = nullptr;
  bool myServicesFlag = false;
  bool myWarFilterFlag = false;
  bool myWarFilterHooksFlag = false;
  bool myMarkerHookFlag = false;
  bool myResupplyHookFlag = false;
  bool myProjectileHookFlag = false;
  bool mySpawnedHookFlag = false;
};

locState& locGetState()
{
  static locState locTheState;
  return locTheState;
}

locSoundService& locGetSound()
{
  static locSoundService locService;
  return locService;
}

locDecalService& locGetDecals()
{
  static locDecalService locService;
  return locService;
}

locCloudService& locGetClouds()
{
  static locCloudService locService;
  return locService;
}

locWarFilterService& locGetWarFilter()
{
  static locWarFilterService locService;
  return locService;
}

const char* locValue(const Zek* aNode, const char* aMember)
{
  return aNode ? aNode->GetMemberValue(aMember, 0) : nullptr;
}

float locFloat(const Zek* aNode, const char* aMember)
{
  return aNode && aNode->GetMember(aMember, 0) ? aNode->GetMemberValueFloat(aMember, 0) : 0.0f;
}
} // namespace

bool SYP_PlayerEffects::Init(SYP_Player& aPlayer, const Zek* aPlayerData, const Zek* someEffectsData,
                             bool aReplayFlag)
{
  locState& s = locGetState();
  s.myPlayer = &aPlayer;

  // The projectiles hide enemy shots nobody of ours sees; a replay being
  // watched is one of this build's recordings.
  SYP_Projectile::ReadFogOfWarSetting();
  SYP_Projectile::ourPlaybackReplayVersion = aReplayFlag ? (int)SYP_DemoRecorder::HEADER_VERSION : -1;

  if (!SYP_HitServices::ourSound && !SYP_HitServices::ourDecals)
  {
    SYP_HitServices::ourSound = &locGetSound();
    SYP_HitServices::ourDecals = &locGetDecals();
    if (!SYP_HitServices::ourClouds)
      SYP_HitServices::ourClouds = &locGetClouds();
    s.myServicesFlag = true;
  }
  // A hit's radiation area (and its cloud) needs the 3D layer's war filter:
  // without one the service stays unset.
  if (!SYP_HitServices::ourWarFilter && ZA3D_WarFilter::GetInstance())
  {
    SYP_HitServices::ourWarFilter = &locGetWarFilter();
    s.myWarFilterFlag = true;
  }
  if (!SYP_Player::ourHooks.myAddWarFilterNuke && !SYP_Player::ourHooks.myRemoveAllWarFilterAreas)
  {
    SYP_Player::ourHooks.myAddWarFilterNuke = &locAddWarFilterNuke;
    SYP_Player::ourHooks.myRemoveAllWarFilterAreas = &locRemoveAllWarFilterAreas;
    s.myWarFilterHooksFlag = true;
  }

  const Zek* locEffects = aPlayerData ? aPlayerData->GetMember("myEffects", 0) : nullptr;
  const char* locSkinFile = locValue(locEffects, "myDrawerSkinFile");
  SYP_EffectContainer& locContainer = aPlayer.GetEffects();
  // A player made without a unit-type set or a hit-effect document (a
  // tool's, a test's) has no shots to ready: its container stays as
  // constructed, and no shot reaches it.
  if (aPlayer.GetUnitTypes() && someEffectsData &&
      !locContainer.Init(locSkinFile, nullptr, aPlayer.GetUnitTypes(), aPlayer.GetProps(), someEffectsData))
    return false;

  delete s.mySmoke;
  s.mySmoke = new SYP_CachedSmokeContainer(&locContainer);
  delete s.myDrops;
  s.myDrops = new SYP_DropAnimationList(&locContainer);
  const Zek* locGlobal = SYCO_Directory::Exists() ? SYCO_Directory::GetZavData() : nullptr;
  if (const Zek* locResupply = locGlobal ? locGlobal->GetMember("myResupplyInfo", 0) : nullptr)
    s.myDrops->Init(locValue(locResupply, "myDropAnimation"), locFloat(locResupply, "myDropDelay"),
                    locFloat(locResupply, "myDropAnimationFadeOutTime"));
  delete s.myUnitStates;
  s.myUnitStates = new SYP_UnitStateDriver(&aPlayer.GetUnits());
  delete s.mySupportMarkers;
  // Without the placement data the markers are left out (logged by them).
  s.mySupportMarkers = ZAVP_SupportMarkerContainer::Create(&locContainer);
  if (!SYP_Player::ourHooks.myAddSupportMarker)
  {
    SYP_Player::ourHooks.myAddSupportMarker = &SYP_PlayerEffects::AddSupportMarker;
    s.myMarkerHookFlag = true;
  }
  if (!SYP_Player::ourHooks.myCreateSupportProjectile && !SYP_Player::ourHooks.myDestroyProjectile)
  {
    SYP_Player::ourHooks.myCreateSupportProjectile = &SYP_PlayerEffects::CreateSupportProjectile;
    SYP_Player::ourHooks.myDestroyProjectile = &SYP_PlayerEffects::DestroyProjectile;
    s.myProjectileHookFlag = true;
  }
  if (!SYP_Player::ourHooks.myCreateSpawnedEffect)
  {
    SYP_Player::ourHooks.myCreateSpawnedEffect = &SYP_PlayerEffects::CreateSpawnedEffect;
    s.mySpawnedHookFlag = true;
  }
  if (!SYP_Player::ourHooks.myResupplyMarker)
  {
    SYP_Player::ourHooks.myResupplyMarker = &SYP_PlayerEffects::ResupplyMarker;
    s.myResupplyHookFlag = true;
  }
  // Drop-zone markers, incoming drops, the freeze and all
  // projectiles gone reach the container.
  SYP_EffectHooks::Install(locContainer);
  // The markers' drawing sees the HUD's view, and the tangible UI
  // previews through them.
  SYP_SupportMarkerView::Install(s.mySupportMarkers);
  return true;
}

void SYP_PlayerEffects::Update()
{
  locState& s = locGetState();
  // The fog of war may be switched during the match.
  SYP_Projectile::ReadFogOfWarSetting();
  if (s.mySmoke)
    s.mySmoke->Update();
  if (s.myUnitStates)
    s.myUnitStates->Update();
  if (s.mySupportMarkers)
    s.mySupportMarkers->Update();
}

void SYP_PlayerEffects::Draw(bool aDebugFlag)
{
  locState& s = locGetState();
  if (!s.myPlayer)
    return;
  if (aDebugFlag)
    s.myPlayer->GetEffects().Draw();
  // Without a drawer of the effects' own the markers go on the HUD's.
  KG_GuiDrawer* locDrawer = s.myPlayer->GetEffects().GetGuiDrawer();
  if (!locDrawer && ZAVP_Root::ourUIHandler)
    locDrawer = ZAVP_Root::ourUIHandler->GetDrawer();
  if (s.mySupportMarkers)
    s.mySupportMarkers->Draw(locDrawer);
}

void SYP_PlayerEffects::Release(SYP_Player& aPlayer)
{
  locState& s = locGetState();
  if (s.myPlayer != &aPlayer)
    return;
  if (s.myMarkerHookFlag && SYP_Player::ourHooks.myAddSupportMarker == &SYP_PlayerEffects::AddSupportMarker)
    SYP_Player::ourHooks.myAddSupportMarker = nullptr;
  if (s.myProjectileHookFlag && SYP_Player::ourHooks.myDestroyProjectile == &SYP_PlayerEffects::DestroyProjectile)
  {
    SYP_Player::ourHooks.myCreateSupportProjectile = nullptr;
    SYP_Player::ourHooks.myDestroyProjectile = nullptr;
  }
  if (s.mySpawnedHookFlag && SYP_Player::ourHooks.myCreateSpawnedEffect == &SYP_PlayerEffects::CreateSpawnedEffect)
    SYP_Player::ourHooks.myCreateSpawnedEffect = nullptr;
  if (s.myResupplyHookFlag && SYP_Player::ourHooks.myResupplyMarker == &SYP_PlayerEffects::ResupplyMarker)
    SYP_Player::ourHooks.myResupplyMarker = nullptr;
  // The view and the preview go with the markers.
  SYP_SupportMarkerView::Remove();
  // The markers and drops hold models of the container: they go first.
  delete s.mySupportMarkers;
  delete s.myDrops;
  delete s.myUnitStates;
  if (s.mySmoke)
    s.mySmoke->DeleteAll();
  delete s.mySmoke;
  aPlayer.GetEffects().Clear();
  // After the Clear, which ended the drops on their paths.
  SYP_EffectHooks::Remove();
  if (s.myServicesFlag)
  {
    if (SYP_HitServices::ourSound == &locGetSound())
      SYP_HitServices::ourSound = nullptr;
    if (SYP_HitServices::ourDecals == &locGetDecals())
      SYP_HitServices::ourDecals = nullptr;
    if (SYP_HitServices::ourClouds == &locGetClouds())
      SYP_HitServices::ourClouds = nullptr;
  }
  if (s.myWarFilterFlag && SYP_HitServices::ourWarFilter == &locGetWarFilter())
    SYP_HitServices::ourWarFilter = nullptr;
  if (s.myWarFilterHooksFlag && SYP_Player::ourHooks.myAddWarFilterNuke == &locAddWarFilterNuke)
  {
    SYP_Player::ourHooks.myAddWarFilterNuke = nullptr;
    SYP_Player::ourHooks.myRemoveAllWarFilterAreas = nullptr;
  }
  // The next match starts from its own presets and base look.
  if (s.myWarFilterFlag)
    if (ZA3D_WarFilter* locFilter = ZA3D_WarFilter::GetInstance())
      locFilter->Reset();
  s = locState();
}

bool SYP_Player::AddWarFilterArea(const KC_Vector3f& aPosition, const char* aPresetName)
{
  ZA3D_WarFilter* locFilter = ZA3D_WarFilter::GetInstance();
  return locFilter && aPresetName && locFilter->AddArea(aPosition, aPresetName);
}

void SYP_Player::SetWarFilterShake(float anIntensity, float aTime)
{
  if (ZA3D_WarFilter* locFilter = ZA3D_WarFilter::GetInstance())
    locFilter->Shake(anIntensity, aTime);
}

void SYP_Player::SetWarFilterMode(int aMode)
{
  if (ZA3D_WarFilter* locFilter = ZA3D_WarFilter::GetInstance())
    locFilter->SetEnabled(aMode != 0);
}

const char* SYP_PlayerEffects::GetWarFilterPresetsFile(const SYCO_MissionInfo* aMission)
{
  const char* locFile = aMission && aMission->GetMapRoot() ? aMission->GetWarFilterFile() : nullptr;
  return locFile && locFile[0] ? locFile : "effects/bloom/warfilter.ini";
}

void SYP_PlayerEffects::InitWarFilter(const char* aPresetsFile, const SYCO_MissionInfo* aMission)
{
  ZA3D_WarFilter* locFilter = ZA3D_WarFilter::GetInstance();
  if (!locFilter)
    return;
  locFilter->LoadPresets(aPresetsFile);
  // The map's look for the post effects this machine runs: the high-end one
  // where the full post effects are on.
  const SY3D_Render* locRender = SY3D_Render::GetInstance();
  const SY3D_GfxOptions* locOptions = locRender ? locRender->GetOptions() : nullptr;
  const bool locHighEnd = locOptions && locOptions->myPostFXFlag;
  const Zek* locData = nullptr;
  if (aMission && aMission->GetMapRoot())
    locData = locHighEnd ? aMission->GetHighendPostEffectData() : aMission->GetLowendPostEffectData();
  locFilter->SetData(locData);
  const SY3D_World* locWorld = SY3D_World::GetInstance();
  if (locWorld && locWorld->myTweakData)
    ZA3D_WarFilter::ReadBlurTweaks(locWorld->myTweakData);
}

SYP_CachedSmokeContainer* SYP_PlayerEffects::GetSmoke() { return locGetState().mySmoke; }
SYP_DropAnimationList* SYP_PlayerEffects::GetDrops() { return locGetState().myDrops; }
SYP_UnitStateDriver* SYP_PlayerEffects::GetUnitStateDriver() { return locGetState().myUnitStates; }
ZAVP_SupportMarkerContainer* SYP_PlayerEffects::GetSupportMarkers() { return locGetState().mySupportMarkers; }

void SYP_PlayerEffects::AddSupportMarker(const SYCO_SupportThing& aWeapon, int aTeam, const KC_Vector3f& aPosition,
                                         const KC_Vector3f& aDirection, float aTime, int anOwner)
{
  locState& s = locGetState();
  if (!s.mySupportMarkers || !s.myPlayer)
    return;
  int locOwner = anOwner;
  if (locOwner < 0)
  {
    const SYCO_PlayerInfo* locOwn = s.myPlayer->GetPlayerInfo();
    if (!locOwn || locOwn->GetTeam() != aTeam)
      return;
    locOwner = s.myPlayer->GetSlot();
  }
  float locDelay = aTime - KI_Time::ourCurrentTime;
  if (locDelay < 0.0f)
    locDelay = 0.0f;
  s.mySupportMarkers->AddNewMarker(&aWeapon, locOwner, aPosition, aDirection, locDelay, -1.0f);
}

void SYP_PlayerEffects::ResupplyMarker(int anOperation, int aSquadId, const KC_Vector3f& aPosition)
{
  SYP_DropAnimationList* locDrops = locGetState().myDrops;
  if (!locDrops)
    return;
  switch (anOperation)
  {
  case SYP_Player::RESUPPLY_SHOW:
    locDrops->Add(aSquadId, aPosition);
    break;
  case SYP_Player::RESUPPLY_FADE_OUT:
    locDrops->FadeOut(aSquadId);
    break;
  case SYP_Player::RESUPPLY_REMOVE:
    locDrops->Remove(aSquadId);
    break;
  default:
    KC_ERROR("SYP_PlayerEffects::ResupplyMarker(): unknown operation %d for squad %d", anOperation, aSquadId);
    break;
  }
}

void SYP_PlayerEffects::MakeUnitsCower(const KC_Vector3f& aPosition, float aRadius)
{
  if (SYP_UnitStateDriver* locDriver = locGetState().myUnitStates)
    locDriver->MakeUnitsCower(aPosition, aRadius);
}

bool SYP_PlayerEffects::CreateSupportProjectile(int aKind, uint32_t aProjectileId, const SYCO_SupportThing& aWeapon,
                                                const KC_Vector3f& aPosition, const KC_Vector3f& aVector,
                                                float aTrackFactor, const KC_Vector3f& aTarget, int aTargetUnit,
                                                int /*aLevel*/)
{
  SYP_Player* locPlayer = locGetState().myPlayer;
  if (!locPlayer)
    return false;
  SYP_EffectContainer& e = locPlayer->GetEffects();
  switch (aKind)
  {
  case 0:
    return e.CreateStraightSupportProjectile(aProjectileId, aWeapon, aPosition, aVector);
  case 1:
    return e.CreateBallisticSupportProjectile(aProjectileId, aWeapon, aPosition, aVector);
  case 2:
    return e.CreateHomingSupportProjectile(aProjectileId, aWeapon, aPosition, aVector, aTrackFactor, aTarget);
  case 3:
    if (aTargetUnit < 0 || aTargetUnit > 0xFFFF)
    {
      KC_ERROR("SYP_PlayerEffects::CreateSupportProjectile(): no unit %d to home in on; shot refused", aTargetUnit);
      return false;
    }
    return e.CreateHomingSupportProjectile(aProjectileId, aWeapon, aPosition, aVector, aTrackFactor,
                                           (uint16_t)aTargetUnit);
  default:
    KC_ERROR("SYP_PlayerEffects::CreateSupportProjectile(): unknown kind %d; shot refused", aKind);
    return false;
  }
}

void SYP_PlayerEffects::DestroyProjectile(uint32_t aProjectileId)
{
  if (SYP_Player* locPlayer = locGetState().myPlayer)
    locPlayer->GetEffects().RemoveProjectile(aProjectileId);
}

void SYP_PlayerEffects::CreateSpawnedEffect(const SYCO_SupportThing& aWeapon, const KC_Vector3f& aPosition,
                                            int /*aLevel*/, const KC_Vector3f& aDirection, float anAge)
{
  if (SYP_Player* locPlayer = locGetState().myPlayer)
    locPlayer->GetEffects().CreateSupportVisual(aWeapon, aPosition, aDirection, anAge);
}
