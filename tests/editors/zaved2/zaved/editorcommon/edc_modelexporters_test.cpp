/*
 * Exports height maps, placed instances and single models to LWO files, then reads the files back
 * with a separate Python walker that prints one line per record, and in places with the assimp
 * tool. The helpers build small meshes and templates in memory, run the walker and pick out its
 * lines by prefix, so that the tests compare plain text. Failing exports are checked through the
 * captured error messages and through what is left on disk. The last tests exercise the LWO writer
 * directly and the nesting of wait cursors.
 */
#include "edc_modelexporters.h"

#include "edc_lwoobject.h"
#include "edc_waitcursor.h"
#include "kc_matrix33.h"
#include "kr_mesh.h"
#include "kr_templateobject.h"
#include "kr_vertex.h"
#include "zav_debugcapture.h"
#include "zav_testutil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace
{
  // The script is looked up beside this source file, so the test doesn't depend on the folder it
  // is run from.
  std::string locWalker()
  {
    const std::string locHere = ZAV_SOURCE_FILE;
    return locHere.substr(0, locHere.find_last_of('/')) + "/lwo_walker.py";
  }

  // The walker's lines for aFile; a fault fails the test.
  std::vector<std::string> locWalk(const std::string& aFile, const std::string& someOptions = "")
  {
    // The walker's error output is merged into its normal output, so a failure prints the reason.
    // EXPECT is used because gtest's ASSERT macros can't return from a function that has a result;
    // the lines read so far are still returned.
    int locStatus = -1;
    const std::string locOut =
      ZavRunCommand("/usr/bin/python3 '" + locWalker() + "' '" + aFile + "' " + someOptions + " 2>&1", &locStatus);
    EXPECT_EQ(locStatus, 0) << locOut;
    std::vector<std::string> locLines;
    std::istringstream locIn(locOut);
    for (std::string locLine; std::getline(locIn, locLine);)
      locLines.push_back(locLine);
    return locLines;
  }

  // Matches by prefix and keeps the file order. The prefix decides how wide the net is: "POL"
  // collects both POLS and POLY lines, while "UV " with its blank takes just the coordinate lines.
  // A line shorter than the prefix simply doesn't match.
  std::vector<std::string> locStartingWith(const std::vector<std::string>& someLines, const std::string& aPrefix)
  {
    std::vector<std::string> locFound;
    for (const std::string& locLine : someLines)
      if (locLine.compare(0, aPrefix.size(), aPrefix) == 0)
        locFound.push_back(locLine);
    return locFound;
  }

  // A mesh of the given positions (and first texture coordinates when given)
  // and indices.
  KR_Mesh* locMakeMesh(const std::vector<KC_Vector3f>& somePoints, const std::vector<uint16_t>& someIndices,
                       const std::vector<float>* someUVs = nullptr)
  {
    KR_Mesh* locMesh = new KR_Mesh();
    locMesh->myName = "TESTMESH";
    locMesh->mySourceFile = "objects/test.krb";
    // The format decides the vertex size and therefore the stride of the copy loop below, so it
    // has to be set first. Without texture coordinates a vertex holds the position alone.
    locMesh->myVertexFormat = someUVs ? (KR_VERTEXFLAG_XYZ | KR_VERTEXFLAG_UV1) : KR_VERTEXFLAG_XYZ;
    locMesh->myVertexSize = KR_Vertex::CalcVertexSize(locMesh->myVertexFormat);
    uint8_t* locVerts = new uint8_t[somePoints.size() * locMesh->myVertexSize];
    for (size_t v = 0; v < somePoints.size(); ++v)
    {
      // Each vertex is a 12-byte position of three floats, followed by 8 bytes for two floats of
      // texture coordinates when these are given. someUVs therefore needs two floats for every
      // point.
      memcpy(locVerts + v * locMesh->myVertexSize, &somePoints[v], 12);
      if (someUVs)
        memcpy(locVerts + v * locMesh->myVertexSize + 12, &(*someUVs)[2 * v], 8);
    }
    // One element more than needed is allocated, and the copy is skipped for an empty list, whose
    // data() may be null. This lets a test build a mesh with points but no indices.
    uint16_t* locIndices = new uint16_t[someIndices.size() + 1];
    if (!someIndices.empty())
      memcpy(locIndices, someIndices.data(), someIndices.size() * 2);
    locMesh->SetGeometry(locVerts, int(somePoints.size()), locIndices, int(someIndices.size()), nullptr, 0);
    return locMesh;
  }

  // A bone carrying aMesh (owned from now on), its first state visible or not.
  KR_TemplateBone* locAddBone(KR_TemplateObject* aTemplate, KR_Mesh* aMesh, bool aVisibleFlag = true)
  {
    KR_TemplateBone* locBone = new KR_TemplateBone();
    // The exporters go by a bone's first state, so a bone meant to be exported needs one that is
    // visible.
    KR_BoneState* locState = new KR_BoneState();
    locState->myVisible = aVisibleFlag;
    locBone->myStates.Add(locState);
    locBone->myMesh = aMesh;
    aTemplate->myBones.Add(locBone);
    return locBone;
  }

  // The corners run round the unit square in the plane y = 0. Corners 0 and 2 are therefore
  // opposite each other, and the triangles 0 1 2 and 0 2 3 share that diagonal.
  std::vector<KC_Vector3f> locSquare()
  {
    return {KC_Vector3f(0, 0, 0), KC_Vector3f(1, 0, 0), KC_Vector3f(1, 0, 1), KC_Vector3f(0, 0, 1)};
  }

  // Keeps a bare pointer to the template and releases nothing. The tests declare the template's
  // holder before the rep, so the template outlives it.
  class TestRep : public EDC_ExportRep
  {
  public:
    TestRep(KR_TemplateObject* aTemplate, const KC_Matrix33& anOrientation, const KC_Vector3f& aPosition)
      : myTemplate(aTemplate), myOrientation(anOrientation), myPosition(aPosition) {}
    KR_TemplateObject* GetTemplateObject() const override { return myTemplate; }
    void GetOrientation(KC_Matrix33& aMatrix) const override { aMatrix = myOrientation; }
    KC_Vector3f GetPosition() const override { return myPosition; }
    KR_TemplateObject* myTemplate;
    KC_Matrix33 myOrientation;
    KC_Vector3f myPosition;
  };

  // A template made in memory, released at the end of the scope.
  struct TemplateHolder
  {
    explicit TemplateHolder(const char* aName) : myTemplate(KR_TemplateObject::CreateInMemory(aName)) {}
    ~TemplateHolder()
    {
      // The pointer is tested because creation can yield null; the holder then releases nothing.
      if (myTemplate)
        myTemplate->Release();
    }
    KR_TemplateObject* myTemplate;
  };

  // Returns the first number after each occurrence of the label, so "Meshes: 64" gives 64. The
  // pattern doesn't cross a line break, so a label without a number can't pick up one from the
  // next line. The label goes into the regular expression as it is and must hold no special
  // characters.
  std::vector<int> locNumbersAfter(const std::string& aText, const std::string& aLabel)
  {
    std::vector<int> locNumbers;
    const std::regex locPattern(aLabel + "[^0-9\\n]*([0-9]+)");
    for (auto it = std::sregex_iterator(aText.begin(), aText.end(), locPattern); it != std::sregex_iterator(); ++it)
      locNumbers.push_back(std::stoi((*it)[1]));
    return locNumbers;
  }
}

// The height map: 64 layers 0 to 63 of 65 x 65 points and 8,192 triangles,
// each tagged with its own surface; every point where the heights put it,
// and an outside reader sees 64 meshes of 4,225 vertices and 8,192 faces.
TEST(EDC_ModelExporters, HeightmapWritesSixtyFourTilesThatOutsideReadersRead)
{
  ZavTempDir locDir;
  // 513 is 8 x 64 + 1: eight tiles of 64 cells along each side, with neighbours sharing their
  // border points. A tile thus has 65 x 65 = 4,225 points and 64 x 64 x 2 = 8,192 triangles.
  std::vector<uint16_t> locHeights(513 * 513);
  // Scatters the heights but gives the same ones on every run: the unsigned product wraps at 32
  // bits and its upper half is kept, so points 1 and 2 get 40503 and 15470. Neighbours differ
  // widely, which makes a swapped row or column show up.
  for (int i = 0; i < 513 * 513; ++i)
    locHeights[i] = uint16_t((i * 2654435761u) >> 16);
  {
    // The inner scope closes the stream, so the heights are completely on disk before the walker
    // opens them.
    std::ofstream locRaw(locDir.File("heights.raw"), std::ios::binary);
    locRaw.write((const char*)locHeights.data(), locHeights.size() * 2);
  }
  const std::string locFile = locDir.File("heightmap.lwo");
  // Compared again after the export, to show that the meshes made for it have been unregistered.
  const int locMeshesBefore = KR_Mesh::GetNumRegistered();
  ASSERT_TRUE(EDC_ModelExporters::ExportHeightmapLWO(locFile.c_str(), locHeights.data()));
  EXPECT_EQ(KR_Mesh::GetNumRegistered(), locMeshesBefore);

  const std::vector<std::string> locLines = locWalk(locFile, "--heights '" + locDir.File("heights.raw") + "'");
  const std::vector<std::string> locLayers = locStartingWith(locLines, "LAYR ");
  ASSERT_EQ(locLayers.size(), 64u);
  const std::vector<std::string> locTags = locStartingWith(locLines, "TAGS ");
  ASSERT_EQ(locTags.size(), 1u);
  // The size fits 64 padded names of the form "Surface 0": ten of 9 characters take 10 bytes each
  // with the NUL, and 54 of 10 characters take 12 each, so 100 + 648 = 748.
  EXPECT_EQ(locTags[0].substr(0, 8), "TAGS 748");
  for (int b = 0; b < 64; ++b)
  {
    // The search starts at 5, just behind "LAYR ", and so finds the blank after the number.
    // Cutting there compares the whole number, and layer 10 can't pass for layer 1.
    EXPECT_EQ(locLayers[b].substr(0, locLayers[b].find(' ', 5)), "LAYR " + std::to_string(b));
    EXPECT_NE(locLayers[b].find("name=Layer " + std::to_string(b)), std::string::npos);
  }
  const std::vector<std::string> locPoints = locStartingWith(locLines, "PNTS ");
  const std::vector<std::string> locPolys = locStartingWith(locLines, "POLS ");
  const std::vector<std::string> locPtags = locStartingWith(locLines, "PTAG ");
  const std::vector<std::string> locMaps = locStartingWith(locLines, "VMAP ");
  ASSERT_EQ(locPoints.size(), 64u);
  ASSERT_EQ(locPolys.size(), 64u);
  ASSERT_EQ(locPtags.size(), 64u);
  ASSERT_EQ(locMaps.size(), 64u);
  for (int b = 0; b < 64; ++b)
  {
    EXPECT_EQ(locPoints[b], "PNTS 4225");
    EXPECT_EQ(locPolys[b], "POLS FACE 8192 tri=8192 quad=0");
    EXPECT_EQ(locPtags[b], "PTAG SURF 8192 tags=" + std::to_string(b));
    // The height map has no texture coordinates, yet every layer still carries a UV map record,
    // with no name and no entries.
    EXPECT_EQ(locMaps[b], "VMAP TXUV dim=2 entries=0 name=");
  }
  EXPECT_EQ(locStartingWith(locLines, "SURF ").size(), 64u);
  EXPECT_EQ(locStartingWith(locLines, "CLIP ").size(), 0u);

  // The outside reader joins corners with equal normals: over a tilted plane
  // each tile is one mesh of its 4,225 points.
  std::vector<uint16_t> locPlane(513 * 513);
  // Each step in x adds 16 and each step in the other direction adds 8, so all triangles have the
  // same normal. The largest height is 16 x 512 + 8 x 512 = 12,288, which fits 16 bits; a wrap
  // would break the plane.
  for (int i = 0; i < 513 * 513; ++i)
    locPlane[i] = uint16_t(16 * (i % 513) + 8 * (i / 513));
  const std::string locPlaneFile = locDir.File("plane.lwo");
  ASSERT_TRUE(EDC_ModelExporters::ExportHeightmapLWO(locPlaneFile.c_str(), locPlane.data()));
  const std::string locInfo = ZavRunCommand("assimp info '" + locPlaneFile + "' 2>&1");
  const std::vector<int> locMeshes = locNumbersAfter(locInfo, "Meshes:");
  ASSERT_FALSE(locMeshes.empty()) << locInfo;
  EXPECT_EQ(locMeshes[0], 64) << locInfo;
  // The brackets and the bar are escaped to be matched literally. Counting the matches shows that
  // all 64 tiles have these sizes, which the totals alone wouldn't prove.
  const std::regex locTile("\\[4225 / 0 / 8192 \\| triangle\\]");
  EXPECT_EQ(std::distance(std::sregex_iterator(locInfo.begin(), locInfo.end(), locTile), std::sregex_iterator()), 64)
    << locInfo;
  const std::vector<int> locFaces = locNumbersAfter(locInfo, "Faces:");
  ASSERT_FALSE(locFaces.empty()) << locInfo;
  EXPECT_EQ(locFaces[0], 64 * 8192) << locInfo;

  // The model made for the export is gone again: a second export works,
  // and one while the name is taken fails without writing.
  ASSERT_TRUE(EDC_ModelExporters::ExportHeightmapLWO(locDir.File("again.lwo").c_str(), locHeights.data()));
  // The bytes must be equal, so the output depends on the heights alone and not on the file name
  // or on an earlier export.
  EXPECT_EQ(ZavReadFile(locDir.File("again.lwo")), ZavReadFile(locFile));
  // Occupies the name that the export gives its own temporary model, until the end of the test.
  TemplateHolder locTaken("_LWOHeightmapTemplateObject_");
  ASSERT_NE(locTaken.myTemplate, nullptr);
  // Capturing starts just before the failing call, so the one error counted below belongs to it.
  ZavDebugCapture locCapture;
  EXPECT_FALSE(EDC_ModelExporters::ExportHeightmapLWO(locDir.File("taken.lwo").c_str(), locHeights.data()));
  EXPECT_FALSE(std::ifstream(locDir.File("taken.lwo")).good());
  EXPECT_EQ(locCapture.Errors().size(), 1u);
}

// Two reps give layers 0 and 1 named "Object 0" and "Object 1", in world
// space by each rep's orientation and position; TAGS is written empty.
TEST(EDC_ModelExporters, InstancesAreLayersInWorldSpace)
{
  TemplateHolder locFirst("lwotest_instance_a");
  TemplateHolder locSecond("lwotest_instance_b");
  TemplateHolder locEmpty("lwotest_instance_empty");
  // The first model's first bone has no mesh: its second bone's is taken.
  locFirst.myTemplate->myBones.Add(new KR_TemplateBone());
  locAddBone(locFirst.myTemplate, locMakeMesh(locSquare(), {0, 1, 2, 0, 2, 3}));
  locAddBone(locSecond.myTemplate, locMakeMesh({KC_Vector3f(1, 2, 3), KC_Vector3f(0, 0, 0), KC_Vector3f(0, 1, 0)},
                                               {0, 1, 2}));
  // This second mesh must not appear in the file: an instance exports the first bone that has a
  // mesh and no further ones.
  locAddBone(locSecond.myTemplate, locMakeMesh(locSquare(), {0, 1, 2}));

  // A quarter turn about y: x goes to -z, z to x.
  const KC_Matrix33 locTurn(KC_Vector3f(0, 0, -1), KC_Vector3f(0, 1, 0), KC_Vector3f(1, 0, 0));
  TestRep locRepA(locFirst.myTemplate, KC_Matrix33::Identity(), KC_Vector3f(10, 0, 0));
  // A rep whose template has no bones is passed over without using up a layer number, so the third
  // rep becomes layer 1 and "Object 1".
  TestRep locRepEmpty(locEmpty.myTemplate, KC_Matrix33::Identity(), KC_Vector3f(0, 0, 0));
  // The turn comes before the move: the point 1, 2, 3 turns to 3, 2, -1 and then moves up by 5 to
  // 3, 7, -1. Moving first would give the same result here, as the shift lies along the turning
  // axis.
  TestRep locRepB(locSecond.myTemplate, locTurn, KC_Vector3f(0, 5, 0));
  EDC_ExportRep* locReps[] = {&locRepA, &locRepEmpty, &locRepB};

  ZavTempDir locDir;
  const std::string locFile = locDir.File("instances.lwo");
  ASSERT_TRUE(EDC_ModelExporters::ExportLWOs(locFile.c_str(), locReps, 3));
  const std::vector<std::string> locLines = locWalk(locFile, "--points --polys");
  // The sizes add up: 4 bytes for the form type, 8 for the empty TAGS record, 178 for layer 0 and
  // 158 for layer 1 make 348. In each LAYR record 2 bytes of number, 2 of flags, 12 of pivot and
  // 10 of padded name make 26.
  const std::vector<std::string> locExpected = {
    "FORM 348",
    "TAGS 0 0 ",
    "LAYR 0 flags=0 pivot=0,0,0 size=26 namebytes=10 name=Object 0",
    "PNTS 4",
    "P 10 0 0",
    "P 11 0 0",
    "P 11 0 1",
    "P 10 0 1",
    "BBOX 10 0 0 11 0 1",
    "POLS FACE 2 tri=2 quad=0",
    "POLY 0 1 2",
    "POLY 0 2 3",
    "VMAP TXUV dim=2 entries=0 name=",
    "PTAG SURF 0 tags=",
    "LAYR 1 flags=0 pivot=0,0,0 size=26 namebytes=10 name=Object 1",
    "PNTS 3",
    "P 3 7 -1",
    "P 0 5 0",
    "P 0 6 0",
    "BBOX 0 5 -1 3 7 0",
    "POLS FACE 1 tri=1 quad=0",
    "POLY 0 1 2",
    "VMAP TXUV dim=2 entries=0 name=",
    "PTAG SURF 0 tags=",
  };
  // Comparing the complete list also checks the order of the records and that no surface or clip
  // record slips in.
  EXPECT_EQ(locLines, locExpected);
}

// A rep whose first mesh-carrying bone has 7 indices stops the whole export
// with the message, and the file that was there stays as it was.
TEST(EDC_ModelExporters, MeshNotOfTrianglesStopsTheExport)
{
  TemplateHolder locGood("lwotest_good");
  TemplateHolder locBad("lwotest_seven");
  // The good rep comes first, so the fault turns up after a valid layer has been handled; even
  // then nothing may reach the file.
  locAddBone(locGood.myTemplate, locMakeMesh(locSquare(), {0, 1, 2}));
  // Seven indices are two whole triangles and one index over.
  KR_Mesh* locSeven = locMakeMesh(locSquare(), {0, 1, 2, 0, 2, 3, 1});
  locSeven->myName = "ROADMESH";
  locSeven->mySourceFile = "objects/road.krb";
  locAddBone(locBad.myTemplate, locSeven);
  TestRep locRepGood(locGood.myTemplate, KC_Matrix33::Identity(), KC_Vector3f(0, 0, 0));
  TestRep locRepBad(locBad.myTemplate, KC_Matrix33::Identity(), KC_Vector3f(0, 0, 0));
  EDC_ExportRep* locReps[] = {&locRepGood, &locRepBad};

  ZavTempDir locDir;
  const std::string locFile = locDir.File("old.lwo");
  // The temporary stream is closed at the end of this statement, so the old text is on disk before
  // the export runs.
  std::ofstream(locFile) << "the old file";
  ZavDebugCapture locCapture;
  EXPECT_FALSE(EDC_ModelExporters::ExportLWOs(locFile.c_str(), locReps, 2));
  EXPECT_EQ(ZavReadFile(locFile), "the old file");
  // ASSERT rather than EXPECT, because the first error is read right after.
  ASSERT_EQ(locCapture.Errors().size(), 1u);
  EXPECT_NE(locCapture.Errors()[0].find("Bone mesh: ROADMESH in  model: objects/road.krb was marked for export but "
                                        "was not built by only triangular polygons."),
            std::string::npos)
    << locCapture.Errors()[0];

  // The same for a model export.
  EXPECT_FALSE(EDC_ModelExporters::ExportTemplateObjectLWO(locFile.c_str(), locBad.myTemplate, nullptr, 0, nullptr,
                                                           nullptr, false));
  EXPECT_EQ(ZavReadFile(locFile), "the old file");
}

// A file that cannot be opened: false, the message, no file left anywhere.
TEST(EDC_ModelExporters, UnwritableFileLeavesNothing)
{
  TemplateHolder locModel("lwotest_unwritable");
  locAddBone(locModel.myTemplate, locMakeMesh(locSquare(), {0, 1, 2}));
  TestRep locRep(locModel.myTemplate, KC_Matrix33::Identity(), KC_Vector3f(0, 0, 0));
  EDC_ExportRep* locReps[] = {&locRep};
  ZavTempDir locDir;
  std::ofstream(locDir.File("afile")) << "x";
  // "afile" is a plain file, so no path below it can be opened, whatever rights the user running
  // the test has.
  const std::string locFile = locDir.File("afile/under.lwo");
  ZavDebugCapture locCapture;
  EXPECT_FALSE(EDC_ModelExporters::ExportLWOs(locFile.c_str(), locReps, 1));
  // Counted before the second export, which fails on the same path.
  EXPECT_EQ(locCapture.CountErrors("Unable to open file " + locFile + " for writing."), 1);
  EXPECT_FALSE(EDC_ModelExporters::ExportTemplateObjectLWO(locFile.c_str(), locModel.myTemplate, nullptr, 0, nullptr,
                                                           nullptr, false));
  // The -A option lists hidden names too, so a temporary file left behind would also be seen.
  EXPECT_EQ(ZavRunCommand("ls -A '" + locDir.Path() + "'"), "afile\n");
}

// Layer names: "Layer 0" (7 characters, 8 with the NUL) takes 8 bytes,
// "Layer 10" takes 10. Bones without a visible first state or without
// indices are passed over without using a number.
TEST(EDC_ModelExporters, ModelLayersNumberExportedBonesAndPadNames)
{
  TemplateHolder locModel("lwotest_eleven");
  // Two bones that must be skipped are placed amid the good ones, behind the fourth and the sixth.
  // The last good bone can only become layer 10 if neither of them takes a number. A bone with
  // neither mesh nor state follows at the end.
  for (int b = 0; b < 11; ++b)
  {
    locAddBone(locModel.myTemplate, locMakeMesh(locSquare(), {0, 1, 2}));
    if (b == 3)
      locAddBone(locModel.myTemplate, locMakeMesh(locSquare(), {0, 1, 2}), false);
    if (b == 5)
      locAddBone(locModel.myTemplate, locMakeMesh(locSquare(), {}));
  }
  locModel.myTemplate->myBones.Add(new KR_TemplateBone());
  ZavTempDir locDir;
  const std::string locFile = locDir.File("eleven.lwo");
  ASSERT_TRUE(EDC_ModelExporters::ExportTemplateObjectLWO(locFile.c_str(), locModel.myTemplate, nullptr, 0, nullptr,
                                                          nullptr, false));
  const std::vector<std::string> locLines = locWalk(locFile);
  const std::vector<std::string> locLayers = locStartingWith(locLines, "LAYR ");
  ASSERT_EQ(locLayers.size(), 11u);
  // The 24 bytes are 16 of number, flags and pivot plus 8 of name. "Layer 10" needs 9 bytes with
  // its NUL and is padded to 10, which gives 26.
  EXPECT_EQ(locLayers[0], "LAYR 0 flags=0 pivot=0,0,0 size=24 namebytes=8 name=Layer 0");
  EXPECT_EQ(locLayers[10], "LAYR 10 flags=0 pivot=0,0,0 size=26 namebytes=10 name=Layer 10");
  const std::vector<std::string> locPtags = locStartingWith(locLines, "PTAG ");
  ASSERT_EQ(locPtags.size(), 11u);
  // Tag, surface and layer share one number: the single polygon of layer 10 refers to "Surface
  // 10".
  EXPECT_EQ(locPtags[10], "PTAG SURF 1 tags=10");
  const std::vector<std::string> locSurfaces = locStartingWith(locLines, "SURF ");
  ASSERT_EQ(locSurfaces.size(), 11u);
  EXPECT_EQ(locSurfaces[10], "SURF name=Surface 10 source=");
  EXPECT_NE(std::find(locLines.begin(), locLines.end(), "COLR 0.5 0.5 0.5 env=0"), locLines.end());
  EXPECT_NE(std::find(locLines.begin(), locLines.end(), "SPEC 0 env=0"), locLines.end());
}

// Quad mode: two triangles sharing an edge become one quad that goes round
// the corners (not across); a pair with fewer than four distinct corners,
// and a last odd triangle, stay triangles. Placement by position and
// orientation applies only when both are given.
TEST(EDC_ModelExporters, QuadModePairsTrianglesThatShareAnEdge)
{
  TemplateHolder locModel("lwotest_quads");
  std::vector<KC_Vector3f> locPoints = locSquare();
  locPoints.push_back(KC_Vector3f(2, 0, 0));
  // Nine triangles become two quads and five triangles. The first pair shares the edge 0-2 and
  // gives 0 3 2 1; taking its corners in order of appearance would give 0 2 1 3, which crosses
  // itself. The repeated triangle has just three corners. The pair 0 1 1 and 1 2 3 has four, but
  // the two meet in corner 1 alone, so both stay as they are.
  locAddBone(locModel.myTemplate,
             locMakeMesh(locPoints, {0, 2, 1, 0, 3, 2,      // the height map's cell: f, f+66, f+1 / f, f+65, f+66
                                     0, 1, 2, 2, 3, 0,      // already in order of appearance
                                     1, 4, 2, 1, 4, 2,      // the same triangle twice
                                     0, 1, 1, 1, 2, 3,      // a degenerate one
                                     1, 4, 2}));            // one left over
  ZavTempDir locDir;
  const std::string locFile = locDir.File("quads.lwo");
  const KC_Vector3f locPosition(100, 0, 0);
  const KC_Matrix33 locIdentity = KC_Matrix33::Identity();
  ASSERT_TRUE(EDC_ModelExporters::ExportTemplateObjectLWO(locFile.c_str(), locModel.myTemplate, nullptr, 0,
                                                          &locPosition, nullptr, true));
  const std::vector<std::string> locLines = locWalk(locFile, "--polys");
  const std::vector<std::string> locExpected = {"POLS FACE 7 tri=5 quad=2", "POLY 0 3 2 1", "POLY 0 1 2 3",
                                                "POLY 1 4 2",               "POLY 1 4 2",   "POLY 0 1 1",
                                                "POLY 1 2 3",               "POLY 1 4 2"};
  EXPECT_EQ(locStartingWith(locLines, "POL"), locExpected);
  // The position was given without an orientation, so it is ignored and the box stays at 0 to 2 in
  // x.
  EXPECT_EQ(locStartingWith(locLines, "BBOX"), std::vector<std::string>{"BBOX 0 0 0 2 0 1"});
  // The surface tags count the polygons written, 7, and not the 9 triangles that went in.
  EXPECT_EQ(locStartingWith(locLines, "PTAG"), std::vector<std::string>{"PTAG SURF 7 tags=0"});

  ASSERT_TRUE(EDC_ModelExporters::ExportTemplateObjectLWO(locFile.c_str(), locModel.myTemplate, nullptr, 0,
                                                          &locPosition, &locIdentity, true));
  // The identity orientation turns nothing, but now that both are given the position applies: x
  // runs from 100 to 102.
  EXPECT_EQ(locStartingWith(locWalk(locFile), "BBOX"), std::vector<std::string>{"BBOX 100 0 0 102 0 1"});
}

// Texture stages of kinds other than 0, 3 and 4 become clips "<name>.tga"
// and blocks (channel "SPEC" for kind 2) that use the layer's UV map; the
// clips of two surfaces never share an index.
TEST(EDC_ModelExporters, TextureStagesBecomeClipsAndBlocks)
{
  TemplateHolder locModel("lwotest_textured");
  // One pair per corner of the square. The 0.5 at the last corner would expose a flipped or
  // rounded coordinate, which zeros and ones alone might hide.
  const std::vector<float> locUVs = {0, 0, 1, 0, 1, 1, 0, 0.5f};
  for (int b = 0; b < 2; ++b)
  {
    KR_TemplateBone* locBone = locAddBone(locModel.myTemplate, locMakeMesh(locSquare(), {0, 1, 2}, &locUVs));
    const char* locNames[] = {"diffuse", "gloss", "none", "detail", "lightmap"};
    for (int j = 0; j < 5; ++j)
    {
      KR_TextureList locList;
      locList.myKind = 0;
      locList.myAnimationScale = 1.0f;
      // The names end in the bone's number, so a clip taken from the wrong bone can be told by its
      // name.
      locList.myNames.Add(KC_String((std::string("textures/") + locNames[j] + std::to_string(b)).c_str()));
      locBone->myDefaultTextures.Add(locList);
    }
  }
  // Stages 0 to 4: kinds 1 (colour), 2 (specular), 0, 3 and 1; the fifth
  // stage has no kind.
  const int locKinds[] = {1, 2, 0, 3};
  ZavTempDir locDir;
  const std::string locFile = locDir.File("textured.lwo");
  // Four kinds are passed for five textures, so "lightmap" is left out along with kinds 0 and 3.
  // Two stages remain per surface, and 2n + w + 1 numbers them 1 and 2 for surface 0, and 3 and 4
  // for surface 1.
  ASSERT_TRUE(EDC_ModelExporters::ExportTemplateObjectLWO(locFile.c_str(), locModel.myTemplate, locKinds, 4, nullptr,
                                                          nullptr, false));
  const std::vector<std::string> locLines = locWalk(locFile, "--points");
  const std::vector<std::string> locClips = {"CLIP 1 textures/diffuse0.tga", "CLIP 2 textures/gloss0.tga",
                                             "CLIP 3 textures/diffuse1.tga", "CLIP 4 textures/gloss1.tga"};
  EXPECT_EQ(locStartingWith(locLines, "CLIP"), locClips);
  // Within a surface the second block has a higher ordinal than the first. The clip numbers run on
  // across surfaces, while the UV map name follows the layer.
  const std::vector<std::string> locBlocks = {
    "BLOK IMAP,TMAP,PROJ,IMAG,VMAP,WRAP,SMAN ordinal=0x80 chan=COLR size=1,1,1 proj=5 clip=1 vmap=UV Map 0 wrap=1,1 "
    "sman=1.5707964",
    "BLOK IMAP,TMAP,PROJ,IMAG,VMAP,WRAP,SMAN ordinal=0x90 chan=SPEC size=1,1,1 proj=5 clip=2 vmap=UV Map 0 wrap=1,1 "
    "sman=1.5707964",
    "BLOK IMAP,TMAP,PROJ,IMAG,VMAP,WRAP,SMAN ordinal=0x80 chan=COLR size=1,1,1 proj=5 clip=3 vmap=UV Map 1 wrap=1,1 "
    "sman=1.5707964",
    "BLOK IMAP,TMAP,PROJ,IMAG,VMAP,WRAP,SMAN ordinal=0x90 chan=SPEC size=1,1,1 proj=5 clip=4 vmap=UV Map 1 wrap=1,1 "
    "sman=1.5707964"};
  EXPECT_EQ(locStartingWith(locLines, "BLOK"), locBlocks);
  const std::vector<std::string> locMaps = {"VMAP TXUV dim=2 entries=4 name=UV Map 0",
                                            "VMAP TXUV dim=2 entries=4 name=UV Map 1"};
  EXPECT_EQ(locStartingWith(locLines, "VMAP"), locMaps);
  const std::vector<std::string> locCoords = {"UV 0 0 0", "UV 1 1 0", "UV 2 1 1", "UV 3 0 0.5"};
  const std::vector<std::string> locAllCoords = locStartingWith(locLines, "UV ");
  // Two layers of four points each. The check has to stop the test when it fails, since the next
  // line takes the first four entries.
  ASSERT_EQ(locAllCoords.size(), 8u);
  EXPECT_EQ(std::vector<std::string>(locAllCoords.begin(), locAllCoords.begin() + 4), locCoords);

  // Without stage kinds: no clips or blocks, the UV map still written.
  ASSERT_TRUE(EDC_ModelExporters::ExportTemplateObjectLWO(locFile.c_str(), locModel.myTemplate, nullptr, 0, nullptr,
                                                          nullptr, false));
  const std::vector<std::string> locPlain = locWalk(locFile);
  EXPECT_TRUE(locStartingWith(locPlain, "CLIP").empty());
  EXPECT_TRUE(locStartingWith(locPlain, "BLOK").empty());
  EXPECT_EQ(locStartingWith(locPlain, "VMAP"), locMaps);

  // Three textured stages in one surface: the third's 2n + w + 1 would be
  // the next surface's first; it takes a free index instead.
  const int locThreeKinds[] = {1, 2, 1, 0, 1};
  // Kinds 1, 2, 1 and 1 give four clips per surface here. By 2n + w + 1 the third stage of surface
  // 0 would get 3, and so would the first stage of surface 1; instead the numbers run from 1 to 4
  // and then from 5 to 8.
  ASSERT_TRUE(EDC_ModelExporters::ExportTemplateObjectLWO(locFile.c_str(), locModel.myTemplate, locThreeKinds, 5,
                                                          nullptr, nullptr, false));
  const std::vector<std::string> locThree = {"CLIP 1 textures/diffuse0.tga", "CLIP 2 textures/gloss0.tga",
                                             "CLIP 3 textures/none0.tga",    "CLIP 4 textures/lightmap0.tga",
                                             "CLIP 5 textures/diffuse1.tga", "CLIP 6 textures/gloss1.tga",
                                             "CLIP 7 textures/none1.tga",    "CLIP 8 textures/lightmap1.tga"};
  EXPECT_EQ(locStartingWith(locWalk(locFile), "CLIP"), locThree);
}

// Layers of 65,280 points or more: the point and polygon indices from
// 0xFF00 up take the 4-byte form, and an outside reader reads them.
TEST(EDC_ModelExporters, LargeLayersUseFourByteIndices)
{
  TemplateHolder locModel("lwotest_large");
  std::vector<KC_Vector3f> locPoints;
  // A grid 256 points wide and 256 deep. With 65,536 points each value of a 16-bit index names an
  // existing point.
  for (int v = 0; v < 65536; ++v)
    locPoints.push_back(KC_Vector3f(float(v % 256), 0.0f, float(v / 256)));
  std::vector<uint16_t> locIndices;
  for (int t = 0; t < 65300; ++t)
  {
    // The first 65,000 triangles walk up through the points. The remaining 300 start at 65533 and
    // go down in steps of two to 64935, which takes their corners across the limit of 65,280
    // (0xFF00).
    const uint16_t locFirst = uint16_t(t < 65000 ? t : 65535 - 2 * (t - 65000) - 2);
    // The third corner lies one row further on; where that row would be past the last point,
    // corner 0 is used instead.
    locIndices.insert(locIndices.end(), {locFirst, uint16_t(locFirst + 1), uint16_t(locFirst + 256 > 65535 ? 0 : locFirst + 256)});
  }
  // One triangle with both index forms: 65535 and 65280 need four bytes, while 65279 (0xFEFF) is
  // the largest that fits two. It also makes 65,301 polygons, so the polygon numbers in the
  // surface tags cross the limit too.
  locIndices.insert(locIndices.end(), {65535, 65280, 65279});
  locAddBone(locModel.myTemplate, locMakeMesh(locPoints, locIndices));
  ZavTempDir locDir;
  const std::string locFile = locDir.File("large.lwo");
  ASSERT_TRUE(EDC_ModelExporters::ExportTemplateObjectLWO(locFile.c_str(), locModel.myTemplate, nullptr, 0, nullptr,
                                                          nullptr, false));
  const std::vector<std::string> locLines = locWalk(locFile, "--polys");
  EXPECT_EQ(locStartingWith(locLines, "PNTS"), std::vector<std::string>{"PNTS 65536"});
  EXPECT_EQ(locStartingWith(locLines, "POLS"), std::vector<std::string>{"POLS FACE 65301 tri=65301 quad=0"});
  EXPECT_EQ(locStartingWith(locLines, "PTAG"), std::vector<std::string>{"PTAG SURF 65301 tags=0"});
  const std::vector<std::string> locPolys = locStartingWith(locLines, "POLY");
  ASSERT_EQ(locPolys.size(), 65301u);
  EXPECT_EQ(locPolys.back(), "POLY 65535 65280 65279");

  const std::string locInfo = ZavRunCommand("assimp info '" + locFile + "' 2>&1");
  const std::vector<int> locVertices = locNumbersAfter(locInfo, "Vertices:");
  const std::vector<int> locFaces = locNumbersAfter(locInfo, "Faces:");
  ASSERT_FALSE(locFaces.empty()) << locInfo;
  EXPECT_EQ(locFaces[0], 65301) << locInfo;
}

// The writer's own records: string padding, the index forms and sizes that
// match what is written.
TEST(LwoObject, StringsAndIndicesTakeTheirPaddedSizes)
{
  struct Case
  {
    const char* myText;
    uint32_t mySize;
  };
  // A string takes its characters and a NUL, rounded up to an even size: "a" fills 2 bytes
  // exactly, while "ab" needs 3 and is padded to 4. Even the empty string takes 2.
  const Case locCases[] = {{"", 2}, {"a", 2}, {"ab", 4}, {"Layer 0", 8}, {"Layer 10", 10}};
  for (const Case& locCase : locCases)
  {
    LwoOutput locOut;
    locOut.String(locCase.myText);
    EXPECT_EQ(LwoOutput::StringSize(locCase.myText), locCase.mySize) << locCase.myText;
    ASSERT_EQ((uint32_t)locOut.GetBytes().Count(), locCase.mySize) << locCase.myText;
    // Checks the NUL and any padding byte; neither may hold leftover data.
    for (uint32_t i = (uint32_t)strlen(locCase.myText); i < locCase.mySize; ++i)
      EXPECT_EQ(locOut.GetBytes()[int(i)], 0) << locCase.myText;
  }
  LwoOutput locOut;
  locOut.Vx(0xFEFF);
  locOut.Vx(0xFF00);
  locOut.Vx(0x12345);
  // High bytes come first. 0xFEFF is the last index in two bytes; from 0xFF00 on, a leading 0xFF
  // marks the four-byte form, so 0x12345 becomes FF 01 23 45. The three together take 2 + 4 + 4 =
  // 10 bytes.
  const uint8_t locExpected[] = {0xFE, 0xFF, 0xFF, 0x00, 0xFF, 0x00, 0xFF, 0x01, 0x23, 0x45};
  ASSERT_EQ(locOut.GetBytes().Count(), 10);
  EXPECT_EQ(memcmp(locOut.GetBytes().GetBuffer(), locExpected, 10), 0);

  // A polygon naming a point the layer lacks is refused before anything is
  // written.
  LwoObject locObject;
  LwoLayer& locLayer = locObject.AddLayer();
  locLayer.myPoints.Add(KC_Vector3f(0, 0, 0));
  // The layer has the single point 0, so index 1 is the first one out of range.
  locLayer.myPolygons.AddTriangle(0, 0, 1);
  ZavTempDir locDir;
  ZavDebugCapture locCapture;
  EXPECT_FALSE(locObject.Save(locDir.File("bad.lwo").c_str(), true));
  EXPECT_FALSE(std::ifstream(locDir.File("bad.lwo")).good());
  EXPECT_EQ(locCapture.Errors().size(), 1u);
}

// Nested wait cursors show the arrow again only when the outermost ends.
TEST(EDC_WaitCursor, NestedCursorsRestoreTheArrowOnceAtTheEnd)
{
  // Static, so that the lambda can use it without a capture. It outlives a single run of the test,
  // hence the clear when the tests are repeated in one process.
  static std::vector<bool> ourShown;
  ourShown.clear();
  EDC_WaitCursor::CursorHook locOld = EDC_WaitCursor::SetCursorHook([](bool aWaitFlag) { ourShown.push_back(aWaitFlag); });
  // The counts are compared with this starting value, so the test doesn't rely on the count being
  // zero.
  const int locBefore = EDC_WaitCursor::GetCount();
  {
    EDC_WaitCursor locOuter;
    EXPECT_EQ(EDC_WaitCursor::GetCount(), locBefore + 1);
    {
      EDC_WaitCursor locInner;
      EXPECT_EQ(EDC_WaitCursor::GetCount(), locBefore + 2);
    }
    EXPECT_EQ(EDC_WaitCursor::GetCount(), locBefore + 1);
    // Each new cursor reports true, the inner one too, but the inner one's end has reported
    // nothing, as the outer one is still waiting.
    EXPECT_EQ(ourShown, (std::vector<bool>{true, true}));
  }
  EXPECT_EQ(EDC_WaitCursor::GetCount(), locBefore);
  EXPECT_EQ(ourShown, (std::vector<bool>{true, true, false}));
  // Put back before the last part, so the cursor made there no longer reaches the list, which
  // stays at three entries.
  EDC_WaitCursor::SetCursorHook(locOld);
  // Without a hook the count still works.
  {
    EDC_WaitCursor locQuiet;
    EXPECT_EQ(EDC_WaitCursor::GetCount(), locBefore + 1);
  }
  EXPECT_EQ(ourShown.size(), 3u);
}
