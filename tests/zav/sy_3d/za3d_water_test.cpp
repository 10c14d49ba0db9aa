// The water: its mesh file's number form and layout (read by an independent
// Python reader and xmllint), the rebuild over a bowl and a dry map, damaged
// mesh files refused with the meshes left empty, the grid's ring moves, the
// camera grid, the depth texture and the normal-and-height swizzle against
// numpy models, and the tweak dump read back against the built-in values.
#include "za3d_water.h"

#include "gpu_device.h"
#include "kc_image.h"
#include "kc_imagefactory.h"
#include "kr_error.h"
#include "kr_expvariabletable.h"
#include "kr_renderd3d10.h"
#include "kr_surface.h"
#include "kr_surfaceinstance.h"
#include "kr_surfacepass.h"
#include "kr_testrender.h"
#include "kr_view.h"
#include "sy3d_console.h"
#include "sy3d_mapfixture.h"
#include "sy3d_render.h"
#include "sy3d_renderstats.h"
#include "za3d_watermeshbuilder.h"
#include "za3d_watertrail.h"
#include "zav_damagedinput.h"
#include "zav_debugcapture.h"
#include "zav_testutil.h"
#include "zek.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <memory>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace
{
  // The same level is written out as a literal 10 in the arguments of the depth model's Python
  // call, so changing this constant means changing that call too. Over the bowl it gives a
  // greatest depth of 10 - 4 = 6.
  const float LEVEL = 10.0f;

  // Binary mode keeps the \r\n line ends as the strings hold them, and truncation lets a loop
  // write one path again and again without leftovers of a longer text. The stream closes on
  // return, so a loader that opens the path next reads the whole text.
  void locWriteText(const std::string& aPath, const std::string& aText)
  {
    std::ofstream locOut(aPath, std::ios::binary | std::ios::trunc);
    locOut << aText;
  }

  // The game map of a Python height map, with the water at LEVEL and the
  // water singleton made over it (no renderer: textures and buffers stay out).
  class WaterTest : public ::testing::Test
  {
  protected:
    // The working directory moves into the temporary folder, so relative names such as "files.zek"
    // or "foam_mesh.txt", and the file that "Water.Save" writes, land there. The old folder has to
    // be read before the move. The map and the image factory come before any water, which the
    // tests make for themselves.
    void SetUp() override
    {
      myOldFolder = std::filesystem::current_path();
      std::filesystem::current_path(myDir.Path());
      myMap = new Sy3dTestGameMap();
      myMap->SetWaterLevel(LEVEL);
      ASSERT_TRUE(KC_ImageFactory::Create());
    }
    // The water goes first, while the map and the image factory it was made over still exist. The
    // check is there for tests that have destroyed it already. The working directory is put back
    // before myDir is destroyed along with the fixture.
    void TearDown() override
    {
      if (ZA3D_Water::GetInstance())
        ZA3D_Water::Destroy();
      KC_ImageFactory::Destroy();
      delete myMap;
      std::filesystem::current_path(myOldFolder);
    }
    // Python writes the named shape as a raw file of 513 x 513 16-bit samples, which are read
    // straight over the map's own heights (526338 bytes). Call it before the step that reads the
    // ground, such as a rebuild. A failed ASSERT here leaves this helper and not the test that
    // called it.
    void LoadHeights(const char* aShape)
    {
      const std::string locPath = myDir.File(std::string(aShape) + ".raw");
      std::string locOut;
      ASSERT_TRUE(Sy3dRunPython("water_check.py", std::string(aShape) + " '" + locPath + "'", &locOut)) << locOut;
      std::ifstream locIn(locPath, std::ios::binary);
      locIn.read(reinterpret_cast<char*>(myMap->Heights()), 513 * 513 * 2);
      // A read that gets fewer bytes than asked sets the end and fail bits, so this also catches a
      // raw file that is too short.
      ASSERT_TRUE(locIn.good());
    }
    // Uses EXPECT because an ASSERT cannot return from a function that gives back a pointer;
    // callers that use the pointer therefore assert on it themselves. The second argument is the
    // very-low-quality flag, off here. The singleton keeps the ownership and TearDown ends it.
    ZA3D_Water* MakeWater()
    {
      EXPECT_TRUE(ZA3D_Water::Create(KC_Bag(), false));
      return ZA3D_Water::GetInstance();
    }

    ZavTempDir myDir;
    std::filesystem::path myOldFolder;
    // Owned by the fixture: made in SetUp and deleted in TearDown, after the water.
    Sy3dTestGameMap* myMap = nullptr;
  };

  // A small good mesh file: two vertices more than the triangles use.
  std::string locGoodFile(const std::string& aVersion = "1", const std::string& aColors = "\t\t1 2 3 4\r\n\t\t5 6 7 8\r\n\t\t9 10 11 12\r\n",
                          const std::string& aTris = "\t<tris count=\"1\">\r\n\t\t0 1 2\r\n\t</tris>\r\n",
                          const std::string& aLow = "\t<lowverts count=\"3\">\r\n\t\t0 0 0\r\n\t\t1 0 0\r\n\t\t0 0 1\r\n"
                                                    "\t</lowverts>\r\n\t<lowtris count=\"1\">\r\n\t\t2 1 0\r\n\t</lowtris>\r\n")
  {
    // Each argument replaces one section, so a case can spoil that section while the others stay
    // good. Vertex rows are x y z and there is one colour row per vertex, three of each. The low
    // triangle runs 2 1 0 where the main one runs 0 1 2, which lets a test tell the two index
    // lists apart.
    return "<watermesh\r\n\tversion=\"" + aVersion + "\"\r\n>\r\n\t<verts count=\"3\">\r\n\t\t0 10 0\r\n\t\t3 10 0\r\n"
           "\t\t0 10 3.5\r\n\t</verts>\r\n\t<colors>\r\n" + aColors + "\t</colors>\r\n" + aTris + aLow + "</watermesh>\r\n";
  }
}

TEST(WaterMeshFloat, TheNumberFormDropsZerosDownToTwoDecimalsAndABareDotZero)
{
  struct Case
  {
    float myValue;
    const char* myText;
  };
  // Whole values carry no point at all, and a tiny negative value comes out as "0" with no minus
  // sign. The zeros at the end are part of the form: 1.5 gives "1.50" and 1.23 gives "1.230", so
  // the shortest text of a number is not what is expected here.
  const Case locCases[] = {{2.0f, "2"}, {1.5f, "1.50"}, {1.23f, "1.230"}, {-0.00004f, "0"}, {12.0f, "12"},
                           {100.0f, "100"}, {0.1f, "0.10"}, {-1.5f, "-1.50"}, {1536.125f, "1536.125"}};
  for (const Case& c : locCases)
    EXPECT_STREQ(c.myText, FormatWaterMeshFloat(c.myValue).GetString()) << c.myValue;
}

// The rebuild lights its vertices on several workers: every colour word is
// still the one the vertex gets when lit alone, in order, on one thread.
TEST_F(WaterTest, TheWorkersLightEveryVertexAsOneThreadDoes)
{
  LoadHeights("bowl");
  ZA3D_Water* locWater = MakeWater();
  ASSERT_TRUE(locWater);
  ASSERT_TRUE(locWater->ReCreateWaterMesh());
  const KC_GrowingArray<ZA3D_WaterVertex>& locVerts = locWater->GetMeshVertices();
  ASSERT_GT(locVerts.Count(), 4096);  // more than one block of the rebuild
  // The rebuild's own colours are compared with LightVertex calls made here, so this has to be the
  // direction the rebuild used: the map's first light, or straight down when the map has no light.
  const SYCO_Map::Light* locLight = SYCO_Map::GetInstance()->GetNumLights() > 0 ? SYCO_Map::GetInstance()->GetLight(0)
                                                                                  : nullptr;
  const KC_Vector3f locDirection = locLight ? locLight->myDirection : KC_Vector3f(0.0f, -1.0f, 0.0f);
  ZA3D_WaterGetGroundYObject locGround;
  // The rebuild ran in this thread's rounding; the workers must round as
  // their caller does, to nearest or truncating (as after the renderer's start).
  const int locRounding = fegetround();
  for (const int locMode : {FE_TONEAREST, FE_TOWARDZERO})
  {
    // One copy for each worker count. The copies keep the positions of the rebuilt mesh but start
    // with colour 0, so a vertex that no worker reached shows up as a difference unless its right
    // colour is 0 as well.
    std::vector<ZA3D_WaterVertex> locCopies[3];
    for (std::vector<ZA3D_WaterVertex>& locCopy : locCopies)
      for (int i = 0; i < locVerts.Count(); ++i)
        locCopy.push_back(ZA3D_WaterVertex{locVerts[i].myX, LEVEL, locVerts[i].myZ, 0u});
    const int locWorkers[3] = {1, 3, 8};
    // Differences are counted and checked once after the loop, so a fault gives one message with a
    // number instead of thousands of them.
    int locDifferent = 0, locRebuildDifferent = 0;
    // The mode covers both the worker runs and the one-by-one reference below, since the two can
    // agree bit for bit only when they round alike. It is put back before the checks, so that
    // nothing after them runs truncating.
    fesetround(locMode);
    for (int k = 0; k < 3; ++k)
      ZA3D_Water::LightVertices(locGround, locCopies[k].data(), int(locCopies[k].size()), LEVEL, locDirection,
                                locWorkers[k]);
    for (int i = 0; i < locVerts.Count(); ++i)
    {
      const uint32_t locAlone =
        ZA3D_Water::LightVertex(locGround, locVerts[i].myX, locVerts[i].myZ, LEVEL, locDirection);
      locRebuildDifferent += locVerts[i].myColor != locAlone ? 1 : 0;
      for (int k = 0; k < 3; ++k)
        locDifferent += locCopies[k][size_t(i)].myColor != locAlone ? 1 : 0;
    }
    fesetround(locRounding);
    EXPECT_EQ(0, locDifferent) << (locMode == FE_TONEAREST ? "to nearest" : "truncating");
    // The rebuilt mesh was lit in the thread's starting mode. Under the other mode a colour byte
    // may rightly differ, so that pass leaves this count unchecked.
    if (locMode == locRounding)
    {
      EXPECT_EQ(0, locRebuildDifferent);
    }
  }
}

TEST_F(WaterTest, ABowlRebuildsIntoAFileThatTheOutsideReadersAcceptAndThatLoadsBackTheSameArrays)
{
  LoadHeights("bowl");
  ZA3D_Water* locWater = MakeWater();
  ASSERT_TRUE(locWater);
  ZavDebugCapture locCapture;
  ASSERT_TRUE(locWater->ReCreateWaterMesh());
  EXPECT_EQ(1, locCapture.CountDebug("Entire water mesh built."));
  const KC_GrowingArray<ZA3D_WaterVertex>& locVerts = locWater->GetMeshVertices();
  const KC_GrowingArray<uint16_t>& locIndices = locWater->GetMeshIndices();
  ASSERT_GT(locVerts.Count(), 100);
  ASSERT_GT(locWater->GetLowMeshVertices().Count(), 3);
  // Indices are 16 bits wide, so the vertex count has to stay under 65536; the rebuild keeps to
  // this lower limit.
  EXPECT_LE(locVerts.Count(), 60003);
  EXPECT_EQ(0, locIndices.Count() % 3);

  // Depth in the alpha byte: (level - ground) * 0.1 + 0.5, as a byte; the
  // bowl's centre lies 6 under the water, the shore at the level.
  int locDeep = 0, locShore = 0;
  for (int i = 0; i < locVerts.Count(); ++i)
  {
    const ZA3D_WaterVertex& v = locVerts[i];
    EXPECT_EQ(LEVEL, v.myY);
    // The bowl's height in closed form, with r the distance from the map's middle: 4 + 14 * (r /
    // 500)^2. It meets the level of 10 at r = 500 * sqrt(6 / 14), about 327.
    const float locGround = 4.0f + 14.0f * std::pow(std::hypot(v.myX - 768.0f, v.myZ - 768.0f) / 500.0f, 2.0f);
    const int locAlpha = int(v.myColor >> 24);
    // In the middle 6 * 0.1 + 0.5 = 1.1, which is past 255 and is clamped. At r = 250 the ground
    // is 7.5, giving 0.75 * 255 = 191. At the shoreline 0.5 * 255 = 127, and from 5 above the
    // water on the byte is 0.
    const int locWant = std::clamp(int(((LEVEL - locGround) * 0.1f + 0.5f) * 255.0f), 0, 255);
    // The closed form holds over the map alone; vertices of the outer rings lie outside it. The
    // tolerance of 3 is needed because the water reads its ground from samples 3 units apart (1536
    // / 512), not from the formula.
    if (v.myX >= 0 && v.myX <= 1536 && v.myZ >= 0 && v.myZ <= 1536)
    {
      EXPECT_NEAR(locWant, locAlpha, 3) << v.myX << ", " << v.myZ;
    }
    // More than 250 means a depth of about 4.8 or more. The next count takes bytes from 1 to 127,
    // which are vertices whose ground is at or above the level. Both kinds have to occur for the
    // alpha check above to say something about the whole range.
    locDeep += locAlpha > 250 ? 1 : 0;
    locShore += locAlpha > 0 && locAlpha < 128 ? 1 : 0;
    // The sun and sky visibility lands in red and green alike.
    EXPECT_EQ((v.myColor >> 16) & 0xFF, (v.myColor >> 8) & 0xFF);
  }
  EXPECT_GT(locDeep, 0);
  EXPECT_GT(locShore, 0);

  const std::string locFile = myDir.File("WaterMesh.txt");
  ASSERT_TRUE(locWater->SaveWaterMesh(locFile.c_str()));
  // Starting at -1 keeps a command that did not run from passing as a success. The 2>&1 brings
  // xmllint's messages into the text that a failure prints.
  int locStatus = -1;
  const std::string locLint = ZavRunCommand("xmllint --noout '" + locFile + "' 2>&1", &locStatus);
  EXPECT_EQ(0, locStatus) << locLint;
  std::string locOut;
  ASSERT_TRUE(Sy3dRunPython("water_check.py", "mesh '" + locFile + "'", &locOut)) << locOut;
  // The reader prints its own counts in this order: vertices, triangles, low vertices, low
  // triangles. The index counts are divided by 3 because the file counts triangles.
  const std::string locCounts = std::to_string(locVerts.Count()) + " " + std::to_string(locIndices.Count() / 3) + " " +
                                std::to_string(locWater->GetLowMeshVertices().Count()) + " " +
                                std::to_string(locWater->GetLowMeshIndices().Count() / 3);
  EXPECT_EQ(locCounts + "\n", locOut);

  // locVerts and locIndices refer to the water's own arrays, which LoadWaterMesh refills. Copies
  // have to be taken first, or the comparison below would hold the loaded mesh against itself.
  const std::vector<ZA3D_WaterVertex> locBefore(&locVerts[0], &locVerts[0] + locVerts.Count());
  const std::vector<uint16_t> locBeforeIndices(&locIndices[0], &locIndices[0] + locIndices.Count());
  const int locLowBefore = locWater->GetLowMeshIndices().Count();
  ASSERT_TRUE(locWater->LoadWaterMesh(locFile.c_str()));
  ASSERT_EQ(int(locBefore.size()), locVerts.Count());
  ASSERT_EQ(int(locBeforeIndices.size()), locIndices.Count());
  EXPECT_EQ(locLowBefore, locWater->GetLowMeshIndices().Count());
  // Positions lose digits in the file's number form, hence the small tolerance. Colours are
  // written as whole bytes and must come back exactly.
  for (int i = 0; i < locVerts.Count(); ++i)
  {
    EXPECT_NEAR(locBefore[size_t(i)].myX, locVerts[i].myX, 0.0011f);
    EXPECT_NEAR(locBefore[size_t(i)].myZ, locVerts[i].myZ, 0.0011f);
    EXPECT_EQ(locBefore[size_t(i)].myColor, locVerts[i].myColor);
  }
  EXPECT_TRUE(std::equal(locBeforeIndices.begin(), locBeforeIndices.end(), &locIndices[0]));
  // The file has colour rows for the main mesh alone, so loaded low vertices get opaque white.
  for (int i = 0; i < locWater->GetLowMeshVertices().Count(); ++i)
    EXPECT_EQ(0xFFFFFFFFu, locWater->GetLowMeshVertices()[i].myColor);
}

TEST_F(WaterTest, ADryMapLeavesNoWaterOnTheMapAndStillSucceeds)
{
  LoadHeights("dry");
  ZA3D_Water* locWater = MakeWater();
  ASSERT_TRUE(locWater);
  ASSERT_TRUE(locWater->ReCreateWaterMesh());
  // Far out, past -1536 or 4608, the builder takes the ground as 50 under
  // the water, so only a far ring stays; nothing lies over the map or its
  // surroundings.
  const KC_GrowingArray<ZA3D_WaterVertex>& locVerts = locWater->GetMeshVertices();
  const KC_GrowingArray<uint16_t>& locIndices = locWater->GetMeshIndices();
  // An empty mesh passes as well, since the loop then has nothing to look at. The larger of the x
  // and z distances is used because the map and its surroundings are squares.
  for (int t = 0; t + 2 < locIndices.Count(); t += 3)
  {
    float locFar = 0.0f;
    for (int k = 0; k < 3; ++k)
    {
      const ZA3D_WaterVertex& v = locVerts[locIndices[t + k]];
      locFar = std::max(locFar, std::max(std::fabs(v.myX - 768.0f), std::fabs(v.myZ - 768.0f)));
    }
    // 2304 = 768 + 1536, so a triangle must have a corner beyond -1536 or 3072 on one axis, which
    // is a full map width outside the map.
    EXPECT_GT(locFar, 2304.0f) << "triangle " << t / 3;
  }
  // The low mesh is held to a looser rule: the first corner of each triangle is tested, and it has
  // to lie more than 1500 from the middle.
  for (int i = 0; i < locWater->GetLowMeshIndices().Count(); i += 3)
  {
    const ZA3D_WaterVertex& v = locWater->GetLowMeshVertices()[locWater->GetLowMeshIndices()[i]];
    EXPECT_GT(std::max(std::fabs(v.myX - 768.0f), std::fabs(v.myZ - 768.0f)), 1500.0f);
  }
}

TEST_F(WaterTest, ACancelledRebuildFailsAndLeavesTheDetailedMeshEmpty)
{
  LoadHeights("bowl");
  ZA3D_Water* locWater = MakeWater();
  ASSERT_TRUE(locWater);
  // Cancels once the lighting step has begun (past the builder's half).
  class Cancel : public ZA3D_ProgressObject
  {
  public:
    // Setting the flag from inside the callback is how a rebuild is cancelled. myProgress holds
    // the fraction done when the call comes, so 0.55 lands just past the half that the builder
    // takes.
    void WaterProgressCallback() override
    {
      ++myCalls;
      if (myProgress > 0.55f)
        myCancelFlag = true;
    }
    int myCalls = 0;
  } locCancel;
  // The water keeps a pointer to this local object and outlives it, because TearDown destroys the
  // water after the test body has ended. That is why the pointer is set back to null at the end.
  locWater->SetProgressObject(&locCancel);
  EXPECT_FALSE(locWater->ReCreateWaterMesh());
  // More than 50 calls before the cancel show that progress is reported throughout the build and
  // not just between its large steps.
  EXPECT_GT(locCancel.myCalls, 50);
  EXPECT_EQ(0, locWater->GetMeshVertices().Count());
  EXPECT_EQ(0, locWater->GetMeshIndices().Count());
  locWater->SetProgressObject(nullptr);
}

TEST_F(WaterTest, DamagedMeshFilesAreRefusedWithAnErrorAndLeaveNoMesh)
{
  ZA3D_Water* locWater = MakeWater();
  ASSERT_TRUE(locWater);
  // Promises 70000 vertices, more than a 16-bit index can address, and holds a single row. The
  // count alone has to be enough for a refusal.
  const std::string locRows70000 = "\t<verts count=\"70000\">\r\n\t\t0 0 0\r\n\t</verts>\r\n";
  struct Case
  {
    const char* myWhat;
    std::string myText;
  };
  // The version is matched as text, so "01" and "1.0" are refused although both equal 1 as
  // numbers. The short colours have 11 values where three vertices need 12. Index 3 is the first
  // one that three vertices do not hold. Cutting at 90 characters ends the text right after the
  // closing verts tag, so neither colours nor triangles follow.
  const Case locCases[] = {
    {"version 01", locGoodFile("01")},
    {"version 1.0", locGoodFile("1.0")},
    {"short colours", locGoodFile("1", "\t\t1 2 3 4\r\n\t\t5 6 7 8\r\n\t\t9 10 11\r\n")},
    {"no colours", "<watermesh version=\"1\"><verts count=\"3\">0 0 0 1 0 0 0 0 1</verts><tris count=\"1\">0 1 2</tris>"
                   "</watermesh>"},
    {"index past the vertices", locGoodFile("1", "\t\t1 2 3 4\r\n\t\t5 6 7 8\r\n\t\t9 10 11 12\r\n",
                                            "\t<tris count=\"1\">\r\n\t\t0 1 3\r\n\t</tris>\r\n")},
    {"negative index", locGoodFile("1", "\t\t1 2 3 4\r\n\t\t5 6 7 8\r\n\t\t9 10 11 12\r\n",
                                   "\t<tris count=\"1\">\r\n\t\t0 -1 2\r\n\t</tris>\r\n")},
    {"no triangles", locGoodFile("1", "\t\t1 2 3 4\r\n\t\t5 6 7 8\r\n\t\t9 10 11 12\r\n",
                                 "\t<tris count=\"0\">\r\n\t</tris>\r\n")},
    {"a count the text cannot hold",
     locGoodFile("1", "\t\t1 2 3 4\r\n\t\t5 6 7 8\r\n\t\t9 10 11 12\r\n",
                 "\t<tris count=\"2000000000\">\r\n\t\t0 1 2\r\n\t</tris>\r\n")},
    {"more vertices than 16 bits reach",
     "<watermesh version=\"1\">" + locRows70000 + "<colors></colors><tris count=\"1\">0 1 2</tris></watermesh>"},
    {"cut short", locGoodFile().substr(0, 90)},
    {"another root", "<waterplane version=\"1\"></waterplane>"},
    {"empty", ""},
  };
  // A good file first, so that each refusal is seen to empty what was there.
  const std::string locPath = myDir.File("mesh.txt");
  for (const Case& c : locCases)
  {
    locWriteText(locPath, locGoodFile());
    ASSERT_TRUE(locWater->LoadWaterMesh(locPath.c_str()));
    ASSERT_EQ(3, locWater->GetMeshVertices().Count());
    locWriteText(locPath, c.myText);
    ZavDebugCapture locCapture;
    // A refusal has to do three things: return false, report at least one error, and leave the
    // main mesh and the low vertices empty, including what the good file had put there just
    // before.
    EXPECT_FALSE(locWater->LoadWaterMesh(locPath.c_str())) << c.myWhat;
    EXPECT_FALSE(locCapture.Errors().empty()) << c.myWhat;
    EXPECT_EQ(0, locWater->GetMeshVertices().Count()) << c.myWhat;
    EXPECT_EQ(0, locWater->GetMeshIndices().Count()) << c.myWhat;
    EXPECT_EQ(0, locWater->GetLowMeshVertices().Count()) << c.myWhat;
  }
  EXPECT_FALSE(locWater->LoadWaterMesh(myDir.File("missing.txt").c_str()));
}

TEST_F(WaterTest, EveryDamagedCopyOfAGoodFileIsRefusedOrLoadsOnlyIndicesItsVerticesHold)
{
  ZA3D_Water* locWater = MakeWater();
  ASSERT_TRUE(locWater);
  ZavScratchFolder locScratch;
  // Thousands of copies are written over this one path, so the scratch folder is used where there
  // is one, with the test's own folder as the fallback.
  const std::string locPath = locScratch.Path().empty() ? myDir.File("damaged.txt") : locScratch.File("damaged.txt");
  ZavDamageTally locTally;
  // An ASSERT inside the lambda returns from the lambda alone: it ends the check of that copy, and
  // the remaining copies are still tried. aWhat names the damage in the message.
  ZavForEachDamagedCopy(locGoodFile(), 64, 2000, [&](const std::string& aBad, const std::string& aWhat) {
    locWriteText(locPath, aBad);
    ZavDebugCapture locCapture;
    const bool locLoaded = locWater->LoadWaterMesh(locPath.c_str());
    ++locTally.myTried;
    const KC_GrowingArray<ZA3D_WaterVertex>& v = locWater->GetMeshVertices();
    const KC_GrowingArray<uint16_t>& i = locWater->GetMeshIndices();
    // Counts cannot be negative, so a sum of 0 shows that the vertices, the indices and the low
    // vertices are each empty.
    if (!locLoaded)
    {
      ++locTally.myRefused;
      EXPECT_FALSE(locCapture.Errors().empty()) << aWhat;
      EXPECT_EQ(0, v.Count() + i.Count() + locWater->GetLowMeshVertices().Count()) << aWhat;
      return;
    }
    // Damage can fall on a digit or a space and leave a file that is still valid, so acceptance is
    // no failure. The rule then is that no index points past its own vertex array, since drawing
    // would read beyond the buffer. The low mesh may be empty here even though the main mesh
    // loaded.
    ++locTally.myAccepted;
    ASSERT_GT(v.Count(), 0) << aWhat;
    ASSERT_LE(v.Count(), int(ZA3D_Water::MAX_MESH_VERTICES)) << aWhat;
    for (int k = 0; k < i.Count(); ++k)
      ASSERT_LT(int(i[k]), v.Count()) << aWhat;
    for (int k = 0; k < locWater->GetLowMeshIndices().Count(); ++k)
      ASSERT_LT(int(locWater->GetLowMeshIndices()[k]), locWater->GetLowMeshVertices().Count()) << aWhat;
  });
  locTally.Print("water mesh");
  // Without this the test would pass even if the damage never reached the loader.
  EXPECT_GT(locTally.myRefused, 0);
}

TEST_F(WaterTest, AGoodFileLoadsItsColoursAndAMissingOrBadLowMeshStaysEmpty)
{
  ZA3D_Water* locWater = MakeWater();
  ASSERT_TRUE(locWater);
  const std::string locPath = myDir.File("mesh.txt");
  locWriteText(locPath, locGoodFile());
  ASSERT_TRUE(locWater->LoadWaterMesh(locPath.c_str()));
  ASSERT_EQ(3, locWater->GetMeshVertices().Count());
  // Red, green, blue, alpha in the file; blue in byte 0 of the word.
  EXPECT_EQ(0x04010203u, locWater->GetMeshVertices()[0].myColor);
  EXPECT_EQ(3.5f, locWater->GetMeshVertices()[2].myZ);
  EXPECT_EQ(3, locWater->GetLowMeshIndices().Count());
  EXPECT_EQ(2, locWater->GetLowMeshIndices()[0]);

  // Three ways to have no usable low mesh: the section is absent, it holds one row where three are
  // promised, or an index 5 points past three vertices.
  const std::string locBadLow[] = {
    "",
    "\t<lowverts count=\"3\">\r\n\t\t0 0 0\r\n\t</lowverts>\r\n\t<lowtris count=\"1\">\r\n\t\t0 1 2\r\n\t</lowtris>\r\n",
    "\t<lowverts count=\"3\">\r\n\t\t0 0 0 1 0 0 0 0 1\r\n\t</lowverts>\r\n\t<lowtris count=\"1\">\r\n\t\t0 1 5\r\n"
    "\t</lowtris>\r\n",
  };
  // Before the first round the good file's low mesh is still loaded, so the zero counts show that
  // it was cleared as well as that the new one was refused. The main mesh loads in each case and
  // the call still succeeds.
  for (const std::string& locLow : locBadLow)
  {
    locWriteText(locPath, locGoodFile("1", "\t\t1 2 3 4\r\n\t\t5 6 7 8\r\n\t\t9 10 11 12\r\n",
                                      "\t<tris count=\"1\">\r\n\t\t0 1 2\r\n\t</tris>\r\n", locLow));
    EXPECT_TRUE(locWater->LoadWaterMesh(locPath.c_str()));
    EXPECT_EQ(3, locWater->GetMeshVertices().Count());
    EXPECT_EQ(0, locWater->GetLowMeshVertices().Count());
    EXPECT_EQ(0, locWater->GetLowMeshIndices().Count());
  }
}

TEST_F(WaterTest, WritingAPartialTriangleDropsItsIndices)
{
  ZA3D_Water* locWater = MakeWater();
  ASSERT_TRUE(locWater);
  const std::string locPath = myDir.File("mesh.txt");
  locWriteText(locPath, locGoodFile());
  ASSERT_TRUE(locWater->LoadWaterMesh(locPath.c_str()));
  ASSERT_TRUE(locWater->SaveWaterMesh(myDir.File("copy.txt").c_str()));
  const std::string locCopy = ZavReadFile(myDir.File("copy.txt"));
  // The copy keeps the row layout of the input, but the 3.5 that was read is written in the file's
  // number form as 3.50, while 0 and 10 stay bare.
  EXPECT_NE(std::string::npos, locCopy.find("\t\t0 10 3.50\r\n"));
  EXPECT_NE(std::string::npos, locCopy.find("\t\t1 2 3 4\r\n"));
  EXPECT_NE(std::string::npos, locCopy.find("\t<tris count=\"1\">\r\n\t\t0 1 2\r\n\t</tris>\r\n"));
  // A folder that is a file cannot hold the mesh.
  EXPECT_FALSE(locWater->SaveWaterMesh(myDir.File("mesh.txt/x.txt").c_str()));
}

TEST(WaterMeshBuilder, OuterRingsMoveAwayFromTheCentreAndTheMapRowsStay)
{
  // Expected positions from a Python model of the grid.
  struct Case
  {
    int myRow, myColumn;
    float myX, myZ;
  };
  // The row gives z and the column gives x. Rows and columns 16 to 144 cover the map in steps of
  // 1536 / 128 = 12 units, with 80 in the middle at 768. Continuing that step would put row 15 at
  // -12 and row 0 at -192; the moved rings stand at -23.6 and -2996.7 instead. Opposite sides
  // mirror each other: 4532.7 - 768 = 768 + 2996.7.
  const Case locCases[] = {{0, 0, -2175.2402f, -2175.2402f}, {0, 80, 768.0f, -2996.7252f}, {16, 16, 0.0f, 0.0f},
                           {144, 144, 1536.0f, 1536.0f},     {80, 160, 4532.7252f, 768.0f}, {15, 80, 768.0f, -23.6114f},
                           {160, 160, 3711.2402f, 3711.2402f}, {100, 3, -1893.9337f, 1459.4114f}};
  for (const Case& c : locCases)
  {
    const ZA3D_WaterMeshBuilder::Vertex v = ZA3D_WaterMeshBuilder::GridVertex(c.myRow, c.myColumn);
    EXPECT_NEAR(c.myX, v.myX, 0.02f) << c.myRow << ", " << c.myColumn;
    EXPECT_NEAR(c.myZ, v.myZ, 0.02f) << c.myRow << ", " << c.myColumn;
  }
}

TEST_F(WaterTest, WithoutSubdividingWetTrianglesStayWholeAndDryOnesGo)
{
  LoadHeights("bowl");
  ZA3D_WaterGetGroundYObject locGround;
  ZA3D_WaterMeshBuilder locBuilder(LEVEL, 0.2f, false, &locGround, nullptr);
  ASSERT_TRUE(locBuilder.BuildWaterMesh());
  // No split: the grid's 2 x 160 x 160 triangles are all that exists.
  EXPECT_EQ(2 * 160 * 160, locBuilder.GetTriangles().Count());
  // Dry triangles stay in the array and are marked dead, which is why the triangle count above is
  // the full grid while this one is smaller. GetNumInds counts live triangles, three indices for
  // each.
  const int locLive = locBuilder.CountLiveTriangles();
  EXPECT_GT(locLive, 100);
  EXPECT_LT(locLive, 2 * 160 * 160);
  EXPECT_EQ(3 * locLive, locBuilder.GetNumInds());
  // Subdividing adds triangles along the shore.
  ZA3D_WaterMeshBuilder locFine(LEVEL, 0.5f, true, &locGround, nullptr);
  // The comparison uses the index counts, which leave dead triangles out, so the growth comes from
  // triangles that would really be drawn.
  ASSERT_TRUE(locFine.BuildWaterMesh());
  EXPECT_GT(locFine.GetNumInds(), locBuilder.GetNumInds());
}

TEST(WaterGrid, TheCameraGridReachesHalfTheExtentWithItsCellsInOrder)
{
  KC_GrowingArray<ZA3D_WaterVertex> locVerts(128, 128);
  KC_GrowingArray<uint16_t> locIndices(128, 128);
  ZA3D_Water::BuildGrid(locVerts, locIndices);
  ASSERT_EQ(32 * 32, locVerts.Count());
  ASSERT_EQ(31 * 31 * 6, locIndices.Count());
  // Expected positions from a Python model of the grid.
  struct Case
  {
    int myRow, myColumn;
    float myX, myZ;
  };
  // The outer vertices lie on a circle of radius 2500: 1767.767 * sqrt(2) = 2500 for a corner, and
  // hypot(2400.87, 697.03) = 2500 for the last column. With 32 vertices a side the centre falls
  // between 15 and 16, so (15, 16) sits just off it, with x above zero and z below.
  const Case locCases[] = {{0, 0, -1767.7670f, -1767.7670f}, {31, 0, -1767.7670f, 1767.7670f},
                           {15, 16, 1.4908f, -1.4908f},       {20, 31, 2400.8656f, 697.0255f},
                           {8, 8, -109.7481f, -109.7481f}};
  for (const Case& c : locCases)
  {
    const ZA3D_WaterVertex& v = locVerts[32 * c.myRow + c.myColumn];
    EXPECT_NEAR(c.myX, v.myX, 0.01f);
    EXPECT_NEAR(c.myZ, v.myZ, 0.01f);
    EXPECT_EQ(0.0f, v.myY);
    EXPECT_EQ(0xFFFFFFFFu, v.myColor);
  }
  // Vertices are numbered 32 * row + column, so b is one row after a. Cells come 31 to a row with
  // 6 indices each, and this cell's indices start at 6 * (31 + 1) = 192. Its two triangles share
  // the diagonal from 33 to 66.
  const uint16_t locCell[6] = {33, 66, 34, 33, 65, 66};  // cell (1, 1): a = 33, b = 65
  EXPECT_TRUE(std::equal(locCell, locCell + 6, &locIndices[6 * (31 + 1)]));
}

TEST_F(WaterTest, TheDepthTextureMatchesTheNumpyModelForBothQualities)
{
  LoadHeights("bowl");
  std::vector<uint8_t> locImage(512 * 512 * 4);
  // The same bytes whether the thread rounds to nearest or truncates (the
  // renderer's start switches its thread to truncation).
  const int locRounding = fegetround();
  // The low bit of the case number picks the quality and the upper half of the cases truncates.
  // The model is not told the rounding mode, so both modes have to match the same expected bytes.
  for (int locCase = 0; locCase < 4; ++locCase)
  {
    const int locHighEnd = locCase % 2;
    fesetround(locCase < 2 ? FE_TONEAREST : FE_TOWARDZERO);
    ZA3D_Water::BuildDepthImage(myMap->Heights(), LEVEL, locHighEnd != 0, locImage.data());
    // Put back before any file or Python work, so the changed mode covers the image build alone.
    fesetround(locRounding);
    const std::string locOut = myDir.File("depth.bin");
    std::ofstream(locOut, std::ios::binary).write(reinterpret_cast<const char*>(locImage.data()),
                                                  std::streamsize(locImage.size()));
    std::string locText;
    EXPECT_TRUE(Sy3dRunPython("water_check.py", "depth '" + myDir.File("bowl.raw") + "' 10 " +
                                                  std::to_string(locHighEnd) + " '" + locOut + "'",
                              &locText))
      << locText;
  }
  // The outermost ring reads 1100 = 255 + 255 + 255 + 255 + 80 in the high-end form.
  ZA3D_Water::BuildDepthImage(myMap->Heights(), LEVEL, true, locImage.data());
  EXPECT_EQ(255, locImage[0]);
  EXPECT_EQ(255, locImage[3]);
}

TEST_F(WaterTest, TheNormalHeightSwizzleMatchesTheNumpyModel)
{
  KC_Image locImage;
  ASSERT_TRUE(locImage.Init(32, 16, 8));
  // A repeating pattern with step 37, which is odd, goes through all 256 byte values before it
  // starts over. Neighbouring bytes therefore differ, and a channel moved to the wrong place
  // changes the result.
  for (int i = 0; i < locImage.GetDataSize(); ++i)
    locImage.GetData()[i] = uint8_t(i * 37 + 11);
  const std::string locIn = myDir.File("in.bin"), locOut = myDir.File("out.bin");
  // The image is changed in place, so the input has to be written out before the correction runs.
  std::ofstream(locIn, std::ios::binary)
    .write(reinterpret_cast<const char*>(locImage.GetData()), std::streamsize(locImage.GetDataSize()));
  ZA3D_Water::CorrectNormalHeightImage(locImage);
  std::ofstream(locOut, std::ios::binary)
    .write(reinterpret_cast<const char*>(locImage.GetData()), std::streamsize(locImage.GetDataSize()));
  std::string locText;
  EXPECT_TRUE(Sy3dRunPython("water_check.py", "swizzle '" + locIn + "' '" + locOut + "'", &locText)) << locText;
}

TEST_F(WaterTest, InitWithoutMapDataKeepsTheDefaultsAndSaysTheMeshIsMissing)
{
  // The capture has to exist before the water, because both reports are made while it is being
  // created.
  ZavDebugCapture locCapture;
  ZA3D_Water* locWater = MakeWater();
  ASSERT_TRUE(locWater);
  EXPECT_EQ(1, locCapture.CountErrors("REZUVID: Water mesh is missing, re-export!"));
  EXPECT_EQ(1, locCapture.CountErrors("REZUVID: Missing lowpoly water mesh in ''"));
  // These are copies of the built-in settings, so a change of a default has to be made here too.
  // The camera grid checked last does not depend on a mesh file and exists even when the mesh is
  // missing.
  EXPECT_EQ(313.0f, ZA3D_WaterData::ourData.mySpecExponent);
  EXPECT_EQ(0.0494f, ZA3D_WaterData::ourData.myLowWaterScale[0]);
  EXPECT_EQ(2, ZA3D_WaterData::ourNewGeom);
  EXPECT_EQ(32 * 32, locWater->GetGridVertices().Count());
}

TEST_F(WaterTest, TheTweakDumpReadsBackAsTheBuiltInSettings)
{
  // The console is made before the water and destroyed after it, so the water's command can be run
  // while both exist.
  ASSERT_TRUE(SY3D_Console::Create("", "", nullptr));
  MakeWater();
  KC_String locReply;
  EXPECT_TRUE(SY3D_Console::RunCommand("Water.Save", "", &locReply));
  std::string locText;
  EXPECT_TRUE(Sy3dRunPython("water_check.py", "tweaks '" + myDir.File("water_tweaks.txt") + "'", &locText))
    << locText;
  // Destroyed here instead of in TearDown, because by then the console would already be gone.
  ZA3D_Water::Destroy();
  SY3D_Console::Destroy();
}

TEST_F(WaterTest, TheRegisterBlockAndUserConstantsMatchTheNumpyModel)
{
  ZA3D_Water* locWater = MakeWater();
  ASSERT_TRUE(locWater);
  const ZA3D_WaterData& D = ZA3D_WaterData::ourData;
  for (int locCase = 0; locCase < 2; ++locCase)
  {
    ZA3D_WaterRegisterInputs in;
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j)
      {
        // The sixteen values run from -1 to 2.75 in steps of 0.25, which floats hold exactly. No
        // two are equal, so a swapped row or column shows. The projection below is not symmetric
        // either: element (0, 1) is 1.0 and (1, 0) is 0.5.
        in.myWorldToCamera[i][j] = float(i * 4 + j) * 0.25f - 1.0f;
        in.myProjection[i][j] = float((i + 2 * j) % 5) * 0.5f;
      }
    in.myFogStart = 100.0f;
    // Case 0 is an ordinary fog range 800 units long. Case 1 takes the edges: a range of half a
    // unit, a floor above 1, and both flags off.
    in.myFogEnd = locCase == 0 ? 900.0f : 100.5f;
    in.myFogFloor = locCase == 0 ? 0.3f : 1.7f;
    in.myFogExponent = 1.5f;
    in.myLightDirection = KC_Vector3f(0.3f, -0.9f, 0.1f);
    in.myLightColor = KC_Vector3f(0.9f, 0.8f, 0.7f);
    in.myCameraPosition = KC_Vector3f(500.0f, 120.0f, 640.0f);
    in.myCameraForward = KC_Vector3f(0.0f, -0.6f, 0.8f);
    in.myFrontCameraPosition = KC_Vector3f(510.0f, 110.0f, 630.0f);
    in.myLevel = 12.5f;
    in.myTime = 37.25f;
    in.myGridFlag = locCase == 0;
    in.myCloudShadowFlag = locCase == 0;
    in.myCloudShadow[0] = KC_Vector3f(700.0f, 0.0f, 800.0f);
    in.myCloudShadow[1] = KC_Vector3f(1.0f, 0.0f, 0.0f);
    in.myCloudShadow[2] = KC_Vector3f(0.0f, 0.0f, 1.0f);
    in.myShadowColor[0] = 64.0f;
    in.myShadowColor[1] = 128.0f;
    in.myShadowColor[2] = 192.0f;
    in.myShadowFactor = 0.8f;
    in.myCloudShadowDensity = 0.6f;
    in.myColorScale = KC_Vector3f(0.5f, 1.0f, 1.25f);
    in.mySpecExponent = D.mySpecExponent;
    in.mySunReflectionScale = D.mySunReflectionScale;
    in.myRippleSoftener = D.myRippleSoftener;
    // 64 registers of four floats. The user constants begin at row 48 and fill the last 16 rows,
    // the size that locUser has further down. The block is not cleared first, so the values that
    // the model compares have to come from these two calls.
    float locBlock[64][4];
    ZA3D_Water::FillHighEndRegisters(in, locBlock);
    ZA3D_Water::FillHighEndUserConstants(in, locBlock + 48);
    const std::string locBlockFile = myDir.File("block.bin"), locInputs = myDir.File("inputs.txt");
    std::ofstream(locBlockFile, std::ios::binary).write(reinterpret_cast<const char*>(locBlock), sizeof(locBlock));
    std::ostringstream locText;
    // Nine significant digits are enough for a float to come back from text unchanged, so the
    // model works from the same inputs as the code.
    locText.precision(9);
    // Writes one line of a name followed by its values, the form the Python model is given its
    // inputs in. The order of the values within a line carries their meaning.
    auto locLine = [&](const char* aName, std::initializer_list<float> someValues) {
      locText << aName;
      for (float v : someValues)
        locText << ' ' << v;
      locText << '\n';
    };
    locText << "worldtocamera";
    for (int i = 0; i < 16; ++i)
      locText << ' ' << in.myWorldToCamera[i / 4][i % 4];
    locText << "\nprojection";
    for (int i = 0; i < 16; ++i)
      locText << ' ' << in.myProjection[i / 4][i % 4];
    locText << '\n';
    locLine("fog", {in.myFogStart, in.myFogEnd, in.myFogFloor, in.myFogExponent});
    // From here on several lines repeat the numbers assigned to the inputs above instead of
    // reading them from there. Changing an input means changing its line as well, or the model
    // computes from other values than the code.
    locLine("light", {0.3f, -0.9f, 0.1f});
    locLine("lightcolor", {0.9f, 0.8f, 0.7f});
    locLine("camera", {500.0f, 120.0f, 640.0f});
    locLine("forward", {0.0f, -0.6f, 0.8f});
    locLine("front", {510.0f, 110.0f, 630.0f});
    locLine("level", {12.5f});
    locLine("time", {37.25f});
    locLine("grid", {float(in.myGridFlag)});
    // The flag comes first, then the three cloud shadow vectors one after the other, ten values in
    // all.
    locLine("cloudshadow", {float(in.myCloudShadowFlag), 700.0f, 0.0f, 800.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f});
    locLine("shadow", {64.0f, 128.0f, 192.0f, 0.8f, 0.6f});
    locLine("colorscale", {0.5f, 1.0f, 1.25f});
    locWriteText(locInputs, locText.str());
    std::string locOut;
    EXPECT_TRUE(Sy3dRunPython("water_check.py", "registers '" + locInputs + "' '" + locBlockFile + "'", &locOut))
      << "case " << locCase << ": " << locOut;
  }
  // Ripple scalers that are all 0 give user constant 9 = 0.
  for (float& locScaler : ZA3D_WaterData::ourData.myRippleScaler)
    locScaler = 0.0f;
  float locUser[16][4];
  ZA3D_Water::FillHighEndUserConstants(ZA3D_WaterRegisterInputs(), locUser);
  for (int k = 0; k < 4; ++k)
    EXPECT_EQ(0.0f, locUser[9][k]);
}

TEST(WaterGizmo, TheLevelPlaneCoversItsSquaresAtTheGizmoHeight)
{
  std::vector<ZA3D_WaterVertex> locVerts(ZA3D_Water::GIZMO_VERTICES);
  ZA3D_Water::BuildLevelGizmo(7.5f, 0.0f, locVerts.data());
  // The limits start reversed, so the first vertex replaces them all.
  float locMinX = 1e9f, locMaxX = -1e9f, locMinZ = 1e9f, locMaxZ = -1e9f;
  double locArea = 0.0;
  for (int t = 0; t < ZA3D_Water::GIZMO_VERTICES; t += 3)
  {
    const ZA3D_WaterVertex &a = locVerts[size_t(t)], &b = locVerts[size_t(t + 1)], &c = locVerts[size_t(t + 2)];
    // Half the absolute cross product of two edges is the triangle's area whichever way it winds.
    // The sum has to equal the bounding square of 4500 x 4500; a gap would make it too small and
    // an overlap too large.
    locArea += std::fabs((b.myX - a.myX) * (c.myZ - a.myZ) - (c.myX - a.myX) * (b.myZ - a.myZ)) * 0.5;
    for (const ZA3D_WaterVertex* v : {&a, &b, &c})
    {
      EXPECT_EQ(7.5f, v->myY);
      // Red sin(0) * 32 + 191 = 191; blue, green and alpha 255.
      EXPECT_EQ(0xFFBFFFFFu, v->myColor);
      locMinX = std::min(locMinX, v->myX);
      locMaxX = std::max(locMaxX, v->myX);
      locMinZ = std::min(locMinZ, v->myZ);
      locMaxZ = std::max(locMaxZ, v->myZ);
    }
  }
  EXPECT_EQ(-1500.0f, locMinX);
  EXPECT_EQ(3000.0f, locMaxX);
  EXPECT_EQ(-1500.0f, locMinZ);
  EXPECT_EQ(3000.0f, locMaxZ);
  EXPECT_NEAR(4500.0 * 4500.0, locArea, 1.0);
}

namespace
{
  class WaterRecordRender : public KR_RenderD3D10
  {
  public:
    // Puts a renderer in place by hand, without a window. Storing it in ourInstance is what lets
    // KR_Render::GetInstance() find it and KR_Render::Destroy() in TearDown end it. The device is
    // created later, by the fixture.
    static WaterRecordRender* Make()
    {
      ourExternalWindowFlag = false;
      ourRenderWindow = nullptr;
      WaterRecordRender* locRender = new WaterRecordRender();
      ourInstance = locRender;
      KR_ExpVariableTable::Create();
      return locRender;
    }
  };

  // The render files are the front end's; the test puts its own in place.
  class WaterRenderFiles : public SY3D_Render
  {
  public:
    // The static pointer is not const while a Zek hands out const members, hence the cast. The
    // pointer does not keep the files alive; the caller has to clear it before freeing them.
    static void Set(const Zek* aFiles) { ourRenderFiles = const_cast<Zek*>(aFiles); }
  };

  // The water on the Direct3D 10 back end over the record device, with the
  // project's water surfaces named by the render files.
  class WaterDrawTest : public WaterTest
  {
  protected:
    // The base SetUp has to run first, because the files below are written and opened by names
    // relative to the temporary folder it moves into. The render files must be readable before a
    // test creates the water, which looks up its surfaces through them.
    void SetUp() override
    {
      WaterTest::SetUp();
      const std::filesystem::path locData =
        std::filesystem::path(ZAV_SOURCE_FILE).parent_path() / "../../../starterdata/text/surfaces/water";
      std::filesystem::create_directories(myDir.File("surfaces/water"));
      std::filesystem::create_directories(myDir.File("surfaces/textures"));
      std::filesystem::copy(locData, myDir.File("surfaces/water"), std::filesystem::copy_options::recursive);
      std::filesystem::create_directories(myDir.File("effects/water"));
      // Tiny gray images stand in for the textures the surfaces name, including the black and the
      // white one. Water_Normal_And_Height.tga is left out of the list, and the texture memory
      // test counts on the noise image that then takes its place.
      for (const char* locName : {"surfaces/dummy.tga", "surfaces/textures/gray.tga", "surfaces/textures/black.tga",
                                  "surfaces/textures/white.tga", "effects/water/water_foam_1.tga",
                                  "effects/water/water_foam_2.tga", "effects/water/water_trail_foam.tga",
                                  "effects/water/water_trail_noise.tga", "effects/water/Water_Foam.tga"})
        ASSERT_TRUE(KR_WriteTga(myDir.File(locName), 4, 4, 32, std::vector<uint32_t>(16, 0xFF808080u)));
      locWriteText("files.velmtype", "CLASS RenderFiles\n{\n\tTEXT myZavWaterShader\n\tTEXT myZavWaterFoamShader\n"
                                     "\tTEXT myZavWaterTrailShader\n}\n");
      locWriteText("files.velm", "INCLUDE files.velmtype\nRenderFiles myRenderFiles\n{\n"
                                 "\tmyZavWaterShader \"surfaces/water/zavwater.sur\"\n"
                                 "\tmyZavWaterFoamShader \"surfaces/water/zavwater_foam.sur\"\n"
                                 "\tmyZavWaterTrailShader \"surfaces/water/zavwater_trail.sur\"\n}\n");
      myFiles.reset(Zek::Create("files.zek", true));
      ASSERT_NE(myFiles, nullptr);
      // The pointer set here leads into myFiles, which therefore has to live until TearDown has
      // cleared it.
      WaterRenderFiles::Set(myFiles->GetMember("myRenderFiles", 2));
      KR_Error::ResetForTest();
      // The kind has to be chosen before CreateD3D, which makes the device. The record device
      // counts its draws, and the tests measure by that count.
      KR_RenderD3D10::SetDeviceKind("record");
      KR_RenderSettings locSettings;
      locSettings.myWidth = 64;
      locSettings.myHeight = 48;
      locSettings.myColorDepth = 32;
      myRender = WaterRecordRender::Make();
      ASSERT_TRUE(myRender->CreateD3D(nullptr));
      ASSERT_TRUE(myRender->Init(locSettings));
      myView = new KR_View(nullptr);
      KR_View::ourCurrentView = myView;
    }
    // Undoes SetUp from the end. The water goes before the renderer whose textures and buffers it
    // holds, the view stops being current before it is deleted, and the render files pointer is
    // cleared before the files are freed. The base TearDown comes last and then finds no water
    // left.
    void TearDown() override
    {
      if (ZA3D_Water::GetInstance())
        ZA3D_Water::Destroy();
      if (KR_View::ourCurrentView == myView)
        KR_View::ourCurrentView = nullptr;
      delete myView;
      KR_Render::Destroy();
      WaterRenderFiles::Set(nullptr);
      myFiles.reset();
      KR_Error::ResetForTest();
      WaterTest::TearDown();
    }
    // A running total of the device, not a count for one frame, so tests take the value before a
    // frame and compare the difference.
    uint64_t Draws() const { return myRender->GetDevice()->GetCount(GPU_COUNT_DRAWS); }

    std::unique_ptr<Zek> myFiles;
    WaterRecordRender* myRender = nullptr;
    KR_View* myView = nullptr;
  };
}

TEST_F(WaterDrawTest, TheRebuiltMeshDrawsFromItsStaticBuffersTheGridAndTheGizmoFromTheDynamicOnes)
{
  LoadHeights("bowl");
  ZavDebugCapture locCapture;
  ZA3D_Water* locWater = MakeWater();
  ASSERT_TRUE(locWater);
  EXPECT_EQ(0, locCapture.CountErrors("CreateCustomShader")) << locCapture.Errors().front();
  EXPECT_EQ(0, locCapture.CountErrors("render files name no"));
  EXPECT_EQ(0, locCapture.CountErrors("cannot be loaded"));
  ASSERT_NE(nullptr, locWater->GetDepthTexture());
  ASSERT_TRUE(locWater->ReCreateWaterMesh());
  ASSERT_TRUE(locWater->HasStaticBuffers());
  // Low-end water draws its low mesh from the static buffers (the sheet,
  // then its foam pass).
  const uint64_t locBefore = Draws();
  // The triangle count covers the sheet once; the foam pass adds a draw call but no triangles to
  // it.
  locWater->Render();
  EXPECT_EQ(locBefore + 2, Draws());
  EXPECT_EQ(locWater->GetLowMeshIndices().Count() / 3, locWater->GetDrawnTriangles());
  // "Water.NewGeom" 0: the camera grid.
  ZA3D_WaterData::ourNewGeom = 0;
  locWater->Render();
  EXPECT_EQ(31 * 31 * 2, locWater->GetDrawnTriangles());
  // The setting is static and would carry over into later tests, so it goes back to 2 at once.
  ZA3D_WaterData::ourNewGeom = 2;
  // The editor's gizmo takes the mesh's place.
  locWater->SetLevelGizmo(true, 9.0f);
  locWater->Render();
  EXPECT_EQ(200, locWater->GetDrawnTriangles());
  // Three frames at two draws each: the grid and the gizmo get the foam pass as well.
  EXPECT_EQ(locBefore + 6, Draws());
  // The memory statistics show what the start's two textures take: the
  // 512 x 512 depth texture and the 256 x 256 noise standing in for the
  // missing normal-and-height image, 4 bytes a texel; the depth texture
  // rebuilt after an edit replaces its first.
  EXPECT_EQ(512 * 512 * 4 + 256 * 256 * 4, locWater->GetTextureMemory());
  locWater->UpdateDepthTexture();
  EXPECT_EQ(512 * 512 * 4 + 256 * 256 * 4, locWater->GetTextureMemory());
  char locStats[512];
  ASSERT_TRUE(SY3D_RenderStats::MiscFXMemoryStats(locStats));
  // 1048576 + 262144 = 1310720 bytes, which is 1.25 megabytes and is shown as 1.2.
  EXPECT_NE(nullptr, strstr(locStats, " Water(1.2mb) ")) << locStats;
}

TEST_F(WaterDrawTest, TheConsoleSwitchRebuildsTheMeshAtTheNextFrameAndClearsItself)
{
  LoadHeights("bowl");
  ASSERT_TRUE(SY3D_Console::Create("", "", nullptr));
  ZavDebugCapture locCapture;
  ZA3D_Water* locWater = MakeWater();
  ASSERT_TRUE(locWater);
  // Without a mesh file the water starts without a mesh and draws nothing.
  EXPECT_EQ(0, locWater->GetMeshIndices().Count());
  locWater->Render();
  EXPECT_EQ(0, locWater->GetDrawnTriangles());
  // The command does no more than set the flag; the mesh is built when the next frame reads it.
  // The flag has to be cleared by that frame, or each later one would rebuild the mesh again.
  ASSERT_TRUE(SY3D_Console::ExecCommand("Water.ReCreateWaterMesh 1", false));
  EXPECT_TRUE(ZA3D_WaterData::ourReCreateWaterMesh);
  locWater->Render();
  EXPECT_FALSE(ZA3D_WaterData::ourReCreateWaterMesh);
  EXPECT_GT(locWater->GetMeshIndices().Count(), 300);
  // The frame that rebuilds the mesh also draws it, so there is no empty frame in between. Low-end
  // water draws the low mesh, hence its count.
  EXPECT_EQ(locWater->GetLowMeshIndices().Count() / 3, locWater->GetDrawnTriangles());
  ZA3D_Water::Destroy();
  SY3D_Console::Destroy();
}

// The water surface's technique carries the foam as an extra pass: the frame
// draws the sheet, then the same geometry once more with that pass, its
// constants set; the static-buffer mode leaves it out on very low quality.
TEST_F(WaterDrawTest, TheFoamPassDrawsTheSheetAgainWithItsConstantsUnlessQualityIsVeryLow)
{
  LoadHeights("bowl");
  struct Case
  {
    int myNewGeom;
    bool myVeryLowFlag;
    int myDraws;
  };
  // Just one of the six combinations drops the foam: static buffers (2) together with very low
  // quality. The other two modes ignore the flag and keep both draws.
  const Case locCases[] = {{2, false, 2}, {2, true, 1}, {1, false, 2}, {1, true, 2}, {0, false, 2}, {0, true, 2}};
  KR_Render* locRender = KR_Render::GetInstance();
  for (const Case& c : locCases)
  {
    SCOPED_TRACE(testing::Message() << "Water.NewGeom " << c.myNewGeom << (c.myVeryLowFlag ? ", very low" : ""));
    // The flag is an argument of Create, so each case makes its own water and destroys it at the
    // end of the round.
    ASSERT_TRUE(ZA3D_Water::Create(KC_Bag(), c.myVeryLowFlag));
    ZA3D_Water* locWater = ZA3D_Water::GetInstance();
    // One rebuild; the other cases load its file.
    if (&c == locCases)
    {
      ASSERT_TRUE(locWater->ReCreateWaterMesh());
      ASSERT_TRUE(locWater->SaveWaterMesh("foam_mesh.txt"));
    }
    else
    {
      ASSERT_TRUE(locWater->LoadWaterMesh("foam_mesh.txt"));
      // A loaded mesh need not have its static buffers yet, and mode 2 draws from them. They have
      // to be created before they can be filled.
      if (!locWater->HasStaticBuffers())
      {
        ASSERT_TRUE(locWater->CreateBuffers() && locWater->FillBuffers());
      }
    }
    KR_SurfaceInstance* locSurface = locWater->GetSurfaceInstance(ZA3D_Water::SURFACE_WATER);
    ASSERT_TRUE(locSurface && locSurface->mySurface && locSurface->mySurface->myNormalPass);
    const KR_SurfacePass* locNormal = locSurface->mySurface->myNormalPass;
    ASSERT_EQ(1, locNormal->myNumSubPasses);
    EXPECT_STREQ("PASS FOAM", locNormal->mySubPasses[0]->myName);
    // The foam pass was compiled with the surface.
    EXPECT_NE(nullptr, locNormal->mySubPasses[0]->myRenderSpecificData);
    ZA3D_WaterData::ourNewGeom = c.myNewGeom;
    // Marks register 9 so that a write can be told from no write. With the foam pass the first
    // three values are replaced and the 7 has to survive; without it the 5 is still there
    // afterwards.
    locRender->SetPixelShaderParam(9, 5.0f, 5.0f, 5.0f, 7.0f);
    const uint64_t locBefore = Draws();
    locWater->Render();
    ZA3D_WaterData::ourNewGeom = 2;
    EXPECT_EQ(locBefore + uint64_t(c.myDraws), Draws());
    EXPECT_EQ(locNormal, locRender->GetCurrentTechnique());
    EXPECT_EQ(1, locRender->GetNumExtraPasses());
    const ZA3D_WaterData& D = ZA3D_WaterData::ourData;
    const float* locFoam = locRender->GetPixelShaderParam(9);
    const float* locWave = locRender->GetPixelShaderParam(2);
    if (c.myDraws == 2)
    {
      // (0, foam alpha scale, foam depth offset, as it was): 0.8044 and 0.1419 built in.
      EXPECT_EQ(0.0f, locFoam[0]);
      EXPECT_FLOAT_EQ(0.8044f, locFoam[1]);
      EXPECT_FLOAT_EQ(0.1419f, locFoam[2]);
      EXPECT_EQ(7.0f, locFoam[3]);
    }
    else
    {
      EXPECT_EQ(5.0f, locFoam[1]);
    }
    if (c.myNewGeom == 2 && c.myDraws == 2)
    {
      // The wave foam scales 8, 6, 0, 0.
      EXPECT_EQ(8.0f, locWave[0]);
      EXPECT_EQ(6.0f, locWave[1]);
      EXPECT_EQ(0.0f, locWave[2]);
      EXPECT_EQ(0.0f, locWave[3]);
    }
    else
    {
      // Low-end water's shallow colour stays in slot 2.
      EXPECT_FLOAT_EQ(D.myLowRefractShallowColor.myR, locWave[0]);
      EXPECT_FLOAT_EQ(D.myLowRefractShallowColor.myA, locWave[3]);
    }
    // Only the technique's passes exist.
    EXPECT_FALSE(locRender->SetSurfaceExtraPass(locSurface, 0xFFFFFFFFu, 0.0f, 1));
    EXPECT_FALSE(locRender->SetSurfaceExtraPass(locSurface, 0xFFFFFFFFu, 0.0f, -1));
    // The technique goes with the surface instances.
    ZA3D_Water::Destroy();
    EXPECT_EQ(nullptr, locRender->GetCurrentTechnique());
    EXPECT_EQ(0, locRender->GetNumExtraPasses());
  }
}

// The water surface takes the cloud shadow map on stage 8 and samples it in
// its pass; without a shadow map the frame puts the surface's white back.
TEST_F(WaterDrawTest, TheWaterSurfaceTakesTheCloudShadowMapOnStageEight)
{
  LoadHeights("bowl");
  ZavDebugCapture locCapture;
  ZA3D_Water* locWater = MakeWater();
  ASSERT_TRUE(locWater);
  EXPECT_EQ(0, locCapture.CountErrors("cannot be loaded"));
  KR_SurfaceInstance* locSurface = locWater->GetSurfaceInstance(ZA3D_Water::SURFACE_WATER);
  ASSERT_NE(nullptr, locSurface);
  ASSERT_NE(nullptr, locSurface->mySurface);
  // Nine textures mean stages 0 to 8, so stage 8 can be set and stage 9 is refused below.
  EXPECT_EQ(9u, locSurface->mySurface->myNumMaxUsedTextures);
  KR_Texture* locWhite = locSurface->GetFirstTexture(8);
  ASSERT_NE(nullptr, locWhite);
  // The pass samples stage 0 and stage 8.
  const KR_SurfacePass* locPass = locSurface->mySurface->myNormalPass;
  ASSERT_NE(nullptr, locPass);
  ASSERT_EQ(2, locPass->myNumTextureIndexRemaps);
  EXPECT_EQ(8, locPass->myTextureIndexRemapList[1]);
  // The depth texture serves as a shadow map merely because it is at hand and is not the white
  // one. The assertion that they differ is what gives the last check its meaning.
  KR_Texture* locShadow = locWater->GetDepthTexture();
  ASSERT_NE(nullptr, locShadow);
  ASSERT_NE(locWhite, locShadow);
  EXPECT_TRUE(locSurface->SetTexture(8, locShadow));
  EXPECT_EQ(locShadow, locSurface->GetFirstTexture(8));
  EXPECT_FALSE(locSurface->SetTexture(9, locShadow));
  // Low-end water casts no cloud shadows: the frame restores the white map.
  ASSERT_TRUE(locWater->ReCreateWaterMesh());
  // Switches the shadow on with a real texture, so finding the white map after the frame shows
  // that Render itself put it back.
  locWater->SetCloudShadow(true, locShadow, KC_Vector3f(0.0f, 0.0f, 0.0f), KC_Vector3f(1.0f, 0.0f, 0.0f),
                           KC_Vector3f(0.0f, 0.0f, 1.0f));
  locWater->Render();
  EXPECT_EQ(locWhite, locSurface->GetFirstTexture(8));
}

// ---- Trails ---------------------------------------------------------------------------------------

TEST(WaterTrailPoint, APointWidensAndFadesWithItsAge)
{
  ZA3D_WaterTrailPoint p;
  p.myLifetime = 2.0f;
  p.myAge = 1.0f;
  p.myStartVelocity = p.myEndVelocity = p.myVelocity = KC_Vector3f(0.0f, 0.0f, 0.0f);
  p.myPosition = KC_Vector3f(10.0f, 0.0f, 20.0f);
  p.myHalfWidthBase = 0.5f;
  p.myHalfWidthGrowth = 2.0f;
  p.myAlpha = 0.8f;
  ZA3D_WaterTrailVertex a, b;
  // f = 1 - 1/2 = 0.5, g = 0.125: half width 0.5 + 2 * 0.875 = 2.25;
  // alpha 0.8 * 0.5 * min(2, 0.999).
  const float locAlpha = p.Update(0.1f, KC_Vector3f(1.0f, 0.0f, 0.0f), a, b);
  EXPECT_NEAR(0.8f * 0.5f * 0.999f, locAlpha, 1e-6f);
  // The right vector is +x, so the two vertices lie 2.25 to either side of the point: 10 + 2.25
  // and 10 - 2.25. The noise coordinates are the world position, while U runs from 1 on one edge
  // to 0 on the other.
  EXPECT_NEAR(12.25f, a.myX, 1e-5f);
  EXPECT_NEAR(7.75f, b.myX, 1e-5f);
  EXPECT_EQ(a.myX, a.myNoiseU);
  EXPECT_EQ(b.myZ, b.myNoiseV);
  EXPECT_EQ(1.0f, a.myU);
  EXPECT_EQ(0.0f, b.myU);
  // A new point (age 0) is invisible.
  p.myAge = 0.0f;
  EXPECT_EQ(0.0f, p.Update(0.1f, KC_Vector3f(1.0f, 0.0f, 0.0f), a, b));
}

TEST(WaterTrail, AMovingTrailFadesInEmitsAndStopsAndItsPointsDie)
{
  ZA3D_WaterTrail t;
  t.myForward = KC_Vector3f(0.0f, 0.0f, 1.0f);
  t.myRight = KC_Vector3f(1.0f, 0.0f, 0.0f);
  // Update sets these to the vertices and indices that the present frame needs. They do not add up
  // over calls, as the totals after thirty frames show.
  int v = 0, i = 0;
  // Standing still: nothing.
  t.Update(0.1f, v, i);
  EXPECT_EQ(0, t.mySides[0].Count());
  EXPECT_FALSE(t.myEmittingFlag);
  // 5 units a second along z.
  t.myPosition.z += 0.5f;
  t.Update(0.1f, v, i);
  ASSERT_EQ(1, t.mySides[0].Count());
  EXPECT_EQ(0.0f, t.mySides[0][0].myAlpha);  // the first point after a stop fades in
  EXPECT_EQ(0, v);                            // a single point draws nothing
  EXPECT_TRUE(t.myEmittingFlag);
  // Thirty frames cover 15 units. With a new point per 4 units or per second that gives at least
  // three points on a side.
  for (int f = 0; f < 30; ++f)
  {
    t.myPosition.z += 0.5f;
    t.Update(0.1f, v, i);
  }
  const int locPoints = t.mySides[0].Count();
  EXPECT_GE(locPoints, 3);
  EXPECT_EQ(locPoints, t.mySides[1].Count());
  // Two sides with two vertices a point. A strip of n points has n - 1 quads of 6 indices, so with
  // one point the index count is 0.
  EXPECT_EQ(2 * 2 * locPoints, v);
  EXPECT_EQ(2 * (6 * locPoints - 6), i);
  EXPECT_GT(t.mySides[0][0].myAlpha, 0.0f);
  // Geometry: the strips' vertices and indices, white with the point alphas.
  std::vector<ZA3D_WaterTrailVertex> locVerts(static_cast<size_t>(v));
  std::vector<uint16_t> locIndices(static_cast<size_t>(i));
  int locWrittenIndices = 0;
  // The arguments are the height the vertices get, 10.08, and the number of the first vertex, 100.
  // The indices start from that number, so several trails can share one vertex buffer; the first
  // triangle is 100, 102, 101.
  EXPECT_EQ(v, t.BuildGeometry(0.0f, 10.08f, locVerts.data(), 100, locIndices.data(), locWrittenIndices));
  EXPECT_EQ(i, locWrittenIndices);
  EXPECT_EQ(10.08f, locVerts[0].myY);
  EXPECT_EQ(0x00FFFFFFu, locVerts[0].myColor & 0x00FFFFFFu);
  EXPECT_EQ(100, locIndices[0]);
  EXPECT_EQ(102, locIndices[1]);
  EXPECT_EQ(101, locIndices[2]);
  // Stopping: no more emission; the points age out and go.
  for (int f = 0; f < 100; ++f)
    t.Update(0.1f, v, i);
  EXPECT_FALSE(t.myEmittingFlag);
  EXPECT_EQ(0, t.mySides[0].Count());
  EXPECT_EQ(0, v);
}

// A trail created far from the origin by an owner that lets it emit at once
// (as the vessel units do): its first points follow the rules for the
// vessel's own speed, and every point stays where it was dropped.
TEST(WaterTrail, PointsAreDroppedAtTheEmittersWithTheVesselsSpeedAndStayThere)
{
  ZA3D_WaterTrail t;
  t.myForward = KC_Vector3f(0.0f, 0.0f, 1.0f);
  t.myRight = KC_Vector3f(1.0f, 0.0f, 0.0f);
  // The offsets are along the right and forward vectors: 1.5 to either side and 3 behind the
  // vessel.
  t.myEmitterOffsets[0] = KC_Vector3f(-1.5f, 0.0f, -3.0f);
  t.myEmitterOffsets[1] = KC_Vector3f(1.5f, 0.0f, -3.0f);
  // Both positions start out equal, so the first Update sees a step of 0.5. If the previous one
  // stayed at the origin, the jump of well over a thousand units would count as speed and spoil
  // the lifetime and widths of the first points.
  t.myPreviousPosition = t.myPosition = KC_Vector3f(950.0f, 0.0f, 1400.0f);
  t.myEmittingFlag = true;
  // 5 units a second along z, frames of 0.1 s.
  struct Drop
  {
    float myX, myZ;
  };
  std::vector<Drop> locDrops[2];
  int v = 0, i = 0;
  for (int f = 1; f <= 40; ++f)
  {
    t.myPosition.z += 0.5f;
    t.Update(0.1f, v, i);
    for (int s = 0; s < 2; ++s)
    {
      ASSERT_GE(t.mySides[s].Count(), 1);
      const ZA3D_WaterTrailPoint& p = t.mySides[s][0];
      // The newest point sits on its emitter: current + right * x + forward * z.
      EXPECT_FLOAT_EQ(950.0f + (s == 0 ? -1.5f : 1.5f), p.myPosition.x) << f;
      EXPECT_FLOAT_EQ(1400.0f + 0.5f * float(f) - 3.0f, p.myPosition.z) << f;
      // es = 5, a = 1: lifetime 3.5 + 0.3 * 5, half widths (5 * 0.1 + 1) * 0.5
      // and (5 * 0.15 + 1) * 1.
      EXPECT_NEAR(5.0f, p.myLifetime, 1e-4f) << f;
      EXPECT_NEAR(0.75f, p.myHalfWidthBase, 1e-5f) << f;
      EXPECT_NEAR(1.75f, p.myHalfWidthGrowth, 1e-5f) << f;
      if (p.myAge == 0.0f && (locDrops[s].empty() || locDrops[s].back().myZ != p.myPosition.z))
        locDrops[s].push_back({p.myPosition.x, p.myPosition.z});
    }
  }
  // factor = min((5 - 0.8) * 1.6666667, 1) * 0.998 + 0.001; alpha (1.9 - 1) * factor.
  EXPECT_NEAR(0.9f * 0.999f, t.mySides[0][0].myAlpha, 1e-5f);
  // Drawing moves nothing: every older point is still where it was dropped
  // (one new point per 4 units or per second).
  std::vector<ZA3D_WaterTrailVertex> locVerts(static_cast<size_t>(v));
  std::vector<uint16_t> locIndices(static_cast<size_t>(i));
  int locWrittenIndices = 0;
  // Builds the same frame ten times: if drawing shifted the points, the error would add up and
  // show in the checks below.
  for (int k = 0; k < 10; ++k)
    ASSERT_EQ(v, t.BuildGeometry(0.1f, 0.08f, locVerts.data(), 0, locIndices.data(), locWrittenIndices));
  for (int s = 0; s < 2; ++s)
  {
    ASSERT_GE(t.mySides[s].Count(), 4);
    // Starts at 1 because point 0 rides on the emitter until the next one is dropped. The older
    // ones must lie between the first drop, at 1400.5 - 3 = 1397.5, and the last, at 1420 - 3 =
    // 1417. A half width base under 1 fits the 0.75 of the true speed.
    for (int k = 1; k < t.mySides[s].Count(); ++k)
    {
      const KC_Vector3f& p = t.mySides[s][k].myPosition;
      EXPECT_FLOAT_EQ(950.0f + (s == 0 ? -1.5f : 1.5f), p.x) << s << " " << k;
      EXPECT_LE(p.z, 1400.0f + 0.5f * 40.0f - 3.0f) << s << " " << k;
      EXPECT_GE(p.z, 1400.0f + 0.5f - 3.0f) << s << " " << k;
      EXPECT_LT(t.mySides[s][k].myHalfWidthBase, 1.0f) << s << " " << k;
    }
  }
}

TEST_F(WaterDrawTest, TestVesselsDrawTheirTrailsAndSwitchingTrailsOffEmptiesThem)
{
  ZavDebugCapture locCapture;
  ZA3D_Water* locWater = MakeWater();
  EXPECT_EQ(0, locCapture.CountErrors("cannot be loaded"));
  ASSERT_TRUE(locWater);
  ZA3D_WaterData::ourTrailsTest = true;
  locWater->RenderTrails(0.1f);
  EXPECT_EQ(14, locWater->GetNumTestVessels());
  // Works once: the next call adds its 8 vessels to the 14 and clears the flag, so further frames
  // add no more.
  ZA3D_WaterData::ourTrailsAddTestBoats = true;
  locWater->RenderTrails(0.1f);
  EXPECT_EQ(14 + 8, locWater->GetNumTestVessels());
  EXPECT_FALSE(ZA3D_WaterData::ourTrailsAddTestBoats);
  const uint64_t locBefore = Draws();
  // Four seconds of movement, since a trail needs at least two points on a side before it has a
  // triangle to draw.
  for (int f = 0; f < 40; ++f)
    locWater->RenderTrails(0.1f);
  EXPECT_GT(ZA3D_WaterData::ourTrailsTriangleCount, 0)
    << ZA3D_WaterTrail::GetList().Count() << " trails; first has " << ZA3D_WaterTrail::GetList()[0]->mySides[0].Count()
    << " points and drew " << ZA3D_WaterTrail::GetList()[0]->myVerticesDrawn;
  EXPECT_GT(Draws(), locBefore);
  // Switching the trails off empties their points but leaves the trails in the list. They leave it
  // further down, when the test mode ends and its vessels go.
  ZA3D_WaterData::ourTrailsEnable = false;
  locWater->RenderTrails(0.1f);
  EXPECT_EQ(0, ZA3D_WaterData::ourTrailsTriangleCount);
  for (int k = 0; k < ZA3D_WaterTrail::GetList().Count(); ++k)
    EXPECT_EQ(0, ZA3D_WaterTrail::GetList()[k]->mySides[0].Count());
  // Both switches are static, so they are set back here, which also keeps later tests from
  // starting with trails off or with test vessels.
  ZA3D_WaterData::ourTrailsEnable = true;
  ZA3D_WaterData::ourTrailsTest = false;
  locWater->RenderTrails(0.1f);
  EXPECT_EQ(0, locWater->GetNumTestVessels());
  EXPECT_EQ(0, ZA3D_WaterTrail::GetList().Count());
}
