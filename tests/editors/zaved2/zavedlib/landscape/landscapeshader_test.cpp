#include "landscapeshader_fixture.h"

#include "kt_supervisor.h"
#include "zav_debugcapture.h"
#include "zav_silentprogress.h"

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <vector>

namespace
{
// Two planar faces meeting at column 16 of a 33 x 33 height map: rising along
// +x on the left, falling on the right, both rising slowly along +z.
const int locGrid = 33;
unsigned RoofHeight(int x, int z)
{
  return unsigned(8000 + (x <= 16 ? 411 * x : 411 * 16 - 700 * (x - 16)) + 100 * z);
}
const float locLeftSlope = 411.0f / 512.0f / 3.0f;
const float locRightSlope = -700.0f / 512.0f / 3.0f;
const float locDepthSlope = 100.0f / 512.0f / 3.0f;

int GroundByte(int x, int y, int c)
{
  return c == 0 ? (x * 4 + y) % 256 : (c == 1 ? (y * 3 + 7 * x) % 256 : 40 + (x * y) % 200);
}

std::string ShadeConfig(int aWidth, int aHeight, const std::string& someExtraLines)
{
  std::ostringstream locText;
  locText << "shadeMapWidth: " << aWidth << "\r\nshadeMapHeight: " << aHeight << "\r\n"
          << "selectedSplits: left(0), right(8), bottom(0), top(8)\r\n"
          << "softShadowMapWidth: 0\r\nlightVectorTerragen: (60,45)\r\n"
          << "ambienceRGB: (20,40,60)\r\nlightRGB: (255,200,150)\r\nshadeFunc: linear\r\n"
          << "groundTexture: ground.tga\r\noutputFilename: final.tga\r\n"
          << someExtraLines;
  return locText.str();
}
}

// The done-means fixture: no normal maps, the sun at 45 degrees over a slope;
// the final texture against the numpy cosine model, byte for byte within 1.
TEST_F(LandscapeShaderTest, FinalTextureOnTwoSlopesMatchesACosineModel)
{
  ASSERT_TRUE(SaveImage("ground.tga", 24, 64, 64, GroundByte));
  WriteText("shade.cfg", ShadeConfig(64, 64, ""));
  MeshPtr locMesh = MakeMesh(locGrid, locGrid, RoofHeight);
  LandscapeShader locShader;
  ASSERT_TRUE(locShader.LoadConfig("shade.cfg"));
  ASSERT_TRUE(locShader.Render(locMesh.get()));
  char locArguments[400];
  snprintf(locArguments, sizeof(locArguments), "final.tga ground.tga 8 8 60 45 255,200,150 20,40,60 %.9g %.9g %.9g %d 15 17",
           double(locLeftSlope), double(locRightSlope), double(locDepthSlope), locGrid);
  int locStatus = -1;
  const std::string locOutput = RunModel("landscapeshader_shade_model.py", locArguments, &locStatus);
  std::printf("cosine model: %s", locOutput.c_str());
  ASSERT_EQ(locStatus, 0) << locOutput;
  int locCompared = 0;
  int locWorst = 99;
  ASSERT_EQ(sscanf(locOutput.c_str(), "compared %d worst %d", &locCompared, &locWorst), 2) << locOutput;
  // Columns 30 to 33 sample quads that touch the crease and are left out.
  EXPECT_EQ(locCompared, 64 * 64 - 4 * 64);
  EXPECT_LE(locWorst, 1) << locOutput;
  // The run freed its images and file names; the shade map went to debug.tga.
  EXPECT_EQ(locShader.myShadeMap, nullptr);
  EXPECT_TRUE(locShader.myOutputFilename.IsEmpty());
  std::unique_ptr<KC_Image> locDebug(KC_Image::Load("debug.tga"));
  ASSERT_TRUE(locDebug);
  EXPECT_EQ(locDebug->GetBitDepth(), 8u);
}

// Bands of 128 rows on several workers give the same texture as one thread;
// normal maps that are flat or weigh nothing leave the shading as it was.
TEST_F(LandscapeShaderTest, WorkersAndNeutralNormalMapsChangeNothing)
{
  ASSERT_TRUE(SaveImage("ground.tga", 24, 64, 320, GroundByte));
  ASSERT_TRUE(SaveImage("flat.tga", 24, 32, 32, [](int, int, int c) { return c == 2 ? 255 : 128; }));
  ASSERT_TRUE(SaveImage("tilted.tga", 24, 32, 32, [](int, int, int c) { return c == 0 ? 255 : 128; }));
  ASSERT_TRUE(SaveImage("full.tga", 8, 16, 16, [](int, int, int) { return 255; }));
  ASSERT_TRUE(SaveImage("none.tga", 8, 16, 16, [](int, int, int) { return 0; }));
  MeshPtr locMesh = MakeMesh(locGrid, locGrid, RoofHeight);
  struct Case
  {
    const char* myName;
    std::string myLines;
    bool myWorkersFlag;
  } locCases[] = {
    {"plain", "", false},
    {"workers", "", true},
    // A later map of full weight hides the earlier one; the last weighs nothing.
    {"maps", "addNormalmap: tilted.tga full.tga 1.0 1.0 1 1 4294966297 0\r\n"
             "addNormalmap: flat.tga full.tga 1.0 1.0 1 1 4294966297 0\r\n"
             "addNormalmap: tilted.tga none.tga 1.0 1.0 1 1 4294966297 0\r\n",
     true},
  };
  KT_Supervisor locSupervisor("Shade test", 3);
  std::unique_ptr<KC_Image> locFirst;
  for (const Case& locCase : locCases)
  {
    WriteText("rows.cfg", ShadeConfig(64, 320, locCase.myLines));
    LandscapeShader locShader(locCase.myWorkersFlag ? &locSupervisor : nullptr);
    ASSERT_TRUE(locShader.LoadConfig("rows.cfg")) << locCase.myName;
    ASSERT_TRUE(locShader.Render(locMesh.get())) << locCase.myName;
    std::unique_ptr<KC_Image> locResult(KC_Image::Load("final.tga"));
    ASSERT_TRUE(locResult) << locCase.myName;
    if (!locFirst)
    {
      locFirst = std::move(locResult);
      continue;
    }
    ASSERT_EQ(locResult->GetDataSize(), locFirst->GetDataSize());
    int locWorst = 0;
    for (int i = 0; i < locFirst->GetDataSize(); ++i)
      locWorst = std::max(locWorst, std::abs(int(locFirst->GetData()[i]) - int(locResult->GetData()[i])));
    // The flat map's decoded normal is not exactly vertical: within 1.
    EXPECT_LE(locWorst, std::string(locCase.myName) == "maps" ? 1 : 0) << locCase.myName;
  }
}

// A wall across the map, the sun low in the west: where its shadow falls in
// "shadowsonly.tga" against a numpy ray model.
TEST_F(LandscapeShaderTest, WallShadowLiesWhereARayModelPutsIt)
{
  auto locWall = [](int x, int) { return x >= 10 && x <= 13 ? 12u * 512u : 0u; };
  MeshPtr locMesh = MakeMesh(locGrid, locGrid, locWall);
  WriteText("shadow.cfg", "shadowMapWidth: 128\r\nshadowMapHeight: 128\r\nlightVectorTerragen: (270,30)\r\n"
                          "shadowsMultiplyLightY: 1.0\r\npenumbraFactor: 0.1\r\noutputShadowMap: true\r\n");
  LandscapeShader locShader;
  ASSERT_TRUE(locShader.LoadConfig("shadow.cfg"));
  ASSERT_TRUE(locShader.Render(locMesh.get()));
  {
    std::unique_ptr<KC_Image> locHeights(KC_Image::CreateImage(16, locGrid, locGrid));
    for (int z = 0; z < locGrid; ++z)
      for (int x = 0; x < locGrid; ++x)
      {
        locHeights->GetData()[2 * (x + z * locGrid)] = (unsigned char)(locWall(x, z) & 0xFF);
        locHeights->GetData()[2 * (x + z * locGrid) + 1] = (unsigned char)(locWall(x, z) >> 8);
      }
    std::FILE* locFile = std::fopen("heights.raw", "wb");
    ASSERT_TRUE(locFile);
    std::fwrite(locHeights->GetData(), 1, size_t(locHeights->GetDataSize()), locFile);
    std::fclose(locFile);
  }
  int locStatus = -1;
  const std::string locOutput =
    RunModel("landscapeshader_shadow_model.py", "shadowsonly.tga heights.raw 33 3 270 30 27 42", &locStatus);
  std::printf("ray model: %s", locOutput.c_str());
  ASSERT_EQ(locStatus, 0) << locOutput;
  int locShadowed = 0;
  int locLit = 0;
  int locWrong = -1;
  ASSERT_EQ(sscanf(locOutput.c_str(), "shadowed %d lit %d wrong %d", &locShadowed, &locLit, &locWrong), 3)
    << locOutput;
  EXPECT_GT(locShadowed, 128 * 15) << locOutput;
  EXPECT_GT(locLit, 128 * 60) << locOutput;
  EXPECT_EQ(locWrong, 0) << locOutput;
}

TEST_F(LandscapeShaderTest, SunOverheadCastsNothingAndFailuresAreReported)
{
  MeshPtr locMesh = MakeMesh(9, 9, [](int x, int) { return x == 4 ? 20000u : 0u; });
  WriteText("overhead.cfg", "shadowMapWidth: 16\r\nshadowMapHeight: 16\r\nlightVector: (0,-1,0)\r\n"
                            "outputShadowMap: true\r\noutputShadowMapFile: overhead.tga\r\n");
  LandscapeShader locShader;
  ASSERT_TRUE(locShader.LoadConfig("overhead.cfg"));
  ASSERT_TRUE(locShader.Render(locMesh.get()));
  std::unique_ptr<KC_Image> locShadow(KC_Image::Load("overhead.tga"));
  ASSERT_TRUE(locShadow);
  for (int i = 0; i < locShadow->GetDataSize(); ++i)
    ASSERT_EQ(locShadow->GetData()[i], 255) << i;
  // An output that cannot be written is a failure with its message.
  WriteText("blocker", "a file where a folder would have to be");
  WriteText("unwritable.cfg", "shadowMapWidth: 16\r\nshadowMapHeight: 16\r\noutputShadowMap: true\r\n"
                              "outputShadowMapFile: blocker/x.tga\r\n");
  ZavDebugCapture locCapture;
  ASSERT_TRUE(locShader.LoadConfig("unwritable.cfg"));
  EXPECT_FALSE(locShader.Render(locMesh.get()));
  EXPECT_EQ(locCapture.CountErrors("Failed to save shadow map"), 1);
  // A ground texture that cannot be read writes no final texture and says so;
  // the shadow mode of the file before stays unless a file turns it off.
  WriteText("noground.cfg", "outputShadowMap: false\r\nshadeMapWidth: 16\r\nshadeMapHeight: 16\r\n"
                            "softShadowMapWidth: 0\r\n"
                            "groundTexture: missing.tga\r\noutputFilename: out.tga\r\n");
  ASSERT_TRUE(locShader.LoadConfig("noground.cfg"));
  EXPECT_FALSE(locShader.Render(locMesh.get()));
  EXPECT_EQ(locCapture.CountErrors("missing.tga"), 1);
  EXPECT_FALSE(std::filesystem::exists("out.tga"));
}

namespace
{
// Asks for a cancel once the shadow rows have begun.
struct CancellingProgress : ZavSilentProgress
{
  void StepSubTask() override { myCancelFlag = ++mySteps >= 2; }
  int mySteps = 0;
};

std::vector<std::string> FolderNames()
{
  std::vector<std::string> locNames;
  for (const auto& e : std::filesystem::directory_iterator("."))
    locNames.push_back(e.path().filename().string());
  std::sort(locNames.begin(), locNames.end());
  return locNames;
}
}

// The shadow map goes to the file name the configuration gives, letter case
// and all; a cancelled run answers false, writes nothing and leaves an older
// file of that name as it was.
TEST_F(LandscapeShaderTest, ShadowMapKeepsItsNameAndACancelWritesNothing)
{
  MeshPtr locMesh = MakeMesh(9, 9, [](int x, int) { return x == 4 ? 20000u : 0u; });
  std::filesystem::create_directory("Temp");
  WriteText("shadow.cfg", "shadowMapWidth: 16\r\nshadowMapHeight: 16\r\nlightVectorTerragen: (270,30)\r\n"
                          "shadowsMultiplyLightY: 1.0\r\noutputShadowMap: true\r\n"
                          "outputShadowMapFile: Temp/ShadowMap.tga\r\n");
  LandscapeShader locShader;
  ASSERT_TRUE(locShader.LoadConfig("shadow.cfg"));
  EXPECT_STREQ(locShader.myOutputShadowMapFilename.c_str(), "Temp/ShadowMap.tga");
  ASSERT_TRUE(locShader.Render(locMesh.get()));
  std::vector<std::string> locNames;
  for (const auto& e : std::filesystem::directory_iterator("Temp"))
    locNames.push_back(e.path().filename().string());
  EXPECT_EQ(locNames, std::vector<std::string>{"ShadowMap.tga"});

  WriteText("Temp/ShadowMap.tga", "the map of an earlier run");
  const std::vector<std::string> locBefore = FolderNames();
  CancellingProgress locProgress;
  locShader.SetProgress(&locProgress);
  ASSERT_TRUE(locShader.LoadConfig("shadow.cfg"));
  EXPECT_FALSE(locShader.Render(locMesh.get()));
  locShader.SetProgress(nullptr);
  EXPECT_GE(locProgress.mySteps, 2);
  EXPECT_LT(locProgress.mySteps, 16);
  EXPECT_EQ(ZavReadFile("Temp/ShadowMap.tga"), "the map of an earlier run");
  EXPECT_EQ(FolderNames(), locBefore);
}

namespace
{
// Asks for a cancel as the step named aText begins.
struct CancelAtStep : ZavSilentProgress
{
  explicit CancelAtStep(const char* aText) : myText(aText) {}
  void SetSubTaskText(const char* aText) override
  {
    if (aText && myText == aText)
      myCancelFlag = true;
  }
  std::string myText;
};
}

// A shading run cancelled while it shades, or while it lays the shadows
// over the shading, answers false and writes no final texture.
TEST_F(LandscapeShaderTest, ACancelledShadingAnswersFalseAndWritesNoFinalTexture)
{
  ASSERT_TRUE(SaveImage("ground.tga", 24, 32, 32, GroundByte));
  ASSERT_TRUE(SaveImage("shadow.tga", 8, 16, 16, [](int x, int, int) { return x < 8 ? 0 : 255; }));
  MeshPtr locMesh = MakeMesh(9, 9, [](int x, int) { return x == 4 ? 20000u : 0u; });
  const struct
  {
    const char* myStep;
    const char* myExtraLines;
  } locCases[] = {
    {"Shading textures", ""},
    {"Combining shading and shadows", "inputShadowMapFile: shadow.tga\r\n"},
  };
  for (const auto& c : locCases)
  {
    std::filesystem::remove("final.tga");
    WriteText("cancel.cfg", ShadeConfig(32, 32, c.myExtraLines));
    LandscapeShader locShader;
    CancelAtStep locProgress(c.myStep);
    locShader.SetProgress(&locProgress);
    ASSERT_TRUE(locShader.LoadConfig("cancel.cfg")) << c.myStep;
    EXPECT_FALSE(locShader.Render(locMesh.get())) << c.myStep;
    EXPECT_TRUE(locProgress.myCancelFlag) << c.myStep;
    EXPECT_FALSE(std::filesystem::exists("final.tga")) << c.myStep;
    // The same run left alone finishes.
    locShader.SetProgress(nullptr);
    ASSERT_TRUE(locShader.LoadConfig("cancel.cfg")) << c.myStep;
    EXPECT_TRUE(locShader.Render(locMesh.get())) << c.myStep;
    EXPECT_TRUE(std::filesystem::exists("final.tga")) << c.myStep;
  }
}

namespace
{
unsigned long long FileHash(const char* aName)
{
  std::FILE* locFile = std::fopen(aName, "rb");
  if (!locFile)
    return 0;
  unsigned long long locValue = 1469598103934665603ULL;
  for (int c = std::fgetc(locFile); c != EOF; c = std::fgetc(locFile))
    locValue = (locValue ^ unsigned(c)) * 1099511628211ULL;
  std::fclose(locFile);
  return locValue;
}
}

// A rough map with a side direction, a tilted normal map on it, soft and cast
// shadows: the files written keep every byte.
TEST_F(LandscapeShaderTest, RoughMapWithSideSplattingKeepsItsBytes)
{
  ASSERT_TRUE(SaveImage("ground.tga", 24, 96, 96, GroundByte));
  ASSERT_TRUE(SaveImage("tilted.tga", 24, 32, 32, [](int x, int y, int c) { return c == 0 ? 200 : (c == 1 ? 90 + (x * y) % 40 : 220); }));
  ASSERT_TRUE(SaveImage("half.tga", 8, 16, 16, [](int x, int, int) { return 16 * x; }));
  auto locRough = [](int x, int z) {
    return unsigned(20000.0 + 7000.0 * std::sin(x * 0.41) * std::cos(z * 0.33) + 2500.0 * std::sin((x + 2 * z) * 0.7));
  };
  MeshPtr locMesh = MakeMesh(locGrid, locGrid, locRough, {{90, 0}});
  WriteText("rough.cfg", "shadeMapWidth: 96\r\nshadeMapHeight: 96\r\n"
                         "selectedSplits: left(0), right(8), bottom(0), top(8)\r\n"
                         "softShadowMapWidth: 32\r\nsoftShadowMapHeight: 32\r\n"
                         "lightVectorTerragen: (250,25)\r\nambienceRGB: (30,30,50)\r\nlightRGB: (250,230,200)\r\n"
                         "shadeFunc: linear\r\naddSplattingDirection: 90\r\n"
                         "addNormalmap: tilted.tga half.tga 1.0 1.0 1 1 90 0\r\n"
                         "groundTexture: ground.tga\r\noutputFilename: final.tga\r\n");
  LandscapeShader locShader;
  ASSERT_TRUE(locShader.LoadConfig("rough.cfg"));
  ASSERT_TRUE(locShader.Render(locMesh.get()));
  WriteText("shadows.cfg", "shadowMapWidth: 64\r\nshadowMapHeight: 64\r\noutputShadowMap: true\r\n");
  ASSERT_TRUE(locShader.LoadConfig("shadows.cfg"));
  ASSERT_TRUE(locShader.Render(locMesh.get()));
  const unsigned long long locFinal = FileHash("final.tga");
  const unsigned long long locShadows = FileHash("shadowsonly.tga");
  EXPECT_EQ(locFinal, 0x127193a6e4a3ab2fULL);
  EXPECT_EQ(locShadows, 0xc02f2231bd8ffa42ULL);
}
