/*
 * Brings up the dummy renderer, a model file and the physics world, then hooks
 * SYP_VisualRep::ourFactory so that MakeVisualRep makes the units' visual representations. That
 * function is static and finds the kit through locKit, so one kit can live at a time. A unit of a
 * named type gets its own model and a physics representation of the hull cached under locHullName.
 * The constructor returns at the first failure with myReadyFlag false, and the destructor takes
 * down whatever was reached.
 */
#include "zavp_unitphysicskit.h"

#include "ki_time.h"
#include "kp_engineworld.h"
#include "kp_world.h"
#include "kr_mainobject.h"
#include "kr_render.h"
#include "kr_renderdummy.h"
#include "syco_unittype.h"
#include "syp_physics.h"
#include "syp_physrep.h"
#include "syp_unit.h"
#include "syp_visualrep.h"
#include "za3d_physicsdata.h"
#include "za3d_springmanager.h"

#include <cstdlib>

namespace
{
  const char* const locHullName = "units/testhull.zek";
  ZAVP_UnitPhysicsKit* locKit = nullptr;

  // A hull box of half sizes (1.5, 0.5, 3), the centre of gravity on the
  // unit layer.
  ZA3D_PhysicsData locHull()
  {
    ZA3D_PhysicsData d;
    ZA3D_PhysicsRigidBody b;
    b.myName = "quad";
    b.myFlags = ZA3D_PHYSBODY_DYNAMIC | ZA3D_PHYSBODY_OBJECT_IS_CG;
    b.myMass = 10.0f;
    b.myInteractionLayer = 2;
    b.myRestFriction = 0.5f;
    b.myWaterDepth = 1;
    ZA3D_PhysicsElement e;
    e.myType = 0;
    e.myFlags = ZA3D_PHYSELEM_PHYSICS;
    // Half sizes: the whole box measures 3 by 1 by 6.
    e.myExtents = KC_Vector3f(1.5f, 0.5f, 3.0f);
    b.myElements.Add(e);
    d.myRigidBodies.Add(b);
    return d;
  }
}

ZAVP_UnitPhysicsKit::ZAVP_UnitPhysicsKit(const std::set<std::string>& someTypeNames)
  : myTypeNames(someTypeNames)
  , myOldElapsed(KI_Time::ourElapsedTime)
  , myReadyFlag(false)
{
  KR_RenderSettings locSettings;
  if (!KR_RenderDummy::Create(locSettings))
    return;
  myModelPath = myDir.File("rigid2.krb");
  const char* locSource = getenv("ZAV_TEST_SOURCE_DIR");
  const std::string locWriter = std::string(locSource ? locSource : "tests") + "/framework/krender/model/krb_writer.py";
  // Starts as a failure, so a command that never reports a status is not taken for a success.
  int locStatus = -1;
  ZavRunCommand("python3 '" + locWriter + "' '" + myModelPath + "' rigid2", &locStatus);
  if (locStatus != 0)
    return;
  KI_Time::ourElapsedTime = 0.05f;
  SYP_Physics::RegisterConsoleCommands();
  SYP_Physics::ourThreadedThisFrame = 0;
  KP_EngineWorld::Install();
  myPhysics.reset(new SYP_Physics());
  if (!myPhysics->Init(nullptr) || !ZA3D_SpringManager::GetInstance())
    return;
  SYP_PhysRep::AddCacheEntry(locHullName, locHull());
  locKit = this;
  SYP_VisualRep::ourFactory = &ZAVP_UnitPhysicsKit::MakeVisualRep;
  myReadyFlag = true;
}

ZAVP_UnitPhysicsKit::~ZAVP_UnitPhysicsKit()
{
  // The factory goes first, so no representation can be asked of a kit that is being taken down.
  SYP_VisualRep::ourFactory = nullptr;
  locKit = nullptr;
  myPhysics.reset();
  myModels.clear();
  KP_World::SetBackEnd(nullptr);
  if (ZA3D_SpringManager::GetInstance())
    ZA3D_SpringManager::Destroy();
  SYP_Physics::ourThreadedThisFrame = SYP_Physics::ourThreadedUpdate;
  KR_Render::Destroy();
  KI_Time::ourElapsedTime = myOldElapsed;
}

SYP_VisualRep* ZAVP_UnitPhysicsKit::MakeVisualRep(SYP_Unit* aUnit, const void*)
{
  SYP_VisualRep* locRep = new SYP_VisualRep(aUnit, nullptr);
  const SYCO_UnitType* locType = aUnit ? aUnit->GetUnitType() : nullptr;
  bool locNamedFlag = false;
  // Without a kit the loop runs over an empty set, so a true locNamedFlag also proves that locKit
  // can be followed below.
  for (const std::string& locName : locKit ? locKit->myTypeNames : std::set<std::string>())
    locNamedFlag = locNamedFlag || (locType && locType->IsNamed(locName.c_str()));
  if (!locNamedFlag)
    return locRep;
  locKit->myModels.emplace_back(KR_MainObject::Create(locKit->myModelPath.c_str()));
  if (!locKit->myModels.back())
    return locRep;
  ++KR_Render::ourFrameCount;
  locKit->myModels.back()->Update(0);
  // The representation is given a plain pointer; the model stays owned by myModels until the kit
  // ends, which is why the units must go first.
  locRep->SetPhysRep(SYP_PhysRep::CreateUnit(locHullName, locKit->myModels.back().get()));
  return locRep;
}
