// The gameplay overview map's paint while it zooms: the 640 x 640 render of
// the view (the map's ground, a 513 x 513 height map drawn by the terrain
// renderer with its 64 megatexture tiles, then an overlay of filled
// rectangles) with the read-back and the window's opaque copy of the pixels,
// beside the same render without the read-back, in one run on the Direct3D
// 10 renderer over OpenGL 3.3 off screen (llvmpipe here). The counter
// "paints_per_second" is the rate; the goal is the read-back within 1.3
// times the render alone and at least 30 paints a second.
#include <benchmark/benchmark.h>

#include "gameplayoverviewpicture.h"
#include "gameplayoverviewview.h"
#include "gpu_device.h"
#include "kc_image.h"
#include "kc_imagefactory.h"
#include "kr_camera.h"
#include "kr_view.h"
#include "map_renderer.h"
#include "sy3d_gfxoptions.h"
#include "sy3d_hardwaretests.h"
#include "sy3d_render.h"
#include "sy3d_world.h"
#include "sy3d_worldpasses.h"
#include "syco_map.h"
#include "kr_expvariabletable.h"
#include "kr_render.h"
#include "bench_render.h"
#include "interleaved_main.h"
#include "kr_renderd3d10.h"
#include "kr_rendersettings.h"

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

namespace
{
// The zones and the playfield's frame, as the overview's overlay fills them.
void locOverlay(void* aData)
{
  const GameplayOverviewView& v = *static_cast<const GameplayOverviewView*>(aData);
  const OverviewRect locRects[] = {{1199, 50, 1486, 1486}, {50, 50, 337, 1486}, {50, 50, 1486, 60}, {50, 1476, 1486, 1486}};
  const uint32_t locColours[] = {0x44FF2020u, 0x440000BBu, 0xFFFFFFFFu, 0xFFFFFFFFu};
  for (int i = 0; i < 4; ++i)
  {
    const OverviewScreenRect r = v.WorldToScreen(locRects[i]);
    const KR_Rect k = {r.left, r.top, r.right - r.left + 1, r.bottom - r.top + 1};
    KR_Render::GetInstance()->Clear(&k, 1, locColours[i], 1.0f, 0);
  }
}

class BenchGameMap : public SYCO_Map
{
public:
  BenchGameMap() { ourInstance = this; }
};

// Draws the terrain renderer's ground into the scene target through the
// camera it was given, as the world's frame does.
struct GroundWorld : public SY3D_World
{
  bool Init(const WorldInitParams&, const Zek*) override { return true; }
  void SetCamera(const KR_Camera& aCamera) override
  {
    SY3D_World::SetCamera(aCamera);
    myCamera = aCamera;
  }
  void Render() override
  {
    KR_Render* locRender = KR_Render::GetInstance();
    if (SY3D_WorldPasses::ourSceneTarget)
      locRender->SetRenderTarget(SY3D_WorldPasses::ourSceneTarget, true, 0);
    KR_View locView(nullptr);
    locView.myCamera = myCamera;
    locView.BeginFrame(false, 0);
    locView.MakeCurrent();
    if (MapRenderer* locTerrain = MapRenderer::GetInstance())
      locTerrain->Render();
    KR_View::ourCurrentView = nullptr;
  }
  KR_Camera myCamera;
};

struct GroundFront : public SY3D_Render
{
  SY3D_World* MakeWorld() override { return new GroundWorld(); }
};

bool locSaveImage(const std::string& aPath, int aDepth, int aSide, uint32_t aColour)
{
  std::unique_ptr<KC_Image> locImage(KC_Image::CreateImage(aDepth, unsigned(aSide), unsigned(aSide)));
  if (!locImage)
    return false;
  unsigned char* p = locImage->GetData();
  const int locBytes = aDepth / 8;
  for (int i = 0; i < aSide * aSide; ++i)
    for (int k = 0; k < locBytes; ++k)
      p[i * locBytes + k] = static_cast<unsigned char>(aColour >> (8 * k));
  return locImage->Save(aPath.c_str());
}

// The map's folder: a rolling height map, 64 megatexture tiles in eight
// colours, a detail map of zero weights and the stage defaults.
bool locMakeMap(const std::filesystem::path& aFolder)
{
  std::filesystem::create_directories(aFolder / "surfaces" / "textures");
  std::vector<uint16_t> locHeights(513 * 513);
  for (int z = 0; z < 513; ++z)
    for (int x = 0; x < 513; ++x)
      locHeights[size_t(z) * 513 + size_t(x)] =
        uint16_t(std::lround((40.0 + 20.0 * std::sin(x * 0.05) * std::cos(z * 0.04)) * 512.0));
  std::ofstream((aFolder / "HeightMap.raw").string(), std::ios::binary)
    .write(reinterpret_cast<const char*>(locHeights.data()), std::streamsize(locHeights.size() * 2));
  const uint32_t locColours[8] = {0xFF4080C0u, 0xFF60A040u, 0xFFA08040u, 0xFF808080u,
                                  0xFFC0C040u, 0xFF40C0C0u, 0xFFC04040u, 0xFF404040u};
  for (int t = 0; t < 64; ++t)
    if (!locSaveImage((aFolder / ("proctex" + std::to_string(t) + "_0.tga")).string(), 24, 64,
                      locColours[(t + t / 8) % 8]))
      return false;
  return locSaveImage((aFolder / "detailmap.tga").string(), 32, 513, 0) &&
         locSaveImage((aFolder / "surfaces" / "dummy.tga").string(), 32, 4, 0xFFFFFFFFu) &&
         locSaveImage((aFolder / "surfaces" / "textures" / "gray.tga").string(), 32, 4, 0xFF808080u) &&
         locSaveImage((aFolder / "surfaces" / "black.tga").string(), 32, 4, 0);
}

bool locStart(benchmark::State& aState)
{
  if (KR_Render::GetInstance())
    return true;
  std::string locReason;
  GPU_DeviceDesc locDesc{GPU_SURFACE_OFFSCREEN, 0, 16, 16, "probe"};
  if (!std::unique_ptr<GPU_Device>(GPU_CreateDevice("gl33", locDesc, &locReason)))
  {
    aState.SkipWithError(("no OpenGL 3.3 device: " + locReason).c_str());
    return false;
  }
  // The 3D layer's data (its surfaces) and the map, in a folder of the run's own.
  const std::filesystem::path locFolder =
    std::filesystem::temp_directory_path() / ("gameplayoverview_bench_" + std::to_string(getpid()));
  std::filesystem::create_directories(locFolder);
  std::error_code locError;
  std::filesystem::copy(ZAV_SY3D_DATA_DIR, locFolder,
                        std::filesystem::copy_options::recursive | std::filesystem::copy_options::skip_existing,
                        locError);
  std::filesystem::current_path(locFolder);
  KC_ImageFactory::Create();
  if (locError || !locMakeMap(locFolder))
  {
    aState.SkipWithError("the map's folder could not be made");
    return false;
  }
  BenchGameMap* locMap = new BenchGameMap();
  if (!locMap->LoadHeightMap("HeightMap.raw"))
  {
    aState.SkipWithError("the height map did not load");
    return false;
  }
  KR_RenderD3D10::SetDeviceKind("gl33");
  SY3D_GfxOptions locOptions;
  locOptions.myGraphicsCardId[0] = SY3D_GetHardwareProfile().myDeviceId;
  locOptions.myGraphicsCardId[1] = SY3D_GetHardwareProfile().myVendorId;
  locOptions.myWidth = GameplayOverviewPicture::SIDE;
  locOptions.myHeight = GameplayOverviewPicture::SIDE;
  locOptions.myFSAA = 0;
  locOptions.myFullscreenFlag = false;
  BenchRender* locRender = BenchRender::Make();
  GroundFront* locFront = nullptr;
  if (locRender->CreateD3D(nullptr))
  {
    locFront = new GroundFront();
    if (!locFront->InitEngine(&locOptions, nullptr, "", "", 0))
      locFront = nullptr;
  }
  if (!locFront)
  {
    aState.SkipWithError("the 3D front end does not start on gl33");
    return false;
  }
  locFront->SetScreenSize(GameplayOverviewPicture::SIDE, GameplayOverviewPicture::SIDE);
  MapRendererLoadSettings s;
  s.myMode = MapRenderer::MODE_EDITOR_LOWEND;
  s.myDetailMapFile = "detailmap.tga";
  for (KC_String& locWeights : s.myHighendDetailMapFiles)
    locWeights = "surfaces/black";
  for (int t = 0; t < 64; ++t)
    s.myMegaTextureTileNames.Add(KC_String(("proctex" + std::to_string(t) + "_0.tga").c_str()));
  if (!locFront->CreateWorld(0, nullptr, true, nullptr, nullptr, nullptr) || !MapRenderer::Create(s))
  {
    aState.SkipWithError("the map's world or terrain was not made");
    return false;
  }
  return true;
}

// aState.range(0): 1 with the read-back and the window's copy, 0 without.
void BM_OverviewZoomPaint(benchmark::State& aState)
{
  if (!locStart(aState))
    return;
  const bool locReadBack = aState.range(0) != 0;
  GameplayOverviewView locView;
  GameplayOverviewPicture locPicture;
  int locFrames = 0;
  KR_RenderD3D10* locD3D10 = dynamic_cast<KR_RenderD3D10*>(KR_Render::GetInstance());
  GPU_Device* locDevice = locD3D10 ? locD3D10->GetDevice() : nullptr;
  const GPU_Handle locFence = locDevice ? locDevice->CreateQuery(GPU_QUERY_EVENT) : GPU_Handle();
  for (auto locIgnored : aState)
  {
    // A notch in or out every 20 paints, eased by 30 milliseconds a paint.
    if (locFrames++ % 20 == 0)
      locView.OnWheel((locFrames / 20) % 2 ? 120 : -120);
    locView.AdvanceZoom(30);
    if (locPicture.Render(locView, &locOverlay, &locView, locReadBack) != GameplayOverviewPicture::PICTURE_RENDERED)
    {
      aState.SkipWithError("the overview picture was not made");
      break;
    }
    // The render drawn to its end in both cases: llvmpipe rasterises on its
    // own threads, and a render left unfinished would be measured cheap.
    if (locFence)
    {
      locDevice->End(locFence);
      uint32_t locDone = 0;
      while (locDevice->GetData(locFence, &locDone, 4) == GPU_QUERY_NOT_READY)
        std::this_thread::yield();
    }
    if (locReadBack)
    {
      std::vector<uint32_t> locBitmap = locPicture.GetOpaquePixels();
      benchmark::DoNotOptimize(locBitmap.data());
      // The ground shows across the middle row between the zones' colours.
      if (locFrames == 1 && locBitmap[320 * 640 + 320] == 0)
      {
        aState.SkipWithError("the map's ground was not drawn");
        break;
      }
    }
  }
  if (locFence)
    locDevice->Release(locFence);
  aState.counters["paints_per_second"] = benchmark::Counter(double(locFrames), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_OverviewZoomPaint)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
}

int main(int argc, char** argv)
{
  return ZavBenchRunInterleaved(argc, argv);
}
