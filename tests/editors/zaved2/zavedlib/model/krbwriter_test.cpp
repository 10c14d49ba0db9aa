/*
 * Saves models with SaveTemplateObjectKRB and checks the files through two readers: the project's
 * own KR_TemplateObject loader and a Python script. The script also writes the fixture model that
 * each test starts from. locDump prints a loaded template in the very text the script prints for a
 * file, so a round trip is checked by comparing strings, and a change to either text format has to
 * be made in both places. Tests alter the loaded template in memory, save it into a temporary
 * folder, undo the change and then examine the file. Each load needs a matching Release, because
 * TearDown expects no registered mesh and no cached template.
 */
#include "krbwriter.h"

#include "kc_imagefactory.h"
#include "kr_error.h"
#include "kr_mesh.h"
#include "kr_renderdummy.h"
#include "kr_sharedparticledata.h"
#include "kr_surface.h"
#include "kr_surfaceinstance.h"
#include "kr_templateobject.h"
#include "kr_testrender.h"
#include "zav_debugcapture.h"
#include "zav_testutil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfenv>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <sys/stat.h>

namespace
{
  // The fallback is a relative path, so without the environment variable it is resolved against
  // the current working folder.
  std::string locScriptPath()
  {
    const char* locSource = getenv("ZAV_TEST_SOURCE_DIR");
    return std::string(locSource ? locSource : "tests") + "/editors/zaved2/zavedlib/model/krb_model.py";
  }

  // "write" makes the fixture; "walk" prints the independent reader's dump.
  std::string locRunModelScript(const std::string& aMode, const std::string& aPath)
  {
    // The script is run through exec inside a small program that first fakes its command line,
    // with 'm' in the place of the script name. Both arguments are pasted into single-quoted
    // Python literals, so a path must hold no single quote and no backslash.
    return KR_RunPython("import sys\nsys.argv = ['m', '" + aMode + "', '" + aPath + "']\nexec(open('" +
                        locScriptPath() + "').read())\n");
  }

  std::string locParticleWriterPath()
  {
    const char* locSource = getenv("ZAV_TEST_SOURCE_DIR");
    return std::string(locSource ? locSource : "tests") + "/framework/krender/particles/pe_writer.py";
  }

  // Particle definitions are found from the working folder: the test's own
  // folder while one of these lives.
  struct locWorkingFolder
  {
    // The old folder is stored by the member initializer, before the body changes to the new one.
    // The object has to stay a named local: its destructor switches back at the end of the scope,
    // which is before TearDown runs.
    explicit locWorkingFolder(const std::string& aFolder) : myOld(std::filesystem::current_path())
    {
      std::filesystem::current_path(aFolder);
    }
    ~locWorkingFolder() { std::filesystem::current_path(myOld); }
    std::filesystem::path myOld;
  };

  // Turns a four-character tag back into text, lowest byte first: 0x444E5453 gives "STND". A zero
  // byte ends the text early, so tag 0 prints as nothing.
  std::string locTag(int32_t aTag)
  {
    const char locText[5] = {char(aTag), char(aTag >> 8), char(aTag >> 16), char(aTag >> 24), 0};
    return locText;
  }

  // Two lower-case digits per byte with the leading zero kept, so 10 becomes "0a" and the length
  // is twice aCount. The three-character buffer is two digits and the terminator.
  std::string locHex(const uint8_t* someBytes, size_t aCount)
  {
    std::string locOut;
    char locByte[3];
    for (size_t i = 0; i < aCount; ++i)
    {
      snprintf(locByte, sizeof(locByte), "%02x", someBytes[i]);
      locOut += locByte;
    }
    return locOut;
  }

  // Puts the whole mesh on one line: header, raw vertex bytes, index list, then each LOD. The
  // vertices are compared as bytes, so a change in any component shows up even where rounding to
  // three decimals would hide it.
  std::string locMeshLine(KR_Mesh& aMesh)
  {
    std::ostringstream locOut;
    char locLine[512];
    // Only parts of bounded length go through the fixed buffer, besides the names, since snprintf
    // cuts off what does not fit. Vertex bytes and indices can be of any length and are streamed
    // directly.
    snprintf(locLine, sizeof(locLine), "mesh %s surface \"%s\" shader %s sets %u format 0x%X verts %d ",
             (const char*)aMesh.myName, aMesh.mySurfaceName.GetString(), aMesh.myVertexShaderName.GetString(),
             aMesh.myNumStages, aMesh.myVertexFormat, aMesh.myNumTotalVerts);
    locOut << locLine << locHex(aMesh.GetVerts(), size_t(aMesh.myNumTotalVerts) * size_t(aMesh.myVertexSize))
           << " indices ";
    for (int i = 0; i < aMesh.myNumTotalIndices; ++i)
      locOut << (i ? "," : "") << aMesh.myIndices[i];
    for (uint32_t l = 0; l < aMesh.myNumLods; ++l)
    {
      const KR_MeshLod& locLod = aMesh.myLods[l];
      snprintf(locLine, sizeof(locLine), " lod %u %u %u %u %u %g", locLod.myMeshType, locLod.myNumVerts,
               locLod.myFirstVert, locLod.myNumIndices, locLod.myFirstIndex, double(locLod.myLodDistance));
      locOut << locLine;
      // Only animated LODs have the frame records that follow; the others end after the distance.
      if (locLod.myMeshType != KR_MESHTYPE_ANIMATED)
        continue;
      // Printed as seconds per frame, the reciprocal of what the loaded LOD holds: 4 frames per
      // second gives "scale 0.250".
      snprintf(locLine, sizeof(locLine), " scale %.3f records %u", 1.0 / double(locLod.myFramesPerSecond),
               locLod.myNumAnimMeshes);
      locOut << locLine;
      for (uint32_t f = 0; f < locLod.myNumAnimMeshes; ++f)
      {
        const KR_MeshLod::AnimFrame& locFrame = locLod.myAnimMeshes[f];
        locOut << " " << locFrame.myFirstVert << "," << locFrame.myNumVerts << "," << locFrame.myFirstIndex
               << "," << locFrame.myNumIndices;
      }
    }
    return locOut.str();
  }

  // Prints only the fields that belong to the light's type, so values the type doesn't use cannot
  // make two dumps differ.
  std::string locLightLine(const KR_TemplateLight& aLight)
  {
    char locLine[512];
    // One bit per spline that is present: 1 position, 2 color, 4 range. A light with position and
    // range splines prints 5.
    const int locSplines =
      (aLight.myPositionSpline ? 1 : 0) | (aLight.myColorSpline ? 2 : 0) | (aLight.myRangeSpline ? 4 : 0);
    std::string locExtra;
    // Types 1, 3 and 4 print a range and a surface; for other types the range is printed as 0
    // whatever the field holds.
    const bool locPlaced = aLight.myType == 1 || aLight.myType == 3 || aLight.myType == 4;
    if (aLight.myType == 3 || aLight.myType == 4)
    {
      snprintf(locLine, sizeof(locLine), " shape %.3f %.3f %.3f", double(aLight.myShapeValueA),
               double(aLight.myShapeValueB), double(aLight.myShapeValueC));
      locExtra += locLine;
    }
    // With no surface the quotes stay empty, without a comma, and the texture name is left out
    // even if one is set.
    if (locPlaced)
      locExtra += " surface \"" +
                  (aLight.mySurfaceName.IsEmpty() ? std::string()
                                                  : std::string(aLight.mySurfaceName.GetString()) + "," +
                                                      aLight.myTextureName.GetString()) +
                  "\"";
    if (aLight.myType == 4)
    {
      snprintf(locLine, sizeof(locLine), " projected %.3f %.3f texture \"%s\"", double(aLight.myProjectedValueA),
               double(aLight.myProjectedValueB), aLight.myProjectedTextureName.GetString());
      locExtra += locLine;
    }
    snprintf(locLine, sizeof(locLine),
             "light %d type %d color %.3f %.3f %.3f factor %.3f word %u splines %d range %.3f%s state %s", aLight.myBone,
             aLight.myType, double(aLight.myColor.x), double(aLight.myColor.y), double(aLight.myColor.z),
             double(aLight.myFactor), aLight.myLightWord, locSplines, locPlaced ? double(aLight.myRange) : 0.0,
             locExtra.c_str(), locTag(aLight.myStateTag).c_str());
    return locLine;
  }


  // The loaded model in the form of the independent reader's dump.
  std::string locDump(const KR_TemplateObject& aTemplate)
  {
    const ZavNearestRounding locRounding; // the dump is printed as Python prints it
    std::ostringstream locOut;
    char locLine[256];
    snprintf(locLine, sizeof(locLine), "version %d radius %.3f bones %d\n", aTemplate.myVersion,
             double(aTemplate.myRadius), aTemplate.GetNumBones());
    locOut << locLine;
    // Keyed by name, so a mesh shared by several bones is printed once, and the mesh lines come
    // out sorted by name instead of in bone order.
    std::map<std::string, KR_Mesh*> locMeshes;
    for (int i = 0; i < aTemplate.GetNumBones(); ++i)
    {
      const KR_TemplateBone& locBone = aTemplate.GetBone(i);
      const std::string locName = locBone.myMesh ? (const char*)locBone.myMesh->myName : "-";
      // Marker 0 means no mesh, 1 the first bone with that mesh name, 2 a later bone with the same
      // name. It has to be worked out before the name is put into the map below, or the first bone
      // would already count as a repeat.
      const int locMarker = !locBone.myMesh ? 0 : (locMeshes.count(locName) ? 2 : 1);
      if (locBone.myMesh)
        locMeshes[locName] = locBone.myMesh;
      // The bone's default texture lists are not printed here, while the script adds " texture N"
      // for each one. The two dumps can therefore only be equal for models whose bones have no
      // such lists.
      locOut << "bone " << i << " " << locBone.myName << " group " << locBone.myBoneGroupId << " states "
             << locBone.myStates.size() << " mesh " << locName << " marker " << locMarker << "\n";
    }
    for (auto& locMesh : locMeshes)
      locOut << locMeshLine(*locMesh.second) << "\n";
    for (const KR_ParticleRef& locRef : aTemplate.myParticleRefs)
      locOut << "particle " << locRef.myBone << " " << locRef.myName << " " << locTag(int32_t(locRef.myStateTag)) << "\n";
    // This line is written even for a count of 0, unlike the lists around it, which print nothing
    // when empty.
    locOut << "expressions " << aTemplate.myExpressions.size();
    for (const KC_String& locExpression : aTemplate.myExpressions)
      locOut << " " << locExpression;
    locOut << "\n";
    for (const KR_TemplateLight* locLight : aTemplate.myLights)
      locOut << locLightLine(*locLight) << "\n";
    for (const KR_CompoundStateInfo& locInfo : aTemplate.myCompoundStateInfos)
    {
      locOut << "compound " << locTag(int32_t(locInfo.myTag));
      // The number of thresholds varies, and the duration always closes the line, so the last
      // number of a compound line is the duration.
      for (float locThreshold : locInfo.myThresholds)
      {
        snprintf(locLine, sizeof(locLine), " %.3f", double(locThreshold));
        locOut << locLine;
      }
      snprintf(locLine, sizeof(locLine), " %.3f\n", double(locInfo.myDuration));
      locOut << locLine;
    }
    for (const KR_DelayedState& locState : aTemplate.myDelayedStates)
    {
      snprintf(locLine, sizeof(locLine), "delayed %s %.3f\n", locTag(int32_t(locState.myTag)).c_str(),
               double(locState.myMaxDelay));
      locOut << locLine;
    }
    for (const KR_DataBlock& locBlock : aTemplate.myDataBlocks)
      locOut << "block " << locBlock.myName << " " << locBlock.myData.size() << " "
             << locHex(locBlock.myData.GetBuffer(), size_t(locBlock.myData.Count())) << "\n";
    snprintf(locLine, sizeof(locLine), "flags 0x%X\n", aTemplate.myFlags);
    locOut << locLine;
    return locOut.str();
  }

  // The search goes on behind the inserted text, so a replacement that contains aFrom is not
  // replaced again. aFrom must not be empty, as an empty text is found at every position and the
  // loop would not end.
  std::string locReplaceAll(std::string aText, const std::string& aFrom, const std::string& aTo)
  {
    for (size_t locAt = aText.find(aFrom); locAt != std::string::npos; locAt = aText.find(aFrom, locAt + aTo.size()))
      aText.replace(locAt, aFrom.size(), aTo);
    return aText;
  }

  class KrbWriterTest : public ::testing::Test
  {
  protected:
    // The renderer has to exist before the model is loaded. Each test gets a freshly written
    // fixture, so what one test changes in memory cannot reach the next.
    void SetUp() override
    {
      KR_Error::ResetForTest();
      KR_RenderSettings locSettings;
      ASSERT_TRUE(KR_RenderDummy::Create(locSettings));
      myFixture = myDir.File("fixture.krb");
      locRunModelScript("write", myFixture);
      myTemplate = KR_TemplateObject::GetTemplate(myFixture.c_str());
      ASSERT_NE(myTemplate, nullptr) << KR_Error::GetLastError();
    }
    // Also runs when SetUp stopped early or when a test released the template itself, hence the
    // check for null. The counts are taken after the release, so a model left loaded by a test
    // fails here.
    void TearDown() override
    {
      if (myTemplate)
        myTemplate->Release();
      EXPECT_EQ(KR_Mesh::GetNumRegistered(), 0);
      EXPECT_EQ(KR_TemplateObject::GetNumCached(), 0);
      KR_Render::Destroy();
    }
    // The dump of aPath as the project's reader loads it (released again).
    std::string LoadedDump(const std::string& aPath)
    {
      // On failure the error code is returned as text, so a comparison with an expected dump fails
      // with the reason visible, and a test can look for the "not loaded: " prefix.
      KR_TemplateObject* locTemplate = KR_TemplateObject::GetTemplate(aPath.c_str());
      if (!locTemplate)
        return "not loaded: " + std::to_string(KR_Error::GetLastError());
      const std::string locDumped = locDump(*locTemplate);
      locTemplate->Release();
      return locDumped;
    }

    ZavTempDir myDir;
    std::string myFixture;
    KR_TemplateObject* myTemplate = nullptr;
  };
}

TEST_F(KrbWriterTest, SavedModelIsReadBackAsItWasInMemory)
{
  // Taken before the save, so the later comparison shows whether saving left the model in memory
  // unchanged.
  const std::string locBefore = locDump(*myTemplate);
  const std::string locPath = myDir.File("saved.krb");
  ASSERT_TRUE(SaveTemplateObjectKRB(myTemplate, locPath.c_str(), -1));
  // The bone-LOD mesh and its table have their own names again.
  EXPECT_EQ(locDump(*myTemplate), locBefore);
  EXPECT_NE(locBefore.find("mesh FLAG "), std::string::npos);
  EXPECT_NE(locBefore.find("block BONELODMESH_Flag "), std::string::npos);
  // Copied into a string of its own, because the template that holds the name is released next.
  const std::string locModelName = myTemplate->myName.GetString();
  myTemplate->Release();
  // Without this TearDown would release the template a second time.
  myTemplate = nullptr;

  // In the file the bone-LOD mesh carries the name of its own model.
  const std::string locUnique = "FLAG_BONELOD_" + locModelName;
  // The space after FLAG keeps names that merely begin with FLAG from matching. Editing the text
  // is enough because the new name still sorts before HULL, so the mesh lines keep their order.
  std::string locExpected = locReplaceAll(locBefore, "mesh FLAG ", "mesh " + locUnique + " ");
  locExpected = locReplaceAll(locExpected, "mesh FLAG\n", "mesh " + locUnique + "\n");
  locExpected = locReplaceAll(locExpected, "mesh FLAG marker", "mesh " + locUnique + " marker");
  locExpected = locReplaceAll(locExpected, "block BONELODMESH_Flag ", "block BONELODMESH_" + locUnique + " ");
  const std::string locLoaded = LoadedDump(locPath);
  EXPECT_EQ(locLoaded, locExpected);

  // The independent walk finds the same model, the second bone sharing the
  // mesh by marker 2, every size field equal to its block and no faults.
  const std::string locWalked = locRunModelScript("walk", locPath);
  EXPECT_EQ(locWalked, locLoaded);
  EXPECT_NE(locWalked.find("bone 1 turret group -1 states 1 mesh HULL marker 2"), std::string::npos);
  // An animated LOD with 8 vertices and 12 indices at distance 400. Its records are first vertex,
  // vertex count, first index and index count: the first takes vertices 0 to 3 with indices 0 to
  // 5, the second vertices 4 to 7 with indices 6 to 11, and the third all of them.
  EXPECT_NE(locWalked.find(" lod 1 8 0 12 0 400 scale 0.250 records 3 0,4,0,6 4,4,6,6 0,8,0,12"), std::string::npos);
  EXPECT_NE(locWalked.find("light -1 type 4 "), std::string::npos);
  EXPECT_EQ(locWalked.find("error"), std::string::npos) << locWalked;
  // The byte after the letters is the version, 0x11, which the dumps print as 17.
  EXPECT_EQ(ZavReadFile(locPath).substr(0, 4), std::string("KRB\x11"));
}

// Bone 2 of the fixture becomes bone 0 of the new file, still with its bone-LOD mesh under the
// name made for the file.
TEST_F(KrbWriterTest, OneBoneIsWrittenAlone)
{
  const std::string locPath = myDir.File("flag.krb");
  ASSERT_TRUE(SaveTemplateObjectKRB(myTemplate, 2, locPath.c_str()));
  const std::string locWalked = locRunModelScript("walk", locPath);
  EXPECT_EQ(locWalked.find("error"), std::string::npos) << locWalked;
  // rfind with position 0 can match only at the very start, so a result of 0 means that the text
  // begins with this prefix.
  EXPECT_EQ(locWalked.rfind("version 17 radius 3.500 bones 1\nbone 0 flag group -1 states 1 mesh FLAG_BONELOD_", 0), 0u)
    << locWalked;
  EXPECT_EQ(LoadedDump(locPath), locWalked);
  // A refused save must not leave a file behind either, which the failing stat confirms.
  EXPECT_FALSE(SaveTemplateObjectKRB(myTemplate, myDir.File("none.krb").c_str(), 5));
  struct stat locStat;
  EXPECT_NE(stat(myDir.File("none.krb").c_str(), &locStat), 0);
}

TEST_F(KrbWriterTest, FailedSaveKeepsTheOldFile)
{
  const std::string locPath = myDir.File("kept.krb");
  ASSERT_TRUE(SaveTemplateObjectKRB(myTemplate, locPath.c_str(), -1));
  const std::string locOld = ZavReadFile(locPath);
  const std::string locBefore = locDump(*myTemplate);
  ASSERT_FALSE(locOld.empty());

  // A light of an unknown type fails the save after the bones are written.
  KR_TestLogCapture locLog;
  const int locType = myTemplate->myLights[1]->myType;
  myTemplate->myLights[1]->myType = 7;
  EXPECT_FALSE(SaveTemplateObjectKRB(myTemplate, locPath.c_str(), -1));
  // Put back before the dumps are compared, since the dump prints the type and would differ
  // because of the test's own change.
  myTemplate->myLights[1]->myType = locType;
  EXPECT_EQ(ZavReadFile(locPath), locOld);
  // The bone-LOD names must be restored on the failure path too, not only after a good save.
  EXPECT_EQ(locDump(*myTemplate), locBefore);
  // Exactly one message is expected, so this check has to stay ahead of the second failing save
  // below.
  ASSERT_EQ(locLog.Errors().size(), 1u);
  EXPECT_NE(locLog.Errors()[0].find("a light has the type 7"), std::string::npos) << locLog.Errors()[0];

  // A file that cannot be opened: a folder of that name.
  const std::string locFolder = myDir.File("folder.krb");
  ASSERT_EQ(mkdir(locFolder.c_str(), 0755), 0);
  EXPECT_FALSE(SaveTemplateObjectKRB(myTemplate, locFolder.c_str(), -1));
  EXPECT_EQ(locDump(*myTemplate), locBefore);
}

TEST_F(KrbWriterTest, EmptyModelHasEverySectionAndNoNameListWord)
{
  KR_TemplateObject* locEmpty = KR_TemplateObject::CreateInMemory("empty_model");
  ASSERT_NE(locEmpty, nullptr);
  locEmpty->myRadius = 2.0f;
  locEmpty->myFlags = 0x10;
  const std::string locPath = myDir.File("empty.krb");
  ASSERT_TRUE(SaveTemplateObjectKRB(locEmpty, locPath.c_str(), -1));
  locEmpty->Release();
  // Header, no bones, particles, names or lights; no compound or delayed
  // states; a data block section of 4 bytes holding the count 0; the flags.
  const std::string locExpected = std::string("KRB\x11", 4) + std::string("\0\0\0\x40", 4) + std::string(12, '\0') +
                                  std::string(4 * 6, '\0') + std::string("\4\0\0\0", 4) + std::string(4, '\0') +
                                  std::string("\x10\0\0\0", 4);
  EXPECT_EQ(ZavReadFile(locPath), locExpected);
  EXPECT_EQ(locRunModelScript("walk", locPath),
            "version 17 radius 2.000 bones 0\nexpressions 0\nflags 0x10\n");
}

TEST_F(KrbWriterTest, TextureSetsFollowShaderSurfaceAndFlags)
{
  // The rows fix these rules: without a surface 0 sets are written. For NORMAL_MAP shaders, in
  // either letter case, flag 0x10000 gives 2 sets and its absence 1, whatever the mesh's own
  // count. For the other shader the result is the smaller of its own sets and the surface's
  // stages, so 2 sets with 1 stage give 1.
  struct Case
  {
    const char* myShader;
    int mySurfaceStages;  // -1: no surface
    uint32_t mySetupFlags;
    uint32_t myOwnSets;
    int myExpectedSets;
  };
  const Case locCases[] = {
    {"NORMAL_MAP_SKINNED", 3, 0x10000, 1, 2}, {"normal_map", 3, 0, 2, 1}, {"NORMAL_MAP", -1, 0x10000, 2, 0},
    {"NORMAL_MESH", 1, 0, 2, 1},              {"NORMAL_MESH", 3, 0, 2, 2}, {"NORMAL_MESH", 3, 0, 1, 1},
    {"NORMAL_MESH", -1, 0, 2, 0},
  };
  KR_Mesh& locHull = *const_cast<KR_Mesh*>(myTemplate->GetBone(0).myMesh);
  KR_TemplateBone& locBone = *myTemplate->myBones[0];
  // Kept to restore the mesh after the loop, which rewrites these fields for each case.
  const KC_String locShader = locHull.myVertexShaderName;
  const uint32_t locFlags = locHull.mySetupFlags, locSets = locHull.myNumStages;
  // The bone has two texture lists; as many as the surface has stages are written.
  locBone.myDefaultTextures.SetCount(2);
  for (KR_TextureList& locList : locBone.myDefaultTextures)
  {
    locList.myKind = 1;
    locList.myAnimationScale = 1.0f;
  }
  for (const Case& locCase : locCases)
  {
    SCOPED_TRACE(std::string(locCase.myShader) + " " + std::to_string(locCase.mySurfaceStages));
    KR_SurfaceInstance* locSurface =
      locCase.mySurfaceStages >= 0 ? new KR_SurfaceInstance(nullptr, locCase.mySurfaceStages) : nullptr;
    locHull.mySurface = locSurface;
    locHull.myVertexShaderName = locCase.myShader;
    locHull.mySetupFlags = locCase.mySetupFlags;
    locHull.myNumStages = locCase.myOwnSets;
    const std::string locPath = myDir.File("sets.krb");
    const bool locSaved = SaveTemplateObjectKRB(myTemplate, locPath.c_str(), 0);
    // The mesh must not keep a pointer to the deleted instance. This comes before the ASSERT
    // because a failed ASSERT leaves the test at once.
    locHull.mySurface = nullptr;
    delete locSurface;
    ASSERT_TRUE(locSaved);
    const std::string locWalked = locRunModelScript("walk", locPath);
    EXPECT_EQ(locWalked.find("error"), std::string::npos) << locWalked;
    EXPECT_NE(locWalked.find(" sets " + std::to_string(locCase.myExpectedSets) + " "), std::string::npos) << locWalked;
    // Two lists are on the bone, so 3 stages write both, 1 stage writes one and no surface writes
    // none. They keep their kind 1 here, as the instance was made without a KR_Surface to take a
    // kind from.
    const int locLists = locCase.mySurfaceStages < 0 ? 0 : std::min(2, locCase.mySurfaceStages);
    std::string locTextures;
    for (int i = 0; i < locLists; ++i)
      locTextures += " texture 1";
    // The line break at the end makes the match exact: one texture list too many would stand in
    // its place.
    EXPECT_NE(locWalked.find("mesh HULL marker 1" + locTextures + "\n"), std::string::npos) << locWalked;
  }
  locHull.myVertexShaderName = locShader;
  locHull.mySetupFlags = locFlags;
  locHull.myNumStages = locSets;
  locBone.myDefaultTextures.RemoveAll();
}

// Particle references are written in their order with their bones and
// states, the name of a loaded definition or the one the model gave; the
// independent walk reads them back between the bones and the expressions.
TEST_F(KrbWriterTest, ParticleReferencesAreWrittenWithTheirBonesAndStates)
{
  // The reverse of locTag: "STND" becomes 0x444E5453. The casts to uint8_t keep characters above
  // 127 from spreading their sign into the higher bytes.
  const auto locTagOf = [](const char* aText) {
    return uint32_t(uint8_t(aText[0])) | uint32_t(uint8_t(aText[1])) << 8 | uint32_t(uint8_t(aText[2])) << 16 |
           uint32_t(uint8_t(aText[3])) << 24;
  };
  // The first and third entries are equal on purpose: a repeated reference has to be written again
  // and not merged, and its definition is then shared on loading.
  const struct
  {
    const char* myName;
    int32_t myBone;
    const char* myState;
  } locRefs[] = {{"effects/smoke", 0, "STND"}, {"effects/sparks", -1, "WALK"}, {"effects/smoke", 0, "STND"}};
  for (const auto& locRef : locRefs)
    myTemplate->myParticleRefs.Add(KR_ParticleRef{KC_String(locRef.myName), locTagOf(locRef.myState), locRef.myBone,
                                                  0.0f, nullptr});
  const std::string locPath = myDir.File("particles.krb");
  const bool locSaved = SaveTemplateObjectKRB(myTemplate, locPath.c_str(), -1);
  // Removed before the result is checked, so the template is back in its loaded state whether or
  // not the save worked.
  myTemplate->myParticleRefs.RemoveAll();
  ASSERT_TRUE(locSaved);
  const std::string locWalked = locRunModelScript("walk", locPath);
  EXPECT_EQ(locWalked.find("error"), std::string::npos) << locWalked;
  std::string locExpected;
  for (const auto& locRef : locRefs)
    locExpected += "particle " + std::to_string(locRef.myBone) + " " + locRef.myName + " " + locRef.myState + "\n";
  const size_t locFirst = locWalked.find("particle ");
  ASSERT_NE(locFirst, std::string::npos) << locWalked;
  EXPECT_EQ(locWalked.substr(locFirst, locExpected.size()), locExpected);
  // The 12 characters are the length of "expressions ". Finding them right behind the third
  // particle line shows that no further reference was written.
  EXPECT_EQ(locWalked.substr(locFirst + locExpected.size(), 12), "expressions ");

  // The project's reader needs the definitions the file names: without them
  // the model is refused; with two small generic ones (written by the
  // particle tests' own writer) it reads the references as the walk does,
  // each with its definition, the repeated one ordered after the first.
  const locWorkingFolder locFolder(myDir.Path());
  {
    const ZavDebugCapture locLog;
    EXPECT_EQ(LoadedDump(locPath).rfind("not loaded: ", 0), 0u);
    // Two references name this definition, but the failed load reports it once.
    EXPECT_EQ(locLog.CountErrors("particle definition effects/smoke cannot be loaded"), 1);
  }
  int locStatus = 0;
  ZavRunCommand("/usr/bin/python3 '" + locParticleWriterPath() + "' '" + myDir.File("effects") + "' fire box",
                &locStatus);
  ASSERT_EQ(locStatus, 0);
  // The two generated definitions take the names that the saved file refers to.
  ASSERT_EQ(rename(myDir.File("effects/fire.pe").c_str(), myDir.File("effects/smoke.pe").c_str()), 0);
  ASSERT_EQ(rename(myDir.File("effects/box.pe").c_str(), myDir.File("effects/sparks.pe").c_str()), 0);
  // The definitions' surface and texture, read through the image loaders.
  std::filesystem::create_directories(myDir.File("surfaces/particles"));
  // Opened as binary so that the \r\n line ends are written as they stand. The stream is a
  // temporary, so it is flushed and closed at the end of this statement, before the loader reads
  // the file.
  std::ofstream(myDir.File("surfaces/particles/smoke.sur"), std::ios::binary)
    << "VERSION 1\r\nNUM_DEFAULT_TEXTURES 1\r\nTEXTURE smoke\r\nNUM_CONFIGS 1\r\nCONFIG a\r\n"
       "CONFIG_FLAGS SORT\r\nNUM_PASSES 1\r\nFRAMEBUFFERBLENDING OFF\r\nALPHATEST OFF\r\nZWRITE ON\r\n"
       "FOGCOLOR DEFAULT\r\nNUM_REMAP_ENTRIES 1\r\n0\r\nNUM_INSTRUCTIONS 1\r\n"
       "MOV_CLAMP TEMP0.RGBA TEXTURE0.RGBA\r\n";
  ASSERT_TRUE(KR_WriteTga(myDir.File("smoke.tga"), 16, 16, 32, std::vector<uint32_t>(16 * 16, 0xFFFFFFFFu)));
  // The factory is a shared instance: it is created only if there is none, and destroyed at the
  // end only if this test created it.
  const bool locOwnFactory = KC_ImageFactory::GetInstance() == nullptr;
  if (locOwnFactory)
  {
    ASSERT_TRUE(KC_ImageFactory::Create());
  }
  const ZavDebugCapture locLog;
  EXPECT_EQ(LoadedDump(locPath), locWalked);
  // Loaded once more because LoadedDump has already released its copy, and the dump shows neither
  // the definitions nor the order offsets.
  KR_TemplateObject* locLoaded = KR_TemplateObject::GetTemplate(locPath.c_str());
  ASSERT_NE(locLoaded, nullptr) << (locLog.Errors().empty() ? "" : locLog.Errors().front());
  ASSERT_EQ(locLoaded->myParticleRefs.Count(), 3);
  for (const KR_ParticleRef& locRef : locLoaded->myParticleRefs)
  {
    ASSERT_NE(locRef.myData, nullptr) << locRef.myName.GetString();
    EXPECT_EQ(locRef.myData->GetType(), KR_PARTICLEEMITTORTYPE_GENERIC);
  }
  // References with the same name point to one definition object, those with different names to
  // different ones.
  EXPECT_EQ(locLoaded->myParticleRefs[0].myData, locLoaded->myParticleRefs[2].myData);
  EXPECT_NE(locLoaded->myParticleRefs[0].myData, locLoaded->myParticleRefs[1].myData);
  // Each further use of a definition is moved on from the one before: if the first smoke reference
  // has 0, the second has 0.1. The sparks reference is the first of its definition and stays at 0,
  // though it stands second in the list.
  EXPECT_EQ(locLoaded->myParticleRefs[2].myOrderOffset, locLoaded->myParticleRefs[0].myOrderOffset + 0.1f);
  EXPECT_EQ(locLoaded->myParticleRefs[1].myOrderOffset, 0.0f);
  // The model is released while the image factory it was loaded with still exists.
  locLoaded->Release();
  if (locOwnFactory)
    KC_ImageFactory::Destroy();
}

// A texture list takes its kind from the surface's stage at its place (a
// cube map stays a cube map), whatever kind the bone's list had; lists past
// the surface's default textures keep their own.
TEST_F(KrbWriterTest, TextureListsTakeTheKindOfTheSurfacesStage)
{
  KR_Mesh& locHull = *const_cast<KR_Mesh*>(myTemplate->GetBone(0).myMesh);
  KR_TemplateBone& locBone = *myTemplate->myBones[0];
  // Three lists of kind 1 meet a surface with two default textures of kinds 2 and 0, in an
  // instance with three stages. All three lists are written, and the kinds become 2, 0 and 1: the
  // third has no default texture at its place.
  locBone.myDefaultTextures.SetCount(3);
  for (KR_TextureList& locList : locBone.myDefaultTextures)
  {
    locList.myKind = 1;
    locList.myAnimationScale = 1.0f;
  }
  KR_Surface* locSurface = KR_Surface::CreateDetached("staged", nullptr);
  ASSERT_NE(locSurface, nullptr);
  locSurface->myNumDefaultTextures = 2;
  locSurface->myDefaultTextures = new KR_Surface::DefaultTexture[2];
  locSurface->myDefaultTextures[0].myList.myKind = 2;
  locSurface->myDefaultTextures[0].mySpecialCode = 0;
  locSurface->myDefaultTextures[1].myList.myKind = 0;
  locSurface->myDefaultTextures[1].mySpecialCode = 0;
  KR_SurfaceInstance* locInstance = new KR_SurfaceInstance(locSurface, 3);
  locHull.mySurface = locInstance;
  const std::string locPath = myDir.File("stages.krb");
  const bool locSaved = SaveTemplateObjectKRB(myTemplate, locPath.c_str(), -1);
  locHull.mySurface = nullptr;
  delete locInstance;
  std::vector<uint32_t> locKinds;
  // Read from the bone itself, after the save and before the lists are removed: saving stores the
  // new kinds in the template in memory as well as in the file.
  for (const KR_TextureList& locList : locBone.myDefaultTextures)
    locKinds.push_back(locList.myKind);
  locBone.myDefaultTextures.RemoveAll();
  ASSERT_TRUE(locSaved);
  EXPECT_EQ(locKinds, (std::vector<uint32_t>{2, 0, 1}));
  const std::string locWalked = locRunModelScript("walk", locPath);
  EXPECT_EQ(locWalked.find("error"), std::string::npos) << locWalked;
  EXPECT_NE(locWalked.find("bone 0 hull group -1 states 2 mesh HULL marker 1 texture 2 texture 0 texture 1\n"),
            std::string::npos)
    << locWalked;
}
