// The player's events that reach the effect container through its hooks:
// the drop-zone markers of the slots (slot 255 for every slot), the slots'
// incoming drops, all projectiles gone at once and at a freeze; the hooks
// go in only where the host left them unset and come out only while still
// their own.
#include "syp_effecthooks.h"

#include "ki_time.h"
#include "syco_testsupport.h"
#include "syp_dropzonemarker.h"
#include "syp_effectcontainer.h"
#include "syp_player.h"
#include "syp_projectile.h"
#include "syp_projectileeffect.h"
#include "syp_supportweaponmarker.h"
#include "zav_debugcapture.h"
#include "zavp_dropzoneworldtest.h"
#include "zek.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{
  // Each test gets a fresh container, a clock fixed at 20 and empty hook pointers, then calls
  // those pointers the way the player would and reads the outcome from the container. The hooks
  // are static members of SYP_Player and so shared by every test in the process, which is why
  // SetUp saves them and TearDown puts them back.
  class SYP_EffectHooksTest : public syptest::DropZoneWorldTest
  {
  protected:
    void SetUp() override
    {
      syptest::DropZoneWorldTest::SetUp();
      // A failed ASSERT in the base SetUp returns only from that function, so the failure has to
      // be asked for here before going on.
      if (HasFatalFailure())
        return;
      // Two zones, so that slots 0 and 1 can each have a marker. OpenZones is checked for a fatal
      // failure in the same way.
      OpenZones(Zone("a", 10, 20) + Zone("b", 300, 400), 2);
      if (HasFatalFailure())
        return;
      mySavedMatch = SYP_Player::ourMatchHooks;
      mySavedProjectiles = SYP_Player::ourHooks.myDestroyAllProjectiles;
      mySavedHealth = SYP_Player::ourHooks.myShowHealthNumber;
      // Install leaves hooks alone that are already set, so anything left over from elsewhere
      // would keep the container's own hooks out. Saving has to come before this clearing.
      SYP_Player::ourMatchHooks = SYP_Player::MatchHooks();
      SYP_Player::ourHooks.myDestroyAllProjectiles = nullptr;
      SYP_Player::ourHooks.myShowHealthNumber = nullptr;
      myEffects = std::make_unique<SYP_EffectContainer>();
      // End times are worked out from this clock: the drop test expects 25 from a start of 20.
      KI_Time::ourCurrentTime = 20.0f;
      KI_Time::ourElapsedTime = 0.02f;
    }
    void TearDown() override
    {
      // The hooks go first, while the container they were installed with still exists.
      SYP_EffectHooks::Remove();
      // GoogleTest runs TearDown even after SetUp returned early, and then no container was made.
      if (myEffects)
        myEffects->Clear();
      // The projectiles were given raw pointers to the container and to myShot, so the container
      // goes before myShot, and the loaded data goes last.
      myEffects.reset();
      myShot.reset();
      myData.reset();
      SYP_Player::ourMatchHooks = mySavedMatch;
      SYP_Player::ourHooks.myDestroyAllProjectiles = mySavedProjectiles;
      SYP_Player::ourHooks.myShowHealthNumber = mySavedHealth;
      syptest::DropZoneWorldTest::TearDown();
    }
    // The projectile kind of the zone model, for shots in the container.
    void MakeShotKind()
    {
      const std::string locTypes = myDir + "/fx.velmtype";
      // The document needs a hit-effect set only by name, so NoEffect merely gives the list type
      // an element and the set's own list stays empty.
      ASSERT_TRUE(SycoWriteTextFile(locTypes, "CLASS NoEffect\n{\n\tNUMBER myUnused 0\n}\n"
                                              "SCRIPTCLASS HitEffectTypeList\n{\n\tNoEffect\n}\n"
                                              "CLASS HitEffectSet\n{\n\tTEXT myName\n\tHitEffectTypeList myHitEffects\n}\n"
                                              "SCRIPTCLASS HitEffectSetList\n{\n\tHitEffectSet\n}\n"
                                              "CLASS HitEffectDocument\n{\n\tHitEffectSetList myHitEffects\n}\n"
                                              "CLASS ProjectileRecord\n{\n\tTEXT myModelFile\n\tTEXT myHitEffect\n}\n"));
      // The shell's myHitEffect and the set's myName are both fx; the two must stay equal for the
      // record to name an existing set.
      const std::string locZek =
        SycoMakeZek(myDir, "fx",
                    "INCLUDE " + locTypes +
                      "\nHitEffectDocument hits\n{\n\tmyHitEffects\n\t{\n\t\tHitEffectSet fx\n\t\t{\n"
                      "\t\t\tmyName fx\n\t\t}\n\t}\n}\nProjectileRecord shell\n{\n\tmyModelFile zone.krb\n"
                      "\tmyHitEffect fx\n}\n");
      ASSERT_FALSE(locZek.empty());
      myData.reset(Zek::Create(locZek.c_str(), false));
      ASSERT_NE(myData, nullptr);
      myShot.reset(SYP_ProjectileEffect::Create(myData->GetMember("shell", 0), myData->GetMember("hits", 0)));
      ASSERT_NE(myShot, nullptr);
    }
    // Needs MakeShotKind first, since both shots are built on myShot. The count of 2 also requires
    // the container to be empty beforehand, so a second call proves that the earlier shots are
    // gone.
    void AddShots()
    {
      const KC_Vector3f s(100.0f, 200.0f, 100.0f), v(1.0f, 0.0f, 0.0f);
      ASSERT_TRUE(myEffects->AddProjectile(SYP_Projectile::CreateStraight(
        1, myEffects.get(), nullptr, SYP_Projectile::NO_SHOOTER, myShot.get(), 0.0f, 0.0f, nullptr, nullptr, s, v)));
      // A homing shot, which an interception alone would only stop homing.
      ASSERT_TRUE(myEffects->AddProjectile(SYP_Projectile::CreateHomingToPosition(
        2, myEffects.get(), nullptr, SYP_Projectile::NO_SHOOTER, myShot.get(), 0.0f, 0.0f, nullptr, nullptr, s, v,
        90.0f, KC_Vector3f(300.0f, 0.0f, 100.0f))));
      ASSERT_EQ(myEffects->GetNumProjectiles(), 2);
    }
    // The 4 is the time to deployment and the 1 near the end the lead time; together they give the
    // visual's lifetime.
    SYP_Player::DropEffect Drop(int aSlot) const
    {
      return SYP_Player::DropEffect{aSlot, "zone.krb", KC_Vector3f(50.0f, 0.0f, 60.0f), 4.0f,
                                    KC_Vector3f(0.0f, 0.0f, 1.0f), nullptr, nullptr, 1.0f, false};
    }

    // Left to the destructor, members would go in reverse order of declaration, myShot before the
    // container; TearDown resets them by hand for that reason.
    std::unique_ptr<SYP_EffectContainer> myEffects;
    std::unique_ptr<Zek> myData;
    std::unique_ptr<SYP_ProjectileEffect> myShot;
    SYP_Player::MatchHooks mySavedMatch;
    void (*mySavedProjectiles)() = nullptr;
    bool (*mySavedHealth)(const char*, const KC_Vector3f&, uint32_t) = nullptr;
  };
}

TEST_F(SYP_EffectHooksTest, TheHooksGoInWhereUnsetAndComeOutWhileTheirOwn)
{
  SYP_EffectHooks::Install(*myEffects);
  EXPECT_EQ(SYP_EffectHooks::GetEffects(), myEffects.get());
  // A reference, not a copy, so the later checks see what Remove, the host's assignment and the
  // second Install do to the hooks.
  const SYP_Player::MatchHooks& m = SYP_Player::ourMatchHooks;
  EXPECT_EQ(m.myPlaceDropZoneMarker, &SYP_EffectHooks::PlaceDropZoneMarker);
  EXPECT_EQ(m.myRemoveDropZoneMarker, &SYP_EffectHooks::RemoveDropZoneMarker);
  EXPECT_EQ(m.myRemoveIncomingDrops, &SYP_EffectHooks::RemoveIncomingDrops);
  EXPECT_EQ(m.myAddDropEffect, &SYP_EffectHooks::AddDropEffect);
  EXPECT_EQ(m.myFreezeWorld, &SYP_EffectHooks::FreezeWorld);
  EXPECT_EQ(SYP_Player::ourHooks.myDestroyAllProjectiles, &SYP_EffectHooks::DestroyAllProjectiles);
  EXPECT_EQ(SYP_Player::ourHooks.myShowHealthNumber, &SYP_EffectHooks::ShowHealthNumber);
  // Without a player's debug menu showing unit damage no number is placed.
  EXPECT_TRUE(SYP_Player::ourHooks.myShowHealthNumber("12 FRONT", KC_Vector3f(1, 2, 3), 0xFF20FF20u));
  EXPECT_EQ(myEffects->GetNumEffects(), 0);
  SYP_EffectHooks::Remove();
  EXPECT_EQ(SYP_Player::ourHooks.myShowHealthNumber, nullptr);
  EXPECT_EQ(m.myPlaceDropZoneMarker, nullptr);
  EXPECT_EQ(m.myFreezeWorld, nullptr);
  EXPECT_EQ(SYP_Player::ourHooks.myDestroyAllProjectiles, nullptr);
  EXPECT_EQ(SYP_EffectHooks::GetEffects(), nullptr);

  // A host's own freeze and projectile hooks stay its own.
  auto locFreeze = [](bool) {};
  auto locGone = []() {};
  SYP_Player::ourMatchHooks.myFreezeWorld = locFreeze;
  SYP_Player::ourHooks.myDestroyAllProjectiles = locGone;
  SYP_EffectHooks::Install(*myEffects);
  // The host set only the freeze hook, yet the marker hook stays out too: one match hook already
  // set keeps Install from filling this one.
  EXPECT_EQ(m.myPlaceDropZoneMarker, nullptr);
  // The unary plus turns the captureless lambda into a plain function pointer that can be compared
  // with the hook.
  EXPECT_EQ(SYP_Player::ourHooks.myDestroyAllProjectiles, +locGone);
  SYP_EffectHooks::Remove();
  EXPECT_EQ(m.myFreezeWorld, +locFreeze);
  EXPECT_EQ(SYP_Player::ourHooks.myDestroyAllProjectiles, +locGone);
}

TEST_F(SYP_EffectHooksTest, DropZoneMarkersOfOneSlotOrOfEverySlot)
{
  SYP_EffectHooks::Install(*myEffects);
  const SYP_Player::MatchHooks& m = SYP_Player::ourMatchHooks;
  m.myPlaceDropZoneMarker(0, "zone.krb");
  m.myPlaceDropZoneMarker(1, "zone.krb");
  ASSERT_NE(myEffects->GetDropZoneMarker(0), nullptr);
  ASSERT_NE(myEffects->GetDropZoneMarker(1), nullptr);
  // The point's 12 and 21 lie close to zone a's 10 and 20 and far from zone b's 300 and 400, so
  // slot 0 is the answer.
  EXPECT_EQ(myEffects->FindDropZoneAt(KC_Vector3f(12, 0, 21)), 0);
  {
    ZavDebugCapture locLog;
    // No model: nothing placed; a slot beyond the 16: refused by the
    // container.
    m.myPlaceDropZoneMarker(2, "");
    m.myPlaceDropZoneMarker(2, nullptr);
    m.myPlaceDropZoneMarker(200, "zone.krb");
    // The empty name and the null pointer each log this once; slot 200 has a model and fails with
    // the other message.
    EXPECT_EQ(locLog.CountErrors("no marker model for slot 2"), 2);
    EXPECT_EQ(locLog.CountErrors("no player slot"), 1);
  }
  EXPECT_EQ(myEffects->GetDropZoneMarker(2), nullptr);
  EXPECT_EQ(myEffects->GetNumEffects(), 2);
  m.myRemoveDropZoneMarker(1);
  EXPECT_EQ(myEffects->GetDropZoneMarker(1), nullptr);
  EXPECT_NE(myEffects->GetDropZoneMarker(0), nullptr);
  // Slot 1 gets its marker back so that the removal for every slot has two to take.
  m.myPlaceDropZoneMarker(1, "zone.krb");
  m.myRemoveDropZoneMarker(SYP_EffectHooks::EVERY_SLOT);
  EXPECT_EQ(myEffects->GetDropZoneMarker(0), nullptr);
  EXPECT_EQ(myEffects->GetDropZoneMarker(1), nullptr);
  EXPECT_EQ(myEffects->GetNumEffects(), 0);
}

TEST_F(SYP_EffectHooksTest, IncomingDropsBelongToTheirSlotAndEndWithIt)
{
  SYP_EffectHooks::Install(*myEffects);
  const SYP_Player::MatchHooks& m = SYP_Player::ourMatchHooks;
  m.myAddDropEffect(Drop(2));
  m.myAddDropEffect(Drop(2));
  m.myAddDropEffect(Drop(3));
  // The script slot's drops belong to nobody: general effects.
  m.myAddDropEffect(Drop(255));
  // Two drops for slot 2 and one for slot 3 are owned; the one for slot 255 counts among the
  // general effects instead.
  ASSERT_EQ(myEffects->GetNumOwnedSupportVisuals(), 3);
  EXPECT_EQ(myEffects->GetNumEffects(), 1);
  // It lives the time to deployment and the lead time.
  const SYP_SupportWeaponMarker* locVisual = myEffects->GetOwnedSupportVisual(0);
  ASSERT_NE(locVisual, nullptr);
  EXPECT_FLOAT_EQ(locVisual->GetEndTime(), 20.0f + 4.0f + 1.0f);
  m.myRemoveIncomingDrops(2);
  ASSERT_EQ(myEffects->GetNumOwnedSupportVisuals(), 1);
  EXPECT_EQ(myEffects->GetOwnedSupportVisual(0)->GetPlayerSlot(), 3);
  // Every slot's: they end at the next update.
  m.myAddDropEffect(Drop(4));
  m.myRemoveIncomingDrops(SYP_EffectHooks::EVERY_SLOT);
  // Slot 3's visual and the new one of slot 4 are still counted here, unlike after the removal for
  // slot 2, which took effect at once.
  EXPECT_EQ(myEffects->GetNumOwnedSupportVisuals(), 2);
  KI_Time::ourCurrentTime += 0.02f;
  myEffects->Update();
  EXPECT_EQ(myEffects->GetNumOwnedSupportVisuals(), 0);
  // The drop of slot 255 has no owner, so even the removal for every slot leaves it.
  EXPECT_EQ(myEffects->GetNumEffects(), 1);
}

TEST_F(SYP_EffectHooksTest, AFreezeAndTheEventTakeEveryProjectileHomingOnesToo)
{
  // The helpers' ASSERTs leave only the helper, so this macro ends the test if one of them fails.
  ASSERT_NO_FATAL_FAILURE(MakeShotKind());
  SYP_EffectHooks::Install(*myEffects);
  ASSERT_NO_FATAL_FAILURE(AddShots());
  // Thawing leaves them.
  SYP_Player::ourMatchHooks.myFreezeWorld(false);
  EXPECT_EQ(myEffects->GetNumProjectiles(), 2);
  SYP_Player::ourMatchHooks.myFreezeWorld(true);
  EXPECT_EQ(myEffects->GetNumProjectiles(), 0);
  ASSERT_NO_FATAL_FAILURE(AddShots());
  SYP_Player::ourHooks.myDestroyAllProjectiles();
  EXPECT_EQ(myEffects->GetNumProjectiles(), 0);
  // Without a container the hooks do nothing.
  SYP_EffectHooks::Remove();
  // Called by name because Remove has set the pointers back to null. There is nothing to compare
  // afterwards; the calls only have to return.
  SYP_EffectHooks::DestroyAllProjectiles();
  SYP_EffectHooks::FreezeWorld(true);
  SYP_EffectHooks::RemoveIncomingDrops(2);
  SYP_EffectHooks::RemoveDropZoneMarker(255);
}
