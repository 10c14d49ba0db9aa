// What the surround editor's texture, import and save steps share: the
// fallback textures, the mesh flag that marks a mesh for polygon reduction,
// bone and record lookups and the few path rules of the map folder.
#pragma once

#include "kc_string.h"

struct KR_TemplateBone;
class SY3D_Rep;
class EDC_IProgress;
class GuiDispatcher;
class VelmType;
class ZavedWorld;

#define SURROUND_DUMMY_COLOUR "surfaces/dummy"
#define SURROUND_DUMMY_DETAIL "surfaces/dummy_gray"
#define SURROUND_MESH_TYPE "ZAV_SURRMESH"

enum
{
  // A model's bone mesh with this mesh flag is reduced by the polygon
  // reduction (the flag comes with the mesh from its model file).
  SURROUND_MESHFLAG_REDUCE = 0x1,
};

// The template bone aBone of the mesh's model; null when there is none.
KR_TemplateBone* SurroundGetBone(SY3D_Rep* aMesh, int aBone);

// The metadata and map-data instances of the world's map (null without).
VelmType* SurroundMetadata(ZavedWorld* aWorld);
VelmType* SurroundMapData(ZavedWorld* aWorld);
// A member's text without its quotes; "" when the owner or the member is missing.
KC_String SurroundMemberText(VelmType* anOwner, const char* aMember);
// Sets a member that exists; false (logged) when it does not.
bool SurroundSetMember(VelmType* anOwner, const char* aMember, const char* aValue);
// The folder of the map (the metadata's "myMapDir") and the generated-content folder.
KC_String SurroundMapFolder(ZavedWorld* aWorld);
KC_String SurroundContentFolder();
// "<aFolder>/<file name of aPath>", the file name lower-cased when asked;
// the folder keeps its case.
KC_String SurroundFileInFolder(const char* aFolder, const char* aPath, bool aLowerFileNameFlag);
// Empty or "<empty>" in any case.
bool SurroundIsUnset(const char* aValue);
// A relative path below aFolder (compared without case, either slash) with
// no "." or ".." part: where a path read from map data may point.
bool SurroundIsInsideFolder(const char* aPath, const char* aFolder);
// The facade's dispatcher and progress display; null without a facade.
GuiDispatcher* SurroundDispatcher();
EDC_IProgress* SurroundProgress();
// Whether the facade has finished opening a map (a batch run has not).
bool SurroundIsMapLoaded();
// Drivers without the facade's open map (tools, tests) answer the question
// themselves; null gives it back to the facade.
typedef bool (*SurroundMapLoadedCheck)();
void SurroundSetMapLoadedCheck(SurroundMapLoadedCheck aCheck);
