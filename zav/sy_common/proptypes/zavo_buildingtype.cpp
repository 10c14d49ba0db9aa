/*
 * Reads a building's own members on top of the prop reading and loads its slot file, which the
 * object owns and frees.
 */
#include "zavo_buildingtype.h"

#include "kc_debug.h"
#include "syco_slotfile.h"
#include "zek.h"

ZAVO_BuildingType::ZAVO_BuildingType(uint32_t aNameHash)
  : ZAVO_PropType(aNameHash), myParasites(nullptr), mySlotFileName(nullptr), mySlotFile(nullptr), myMaxNumSquads(1)
{
}

ZAVO_BuildingType::~ZAVO_BuildingType()
{
  delete mySlotFile;
}

bool ZAVO_BuildingType::Init(const Zek* aNode, const Template& aTemplate)
{
  if (!ZAVO_PropType::Init(aNode, aTemplate))
    return false;
  // The parasites and the slot file name stay pointers obtained from aNode; neither is copied or
  // freed here.
  myParasites = aNode->GetMember("myParasites", 2);
  mySlotFileName = aNode->GetMemberValue("mySlotFile", 2);
  // Without this member the constructor's 1 stands.
  if (const Zek* locSquads = aNode->GetMember("myMaxNumSquads", 2))
    myMaxNumSquads = locSquads->GetValueInt();
  if (mySlotFileName)
  {
    delete mySlotFile;
    mySlotFile = SYCO_SlotFile::Create(mySlotFileName);
    if (!mySlotFile)
    {
      KC_ERROR("Could not load the slot file '%s' of a building type", mySlotFileName);
      return false;
    }
  }
  return true;
}
