/*
 * Holds the terrain's debug overlays and draws the one the mode selects. Init builds the
 * colour-map and navigation-path drawers, SetPosition and SetMode choose the cell and the overlay,
 * and Draw passes the cell to the chosen drawer. The forest outline is computed here from the
 * forest bytes and ignores the cell. A forest map passed in is borrowed by the container and by
 * its height-map drawer, so it must outlive its use in both.
 */
#include "syp_mapdrawercontainer.h"

#include "kc_commandline.h"
#include "kc_debug.h"
#include "kc_image.h"
#include "kc_imagefactory.h"
#include "kc_vector3f.h"
#include "kf_file.h"
#include "kr_surfacehooks.h"
#include "kr_texture.h"
#include "sy3d_render.h"
#include "syco_map.h"
#include "syp_aimapdrawer.h"
#include "syp_debugmenu.h"
#include "zavo_navmeshmanager.h"
#include "zavp_navpathdrawer.h"

#include <cstring>
#include <new>

SYP_MapDrawerContainer::SYP_MapDrawerContainer()
  : myMode(MODE_NONE), myAIMapDrawer(nullptr), myNavPathDrawers{}, myForestMap(nullptr),
    myForestMapSize(0), myForestBorderSurface(nullptr)
{
  // Every word all ones: the cell (-1, -1) until the first position.
  std::memset(myPosition, 0xFF, sizeof(myPosition));
  std::memset(&myCell, 0xFF, sizeof(myCell));
}

SYP_MapDrawerContainer::~SYP_MapDrawerContainer()
{
  for (ZAVP_NavPathDrawer*& locDrawer : myNavPathDrawers)
  {
    delete locDrawer;
    locDrawer = nullptr;
  }
  delete myAIMapDrawer;
  SetForestBorderSurface(nullptr);
}

void SYP_MapDrawerContainer::SetForestBorderSurface(KR_SurfaceInstance* aSurface)
{
  // Setting the surface that is already held must not destroy it, hence the comparison.
  if (myForestBorderSurface && myForestBorderSurface != aSurface && KR_SurfaceHooks::Get().myDestroyInstance)
    KR_SurfaceHooks::Get().myDestroyInstance(myForestBorderSurface);
  myForestBorderSurface = aSurface;
}

bool SYP_MapDrawerContainer::MakeForestBorderSurface(const char* aTextureName)
{
  // The old surface goes first, so a failure below leaves the outline without a surface, not with
  // the previous one.
  SetForestBorderSurface(nullptr);
  KR_SurfaceHooks& locHooks = KR_SurfaceHooks::Get();
  if (!aTextureName || !aTextureName[0] || !locHooks.myGetInstanceWithTexture)
    return false;
  KR_Texture* locTexture = KR_Texture::GetTexture(aTextureName, 0, 0, nullptr);
  if (!locTexture)
  {
    KC_ERROR("SYP_MapDrawerContainer: the forest border texture \"%s\" could not be loaded", aTextureName);
    return false;
  }
  KR_SurfaceInstance* locSurface = locHooks.myGetInstanceWithTexture("INTERNAL_ALPHA", locTexture);
  // The reference from GetTexture is given back before the result is tested, so both outcomes
  // release it exactly once.
  locTexture->Release();
  if (!locSurface)
  {
    KC_ERROR("SYP_MapDrawerContainer: no forest border surface for the texture \"%s\"", aTextureName);
    return false;
  }
  SetForestBorderSurface(locSurface);
  return true;
}

bool SYP_MapDrawerContainer::Init(const char* aColorMapPath)
{
  const char* locPath = aColorMapPath ? aColorMapPath : "map.tga";
  KC_Image* locImage = nullptr;
  if (KC_ImageFactory::GetInstance() && KF_File::FileExists(locPath))
    locImage = KC_Image::Load(locPath, 32);
  if (locImage)
  {
    const SYCO_Map* locMap = SYCO_Map::GetInstance();
    const int w = (int)locImage->GetWidth(), h = (int)locImage->GetHeight();
    // The pixel loop below reads w * h * 4 bytes, so depth and data size are checked before it.
    // The comparison with the height map is left out while no map exists.
    const bool locFits = locImage->GetData() && locImage->GetBitDepth() == 32 &&
                         locImage->GetDataSize() >= w * h * 4 &&
                         (!locMap || (w == locMap->GetHeightMapSize().x && h == locMap->GetHeightMapSize().z));
    if (!locFits)
    {
      KC_ERROR("SYP_MapDrawerContainer::Init(): \"%s\" is %d x %d, not the map's size: no colour map", locPath, w, h);
      delete locImage;
      locImage = nullptr;
    }
  }
  if (locImage)
  {
    KC_DEBUG("SYP_MapDrawerContainer::Init(): creating aimap drawer...");
    // The old drawer was given the address of myColorMap's data, which assign may move, so it goes
    // before the vector changes. Without a usable image this block is skipped and an earlier
    // drawer stays.
    delete myAIMapDrawer;
    myAIMapDrawer = nullptr;
    // The image's pixels are the bytes alpha, red, green, blue.
    const int w = (int)locImage->GetWidth(), h = (int)locImage->GetHeight();
    const unsigned char* p = locImage->GetData();
    myColorMap.assign((size_t)w * h, 0u);
    // The bytes 80 11 22 33 (hex) become 0x80112233, whatever the machine's byte order.
    for (size_t i = 0; i < myColorMap.size(); ++i, p += 4)
      myColorMap[i] = ((uint32_t)p[0] << 24) | ((uint32_t)p[1] << 16) | ((uint32_t)p[2] << 8) | (uint32_t)p[3];
    delete locImage;
    myAIMapDrawer = new (std::nothrow) SYP_AIMapDrawer(myColorMap.data(), w, h);
    if (!myAIMapDrawer)
      return false;
  }
  const ZAVO_NavMeshManager* locManager = ZAVO_NavMeshManager::GetInstance();
  if (!locManager || locManager->GetNumPathTypes() == 0)
    return true;
  // k is the path type, from 1, while the array and the manager's edge lists count from 0. With
  // two path types, slots 0 and 1 get drawers and slots 2 to 4 become null, even if an earlier run
  // had filled them.
  for (int k = 1; k <= NUM_NAV_PATH_DRAWERS; ++k)
  {
    delete myNavPathDrawers[k - 1];
    myNavPathDrawers[k - 1] = nullptr;
    if (k <= locManager->GetNumPathTypes())
      myNavPathDrawers[k - 1] =
        new (std::nothrow) ZAVP_NavPathDrawer(locManager->GetWalkableEdges(k - 1), locManager->GetBlockingEdges(k - 1));
  }
  return true;
}

void SYP_MapDrawerContainer::SetPosition(const float (&aPosition)[3])
{
  std::memcpy(myPosition, aPosition, sizeof(myPosition));
  // The cast cuts off the fraction: x = 10 gives 3.33 and so column 3, which covers 9 to 12.
  myCell.myColumn = (int)(aPosition[0] * 0.33333334f);
  myCell.myRow = (int)(aPosition[2] * 0.33333334f);
}

bool SYP_MapDrawerContainer::HasNavPathDrawer(int aPathType) const
{
  return aPathType >= 1 && aPathType <= NUM_NAV_PATH_DRAWERS && myNavPathDrawers[aPathType - 1];
}

void SYP_MapDrawerContainer::SetMode(int aMode)
{
  myMode = aMode;
  // Mode 3 stands for path type 1 and mode 7 for type 5, hence the minus 2 below.
  if (aMode == MODE_AI_MAP && !myAIMapDrawer)
    myMode = MODE_NONE;
  else if (aMode >= MODE_FIRST_NAV_PATH && aMode <= MODE_LAST_NAV_PATH && !HasNavPathDrawer(aMode - 2))
    myMode = MODE_NONE;
}

void SYP_MapDrawerContainer::UpdateMode(const SYP_DebugMenu& aMenu)
{
  if (KC_CommandLine::IsPresent("dev"))
    SetMode(aMenu.GetValue(SYP_DebugMenu::TOGGLE_MAP_MODE));
}

void SYP_MapDrawerContainer::SetForestMap(const uint8_t* someBytes, int aSize)
{
  myForestMap = someBytes;
  myForestMapSize = someBytes ? aSize : 0;
  myHeightMapDrawer.SetForestMap(someBytes, aSize);
}

void SYP_MapDrawerContainer::Draw(SY3D_Render* aRender)
{
  // The drawers are tested again because a later Init can remove one after SetMode accepted it.
  if (myMode == MODE_FOREST_MAP)
    myHeightMapDrawer.Draw(aRender, myCell);
  else if (myMode == MODE_AI_MAP && myAIMapDrawer)
    myAIMapDrawer->Draw(aRender, myCell);
  else if (myMode >= MODE_FIRST_NAV_PATH && myMode <= MODE_LAST_NAV_PATH && myNavPathDrawers[myMode - 3])
    myNavPathDrawers[myMode - 3]->Draw(aRender, myCell);
  else if (myMode == MODE_FOREST_OUTLINE)
    DrawForestOutline(aRender);
}

void SYP_MapDrawerContainer::GetForestOutline(std::vector<OutlineEdge>& anOut) const
{
  anOut.clear();
  const ZAVO_NavMeshManager* locManager = ZAVO_NavMeshManager::GetInstance();
  const uint8_t* locForest = myForestMap ? myForestMap : (locManager ? locManager->GetForestMap() : nullptr);
  const int locSize = myForestMap ? myForestMapSize : (locManager ? locManager->GetForestMapSize() : 0);
  if (!locForest || locSize < 3)
    return;
  auto locIsForest = [locForest, locSize](int i, int j) {
    return locForest[(size_t)j * locSize + i] >= FOREST_THRESHOLD;
  };
  // The outermost row and column are only ever neighbours.
  for (int i = 1; i < locSize - 1; ++i)
    for (int j = 1; j < locSize - 1; ++j)
    {
      const bool locHere = locIsForest(i, j);
      // A sample reaches 1.5 units to each side of its point. A lone forest sample at (10, 20)
      // lies at x 30, z 60; its own visit adds the edges at x 28.5 and z 58.5, and the visits of
      // (11, 20) and (10, 21) add those at x 31.5 and z 61.5. Start and end swap with the side the
      // forest is on, so each edge has the forest on the same hand.
      const float x = 3.0f * (float)i, z = 3.0f * (float)j;
      if (locHere != locIsForest(i - 1, j))
        anOut.push_back(locHere ? OutlineEdge{x - 1.5f, z - 1.5f, x - 1.5f, z + 1.5f}
                                : OutlineEdge{x - 1.5f, z + 1.5f, x - 1.5f, z - 1.5f});
      if (locHere != locIsForest(i, j - 1))
        anOut.push_back(locHere ? OutlineEdge{x + 1.5f, z - 1.5f, x - 1.5f, z - 1.5f}
                                : OutlineEdge{x - 1.5f, z - 1.5f, x + 1.5f, z - 1.5f});
    }
}

void SYP_MapDrawerContainer::DrawForestOutline(SY3D_Render* aRender)
{
  SY3D_Render* locRender = aRender ? aRender : SY3D_Render::GetInstance();
  if (!locRender)
    return;
  std::vector<OutlineEdge> locEdges;
  GetForestOutline(locEdges);
  for (const OutlineEdge& e : locEdges)
    locRender->DrawLineOnGround(KC_Vector3f(e.myX0, 0.0f, e.myZ0), KC_Vector3f(e.myX1, 0.0f, e.myZ1), 1.0f,
                                OUTLINE_COLOR, false, myForestBorderSurface, true);
}
