// The numbers by which placed objects are sorted: the four instance
// divisions and the instance types that typed lists are asked for, their
// Velm texts, and the list shapes the container, divisions and collections
// share. The concrete instance classes are only named here; each lives in
// its own file pair and is made through the container's class table.
#pragma once

#include "kc_growingarray.h"

class Instance;
class InstanceCollection;
class InstanceDivision;
class InstanceContainer;
class ModelInstance;
class PropInstance;
class AgentInstance;
class CompositeZoneInstance;
class CommandpointInstance;
class PerimeterpointInstance;
class DefensiveFortificationInstance;
class AreaInstance;
class DropZoneInstance;
class CameraInstance;
class AmbientSoundInstance;
class PropAddOnPosContainer;
class PropAttachPoint;
class VelmType;
class ZavedDatabase;
class ZavedWorld;

enum InstanceDivisionType
{
  INSTANCE_DIVISION_COMMON = 0,
  INSTANCE_DIVISION_SINGLE_PLAYER = 1,
  INSTANCE_DIVISION_CINEMATICS = 2,
  INSTANCE_DIVISION_ALL = 3,
  NUM_DATA_DIVISIONS = 3,
};

enum InstanceType
{
  INSTANCE_TYPE_PROP = 0,
  INSTANCE_TYPE_AGENT = 1,
  INSTANCE_TYPE_AREA = 2,
  INSTANCE_TYPE_CAMERA = 3,
  INSTANCE_TYPE_COMMANDPOINT = 4,
  INSTANCE_TYPE_PERIMETERPOINT = 5,
  INSTANCE_TYPE_FORTIFICATION = 6,
  // Any number without a list of its own (7 among them) asks for everything.
  INSTANCE_TYPE_ALL = 7,
  INSTANCE_TYPE_DROPZONE = 8,
  INSTANCE_TYPE_AMBIENTSOUND = 9,
  // The groupings: composite zones (4, 5, 6), model instances (0, 1), unknown.
  INSTANCE_TYPE_COMPOSITE_ZONE = -1,
  INSTANCE_TYPE_MODEL = -2,
  INSTANCE_TYPE_UNKNOWN = -3,
};

typedef KC_GrowingArray<Instance*> InstanceList;
typedef KC_GrowingArray<InstanceCollection*> InstanceCollectionList;
typedef KC_GrowingArray<PropAddOnPosContainer*> PropAddOnList;

// One object under the mouse ray: a collection (kind 0), an add-on position
// (kind 6) or a wire (kind 7), with its distance from the ray.
struct InstancePickCandidate
{
  void* myObject = nullptr;
  int myKind = 0;
  float myDistance = 0.0f;
};
typedef KC_GrowingArray<InstancePickCandidate> InstancePickCandidateList;

// The Velm type names of the placed objects.
namespace InstanceTypeNames
{
  extern const char* const PROP;                // "ZavedPropInstance"
  extern const char* const AGENT;               // "ZavedAgentInstance"
  extern const char* const AREA;                // "ZavedAreaInstance"
  extern const char* const CAMERA;              // "ZavedCameraInstance"
  extern const char* const COMMANDPOINT;        // "ZavedCommandpointInstance"
  extern const char* const PERIMETERPOINT;      // "ZavedPerimeterpointInstance"
  extern const char* const FORTIFICATION;       // "ZavedDefensiveFortificationInstance"
  extern const char* const DROPZONE;            // "ZavedDropZoneInstance"
  extern const char* const AMBIENTSOUND;        // "ZavedAmbientSoundInstance"
  extern const char* const NPC_WAYPOINT;        // "ZavedNPCWaypointInstance"
  extern const char* const NPC_SPAWNPOINT;      // "ZavedNPCSpawnpointInstance"
  extern const char* const INSTANCE_GROUP;      // "ZavedInstanceGroup"
}

// InstanceType of a Velm type name (exact compare); unknown names give -3.
int InstanceTypeFromName(const char* aTypeName);
// -1 for the composite zones, -2 for props and agents, -3 otherwise.
int InstanceClassFromName(const char* aTypeName);
// Both of the above from one look-up.
void InstanceTypeAndClassFromName(const char* aTypeName, int& aTypeOut, int& aClassOut);
// The Velm type name of an InstanceType with a list of its own, else null.
const char* InstanceTypeName(int anInstanceType);
// "COMMON", "SINGLE_PLAYER", "CINEMATICS", "ALL"; null for other numbers.
const char* InstanceDivisionText(int aDivision);
// The division a text names (exact compare), -1 for any other text.
int InstanceDivisionFromText(const char* aText);

// How the container makes the object of a Velm type it knows. A creator
// returns the constructed instance, or null (having deleted whatever it
// built) when the object cannot be made; props and agents are initialised
// with the database and the model-init flag inside their creator.
typedef Instance* (*InstanceCreator)(ZavedWorld* aWorld, VelmType* aData, ZavedDatabase* aDatabase,
                                     bool aModelInitFlag);
