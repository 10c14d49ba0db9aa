/*
 * Tests the cache that hands out surfaces by path and define set, and the instances built on them,
 * against small surface files and textures each test writes first. A surface request gives a
 * counted reference, an instance holds its own reference on its surface and textures, and the
 * tests check those counts before and after each step. Later tests cover define-set variants,
 * random textures, name sequences, reloading and the renderer's hooks. The random selector, its
 * flags and the current instance are static, so tests that set them also put them back or clear
 * them.
 */
#include "kr_surface.h"

#include "kc_misc.h"
#include "kr_surfacehooks.h"
#include "kr_surfacetesthelpers.h"

#include <string>

namespace
{
  // Builds a surface file with two default textures and an AmbiencePass. The first argument is
  // appended to the second TEXTURE line, so "USEONVERYHIGH" affects stage 1 alone; the second
  // becomes the only line of SURFACESETTINGS. TEXTUREREMAP = (0,1) makes the normal pass use both
  // stages.
  std::string locTwoStages(const char* aSecondOptions = "", const char* aSettings = "USESRANDOMTEXTURES")
  {
    return std::string("VERSION 2\nDEFAULTTEXTURES\n{\nTEXTURE surfaces/test/default0\nTEXTURE surfaces/test/default1 ") +
           aSecondOptions + "\n}\nSURFACESETTINGS\n{\n" + aSettings +
           "\n}\nCONFIG c\n{\nNORMALPASS\n{\nTEXTUREREMAP = (0,1)\nCODE\n{\nps_2_0\n}\n}\n"
           "AmbiencePass\n{\nCODE\n{\nps_2_0\n}\n}\n}\n";
  }

  // The pointers refer to strings owned by the argument, and callers pass temporaries, so the list
  // can only be used after the return because it keeps its names itself.
  KR_SurfaceTextureList locList(const std::vector<std::string>& someNames)
  {
    std::vector<const char*> locNames;
    for (const std::string& locName : someNames)
      locNames.push_back(locName.c_str());
    KR_SurfaceTextureList locResult;
    locResult.SetTextureNames(locNames.data(), int(locNames.size()));
    return locResult;
  }

  // Gives "(null)" for an empty slot, so a missing texture shows up as a failed comparison instead
  // of a string built from a null pointer. The stage and index must exist.
  std::string locTextureName(const KR_SurfaceInstance& anInstance, int aStage, int anIndex = 0)
  {
    const KR_Texture* locTexture = anInstance.myTextureList[aStage].myTextures[anIndex];
    return locTexture ? locTexture->GetName() : "(null)";
  }

  class KR_SurfaceCacheTest : public KR_SurfaceTestBase
  {
  protected:
    // surfaces/test/missing is left out on purpose: a later test relies on that name failing to
    // load.
    void SetUp() override
    {
      KR_SurfaceTestBase::SetUp();
      WriteTexture("surfaces/test/default0");
      WriteTexture("surfaces/test/default1");
      WriteTexture("surfaces/test/mine");
      WriteFile("surfaces/test/two.sur", locTwoStages());
    }
  };
}

TEST_F(KR_SurfaceCacheTest, OneSurfacePerFileAndDefineSet)
{
  KR_Surface* locFirst = KR_Surface::GetSurface("surfaces/test/two.sur", nullptr);
  ASSERT_NE(locFirst, nullptr);
  // Letter case and the kind of slash don't matter in a path, and a null define set equals an
  // empty one, so this finds the first surface again.
  KR_Surface* locSecond = KR_Surface::GetSurface("SURFACES\\Test\\Two.SUR", "");
  EXPECT_EQ(locSecond, locFirst);
  // Both requests returned the same object and each added a reference, so both must be released.
  EXPECT_EQ(locFirst->GetRefCount(), 2);
  EXPECT_EQ(std::string(locFirst->myName), "SURFACES/TEST/TWO.SUR");
  // The define set is part of the key: the same file with "A,B" is a second surface.
  KR_Surface* locOther = KR_Surface::GetSurface("surfaces/test/two.sur", "A,B");
  ASSERT_NE(locOther, nullptr);
  EXPECT_NE(locOther, locFirst);
  EXPECT_GT(locOther->mySerialNumber, locFirst->mySerialNumber);
  EXPECT_EQ(KR_Surface::GetNumLoaded(), 2);
  // Three requests were made but only two surfaces were built.
  EXPECT_EQ(Render()->myPrepareSurfaceCount, 2);
  // This is an index into the custom passes, where -1 means the file has none. AmbiencePass is the
  // only custom pass here, hence 0.
  EXPECT_EQ(locFirst->myAmbiencePass, 0);
  EXPECT_EQ(locFirst->GetPassIndex("ambiencepass"), 0);
  EXPECT_EQ(locFirst->GetPassIndex("NoSuchPass"), -1);

  // Releasing the last reference destroys the surface; a later request reads the file again.
  locOther->Release();
  locSecond->Release();
  locFirst->Release();
  EXPECT_EQ(KR_Surface::GetNumLoaded(), 0);
  EXPECT_EQ(Render()->myReleaseSurfaceCount, 2);
  KR_Surface* locAgain = KR_Surface::GetSurface("surfaces/test/two.sur", nullptr);
  ASSERT_NE(locAgain, nullptr);
  // A third preparation proves that the surface was built anew and not found in the cache.
  EXPECT_EQ(Render()->myPrepareSurfaceCount, 3);
  locAgain->Release();
}

TEST_F(KR_SurfaceCacheTest, InstancesTakeTheCallersListsOrTheDefaults)
{
  KR_Surface* locSurface = KR_Surface::GetSurface("surfaces/test/two.sur", nullptr);
  ASSERT_NE(locSurface, nullptr);
  // The highest stage in the remap list is 1, so two stages are in use.
  ASSERT_EQ(locSurface->myNumMaxUsedTextures, 2u);
  KR_Texture* locDefault1 = locSurface->myDefaultInstance.myTextureList[1].myTextures[0];
  ASSERT_NE(locDefault1, nullptr);
  // The surface's default instance already holds this texture, so later counts are compared with
  // this baseline and not with fixed numbers.
  const int locDefaultRefs = locDefault1->GetRefCount();

  KR_SurfaceTextureList locMine = locList({"surfaces/test/mine"});
  locMine.myKind = 1;
  // One list is given for a surface of two stages: stage 0 takes the caller's texture and stage 1
  // falls back to the default.
  KR_SurfaceInstance* locInstance = locSurface->GetInstance(1, &locMine, nullptr);
  ASSERT_NE(locInstance, nullptr);
  EXPECT_EQ(locInstance->myTextureList[0].myTextures[0]->GetKind(), 1) << "the list's kind goes to its textures";
  EXPECT_EQ(locSurface->GetRefCount(), 2) << "the instance holds a reference";
  ASSERT_EQ(locInstance->GetNumLists(), 2);
  EXPECT_EQ(locTextureName(*locInstance, 0), "SURFACES/TEST/MINE");
  EXPECT_EQ(locInstance->myTextureList[1].myTextures[0], locDefault1);
  // The instance shares the default texture object but takes its own reference on it.
  EXPECT_EQ(locDefault1->GetRefCount(), locDefaultRefs + 1);
  EXPECT_EQ(locInstance->myCustomPass, -1);

  // An empty list at stage 0 means the default too.
  KR_SurfaceTextureList locEmpty;
  KR_SurfaceInstance* locDefaults = locSurface->GetInstance(1, &locEmpty, nullptr);
  ASSERT_NE(locDefaults, nullptr);
  EXPECT_EQ(locTextureName(*locDefaults, 0), "SURFACES/TEST/DEFAULT0");

  // Replacing a texture.
  KR_Texture* locMineTexture = locInstance->myTextureList[0].myTextures[0];
  const int locMineRefs = locMineTexture->GetRefCount();
  // Two lists mean stages 0 and 1. A refused stage must not take a reference on the texture, which
  // the next line checks.
  EXPECT_FALSE(locInstance->SetTexture(2, locMineTexture)) << "no stage 2";
  EXPECT_EQ(locMineTexture->GetRefCount(), locMineRefs);
  EXPECT_TRUE(locInstance->SetTexture(1, locMineTexture));
  EXPECT_EQ(locMineTexture->GetRefCount(), locMineRefs + 1);
  // Both instances had raised the count to the baseline plus 2. This one gave up its reference
  // when its stage was replaced, while locDefaults still holds one, leaving plus 1.
  EXPECT_EQ(locDefault1->GetRefCount(), locDefaultRefs + 1) << "the default's reference went";

  // A caller's texture that does not load fails the instance and keeps no references.
  KR_SurfaceTextureList locMissing = locList({"surfaces/test/missing"});
  // The good list comes first, so stage 0 already has its texture when stage 1 fails. The
  // reference taken for stage 0, and the one on the surface, must be given back.
  KR_SurfaceTextureList locLists[2] = {locMine, locMissing};
  const int locSurfaceRefs = locSurface->GetRefCount();
  EXPECT_EQ(locSurface->GetInstance(2, locLists, nullptr), nullptr);
  EXPECT_EQ(locSurface->GetRefCount(), locSurfaceRefs);
  EXPECT_EQ(locMineTexture->GetRefCount(), locMineRefs + 1);

  // The current instance is forgotten when it goes.
  KR_SurfaceInstance::ourCurrentInstance = locInstance;
  // The destructor has to clear the static pointer, or it would go on pointing at a deleted
  // instance.
  delete locInstance;
  EXPECT_EQ(KR_SurfaceInstance::ourCurrentInstance, nullptr);
  KR_SurfaceInstance::ourCurrentInstance = locDefaults;
  // This clears the pointer without destroying the instance, which is why locDefaults is still
  // deleted below.
  KR_Surface::ResetCurrentInstance();
  EXPECT_EQ(KR_SurfaceInstance::ourCurrentInstance, nullptr);
  delete locDefaults;
  // With both instances gone the counts are back where they began, and the surface has only the
  // reference from GetSurface.
  EXPECT_EQ(locDefault1->GetRefCount(), locDefaultRefs);
  EXPECT_EQ(locSurface->GetRefCount(), 1);
  locSurface->Release();
}

TEST_F(KR_SurfaceCacheTest, AStageOfThisLevelAlwaysShowsItsDefault)
{
  WriteFile("surfaces/test/forced.sur", locTwoStages("USEONVERYHIGH"));
  KR_SurfaceTextureList locMine = locList({"surfaces/test/mine"});
  KR_SurfaceTextureList locLists[2] = {locMine, locMine};
  // Both stages ask for the caller's texture, but the option on the second TEXTURE line makes
  // stage 1 keep its default.
  KR_SurfaceInstance* locInstance = KR_Surface::GetInstanceByName("surfaces/test/forced.sur", 2, locLists);
  ASSERT_NE(locInstance, nullptr);
  EXPECT_EQ(locTextureName(*locInstance, 0), "SURFACES/TEST/MINE");
  EXPECT_EQ(locTextureName(*locInstance, 1), "SURFACES/TEST/DEFAULT1");
  EXPECT_EQ(locInstance->mySurface->GetRefCount(), 1) << "the lookup's reference was released";
  // The instance held the last reference, so the surface goes with it. The next lookup therefore
  // reads the file again at the new level, which matters because the option is evaluated on
  // loading.
  delete locInstance;

  // On a high-end machine the option of the very-high-end one does nothing.
  SetLevels(2, 0);
  locInstance = KR_Surface::GetInstanceByName("surfaces/test/forced.sur", 2, locLists);
  ASSERT_NE(locInstance, nullptr);
  EXPECT_EQ(locTextureName(*locInstance, 1), "SURFACES/TEST/MINE");
  delete locInstance;
}

TEST_F(KR_SurfaceCacheTest, AnotherDefineSetMakesTheInstanceFromAVariantLoadedOnce)
{
  KR_Surface* locSurface = KR_Surface::GetSurface("surfaces/test/two.sur", nullptr);
  ASSERT_NE(locSurface, nullptr);
  // With no lists, both stages use defaults. "FOGGY" differs from this surface's own empty define
  // set, so the instance belongs to another surface.
  KR_SurfaceInstance* locFirst = locSurface->GetInstance(0, nullptr, "FOGGY");
  ASSERT_NE(locFirst, nullptr);
  EXPECT_NE(locFirst->mySurface, locSurface);
  EXPECT_EQ(std::string(locFirst->mySurface->myDefineSet), "FOGGY");
  EXPECT_EQ(KR_Surface::GetNumLoaded(), 2);
  KR_SurfaceInstance* locSecond = locSurface->GetInstance(0, nullptr, "foggy");
  ASSERT_NE(locSecond, nullptr);
  // Define sets compare without regard to case, so "foggy" finds the variant already listed
  // instead of loading a third surface.
  EXPECT_EQ(locSecond->mySurface, locFirst->mySurface);
  EXPECT_EQ(KR_Surface::GetNumLoaded(), 2) << "no further surface";
  ASSERT_EQ(locSurface->myVariants.Count(), 1);
  delete locFirst;
  delete locSecond;
  // The variant lives as long as the surface listing it.
  EXPECT_EQ(KR_Surface::GetNumLoaded(), 2);
  // The test never took a reference on the variant itself; releasing the surface that lists it
  // frees both.
  locSurface->Release();
  EXPECT_EQ(KR_Surface::GetNumLoaded(), 0);
}

TEST_F(KR_SurfaceCacheTest, RandomTextureVariants)
{
  for (int v = 1; v <= 3; ++v)
    WriteTexture("surfaces/test/tree_rand" + std::to_string(v) + "of3");
  KR_Surface* locSurface = KR_Surface::GetSurface("surfaces/test/two.sur", nullptr);
  ASSERT_NE(locSurface, nullptr);
  // The mixed case shows that the "_rand2of3" pattern is recognised in any case.
  KR_SurfaceTextureList locRandom = locList({"surfaces/test/Tree_Rand2of3"});
  // The selector is static and outlives this test, so its value is kept and restored at the end.
  const int locSavedSelector = KR_Surface::ourRandomTextureSelector;

  // The variant the name states.
  KR_Surface::ourRandomTextureSelector = -1;
  // With -1 as the selector nothing is drawn, and the 2 in the name is used.
  KR_SurfaceInstance* locInstance = locSurface->GetInstance(1, &locRandom, nullptr);
  ASSERT_NE(locInstance, nullptr);
  EXPECT_EQ(locTextureName(*locInstance, 0), "SURFACES/TEST/TREE_RAND2OF3");
  delete locInstance;

  // Drawn: every instance between two reseeds picks the same variant.
  KC_SRand(77);
  // Draws the number in advance. Seeding again with 77 on the next line lets the surface code draw
  // the same one, so the expected variant can be worked out here.
  const int locDrawn = KC_Rand() + 1;
  KC_SRand(77);
  KR_Surface::ourRandomTextureSelector = 1;
  KR_Surface::ourRandomTextureReseedFlag = true;
  // The selector modulo the number of variants, plus one: a selector of 4 gives 4 % 3 + 1 = 2, so
  // TREE_RAND2OF3.
  const std::string locExpected = "SURFACES/TEST/TREE_RAND" + std::to_string(locDrawn % 3 + 1) + "OF3";
  // The first pass finds the reseed flag set, draws the selector and clears the flag; the other
  // two reuse that selector.
  for (int i = 0; i < 3; ++i)
  {
    locInstance = locSurface->GetInstance(1, &locRandom, nullptr);
    ASSERT_NE(locInstance, nullptr);
    EXPECT_EQ(locTextureName(*locInstance, 0), locExpected) << i;
    delete locInstance;
  }
  EXPECT_EQ(KR_Surface::ourRandomTextureSelector, locDrawn);
  EXPECT_FALSE(KR_Surface::ourRandomTextureReseedFlag);

  // Preloading gathers the other variants.
  KC_GrowingArray<KR_Texture*> locPreloaded(0, 4);
  KR_Surface::ourRandomTexturePreloadFlag = true;
  KR_Surface::ourRandomTexturePreloadList = &locPreloaded;
  locInstance = locSurface->GetInstance(1, &locRandom, nullptr);
  ASSERT_NE(locInstance, nullptr);
  // Three variants exist and one is used by the instance itself, which leaves two for the list.
  EXPECT_EQ(locPreloaded.Count(), 2);
  for (int i = 0; i < locPreloaded.Count(); ++i)
  {
    EXPECT_NE(std::string(locPreloaded[i]->GetName()), locExpected);
    // The list hands over a reference with each texture, and whoever owns the list must release
    // it.
    locPreloaded[i]->Release();
  }
  KR_Surface::ourRandomTexturePreloadFlag = false;
  // The static pointer refers to a local array, so it must be cleared before the test returns.
  KR_Surface::ourRandomTexturePreloadList = nullptr;
  delete locInstance;

  // A surface that does not use random textures takes the name as it is.
  WriteFile("surfaces/test/plain.sur", locTwoStages("", "SORT"));
  // This file has SORT in place of USESRANDOMTEXTURES, so the selector drawn above is ignored and
  // the name stays 2of3.
  KR_SurfaceInstance* locPlain = KR_Surface::GetInstanceByName("surfaces/test/plain.sur", 1, &locRandom);
  ASSERT_NE(locPlain, nullptr);
  EXPECT_EQ(locTextureName(*locPlain, 0), "SURFACES/TEST/TREE_RAND2OF3");
  delete locPlain;
  KR_Surface::ourRandomTextureSelector = locSavedSelector;
  locSurface->Release();
}

TEST_F(KR_SurfaceCacheTest, TextureListsFromFileNames)
{
  WriteTexture("surfaces/test/fire0002");
  WriteTexture("surfaces/test/fire0003");
  // This file holds a single letter and is still expected in the sequence: the file only has to be
  // there.
  WriteFile("surfaces/test/fire0004.dds", "x");
  struct Case
  {
    const char* myFile;
    std::vector<std::string> myNames;
    float myRate;
  };
  // A name ending in a number starts a sequence that runs while the next file exists: 0001 gathers
  // up to 0004, as there is no 0005, and plays at 20. Other names give one texture at rate 1. Only
  // the last extension is cut, so "a.b.dds" becomes "a.b".
  const Case locCases[] = {
    {"surfaces/test/fire0001.tga", {"surfaces/test/fire0001", "surfaces/test/fire0002", "surfaces/test/fire0003",
                                    "surfaces/test/fire0004"}, 20.0f},
    {"surfaces/test/fire0004", {"surfaces/test/fire0004"}, 20.0f},
    {"Surfaces/Test/Plain.TGA", {"Surfaces/Test/Plain"}, 1.0f},
    {"surfaces/test/noext", {"surfaces/test/noext"}, 1.0f},
    {"a.b.dds", {"a.b"}, 1.0f},
  };
  for (const Case& locCase : locCases)
  {
    KR_SurfaceTextureList locTarget;
    EXPECT_TRUE(locTarget.SetTextureName(locCase.myFile));
    std::vector<std::string> locNames;
    for (int i = 0; i < locTarget.myNumTextures; ++i)
      locNames.push_back(locTarget.myTextureNames[i]);
    EXPECT_EQ(locNames, locCase.myNames) << locCase.myFile;
    EXPECT_FLOAT_EQ(locTarget.myAnimationRate, locCase.myRate) << locCase.myFile;
    KR_SurfaceTextureList locCopy(locTarget);
    ASSERT_EQ(locCopy.myNumTextures, locTarget.myNumTextures);
    EXPECT_NE(locCopy.myTextureNames, locTarget.myTextureNames) << "a copy owns its names";
  }
}

TEST_F(KR_SurfaceCacheTest, ReloadingKeepsTheSurfacesAndTheirInstances)
{
  KR_Surface* locSurface = KR_Surface::GetSurface("surfaces/test/two.sur", nullptr);
  ASSERT_NE(locSurface, nullptr);
  KR_SurfaceTextureList locMine = locList({"surfaces/test/mine"});
  KR_SurfaceInstance* locInstance = locSurface->GetInstance(1, &locMine, nullptr);
  ASSERT_NE(locInstance, nullptr);
  EXPECT_EQ(locSurface->myNormalPass->myDepthWrite, KR_SurfacePass::DEPTHWRITE_DEFAULT);

  // The new text swaps the two default textures, adds ZWRITE = OFF and has no AmbiencePass, so
  // each change can be seen after the reload.
  WriteFile("surfaces/test/two.sur", "VERSION 2\nDEFAULTTEXTURES\n{\nTEXTURE surfaces/test/default1\n"
                                     "TEXTURE surfaces/test/default0\n}\nCONFIG c\n{\nNORMALPASS\n{\nZWRITE = OFF\n"
                                     "TEXTUREREMAP = (0,1)\nCODE\n{\nps_2_0\n}\n}\n}\n");
  EXPECT_TRUE(KR_Surface::Reload("Surfaces/Test/Two.sur"));
  // The surface pointer was not fetched again: the reload fills the existing object, which is what
  // keeps instances valid.
  EXPECT_EQ(locSurface->myNormalPass->myDepthWrite, KR_SurfacePass::DEPTHWRITE_OFF);
  EXPECT_EQ(std::string(locSurface->myDefaultTextures[0].myList.myTextureNames[0]), "SURFACES/TEST/DEFAULT1");
  EXPECT_EQ(locSurface->myAmbiencePass, -1) << "the ambience passes are found again";
  EXPECT_EQ(locInstance->mySurface, locSurface);
  // The instance keeps the caller's texture; only the surface's defaults changed.
  EXPECT_EQ(locTextureName(*locInstance, 0), "SURFACES/TEST/MINE");
  EXPECT_FALSE(KR_Surface::Reload("surfaces/test/none.sur"));

  // Drops what the renderer prepared for the passes; ReloadAll below must prepare it again.
  KR_Surface::ReleaseAllRenderData();
  EXPECT_EQ(locSurface->myNormalPass->myRenderSpecificData, nullptr);
  EXPECT_TRUE(KR_Surface::ReloadAll());
  EXPECT_NE(locSurface->myNormalPass->myRenderSpecificData, nullptr);

  // A file that became unreadable fails the reload.
  WriteFile("surfaces/test/two.sur", "VERSION 2\nCONFIG c\n{\n}\n");
  // The new file's configuration has no NORMALPASS, which is reported as error 5.
  EXPECT_FALSE(KR_Surface::ReloadAll());
  EXPECT_EQ(KR_Error::GetLastError(), 5);
  // The failed reload left the surface object and its references in place, so both are still given
  // up in the usual way.
  delete locInstance;
  locSurface->Release();
}

TEST_F(KR_SurfaceCacheTest, TheRenderersHooks)
{
  // Fills the shared hook table, so it must run before any hook is called.
  KR_Surface::InstallHooks();
  KR_SurfaceHooks& locHooks = KR_SurfaceHooks::Get();
  KR_Texture* locTexture = KR_Texture::GetTexture("surfaces/test/mine", 0, 0, nullptr);
  ASSERT_NE(locTexture, nullptr);
  KR_SurfaceInstance* locInstance = locHooks.myGetInstanceWithTexture("INTERNAL_ALPHA", locTexture);
  ASSERT_NE(locInstance, nullptr);
  EXPECT_EQ(locHooks.myGetFirstTexture(locInstance), locTexture);
  // One reference belongs to the test and one to the instance; destroying the instance through its
  // hook returns the second.
  EXPECT_EQ(locTexture->GetRefCount(), 2);
  EXPECT_EQ(locHooks.myFindPass(locInstance, "nosuch"), -1);
  locHooks.myDestroyInstance(locInstance);
  EXPECT_EQ(locTexture->GetRefCount(), 1);
  locTexture->Release();

  EXPECT_TRUE(locHooks.myAddGlobalDefine("HOOKED"));
  // The hook and the static method work on the same list of global defines.
  EXPECT_TRUE(KR_Surface::HasGlobalDefine("HOOKED"));
  EXPECT_TRUE(locHooks.myRemoveGlobalDefine("HOOKED"));
  EXPECT_FALSE(KR_Surface::HasGlobalDefine("HOOKED"));

  // By texture name.
  KR_SurfaceInstance* locByName = KR_Surface::GetInstanceWithTexture("INTERNAL_SOLID", "surfaces/test/mine");
  ASSERT_NE(locByName, nullptr);
  EXPECT_EQ(locTextureName(*locByName, 0), "SURFACES/TEST/MINE");
  delete locByName;
  // A surface that cannot be loaded gives no instance, even though the texture exists.
  EXPECT_EQ(KR_Surface::GetInstanceWithTexture("surfaces/test/none.sur", "surfaces/test/mine"), nullptr);
}
