// Props masks on the graphics card: the registered objects and the trees'
// crown discs drawn from straight above, with an orthographic camera, into an
// off-screen target that is read back into an image (8-bit coverage from the
// target's stencil, or 24-bit colour); also objects drawn with a named
// surface pass into an image of a world square. Objects and trees stay the
// caller's unless handed over as owned. A device that cannot read pixels
// back (the recording device) gives no image.
#pragma once

#include "kc_growingarray.h"
#include "kc_vector3f.h"

#include <cstdint>

class KC_Image;
class KR_MainObject;
class KR_Render;
class KR_RenderStates;
class KR_Texture;
class KR_View;
class ZA3D_SpeedTreeObject;

class ZA3D_MaskRendererGpu
{
public:
  ZA3D_MaskRendererGpu();
  ~ZA3D_MaskRendererGpu();
  ZA3D_MaskRendererGpu(const ZA3D_MaskRendererGpu&) = delete;
  ZA3D_MaskRendererGpu& operator=(const ZA3D_MaskRendererGpu&) = delete;

  void AddMainObject(KR_MainObject* anObject);
  // The renderer deletes the object when it is destroyed.
  void AddOwnedMainObject(KR_MainObject* anObject);
  void AddTree(ZA3D_SpeedTreeObject* aTree);
  // A crown disc drawn like a tree's, of that centre and radius.
  void AddTreeDisc(const KC_Vector3f& aCentre, float aRadius);
  // An object of the third list (the road editor's meshes): drawn after the
  // main objects unless a mask is asked for without props or roads.
  void AddMaskObject(KR_MainObject* anObject);
  int GetMaskObjectCount() const { return myMaskObjects.Count(); }
  // An object drawn with a named surface pass and blending: after the main
  // objects in the masks (with the pass named there), alone in
  // RenderPassObjectsToImage.
  void AddPassObject(KR_MainObject* anObject);
  int GetPassObjectCount() const { return myPassObjects.Count(); }
  int GetMainObjectCount() const { return myMainObjects.Count(); }
  int GetTreeCount() const { return myTrees.Count(); }

  // A solid stand-in for aSource's cut-out LightWave object; null when the
  // file cannot be read.
  static KR_MainObject* CreateDummyMainObjectFromLWO(const char* aLWOFile, const KR_MainObject* aSource);

  // A new aWidth x aHeight image (8-bit with anEightBitFlag, else 24-bit)
  // of the region (anX, aY, aW, anH) of the 513-sample grid, mirrored in x
  // like the height files (column 0 at the largest world x); outside the
  // region the image is 0. The 8-bit mask is 255 wherever any surface
  // covered the pixel (counted in the target's stencil), whatever its
  // colour; the 24-bit image holds the objects' colours, lit plain white.
  // Trees are discs of aTreeColour. Unless aNoWaterFlag, every pixel whose
  // ground lies at the game map's water level (ground under water reads the
  // level itself) is full: 255 in each byte. Null (logged) when there is no
  // renderer, the sizes are bad or the pixels cannot be read back.
  KC_Image* GenerateMask(int aWidth, int aHeight, int anX, int aY, int aW, int anH, bool aNoPropsOrRoadsFlag,
                         bool aNoTreesFlag, bool aNoWaterFlag, bool anEightBitFlag, uint32_t aTreeColour,
                         bool aTexturedFlag, const char* aName);

  // The square props mask of the whole map, C x T pixels a side in C x C
  // tiles of T (GetMaskTiling): column i and row j sample the world point
  // x = 1536 - (i + 1) x upp, z = j x upp (upp = 1536 / (C x T)), the
  // mirrored layout of the processor's masks. The region, trees, water and
  // the 8-bit and 24-bit images as for the editor's GenerateMask above;
  // with myRenderTerrainAlphaFlag the terrain's cut-out pass is drawn too
  // (no terrain or no such pass: null). The pass objects are drawn with the
  // surface pass aPassName, added onto what lies below (a pass name is
  // needed when there are pass objects: null without). aKeepLightsFlag
  // lights the objects with the current view's scene lights and light
  // colour instead of plain white. aHeight is ignored (the mask is square),
  // and so is aPropsOffFlag (callers leave props out by not adding them).
  // Null (logged) for a size below 512 or above 16384, on a device that
  // keeps no pixels (the recording device: callers take the processor's
  // mask) or when the pixels cannot be read back. Nothing is written to
  // disk.
  KC_Image* CreateMaskImage(int aSize, int aHeight, int anX, int aY, int aW, int anH, bool aPropsOffFlag,
                            bool aNoTreesFlag, bool aNoWaterFlag, bool anEightBitFlag, uint32_t aTreeColour,
                            bool aKeepLightsFlag, const char* aPassName);
  // CreateMaskImage saved with KC_Image::Save under exactly aFileName; false
  // when no image was made or the save failed.
  bool GenerateMask(const char* aFileName, int aSize, int aHeight, int anX, int aY, int aW, int anH,
                    bool aPropsOffFlag, bool aNoTreesFlag, bool aNoWaterFlag, bool anEightBitFlag,
                    uint32_t aTreeColour);
  // Tiles of a mask of aSize: C = trunc(aSize / 1024 + 0.5) tiles of 1024 a
  // side, or C / 2 tiles of 2048 once C reaches 2. False below 512 (or
  // above 16384).
  static bool GetMaskTiling(int aSize, int* aTilesPerSideOut, int* aTileSizeOut);

  // A tree's disc radius is its scaled width x this x 0.5.
  float myTreeRadiusScale;
  // The masks also draw the terrain's "AlphaMaskToRGBAPass" in its
  // alpha-mask mode: pixels of ground not cut out are covered.
  bool myRenderTerrainAlphaFlag;

  // ---- Named passes over plain triangles (the road masks) ----
  // One triangle, corners in world units with ARGB colours. The pass
  // "ZavedAlphaMaskPass" draws each corner's alpha, "ZavedAmbiencePass" its
  // colour; later triangles cover earlier ones.
  void AddMaskTriangle(const KC_Vector3f& aCorner0, const KC_Vector3f& aCorner1, const KC_Vector3f& aCorner2,
                       uint32_t aColour0, uint32_t aColour1, uint32_t aColour2);
  int GetMaskTriangleCount() const { return myMaskTriangles.Count(); }
  // A new aPixels x aPixels image of the world square from (anX, aZ), aSide
  // units across, from straight above, mirrored in x (column 0 at the
  // largest x, rows along +z): 8-bit alpha for "ZavedAlphaMaskPass", 24-bit
  // colour for "ZavedAmbiencePass". Null (logged) for another pass, a bad
  // size, no renderer or a device that keeps no pixels.
  KC_Image* RenderPass(const char* aPassName, float anX, float aZ, float aSide, int aPixels);
  // Only the pass objects, each bone's mesh that has a surface drawn with
  // the surface pass aPassName and normal alpha blending, from straight
  // above into a new aSize x aSize image of the world square from (anX, aZ)
  // aWidth units across (its centre at anX + aWidth / 2, aZ + aDepth / 2),
  // mirrored in x as the masks are: 24-bit colour, lit by the current view's
  // lights, with aColourFlag, else an 8-bit coverage mask (255 wherever a
  // surface drew). Null (logged) without a pass name, for a bad size, no
  // renderer or a device that keeps no pixels.
  KC_Image* RenderPassObjectsToImage(int aSize, int anX, int aZ, int aWidth, int aDepth, bool aColourFlag,
                                     const char* aPassName);
  // Whether the current renderer draws pixels that can be read back.
  static bool CanReadPixels();

private:
  struct Disc
  {
    KC_Vector3f myCentre;
    float myRadius;
  };
  struct MaskTriangle
  {
    KC_Vector3f myCorners[3];
    uint32_t myColours[3];
  };
  struct TileSpec
  {
    float myCentreX, myCentreZ;  // world
    float mySide;                // world units across
    int myPixels;
  };
  // What one render draws into each of its tiles.
  struct DrawSpec
  {
    bool myMainObjectsFlag, myMaskObjectsFlag, myTreesFlag, myTerrainFlag;
    // 8-bit coverage: the stencil quad whitens every covered pixel.
    bool myCoverageFlag;
    bool myKeepLightsFlag;
    uint32_t myTreeColour;
    // The pass objects' pass (null: none drawn) and whether they blend with
    // inverse source alpha (else added on).
    const char* myPassName;
    bool myPassAlphaBlendFlag;
  };
  // The whole map into a square of C x C tiles of T pixels; each pixel
  // samples its square's centre moved by the shift (pixels) to larger x and
  // smaller z.
  struct SquareSpec
  {
    int myTilesPerSide, myTileSize;
    float mySampleShift;
    bool myWaterFlag;
    DrawSpec myDraw;
  };
  KC_Image* RenderSquare(KR_Render& aRender, const SquareSpec& aSquare);
  bool DrawTile(KR_Render& aRender, KR_Texture* aTarget, const TileSpec& aTile, const DrawSpec& aSpec);
  bool DrawTerrainAlpha();
  void DrawObjects(KR_Render& aRender, KR_View& aView, const DrawSpec& aSpec, const KR_RenderStates& aStates);
  void DrawTrees(KR_Render& aRender, const KR_RenderStates& aStates, uint32_t aTreeColour);
  void DrawDisc(KR_Render& aRender, const KC_Vector3f& aCentre, float aRadius, uint32_t aColour) const;
  bool DrawPassTile(KR_Render& aRender, KR_Texture* aTarget, const TileSpec& aTile, bool anAlphaFlag);
  void DrawMaskTriangles(KR_Render& aRender, bool anAlphaFlag) const;

  KC_GrowingArray<KR_MainObject*> myMainObjects;
  KC_GrowingArray<ZA3D_SpeedTreeObject*> myTrees;
  KC_GrowingArray<KR_MainObject*> myPassObjects;
  KC_GrowingArray<KR_MainObject*> myMaskObjects;
  KC_GrowingArray<KR_MainObject*> myOwnedObjects;
  KC_GrowingArray<Disc> myDiscs;
  KC_GrowingArray<MaskTriangle> myMaskTriangles;
};
