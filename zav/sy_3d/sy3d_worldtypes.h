// The data types the world's factories look up by name: wreck-effect and
// slot types by group and entry, addon props, script models and physics
// groups. The mission answers by default; tools and tests give their own.
#pragma once

class SYCO_MissionInfo;
class Zek;

class SY3D_WorldTypes
{
public:
  virtual ~SY3D_WorldTypes() = default;
  virtual const Zek* GetWreckFxType(const char* aGroup, const char* anEntry) const = 0;
  virtual const Zek* GetSlotType(const char* aGroup, const char* anEntry) const = 0;
  virtual const Zek* FindAddonProp(const char* aName) const = 0;
  virtual const Zek* FindScriptModel(const char* aName) const = 0;
  virtual const Zek* GetPhysGroup(const char* aName) const = 0;
};

// The lookups of a loaded mission.
class SY3D_MissionTypes : public SY3D_WorldTypes
{
public:
  explicit SY3D_MissionTypes(const SYCO_MissionInfo* aMission) : myMission(aMission) {}
  const Zek* GetWreckFxType(const char* aGroup, const char* anEntry) const override;
  const Zek* GetSlotType(const char* aGroup, const char* anEntry) const override;
  const Zek* FindAddonProp(const char* aName) const override;
  const Zek* FindScriptModel(const char* aName) const override;
  const Zek* GetPhysGroup(const char* aName) const override;

private:
  const SYCO_MissionInfo* myMission;
};
