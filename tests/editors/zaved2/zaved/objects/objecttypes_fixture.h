// A small type database for the object editor's tests: props in groups
// (one group only tree models fill, one empty), a tree model, a block box,
// a model outside the model folders, sounds, agents, areas, add-ons,
// wires, the command point; and a source over it that writes down every
// call that makes a type current.
#pragma once

#include "cavailableobjectspage.h"

#include "../controls/velmfixture.h"

#include <string>
#include <vector>

namespace objecttypes
{
  // The declarations that DATA is written against, so a class or field renamed here has to be
  // renamed there too. XPropTypeList and KS_SoundGroup list themselves as members, which lets DATA
  // nest groups inside groups; AddonGroup does not, so add-ons stay at two levels.
  const char* const TYPES = R"(CLASS XPropType
{
	FILE myVisualModel
}

SCRIPTCLASS XPropTypeList
{
	XPropType
	XPropTypeList
}

CLASS UnitType
{
	TEXT myName
}

SCRIPTCLASS UnitTypeList
{
	UnitType
}

CLASS KS_Sound
{
	TEXT myFile
}

CLASS KS_MultiSound
{
	TEXT myFile
}

SCRIPTCLASS KS_SoundGroup
{
	KS_Sound
	KS_MultiSound
	KS_SoundGroup
}

CLASS ZavedAreaType
{
	TEXT myName
}

SCRIPTCLASS AreaTypeList
{
	ZavedAreaType
}

CLASS ZavedWireType
{
	TEXT myMaterial
}

SCRIPTCLASS WireTypeList
{
	ZavedWireType
}

CLASS AddonProp
{
	TEXT myModel
}

SCRIPTCLASS AddonGroup
{
	AddonProp
}

SCRIPTCLASS AddonGroups
{
	AddonGroup
}

CLASS ZavedInstanceBrush
{
	TEXT myBelongsToSpeeTreeSetName
}

CLASS ZavedCommandpointInstance
{
	TEXT myUiName
}

CLASS ZavedSpline
{
	TEXT myName
}

SCRIPTCLASS ZavedSplines
{
	ZavedSpline
}

SCRIPTCLASS ZavedRoadIntersections
{
	ZavedSpline
}
)";

  // Names mix upper and lower case and stand out of alphabetical order, so sorting and matching
  // show in the results. For areas, the type name and myName disagree on purpose of order: area1
  // holds ZoneB and area2 holds zonea. The getters of RecordingSource look up the outermost names
  // as literal strings, so both must change together.
  const char* const DATA = R"(XPropTypeList myPropTypes
{
	XPropTypeList rocks
	{
		XPropType smallrock
		{
			myVisualModel models/rocks/smallrock.krb
		}
		XPropType Rock_Big
		{
			myVisualModel models/rocks/rock_big.krb
		}
	}
	XPropTypeList conifers
	{
		XPropType pine_young
		{
			myVisualModel trees/pine_young.spt
		}
	}
	XPropTypeList nothing
	{
	}
	XPropType Pine
	{
		myVisualModel trees/pine.spt
	}
	XPropType rockwall
	{
		myVisualModel models/rockwall.krb
	}
	XPropType box
	{
		myVisualModel models/blockboxes/dontdraw/box.krb
	}
	XPropType House
	{
		myVisualModel models/house.krb
	}
	XPropType rockstray
	{
		myVisualModel elsewhere/rockstray.krb
	}
}

KS_SoundGroup mySounds
{
	KS_SoundGroup birds
	{
		KS_Sound crow
		{
		}
	}
	KS_MultiSound wind
	{
	}
}

UnitTypeList myAgentTypes
{
	UnitType soldier
	{
	}
}

AreaTypeList myAreaTypes
{
	ZavedAreaType area1
	{
		myName ZoneB
	}
	ZavedAreaType area2
	{
		myName zonea
	}
}

WireTypeList myWireTypes
{
	ZavedWireType phone
	{
	}
	ZavedWireType Cable
	{
	}
}

AddonGroups myAddOns
{
	AddonGroup antennas
	{
		AddonProp mast
		{
		}
		AddonProp dish
		{
		}
	}
}

ZavedInstanceBrush myBrushB
{
	myBelongsToSpeeTreeSetName summer
}

ZavedInstanceBrush myBrushA
{
	myBelongsToSpeeTreeSetName summer
}

ZavedCommandpointInstance myCommandPoint
{
}

ZavedSplines mySplines
{
}

ZavedRoadIntersections myRoadIntersections
{
}
)";

  // The lists from the fixture; every call that makes a type current is
  // written down as "<call> <argument>".
  class RecordingSource : public AvailableObjectsSource
  {
  public:
    // Keeps a reference, so the fixture must outlive this source. Lists are looked up again on
    // each getter call and nothing is cached.
    explicit RecordingSource(VelmFixture& aFixture) : myFixture(aFixture) {}
    VelmType* GetPropTypes() override { return myFixture.Find("myPropTypes"); }
    VelmType* GetSoundTypes() override { return myFixture.Find("mySounds"); }
    VelmType* GetAgentTypes() override { return myFixture.Find("myAgentTypes"); }
    VelmType* GetAddOnGroups() override { return myFixture.Find("myAddOns"); }
    VelmType* GetAreaTypes() override { return myFixture.Find("myAreaTypes"); }
    VelmType* GetWireTypes() override { return myFixture.Find("myWireTypes"); }
    void GetForestBrushes(KC_GrowingArray<VelmType*>& anOut) override
    {
      // B goes in before A, and both carry the set name summer, so neither the order received nor
      // the set name alone gives an alphabetical list. Entries are added to anOut without clearing
      // it.
      anOut.Add(myFixture.Find("myBrushB"));
      anOut.Add(myFixture.Find("myBrushA"));
    }
    KC_GrowingArray<KC_String> GetTemplateNames(int aType) override
    {
      KC_GrowingArray<KC_String> locNames(4, 4);
      // Type 3 yields dirt and asphalt, any other number yields the single name cross. Both
      // branches spell out the vector type because a conditional expression can't take bare brace
      // lists.
      for (const char* n : aType == 3 ? std::vector<const char*>{"dirt", "asphalt"} : std::vector<const char*>{"cross"})
        locNames.Add(KC_String(n));
      return locNames;
    }
    // This list and the intersections exist in DATA without members, which exercises empty lists.
    VelmType* GetRoadList() override { return myFixture.Find("mySplines"); }
    VelmType* GetIntersectionList() override { return myFixture.Find("myRoadIntersections"); }
    VelmType* GetCommandPointPrototype() override { return myFixture.Find("myCommandPoint"); }
    // Models live under "models/" and "trees/".
    int ClassifyModelPath(const char* aPath) override
    {
      const std::string locPath(aPath);
      // Searching backwards from position 0 can only match at the start, so this is a
      // case-sensitive prefix test: models/house.krb gives 0, elsewhere/rockstray.krb gives 2. The
      // block box also gives 0, since its path begins with models/.
      return locPath.rfind("models/", 0) == 0 || locPath.rfind("trees/", 0) == 0 ? 0 : 2;
    }
    // The name isn't looked up, so an unknown one is also recorded and reported as a success.
    bool SetCurrentPropType(const char* aName) override { return Call("prop", aName); }
    // The brush must not be null. The entry carries its own name, not the set name it belongs to.
    bool SetCurrentForestBrush(VelmType* aBrush) override { return Call("brush", aBrush->GetName()); }
    bool SetCurrentAgentType(const char* aName) override { return Call("agent", aName); }
    bool SetCurrentSoundType(const char* aName) override { return Call("sound", aName); }
    void SetCurrentWireType(VelmType* aType) override { Call("wire", aType->GetName()); }
    void SetCurrentAddOn(const char* aName) override { Call("addon", aName); }
    void SetRoadTemplate(const char* aName) override { Call("road", aName); }
    void SetIntersectionTemplate(const char* aName) override { Call("intersection", aName); }
    // Numbers are logged in decimal, so mode 2 becomes "mode 2". The temporary string lives until
    // Call has copied it.
    void SetPlaceMode(int aMode) override { Call("mode", std::to_string(aMode).c_str()); }
    void SetToolSwitch(bool aFlag) override { Call("switch", aFlag ? "on" : "off"); }
    void ShowToolDialog(int aDialog) override { Call("dialog", std::to_string(aDialog).c_str()); }
    void PostEvent(int anEvent) override { Call("event", std::to_string(anEvent).c_str()); }
    // The empty argument still gets the separator, so the entry is "problems " with a trailing
    // space.
    void ShowProblems() override { Call("problems", ""); }

    // Returns true so that the setters with a result can forward it directly. The argument must
    // not be null.
    bool Call(const char* aCall, const char* anArgument)
    {
      myCalls.push_back(std::string(aCall) + " " + anArgument);
      return true;
    }
    VelmFixture& myFixture;
    // One log for all kinds of call, in the order they came, so a test can check the sequence;
    // nothing here empties it.
    std::vector<std::string> myCalls;
  };

}
