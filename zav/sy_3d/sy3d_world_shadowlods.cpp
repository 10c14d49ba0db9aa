// The shadow distances of every shadow-casting rep: the settings from the
// console, or once per map from the mission's LOD data or the world's tweak
// data, then each template's distances under the current sun.
#include "sy3d_world.h"

#include "kr_light.h"
#include "kr_mainobject.h"
#include "syco_map.h"
#include "syco_missioninfo.h"
#include "sy3d_rep.h"
#include "sy3d_worldcell.h"
#include "sy3d_worldvariables.h"
#include "za3d_shadow.h"
#include "za3d_stencilshadow.h"
#include "zek.h"

#include <cstring>
#include <memory>

namespace
{
  using V = SY3D_WorldVariables;

  // The settings and the console variables that stand in for them.
  void locDefaults()
  {
    // A freshly constructed settings object supplies the defaults, so their values are kept in one
    // place, its constructor. The same twelve fields are listed here, in locFromConsole, in
    // locToConsole and in locRead; a new setting has to be added to all four or it is lost on one
    // leg of the round trip.
    const ZA3D_ShadowLodSettings d;
    V::ourShadowsSmallObjectSoftPercent = d.mySmallObjectSoftPercent;
    V::ourShadowsSmallObjectLod1Percent = d.mySmallObjectLod1Percent;
    V::ourShadowsLargeObjectSoftPercent = d.myLargeObjectSoftPercent;
    V::ourShadowsLargeObjectLod1Percent = d.myLargeObjectLod1Percent;
    V::ourShadowsSmallRemoveDistanceScale = d.mySmallRemoveDistanceScale;
    V::ourShadowsLargeRemoveDistanceScale = d.myLargeRemoveDistanceScale;
    V::ourShadowsLargeObjectThreshold = d.myLargeObjectThreshold;
    V::ourShadowsUseShadowOffset = d.myUseShadowOffset;
    V::ourShadowsUseDistanceFromShadowEdge = d.myUseDistanceFromShadowEdge;
    V::ourShadowsSmallForceCapRendering = d.mySmallForceCapRendering;
    V::ourShadowsUseVolume = d.myShadowUseVolume;
    V::ourShadowsUseHeight = d.myShadowUseHeight;
  }

  // Starts from a default object and then overwrites its twelve fields with the console's values,
  // giving RefreshShadowLods a copy it can change without touching the console until the end.
  ZA3D_ShadowLodSettings locFromConsole()
  {
    ZA3D_ShadowLodSettings s;
    s.mySmallObjectSoftPercent = V::ourShadowsSmallObjectSoftPercent;
    s.mySmallObjectLod1Percent = V::ourShadowsSmallObjectLod1Percent;
    s.myLargeObjectSoftPercent = V::ourShadowsLargeObjectSoftPercent;
    s.myLargeObjectLod1Percent = V::ourShadowsLargeObjectLod1Percent;
    s.mySmallRemoveDistanceScale = V::ourShadowsSmallRemoveDistanceScale;
    s.myLargeRemoveDistanceScale = V::ourShadowsLargeRemoveDistanceScale;
    s.myLargeObjectThreshold = V::ourShadowsLargeObjectThreshold;
    s.myUseShadowOffset = V::ourShadowsUseShadowOffset;
    s.myUseDistanceFromShadowEdge = V::ourShadowsUseDistanceFromShadowEdge;
    s.mySmallForceCapRendering = V::ourShadowsSmallForceCapRendering;
    s.myShadowUseVolume = V::ourShadowsUseVolume;
    s.myShadowUseHeight = V::ourShadowsUseHeight;
    return s;
  }

  // The reverse of locFromConsole. Writing the settings back lets the next refresh, which is no
  // longer pending, start from the values that were in force.
  void locToConsole(const ZA3D_ShadowLodSettings& s)
  {
    V::ourShadowsSmallObjectSoftPercent = s.mySmallObjectSoftPercent;
    V::ourShadowsSmallObjectLod1Percent = s.mySmallObjectLod1Percent;
    V::ourShadowsLargeObjectSoftPercent = s.myLargeObjectSoftPercent;
    V::ourShadowsLargeObjectLod1Percent = s.myLargeObjectLod1Percent;
    V::ourShadowsSmallRemoveDistanceScale = s.mySmallRemoveDistanceScale;
    V::ourShadowsLargeRemoveDistanceScale = s.myLargeRemoveDistanceScale;
    V::ourShadowsLargeObjectThreshold = s.myLargeObjectThreshold;
    V::ourShadowsUseShadowOffset = s.myUseShadowOffset;
    V::ourShadowsUseDistanceFromShadowEdge = s.myUseDistanceFromShadowEdge;
    V::ourShadowsSmallForceCapRendering = s.mySmallForceCapRendering;
    V::ourShadowsUseVolume = s.myShadowUseVolume;
    V::ourShadowsUseHeight = s.myShadowUseHeight;
  }

  // A null node, a missing member or any value other than 1 means no override, so callers can pass
  // the result of a failed lookup straight in. A value of 2 does not count, unlike in locBool
  // below, where any non-zero number is true.
  bool locOverrides(const Zek* aNode)
  {
    return aNode && aNode->GetMember("myOverrideShadowLodSettings", 0) &&
           aNode->GetMemberValueInt("myOverrideShadowLodSettings", 0) == 1;
  }

  // All twelve members; one the node leaves out keeps its value.
  void locRead(const Zek& aNode, ZA3D_ShadowLodSettings& s)
  {
    // The presence test comes first so that a missing member is not mistaken for a value. A node
    // that gives only myLargeObjectThreshold changes that one field and leaves the other eleven as
    // they were passed in.
    auto locFloat = [&](const char* aName, float& aValue) {
      if (aNode.GetMember(aName, 0))
        aValue = aNode.GetMemberValueFloat(aName, 0);
    };
    auto locBool = [&](const char* aName, bool& aValue) {
      if (aNode.GetMember(aName, 0))
        aValue = aNode.GetMemberValueInt(aName, 0) != 0;
    };
    locFloat("mySmallObjectSoftPercent", s.mySmallObjectSoftPercent);
    locFloat("mySmallObjectLod1Percent", s.mySmallObjectLod1Percent);
    locFloat("myLargeObjectSoftPercent", s.myLargeObjectSoftPercent);
    locFloat("myLargeObjectLod1Percent", s.myLargeObjectLod1Percent);
    locFloat("mySmallRemoveDistanceScale", s.mySmallRemoveDistanceScale);
    locFloat("myLargeRemoveDistanceScale", s.myLargeRemoveDistanceScale);
    locFloat("myLargeObjectThreshold", s.myLargeObjectThreshold);
    locBool("myUseShadowOffset", s.myUseShadowOffset);
    locBool("myUseDistanceFromShadowEdge", s.myUseDistanceFromShadowEdge);
    locBool("mySmallForceCapRendering", s.mySmallForceCapRendering);
    locBool("myShadowUseVolume", s.myShadowUseVolume);
    locBool("myShadowUseHeight", s.myShadowUseHeight);
  }

  // The rep's stencil shadow when its template is ready and takes distances.
  ZA3D_ShadowStencilTemplate* locDistanceTemplate(const SY3D_Rep* aRep)
  {
    // Null reps are accepted here, so the lists built in RefreshShadowLods need no filtering.
    if (!aRep || !aRep->myShadow || !aRep->myMainObject)
      return nullptr;
    const ZA3D_ShadowInstance* i = static_cast<const ZA3D_ShadowInstance*>(aRep->myShadow);
    // The type has to be checked before the cast below, which does no check of its own and would
    // treat another kind of template as a stencil one.
    if (!i->myTemplate || i->myTemplate->myType != ZA3D_ShadowTemplate::TYPE_STENCIL)
      return nullptr;
    ZA3D_ShadowStencilTemplate* t = static_cast<ZA3D_ShadowStencilTemplate*>(i->myTemplate);
    // A template that opts out of automatic distances is reported as null, so the caller leaves
    // its distances alone.
    return t->myNoAutomaticDistances ? nullptr : t;
  }
}

// Without a sun light the result is a light at the origin that shines straight down and is not a
// point light, so callers get a usable direction either way.
ZA3D_ShadowLight SY3D_World::GetShadowLight() const
{
  ZA3D_ShadowLight locLight{KC_Vector3f(0.0f, 0.0f, 0.0f), KC_Vector3f(0.0f, -1.0f, 0.0f), 0};
  if (mySunLight)
  {
    locLight.myPosition = mySunLight->myPosition;
    locLight.myDirection = mySunLight->myDirection;
    locLight.myPointLightFlag = mySunLight->myType == KR_LIGHTTYPE_POINT ? 1 : 0;
  }
  return locLight;
}

// The height of the object's position above the ground below it: at y 12 over ground at 10 it is
// 2, and it is negative for an object under the ground. Without a map or an object the answer is
// 0, which reads as standing on the ground.
float SY3D_World::GetShadowGroundClearance(const SY3D_Rep* aRep) const
{
  const SYCO_Map* locMap = GetGameMap();
  if (!locMap || !aRep || !aRep->myMainObject)
    return 0.0f;
  const KC_Vector3f p = aRep->myMainObject->GetPosition();
  return p.y - locMap->GetY(p.x, p.z, false, false);
}

// Runs in a fixed order: defaults if pending, console values, casters, overrides, back to the
// console, then distances. When nothing is pending, the values in the console are used as they
// stand, so a change made there takes effect at the next call; setting the pending flag throws
// such changes away.
void SY3D_World::RefreshShadowLods()
{
  // Pending settings start from their defaults; the working copy follows.
  if (myShadowLodsPending)
    locDefaults();
  // Must follow locDefaults: in a pending run the copy then holds the defaults, and these fill
  // every member that the override data leaves out.
  ZA3D_ShadowLodSettings locSettings = locFromConsole();

  // The casters, and the addon sub-reps of cells and large props.
  KC_GrowingArray<SY3D_Rep*> locCasters(1024, 256);
  // Addons are gathered apart from the casters because they may sit high on their parent, so their
  // distances need a check against the ground.
  KC_GrowingArray<SY3D_Rep*> locAddons(128, 128);
  auto locAddAddons = [&](const SY3D_Rep* aRep) {
    if (aRep && aRep->myAddonList)
      for (int a = 0; a < aRep->myAddonList->myEntries.Count(); ++a)
        if (aRep->myAddonList->myEntries[a] && aRep->myAddonList->myEntries[a]->myRep)
          locAddons.Add(aRep->myAddonList->myEntries[a]->myRep);
  };
  // Units, projectiles and script models are added without their addons; only cell reps and large
  // props go through locAddAddons.
  for (int i = 0; i < myUnits.Count(); ++i)
    locCasters.Add(myUnits[i]);
  for (unsigned z = 0; myCells && z < myCellsZ; ++z)
    for (unsigned x = 0; x < myCellsX; ++x)
    {
      // Cells are stored row by row: with 4 cells in x, the cell at x 3, z 2 has index 2 * 4 + 3 =
      // 11.
      const SY3D_WorldCell& c = myCells[z * myCellsX + x];
      for (int i = 0; i < c.myReps.Count(); ++i)
      {
        locCasters.Add(c.myReps[i]);
        locAddAddons(c.myReps[i]);
      }
    }
  for (int i = 0; i < myLargeProps.Count(); ++i)
  {
    locCasters.Add(myLargeProps[i]);
    locAddAddons(myLargeProps[i]);
  }
  for (int i = 0; i < myProjectiles.Count(); ++i)
    locCasters.Add(myProjectiles[i]);
  for (int i = 0; i < myScriptModels.Count(); ++i)
    locCasters.Add(myScriptModels[i]);

  // Only while pending: the mission's data, or else the tweak data.
  const char* locFile = myMission ? myMission->GetLodsDataFile() : nullptr;
  std::unique_ptr<Zek> locMission;
  // Null, an empty name and the marker "<empty>" all mean that the mission brings no data of its
  // own, and then its node stays null.
  if (locFile && locFile[0] && strcmp(locFile, "<empty>") != 0)
    locMission.reset(Zek::Create(locFile, false));
  const Zek* locMissionNode = locMission ? locMission->GetMember("myLodsData.myShadowData", 0) : nullptr;
  const Zek* locTweakNode = myTweakData ? myTweakData->GetMember("TweakParameters.myGlobalShadowData", 0) : nullptr;
  if (myShadowLodsPending)
  {
    // The mission's override wins outright. The tweak data is looked at only if the mission has
    // none, and the two are not merged: a member the mission leaves out keeps its default, not the
    // tweak value.
    if (locOverrides(locMissionNode))
      locRead(*locMissionNode, locSettings);
    else if (locOverrides(locTweakNode))
      locRead(*locTweakNode, locSettings);
  }
  // The mission node was found inside this tree, so the tree may go only after locRead is done
  // with it.
  locMission.reset();

  // The settings as read become the console's.
  locToConsole(locSettings);
  // Cleared once the settings are stored, so later calls keep them and do not go back to the
  // defaults.
  myShadowLodsPending = false;

  // The sun, kept above its elevation limit.
  KC_Vector3f locSun = GetShadowLight().myDirection;
  // The limit below compares y with a fixed number, which makes sense only for a vector of unit
  // length. The adjusted direction then serves both the distances and the manager's ground
  // direction at the end.
  locSun.NormalizeSafe();
  // The direction points down, so a y above -0.6 means a low sun and long shadows. A level sun (1,
  // 0, 0) becomes (1, -0.6, 0) and, at unit length again, about (0.86, -0.51, 0).
  if (ZA3D_ShadowManager::ourLightElevationLimit && locSun.y > -0.6f)
  {
    locSun.y = -0.6f;
    locSun.Normalize();
  }

  // Every caster on the ground, every addon by its height above it.
  for (int i = 0; i < locCasters.Count(); ++i)
    if (ZA3D_ShadowStencilTemplate* t = locDistanceTemplate(locCasters[i]))
      t->ComputeDistances(locCasters[i]->myMainObject, locSun, locSettings, true);
  for (int i = 0; i < locAddons.Count(); ++i)
    if (ZA3D_ShadowStencilTemplate* t = locDistanceTemplate(locAddons[i]))
    {
      // An addon less than 3 units above the ground counts as resting on it: 2.5 does, 3.0 does
      // not, and one below the ground does. Without a map each addon counts as resting, like the
      // casters above.
      const bool locResting = !GetGameMap() || GetShadowGroundClearance(locAddons[i]) < 3.0f;
      t->ComputeDistances(locAddons[i]->myMainObject, locSun, locSettings, locResting);
    }

  // The manager offsets its distance tests by the sun's ground direction.
  if (ZA3D_ShadowManager* locShadows = ZA3D_ShadowManager::GetInstance())
    locShadows->SetHorizontalLightDirection(KC_Vector3f(locSun.x, 0.0f, locSun.z));
}
