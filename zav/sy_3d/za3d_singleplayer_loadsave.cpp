/*
 * Writes changed trees and craters into a save game as dynamic members and applies them again on
 * loading. PersistDynamicMembers walks the forests and the map's nukes and stores one member for
 * each entry worth keeping; CreateDynamicMember takes such a member, tells the two kinds apart by
 * type name and passes the values to the tree manager, the map and the war filter. The two methods
 * share the type names, the parameter names and the packing of the tree id, so a change to one
 * needs the same change in the other.
 */
#include "za3d_singleplayer_loadsave.h"

#include "kc_debug.h"
#include "map.h"
#include "sy3d_world.h"
#include "syco_groundeffect.h"
#include "syco_persistencestream.h"
#include "syco_persistentmember.h"
#include "za3d_speedtreeforest.h"
#include "za3d_speedtreewrapper.h"
#include "za3d_warfilter.h"

#include <cmath>
#include <cstring>

SYCO_DEFINE_PERSISTENT(ZA3D_SinglePlayerLoadAndSaver)
template <>
SYCO_PersistentInstanceManager<ZA3D_SpeedTreeLoadAndSaveState>
  SYCO_PersistentInstanceManager<ZA3D_SpeedTreeLoadAndSaveState>::ourInstance("TreeLS");
template <>
SYCO_PersistentInstanceManager<ZA3D_GroundDarkeningSaveState>
  SYCO_PersistentInstanceManager<ZA3D_GroundDarkeningSaveState>::ourInstance("ZA3D_GroundDarkeningSaveState");

namespace
{
  // Written as the type name when saving and compared when loading. The instance managers above
  // carry the same texts.
  const char* const TREE_MEMBER = "TreeLS";
  const char* const CRATER_MEMBER = "ZA3D_GroundDarkeningSaveState";
  // Trees whose state word is at most this are as the map made them.
  constexpr uint32_t UNCHANGED_TREE_STATE = 0xFFFFFFu;

  // The tree's 16-bit state value: its heading in whole degrees, what the
  // tree manager restores a fall with. The tree model keeps no fractions.
  uint32_t locStateValue(const ZA3D_SpeedTreeObject& aTree)
  {
    // The factor turns radians into degrees. A heading of 1.5708 gives 90; -90 is kept in two's
    // complement as 0xFFA6.
    const int locDegrees = int(std::lround(aTree.myHeading * 57.29578f));
    return uint32_t(int16_t(locDegrees)) & 0xFFFFu;
  }
}

ZA3D_SinglePlayerLoadAndSaver::ZA3D_SinglePlayerLoadAndSaver() : SYCO_Persistent<ZA3D_SinglePlayerLoadAndSaver>(0)
{
  LoadMembers();
}

bool ZA3D_SinglePlayerLoadAndSaver::PersistDynamicMembers(SYCO_PersistenceDatabaseWriteLump& aLump)
{
  if (const ZA3D_SpeedTree* locTrees = ZA3D_SpeedTree::GetInstance())
    for (int f = 0; f < locTrees->myForests.Count(); ++f)
    {
      const ZA3D_SpeedTreeForest* locForest = locTrees->myForests[f];
      for (int t = 0; locForest && t < locForest->myTrees.Count(); ++t)
      {
        const ZA3D_SpeedTreeObject* locTree = locForest->myTrees[t];
        // Going above 0xFFFFFF takes at least one bit in the top byte of the state word; trees
        // without one are not written.
        if (!locTree || locTree->myFlags <= UNCHANGED_TREE_STATE)
          continue;
        // The forest index sits in the low half and the tree index in the high half: tree 5 of
        // forest 1 gives 0x00050001. The key is one higher, so tree 0 of forest 0 gets key 1 and
        // not 0.
        const uint32_t locId = (uint32_t(f) & 0xFFFFu) | (uint32_t(t) << 16);
        SYCO_PersistentDynamicMember* m = aLump.PersistDynamicMember(TREE_MEMBER, locId + 1);
        if (!m)
          return false;
        m->AddParameter("id", int(locId));
        m->AddParameter("fl", int(locTree->myFlags));
        // The heading travels in the upper 16 bits, 90 as 0x005A0000, and the loader shifts it
        // down again.
        m->AddParameter("p1", int(locStateValue(*locTree) << 16));
      }
    }
  if (const Map* locMap = Map::ourInstance)
    for (int i = 0; i < locMap->myNukes.Count(); ++i)
    {
      const MapNuke* n = locMap->myNukes[i];
      if (!n)
        continue;
      SYCO_PersistentDynamicMember* m = aLump.PersistDynamicMember(CRATER_MEMBER, uint32_t(i) + 1);
      // Giving up on the first refused member ends the whole save step, with the members before it
      // already added.
      if (!m)
        return false;
      m->AddParameter("pos_x", n->myX);
      m->AddParameter("pos_y", n->myY);
      m->AddParameter("pos_z", n->myZ);
      m->AddParameter("inner_rad", n->myRadius);
      m->AddParameter("outer_rad", n->myOuterRadius);
      m->AddParameter("hit_effect_index", n->myHitEffectIndex);
      m->AddParameter("crater_brush", n->myBrushIndex);
    }
  return true;
}

// Tests that all parameters of a member are there before using one, so an incomplete member
// changes nothing. True means that the member was understood, even if there is no tree manager or
// map to receive it.
bool ZA3D_SinglePlayerLoadAndSaver::CreateDynamicMember(const SYCO_PersistentDynamicMember& aMember)
{
  if (aMember.myTypeName == TREE_MEMBER)
  {
    for (const char* locName : {"id", "fl", "p1"})
      if (!aMember.HasParameter(locName))
      {
        KC_ERROR("A saved tree state (key %u) has no \"%s\"; the tree stays as the map made it", aMember.myKey, locName);
        return false;
      }
    const uint32_t locId = uint32_t(aMember.GetParameterValueInt("id"));
    const uint32_t locFlags = uint32_t(aMember.GetParameterValueInt("fl"));
    const uint32_t locP1 = uint32_t(aMember.GetParameterValueInt("p1"));
    // Undoes the packing of the id. The unsigned shift keeps tree indices of 0x8000 and above from
    // turning negative.
    const int locForest = int(locId & 0xFFFFu), locTree = int(locId >> 16);
    if (locForest > MAX_FOREST_INDEX)
    {
      KC_ERROR("A saved tree state names forest %d (at most %d are kept); the tree is left out", locForest,
               MAX_FOREST_INDEX);
      return false;
    }
    // The state value arrives as an unsigned 16-bit number, so a heading of -90 is passed on as
    // 65446.
    if (ZA3D_SpeedTree* locTrees = ZA3D_SpeedTree::GetInstance())
      locTrees->ApplyTreeState(locForest, locTree, int(locP1 >> 16), locFlags);
    return true;
  }
  if (aMember.myTypeName == CRATER_MEMBER)
  {
    for (const char* locName : {"pos_x", "pos_y", "pos_z", "inner_rad", "outer_rad", "hit_effect_index", "crater_brush"})
      if (!aMember.HasParameter(locName))
      {
        KC_ERROR("A saved crater (key %u) has no \"%s\"; it is left out", aMember.myKey, locName);
        return false;
      }
    SYCO_GroundEffect locCrater;
    locCrater.myPosition = KC_Vector3f(aMember.GetParameterValueFloat("pos_x"), aMember.GetParameterValueFloat("pos_y"),
                                       aMember.GetParameterValueFloat("pos_z"));
    locCrater.myHitEffectIndex = aMember.GetParameterValueInt("hit_effect_index");
    locCrater.myBrushIndex = aMember.GetParameterValueInt("crater_brush");
    locCrater.myRadius = aMember.GetParameterValueFloat("inner_rad");
    locCrater.myOuterRadius = aMember.GetParameterValueFloat("outer_rad");
    SY3D_World* locWorld = SY3D_World::GetInstance();
    // The crater needs both the world and the map; without either it is dropped, and the member
    // still counts as handled.
    if (locWorld && Map::ourInstance)
      Map::ourInstance->AddNuke(locCrater);
    // The filter area is separate from the map's list: it needs the world to count the effect as a
    // crater, but does not depend on the map.
    if (locWorld)
      if (ZA3D_WarFilter* locFilter = ZA3D_WarFilter::GetInstance())
        if (locWorld->IsCraterEffect(locCrater))
          locFilter->AddArea(locCrater.myPosition, "nuke");
    return true;
  }
  return false;
}
