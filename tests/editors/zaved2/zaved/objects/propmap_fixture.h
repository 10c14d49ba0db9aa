// The gameplay tests' new map with props that keep a tint, their
// representation flags and the health lost, made without models, and wires
// of two types ("thin" and "power"): objects to select for the properties
// popup's prop and wire pages.
#pragma once

#include "instanceclasses.h"
#include "instancecollection.h"
#include "instancecontainer.h"
#include "propinstance.h"
#include "velmtype.h"
#include "zavedcable.h"
#include "../../zavedlib/tools/gameplay/gameplaytool_fixture.h"

#include <initializer_list>
#include <string>

namespace objectpagestest
{
  // A prop without a model.
  class BareProp : public PropInstance
  {
  public:
    BareProp(ZavedWorld* aWorld, VelmType* aData) : PropInstance(aWorld, aData) { SetVisible(true); }
    void SubDraw(ZavedRender*) override {}
    float GetRadius() const override { return 2.0f; }
    SY3D_Rep* GetRep() const override { return nullptr; }
  };

  inline Instance* MakeBareProp(ZavedWorld* aWorld, VelmType* aData, ZavedDatabase*, bool)
  {
    return new BareProp(aWorld, aData);
  }

  class PropMapTest : public GameplayMapTest
  {
  protected:
    bool PatchMore() override
    {
      // Props keep a tint, their representation flags and the health lost;
      // wires come in two types.
      return ZavedWorldFixture::Patch("editordata/zaved/zaved.velm", "\t\tWireType thin\n\t\t{\n\t\t\tmyLabel thin\n\t\t}\n",
                                      "\t\tWireType thin\n\t\t{\n\t\t\tmyLabel thin\n\t\t}\n"
                                      "\t\tWireType power\n\t\t{\n\t\t\tmyLabel power\n\t\t}\n") &&
             ZavedWorldFixture::Patch("editordata/zavmap.velmtype", "CLASS ZavedPropInstance\n{\n",
                                      "CLASS TintRGB\n{\n\tNUMBER myX 0\n\tNUMBER myY 0\n\tNUMBER myZ 0\n}\n\n"
                                      "CLASS ZavedPropInstance\n{\n\tTintRGB myAmbientColorTintRGB\n"
                                      "\tNUMBER myRepBitfield 0\n\tDECIMAL myHealthLostPercentage 0\n");
    }
    void SetUp() override
    {
      GameplayMapTest::SetUp();
      if (HasFatalFailure())
        return;
      InstanceContainer::SetInstanceCreator(INSTANCE_TYPE_PROP, &MakeBareProp);
    }
    void TearDown() override
    {
      GameplayMapTest::TearDown();
      InstanceClasses::Register();
    }
  public:
    // A prop with its tint, flags and health lost.
    InstanceCollection* Prop(int aRed, int aFlags, float aLost)
    {
      ZavedInstanceRequest locRequest;
      // The fixture's prototype of the class ZavedPropInstance.
      locRequest.myDefinition = Facade()->GetAgentInstancePrototype();
      locRequest.myCloneFlag = true;
      InstanceCollection* c = World()->CreateInstanceGroup(locRequest);
      EXPECT_NE(c, nullptr) << ZavedWorldFixture::Problems();
      if (!c || c->GetInstances().Count() != 1)
        return nullptr;
      c->SetName(("prop" + std::to_string(++myProps)).c_str());
      VelmType* v = c->GetInstances()[0]->GetVelmInstance();
      EXPECT_TRUE(SetValue(v, "myAmbientColorTintRGB.myX", std::to_string(aRed).c_str()));
      EXPECT_TRUE(SetValue(v, "myAmbientColorTintRGB.myY", "7"));
      EXPECT_TRUE(SetValue(v, "myRepBitfield", std::to_string(aFlags).c_str()));
      EXPECT_TRUE(SetValue(v, "myHealthLostPercentage", std::to_string(aLost).c_str()));
      return c;
    }
    static VelmType* Data(InstanceCollection* c) { return c->GetInstances()[0]->GetVelmInstance(); }
    void Select(std::initializer_list<InstanceCollection*> someCollections)
    {
      Facade()->ClearSelection(OBJECT_INSTANCE_COLLECTION);
      for (InstanceCollection* c : someCollections)
        Facade()->SelectObject(c, OBJECT_INSTANCE_COLLECTION);
    }
    // A wire between two props of the map's misc instances; null when one
    // step failed.
    ZavedCable* Wire()
    {
      VelmType* locMisc = World()->GetMapData()->FindMember("myInstanceData.myMiscInstances");
      VelmType* locA = locMisc ? World()->GetVelmTypeManager().AddScriptClassMember(locMisc, "ZavedPropInstance", "A") : nullptr;
      VelmType* locB = locMisc ? World()->GetVelmTypeManager().AddScriptClassMember(locMisc, "ZavedPropInstance", "B") : nullptr;
      const int locBefore = World()->GetWires().Count();
      if (!locA || !locB || !World()->StartWire() || !World()->AddPointToCurrentWire(locA, "bone1") ||
          !World()->AddPointToCurrentWire(locB, "bone2") || !World()->CommitCurrentWire() ||
          World()->GetWires().Count() != locBefore + 1)
        return nullptr;
      return World()->GetWires()[locBefore];
    }

  private:
    int myProps = 0;
  };
}
