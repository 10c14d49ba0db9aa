// The client's props of the loaded map: made from the mission's prop
// instance lists, kept in a fixed and a destroyable list with a grid each,
// registered with the game-object container and the fences, and moved by
// the game's orders (damage states), by explosions and by the ground they
// stand on. Buildings and trees are other containers' business: types with a
// slot file and ".spt" models are skipped here. Bridges come from their own
// factory (ourCreateBridge) and stay in the destroyable list.
#pragma once

#include "kc_growingarray.h"
#include "kc_vector3f.h"

#include <cstdint>

class KC_Matrix33;
class SY3D_Rep;
class SYCO_MissionInfo;
class SYCO_WreckMap;
class ZAVO_PropType;
class ZAVO_PropTypeSet;
class ZAVP_GameObjectContainer;
class ZAVP_Prop;
class Zek;

// What the container tells the fences of its props: each prop near the
// playable area, the ground deformations and the explosions.
class ZAVP_IPropFences
{
public:
  virtual ~ZAVP_IPropFences() {}
  virtual void AddProp(ZAVP_Prop* aProp) = 0;
  virtual void ApplyGroundDeformation(const KC_Vector3f& aCentre, float aRadius, const SYCO_WreckMap* aMap) = 0;
  virtual void Explosion(const KC_Vector3f& aPosition, float aRadius) = 0;
};

struct ZAVP_PropGridCell
{
  // Starts as the cell's square; grows over the bounding squares of its props.
  float myX, myZ, myWidth, myHeight;
  KC_GrowingArray<ZAVP_Prop*> myProps{2, 16};
};

// A square area of n x n cells, each made on first use.
class ZAVP_PropGrid
{
public:
  ZAVP_PropGrid();
  ~ZAVP_PropGrid();
  ZAVP_PropGrid(const ZAVP_PropGrid&) = delete;
  ZAVP_PropGrid& operator=(const ZAVP_PropGrid&) = delete;

  // Deletes every cell and sets the area and the subdivisions.
  void Reset(float anX, float aZ, float aWidth, float aHeight, int aNumSubdivisions);
  // False when (x, z) lies outside the area. A point on the far edge goes
  // into the last column or row.
  bool Add(ZAVP_Prop* aProp, float anX, float aY, float aZ, float aRadius);
  // Every prop of the cells whose rectangle overlaps the square around (x, z)
  // (touching counts); no per-prop distance test. Nothing when (x, z) lies
  // outside the area.
  void Query(float anX, float aZ, float aRadius, KC_GrowingArray<ZAVP_Prop*>& anOut, bool aClearFlag) const;

  int GetNumSubdivisions() const { return myNumSubdivisions; }
  // The cell of that column and row, null while none was made.
  const ZAVP_PropGridCell* GetCell(int aColumn, int aRow) const;

private:
  void Clear();

  KC_GrowingArray<ZAVP_PropGridCell*> myCells{0, 16};
  int myNumSubdivisions;
  float myX, myZ, myWidth, myHeight;
  float myInverseCellWidth, myInverseCellHeight;
};

class ZAVP_PropContainer
{
public:
  enum
  {
    GRID_SUBDIVISIONS = 16,
    // The deepest offset a finished deformation needs to move props.
    MIN_DEFORMATION_OFFSET = -15,
  };
  static constexpr float GRID_SIZE = 1536.0f;
  // How far a pick reaches, and the squared distance it starts from.
  static constexpr float PICK_LENGTH = 1000.0f;
  static constexpr float PICK_START_DISTANCE2 = 1000000.0f;
  // Map angles are degrees; the props turn by this factor (3.14, not pi).
  static constexpr float DEGREES_TO_PROP_ANGLE = 0.0055555557f * 3.14f;

  // Makes the container and loads the mission's props; null on failure.
  static ZAVP_PropContainer* Create(ZAVP_GameObjectContainer* someGameObjects, ZAVP_IPropFences* someFences,
                                    const SYCO_MissionInfo* aMission, ZAVO_PropTypeSet* someTypes);
  ZAVP_PropContainer(ZAVP_GameObjectContainer* someGameObjects, ZAVP_IPropFences* someFences,
                     const SYCO_MissionInfo* aMission, ZAVO_PropTypeSet* someTypes);
  // Deletes the props (last first) and releases the pending deformations.
  ~ZAVP_PropContainer();
  ZAVP_PropContainer(const ZAVP_PropContainer&) = delete;
  ZAVP_PropContainer& operator=(const ZAVP_PropContainer&) = delete;

  bool Init();
  // Deletes every prop and makes them afresh from the three instance sets;
  // false when an instance names a type the mission does not know.
  bool ReloadProps();
  bool AddProp(ZAVO_PropType* aType, const Zek* aTypeRecord, const KC_Vector3f& aPosition,
               const KC_Vector3f& someAngles, int anId, const char* aName, bool aDestroyableFlag,
               const KC_Vector3f& aColorTint, uint8_t aRepBits);

  // Applies the state to the first prop of the id in each list, unless it
  // has that state already (states 0 and 3 always apply). Always true.
  bool SetPropDamageState(int anId, int aState, bool anEffectFlag);
  void DestroyAllProps();
  ZAVP_Prop* FindDestroyableProp(int anId) const;
  // The visual of the first prop of that id (a name's hash): the fixed
  // props first, then the destroyable ones; null when none has it.
  SY3D_Rep* FindVisualById(int anId) const;
  // Hands a bridge its order (state, repair value, faction, effect flag);
  // false when no destroyable prop of the id is a bridge.
  bool BridgeCommand(int anId, int aState, int aRepairValue, int aFaction, bool anEffectFlag);
  // The bridge under the cursor: the one before stops its repair ticks, the
  // new one notes a tick now. Null: none.
  void SetHoveredBridge(ZAVP_Prop* aBridge);
  ZAVP_Prop* GetHoveredBridge() const { return myHoveredBridge; }
  // The repair bar above each bridge being repaired now; the number drawn.
  int DrawBridgeRepairBars();
  // The destroyable prop whose meshed object the ray (1000 units along
  // aDirection) meets nearest; anOutPoint (optional) gets the hit.
  ZAVP_Prop* PickDestroyableProp(const KC_Vector3f& anOrigin, const KC_Vector3f& aDirection,
                                 KC_Vector3f* anOutPoint) const;

  // Takes one reference; Update applies the map once it is finished.
  void AddDeformationMap(SYCO_WreckMap* aMap);
  void Update();
  // An explosion the client player received: the trees take the blast at
  // the position over the forest destroy radius (aForestRadius; aStrength is
  // the record's other value, which the trees do not read), the fences over
  // its radius.
  void Explosion(const KC_Vector3f& aPosition, float aRadius, float aStrength, float aForestRadius);
  // The same with the radius for the trees too.
  void Explosion(const KC_Vector3f& aPosition, float aRadius);
  // The trees' part of an explosion; null: the forest of the 3D layer.
  static void (*ourExplodeTrees)(const KC_Vector3f& aPosition, float aRadius);
  void VanishPropsInSphere(const KC_Vector3f& aCentre, float aRadius);
  // Every prop with a fall-over radius that has the blast at aPosition
  // within it (on the ground plane, strictly) falls away from the blast, once;
  // the number that fell now.
  int FallOverNear(const KC_Vector3f& aPosition);
  // One frame of the static-shadow refresh count (ZAVP_PropServices), while
  // it runs: the props' fixed shadows drop their cached bounds so that they
  // follow props that moved with the ground. The number of shadows refreshed.
  int RefreshStaticShadows();
  void DrawDebugInfo();

  // The rows of the orientation of heading, pitch and bank (radians).
  static KC_Matrix33 OrientationFromAngles(const KC_Vector3f& someAngles);

  int GetNumFixedProps() const { return myFixedProps.Count(); }
  int GetNumDestroyableProps() const { return myDestroyableProps.Count(); }
  ZAVP_Prop* GetFixedProp(int anIndex) const { return myFixedProps[anIndex]; }
  ZAVP_Prop* GetDestroyableProp(int anIndex) const { return myDestroyableProps[anIndex]; }
  int GetNumBridges() const { return myBridges.Count(); }
  ZAVP_Prop* GetBridge(int anIndex) const { return myBridges[anIndex]; }
  int GetNumPendingDeformations() const { return myPendingDeformations.Count(); }
  int GetNumRegisteredProps() const { return myRegisteredProps.Count(); }
  const ZAVP_PropGrid& GetFixedGrid() const { return myFixedGrid; }
  const ZAVP_PropGrid& GetDestroyableGrid() const { return myDestroyableGrid; }

  // Bridges are made by their own factory once it is installed; without
  // it a type with repair links becomes a plain prop.
  static ZAVP_Prop* (*ourCreateBridge)(ZAVO_PropType* aType, const Zek* aTypeRecord, const KC_Vector3f& aPosition,
                                       const KC_Matrix33& anOrientation, const KC_Vector3f& aColorTint,
                                       uint8_t aRepBits, int anId, const char* aName);

private:
  void DeleteAllProps();
  void ApplyDeformation(const SYCO_WreckMap& aMap);

  KC_GrowingArray<ZAVP_Prop*> myFixedProps{512, 128};
  KC_GrowingArray<ZAVP_Prop*> myDestroyableProps{64, 64};
  ZAVP_GameObjectContainer* myGameObjects;
  ZAVP_IPropFences* myFences;
  KC_GrowingArray<ZAVP_Prop*> myBridges{5, 1, true};
  ZAVP_PropGrid myFixedGrid;
  ZAVP_PropGrid myDestroyableGrid;
  KC_GrowingArray<SYCO_WreckMap*> myPendingDeformations{4, 8};
  mutable KC_GrowingArray<ZAVP_Prop*> myScratch{32, 32};
  const SYCO_MissionInfo* myMission;
  ZAVO_PropTypeSet* myTypes;
  // The props listed in the game-object container, taken out before they go.
  KC_GrowingArray<ZAVP_Prop*> myRegisteredProps{64, 64};
  // The largest fall-over radius of the props: how far FallOverNear looks.
  float myLargestFallOverRadius = 0.0f;
  ZAVP_Prop* myHoveredBridge = nullptr;
};
