#pragma once

// The type classes of a ballistic gun on a multiple shooter, as the unit
// types' documents declare them: shared by the tests that give a unit one.
namespace zavptest
{
  inline const char* const ourBallisticShooterClasses = R"(CLASS PP_BlastDamage
{
	DECIMAL myBlastRadius 0
}
SCRIPTCLASS ProjectileParasiteList
{
	PP_BlastDamage
}
CLASS ProjectileRecord
{
	TEXT myModelFile
}
CLASS AmmoType
{
	DECIMAL myMinRange 0
	DECIMAL myMaxRange 0
	DECIMAL myAccuracy 0
	NUMBER myMagazineCapacity 1
	DECIMAL myReloadTime 1
	ProjectileParasiteList myParasites
	ProjectileRecord myProjectile
}
SCRIPTCLASS AmmoTypeList
{
	AmmoType
}
SCRIPTCLASS BoneNameList
{
	TEXT
}
CLASS BallisticShooter
{
	AmmoTypeList myAmmoTypes
	TEXT myCanTargetGroundFlag FALSE
	TEXT myCanTargetHeavyArmorFlag FALSE
	TEXT myHeadingAimingChild
	TEXT myPitchAimingChild
	DECIMAL myPitchOffset 0
	TEXT myUseMovementSpecificFireAnimationFlag FALSE
	TEXT myUseSmoothAimingFlag FALSE
	BoneNameList myPitchAimingBones
	BoneNameList myHeadingAimingBones
}
SCRIPTCLASS ShooterDefinitionList
{
	BallisticShooter
}
CLASS MultipleShooter
{
	ShooterDefinitionList myPrimaryShooter
}
)";
}
