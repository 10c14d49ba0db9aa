// Physics for the client units of the tests: the engine world, the spring
// manager and a model with a rigid hull ("rigid2" of the model tests). While
// the kit lives, units of the named types get a visual representation with a
// physics representation of that hull, so their spring movers can be made.
// Make the kit before the units and delete the units before the kit.
#pragma once

#include "zav_testutil.h"

#include <memory>
#include <set>
#include <string>
#include <vector>

class KR_MainObject;
class SYP_Physics;
class SYP_Unit;
class SYP_VisualRep;

class ZAVP_UnitPhysicsKit
{
public:
  explicit ZAVP_UnitPhysicsKit(const std::set<std::string>& someTypeNames);
  ~ZAVP_UnitPhysicsKit();
  bool IsReady() const { return myReadyFlag; }

private:
  static SYP_VisualRep* MakeVisualRep(SYP_Unit* aUnit, const void* aDefinition);

  ZavTempDir myDir;
  std::string myModelPath;
  std::set<std::string> myTypeNames;
  std::unique_ptr<SYP_Physics> myPhysics;
  std::vector<std::unique_ptr<KR_MainObject>> myModels;
  float myOldElapsed;
  bool myReadyFlag;
};
