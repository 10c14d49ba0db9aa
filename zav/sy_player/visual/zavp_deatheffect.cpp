/*
 * Turns a Zek node into a list of wreck variants and a list of sound hashes, and hands out one of
 * each by chance. Create builds the object, and Init fills both lists, going through ReadInfo for
 * each variant or taking one replacement model at very low quality. Only Init adds to the lists,
 * so a pointer from GetRandomInfo stays good until the effect is deleted or Init runs again. A
 * small adapter owns such an effect on behalf of the cable container.
 */
#include "zavp_deatheffect.h"

#include "kc_misc.h"
#include "kc_stringutils.h"
#include "sy3d_cablecontainer.h"
#include "sy3d_render.h"
#include "sy3d_world.h"
#include "zek.h"

#include <cstring>
#include <new>

namespace
{
  const float locMinLifeTime = 60.0f;
  const float locMinVelocityScale = 0.01f;

  const char* locText(const Zek* aNode, const char* aMember)
  {
    const char* locValue = aNode ? aNode->GetMemberValue(aMember, 2) : nullptr;
    return locValue ? locValue : "";
  }

  // The cable container's view of a death effect: its variants.
  class SparkEffect : public SY3D_CableContainer::SparkEffect
  {
  public:
    // Takes over the effect: the destructor below deletes it, so anEffect must come from new and
    // have no other owner.
    explicit SparkEffect(ZAVP_DeathEffect* anEffect) : myEffect(anEffect) {}
    ~SparkEffect() override { delete myEffect; }
    const SY3D_DeathEffectInfo* PickVariant() override { return myEffect->GetRandomInfo(); }

  private:
    ZAVP_DeathEffect* myEffect;
  };

  SY3D_CableContainer::SparkEffect* locMakeSparkEffect(const Zek* aNode)
  {
    ZAVP_DeathEffect* locEffect = ZAVP_DeathEffect::Create(aNode, 0, true);
    return locEffect ? new (std::nothrow) SparkEffect(locEffect) : nullptr;
  }
}

ZAVP_DeathEffect* ZAVP_DeathEffect::Create(const Zek* aData, int anId, bool aPrecacheFlag)
{
  ZAVP_DeathEffect* locEffect = new (std::nothrow) ZAVP_DeathEffect(anId);
  if (locEffect && !locEffect->Init(aData, aPrecacheFlag))
  {
    delete locEffect;
    locEffect = nullptr;
  }
  return locEffect;
}

bool ZAVP_DeathEffect::Init(const Zek* aData, bool aPrecacheFlag)
{
  const Zek* locSounds = aData ? aData->GetMember("mySounds", 2) : nullptr;
  for (int i = 0; locSounds && i < locSounds->GetNumMembers(); ++i)
    if (const Zek* locSound = locSounds->GetMember((unsigned)i))
      if (const char* locName = locSound->GetValue())
        mySounds.Add(KC_Adler32Hash(locName));
  // The sounds are already read here, so they are kept even when the replacement stands in for the
  // whole list of variants.
  if (!ReadVeryLowReplacement(aData))
  {
    const Zek* locEntries = aData ? aData->GetMember("myDeathEffects", 2) : nullptr;
    for (int i = 0; locEntries && i < locEntries->GetNumMembers(); ++i)
      if (const Zek* locEntry = locEntries->GetMember((unsigned)i))
        myInfos.Add(ReadInfo(locEntry));
  }
  if (aPrecacheFlag)
    Precache();
  return true;
}

bool ZAVP_DeathEffect::ReadVeryLowReplacement(const Zek* aData)
{
  if (!SY3D_Render::IsVeryLowQuality())
    return false;
  const char* locModel = locText(aData, "myVeryLowReplacement");
  // A missing member reads as "" and fails this test, so the normal variants are loaded even at
  // very low quality.
  if (!strstr(locModel, ".krb"))
    return false;
  Info locInfo;
  locInfo.myFileName = locModel;
  myInfos.Add(locInfo);
  return true;
}

ZAVP_DeathEffect::Info ZAVP_DeathEffect::ReadInfo(const Zek* anEntry)
{
  Info i;
  i.myStatesDependOnHitDirectionFlag = anEntry->GetMemberValueInt("myStatesDependOnHitDirectionFlag", 2) != 0;
  if (i.myStatesDependOnHitDirectionFlag)
  {
    // The order front, left, back, right fixes the index of each hash in myStateIds.
    const char* const locStates[4] = {"myStates.myFrontStateId", "myStates.myLeftStateId", "myStates.myBackStateId",
                                      "myStates.myRightStateId"};
    for (int k = 0; k < 4; ++k)
      i.myStateIds[k] = (int)KC_Adler32Hash(locText(anEntry, locStates[k]));
  }
  const Zek* locLife = anEntry->GetMember("myLifeTime", 2);
  i.myLifeTime = locLife ? locLife->GetValueFloat() : 0.0f;
  // The negated comparison also catches a not-a-number value. 59.5 becomes 60, 75 stays.
  if (!(i.myLifeTime >= locMinLifeTime))
    i.myLifeTime = locMinLifeTime;
  i.myFileName = locText(anEntry, "myFileName");
  i.myPhysFile = locText(anEntry, "myPhysFile");
  i.myGetYFile = locText(anEntry, "myGetYFile");
  i.myShadowFileName = locText(anEntry, "myShadowFileName");
  if (const Zek* locRagdoll = anEntry->GetMember("myRagdollData", 2))
  {
    i.myRagdollModel = locText(locRagdoll, "myRagdollModel");
    i.myRagdollPhysFile = locText(locRagdoll, "myRagdollPhysFile");
    i.myGibModel = locText(locRagdoll, "myGibModel");
    i.myGibPhysFile = locText(locRagdoll, "myGibPhysFile");
  }
  i.myHasRagdollFlag = anEntry->GetMemberValueInt("myHasRagdollFlag", 2) != 0;
  const Zek* locScale = anEntry->GetMember("myVelocityScale", 2);
  i.myVelocityScale = locScale ? locScale->GetValueFloat() : 0.0f;
  // A scale under the limit counts as not given and becomes 1 rather than the limit: 0.005 gives
  // 1, 0.02 stays 0.02.
  if (!(i.myVelocityScale >= locMinVelocityScale))
    i.myVelocityScale = 1.0f;
  return i;
}

void ZAVP_DeathEffect::Precache() const
{
  SY3D_World* locWorld = SY3D_World::GetInstance();
  // Requests just the main models, not the ragdoll, gib or shadow files. Without a world nothing
  // is loaded.
  for (int i = 0; locWorld && i < myInfos.Count(); ++i)
    if (myInfos[i].myFileName.GetLength() > 0)
      locWorld->PrecacheKRB(myInfos[i].myFileName.GetString(), true, true);
}

const ZAVP_DeathEffect::Info* ZAVP_DeathEffect::GetRandomInfo() const
{
  if (myInfos.Count() == 0)
    return nullptr;
  // A single entry is returned without a draw, so KC_Rand does not advance; GetRandomSound draws
  // even for one sound.
  if (myInfos.Count() == 1)
    return &myInfos[0];
  // With 3 entries a draw of 7 picks index 1.
  return &myInfos[KC_Rand() % myInfos.Count()];
}

uint32_t ZAVP_DeathEffect::GetRandomSound() const
{
  return mySounds.Count() == 0 ? 0 : mySounds[KC_Rand() % mySounds.Count()];
}

void ZAVP_DeathEffect::InstallSparkEffects(bool anOnFlag)
{
  SY3D_CableContainer::SetSparkEffectFactory(anOnFlag ? &locMakeSparkEffect : nullptr);
}
