// The ragdoll of a physics representation: the limp body a model gets when
// its physics data asks for one. The presentation layer fills in the bodies;
// here it is counted ("PhysNumRagdolls"), stepped with its representation and
// refused beyond the limit or with the command-line option "no_ragdolls".
#pragma once

class KR_MainObject;
class SYP_PhysRep;

class SYP_PhysRagdoll
{
public:
  enum
  {
    // New ragdolls are refused once more than this many exist.
    MAX_RAGDOLLS = 8,
  };

  SYP_PhysRagdoll(KR_MainObject* aModel, SYP_PhysRep* aRep);
  ~SYP_PhysRagdoll();
  SYP_PhysRagdoll(const SYP_PhysRagdoll&) = delete;
  SYP_PhysRagdoll& operator=(const SYP_PhysRagdoll&) = delete;

  // Whether one more ragdoll may be made now.
  static bool IsAllowed();

  void Update();

  KR_MainObject* GetModel() const { return myModel; }
  SYP_PhysRep* GetRep() const { return myRep; }
  int GetNumUpdates() const { return myNumUpdates; }

private:
  KR_MainObject* myModel;
  SYP_PhysRep* myRep;
  int myNumUpdates;
};
