// A road model that is not made from a centre line: a road or terrain
// extension model imported by the user, or the mesh a locked road was baked
// into. It keeps its first mesh's vertices as loaded, so that it can be
// shaded again from the two map-wide mask images, and writes its own
// spec-mesh entry.
#pragma once

#include "kc_growingarray.h"
#include "kc_string.h"
#include "kc_vector3f.h"

#include <cstdint>

class KC_Image;
class KR_Mesh;
class KR_TemplateObject;
class Road;
class KR_MainObject;
class SY3D_Rep;
class SY3D_World;
class VelmType;
struct KR_TemplateBone;

class ImportedMesh
{
public:
  // Takes one reference of aModel (which must have a first mesh).
  ImportedMesh(KR_TemplateObject* aModel, const char* aModelFile, const KC_Vector3f& aDirection, int aSpecData);
  virtual ~ImportedMesh();
  ImportedMesh(const ImportedMesh&) = delete;
  ImportedMesh& operator=(const ImportedMesh&) = delete;

  virtual KC_String GetName() const { return myName; }
  KR_TemplateObject* GetModel() const { return myModel; }
  // The model's representation in the 3D world (null without a world); the
  // mesh takes it, removing and deleting the one it had from aWorld.
  void SetRep(SY3D_Rep* aRep, SY3D_World* aWorld);
  SY3D_Rep* GetRep() const { return myRep; }
  KR_MainObject* GetMainObject() const;
  // The model's mesh records (its bones), or null without a model.
  const KC_GrowingArray<KR_TemplateBone*>* GetMeshRecords() const;
  // Tells the pages: the mesh when it becomes selected, null otherwise.
  void SetSelected(bool aSelectedFlag);
  // The model's first mesh, or null.
  KR_Mesh* GetMesh() const;
  // Puts the first mesh's vertices back as they were loaded.
  void RestoreVertices();
  // Every mesh keeps its vertices in memory (read back from the model file
  // where the shader took them) and is placed for drawing again from them,
  // so that later changes of its vertices are what is drawn. Done when the
  // model is added and after every change of its colours.
  void RelayOut();

  void SetZWriteAndStatic(bool aZWrite, bool aStatic);
  void GetZWriteAndStatic(bool& aZWrite, bool& aStatic) const;
  void SetRenderToGround(bool aValue);
  bool GetRenderToGround() const { return myRenderToGround; }
  KC_String GetAlphaMaskFile() const { return myAlphaMaskFile; }
  KC_String GetBrightnessMaskFile() const { return myBrightnessMaskFile; }
  void SetAlphaMaskFile(const char* aFileName, bool anApplyFlag);
  void SetBrightnessMaskFile(const char* aFileName, bool anApplyFlag);

  // Colours every vertex (b, b, b, a) from the masks, mirrored in x; a mask
  // that does not load counts as 255 (with a warning). False (logged) for a
  // mesh without position, colour or texture coordinates.
  bool ApplyRoadMasksOnImported();
  // Appends the mesh's entry (a clone of aPrototype) to aSpecMeshes with
  // aModel as its model; null (logged) when it cannot be made.
  VelmType* AddToSpecMeshes(VelmType* aSpecMeshes, VelmType* aPrototype, const char* aModel) const;

  KC_String myName;
  KC_String myModelFile;
  KC_Vector3f myDirection;
  bool myAffectedByMasks;
  bool myMasksApplied;
  int mySpecData;
  Road* myOwnerRoad;

private:
  bool ShadeMesh(KR_Mesh& aMesh, const KC_Image* anAlpha, const KC_Image* aBrightness) const;
  KC_Image* LoadMask(const KC_String& aFile, const char* aWhat, int anOperation);

  KR_TemplateObject* myModel;
  SY3D_Rep* myRep;
  SY3D_World* myWorld;
  KC_GrowingArray<uint8_t> myOriginalVertices;
  KC_String myAlphaMaskFile;
  KC_String myBrightnessMaskFile;
  bool myZWrite;
  bool myStatic;
  bool myRenderToGround;
};

// The file name an imported model is saved under: aName without its
// extension and without trailing "_static" / "_zwrite" (in any order), then
// "_zwrite" and "_static" for the flags set, then ".krb".
KC_String ImportedMeshSaveName(const char* aName, bool aZWrite, bool aStatic);
