/*
 * Checks how KS2_Utility takes in sound records, keeps them under an integer id and picks the
 * instance to play. Every test starts from a tone written by the fixture, builds a sound list as
 * text, has it compiled to a Zek document and adds records from it. The id of a record is the
 * signed Adler-32 checksum of its name, worked out by Python and so independently of the code
 * under test. Adding needs a live engine, and the registry is static, so each test's
 * ks2test::Engine empties it on destruction. The document is declared before the engine and
 * therefore outlives it.
 */
#include "ks2_utility.h"

#include "ks2_engine.h"
#include "ks2_sound.h"
#include "ks2_testsupport.h"
#include "zav_debugcapture.h"
#include "zek.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
  class UtilityTest : public ::testing::Test
  {
  protected:
    void SetUp() override
    {
      myWav = myDir.File("tone.wav");
      // One second of mono at 22,050 Hz. A failed write ends the test here, before a spec can
      // point at a file that is not there.
      ASSERT_TRUE(ks2test::WriteWav(myWav, 22050, 1, 1.0));
    }
    // Builds a spec on the shared tone. The default envelope falls from volume 1 at distance 0 to
    // volume 0 at 100, and the position test relies on that 100 as the maximum distance.
    ks2test::Spec Spec(const std::string& aName, std::vector<std::pair<float, float>> someEnvelope = {{0, 1}, {100, 0}})
    {
      ks2test::Spec locSpec;
      locSpec.myName = aName;
      locSpec.myFile = myWav;
      locSpec.myEnvelope = std::move(someEnvelope);
      return locSpec;
    }
    const Zek* Find(const Zek* aList, const char* aName) { return aList->GetMember(aName); }

    ZavTempDir myDir;
    std::string myWav;
  };
}

TEST_F(UtilityTest, SpecificationFailuresNameTheSpecAndTheSound)
{
  // Two records are broken on purpose: "Near" goes from distance 10 back to 5, and "Lonely" has a
  // single point. "Good" has the default two points and must still be accepted from the same list.
  const std::string locRecords = ks2test::SoundRecord("Falling", 1, {Spec("Near", {{10, 1}, {5, 0}})}) +
                                 ks2test::SoundRecord("Single", 1, {Spec("Lonely", {{10, 1}})}) +
                                 ks2test::SoundRecord("Good", 1, {Spec("Fine")});
  std::unique_ptr<Zek> locDocument(ks2test::MakeSoundList(myDir.Path(), "sounds", locRecords));
  ASSERT_NE(locDocument, nullptr);
  const Zek* locList = ks2test::SoundTypes(locDocument.get());
  ASSERT_NE(locList, nullptr);
  ZavDebugCapture locLog;
  // Without an engine nothing is added.
  EXPECT_FALSE(KS2_Utility::AddManagedSound(Find(locList, "Good"), 0));
  EXPECT_EQ(locLog.CountErrors("KS2_Utility::AddManagedSound(): KS2_Engine instance does not exist"), 1);

  // Created only now, because the check above needs the time before an engine exists.
  ks2test::Engine locEngine;
  struct Row
  {
    const char* mySound;
    const char* mySpec;
  } locRows[] = {
    {"Falling", "Near"},  // a distance smaller than the one before
    {"Single", "Lonely"}, // fewer than two points
  };
  for (const Row& locRow : locRows)
  {
    char locText[160];
    // The message names the spec first and the sound second, both as signed checksums, hence %d.
    snprintf(locText, sizeof(locText), "KS2_Utility::AddManagedSound(): failed to validate spec '%d' of '%d'",
             ks2test::PythonAdler32(locRow.mySpec), ks2test::PythonAdler32(locRow.mySound));
    EXPECT_FALSE(KS2_Utility::AddManagedSound(Find(locList, locRow.mySound), 0));
    EXPECT_EQ(locLog.CountErrors(locText), 1) << locText;
  }
  EXPECT_TRUE(KS2_Utility::AddManagedSound(Find(locList, "Good"), 0));
  const int locGood = ks2test::PythonAdler32("Good");
  EXPECT_TRUE(KS2_Utility::IsManaged(locGood));
  // Adding it again keeps the first pool.
  KS2_Sound* locFirst = KS2_Utility::GetSound(locGood);
  EXPECT_TRUE(KS2_Utility::AddManagedSound(Find(locList, "Good"), 0));
  EXPECT_EQ(KS2_Utility::GetSound(locGood), locFirst);
  // A free-standing sound of a managed id is refused without a message.
  const size_t locErrors = locLog.Errors().size();
  EXPECT_EQ(KS2_Utility::Create3DSound(Find(locList, "Good"), 0), nullptr);
  EXPECT_EQ(locLog.Errors().size(), locErrors);
  // A record of another type.
  EXPECT_FALSE(KS2_Utility::AddManagedSound(locList, 0));
  // locList is the KS_SoundGroup itself, not one of the KS_Sound records in it.
  EXPECT_EQ(locLog.CountErrors("invalid object type"), 1);
}

TEST_F(UtilityTest, DeferredSoundLoadsOnFirstPlay)
{
  std::unique_ptr<Zek> locDocument(
    ks2test::MakeSoundList(myDir.Path(), "sounds", ks2test::SoundRecord("Later", 2, {Spec("Only")})));
  ASSERT_NE(locDocument, nullptr);
  ks2test::Engine locEngine;
  // Must be set before the record is added, since it makes AddManagedSound put the sound aside
  // instead of loading it. The engine's destructor resets it for the next test.
  KS2_Utility::ourUseSoundsToLoad = true;
  const int locId = ks2test::PythonAdler32("Later");
  ASSERT_TRUE(KS2_Utility::AddManagedSound(ks2test::SoundTypes(locDocument.get())->GetMember("Later"), 0));
  EXPECT_FALSE(KS2_Utility::IsManaged(locId));
  EXPECT_EQ(KS2_Utility::GetNumScripted(), 1);
  ZavDebugCapture locLog;
  // Playing goes through GetSound(), which loads the waiting record: the count of scripted sounds
  // drops from 1 to 0 and the id becomes managed.
  KS2_Utility::Play(locId);
  char locText[96];
  snprintf(locText, sizeof(locText), "KS2_Utility::GetSound() Delayed load for sound %d", locId);
  EXPECT_EQ(locLog.CountDebug(locText), 1);
  EXPECT_TRUE(KS2_Utility::IsManaged(locId));
  EXPECT_EQ(KS2_Utility::GetNumScripted(), 0);
  EXPECT_TRUE(KS2_Utility::GetSound(locId)->IsPlaying());
}

TEST_F(UtilityTest, PlayAtAPositionReplacesOnlyAFartherInstance)
{
  std::unique_ptr<Zek> locDocument(
    ks2test::MakeSoundList(myDir.Path(), "sounds", ks2test::SoundRecord("Shot", 2, {Spec("Bang")})));
  ASSERT_NE(locDocument, nullptr);
  ks2test::Engine locEngine;
  ASSERT_TRUE(KS2_Utility::AddManagedSound(ks2test::SoundTypes(locDocument.get())->GetMember("Shot"), 0));
  const int locId = ks2test::PythonAdler32("Shot");
  KS2_Sound* locFirst = KS2_Utility::GetSound(locId);
  ASSERT_NE(locFirst, nullptr);
  EXPECT_TRUE(locFirst->myDopplerFlag);
  // The record has two channels, so these two calls fill both instances, at distances 10 and 12.
  KS2_Utility::Play(locId, KC_Vector3f(0, 0, 10));
  KS2_Utility::Play(locId, KC_Vector3f(0, 0, 12));
  EXPECT_TRUE(locFirst->IsPlaying());
  EXPECT_FLOAT_EQ(locFirst->myPosition.z, 10.0f);
  // Both instances play nearer than 20: nothing plays.
  KS2_Utility::Play(locId, KC_Vector3f(0, 0, 20));
  EXPECT_FLOAT_EQ(locFirst->myPosition.z, 10.0f);
  // At the template's maximum distance nothing plays either.
  KS2_Utility::Play(locId, KC_Vector3f(0, 0, 100));
  EXPECT_FLOAT_EQ(locFirst->myPosition.z, 10.0f);
  // A nearer request takes the farthest instance.
  KS2_Utility::Play(locId, KC_Vector3f(0, 0, 4));
  // The instance at 12 is the one given up for the request at 4, so the first stays at 10.
  EXPECT_FLOAT_EQ(locFirst->myPosition.z, 10.0f);
  KS2_Utility::DestroySound(locId);
  EXPECT_FALSE(KS2_Utility::IsManaged(locId));
}

TEST_F(UtilityTest, SoundListFileAndSingleFileSounds)
{
  const std::string locRecords = ks2test::SoundRecord("One", 1, {Spec("A")}) + "KS_SoundGroup Inner\n{\n" +
                                 ks2test::SoundRecord("Two", 3, {Spec("B"), Spec("C")}) + "}\n";
  // The returned document is only checked for null. What matters is the list.zek that this call
  // leaves in the folder, which is loaded by path below.
  std::unique_ptr<Zek> locDocument(ks2test::MakeSoundList(myDir.Path(), "list", locRecords));
  ASSERT_NE(locDocument, nullptr);
  ks2test::Engine locEngine;
  // The file's root holds the group; its sounds and the nested group's are added.
  ASSERT_TRUE(KS2_Utility::AddManagedSoundsFromFile(myDir.File("list.zek").c_str(), 0));
  EXPECT_TRUE(KS2_Utility::IsManaged(ks2test::PythonAdler32("One")));
  EXPECT_TRUE(KS2_Utility::IsManaged(ks2test::PythonAdler32("Two")));
  // "Two" has 3 channels but 2 specs, so this shows that files are counted per spec and not per
  // channel.
  EXPECT_EQ(KS2_Utility::GetSound(ks2test::PythonAdler32("Two"))->myTemplate->myNumFiles, 2u);
  ZavDebugCapture locLog;
  EXPECT_FALSE(KS2_Utility::AddManagedSoundsFromFile(myDir.File("nothing.zek").c_str(), 0));
  EXPECT_EQ(locLog.CountErrors("failed to parse"), 1);
  // Here the caller picks the id, with no record or name checksum involved.
  EXPECT_TRUE(KS2_Utility::AddManagedSoundFile(77, myWav.c_str(), 0));
  EXPECT_TRUE(KS2_Utility::IsManaged(77));
  EXPECT_FALSE(KS2_Utility::AddManagedSoundFile(78, "", 0));
  KS2_Utility::DestroyManagedSounds();
  EXPECT_EQ(KS2_Utility::GetNumManaged(), 0);
}
