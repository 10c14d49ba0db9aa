// The props masks' test scene, shared by the processor and graphics-card
// mask tests: low ground (8 units) for x up to 300 under water at 12, 16
// elsewhere; the box stand-in of a cut-out LightWave object 40 x 40 units
// at (710, 710) (footprint x 690..730, z 695..735); three trunk-only trees.
#pragma once

#include "kr_mainobject.h"
#include "sy3d_mapfixture.h"
#include "za3d_speedtreewrapper.h"

#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace masktest
{
  // A trunk-only tree of the given trunk radius at (x, z).
  inline std::unique_ptr<ZA3D_SpeedTreeObject> TrunkTree(const std::string& aFolder, float aRadius, float anX,
                                                         float aZ, float aHeight = 10.0f)
  {
    const std::string locModel = aFolder + "/tree" + std::to_string(int(aRadius * 10)) + ".spt";
    std::ofstream(locModel, std::ios::binary) << "ztree 1\nheight " << aHeight << "\nheight_variance 0\ntrunk_radius "
                                              << aRadius << "\nbranch_levels 0\nfronds 0\nleaves 0\nleaf_lods 1\n";
    std::unique_ptr<ZA3D_SpeedTreeObject> t(new ZA3D_SpeedTreeObject());
    ZA3D_SpeedTreeLoadDesc d;
    d.myFilename = locModel.c_str();
    d.mySize = aHeight;
    if (!t->Load(d))
      return nullptr;
    const float locHeading = 0.0f;
    t->SetPosition(anX, 4.0f, aZ, &locHeading);
    return t;
  }

  struct Scene
  {
    Sy3dTestGameMap myMap{513, 0x2000};
    // Where the box stands in for its source.
    KR_MainObject mySource;
    std::string myBoxFile;
    std::vector<std::unique_ptr<ZA3D_SpeedTreeObject>> myTrees;
    // "x z r" of each tree's crown disc, for maskrenderer_check.py.
    std::string myTreeArguments;

    // Writes the box and the tree models into aFolder; false when one
    // cannot be made.
    bool Make(const std::string& aFolder)
    {
      for (int row = 0; row < 513; ++row)
        for (int column = 0; column <= 100; ++column)
          myMap.Heights()[row * 513 + column] = 0x1000;
      myMap.SetWaterLevel(12.0f);
      myBoxFile = aFolder + "/box_cut.lwo";
      if (!Sy3dRunPython("maskrenderer_check.py", "box '" + myBoxFile + "' -20 0 -15 20 10 25"))
        return false;
      mySource.myMatrix = KC_Matrix44::Identity();
      mySource.myMatrix(3, 0) = 710.0f;
      mySource.myMatrix(3, 2) = 710.0f;
      const float locSpots[3][3] = {{10.0f, 450.0f, 1200.0f}, {15.0f, 1000.0f, 300.0f}, {20.0f, 1300.0f, 1303.0f}};
      for (const auto& s : locSpots)
      {
        myTrees.push_back(TrunkTree(aFolder, s[0], s[1], s[2]));
        if (!myTrees.back())
          return false;
        myTreeArguments += " " + std::to_string(s[1]) + " " + std::to_string(s[2]) + " " +
                           std::to_string(myTrees.back()->GetWidth(true) * 0.5f);
      }
      return true;
    }
  };
}
