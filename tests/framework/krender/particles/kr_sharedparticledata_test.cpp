// Particle definitions read from ".pe" fixtures that pe_writer.py writes
// after the grammar, on the test renderer with its fake surfaces.
#include "kr_sharedgenericparticledata.h"
#include "kr_sharedparticledata.h"
#include "kr_particleemitter.h"

#include "kc_imagefactory.h"
#include "kf_file.h"
#include "kr_error.h"
#include "kr_testrender.h"
#include "zav_testutil.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace
{
  // Prefers the source root named in the environment and otherwise looks beside this source file.
  std::string locWriterPath()
  {
    const char* locSource = getenv("ZAV_TEST_SOURCE_DIR");
    if (locSource)
      return std::string(locSource) + "/framework/krender/particles/pe_writer.py";
    return std::filesystem::path(ZAV_SOURCE_FILE).parent_path().string() + "/pe_writer.py";
  }

  class KR_SharedParticleDataTest : public ::testing::Test
  {
  protected:
    void SetUp() override
    {
      myOldFolder = std::filesystem::current_path().string();
      const std::string locWriter = locWriterPath();
      std::filesystem::current_path(myDir.Path());
      int locStatus = 0;
      // The quotes keep a path with spaces in one argument. If the writer fails, the assertion
      // ends the set-up, since the tests would have no definitions to read.
      ZavRunCommand("/usr/bin/python3 '" + locWriter + "' '" + myDir.Path() + "'", &locStatus);
      ASSERT_EQ(locStatus, 0);
      // The strip holds 4 x 2 = 8 frames of 64 x 64, the size the frame tests count on.
      std::vector<uint32_t> locPixels(256 * 128, 0xFF808080u);
      ASSERT_TRUE(KR_WriteTga(myDir.File("strip256x128.tga"), 256, 128, 32, locPixels));
      std::vector<uint32_t> locSmall(16 * 16, 0xFFFFFFFFu);
      ASSERT_TRUE(KR_WriteTga(myDir.File("smoke.tga"), 16, 16, 32, locSmall));
      ASSERT_TRUE(KC_ImageFactory::Create());
      KR_Error::ResetForTest();
    }
    void TearDown() override
    {
      KC_ImageFactory::Destroy();
      std::filesystem::current_path(myOldFolder);
    }

    // Returns null when the load fails. On success the caller holds one reference and has to
    // release it.
    KR_SharedGenericParticleData* LoadGeneric(const char* aName)
    {
      KR_SharedParticleData* locData = KR_SharedParticleData::GetSharedData(aName);
      if (!locData)
        return nullptr;
      EXPECT_EQ(locData->GetType(), KR_PARTICLEEMITTORTYPE_GENERIC);
      return static_cast<KR_SharedGenericParticleData*>(locData);
    }
    void WriteText(const std::string& aName, const std::string& aText)
    {
      // Binary mode keeps the "\r\n" of the test texts as written on every platform.
      std::ofstream locOut(myDir.File(aName), std::ios::binary);
      locOut << aText;
    }

    // Declared first and so destroyed last: the test environment is still there while the folder
    // is being removed.
    KR_TestEnvironment myEnvironment;
    ZavTempDir myDir;
    std::string myOldFolder;
  };
}

TEST_F(KR_SharedParticleDataTest, ThreeSpellingsOfANameGiveOneDefinition)
{
  std::filesystem::create_directory(myDir.File("effects"));
  std::filesystem::copy_file(myDir.File("fire.pe"), myDir.File("effects/fire.pe"));
  char locName[KR_SharedParticleData::NAME_SIZE];
  // The name is put in upper case, backslashes become slashes and the extension is dropped.
  KR_SharedParticleData::NormalizeName(locName, "Effects\\Fire.PE");
  EXPECT_STREQ(locName, "EFFECTS/FIRE");
  // A dot in a folder's name is no extension, so nothing is cut here.
  KR_SharedParticleData::NormalizeName(locName, "some.folder/fire");
  EXPECT_STREQ(locName, "SOME.FOLDER/FIRE");
  // The file on disk is "effects/fire.pe", so the load has to find it in spite of the other case
  // and the backslash.
  KR_SharedParticleData* locFirst = KR_SharedParticleData::GetSharedData("Effects\\Fire.PE");
  ASSERT_NE(locFirst, nullptr);
  EXPECT_EQ(KR_SharedParticleData::GetSharedData("effects/fire.pe"), locFirst);
  EXPECT_EQ(KR_SharedParticleData::GetSharedData("EFFECTS/FIRE"), locFirst);
  EXPECT_EQ(locFirst->GetRefCount(), 3);
  EXPECT_STREQ(locFirst->GetName(), "EFFECTS/FIRE");
  // A name taken cannot be created anew.
  EXPECT_EQ(KR_SharedParticleData::CreateNew("effects/fire", 0), nullptr);
  // Each of the three lookups added a reference, so it takes three releases until the definition
  // leaves the list.
  for (int i = 0; i < 3; ++i)
    locFirst->Release();
  EXPECT_EQ(KR_SharedParticleData::GetNumDefinitions(), 0);
}

TEST_F(KR_SharedParticleDataTest, MissingFileAndUnknownFirstLine)
{
  EXPECT_EQ(KR_SharedParticleData::GetSharedData("nothere"), nullptr);
  EXPECT_EQ(KR_Error::GetLastError(), KR_Error::PARTICLE_FILE_NOT_OPENED);
  EXPECT_EQ(KR_Error::GetLine(), 110);
  char locInfo[256];
  // The error carries the normalised name with ".pe" added, not the spelling the caller used.
  EXPECT_STREQ(KR_Error::GetInfo(locInfo, sizeof(locInfo)), "NOTHERE.pe");
  // Cleared so that the 0 expected below shows that an unknown first line is refused without
  // raising an error.
  KR_Error::ResetForTest();
  WriteText("odd.pe", "SPECIAL\r\nFLAGS\r\n");
  EXPECT_EQ(KR_SharedParticleData::GetSharedData("odd"), nullptr);
  EXPECT_EQ(KR_Error::GetLastError(), 0);
}

// Every bad or missing required line fails with error 10 and the line value
// of its check; nothing stays in the list.
TEST_F(KR_SharedParticleDataTest, BadDefinitionsFailWithTheirLine)
{
  struct Case
  {
    const char* myName;
    int myLine;
  } locCases[] = {
    {"noflags", 163},      // no FLAGS after GENERIC
    {"badorigin", 347},    // an unknown origin shape
    {"badtype", 367},      // an unknown particle type
    {"frames9", 555},      // nine 64 x 64 frames do not fit 256 x 128
    {"frames65535", 495},  // a frame count the 16-bit tables cannot hold
    {"phases65535", 868},  // a phase count the 16-bit phase index cannot hold
    {"badphase", 879},     // a phase velocity mode that is no mode
  };
  for (const Case& locCase : locCases)
  {
    // The last error outlives a load, so it is cleared for each case; otherwise a case that raised
    // nothing could pass on the values of the one before.
    KR_Error::ResetForTest();
    KR_TestLogCapture locLog;
    EXPECT_EQ(KR_SharedParticleData::GetSharedData(locCase.myName), nullptr) << locCase.myName;
    EXPECT_EQ(KR_Error::GetLastError(), KR_Error::PARTICLE_LINE_BAD) << locCase.myName;
    EXPECT_EQ(KR_Error::GetLine(), locCase.myLine) << locCase.myName;
    char locFile[256];
    EXPECT_STREQ(KR_Error::GetFile(locFile, sizeof(locFile)), "kr_sharedgenericparticledata") << locCase.myName;
    EXPECT_EQ(locLog.CountErrors("a required line is missing or bad"), 1) << locCase.myName;
  }
  // Checked after all cases, so a single definition left behind by any failed load would show.
  EXPECT_EQ(KR_SharedParticleData::GetNumDefinitions(), 0);
}

TEST_F(KR_SharedParticleDataTest, OriginShapesStoreTheirExtents)
{
  // The extents are the values expected after loading, not the numbers in the file. A rectangle
  // leaves the third at 0, and a point leaves all three at 0.
  struct Case
  {
    const char* myName;
    int myShape;
    float myExtents[3];
  } locCases[] = {
    {"box", KR_EMITORIGIN_BOX, {1, 2, 3}},           // BOX 2 4 6: halved
    {"sphere", KR_EMITORIGIN_SPHERE, {2, 4, 6}},     // SPHERE 2 4 6: kept
    {"rectangle", KR_EMITORIGIN_RECTANGLE, {1, 2, 0}},
    {"fire", KR_EMITORIGIN_POINT, {0, 0, 0}},
  };
  for (const Case& locCase : locCases)
  {
    KR_SharedGenericParticleData* locData = LoadGeneric(locCase.myName);
    ASSERT_NE(locData, nullptr) << locCase.myName;
    EXPECT_EQ(locData->myOriginShape, locCase.myShape) << locCase.myName;
    for (int i = 0; i < 3; ++i)
      EXPECT_FLOAT_EQ(locData->myOriginExtents[i], locCase.myExtents[i]) << locCase.myName << " " << i;
    locData->Release();
  }
}

TEST_F(KR_SharedParticleDataTest, SpawnTimeZeroLoadsAsTheSmallestStep)
{
  KR_TestLogCapture locLog;
  KR_SharedGenericParticleData* locData = LoadGeneric("spawnzero");
  ASSERT_NE(locData, nullptr);
  // The step ends up above zero, which matters because the ring size is derived by dividing the
  // total time by it.
  EXPECT_FLOAT_EQ(locData->mySpawnTime, 0.00001f);
  EXPECT_EQ(locLog.CountDebug("Forced mySpawnTime to 0.00001f for PE:"), 1);
  locData->Release();
}

TEST_F(KR_SharedParticleDataTest, EightFramesOfAStripInTwoRows)
{
  KR_SharedGenericParticleData* locData = LoadGeneric("frames8");
  ASSERT_NE(locData, nullptr);
  ASSERT_EQ(locData->myNumFrames, 8u);
  ASSERT_NE(locData->myFrames, nullptr);
  EXPECT_EQ(locData->myFirstTextureWidth, 256);
  for (int i = 0; i < 8; ++i)
  {
    const KR_ParticleFrameUV& f = locData->myFrames[i];
    // Frames run left to right and then down. Frame 5 starts at x = 64, y = 64, so it spans u from
    // 0.25 to 127/256 and v from 0.5 to 127/128. The far edges lie 63 texels on, not 64, which
    // keeps them inside the frame.
    const float x = 64.0f * (i % 4), y = 64.0f * (i / 4);
    EXPECT_FLOAT_EQ(f.myUV[0][0], x / 256.0f) << i;
    EXPECT_FLOAT_EQ(f.myUV[1][0], (x + 63.0f) / 256.0f) << i;
    EXPECT_FLOAT_EQ(f.myUV[0][1], y / 128.0f) << i;
    EXPECT_FLOAT_EQ(f.myUV[2][1], (y + 63.0f) / 128.0f) << i;
  }
  EXPECT_FLOAT_EQ(locData->myFrameTimeMin, 0.1f);
  locData->Release();
}

TEST_F(KR_SharedParticleDataTest, FramesWithoutATextureCoverTheWholeSquare)
{
  KR_SharedGenericParticleData* locData = LoadGeneric("framesnotexture");
  ASSERT_NE(locData, nullptr);
  // The exact corners are checked just when no texture width is known. The check for finite values
  // below applies either way, since dividing by a width of 0 would give infinity or NaN.
  if (locData->myFirstTextureWidth == 0)
    for (uint32_t i = 0; i < locData->myNumFrames; ++i)
    {
      EXPECT_EQ(locData->myFrames[i].myUV[0][0], 0.0f);
      EXPECT_EQ(locData->myFrames[i].myUV[2][0], 1.0f);
      EXPECT_EQ(locData->myFrames[i].myUV[2][1], 1.0f);
    }
  for (uint32_t i = 0; i < locData->myNumFrames; ++i)
    for (int c = 0; c < 4; ++c)
      EXPECT_TRUE(std::isfinite(locData->myFrames[i].myUV[c][0]) && std::isfinite(locData->myFrames[i].myUV[c][1]));
  locData->Release();
}

TEST_F(KR_SharedParticleDataTest, DerivedRingSizesAndDefaults)
{
  KR_SharedGenericParticleData* locTotal = LoadGeneric("total2");
  ASSERT_NE(locTotal, nullptr);
  // TOTALTIME 2, SPAWNTIME 0.1, LENGTH 1 LENGTHMAX 3: E = 20, 21 records.
  EXPECT_FLOAT_EQ(locTotal->myPhaseLengthSum, 3.0f);
  // 2 / 0.1 = 20 spawns, plus one record, makes 21. The phase sum above takes the longer LENGTHMAX
  // of 3 and not the 1 of LENGTH.
  EXPECT_EQ(locTotal->myMaxParticles, 21u);
  EXPECT_EQ(locTotal->mySpawnLimit, 21u);
  locTotal->Release();

  KR_SharedGenericParticleData* locRemove = LoadGeneric("removezero");
  ASSERT_NE(locRemove, nullptr);
  // The distance is stored squared and as its inverse, and both have to describe the same 1000
  // units.
  EXPECT_FLOAT_EQ(locRemove->myRemoveDistanceSquared, 1000.0f * 1000.0f);
  EXPECT_FLOAT_EQ(locRemove->myInverseRemoveDistance, 0.001f);
  EXPECT_FLOAT_EQ(locRemove->mySpread, 1.0f);
  locRemove->Release();

  KR_SharedGenericParticleData* locAlpha = LoadGeneric("alphatwo");
  ASSERT_NE(locAlpha, nullptr);
  EXPECT_EQ(locAlpha->myColor1, 0xFFFFFFu);
  EXPECT_EQ(locAlpha->myColor2, 0xFFFFFFu);
  EXPECT_FLOAT_EQ(locAlpha->myAlphaStart, 255.0f);
  EXPECT_FLOAT_EQ(locAlpha->myAlphaEnd, 0.0f);
  locAlpha->Release();

  KR_SharedGenericParticleData* locColours = LoadGeneric("alphacolours");
  ASSERT_NE(locColours, nullptr);
  // Red is the highest byte: 10, 20, 30 become 0A, 14, 1E. The second colour is 40, 50, 60 in the
  // same order.
  EXPECT_EQ(locColours->myColor1, 0x0A141Eu);  // red 10, green 20, blue 30
  EXPECT_EQ(locColours->myColor2, 0x28323Cu);
  EXPECT_EQ(locColours->myAlphaMode, 1);
  locColours->Release();

  KR_SharedGenericParticleData* locOptions = LoadGeneric("options");
  ASSERT_NE(locOptions, nullptr);
  EXPECT_FLOAT_EQ(locOptions->myFadeOutStart, 3.0f);
  EXPECT_FLOAT_EQ(locOptions->myFadeOutDuration, 0.5f);
  EXPECT_FLOAT_EQ(locOptions->myThickness, 0.5f);
  EXPECT_EQ(locOptions->myFlags & KR_PEFLAG_LOOPTEXTUREANIM, 0u);
  EXPECT_NE(locOptions->myFlags & KR_PEFLAG_TINTCOLOR, 0u);
  EXPECT_EQ(locOptions->myMaterial, 0u);
  // Thickness 0.5 insets the single frame by a quarter on each side.
  EXPECT_FLOAT_EQ(locOptions->myFrames[0].myUV[0][0], 0.25f);
  EXPECT_FLOAT_EQ(locOptions->myFrames[0].myUV[1][0], 0.75f);
  locOptions->Release();

  KR_SharedGenericParticleData* locLit = LoadGeneric("sixpoint");
  ASSERT_NE(locLit, nullptr);
  EXPECT_TRUE(locLit->HasPackedFrames());
  EXPECT_EQ(locLit->myPackedFrames[0].myCorners[2][0], 256);
  locLit->Release();
}

// SPAWNTIME 0 with TOTALTIME 1 asks for 100,001 records (18 MB): the ring is
// cut with an error line instead of stopping the program.
TEST_F(KR_SharedParticleDataTest, AnOversizedRingIsCutWithAnErrorLine)
{
  KR_TestLogCapture locLog;
  KR_SharedGenericParticleData* locData = LoadGeneric("bigring");
  ASSERT_NE(locData, nullptr);
  EXPECT_EQ(locData->myMaxParticles, KR_SharedGenericParticleData::ourMaxParticlesPerEmitter);
  // At 180 bytes a record, the limit of 10,485,760 bytes leaves room for at most 58,254 records.
  // The product is taken in 64 bits so that a large count cannot wrap round and pass.
  EXPECT_LT((uint64_t)locData->myMaxParticles * 180u, 10485760u);
  EXPECT_EQ(locLog.CountErrors("the ring is cut"), 1);
  locData->Release();
}

TEST_F(KR_SharedParticleDataTest, ReloadReadsTheFileIntoTheSameObject)
{
  KR_SharedGenericParticleData* locData = LoadGeneric("fire");
  ASSERT_NE(locData, nullptr);
  EXPECT_FLOAT_EQ(locData->myRadius, 3.0f);
  // The file behind the loaded name now holds another definition, while the object in memory still
  // has the old values.
  std::filesystem::copy_file(myDir.File("box.pe"), myDir.File("fire.pe"), std::filesystem::copy_options::overwrite_existing);
  KR_SharedParticleData::ReloadAll();
  // The reload works in place: pointers held by others stay good, and no reference is added.
  EXPECT_EQ(locData->GetRefCount(), 1);
  EXPECT_EQ(locData->myOriginShape, KR_EMITORIGIN_BOX);
  // A reload that fails keeps what was loaded.
  std::filesystem::copy_file(myDir.File("noflags.pe"), myDir.File("fire.pe"), std::filesystem::copy_options::overwrite_existing);
  // The flag asks for a fresh read. The replacement file fails after its first line was accepted,
  // yet neither the values nor the reference count may change.
  EXPECT_EQ(KR_SharedParticleData::GetSharedData("fire", true), nullptr);
  EXPECT_EQ(locData->GetRefCount(), 1);
  EXPECT_EQ(locData->myOriginShape, KR_EMITORIGIN_BOX);
  locData->Release();
}

TEST_F(KR_SharedParticleDataTest, ASubEffectThatNamesItselfEndsWithAnError)
{
  // The single sub-effect is the file itself, so loading it starts the same load again until the
  // depth limit stops it.
  WriteText("loop.pe", "GENERIC\r\nFLAGS ENABLED\r\nNUMSUBPES 1\r\nloop\r\nRADIUS 1\r\n");
  KR_TestLogCapture locLog;
  EXPECT_EQ(KR_SharedParticleData::GetSharedData("loop"), nullptr);
  // At least one error is asked for rather than an exact number, as more than one level of the
  // nest may report.
  EXPECT_GE(locLog.CountErrors("nest deeper"), 1);
  EXPECT_EQ(KR_SharedParticleData::GetNumDefinitions(), 0);
}

TEST_F(KR_SharedParticleDataTest, ACompoundThatContainsItselfBuildsEachEmitterOnce)
{
  // "ring" names itself and "outer"; "outer" names "ring" back. Each chain stops at the
  // first repeat with an error instead of building emitters without end.
  WriteText("ring.pe", "COMPOUND\r\nPE ring\r\nPE outer\r\n");
  WriteText("outer.pe", "COMPOUND\r\nPE ring\r\n");
  KR_TestLogCapture locLog;
  // Loading succeeds in spite of the cycle; it comes to light when the emitters are built.
  KR_SharedParticleData* locData = KR_SharedParticleData::GetSharedData("ring");
  ASSERT_NE(locData, nullptr);
  KR_ParticleEmittor* locEmitter = KR_ParticleEmittor::Create(locData);
  ASSERT_NE(locEmitter, nullptr);
  // One error comes from "ring" naming itself directly, the other from "ring" inside "outer",
  // where it is already among the parents.
  EXPECT_EQ(locLog.CountErrors("contains itself"), 2);
  int locEmitters = 0;
  for (KR_ParticleEmittor* locAt = KR_ParticleEmittor::GetFirst(); locAt; locAt = locAt->GetNext())
    ++locEmitters;
  EXPECT_EQ(locEmitters, 2);  // ring and its outer
  locEmitter->Start();
  EXPECT_FALSE(locEmitter->IsRunning());  // no generic emitter anywhere below
  delete locEmitter;
  locData->Release();
}

TEST_F(KR_SharedParticleDataTest, CompoundFilesLoadSaveAndEdit)
{
  // The blank line at the end is accepted on loading and is not written back by Save.
  WriteText("pair.pe", "COMPOUND\r\nPE smoke\r\nPE sparks\r\n\r\n");
  KR_SharedParticleData* locData = KR_SharedParticleData::GetSharedData("pair");
  ASSERT_NE(locData, nullptr);
  ASSERT_EQ(locData->GetType(), KR_PARTICLEEMITTORTYPE_COMPOUND);
  KR_SharedCompoundParticleData* locCompound = static_cast<KR_SharedCompoundParticleData*>(locData);
  ASSERT_EQ(locCompound->mySubEffectNames.Count(), 2);
  EXPECT_STREQ(locCompound->mySubEffectNames[0], "smoke");
  EXPECT_STREQ(locCompound->mySubEffectNames[1], "sparks");
  ASSERT_TRUE(locCompound->Save(myDir.File("saved.pe").c_str()));
  EXPECT_EQ(ZavReadFile(myDir.File("saved.pe")), "COMPOUND\r\nPE smoke\r\nPE sparks\r\n");

  // One edit and the order of names expected after it. The steps work on the same list, each
  // starting from the result of the one before, so they cannot be reordered on their own.
  struct Step
  {
    const char* myOperation;
    const char* myName;
    int mySteps;
    bool myResult;
    const char* myOrder;
  } locSteps[] = {
    {"add", "flash", 0, true, "smoke sparks flash"},
    {"move", "smoke", 1, true, "sparks smoke flash"},
    {"move", "smoke", 5, false, "sparks flash smoke"},    // stops at the end
    {"move", "flash", -1, true, "flash sparks smoke"},
    {"move", "absent", 0, true, "flash sparks smoke"},
    {"move", "absent", 1, false, "flash sparks smoke"},
    {"remove", "sparks", 0, true, "flash smoke"},
    {"remove", "sparks", 0, false, "flash smoke"},
  };
  // A move returns true when the whole distance was covered. Moving "smoke" by 5 gets one place
  // further, to the end, and returns false. Moving an absent name by 0 counts as done, by 1 it
  // fails.
  for (const Step& locStep : locSteps)
  {
    bool locResult = false;
    const std::string locOperation = locStep.myOperation;
    if (locOperation == "add")
      locResult = locCompound->AddSubEffect(locStep.myName);
    else if (locOperation == "move")
      locResult = locCompound->MoveSubEffect(locStep.myName, locStep.mySteps);
    else
      locResult = locCompound->RemoveSubEffect(locStep.myName);
    std::string locOrder;
    for (const KC_String& locName : locCompound->mySubEffectNames)
      locOrder += (locOrder.empty() ? "" : " ") + std::string(locName.GetString());
    EXPECT_EQ(locResult, locStep.myResult) << locStep.myOperation << " " << locStep.myName;
    EXPECT_EQ(locOrder, locStep.myOrder) << locStep.myOperation << " " << locStep.myName;
  }
  KR_SharedCompoundParticleData locOther;
  EXPECT_TRUE(locOther.LoadFromFile(myDir.File("saved.pe").c_str()));
  // Still two names: the edits above changed the object in memory and not the saved file.
  EXPECT_EQ(locOther.mySubEffectNames.Count(), 2);
  // This file begins with GENERIC, so a compound definition has to refuse it.
  EXPECT_FALSE(locOther.LoadFromFile(myDir.File("fire.pe").c_str()));
  locData->Release();
}

// Numbers are read in the C locale whatever the desktop's locale says.
TEST_F(KR_SharedParticleDataTest, NumbersReadTheSameUnderAGermanLocale)
{
  ZavTempDir locLocaleFolder;
  if (!ZavUseGermanLocale(locLocaleFolder))
    GTEST_SKIP() << "no German locale can be made here";
  KR_SharedGenericParticleData* locData = LoadGeneric("total2");
  // Set back before the first assertion, so that a failure cannot leave the German locale on for
  // the tests that follow.
  setlocale(LC_ALL, "C");
  ASSERT_NE(locData, nullptr);
  // German writes a decimal comma, so a reader that follows the locale would stop at the point in
  // "0.1" and take 0.
  EXPECT_FLOAT_EQ(locData->mySpawnTime, 0.1f);
  EXPECT_FLOAT_EQ(locData->mySizeMax, 0.5f);
  EXPECT_EQ(locData->myMaxParticles, 21u);
  locData->Release();
}
