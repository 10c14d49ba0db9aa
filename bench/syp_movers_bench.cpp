// The client units' frame step with their movers and weapons: 512 units of
// the client unit kit made from type data (riflemen walking with an infantry
// mover and a rifle, helicopters with a copter mover and a rifle), a new
// unit frame for every unit each step and a shot from every eighth unit, then
// the unit container's update, which runs every unit's parasites. The goal
// for this step of 512 units is under 2 ms, an eighth of a 60 Hz frame.
#include "kc_vector3f.h"
#include "ki_time.h"
#include "syp_mover.h"
#include "syp_multipleshooter.h"
#include "syp_uihandler.h"
#include "syp_unit.h"
#include "syp_unitcontainer.h"
#include "zavp_clientunitfixture.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>

namespace
{
  const char* const locClasses = R"(CLASS PP_BlastDamage
{
	DECIMAL myBlastRadius 0
}
SCRIPTCLASS ProjectileParasiteList
{
	PP_BlastDamage
}
CLASS AmmoType
{
	DECIMAL myMinRange 0
	DECIMAL myMaxRange 0
	DECIMAL myAccuracy 0
	NUMBER myMagazineCapacity 1
	DECIMAL myReloadTime 1
	ProjectileParasiteList myParasites
}
SCRIPTCLASS AmmoTypeList
{
	AmmoType
}
CLASS BallisticShooter
{
	AmmoTypeList myAmmoTypes
	DECIMAL myFiringImpulse 0
	TEXT myCanTargetInfantryFlag FALSE
}
SCRIPTCLASS ShooterDefinitionList
{
	BallisticShooter
}
CLASS MultipleShooter
{
	ShooterDefinitionList myPrimaryShooter
}
CLASS CopterDimensions
{
	DECIMAL myX 0
	DECIMAL myY 0
	DECIMAL myZ 0
}
CLASS CopterMover
{
	DECIMAL mySpeed 0
	CopterDimensions myDimensions
}
)";
  const char* const locRifle =
    "\t\t\tMultipleShooter weapons\n\t\t\t{\n\t\t\t\tmyPrimaryShooter\n\t\t\t\t{\n"
    "\t\t\t\t\tBallisticShooter rifle\n\t\t\t\t\t{\n\t\t\t\t\t\tmyCanTargetInfantryFlag TRUE\n"
    "\t\t\t\t\t\tmyAmmoTypes\n\t\t\t\t\t\t{\n\t\t\t\t\t\t\tAmmoType standard\n\t\t\t\t\t\t\t{\n"
    "\t\t\t\t\t\t\t\tmyMaxRange 100\n\t\t\t\t\t\t\t\tmyAccuracy 90\n\t\t\t\t\t\t\t\tmyMagazineCapacity 3\n"
    "\t\t\t\t\t\t\t\tmyReloadTime 4\n\t\t\t\t\t\t\t}\n\t\t\t\t\t\t}\n\t\t\t\t\t}\n\t\t\t\t}\n\t\t\t}\n";

  std::string locUnitType(const std::string& aName, const std::string& someMembers, const std::string& someParasites)
  {
    return "\tUnitType " + aName + "\n\t{\n" + someMembers +
           "\t\tmyExperienceLevels\n\t\t{\n\t\t\tExperienceLevel l0\n\t\t\t{\n\t\t\t\tmyExperienceLimit 10\n"
           "\t\t\t}\n\t\t}\n\t\tmyParasites\n\t\t{\n" + someParasites + "\t\t}\n\t}\n";
  }

  ZAVP_ClientUnitFixture::Extras locExtras()
  {
    ZAVP_ClientUnitFixture::Extras e;
    e.myClasses = locClasses;
    e.myParasiteNames = "\tMultipleShooter\n\tCopterMover\n";
    e.myTypes += locUnitType("walker", "\t\tmyType INFANTRY\n\t\tmyUnitCategory INFANTRY\n\t\tmyHealth 30\n",
                             "\t\t\tInfantryMover legs\n\t\t\t{\n\t\t\t\tmySpeed 4\n\t\t\t}\n" + std::string(locRifle));
    e.myTypes += locUnitType("flyer", "\t\tmyType AIR\n\t\tmyUnitCategory COPTERS\n\t\tmyHealth 80\n",
                             "\t\t\tCopterMover rotor\n\t\t\t{\n\t\t\t\tmySpeed 30\n\t\t\t\tmyDimensions\n"
                             "\t\t\t\t{\n\t\t\t\t\tmyX 2\n\t\t\t\t\tmyY 1\n\t\t\t\t\tmyZ 4\n\t\t\t\t}\n\t\t\t}\n" +
                               std::string(locRifle));
    return e;
  }

  struct Table
  {
    Table()
    {
      myKit.reset(new ZAVP_ClientUnitFixture(locExtras()));
      if (!myKit->IsReady())
        return;
      myKit->myUnitRelations.SetUIHandler(&myHud);
      KI_Time::ourCurrentTime = 10.0f;
      KI_Time::ourElapsedTime = 1.0f / 60.0f;
      for (int i = 0; i < SYP_UnitContainer::MAX_UNITS; ++i)
      {
        SYP_Unit* u = myKit->Make(i, i % 4 == 3 ? "flyer" : "walker", 100.0f + (float)(i % 32) * 40.0f,
                                  100.0f + (float)(i / 32) * 40.0f);
        if (!u || !u->GetMover() || !u->GetShooter())
          return;
      }
      myReadyFlag = true;
    }

    SYP_UIHandler myHud;
    std::unique_ptr<ZAVP_ClientUnitFixture> myKit;
    bool myReadyFlag = false;
  };

  void BM_SYP_Movers_FrameFireAndUpdate512(benchmark::State& aState)
  {
    Table locTable;
    if (!locTable.myReadyFlag)
    {
      aState.SkipWithError("the client unit kit could not make the units");
      return;
    }
    int locStep = 0;
    for (auto _ : aState)
    {
      KI_Time::ourCurrentTime += KI_Time::ourElapsedTime;
      ++locStep;
      // Every unit walks a slow circle; the heading turns with it, and every
      // second unit stands still for a while so that both kinds of frame occur.
      SYP_UnitContainer::Iterator it(*locTable.myKit->myUnits);
      for (it.First(); !it.IsDone(); it.Next())
      {
        SYP_Unit* u = it.CurrentItem();
        const int locId = u->GetUnitId();
        const bool locMovingFlag = (locId % 2 == 0) || (locStep / 120) % 2 == 0;
        const float locHeading = 0.01f * (float)(locStep + locId);
        const KC_Vector3f& p = *u->GetPosition();
        const KC_Vector3f locNext =
          locMovingFlag ? KC_Vector3f(p.x + 0.05f * std::sin(locHeading), p.y, p.z + 0.05f * std::cos(locHeading)) : p;
        if (SYP_Mover* locMover = u->GetMover())
        {
          if (locMovingFlag && !locMover->IsMoving())
            locMover->StartMoving();
          else if (!locMovingFlag && locMover->IsMoving())
            locMover->StopMoving();
        }
        u->Frame(locNext, locHeading, locHeading, 0.0f, 0.0f, 0, nullptr);
        if ((locId + locStep) % 8 == 0)
          u->GetShooter()->FireStraight(1, locNext, KC_Vector3f(0.0f, 0.0f, 1.0f), 0);
      }
      locTable.myKit->myUnits->Update();
      benchmark::ClobberMemory();
    }
    aState.SetItemsProcessed(aState.iterations() * SYP_UnitContainer::MAX_UNITS);
  }
}

BENCHMARK(BM_SYP_Movers_FrameFireAndUpdate512)->Unit(benchmark::kMicrosecond);
