// Roads drawn into ground images: the shared road meshes filled for the
// wanted kind, the locked roads' meshes, the imported models and the
// intersections that kind asks for go to the GPU mask renderer as
// triangles, which it draws tile by tile from above; each
// tile's alpha (and, for the ground colour, ambience) is merged into the
// caller's image. Also the road sources of the ground property maps.
#include "roadeditor.h"

#include "edc_iprogress.h"
#include "groundtexturegenerationtool.h"
#include "importedmesh.h"
#include "kc_debug.h"
#include "kc_image.h"
#include "km_angleutils.h"
#include "kr_mesh.h"
#include "kr_templateobject.h"
#include "kr_vertex.h"
#include "road.h"
#include "roadintersection.h"
#include "roadrenderobject.h"
#include "velmtype.h"
#include "za3d_maskrenderergpu.h"
#include "zavedfacade.h"
#include "zavedpropertymapsmaker.h"
#include "zavedproblemhandler.h"

#include <cmath>
#include <cstring>
#include <functional>
#include <memory>

namespace
{
  // Owns the images that the renderer and CreateImage hand out, so the early returns below free
  // them.
  typedef std::unique_ptr<KC_Image> Image;

  const float locSplitSide = 192.0f;
  const float locMapSide = 1536.0f;
  const int locGroundTextureGenerationToolId = 63;
  const int locOperationRoadEditor = 42, locReasonNoPixels = 2, locSolutionNoPixels = 2;

  // locCheckArguments tests the range from KIND_COLOUR to KIND_DETAIL, so the values must stay
  // consecutive with these two at the ends.
  enum { KIND_COLOUR = 0, KIND_AUTOPROPS = 1, KIND_DETAIL = 2 };

  // Where one tile lies in the world and in the image.
  struct MaskTile
  {
    // myX and myZ are world units, while myColumn and myRow are pixel offsets into the destination
    // image, not tile numbers.
    float myX, myZ, mySide;
    int myColumn, myRow;
  };

  // The tiles of the request, in the order they are drawn.
  struct MaskTiling
  {
    // Without the flag the request covers 3 x 3 map squares, the map itself and its eight
    // neighbours, and mySplits is not used. myPixels is the side of one tile in pixels.
    bool myTiledFlag;
    SplitRect mySplits;
    int myColumns, myRows, myPixels;

    int Count() const { return myColumns * myRows; }
    // World x and image column run in opposite directions, so both branches mirror the column. The
    // index runs along a row first and must lie below Count(), since a tiling without columns
    // cannot be divided by.
    MaskTile Tile(int anIndex) const
    {
      const int i = anIndex % myColumns, j = anIndex / myColumns;
      // Tile 0 starts at world (-1536, -1536) and lands at column 2 x myPixels, row 0. Tile 4, the
      // map itself, starts at (0, 0) and lands in the middle of the image.
      if (!myTiledFlag)
        return MaskTile{(float)i * locMapSide - locMapSide, (float)j * locMapSide - locMapSide, locMapSide,
                        (2 - i) * myPixels, j * myPixels};
      // The splits count from the opposite ends of the world axes. For left 2, right 4, top 3,
      // bottom 1, tile 0 gets c = 4 and r = 5, so world (768, 960), and goes to column 1 x
      // myPixels, row 0; tile 1 has c = 5 and goes to column 0.
      const int c = 8 - mySplits.right + i, r = 8 - mySplits.top + j;
      return MaskTile{std::round((float)c * locSplitSide), std::round((float)r * locSplitSide), locSplitSide,
                      (8 - mySplits.left - c - 1) * myPixels, (r - (8 - mySplits.top)) * myPixels};
    }
  };

  // Where a vertex of a mesh of a bone lies on the map.
  typedef std::function<KC_Vector3f(const KR_TemplateBone&, const float*)> VertexPlace;

  // Every triangle of the mesh with its vertex colours; positions as they
  // are (the roads' meshes lie in world units) or placed by aPlace.
  void locAddMesh(const KR_Mesh& aMesh, ZA3D_MaskRendererGpu& aRenderer, const KR_TemplateBone* aBone = nullptr,
                  const VertexPlace* aPlace = nullptr)
  {
    const int n = aMesh.myNumTotalVerts;
    // The offset is negative when the format has no vertex colour, which the corner code below
    // tests before reading.
    const int locDiffuse = KR_Vertex::GetOffsetOfMember(KR_VERTEXFLAG_DIFFUSE, aMesh.myVertexFormat);
    // An empty or incomplete mesh adds nothing. Cleared road slots keep a mesh with no vertices,
    // so this is an ordinary case.
    if (n == 0 || !aMesh.myVerts || !aMesh.myIndices || !KR_Vertex::HasPosition(aMesh.myVertexFormat))
      return;
    auto locCorner = [&](int anIndex, KC_Vector3f& aPosition, uint32_t& aColour) {
      // The position is read from the start of the vertex; memcpy is used because the byte buffer
      // promises no alignment for floats.
      const uint8_t* v = aMesh.myVerts + size_t(anIndex) * size_t(aMesh.myVertexSize);
      if (aBone && aPlace)
      {
        float p[3];
        memcpy(p, v, sizeof(p));
        aPosition = (*aPlace)(*aBone, p);
      }
      else
        memcpy(&aPosition.x, v, 12);
      // Without a vertex colour the corner counts as opaque white.
      aColour = 0xFFFFFFFFu;
      if (locDiffuse >= 0)
        memcpy(&aColour, v + locDiffuse, 4);
    };
    // Indices left over after the last full group of three are ignored.
    for (int k = 0; k + 2 < aMesh.myNumTotalIndices; k += 3)
    {
      const int a = aMesh.myIndices[k], b = aMesh.myIndices[k + 1], c = aMesh.myIndices[k + 2];
      // A triangle that points past the vertices is dropped whole, because its corners would be
      // read outside the buffer.
      if (a >= n || b >= n || c >= n)
        continue;
      KC_Vector3f p[3];
      uint32_t locColours[3];
      locCorner(a, p[0], locColours[0]);
      locCorner(b, p[1], locColours[1]);
      locCorner(c, p[2], locColours[2]);
      aRenderer.AddMaskTriangle(p[0], p[1], p[2], locColours[0], locColours[1], locColours[2]);
    }
  }

  void locAddModel(const KR_TemplateObject* aModel, ZA3D_MaskRendererGpu& aRenderer, const VertexPlace& aPlace)
  {
    // The model is tested in the loop condition, so a null model simply adds no triangles.
    for (int i = 0; aModel && i < aModel->GetNumBones(); ++i)
    {
      const KR_TemplateBone& locBone = aModel->GetBone(i);
      if (locBone.myMesh)
        locAddMesh(*locBone.myMesh, aRenderer, &locBone, &aPlace);
    }
  }

  // An imported or baked road model: shown at the origin, turned to its
  // direction.
  void locAddImported(const ImportedMesh& aMesh, ZA3D_MaskRendererGpu& aRenderer)
  {
    const float locAngle = KM_AngleUtils::VectorToAngle(aMesh.myDirection);
    const float c = std::cos(locAngle), s = std::sin(locAngle);
    locAddModel(aMesh.GetModel(), aRenderer, [c, s](const KR_TemplateBone& aBone, const float* p) {
      // Only the translation of the bone's matrix is applied, and before the turn about the y
      // axis. With an angle of 90 degrees (c = 0, s = 1) the point (1, 0, 0) goes to (0, 0, -1).
      const KC_Vector3f t = aBone.myMatrix.GetTranslation();
      const float x = p[0] + t.x, y = p[1] + t.y, z = p[2] + t.z;
      return KC_Vector3f(x * c + z * s, y, -x * s + z * c);
    });
  }

  // A missing object, member or value counts as false, and so does anything but upper-case TRUE
  // once the quotes are stripped.
  bool locVelmFlag(VelmType* aVelm, const char* aMember)
  {
    VelmType* locMember = aVelm ? aVelm->FindMember(aMember) : nullptr;
    const char* locValue = locMember ? locMember->GetValue() : nullptr;
    return locValue && strcmp(VelmType::StripQuotes(locValue), "TRUE") == 0;
  }

  bool locIntersectionTakesPart(const RoadIntersection& anIntersection, int aKind, int aDetailId)
  {
    VelmType* locVelm = anIntersection.GetVelm();
    // Automatic props depend on their own flag alone; an intersection that is not rendered to the
    // ground can still remove them.
    if (aKind == KIND_AUTOPROPS)
      return locVelmFlag(locVelm, "myRemoveAutopropsFlag");
    if (!locVelmFlag(locVelm, "myRenderToGroundFlag"))
      return false;
    // locVelm cannot be null here, because locVelmFlag returned true for it. The id matters only
    // for the detail kind, where a missing id keeps the intersection out; for colour the ground
    // flag is enough.
    VelmType* locId = locVelm->FindMember("myGroundDetailTextureID");
    return aKind != KIND_DETAIL || (locId && locId->GetValueInt() == aDetailId);
  }

  // The shared object's slots that are switched on.
  void locAddRoadSlots(const RoadRenderObject& anObject, ZA3D_MaskRendererGpu& aRenderer)
  {
    for (int i = 0; i < anObject.GetNumSlots(); ++i)
      if (anObject.IsSlotOn(i))
        locAddMesh(*anObject.GetSlotMesh(i), aRenderer);
  }

  // Any value other than the first two kinds becomes the detail pass, so the kind has to be
  // checked by locCheckArguments beforehand.
  int locPassOfKind(int aKind)
  {
    return aKind == KIND_COLOUR ? RoadEditor::MESH_GROUND_COLOUR
                                : (aKind == KIND_AUTOPROPS ? RoadEditor::MESH_AUTOPROPS : RoadEditor::MESH_GROUND_DETAIL);
  }

  // The roads' meshes are filled for a ground image pass while it lives and
  // for drawing again after.
  struct PassMeshes
  {
    // The road meshes are shared with the display, so an object of this type must be alive while
    // the triangles are collected. The destructor restores the display meshes on each way out of
    // the caller's scope, failures included.
    PassMeshes(RoadEditor& anEditor, int aPass, int aDetailId) : myEditor(anEditor)
    {
      myEditor.UpdateRoadMeshes(nullptr, aPass, aDetailId);
    }
    ~PassMeshes() { myEditor.UpdateRoadMeshes(nullptr, RoadEditor::MESH_DISPLAY); }
    // A copy would refill the display meshes when it dies, while the pass may still need its own.
    PassMeshes(const PassMeshes&) = delete;
    PassMeshes& operator=(const PassMeshes&) = delete;
    RoadEditor& myEditor;
  };

  bool locCheckArguments(const SplitRect& aSplits, bool aTiledFlag, const KC_Image* anImage, int aKind)
  {
    // A missing image counts as depth 0, so the one test below refuses it together with the
    // unsupported depths.
    const unsigned locDepth = anImage ? anImage->GetBitDepth() : 0;
    if (locDepth != 8 && locDepth != 24 && locDepth != 32)
    {
      KC_ERROR("Cannot draw roads into %s", anImage ? "an image of that bit depth (8, 24 or 32 only)" : "no image");
      return false;
    }
    if (aKind < KIND_COLOUR || aKind > KIND_DETAIL)
    {
      KC_ERROR("Cannot draw roads of kind %d (0 colour, 1 automatic props, 2 detail weight)", aKind);
      return false;
    }
    // A width of zero is refused because locPlanTiles divides by the number of columns. Equal top
    // and bottom pass and give zero rows, for which RenderRoadsToImage returns true without
    // drawing.
    if (aTiledFlag && (aSplits.left < 0 || aSplits.right > 8 || aSplits.bottom < 0 || aSplits.top > 8 ||
                       aSplits.right <= aSplits.left || aSplits.top < aSplits.bottom))
    {
      KC_ERROR("Cannot draw roads over the splits {%d, %d, %d, %d}: outside the 8 x 8 splits or empty", aSplits.left,
               aSplits.top, aSplits.right, aSplits.bottom);
      return false;
    }
    return true;
  }

  // The tiling of the request; false (logged) when the image cannot hold it.
  bool locPlanTiles(const SplitRect& aSplits, bool aTiledFlag, const KC_Image& anImage, MaskTiling& anOut)
  {
    anOut.myTiledFlag = aTiledFlag;
    anOut.mySplits = aSplits;
    anOut.myColumns = aTiledFlag ? aSplits.right - aSplits.left : 3;
    anOut.myRows = aTiledFlag ? aSplits.top - aSplits.bottom : 3;
    // The tile side comes from the width alone and is rounded down. A width of 1024 gives 128
    // pixels for 8 columns, but 341 for the 3 untiled ones, which leaves the last pixel column
    // untouched.
    anOut.myPixels = (int)anImage.GetWidth() / anOut.myColumns;
    // The side is 0 when the image has fewer pixel columns than tiles. The height only has to be
    // large enough; rows below the last tile stay as they are.
    if (anOut.myPixels <= 0 || (unsigned)(anOut.myRows * anOut.myPixels) > anImage.GetHeight())
    {
      KC_ERROR("Cannot draw roads into an image of %u x %u: it does not hold %d x %d tiles of %d pixels",
               anImage.GetWidth(), anImage.GetHeight(), anOut.myColumns, anOut.myRows, anOut.myPixels);
      return false;
    }
    return true;
  }

  // new = (ambience x a + old x (255 - a)) / 256 in the first three bytes.
  void locMergeColour(KC_Image& anImage, const KC_Image& anAlpha, const KC_Image& anAmbience, const MaskTile& aTile)
  {
    // A fourth channel is left alone, and an 8-bit image has just its one byte blended.
    const int locBytes = anImage.GetChannels() < 3 ? anImage.GetChannels() : 3;
    for (unsigned y = 0; y < anAlpha.GetHeight(); ++y)
      for (unsigned x = 0; x < anAlpha.GetWidth(); ++x)
      {
        const unsigned a = anAlpha.GetPixelByte(x, y);
        // Leaving these pixels out is more than a saving: the division by 256 would darken ground
        // without roads, turning 200 into 200 x 255 / 256 = 199.
        if (a == 0)
          continue;
        unsigned char* d = anImage.GetPixel(aTile.myColumn + x, aTile.myRow + y);
        const unsigned char* s = anAmbience.GetPixel(x, y);
        for (int b = 0; b < locBytes; ++b)
        {
          // The weights add up to 255, so the result cannot pass 255 x 255 / 256 = 254. At full
          // alpha an ambience of 100 is stored as 99.
          const unsigned v = (s[b] * a + d[b] * (255 - a)) / 256;
          KC_ASSERT_TEXT(v <= 255, "dst <= 255");
          d[b] = (unsigned char)v;
        }
      }
  }

  // Every destination pixel whose value is not 0 takes aFixed (or, when
  // aFixed is negative, the value) in all its bytes.
  void locMergeValues(KC_Image& anImage, const KC_Image& aValues, const MaskTile& aTile, int aFixed)
  {
    const int locBytes = anImage.GetChannels();
    for (unsigned y = 0; y < aValues.GetHeight(); ++y)
      for (unsigned x = 0; x < aValues.GetWidth(); ++x)
      {
        // A value of 0 means no road here, so the destination keeps what it had; callers that need
        // 0 there must clear the image first.
        const unsigned char v = aValues.GetPixelByte(x, y);
        if (v != 0)
          memset(anImage.GetPixel(aTile.myColumn + x, aTile.myRow + y), aFixed < 0 ? v : aFixed, (size_t)locBytes);
      }
  }

  // One tile drawn and merged; false when the card gave nothing back.
  bool locDrawTile(ZA3D_MaskRendererGpu& aRenderer, const MaskTile& aTile, int aPixels, int aKind, KC_Image& anImage)
  {
    // The alpha pass is needed for all three kinds; only the colour kind draws a second pass over
    // the same area and size, so that the two images match pixel by pixel.
    Image locAlpha(aRenderer.RenderPass("ZavedAlphaMaskPass", aTile.myX, aTile.myZ, aTile.mySide, aPixels));
    if (!locAlpha)
      return false;
    if (aKind == KIND_COLOUR)
    {
      Image locAmbience(aRenderer.RenderPass("ZavedAmbiencePass", aTile.myX, aTile.myZ, aTile.mySide, aPixels));
      if (!locAmbience)
        return false;
      locMergeColour(anImage, *locAlpha, *locAmbience, aTile);
      return true;
    }
    if (aKind == KIND_AUTOPROPS)
    {
      const unsigned char locKey = 0;
      // The alpha is changed in place before the merge, which then writes 255 wherever the result
      // is not 0. The strength of the alpha is therefore lost for this kind.
      locAlpha->GrowColorKey(true, &locKey, 0, 0, -1, -1, 3, true);
      locMergeValues(anImage, *locAlpha, aTile, 255);
      return true;
    }
    // For the detail kind the alpha itself is the weight, so -1 asks for the values to be written
    // unchanged.
    locMergeValues(anImage, *locAlpha, aTile, -1);
    return true;
  }

  // Reports to the debug log and to the editor's list of warnings, so the user sees why the ground
  // shows no roads.
  void locWarnNoPixels()
  {
    const char* locText = "The roads were not drawn into the ground image: the graphics device keeps no pixels to "
                          "read back, so the image stays as it was.";
    KC_DEBUG("Warning: %s", locText);
    ZavedAddWarning(0, locOperationRoadEditor, locReasonNoPixels, locSolutionNoPixels, locText);
  }

  // Null without a facade, so drawing also works where no editor is running; the caller tests the
  // result before each use.
  EDC_IProgress* locProgress()
  {
    ZavedFacade* locFacade = ZavedFacade::HasInstance() ? ZavedFacade::GetInstance() : nullptr;
    return locFacade ? locFacade->GetProgress() : nullptr;
  }

  // Handed to the property maps maker as a plain function. The cast gives null both for a missing
  // tool and for a tool of another type, and then there is no mask.
  const KC_Image* locToolRoadMask()
  {
    ZavedFacade* locFacade = ZavedFacade::HasInstance() ? ZavedFacade::GetInstance() : nullptr;
    Tool* locTool = locFacade ? locFacade->GetToolById(locGroundTextureGenerationToolId) : nullptr;
    GroundTextureGenerationTool* locGeneration = dynamic_cast<GroundTextureGenerationTool*>(locTool);
    return locGeneration ? locGeneration->GetRoadMask() : nullptr;
  }
}

bool RoadEditor::RenderRoadsToImage(const SplitRect& aSplits, bool aTiledFlag, KC_Image* anImage, int aKind,
                                    int aDetailId)
{
  MaskTiling locTiling;
  // The order matters: the image is dereferenced for the tiling only after the argument check has
  // ruled out null.
  if (!locCheckArguments(aSplits, aTiledFlag, anImage, aKind) || !locPlanTiles(aSplits, aTiledFlag, *anImage, locTiling))
    return false;
  ZA3D_MaskRendererGpu locRenderer;
  // The meshes must be filled for this pass before the sources are collected, since
  // AddGroundImageSources reads whichever triangles the slots hold at that moment.
  PassMeshes locPassMeshes(*this, locPassOfKind(aKind), aDetailId);
  AddGroundImageSources(locRenderer, aKind, aDetailId);
  // Nothing to draw counts as success, and is decided before the device is asked, so a map without
  // roads gives no warning on a device that cannot read pixels back.
  if (locRenderer.GetMaskTriangleCount() == 0 || locTiling.Count() == 0)
    return true;
  if (!ZA3D_MaskRendererGpu::CanReadPixels())
  {
    locWarnNoPixels();
    return false;
  }
  // The tiles are merged only once every one has been drawn, so that a
  // failure leaves the image as it was.
  Image locResult(KC_Image::CreateImage(*anImage));
  EDC_IProgress* locSteps = locProgress();
  if (locSteps)
    locSteps->SetTaskRange(locTiling.Count());
  bool locOk = locResult != nullptr;
  // The first failed tile ends the loop, as one missing tile spoils the whole result.
  for (int t = 0; t < locTiling.Count() && locOk; ++t)
  {
    locOk = locDrawTile(locRenderer, locTiling.Tile(t), locTiling.myPixels, aKind, *locResult);
    if (locSteps)
      locSteps->StepTask();
  }
  if (!locOk)
  {
    KC_ERROR("Drawing the roads into a %u x %u ground image failed; the image stays as it was", anImage->GetWidth(),
             anImage->GetHeight());
    return false;
  }
  // The caller's image is first written here, after the last tile has succeeded.
  anImage->SetData(locResult->GetData());
  return true;
}

void RoadEditor::AddGroundImageSources(ZA3D_MaskRendererGpu& aRenderer, int aKind, int aDetailId)
{
  // The shared slots carry no test of the kind here, because PassMeshes has already filled them
  // for it.
  if (myRenderObject)
    locAddRoadSlots(*myRenderObject, aRenderer);
  const int locPass = locPassOfKind(aKind);
  // Locked roads have separate meshes that the refill does not choose between, so each is tested
  // through its owner road. A mesh without an owner is left out.
  for (ImportedMesh* locMesh : myLockedRoadMeshes)
    if (locMesh->myOwnerRoad && RoadTakesPart(*locMesh->myOwnerRoad, locPass, aDetailId, true))
      locAddImported(*locMesh, aRenderer);
  // Imported roads all take part for automatic props, for colour only when they are rendered to
  // the ground, and never for detail weights.
  for (ImportedMesh* locMesh : myImportedRoads)
    if (aKind == KIND_AUTOPROPS || (aKind == KIND_COLOUR && locMesh->GetRenderToGround()))
      locAddImported(*locMesh, aRenderer);
  // The shading is updated before the loop below reads the intersections' vertex colours.
  UpdateIntersectionShading(nullptr);
  for (RoadIntersection* locIntersection : myIntersections)
    if (locIntersectionTakesPart(*locIntersection, aKind, aDetailId))
      locAddModel(locIntersection->GetModel(), aRenderer,
                  [locIntersection](const KR_TemplateBone& aBone, const float* p) {
                    return locIntersection->VertexWorldPosition(aBone, p);
                  });
}

// The caller owns the returned image and must delete it. Null means that there is no editor, no
// memory for the image, or that the drawing failed.
KC_Image* RoadEditor::RenderRoadDetail(const SplitRect& aRect, unsigned aWidth, unsigned aHeight, int aDetailId)
{
  RoadEditor* locEditor = GetInstance();
  if (!locEditor)
    return nullptr;
  Image locImage(KC_Image::CreateImage(8, aWidth, aHeight));
  if (!locImage)
  {
    KC_ERROR("No room for the roads' %u x %u detail weights of detail texture %d", aWidth, aHeight, aDetailId);
    return nullptr;
  }
  // The merge skips pixels with value 0, so without this the ground beside the roads would not be
  // sure to have weight 0.
  locImage->Fill(0);
  // When this fails, locImage frees the half-made image on return.
  if (!locEditor->RenderRoadsToImage(aRect, true, locImage.get(), KIND_DETAIL, aDetailId))
    return nullptr;
  return locImage.release();
}

// The two sources are set and cleared together. Pass false before the editor goes away, so that
// the maps maker stops calling into it.
void RoadEditor::InstallGroundMapSources(bool anInstallFlag)
{
  if (anInstallFlag)
    ZavedPropertyMapsMaker::SetRoadSources(&locToolRoadMask, &RoadEditor::RenderRoadDetail);
  else
    ZavedPropertyMapsMaker::SetRoadSources(nullptr, nullptr);
}
