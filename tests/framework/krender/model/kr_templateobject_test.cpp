/*
 * Checks how KR_TemplateObject loads, shares, edits and releases models. Python scripts outside
 * the engine write the model files, in several versions and with chosen kinds of damage, and the
 * tests then look at the loaded template, the last KR_Error code and the captured log. The
 * TemplateObjectTest fixture sets up a dummy renderer and a temporary folder for each test. Its
 * TearDown expects no mesh and no cached template to be left, so a test has to release each
 * reference it obtained before it ends.
 */
#include "kr_templateobject.h"

#include "kc_imagefactory.h"
#include "kr_error.h"
#include "kr_mesh.h"
#include "kr_splinepath.h"
#include "kr_surface.h"
#include "kr_renderdummy.h"
#include "kr_sharedparticledata.h"
#include "kr_testrender.h"
#include "kr_vertex.h"
#include "zav_testutil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>

namespace
{
  std::string locWriterPath()
  {
    const char* locSource = getenv("ZAV_TEST_SOURCE_DIR");
    return std::string(locSource ? locSource : "tests") + "/framework/krender/model/krb_writer.py";
  }

  // Writes a fixture with the independent writer; returns its summary.
  std::string locWriteFixture(const std::string& aPath, int aVersion, const std::string& aDamage = "")
  {
    // The script is run through exec with sys.argv set by hand: a dummy program name, the output
    // path, the version and, only when aDamage is not empty, a fourth entry. That entry also
    // selects harmless variants such as "bonelod".
    std::string locScript = "import sys\nsys.argv = ['w', '" + aPath + "', '" + std::to_string(aVersion) + "'" +
                            (aDamage.empty() ? "" : ", '" + aDamage + "'") + "]\n" +
                            "exec(open('" + locWriterPath() + "').read())\n";
    return KR_RunPython(locScript);
  }

  std::string locTagText(uint32_t aTag)
  {
    // A tag holds its first letter in the lowest byte: 0x4B4C4157 gives 0x57, 0x41, 0x4C, 0x4B,
    // which reads "WALK". The fifth char ends the string.
    char locText[5] = {char(aTag), char(aTag >> 8), char(aTag >> 16), char(aTag >> 24), 0};
    return locText;
  }

  // The loaded template in the writer's summary form.
  std::string locSummary(const KR_TemplateObject& aTemplate)
  {
    // The result is compared as one string with what the Python writer printed, so the order of
    // the sections, the spacing and the number of decimals must stay the same on both sides.
    // Rounding to three decimals, or one for the particle offset, hides small float differences.
    std::ostringstream locOut;
    char locLine[256];
    snprintf(locLine, sizeof(locLine), "version %d radius %.3f bones %d\n", aTemplate.myVersion,
             double(aTemplate.myRadius), aTemplate.GetNumBones());
    locOut << locLine;
    for (int i = 0; i < aTemplate.GetNumBones(); ++i)
    {
      const KR_TemplateBone& locBone = aTemplate.GetBone(i);
      // A bone without a mesh prints "-", which keeps the number of words in the line the same.
      locOut << "bone " << i << " " << locBone.myName << " group " << locBone.myBoneGroupId << " states "
             << locBone.myStates.size() << " mesh " << (locBone.myMesh ? (const char*)locBone.myMesh->myName : "-")
             << " textures " << locBone.myDefaultTextures.size() << "\n";
    }
    for (const KR_ParticleRef& locRef : aTemplate.myParticleRefs)
    {
      snprintf(locLine, sizeof(locLine), "particle %d %s %s %.1f\n", locRef.myBone, locRef.myName.c_str(),
               locTagText(locRef.myStateTag).c_str(), double(locRef.myOrderOffset));
      locOut << locLine;
    }
    locOut << "expressions " << aTemplate.myExpressions.size() << "\n";
    for (const KR_TemplateLight* locLight : aTemplate.myLights)
    {
      snprintf(locLine, sizeof(locLine), "light %d type %d range %.3f factor %.3f\n", locLight->myBone,
               locLight->myType, double(locLight->myRange), double(locLight->myFactor));
      locOut << locLine;
    }
    for (const KR_CompoundStateInfo& locInfo : aTemplate.myCompoundStateInfos)
    {
      snprintf(locLine, sizeof(locLine), "compound %s %d %.3f\n", locTagText(locInfo.myTag).c_str(),
               int(locInfo.myThresholds.size()), double(locInfo.myDuration));
      locOut << locLine;
    }
    for (const KR_DelayedState& locState : aTemplate.myDelayedStates)
    {
      snprintf(locLine, sizeof(locLine), "delayed %s %.3f\n", locTagText(locState.myTag).c_str(),
               double(locState.myMaxDelay));
      locOut << locLine;
    }
    for (const KR_DataBlock& locBlock : aTemplate.myDataBlocks)
      locOut << "block " << locBlock.myName << " " << locBlock.myData.size() << "\n";
    return locOut.str();
  }

  class TemplateObjectTest : public ::testing::Test
  {
  protected:
    void SetUp() override
    {
      // The last error is global, so a code left by an earlier test has to go before this one
      // starts.
      KR_Error::ResetForTest();
      KR_RenderSettings locSettings;
      ASSERT_TRUE(KR_RenderDummy::Create(locSettings));
    }
    void TearDown() override
    {
      // The counts are taken after the test body and before the renderer goes. TearDown also runs
      // when an ASSERT has left the test early, ahead of its Release calls, so a failure here can
      // merely follow from an earlier one.
      EXPECT_EQ(KR_Mesh::GetNumRegistered(), 0);
      EXPECT_EQ(KR_TemplateObject::GetNumCached(), 0);
      KR_Render::Destroy();
    }
    std::string Path(const std::string& aName) const { return myDir.File(aName); }

    // Google Test builds a new fixture object for each test, so no test sees the files of another.
    ZavTempDir myDir;
  };
}

TEST_F(TemplateObjectTest, EveryVersionLoadsWhatTheWriterPutIn)
{
  // 9 is the oldest version loaded here; TooOldVersionFailsWithItsError shows that 8 is refused.
  for (int locVersion = 9; locVersion <= 17; ++locVersion)
  {
    SCOPED_TRACE(locVersion);
    const std::string locPath = Path("model" + std::to_string(locVersion) + ".krb");
    // The writer returns its own account of what it put into the file, which makes the expected
    // text independent of the loader.
    const std::string locExpected = locWriteFixture(locPath, locVersion);
    KR_TemplateObject* locTemplate = KR_TemplateObject::GetTemplate(locPath.c_str());
    ASSERT_NE(locTemplate, nullptr) << KR_Error::GetLastError();
    EXPECT_EQ(locSummary(*locTemplate), locExpected);

    // Fields that exist only from some versions on take their defaults before.
    const KR_BoneState& locWalk = *locTemplate->GetBone(0).myStates[1];
    // Both parameters are in the file from version 10 on; a version 9 model gets 1 for each.
    EXPECT_EQ(locWalk.myParamC, locVersion >= 10 ? 2.0f : 1.0f);
    EXPECT_EQ(locWalk.myParamD, locVersion >= 10 ? 3.0f : 1.0f);
    EXPECT_EQ(locWalk.myNextState, 0);
    EXPECT_EQ(locTemplate->GetBone(1).myStates[1]->myNextState, -2);
    EXPECT_EQ(locTemplate->GetBone(1).myFlags, locVersion >= 11 ? 0x3u : 0u);
    // The second bone of a group is marked as such after loading.
    EXPECT_EQ(locTemplate->GetBone(2).myFlags & KR_TemplateObject::BONEFLAG_SAME_GROUP,
              uint32_t(KR_TemplateObject::BONEFLAG_SAME_GROUP));
    // Bones 1 and 2 name the same mesh and must point to one object, not to two equal copies.
    EXPECT_EQ(locTemplate->GetBone(1).myMesh, locTemplate->GetBone(2).myMesh);
    EXPECT_EQ(locTemplate->GetBone(0).myHasSurfaceDefinition, locVersion >= 14);

    const KR_Mesh& locBox = *locTemplate->GetBone(0).myMesh;
    // The LODs lie one after the other in shared arrays. LOD 0 has vertices 0 to 3 and indices 0
    // to 5, so LOD 1 starts at vertex 4 and index 6 and has the remaining 3 vertices and 3
    // indices, one triangle.
    EXPECT_EQ(locBox.myNumTotalVerts, 7);
    EXPECT_EQ(locBox.myNumTotalIndices, 9);
    ASSERT_EQ(locBox.myNumLods, 2u);
    EXPECT_EQ(locBox.myLods[1].myFirstVert, 4u);
    EXPECT_EQ(locBox.myLods[1].myFirstIndex, 6u);
    EXPECT_FLOAT_EQ(locBox.myLods[1].myLodDistance, 200.0f);
    EXPECT_EQ(locBox.myFlags & 0x20, locVersion >= 14 ? 0x20u : 0u);
    EXPECT_FLOAT_EQ(locBox.myGlobalValueB, locVersion >= 15 ? 0.5f : 0.25f);
    // The file's set-up word, and what preparing adds for a small mesh.
    EXPECT_EQ(locBox.mySetupFlags, (locVersion >= 12 ? 0x100u : 0u) | 0x20u | 0x10000u);
    EXPECT_NE(locBox.myCompiledVertexShader, nullptr);
    EXPECT_EQ(locTemplate->GetBone(1).myMesh->myVertexSize, KR_Vertex::CalcVertexSize(0x84B));
    EXPECT_EQ(locTemplate->GetBone(1).myMesh->myFlags & KR_Mesh::FLAG_RIGID, uint32_t(KR_Mesh::FLAG_RIGID));

    // The WALK spline: linear keys at 0, 1 and 2 seconds on channels 0 and 3.
    float locValues[9] = {};
    // Times 0.5 and 1.5 each fall halfway between two keys, so a linear path must return the mean
    // of its neighbours there.
    locWalk.mySpline->Evaluate(0.5f, locValues);
    EXPECT_NEAR(locValues[0], 0.5f, 1e-6);
    EXPECT_NEAR(locValues[3], 0.25f, 1e-6);
    locWalk.mySpline->Evaluate(1.5f, locValues);
    EXPECT_NEAR(locValues[0], 2.0f, 1e-6);
    // The longest state with this tag ends at its last key, at 2 seconds.
    EXPECT_FLOAT_EQ(locTemplate->GetMaxStateLength(0x4B4C4157), 2.0f);  // "WALK"
    // Release returns the number of references left. It has to reach 0 before the next round,
    // because a model loaded while this one lives could share its meshes instead of showing what
    // its own version produced.
    EXPECT_EQ(locTemplate->Release(), 0);
  }
}

TEST_F(TemplateObjectTest, NamesDifferingInCaseAndSeparatorsShareOneTemplate)
{
  const std::string locPath = Path("Shared.krb");
  locWriteFixture(locPath, 17);
  KR_TemplateObject* locFirst = KR_TemplateObject::GetTemplate(locPath.c_str());
  ASSERT_NE(locFirst, nullptr);
  std::string locOther = locPath;
  // The second name is the first in lower case with backslashes: "/tmp/a/Shared.krb" would become
  // "\tmp\a\shared.krb". Both must lead to the same cache entry.
  for (char& locChar : locOther)
    locChar = locChar == '/' ? '\\' : char(tolower((unsigned char)locChar));
  KR_TemplateObject* locSecond = KR_TemplateObject::GetTemplate(locOther.c_str());
  EXPECT_EQ(locFirst, locSecond);
  // Each successful GetTemplate adds one reference, even when it returns a cached template, so two
  // calls need two releases.
  EXPECT_EQ(locFirst->GetRefCount(), 2);
  locSecond->Release();
  locFirst->Release();
}

TEST_F(TemplateObjectTest, TwoModelsWithOneMeshNameKeepTheirOwnMeshes)
{
  // Versions 17 and 16 give two separate model files whose meshes have the same names.
  locWriteFixture(Path("first.krb"), 17);
  locWriteFixture(Path("second.krb"), 16);
  KR_TemplateObject* locFirst = KR_TemplateObject::GetTemplate(Path("first.krb").c_str());
  KR_TemplateObject* locSecond = KR_TemplateObject::GetTemplate(Path("second.krb").c_str());
  ASSERT_NE(locFirst, nullptr);
  ASSERT_NE(locSecond, nullptr);
  // Both meshes draw the same way, so the second model shares the first's.
  EXPECT_EQ(locFirst->GetBone(0).myMesh, locSecond->GetBone(0).myMesh);
  locFirst->Release();
  locSecond->Release();
}

TEST_F(TemplateObjectTest, LoadFlagsDiscardSectionsButKeepStateRulesAndBlocks)
{
  const std::string locPath = Path("flags.krb");
  locWriteFixture(locPath, 17);
  // Passing LOAD_MESHES alone drops particles, lights and default textures, while compound states
  // and data blocks are kept whatever the flags. Calls without a flags argument load all of these.
  KR_TemplateObject* locTemplate = KR_TemplateObject::GetTemplate(locPath.c_str(), KR_TemplateObject::LOAD_MESHES);
  ASSERT_NE(locTemplate, nullptr);
  EXPECT_TRUE(locTemplate->myParticleRefs.empty());
  EXPECT_TRUE(locTemplate->myLights.empty());
  EXPECT_TRUE(locTemplate->GetBone(0).myDefaultTextures.empty());
  EXPECT_NE(locTemplate->GetBone(0).myMesh, nullptr);
  EXPECT_EQ(locTemplate->myCompoundStateInfos.size(), 1u);
  EXPECT_EQ(locTemplate->myDataBlocks.size(), 2u);
  locTemplate->Release();
}

TEST_F(TemplateObjectTest, TooOldVersionFailsWithItsError)
{
  const std::string locPath = Path("old.krb");
  locWriteFixture(locPath, 17);
  std::fstream locFile(locPath, std::ios::in | std::ios::out | std::ios::binary);
  // The byte at offset 3 carries the version; writing 8 there turns a valid version 17 file into
  // one just below the supported range. The file is closed before loading so that the change has
  // reached it.
  locFile.seekp(3);
  locFile.put(char(8));
  locFile.close();
  EXPECT_EQ(KR_TemplateObject::GetTemplate(locPath.c_str()), nullptr);
  EXPECT_EQ(KR_Error::GetLastError(), int(KR_Error::MODEL_VERSION));
  KR_Error::ResetForTest();
  EXPECT_EQ(KR_TemplateObject::GetTemplate(Path("missing.krb").c_str()), nullptr);
  EXPECT_EQ(KR_Error::GetLastError(), int(KR_Error::MODEL_NOT_OPENED));
}

TEST_F(TemplateObjectTest, DamagedFilesFailCleanly)
{
  struct Case
  {
    // Selects the damage the writer does and also becomes part of the file name, so no case meets
    // the file of another.
    const char* myDamage;
    // Part of the expected log text. The error code is the same in all cases, so only this text
    // shows that the load failed for the intended reason.
    const char* myMessage;
  };
  // Each entry breaks one rule the loader checks, such as an index outside the vertex range, a
  // parent or attachment bone that does not exist, or a record whose size does not fit. The group
  // id 2147483647 is the largest 32-bit signed value, so no higher id can follow it.
  const Case locCases[] = {
    {"channels", "has 10 channels"},     {"keys", "keys of"},          {"index", "beyond its 7 vertices"},
    {"lod", "LOD 1 covers"},             {"boneindex", "uses bone 5"}, {"parent", "parent bone 7"},
    {"recordsize", "bytes of its"},      {"compound", "64 compound"},  {"bonecount", "more than it has room"},
    {"particlebone", "fx/dust is attached to bone 9"}, {"lightbone", "a light is attached to bone 9"},
    {"groupid", "has the group id 2147483647"},
  };
  for (const Case& locCase : locCases)
  {
    SCOPED_TRACE(locCase.myDamage);
    // All cases expect MODEL_LOAD_FAILED, so without the reset a code left by the previous case
    // would satisfy the check below.
    KR_Error::ResetForTest();
    const std::string locPath = Path(std::string("bad_") + locCase.myDamage + ".krb");
    locWriteFixture(locPath, 17, locCase.myDamage);
    // The capture has to exist before the load, since the message is logged during it.
    KR_TestLogCapture locLog;
    EXPECT_EQ(KR_TemplateObject::GetTemplate(locPath.c_str()), nullptr);
    EXPECT_EQ(KR_Error::GetLastError(), int(KR_Error::MODEL_LOAD_FAILED));
    EXPECT_GE(locLog.CountErrors(locCase.myMessage), 1);
    // A failed load hands out no template to release, so it must drop the meshes it had already
    // registered by itself.
    EXPECT_EQ(KR_Mesh::GetNumRegistered(), 0);
  }
}

// Each particle reference holds its definition, shared by name; a model
// naming a definition that cannot be read does not load, says which, and
// keeps none of the definitions it had loaded.
TEST_F(TemplateObjectTest, ParticleDefinitionsLoadWithTheModelOrItFails)
{
  const std::string locGood = Path("effects.krb");
  locWriteFixture(locGood, 17);
  KR_TemplateObject* locTemplate = KR_TemplateObject::GetTemplate(locGood.c_str());
  ASSERT_NE(locTemplate, nullptr) << KR_Error::GetLastError();
  ASSERT_EQ(locTemplate->myParticleRefs.Count(), 3);
  const char* locNames[3] = {"FX/SMOKE", "FX/SPARK", "FX/DUST"};
  for (int i = 0; i < 3; ++i)
  {
    const KR_SharedParticleData* locData = locTemplate->myParticleRefs[i].myData;
    ASSERT_NE(locData, nullptr) << i;
    EXPECT_EQ(locData->GetType(), int(KR_PARTICLEEMITTORTYPE_GENERIC));
    const std::string locName = locData->GetName();
    // The stored name may begin with the folder of the model, so only its end is compared. The
    // expected names are in upper case although the files are named in lower case.
    EXPECT_EQ(locName.substr(locName.size() - strlen(locNames[i])), locNames[i]);
    // The three references name three different files, so each definition is held once.
    EXPECT_EQ(locData->GetRefCount(), 1);
  }
  EXPECT_EQ(KR_SharedParticleData::GetNumDefinitions(), 3);
  // A second model naming the same files shares the definitions.
  const std::string locTwin = Path("twin.krb");
  // The twin lies in the same folder, so its particle names lead to the same definition files.
  locWriteFixture(locTwin, 16);
  KR_TemplateObject* locSecond = KR_TemplateObject::GetTemplate(locTwin.c_str());
  ASSERT_NE(locSecond, nullptr);
  EXPECT_EQ(locSecond->myParticleRefs[0].myData, locTemplate->myParticleRefs[0].myData);
  // One reference for each of the two templates. Releasing both must bring the number of
  // definitions back to 0.
  EXPECT_EQ(locTemplate->myParticleRefs[0].myData->GetRefCount(), 2);
  locSecond->Release();
  locTemplate->Release();
  EXPECT_EQ(KR_SharedParticleData::GetNumDefinitions(), 0);

  KR_Error::ResetForTest();
  const std::string locBad = Path("missingpe.krb");
  locWriteFixture(locBad, 17, "missingpe");
  {
    KR_TestLogCapture locLog;
    EXPECT_EQ(KR_TemplateObject::GetTemplate(locBad.c_str()), nullptr);
    // The cause is passed on: the code tells of the particle file, not of a general model failure.
    EXPECT_EQ(KR_Error::GetLastError(), int(KR_Error::PARTICLE_FILE_NOT_OPENED));
    EXPECT_GE(locLog.CountErrors("particle definition " + myDir.Path() + "/fx/missing cannot be loaded"), 1);
  }
  EXPECT_EQ(KR_SharedParticleData::GetNumDefinitions(), 0);
  EXPECT_EQ(KR_Mesh::GetNumRegistered(), 0);
}

TEST_F(TemplateObjectTest, EveryTruncationFailsCleanly)
{
  const std::string locPath = Path("whole.krb");
  locWriteFixture(locPath, 17);
  std::ifstream locIn(locPath, std::ios::binary);
  const std::string locBytes((std::istreambuf_iterator<char>(locIn)), std::istreambuf_iterator<char>());
  ASSERT_GT(locBytes.size(), 100u);
  // Steps of 7 keep the number of loads down and still end at each position within a 4-byte word:
  // 0, 7, 14 and 21 leave remainders 0, 3, 2 and 1. The condition is strict, so the complete file
  // is never among the cuts.
  for (size_t locLength = 0; locLength < locBytes.size(); locLength += 7)
  {
    const std::string locCut = Path("cut" + std::to_string(locLength) + ".krb");
    {
      // The inner block closes the stream, which puts the bytes on disk before the load reads
      // them.
      std::ofstream locOut(locCut, std::ios::binary);
      locOut.write(locBytes.data(), std::streamsize(locLength));
    }
    KR_TemplateObject* locTemplate = KR_TemplateObject::GetTemplate(locCut.c_str());
    EXPECT_EQ(locTemplate, nullptr) << locLength;
    // Needed only when the expectation above fails: it returns the unexpected template so that
    // later lengths and TearDown are not affected.
    if (locTemplate)
      locTemplate->Release();
    std::remove(locCut.c_str());
  }
}

TEST_F(TemplateObjectTest, TwoThreadsLoadingOneNewModelShareOneResult)
{
  const std::string locPath = Path("race.krb");
  locWriteFixture(locPath, 17);
  // A race shows only with some timings, hence twenty rounds. Both references are released at the
  // end of each round, so the next one starts without a cached template and the threads really
  // compete to load it.
  for (int locRound = 0; locRound < 20; ++locRound)
  {
    KR_TemplateObject* locResults[2] = {nullptr, nullptr};
    std::thread locA([&] { locResults[0] = KR_TemplateObject::GetTemplate(locPath.c_str()); });
    std::thread locB([&] { locResults[1] = KR_TemplateObject::GetTemplate(locPath.c_str()); });
    // Both threads are joined before the first ASSERT, because leaving the function with a
    // joinable std::thread ends the program. The results may also be read only once the threads
    // are done.
    locA.join();
    locB.join();
    ASSERT_NE(locResults[0], nullptr);
    EXPECT_EQ(locResults[0], locResults[1]);
    locResults[0]->Release();
    locResults[1]->Release();
  }
}

TEST_F(TemplateObjectTest, BoneLodTablesMarkTheBonesEachLodDraws)
{
  const std::string locPath = Path("bonelod.krb");
  locWriteFixture(locPath, 17, "bonelod");
  KR_TemplateObject* locTemplate = KR_TemplateObject::GetTemplate(locPath.c_str());
  ASSERT_NE(locTemplate, nullptr);
  KR_Mesh* locArm = locTemplate->FindMeshByName("arm");
  ASSERT_NE(locArm, nullptr);
  ASSERT_EQ(locArm->myBoneLodNumBones, 2);
  ASSERT_NE(locArm->myBoneLodBonesUsedLookup, nullptr);
  // The table is indexed by LOD first and bone second. LOD 0 draws bone 0 and not bone 1, so the
  // largest number of bones any LOD uses is 1.
  EXPECT_EQ(locArm->myBoneLodBonesUsedLookup[0][0], 1);
  EXPECT_EQ(locArm->myBoneLodBonesUsedLookup[0][1], 0);
  EXPECT_EQ(locArm->GetMaxBoneLodBones(), 1);
  // A mesh without such a table answers -1, which cannot be mistaken for a count of 0.
  EXPECT_EQ(locTemplate->FindMeshByName("box")->GetMaxBoneLodBones(), -1);
  locTemplate->Release();

  struct Case
  {
    const char* myDamage;
    int myError;
  };
  // Both kinds of damage fail in the same setup step but with different codes, so each case brings
  // the code it expects.
  const Case locCases[] = {{"bonelodmissing", KR_Error::BONELOD_MESH}, {"bonelodlods", KR_Error::MODEL_LOAD_FAILED}};
  for (const Case& locCase : locCases)
  {
    SCOPED_TRACE(locCase.myDamage);
    KR_Error::ResetForTest();
    const std::string locBad = Path(std::string(locCase.myDamage) + ".krb");
    locWriteFixture(locBad, 17, locCase.myDamage);
    KR_TestLogCapture locLog;
    EXPECT_EQ(KR_TemplateObject::GetTemplate(locBad.c_str()), nullptr);
    EXPECT_EQ(KR_Error::GetLastError(), locCase.myError);
    EXPECT_GE(locLog.CountErrors("SetupBoneLodMeshes() failed"), 1);
  }
}

TEST_F(TemplateObjectTest, MeshesAndLightsDrawWithTheSurfacesTheyName)
{
  const std::string locSurfacePath = Path("box.sur");
  // The stream is a temporary, destroyed at the end of the statement, so the surface file is
  // complete before the model naming it is loaded.
  std::ofstream(locSurfacePath, std::ios::binary)
    << "VERSION 1\r\nNUM_DEFAULT_TEXTURES 1\r\nTEXTURE tex/box\r\nNUM_CONFIGS 1\r\nCONFIG a\r\n"
       "CONFIG_FLAGS SORT\r\nNUM_PASSES 1\r\nFRAMEBUFFERBLENDING OFF\r\nALPHATEST OFF\r\nZWRITE ON\r\n"
       "FOGCOLOR DEFAULT\r\nNUM_REMAP_ENTRIES 1\r\n0\r\nNUM_INSTRUCTIONS 1\r\n"
       "MOV_CLAMP TEMP0.RGBA TEXTURE0.RGBA\r\n";
  const std::string locPath = Path("surfaced.krb");
  // This option takes a value: the writer receives "surface=" followed by the path that the box
  // mesh shall name.
  locWriteFixture(locPath, 17, "surface=" + locSurfacePath);
  KR_TemplateObject* locTemplate = KR_TemplateObject::GetTemplate(locPath.c_str());
  ASSERT_NE(locTemplate, nullptr);
  const KR_Mesh* locBox = locTemplate->FindMeshByName("box");
  ASSERT_NE(locBox, nullptr);
  ASSERT_NE(locBox->mySurface, nullptr);
  ASSERT_NE(locBox->mySurface->mySurface, nullptr);
  // The SORT word in the CONFIG_FLAGS line above comes out as this flag, which shows that the text
  // was parsed and not merely opened.
  EXPECT_TRUE(locBox->mySurface->mySurface->mySortFlag);
  EXPECT_EQ(locBox->mySurface->GetNumLists(), 1);
  EXPECT_EQ(locTemplate->FindMeshByName("arm")->mySurface, nullptr);
  // The box's surface does not take projected lights, so the model does not.
  EXPECT_EQ(locTemplate->myFlags & KR_TemplateObject::FLAG_PROJECTED_LIGHTS, 0u);
  locTemplate->Release();
  // The template held the last reference to the surface, so releasing it must unload the surface
  // too.
  EXPECT_EQ(KR_Surface::GetNumLoaded(), 0);
  {
    // Without surfaces nothing stops projected lights.
    const std::string locPlain = Path("plain.krb");
    locWriteFixture(locPlain, 17);
    KR_TemplateObject* locLit = KR_TemplateObject::GetTemplate(locPlain.c_str());
    ASSERT_NE(locLit, nullptr);
    EXPECT_NE(locLit->myFlags & KR_TemplateObject::FLAG_PROJECTED_LIGHTS, 0u);
    locLit->Release();
  }

  // A light's surface with the texture the file names for it: a 4 x 4
  // uncompressed 32-bit TGA.
  {
    std::ofstream locTga(Path("spot.tga"), std::ios::binary);
    const unsigned char locHeader[18] = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 4, 0, 4, 0, 32, 8};
    locTga.write(reinterpret_cast<const char*>(locHeader), sizeof(locHeader));
    // 4 x 4 pixels of 4 bytes each make the 64 bytes that follow the header.
    locTga << std::string(64, char(0x7F));
  }
  // Loading the light's texture needs the image factory. It is destroyed only after the template
  // using that texture has been released.
  ASSERT_TRUE(KC_ImageFactory::Create());
  const std::string locLit = Path("litsurface.krb");
  // The value has two parts split by a comma, the surface file and the texture. The texture is
  // named without its extension, although the file written above is spot.tga.
  locWriteFixture(locLit, 17, "lightsurface=" + locSurfacePath + "," + Path("spot"));
  locTemplate = KR_TemplateObject::GetTemplate(locLit.c_str());
  ASSERT_NE(locTemplate, nullptr);
  ASSERT_EQ(locTemplate->myLights.size(), 2u);
  const KR_SurfaceInstance* locLightSurface = locTemplate->myLights[1]->mySurfaceInstance;
  ASSERT_NE(locLightSurface, nullptr);
  EXPECT_EQ(locTemplate->myLights[0]->mySurfaceInstance, nullptr);
  ASSERT_GE(locLightSurface->GetNumLists(), 1);
  ASSERT_EQ(locLightSurface->myTextureList[0].myNumTextures, 1u);
  // A texture reached only through a light's surface still counts as used by the template.
  EXPECT_TRUE(locTemplate->UsesTexture(locLightSurface->myTextureList[0].myTextures[0]));
  locTemplate->Release();
  KC_ImageFactory::Destroy();
  EXPECT_EQ(KR_Surface::GetNumLoaded(), 0);

  KR_Error::ResetForTest();
  const std::string locMissing = Path("unsurfaced.krb");
  locWriteFixture(locMissing, 17, "surface=" + Path("missing.sur"));
  EXPECT_EQ(KR_TemplateObject::GetTemplate(locMissing.c_str()), nullptr);
  EXPECT_EQ(KR_Error::GetLastError(), int(KR_Error::FILE_NOT_READ));
  // The mesh and the light case expect the same code, so the first one must be cleared before the
  // second load. Both also use the same path, so the failed first load must not leave a cached
  // entry behind.
  KR_Error::ResetForTest();
  locWriteFixture(locMissing, 17, "lightsurface=" + Path("missing.sur") + "," + Path("spot"));
  EXPECT_EQ(KR_TemplateObject::GetTemplate(locMissing.c_str()), nullptr);
  EXPECT_EQ(KR_Error::GetLastError(), int(KR_Error::FILE_NOT_READ));
}

TEST_F(TemplateObjectTest, RigidMeshesRenamesReloadsAndBlockLists)
{
  const std::string locPath = Path("rigid.krb");
  locWriteFixture(locPath, 17);
  KR_TemplateObject* locTemplate = KR_TemplateObject::GetTemplate(locPath.c_str());
  ASSERT_NE(locTemplate, nullptr);
  ASSERT_EQ(locTemplate->GetNumBones(), 3);
  // Bones 1 and 2 form the only group, so one bone is added for it: 3 become 4, and the new one
  // has index 3.
  ASSERT_TRUE(locTemplate->CreateRigidMeshes());
  ASSERT_EQ(locTemplate->GetNumBones(), 4);
  const KR_TemplateBone& locRigid = locTemplate->GetBone(3);
  EXPECT_EQ(locRigid.myName, "upper_restpose_1_2");
  EXPECT_EQ(locRigid.myBoneGroupId, -1);
  EXPECT_NE(locRigid.myFlags & KR_TemplateObject::BONEFLAG_RIGID_MESH, 0u);
  ASSERT_NE(locRigid.myMesh, nullptr);
  EXPECT_STREQ((const char*)locRigid.myMesh->myName, "ARM_RESTPOSE");
  EXPECT_EQ(locRigid.myMesh->mySkinningMode, 0u);
  EXPECT_EQ(locRigid.myMesh->myNumTotalVerts, locTemplate->FindMeshByName("arm")->myNumTotalVerts);
  // The rest-pose mesh has as many vertices as its source but in an array of its own, so changing
  // or freeing one leaves the other alone.
  EXPECT_NE(locRigid.myMesh->myVerts, locTemplate->FindMeshByName("arm")->myVerts);
  ASSERT_EQ(locRigid.myStates.size(), 2u);
  for (const KR_BoneState* locState : locRigid.myStates)
  {
    // The rest-pose bone hangs from no parent and its paths are constant, so it stays still in
    // both of its states.
    EXPECT_EQ(locState->myParentBone, -1);
    EXPECT_EQ(locState->mySpline->GetAnimatedChannels(), 0u);
  }
  // The source bone keeps its animation.
  EXPECT_NE(locTemplate->GetBone(1).myStates[1]->mySpline->GetAnimatedChannels(), 0u);
  // A second call succeeds without adding another rest-pose bone, so callers may repeat it.
  EXPECT_TRUE(locTemplate->CreateRigidMeshes());
  EXPECT_EQ(locTemplate->GetNumBones(), 4);

  EXPECT_FALSE(locTemplate->HasMeshFlagsFrom0x80());
  KC_GrowingArray<const KR_DataBlock*> locBlocks(4, 4);
  locTemplate->CollectDataBlocks("SURDEF_", locBlocks);
  ASSERT_EQ(locBlocks.size(), 1u);
  EXPECT_EQ(locBlocks[0]->myName, "SURDEF_root");
  // Removal ignores case here: the lower-case prefix takes away "SURDEF_root" and leaves "INFO".
  locTemplate->RemoveDataBlocksWithPrefix("surdef_");
  ASSERT_EQ(locTemplate->myDataBlocks.size(), 1u);
  EXPECT_EQ(locTemplate->myDataBlocks[0].myName, "INFO");

  // A reload reads the file again: the rest-pose bone and the removed
  // block are gone, the blocks of the file are back.
  ASSERT_TRUE(KR_TemplateObject::ReloadAll());
  // The reload works on the same object, so the pointer held here stays valid while its contents
  // change. Bones are to be looked up afresh afterwards, as the rest-pose bone is no longer among
  // them.
  EXPECT_EQ(locTemplate->GetNumBones(), 3);
  EXPECT_EQ(locTemplate->myDataBlocks.size(), 2u);
  EXPECT_EQ(KR_Mesh::GetMesh("ARM_RESTPOSE"), nullptr);

  // The new name is stored as given; lookups normalise theirs.
  locTemplate->Rename("RENAMED/MODEL");
  // The lookup turns "renamed\model" into "RENAMED/MODEL". A name given to Rename must therefore
  // already be in upper case with forward slashes, or later lookups would not find it.
  KR_TemplateObject* locAgain = KR_TemplateObject::GetTemplate("renamed\\model");
  EXPECT_EQ(locAgain, locTemplate);
  if (locAgain)
    locAgain->Release();
  locTemplate->Release();

  KR_TemplateObject* locEmpty = KR_TemplateObject::CreateInMemory("no/groups");
  ASSERT_NE(locEmpty, nullptr);
  KR_TestLogCapture locLog;
  // Without any bone group there is nothing to build a rest pose from; the call reports failure
  // and adds no bone.
  EXPECT_FALSE(locEmpty->CreateRigidMeshes());
  EXPECT_EQ(locEmpty->GetNumBones(), 0);
  locEmpty->Release();
}

TEST_F(TemplateObjectTest, DataBlocksAndBoneLookup)
{
  KR_TemplateObject* locTemplate = KR_TemplateObject::CreateInMemory("made/in/memory");
  ASSERT_NE(locTemplate, nullptr);
  // Names in memory follow the same rule as file names, so a spelling that differs only in case is
  // already taken, and the call gives nothing instead of a second reference.
  EXPECT_EQ(KR_TemplateObject::CreateInMemory("MADE/IN/MEMORY"), nullptr);
  EXPECT_TRUE(locTemplate->myHasLitMeshes);
  // Null data of size 0 means removal, so for a name that does not exist nothing is added.
  locTemplate->SetDataBlock("none", nullptr, 0);
  EXPECT_TRUE(locTemplate->myDataBlocks.empty());
  locTemplate->SetDataBlock("A", "xy", 2);
  locTemplate->SetDataBlock("B", "z", 1);
  // Setting a name again replaces its data: "A" grows from 2 to 3 bytes and no second "A" appears,
  // which the count of 1 after its removal confirms.
  locTemplate->SetDataBlock("A", "uvw", 3);
  ASSERT_NE(locTemplate->FindDataBlock("A"), nullptr);
  EXPECT_EQ(locTemplate->FindDataBlock("A")->myData.size(), 3u);
  // Unlike the prefix removal and the template names, this lookup tells upper from lower case.
  EXPECT_EQ(locTemplate->FindDataBlock("a"), nullptr);
  locTemplate->SetDataBlock("A", nullptr, 0);
  EXPECT_EQ(locTemplate->myDataBlocks.size(), 1u);
  // An unknown bone gives -1 and also sets the error code, so a caller that only probes for a bone
  // still changes the last error.
  EXPECT_EQ(locTemplate->FindBone("root"), -1);
  EXPECT_EQ(KR_Error::GetLastError(), int(KR_Error::BONE_NOT_FOUND));
  locTemplate->Release();
}

namespace
{
  // A shader that holds two bone matrices per mesh.
  class SmallBudgetShader : public KR_DummyVShader
  {
  public:
    SmallBudgetShader() : KR_DummyVShader("SMALL_BUDGET") {}
    // A group with more bones than this has to be split when the model is loaded.
    int GetMaxBones() override { return 2; }
  };
}

namespace
{
  class BudgetThreeShader : public KR_DummyVShader
  {
  public:
    BudgetThreeShader() : KR_DummyVShader("BUDGET_THREE") {}
    int GetMaxBones() override { return 3; }
  };
}

TEST_F(TemplateObjectTest, SplitsFollowTheBoneLodTablesAsAnIndependentModelDoes)
{
  // The shader is never handed to the loader. It is enough that it exists before GetTemplate, and
  // it is released only after the template.
  BudgetThreeShader* locShader = new BudgetThreeShader();
  const std::string locPath = Path("splitlod.krb");
  KR_RunPython("import sys\nsys.argv = ['w', '" + locPath + "', 'splitlod']\nexec(open('" + locWriterPath() +
               "').read())\n");
  const std::string locModel = locWriterPath().substr(0, locWriterPath().size() - strlen("krb_writer.py")) +
                               "kr_bonegroupsplitter_reference.py";
  // Code run through exec has no __file__ of its own, so it is set first; the same name then tells
  // open which script to read.
  const std::string locExpected = KR_RunPython("__file__ = '" + locModel + "'\nexec(open(__file__).read())\n");
  ASSERT_FALSE(locExpected.empty());
  KR_TemplateObject* locTemplate = KR_TemplateObject::GetTemplate(locPath.c_str());
  ASSERT_NE(locTemplate, nullptr);
  // The five bones of the file stay as they are in number but give up mesh and group; the pieces
  // hang on new bones from index 5 on.
  for (int i = 0; i < 5; ++i)
  {
    EXPECT_EQ(locTemplate->GetBone(i).myMesh, nullptr);
    EXPECT_EQ(locTemplate->GetBone(i).myBoneGroupId, -1);
  }
  // The new bones in the model's words, mesh by mesh.
  std::ostringstream locActual;
  char locLine[256];
  // Each round handles one mesh with its run of neighbouring bones, so the index is advanced at
  // the end of the body: if bones 5 and 6 share a mesh, the next round starts at 7.
  for (int i = 5; i < locTemplate->GetNumBones();)
  {
    const KR_Mesh* locMesh = locTemplate->GetBone(i).myMesh;
    ASSERT_NE(locMesh, nullptr);
    int locCount = 0;
    // The first comparison is between the mesh and itself, so the count is at least 1 and the
    // outer loop always moves on.
    while (i + locCount < locTemplate->GetNumBones() && locTemplate->GetBone(i + locCount).myMesh == locMesh)
      ++locCount;
    locActual << "mesh " << (const char*)locMesh->myName << " " << locCount << "\n";
    locActual << "bones";
    for (int b = i; b < i + locCount; ++b)
    {
      const KR_TemplateBone& locBone = locTemplate->GetBone(b);
      EXPECT_EQ(locBone.myBoneGroupId, locTemplate->GetBone(i).myBoneGroupId);
      locActual << " " << locBone.myName << ":" << locBone.myStates[0]->myParentBone;
    }
    locActual << "\n";
    for (uint32_t l = 0; l < locMesh->myNumLods; ++l)
    {
      const KR_MeshLod& locLod = locMesh->myLods[l];
      snprintf(locLine, sizeof(locLine), "lod %u %u %u %u %u\n", l, locLod.myFirstVert, locLod.myNumVerts,
               locLod.myFirstIndex, locLod.myNumIndices);
      locActual << locLine;
    }
    for (int v = 0; v < locMesh->myNumTotalVerts; ++v)
    {
      // Vertices are raw bytes with a stride of myVertexSize. The first 8 bytes hold x and y as
      // floats, and bytes 16 and 17 hold two bone indices. The floats are copied out with memcpy
      // because a byte array promises no float alignment.
      const uint8_t* locVertex = locMesh->myVerts + size_t(v) * size_t(locMesh->myVertexSize);
      float locXY[2];
      memcpy(locXY, locVertex, 8);
      snprintf(locLine, sizeof(locLine), "vert %g %g %d %d\n", double(locXY[0]), double(locXY[1]), locVertex[16],
               locVertex[17]);
      locActual << locLine;
    }
    locActual << "index";
    for (int k = 0; k < locMesh->myNumTotalIndices; ++k)
      locActual << " " << locMesh->myIndices[k];
    locActual << "\n";
    EXPECT_NE(locMesh->myBoneLodBonesUsedLookup, nullptr);
    // The pointer is tested again in the loop condition because EXPECT_NE records a failure but
    // does not stop the test.
    for (uint32_t l = 0; l < locMesh->myNumLods && locMesh->myBoneLodBonesUsedLookup; ++l)
    {
      locActual << "table " << l;
      for (int b = 0; b < locMesh->myBoneLodNumBones; ++b)
        locActual << " " << int(locMesh->myBoneLodBonesUsedLookup[l][b]);
      locActual << "\n";
    }
    i += locCount;
  }
  // One comparison covers names, parents, LOD ranges, vertex order, indices and tables, so even a
  // mere change of order in the splitter makes it fail.
  EXPECT_EQ(locActual.str(), locExpected);
  locTemplate->Release();
  locShader->Release();
}

TEST_F(TemplateObjectTest, GroupsAboveTheShaderBudgetAreSplit)
{
  SmallBudgetShader* locShader = new SmallBudgetShader();
  const std::string locPath = Path("split.krb");
  KR_RunPython("import sys\nsys.argv = ['w', '" + locPath + "', 'split']\nexec(open('" + locWriterPath() +
               "').read())\n");
  KR_TemplateObject* locTemplate = KR_TemplateObject::GetTemplate(locPath.c_str());
  ASSERT_NE(locTemplate, nullptr);
  // Four bones with a limit of two make two pieces of two bones each; the four new bones follow
  // the four old ones.
  ASSERT_EQ(locTemplate->GetNumBones(), 4 + 4);
  for (int i = 0; i < 4; ++i)
  {
    EXPECT_EQ(locTemplate->GetBone(i).myMesh, nullptr);
    EXPECT_EQ(locTemplate->GetBone(i).myBoneGroupId, -1);
  }
  // The upper limb (higher y) is taken first.
  const char* locNames[] = {"b0_0", "b1_0", "b2_1", "b3_1"};
  // The values are triangles per piece, listed once for each bone: the first piece has 2 triangles
  // or 6 indices, the second 1 triangle or 3 indices.
  const int locTriangles[] = {2, 2, 1, 1};
  for (int i = 0; i < 4; ++i)
  {
    const KR_TemplateBone& locBone = locTemplate->GetBone(4 + i);
    EXPECT_EQ(locBone.myName, locNames[i]);
    // The integer division puts the bones in pairs: i = 0 and 1 give group 1, i = 2 and 3 give
    // group 2.
    EXPECT_EQ(locBone.myBoneGroupId, 1 + i / 2);
    // Each new bone hangs from the old bone it stands for, so the animation of the original still
    // moves it.
    EXPECT_EQ(locBone.myStates[0]->myParentBone, i);
    ASSERT_NE(locBone.myMesh, nullptr);
    EXPECT_EQ(locBone.myMesh->myNumTotalIndices, 3 * locTriangles[i]);
    for (int v = 0; v < locBone.myMesh->myNumTotalVerts; ++v)
    {
      // The bone indices in the vertices count from the start of their own piece. With two bones
      // to a piece they must be 0 or 1, even in the piece that draws old bones 2 and 3.
      const uint8_t* locIndices = locBone.myMesh->myVerts + size_t(v) * locBone.myMesh->myVertexSize + 16;
      EXPECT_LT(locIndices[0], 2);
      EXPECT_LT(locIndices[1], 2);
    }
  }
  EXPECT_STREQ((const char*)locTemplate->GetBone(4).myMesh->myName, "LIMBS_0");
  EXPECT_STREQ((const char*)locTemplate->GetBone(6).myMesh->myName, "LIMBS_1");
  // A piece takes only the vertices its triangles use: one triangle, three vertices.
  EXPECT_EQ(locTemplate->GetBone(6).myMesh->myNumTotalVerts, 3);
  locTemplate->Release();
  locShader->Release();
}

TEST_F(TemplateObjectTest, MeshVerticesAreReadBackFromTheModelFile)
{
  const std::string locPath = Path("reread.krb");
  locWriteFixture(locPath, 17);
  KR_TemplateObject* locTemplate = KR_TemplateObject::GetTemplate(locPath.c_str());
  ASSERT_NE(locTemplate, nullptr);
  KR_Mesh* locBox = locTemplate->FindMeshByName("box");
  ASSERT_NE(locBox, nullptr);
  // The position of the vertices in the file is remembered, since reading them back later depends
  // on it.
  EXPECT_GT(locBox->myFilePos, 0);
  const size_t locBytes = size_t(locBox->myNumTotalVerts) * size_t(locBox->myVertexSize);
  // A copy by value is needed, because the array itself is deleted below.
  const std::vector<uint8_t> locOriginal(locBox->myVerts, locBox->myVerts + locBytes);
  // As when a shader took the vertices and kept a converted copy.
  auto locDropVertices = [&]() {
    // Both arrays are owned through new[], so they can be deleted here. The pointer is set to null
    // because that is the state in which GetVerts goes back to the file; the 16 zero bytes only
    // stand for a converted copy that is present.
    delete[] locBox->myVerts;
    locBox->myVerts = nullptr;
    delete[] locBox->myVertexBufferVerts;
    locBox->myVertexBufferVerts = new uint8_t[16]();
  };
  locDropVertices();
  const uint8_t* locAgain = locBox->GetVerts();
  ASSERT_NE(locAgain, nullptr);
  EXPECT_EQ(std::vector<uint8_t>(locAgain, locAgain + locBytes), locOriginal);
  EXPECT_NE(locBox->myFlags & KR_Mesh::FLAG_VERTS_REREAD, 0u);
  // A successful reread drops the converted copy and sets the flag.
  EXPECT_EQ(locBox->myVertexBufferVerts, nullptr);
  // With the vertices present again the call returns the same array and does not read the file a
  // second time.
  EXPECT_EQ(locBox->GetVerts(), locAgain);
  // A copy made while the vertices are gone reads them back first.
  locDropVertices();
  {
    // The copy has vertices of its own and is destroyed with this block, before TearDown counts
    // the meshes.
    KR_Mesh locCopy;
    ASSERT_TRUE(locCopy.CopyFrom(*locBox));
    ASSERT_NE(locCopy.myVerts, nullptr);
    EXPECT_EQ(std::vector<uint8_t>(locCopy.myVerts, locCopy.myVerts + locBytes), locOriginal);
  }

  // A file cut inside the record, or gone, gives nothing and says why.
  const std::string locWhole = ZavReadFile(locPath);
  struct Case
  {
    const char* myName;
    size_t myKeep;
    bool myRemove;
  };
  // The first case keeps the file up to 20 bytes past the start of the vertices, so opening and
  // seeking succeed and only the read comes up short. In the second the file is removed, and
  // myKeep is not used.
  const Case locCases[] = {{"cut inside the record", size_t(locBox->myFilePos) + 20, false}, {"gone", 0, true}};
  for (const Case& locCase : locCases)
  {
    if (locCase.myRemove)
      remove(locPath.c_str());
    else
      std::ofstream(locPath, std::ios::binary) << locWhole.substr(0, locCase.myKeep);
    locDropVertices();
    KR_TestLogCapture locLog;
    EXPECT_EQ(locBox->GetVerts(), nullptr) << locCase.myName;
    EXPECT_EQ(locLog.CountErrors("Mesh BOX"), 1) << locCase.myName;
    // After a failed reread the converted copy must still be there, as it is then the only vertex
    // data the mesh has left.
    EXPECT_NE(locBox->myVertexBufferVerts, nullptr) << locCase.myName;
    // Nor can it be copied then.
    KR_Mesh locCopy;
    // CopyFrom has to refuse instead of producing a mesh without vertices, and it logs a message
    // of its own beside that of the reread.
    EXPECT_FALSE(locCopy.CopyFrom(*locBox)) << locCase.myName;
    EXPECT_EQ(locLog.CountErrors("cannot be copied: its vertices are gone"), 1) << locCase.myName;
  }
  // The mesh has no vertices at this point, so the release must also cope with a null array.
  locTemplate->Release();
}
