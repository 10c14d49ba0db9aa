// The cloud layers: loading an entry (Zek and bag), the layer's own generator
// against a Python model (grouped and lattice), the CPU shading against a
// Python model with the alpha-byte and distance edges, the cloud lights'
// phases, the editor's list operations, and the passes drawn on the record
// device (one draw a layer, the shadow tiles and the four light-shaft bands).
#include "za3d_clouds.h"

#include "kc_misc.h"
#include "kr_error.h"
#include "kr_expvariabletable.h"
#include "kr_renderd3d10.h"
#include "kr_renderlock.h"
#include "kr_testrender.h"
#include "kr_view.h"
#include "sy3d_console.h"
#include "sy3d_envfixture.h"
#include "sy3d_mapfixture.h"
#include "gpu_device.h"
#include "kc_imagefactory.h"
#include "zav_debugcapture.h"
#include "zav_testutil.h"
#include "zek.h"
#include "zekbag.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace
{
  // The types that the entries in these tests are written in. CloudSystemWithoutSurface has no
  // myStandardSurface member at all, which the loader treats differently from a member that is
  // there but empty.
  const char* const CLOUD_TYPES = R"(CLASS CloudColor
{
	DECIMAL myR 0
	DECIMAL myG 0
	DECIMAL myB 0
}
CLASS CloudSize
{
	DECIMAL x 0
	DECIMAL y 0
	DECIMAL z 0
}
CLASS CloudSystem
{
	NUMBER myCount 0
	NUMBER myRandomSeed 0
	NUMBER myDistributionType 0
	NUMBER myGroupCountBase 0
	NUMBER myGroupCountSpread 0
	DECIMAL myFarDist 0
	DECIMAL myYBase 0
	DECIMAL myYSpread 0
	DECIMAL myGroupSpacingBaseRelSize 0
	CloudColor myBacklightColor
	CloudColor myColorLight
	CloudSize mySizeBase
	TEXT myCloudsMasksFile
	TEXT myCloudsNoiseFile
	TEXT myStandardSurface
	TEXT myFlatSurface
}
CLASS CloudSystemWithoutSurface
{
	NUMBER myCount 0
	TEXT myCloudsMasksFile
	TEXT myCloudsNoiseFile
	TEXT myFlatSurface
}
SCRIPTCLASS CloudSystems
{
	CloudSystem
}
CLASS CloudsData
{
	CloudSystems mySystemList
}
)";

  // Writes the types to a file in the given folder and returns the line that includes it. The line
  // has to come before the first entry, so callers begin their document with it.
  std::string locTypes(const std::string& aFolder)
  {
    const std::string locPath = aFolder + "/clouds.velmtype";
    std::ofstream(locPath, std::ios::binary) << CLOUD_TYPES;
    return "INCLUDE " + locPath + "\n";
  }

  // One particle a line, ten numbers in a fixed order that the generate check reads by position. A
  // field added or moved here must change in sky_check.py as well.
  void locWriteParticles(const ZA3D_CloudLayer& aLayer, const std::string& aPath)
  {
    std::ofstream o(aPath);
    // Nine significant digits are enough to bring a float back unchanged.
    o.precision(9);
    for (int i = 0; i < aLayer.GetParticles().Count(); ++i)
    {
      const ZA3D_CloudParticle& P = aLayer.GetParticles()[i];
      o << P.myX << ' ' << P.myY << ' ' << P.myZ << ' ' << P.myNoiseU << ' ' << P.myNoiseV << ' ' << P.myHalfWidth
        << ' ' << P.myHalfHeight << ' ' << P.myNoiseAngle << ' ' << P.myClusterPosition << ' ' << P.myShapeAngle
        << '\n';
    }
  }

  // The record device behind the Direct3D 10 back end, with the project's
  // cloud surfaces and small stand-in textures in a folder of its own.
  class CloudRecordRender : public KR_RenderD3D10
  {
  public:
    // Sets the renderer up without a window and registers it as the one instance before the
    // variable table is created. No owner is kept here: the fixture ends it with
    // KR_Render::Destroy.
    static CloudRecordRender* Make()
    {
      ourExternalWindowFlag = false;
      ourRenderWindow = nullptr;
      CloudRecordRender* locRender = new CloudRecordRender();
      ourInstance = locRender;
      KR_ExpVariableTable::Create();
      return locRender;
    }
  };

  // Builds a small data folder and a renderer on the record device for each test, which can then
  // count draws and read back the bytes that were drawn. Each test makes its own layers with
  // MakeManager.
  class CloudDrawTest : public ::testing::Test
  {
  protected:
    void SetUp() override
    {
      // Surfaces and textures are named relative to the working folder, so the test moves into its
      // own folder and remembers the old one for TearDown.
      myOldFolder = std::filesystem::current_path();
      std::filesystem::current_path(myDir.Path());
      ASSERT_TRUE(KC_ImageFactory::Create());
      // Taken from the source file's path after the working folder has changed, so ZAV_SOURCE_FILE
      // must be an absolute path.
      const std::filesystem::path locData =
        std::filesystem::path(ZAV_SOURCE_FILE).parent_path() / "../../../starterdata/text/surfaces/game";
      std::filesystem::create_directories(myDir.File("surfaces/game"));
      std::filesystem::create_directories(myDir.File("surfaces/textures"));
      std::filesystem::create_directories(myDir.File("effects/clouds"));
      std::filesystem::copy(locData, myDir.File("surfaces/game"), std::filesystem::copy_options::recursive);
      for (const char* locName : {"surfaces/dummy.tga", "surfaces/textures/gray.tga", "surfaces/textures/white.tga",
                                  "effects/clouds/DefaultCloudsMasks.tga", "effects/clouds/DefaultCloudsNoise.tga"})
        ASSERT_TRUE(KR_WriteTga(myDir.File(locName), 4, 4, 32, std::vector<uint32_t>(16, 0xFF808080u)));
      KR_Error::ResetForTest();
      // The kind of device must be chosen before CreateD3D makes the device.
      KR_RenderD3D10::SetDeviceKind("record");
      KR_RenderSettings locSettings;
      locSettings.myWidth = 64;
      locSettings.myHeight = 48;
      locSettings.myColorDepth = 32;
      myRender = CloudRecordRender::Make();
      ASSERT_TRUE(myRender->CreateD3D(nullptr));
      ASSERT_TRUE(myRender->Init(locSettings));
      myView = new KR_View(nullptr);
      // Rendering takes its camera from the current view, so there must be one before a layer is
      // drawn.
      KR_View::ourCurrentView = myView;
      // The camera at the origin, 200 up, looking along +z.
      myView->myCamera.myMatrix.myM[3][1] = 200.0f;
    }
    // Takes things down in the reverse order of their making: the layers while the renderer still
    // exists, then the view, the renderer and the image factory.
    void TearDown() override
    {
      myManager.reset();
      // The static pointer is cleared before the view is deleted, so that it does not point at
      // freed memory in the next test.
      if (KR_View::ourCurrentView == myView)
        KR_View::ourCurrentView = nullptr;
      delete myView;
      KR_Render::Destroy();
      KR_Error::ResetForTest();
      KC_ImageFactory::Destroy();
      // Leaves the temporary folder before myDir, which is destroyed after TearDown, ends.
      std::filesystem::current_path(myOldFolder);
    }
    // The count runs on over the whole life of the device, so tests take it before and after a
    // call and compare the difference.
    uint64_t Draws() const { return myRender->GetDevice()->GetCount(GPU_COUNT_DRAWS); }
    // A manager over a list of entries of the given counts.
    void MakeManager(const std::vector<int>& someCounts)
    {
      // One CloudSystem entry for each count, all alike otherwise: a far distance of 2000, a base
      // height of 220 and a size of 100 by 65. {40, 0, 30} gives three entries, of which the
      // middle one makes no layer.
      std::string locBody = locTypes(myDir.Path()) + "CloudsData myClouds\n{\n\tmySystemList\n\t{\n";
      for (int locCount : someCounts)
        locBody += "\t\tCloudSystem\n\t\t{\n\t\t\tmyCount " + std::to_string(locCount) +
                   "\n\t\t\tmyFarDist 2000\n\t\t\tmyYBase 220\n\t\t\tmyYSpread 100\n\t\t\tmyGroupSpacingBaseRelSize 1"
                   "\n\t\t\tmySizeBase\n\t\t\t{\n\t\t\t\tx 100\n\t\t\t\tz 65\n\t\t\t}\n\t\t}\n";
      locBody += "\t}\n}\n";
      // The document is a member so that it lives on after this function, as long as the manager
      // built from it.
      myDocument.reset(sy3dtest::MakeDocument(myDir.Path(), "clouds", locBody));
      ASSERT_NE(myDocument, nullptr);
      myManager.reset(new ZA3D_CloudsManager());
      myManager->CreateFromZek(myDocument->GetMember("myClouds", 2), 0.0f, -1.0f, 0.0f);
    }

    // The order matters for the end of the fixture: members are destroyed from the last to the
    // first, so the manager goes before the document and the folder last of all.
    ZavTempDir myDir;
    std::filesystem::path myOldFolder;
    CloudRecordRender* myRender = nullptr;
    KR_View* myView = nullptr;
    std::unique_ptr<Zek> myDocument;
    std::unique_ptr<ZA3D_CloudsManager> myManager;
  };
}

// ---- Loading --------------------------------------------------------------------------------------------

TEST(CloudLayer, AnEntryLoadsWithItsFallbacksAndAZekEntryWithoutItsSurfaceFails)
{
  // The same layer object is loaded again and again below, so each step also shows that nothing of
  // the load before it is left over.
  ZavTempDir locDir;
  // "full" sets values that must be corrected and leaves others out, "empty" has a count of 0, and
  // "bare" is of the type without the surface member.
  const std::string locBody = locTypes(locDir.Path()) +
                              "CloudSystem full\n{\n\tmyCount 50\n\tmyGroupCountBase 0\n\tmyGroupCountSpread -2\n"
                              "\tmyColorLight\n\t{\n\t\tmyR 12\n\t}\n\tmyStandardSurface \"surfaces/game/other.sur\"\n}\n"
                              "CloudSystem empty\n{\n\tmyCount 0\n}\n"
                              "CloudSystemWithoutSurface bare\n{\n\tmyCount 5\n}\n";
  std::unique_ptr<Zek> locDoc(sy3dtest::MakeDocument(locDir.Path(), "entries", locBody));
  ASSERT_NE(locDoc, nullptr);
  ZA3D_CloudLayer locLayer(0);
  ASSERT_TRUE(locLayer.LoadFromZek(locDoc->GetMember("full", 2)));
  const ZA3D_CloudLayerSettings& S = locLayer.GetSettings();
  EXPECT_EQ(50, S.myCount);
  EXPECT_EQ(10, S.myGroupCountBase);   // 0 or less in the grouped distribution
  EXPECT_EQ(0, S.myGroupCountSpread);  // negative
  EXPECT_EQ(KC_Vector3f(255.0f, 255.0f, 255.0f), S.myBacklightColor);  // (0, 0, 0) read
  // Only red is given. The colour is not all zero, so it is taken as read, unlike the backlight
  // colour, which is left out and becomes white.
  EXPECT_EQ(12.0f, S.myColorLight.x);
  EXPECT_EQ(0.0f, S.myFarDist);  // floats read with default 0
  EXPECT_STREQ("surfaces/game/other.sur", S.myStandardSurface.GetString());
  EXPECT_STREQ("surfaces/game/zavclouds_flat.sur", S.myFlatSurface.GetString());  // empty keeps the default
  EXPECT_STREQ("effects/clouds/DefaultCloudsMasks", S.myCloudsMasksFile.GetString());
  // myCount 0 is not a layer.
  EXPECT_FALSE(locLayer.LoadFromZek(locDoc->GetMember("empty", 2)));
  // Without its surface member a Zek entry fails; through a bag the
  // default surface stays.
  EXPECT_FALSE(locLayer.LoadFromZek(locDoc->GetMember("bare", 2)));
  ASSERT_TRUE(locLayer.LoadFromBag(ZekBag::Wrap(locDoc->GetMember("bare", 2))));
  // The first load had put other.sur here. The default is back, so a load starts from the defaults
  // and not from the layer's present settings.
  EXPECT_STREQ("surfaces/game/zavclouds.sur", locLayer.GetSettings().myStandardSurface.GetString());
  EXPECT_EQ(5, locLayer.GetSettings().myCount);
  // A null record keeps the defaults.
  EXPECT_TRUE(locLayer.LoadFromZek(nullptr));
  // The load before left a count of 5. A null record counts as a success and brings back the
  // default of 400.
  EXPECT_EQ(400, locLayer.GetSettings().myCount);
}

// ---- Generating -----------------------------------------------------------------------------------------

TEST(CloudLayer, GeneratedParticlesEqualThePythonModelOfTheLayersGenerator)
{
  // One run of the generator: the settings it gets and the direction of the sun. What is not
  // listed here stays at the layer's default and is passed to the model from the layer itself.
  struct Case
  {
    const char* myName;
    int mySeed, myCount;
    bool myLattice;
    int myGroupBase, myGroupSpread;
    float mySpacingBase, mySpacingSpread, mySizeSpread;
    KC_Vector3f mySun;
  };
  // The cases differ in what they draw at random: groups of fixed or random spacing, groups of one
  // particle, where there is no spread within a group, and the lattice. The slanted sun has length
  // 1: 0.36 + 0.4096 + 0.2304.
  const Case locCases[] = {
    {"the defaults, seed 0", 0, 400, false, 10, 3, 1.0f, 0.0f, 0.5f, KC_Vector3f(0.0f, -1.0f, 0.0f)},
    {"groups with random spacing and a slanted sun", 77, 250, false, 4, 6, 0.5f, 1.5f, 0.2f,
     KC_Vector3f(0.6f, -0.64f, 0.48f)},
    {"single-particle groups", 5, 30, false, 1, 0, 1.0f, 0.0f, 0.0f, KC_Vector3f(0.0f, -1.0f, 0.0f)},
    {"the lattice", 3, 400, true, 10, 3, 1.0f, 0.0f, 0.5f, KC_Vector3f(0.0f, -1.0f, 0.0f)},
  };
  ZavTempDir locDir;
  for (const Case& c : locCases)
  {
    SCOPED_TRACE(c.myName);
    ZavDebugCapture locCapture;
    ZA3D_CloudLayer locLayer(0);
    // A reference into the layer, so the lines below set the values that Generate reads.
    ZA3D_CloudLayerSettings& S = locLayer.GetSettings();
    S.myRandomSeed = c.mySeed;
    S.myCount = c.myCount;
    S.myDistributionType = c.myLattice;
    S.myGroupCountBase = c.myGroupBase;
    S.myGroupCountSpread = c.myGroupSpread;
    S.myGroupSpacingBaseRelSize = c.mySpacingBase;
    S.myGroupSpacingSpreadRelSize = c.mySpacingSpread;
    S.mySizeSpread = c.mySizeSpread;
    // No renderer: the surfaces fail, the particles stay.
    EXPECT_FALSE(locLayer.Generate(c.mySun.x, c.mySun.y, c.mySun.z));
    // The count must be met exactly, although groups of random size need not add up to it.
    ASSERT_EQ(c.myCount, locLayer.GetParticles().Count());
    const std::string locFile = locDir.File("particles.txt");
    locWriteParticles(locLayer, locFile);
    char locSettings[512];
    // A single list separated by commas, read by position on the Python side. Six decimals are
    // enough for the values used in the cases, and a case with finer numbers would give the model
    // other settings than the layer.
    std::snprintf(locSettings, sizeof(locSettings), "%d,%d,%d,%d,%d,%.6f,%.6f,%.6f,%.6f,%.6f,%.6f,%.6f,%.6f,%.6f,%.6f,%.6f",
                  c.mySeed, c.myCount, c.myLattice ? 1 : 0, c.myGroupBase, c.myGroupSpread, c.mySpacingBase,
                  c.mySpacingSpread, S.myFarDist, S.myYBase, S.myYSpread, S.mySizeBase.x, S.mySizeBase.z,
                  c.mySizeSpread, c.mySun.x, c.mySun.y, c.mySun.z);
    std::string locOut;
    // The quotes keep the list and the path each one argument of the shell, minus signs and all.
    EXPECT_TRUE(Sy3dRunPython("sky_check.py", "generate '" + std::string(locSettings) + "' '" + locFile + "'", &locOut))
      << locOut;
    // The same seed gives the same sky again.
    const ZA3D_CloudParticle locFirst = locLayer.GetParticles()[c.myCount - 1];
    // The particle compared was copied by value, since this call builds the array anew. Equal
    // results mean that the generator starts from the seed at each call and does not go on from
    // where it stopped.
    locLayer.Generate(c.mySun.x, c.mySun.y, c.mySun.z);
    EXPECT_EQ(locFirst.myX, locLayer.GetParticles()[c.myCount - 1].myX);
    EXPECT_EQ(locFirst.myShapeAngle, locLayer.GetParticles()[c.myCount - 1].myShapeAngle);
  }
}

// Checks the lattice by the distance between neighbours, with no model: x changes by F / 10 and z
// by F / 200 from one particle to the next.
TEST(CloudLayer, TheLatticeStepsATenthOfTheFarDistanceInXAndATwoHundredthInZ)
{
  ZavDebugCapture locCapture;
  ZA3D_CloudLayer locLayer(0);
  locLayer.GetSettings().myDistributionType = true;
  locLayer.GetSettings().myCount = 400;
  locLayer.Generate(0.0f, -1.0f, 0.0f);
  const float F = locLayer.GetSettings().myFarDist;
  const KC_GrowingArray<ZA3D_CloudParticle>& P = locLayer.GetParticles();
  // i takes the values 1, 58, 115 and so on up to 343, which makes seven pairs spread over the
  // array. The coordinates fall as the index rises, so the earlier particle comes first in the
  // difference.
  for (int i = 1; i < 400; i += 57)
  {
    EXPECT_NEAR(F / 10.0f, P[i - 1].myX - P[i].myX, 1e-2f) << i;
    EXPECT_NEAR(F / 200.0f, P[i - 1].myZ - P[i].myZ, 1e-3f) << i;
  }
}

// ---- Shading --------------------------------------------------------------------------------------------

TEST(CloudLayer, ShadedVerticesEqualThePythonModelOfTheCpuShading)
{
  // The layer is built once to bring its particles into their final places, its state is written
  // to case.txt, and a second build gives the vertices. The model works out its own from case.txt
  // and compares them with verts.txt.
  ZavTempDir locDir;
  ZavDebugCapture locCapture;
  ZA3D_CloudLayer locLayer(0);
  ZA3D_CloudLayerSettings& S = locLayer.GetSettings();
  S.myCount = 300;
  S.myRandomSeed = 11;
  // Set before Generate, as the particles are spread by the far distance.
  S.myFarDist = 1500.0f;
  locLayer.Generate(0.3f, -0.5f, -0.81f);
  // The camera low, looking along +z and a little up, the sun behind the
  // clouds ahead (so that their cover of it counts).
  ZA3D_CloudCamera c;
  c.myPosition = KC_Vector3f(40.0f, 60.0f, -30.0f);
  // Scales (0, 0.3, 1) to length 1: k is about 0.958. Up is the same vector turned by a right
  // angle, so that up times forward is 0.3k * k - k * 0.3k = 0.
  const float k = 1.0f / std::sqrt(1.0f + 0.09f);
  c.myForward = KC_Vector3f(0.0f, 0.3f * k, k);
  c.myUp = KC_Vector3f(0.0f, k, -0.3f * k);
  c.myRight = KC_Vector3f(1.0f, 0.0f, 0.0f);
  // The vector points from the sun towards the ground, so the sun is seen along its negative,
  // (-0.05, 0.15, 0.987), ahead of the camera and a little above the horizon.
  const KC_Vector3f locSun(0.05f, -0.15f, -0.987f);
  ZA3D_CloudShading h = locLayer.GetShading();
  // Below 1, so that a build which left the opacity out would give other alpha bytes than the
  // model.
  h.myOpacity = 0.9f;
  const ZA3D_CloudLight locLights[1] = {{200.0f, 260.0f, 600.0f, 700.0f, 0.4f, 0.3f}};
  // One particle across the sun ray, 800 units out: the middle of its quad
  // (a half height above its position) on the ray.
  {
    // A copy of an existing particle, which keeps usable noise and shape values. Only its place,
    // size and alpha are changed.
    ZA3D_CloudParticle P = locLayer.GetParticles()[0];
    // Goes 800 units from the camera against the sun vector: (40 + 40, ...) would be the wrong
    // side, while 40 - 0.05 * 800 = 0, 60 + 120 = 180 and -30 + 789.6 = 759.6 lie towards the sun.
    const KC_Vector3f q(c.myPosition.x - locSun.x * 800.0f, c.myPosition.y - locSun.y * 800.0f,
                        c.myPosition.z - locSun.z * 800.0f);
    // A particle's position is the lower edge of its quad, so it is moved down along the camera's
    // up axis by the half height of 60 to bring the middle onto the ray.
    P.myX = q.x - c.myUp.x * 60.0f;
    P.myY = q.y - c.myUp.y * 60.0f;
    P.myZ = q.z - c.myUp.z * 60.0f;
    P.myHalfWidth = 100.0f;
    P.myHalfHeight = 60.0f;
    P.myAlpha = 1.0f;
    locLayer.GetParticles().Add(P);
  }
  // The case file: what the model needs, as the layer holds it before the
  // shading (wrapped around the camera first by the same rule).
  KC_GrowingArray<ZA3D_CloudVertex> locVerts(0, 64, false);
  // Run for its effect on the particles and not for its vertices. Without it the case file would
  // hold positions that the second build still moves.
  locLayer.BuildVertices(c, locSun, h, false, nullptr, 0, false, locVerts);  // wraps
  // Clears the sun cover found by the first build, so that the value compared below belongs to the
  // second build alone.
  locLayer.SetSunOcclusion(0.0f);
  {
    std::ofstream o(locDir.File("case.txt"));
    o.precision(9);
    o << "camera " << c.myPosition.x << ' ' << c.myPosition.y << ' ' << c.myPosition.z;
    // Right, up and forward, in the order in which the model reads them.
    for (const KC_Vector3f& v : {c.myRight, c.myUp, c.myForward})
      o << ' ' << v.x << ' ' << v.y << ' ' << v.z;
    o << "\nsun " << locSun.x << ' ' << locSun.y << ' ' << locSun.z << "\nshading";
    for (float v : {h.myColorLight.x, h.myColorLight.y, h.myColorLight.z, h.myColorDark.x, h.myColorDark.y,
                    h.myColorDark.z, h.myBottomShade, h.myClusterShade, h.mySideScale, h.mySunOcclusionExponent,
                    h.myOpacity})
      o << ' ' << v;
    o << "\nsettings " << S.myFarDist << ' ' << S.myFarFadeStartRelative << ' ' << S.mySunOcclusionScale << " 0 "
      << ZA3D_CloudsManager::GetOverviewAlphaCap() << '\n';
    const ZA3D_CloudLight& L = locLights[0];
    o << "light " << L.myX << ' ' << L.myY << ' ' << L.myZ << ' ' << L.myRadius << ' ' << L.myBurn << ' '
      << L.myIntensity << '\n';
    // Written after the wrapping and before the build being checked, so the model starts from the
    // same positions, alphas and distances as the layer.
    for (int i = 0; i < locLayer.GetParticles().Count(); ++i)
    {
      const ZA3D_CloudParticle& P = locLayer.GetParticles()[i];
      o << "particle " << P.myX << ' ' << P.myY << ' ' << P.myZ << ' ' << P.myNoiseU << ' ' << P.myNoiseV << ' '
        << P.myShapeU << ' ' << P.myShapeV << ' ' << P.myHalfWidth << ' ' << P.myHalfHeight << ' ' << P.myAlpha
        << ' ' << P.myDistance << ' ' << P.myNoiseAngle << ' ' << P.myClusterPosition << ' ' << P.myShapeAngle
        << '\n';
    }
  }
  // The same camera, sun and shading as before, now with the light. The model gets the light from
  // the case file.
  const int locQuads = locLayer.BuildVertices(c, locSun, h, false, locLights, 1, false, locVerts);
  // With only a few quads in view the comparison would say little, so a camera or seed that sees
  // too few stops the test.
  ASSERT_GT(locQuads, 20);
  // The particle placed on the sun ray makes sure there is cover. Without it the occlusion in both
  // files could be 0 and agree by chance.
  EXPECT_GT(locLayer.GetSunOcclusion(), 0.0f);
  {
    std::ofstream o(locDir.File("verts.txt"));
    o.precision(9);
    o << "occlusion " << locLayer.GetSunOcclusion() << '\n';
    for (int i = 0; i < locVerts.Count(); ++i)
    {
      const ZA3D_CloudVertex& V = locVerts[i];
      // The colour is split into alpha, red, green and blue, from the highest byte down. The
      // corner is cast to int so that a byte is printed as a number and not as a character.
      o << V.myX << ' ' << V.myY << ' ' << V.myZ << ' ' << (V.myColor >> 24) << ' ' << ((V.myColor >> 16) & 255)
        << ' ' << ((V.myColor >> 8) & 255) << ' ' << (V.myColor & 255) << ' ' << V.myShapeU << ' ' << V.myShapeV
        << ' ' << V.myNoiseU << ' ' << V.myNoiseV << ' ' << int(V.myCorner[1]) << ' ' << V.myShape[0] << ' '
        << V.myShape[1] << ' ' << V.myShape[2] << ' ' << V.myShape[3] << '\n';
    }
  }
  std::string locOut;
  EXPECT_TRUE(Sy3dRunPython("sky_check.py", "shade '" + locDir.File("case.txt") + "' '" + locDir.File("verts.txt") +
                                              "'", &locOut))
    << locOut;
}

// Tests the rule for drawing a particle one edge at a time. The alpha is multiplied by 256, cut to
// a whole byte and held at 255, and a quad is made only from byte 2 on.
TEST(CloudLayer, AlphaBytesDistanceAndTheOverviewCapDecideWhichParticlesDraw)
{
  // One particle straight ahead of a camera at the origin looking along +z,
  // no fading but where the case asks for it.
  struct Case
  {
    const char* myName;
    float myDistance;  // along z
    // Given as n / 256 where the byte matters: 1.9 / 256 is cut to 1 and 2.5 / 256 to 2.
    float myAlpha;
    bool myOverview;
    int myQuads;
    int myAlphaByte;  // of the quad drawn
  };
  // Must equal the default far distance, because the layers in this test keep their default
  // settings. The fade then begins at 1800, nine tenths of it.
  const float F = 2000.0f;
  // The bytes follow from the factor 256: the overview's 0.375 gives 96, 0.65 gives 166.4 and so
  // 166, and a full alpha gives 256, which is held at 255.
  const Case locCases[] = {
    {"alpha byte 1 is skipped", 500.0f, 1.9f / 256.0f, false, 0, 0},
    {"alpha byte 2 is drawn", 500.0f, 2.5f / 256.0f, false, 1, 2},
    {"exactly at the far distance", F, 1.0f, false, 0, 0},
    // fade = 1 - (1999 - 1800) / 200 = 0.005, byte int(1.28) = 1: skipped
    {"one unit inside is faded away", F - 1.0f, 1.0f, false, 0, 0},
    // fade = 1 - (1870 - 1800) / 200 = 0.65: byte int(166.4)
    {"inside the fade", 1870.0f, 1.0f, false, 1, 166},
    {"the overview caps the alpha at 0.375", 500.0f, 1.0f, true, 1, 96},
    {"full alpha gives byte 255", 500.0f, 1.0f, false, 1, 255},
  };
  for (const Case& c : locCases)
  {
    SCOPED_TRACE(c.myName);
    ZA3D_CloudLayer locLayer(0);
    // All zero but for what is set below, so the particle is centred on the view axis in x and
    // nothing but distance and alpha decides.
    ZA3D_CloudParticle P = {};
    P.myZ = c.myDistance;
    P.myHalfWidth = 100.0f;
    P.myHalfHeight = 65.0f;
    P.myAlpha = c.myAlpha;
    locLayer.GetParticles().Add(P);
    ZA3D_CloudCamera locCamera;
    ZA3D_CloudShading h = locLayer.GetShading();
    KC_GrowingArray<ZA3D_CloudVertex> locVerts(0, 4, false);
    // No lights and a sun straight down.
    EXPECT_EQ(c.myQuads, locLayer.BuildVertices(locCamera, KC_Vector3f(0.0f, -1.0f, 0.0f), h, false, nullptr, 0,
                                                c.myOverview, locVerts));
    // The vertex is only looked at when a quad was made, as the array is empty otherwise.
    if (c.myQuads == 1)
    {
      EXPECT_EQ(uint32_t(c.myAlphaByte), locVerts[0].myColor >> 24);
    }
  }
}

// Steps one light through its whole life and checks the values in the middle of each phase and
// after its end.
TEST(CloudLight, ANuclearLightGrowsHoldsFadesAndEnds)
{
  // radius 1 -> 2000 -> 200, burn 0 -> 1 -> 0, intensity 1 -> 0 -> 0 over
  // 4, 70 and 10 seconds.
  struct Step
  {
    // Added to the light's age by Update, so the rows build on each other: the ages checked are 2,
    // 42, 79 and 85 seconds.
    float myDeltaTime;
    bool myAlive;
    float myRadius, myBurn, myIntensity;
  };
  // Halfway through the growth the radius is 1 + 1999 * 0.5 = 1000.5. The fade runs from 74 to 84
  // s, so at 79 s the radius is halfway from 2000 to 200, which is 1100. At 85 s the values stay
  // at their ends and Update returns false.
  const Step locSteps[] = {
    {2.0f, true, 1000.5f, 0.5f, 0.5f},   // half the growth
    {40.0f, true, 2000.0f, 1.0f, 0.0f},  // holding
    {37.0f, true, 1100.0f, 0.5f, 0.0f},  // half the fade (age 79)
    {6.0f, false, 200.0f, 0.0f, 0.0f},   // ended (age 85)
  };
  ZA3D_CloudsManager locManager;
  locManager.AddNukeLight(10.0f, 0.0f, 20.0f);
  // A copy, so the steps age this light and leave the one in the manager alone.
  ZA3D_CloudLight L = locManager.GetLight(0);
  for (const Step& s : locSteps)
  {
    EXPECT_EQ(s.myAlive, L.Update(s.myDeltaTime));
    EXPECT_NEAR(s.myRadius, L.myRadius, 1e-2f) << L.myAge;
    EXPECT_NEAR(s.myBurn, L.myBurn, 1e-5f) << L.myAge;
    EXPECT_NEAR(s.myIntensity, L.myIntensity, 1e-5f) << L.myAge;
  }
  // The light changes its size and strength but stays where it was put.
  EXPECT_EQ(10.0f, L.myX);
}

// ---- The manager on the record device ----------------------------------------------------------------------

TEST_F(CloudDrawTest, LayersLoadFromTheMissionDrawOnceEachAndTheEditorInsertsAndRemovesThem)
{
  // Catches the error output from here on, so that the first message can be shown if the layers
  // fail to load.
  ZavDebugCapture locCapture;
  MakeManager({40, 0, 30});
  // The entry of count 0 is not created; its index stays used.
  ASSERT_EQ(2, myManager->GetNumLayers()) << (locCapture.Errors().empty() ? "" : locCapture.Errors().front());
  EXPECT_EQ(0, myManager->GetLayer(0)->GetIndex());
  // The index counts the entries of the mission and not the layers made, so the second layer has
  // index 2.
  EXPECT_EQ(2, myManager->GetLayer(1)->GetIndex());
  ASSERT_NE(nullptr, myManager->GetCloudShader());
  EXPECT_NE(nullptr, myManager->GetLightShaftSurface());
  // 220 is the myYBase that MakeManager gives each entry. With the argument 0 the result is a
  // height far above the clouds.
  EXPECT_EQ(220.0f, myManager->GetLowestLayerBase(1));
  EXPECT_EQ(100000.0f, myManager->GetLowestLayerBase(0));
  // Every layer is drawn in pass 1, one draw each.
  KR_RenderLock locLock;
  ZA3D_CloudRenderContext c;
  c.mySun = KC_Vector3f(0.0f, -1.0f, 0.0f);
  c.myPass = 1;
  // Draws made while the layers were set up are left out by starting the count here.
  const uint64_t locBefore = Draws();
  myManager->Render(c);
  EXPECT_EQ(locBefore + 2, Draws());
  c.myPass = 0;
  myManager->Render(c);
  // Still two: in pass 0 none of these layers is drawn.
  EXPECT_EQ(locBefore + 2, Draws());
  // A disabled layer draws nothing.
  myManager->GetLayer(0)->GetSettings().myDisableFlag = 1;
  c.myPass = 1;
  myManager->Render(c);
  // Two draws from the first pass and one more from the layer that is still enabled.
  EXPECT_EQ(locBefore + 3, Draws());

  // The editor: a new layer takes the next index and asks for a reload.
  ZA3D_CloudLayer* locNew = myManager->InsertLayer(1);
  ASSERT_NE(nullptr, locNew);
  // One more than the highest index in use, 2. The number of layers, also 2, would repeat an index
  // because of the entry that was skipped.
  EXPECT_EQ(3, locNew->GetIndex());
  EXPECT_TRUE(myManager->myReloadFlag);
  // The argument is a place in the list: the new layer stands there and the one that had it moves
  // back.
  EXPECT_EQ(locNew, myManager->GetLayer(1));
  // A place past the end of the list gives null and adds nothing.
  EXPECT_EQ(nullptr, myManager->InsertLayer(9));
  // A removed layer leaves the list; the caller owns it.
  ZA3D_CloudLayer* locRemoved = myManager->RemoveLayer(0);
  EXPECT_EQ(0, locRemoved->GetIndex());
  // The layers behind the removed one move forward, so the new layer is now first.
  EXPECT_EQ(locNew, myManager->GetLayer(0));
  EXPECT_EQ(nullptr, myManager->RemoveLayer(5));
  // Deleted here because the manager no longer holds it and will not do so itself.
  delete locRemoved;
}

TEST_F(CloudDrawTest, TheDrawnVerticesAreTheShadedOnesOfTheModelCheckedBuild)
{
  // What the record device holds after a layer's draw is, byte for byte,
  // the vertex build that ShadedVerticesEqualThePythonModelOfTheCpuShading
  // checks against the Python model.
  MakeManager({60});
  ASSERT_EQ(1, myManager->GetNumLayers());
  ZA3D_CloudLayer* locLayer = myManager->GetLayer(0);
  // Colours and shades that the sun's side and the view ray show in.
  ZA3D_CloudLayerSettings& S = locLayer->GetSettings();
  S.myColorLight = KC_Vector3f(255.0f, 230.0f, 210.0f);
  S.myColorDark = KC_Vector3f(150.0f, 120.0f, 100.0f);
  S.myBottomShade = 0.7f;
  S.mySideScale = 0.3f;
  // Held until the end of the test body, so it is given back before TearDown destroys the
  // renderer.
  KR_RenderLock locLock;
  ZA3D_CloudRenderContext c;
  // Of length 1 (0.1296 + 0.2304 + 0.64) and slanted in all three axes, so that swapped components
  // would change the shading.
  c.mySun = KC_Vector3f(0.36f, -0.48f, 0.8f);
  c.myPass = 1;
  const uint64_t locBefore = Draws();
  myManager->Render(c);
  ASSERT_EQ(locBefore + 1, Draws());
  // The same build again: the particles are already wrapped and sorted.
  const KC_Matrix44& m = myView->myCamera.myMatrix;
  // Built from the rows of the view's matrix: right, up, forward and, in the last row, the
  // position. It must be the very camera that Render used, or the vertices would differ.
  ZA3D_CloudCamera locCamera;
  locCamera.myRight = KC_Vector3f(m.myM[0][0], m.myM[0][1], m.myM[0][2]);
  locCamera.myUp = KC_Vector3f(m.myM[1][0], m.myM[1][1], m.myM[1][2]);
  locCamera.myForward = KC_Vector3f(m.myM[2][0], m.myM[2][1], m.myM[2][2]);
  locCamera.myPosition = KC_Vector3f(m.myM[3][0], m.myM[3][1], m.myM[3][2]);
  KC_GrowingArray<ZA3D_CloudVertex> locVerts(0, 64, false);
  const int locQuads =
    locLayer->BuildVertices(locCamera, c.mySun, locLayer->GetShading(), false, nullptr, 0, false, locVerts);
  ASSERT_GT(locQuads, 5);
  // The cast holds because the fixture's renderer is a KR_RenderD3D10.
  const D3D10VertexBuffer* locBuffer = static_cast<const D3D10VertexBuffer*>(myRender->GetDynamicVertexBuffer());
  ASSERT_NE(nullptr, locBuffer);
  const std::vector<uint8_t>* locBytes = GPU_GetRecordedData(myRender->GetDevice(), locBuffer->myBuffer, 0);
  ASSERT_NE(nullptr, locBytes);
  const size_t locSize = size_t(locVerts.Count()) * sizeof(ZA3D_CloudVertex);
  // The search below needs a buffer at least as large as what it looks for.
  ASSERT_GE(locBytes->size(), locSize);
  // Looks for the vertices as one run of bytes anywhere in the buffer, so the test does not depend
  // on where in the dynamic buffer the draw put them.
  EXPECT_NE(nullptr, memmem(locBytes->data(), locBytes->size(), &locVerts[0], locSize))
    << locQuads << " quads not found in the drawn buffer";
}

TEST_F(CloudDrawTest, TheShadowMapDrawsATileOrNinePerLayerAndTheShaftsAddTheirSixPasses)
{
  ZavDebugCapture locCapture;
  MakeManager({40});
  ASSERT_EQ(1, myManager->GetNumLayers());
  KR_RenderLock locLock;
  struct Case
  {
    const char* myName;
    float mySunY;
    float myCutoff;
    bool myExtra, myOnlyParticles;
    // One draw for a single shadow tile, 3 * 3 = 9 with the extra clouds. The light shafts add a
    // pack, four bands and an unpack, 6 in all, so 1 + 6 = 7 together with the shadow and 6
    // without it.
    int myDraws;
  };
  // A cutoff of 0.3 brings the shaft passes in, while 1.0 and 1.5 leave them out.
  const Case locCases[] = {
    {"the shadow alone", -0.8f, 1.0f, false, false, 1},
    {"nine tiles with the extra clouds", -0.8f, 1.5f, true, false, 9},
    {"shadow, pack, four bands and the unpack", -0.8f, 0.3f, false, false, 7},
    {"only particles: the shaft passes alone", -0.8f, 0.3f, false, true, 6},
    {"a horizontal sun has no wrap centre", 0.0f, 1.0f, false, false, 0},
  };
  for (const Case& c : locCases)
  {
    SCOPED_TRACE(c.myName);
    ZA3D_CloudShadowRecord r;
    // Keeps the vector at length 1 in both forms, (0.6, -0.8, 0) and (0.6, 0, 0.8).
    r.mySun = KC_Vector3f(0.6f, c.mySunY, c.mySunY == 0.0f ? 0.8f : 0.0f);
    r.myLightShaftCutoff = c.myCutoff;
    r.myExtraCloudsFlag = c.myExtra;
    r.myOnlyParticlesFlag = c.myOnlyParticles;
    const uint64_t locBefore = Draws();
    myManager->RenderShadowsAndLightShafts(r);
    EXPECT_EQ(locBefore + uint64_t(c.myDraws), Draws());
    // The shadow pass must leave the current view as it found it, or later draws would use the
    // wrong camera.
    EXPECT_EQ(myView, KR_View::ourCurrentView);
  }
}

TEST(CloudsManager, TheGatherStripCoversTheBandOfItsIteration)
{
  // Iteration 1 over 256 x 256: l = 0.25, m = 0.5, D = 0.25 / 0.5, E = 0.005 / 0.25.
  ZA3D_LightShaftVertex v[10];
  // Fills all ten vertices of the strip, which covers the band between a quarter and a half of the
  // target in an L shape.
  ZA3D_CloudsManager::BuildGatherStrip(1, 256, 256, v);
  struct Row
  {
    int myVertex;
    // Position in pixels, then the texture coordinates that differ between vertices. The second
    // set is the same for all, (0.25, 0.5), and is checked in the loop.
    float myX, myY, myT0x, myT0y, myT2x, myT2y, myT3;
  };
  // Positions are shifted by half a pixel: 0.5 * 256 - 0.5 = 127.5 and 0.25 * 256 - 0.5 = 63.5.
  // The third set is the first minus (0.25, 0.5), so vertex 9 has (0.25 - 0.25, 0 - 0.5) = (0,
  // -0.5). The last value is D = 0.5 or E = 0.02.
  const Row locRows[] = {
    {0, -0.5f, 127.5f, 0.0f, 0.5f, -0.25f, 0.0f, 0.5f},  {1, -0.5f, 63.5f, 0.0f, 0.25f, -0.25f, -0.25f, 0.02f},
    {4, 127.5f, 127.5f, 0.5f, 0.5f, 0.25f, 0.0f, 0.5f},  {6, 127.5f, 63.5f, 0.5f, 0.25f, 0.25f, -0.25f, 0.5f},
    {9, 63.5f, -0.5f, 0.25f, 0.0f, 0.0f, -0.5f, 0.02f},
  };
  for (const Row& r : locRows)
  {
    const ZA3D_LightShaftVertex& x = v[r.myVertex];
    EXPECT_FLOAT_EQ(r.myX, x.myX) << r.myVertex;
    EXPECT_FLOAT_EQ(r.myY, x.myY) << r.myVertex;
    EXPECT_FLOAT_EQ(r.myT0x, x.myT[0][0]) << r.myVertex;
    EXPECT_FLOAT_EQ(r.myT0y, x.myT[0][1]) << r.myVertex;
    EXPECT_FLOAT_EQ(0.25f, x.myT[1][0]) << r.myVertex;
    EXPECT_FLOAT_EQ(0.5f, x.myT[1][1]) << r.myVertex;
    EXPECT_FLOAT_EQ(r.myT2x, x.myT[2][0]) << r.myVertex;
    EXPECT_FLOAT_EQ(r.myT2y, x.myT[2][1]) << r.myVertex;
    EXPECT_FLOAT_EQ(r.myT3, x.myT[3][0]) << r.myVertex;
  }
  // The vertex at the corner is there twice. The triangles that contain both copies have no area,
  // which lets a single strip turn from one arm of the L into the other.
  EXPECT_EQ(0, std::memcmp(&v[5], &v[6], sizeof(v[5])));
}
