// What the edit, copy, pick and grep tools share: the open map's instance
// container, picking and selecting collections at a ground point or inside
// a screen rectangle, hover highlights, the turn of a point about a centre,
// heading snapping, the random rotation setting, preview copies, and the
// hooks through which the place tool's current placement type and heading
// are set (installed by the code that owns the placement state).
#pragma once

#include "instancetypes.h"
#include "kc_growingarray.h"
#include "kc_string.h"
#include "kc_vector2f.h"
#include "kc_vector3f.h"
#include "zavedfacade.h"

class Command;
class InstanceCollection;
class InstanceContainer;
class Memento;
class VelmType;
class ZavedRender;
class ZavedWorld;

// Setters of the current placement state. Any may be null: the placement
// state then is not changed (the heading is still kept in ObjectToolSupport).
struct ObjectToolPlacementHooks
{
  void (*mySetHeading)(float aHeading) = nullptr;
  void (*mySetPitch)(float aPitch) = nullptr;
  void (*mySetBank)(float aBank) = nullptr;
  // Prop and agent types by their object type name; both tell the object
  // dialog. The group is the Velm instance of a placed instance group.
  void (*mySetPropType)(const char* aTypeName) = nullptr;
  void (*mySetAgentType)(const char* aTypeName) = nullptr;
  void (*mySetInstanceGroup)(VelmType* aGroup) = nullptr;
};

class ObjectToolSupport
{
public:
  static constexpr float PICK_RAY_LENGTH = 10000.0f;
  static constexpr float DEGREES_TO_RADIANS = 0.017453292f;

  static void SetPlacementHooks(const ObjectToolPlacementHooks& someHooks) { ourHooks = someHooks; }
  static const ObjectToolPlacementHooks& GetPlacementHooks() { return ourHooks; }
  // The current placement heading, pitch and bank (kept here and handed on).
  static void SetPlacementHeading(float aHeading);
  static void SetPlacementPitch(float aPitch);
  static void SetPlacementBank(float aBank);
  static float GetPlacementHeading() { return ourPlacementHeading; }

  static ZavedFacade* Facade();
  // The container of the world, or null.
  static InstanceContainer* Container(ZavedWorld* aWorld);
  // The selected collections of the facade (empty without one).
  static void GetSelectedCollections(KC_GrowingArray<InstanceCollection*>& anOut);
  // Of all collections of the ALL division, the one whose Velm instance is
  // named aName; null when none is.
  static InstanceCollection* FindCollectionByDataName(ZavedWorld* aWorld, const char* aName);

  // The collection whose pick sphere the segment from the camera to aPoint
  // meets nearest to its centre; null when none.
  static InstanceCollection* PickAt(ZavedWorld* aWorld, const KC_Vector3f& aPoint);
  // The facade's picking of every kind (aKind: 14 all), at a ground point
  // (see ZavedFacade::SelectAtPoint), inside a view rectangle and along the
  // pointer ray. The pick, or an empty one.
  static ZavedPickCandidate SelectAtPoint(const KC_Vector3f& aPoint, bool anAddFlag, bool aToggleFlag,
                                          ZavedObjectType aKind = OBJECT_ALL);
  static void SelectInRect(const KC_Vector2f& aCorner, const KC_Vector2f& anOtherCorner, bool anAddFlag,
                           bool aToggleFlag);
  static void HighlightInRectangle(const KC_Vector2f& aCorner, const KC_Vector2f& anOtherCorner);
  // Highlights the object nearest along the pointer ray (none: no
  // highlight) and answers it.
  static ZavedPickCandidate HoverPick(ZavedRender* aRenderer, ZavedWorld* aWorld, const KC_Vector2f& aPosition);
  // The picked collection, or null when the pick is of another kind.
  static InstanceCollection* PickedCollection(const ZavedPickCandidate& aPick);

  // Heading of a direction on the ground: atan2(x, z); 0 for a zero vector.
  static float Heading(const KC_Vector3f& aDirection);
  // p turned about c by anAngle on the ground plane; y unchanged.
  static KC_Vector3f TurnAbout(const KC_Vector3f& p, const KC_Vector3f& c, float anAngle);
  // The direction turned to the nearest multiple of aStepDegrees (any
  // positive step), keeping its length; a step that is no positive number
  // leaves it as it is.
  static KC_Vector3f SnapDirection(const KC_Vector3f& aDirection, float aStepDegrees);

  // The facade's "myRandomRotateType" applied to collections about aPivot:
  // 1 gives each a new random heading, 2 also turns their drag-start
  // positions about the pivot by one random angle, 0 does nothing.
  static void ApplyRandomRotation(KC_GrowingArray<InstanceCollection*>& someCollections, const KC_Vector3f& aPivot);
  // A random heading from the run-time rand(): (rand() mod 10000) / 10000
  // of a full turn.
  static float RandomHeading();

  // A collection made from aData (not cloned, not listed on the map) in
  // aDivision; null when the world refuses it.
  static InstanceCollection* CreatePreview(ZavedWorld* aWorld, VelmType* aData, int aDivision);
  // Deletes a collection made by CreatePreview exactly once: a collection
  // the container lists is deleted by the container, any other with its
  // instances and their Velm data here.
  static void DeletePreview(ZavedWorld* aWorld, InstanceCollection* aPreview);
  // The object type a collection is of: its data's "myType" (without a
  // trailing "_ZAV_Alt_Prop"), a group's "myBrushOriginName", else the Velm
  // type name.
  static KC_String ObjectTypeName(const InstanceCollection* aCollection);
  // True when the container lists the collection in its ALL division.
  static bool IsListed(ZavedWorld* aWorld, InstanceCollection* aCollection);

  // The undo record of a placement: the Velm data of every collection on
  // the map now (kept, not owned); null, logged for aCaller, without memory.
  static Memento* RecordCollections(Command* anOwner, ZavedWorld* aWorld, const char* aCaller);
  // True when the map has as many collections as when the record was made.
  static bool HasSameCollections(Memento* aRecord, ZavedWorld* aWorld);
  // The collections made since the record; false without a record or map.
  static bool GetCollectionsAddedSince(Memento* aRecord, ZavedWorld* aWorld,
                                       KC_GrowingArray<InstanceCollection*>& anOut);

private:
  static ObjectToolPlacementHooks ourHooks;
  static float ourPlacementHeading;
};
