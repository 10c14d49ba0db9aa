// The navigation overlay of one path type of a compiled map: the areas its
// blocking mesh covers are painted red into the terrain's overlay tiles (one
// GPU render per map tile, read back to the CPU), and the open borders of
// its walkable mesh near the camera are drawn as lines on the ground. The
// meshes belong to the navigation mesh manager; the tile images are owned.
#pragma once

#include "kc_growingarray.h"
#include "kc_vector3f.h"

class KC_Image;
class KR_View;
class SY3D_Render;
class ZAVO_Triangle_Container;

class ZavedNavPathDrawer
{
public:
  enum
  {
    TILES_PER_SIDE = 8,
    NUM_TILES = TILES_PER_SIDE * TILES_PER_SIDE,
    NUM_QUARTERS = 4,
    TILE_PIXELS = 512,
  };
  static constexpr float TILE_WORLD_SIZE = 192.0f;
  static constexpr uint32_t BLOCKED_COLOR = 0xFFFF0000u;
  static constexpr float LINE_RANGE = 450.0f;
  static constexpr float LINE_WIDTH = 0.3f;
  static constexpr float LINE_LIFT = 5.0f;
  static constexpr float LINE_SHORTENING = 0.02f;
  static constexpr uint32_t ONE_TRIANGLE_COLOR = 0x8000FF00u;
  static constexpr uint32_t NO_TRIANGLE_COLOR = 0x800000FFu;

  // One ground line of the open border.
  struct EdgeLine
  {
    KC_Vector3f myFrom;
    KC_Vector3f myTo;
    uint32_t myColor;
  };

  explicit ZavedNavPathDrawer(int aPathType);
  // Detaches all overlay tiles from the terrain, then deletes the images.
  virtual ~ZavedNavPathDrawer();
  ZavedNavPathDrawer(const ZavedNavPathDrawer&) = delete;
  ZavedNavPathDrawer& operator=(const ZavedNavPathDrawer&) = delete;

  // Takes both meshes of the path type from the navigation mesh manager,
  // made for aMapFolder ("maps/<map>/") when none exists yet. False, with
  // the reason logged, when the map has no meshes of that path type.
  bool Init(const char* aMapFolder);
  // Renders all 64 tiles, hands them to the terrain and switches it to the
  // overlay; one progress step per tile.
  void BuildOverlay();
  // The blocking mesh over the world rectangle from (x, z), w by h, in a new
  // 512 x 512 32-bit image (transparent where nothing blocks); null, logged,
  // when the renderer or its textures cannot be had.
  KC_Image* RenderTile(float anX, float aZ, float aWidth, float aHeight);
  // The open-border lines near the view's camera.
  virtual void Draw(const KR_View& aView);

  // The lines Draw draws for a camera at aCamera (x, z count).
  void CollectEdgeLines(const KC_Vector3f& aCamera, KC_GrowingArray<EdgeLine>& someLinesOut) const;
  const KC_Image* GetTileImage(int aTile, int aQuarter) const;

private:
  void DeleteTileImages(int aTile);
  // Cuts a tile's image into its quarters when the tile has sub-tiles.
  void StoreTileImage(int aTileX, int aTileZ, KC_Image* anImage);
  // Queues the blocking polygons touching the rectangle as red triangles.
  int QueueBlockingTriangles(float anX, float aZ, float aWidth, float aHeight) const;

  int myPathType;
  ZAVO_Triangle_Container* myMesh;
  ZAVO_Triangle_Container* myBlockingMesh;
  KC_Image* myTileImages[NUM_TILES][NUM_QUARTERS];
};
