// Roads over small Velm documents made by the tests, on a 513 x 513 map of
// the test's own heights: the road types, one road instance per document
// built from a list of waypoints, and a Python runner for the independent
// models (scipy, numpy, shapely).
#pragma once

#include "syco_map.h"
#include "velmcompiler.h"
#include "velmnamespace.h"
#include "velmtype.h"
#include "velmtypemanager.h"
#include "zav_testutil.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace roadtest
{
  // A game-common map whose height samples the test sets.
  class TestMap : public SYCO_Map
  {
  public:
    // aHeight everywhere, plus aSlope per sample along x and along z.
    explicit TestMap(uint16_t aHeight, int aSlope = 0)
    {
      myHeightMap = new uint16_t[513 * 513];
      // Samples lie row by row: i % 513 is the x index and i / 513 the z index. With aHeight 1000
      // and aSlope 2, sample (10, 20) is element 10270 and gets 1000 + 2 * 30 = 1060. The cast
      // wraps outside 0 to 65535, and the index sum reaches 1024, so aHeight + 1024 * aSlope has
      // to stay in that range.
      for (int i = 0; i < 513 * 513; ++i)
        myHeightMap[i] = (uint16_t)(aHeight + aSlope * (i % 513 + i / 513));
      myHeightMapSize = SizeI{513, 513};
      // Samples are 3 units apart: 513 samples take up 1539, while the 512 gaps between them span
      // a world of 1536.
      mySampleAreaSize = SizeF{1539.0f, 1539.0f};
      myWorldSize = SizeF{1536.0f, 1536.0f};
      myHierarchicalHeightMap.Init(myHeightMap, 513, 513, 1536.0f, 1536.0f);
      // The map constructed last becomes the shared instance, so code that asks for the current
      // map sees this one's heights.
      ourInstance = this;
    }
    uint16_t* Heights() { return myHeightMap; }
  };

  // The defaults equal those of ZavedSplineWayPoint in Types(), so a test can give just {x, z}.
  struct WayPoint
  {
    float myX;
    float myZ;
    float myOpacity = 1.0f;
    float myBrightness = 1.0f;
    float myHeightModifier = 0.0f;
  };

  // Width, smoothness, segmentation and height modifier default to the same values as ZavedSpline
  // in Types(). RoadBody writes each setting out, so the values here are the ones that count.
  struct RoadSettings
  {
    float myWidth = 10.0f;
    int mySmoothness = 3;
    int mySegmentation = 10;
    float myHeightModifier = 0.0f;
    std::string myLocked = "<empty>";
    bool myFlatten = true;
    std::string myName = "road";
  };

  // Each type stands before the first one that uses it. The member names are the ones RoadBody and
  // Intersection write, so a rename has to be made in both places.
  inline const char* Types()
  {
    return R"(CLASS SplinePos
{
	DECIMAL x 0
	DECIMAL z 0
}

CLASS ZavedSplineWayPoint
{
	SplinePos myPos
	DECIMAL myOpacity 1
	DECIMAL myBrightness 1
	DECIMAL myHeightModifier 0
}

SCRIPTCLASS SplineWayPointList
{
	ZavedSplineWayPoint
}

CLASS ZavedSpline
{
	TEXT myName
	DECIMAL myWidth 10
	NUMBER mySmoothness 3
	NUMBER mySegmentation 10
	DECIMAL myHeightModifier 0
	DECIMAL mySide1InterpolationLength 4
	DECIMAL mySide2InterpolationLength 4
	TEXT myLockedRoad
	TEXT myGenerateMeshFlag
	TEXT myFlattenHeightMapFlag
	TEXT myTextureFile
	TEXT myVariationFile
	TEXT mySpecMapFile
	TEXT myNormalMapFile
	TEXT myRenderToGroundFlag
	TEXT myRemoveAutopropsFlag
	NUMBER myGroundDetailTextureID -1
	DECIMAL myGroundDetailTextureIntensity 1
	TEXT myMaterialID
	TEXT myGlobalOpacityMask
	TEXT myGlobalBrightnessMask
	SplineWayPointList myWayPoints
}

SCRIPTCLASS SplineList
{
	ZavedSpline
}

CLASS ZavedRoadIntersection
{
	DECIMAL myScaleFactor 1
	NUMBER myInnerGroundAffectRadius 0
	NUMBER myOuterGroundAffectRadius 0
	TEXT myIsLockedFlag
	TEXT myIntersectionKRB
	TEXT myTextureFile
	TEXT myVariationFile
	TEXT myNormalMapFile
	TEXT mySpecMapFile
	TEXT myGlobalOpacityMask
	TEXT myGlobalBrightnessMask
	TEXT myRemoveAutopropsFlag
	TEXT myRenderToGroundFlag
	NUMBER myGroundDetailTextureID -1
}

SCRIPTCLASS IntersectionList
{
	ZavedRoadIntersection
}

CLASS ZavImportedRoad
{
	TEXT myImportedModel
	TEXT myAlphaMask
	TEXT myBrightnessMask
	TEXT myRenderToGroundFlag
	TEXT myAffectedByMasksFlag
}

SCRIPTCLASS ImportedRoadList
{
	ZavImportedRoad
}

CLASS RoadMetadata
{
	SplineList mySplines
	IntersectionList myRoadIntersections
	ImportedRoadList myImportedRoadModels
}

CLASS SpecMeshPos
{
	DECIMAL myX 0
	DECIMAL myY 0
	DECIMAL myZ 0
}

CLASS SpecMeshDir
{
	DECIMAL x 0
	DECIMAL z 1
}

CLASS ZavSpecMesh
{
	TEXT myType
	TEXT myModel
	SpecMeshPos myPosition
	SpecMeshDir myDirection
	NUMBER mySpecData 0
}

SCRIPTCLASS SpecMeshList
{
	ZavSpecMesh
}

CLASS RoadMapData
{
	SpecMeshList mySpecMeshes
}
)";
  }

  // The body of one road instance (after its type and name).
  inline std::string RoadBody(const std::vector<WayPoint>& somePoints, const RoadSettings& aSettings)
  {
    std::ostringstream locOut;
    // Nine significant digits bring a float back unchanged from text. With the stream's default of
    // six, 1234.5678 would be written as 1234.57 and the road would shift from the point the test
    // meant.
    locOut.precision(9);
    locOut << "{\n\tmyName \"" << aSettings.myName << "\"\n\tmyGenerateMeshFlag \"TRUE\"\n\tmyFlattenHeightMapFlag \""
           << (aSettings.myFlatten ? "TRUE" : "FALSE") << "\"\n\tmyWidth " << aSettings.myWidth << "\n\tmySmoothness "
           << aSettings.mySmoothness << "\n\tmySegmentation " << aSettings.mySegmentation << "\n\tmyHeightModifier "
           << aSettings.myHeightModifier << "\n\tmyLockedRoad \"" << aSettings.myLocked << "\"\n\tmyWayPoints\n\t{\n";
    // Numbers the waypoints w0, w1 and so on, which gives each its own name within the list.
    int i = 0;
    for (const WayPoint& p : somePoints)
      locOut << "\t\tZavedSplineWayPoint w" << i++ << "\n\t\t{\n\t\t\tmyPos\n\t\t\t{\n\t\t\t\tx " << p.myX
             << "\n\t\t\t\tz " << p.myZ << "\n\t\t\t}\n\t\t\tmyOpacity " << p.myOpacity << "\n\t\t\tmyBrightness "
             << p.myBrightness << "\n\t\t\tmyHeightModifier " << p.myHeightModifier << "\n\t\t}\n";
    locOut << "\t}\n}\n";
    return locOut.str();
  }

  inline std::string RoadText(const std::vector<WayPoint>& somePoints, const RoadSettings& aSettings)
  {
    return "ZavedSpline myRoad\n" + RoadBody(somePoints, aSettings);
  }

  struct RoadSpec
  {
    std::vector<WayPoint> myPoints;
    RoadSettings mySettings;
  };

  // Compiles the types once and any number of road documents.
  class RoadDocuments
  {
  public:
    // The temporary stream closes at the end of its statement, so the file is complete when
    // Compile reads it. A failure is only remembered here; the methods that build documents then
    // return null.
    RoadDocuments()
    {
      std::ofstream(myDir.File("types.velmtype"), std::ios::binary) << Types();
      myTypesOk = myTypes.Compile(myDir.File("types.velmtype").c_str());
    }
    ~RoadDocuments()
    {
      // The namespaces were compiled against myTypes, so they are deleted in the body, before the
      // members go. The VelmType pointers handed out come from these namespaces and end with this
      // object.
      for (VelmNameSpace* locSpace : mySpaces)
        delete locSpace;
    }

    VelmType* RoadVelm(const std::vector<WayPoint>& somePoints, const RoadSettings& aSettings = RoadSettings())
    {
      if (!myTypesOk)
        return nullptr;
      // The number of namespaces so far makes the file name unique. Each namespace is stored
      // before it is compiled, so a failed document still uses up its number and is still deleted
      // at the end.
      const std::string locName = "road" + std::to_string(mySpaces.size()) + ".velm";
      std::ofstream(myDir.File(locName), std::ios::binary)
        << "INCLUDE " << myDir.File("types.velmtype") << "\n" << RoadText(somePoints, aSettings);
      VelmNameSpace* locSpace = new VelmNameSpace();
      mySpaces.push_back(locSpace);
      if (!VelmCompiler::Compile(*locSpace, myDir.File(locName).c_str(), &myTypes, nullptr))
        return nullptr;
      return locSpace->FindInstance("myRoad", true);
    }

    // A metadata instance whose "mySplines" holds the roads.
    VelmType* Metadata(const std::vector<RoadSpec>& someRoads)
    {
      std::string locText = "RoadMetadata myMetadata\n{\n\tmySplines\n\t{\n";
      int i = 0;
      for (const RoadSpec& r : someRoads)
        locText += "ZavedSpline road" + std::to_string(i++) + "\n" + RoadBody(r.myPoints, r.mySettings);
      locText += "\t}\n}\n";
      return Compile(locText, "myMetadata");
    }

    VelmType* Intersection(float anInner, float anOuter, float aScale = 1.0f)
    {
      // The radii are floats here but NUMBER members in the type; a whole value such as 20.0f is
      // written as 20.
      std::ostringstream locText;
      locText << "ZavedRoadIntersection myIntersection\n{\n\tmyScaleFactor " << aScale
              << "\n\tmyInnerGroundAffectRadius " << anInner << "\n\tmyOuterGroundAffectRadius " << anOuter
              << "\n\tmyIsLockedFlag \"FALSE\"\n}\n";
      return Compile(locText.str(), "myIntersection");
    }

    // The INCLUDE line is added here, so aText holds the instances alone, and anInstance must be
    // the name used in it. The result is null if the types or the document do not compile.
    VelmType* Compile(const std::string& aText, const char* anInstance)
    {
      if (!myTypesOk)
        return nullptr;
      const std::string locName = "doc" + std::to_string(mySpaces.size()) + ".velm";
      std::ofstream(myDir.File(locName), std::ios::binary)
        << "INCLUDE " << myDir.File("types.velmtype") << "\n" << aText;
      VelmNameSpace* locSpace = new VelmNameSpace();
      mySpaces.push_back(locSpace);
      if (!VelmCompiler::Compile(*locSpace, myDir.File(locName).c_str(), &myTypes, nullptr))
        return nullptr;
      return locSpace->FindInstance(anInstance, true);
    }

    const ZavTempDir& Dir() const { return myDir; }

  private:
    ZavTempDir myDir;
    VelmTypeManager myTypes;
    bool myTypesOk = false;
    std::vector<VelmNameSpace*> mySpaces;
  };

  inline std::string RunPython(const ZavTempDir& aDir, const std::string& aScript)
  {
    // Each call overwrites check.py, and the stream is closed before the command runs. The script
    // starts in aDir, so it can open files there by bare name. Error output is merged into the
    // returned text, which puts a Python traceback into the failure message; a failed script does
    // not stop the caller.
    std::ofstream(aDir.File("check.py")) << aScript;
    int locStatus = -1;
    const std::string locOut = ZavRunCommand("cd '" + aDir.Path() + "' && /usr/bin/python3 check.py 2>&1", &locStatus);
    EXPECT_EQ(locStatus, 0) << locOut;
    return locOut;
  }
}
