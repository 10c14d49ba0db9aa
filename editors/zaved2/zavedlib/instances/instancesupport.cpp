/*
 * Reads and writes members of a VelmType tree by dotted path, and creates and removes reps in the
 * world. The readers and the setters reach their target through Member, so a path that leads
 * nowhere gives a reader its default and makes a setter log an error and return false. CreateRep
 * fills the parameter list with pointers into strings the caller owns, so those strings have to
 * live as long as the list is used. No state is kept here between calls.
 */
#include "instancesupport.h"

#include "instancecontainer.h"
#include "kc_debug.h"
#include "sy3d_modelparamlist.h"
#include "sy3d_rep.h"
#include "sy3d_worldutil.h"
#include "velmtype.h"
#include "zavedfacade.h"
#include "zavedworld.h"

#include <cstring>

namespace InstanceSupport
{
  bool HasType(const VelmType* aData, const char* aTypeName)
  {
    return aData && aTypeName && strcmp(aData->GetTypeName(), aTypeName) == 0;
  }

  // Takes one part of the path per turn: "myHPB.myX" finds "myHPB" in the owner, then "myX" in
  // that member. The first part not found ends the walk with null, and an empty path gives back
  // anOwner itself.
  VelmType* Member(VelmType* anOwner, const char* aDottedName)
  {
    if (!anOwner || !aDottedName)
      return nullptr;
    VelmType* locMember = anOwner;
    const char* locStart = aDottedName;
    while (locMember && *locStart)
    {
      const char* locDot = strchr(locStart, '.');
      const KC_String locPart = locDot ? KC_String(locStart, (int)(locDot - locStart)) : KC_String(locStart);
      locMember = locMember->FindMember(locPart);
      // After the last part this lands on the terminating zero, which ends the loop.
      locStart = locDot ? locDot + 1 : locStart + strlen(locStart);
    }
    return locMember;
  }

  KC_String Text(VelmType* anOwner, const char* aDottedName)
  {
    VelmType* locMember = Member(anOwner, aDottedName);
    const char* locValue = locMember ? locMember->GetValue() : nullptr;
    // A missing member, a null value and the empty marker all give the same empty string, so a
    // caller cannot tell them apart.
    if (!locValue || strcmp(locValue, VelmType::ourEmptyValueText) == 0)
      return KC_String();
    return VelmType::StripQuotes(locValue);
  }

  float Float(VelmType* anOwner, const char* aDottedName, float aDefault)
  {
    VelmType* locMember = Member(anOwner, aDottedName);
    return locMember ? locMember->GetValueFloat() : aDefault;
  }

  int Int(VelmType* anOwner, const char* aDottedName, int aDefault)
  {
    VelmType* locMember = Member(anOwner, aDottedName);
    return locMember ? locMember->GetValueInt() : aDefault;
  }

  namespace
  {
    // Readers call Member directly and stay silent on a miss; the setters come through here so
    // that a lost write leaves a log line.
    VelmType* locSettable(VelmType* anOwner, const char* aDottedName)
    {
      VelmType* locMember = Member(anOwner, aDottedName);
      if (!locMember)
        KC_ERROR("Could not set \"%s\" of %s: the instance has no such member", aDottedName ? aDottedName : "",
                 anOwner ? anOwner->GetName() : "(none)");
      return locMember;
    }
  }

  bool SetText(VelmType* anOwner, const char* aDottedName, const char* aText)
  {
    VelmType* locMember = locSettable(anOwner, aDottedName);
    return locMember && locMember->Assign(aText ? aText : "");
  }

  bool SetFloat(VelmType* anOwner, const char* aDottedName, float aValue)
  {
    VelmType* locMember = locSettable(anOwner, aDottedName);
    return locMember && locMember->SetValueFloat(aValue);
  }

  bool SetInt(VelmType* anOwner, const char* aDottedName, int aValue)
  {
    VelmType* locMember = locSettable(anOwner, aDottedName);
    return locMember && locMember->SetValueInt(aValue);
  }

  InstanceContainer* Container(ZavedWorld* aWorld)
  {
    return aWorld ? dynamic_cast<InstanceContainer*>(aWorld->GetInstanceContainer()) : nullptr;
  }

  bool Option(const char* aKey)
  {
    bool locValue = false;
    if (ZavedFacade::HasInstance())
      ZavedFacade::GetInstance()->GetOption(aKey, locValue);
    return locValue;
  }

  float OptionFloat(const char* aKey, float aDefault)
  {
    float locValue = aDefault;
    if (ZavedFacade::HasInstance())
      ZavedFacade::GetInstance()->GetOption(aKey, locValue);
    return locValue;
  }

  float UnsetFloat()
  {
    // A NaN is unequal even to itself, so a test for this mark needs isnan or a compare of the
    // bits, not ==.
    const uint32_t locBits = 0xffffffffu;
    float locValue;
    memcpy(&locValue, &locBits, sizeof(locValue));
    return locValue;
  }

  SY3D_Rep* CreateRep(ZavedWorld* aWorld, SY3D_ModelParamList& someParams, const KC_String& aModel,
                      const KC_String& aShadow, const KC_String& anAlternativeTexture, KC_String& aSuffixOut,
                      const KC_Vector3f& aPosition, const KC_Vector3f& someAngles)
  {
    if (!aWorld || aModel.IsEmpty())
      return nullptr;
    // The reset clears the rep kind, which tells a tree from a model.
    const int locObjectType = someParams.myObjectType;
    someParams.Reset();
    someParams.myObjectType = locObjectType;
    someParams.myModelName = aModel.GetString();
    someParams.myShadowFile = aShadow.IsEmpty() ? nullptr : aShadow.GetString();
    const char* locSuffix = anAlternativeTexture.IsEmpty() ? nullptr : SY3D_GetTextureSuffix(anAlternativeTexture);
    // The suffix is copied into the caller's string first and the list points at that copy; no
    // suffix leaves the string empty and the pointer null.
    aSuffixOut = locSuffix ? locSuffix : "";
    someParams.myTextureSuffix = aSuffixOut.IsEmpty() ? nullptr : aSuffixOut.GetString();
    return aWorld->CreateUnit(someParams, aPosition, someAngles);
  }

  void DestroyRep(ZavedWorld* aWorld, SY3D_Rep*& aRep)
  {
    if (!aRep)
      return;
    // The rep leaves the world before it is deleted, so that the world is not left with a pointer
    // to freed memory.
    if (aWorld)
      aWorld->RemoveRep(aRep);
    delete aRep;
    aRep = nullptr;
  }
}
