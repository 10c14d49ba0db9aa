/*
 * Runs a prop that changes its model with the faction that repairs or destroys it, and draws its
 * repair progress. Init builds one record per repair link, with a hidden model, a death effect and
 * GetY objects for the standing and the destroyed state. ChangeState then lets Repair switch to
 * the faction's record, swaps the GetY objects in the map and last sets the visual and damage
 * state. A flag beside each GetY object tells whether the bridge or the map holds it. The repair
 * bar works apart from this, on time stamps left by RepairTick.
 */
#include "zavp_bridge.h"

#include "syp_clientlayer.h"
#include "zavp_visualconfig.h"

#include "kc_assert.h"
#include "kc_debug.h"
#include "ki_time.h"
#include "kr_mainobject.h"
#include "sy3d_modelparamlist.h"
#include "sy3d_rep.h"
#include "sy3d_world.h"
#include "syco_map.h"
#include "zavo_getyobject.h"
#include "zavo_proptype.h"
#include "zavo_proptypeset.h"
#include "zavp_bridgerepairbar.h"
#include "zavp_deatheffect.h"
#include "zavp_propcontainer.h"
#include "zek.h"

#include <algorithm>

ZAVO_PropTypeSet* ZAVP_Bridge::ourPropTypes = nullptr;
uint32_t (*ZAVP_Bridge::ourFactionColour)(int) = nullptr;

namespace
{
  SY3D_Rep* locCreateVisual(const SY3D_ModelParamList& someParams, const KC_Vector3f& aPosition,
                            const KC_Matrix33& anOrientation)
  {
    if (ZAVP_PropServices::ourCreateVisual)
      return ZAVP_PropServices::ourCreateVisual(someParams, aPosition, anOrientation, nullptr);
    SY3D_World* locWorld = SY3D_World::GetInstance();
    return locWorld ? locWorld->CreateProp(someParams, aPosition, anOrientation, nullptr) : nullptr;
  }

  void locSetState(SY3D_Rep& aVisual, const char* aName)
  {
    if (ZAVP_PropServices::ourSetState)
      ZAVP_PropServices::ourSetState(aVisual, aName, -1.0f, true);
    else
      aVisual.SetState(aName, -1.0f, true);
  }

  // The map takes the object (held false) or gives it back (held true).
  void locRegister(ZAVO_GetYObject* anObject, bool& aHeldFlag)
  {
    if (SYCO_Map* locMap = SYCO_Map::GetInstance())
      locMap->AddGetYObject(anObject);
    // The flag changes even when there is no map, so later swaps stay paired.
    aHeldFlag = false;
  }

  void locUnregister(ZAVO_GetYObject* anObject, bool& aHeldFlag)
  {
    if (SYCO_Map* locMap = SYCO_Map::GetInstance())
      locMap->RemoveGetYObject(anObject);
    aHeldFlag = true;
  }

  void locShow(SY3D_Rep* aVisual, bool aShowFlag)
  {
    if (!aVisual || aVisual->IsShown() == aShowFlag)
      return;
    if (aShowFlag)
      aVisual->Show(false);
    else
      aVisual->Hide();
  }
}

// ---- Creation ------------------------------------------------------------------------------------

ZAVP_Bridge* ZAVP_Bridge::Create(ZAVO_PropType* aType, const Zek* aTypeRecord, const KC_Vector3f& aPosition,
                                 const KC_Matrix33& anOrientation, const KC_Vector3f& aColorTint, uint8_t aRepBits,
                                 int anId, const char* aName)
{
  ZAVP_Bridge* locBridge = new ZAVP_Bridge(aType, anId, aName, aPosition);
  // Init fails without a type or without repair links, as well as when the prop's own set-up
  // fails.
  if (!locBridge->Init(aTypeRecord, aPosition, anOrientation, aColorTint, aRepBits, nullptr))
  {
    delete locBridge;
    return nullptr;
  }
  return locBridge;
}

ZAVP_Prop* ZAVP_Bridge::CreateForContainer(ZAVO_PropType* aType, const Zek* aTypeRecord, const KC_Vector3f& aPosition,
                                           const KC_Matrix33& anOrientation, const KC_Vector3f& aColorTint,
                                           uint8_t aRepBits, int anId, const char* aName)
{
  return Create(aType, aTypeRecord, aPosition, anOrientation, aColorTint, aRepBits, anId, aName);
}

// The type set must be in place before a bridge is created: Init looks up each link's repair type
// in it, and without it the records get no model.
void ZAVP_Bridge::InstallFactory(ZAVO_PropTypeSet* someTypes)
{
  ourPropTypes = someTypes;
  ZAVP_PropContainer::ourCreateBridge = &ZAVP_Bridge::CreateForContainer;
}

void ZAVP_Bridge::UninstallFactory()
{
  ourPropTypes = nullptr;
  ZAVP_PropContainer::ourCreateBridge = nullptr;
}

ZAVP_Bridge::ZAVP_Bridge(ZAVO_PropType* aType, int anId, const char* aName, const KC_Vector3f& aPosition)
  : ZAVP_Prop(aType, anId, aName, aPosition), myRepairStartedFlag(false), myCurrentVisual(nullptr),
    myBridgeState(STATE_DESTROYED), myCurrentRepairProperty(nullptr), myCurrentFaction(-1), myRepairValue(0),
    myRepairTotal(0), myLastRepairTickTime(0.0f), myRepairStartTime(0.0f), myRepairingFlag(false)
{
}

ZAVP_Bridge::~ZAVP_Bridge()
{
  SYCO_Map* locMap = SYCO_Map::GetInstance();
  for (int i = 0; i < myRepairProperties.Count(); ++i)
  {
    RepairProperty& p = myRepairProperties[i];
    if (p.myRepairedGetYObject)
    {
      // Only an object the map holds is taken out of it, and that must come before the delete, or
      // the map would keep a pointer to freed memory.
      if (locMap && !p.myRepairedGetYOwnership)
        locMap->RemoveGetYObject(p.myRepairedGetYObject);
      delete p.myRepairedGetYObject;
    }
    if (p.myDestroyedGetYObject)
    {
      if (locMap && !p.myDestroyedGetYOwnership)
        locMap->RemoveGetYObject(p.myDestroyedGetYObject);
      delete p.myDestroyedGetYObject;
    }
    delete p.myVisual;
    delete p.myDeathEffect;
  }
  myRepairProperties.RemoveAll();
  myCurrentRepairProperty = nullptr;
  myCurrentVisual = nullptr;
}

bool ZAVP_Bridge::Init(const Zek* aTypeRecord, const KC_Vector3f& aPosition, const KC_Matrix33& anOrientation,
                       const KC_Vector3f& aColorTint, uint8_t aRepBits, const Zek* anInstance)
{
  if (!ZAVP_Prop::Init(aTypeRecord, aPosition, anOrientation, aColorTint, aRepBits, anInstance))
    return false;
  if (!myType || myType->GetRepairLinks().Count() == 0)
    return false;
  const KC_GrowingArray<ZAVO_PropType::RepairLink>& locLinks = myType->GetRepairLinks();
  // Repair keeps a pointer to one of these elements, so the array must not grow or be reordered
  // once Init is done.
  myRepairProperties.Reinit(locLinks.Count(), 3);
  for (int i = 0; i < locLinks.Count(); ++i)
  {
    RepairProperty p;
    ZAVO_PropType* locRepairType = ourPropTypes ? ourPropTypes->GetPropType(locLinks[i].myRepairProp) : nullptr;
    if (locRepairType)
    {
      p.myFaction = locLinks[i].myFaction;
      p.myRepairPropType = locRepairType;
      SY3D_ModelParamList locParams;
      if (locRepairType->GetNode())
        locParams.FillFromVisualModel(*locRepairType->GetNode());
      p.myVisual = locCreateVisual(locParams, aPosition, anOrientation);
      // Each known link overwrites both values: after links with health 300 and 500 both read 500.
      // ChangeState later sets the value, and Repair sets the total, to 300 if the first link's
      // faction is the one repairing.
      myRepairValue = myRepairTotal = locRepairType->GetHealth();
      if (p.myVisual)
      {
        p.myVisual->Hide();
        if (locRepairType->GetDeathEffects())
          p.myDeathEffect = ZAVP_DeathEffect::Create(locRepairType->GetDeathEffects(), 0, true);
        const KR_MainObject* locModel = p.myVisual->myMainObject;
        // The destroyed GetY object comes from the first entry of the death effect, the repaired
        // one from the repair type itself. Both take the model's matrix, so neither is made
        // without a model. Init hands neither to the map; ChangeState does that.
        if (locModel && p.myDeathEffect && p.myDeathEffect->GetNumInfos() > 0 &&
            !p.myDeathEffect->GetInfo(0).myGetYFile.IsEmpty())
          p.myDestroyedGetYObject =
            ZAVO_GetYObject::Create(p.myDeathEffect->GetInfo(0).myGetYFile.GetString(), locModel->myMatrix);
        const char* locGetY = locRepairType->GetGetYModel();
        if (locModel && locGetY && *locGetY)
          p.myRepairedGetYObject = ZAVO_GetYObject::Create(locGetY, locModel->myMatrix);
      }
    }
    myRepairProperties.Add(p);
  }
  myCurrentVisual = myVisual;
  return myRepairProperties.Count() > 0;
}

// ---- Orders --------------------------------------------------------------------------------------

void ZAVP_Bridge::Repair(int aFaction)
{
  KC_ASSERT(aFaction != -1);
  if (aFaction == myCurrentFaction)
  {
    myRepairStartedFlag = true;
    return;
  }
  // The outgoing faction's model is hidden and its GetY object taken back from the map.
  // myDamageState still holds the state from before this order, which tells which of the two
  // objects to withdraw.
  if (myCurrentFaction != -1)
  {
    locShow(myCurrentVisual, false);
    if (RepairProperty* p = myCurrentRepairProperty)
    {
      if (myDamageState == STATE_STANDING && p->myRepairedGetYObject)
      {
        KC_ASSERT(p->myRepairedGetYOwnership == false && "myCurrentRepairProperty->myRepairedGetYOwnership == false");
        if (!p->myRepairedGetYOwnership)
          locUnregister(p->myRepairedGetYObject, p->myRepairedGetYOwnership);
      }
      if (myDamageState == STATE_DESTROYED && p->myDestroyedGetYObject)
      {
        KC_ASSERT(p->myDestroyedGetYOwnership == false &&
                  "myCurrentRepairProperty->myDestroyedGetYOwnership == false");
        if (!p->myDestroyedGetYOwnership)
          locUnregister(p->myDestroyedGetYObject, p->myDestroyedGetYOwnership);
      }
    }
  }
  RepairProperty* locFound = nullptr;
  for (int i = 0; i < myRepairProperties.Count() && !locFound; ++i)
    if (myRepairProperties[i].myFaction == aFaction)
      locFound = &myRepairProperties[i];
  if (!locFound)
  {
    KC_ERROR("Tried to repair bridge with a unknown faction (%i)", aFaction);
    // An unknown faction falls back to the first link, and myCurrentFaction becomes that link's
    // faction, not the one asked for. The next order for the same unknown faction therefore
    // searches and logs again.
    locFound = myRepairProperties.Count() > 0 ? &myRepairProperties[0] : nullptr;
  }
  if (locFound)
  {
    myCurrentRepairProperty = locFound;
    myCurrentFaction = locFound->myFaction;
    // The bar measures the repair against the faction's own model's health,
    // not the last link's.
    if (locFound->myRepairPropType)
      myRepairTotal = locFound->myRepairPropType->GetHealth();
    if (locFound->myVisual)
    {
      locShow(myVisual, false);
      myCurrentVisual = locFound->myVisual;
      locShow(myCurrentVisual, true);
    }
  }
  myRepairStartedFlag = true;
}

void ZAVP_Bridge::SetVisualState(int aState)
{
  if (myCurrentVisual)
    locSetState(*myCurrentVisual, GetStateName(aState));
  myDamageState = aState;
}

void ZAVP_Bridge::ChangeState(int aState, int aRepairValue, int aFaction, bool anEffectFlag)
{
  // Taken before any return, so an order that repeats the current state still moves the repair
  // bar.
  myRepairValue = aRepairValue;
  if (aFaction == -1)
  {
    SetDamageState(aState, anEffectFlag);
    return;
  }
  // Keeps a repeated order from registering a GetY object twice or spawning a second death effect.
  if (aState == myBridgeState)
    return;
  myBridgeState = aState;
  if (aState == STATE_STANDING)
  {
    // Comes first, as it chooses the record whose GetY objects are swapped below, and it needs the
    // damage state that SetVisualState overwrites at the end.
    Repair(aFaction);
    if (RepairProperty* p = myCurrentRepairProperty)
    {
      if (p->myDestroyedGetYObject)
      {
        KC_ASSERT(p->myDestroyedGetYOwnership == false &&
                  "myCurrentRepairProperty->myDestroyedGetYOwnership == false");
        if (!p->myDestroyedGetYOwnership)
          locUnregister(p->myDestroyedGetYObject, p->myDestroyedGetYOwnership);
      }
      if (p->myRepairedGetYObject)
      {
        KC_ASSERT(p->myRepairedGetYOwnership && "myCurrentRepairProperty->myRepairedGetYOwnership == true");
        if (p->myRepairedGetYOwnership)
          locRegister(p->myRepairedGetYObject, p->myRepairedGetYOwnership);
      }
    }
  }
  else if (aState == STATE_DESTROYED)
  {
    Repair(aFaction);
    if (RepairProperty* p = myCurrentRepairProperty)
    {
      const ZAVP_DeathEffect* locEffect = p->myDeathEffect;
      // The standing shape leaves the map before the destroyed one enters, so this record does not
      // have both registered at once.
      if (p->myRepairedGetYObject)
      {
        KC_ASSERT(p->myRepairedGetYOwnership == false && "myCurrentRepairProperty->myRepairedGetYOwnership == false");
        if (!p->myRepairedGetYOwnership)
          locUnregister(p->myRepairedGetYObject, p->myRepairedGetYOwnership);
      }
      if (p->myDestroyedGetYObject)
      {
        KC_ASSERT(p->myDestroyedGetYOwnership && "myCurrentRepairProperty->myDestroyedGetYOwnership");
        if (p->myDestroyedGetYOwnership)
          locRegister(p->myDestroyedGetYObject, p->myDestroyedGetYOwnership);
      }
      if (anEffectFlag)
        SpawnDeathEffect(myCurrentVisual, locEffect);
    }
  }
  SetVisualState(aState);
}

// ---- Repair bar ----------------------------------------------------------------------------------

void ZAVP_Bridge::RepairTick()
{
  // IsRepairing compares this stamp with the clock for equality, so a tick can start the bar only
  // if the check follows it while the clock still has the same value.
  myLastRepairTickTime = KI_Time::ourCurrentTime;
}

void ZAVP_Bridge::StopRepairTicks()
{
  myLastRepairTickTime = 0.0f;
  myRepairStartTime = 0.0f;
}

bool ZAVP_Bridge::IsRepairing()
{
  // This also advances the bar's timing, so it is more than a query. Say the pause is 2 and the
  // delay 1: a tick checked at 10.0 starts the run but gives false, and a check at 11.0 without a
  // tick is false too. A tick at 11.5 sets myRepairingFlag and gives true, a check at 13.0 is
  // still true, and one at 13.6, past 11.5 + 2, ends the run.
  const float locNow = KI_Time::ourCurrentTime;
  if (locNow <= myLastRepairTickTime + REPAIR_TICK_PAUSE)
  {
    if (myRepairStartTime == 0.0f)
      myRepairStartTime = locNow;
    const bool locTickNow = myLastRepairTickTime == locNow;
    if (locNow >= myRepairStartTime + REPAIR_BAR_DELAY && (myRepairingFlag || locTickNow))
    {
      if (locTickNow)
        myRepairingFlag = true;
      return true;
    }
  }
  // While the delay is still running the start time is kept; it goes back to 0, meaning no run,
  // once the ticks have stopped for longer than the pause.
  if (locNow > myLastRepairTickTime + REPAIR_TICK_PAUSE)
    myRepairStartTime = 0.0f;
  myRepairingFlag = false;
  return false;
}

bool ZAVP_Bridge::DrawRepairBar()
{
  if (!IsRepairing())
    return false;
  // A total of 0 gives an empty bar instead of a division by zero. A value of 150 out of 600 gives
  // 0.25, and 700 out of 600 is cut to 1.
  float locFraction = myRepairTotal != 0 ? (float)myRepairValue / (float)myRepairTotal : 0.0f;
  locFraction = std::clamp(locFraction, 0.0f, 1.0f);
  // The bar takes the highlight shade of the bridge's team.
  const uint32_t locColour = ourFactionColour ? ourFactionColour(myCurrentFaction)
                                              : SYP_ClientLayer::GetVisualConfig().GetTeamColor(
                                                  GetTeam(), ZAVP_STYLE_HIGHLIGHT);
  return SYP_UnitWorldIcons::DrawSingleBar(myPosition, true, locFraction, locColour, nullptr);
}

// ---- The meshed object's part --------------------------------------------------------------------

KR_MainObject* ZAVP_Bridge::GetMainObject() const
{
  // Follows the model in use, so after Repair has switched models callers get the faction's one.
  return myCurrentVisual ? myCurrentVisual->myMainObject : ZAVP_Prop::GetMainObject();
}

bool ZAVP_Bridge::IntersectLine(const KC_Vector3f& aFrom, const KC_Vector3f& aTo, KC_Vector3f& anOutPoint,
                                KC_Vector3f& anOutNormal)
{
  // The qualified call goes straight to the meshed object's test and passes over any override in
  // ZAVP_Prop; the two tests below do the same.
  return ZAVP_GameObject_Meshed::IntersectLine(aFrom, aTo, anOutPoint, anOutNormal);
}

bool ZAVP_Bridge::IntersectLine(const KC_Vector3f& aFrom, const KC_Vector3f& aTo, KC_Vector3f& anOutPoint,
                                KC_Vector3f& anOutNormal, uint32_t& anOutMaterial, int aCategory, int aReserved)
{
  return ZAVP_GameObject_Meshed::IntersectLine(aFrom, aTo, anOutPoint, anOutNormal, anOutMaterial, aCategory,
                                               aReserved);
}

bool ZAVP_Bridge::TestLine(const KC_Vector3f& aFrom, const KC_Vector3f& aTo, int aCategory, int aReserved)
{
  return ZAVP_GameObject_Meshed::TestLine(aFrom, aTo, aCategory, aReserved);
}
