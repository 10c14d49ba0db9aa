// Where each unit of a group goes when the group is sent to one place: a
// block, a line, or rows stepping back from the target along the approach;
// each position is checked against the play area and the navigation mesh,
// and a formation that does not fit is spread over free places nearby. All
// positions are world positions with y kept from the input.
#pragma once

#include "kc_vector2f.h"
#include "kc_vector3f.h"

struct SY_CAI_PlayArea;

// What the formations ask of the ground.
class SY_AIFormationGround
{
public:
  virtual ~SY_AIFormationGround() {}
  // Inside the play area and not on a blocking triangle of the path type.
  virtual bool IsFreeInPlayArea(const KC_Vector3f& aPosition, int aPathType) = 0;
  virtual bool IsInBlockingTriangle(const KC_Vector3f& aPosition, int aPathType) = 0;
  // The straight segment crosses no blocking triangle of the path type.
  virtual bool IsWayClear(const KC_Vector3f& aFrom, const KC_Vector3f& aTo, int aPathType) = 0;
  // The column formation's tests: the navigation mesh's passability and the
  // server's straight-way test.
  virtual bool IsPassable(const KC_Vector3f& aPosition, int aPathType) = 0;
  virtual bool IsStraightWayBlocked(const KC_Vector3f& aFrom, const KC_Vector3f& aTo, int aPathType) = 0;
  // How many path types the navigation mesh has blocking triangles for.
  virtual int GetNumBlockingSets() = 0;
};

// The ground of the running match: the play area and the navigation meshes
// of ZAVO_NavMeshManager; the straight way is the blocking mesh's segment test.
class SY_AIMatchFormationGround : public SY_AIFormationGround
{
public:
  explicit SY_AIMatchFormationGround(const SY_CAI_PlayArea* aPlayArea) : myPlayArea(aPlayArea) {}
  bool IsFreeInPlayArea(const KC_Vector3f& aPosition, int aPathType) override;
  bool IsInBlockingTriangle(const KC_Vector3f& aPosition, int aPathType) override;
  bool IsWayClear(const KC_Vector3f& aFrom, const KC_Vector3f& aTo, int aPathType) override;
  bool IsPassable(const KC_Vector3f& aPosition, int aPathType) override;
  bool IsStraightWayBlocked(const KC_Vector3f& aFrom, const KC_Vector3f& aTo, int aPathType) override;
  int GetNumBlockingSets() override;

private:
  const SY_CAI_PlayArea* myPlayArea;
};

class SY_AIFormation
{
public:
  enum
  {
    // The most units a block or a line lays out.
    MAX_UNITS = 99,
    WORK_POSITIONS = 513,
  };
  enum Result
  {
    // The number of units is outside 1..99: nothing was written.
    REFUSED = 0,
    // Every unit stands at its place around a centre that fits.
    FITTED = 1,
    // No centre fitted: the places were spread over free ground.
    SPREAD = 2,
  };

  // Offsets (x, z; y 0) of n units; false (logged) for n outside 1..99.
  static bool BlockFormation(int aNrOfUnits, const KC_Vector2f& aDirection, float aSpacing, KC_Vector3f* someOffsets);
  static bool LineFormation(int aNrOfUnits, const KC_Vector2f& aDirection, float aSpacing, KC_Vector3f* someOffsets);

  // The block or line laid out at the target, moved to the first centre that
  // fits, else spread; aCentre (when given) gets the centre used.
  static Result PlaceBlock(SY_AIFormationGround& aGround, int aNrOfUnits, const KC_Vector3f& aTarget,
                           const KC_Vector2f& aDirection, float aSpacing, const int* somePathTypes,
                           KC_Vector3f* somePositions, KC_Vector3f* aCentre = nullptr);
  static Result PlaceLine(SY_AIFormationGround& aGround, int aNrOfUnits, const KC_Vector3f& aTarget,
                          const KC_Vector2f& aDirection, float aSpacing, const int* somePathTypes,
                          KC_Vector3f* somePositions, KC_Vector3f* aCentre = nullptr);
  static Result PlaceFormation(SY_AIFormationGround& aGround, int aNrOfUnits, const KC_Vector3f& aTarget,
                               const KC_Vector2f& aDirection, const KC_Vector3f* someOffsets,
                               const int* somePathTypes, KC_Vector3f* somePositions, KC_Vector3f* aCentre = nullptr);

  // Rows of units behind the target along the way from the start; false
  // (logged) for n outside 1..99.
  static bool ColumnFormation(SY_AIFormationGround& aGround, const KC_Vector3f& aStart, const KC_Vector3f& aTarget,
                              const KC_Vector3f& anAcross, int aNrOfUnits, KC_Vector3f* somePositions,
                              const int* somePathTypes, float aSpacing);

  // Moves units aFirst..aFirst + n - 1 to free places around their
  // positions, measured from the position of unit aFirst. With a column
  // start, a place must be passable and reachable in a straight way from it.
  static void SpreadPositions(SY_AIFormationGround& aGround, KC_Vector3f* somePositions, int aFirst, int aNrOfUnits,
                              const int* somePathTypes, const KC_Vector3f* aColumnStart = nullptr);
};
