// The four copies of the marker model that frame the selected building, one
// turned to face each side. The marker only creates, hides and frees them;
// the in-world interface places them around the building it selects.
#pragma once

class SY3D_Rep;
class SYP_Building;

class SYP_BuildingSelectMarker
{
public:
  enum { NUM_REPS = 4 };
  // The heading of each copy, slots 0 to 3.
  static const float ourHeadings[NUM_REPS];

  // A marker of the model file, or null when the model does not load (then
  // nothing of it is left in the world).
  static SYP_BuildingSelectMarker* Create(const char* aModelFile);
  // The in-world interface's marker from its data's model file name: none,
  // with the designers told, when the data names no file (the interface's
  // set-up then fails).
  static SYP_BuildingSelectMarker* CreateFromData(const char* aModelFile);

  SYP_BuildingSelectMarker();
  ~SYP_BuildingSelectMarker();
  SYP_BuildingSelectMarker(const SYP_BuildingSelectMarker&) = delete;
  SYP_BuildingSelectMarker& operator=(const SYP_BuildingSelectMarker&) = delete;

  bool Init(const char* aModelFile);
  void Hide();
  // Without a building the copies are hidden.
  void Update(const SYP_Building* aBuilding);
  SY3D_Rep* GetRep(int aSlot) const { return aSlot >= 0 && aSlot < NUM_REPS ? myReps[aSlot] : nullptr; }

private:
  void DeleteReps();

  SY3D_Rep* myReps[NUM_REPS];
};
