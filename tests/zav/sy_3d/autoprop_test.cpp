// The automatic props on a flat 513 x 513 map: the type set read from a
// compiled Velm document (defaults, cuts, the order by fade distance), the
// types left out for unusable weight maps, missing variations or meshes too
// large for a batch, the Init failures, the placing (35 per full block, at
// most 4 for SNAP on cell corners, the same props in every frame and from
// every camera, water and full lists), the drawing in batches on the test
// renderer, the ground colour the props take, the clearing under wreck marks and the surface file's passes.
#include "autoprop.h"

#include "kc_image.h"
#include "kc_imagefactory.h"
#include "kc_matrix44.h"
#include "kr_mesh.h"
#include "kr_scene.h"
#include "kr_surface.h"
#include "kr_surfaceinstance.h"
#include "kr_surfacepass.h"
#include "kr_templateobject.h"
#include "kr_testrender.h"
#include "kr_vertex.h"
#include "kr_view.h"
#include "map.h"
#include "syco_map.h"
#include "syco_testsupport.h"
#include "zav_debugcapture.h"
#include "zav_testutil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace
{
  // Weight maps take this size unless a test passes another, and Init turns down a map of another
  // size, so it must agree with the 513 given to the height map script in SetUp.
  const int locMapSize = 513;
  // This has to match the last argument of the height map command in SetUp. Placed props are
  // compared with it, and the water test raises the water to exactly this height.
  const float locGround = 10.0f;

  // The game-common map as the current one.
  class CurrentMap : public SYCO_Map
  {
  public:
    // Construction alone makes this the current map, so the fixture's member is in place before
    // SetUp loads the heights into it.
    CurrentMap() { ourInstance = this; }
  };

  // One sub-type of the set, as its Velm members.
  struct SubType
  {
    // The text is pasted unchanged into the sub-type's block, so it must bring its own indentation
    // and end in a line break.
    std::string myMembers;
    // Chooses AutoPropSubTypeFadeIn. That class alone declares myFadeInDistance, so a sub-type
    // whose members set it needs true here.
    bool myFadeIn = false;
  };
  // WriteSet uses the name twice, as a member of the generated type table and as the block that
  // fills this member in the set.
  struct TypeSpec
  {
    std::string myName;
    std::vector<SubType> mySubTypes;
  };

  // These are the declarations that do not depend on a test. WriteSet appends the table and the
  // set class, which do. The two sub-type classes differ only in myFadeInDistance, and members a
  // test leaves out take the defaults given here.
  const char* const locTypesText = R"(
SCRIPTCLASS AutoPropFileList
{
	FILE
}
CLASS AutoPropSubType
{
	NUMBER myNumPropsOnTile 0
	DECIMAL myFadeDistance 0.0
	DECIMAL myFadeDistanceInYDir 0.0
	TEXT myDrawType NORMAL
	NUMBER myAlightToCameraHeading 0
	NUMBER myAlightToCameraPitch 0
	NUMBER myAlignToTerrainNormal 0
	TEXT myDistributionType EVEN
	TEXT mySurfaceType BLENDED
	AutoPropFileList myVariationFiles
}
CLASS AutoPropSubTypeFadeIn
{
	NUMBER myNumPropsOnTile 0
	DECIMAL myFadeDistance 0.0
	DECIMAL myFadeDistanceInYDir 0.0
	DECIMAL myFadeInDistance 0.0
	TEXT myDrawType NORMAL
	NUMBER myAlightToCameraHeading 0
	NUMBER myAlightToCameraPitch 0
	NUMBER myAlignToTerrainNormal 0
	TEXT myDistributionType EVEN
	TEXT mySurfaceType BLENDED
	AutoPropFileList myVariationFiles
}
SCRIPTCLASS AutoPropSubTypeList
{
	AutoPropSubType
	AutoPropSubTypeFadeIn
}
CLASS AutoPropTypeDef
{
	AutoPropSubTypeList mySubAutoPropTypes
}
)";

  // A model of one bone whose mesh has aNumQuads flat quads (4 vertices and
  // 6 indices each) of position, normal and coordinates.
  KR_TemplateObject* locMakeModel(const char* aName, int aNumQuads, uint32_t aFormat, const char* aTexture)
  {
    KR_TemplateObject* locModel = KR_TemplateObject::CreateInMemory(aName);
    if (!locModel)
      return nullptr;
    // One mesh on one bone with one level of detail. A null from CreateInMemory has already been
    // passed on to the caller, and SetUp stores it like a model, which is why TearDown tests for
    // null.
    KR_Mesh* locMesh = new KR_Mesh();
    locMesh->myName = aName;
    locMesh->myVertexFormat = aFormat;
    locMesh->myVertexSize = KR_Vertex::CalcVertexSize(aFormat);
    const int locNumVerts = aNumQuads * 4;
    const int locNumIndices = aNumQuads * 6;
    // The trailing parentheses zero the buffer. The fill below is skipped for other formats, so
    // the vertices of such a mesh are all zero instead of undefined.
    uint8_t* locVerts = new uint8_t[size_t(locNumVerts) * size_t(locMesh->myVertexSize)]();
    // The format test sits in the loop condition, so nothing is written for another format. The
    // copy uses a fixed stride of 32 bytes, eight floats, which is right only for position, normal
    // and one pair of coordinates.
    for (int v = 0; v < locNumVerts && aFormat == (KR_VERTEXFLAG_XYZ | KR_VERTEXFLAG_NORMAL | KR_VERTEXFLAG_UV1); ++v)
    {
      // Bit 0 of the vertex number gives x and bit 1 gives y, and each further quad is raised by
      // 0.01. Vertex 1 is (0.5, 0, 0) and vertex 5 is (0.5, 0.01, 0). The heading test relies on
      // vertex 1 and the drawing test on vertex 0 being the origin.
      const float p[8] = {float(v & 1) * 0.5f, float((v >> 1) & 1) * 0.5f + float(v / 4) * 0.01f, 0.0f, 0, 1, 0,
                          float(v & 1), float((v >> 1) & 1)};
      memcpy(locVerts + v * 32, p, sizeof(p));
    }
    uint16_t* locIndices = new uint16_t[size_t(locNumIndices)];
    for (int q = 0; q < aNumQuads; ++q)
    {
      // Sixteen bits are enough for the largest model made here: its last quad, number 512, starts
      // at vertex 2048.
      const uint16_t b = uint16_t(q * 4);
      // Two triangles that share the edge between the second and third vertex. For quad 1 the
      // indices are 4, 5, 6 and 6, 5, 7.
      const uint16_t locQuad[6] = {b, uint16_t(b + 1), uint16_t(b + 2), uint16_t(b + 2), uint16_t(b + 1),
                                   uint16_t(b + 3)};
      memcpy(locIndices + q * 6, locQuad, sizeof(locQuad));
    }
    KR_MeshLod* locLod = new KR_MeshLod[1]();
    // The single level covers the whole geometry, so its counts must equal the ones handed to
    // SetGeometry.
    locLod[0].myNumVerts = uint32_t(locNumVerts);
    locLod[0].myNumIndices = uint32_t(locNumIndices);
    locMesh->SetGeometry(locVerts, locNumVerts, locIndices, locNumIndices, locLod, 1);
    KR_TemplateBone* locBone = new KR_TemplateBone();
    locBone->myMesh = locMesh;
    // Without a name the bone gets no texture list at all, which is the state the "no texture"
    // failure case needs.
    if (aTexture)
    {
      KR_TextureList locList;
      locList.myKind = 0;
      locList.myAnimationScale = 1.0f;
      locList.myNames.Add(KC_String(aTexture));
      locBone->myDefaultTextures.Add(locList);
    }
    locModel->myBones.Add(locBone);
    return locModel;
  }

  // The one format locMakeModel fills with real vertices. The model "props/wrongformat" leaves out
  // the normal and makes Init fail.
  const uint32_t locGoodFormat = KR_VERTEXFLAG_XYZ | KR_VERTEXFLAG_NORMAL | KR_VERTEXFLAG_UV1;

  // Builds the members of one sub-type as text. The extra members stand before the variation list
  // and must be whole lines. An empty model list still writes the block, only with nothing in it,
  // as the type "nofiles" needs.
  std::string locSubType(int aDensity, float aFade, const char* aDistribution, const char* aSurface,
                         const std::vector<std::string>& someModels, const std::string& someExtra = "")
  {
    std::string s = "\t\t\t\tmyNumPropsOnTile " + std::to_string(aDensity) + "\n\t\t\t\tmyFadeDistance " +
                    std::to_string(aFade) + "\n\t\t\t\tmyDistributionType \"" + aDistribution +
                    "\"\n\t\t\t\tmySurfaceType \"" + aSurface + "\"\n" + someExtra + "\t\t\t\tmyVariationFiles\n\t\t\t\t{\n";
    // The running index in FILE(i) keeps the entries apart, so one sub-type can list several
    // models.
    for (size_t i = 0; i < someModels.size(); ++i)
      s += "\t\t\t\t\tFILE FILE(" + std::to_string(i) + ") " + someModels[i] + "\n";
    return s + "\t\t\t\t}\n";
  }
}

// SetUp gives each test a flat map at height 10 with the water at 0, a handful of models in
// memory, a weight map of 255 everywhere and a view that culls nothing. A test then writes a set
// with WriteSet, pairs its type names with weight maps in MakeCreateData, passes the record to
// Init and looks at what PlaceProps or RenderArea leaves in the lists and the test renderer. The
// sets name their models by the names SetUp registers, so both must change together.
class AutoPropTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // Must come before WriteWeightMap below, which saves through the image factory's instance.
    SycoEnsureImageFactory();
    const std::string locHeights = myDir.File("HeightMap.raw");
    std::string locOut;
    // A fatal failure here ends SetUp and the test body is not run. TearDown still is, and finds
    // an empty model list.
    ASSERT_TRUE(SycoRunPython("../sy_3d/world_fixtures.py", "heightmap '" + locHeights + "' 513 10", &locOut))
      << locOut;
    ASSERT_TRUE(myMap.LoadHeightMap(locHeights.c_str()));
    // Ten below the ground, so water keeps no prop away until a test raises it.
    myMap.SetWaterLevel(0.0f);
    myModels.push_back(locMakeModel("props/grass_a", 1, locGoodFormat, "props/composite"));
    // Its texture differs from that of the other models, so a set that names "props/composite" as
    // its composite texture gets a debug message for this model.
    myModels.push_back(locMakeModel("props/grass_b", 1, locGoodFormat, "props/other"));
    // 513 quads are 2,052 vertices and 3,078 indices. That is one quad more than the 2,048
    // vertices of a batch, while the indices stay well below 8,192, so the vertex limit alone
    // rules the model out.
    myModels.push_back(locMakeModel("props/big", 513, locGoodFormat, "props/composite"));
    myModels.push_back(locMakeModel("props/wrongformat", 1, KR_VERTEXFLAG_XYZ | KR_VERTEXFLAG_UV1, "props/composite"));
    myModels.push_back(locMakeModel("props/notexture", 1, locGoodFormat, nullptr));
    // 25 quads make 100 vertices, a round number that lets the drawing test work out where a batch
    // is full.
    myModels.push_back(locMakeModel("props/hundred", 25, locGoodFormat, "props/composite"));
    // With 255 in every cell all four weights of a block are 1, the "full block" case of the
    // distribution test with its 35 props.
    myFull = WriteWeightMap("full.tga", [](int, int) { return 255; });
    // The view sees everything: zero culling matrices put every centre at
    // the clip origin.
    const KC_Matrix44 locZero(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    myView.myCamera.myCullingProjection = locZero;
    myView.myCullingViewProjection = locZero;
    // Beyond the largest fade distance in these tests, which is 400.
    myView.myCamera.myFar = 1000.0f;
    // Above the middle of the block from 303 to 309 and 10 over the ground, so the props of that
    // block are far inside their fade distances.
    PlaceCamera(KC_Vector3f(306.0f, 20.0f, 306.0f));
  }

  void TearDown() override
  {
    // The list holds plain pointers, so the reference each creation gave is returned here. An
    // entry is null if its model could not be made.
    for (KR_TemplateObject* m : myModels)
      if (m)
        m->Release();
  }

  // Replaces the whole camera matrix, so a turned camera looks along +z again afterwards. The
  // culling matrices stay zero: moving the camera changes distances but not what is visible.
  void PlaceCamera(const KC_Vector3f& aPosition)
  {
    // Looking along +z.
    myView.myCamera.myMatrix = KC_Matrix44(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, aPosition.x, aPosition.y, aPosition.z, 1);
  }

  // Calls aWeight with column and row for every pixel and keeps the low byte of the answer. The
  // checks are EXPECT because ASSERT can be used only in functions that return void.
  template <typename F>
  std::string WriteWeightMap(const std::string& aName, F aWeight, int aSize = locMapSize)
  {
    std::unique_ptr<KC_Image> locImage(KC_Image::CreateImage(8, unsigned(aSize), unsigned(aSize)));
    EXPECT_TRUE(locImage);
    // The EXPECT above lets the function run on, so this return is what keeps a null image from
    // being used below.
    if (!locImage)
      return "";
    // Row by row, with the pixel of (x, z) at z * size + x. The wreck test reads the loaded map
    // with the same formula.
    for (int z = 0; z < aSize; ++z)
      for (int x = 0; x < aSize; ++x)
        locImage->GetData()[z * aSize + x] = uint8_t(aWeight(x, z));
    const std::string locPath = myDir.File(aName);
    EXPECT_TRUE(KC_ImageFactory::GetInstance()->Save(locPath.c_str(), *locImage, 8));
    return locPath;
  }

  // The set document "mySet" with the given types; returns its file.
  std::string WriteSet(const std::vector<TypeSpec>& someTypes, const std::string& someSetMembers = "",
                       bool aVersionFlag = true)
  {
    // Writes two files: the type declarations, then a document that includes them and is compiled
    // by SycoMakeZek. The table class must be generated because its members are the type names of
    // this one test.
    std::string locTypes = locTypesText;
    locTypes += "CLASS AutoPropTypeTable\n{\n";
    for (const TypeSpec& t : someTypes)
      locTypes += "\tAutoPropTypeDef " + t.myName + "\n";
    locTypes += "}\nCLASS AutoPropSet\n{\n";
    // Without myVersion the set counts as the old format, and Init refuses it.
    if (aVersionFlag)
      locTypes += "\tNUMBER myVersion 1\n";
    locTypes += "\tAutoPropTypeTable myAutoPropTypes\n\tTEXT myCompositeTexture \"\"\n\tNUMBER myAlphaTestValue 32\n}\n";
    // The set number keeps apart the files of several sets written by one test. It is raised only
    // when the document is compiled below, so both files of a set carry the same number.
    const std::string locTypeFile = myDir.File("autoprops" + std::to_string(myNumSets) + ".velmtype");
    EXPECT_TRUE(SycoWriteTextFile(locTypeFile, locTypes));
    // The extra members are placed ahead of the type table and, like a sub-type's members, must be
    // whole lines.
    std::string locText = "INCLUDE " + locTypeFile + "\nAutoPropSet mySet\n{\n" + someSetMembers + "\tmyAutoPropTypes\n\t{\n";
    for (const TypeSpec& t : someTypes)
    {
      locText += "\t\t" + t.myName + "\n\t\t{\n\t\t\tmySubAutoPropTypes\n\t\t\t{\n";
      for (size_t i = 0; i < t.mySubTypes.size(); ++i)
      {
        // The class name also serves as the name of the entry, so the first plain sub-type is
        // written as "AutoPropSubType AutoPropSubType(0)".
        const char* locClass = t.mySubTypes[i].myFadeIn ? "AutoPropSubTypeFadeIn" : "AutoPropSubType";
        locText += std::string("\t\t\t") + locClass + " " + locClass + "(" + std::to_string(i) + ")\n\t\t\t{\n" +
                   t.mySubTypes[i].myMembers + "\t\t\t}\n";
      }
      locText += "\t\t\t}\n\t\t}\n";
    }
    locText += "\t}\n}\n";
    const std::string locZek = SycoMakeZek(myDir.Path(), "autoprops" + std::to_string(myNumSets++), locText);
    // A set that does not compile prints its source, since a mistake in the pasted members would
    // otherwise show only as a failed Init later.
    EXPECT_FALSE(locZek.empty()) << locText;
    return locZek;
  }

  AutoPropCreateData MakeCreateData(const std::string& aSetFile, const std::vector<std::pair<std::string, std::string>>& someEntries)
  {
    // The record must start with a count of zero, because the count is also the index at which the
    // loop writes the next entry.
    AutoPropCreateData d;
    d.mySetFile = aSetFile.c_str();
    d.mySetName = "mySet";
    for (const auto& e : someEntries)
    {
      // Only name and weight map are set. Tints and the ground colour flag keep the record's
      // defaults, a tint of 85 per channel, until a test changes them in its copy.
      d.myEntries[d.myNumAutoPropTypes].myTypeName = e.first.c_str();
      d.myEntries[d.myNumAutoPropTypes].myWeightMapFile = e.second.c_str();
      ++d.myNumAutoPropTypes;
    }
    return d;
  }

  // Props over the one block at columns and rows 101 and 102.
  void PlaceOneBlock(AutoProp& aProps) { aProps.PlaceProps(myView, 303.5f, 307.0f, 303.5f, 307.0f); }

  // Declared first, so it is built before the map, the scene and the view and destroyed after
  // them.
  KR_TestEnvironment myEnvironment;
  ZavTempDir myDir;
  CurrentMap myMap;
  KR_Scene myScene;
  // The view takes the scene's address, so the scene must be declared before it.
  KR_View myView{&myScene};
  std::vector<KR_TemplateObject*> myModels;
  std::string myFull;
  // Counts the sets written so far and so numbers their files.
  int myNumSets = 0;
};

TEST_F(AutoPropTest, InitReadsTheSubTypesWithTheirCutsAndSortsThemByFadeDistance)
{
  // Two types of two sub-types each give four entries in the finished list. The composite texture
  // is written with the ending .TGA, the models name it without, and the single texture message
  // expected below shows that this difference does not count.
  const std::string locSet = WriteSet(
    {{"grass",
      {{locSubType(50, 40.0f, "even", "BLENDED", {"props/grass_a", "props/grass_b"},
                   "\t\t\t\tmyFadeDistanceInYDir 60\n\t\t\t\tmyDrawType \"SWAY\"\n")},
       {locSubType(10, 80.0f, "SPREAD", "blended", {"props/grass_a"},
                   "\t\t\t\tmyFadeInDistance 5\n\t\t\t\tmyAlignToTerrainNormal 1\n\t\t\t\tmyAlightToCameraHeading 1\n"),
        true}}},
     {"rocks",
      {{locSubType(20, 60.0f, "SNAP", "alpha_test", {"props/grass_a"},
                   "\t\t\t\tmyFadeDistanceInYDir -3\n\t\t\t\tmyAlightToCameraPitch 1\n")},
       {locSubType(3, 40.0f, "CLUSTER", "BLENDED", {"props/grass_a"}, "\t\t\t\tmyFadeDistanceInYDir 10\n")}}}},
    "\tmyCompositeTexture \"props/composite.TGA\"\n\tmyAlphaTestValue 77\n");
  // "missing" is asked for but not in the set. That costs a debug message and the entry, not the
  // Init.
  AutoPropCreateData d = MakeCreateData(locSet, {{"grass", myFull}, {"rocks", myFull}, {"missing", myFull}});
  ZavDebugCapture locCapture;
  AutoProp locProps;
  ASSERT_TRUE(locProps.Init(&d));
  EXPECT_EQ(locCapture.CountDebug("AutoPropType (missing) not found in set file!"), 1);
  // grass_b's texture is not the composite texture.
  EXPECT_EQ(locCapture.CountDebug("Autoprop use different texture than composite texture"), 1);
  EXPECT_EQ(locProps.GetAlphaTestValue(), 77);
  // The entries all name the same file, and it is loaded once and shared.
  EXPECT_EQ(locProps.GetNumWeightMaps(), 1);
  ASSERT_EQ(locProps.GetNumTypes(), 4);
  // The list is sorted by falling fade distance, so this is the fade of its first type.
  EXPECT_FLOAT_EQ(locProps.GetMaxFadeDistance(), 80.0f);

  struct Expected
  {
    const char* myName;
    float myFade;
    unsigned myDensity;
    int myDistribution;
    // The vertical fade after the cuts: left at 0 or negative it becomes the fade distance (80 and
    // 60), above the fade distance it is cut to it (60 to 40), and in between it stays (10).
    float myFadeY;
    // Kept as a square: a fade-in distance of 5 gives 25. The plain class has no such member and
    // gives 0.
    float myFadeInSq;
    // 1 for "SWAY" and 0 for the default, NORMAL.
    int myDrawType;
    // Terrain normal and camera heading together give 3, camera pitch alone gives 4.
    uint32_t myFlags;
    bool myAlphaTest;
    int myVariations;
  };
  // Largest fade first; the two of 40 keep the set's order.
  const Expected locExpected[] = {
    {"grass", 80.0f, 10, AutoPropType::SPREAD, 80.0f, 25.0f, 0, 1 | 2, false, 1},
    // SNAP cuts the density to 4; a vertical fade of -3 is the fade.
    {"rocks", 60.0f, 4, AutoPropType::SNAP, 60.0f, 0.0f, 0, 4, true, 1},
    // Density at most 32, "even" and "SWAY" as EVEN and swaying, 60 > 40.
    {"grass", 40.0f, 32, AutoPropType::EVEN, 40.0f, 0.0f, 1, 0, false, 2},
    // An unknown distribution is EVEN.
    {"rocks", 40.0f, 3, AutoPropType::EVEN, 10.0f, 0.0f, 0, 0, false, 1},
  };
  for (int i = 0; i < 4; ++i)
  {
    const AutoPropType* t = locProps.GetType(i);
    const Expected& e = locExpected[i];
    EXPECT_STREQ(t->myName, e.myName) << i;
    EXPECT_FLOAT_EQ(t->myFadeDistance, e.myFade) << i;
    EXPECT_FLOAT_EQ(t->myFadeDistanceSq, e.myFade * e.myFade) << i;
    // The reciprocals are worked out in advance: a fade of 80 must give 1 / 6400.
    EXPECT_FLOAT_EQ(t->myInvFadeDistanceSq, 1.0f / (e.myFade * e.myFade)) << i;
    EXPECT_EQ(t->myNumPropsOnTile, e.myDensity) << i;
    EXPECT_EQ(t->myDistributionType, e.myDistribution) << i;
    EXPECT_FLOAT_EQ(t->myFadeDistanceInYDir, e.myFadeY) << i;
    // The reciprocal belongs to the cut value. The -3 of the second type has become 60 first, so
    // this is 1 / 3600, and a vertical fade of 0 never reaches the division.
    EXPECT_FLOAT_EQ(t->myInvFadeDistanceInYDirSq, 1.0f / (e.myFadeY * e.myFadeY)) << i;
    EXPECT_FLOAT_EQ(t->myFadeInDistanceSq, e.myFadeInSq) << i;
    EXPECT_EQ(t->myDrawType, e.myDrawType) << i;
    EXPECT_EQ(t->myOrientationFlags, e.myFlags) << i;
    EXPECT_EQ(t->myIsAlphaTest, e.myAlphaTest) << i;
    EXPECT_EQ(t->myNumVariations, e.myVariations) << i;
    EXPECT_EQ(t->myWeightMapIndex, 0) << i;
  }
  ASSERT_NE(locProps.GetSurfaceInstance(), nullptr);

  // The editor's colours reach every sub-type of the name.
  EXPECT_TRUE(locProps.SetTypeColor("GRASS", 10, 20, 30, false));
  // False means that no type has the name. The call before it shows that case does not matter, as
  // "GRASS" finds "grass".
  EXPECT_FALSE(locProps.SetTypeColor("trees", 1, 2, 3, true));
  // Types 0 and 2 are the two sub-types of grass, so one check on each shows that both were
  // reached. Type 1 is rocks and must keep its tint of 85.
  EXPECT_EQ(locProps.GetType(0)->myColorTint[2], 30);
  EXPECT_FALSE(locProps.GetType(2)->myUseGroundColorFlag);
  EXPECT_EQ(locProps.GetType(1)->myColorTint[0], 85);
}

TEST_F(AutoPropTest, UnusableTypesAreLeftOutWithAnError)
{
  // The weights themselves would do; the size of 100 is what makes this map unusable.
  const std::string locSmall = WriteWeightMap("small.tga", [](int, int) { return 200; }, 100);
  const std::string locSet =
    WriteSet({{"good", {{locSubType(8, 50.0f, "EVEN", "BLENDED", {"props/grass_a"})}}},
              {"nofiles", {{locSubType(8, 50.0f, "EVEN", "BLENDED", {})}}},
              {"huge", {{locSubType(8, 50.0f, "EVEN", "BLENDED", {"props/big"})}}}});
  // The one usable entry is the last, so Init has to go on past all the others to reach it.
  AutoPropCreateData d = MakeCreateData(locSet, {{"good", locSmall},
                                                 {"good", myDir.File("absent.tga")},
                                                 {"good", ""},
                                                 {"nofiles", myFull},
                                                 {"huge", myFull},
                                                 {"", myFull},
                                                 {"good", myFull}});
  ZavDebugCapture locCapture;
  AutoProp locProps;
  // Init succeeds although six of the seven entries are dropped: an unusable type costs itself,
  // not the set.
  ASSERT_TRUE(locProps.Init(&d));
  EXPECT_EQ(locCapture.CountErrors("Weight map " + locSmall + " is 100 x 100 at 8 bits; the props need 513 x 513"), 1);
  EXPECT_EQ(locCapture.CountDebug("Prop appearance map " + myDir.File("absent.tga") + " not found."), 1);
  EXPECT_EQ(locCapture.CountErrors("Auto-prop type good is left out: its weight map"), 2);
  EXPECT_EQ(locCapture.CountErrors("Auto-prop type nofiles is left out: it has no variation files"), 1);
  EXPECT_EQ(locCapture.CountErrors("Auto-prop type huge is left out: model props/big has 2052 vertices and 3078 "
                                   "indices, more than a batch of 2048 and 8192 holds"),
            1);
  ASSERT_EQ(locProps.GetNumTypes(), 1);
  EXPECT_STREQ(locProps.GetType(0)->myName, "good");
}

TEST_F(AutoPropTest, InitFailuresAreReportedAndReturnFalse)
{
  const std::string locGood = WriteSet({{"good", {{locSubType(8, 50.0f, "EVEN", "BLENDED", {"props/grass_a"})}}}});
  // The same type as the good set, but without myVersion, so only the format can be the reason for
  // the failure.
  const std::string locOld =
    WriteSet({{"good", {{locSubType(8, 50.0f, "EVEN", "BLENDED", {"props/grass_a"})}}}}, "", false);
  // SetUp makes no model of this name.
  const std::string locNoModel = WriteSet({{"good", {{locSubType(8, 50.0f, "EVEN", "BLENDED", {"props/none"})}}}});
  const std::string locWrongMesh =
    WriteSet({{"good", {{locSubType(8, 50.0f, "EVEN", "BLENDED", {"props/wrongformat"})}}}});
  const std::string locNoTexture =
    WriteSet({{"good", {{locSubType(8, 50.0f, "EVEN", "BLENDED", {"props/notexture"})}}}});
  struct Case
  {
    const char* myName;
    std::string mySet;
    const char* mySetName;
    // Passes a null pointer to Init instead of the record.
    bool myNull;
    // Each case fills either this or myError, depending on which of the two ways the failure is
    // reported. The null one is not checked.
    const char* myDebug;
    const char* myError;
  };
  const Case locCases[] = {
    {"no record", locGood, "mySet", true, "aCreateData == NULL", nullptr},
    {"no set file", "", "mySet", false, "no autoprop file defined, ignoring...", nullptr},
    {"missing file", myDir.File("none.zek"), "mySet", false, "failed to find autoprop TYPE SET file", nullptr},
    {"missing set", locGood, "otherSet", false, "failed get autoprop set (otherSet)", nullptr},
    {"old format", locOld, "mySet", false, "AutoProp::Init: OLD autoprop format, ignored!", nullptr},
    {"no model", locNoModel, "mySet", false, nullptr, "REZUVID: Autoprop: Failed to get model: props/none."},
    {"wrong mesh", locWrongMesh, "mySet", false, nullptr, "REZUVID: AutoProp (props/wrongformat) Has wrong SURFACE"},
    {"no texture", locNoTexture, "mySet", false, nullptr,
     "REZUVID: Autoprop texture for model props/notexture missing or surfance/autoprop.sur missing"},
  };
  for (const Case& c : locCases)
  {
    // The entry is usable in every case, so the failure must come from the set, its name or its
    // model.
    AutoPropCreateData d = MakeCreateData(c.mySet, {{"good", myFull}});
    d.mySetName = c.mySetName;
    // Made anew for each case, as is the object, so that a message from an earlier case cannot be
    // counted again.
    ZavDebugCapture locCapture;
    AutoProp locProps;
    EXPECT_FALSE(locProps.Init(c.myNull ? nullptr : &d)) << c.myName;
    if (c.myDebug)
    {
      EXPECT_EQ(locCapture.CountDebug(c.myDebug), 1) << c.myName;
    }
    if (c.myError)
    {
      EXPECT_EQ(locCapture.CountErrors(c.myError), 1) << c.myName;
    }
  }
}

TEST(AutoPropDistributionTest, BlockCountsFromTheFourWeights)
{
  struct Case
  {
    const char* myName;
    // Props per tile before the weights. The total is trunc(density x sum of the weights x 0.275 +
    // 0.25), so "one cell" gives trunc(32 x 1 x 0.275 + 0.25) = trunc(9.05) = 9.
    unsigned myDensity;
    float myWeights[4];
    int myTotal;
  };
  const Case locCases[] = {
    // trunc(32 x 4 x 0.275 + 0.25) = 35.
    {"full block", 32, {1, 1, 1, 1}, 35},
    // trunc(4 x 4 x 0.275 + 0.25) = 4, one per sub-cell.
    {"snap", 4, {1, 1, 1, 1}, 4},
    // trunc(10 x 0.02 x 0.275 + 0.25) = trunc(0.305) = 0.
    {"faint", 10, {0.02f, 0, 0, 0}, 0},
    {"one cell", 32, {0, 0, 0, 1}, 9},
  };
  for (const Case& c : locCases)
  {
    int locCounts[4];
    EXPECT_EQ(AutoProp::DistributeProps(c.myDensity, c.myWeights, locCounts), c.myTotal) << c.myName;
    // The total is divided among the four sub-cells without a prop lost or gained in the rounding.
    EXPECT_EQ(locCounts[0] + locCounts[1] + locCounts[2] + locCounts[3], c.myTotal) << c.myName;
    for (int k = 0; k < 4; ++k)
    {
      if (c.myWeights[k] == 0.0f && c.myTotal && c.myWeights[0] + c.myWeights[1] + c.myWeights[2] > 0)
      {
        EXPECT_EQ(locCounts[k], 0) << c.myName << k;
      }
    }
  }
  // The total of 4 alone would also allow two props in one sub-cell. SNAP puts its props on cell
  // corners, so they have to be spread one to each.
  int locSnap[4];
  const float locOnes[4] = {1, 1, 1, 1};
  AutoProp::DistributeProps(4, locOnes, locSnap);
  EXPECT_EQ(std::vector<int>(locSnap, locSnap + 4), std::vector<int>({1, 1, 1, 1}));
}

namespace
{
  // Merges both lists into one sorted list, so two placings can be compared although the props are
  // listed by their distance from the camera. The mesh is part of the key, so another variation at
  // the same place counts as a difference.
  std::vector<std::tuple<float, float, float, const void*>> locPlaced(const AutoProp& aProps)
  {
    std::vector<std::tuple<float, float, float, const void*>> locOut;
    for (int i = 0; i < aProps.GetNumBlended(); ++i)
    {
      const AutoPropInstance& p = aProps.GetBlended(i);
      locOut.emplace_back(p.myPosition.x, p.myPosition.y, p.myPosition.z, p.myMesh);
    }
    for (int i = 0; i < aProps.GetNumAlphaTest(); ++i)
    {
      const AutoPropInstance& p = aProps.GetAlphaTest(i);
      locOut.emplace_back(p.myPosition.x, p.myPosition.y, p.myPosition.z, p.myMesh);
    }
    std::sort(locOut.begin(), locOut.end());
    return locOut;
  }
}

TEST_F(AutoPropTest, AFullBlockPlacesThirtyFiveSnapAtMostFourAndEveryFrameTheSame)
{
  // The rocks ask for 30 props but are SNAP, so their density is cut to 4. Being alpha-tested they
  // go into the other list and can be counted apart from the grass.
  const std::string locSet =
    WriteSet({{"grass", {{locSubType(32, 100.0f, "EVEN", "BLENDED", {"props/grass_a", "props/grass_b"})}}},
              {"rocks", {{locSubType(30, 100.0f, "SNAP", "ALPHA_TEST", {"props/grass_a"})}}}});
  AutoPropCreateData d = MakeCreateData(locSet, {{"grass", myFull}, {"rocks", myFull}});
  AutoProp locProps;
  ASSERT_TRUE(locProps.Init(&d));
  PlaceOneBlock(locProps);
  EXPECT_EQ(locProps.GetNumBlended(), 35);
  ASSERT_EQ(locProps.GetNumAlphaTest(), 4);
  std::vector<std::pair<float, float>> locCorners;
  for (int i = 0; i < 4; ++i)
    locCorners.emplace_back(locProps.GetAlphaTest(i).myPosition.x, locProps.GetAlphaTest(i).myPosition.z);
  // The list follows the distance from the camera, so the corners are sorted before they are
  // compared.
  std::sort(locCorners.begin(), locCorners.end());
  // The block starts at column and row 101 with cells 3 wide: 101 x 3 = 303 and 102 x 3 = 306. A
  // snapped prop has no offset, so the comparison is exact.
  const std::vector<std::pair<float, float>> locExpectedCorners = {
    {303.0f, 303.0f}, {303.0f, 306.0f}, {306.0f, 303.0f}, {306.0f, 306.0f}};
  EXPECT_EQ(locCorners, locExpectedCorners);
  // EVEN props stay inside their block, on the ground.
  for (int i = 0; i < locProps.GetNumBlended(); ++i)
  {
    const AutoPropInstance& p = locProps.GetBlended(i);
    // The block is two cells wide, from 303 to 309. The 0.3 allows a prop to stand slightly over
    // its edge.
    EXPECT_GE(p.myPosition.x, 303.0f - 0.3f);
    EXPECT_LE(p.myPosition.x, 309.0f + 0.3f);
    EXPECT_FLOAT_EQ(p.myPosition.y, locGround);
    // The seed's parity never changes within a block: with two variations
    // a block's props are all of one.
    EXPECT_EQ(p.myMesh, locProps.GetBlended(0).myMesh);
    // Far to near, differences under 1 counting as equal.
    if (i > 0)
    {
      EXPECT_GT(locProps.GetBlended(i - 1).myDistanceSq, p.myDistanceSq - 1.0f);
    }
  }

  const auto locFirst = locPlaced(locProps);
  PlaceOneBlock(locProps);
  // Each placing starts from empty lists. If it added to the old ones, there would be 70 blended
  // props here.
  EXPECT_EQ(locPlaced(locProps), locFirst);
  // From elsewhere, and with the block inside a larger area: the same props.
  PlaceCamera(KC_Vector3f(290.0f, 35.0f, 320.0f));
  PlaceOneBlock(locProps);
  EXPECT_EQ(locPlaced(locProps), locFirst);
  // Columns and rows 99 to 104 are three blocks each way, so nine full blocks of 35 props.
  locProps.PlaceProps(myView, 297.5f, 313.0f, 297.5f, 313.0f);
  EXPECT_EQ(locProps.GetNumBlended(), 35 * 9);
  const auto locWide = locPlaced(locProps);
  // One block shows a single variation, so only the wider area can show that both are used.
  int locVariations[2] = {0, 0};
  for (int i = 0; i < locProps.GetNumBlended(); ++i)
    ++locVariations[locProps.GetBlended(i).myMesh == locProps.GetType(0)->myVariations[0] ? 0 : 1];
  EXPECT_GT(locVariations[0], 0);
  EXPECT_GT(locVariations[1], 0);
  // locPlaced returns its list sorted, which binary_search requires.
  for (const auto& p : locFirst)
    EXPECT_TRUE(std::binary_search(locWide.begin(), locWide.end(), p));
}

TEST_F(AutoPropTest, WaterFadeAndFullListsEndThePlacing)
{
  // Rocks can stand only beyond row 200, which the placing reaches after the grass has filled its
  // list.
  const std::string locLate = WriteWeightMap("late.tga", [](int, int z) { return z > 200 ? 255 : 0; });
  const std::string locSet =
    WriteSet({{"grass", {{locSubType(32, 400.0f, "SPREAD", "BLENDED", {"props/grass_a"})}}},
              {"rocks", {{locSubType(30, 400.0f, "EVEN", "ALPHA_TEST", {"props/grass_a"})}}}});
  AutoPropCreateData d = MakeCreateData(locSet, {{"grass", myFull}, {"rocks", locLate}});
  AutoProp locProps;
  ASSERT_TRUE(locProps.Init(&d));
  // Ground exactly at the water level: nothing.
  myMap.SetWaterLevel(locGround);
  // A prop needs ground strictly above the water; level with it is not enough.
  PlaceOneBlock(locProps);
  EXPECT_EQ(locProps.GetNumBlended(), 0);
  myMap.SetWaterLevel(0.0f);
  // Rows from 0 fill the blended list long before row 200.
  locProps.PlaceProps(myView, 0.0f, 1536.0f, 0.0f, 1536.0f);
  EXPECT_EQ(locProps.GetNumBlended(), int(AutoProp::MAX_INSTANCES));
  // Row 201 lies at z = 603, less than 300 from the camera and within the fade of 400. Distance is
  // therefore not what keeps the rocks away: the full blended list has ended the placing for both
  // types.
  EXPECT_EQ(locProps.GetNumAlphaTest(), 0);
  // Out of the fade distance: nothing.
  PlaceCamera(KC_Vector3f(306.0f, 900.0f, 306.0f));
  // The camera is 890 above the ground, more than twice the fade distance.
  PlaceOneBlock(locProps);
  EXPECT_EQ(locProps.GetNumBlended(), 0);
}

TEST_F(AutoPropTest, DrawingBatchesTheListsWithColoursAndThePassSwitch)
{
  const std::string locSet =
    WriteSet({{"grass", {{locSubType(32, 100.0f, "EVEN", "BLENDED", {"props/hundred"})}}},
              {"rocks", {{locSubType(4, 100.0f, "SNAP", "ALPHA_TEST", {"props/grass_a"})}}}});
  AutoPropCreateData d = MakeCreateData(locSet, {{"grass", myFull}, {"rocks", myFull}});
  // Gives the rocks a tint whose red differs from the other channels, so that the order of the
  // colour bytes shows in the check below.
  d.myEntries[1].myTintRed = 40;
  AutoProp locProps;
  ASSERT_TRUE(locProps.Init(&d));
  KR_TestRender* locRender = myEnvironment.Render();
  // Both records are emptied so that the counts below belong to this one RenderArea call.
  locRender->myDraws.clear();
  locRender->mySurfaceCalls.clear();
  locProps.RenderArea(myView, 303.5f, 307.0f, 303.5f, 307.0f);
  EXPECT_EQ(locProps.GetRenderedProps(), 39);
  // 35 props of 100 vertices and 4 props of 4 vertices make 3,516, the number the statistics text
  // repeats.
  EXPECT_EQ(locProps.GetRenderedVertices(), 35 * 100 + 4 * 4);
  // 100 vertices a prop: 20 props fill 2,000 of the 2,048; then 15; then the
  // four alpha-tested ones after the switch to pass 0.
  ASSERT_EQ(locRender->myDraws.size(), 3u);
  const int locVertexCounts[] = {2000, 1500, 16};
  for (int i = 0; i < 3; ++i)
  {
    EXPECT_EQ(locRender->myDraws[i].myVertexCount, locVertexCounts[i]) << i;
    // The batch has its own vertex layout of 24 bytes, not the 32 of the meshes: the position
    // comes first and the colour follows at byte 12.
    EXPECT_EQ(locRender->myDraws[i].myVertexSize, 24) << i;
    // Every quad has four vertices and two triangles, so there are half as many primitives as
    // vertices.
    EXPECT_EQ(locRender->myDraws[i].myPrimitiveCount, locVertexCounts[i] / 2) << i;
    // Indices are counted from the start of their own batch. One that still pointed into the
    // prop's mesh or into an earlier batch would draw the wrong vertices.
    for (uint16_t locIndex : locRender->myDraws[i].myIndices)
      EXPECT_LT(int(locIndex), locVertexCounts[i]);
  }
  // Two calls for three draws: the second blended batch goes on with the surface already set, and
  // only the change to the alpha-tested list sets it again.
  ASSERT_EQ(locRender->mySurfaceCalls.size(), 2u);
  EXPECT_EQ(locRender->mySurfaceCalls[0].myInstance, locProps.GetSurfaceInstance());
  EXPECT_EQ(locProps.GetSurfaceInstance()->myCustomPass, 0);
  // White ground: luminance 3, so a tint of 85 is 255 and 40 is 120; the
  // alpha-tested props are opaque this close.
  const KR_TestRender::Draw& locLast = locRender->myDraws[2];
  uint32_t locColor;
  memcpy(&locColor, locLast.myVertices.data() + 12, 4);
  // The top byte is the fade and is masked out. Below it follow red 0x78 = 3 x 40 and then green
  // and blue, 3 x 85 = 255 each.
  EXPECT_EQ(locColor & 0x00FFFFFFu, 0x0078FFFFu);
  const AutoPropInstance& locProp = locProps.GetAlphaTest(0);
  // 10000 is the square of the fade distance of 100. The stronger of the two fades decides the
  // alpha: a squared distance of 100 gives 1 - 0.01 = 0.99, and 255 x 0.99 is cut to 252.
  const float locFade = 1.0f - locProp.myHorizontalDistanceSq / 10000.0f;
  const float locFadeY = 1.0f - locProp.myScaledDistanceSq / 10000.0f;
  EXPECT_EQ(int(locColor >> 24), int(255.0f * std::min(locFade, locFadeY)));
  // The vertex stands at the prop's position plus its mesh offset.
  float locPosition[3];
  memcpy(locPosition, locLast.myVertices.data(), 12);
  // The first vertex of the mesh is its origin, so the prop's own position must come out
  // unchanged.
  EXPECT_FLOAT_EQ(locPosition[0], locProp.myPosition.x);
  EXPECT_FLOAT_EQ(locPosition[1], locProp.myPosition.y);

  char locText[256];
  locProps.GetStatsText(locText, sizeof(locText));
  // Searching backwards from position 0 is a test for the beginning of the text. The memory
  // figures after it are left open.
  EXPECT_EQ(std::string(locText).rfind("AutoProps: rendered props: 39 (verts: 3516) MeshMem(", 0), 0u) << locText;
}

namespace
{
  // The ground under the props as the client would answer it, and where it
  // was asked.
  std::vector<std::pair<float, float>> locAskedAt;
  // Remembers each place it is asked about, so the test can check how often and where the props
  // look up the ground.
  uint32_t locBrownGround(float anX, float aZ)
  {
    locAskedAt.emplace_back(anX, aZ);
    return 0x00604020u; // the alpha byte is the hook's to leave out
  }
}

TEST_F(AutoPropTest, PropsTakeTheGroundColourWhenTheirTypeSaysSo)
{
  const std::string locSet =
    WriteSet({{"rocks", {{locSubType(4, 100.0f, "SNAP", "ALPHA_TEST", {"props/grass_a"})}}}});
  struct Case
  {
    const char* myName;
    // Null stands for a client that offers no ground colour; the props must then be tinted as on
    // white ground.
    AutoProp::GroundColorFunction myGround;
    uint8_t myUseGroundFlag;
    // Without the alpha byte, which depends on distance. Products are cut and not rounded: 40 x
    // 0.8245 = 32.98 gives 32, or 0x20.
    uint32_t myColor;
  };
  // Tint (85, 40, 200). On ground 0x604020 the luminance is
  // (0.3 x 96 + 0.59 x 64 + 0.11 x 32) / 85 = 0.8245: 70, 32, 164. On
  // white it is 3: 255, 120 and 600 capped at 255.
  const Case locCases[] = {
    {"ground colour", &locBrownGround, 1, 0x004620A4u},
    {"type without ground colour", &locBrownGround, 0, 0x00FF78FFu},
    {"no ground to ask", nullptr, 1, 0x00FF78FFu},
  };
  for (const Case& c : locCases)
  {
    SCOPED_TRACE(c.myName);
    AutoPropCreateData d = MakeCreateData(locSet, {{"rocks", myFull}});
    // Red stays at its default of 85, so the three channels differ and a swapped pair would be
    // noticed.
    d.myEntries[0].myTintGreen = 40;
    d.myEntries[0].myTintBlue = 200;
    d.myEntries[0].myUseGroundColorFlag = c.myUseGroundFlag;
    AutoProp locProps;
    ASSERT_TRUE(locProps.Init(&d));
    AutoProp::ourGroundColorFunction = c.myGround;
    // The list is shared by all cases and would otherwise still hold the places of the one before.
    locAskedAt.clear();
    KR_TestRender* locRender = myEnvironment.Render();
    locRender->myDraws.clear();
    locProps.RenderArea(myView, 303.5f, 307.0f, 303.5f, 307.0f);
    // Taken back before the first ASSERT, because a failing one leaves the test at once and the
    // static function would stay set for the tests that follow.
    AutoProp::ourGroundColorFunction = nullptr;
    ASSERT_EQ(locProps.GetNumAlphaTest(), 4);
    ASSERT_EQ(locRender->myDraws.size(), 1u);
    const KR_TestRender::Draw& locDraw = locRender->myDraws[0];
    ASSERT_EQ(locDraw.myVertexCount, 16);
    // Four props of four vertices. The colour is found once per prop and written to all of its
    // vertices.
    for (int v = 0; v < 16; ++v)
    {
      uint32_t locColor;
      memcpy(&locColor, locDraw.myVertices.data() + v * 24 + 12, 4);
      EXPECT_EQ(locColor & 0x00FFFFFFu, c.myColor) << v;
    }
    // Asked once a prop, at the prop's own place.
    std::set<std::pair<float, float>> locPlaces;
    for (int i = 0; i < 4; ++i)
      locPlaces.emplace(locProps.GetAlphaTest(i).myPosition.x, locProps.GetAlphaTest(i).myPosition.z);
    if (c.myGround && c.myUseGroundFlag)
    {
      // Four questions and a set equal to the four places together mean one question per prop.
      EXPECT_EQ(locAskedAt.size(), 4u);
      const std::set<std::pair<float, float>> locAsked(locAskedAt.begin(), locAskedAt.end());
      EXPECT_EQ(locAsked, locPlaces);
    }
    else
      EXPECT_TRUE(locAskedAt.empty());
  }
}

TEST_F(AutoPropTest, WreckMarksClearTheWeightsOfFlaggedTilesOnly)
{
  const std::string locSet = WriteSet({{"grass", {{locSubType(32, 100.0f, "EVEN", "BLENDED", {"props/grass_a"})}}}});
  AutoPropCreateData d = MakeCreateData(locSet, {{"grass", myFull}});
  AutoProp locProps;
  ASSERT_TRUE(locProps.Init(&d));
  std::vector<uint8_t> locMask(size_t(locMapSize) * locMapSize, 0);
  for (int z = 70; z < 80; ++z)
    for (int x = 70; x < 80; ++x)
    {
      // The block from 70 to 79 lies in tile (1, 1), as tiles are 64 cells wide. Its left half is
      // over the threshold of 32 and its right half exactly on it.
      locMask[size_t(z) * locMapSize + x] = x < 75 ? 200 : 32; // 32 is not above 32
      locMask[size_t(z + 64) * locMapSize + x + 64] = 200;      // tile (2, 2), not flagged
    }
  std::vector<uint8_t> locFlags(64, 0);
  // One flag per tile, eight to a row, so this is tile (1, 1). It is the only one that may be
  // changed.
  locFlags[1 * 8 + 1] = 1;
  locProps.RemoveUnderWrecks(locMask.data(), locMapSize, locMapSize, 3.0f, locFlags.data(), 8, 64);
  const uint8_t* w = locProps.GetWeightMap(0)->GetData();
  // In order: marked over the threshold in the flagged tile, marked with just 32, marked strongly
  // in a tile without a flag, and not marked at all. Only the first loses its weight.
  EXPECT_EQ(w[72 * locMapSize + 72], 0);
  EXPECT_EQ(w[72 * locMapSize + 76], 255);
  EXPECT_EQ(w[(72 + 64) * locMapSize + 72 + 64], 255);
  EXPECT_EQ(w[60 * locMapSize + 60], 255);
}

TEST(AutoPropSurfaceTest, TheSurfaceFileNamesItsPasses)
{
  // The path starts from the directory in the environment variable, or from the working directory
  // if it is not set.
  const char* locSource = getenv("ZAV_TEST_SOURCE_DIR");
  const std::string locPath = std::string(locSource ? locSource : ".") + "/../zav/sy_3d/data/surfaces/autoprop.sur";
  KR_TestEnvironment locEnvironment;
  KR_Surface* locSurface = KR_Surface::CreateDetached(locPath.c_str(), nullptr);
  ZavDebugCapture locCapture;
  ASSERT_TRUE(KR_Surface::ReadSurfaceFile(*locSurface)) << ::testing::PrintToString(locCapture.Errors());
  ASSERT_NE(locSurface->myNormalPass, nullptr);
  ASSERT_NE(locSurface->myFadePass, nullptr);
  // The drawing switches to pass 0 for the alpha-tested props, so this pass must stay at that
  // index in the surface file.
  EXPECT_EQ(locSurface->GetPassIndex("AlphaTestPass"), 0);
  // The same value as the default of myAlphaTestValue in the sets written by WriteSet.
  EXPECT_EQ(locSurface->myNormalPass->myAlphaRef, 32);
  locSurface->Release();
}

TEST_F(AutoPropTest, PropsTurnToTheCameraHeading)
{
  // The two types go into different lists, so each gets a draw of its own and the turned props can
  // be told from the fixed ones.
  const std::string locSet = WriteSet(
    {{"turning", {{locSubType(4, 100.0f, "SNAP", "BLENDED", {"props/grass_a"}, "\t\t\t\tmyAlightToCameraHeading 1\n")}}},
     {"fixed", {{locSubType(4, 100.0f, "SNAP", "ALPHA_TEST", {"props/grass_a"}, "\t\t\t\tmyAlignToTerrainNormal 1\n")}}}});
  AutoPropCreateData d = MakeCreateData(locSet, {{"turning", myFull}, {"fixed", myFull}});
  AutoProp locProps;
  ASSERT_TRUE(locProps.Init(&d));
  // Looking along +x: heading 90 degrees, level (no pitch).
  myView.myCamera.myMatrix = KC_Matrix44(0, 0, -1, 0, 0, 1, 0, 0, 1, 0, 0, 0, 306, 20, 306, 1);
  KR_TestRender* locRender = myEnvironment.Render();
  locRender->myDraws.clear();
  locProps.RenderArea(myView, 303.5f, 307.0f, 303.5f, 307.0f);
  ASSERT_EQ(locRender->myDraws.size(), 2u);
  for (int locList = 0; locList < 2; ++locList)
  {
    const AutoPropInstance& p = locList == 0 ? locProps.GetBlended(0) : locProps.GetAlphaTest(0);
    float v[3];
    // Byte 24 is the start of the second vertex of the draw, and the first prop of the list is the
    // first in its batch.
    memcpy(v, locRender->myDraws[size_t(locList)].myVertices.data() + 24, 12);
    // The mesh's second vertex is (0.5, 0, 0): turned, the prop's x axis
    // points along -z; on flat ground the tilt changes nothing.
    const float locExpected[2][3] = {{p.myPosition.x, p.myPosition.y, p.myPosition.z - 0.5f},
                                     {p.myPosition.x + 0.5f, p.myPosition.y, p.myPosition.z}};
    // The turn goes through a rotation, so the result is compared with a small tolerance.
    for (int k = 0; k < 3; ++k)
      EXPECT_NEAR(v[k], locExpected[locList][k], 1e-4f) << locList << k;
  }
}

namespace
{
  // Stands in for the terrain: it draws nothing and only offers the visible area that the props
  // read.
  class PropsTestMap : public Map
  {
  public:
    void Render() override {}
  };
}

TEST_F(AutoPropTest, CreationConnectsTheDarkeningAndTheFrameUsesTheTerrainFootprint)
{
  const std::string locSet = WriteSet({{"grass", {{locSubType(32, 100.0f, "EVEN", "BLENDED", {"props/grass_a"})}}}});
  AutoPropCreateData d = MakeCreateData(locSet, {{"grass", myFull}});
  PropsTestMap locTerrain;
  // AutoProp::Render takes no area. It reads the visible range of the current Map and the current
  // view, so both must be set before it is called.
  Map::ourInstance = &locTerrain;
  // The same rectangle as in PlaceOneBlock, so one full block of 35 props is expected.
  locTerrain.myVisibleMinX = 303.5f;
  locTerrain.myVisibleMaxX = 307.0f;
  locTerrain.myVisibleMinZ = 303.5f;
  locTerrain.myVisibleMaxZ = 307.0f;
  // Kept to be put back at the end, because myView ends with the fixture.
  KR_View* locOldView = KR_View::ourCurrentView;
  KR_View::ourCurrentView = &myView;
  // Emptied first, so that finding it set below shows that Create did it.
  Map::ourRemovePropsUnderWrecksHook = nullptr;
  {
    std::unique_ptr<AutoProp> locProps(AutoProp::Create(&d));
    ASSERT_TRUE(locProps);
    EXPECT_EQ(AutoProp::GetCurrent(), locProps.get());
    ASSERT_NE(Map::ourRemovePropsUnderWrecksHook, nullptr);
    locProps->Render();
    EXPECT_EQ(locProps->GetRenderedProps(), 35);
    char locText[256];
    // The command is static and finds the props through the current object. 35 props of 4 vertices
    // make 140.
    ASSERT_TRUE(AutoProp::StatsCommand(locText, sizeof(locText)));
    EXPECT_EQ(std::string(locText).rfind("AutoProps: rendered props: 35 (verts: 140) MeshMem(", 0), 0u) << locText;

    // A wreck mark over the block, as the darkening hands it on.
    std::vector<uint8_t> locLookup(size_t(locMapSize) * locMapSize, 200);
    // Every tile is flagged here and the whole mask is over the threshold, so the weights of the
    // entire map are cleared.
    std::vector<uint8_t> locFlags(64, 1);
    const MapWreckMask locMask = {locLookup.data(), locMapSize, locMapSize, 3.0f, locFlags.data(), 8, 64};
    Map::ourRemovePropsUnderWrecksHook(locMask);
    // Clearing changes the weights, not the lists already filled. The props vanish with the next
    // placing, which this call does.
    locProps->Render();
    EXPECT_EQ(locProps->GetNumBlended(), 0);
  }
  // A failed creation leaves no object behind and the hook harmless.
  EXPECT_EQ(AutoProp::GetCurrent(), nullptr);
  // Init refuses a null record, and Create then returns null instead of a half-made object.
  EXPECT_EQ(AutoProp::Create(nullptr), nullptr);
  std::vector<uint8_t> locLookup(size_t(locMapSize) * locMapSize, 200);
  std::vector<uint8_t> locFlags(64, 1);
  // The hook is still set though its object is gone, so it must find no current props and do
  // nothing.
  Map::ourRemovePropsUnderWrecksHook({locLookup.data(), locMapSize, locMapSize, 3.0f, locFlags.data(), 8, 64});
  Map::ourRemovePropsUnderWrecksHook = nullptr;
  KR_View::ourCurrentView = locOldView;
  // locTerrain is a local object, so the static pointer must not outlive this test.
  Map::ourInstance = nullptr;
}
