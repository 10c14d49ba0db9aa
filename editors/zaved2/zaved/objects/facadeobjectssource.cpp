// The available-objects page's lists and calls over the open map: the
// world's database, the configuration, the facade's placement and the road
// tools. Every list is empty and every call does nothing while no map is
// open.
#include "cavailableobjectspage.h"

#include "guidispatcher.h"
#include "roadeditor.h"
#include "roadtool.h"
#include "velmtype.h"
#include "zavedconfig.h"
#include "zaveddatabase.h"
#include "zavedfacade.h"
#include "zavedproblemhandler.h"
#include "zavedworld.h"

namespace
{
  // Holds no state of its own: each call looks up the facade, configuration or world afresh, so a
  // map opened or closed between two calls is noticed by the next one. Lookups that fail answer
  // null, false or an empty array, and setters then do nothing.
  class FacadeObjectsSource : public AvailableObjectsSource
  {
  public:
    VelmType* GetPropTypes() override { return Database() ? Database()->GetPropTypes() : nullptr; }
    VelmType* GetSoundTypes() override { return Database() ? Database()->GetAmbientSounds() : nullptr; }
    VelmType* GetAgentTypes() override { return Database() ? Database()->GetAgentTypes() : nullptr; }
    VelmType* GetAddOnGroups() override { return Database() ? Database()->GetPropAddOnTypes() : nullptr; }
    // Asks the configuration alone, so the answer doesn't depend on the facade or on a world.
    VelmType* GetAreaTypes() override { return Config() ? Config()->GetAreaTypes() : nullptr; }
    VelmType* GetWireTypes() override { return Facade() ? Facade()->GetWireTypes() : nullptr; }
    void GetForestBrushes(KC_GrowingArray<VelmType*>& anOut) override
    {
      // Needs both sides: the database knows which tree sets are loaded, the configuration finds
      // the brushes for them. When either is missing, anOut is left as the caller passed it.
      if (Config() && Database())
        Config()->GetInstanceBrushesForSpeedTreeSets(Database()->GetLoadedSpeedTreeSets(), anOut);
    }
    KC_GrowingArray<KC_String> GetTemplateNames(int aType) override
    {
      // Without a configuration the caller still gets a usable array, with no names in it.
      return Config() ? Config()->GetAllNamesForTemplateType(aType, true, true, false) : KC_GrowingArray<KC_String>(1, 1);
    }
    // Roads and intersections are read from the map's metadata, not from the database.
    // FindMember's result is handed on as it is.
    VelmType* GetRoadList() override { return Metadata() ? Metadata()->FindMember("mySplines") : nullptr; }
    VelmType* GetIntersectionList() override
    {
      return Metadata() ? Metadata()->FindMember("myRoadIntersections") : nullptr;
    }
    VelmType* GetCommandPointPrototype() override
    {
      return Facade() ? Facade()->GetCommandpointInstancePrototype() : nullptr;
    }
    // 2 is the class answered when there is no facade to ask.
    int ClassifyModelPath(const char* aPath) override { return Facade() ? Facade()->ClassifyModelPath(aPath) : 2; }

    bool SetCurrentPropType(const char* aName) override
    {
      // False covers both a missing facade and a refusal by it, so the caller can't tell the two
      // apart.
      return Facade() && Facade()->SetCurrentPropInstanceType(aName, true);
    }
    bool SetCurrentForestBrush(VelmType* aBrush) override
    {
      return Facade() && Facade()->SetCurrentInstanceBrush(aBrush);
    }
    bool SetCurrentAgentType(const char* aName) override
    {
      return Facade() && Facade()->SetCurrentAgentInstanceType(aName);
    }
    bool SetCurrentSoundType(const char* aName) override
    {
      return Facade() && Facade()->SetCurrentAmbientSoundInstanceType(aName);
    }
    void SetCurrentWireType(VelmType* aType) override
    {
      if (Facade())
        Facade()->SetCurrentWireType(aType);
    }
    void SetCurrentAddOn(const char* aName) override
    {
      if (Facade())
        Facade()->SetCurrentPropAddOnType(aName);
    }
    void SetRoadTemplate(const char* aName) override
    {
      // The facade can exist without a road tool, so the tool is tested separately.
      RoadTool* locTool = Facade() ? Facade()->GetRoadTool() : nullptr;
      if (locTool)
        locTool->SetPreset(aName);
    }
    void SetIntersectionTemplate(const char* aName) override
    {
      // The road editor is reached through its own instance and not through the facade.
      if (RoadEditor::GetInstance())
        RoadEditor::GetInstance()->SetIntersectionTemplate(aName);
    }
    void SetPlaceMode(int aMode) override
    {
      // Passes the current tool switch flag back in, so that a change of mode leaves that flag as
      // it was.
      if (Facade())
        Facade()->SetPlaceObjectMode(aMode, Facade()->GetToolSwitchFlag());
    }
    void SetToolSwitch(bool aFlag) override
    {
      if (Facade())
        Facade()->SetToolSwitchFlag(aFlag);
    }
    void ShowToolDialog(int aDialog) override
    {
      if (Facade() && Facade()->GetDispatcher())
        Facade()->GetDispatcher()->ShowDialog(aDialog);
    }
    void PostEvent(int anEvent) override
    {
      // The event travels as a plain int in this interface and is posted with argument 0.
      if (Facade() && Facade()->GetDispatcher())
        Facade()->GetDispatcher()->Post((ZavedEventType)anEvent, 0);
    }
    void ShowProblems() override { ZavedShowProblems(1); }

  private:
    static ZavedFacade* Facade() { return ZavedFacade::HasInstance() ? ZavedFacade::GetInstance() : nullptr; }
    static ZavedConfig* Config() { return ZavedConfig::GetInstance(); }
    // World, Database and Metadata build on Facade, so a missing facade makes each of them null
    // without a further test in the callers.
    static ZavedWorld* World() { return Facade() ? Facade()->GetOpenWorld() : nullptr; }
    static ZavedDatabase* Database() { return World() ? World()->GetDatabase() : nullptr; }
    static VelmType* Metadata() { return Facade() ? Facade()->GetMetadataVelm() : nullptr; }
  };
}

// The caller owns the new object; nothing here keeps a pointer to it.
AvailableObjectsSource* CreateFacadeObjectsSource() { return new FacadeObjectsSource; }
