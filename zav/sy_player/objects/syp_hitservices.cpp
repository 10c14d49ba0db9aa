/*
 * Defines the shared service pointers, null until an owner registers, and the ground decal
 * lifetime, which starts at 60 seconds.
 */
#include "syp_hitservices.h"

#include "kc_misc.h"

SYP_ISoundService* SYP_HitServices::ourSound = nullptr;
SYP_IDecalService* SYP_HitServices::ourDecals = nullptr;
SYP_IBloomService* SYP_HitServices::ourBloom = nullptr;
SYP_IWarFilterService* SYP_HitServices::ourWarFilter = nullptr;
SYP_ICloudService* SYP_HitServices::ourClouds = nullptr;
SYP_IBuildingContainer* SYP_HitServices::ourBuildings = nullptr;
float SYP_HitServices::ourDecalLifeTimeGround = 60.0f;
