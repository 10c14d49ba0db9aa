// The beaten-down grass on the Direct3D 10 renderer over the OpenGL 3.3
// device (off-screen through EGL): two straight tracks near the camera are
// drawn by the pass (a scroll first, then the newest segments) through the
// beaten-down shader into the 256 x 256 texture round the snapped camera;
// the camera then moves a cell in x and z with one track left out, so that
// its strips come only through the scroll's shifted copy; the texture read
// back is white exactly where numpy lays the strips of both tracks' points
// by the Part's rules round the new centre (beatdown_gl33_check.py).
// Skipped when no GL 3.3 device exists.
#include "sy3d_tracks.h"

#include "kr_mainobject.h"
#include "kr_render.h"
#include "kr_renderlock.h"
#include "kr_texture.h"
#include "kr_view.h"
#include "sy3d_gl33front.h"
#include "sy3d_mapfixture.h"
#include "sy3d_track.h"
#include "sy3d_trackterraindata.h"
#include "zav_debugcapture.h"
#include "zav_gltest.h"
#include "zav_testutil.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

TEST(TracksGl33, TheStripsWhitenTheTexelsNumpyLaysThemOn)
{
  Sy3dGl33Front locGl33;
  SY3D_START_GL33(locGl33, 320, 240, true);
  const ZavTempDir& locDir = locGl33.Dir();
  KR_Render* locRender = KR_Render::GetInstance();
  std::vector<uint32_t> locWhite(16, 0xFFFFFFFFu);
  ASSERT_NE(nullptr, locGl33.Texture("surfaces/textures/white", locWhite.data(), 4, 4));

  Sy3dTestGameMap locMap(513, 0x2000);
  KR_MainObject locObject;
  locObject.myMatrix = KC_Matrix44::Identity();
  locObject.myFlags = 0;
  // One along x, one along z, each laid in steps of 1.5 by the update.
  struct Path
  {
    float myX, myZ, myDx, myDz;
    int mySteps;
  };
  const Path locPaths[] = {{70.0f, 100.0f, 1.5f, 0.0f, 14}, {140.0f, 60.0f, 0.0f, 1.5f, 20}};
  std::vector<std::unique_ptr<SY3D_Track>> locTracks;
  bool locSaved = false;
  KC_Vector3f locCentre;
  ZavDebugCapture locCapture;
  {
    KR_RenderLock locLock;
    SY3D_Tracks locContainer;
    SY3D_TrackGroup* locGroup = new SY3D_TrackGroup();
    locContainer.AddGroup(locGroup);
    {
      for (const Path& p : locPaths)
      {
        locTracks.push_back(std::make_unique<SY3D_Track>(32, false));
        SY3D_Track& t = *locTracks.back();
        t.myModelInstance = &locObject;
        t.mySideOffset = 5.0f;
        t.myAnchor = KC_Vector3f(p.myX, 0.0f, p.myZ);
        for (int i = 1; i <= p.mySteps; ++i)
        {
          locObject.myMatrix(3, 0) = p.myX + p.myDx * (float)i;
          locObject.myMatrix(3, 2) = p.myZ + p.myDz * (float)i;
          t.Update();
        }
        locGroup->myTracks.Add(&t);
      }
    }
    locContainer.CreateBeatdownTextures();
    ASSERT_TRUE(locContainer.CreateBeatdownShader());
    KR_View locView(nullptr);
    locView.myCamera.myMatrix = KC_Matrix44::Identity();
    locView.myCamera.myMatrix(3, 0) = 101.0f;
    locView.myCamera.myMatrix(3, 1) = 50.0f;
    locView.myCamera.myMatrix(3, 2) = 99.0f;
    locView.MakeCurrent();
    ASSERT_TRUE(locRender->BeginDraw(true));
    locContainer.RenderBeatdown();
    locRender->EndDraw();
    // One cell on in x and z, with the second track left out: its strips
    // survive only through the scroll's shifted copy.
    locTracks[1]->myActiveFlag = false;
    locView.myCamera.myMatrix(3, 0) = 109.0f;
    locView.myCamera.myMatrix(3, 2) = 107.0f;
    ASSERT_TRUE(locRender->BeginDraw(true));
    locContainer.RenderBeatdown();
    locRender->EndDraw();
    locCentre = locContainer.GetCameraPosition();
    KR_Texture* locTexture = locContainer.GetCurrentBeatdownTexture();
    ASSERT_NE(locTexture, nullptr);
    locSaved = locRender->SaveTexture(locTexture, locDir.File("beatdown.bmp").c_str(), 0, 0);
    KR_View::ourCurrentView = nullptr;
    locGroup->myTracks.RemoveAll();
  }
  SY3D_TrackTerrainData::Destroy();
  ASSERT_TRUE(locSaved);
  // Crud blending without terrain types is logged once; nothing else may be.
  for (const std::string& locError : locCapture.Errors())
    if (locError.find("track terrain data") == std::string::npos)
      ADD_FAILURE() << locError;

  {
    std::ofstream o(locDir.File("scene.json"));
    o.precision(9);
    o << "{\"centre\": [" << locCentre.x << ", " << locCentre.z << "], \"d3d10\": true, \"tracks\": [";
    for (size_t k = 0; k < locTracks.size(); ++k)
    {
      const SY3D_Track& t = *locTracks[k];
      o << (k ? ", " : "") << "{\"newest\": " << t.myNewestIndex << ", \"count\": " << t.myCount
        << ", \"capacity\": " << t.myCapacity << ", \"points\": [";
      for (int i = 0; i < t.myCapacity; ++i)
      {
        const SY3D_TrackPoint& p = t.GetPoint(i);
        o << (i ? ", " : "") << "[" << p.myLeft.x << ", " << p.myLeft.z << ", " << p.myRight.x << ", " << p.myRight.z
          << "]";
      }
      o << "]}";
    }
    o << "]}\n";
  }
  std::string locOutput;
  const bool locOk = Sy3dRunPython("beatdown_gl33_check.py",
                                   locDir.File("scene.json") + " " + locDir.File("beatdown.bmp"), &locOutput);
  EXPECT_TRUE(locOk) << locOutput;
  if (!locOk)
    for (const char* locName : {"beatdown.bmp", "scene.json"})
      std::filesystem::copy_file(locDir.File(locName), locGl33.OldFolder() / (std::string("beatdown_gl33_failed_") + locName),
                                 std::filesystem::copy_options::overwrite_existing);
}
