// The per-map owner of everything placed on the map: the three data
// divisions (common, single player, cinematics) bound to the map documents'
// instance lists, the ALL division that indexes them, the map's ambient
// sound sources and the name-label drawer. It makes instances from their
// Velm data by type name through a class table the concrete classes fill,
// loads a map's whole instance set, moves collections between divisions and
// is the editor world's instance host.
#pragma once

#include "instancedivision.h"
#include "instancetypes.h"
#include "kc_string.h"
#include "kc_vector2f.h"
#include "kc_vector3f.h"
#include "zavedinstancehost.h"

class KG_GuiDrawer;
class SYP_SoundSourceContainer;
class VelmType;
class Zek;
class ZavedDatabase;
class ZavedRender;
class ZavedWorld;

class InstanceContainer : public ZavedInstanceHost
{
public:
  enum
  {
    NUM_MISSING_TYPES = 20,
    // Label font slot 1: 8 units of the 768-unit design height.
    SMALL_LABEL_FONT_SLOT = 1,
    SMALL_LABEL_FONT_HEIGHT = 8,
  };
  // The nearest-hit searches start from this distance.
  static constexpr float FAR_DISTANCE = 10000.0f;

  InstanceContainer(ZavedDatabase* aDatabase, VelmType* aConfig);
  ~InstanceContainer() override;

  // The class that a Velm type name is made into (null: none, the type is
  // refused). Set once at start-up by the library of the concrete classes.
  static void SetInstanceCreator(int anInstanceType, InstanceCreator aCreator);
  static InstanceCreator GetInstanceCreator(int anInstanceType);
  // Installs the container as the editor world's instance host.
  static void InstallAsInstanceHost();

  bool Load(ZavedWorld* aWorld, VelmType* aCommonData, VelmType* aSinglePlayerData,
            VelmType* aCinematicsData) override;
  bool Init(ZavedWorld* aWorld);
  // The list of group entries ("myInstanceGroups"); Load takes the world's
  // metadata list unless one was set.
  void SetInstanceGroups(VelmType* aList);
  VelmType* GetInstanceGroups() const { return myInstanceGroups; }
  Instance* CreateInstance(ZavedWorld* aWorld, VelmType* aData, bool anAddFlag, bool aModelInitFlag,
                           bool* aMovedToCommonOut, int aDivision);
  // With aSingle (an instance just made over aData) the collection takes
  // the lock state that instance read from the same data.
  InstanceCollection* CreateInstanceCollection(const char* aName, bool anAddFlag, int aDivision, VelmType* aData,
                                               bool anAddDataFlag, const Instance* aSingle = nullptr);
  void AddInstanceToDivision(Instance* anInstance, int aDivision);
  bool AddDataInstance(Instance* anInstance, int aDivision) override;
  void DiscardInstance(Instance* anInstance) override;
  InstanceDivision* GetDivision(int aDivision);
  InstanceList* GetInstancesOfType(int anInstanceType, int aDivision);
  InstanceCollectionList* GetInstanceCollectionsOfType(int anInstanceType, int aDivision);
  InstanceList* GetAllInstances(int aDivision);
  InstanceCollectionList* GetAllInstanceCollections(int aDivision);
  // Exact compare, first in creation order.
  Instance* FindInstanceByName(const char* aName);
  bool DeleteInstanceCollection(InstanceCollection* aCollection) override;
  bool MoveInstanceCollectionToDivision(InstanceCollection* aCollection, int aFrom, int aTo);
  void AddAmbientSoundsToSoundEngine();
  void UpdateInstanceDBTypes();
  // 1 to 20 by first use, -1 once twenty other names are taken.
  int GetMissingTypeNumber(const KC_String& aTypeName);
  void AddPropAddOn(PropAddOnPosContainer* anEntry);
  void RemovePropAddOn(PropAddOnPosContainer* anEntry);
  KG_GuiDrawer* GetLabelDrawer() const { return myLabelDrawer; }
  PropAddOnList& GetPropAddOns() { return myPropAddOns; }
  SYP_SoundSourceContainer* GetSoundSources() const { return mySoundSources; }
  ZavedDatabase* GetDatabase() const { return myDatabase; }

  void Draw(ZavedRender* aView);
  bool PlaceOnGroundInRect(ZavedWorld* aWorld, const KC_Vector2f& aMin, const KC_Vector2f& aMax);
  void PickCollections(const KC_Vector3f& aTarget, InstancePickCandidateList& aCandidates, int anInstanceType);
  // Along the ray from anOrigin to aTarget: the wires ending at the nearest
  // attach point, and the nearest add-on slot.
  void PickWires(const KC_Vector3f& anOrigin, const KC_Vector3f& aTarget, InstancePickCandidateList& aCandidates);
  void PickPropAddOnPositions(const KC_Vector3f& anOrigin, const KC_Vector3f& aTarget,
                              InstancePickCandidateList& aCandidates);
  bool FindNearestAttachPoint(const KC_Vector3f& aCamera, const KC_Vector3f& aDirection, Instance*& aPropOut,
                              PropAttachPoint*& aPointOut);
  bool FindNearestAddOnPosition(const KC_Vector3f& aCamera, const KC_Vector3f& aDirection, Instance*& aPropOut,
                                PropAddOnPosContainer*& aSlotOut);
  void UpdatePropIconStates(const KC_Vector3f& aCamera, const KC_Vector3f& aDirection, float aRange);
  void SelectCollectionsInRect(ZavedWorld* aWorld, const KC_Vector2f& aMin, const KC_Vector2f& aMax,
                               InstanceCollectionList& aList, int anInstanceType);

  // ---- The editor world's view of the container ----------------------------------------
  Instance* CreateInstance(ZavedWorld* aWorld, VelmType* aData, bool aCloneFlag, int aPlacementA,
                           bool& aMoveToCommonOut, int aPlacementB) override;
  VelmType* GetVelmInstance(Instance* anInstance) override;
  void RefreshDerivedData() override;
  InstanceCollection* CreateInstanceCollection(const char* aName, bool aCloneFlag, int aDivision,
                                               VelmType* aData) override;
  bool AddInstance(InstanceCollection* aCollection, Instance* anInstance) override;
  bool GroupInstance(InstanceCollection* aCollection, Instance* anInstance, const KC_Vector3f& aPosition,
                     const KC_Vector3f& aRotation) override;
  void SetMidPosition(InstanceCollection* aCollection, const KC_Vector3f& aPosition) override;
  void SetHeading(InstanceCollection* aCollection, float aHeading) override;
  void GetInstancesOfType(int aKind, int aDivision, KC_GrowingArray<InstanceCollection*>& anOut) override;
  bool Save() override;
  void PutInstancesOnGround(const KC_Vector3f& aMin, const KC_Vector3f& aMax) override;
  bool HasInstanceNamed(const char* aName) override;
  // Per frame: the collections draw with the facade's view renderer.
  void Update() override;

private:
  InstanceContainer(const InstanceContainer&) = delete;
  InstanceContainer& operator=(const InstanceContainer&) = delete;

  struct MissingType
  {
    KC_String myName;
    int myNumber;
  };

  void CreateGroupCollections(int aDivision);
  void RegisterAmbientSounds();
  bool CreateLabelDrawer();
  void LoadDivision(ZavedWorld* aWorld, int aDivision);
  void LoadInstancesOfType(ZavedWorld* aWorld, VelmType* aList, int aDivision);
  void MoveDependants(InstanceCollection* aCollection, int aFrom, int aTo);
  InstanceDivision* GetDataDivision(int aDivision);

  ZavedDatabase* myDatabase;
  SYP_SoundSourceContainer* mySoundSources;
  VelmType* myConfig;
  KG_GuiDrawer* myLabelDrawer;
  ZavedWorld* myWorld;
  // The ambient sound list the sources were made from (owned).
  Zek* myAmbientSoundList;
  // The label drawer was made by this container, which destroys it.
  bool myOwnsLabelDrawerFlag;
  VelmType* myInstanceGroups;
  MissingType myMissingTypeNames[NUM_MISSING_TYPES];
  PropAddOnList myPropAddOns;
  InstanceDivision myAllDivision;
  InstanceDivision myDivisions[NUM_DATA_DIVISIONS];
};
