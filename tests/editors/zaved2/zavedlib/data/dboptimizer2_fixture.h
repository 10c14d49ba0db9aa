// The maps and databases the database optimiser's and the database step's
// tests read: the editor databases of the database tests with prop types
// that carry repair links and constant sounds, an alternative prop, the
// output type files, and compiled map documents written by the independent
// Zek writer of the Velm tests (so the optimiser reads what it did not make).
#pragma once

#include "zaveddatabase_fixture.h"
#include "zav_testutil.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace DbOptimizerFixture
{
  inline void Write(const std::string& aPath, const std::string& aText)
  {
    const std::filesystem::path locPath(aPath);
    if (locPath.has_parent_path())
      std::filesystem::create_directories(locPath.parent_path());
    std::ofstream(aPath, std::ios::binary) << aText;
  }

  // The prop types: house and barn share the constant sound "wind", the
  // bridge is repaired into "bridge_repaired", the tower into a prop the
  // database lacks; "silo" is used by no map.
  inline const ZavedDatabaseFixture::File ourFiles[] = {
    {"xed/xprop.velmtype", R"(CLASS RepairLink
{
	TEXT myRepairProp
}

SCRIPTCLASS RepairLinks
{
	RepairLink
}

CLASS SoundSource
{
	TEXT mySound
}

CLASS XPropType
{
	FILE myVisualModel
	FILE mySlotFile
	NUMBER myCreatesForestFlag 0
	RepairLinks myRepairLinks
	SoundSource myConstantSoundSource
}

SCRIPTCLASS XPropTypeList
{
	XPropType
	XPropTypeList
}
)"},
    {"xed/characters.velmtype", "CLASS Character\n{\n\tTEXT myName\n}\n\nSCRIPTCLASS CharacterList\n{\n"
                                "\tCharacter\n}\n"},
    {"database/propsdatabase.velm", R"(INCLUDE xed/xprop.velmtype

XPropTypeList myPropTypes
{
	XPropTypeList buildings
	{
		XPropType house
		{
			myVisualModel models\house.krb
			myConstantSoundSource
			{
				mySound wind
			}
		}
		XPropType barn
		{
			myVisualModel models\barn.krb
			myConstantSoundSource
			{
				mySound wind
			}
		}
		XPropType tank
		{
			myVisualModel models\tank.krb
			mySlotFile slots\tank.slot
		}
		XPropType silo
		{
			myVisualModel models\silo.krb
		}
	}
	XPropType bridge
	{
		myVisualModel models\bridge.krb
		myRepairLinks
		{
			RepairLink fix
			{
				myRepairProp bridge_repaired
			}
		}
	}
	XPropType bridge_repaired
	{
		myVisualModel models\bridge_repaired.krb
	}
	XPropType tower
	{
		myVisualModel models\tower.krb
		myRepairLinks
		{
			RepairLink fix
			{
				myRepairProp ghost
			}
		}
	}
}
)"},
    {"database/altpropsdatabase.velm", "INCLUDE xed/xprop.velmtype\n\nXPropTypeList myAltPropTypes\n{\n"
                                       "\tXPropType tank_ZAV_Alt_Prop\n\t{\n\t\tmyVisualModel models\\tank.krb\n"
                                       "\t\tmySlotFile <empty>\n\t}\n}\n"},
  };

  // Writes the editor databases with the types above.
  inline void WriteDatabases()
  {
    for (const ZavedDatabaseFixture::File& locFile : ZavedDatabaseFixture::ourFiles)
      Write(locFile.myPath, locFile.myText);
    for (const ZavedDatabaseFixture::File& locFile : ourFiles)
      Write(locFile.myPath, locFile.myText);
  }

  // One placed object: its type, name and text members.
  struct Placed
  {
    std::string myType;
    std::string myName;
    std::vector<std::pair<std::string, std::string>> myValues;
  };

  inline std::string Json(const std::string& aText)
  {
    std::string locOut = "\"";
    for (char c : aText)
      locOut += (c == '"' || c == '\\') ? std::string("\\") + c : std::string(1, c);
    return locOut + "\"";
  }

  inline std::string Value(const std::string& aName, const std::string& aValue)
  {
    return "{\"type\": \"TEXT\", \"name\": " + Json(aName) + ", \"value\": " + Json(aValue) + "}";
  }

  inline std::string Record(const std::string& aType, const std::string& aName, const std::vector<std::string>& someMembers)
  {
    std::string locOut = "{\"type\": " + Json(aType) + ", \"name\": " + Json(aName) + ", \"members\": [";
    for (size_t i = 0; i < someMembers.size(); ++i)
      locOut += (i ? ", " : "") + someMembers[i];
    return locOut + "]}";
  }

  inline std::string List(const std::string& aType, const std::string& aName, const std::vector<Placed>& someObjects)
  {
    std::vector<std::string> locMembers;
    for (const Placed& locObject : someObjects)
    {
      std::vector<std::string> locValues;
      for (const auto& locValue : locObject.myValues)
        locValues.push_back(Value(locValue.first, locValue.second));
      locMembers.push_back(Record(locObject.myType, locObject.myName, locValues));
    }
    return Record(aType, aName, locMembers);
  }

  // A compiled map document "<aVelm without .velm>.zek" (and a stand-in
  // ".velm" source beside it) whose root aRoot holds aTreeSet (when not
  // empty) and the instance data aData with the prop and misc lists.
  inline bool WriteMap(const std::string& aVelm, const std::string& aRoot, const std::string& aData,
                       const std::string& aTreeSet, const std::vector<Placed>& someProps,
                       const std::vector<Placed>& someMisc)
  {
    std::vector<std::string> locRoot;
    if (!aTreeSet.empty())
      locRoot.push_back(Value("mySpeedTreeSet", aTreeSet));
    // A record without members is no record of the format: an empty list
    // stays out.
    std::vector<std::string> locLists;
    if (!someProps.empty())
      locLists.push_back(List("PropInstances", "myPropInstances", someProps));
    if (!someMisc.empty())
      locLists.push_back(List("MiscInstances", "myMiscInstances", someMisc));
    locRoot.push_back(Record("InstanceData", aData, locLists));
    const std::string locRootType = aRoot == "myZavedMap" ? "ZavedMap" : "MapData";
    Write(aVelm, "// source of the compiled document beside it\n");
    const std::string locBase = aVelm.substr(0, aVelm.size() - 5);
    Write(locBase + ".json", "[" + Record(locRootType, aRoot, locRoot) + "]");
    int locStatus = -1;
    const std::string locTool =
      std::string(getenv("ZAV_TEST_SOURCE_DIR")) + "/framework/kcommon2/velm/zek_reader.py";
    ZavRunCommand("/usr/bin/python3 '" + locTool + "' write '" + locBase + ".zek' '" + locBase + ".json' 2>&1",
                  &locStatus);
    std::filesystem::remove(locBase + ".json");
    return locStatus == 0;
  }

  // Two maps and a third folder: alpha places house twice, a type no
  // database has, the tower, a command point of the bridge, ambient crows
  // and a drop zone; beta places house and barn (one shared sound), the
  // unknown type again, the tank's alternative, a perimeter point with its
  // megamap form, a spawn point of a tree of its tree set and ambient wind
  // and crows; its single-player document places the tank. gamma holds its
  // own document (a house) and a second document that is no map.
  inline bool WriteMaps()
  {
    using P = Placed;
    return WriteMap("maps/alpha/alpha.velm", "myZavedMap", "myInstanceData", "",
                    {P{"ZavedPropInstance", "p1", {{"myType", "house"}}},
                     P{"ZavedPropInstance", "p2", {{"myType", "house"}}},
                     P{"ZavedPropInstance", "p3", {{"myType", "ghostprop"}}},
                     P{"ZavedPropInstance", "p4", {{"myType", "tower"}}}},
                    {P{"ZavedCommandpointInstance", "cp1", {{"myCommandPointType", "bridge"}}},
                     P{"ZavedAmbientSoundInstance", "s1", {{"myType", "crows"}}},
                     P{"ZavedDropZoneInstance", "dz1", {{"myType", "silo"}}}}) &&
           WriteMap("maps/beta/beta.velm", "myZavedMap", "myInstanceData", "autumn",
                    {P{"ZavedPropInstance", "p1", {{"myType", "house"}}},
                     P{"ZavedPropInstance", "p2", {{"myType", "barn"}}},
                     P{"ZavedPropInstance", "p3", {{"myType", "ghostprop"}}},
                     P{"ZavedPropInstance", "p4", {{"myType", "tank_ZAV_Alt_Prop"}}}},
                    {P{"ZavedPerimeterpointInstance", "pp1",
                       {{"myPerimeterPointType", "bridge_repaired"}, {"myPerimeterPointTypeMegaMap", "barn"}}},
                     P{"ZavedNPCSpawnpointInstance", "sp1", {{"mySpawnType", "oak"}}},
                     P{"ZavedAmbientSoundInstance", "s1", {{"myType", "wind"}}},
                     P{"ZavedAmbientSoundInstance", "s2", {{"myType", "crows"}}}}) &&
           WriteMap("maps/beta/beta_SinglePlayerData.velm", "mySinglePlayerData", "mySinglePlayerInstanceData", "",
                    {P{"ZavedPropInstance", "p1", {{"myType", "tank"}}}}, {}) &&
           WriteMap("maps/gamma/gamma.velm", "myZavedMap", "myInstanceData", "",
                    {P{"ZavedPropInstance", "p1", {{"myType", "house"}}}}, {}) &&
           WriteMap("maps/gamma/notes.velm", "myZavedMap", "myInstanceData", "",
                    {P{"ZavedPropInstance", "p1", {{"myType", "silo"}}}}, {});
  }

  // The value lines of a compiled document as the independent reader dumps
  // them ("V <TAB> path <TAB> type <TAB> value").
  inline std::vector<std::string> Dump(const std::string& aZek)
  {
    const std::string locTool = std::string(getenv("ZAV_TEST_SOURCE_DIR")) + "/framework/kcommon2/velm/zek_reader.py";
    const std::string locHash = aZek.substr(0, aZek.size() - 4) + ".hash";
    int locStatus = -1;
    const std::string locOut =
      ZavRunCommand("/usr/bin/python3 '" + locTool + "' dump '" + aZek + "' '" + locHash + "' 2>&1", &locStatus);
    std::vector<std::string> locLines;
    if (locStatus != 0)
      return {"reader failed: " + locOut};
    size_t locStart = 0;
    while (locStart < locOut.size())
    {
      const size_t locEnd = locOut.find('\n', locStart);
      locLines.push_back(locOut.substr(locStart, locEnd - locStart));
      locStart = locEnd == std::string::npos ? locOut.size() : locEnd + 1;
    }
    return locLines;
  }

  // The first-level entries of a dumped list ("<list>.<name>.<member>"), in
  // document order, as often as they occur.
  inline std::vector<std::string> EntryNames(const std::vector<std::string>& someLines, const std::string& aList)
  {
    std::vector<std::string> locNames;
    std::string locLast;
    const std::string locPrefix = "V\t" + aList + ".";
    for (const std::string& locLine : someLines)
      if (locLine.rfind(locPrefix, 0) == 0)
      {
        const size_t locEnd = locLine.find('\t', locPrefix.size());
        const std::string locPath = locLine.substr(locPrefix.size(), locEnd - locPrefix.size());
        const std::string locName = locPath.substr(0, locPath.find('.'));
        if (locName != locLast)
          locNames.push_back(locName);
        locLast = locName;
      }
    return locNames;
  }
}
