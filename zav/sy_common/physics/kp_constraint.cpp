/*
 * Ties a joint description to its two bodies: a successful Init takes one reference on each, and
 * the destructor gives them back.
 */
#include "kp_constraint.h"

#include "kp_rigidbody.h"

KP_Constraint::~KP_Constraint()
{
  for (KP_RigidBody* locBody : myInfo.myBodies)
    if (locBody)
      locBody->Release();
}

bool KP_Constraint::Init(int aKind, const KP_ConstraintInfo& anInfo)
{
  if (aKind != KIND_BALL && aKind != KIND_HINGE)
    return false;
  // A second Init fails here, so the references are taken only once.
  if (!anInfo.myBodies[0] || !anInfo.myBodies[1] || anInfo.myBodies[0] == anInfo.myBodies[1] || myKind != KIND_NONE)
    return false;
  myKind = aKind;
  myInfo = anInfo;
  myInfo.myBodies[0]->AddRef();
  myInfo.myBodies[1]->AddRef();
  return true;
}

bool KP_Constraint::HoldsBody(const KP_RigidBody* aBody) const
{
  return aBody && (myInfo.myBodies[0] == aBody || myInfo.myBodies[1] == aBody);
}
