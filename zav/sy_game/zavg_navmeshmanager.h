// The match's changes to the shared navigation meshes: hulls added (a
// building's ruin, a laid bridge) and cut (a way opened) at run time. Each
// change is kept as a saved record in the order applied, every player that
// follows the meshes hears of it, and a cut also reaches every unit whose
// mover walks on that mesh, so that none keeps a way through the obstacle.
#pragma once

#include "kc_growingarray.h"
#include "syco_persistent.h"
#include "zavo_hull.h"

class ZAR_Game;

class ZAVG_NavMeshManager
{
public:
  // One applied hull: whether it was cut or added, its outline, and the
  // mesh it went into.
  class PathHull : public SYCO_Persistent<PathHull>
  {
  public:
    PathHull(bool aCuttingFlag, const ZAVO_Hull& aHull, int aPathType);
    bool IsCutting() const { return myIsCutting; }
    const ZAVO_Hull& GetHull() const { return myHull; }
    int GetPathType() const { return myPathType; }

    bool PersistDynamicMembers(SYCO_PersistenceDatabaseWriteLump& aLump) override;
    bool CreateDynamicMember(const SYCO_PersistentDynamicMember& aMember) override;

  private:
    bool myIsCutting;
    ZAVO_Hull myHull;
    int myPathType;
  };

  // The players and units are the match's (either may be missing).
  explicit ZAVG_NavMeshManager(ZAR_Game* aGame) : myGame(aGame) { myHulls.Init(8, 8, true); }
  ~ZAVG_NavMeshManager();
  ZAVG_NavMeshManager(const ZAVG_NavMeshManager&) = delete;
  ZAVG_NavMeshManager& operator=(const ZAVG_NavMeshManager&) = delete;

  // Records the hull and tells the players (neither while a save game
  // loads), then adds it to the mesh of aPathType: the mesh's answer.
  bool AddHull(const ZAVO_Hull& aHull, int aPathType);
  // The same for a cut; the units on that mesh hear of it before the
  // players do.
  bool CutHull(const ZAVO_Hull& aHull, int aPathType);

  int GetNumHulls() const { return myHulls.Count(); }
  const PathHull* GetHull(int anIndex) const { return myHulls[anIndex]; }

private:
  ZAR_Game* myGame;
  KC_GrowingArray<PathHull*> myHulls;
};
SYCO_DECLARE_PERSISTENT(ZAVG_NavMeshManager::PathHull)
