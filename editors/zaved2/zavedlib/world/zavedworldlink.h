// The open map's world as the editor commands and the environment function
// invoker see it. The world owns one link and installs it while its map is
// open; the link answers from the world's data, its logical map, its 3D
// scene and its instance container. It is a companion rather than a base of
// the world because the 3D world's own shadow-factor setter reports a result
// where the scene's does not.
#pragma once

#include "zavedcommandworld.h"
#include "zavedenvironmentscene.h"

class InstanceContainer;
class ZavedWorld;

class ZavedWorldLink : public ZavedCommandWorld, public ZavedEnvironmentScene
{
public:
  explicit ZavedWorldLink(ZavedWorld& aWorld) : myWorld(aWorld) {}
  ~ZavedWorldLink() override;

  // Makes the link the current command world and scene; Uninstall clears
  // them when they are this link.
  void Install();
  void Uninstall();
  bool IsInstalled() const;

  // ---- ZavedCommandWorld ------------------------------------------------------------
  VelmType* GetMapData() override;
  VelmType* GetMetadataVelm() override;
  ZavedMap* GetLogicalMap() override;
  int GetHeightmapSize() const override { return 513; }
  void GetAllCollections(KC_GrowingArray<void*>& anOut) override;
  void GetAllInstances(KC_GrowingArray<void*>& anOut) override;
  void GetSelectedInstances(KC_GrowingArray<void*>& anOut) override;
  VelmType* GetCollectionVelm(void* aCollection) override;
  int GetCollectionType(void* aCollection) override;
  int GetCollectionDivision(void* aCollection) override;
  bool IsCollectionLocked(void* aCollection) override;
  void SetCollectionLocked(void* aCollection, bool aLockedFlag) override;
  void GetCollectionInstances(void* aCollection, KC_GrowingArray<void*>& anOut) override;
  void GetAttachedFortificationCollections(void* aPerimeterPoint, KC_GrowingArray<void*>& anOut) override;
  bool IsFortificationAttached(void* aCollection) override;
  VelmType* GetInstanceVelm(void* anInstance) override;
  void* FindInstanceByName(const char* aName) override;
  void SetParent(void* anInstance, void* aParent) override;
  void SetGrandParent(void* anInstance, void* aGrandParent) override;
  void* CreateInstanceCollection(VelmType* aVelm, bool aCopyFlag, int aDivision) override;
  bool SnapToGround(int aDivision, float aMinX, float aMinZ, float aMaxX, float aMaxZ) override;
  // Deletion and its undo (zavedworldlink_delete.cpp).
  bool DeleteSelectedObjects(int aKind) override;
  void GetDependantCollections(void* aCollection, KC_GrowingArray<void*>& anOut) override;
  void GetDeletedObjects(KC_GrowingArray<ZavedDeletedObject>& anOut) override;
  bool RestoreObject(const ZavedDeletedObject& aRecord) override;
  bool GetSinglePropOf(void* aCollection, KC_String& aTypeName, KC_String& aVisualModel) override;
  VelmType* GetPropTypeOf(void* anInstance) override;
  KC_Vector3f GetInstancePosition(void* anInstance) override;
  void SetStatusArrowsVisible(bool aVisibleFlag) override;
  MissionStats* GetMissionStats() override;
  void GetCommandPoints(KC_GrowingArray<void*>& anOut) override;
  void GetPlayableArea(float (&aRect)[4]) override;
  void GetCommandPointArea(void* aCommandPoint, float (&aRect)[4]) override;
  VelmType* GetSinglePlayerData() override;
  void ReloadAllRoads() override;
  void ReloadTiles(int anX0, int aY0, int anX1, int aY1) override;
  void ReloadMapTextures() override;
  float GetGroundHeight(float anX, float aZ) override;
  bool SaveTopDownMap(const char* aPath, bool aBuildingsFlag) override;
  const unsigned char* BuildPathMap() override;

  // ---- ZavedEnvironmentScene -----------------------------------------------------------
  void SetDirectionalLightOverbright(float aFactor) override;
  void SetAmbientLightColor(uint32_t aColor) override;
  void SetDirectionalLightColor(uint32_t aColor) override;
  void SetDirectionalLightDirection(const KC_Vector3f& aDirection) override;
  void UpdateSkySun() override;
  void SetShadowFactor(float aFactor) override;
  void SetShadowColor(int aRed, int aGreen, int aBlue) override;
  void SetTreeOverrides(VelmType* anEnvironment) override;
  void SetFillLightDirection(float aDirection) override;
  void SetFillLightColor(int aRed, int aGreen, int aBlue) override;
  void RefreshEnvironment() override;
  // The water, the clouds manager, the sun and the war filter are the 3D
  // layer's singletons.
  bool HasWater() const override;
  void SetWaterLevel(float aLevel) override;
  void SetWaterVisible(bool aVisibleFlag) override;
  void SetWaterTextureName(int aSlot, const char* aName) override;
  void ReloadWaterTextures() override;
  bool HasWaterSettings() const override;
  void SetWaterColor(WaterColor aColor, float aRed, float aGreen, float aBlue) override;
  bool GenerateWaterMesh(EDC_IProgress* aProgress) override;
  bool HasCloudsManager() const override;
  bool HasCloudSystem(int anIndex) const override;
  void AddCloudSystem(int anIndex) override;
  // Takes the layer out of the manager's list and deletes it.
  void RemoveCloudSystem(int anIndex) override;
  void SetCloudSystemData(int anIndex, VelmType* someData) override;
  // The world's wind to the layer, then the layer placed anew with the
  // environment's sun direction.
  void ApplyWindToCloudSystem(int anIndex) override;
  void RebuildCloudSystems(VelmType* aCloudData) override;
  void RecreateSun(VelmType* aSunData) override;
  void ChangeCameraEffect(const char*) override {}
  bool HasWarFilter() const override;
  // The edited war filter data becomes the filter's base look at once.
  void SetLowendPostEffect(VelmType* someData) override;

private:
  // The environment's sun direction (the world's sun light).
  KC_Vector3f SunDirection() const;
  // The world's host when it is the instance container, else null.
  InstanceContainer* Container() const;
  // The wires hanging on the props of the selected collections that may be
  // deleted, each once, as records (zavedworldlink_delete.cpp).
  void KeepWiresOfDeletedProps(KC_GrowingArray<ZavedDeletedObject>& anOut);
  bool RestoreAddOn(const ZavedDeletedObject& aRecord);
  bool RestoreIntersection(const ZavedDeletedObject& aRecord);

  ZavedWorld& myWorld;
};
