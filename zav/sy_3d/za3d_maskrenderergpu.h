// Props masks on the graphics card: the registered objects and the trees'
// crown discs drawn from straight above, with an orthographic camera, into an
// off-screen target that is read back into an image (8-bit coverage or 24-bit
// colour). Objects and trees stay the caller's unless handed over as owned.
// A device that cannot read pixels back (the recording device) gives no image.
#pragma once

#include "kc_growingarray.h"
#include "kc_vector3f.h"

#include <cstdint>

class KC_Image;
class KR_MainObject;
class KR_Render;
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
  void AddDummyMainObject(KR_MainObject* anObject);
  void AddTree(ZA3D_SpeedTreeObject* aTree);
  // A crown disc drawn like a tree's, of that centre and radius.
  void AddTreeDisc(const KC_Vector3f& aCentre, float aRadius);
  // An object of the third list (the road editor's meshes): drawn after the
  // main objects unless a mask is asked for without props or roads.
  void AddMaskObject(KR_MainObject* anObject);
  int GetMaskObjectCount() const { return myMaskObjects.Count(); }
  int GetMainObjectCount() const { return myMainObjects.Count(); }
  int GetTreeCount() const { return myTrees.Count(); }

  // A solid stand-in for aSource's cut-out LightWave object; null when the
  // file cannot be read.
  static KR_MainObject* CreateDummyMainObjectFromLWO(const char* aLWOFile, const KR_MainObject* aSource);

  // A new aWidth x aHeight image (8-bit with anEightBitFlag, else 24-bit;
  // the 8-bit coverage takes the objects' triangles as they stand, the
  // 24-bit colour image draws the objects with their surfaces)
  // of the region (anX, aY, aW, anH) of the 513-sample grid, mirrored in x
  // like the height files (column 0 at the largest world x); outside the
  // region the image is 0. Trees are discs of aTreeColour. Unless
  // aNoWaterFlag, every pixel whose ground lies at the game map's water level
  // (ground under water reads the level itself) is full: 255 in each byte.
  // Null (logged) when
  // there is no renderer, the sizes are bad or the pixels cannot be read back.
  KC_Image* GenerateMask(int aWidth, int aHeight, int anX, int aY, int aW, int anH, bool aNoPropsOrRoadsFlag,
                         bool aNoTreesFlag, bool aNoWaterFlag, bool anEightBitFlag, uint32_t aTreeColour,
                         bool aTexturedFlag, const char* aName);

  // The square props mask of the whole map, C x T pixels a side in C x C
  // tiles of T (GetMaskTiling): column i and row j sample the world point
  // x = 1536 - (i + 1) x upp, z = j x upp (upp = 1536 / (C x T)), the
  // mirrored layout of the processor's masks. The region, trees and water
  // as for the editor's GenerateMask above; with myRenderTerrainAlphaFlag
  // the terrain's cut-out pass is drawn too (no terrain or no such pass:
  // null). aHeight is ignored (the mask is square), and so are aPropsOffFlag
  // (callers leave props out by not adding them), aKeepLightsFlag and
  // aPassName. Null (logged) for a size below 512 or above 16384, on a
  // device that keeps no pixels (the recording device: callers take the
  // processor's mask) or when the pixels cannot be read back. Nothing is
  // written to disk.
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
  // The whole map into a square of C x C tiles of T pixels; each pixel
  // samples its square's centre moved by the shift (pixels) to larger x and
  // smaller z.
  struct SquareSpec
  {
    int myTilesPerSide, myTileSize;
    float mySampleShift;
    bool myMaskObjectsFlag, myTreesFlag, myWaterFlag, myEightBitFlag;
    uint32_t myTreeColour;
  };
  KC_Image* RenderSquare(KR_Render& aRender, const SquareSpec& aSquare);
  bool DrawTile(KR_Render& aRender, KR_Texture* aTarget, const TileSpec& aTile, const SquareSpec& aSquare);
  bool DrawTerrainAlpha();
  void DrawObjects(KR_View& aView, bool aMaskObjectsFlag);
  void DrawObjectSilhouettes(KR_Render& aRender, bool aMaskObjectsFlag);
  void DrawTrees(KR_Render& aRender, uint32_t aTreeColour);
  void DrawDisc(KR_Render& aRender, const KC_Vector3f& aCentre, float aRadius, uint32_t aColour) const;
  bool DrawPassTile(KR_Render& aRender, KR_Texture* aTarget, const TileSpec& aTile, bool anAlphaFlag);
  void DrawMaskTriangles(KR_Render& aRender, bool anAlphaFlag) const;

  KC_GrowingArray<KR_MainObject*> myMainObjects;
  KC_GrowingArray<ZA3D_SpeedTreeObject*> myTrees;
  KC_GrowingArray<KR_MainObject*> myMaskObjects;
  KC_GrowingArray<KR_MainObject*> myOwnedObjects;
  KC_GrowingArray<Disc> myDiscs;
  KC_GrowingArray<MaskTriangle> myMaskTriangles;
};
