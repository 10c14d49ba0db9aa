// A map's special-mesh list compiled from Velm for the special-mesh tests,
// the scene export's road tests and the world probe.
#pragma once

#include "sycotest.h"
#include "zek.h"

#include <memory>
#include <string>

namespace syptest
{
  // The Velm types of a map ("Map") with its special-mesh list.
  inline const char* SpecMeshTypes()
  {
    return R"(CLASS XYZ
{
	DECIMAL myX 0
	DECIMAL myY 0
	DECIMAL myZ 0
}
CLASS XZ
{
	DECIMAL x 0
	DECIMAL z 0
}
CLASS SpecMesh
{
	XYZ myPosition
	XZ myDirection
	TEXT myModel
	TEXT myType
	NUMBER mySpecData 0
}
SCRIPTCLASS SpecMeshList
{
	SpecMesh
}
CLASS Map
{
	SpecMeshList mySpecMeshes
}
)";
  }

  // Compiles, in aFolder as aName, the map "TheMap" whose special-mesh list
  // holds someEntries ("SpecMesh" entries); its list is the member
  // "TheMap.mySpecMeshes". Null when it does not compile or load.
  inline std::unique_ptr<Zek> CompileSpecMeshMap(const std::string& aFolder, const std::string& aName,
                                                 const std::string& someEntries)
  {
    sycotest::WriteFile(aFolder + "/specmesh.velmtype", SpecMeshTypes());
    const std::string locPath = sycotest::CompileText(
      aFolder, aName, "INCLUDE specmesh.velmtype\nMap TheMap\n{\n\tmySpecMeshes\n\t{\n" + someEntries + "\t}\n}\n");
    if (locPath.empty())
      return nullptr;
    return std::unique_ptr<Zek>(Zek::Create(locPath.c_str(), false));
  }
}
