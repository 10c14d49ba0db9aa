// The shooters' visual side (issue 87): the turret and barrel bones after the
// frames' aims, plain and smooth, against the numpy model of
// shooter_aiming.py; the barrel's lower limit; the fire animations; the
// projectile effects table; the muzzle; the hit deviation over an accuracy
// model; the line of fire through the unit container's collision query.
#include "ki_time.h"
#include "kr_templateobject.h"
#include "sy3d_world.h"
#include "sy3d_worldtestsupport.h"
#include "syco_damagemodel.h"
#include "syco_shooterframestate.h"
#include "sycotest.h"
#include "syp_building.h"
#include "syp_buildingcontainer.h"
#include "syp_mover.h"
#include "syp_multipleshooter.h"
#include "syp_shooter.h"
#include "syp_shooterhooks.h"
#include "syp_unit.h"
#include "syp_unitcontainer.h"
#include "syp_visualrep.h"
#include "zav_debugcapture.h"
#include "zav_testutil.h"
#include "zavo_buildingtype.h"
#include "zavo_collisionobject.h"
#include "zavo_state.h"
#include "zavp_animationtable.h"
#include "zavp_clientunitfixture.h"
#include "zek.h"
#include "zavp_shooterclasses.h"

#include <gtest/gtest.h>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{
  // Wraps the given lines in a complete MultipleShooter with one primary BallisticShooter. The
  // members go in ahead of myAmmoTypes as whole lines that end in a newline, and an empty string
  // gives a plain gun. The shell's range of 200 covers the distances of the line-of-fire tests,
  // and its accuracy of 90 is the figure from which the hit deviation test computes its expected
  // values.
  std::string locGun(const std::string& someMembers)
  {
    return "\t\t\tMultipleShooter weapons\n\t\t\t{\n\t\t\t\tmyPrimaryShooter\n\t\t\t\t{\n"
           "\t\t\t\t\tBallisticShooter gun\n\t\t\t\t\t{\n\t\t\t\t\t\tmyCanTargetHeavyArmorFlag TRUE\n" +
           someMembers +
           "\t\t\t\t\t\tmyAmmoTypes\n\t\t\t\t\t\t{\n\t\t\t\t\t\t\tAmmoType shell\n\t\t\t\t\t\t\t{\n"
           "\t\t\t\t\t\t\t\tmyMaxRange 200\n\t\t\t\t\t\t\t\tmyAccuracy 90\n\t\t\t\t\t\t\t}\n"
           "\t\t\t\t\t\t}\n\t\t\t\t\t}\n\t\t\t\t}\n\t\t\t}\n";
  }

  // Builds one unit type around two blocks of text: the type's own members first, then the
  // parasites inside their braces. Both must be whole lines that end in a newline, since nothing
  // is added between the pieces.
  std::string locUnitType(const std::string& aName, const std::string& someMembers, const std::string& someParasites)
  {
    return "\tUnitType " + aName + "\n\t{\n" + someMembers +
           "\t\tmyExperienceLevels\n\t\t{\n\t\t\tExperienceLevel l0\n\t\t\t{\n\t\t\t\tmyExperienceLimit 10\n"
           "\t\t\t}\n\t\t}\n\t\tmyParasites\n\t\t{\n" + someParasites + "\t\t}\n\t}\n";
  }

  // Builds the class text and unit types that the fixture is constructed with, so everything a
  // test wants to make by name has to be defined here first. A parasite class needs both its class
  // text and its entry in the name list, as Resident shows.
  ZAVP_ClientUnitFixture::Extras locExtras()
  {
    ZAVP_ClientUnitFixture::Extras e;
    e.myClasses = zavptest::ourBallisticShooterClasses;
    e.myClasses += "CLASS Resident\n{\n\tNUMBER myUnused 0\n}\n";
    e.myParasiteNames = "\tMultipleShooter\n\tResident\n";
    const std::string locVehicle = "\t\tmyType GROUND\n\t\tmyUnitCategory VEHICLES\n\t\tmyHealth 80\n";
    // A turret and a barrel; 14.3239449 degrees are 0.25 rad.
    e.myTypes += locUnitType("gunner", locVehicle,
                             locGun("\t\t\t\t\t\tmyHeadingAimingChild turret\n\t\t\t\t\t\tmyPitchAimingChild barrel\n"
                                    "\t\t\t\t\t\tmyPitchOffset 14.3239449\n"));
    // Turret and barrel in one bone.
    e.myTypes += locUnitType("onebone", locVehicle,
                             locGun("\t\t\t\t\t\tmyHeadingAimingChild turret\n\t\t\t\t\t\tmyPitchAimingChild turret\n"
                                    "\t\t\t\t\t\tmyPitchOffset 14.3239449\n"));
    // Smooth aiming over three bones; one pitch bone the model lacks.
    e.myTypes += locUnitType("smoother", locVehicle,
                             locGun("\t\t\t\t\t\tmyUseSmoothAimingFlag TRUE\n"
                                    "\t\t\t\t\t\tmyHeadingAimingBones\n\t\t\t\t\t\t{\n"
                                    "\t\t\t\t\t\t\tTEXT Bone(0) \"a\"\n\t\t\t\t\t\t\tTEXT Bone(1) \"b\"\n"
                                    "\t\t\t\t\t\t}\n"
                                    "\t\t\t\t\t\tmyPitchAimingBones\n\t\t\t\t\t\t{\n"
                                    "\t\t\t\t\t\t\tTEXT Bone(0) \"b\"\n\t\t\t\t\t\t\tTEXT Bone(1) \"c\"\n"
                                    "\t\t\t\t\t\t\tTEXT Bone(2) \"nosuch\"\n\t\t\t\t\t\t}\n"));
    e.myTypes += locUnitType("gunship", "\t\tmyType AIR\n\t\tmyUnitCategory COPTERS\n\t\tmyHealth 80\n",
                             locGun("\t\t\t\t\t\tmyHeadingAimingChild turret\n\t\t\t\t\t\tmyPitchAimingChild barrel\n"));
    // Infantry that walks and fires, with the walking fire animations.
    e.myTypes += locUnitType("walker", "\t\tmyType INFANTRY\n\t\tmyUnitCategory INFANTRY\n\t\tmyHealth 30\n",
                             "\t\t\tInfantryMover legs\n\t\t\t{\n\t\t\t\tmySpeed 4\n\t\t\t}\n" +
                               locGun("\t\t\t\t\t\tmyUseMovementSpecificFireAnimationFlag TRUE\n"));
    // A launcher whose rockets have a model of their own.
    e.myTypes += locUnitType(
      "launcher", locVehicle,
      "\t\t\tMultipleShooter weapons\n\t\t\t{\n\t\t\t\tmyPrimaryShooter\n\t\t\t\t{\n"
      "\t\t\t\t\tBallisticShooter rack\n\t\t\t\t\t{\n\t\t\t\t\t\tmyAmmoTypes\n\t\t\t\t\t\t{\n"
      "\t\t\t\t\t\t\tAmmoType rocket\n\t\t\t\t\t\t{\n\t\t\t\t\t\t\t\tmyMaxRange 300\n"
      "\t\t\t\t\t\t\t\tmyProjectile\n\t\t\t\t\t\t\t\t{\n"
      "\t\t\t\t\t\t\t\t\tmyModelFile unit.krb\n\t\t\t\t\t\t\t\t}\n"
      "\t\t\t\t\t\t\t}\n\t\t\t\t\t\t}\n\t\t\t\t\t}\n\t\t\t\t}\n\t\t\t}\n");
    // A gunner that fires from inside buildings.
    e.myTypes += locUnitType("sniper", locVehicle, "\t\t\tResident home\n\t\t\t{\n\t\t\t}\n" + locGun(""));
    return e;
  }

  // A barn of 5 units' radius.
  class BarnType : public ZAVO_BuildingType
  {
  public:
    // The collision sphere is centred on the building's own position. A barn placed at z 100
    // therefore reaches from z 95 to z 105 along the line of fire.
    BarnType() : ZAVO_BuildingType(4321)
    {
      myHealth = 100;
      myHalfExtents = KC_Vector3f(5.0f, 5.0f, 5.0f);
      SetCollisionObject(new ZAVO_CollisionObject_Sphere(KC_Vector3f(0.0f, 0.0f, 0.0f), 5.0f, 1));
    }
  };

  typedef float Rows[3][3];

  // The model's bones as the test's table: names to ids, the standing-fire
  // pose of a few bones, and every matrix given.
  class RecordingBones : public SYP_ShooterBones
  {
  public:
    // Names match exactly, case included. A null name is looked up as an empty string, which is
    // not in the table, so it gives -1 like any unknown bone.
    int FindBone(SYP_VisualRep&, const char* aName) override
    {
      const auto i = myIds.find(aName ? aName : "");
      return i == myIds.end() ? -1 : i->second;
    }
    KC_Matrix33 GetBaseRotation(SYP_VisualRep&) override { return myBase; }
    // Notes the animation asked for and answers with the bone's pose from myRest, or the identity
    // if the test set none. The place is made from the bone's id, (12, 2, 3) for bone 12, so a
    // test can tell whose place came back. It succeeds for any id.
    bool GetAnimationBoneMatrix(SYP_VisualRep&, const char* anAnimation, int aBone, KC_Matrix33& anOutRotation,
                                KC_Vector3f& anOutTranslation) override
    {
      myAnimations.push_back(anAnimation);
      anOutRotation = myRest.count(aBone) ? myRest[aBone] : KC_Matrix33::Identity();
      anOutTranslation = KC_Vector3f((float)aBone, 2.0f, 3.0f);
      return true;
    }
    // Keeps the last rotation given for each bone, so a second write replaces the first. A place
    // is kept only when one is passed, and an empty myTranslations therefore means that rotations
    // alone were set.
    void SetBoneMatrix(SYP_VisualRep&, int aBone, const KC_Matrix33& aRotation,
                       const KC_Vector3f* aTranslation) override
    {
      mySet[aBone] = aRotation;
      if (aTranslation)
        myTranslations[aBone] = *aTranslation;
    }

    // The ids are distinct and not consecutive, so a mix-up between a bone's id and its index in a
    // list shows up as a wrong key in mySet.
    std::map<std::string, int> myIds{{"turret", 4}, {"barrel", 7}, {"a", 11}, {"b", 12}, {"c", 13}};
    KC_Matrix33 myBase = KC_Matrix33::Identity();
    std::map<int, KC_Matrix33> myRest;
    std::map<int, KC_Matrix33> mySet;
    std::map<int, KC_Vector3f> myTranslations;
    std::vector<std::string> myAnimations;
  };

  // The 3D layer's heading-pitch-bank rows, for the poses the test gives.
  KC_Matrix33 locAngles(float h, float p, float b)
  {
    // The rows are the turned right, up and forward axes. Forward is (cp * sh, -sp, cp * ch), so a
    // positive pitch looks down: heading 0 and pitch 0.3 give about (0, -0.296, 0.955). All angles
    // zero give the identity.
    const float sh = sinf(h), ch = cosf(h), sp = sinf(p), cp = cosf(p), sb = sinf(b), cb = cosf(b);
    return KC_Matrix33(KC_Vector3f(sp * sh * sb + cb * ch, cp * sb, sp * ch * sb - cb * sh),
                       KC_Vector3f(sp * cb * sh - ch * sb, cp * cb, sp * cb * ch + sh * sb),
                       KC_Vector3f(cp * sh, -sp, cp * ch));
  }

  // Compares all nine elements without stopping at the first mismatch, so a failure shows whether
  // one axis or the whole rotation is off. The tolerance leaves room for float rounding after
  // several chained rotations.
  void locExpectRows(const KC_Matrix33& aMatrix, const Rows& anExpected, const char* aWhat)
  {
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(aMatrix(r, c), anExpected[r][c], 2e-5f) << aWhat << " row " << r << " column " << c;
  }

  // An accuracy model whose moving penalty is 1 + 2 f and whose high-ground
  // penalty halves shots at targets above the shooter.
  class TestAccuracyModel : public SYCO_DamageModel
  {
  public:
    uint32_t CalculateDamage(uint32_t, float, float, float, float, const int*, int, bool, bool, int) override
    {
      return 0;
    }
    uint32_t GetExpectedDamage(uint32_t, const int*, int) override { return 0; }
    // Keeps the speed fraction it was asked with. A fraction of 0 gives 1 and leaves the deviation
    // alone, while 0.5 gives 2 and doubles it.
    float GetAccuracyMultiplier(float aSpeedFraction) override
    {
      myFractions.push_back(aSpeedFraction);
      return 1.0f + 2.0f * aSpeedFraction;
    }
    // Keeps the attacker's position, so that the test can check which point of the shooter is
    // handed in. Targets at the same height count as not above and give 1.
    float GetHighGroundMultiplier(const KC_Vector3f& anAttacker, const KC_Vector3f& aTarget) override
    {
      myAttacker = anAttacker;
      return aTarget.y > anAttacker.y ? 0.5f : 1.0f;
    }
    float GetBuildingDamageMultiplier() override { return 1.0f; }
    float GetForestDamageMultiplier() override { return 1.0f; }
    std::vector<float> myFractions;
    KC_Vector3f myAttacker{0.0f, 0.0f, 0.0f};
  };

  // A mover of the test's: its speed and whether it moves.
  class TestMover : public SYP_Mover
  {
  public:
    explicit TestMover(SYP_Unit* aUnit) : SYP_Mover(aUnit) {}
    // Writes the base class's speed and moving flag directly, so a test sets the two independently
    // and needs no path or frame to get the unit walking.
    void Set(float aSpeed, bool aMovingFlag)
    {
      mySpeed = aSpeed;
      myMovingFlag = aMovingFlag;
    }
  };
  // Gives the tests access to the unit's mover, which has no public setter in use here. Naming the
  // member through a derived struct satisfies the access rules, and the resulting pointer to
  // member has the type of SYP_Unit, so it applies to any unit with ->*.
  struct MoverSwap : SYP_Unit
  {
    static SYP_Mover* SYP_Unit::*Mover() { return &MoverSwap::myMover; }
  };

  // The effects layer's table, recording the shots it is given.
  class RecordingEffects : public SYP_ShooterEffects
  {
  public:
    // Leaves out the position and direction, as the tests check only which kind of projectile is
    // asked for, by which shooter and with what id. The -1 stands for no target unit.
    bool CreateStraightProjectile(SYP_EffectContainer*, uint32_t anId, SYP_Shooter& aShooter, const KC_Vector3f&,
                                  const KC_Vector3f&) override
    {
      return Note("straight", anId, aShooter, 0.0f, -1);
    }
    bool CreateBallisticProjectile(SYP_EffectContainer*, uint32_t anId, SYP_Shooter& aShooter, const KC_Vector3f&,
                                   const KC_Vector3f&) override
    {
      return Note("ballistic", anId, aShooter, 0.0f, -1);
    }
    bool CreateHomingProjectileAtPosition(SYP_EffectContainer*, uint32_t anId, SYP_Shooter& aShooter,
                                          const KC_Vector3f&, const KC_Vector3f&, float aTrack,
                                          const KC_Vector3f& aTarget) override
    {
      myTarget = aTarget;
      return Note("homing position", anId, aShooter, aTrack, -1);
    }
    bool CreateHomingProjectileAtUnit(SYP_EffectContainer*, uint32_t anId, SYP_Shooter& aShooter,
                                      const KC_Vector3f&, const KC_Vector3f&, float aTrack, int aTargetId) override
    {
      return Note("homing unit", anId, aShooter, aTrack, aTargetId);
    }
    // Joins kind, projectile id and target id into one string, so a whole sequence of shots
    // compares as a list: a homing shot 14 at unit 42 becomes "homing unit 14 42". The return
    // value is what the test has put in myAnswer, which lets it play an effects layer that
    // refuses.
    bool Note(const char* aKind, uint32_t anId, SYP_Shooter& aShooter, float aTrack, int aTargetId)
    {
      myCalls.push_back(std::string(aKind) + " " + std::to_string(anId) + " " + std::to_string(aTargetId));
      myShooter = &aShooter;
      myTrack = aTrack;
      return myAnswer;
    }
    std::vector<std::string> myCalls;
    SYP_Shooter* myShooter = nullptr;
    float myTrack = 0.0f;
    KC_Vector3f myTarget{0.0f, 0.0f, 0.0f};
    bool myAnswer = true;
  };

  // Each test makes units through f, feeds them an aim with Aim, calls the shooter's Update and
  // then reads what myBones recorded. The bone table is reached through a static pointer, so SetUp
  // must install it before a test makes its first unit: by the time Make returns, the shooter has
  // looked its bones up.
  class SYP_ShooterVisualsTest : public ::testing::Test
  {
  protected:
    SYP_ShooterVisualsTest() : f(locExtras()) {}
    void SetUp() override
    {
      ASSERT_TRUE(f.IsReady());
      myOldTime = KI_Time::ourCurrentTime;
      // The clock stands still at 100 for the whole test, so reload progress and animation times
      // do not depend on how fast the test runs.
      KI_Time::ourCurrentTime = 100.0f;
      SYP_ShooterBones::ourInstalled = &myBones;
    }
    // The hooks are static and outlive the fixture, while what they point to belongs to one test.
    // Clearing them all here, including those only some tests set, also covers a test that returns
    // early at a failed ASSERT.
    void TearDown() override
    {
      KI_Time::ourCurrentTime = myOldTime;
      SYP_ShooterBones::ourInstalled = nullptr;
      SYP_ShooterEffects::ourInstalled = nullptr;
      SYP_UnitContainer::ourWorldLineTest = nullptr;
    }
    // Gives null for a missing unit as well as for a unit without shooters, so one ASSERT_NE on
    // the result covers a failed Make too.
    static SYP_Shooter* Gun(SYP_Unit* aUnit)
    {
      return aUnit && aUnit->GetShooter() ? aUnit->GetShooter()->GetShooterAt(0) : nullptr;
    }
    // A unit frame at the unit's place with one aim.
    static void Aim(SYP_Unit& aUnit, float aHeading, float aTurret, float aPitch, bool aTargetFlag)
    {
      SYCO_ShooterFrameState locAim;
      locAim.myFirstValue = aTurret;
      locAim.mySecondValue = aPitch;
      locAim.myFlag = aTargetFlag;
      aUnit.Frame(aUnit.GetPositionCopy(), aHeading, 0.0f, 0.0f, 0.0f, 1, &locAim);
    }

    // Declared ahead of f, so it is built before the units and destroyed after them.
    RecordingBones myBones;
    ZAVP_ClientUnitFixture f;
    float myOldTime = 0.0f;
  };
}

// The unit's heading of 2.0 appears nowhere in the expected rows. Plain aiming starts from the
// representation's base rotation, whose heading of 0.3 is set in myBase, and adds the turret's
// 0.6. The middle row of locHeading is the base's own up axis unchanged, because the turret turns
// about that axis and not about the world's.
TEST_F(SYP_ShooterVisualsTest, PlainAimingTurnsTheTurretAndTheBarrelAsTheModelSays)
{
  // Expected rows: shooter_aiming.py; base rotation hpb(0.3, 0.1, 0.2),
  // turret 0.6, pitch -0.5 (-0.55 on a target), pitch offset 0.25.
  const Rows locHeading = {{0.6115642f, 0.2195199f, -0.7601318f}, {-0.1608814f, 0.9751703f, 0.1521842f},
                           {0.7746654f, 0.0292206f, 0.6316959f}};
  // The first row equals the turret's, since the barrel pitches about the turret's right axis. The
  // pitch is the bare -0.5; with the offset it would be -0.25.
  const Rows locPitch = {{0.6115642f, 0.2195199f, -0.7601318f}, {-0.5125810f, 0.8417833f, -0.1692970f},
                         {0.6027022f, 0.4931651f, 0.6273263f}};
  // On a target the pitch counts from the level and not from the tilted turret. The middle of the
  // last row is sin(0.55) = 0.5226872, while the turret's world heading and bank are kept. Off
  // target the same element is 0.4931651 and not sin(0.5) = 0.4794255, because there the pitch is
  // added to the turret's own tilt.
  const Rows locOnTarget = {{0.5275762f, 0.1872260f, -0.8286192f}, {-0.5339797f, 0.8317118f, -0.1520565f},
                            {0.6607034f, 0.5226872f, 0.5387663f}};
  // Here the offset does count: the turret's rotation is pitched by -0.5 + 0.25 = -0.25.
  const Rows locOneBone = {{0.6115642f, 0.2195199f, -0.7601318f}, {-0.3475352f, 0.9376253f, -0.0088309f},
                           {0.7107802f, 0.2695733f, 0.6497090f}};
  myBones.myBase = locAngles(0.3f, 0.1f, 0.2f);

  SYP_Unit* locGunner = f.Make(1, "gunner", 100, 100);
  SYP_Shooter* s = Gun(locGunner);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->GetHeadingChild(), 4);
  EXPECT_EQ(s->GetPitchChild(), 7);
  EXPECT_NEAR(s->GetPitchOffset(), 0.25f, 1e-6f);
  // The turret takes only its own heading; the pitch offset is not the
  // barrel's when the two are apart.
  Aim(*locGunner, 2.0f, 0.6f, -0.5f, false);
  s->Update();
  ASSERT_EQ(myBones.mySet.count(4), 1u);
  ASSERT_EQ(myBones.mySet.count(7), 1u);
  locExpectRows(myBones.mySet[4], locHeading, "heading child");
  locExpectRows(myBones.mySet[7], locPitch, "pitch child");
  // Plain aiming passes no place with its rotations and leaves the bones where the model has them.
  EXPECT_EQ(myBones.myTranslations.size(), 0u);
  Aim(*locGunner, 2.0f, 0.6f, -0.55f, true);
  s->Update();
  locExpectRows(myBones.mySet[7], locOnTarget, "pitch child on a target");

  // One bone for both: heading, then pitch and offset.
  myBones.mySet.clear();
  SYP_Unit* locOne = f.Make(2, "onebone", 120, 100);
  ASSERT_NE(Gun(locOne), nullptr);
  Aim(*locOne, 2.0f, 0.6f, -0.5f, false);
  Gun(locOne)->Update();
  // The map has one entry per bone, so this proves that no other bone was touched, not that the
  // bone was set only once. The row check below it sees the last matrix, the one with pitch and
  // offset applied.
  ASSERT_EQ(myBones.mySet.size(), 1u);
  locExpectRows(myBones.mySet[4], locOneBone, "one child");

  // The bones named again through the unit's shooters: the barrel turns
  // with the turret.
  locGunner->GetShooter()->SetAimingChildren("barrel", "barrel");
  // The new names are looked up at once, without reading the definition again, and replace the
  // turret's id 4.
  EXPECT_EQ(s->GetHeadingChild(), 7);
  EXPECT_EQ(s->GetPitchChild(), 7);

  // A model without the bones: nothing is set.
  myBones.myIds.clear();
  // The names have to be gone before the next unit is made, as its shooter looks them up then. An
  // id of -1 must also keep Update from setting anything, since the table would record a matrix
  // under -1 as readily as under a real bone.
  myBones.mySet.clear();
  SYP_Unit* locBare = f.Make(3, "gunner", 140, 100);
  EXPECT_EQ(Gun(locBare)->GetHeadingChild(), -1);
  Aim(*locBare, 0.0f, 0.6f, -0.5f, true);
  Gun(locBare)->Update();
  EXPECT_TRUE(myBones.mySet.empty());
}

// A bone's heading is the unit's heading plus its share of the turret's: 1.0 + 0.5 * 0.6 = 1.3 for
// a and 1.0 + 0.6 = 1.6 for b. The pitch, -0.4 times the share, is applied to the pose first and
// the heading then turns about the pitched up axis. Bone c has no heading share and so does not
// take the unit's heading either; its pose's 0.3 and the aim's -0.4 leave a pitch of -0.1.
TEST_F(SYP_ShooterVisualsTest, SmoothAimingSharesHeadingAndPitchOverTheBones)
{
  // The standing-fire poses; expected rows: shooter_aiming.py (unit heading
  // 1.0, turret 0.6, pitch -0.4).
  myBones.myRest[11] = locAngles(0.0f, 0.0f, 0.1f);
  myBones.myRest[12] = locAngles(0.2f, 0.0f, 0.0f);
  myBones.myRest[13] = locAngles(0.0f, 0.3f, 0.0f);
  const Rows locA = {{0.2661624f, 0.0267053f, -0.9635582f}, {-0.0998334f, 0.9950042f, 0.0000000f},
                     {0.9587444f, 0.0961953f, 0.2674988f}};
  const Rows locB = {{-0.2232436f, -0.1985846f, -0.9543199f}, {-0.0394695f, 0.9800666f, -0.1947092f},
                     {0.9739633f, -0.0058010f, -0.2266317f}};
  const Rows locC = {{1.0f, 0.0f, 0.0f}, {0.0f, 0.9950042f, -0.0998334f}, {0.0f, 0.0998334f, 0.9950042f}};

  ZavDebugCapture locLog;
  SYP_Unit* locUnit = f.Make(1, "smoother", 100, 100);
  SYP_Shooter* s = Gun(locUnit);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(locLog.CountErrors("Failed to find pitch bone : nosuch"), 1);
  // Heading bones first (a, b), then the pitch-only bone c; the shares.
  const struct
  {
    // Shares rise along each list, and its last bone takes the whole angle: two heading bones give
    // 1/2 and 2/2. The missing bone does not count, so the pitch shares of b and c are 1/2 and 2/2
    // and not thirds. Bone b is in both lists but gets a single record.
    int myBone;
    float myPitch;
    float myHeading;
  } locRecords[] = {{11, 0.0f, 0.5f}, {12, 0.5f, 1.0f}, {13, 1.0f, 0.0f}};
  ASSERT_TRUE(s->UsesSmoothAiming());
  ASSERT_EQ(s->GetAimingBones().Count(), 3);
  for (int i = 0; i < 3; ++i)
  {
    EXPECT_EQ(s->GetAimingBones()[i].myBoneId, locRecords[i].myBone) << i;
    EXPECT_FLOAT_EQ(s->GetAimingBones()[i].myPitchShare, locRecords[i].myPitch) << i;
    EXPECT_FLOAT_EQ(s->GetAimingBones()[i].myHeadingShare, locRecords[i].myHeading) << i;
  }
  for (const std::string& locAnimation : myBones.myAnimations)
    EXPECT_EQ(locAnimation, "STFR");

  Aim(*locUnit, 1.0f, 0.6f, -0.4f, false);
  s->Update();
  locExpectRows(myBones.mySet[11], locA, "bone a");
  locExpectRows(myBones.mySet[12], locB, "bone b");
  locExpectRows(myBones.mySet[13], locC, "bone c");
  // Each bone keeps the place of its pose.
  EXPECT_FLOAT_EQ(myBones.myTranslations[12].x, 12.0f);
  // Unlike plain aiming, smooth aiming passes a place with each rotation. These are the x and z
  // that the table invented for bone 12.
  EXPECT_FLOAT_EQ(myBones.myTranslations[12].z, 3.0f);
  // This definition names no heading child, so the turret the model does have must stay untouched.
  EXPECT_EQ(myBones.mySet.count(4), 0u);
}

// The pitch shown is the smaller of the aimed pitch and a limit, and the limit is 0 without a
// target or the body's pitch with one. An aim of 0.3 on a body pitched 0.1 thus shows 0 off target
// and 0.1 on it, while 0.05 on target is under the limit and passes unchanged. The copter has no
// such limit.
TEST_F(SYP_ShooterVisualsTest, TheBarrelStaysAboveTheBodysPitchExceptOnCopters)
{
  SYP_Unit* locGunner = f.Make(1, "gunner", 100, 100);
  SYP_Unit* locCopter = f.Make(2, "gunship", 120, 100);
  ASSERT_NE(Gun(locGunner), nullptr);
  ASSERT_NE(Gun(locCopter), nullptr);
  // A ballistic weapon's lowest visual pitch is 0; a target lets the
  // barrel follow the body's pitch (pitch grows looking down).
  const struct
  {
    const char* myWhat;
    SYP_Unit* myUnit;
    float myFramePitch;
    bool myTargetFlag;
    float myBodyPitch;
    float myShown;
  } locCases[] = {
    {"down, no target", locGunner, 0.3f, false, 0.1f, 0.0f},
    {"down, on a target: the body's pitch", locGunner, 0.3f, true, 0.1f, 0.1f},
    {"a little down, on a target", locGunner, 0.05f, true, 0.1f, 0.05f},
    {"up", locGunner, -0.5f, false, 0.0f, -0.5f},
    {"a copter looks down freely", locCopter, 0.3f, false, 0.0f, 0.3f},
  };
  for (const auto& c : locCases)
  {
    Aim(*c.myUnit, 0.0f, 0.0f, c.myFramePitch, c.myTargetFlag);
    // The body's pitch is set between the frame and Update, so that Update reads this value and
    // not whatever the frame left there.
    c.myUnit->GetVisualRep()->SetOrientation(0.0f, c.myBodyPitch, 0.0f);
    Gun(c.myUnit)->Update();
    EXPECT_NEAR(Gun(c.myUnit)->GetBarrelPitch(), c.myShown, 1e-6f) << c.myWhat;
  }
}

// The last row is the aim as a direction: (cos 0.4 * sin 1.6, sin 0.4, cos 0.4 * cos 1.6), or
// about (0.921, 0.389, -0.027). The zero in the first row means the muzzle has no bank. Update is
// not called, so the rotation has to come from the aim itself and not from bones already set.
TEST_F(SYP_ShooterVisualsTest, TheMuzzleLooksWhereTheAimVectorPoints)
{
  // shooter_aiming.py: aim heading 1.0 + 0.6, pitch -0.4.
  const Rows locMuzzle = {{-0.0291995f, 0.0f, -0.9995736f}, {-0.3892523f, 0.9210610f, 0.0113708f},
                          {0.9206683f, 0.3894183f, -0.0268945f}};
  SYP_Unit* locUnit = f.Make(1, "smoother", 100, 100);
  ASSERT_NE(Gun(locUnit), nullptr);
  Aim(*locUnit, 1.0f, 0.6f, -0.4f, false);
  const KC_Matrix33 m = Gun(locUnit)->GetMuzzleRotation();
  locExpectRows(m, locMuzzle, "muzzle");
  const KC_Vector3f v = locUnit->GetShooterVector();
  EXPECT_NEAR(m(2, 0), v.x, 1e-6f);
  EXPECT_NEAR(m(2, 1), v.y, 1e-6f);
  EXPECT_NEAR(m(2, 2), v.z, 1e-6f);
  // A determinant of 1 rules out a mirrored or scaled matrix, which could still have the right
  // forward row.
  EXPECT_NEAR(m.Determinant(), 1.0f, 1e-5f);
}

TEST_F(SYP_ShooterVisualsTest, FireAnimationsFollowTheWalkAndTheTable)
{
  SYP_Unit* locWalker = f.Make(1, "walker", 100, 100);
  SYP_Unit* locGunner = f.Make(2, "gunner", 120, 100);
  ASSERT_NE(Gun(locWalker), nullptr);
  TestMover locMover(locWalker);
  // The unit's real mover is kept and put back below. The test's mover is a local that ends with
  // this test body, before the fixture lets go of the unit.
  SYP_Mover* locOld = locWalker->*MoverSwap::Mover();
  locWalker->*MoverSwap::Mover() = &locMover;
  const KC_Vector3f locAt(100.0f, 0.0f, 100.0f), locAlong(0.0f, 0.0f, 1.0f);
  locWalker->GetShooter()->FireBallistic(1, locAt, locAlong, 0);
  EXPECT_STREQ(locWalker->GetVisualRep()->GetAnimationName(), "STFR");
  // The unit is given no new frame, so the change from STFR to WLFR comes from the mover's state
  // alone.
  locMover.Set(2.0f, true);
  locWalker->GetShooter()->FireBallistic(2, locAt, locAlong, 0);
  EXPECT_STREQ(locWalker->GetVisualRep()->GetAnimationName(), "WLFR");
  locWalker->*MoverSwap::Mover() = locOld;

  // Without walking animations the primary's own fire animation.
  locGunner->GetShooter()->FireBallistic(3, locAt, locAlong, 0);
  EXPECT_STREQ(locGunner->GetVisualRep()->GetAnimationName(), "FIR1");
  // An animation table chooses for itself: the shot only refreshes.
  ZAVP_AnimationTable locTable;
  locGunner->SetAnimationTable(&locTable);
  // Starts from an animation that no shot plays, so if the shot picked one itself the name would
  // change.
  locGunner->GetVisualRep()->PlayAnimation("STND");
  const int locRefreshes = locGunner->GetVisualRep()->GetNumRefreshes();
  ASSERT_FALSE(locGunner->GetAnimationChangedFlag());
  locGunner->GetShooter()->FireStraight(4, locAt, locAlong, 0);
  EXPECT_EQ(locGunner->GetVisualRep()->GetNumRefreshes(), locRefreshes + 1);
  EXPECT_STREQ(locGunner->GetVisualRep()->GetAnimationName(), "STND");
  // A shot plays no state transition: the unit's transition flag stays clear.
  EXPECT_FALSE(locGunner->GetAnimationChangedFlag());
  // The table is a local of this test, so the unit must drop it before the test ends. The shots
  // below then run without one again.
  locGunner->SetAnimationTable(nullptr);
  // A straight shot asks the mover for a fresh animation; a ballistic one
  // does not.
  locGunner->SetAnimationDirtyFlag(false);
  // The ballistic shot comes first, while the flag is still clear. After the straight shot has set
  // it, the flag could no longer show that a ballistic one leaves it alone.
  locGunner->GetShooter()->FireBallistic(5, locAt, locAlong, 0);
  EXPECT_FALSE(locGunner->GetAnimationDirtyFlag());
  locGunner->GetShooter()->FireStraight(6, locAt, locAlong, 0);
  EXPECT_TRUE(locGunner->GetAnimationDirtyFlag());
}

// The magazine holds one round and the clock stands still, yet several shots in a row are shown. A
// shot handed to the weapon is displayed whatever the count of rounds says.
TEST_F(SYP_ShooterVisualsTest, ShotsHandTheirProjectilesToTheEffectsTable)
{
  SYP_Unit* locUnit = f.Make(1, "gunner", 100, 100);
  ASSERT_NE(Gun(locUnit), nullptr);
  SYP_MultipleShooter* m = locUnit->GetShooter();
  const KC_Vector3f locAt(100.0f, 1.0f, 100.0f), locAlong(0.0f, 0.0f, 1.0f), locGoal(5.0f, 6.0f, 7.0f);
  RecordingEffects locEffects;
  SYP_ShooterEffects::ourInstalled = &locEffects;
  EXPECT_TRUE(m->FireStraight(11, locAt, locAlong, 0));
  EXPECT_TRUE(m->FireBallistic(12, locAt, locAlong, 0));
  EXPECT_TRUE(m->FireHomingAtPosition(13, locAt, locAlong, 0, 0.25f, locGoal));
  EXPECT_FLOAT_EQ(locEffects.myTarget.y, 6.0f);
  // The effects layer's answer is the shot's.
  locEffects.myAnswer = false;
  EXPECT_FALSE(m->FireHomingAtUnit(14, locAt, locAlong, 0, 0.5f, 42));
  EXPECT_EQ(locEffects.myShooter, Gun(locUnit));
  EXPECT_FLOAT_EQ(locEffects.myTrack, 0.5f);
  const std::vector<std::string> locCalls = {"straight 11 -1", "ballistic 12 -1", "homing position 13 -1",
                                             "homing unit 14 42"};
  EXPECT_EQ(locEffects.myCalls, locCalls);
  // A shooter index without a shooter shows nothing.
  EXPECT_FALSE(m->FireStraight(15, locAt, locAlong, 3));
  EXPECT_EQ(locEffects.myCalls.size(), 4u);
  // Without the table no shot claims a projectile, though each still
  // counts its round.
  SYP_ShooterEffects::ourInstalled = nullptr;
  ASSERT_EQ(Gun(locUnit)->GetMagazineCapacity(), 1);
  // The earlier shots have used rounds, so the count is put back to one. The next shot then has to
  // bring it to 0 and start the reload, which shows as progress under 1.
  Gun(locUnit)->SetRoundsLeft(1);
  EXPECT_FALSE(m->FireStraight(21, locAt, locAlong, 0));
  EXPECT_EQ(Gun(locUnit)->GetRoundsLeft(), 0);
  EXPECT_LT(Gun(locUnit)->GetReloadProgress(), 1.0f);
  EXPECT_FALSE(m->FireBallistic(22, locAt, locAlong, 0));
  EXPECT_FALSE(m->FireHomingAtPosition(23, locAt, locAlong, 0, 0.25f, locGoal));
  EXPECT_FALSE(m->FireHomingAtUnit(24, locAt, locAlong, 0, 0.5f, 42));
  EXPECT_EQ(locEffects.myCalls.size(), 4u);
}

// The expected deviation is the accuracy times the model's two multipliers. The speed multiplier
// gets the mover's speed as a fraction of the unit's top speed, 2 / 4 = 0.5, which gives 1 + 2 *
// 0.5 = 2. With the target above, 2 * 0.5 = 1 brings the walking unit back to its plain accuracy.
TEST_F(SYP_ShooterVisualsTest, TheHitDeviationWeighsSpeedAndHeight)
{
  SYP_Unit* locUnit = f.Make(1, "walker", 100, 100);
  SYP_Shooter* s = Gun(locUnit);
  ASSERT_NE(s, nullptr);
  ASSERT_FLOAT_EQ(locUnit->GetEffectiveSpeed(), 4.0f);
  TestMover locMover(locUnit);
  SYP_Mover* locOld = locUnit->*MoverSwap::Mover();
  locUnit->*MoverSwap::Mover() = &locMover;
  TestAccuracyModel locModel;
  const float locAccuracy = 90.0f * 0.017444445f;
  const KC_Vector3f locLevel(100.0f, 0.0f, 150.0f), locAbove(100.0f, 30.0f, 150.0f);
  const struct
  {
    const char* myWhat;
    float myMoverSpeed;
    // Scales the unit's top speed. With 0.01 it falls from 4 to 0.04, and dividing the mover's
    // 0.05 by that would give a fraction above 1, so such units are treated as standing.
    float mySpeedModifier;
    const KC_Vector3f* myTarget;
    // False passes a null model, and the plain accuracy has to come back although the unit walks
    // and the target is above.
    bool myModelFlag;
    float myExpected;
  } locCases[] = {
    {"standing", 0.0f, 1.0f, &locLevel, true, locAccuracy},
    // Half its top speed: 1 + 2 * 0.5.
    {"walking at half speed", 2.0f, 1.0f, &locLevel, true, 2.0f * locAccuracy},
    {"standing, the target above", 0.0f, 1.0f, &locAbove, true, 0.5f * locAccuracy},
    {"walking, the target above", 2.0f, 1.0f, &locAbove, true, locAccuracy},
    // A top speed under 0.1 counts as standing.
    {"a unit that can hardly move", 0.05f, 0.01f, &locLevel, true, locAccuracy},
    {"no model", 2.0f, 1.0f, &locAbove, false, locAccuracy},
  };
  for (const auto& c : locCases)
  {
    locMover.Set(c.myMoverSpeed, c.myMoverSpeed > 0.0f);
    locUnit->SetSpeedModifier(c.mySpeedModifier);
    EXPECT_NEAR(s->GetHitDeviation(*c.myTarget, c.myModelFlag ? &locModel : nullptr), c.myExpected, 1e-6f)
      << c.myWhat;
  }
  // The high-ground penalty is asked from the fire position.
  const KC_Vector3f locFrom = s->GetFirePosition();
  // The position compared was recorded in the last case that had a model. The unit has not moved
  // since, so the fire position asked for now is still the same point.
  EXPECT_FLOAT_EQ(locModel.myAttacker.x, locFrom.x);
  EXPECT_FLOAT_EQ(locModel.myAttacker.y, locFrom.y);
  locUnit->SetSpeedModifier(1.0f);
  locUnit->*MoverSwap::Mover() = locOld;
}

// All three units stand at x 100, the friend at z 120 between the shooter at 100 and the target at
// 140. The query sees only units whose exclude stack is 0, so they are made active first;
// otherwise the friend would block nothing and the first check would fail.
TEST_F(SYP_ShooterVisualsTest, TheLineOfFireIsBlockedByAnyUnitInTheWay)
{
  SYP_Unit* locShooter = f.Make(1, "gunner", 100, 100);
  SYP_Unit* locTarget = f.Make(2, "tank", 100, 140, 0, f.OtherInfo(), 2);
  SYP_Unit* locFriend = f.Make(3, "tank", 100, 120);
  ASSERT_NE(Gun(locShooter), nullptr);
  ASSERT_NE(locTarget, nullptr);
  ASSERT_NE(locFriend, nullptr);
  // In the team's sight: no longer excluded from hits.
  for (SYP_Unit* u : {locShooter, locTarget, locFriend})
  {
    u->SetActive(true);
    ASSERT_EQ(u->GetExcludeStack(), 0);
  }
  const int locShooterStack = locShooter->GetExcludeStack();
  const int locTargetStack = locTarget->GetExcludeStack();

  // A friend in the way blocks as a foe would.
  EXPECT_FALSE(Gun(locShooter)->HasLineOfFire(locTarget));
  // Thirty units to the side takes the friend off the line and changes nothing else, so the
  // earlier block was its doing.
  locFriend->SetPosition(KC_Vector3f(130.0f, 0.0f, 120.0f));
  EXPECT_TRUE(Gun(locShooter)->HasLineOfFire(locTarget));
  // The shooter and its target are out of the test and back in after it.
  EXPECT_EQ(locShooter->GetExcludeStack(), locShooterStack);
  EXPECT_EQ(locTarget->GetExcludeStack(), locTargetStack);
  // The world beyond the units: a hill in the way.
  SYP_UnitContainer::ourWorldLineTest = [](const KC_Vector3f&, const KC_Vector3f&, int aKind,
                                            const ZAVO_GameObject*) { return aKind == 2; };
  // The same line was free a moment ago, so only the world's line test can have blocked it.
  EXPECT_FALSE(Gun(locShooter)->HasLineOfFire(locTarget));
  SYP_UnitContainer::ourWorldLineTest = nullptr;
  // With the world hook gone again, the refusal is due to the null target alone.
  EXPECT_FALSE(Gun(locShooter)->HasLineOfFire(nullptr));
}

TEST_F(SYP_ShooterVisualsTest, AStatesPoseAndTargetingFlagsReachTheWeapon)
{
  // A crouching state that lets the weapons target aircraft only.
  const std::string locPath = sycotest::CompileText(f.myDir.Path(), "crouch",
                                                    "INCLUDE types/states.velmtype\nState crouched\n{\n"
                                                    "\tmyName Crouched\n\tmyModifiers\n\t{\n"
                                                    "\t\tStateModifier_Animation pose\n\t\t{\n"
                                                    "\t\t\tmyAnimationState CROUCH\n\t\t}\n"
                                                    "\t\tStateModifier_TargetingFlags targeting\n\t\t{\n"
                                                    "\t\t\tmyCanTargetAirFlag 1\n\t\t}\n\t}\n}\n");
  ASSERT_FALSE(locPath.empty());
  std::unique_ptr<Zek> locData(Zek::Create(locPath.c_str(), false));
  ASSERT_TRUE(locData);
  ZAVO_State locState;
  ASSERT_TRUE(locState.Init(locData->GetMember("crouched")));

  SYP_Unit* locUnit = f.Make(1, "gunner", 100, 100);
  SYP_Shooter* s = Gun(locUnit);
  ASSERT_NE(s, nullptr);
  // Only type 3 is on, from the myCanTargetHeavyArmorFlag line that locGun writes into each gun.
  const bool locOwn[] = {false, false, false, true};
  for (int t = 0; t < 4; ++t)
    EXPECT_EQ(s->CanTargetType(t), locOwn[t]) << t;
  locUnit->SetState(&locState, 0.0f);
  // The state's flags replace the weapon's and are not added to them. Type 0 comes on through
  // myCanTargetAirFlag, and type 3 goes off because the state does not name it.
  const bool locInState[] = {true, false, false, false};
  for (int t = 0; t < 4; ++t)
    EXPECT_EQ(s->CanTargetType(t), locInState[t]) << t;
  // Crouched: the fire animation, then the crouched one after it.
  locUnit->GetShooter()->FireBallistic(1, KC_Vector3f(100.0f, 0.0f, 100.0f), KC_Vector3f(0.0f, 0.0f, 1.0f), 0);
  EXPECT_STREQ(locUnit->GetVisualRep()->GetAnimationName(), "CRFR");
}

TEST_F(SYP_ShooterVisualsTest, ABuildingBlocksTheLineOfFireButNotForItsOwnResident)
{
  // The container is a local and goes before the fixture's units do. The sniper still refers to
  // its building at that point, hence the DeleteAllUnits at the end of the test.
  SYP_BuildingContainer locBuildings(&f.myBuildingRelations, nullptr, nullptr);
  BarnType locBarn;
  SYP_BuildingContainer::CreationRecord r{&locBarn, 77, "barn", KC_Vector3f(100.0f, 0.0f, 100.0f),
                                          KC_Vector3f(0.0f, 0.0f, 0.0f), 1.0f};
  ASSERT_TRUE(locBuildings.CreateBuilding2(r));
  SYP_Building* locBuilding = locBuildings.FindBuilding(77);
  ASSERT_NE(locBuilding, nullptr);
  // The sniper stands in the barn, the gunner outside it; the target beyond.
  SYP_Unit* locSniper = f.Make(1, "sniper", 100, 100);
  SYP_Unit* locGunner = f.Make(2, "gunner", 100, 90);
  SYP_Unit* locTarget = f.Make(3, "tank", 100, 140, 0, f.OtherInfo(), 2);
  ASSERT_NE(Gun(locSniper), nullptr);
  ASSERT_NE(Gun(locGunner), nullptr);
  ASSERT_NE(locTarget, nullptr);
  for (SYP_Unit* u : {locSniper, locGunner, locTarget})
    u->SetActive(true);
  ASSERT_TRUE(locSniper->IsResident());
  // The sniper's unit id. The building takes its residents by id, and adding one also sets the
  // unit's own building, which the next check confirms.
  const int locIds[] = {1};
  locBuilding->AddResidents(locIds, 1);
  ASSERT_EQ(locSniper->GetBuilding(), locBuilding);
  // The barn stands between the gunner and the target.
  EXPECT_FALSE(Gun(locGunner)->HasLineOfFire(locTarget));
  // Its resident fires out of it, and the barn is back in the queries after.
  EXPECT_TRUE(Gun(locSniper)->HasLineOfFire(locTarget));
  // A stack back at 0 means the barn was excluded only while its resident's line was tested. The
  // gunner's check after it proves the same by being blocked again.
  EXPECT_EQ(locBuilding->GetExcludeStack(), 0);
  EXPECT_FALSE(Gun(locGunner)->HasLineOfFire(locTarget));
  // Moved off the line, the gunner sees the target.
  locGunner->SetPosition(KC_Vector3f(120.0f, 0.0f, 90.0f));
  // Both move to x 120, which is 20 from the barn's centre and well outside its radius of 5, so
  // the line runs parallel to the old one with nothing in between.
  locTarget->SetPosition(KC_Vector3f(120.0f, 0.0f, 140.0f));
  EXPECT_TRUE(Gun(locGunner)->HasLineOfFire(locTarget));
  f.myUnits->DeleteAllUnits();
}

TEST_F(SYP_ShooterVisualsTest, AShooterLoadsItsProjectileModelWhenItReadsItsDefinition)
{
  // Made before the 3D world exists: nothing to load into.
  SYP_Unit* u = f.Make(1, "launcher", 100, 100);
  // The gun must exist all the same: without a 3D world the loading of the model is skipped, and
  // reading the definition does not fail.
  ASSERT_NE(Gun(u), nullptr);
  // The 3D world with the rep tests' models written into the unit folder.
  Sy3dWorldEnvironment locEnv(true);
  ASSERT_TRUE(locEnv.myMapLoaded);
  // Without the variable the script is looked for under "tests" in the working directory. Its
  // error output is merged into locOut, so a failed run explains itself in the assertion's
  // message.
  const char* locSource = getenv("ZAV_TEST_SOURCE_DIR");
  int locStatus = -1;
  const std::string locOut = ZavRunCommand("/usr/bin/python3 '" + std::string(locSource ? locSource : "tests") +
                                             "/zav/sy_3d/rep_fixtures.py' '" + f.myDir.Path() + "' 2>&1",
                                           &locStatus);
  ASSERT_EQ(0, locStatus) << locOut;
  Sy3dFakeHooks locHooks;
  std::unique_ptr<SY3D_World> locWorld(new SY3D_World());
  // The map and the hooks are handed over before Init.
  locWorld->SetGameMap(&locEnv.myMap);
  locWorld->SetHooks(&locHooks);
  const SY3D_World::WorldInitParams locParams = {0, false, nullptr, nullptr};
  ASSERT_TRUE(locWorld->Init(locParams));
  ASSERT_EQ(SY3D_World::GetInstance(), locWorld.get());

  KR_TemplateObject* locTemplate = KR_TemplateObject::GetTemplate("unit.krb");
  ASSERT_NE(locTemplate, nullptr);
  // Getting the template by name does not precache it, so the flag can only come from the Reload
  // below. The reference taken by GetTemplate is given back once the check is done.
  EXPECT_FALSE(locWorld->IsPrecached(locTemplate));
  // Reading the definition again loads the rocket's model.
  ASSERT_TRUE(u->GetShooter()->Reload());
  EXPECT_TRUE(locWorld->IsPrecached(locTemplate));
  locTemplate->Release();
  f.myUnits->DeleteAllUnits();
  // The units are deleted first, while the world that their projectile model was loaded into still
  // exists. The world then goes before the hooks and the environment it was given.
  locWorld.reset();
}
