// How intersections are shown and moved, on the device-less renderer: each
// owns scaled, coloured copies of its model's meshes; the shade image and
// the two masks colour the vertices as an independent model (Pillow and
// scipy's bilinear sampling) says; moving one puts it on the ground and
// presses the ground there.
#include "roadintersection.h"

#include "importedmesh.h"
#include "kc_image.h"
#include "kc_imagefactory.h"
#include "kr_mesh.h"
#include "kr_renderdummy.h"
#include "kr_templateobject.h"
#include "kr_vertex.h"
#include "krbwriter.h"
#include "road_fixture.h"
#include "roadconnector.h"
#include "roadeditor.h"
#include "za3d_maskrenderergpu.h"
#include "zavedproblemhandler.h"

#include <cstring>
#include <sstream>

using namespace roadtest;

namespace
{
  // One triangle on the root bone (position and one coordinate set, no
  // colour), marker bones L1 (10, 0, -5) and R1 (10, 0, 5).
  bool WriteCrossing(const std::string& aPath, const KC_Vector3f (&someCorners)[3])
  {
    // Both names include the path, so fixtures written to different files get different names.
    KR_TemplateObject* locModel = KR_TemplateObject::CreateInMemory(("fixture_" + aPath).c_str());
    KR_Mesh* locMesh = KR_Mesh::Create(("fixturemesh_" + aPath).c_str());
    if (!locModel || !locMesh)
      return false;
    locMesh->myVertexFormat = KR_VERTEXFLAG_XYZ | KR_VERTEXFLAG_UV1;
    // 12 bytes of position plus 8 for one coordinate pair. With no colour in this format, colours
    // found later on an intersection's mesh were added when its copy was made.
    locMesh->myVertexSize = 20;
    locMesh->myVertexShaderName = "NORMAL_MESH";
    // The empty parentheses zero the buffer, so the texture coordinates, which the loop below does
    // not write, are 0.
    uint8_t* locVerts = new uint8_t[3 * 20]();
    for (int i = 0; i < 3; ++i)
    {
      const float p[3] = {someCorners[i].x, someCorners[i].y, someCorners[i].z};
      memcpy(locVerts + i * 20, p, 12);
    }
    uint16_t* locIndices = new uint16_t[3]{0, 1, 2};
    KR_MeshLod* locLod = new KR_MeshLod[1];
    // Leaves the level's fields that are not set below at 0.
    memset(locLod, 0, sizeof(KR_MeshLod));
    locLod[0].myLodDistance = 1e15f;
    locLod[0].myNumVerts = 3;
    locLod[0].myNumIndices = 3;
    // The three arrays are handed to the mesh here; this function does not delete them.
    locMesh->SetGeometry(locVerts, 3, locIndices, 3, locLod, 1);
    const char* const locNames[] = {"root", "L1", "R1"};
    const float locZ[] = {0.0f, -5.0f, 5.0f};
    // Row 3 of a bone's matrix holds its translation, columns 0 and 2 being x and z, so L1 lands
    // at x 10, z -5. Only the root carries the mesh, which is why FirstMesh looks at bone 0.
    for (int i = 0; i < 3; ++i)
    {
      KR_TemplateBone* locBone = new KR_TemplateBone();
      locBone->myName = locNames[i];
      locBone->myStates.Add(new KR_BoneState());
      locBone->myMatrix(3, 0) = i == 0 ? 0.0f : 10.0f;
      locBone->myMatrix(3, 2) = locZ[i];
      if (i == 0)
        locBone->myMesh = locMesh;
      locModel->myBones.Add(locBone);
    }
    const bool locOk = SaveTemplateObjectKRB(locModel, aPath.c_str(), -1);
    // The template is done with once saved; the tests load the model back from the file through
    // SetModelFile.
    locModel->Release();
    return locOk;
  }

  // Steps by the mesh's own vertex size, because an intersection's copy also has a colour and need
  // not keep the file's 20 bytes per vertex. The position is taken from the start of each vertex,
  // and memcpy does so without relying on alignment.
  std::vector<KC_Vector3f> Positions(KR_Mesh& aMesh)
  {
    std::vector<KC_Vector3f> locOut;
    for (int i = 0; i < aMesh.myNumTotalVerts; ++i)
    {
      float p[3];
      memcpy(p, aMesh.GetVerts() + i * aMesh.myVertexSize, sizeof(p));
      locOut.emplace_back(p[0], p[1], p[2]);
    }
    return locOut;
  }

  // Reads each vertex colour as 0xAARRGGBB. A format without a colour gives a negative offset and
  // an empty result, so a comparison with three expected colours fails instead of reading other
  // vertex data.
  std::vector<uint32_t> Colours(KR_Mesh& aMesh)
  {
    std::vector<uint32_t> locOut;
    const int locOffset = KR_Vertex::GetOffsetOfMember(KR_VERTEXFLAG_DIFFUSE, aMesh.myVertexFormat);
    for (int i = 0; locOffset >= 0 && i < aMesh.myNumTotalVerts; ++i)
    {
      uint32_t c = 0;
      memcpy(&c, aMesh.GetVerts() + i * aMesh.myVertexSize + locOffset, 4);
      locOut.push_back(c);
    }
    return locOut;
  }

  // Returns the mesh on bone 0, or null without a model or bones. The pointer belongs to the
  // intersection's model, so it has to be asked for again after a call that may rebuild that
  // model.
  KR_Mesh* FirstMesh(const RoadIntersection& anIntersection)
  {
    KR_TemplateObject* locModel = anIntersection.GetModel();
    return locModel && locModel->GetNumBones() > 0 ? locModel->GetBone(0).myMesh : nullptr;
  }

  // Sets up the global services the intersections need and an editor that holds them. The map and
  // documents are members, so they outlive TearDown and are still there while the editor and its
  // intersections are destroyed.
  class RoadIntersectionTest : public ::testing::Test
  {
  protected:
    // The renderer exists before WriteCrossing makes its template and mesh, and the model file is
    // written before a test can call Place.
    void SetUp() override
    {
      KR_RenderSettings locSettings;
      ASSERT_TRUE(KR_RenderDummy::Create(locSettings));
      ASSERT_TRUE(ZavedProblemHandler::Create());
      // Remembers whether the factory was created here, so that TearDown destroys it only in that
      // case.
      myFactoryFlag = KC_ImageFactory::Create();
      myModelPath = myDocs.Dir().File("crossing.krb");
      ASSERT_TRUE(WriteCrossing(myModelPath, {{0, 0, 0}, {20, 0, 0}, {0, 0, 20}}));
      myEditor = RoadEditor::CreateForMetadata(myDocs.Metadata({}));
      ASSERT_NE(myEditor, nullptr);
    }
    // Runs even when SetUp stopped at a failed assertion. The editor goes first, since its
    // intersections own meshes and templates; only then do the two counts show whether something
    // was left behind, and they are read before the renderer is destroyed.
    void TearDown() override
    {
      RoadEditor::Destroy();
      if (myFactoryFlag)
        KC_ImageFactory::Destroy();
      ZavedProblemHandler::Destroy();
      // Every copy and every own model went with its intersection.
      EXPECT_EQ(KR_Mesh::GetNumRegistered(), 0);
      EXPECT_EQ(KR_TemplateObject::GetNumCached(), 0);
      KR_Render::Destroy();
    }

    // Builds an intersection from text, gives it to the editor and loads the fixture's model. The
    // members are pasted right before the closing brace, so each must end in a newline. The editor
    // keeps the intersection, and callers do not delete the pointer. Null means that the text did
    // not compile or the model did not load; in the second case the intersection has already been
    // added to the editor.
    RoadIntersection* Place(const char* aName, const std::string& someMembers, const KC_Vector3f& aPosition)
    {
      VelmType* locVelm =
        myDocs.Compile(std::string("ZavedRoadIntersection ") + aName + "\n{\n" + someMembers + "}\n", aName);
      if (!locVelm)
        return nullptr;
      RoadIntersection* locIntersection = new RoadIntersection(locVelm, aPosition);
      myEditor->AddIntersection(locIntersection);
      return locIntersection->SetModelFile(myModelPath.c_str()) ? locIntersection : nullptr;
    }

    // A flat ground of raw height 1000, which is 1000 / 512 = 1.953125 in world units.
    TestMap myMap{1000};
    RoadDocuments myDocs;
    std::string myModelPath;
    RoadEditor* myEditor = nullptr;
    bool myFactoryFlag = false;
  };
}

// Two intersections of one model file own separate copies named after
// them, scaled by their own factors (scaling again starts from the file,
// it does not multiply), with white vertex colours added.
TEST_F(RoadIntersectionTest, EachIntersectionOwnsScaledCopiesOfItsModel)
{
  RoadIntersection* locWide = Place("wide", "\tmyScaleFactor 2\n", KC_Vector3f(500, 3, 400));
  RoadIntersection* locPlain = Place("plain", "", KC_Vector3f(900, 3, 900));
  ASSERT_NE(locWide, nullptr);
  ASSERT_NE(locPlain, nullptr);
  ASSERT_NE(locWide->GetModel(), locPlain->GetModel());
  KR_Mesh* locWideMesh = FirstMesh(*locWide);
  KR_Mesh* locPlainMesh = FirstMesh(*locPlain);
  ASSERT_NE(locWideMesh, nullptr);
  ASSERT_NE(locPlainMesh, nullptr);
  // The name is the intersection's own in upper case plus two indices, so copies made from one
  // file stay distinct.
  EXPECT_STREQ(locWideMesh->myName, "WIDE:0:0");
  EXPECT_STREQ(locPlainMesh->myName, "PLAIN:0:0");
  struct Case
  {
    RoadIntersection* myIntersection;
    float myScale;
  };
  // The instance was loaded with factor 2. Corner 1 must end at 20 * 3 = 60; multiplying onto the
  // earlier scale would give 120.
  locWide->SetScale(3.0f);
  for (const Case& c : {Case{locWide, 3.0f}, Case{locPlain, 1.0f}})
  {
    // Fetched again rather than reusing locWideMesh, so the check reads the mesh shown after
    // SetScale.
    KR_Mesh* locMesh = FirstMesh(*c.myIntersection);
    ASSERT_NE(locMesh, nullptr);
    const std::vector<KC_Vector3f> p = Positions(*locMesh);
    ASSERT_EQ(p.size(), 3u);
    EXPECT_FLOAT_EQ(p[1].x, 20.0f * c.myScale);
    EXPECT_FLOAT_EQ(p[2].z, 20.0f * c.myScale);
    EXPECT_EQ(Colours(*locMesh), std::vector<uint32_t>(3, 0xFFFFFFFFu));
    // The marker pair L1 and R1 makes one connector. Its markers scale with the mesh: at factor 3,
    // R1 lies 5 * 3 = 15 from the centre in z.
    ASSERT_EQ(c.myIntersection->GetNumConnectors(), 1);
    EXPECT_NEAR(c.myIntersection->GetConnector(0)->GetRight().z - c.myIntersection->GetPosition().z,
                5.0f * c.myScale, 1e-4);
  }
  // A model that cannot be loaded leaves the one shown.
  EXPECT_FALSE(locPlain->SetModelFile(myDocs.Dir().File("missing.krb").c_str()));
  // The same pointer as before the failed load, so the mesh was not even rebuilt; the file name
  // and the connector are kept too.
  EXPECT_EQ(FirstMesh(*locPlain), locPlainMesh);
  EXPECT_STREQ(locPlain->GetModelFile(), myModelPath.c_str());
  EXPECT_EQ(locPlain->GetNumConnectors(), 1);
}

// Vertex colour (f, f, f, g): f = shade x brightness, g = opacity, each a
// bilinear sample of channel 0 at the mirrored map position; the reference
// is scipy's order-1 sampling of the images Pillow wrote.
TEST_F(RoadIntersectionTest, ShadingFollowsTheShadeImageAndTheMasks)
{
  const std::string d = myDocs.Dir().Path();
  // The fixed seed gives the same pixels on each run. The three images differ in size and two are
  // not square, so swapped axes or one image's size used for another would change the samples.
  RunPython(myDocs.Dir(), "from PIL import Image\nimport numpy as np\nr = np.random.default_rng(7)\n"
                          "for n, (w, h) in (('shade', (64, 48)), ('bright', (40, 40)), ('alpha', (33, 57))):\n"
                          "    Image.fromarray(r.integers(0, 256, (h, w), dtype=np.uint8), 'L').save(n + '.tga')\n");
  // The fractional position makes the samples fall between pixels, where the interpolation
  // matters.
  RoadIntersection* locPlain = Place("plain", "", KC_Vector3f(500.3f, 3, 400.7f));
  ASSERT_NE(locPlain, nullptr);
  // Nothing to shade with: the colours stay.
  locPlain->UpdateShading();
  EXPECT_EQ(Colours(*FirstMesh(*locPlain)), std::vector<uint32_t>(3, 0xFFFFFFFFu));

  KC_Image* locShade = KC_Image::Load((d + "/shade.tga").c_str());
  ASSERT_NE(locShade, nullptr);
  myEditor->SetShadeImage(locShade);
  delete locShade;
  // Placed after the shade image is set and never told to update its shading in this test, so its
  // colours must come from loading the model in Place.
  RoadIntersection* locMasked = Place("masked",
                                      "\tmyScaleFactor 1.5\n\tmyGlobalBrightnessMask \"" + d +
                                        "/bright.tga\"\n\tmyGlobalOpacityMask \"" + d + "/alpha.tga\"\n",
                                      KC_Vector3f(1000.6f, 3, 1200.2f));
  ASSERT_NE(locMasked, nullptr);
  locPlain->UpdateShading();
  // The map is 1536 units wide, 512 steps of 3. For the plain intersection's first corner, x 500.3
  // gives u = 63 - 500.3 * 63 / 1536 = 42.48 in the 64 pixel wide shade image, and z 400.7 gives v
  // = 400.7 * 47 / 1536 = 12.26. Only x is mirrored.
  std::ostringstream locScript;
  locScript << "from PIL import Image\nimport numpy as np\nfrom scipy.ndimage import map_coordinates\n"
               "img = {n: np.asarray(Image.open(n + '.tga'), dtype=float) for n in ('shade', 'bright', 'alpha')}\n"
               "def s(n, x, z):\n    a = img[n]; h, w = a.shape\n"
               "    u = min(max((w - 1) - x * (w - 1) / 1536.0, 0), w - 1); v = min(max(z * (h - 1) / 1536.0, 0), h - 1)\n"
               "    return map_coordinates(a, [[v], [u]], order=1)[0]\n"
               "def colour(x, z, masks):\n    f = s('shade', x, z) / 255\n    g = 1.0\n"
               "    if masks:\n        f *= s('bright', x, z) / 255\n        g = s('alpha', x, z) / 255\n"
               "    b = int(f * 255 + 0.5); a = int(g * 255 + 0.5)\n    return (a << 24) | (b << 16) | (b << 8) | b\n"
               "for cx, cz, k, m in ((500.3, 400.7, 1.0, False), (1000.6, 1200.2, 1.5, True)):\n"
               "    print(' '.join(str(colour(cx + px * k, cz + pz * k, m)) for px, pz in ((0, 0), (20, 0), (0, 20))))\n";
  std::istringstream locExpected(RunPython(myDocs.Dir(), locScript.str()));
  // The script prints the plain intersection's three colours and then the masked one's, so this
  // order must stay the same as in its loop.
  for (RoadIntersection* locIntersection : {locPlain, locMasked})
  {
    const std::vector<uint32_t> locColours = Colours(*FirstMesh(*locIntersection));
    ASSERT_EQ(locColours.size(), 3u);
    for (uint32_t locColour : locColours)
    {
      uint32_t locWant = 0;
      // If the script fails or prints too little, the test stops here instead of comparing with 0.
      ASSERT_TRUE(locExpected >> locWant);
      // Compares byte by byte, allowing one step for rounding. On the whole number, a difference
      // of one step in the opacity byte alone would count as 16777216.
      for (int k = 0; k < 32; k += 8)
        EXPECT_NEAR(double((locColour >> k) & 0xFF), double((locWant >> k) & 0xFF), 1.0)
          << locIntersection->GetName() << " byte " << k / 8;
    }
  }
  // The image given was copied; dropping it ends its shading.
  EXPECT_NE(myEditor->GetShadeImage(), nullptr);
  myEditor->SetShadeImage(nullptr);
  EXPECT_EQ(myEditor->GetShadeImage(), nullptr);
}

// Moving puts the centre on the ground there and re-places its connectors;
// with the ground deformation on the rebuild presses the ground at the new
// place and gives the old place back. A locked one stays.
TEST_F(RoadIntersectionTest, MovingPutsItOnTheGroundAndPressesTheGroundThere)
{
  RoadIntersection* locIntersection =
    Place("plain", "\tmyInnerGroundAffectRadius 6\n\tmyOuterGroundAffectRadius 12\n", KC_Vector3f(300, 9, 300));
  ASSERT_NE(locIntersection, nullptr);
  myEditor->EnableGroundDeformation();
  // The height of 50 is ignored; the expected one comes from the ground, raw 1000 / 512 plus the
  // lift.
  locIntersection->SetPosition(KC_Vector3f(600, 50, 450));
  const float locY = 1000.0f / 512.0f + RoadIntersection::GROUND_LIFT;
  EXPECT_NEAR(locIntersection->GetPosition().y, locY, 1e-5);
  EXPECT_FLOAT_EQ(locIntersection->GetPosition().x, 600.0f);
  ASSERT_EQ(locIntersection->GetNumConnectors(), 1);
  // L1 sits at (10, -5) from the centre, so moving to (600, 450) puts it at (610, 445).
  EXPECT_NEAR(locIntersection->GetConnector(0)->GetLeft().x, 610.0f, 1e-4);
  EXPECT_NEAR(locIntersection->GetConnector(0)->GetLeft().z, 445.0f, 1e-4);
  EXPECT_NEAR(locIntersection->GetConnector(0)->GetLeft().y, locY, 1e-4);
  // Samples are 3 units apart, so (600, 450) is column 200 of row 150. The ground there ends 0.1
  // below the intersection, cut down to a whole raw step.
  EXPECT_EQ(myMap.Heights()[150 * 513 + 200], (uint16_t)(int)((locY - 0.1f) * 512.0f));
  // Column 100 of row 100 is the old place at (300, 300), back at its undeformed height.
  EXPECT_EQ(myMap.Heights()[100 * 513 + 100], 1000);
  // Move takes an offset, not a target: 600 - 30 = 570, and the connector follows to 580.
  locIntersection->Move(KC_Vector3f(-30, 0, 0));
  EXPECT_FLOAT_EQ(locIntersection->GetPosition().x, 570.0f);
  EXPECT_NEAR(locIntersection->GetConnector(0)->GetLeft().x, 580.0f, 1e-4);

  // Sets the flag straight in the data instead of calling Lock, so the refusal below depends on
  // the flag alone and not on anything Lock does to the heights.
  locIntersection->GetVelm()->FindMember("myIsLockedFlag")->Assign("TRUE");
  locIntersection->SetPosition(KC_Vector3f(100, 0, 100));
  EXPECT_FLOAT_EQ(locIntersection->GetPosition().x, 570.0f);
}

// Locking bakes the ground affect into the undeformed heights: it stays
// when the deformation is taken out, and the intersection then stays put.
// The page's setters write what they are given, masks only when changed.
TEST_F(RoadIntersectionTest, LockingBakesTheGroundAffectAndSettersWriteTheInstance)
{
  RoadIntersection* locIntersection =
    Place("plain", "\tmyInnerGroundAffectRadius 6\n\tmyOuterGroundAffectRadius 12\n", KC_Vector3f(600, 40, 450));
  ASSERT_NE(locIntersection, nullptr);
  myEditor->EnableGroundDeformation();
  // Taken with the deformation on, at the sample under the centre; the same sample is read again
  // after the deformation is taken out.
  const uint16_t locPressed = myMap.Heights()[150 * 513 + 200];
  EXPECT_NE(locPressed, 1000);
  locIntersection->Lock();
  EXPECT_TRUE(locIntersection->IsLocked());
  myEditor->DisableGroundDeformation();
  EXPECT_EQ(myMap.Heights()[150 * 513 + 200], locPressed);
  // Column 230 is x 690, 90 units from the centre and well beyond the outer radius of 12, so
  // locking must not have changed it.
  EXPECT_EQ(myMap.Heights()[150 * 513 + 230], 1000);
  // A locked intersection ignores the new yaw and stays at 0.
  locIntersection->SetYaw(1.0f);
  EXPECT_FLOAT_EQ(locIntersection->GetYaw(), 0.0f);
  locIntersection->Unlock();
  EXPECT_FALSE(locIntersection->IsLocked());

  VelmType* v = locIntersection->GetVelm();
  locIntersection->SetTextureFile("tex/stone", true);
  locIntersection->SetVariationFile("", true);
  locIntersection->SetOuterGroundAffectRadius(20.0f);
  locIntersection->SetRenderToGroundFlag(true);
  locIntersection->SetGroundDetailTextureId(3);
  // Text values are stored in quotes, which are stripped before comparing.
  EXPECT_STREQ(VelmType::StripQuotes(v->GetMemberValue("myTextureFile")), "tex/stone");
  EXPECT_STREQ(VelmType::StripQuotes(v->GetMemberValue("myVariationFile")), "<empty>");
  EXPECT_EQ(v->GetMemberValueInt("myOuterGroundAffectRadius"), 20);
  EXPECT_STREQ(VelmType::StripQuotes(v->GetMemberValue("myRenderToGroundFlag")), "TRUE");
  // A new opacity mask shades at once; setting it again changes nothing.
  const std::string locMask = myDocs.Dir().File("half.tga");
  KC_Image* locHalf = KC_Image::CreateImage(8, 4, 4);
  ASSERT_NE(locHalf, nullptr);
  locHalf->Fill(0);
  ASSERT_TRUE(locHalf->Save(locMask.c_str()));
  delete locHalf;
  // No update is asked for here: the setter itself reshades. Opacity 0 clears the top byte, while
  // the colour bytes stay at FF because there is neither a shade image nor a brightness mask.
  locIntersection->SetOpacityMask(locMask.c_str());
  EXPECT_EQ(Colours(*FirstMesh(*locIntersection)), std::vector<uint32_t>(3, 0x00FFFFFFu));
  locIntersection->SetOpacityMask(locMask.c_str());
  locIntersection->SetOpacityMask("");
  EXPECT_STREQ(VelmType::StripQuotes(v->GetMemberValue("myGlobalOpacityMask")), "<empty>");
}

// Saved and loaded again, an intersection without a shade image or masks
// shows the colours its road entry's (shaded) model was saved with.
TEST_F(RoadIntersectionTest, ALoadedIntersectionShowsTheColoursItWasSavedWith)
{
  const std::string locMapDir = myDocs.Dir().File("maps/m");
  VelmType* locMapData = myDocs.Compile("RoadMapData myMapData\n{\n\tmySpecMeshes\n\t{\n\t}\n}\n", "myMapData");
  VelmType* locPrototype = myDocs.Compile("ZavSpecMesh myPrototype\n{\n\tmyType \"ZAV_ROAD\"\n}\n", "myPrototype");
  ASSERT_NE(locMapData, nullptr);
  ASSERT_NE(locPrototype, nullptr);
  // Saving needs the map data, its directory and the prototype. The map data belongs to the test's
  // documents, so what saving adds to it survives the first editor.
  myEditor->SetFileContext(locMapData, locMapDir.c_str(), locPrototype);
  const std::string locMask = myDocs.Dir().File("dim.tga");
  KC_Image* locDim = KC_Image::CreateImage(8, 4, 4);
  ASSERT_NE(locDim, nullptr);
  // 51 / 255 = 0.2, and back as a byte 51 is 0x33, the opacity expected in the saved colours.
  locDim->Fill(51);
  ASSERT_TRUE(locDim->Save(locMask.c_str()));
  delete locDim;
  RoadIntersection* locIntersection =
    Place("cross1", "\tmyIntersectionKRB \"" + myModelPath + "\"\n\tmyGlobalOpacityMask \"" + locMask + "\"\n",
          KC_Vector3f(500, 3, 400));
  ASSERT_NE(locIntersection, nullptr);
  // A copy of the values, because the mesh they come from is destroyed with the first editor.
  const std::vector<uint32_t> locSaved = Colours(*FirstMesh(*locIntersection));
  ASSERT_EQ(locSaved, std::vector<uint32_t>(3, 0x33FFFFFFu));
  ASSERT_TRUE(myEditor->SaveIntersections(false));
  // The entry names the same intersection and model but leaves out the opacity mask. The 0x33
  // opacity can then come only from the saved model, not from shading again.
  const std::string locMetadataText = "RoadMetadata myMetadata\n{\n\tmyRoadIntersections\n\t{\n"
                                      "\t\tZavedRoadIntersection cross1\n\t\t{\n\t\t\tmyIntersectionKRB \"" +
                                      myModelPath + "\"\n\t\t}\n\t}\n}\n";
  // Ends the first editor and its intersections; locIntersection must not be used after this, and
  // myEditor is set anew so that TearDown and the rest of the test work with the second one.
  RoadEditor::Destroy();
  VelmType* locMetadata = myDocs.Compile(locMetadataText, "myMetadata");
  ASSERT_NE(locMetadata, nullptr);
  myEditor = RoadEditor::CreateForMetadata(locMetadata);
  ASSERT_NE(myEditor, nullptr);
  // The new editor starts without the file context, and it must have it before LoadIntersections
  // can find the road entry and its saved model.
  myEditor->SetFileContext(locMapData, locMapDir.c_str(), locPrototype);
  myEditor->LoadIntersections();
  ASSERT_EQ(myEditor->GetNumIntersections(), 1);
  RoadIntersection* locLoaded = myEditor->GetIntersection(0);
  ASSERT_NE(locLoaded->GetSpecMeshModel(), nullptr);
  EXPECT_EQ(Colours(*FirstMesh(*locLoaded)), locSaved);
  // With a shade image the saved colours give way to the shading.
  KC_Image* locShade = KC_Image::CreateImage(8, 4, 4);
  ASSERT_NE(locShade, nullptr);
  // White shading without a mask gives full colour and full opacity, so the saved 0x33 has to turn
  // into 0xFF. SetShadeImage does this without a separate update.
  locShade->Fill(255);
  myEditor->SetShadeImage(locShade);
  delete locShade;
  EXPECT_EQ(Colours(*FirstMesh(*locLoaded)), std::vector<uint32_t>(3, 0xFFFFFFFFu));
}

// The ground images take the intersections and models their flags ask for:
// each intersection here and the imported model are one triangle.
TEST_F(RoadIntersectionTest, GroundImagesTakeTheIntersectionsAndModelsTheirFlagsAskFor)
{
  ASSERT_NE(Place("ground", "\tmyRenderToGroundFlag \"TRUE\"\n\tmyGroundDetailTextureID 2\n", KC_Vector3f(300, 3, 300)),
            nullptr);
  ASSERT_NE(Place("props", "\tmyRemoveAutopropsFlag \"TRUE\"\n", KC_Vector3f(600, 3, 300)), nullptr);
  ASSERT_NE(Place("plain", "", KC_Vector3f(900, 3, 300)), nullptr);
  // Loads the fixture's own file, so the imported model adds one triangle wherever it is taken.
  ImportedMesh* locModel = myEditor->AddImportedRoad(myModelPath.c_str(), KC_Vector3f(0, 0, 1), 0, nullptr);
  ASSERT_NE(locModel, nullptr);
  // Kind 0 goes from 1 to 2 triangles when the model's flag is set, while kind 1 stays at 2 either
  // way. Kind 2 takes only what has the asked detail id: 2 finds the one intersection that names
  // it, 3 finds nothing, and the model's flag does not add to it.
  struct Case
  {
    bool myModelToGround;
    int myKind, myDetailId, myTriangles;
  } const locCases[] = {
    {false, 0, -1, 1}, {true, 0, -1, 2}, {false, 1, -1, 2}, {true, 1, -1, 2},
    {true, 2, 2, 1},   {true, 2, 3, 0},
  };
  for (const Case& c : locCases)
  {
    SCOPED_TRACE(testing::Message() << "kind " << c.myKind << " id " << c.myDetailId << " " << c.myModelToGround);
    // The same model serves all the cases, so its flag is set each time rather than carried over
    // from the case before.
    locModel->SetRenderToGround(c.myModelToGround);
    // A new renderer for each case, so the triangle count starts from nothing.
    ZA3D_MaskRendererGpu locRenderer;
    myEditor->AddGroundImageSources(locRenderer, c.myKind, c.myDetailId);
    EXPECT_EQ(locRenderer.GetMaskTriangleCount(), c.myTriangles);
  }
}
