// A rendered object as the picking and vertex-offset code see it: a centre and
// bounding radius, the parts of its template (one per bone, each with its mesh,
// bone group and visibility) and the per-bone world matrices. The animation
// and instancing work of the model code fills and updates them.
#pragma once

#include "kc_growingarray.h"
#include "kc_matrix44.h"
#include "kc_string.h"
#include "kc_vector3f.h"

class KR_Mesh;

struct KR_MainObjectPart
{
  KR_Mesh* myMesh;
  // -1 for a rigid part; skinned parts of one mesh share an id and are
  // consecutive.
  int myBoneGroupId;
  bool myVisibleFlag;
};

class KR_MainObject
{
public:
  KR_MainObject();
  virtual ~KR_MainObject();

  KR_MainObject(const KR_MainObject&) = delete;
  KR_MainObject& operator=(const KR_MainObject&) = delete;

  // The bounding radius around the centre, scaled when asked.
  virtual float GetRadius(bool aWithScaleFlag) const;
  // Brings the bone world matrices up to date for the current frame.
  virtual void Update(int aFlags);

  int GetNumParts() const { return myParts.Count(); }

  KC_Vector3f myCenter;
  float myRadius;
  float myScale;
  KC_String myName;
  // myParts[i] is drawn with myBoneMatrices[i].
  KC_GrowingArray<KR_MainObjectPart> myParts;
  KC_GrowingArray<KC_Matrix44> myBoneMatrices;
};
