// The automatic level-of-detail record: built-in defaults, the mission's LOD
// data file, and the adaptation to the graphics options.
#include "sy3d_world.h"

#include "kc_debug.h"
#include "sy3d_cablecontainer.h"
#include "sy3d_gfxoptions.h"
#include "sy3d_render.h"
#include "syco_missioninfo.h"
#include "zek.h"

#include <cstring>
#include <memory>

// Fills the shared record ourAutolod in layers whose order matters: built-in defaults, then the
// mission's LOD document if it opts in, then the graphics options. LoadAutolodSettings only picks
// the file name, while LoadAutolodSettingsFromFile does the work and finally passes the wire scale
// to the cable container, if there is one. Each load begins with Reset, so values read from an
// earlier document do not linger.
void SY3D_AutolodData::Reset()
{
#define SY3D_AUTOLOD_RESET(aMember, aDefault) aMember = aDefault;
  SY3D_AUTOLOD_FLOAT_MEMBERS(SY3D_AUTOLOD_RESET)
#undef SY3D_AUTOLOD_RESET
  myLodLevelDistanceFactor = 1.0f;
  myUseVolume = true;
}

float SY3D_AutolodData::GetLodLevelDistanceFactor(int anOption)
{
  static const float locFactors[5] = {0.25f, 0.25f, 0.5f, 1.0f, 1.0f};
  // Out-of-range options are clamped to the table ends: -1 reads entry 0 (0.25) and 7 reads entry
  // 4 (1.0).
  const int locIndex = anOption < 0 ? 0 : (anOption > 4 ? 4 : anOption);
  return locFactors[locIndex];
}

void SY3D_World::LoadAutolodSettings()
{
  // With no mission the name is null, which skips the document but still applies defaults and
  // graphics options.
  LoadAutolodSettingsFromFile(myMission ? myMission->GetLodsDataFile() : nullptr);
}

void SY3D_World::LoadAutolodSettingsFromFile(const char* aFileName)
{
  SY3D_AutolodData& A = ourAutolod;
  A.Reset();

  // The document overrides the defaults when it says so. A
  // member the document leaves out keeps its built-in default, so that no
  // scale reads 0 (a unit scale of 0 would make units vanish).
  if (aFileName && aFileName[0] && strcmp(aFileName, "<empty>") != 0)
  {
    std::unique_ptr<Zek> locDocument(Zek::Create(aFileName, false));
    const Zek* locNode = locDocument ? locDocument->GetMember("myLodsData.myAutolodData", 0) : nullptr;
    // Only a flag of exactly 1 opts in; otherwise the defaults stand and the zero fallbacks below
    // are skipped too.
    if (locNode && locNode->GetMember("myOverrideAutolodSettings", 0) &&
        locNode->GetMemberValueInt("myOverrideAutolodSettings", 0) == 1)
    {
// The member's C++ name doubles as its key in the document, so renaming one makes existing
// documents silently fall back to the default.
#define SY3D_AUTOLOD_READ(aMember, aDefault)                                                                       \
  if (locNode->GetMember(#aMember, 0))                                                                             \
    A.aMember = locNode->GetMemberValueFloat(#aMember, 0);
      SY3D_AUTOLOD_FLOAT_MEMBERS(SY3D_AUTOLOD_READ)
#undef SY3D_AUTOLOD_READ
      A.myUseVolume = !(locNode->GetMember("myUseRadiusFlag", 0) && locNode->GetMemberValueInt("myUseRadiusFlag", 0) == 1);

      // Zeros the document gives on purpose fall back where a fallback exists.
      if (A.mySlotRepScale == 0.0f)
        A.mySlotRepScale = A.myWreckFxScale;
      if (A.mySlotRepParticleScale == 0.0f)
        A.mySlotRepParticleScale = A.myWreckFxParticleScale;
      const bool locInfantryMissing = !locNode->GetMember("myInfantryScale", 0);
      // A missing scale counts like zero here, and the whole infantry set is then replaced by the
      // unit values just read, including any infantry percentages the document did give.
      if (A.myInfantryScale == 0.0f || locInfantryMissing)
      {
        A.myInfantryDetailScale = A.myUnitDetailScale;
        A.myInfantryWindowScale = A.myUnitWindowScale;
        A.myInfantryScale = A.myUnitScale;
        A.myInfantryLod2Percent = A.myUnitLod2Percent;
        A.myInfantryLod3Percent = A.myUnitLod3Percent;
        A.myInfantryLod4Percent = A.myUnitLod4Percent;
      }
      if (A.mySpeedTreeDistanceScale == 0.0f)
        A.mySpeedTreeDistanceScale = 1.0f;
      if (A.myExplosionScale == 0.0f)
        A.myExplosionScale = 10.0f;
      if (A.myExplosionParticleScale == 0.0f)
        A.myExplosionParticleScale = 40.0f;
      if (A.myPropsMaxLod4Distance == 0.0f)
        A.myPropsMaxLod4Distance = 600.0f;
      if (A.myLandscapeScale == 0.0f)
        A.myLandscapeScale = 1.0f;
      if (A.myAddonPropScale == 0.0f)
        A.myAddonPropScale = 4.0f;
    }
  }

  // The graphics options.
  const SY3D_GfxOptions* locGfx = GetGfxOptions();
  if (locGfx)
  {
    A.myLodLevelDistanceFactor = SY3D_AutolodData::GetLodLevelDistanceFactor(locGfx->myObjectLODLevelDistance);
    // Applied after the document, so these percentages win over the mission's own.
    if (locGfx->myVeryLowQualityFlag)
    {
      A.myPropsLargeLod2Percent = A.myPropsSmallLod2Percent = 0.07f;
      A.myPropsLargeLod3Percent = A.myPropsSmallLod3Percent = 0.15f;
      A.myPropsLargeLod4Percent = A.myPropsSmallLod4Percent = 0.3f;
    }
  }

  // Runs on every path and also catches zero and negatives: 4 becomes 350, while 5 stays. It must
  // precede the hand-over to the cables.
  if (A.myPropsWiresScale < 5.0f)
    A.myPropsWiresScale = 350.0f;
  if (myCables)
    myCables->SetLodScale(A.myPropsWiresScale);
}
