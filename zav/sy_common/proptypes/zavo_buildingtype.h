// A prop that units can enter: its parasites, its slot file (loaded with the
// type) and the number of squads it holds.
#pragma once

#include "zavo_proptype.h"

class SYCO_SlotFile;

class ZAVO_BuildingType : public ZAVO_PropType
{
public:
  explicit ZAVO_BuildingType(uint32_t aNameHash);
  ~ZAVO_BuildingType() override;

  // The prop reading, then the building's own members; false when its slot
  // file does not load.
  bool Init(const Zek* aNode, const Template& aTemplate);

  const Zek* GetParasites() const { return myParasites; }
  const char* GetSlotFileName() const { return mySlotFileName; }
  const SYCO_SlotFile* GetSlotFile() const { return mySlotFile; }
  int GetMaxNumSquads() const { return myMaxNumSquads; }

private:
  const Zek* myParasites;
  const char* mySlotFileName;
  SYCO_SlotFile* mySlotFile;
  int myMaxNumSquads;
};
