// What a single-player save game keeps of the 3D scenery: the trees the
// battle changed and the craters burnt into the ground, written as dynamic
// members of one persistent object that the 3D world makes, and turned back
// into scenery when a save game loads.
#pragma once

#include "syco_persistent.h"

class SYCO_PersistenceDatabaseWriteLump;
class SYCO_PersistentDynamicMember;

class ZA3D_SinglePlayerLoadAndSaver : public SYCO_Persistent<ZA3D_SinglePlayerLoadAndSaver>
{
public:
  // A fresh key; restores the members while a save game loads.
  ZA3D_SinglePlayerLoadAndSaver();
  ~ZA3D_SinglePlayerLoadAndSaver() override = default;

  // "TreeLS" per changed tree (key id + 1) and
  // "ZA3D_GroundDarkeningSaveState" per crater (key index + 1); false on a
  // duplicate tree.
  bool PersistDynamicMembers(SYCO_PersistenceDatabaseWriteLump& aLump) override;
  // False for a member of another name or a tree of a forest above 2.
  bool CreateDynamicMember(const SYCO_PersistentDynamicMember& aMember) override;

  // The forests a save game may name.
  static constexpr int MAX_FOREST_INDEX = 2;
};

// The type databases of the two kinds of dynamic member.
class ZA3D_SpeedTreeLoadAndSaveState
{
};
class ZA3D_GroundDarkeningSaveState
{
};

SYCO_DECLARE_PERSISTENT(ZA3D_SinglePlayerLoadAndSaver)
SYCO_DECLARE_PERSISTENT(ZA3D_SpeedTreeLoadAndSaveState)
SYCO_DECLARE_PERSISTENT(ZA3D_GroundDarkeningSaveState)
