// Physics models for the cover and footprint tests, written as Velm text in
// a temporary working folder and compiled to Zek documents: rigid bodies of
// box (type 0) and sphere (type 1) elements with their collision, pathing
// and cutting flags.
#pragma once

#include "zav_testutil.h"
#include "zek.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace coverfixture
{
  // Tests fill this by position, so the member order matters: {0, {1, 2, 3}, {4, 0.5f, 2}, {0, 0,
  // 0}, 1, -1, -1} is a box marked for collisions, with no pathing or cutting line.
  struct Element
  {
    int myType;
    float myPos[3];
    // Half sizes for a box. For a sphere the first value is the radius, so {2.5f, 9, 9} has radius
    // 2.5.
    float myExtents[3];
    // Heading, pitch and bank in radians.
    float myHPB[3];
    // -1 leaves the member out.
    int myUseForCollisions;
    int myPathing;
    int myCutting;
  };

  struct Body
  {
    // Written as it stands, without the -1 rule of the element flags.
    int myHasPathing;
    // The cover hull adds this to element positions: root {10, 0, 20} moves an element at {1, 2,
    // 3} to {11, 2, 23}.
    float myRoot[3];
    std::vector<Element> myElements;
  };

  inline std::string Vector(const char* aName, const float someValues[3])
  {
    // std::to_string keeps six decimals, so finer differences between values are lost in the text.
    return std::string("\t\t") + aName + "\n\t\t{\n\t\t\tmyX " + std::to_string(someValues[0]) + "\n\t\t\tmyY " +
           std::to_string(someValues[1]) + "\n\t\t\tmyZ " + std::to_string(someValues[2]) + "\n\t\t}\n";
  }

  inline std::string Flag(const char* aName, int aValue)
  {
    // Zero still writes its line, so an explicit 0 and an absent member can be tested apart.
    return aValue < 0 ? std::string() : std::string("\t\t") + aName + " " + std::to_string(aValue) + "\n";
  }

  const char* const ourTypes = R"(CLASS Vector3
{
	DECIMAL myX 0
	DECIMAL myY 0
	DECIMAL myZ 0
}
CLASS Element
{
	NUMBER myType 0
	Vector3 myRotHPB
	Vector3 myPos
	Vector3 myExtents
	NUMBER myUseForCollisions 0
	NUMBER myPathingHullFlag 0
	NUMBER myIsCutting 0
}
SCRIPTCLASS ElementList
{
	Element
}
CLASS Body
{
	NUMBER myHasPathing 0
	NUMBER myIsDynamic 0
	Vector3 myRootPosition
	ElementList myElements
}
SCRIPTCLASS BodyList
{
	Body
}
)";

  // Runs in a temporary working folder; Load compiles a model of the given
  // bodies.
  class ModelTest : public ::testing::Test
  {
  protected:
    void SetUp() override
    {
      // Load opens its model by a relative name, hence the switch of folder; the old one has to be
      // read first for TearDown to restore it.
      myOldFolder = std::filesystem::current_path();
      std::filesystem::current_path(myDir.Path());
    }
    void TearDown() override { std::filesystem::current_path(myOldFolder); }

    std::unique_ptr<Zek> Load(const std::string& aName, const std::vector<Body>& someBodies)
    {
      // The stream is a temporary that closes at the end of the statement, as does the one for the
      // model, so both files are complete before Zek::Create runs.
      std::ofstream(myDir.File("physics.velmtype")) << ourTypes;
      std::string locText = "INCLUDE physics.velmtype\n\nBodyList myRigidBodies\n{\n";
      for (size_t b = 0; b < someBodies.size(); ++b)
      {
        const Body& locBody = someBodies[b];
        // Vector indents for an element member; substr(1) drops one tab from its first line only.
        locText += "Body Body(" + std::to_string(b) + ")\n{\n\tmyHasPathing " + std::to_string(locBody.myHasPathing) +
                   "\n" + Vector("myRootPosition", locBody.myRoot).substr(1) + "\tmyElements\n\t{\n";
        for (size_t e = 0; e < locBody.myElements.size(); ++e)
        {
          const Element& x = locBody.myElements[e];
          locText += "\tElement Element(" + std::to_string(e) + ")\n\t{\n\t\tmyType " + std::to_string(x.myType) +
                     "\n" + Vector("myPos", x.myPos) + Vector("myExtents", x.myExtents) +
                     Vector("myRotHPB", x.myHPB) + Flag("myUseForCollisions", x.myUseForCollisions) +
                     Flag("myPathingHullFlag", x.myPathing) + Flag("myIsCutting", x.myCutting) + "\t}\n";
        }
        locText += "\t}\n}\n";
      }
      locText += "}\n";
      std::ofstream(myDir.File(aName + ".velm")) << locText;
      return std::unique_ptr<Zek>(Zek::Create((aName + ".zek").c_str(), true));
    }

    ZavTempDir myDir;
    std::filesystem::path myOldFolder;
  };
}  // namespace coverfixture
