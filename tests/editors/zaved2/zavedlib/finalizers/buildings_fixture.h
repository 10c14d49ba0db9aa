// Building props for the compile-step tests: the physics-model classes, a
// physics model of flagged pathing boxes, slot-file entries (doors) and prop
// types naming them.
#pragma once

#include <sstream>
#include <string>

namespace buildingtest
{
  // PhysicsModel includes this text as physics/types.velmtype, so a test has to store it under
  // that path. The members that Box and PhysicsModel write must stay declared here.
  inline const char* PhysicsTypes()
  {
    return R"(CLASS Vector3
{
	DECIMAL myX 0
	DECIMAL myY 0
	DECIMAL myZ 0
}
SCRIPTCLASS BlockingList
{
	NUMBER
}
CLASS Element
{
	NUMBER myType 0
	Vector3 myRotHPB
	Vector3 myPos
	Vector3 myExtents
	NUMBER myPathingHullFlag 0
	NUMBER myIsCutting 0
	BlockingList myIsBlocking
}
SCRIPTCLASS ElementList
{
	Element
}
CLASS Body
{
	TEXT myName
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
  }

  // One flagged box element: position, half-extents, cutting flag, and the
  // per-path-type blocking list.
  inline std::string Box(int anIndex, float aPx, float aPz, float anEx, float anEz, int aCutting, const char* aBlocking)
  {
    std::ostringstream s;
    // The position gets no myY and the half-height is fixed at 3, so only x and z vary between
    // boxes. aBlocking goes in verbatim before the closing brace, so it must be empty or whole
    // lines that end in a newline.
    s << "\t\t\tElement Element(" << anIndex << ")\n\t\t\t{\n\t\t\t\tmyType 0\n"
      << "\t\t\t\tmyPos\n\t\t\t\t{\n\t\t\t\t\tmyX " << aPx << "\n\t\t\t\t\tmyZ " << aPz << "\n\t\t\t\t}\n"
      << "\t\t\t\tmyExtents\n\t\t\t\t{\n\t\t\t\t\tmyX " << anEx << "\n\t\t\t\t\tmyY 3\n\t\t\t\t\tmyZ " << anEz
      << "\n\t\t\t\t}\n\t\t\t\tmyPathingHullFlag 1\n\t\t\t\tmyIsCutting " << aCutting << "\n" << aBlocking
      << "\t\t\t}\n";
    return s.str();
  }

  // someElements is the output of Box calls joined together; an empty string gives a body without
  // elements.
  inline std::string PhysicsModel(const std::string& someElements)
  {
    return "INCLUDE physics/types.velmtype\n\nBodyList myRigidBodies\n{\n\tBody Body(0)\n\t{\n\t\tmyName \"hull\"\n"
           "\t\tmyHasPathing 1\n\t\tmyElements\n\t\t{\n" +
           someElements + "\t\t}\n\t}\n}\n";
  }

  inline std::string SlotEntry(const char* aName, float x, float y, float z)
  {
    std::ostringstream s;
    // Each coordinate is the first value of its own key: 1, 2, 3 gives Key 1 0 0, Key 2 0 0 and
    // Key 3 0 0, followed by three zero keys.
    s << "AddNullObject " << aName << "\r\nKey " << x << " 0 0\r\nKey " << y << " 0 0\r\nKey " << z
      << " 0 0\r\nKey 0 0 0\r\nKey 0 0 0\r\nKey 0 0 0\r\n";
    return s.str();
  }

  inline std::string PropType(const char* aName, const char* aModel, const char* aSlots)
  {
    return std::string("\tXPropType ") + aName + "\n\t{\n\t\tmyVisualModel models\\house.krb\n\t\tmyPhysModel " +
           aModel + "\n\t\tmySlotFile " + aSlots + "\n\t}\n";
  }
}
