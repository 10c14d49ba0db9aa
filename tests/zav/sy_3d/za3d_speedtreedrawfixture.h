// The one-tree forest the drawing tests load: a crowned 12-unit tree with
// its textures, surfaces and document in a data folder of the test's own,
// and a level camera for the main view.
#pragma once

#include "kr_testrender.h"
#include "kr_view.h"
#include "velmtozek.h"
#include "za3d_speedtreeforest.h"
#include "zav_testutil.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace za3ddraw
{
  inline std::string SourceDir()
  {
    const char* locSource = getenv("ZAV_TEST_SOURCE_DIR");
    return locSource ? locSource : ".";
  }

  inline void Write(const std::string& aPath, const std::string& aText)
  {
    std::filesystem::create_directories(std::filesystem::path(aPath).parent_path());
    std::ofstream(aPath, std::ios::binary) << aText;
  }

  // A crowned tree, 12 units tall: branches, fronds and four leaf levels.
  const char ourModel[] = "ztree 1\nheight 12\nheight_variance 0\ntrunk_radius 0.4\nbranch_levels 2\nbranches 5\n"
                          "fronds 6\nleaf_clusters 4\nleaves 60\nleaf_size 0.9\nleaf_lods 4\nseed 3\n";

  const char ourForest[] = "INCLUDE velm/speedtree.velmtype\n\n"
                           "SpeedTreeForestList mySpeedTreeForests\n{\n"
                           "\tSpeedTreeForest Trees\n\t{\n"
                           "\t\tmyCompositeMap speedtrees/composite.tga\n"
                           "\t\tmyCompositeNormalmap surfaces/dummy_normalmap_flat.tga\n"
                           "\t\tmySpeedTrees\n\t\t{\n"
                           "\t\t\tSpeedTree mySpeedTree0\n\t\t\t{\n"
                           "\t\t\t\tmyFilename speedtrees/oak/oak.spt\n"
                           "\t\t\t\tmyBranchTexture speedtrees/oak/oakbark.tga\n"
                           "\t\t\t\tmySize 12.000000\n"
                           "\t\t\t\tmyPosition\n\t\t\t\t{\n\t\t\t\t\tmyX 0.0\n\t\t\t\t\tmyY 0.0\n\t\t\t\t\tmyZ 0.0\n\t\t\t\t}\n"
                           "\t\t\t}\n\t\t}\n\t}\n}\n";

  // Fills aDir with the 3D layer's data (surfaces, Velm types) and the
  // tree's files; the working folder becomes aDir.
  inline bool MakeDataFolder(const ZavTempDir& aDir)
  {
    std::filesystem::copy(std::filesystem::path(SourceDir()) / ".." / "zav" / "sy_3d" / "data", aDir.Path(),
                          std::filesystem::copy_options::recursive);
    std::filesystem::current_path(aDir.Path());
    std::filesystem::create_directories(aDir.File("speedtrees/oak"));
    Write(aDir.File("speedtrees/oak/oak.spt"), ourModel);
    Write(aDir.File("maps/m/speedtreeforest.velm"), ourForest);
    return KR_WriteTga(aDir.File("surfaces/dummy.tga"), 4, 4, 32, std::vector<uint32_t>(16, 0xFFFFFFFFu)) &&
           KR_WriteTga(aDir.File("surfaces/dummy_normalmap_flat.tga"), 4, 4, 32,
                       std::vector<uint32_t>(16, 0xFF8080FFu)) &&
           KR_WriteTga(aDir.File("speedtrees/composite.tga"), 4, 4, 32, std::vector<uint32_t>(16, 0xFF30A030u)) &&
           KR_WriteTga(aDir.File("speedtrees/oak/oakbark.tga"), 4, 4, 32, std::vector<uint32_t>(16, 0xFF805030u));
  }

  // The eight views of the tree's own billboard strip: flat colours (ARGB)
  // of distinct hues, direction 0 leftmost; dark enough that the lit
  // billboard does not saturate.
  const uint32_t ourViewColours[8] = {0xFF600000u, 0xFF006000u, 0xFF000060u, 0xFF606000u,
                                      0xFF600060u, 0xFF006060u, 0xFF603000u, 0xFF300060u};
  enum { BILLBOARD_SIDE = 16, BILLBOARD_TOP = 8 };

  // Gives the forest's tree billboard images of its own ("speedtrees/oak/bb_*.tga":
  // a white side view, the strip of ourViewColours, a white top view, flat
  // normal maps) and writes them.
  inline bool AddOwnBillboards(const ZavTempDir& aDir)
  {
    std::string t = ourForest;
    const std::string locAt = "\t\t\t\tmySize 12.000000\n";
    t.insert(t.find(locAt) + locAt.size(),
             "\t\t\t\tmyBBSideTexture speedtrees/oak/bb_side.tga\n"
             "\t\t\t\tmyBBSideTextureMulti speedtrees/oak/bb_side_multi.tga\n"
             "\t\t\t\tmyBBSideNormalmap speedtrees/oak/bb_side_n.tga\n"
             "\t\t\t\tmyBBSideNormalmapMulti speedtrees/oak/bb_side_n_multi.tga\n"
             "\t\t\t\tmyBBTopTexture speedtrees/oak/bb_top.tga\n"
             "\t\t\t\tmyBBTopNormalmap speedtrees/oak/bb_top_n.tga\n");
    Write(aDir.File("maps/m/speedtreeforest.velm"), t);
    const int s = BILLBOARD_SIDE, locTop = BILLBOARD_TOP;
    std::vector<uint32_t> locStrip(size_t(8 * s) * s);
    for (size_t i = 0; i < locStrip.size(); ++i)
      locStrip[i] = ourViewColours[(i % size_t(8 * s)) / size_t(s)];
    const uint32_t locFlat = 0xFF8080FFu;
    return KR_WriteTga(aDir.File("speedtrees/oak/bb_side.tga"), s, s, 32, std::vector<uint32_t>(size_t(s) * s, ~0u)) &&
           KR_WriteTga(aDir.File("speedtrees/oak/bb_side_multi.tga"), 8 * s, s, 32, locStrip) &&
           KR_WriteTga(aDir.File("speedtrees/oak/bb_side_n.tga"), s, s, 32, std::vector<uint32_t>(size_t(s) * s, locFlat)) &&
           KR_WriteTga(aDir.File("speedtrees/oak/bb_side_n_multi.tga"), 8 * s, s, 32,
                       std::vector<uint32_t>(size_t(8 * s) * s, locFlat)) &&
           KR_WriteTga(aDir.File("speedtrees/oak/bb_top.tga"), locTop, locTop, 32,
                       std::vector<uint32_t>(size_t(locTop) * locTop, ~0u)) &&
           KR_WriteTga(aDir.File("speedtrees/oak/bb_top_n.tga"), locTop, locTop, 32,
                       std::vector<uint32_t>(size_t(locTop) * locTop, locFlat));
  }

  // A level camera at aPosition turned aYaw degrees about the vertical from
  // +z (towards +x), over a aWidth x aHeight view.
  inline void PlaceTurnedCamera(KR_View& aView, const KC_Vector3f& aPosition, float aYaw, int aWidth, int aHeight,
                                float aFov)
  {
    const float a = aYaw * 3.14159265f / 180.0f;
    const KC_Vector3f f(std::sin(a), 0.0f, std::cos(a)), r(std::cos(a), 0.0f, -std::sin(a)), u(0.0f, 1.0f, 0.0f);
    KR_Camera& c = aView.myCamera;
    c.myMatrix = KC_Matrix44(r.x, r.y, r.z, 0.0f, u.x, u.y, u.z, 0.0f, f.x, f.y, f.z, 0.0f, aPosition.x, aPosition.y,
                             aPosition.z, 1.0f);
    aView.myViewMatrix = KC_Matrix44(r.x, u.x, f.x, 0.0f, r.y, u.y, f.y, 0.0f, r.z, u.z, f.z, 0.0f, -aPosition.Dot(r),
                                     -aPosition.Dot(u), -aPosition.Dot(f), 1.0f);
    c.myFov = aFov;
    c.SetNearFar(1.0f, 3000.0f);
    c.SetViewport(0, 0, aWidth, aHeight, 0.0f);
    c.UpdateProjection(0.0f);
  }

  // Compiles and loads the forest document (the manager is made on the way).
  inline bool LoadForest()
  {
    return VelmToZek::GetInstance().Priv_ConvertVelmToZek("maps/m/speedtreeforest.velm",
                                                          "maps/m/speedtreeforest.zek") &&
           ZA3D_SpeedTree::InitAndLoad("maps/m/speedtreeforest.zek", nullptr, false, false) &&
           ZA3D_SpeedTree::GetInstance()->myForests.Count() == 1;
  }

  // A camera at aPosition looking along +z, level, over a aWidth x aHeight
  // view with a field of view of aFov radians.
  inline void PlaceCamera(KR_View& aView, const KC_Vector3f& aPosition, int aWidth, int aHeight, float aFov = 1.0f)
  {
    KR_Camera& c = aView.myCamera;
    c.myMatrix = KC_Matrix44::Identity();
    for (int k = 0; k < 3; ++k)
      c.myMatrix(3, k) = aPosition[k];
    aView.myViewMatrix = KC_Matrix44::Identity();
    for (int k = 0; k < 3; ++k)
      aView.myViewMatrix(3, k) = -aPosition[k];
    c.myFov = aFov;
    c.SetNearFar(1.0f, 3000.0f);
    c.SetViewport(0, 0, aWidth, aHeight, 0.0f);
    c.UpdateProjection(0.0f);
  }

  // The frame's update for a camera at aPosition looking along aDirection.
  inline void UpdateFrame(ZA3D_SpeedTree& t, const KC_Vector3f& aPosition,
                          const KC_Vector3f& aDirection = KC_Vector3f(0.0f, 0.0f, 1.0f))
  {
    t.myFrameInput.myCameraPosition = aPosition;
    t.myFrameInput.myCameraDirection = aDirection;
    t.UpdateVisibleTrees();
    t.StartForestUpdate(nullptr, false);
    t.FinishForestUpdate(nullptr);
  }
}
