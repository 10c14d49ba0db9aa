// The ragdoll of a physics representation: the limp body a model gets when
// its physics data asks for one. The handle ties the physics interface's
// ragdoll to the model's main object and to the representation that owns
// it; the client physics world only registers the ragdoll. Live handles are
// counted ("PhysNumRagdolls"); new ones are refused beyond the limit or with
// the command-line option "no_ragdolls". No operation of a handle may run
// while the client physics steps (possibly on a worker thread): each asserts
// it.
#pragma once

class KP_Ragdoll;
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

  // A handle with its ragdoll, registered in the client physics world; none
  // only when the handle cannot be allocated.
  static SYP_PhysRagdoll* Create(KR_MainObject* aModel, SYP_PhysRep* aRep);
  // Gives back the ragdoll's reference.
  ~SYP_PhysRagdoll();
  SYP_PhysRagdoll(const SYP_PhysRagdoll&) = delete;
  SYP_PhysRagdoll& operator=(const SYP_PhysRagdoll&) = delete;

  // Whether one more ragdoll may be made now.
  static bool IsAllowed();
  // The number of live handles.
  static int GetNumLive();

  // The per-frame step with the representation, and the hand-over of the
  // model's pose; both only check that the physics is not stepping.
  void Update();
  void SyncModel();

  KR_MainObject* GetModel() const { return myModel; }
  SYP_PhysRep* GetRep() const { return myRep; }
  KP_Ragdoll* GetRagdoll() const { return myRagdoll; }
  int GetNumUpdates() const { return myNumUpdates; }

private:
  SYP_PhysRagdoll(KR_MainObject* aModel, SYP_PhysRep* aRep);

  KR_MainObject* myModel;
  SYP_PhysRep* myRep;
  KP_Ragdoll* myRagdoll;
  int myNumUpdates;
};
