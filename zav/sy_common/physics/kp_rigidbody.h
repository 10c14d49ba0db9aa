// A rigid body handle: its description, transform, velocity, layer, owner and
// listeners, and the counted reference to its shape. The client fills a
// description and initialises the body from it; a world of the installed
// engine gives the body an engine body when it is added, and from then on the
// operations below act on the simulation. In the empty world the handle only
// keeps what it is told.
#pragma once

#include "kc_growingarray.h"
#include "kc_matrix44.h"
#include "kc_staticstring.h"
#include "kc_vector3f.h"
#include "kp_object.h"

#include <cstdint>

class KP_Listener;
class KP_World;
struct PHY_Body;

// What the client fills before it initialises a body. The body adds its own
// reference to the shape.
struct KP_RigidBodyCreationInfo
{
  enum MotionKind
  {
    MOTION_FIXED = 0,
    MOTION_DYNAMIC = 1,
    MOTION_KEYFRAMED = 2,
  };

  KP_RigidBodyCreationInfo();

  KC_Matrix44 myTransform;
  KC_Vector3f myCenterOfMass;
  KP_Object* myShape;
  float myFriction;
  float myRestitution;
  float myMass;
  int myLayer;
  int myWaterDepthClass;
  int myMotionKind;
  bool myUnitFlag;
};

class KP_RigidBody : public KP_Object
{
public:
  KP_RigidBody();
  ~KP_RigidBody() override;

  // Takes the description (a reference to its shape, its transform, layer and
  // motion kind). False without a shape.
  bool Init(const KP_RigidBodyCreationInfo& anInfo);
  const KP_RigidBodyCreationInfo& GetCreationInfo() const { return myInfo; }

  void SetUserData(void* aUserData) { myUserData = aUserData; }
  void* GetUserData() const { return myUserData; }
  // The listener that owns the body (a physics part); not counted.
  void SetOwner(KP_Listener* anOwner) { myOwner = anOwner; }
  KP_Listener* GetOwner() const { return myOwner; }
  KP_Object* GetShape() const { return myShape; }
  // The transform as the world last left it.
  KC_Matrix44& GetTransform();
  const KC_Matrix44& GetTransform() const;
  KC_Vector3f GetPosition() const { return GetTransform().GetTranslation(); }
  KC_Vector3f GetLinearVelocity() const;
  void SetTransform(const KC_Matrix44& aTransform);
  void SetLinearVelocity(const KC_Vector3f& aVelocity);
  void SetLayer(int aLayer);
  int GetLayer() const { return myInfo.myLayer; }
  int GetMotionKind() const { return myInfo.myMotionKind; }
  void SetName(const char* aName) { myName = aName; }
  const char* GetName() const { return myName; }
  // A listener may be added more than once and is then told as often.
  void AddListener(KP_Listener* aListener);
  void RemoveListener(KP_Listener* aListener);
  int GetNumListeners() const { return myListeners.Count(); }
  KP_Listener* GetListener(int anIndex) const { return myListeners[anIndex]; }
  // A keyframed body moves there over the time; others are placed at once.
  void KeyframeTo(const KC_Matrix44& aTransform, float aTime);
  void Activate();
  void Deactivate();
  bool IsInWorld() const { return myWorld != nullptr; }
  bool IsActive() const;
  // Whether the body lies within the radius of the point.
  bool TestExplosion(const KC_Vector3f& aPosition, float aRadius) const;

  float GetValue() const { return myValue; }
  void SetValue(float aValue) { myValue = aValue; }

  // Takes the shape of the record, adding a reference to it; a shape held
  // before is released.
  void SetShapeFromCreationInfo(const KP_RigidBodyCreationInfo& anInfo);
  // A buffer the body owns and frees (delete[]) with itself.
  void SetOwnedBuffer(uint8_t* aBuffer);

  // For the world that holds the body.
  void SetWorld(KP_World* aWorld) { myWorld = aWorld; }
  KP_World* GetWorld() const { return myWorld; }
  void SetEngineBody(PHY_Body* aBody) { myEngineBody = aBody; }
  PHY_Body* GetEngineBody() const { return myEngineBody; }

private:
  KP_RigidBodyCreationInfo myInfo;
  mutable KC_Matrix44 myTransform;
  KC_Vector3f myLinearVelocity;
  float myValue;
  void* myUserData;
  KP_Listener* myOwner;
  KC_GrowingArray<KP_Listener*> myListeners;
  KC_StaticString<64> myName;
  uint8_t* myOwnedBuffer;
  KP_Object* myShape;
  KP_World* myWorld;
  PHY_Body* myEngineBody;
  bool myActiveFlag;
};
