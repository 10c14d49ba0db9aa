// The grass: the grass description read from its Velm text and its compiled
// form, blades grown from a Pillow weight map against a Python model, the
// layers' channel masks and memory, removal under wreck masks, the batched
// drawing on the record device (whole patches per batch, an oversized patch
// split), the height fade, and the wind target's patterns against numpy.
#include "za3d_grass.h"

#include "gpu_device.h"
#include "kc_imagefactory.h"
#include "kc_misc.h"
#include "ki_time.h"
#include "kr_error.h"
#include "kr_expvariabletable.h"
#include "kr_render.h"
#include "kr_renderd3d10.h"
#include "kr_testrender.h"
#include "kr_view.h"
#include "sy3d_envfixture.h"
#include "sy3d_mapfixture.h"
#include "sy3d_worldvariables.h"
#include "velmcompiler.h"
#include "velmnamespace.h"
#include "velmtype.h"
#include "velmtypemanager.h"
#include "za3d_utilities.h"
#include "za3d_water.h"
#include "zav_debugcapture.h"
#include "zav_testutil.h"
#include "zek.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace
{
  // Members a document leaves out take the defaults given here, such as width 3 and fade distance
  // 100. ShortLayer lacks most of GrassLayer's members and BareType lacks "myLayers", so a reader
  // meets both a missing member and a missing list.
  const char* const GRASS_TYPES = R"(
CLASS GrassLayer
{
	TEXT myGrassTexture
	TEXT myFadeTexture
	NUMBER myNumBladeQuadsInTexture 1
	DECIMAL myWidth 3
	DECIMAL myHeight 1
	DECIMAL myFadeDist 100
	DECIMAL myHeightFadeFactor 1
	TEXT myPerMapWeightmap
	TEXT myPerMapGroundColormap
	TEXT myPerMapGroundSpecWeightMap
	TEXT myOptionsString
}
CLASS ShortLayer
{
	TEXT myPerMapWeightmap
	DECIMAL myHeight 1
}
SCRIPTCLASS GrassLayers
{
	GrassLayer
	ShortLayer
}
CLASS GrassType
{
	NUMBER myColorTintR 0
	NUMBER myColorTintG 0
	NUMBER myColorTintB 0
	GrassLayers myLayers
}
CLASS BareType
{
	NUMBER myColorTintR 0
}
SCRIPTCLASS GrassTypes
{
	GrassType
	BareType
}
CLASS GrassData
{
	GrassTypes myTypes
}
)";

  // anExtra goes in as it stands just before the closing brace, so it must be whole lines that
  // bring their own tabs and newline.
  std::string locLayer(const std::string& aName, const std::string& aWeightMap, const std::string& anOptions,
                       const std::string& anExtra = "")
  {
    return "\t\t\t\tGrassLayer " + aName + "\n\t\t\t\t{\n\t\t\t\t\tmyPerMapWeightmap \"" + aWeightMap +
           "\"\n\t\t\t\t\tmyOptionsString \"" + anOptions + "\"\n" + anExtra + "\t\t\t\t}\n";
  }

  // someLayers is the joined text of locLayer calls or a hand-written layer; its order becomes the
  // document order that the tests check.
  std::string locType(const std::string& aName, int r, int g, int b, const std::string& someLayers)
  {
    return "\t\tGrassType " + aName + "\n\t\t{\n\t\t\tmyColorTintR " + std::to_string(r) + "\n\t\t\tmyColorTintG " +
           std::to_string(g) + "\n\t\t\tmyColorTintB " + std::to_string(b) + "\n\t\t\tmyLayers\n\t\t\t{\n" +
           someLayers + "\t\t\t}\n\t\t}\n";
  }

  // Besides returning the document, this writes the type file it includes into aFolder. The folder
  // must exist and must outlive the compilation, since the text refers to the file by its path.
  std::string locDocument(const std::string& aFolder, const std::string& someTypes)
  {
    const std::string locPath = aFolder + "/grass.velmtype";
    // The unnamed stream is closed at the end of the statement, so the type file is complete on
    // disk before anything compiles the document.
    std::ofstream(locPath, std::ios::binary) << GRASS_TYPES;
    return "INCLUDE " + locPath + "\nGrassData myGrassData\n{\n\tmyTypes\n\t{\n" + someTypes + "\t}\n}\n";
  }

  // Both forms of one description: the Velm instance and the compiled node.
  struct GrassDocument
  {
    // The same text goes through both compilers, so a difference between the two forms comes from
    // reading and not from the input. A constructor cannot use the ASSERT_ macros; a failure here
    // is recorded and the test goes on.
    GrassDocument(const std::string& aName, const std::string& someTypes)
    {
      const std::string locText = locDocument(myDir.Path(), someTypes);
      std::ofstream(myDir.File(aName + ".velm"), std::ios::binary) << locText;
      EXPECT_TRUE(VelmCompiler::Compile(mySpace, myDir.File(aName + ".velm").c_str(), &myTypes, nullptr));
      myVelm = mySpace.FindInstance("myGrassData", true);
      myZekRoot.reset(sy3dtest::MakeDocument(myDir.Path(), aName + "z", locText));
      myZek = myZekRoot ? myZekRoot->GetMember("myGrassData", 2) : nullptr;
      EXPECT_NE(myVelm, nullptr);
      EXPECT_NE(myZek, nullptr);
    }
    // Declared first and so destroyed last: the folder with the sources stays until the name
    // space, the types and the compiled tree are gone.
    ZavTempDir myDir;
    VelmNameSpace mySpace;
    VelmTypeManager myTypes;
    // Found in mySpace, not owned here.
    VelmType* myVelm = nullptr;
    std::unique_ptr<Zek> myZekRoot;
    // Points into the tree that myZekRoot owns, so it is valid only as long as that is; null when
    // the document could not be made.
    const Zek* myZek = nullptr;
  };
}

TEST(GrassTypes, TypesAndLayersGiveOneRecordPerLayerInDocumentOrderFromEitherForm)
{
  const std::string locShort = "\t\t\t\tShortLayer s\n\t\t\t\t{\n\t\t\t\t\tmyPerMapWeightmap \"short.tga\"\n\t\t\t\t}\n";
  // The options differ in form on purpose: layer a writes its keys in mixed case without spaces,
  // layer b puts spaces around the equals sign, and c has none at all. The last type has no layer
  // list.
  GrassDocument d("types",
                  locType("meadow", 10, 20, 30,
                          locLayer("a", "a.tga", "WeightThreshold=0.5 WINDFACTOR=3",
                                   "\t\t\t\t\tmyWidth 2.5\n") +
                            locLayer("b", "b.tga", "weightthreshold = 0.5")) +
                    locType("field", 40, 50, 60, locLayer("c", "c.tga", "") + locShort) +
                    "\t\tBareType bare\n\t\t{\n\t\t\tmyColorTintR 7\n\t\t}\n");
  struct Expected
  {
    const char* myWeightMap;
    int myTint[3];
    float myThreshold, myWind, myWidth;
    int myPictures;
  };
  // Layer a's keys are found whatever their case, giving 0.5 and 3. Layer b keeps threshold 0
  // although its text says 0.5, because the spaced form is not taken. The short layer gets width 3
  // without having such a member.
  const Expected locExpected[] = {{"a.tga", {10, 20, 30}, 0.5f, 3.0f, 2.5f, 1},
                                  {"b.tga", {10, 20, 30}, 0.0f, 1.0f, 3.0f, 1},
                                  {"c.tga", {40, 50, 60}, 0.0f, 1.0f, 3.0f, 1},
                                  {"short.tga", {40, 50, 60}, 0.0f, 1.0f, 3.0f, 1}};
  // Pass 0 reads the Velm instance, pass 1 the compiled node; both must give the same records.
  for (int locForm = 0; locForm < 2; ++locForm)
  {
    KC_GrowingArray<ZA3D_GrassCreateData> locResult(2, 4);
    // A record left over from before: the reader has to empty the array first, or the count below
    // would be 5.
    locResult.Add(ZA3D_GrassCreateData());
    ZavDebugCapture locCapture;
    if (locForm == 0)
      ZA3D_ReadGrassTypes(nullptr, d.myVelm, locResult);
    else
      ZA3D_ReadGrassTypes(d.myZek, nullptr, locResult);
    // The type without layers is reported and adds nothing.
    EXPECT_EQ(1, locCapture.CountErrors("has no \"myLayers\"")) << locForm;
    // Two layers from each of the two full types, and none from the bare one. The loop below
    // indexes four records, so a wrong count has to stop the test here.
    ASSERT_EQ(4, locResult.Count()) << locForm;
    for (int i = 0; i < 4; ++i)
    {
      const ZA3D_GrassCreateData& r = locResult[i];
      const Expected& e = locExpected[i];
      EXPECT_STREQ(e.myWeightMap, r.myPerMapWeightmap) << locForm << " " << i;
      EXPECT_EQ(e.myTint[0], r.myColorTintR);
      EXPECT_EQ(e.myTint[1], r.myColorTintG);
      EXPECT_EQ(e.myTint[2], r.myColorTintB);
      EXPECT_FLOAT_EQ(e.myThreshold, r.myWeightThreshold) << locForm << " " << i;
      EXPECT_FLOAT_EQ(e.myWind, r.myWindFactor) << locForm << " " << i;
      EXPECT_FLOAT_EQ(e.myWidth, r.myWidth) << locForm << " " << i;
      EXPECT_EQ(e.myPictures, r.myNumBladeQuadsInTexture);
      EXPECT_FLOAT_EQ(1.0f, r.myHeight);
      EXPECT_FLOAT_EQ(100.0f, r.myFadeDist);
      EXPECT_FLOAT_EQ(1.0f, r.myHeightFadeFactor);
    }
    // ShortLayer has no such member, so the text stays empty.
    EXPECT_STREQ("", locResult[3].myGrassTexture);
  }
}

TEST(GrassTypes, AGivenCompiledNodeIsTheOnlyPlaceLookedInAndMissingTypesGiveNothing)
{
  const std::string locShort = "\t\t\t\tShortLayer s\n\t\t\t\t{\n\t\t\t\t\tmyPerMapWeightmap \"short.tga\"\n\t\t\t\t}\n";
  // The two documents describe different layers, so the result tells which one was read:
  // "short.tga" from the compiled form, "a.tga" with width 7 from the text.
  GrassDocument locCompiled("compiled", locType("t", 1, 2, 3, locShort));
  GrassDocument locText("text", locType("t", 1, 2, 3, locLayer("a", "a.tga", "", "\t\t\t\t\tmyWidth 7\n")));
  KC_GrowingArray<ZA3D_GrassCreateData> locResult(2, 4);
  ZA3D_ReadGrassTypes(locCompiled.myZek, locText.myVelm, locResult);
  ASSERT_EQ(1, locResult.Count());
  EXPECT_STREQ("short.tga", locResult[0].myPerMapWeightmap);
  // The compiled layer has no width. It gets the default 3 and not the 7 of the Velm form, so the
  // second form does not fill gaps in the first.
  EXPECT_FLOAT_EQ(3.0f, locResult[0].myWidth);
  // A description without "myTypes", and one with an empty list.
  GrassDocument locEmpty("empty", "");
  ZavDebugCapture locCapture;
  // Handing over the list itself as if it were the description gives a node in which "myTypes"
  // cannot be found. The record from the call before must be gone as well.
  ZA3D_ReadGrassTypes(nullptr, locEmpty.myVelm->FindMember("myTypes"), locResult);
  EXPECT_EQ(0, locResult.Count());
  EXPECT_EQ(1, locCapture.CountErrors("no \"myTypes\""));
  // An empty list is a valid description: the result is empty too.
  ZA3D_ReadGrassTypes(locEmpty.myZek, nullptr, locResult);
  EXPECT_EQ(0, locResult.Count());
  // Long texts are cut at 255 characters.
  int32_t locInt = 5;
  // With neither form given, the call returns false and leaves the variable at 5; the 9 is not
  // written to it.
  EXPECT_FALSE(ZA3D_ReadMemberInt("x", nullptr, nullptr, locInt, 9));
  EXPECT_EQ(5, locInt);
}

// ---- Layers and blades ------------------------------------------------------------------------------

namespace
{
  // One record of the model's output file, read straight into memory: ten 32-bit integers, 40
  // bytes without padding. The order of the fields has to match what the script's "blades" command
  // writes.
  struct ModelBlade
  {
    int32_t myPatch, myX, myY, myZ, myCorner, mySlopeX, myPhase, mySize, mySlopeZ, myRegister;
  };

  // Runs each test inside its own temporary folder with a game map and an image factory, so that
  // relative file names in the layer data are found there.
  class GrassTest : public ::testing::Test
  {
  protected:
    void SetUp() override
    {
      // Kept so that TearDown can leave the temporary folder again before myDir is destroyed.
      myOldFolder = std::filesystem::current_path();
      std::filesystem::current_path(myDir.Path());
      myMap = new Sy3dTestGameMap();
      ASSERT_TRUE(KC_ImageFactory::Create());
    }
    void TearDown() override
    {
      // Layers go first, while the image factory and the map still exist. The check after it shows
      // that no layer kept its reference to the shared wind object.
      ZA3D_GrassManager::DestroyAll();
      EXPECT_FALSE(ZA3D_GrassWind::Exists());
      KC_ImageFactory::Destroy();
      delete myMap;
      std::filesystem::current_path(myOldFolder);
    }
    // A Pillow weight map of aWidth x aHeight random bytes.
    std::string WeightMap(int aWidth, int aHeight, int aSeed)
    {
      // The name depends on the seed alone, so a second call with the same seed writes the same
      // file again, whatever its size.
      const std::string locPath = myDir.File("weight" + std::to_string(aSeed) + ".tga");
      std::string locOut;
      EXPECT_TRUE(Sy3dRunPython("grass_check.py", "weightmap '" + locPath + "' " + std::to_string(aWidth) + " " +
                                                    std::to_string(aHeight) + " " + std::to_string(aSeed),
                                &locOut))
        << locOut;
      return locPath;
    }
    // The least data a layer grows from: the texture names are left as the record's constructor
    // sets them, which is enough for tests that do not draw.
    static ZA3D_GrassCreateData Data(const std::string& aWeightMap, int aPictures = 1, float aThreshold = 0.0f)
    {
      ZA3D_GrassCreateData d;
      snprintf(d.myPerMapWeightmap, sizeof(d.myPerMapWeightmap), "%s", aWeightMap.c_str());
      d.myNumBladeQuadsInTexture = aPictures;
      d.myWidth = 3.0f;
      d.myHeight = 1.0f;
      d.myFadeDist = 100.0f;
      d.myWeightThreshold = aThreshold;
      return d;
    }

    ZavTempDir myDir;
    std::filesystem::path myOldFolder;
    // Owned by the fixture: made in SetUp and deleted in TearDown.
    Sy3dTestGameMap* myMap = nullptr;
  };
}

// Both sides start from the same seed, threshold and picture count. The model's flat list is then
// walked in step with the layer's patches, so a blade in the wrong patch or out of order shows up
// as well as a wrong value.
TEST_F(GrassTest, AWeightMapGrowsTheBladesThePythonModelPacksPatchByPatch)
{
  // Width and height differ, so swapping the two axes would not go unnoticed.
  const std::string locWeights = WeightMap(64, 48, 5);
  struct Case
  {
    float myThreshold;
    int myPictures;
    unsigned mySeed;
  };
  // The thresholds cover both ends, 0 and 1, and a value between them. The picture counts cover 1
  // and 8, the smallest and largest accepted; 0 and 9 are refused in a later test.
  for (const Case& c : {Case{0.5f, 2, 7u}, Case{0.0f, 1, 11u}, Case{1.0f, 8, 3u}})
  {
    const std::string locOut = myDir.File("model.bin");
    std::string locText;
    ASSERT_TRUE(Sy3dRunPython("grass_check.py", "blades '" + locWeights + "' " + std::to_string(c.myThreshold) + " " +
                                                  std::to_string(c.mySeed) + " " + std::to_string(c.myPictures) +
                                                  " '" + locOut + "'",
                              &locText))
      << locText;
    std::ifstream locIn(locOut, std::ios::binary);
    std::vector<ModelBlade> locModel;
    ModelBlade b;
    // A read that ends early fails the stream, so an incomplete last record is not added.
    while (locIn.read(reinterpret_cast<char*>(&b), sizeof(b)))
      locModel.push_back(b);
    // An empty model would let the comparison pass without comparing a blade.
    ASSERT_FALSE(locModel.empty());
    // Seed right before Create: growing draws from this generator, and another draw in between
    // would shift the sequence away from the model's.
    KC_SRand(c.mySeed);
    const ZA3D_GrassCreateData d = Data(locWeights, c.myPictures, c.myThreshold);
    ZA3D_GrassContainer* locLayer = ZA3D_GrassContainer::Create(&d);
    ASSERT_NE(locLayer, nullptr);
    ASSERT_EQ(int(locModel.size()), locLayer->GetBladeCount()) << c.myThreshold;
    // A packed blade takes 16 bytes.
    EXPECT_EQ(int(locModel.size()) * 16, locLayer->GetBladeMemory());
    // Runs on across the patches and is not reset for each of them, since the model is one list
    // ordered by patch.
    size_t k = 0;
    for (int p = 0; p < ZA3D_GrassContainer::NUM_PATCHES; ++p)
    {
      const ZA3D_GrassPatch& locPatch = locLayer->GetPatch(p);
      for (int i = 0; i < locPatch.myBlades.Count() && k < locModel.size(); ++i, ++k)
      {
        const ZA3D_GrassBlade& g = locPatch.myBlades[i];
        const ModelBlade& m = locModel[k];
        // Stops at the first blade in a wrong patch; from there on the two lists would be out of
        // step and each later line would fail too.
        ASSERT_EQ(m.myPatch, p) << k;
        // The packed x, z, phase and size may differ by one step from the model's rounding; the
        // other fields have to be equal.
        EXPECT_NEAR(m.myX, g.myX, 1) << k;
        EXPECT_EQ(m.myY, g.myY) << k;
        EXPECT_NEAR(m.myZ, g.myZ, 1) << k;
        EXPECT_EQ(m.myCorner, g.myCorner);
        EXPECT_EQ(m.mySlopeX, g.mySlopeX);
        EXPECT_NEAR(m.myPhase, g.myWindPhase, 1) << k;
        EXPECT_NEAR(m.mySize, g.mySize, 1) << k;
        EXPECT_EQ(m.mySlopeZ, g.mySlopeZ);
        EXPECT_EQ(m.myRegister, g.myRegister) << k;
        EXPECT_EQ(0, g.myUnused);
      }
    }
    // Shows that the patches held as many blades as the model and the walk did not end early.
    EXPECT_EQ(locModel.size(), k);
    // The next case starts without a manager and without this layer.
    ZA3D_GrassManager::DestroyAll();
  }
}

TEST_F(GrassTest, LayersTakeTheChannelMasksInOrderAndTheirMemoryGoesWithThem)
{
  const std::string locWeights = WeightMap(16, 16, 2);
  // Set to -1 so that the 0 expected without a manager shows the call wrote it.
  int locBlades = -1, locTextures = -1;
  ZA3D_GrassManager::GetMemoryUsage(locBlades, locTextures);
  EXPECT_EQ(0, locBlades);
  // Destroying when there is nothing to destroy is allowed; the fixtures' TearDown relies on it.
  ZA3D_GrassManager::DestroyAll();
  // The first three layers take one channel each, and the fourth takes red and green together.
  const float locMasks[4][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 0}};
  const ZA3D_GrassCreateData d = Data(locWeights);
  int locTotal = 0;
  for (int i = 0; i < 4; ++i)
  {
    ZA3D_GrassContainer* locLayer = ZA3D_GrassContainer::Create(&d);
    ASSERT_NE(locLayer, nullptr);
    for (int k = 0; k < 3; ++k)
      EXPECT_EQ(locMasks[i][k], locLayer->GetChannelMask()[k]) << i;
    locTotal += locLayer->GetBladeMemory();
  }
  // Each layer holds one reference to the shared wind object.
  EXPECT_EQ(4, ZA3D_GrassWind::GetInstance()->GetRefCount());
  ZA3D_GrassManager::GetMemoryUsage(locBlades, locTextures);
  EXPECT_EQ(locTotal, locBlades);
  EXPECT_GT(locTotal, 0);
  ZA3D_GrassManager::DestroyAll();
  EXPECT_EQ(nullptr, ZA3D_GrassManager::GetInstance());
  EXPECT_FALSE(ZA3D_GrassWind::Exists());
  ZA3D_GrassManager::GetMemoryUsage(locBlades, locTextures);
  EXPECT_EQ(0, locBlades);
  EXPECT_EQ(0, locTextures);
  // After DestroyAll the masks are handed out from the start again: the new layer gets red, not
  // whatever would follow the fourth.
  ZA3D_GrassContainer* locAgain = ZA3D_GrassContainer::Create(&d);
  ASSERT_NE(locAgain, nullptr);
  EXPECT_EQ(1.0f, locAgain->GetChannelMask()[0]);
  EXPECT_EQ(0.0f, locAgain->GetChannelMask()[1]);
}

// Each case is a first layer that fails, so the manager and the wind object made on the way must
// be taken down again. The error has to come exactly once.
TEST_F(GrassTest, BadLayerDataIsRefusedWithAnErrorAndLeavesNoLayer)
{
  const std::string locWeights = WeightMap(8, 8, 3);
  struct Case
  {
    const char* myName;
    ZA3D_GrassCreateData myData;
    const char* myError;
  };
  // 0 and 9 lie just outside the accepted range of 1 to 8 pictures.
  ZA3D_GrassCreateData locNoPictures = Data(locWeights, 0);
  ZA3D_GrassCreateData locNinePictures = Data(locWeights, 9);
  ZA3D_GrassCreateData locMissing = Data(myDir.File("missing.tga"));
  for (const Case& c : {Case{"0 pictures", locNoPictures, "blade pictures"},
                        Case{"9 pictures", locNinePictures, "blade pictures"},
                        Case{"missing weight map", locMissing, "cannot be loaded"}})
  {
    ZavDebugCapture locCapture;
    EXPECT_EQ(nullptr, ZA3D_GrassContainer::Create(&c.myData)) << c.myName;
    EXPECT_EQ(1, locCapture.CountErrors(c.myError)) << c.myName;
    EXPECT_EQ(nullptr, ZA3D_GrassManager::GetInstance()) << c.myName;
    EXPECT_FALSE(ZA3D_GrassWind::Exists()) << c.myName;
  }
}

TEST_F(GrassTest, AWreckMaskOfThirtyThreeRemovesEveryBladeAndOneOfZerosNone)
{
  const std::string locWeights = WeightMap(32, 32, 4);
  const ZA3D_GrassCreateData d = Data(locWeights);
  ZA3D_GrassContainer* a = ZA3D_GrassContainer::Create(&d);
  ZA3D_GrassContainer* b = ZA3D_GrassContainer::Create(&d);
  ASSERT_TRUE(a && b);
  // Counts the blades now in the patches. GetBladeCount would not do, since it keeps the number
  // placed at creation.
  auto locCount = [](const ZA3D_GrassContainer* c) {
    int n = 0;
    for (int p = 0; p < ZA3D_GrassContainer::NUM_PATCHES; ++p)
      n += c->GetPatch(p).myBlades.Count();
    return n;
  };
  const int locPlaced = locCount(a);
  // Without blades to begin with, the checks for removal would prove nothing.
  ASSERT_GT(locPlaced, 0);
  // 513 points 3 units apart span 512 x 3 = 1536 units, the whole side of the map, so no blade
  // lies outside the mask.
  std::vector<uint8_t> locMask(513 * 513, 0);
  // The flags are all set and stay so; between the calls only the mask bytes change.
  std::vector<uint8_t> locFlags(64, 1);
  ZA3D_GrassManager* m = ZA3D_GrassManager::GetInstance();
  m->RemoveGrassUnderMask(locMask.data(), 513, 513, 3.0f, locFlags.data(), 8, 64);
  EXPECT_EQ(locPlaced, locCount(a));
  // 32 is not above the limit; 33 is.
  std::fill(locMask.begin(), locMask.end(), 32);
  m->RemoveGrassUnderMask(locMask.data(), 513, 513, 3.0f, locFlags.data(), 8, 64);
  EXPECT_EQ(locPlaced, locCount(a));
  std::fill(locMask.begin(), locMask.end(), 33);
  m->RemoveGrassUnderMask(locMask.data(), 513, 513, 3.0f, locFlags.data(), 8, 64);
  EXPECT_EQ(0, locCount(a));
  // One call on the manager clears both layers, not just the first.
  EXPECT_EQ(0, locCount(b));
  // The counts placed at creation stay.
  EXPECT_EQ(locPlaced, a->GetBladeCount());
}

TEST(GrassManager, CellsClampToTheGridAndSayWhetherThePositionIsInside)
{
  struct Case
  {
    float x, z;
    int cx, cz;
    bool inside;
  };
  // With cells of 3 units, 4.5 gives cell 1 and 7 gives cell 2. 1537 gives 512, which is in range
  // as an index but already outside the map. 2000 would give 666 and is clamped to 512, and -1 is
  // clamped to 0.
  for (const Case& c : {Case{0, 0, 0, 0, true}, Case{4.5f, 7.0f, 1, 2, true}, Case{-1, 5, 0, 1, false},
                        Case{1535, 1535, 511, 511, true}, Case{1537, 4, 512, 1, false}, Case{2000, 2000, 512, 512, false}})
  {
    // Both start at -1 to show that the cell is written even when the answer is false.
    int cx = -1, cz = -1;
    EXPECT_EQ(c.inside, ZA3D_GrassManager::WorldToCell(KC_Vector3f(c.x, 0, c.z), 513, 513, 3.0f, cx, cz)) << c.x;
    EXPECT_EQ(c.cx, cx) << c.x;
    EXPECT_EQ(c.cz, cz) << c.z;
  }
}

// ---- Drawing ------------------------------------------------------------------------------------------

namespace
{
  class GrassRecordRender : public KR_RenderD3D10
  {
  public:
    // Puts the new renderer in place as the global instance, so code that asks for the current
    // renderer finds this one. KR_Render::Destroy ends it; the caller must not delete it. Setting
    // up the device is left to the caller.
    static GrassRecordRender* Make()
    {
      ourExternalWindowFlag = false;
      ourRenderWindow = nullptr;
      GrassRecordRender* locRender = new GrassRecordRender();
      ourInstance = locRender;
      KR_ExpVariableTable::Create();
      return locRender;
    }
  };

  // The grass on the Direct3D 10 back end over the record device, with the
  // project's grass surfaces, looking along +z from aPosition.
  class GrassDrawTest : public GrassTest
  {
  protected:
    // The base set-up comes first because it switches to the temporary folder. The files must be
    // in place before a layer is made, and the device kind must be chosen before CreateD3D.
    void SetUp() override
    {
      GrassTest::SetUp();
      // Found from this source file's own path, as the current folder is already the temporary
      // one.
      const std::filesystem::path locData =
        std::filesystem::path(ZAV_SOURCE_FILE).parent_path() / "../../../starterdata/text/surfaces/game";
      std::filesystem::create_directories(myDir.File("surfaces/game"));
      std::filesystem::create_directories(myDir.File("surfaces/textures"));
      std::filesystem::copy(locData, myDir.File("surfaces/game"), std::filesystem::copy_options::recursive);
      for (const char* locName : {"surfaces/dummy.tga", "surfaces/textures/gray.tga", "surfaces/textures/black.tga",
                                  "surfaces/textures/white.tga", "blades.tga", "colors.tga", "fade.tga"})
        ASSERT_TRUE(KR_WriteTga(myDir.File(locName), 4, 4, 32, std::vector<uint32_t>(16, 0xFF808080u)));
      // Clears the error state here and again in TearDown, so that nothing carries over from one
      // test to the next.
      KR_Error::ResetForTest();
      KR_RenderD3D10::SetDeviceKind("record");
      KR_RenderSettings locSettings;
      locSettings.myWidth = 64;
      locSettings.myHeight = 48;
      locSettings.myColorDepth = 32;
      myRender = GrassRecordRender::Make();
      ASSERT_TRUE(myRender->CreateD3D(nullptr));
      ASSERT_TRUE(myRender->Init(locSettings));
      myView = new KR_View(nullptr);
      KR_View::ourCurrentView = myView;
      // 10 units above the ground at 16, facing patch 1, whose centre at x 115.2, z 38.4 is 98.4
      // units ahead and so within reach of a layer that fades at 100.
      Place(KC_Vector3f(115.2f, 26.0f, -60.0f));
    }
    // The reverse of SetUp: layers go while the renderer still exists, then the view, then the
    // renderer. The base runs last, and its own DestroyAll finds nothing left.
    void TearDown() override
    {
      ZA3D_GrassManager::DestroyAll();
      if (KR_View::ourCurrentView == myView)
        KR_View::ourCurrentView = nullptr;
      delete myView;
      KR_Render::Destroy();
      KR_Error::ResetForTest();
      GrassTest::TearDown();
    }
    // Moves the camera and brings the matrices made from it up to date, in place of a whole view
    // frame. The camera is not turned, so the view matrix is just the move by -p.
    void Place(const KC_Vector3f& p)
    {
      KR_Camera& c = myView->myCamera;
      c.myMatrix = KC_Matrix44::Identity();
      // The translation sits in row 3, which is why the view matrix stands to the left of the
      // projection in the product below.
      c.myMatrix(3, 0) = p.x;
      c.myMatrix(3, 1) = p.y;
      c.myMatrix(3, 2) = p.z;
      c.myFov = 1.6f;
      c.SetViewport(0, 0, 64, 48, -1.0f);
      c.SetNearFar(1.0f, 3000.0f);
      // Has to come before the product below, which reads the culling projection.
      c.UpdateProjection(-1.0f);
      KC_Matrix44 v = KC_Matrix44::Identity();
      v(3, 0) = -p.x;
      v(3, 1) = -p.y;
      v(3, 2) = -p.z;
      myView->myViewMatrix = v;
      myView->myViewProjection = v * c.myCullingProjection;
      myView->myLodScale = 1.0f;
    }
    // Makes a complete layer and then empties its patches, so that a test decides with Fill how
    // many blades stand where. The blade count and memory still report what was placed at
    // creation. Any error while creating fails the test.
    ZA3D_GrassContainer* Layer(float aFade = 100.0f, int aPictures = 1)
    {
      const std::string locWeights = WeightMap(8, 8, 9);
      ZA3D_GrassCreateData d = Data(locWeights, aPictures);
      d.myFadeDist = aFade;
      snprintf(d.myGrassTexture, sizeof(d.myGrassTexture), "blades.tga");
      snprintf(d.myPerMapGroundColormap, sizeof(d.myPerMapGroundColormap), "colors.tga");
      snprintf(d.myFadeTexture, sizeof(d.myFadeTexture), "fade.tga");
      ZavDebugCapture locCapture;
      ZA3D_GrassContainer* locLayer = ZA3D_GrassContainer::Create(&d);
      EXPECT_NE(locLayer, nullptr);
      for (const std::string& e : locCapture.Errors())
        ADD_FAILURE() << e;
      // The check above does not stop the function, so the loop has to cope with a null layer.
      for (int p = 0; locLayer && p < ZA3D_GrassContainer::NUM_PATCHES; ++p)
        locLayer->GetPatchForEditing(p).myBlades.RemoveAll();
      return locLayer;
    }
    // Puts all the blades at the patch's centre, standing straight up, so their distance from the
    // camera follows from the patch number alone. They add to what the patch holds.
    static void Fill(ZA3D_GrassContainer* aLayer, int aPatch, int aCount)
    {
      const KC_Vector3f c = aLayer->GetPatch(aPatch).myCenter;
      ZA3D_GrassPatch& p = aLayer->GetPatchForEditing(aPatch);
      for (int i = 0; i < aCount; ++i)
        p.myBlades.Add(ZA3D_PackGrassBlade(c.x, c.y, c.z, KC_Vector3f(0, 1, 0), 200, 0));
    }
    // A running total of the device, so tests compare it with the value taken before the call.
    uint64_t Draws() const { return myRender->GetDevice()->GetCount(GPU_COUNT_DRAWS); }

    // Ended by KR_Render::Destroy, not deleted by the fixture.
    GrassRecordRender* myRender = nullptr;
    KR_View* myView = nullptr;
  };
}

TEST_F(GrassDrawTest, WholePatchesShareABatchUntilItWouldOverflowAndAnOversizedPatchIsSplit)
{
  struct Case
  {
    const char* myName;
    std::vector<int> myCounts; // blades of patches 0, 1, 2
    int myDraws;
    int myQuads;
  };
  // 3000 + 3000 share a batch; with the next 4000 it would hold 10000, so that patch starts a
  // second one. 20000 in a single patch needs three draws, as two batches cannot hold it.
  for (const Case& c : {Case{"3000, 3000, 4000", {3000, 3000, 4000}, 2, 10000},
                        Case{"8190 fits one batch", {8190, 0, 0}, 1, 8190},
                        Case{"20000 in one patch", {20000, 0, 0}, 3, 20000},
                        Case{"nothing", {0, 0, 0}, 0, 0}})
  {
    ZA3D_GrassContainer* locLayer = Layer();
    ASSERT_NE(locLayer, nullptr);
    for (int p = 0; p < 3; ++p)
      Fill(locLayer, p, c.myCounts[size_t(p)]);
    const uint64_t locBefore = Draws();
    ZA3D_GrassManager::GetInstance()->Render();
    EXPECT_EQ(c.myDraws, locLayer->GetCpuDrawCalls()) << c.myName;
    // The layer's own count is checked against what the device really received.
    EXPECT_EQ(uint64_t(c.myDraws), Draws() - locBefore) << c.myName;
    EXPECT_EQ(c.myQuads, locLayer->GetCpuQuads()) << c.myName;
    EXPECT_EQ(0, locLayer->GetGpuQuads());
    // One picture: 26 + 8 registers.
    if (c.myDraws > 0)
    {
      // Each picture takes 8 registers, four for each of its two variants, plain and mirrored.
      // With nothing to draw the upload is not checked.
      EXPECT_EQ(34, locLayer->GetUploadedRegisters());
    }
    ZA3D_GrassManager::DestroyAll();
  }
}

// The camera stands 40, 30 and 50 units above the ground at 16, giving fades of 0.5, 1 and 0. The
// fade also shortens the distance at which patches are still drawn, so the same patch comes and
// goes.
TEST_F(GrassDrawTest, FortyMetresUpHalvesTheFadeAndShortensTheReachFiftyDrawNothing)
{
  ZA3D_GrassContainer* locLayer = Layer(100.0f);
  ASSERT_NE(locLayer, nullptr);
  // Ground 16 m; reach (46.08 + 100) x 0.75 = 109.56 m at f 0.5.
  const KC_Vector3f locCamera(38.4f, 56.0f, 38.4f - 160.0f);
  Fill(locLayer, 0, 10);        // 160 m ahead: beyond the reach
  // 115.2 + 121.6 = 236.8. This patch stays beyond the reach from the nearer places too, so the 10
  // quads counted below are patch 0's alone.
  Fill(locLayer, 20, 20);       // centre z 115.2: 236.8 m
  Place(locCamera);
  ZA3D_GrassManager::GetInstance()->Render();
  EXPECT_FLOAT_EQ(0.5f, locLayer->GetHeightFade());
  EXPECT_EQ(0, locLayer->GetCpuQuads());
  // Patch 0 is now 100 away, inside the 109.56, though the height fade is the same.
  Place(KC_Vector3f(38.4f, 56.0f, 38.4f - 100.0f));
  ZA3D_GrassManager::GetInstance()->Render();
  EXPECT_EQ(10, locLayer->GetCpuQuads());
  // Right under the reach at full fade (30 m up): 146 m.
  Place(KC_Vector3f(38.4f, 46.0f, 38.4f - 140.0f));
  ZA3D_GrassManager::GetInstance()->Render();
  EXPECT_FLOAT_EQ(1.0f, locLayer->GetHeightFade());
  EXPECT_EQ(10, locLayer->GetCpuQuads());
  const uint64_t locBefore = Draws();
  // At the same 100 units ahead nothing is drawn any more, as the fade alone has reached 0; the
  // device must not see a draw call at all.
  Place(KC_Vector3f(38.4f, 66.0f, 38.4f - 100.0f));
  ZA3D_GrassManager::GetInstance()->Render();
  EXPECT_FLOAT_EQ(0.0f, locLayer->GetHeightFade());
  EXPECT_EQ(0, locLayer->GetCpuQuads());
  EXPECT_EQ(locBefore, Draws());
  char locLine[256];
  ASSERT_TRUE(ZA3D_GrassManager::GrassStats(locLine));
  EXPECT_STREQ("Grass: RAM(0kb (0kbGPU) Quads(0 (0cpu/0gpu)) Drawcalls(0 (0cpu/0gpu)", locLine);
}

TEST_F(GrassDrawTest, GrassOnlyLayerDrawsAndCountsTheChosenLayerAndStatsSumTheDrawn)
{
  char locLine[256];
  // Without a manager the call still succeeds and fills the line with a fixed text.
  ASSERT_TRUE(ZA3D_GrassManager::GrassStats(locLine));
  EXPECT_STREQ("GrassStats: (no grass loaded!)", locLine);
  ZA3D_GrassContainer* a = Layer();
  ZA3D_GrassContainer* b = Layer();
  ASSERT_TRUE(a && b);
  Fill(a, 1, 100);
  Fill(b, 1, 300);
  // Chooses the second layer by its index; -1 draws them all. The setting is global, so it has to
  // go back before the next Render.
  SY3D_WorldVariables::ourGrassOnlyLayer = 1;
  ZA3D_GrassManager::GetInstance()->Render();
  SY3D_WorldVariables::ourGrassOnlyLayer = -1;
  EXPECT_EQ(0, a->GetCpuQuads());
  EXPECT_EQ(300, b->GetCpuQuads());
  ZA3D_GrassManager::GetInstance()->Render();
  ASSERT_TRUE(ZA3D_GrassManager::GrassStats(locLine));
  // The blades filled here are not part of the placed memory.
  const int locMemory = a->GetBladeMemory() / 1024 + b->GetBladeMemory() / 1024;
  // 100 + 300 quads in two draw calls, since blades of different layers do not share a batch.
  EXPECT_EQ("Grass: RAM(" + std::to_string(locMemory) + "kb (0kbGPU) Quads(400 (400cpu/0gpu)) Drawcalls(2 (2cpu/0gpu)",
            std::string(locLine));
}

TEST_F(GrassDrawTest, EightPicturesUploadNinetyRegistersAndADebugPassTheSurfaceLacksIsReset)
{
  ZA3D_GrassContainer* locLayer = Layer(100.0f, 8);
  ASSERT_NE(locLayer, nullptr);
  Fill(locLayer, 1, 10);
  // Render itself puts the setting back to -1 when the surface has no such pass, so nothing needs
  // restoring afterwards.
  SY3D_WorldVariables::ourGrassDebugView = 5;
  ZA3D_GrassManager::GetInstance()->Render();
  EXPECT_EQ(-1, SY3D_WorldVariables::ourGrassDebugView);
  // 26 fixed registers and 8 x 8 for the pictures.
  EXPECT_EQ(90, locLayer->GetUploadedRegisters());
  // The table's sixteen variants at c26: picture 7 mirrored spans u 7/8 to 1.
  const float* r = locLayer->GetConstants();
  EXPECT_FLOAT_EQ(1.0f, r[4 * (26 + 4 * 15) + 0]);
  EXPECT_FLOAT_EQ(0.875f, r[4 * (26 + 4 * 15 + 1) + 0]);
  EXPECT_FLOAT_EQ(-1.0f, r[4 * (26 + 4 * 15) + 2]);
  // The blade offsets: width 3, height 1.
  EXPECT_FLOAT_EQ(-1.5f, r[4 * 16 + 0]);
  EXPECT_FLOAT_EQ(1.0f, r[4 * 16 + 1]);
  EXPECT_FLOAT_EQ(1.5f, r[4 * 18 + 0]);
  EXPECT_FLOAT_EQ(0.0f, r[4 * 18 + 1]);
}

TEST_F(GrassDrawTest, AFastCameraRaisesTheGustToOneAndAStandingOneLetsItFall)
{
  ZA3D_GrassContainer* locLayer = Layer();
  ASSERT_NE(locLayer, nullptr);
  ZA3D_GrassManager* m = ZA3D_GrassManager::GetInstance();
  const double locOldElapsed = KI_Time::ourRealElapsedTime;
  // A fixed step of 0.1 s makes the gust's change per frame exact; the old value is put back at
  // the end because it is global.
  KI_Time::ourRealElapsedTime = 0.1;
  KC_Vector3f p(115.2f, 26.0f, -60.0f);
  Place(p);
  m->Render();
  // The first frame measures the move from (-666, -666): the gust rises by 2.5 x dt.
  EXPECT_FLOAT_EQ(0.25f, m->GetGust());
  // Each frame loses 1.5 x dt and gains 2.5 x dt while the target is above.
  for (int i = 0; i < 8; ++i)
  {
    p.x += 2.5f; // 25 m/s
    Place(p);
    m->Render();
  }
  EXPECT_FLOAT_EQ(1.0f, m->GetGust());
  // The camera stands still, so each frame just loses 0.15. Six frames leave 0.1, and the seventh
  // would fall below 0 and is held there.
  for (int i = 0; i < 6; ++i)
    m->Render();
  EXPECT_NEAR(1.0f - 6 * 0.15f, m->GetGust(), 1e-5f);
  m->Render();
  EXPECT_EQ(0.0f, m->GetGust());
  KI_Time::ourRealElapsedTime = locOldElapsed;
}

// ---- Wind -----------------------------------------------------------------------------------------------

TEST(GrassWind, TheAnimationAndDiscPatternsMatchTheNumpyModel)
{
  ZavTempDir locDir;
  const std::string locPath = locDir.File("wind.bin");
  std::string locOut;
  ASSERT_TRUE(Sy3dRunPython("grass_check.py", "wind '" + locPath + "'", &locOut)) << locOut;
  std::ifstream locIn(locPath, std::ios::binary);
  // The file holds the 128 x 128 pattern and right after it the 64 x 64 one, four bytes a texel,
  // 81920 bytes together.
  std::vector<uint8_t> locModel(128 * 128 * 4 + 64 * 64 * 4);
  ASSERT_TRUE(locIn.read(reinterpret_cast<char*>(locModel.data()), std::streamsize(locModel.size())));
  std::vector<uint8_t> locAnim(128 * 128 * 4), locDisc(64 * 64 * 4);
  ZA3D_GrassWind::FillAnimationPattern(locAnim.data());
  ZA3D_GrassWind::FillDiscPattern(locDisc.data());
  // Wrong bytes are counted and checked once, so a wrong pattern gives one failure instead of
  // thousands.
  int locOff = 0;
  for (size_t i = 0; i < locAnim.size(); ++i)
    locOff += locAnim[i] != locModel[i];
  for (size_t i = 0; i < locDisc.size(); ++i)
    locOff += locDisc[i] != locModel[locAnim.size() + i];
  EXPECT_EQ(0, locOff);
}

TEST(GrassWind, SourcesQueueWithin280MetresAndDrawCentredWithTheAnimationPhase)
{
  // A local view made current for this test; the old one must be put back before it goes out of
  // scope.
  KR_View locView(nullptr);
  KR_View* locOld = KR_View::ourCurrentView;
  KR_View::ourCurrentView = &locView;
  locView.myCamera.myMatrix = KC_Matrix44::Identity();
  locView.myCamera.myMatrix(3, 0) = 100.0f;
  locView.myCamera.myMatrix(3, 2) = 200.0f;
  // Three references need three releases below: the object must survive the second and go with the
  // third.
  ZA3D_GrassWind::AddRef();
  ZA3D_GrassWind::AddRef();
  ZA3D_GrassWind::AddRef();
  ZA3D_GrassWind* w = ZA3D_GrassWind::GetInstance();
  // Exactly 280 away on the ground, which still counts; the height of 900 plays no part.
  w->AddWindSource(KC_Vector3f(380.0f, 900.0f, 200.0f));
  w->AddWindSource(KC_Vector3f(100.0f, 0.0f, 480.01f));
  // 168 and 224 are the sides of a triangle whose long side is 280, so this one lies exactly on
  // the circle and is the second one accepted.
  w->AddWindSource(KC_Vector3f(100.0f - 168.0f, -50.0f, 200.0f + 224.0f));
  EXPECT_EQ(2, w->GetNumQueuedSources());
  // Without a renderer the queue is emptied each frame.
  w->Update();
  EXPECT_EQ(0, w->GetNumQueuedSources());
  // Mirrors the vertex that FillSourceQuad writes, nine values of four bytes; order and size have
  // to agree with it.
  struct Vertex
  {
    float x, y, z, rhw;
    uint32_t color;
    float du, dv, tu, tv;
  };
  Vertex v[4];
  // Both positions agree in x and z, so the disc lands in the middle of the target; the differing
  // heights must not move it.
  ZA3D_GrassWind::FillSourceQuad(KC_Vector3f(100.0f, 0.0f, 200.0f), KC_Vector3f(100.0f, 5.0f, 200.0f), 0.64f + 0.1f,
                                 v);
  // 20 texels across around 127.5, half a texel less than the middle of the 256 target.
  const float locCorners[4][4] = {{117.5f, 117.5f, 0, 0}, {137.5f, 117.5f, 1, 0}, {117.5f, 137.5f, 0, 1},
                                  {137.5f, 137.5f, 1, 1}};
  for (int k = 0; k < 4; ++k)
  {
    EXPECT_FLOAT_EQ(locCorners[k][0], v[k].x) << k;
    EXPECT_FLOAT_EQ(locCorners[k][1], v[k].y) << k;
    EXPECT_EQ(locCorners[k][2], v[k].du);
    EXPECT_EQ(locCorners[k][3], v[k].dv);
    EXPECT_FLOAT_EQ(v[k].x / 256.0f, v[k].tu);
    EXPECT_EQ(0.5f, v[k].z);
    EXPECT_EQ(0.5f, v[k].rhw);
    // 400 x 0.74 = 296: the phase wraps every 0.64 s.
    EXPECT_EQ(0xFFFFFF00u + 40u, v[k].color);
  }
  ZA3D_GrassWind::Release();
  ZA3D_GrassWind::Release();
  EXPECT_TRUE(ZA3D_GrassWind::Exists());
  ZA3D_GrassWind::Release();
  EXPECT_FALSE(ZA3D_GrassWind::Exists());
  KR_View::ourCurrentView = locOld;
}

TEST_F(GrassDrawTest, TheWaterAndTwoLayersShareTheWindTargetAndItDrawsOncePerFrame)
{
  ZA3D_GrassContainer* a = Layer();
  ZA3D_GrassContainer* b = Layer();
  ASSERT_TRUE(a && b);
  ASSERT_TRUE(ZA3D_Water::Create(KC_Bag(), false));
  ZA3D_GrassWind* w = ZA3D_GrassWind::GetInstance();
  // One reference for each of the two layers and one for the water.
  EXPECT_EQ(3, w->GetRefCount());
  ASSERT_NE(nullptr, w->GetWindTexture());
  EXPECT_TRUE(w->IsUsable());
  w->AddWindSource(KC_Vector3f(115.2f, 0.0f, -50.0f));
  w->AddWindSource(KC_Vector3f(125.2f, 0.0f, -40.0f));
  // Update works once per frame count, so without this step the test would depend on whether that
  // frame had already been handled.
  ++KR_Render::ourFrameCount;
  const uint64_t locBefore = Draws();
  w->Update();
  // One draw for each source.
  EXPECT_EQ(locBefore + 2, Draws());
  EXPECT_EQ(0, w->GetNumQueuedSources());
  // A second update in the same frame does nothing.
  w->AddWindSource(KC_Vector3f(115.2f, 0.0f, -50.0f));
  w->Update();
  EXPECT_EQ(locBefore + 2, Draws());
  EXPECT_EQ(1, w->GetNumQueuedSources());
  ZA3D_GrassManager::DestroyAll();
  EXPECT_TRUE(ZA3D_GrassWind::Exists());
  // The water's reference is left and keeps the target alive without any grass.
  EXPECT_EQ(1, ZA3D_GrassWind::GetInstance()->GetRefCount());
  ZA3D_Water::Destroy();
  EXPECT_FALSE(ZA3D_GrassWind::Exists());
}
