// KM_Movie::Load: the subset of the LightWave scene text (version 3) that
// movies use: models, null objects, bones, cameras and lights with their
// motions, parents and light settings.
#include "km_movie.h"

#include "kc_debug.h"
#include "kc_stringutils.h"
#include "kf_file.h"
#include "km_lwmotion.h"
#include "kr_light.h"
#include "kr_mainobject.h"
#include "kr_view.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
  // MAX_BONE_PARENTS is the size of the bone counter array, and LINE_SIZE must match each buffer
  // given to ReadLine. NO_PARENT_TYPE lies one above the item types 0 to 3, so it matches no item.
  enum
  {
    LINE_SIZE = 8192,
    MAX_ITEMS = 5000,
    MAX_BONE_PARENTS = 1024,
    MAX_ORDER_PASSES = 100,
    NO_PARENT_TYPE = 4,
  };

  const uint32_t locModelColor = 0xFF5A5A5A;

  // What the loader keeps about an item while reading.
  struct ItemRecord
  {
    // Record i belongs to item i of myItems, and the two arrays must grow together. -1 means unset
    // in these fields, apart from the parent type, which has NO_PARENT_TYPE.
    float myLength;
    // This and the next two hold the parent as the scene names it, by number and type.
    // myParentIndex is the position in myItems that ResolveParents finds from them.
    int myParentItem;
    int myParentBone;
    int myParentType;
    int myParentIndex;
    // In spite of its name this is set for each type of item: its number among the items of the
    // same type, given by CloseItem. The third object gets 2, whatever stands between the objects.
    int myLWSBoneNum;
    // The bone's place among the bones of the same object, which is how another bone names it as
    // its parent.
    int myBoneOrdinal;
    int myIndex;
  };

  ItemRecord locNewRecord(int anIndex)
  {
    return {-1.0f, -1, -1, NO_PARENT_TYPE, -1, -1, -1, anIndex};
  }

  // Ignores case. A match proves that the line is at least as long as the keyword, so callers may
  // step over that many characters. Keywords with a trailing blank do not match longer words that
  // begin alike.
  bool locPrefix(const char* aLine, const char* aKeyword)
  {
    return KC_StrnCmpNoCase(aLine, aKeyword, int(strlen(aKeyword))) == 0;
  }

  // For keywords matched without their trailing blank, where the line may end before the column of
  // the value. Such a line yields an empty string instead of a pointer past its end.
  const char* locColumn(const char* aLine, size_t aColumn)
  {
    return strlen(aLine) >= aColumn ? aLine + aColumn : "";
  }

  // Light settings carry over from one light to the next.
  struct LightSettings
  {
    KC_Vector3f myColor = KC_Vector3f(0.0f, 0.0f, 0.0f);
    float myIntensity = 1.0f;
    // -1 means that no LightType line was read yet; CloseLight then leaves the type that KR_Light
    // starts with.
    int myType = -1;
    // Both splines belong to the settings. CloseLight moves the colour spline to a light, while
    // the intensity spline stays for the lights that follow; the destructor of SceneLoader frees
    // what is left.
    KR_SplinePath* myColorSpline = nullptr;
    KR_SplinePath* myIntensitySpline = nullptr;
  };

  float locClamp01(float aValue)
  {
    return aValue < 0.0f ? 0.0f : (aValue > 1.0f ? 1.0f : aValue);
  }

  // The one-channel intensity spline widened into a colour spline: each
  // channel takes the intensity's parameters and the colour component times
  // min(intensity, 1).
  KR_SplinePath* locWidenIntensity(const KR_SplinePath& anIntensity, const KC_Vector3f& aColor)
  {
    KR_SplinePath* locSpline = new KR_SplinePath();
    locSpline->Clone(anIntensity);
    const uint32_t locParams = anIntensity.myNumTangents;
    // The source key has one channel, the widened key three. With 2 parameters the key grows from
    // 2 + 1 * 3 = 5 floats to 2 + 3 * 3 = 11, and the channels start at floats 2, 5 and 8.
    const uint32_t locKeySize = 2 + 3 * (1 + locParams);
    float* locKeys = new float[size_t(anIntensity.myNumKeys) * locKeySize];
    for (uint32_t k = 0; k < anIntensity.myNumKeys; ++k)
    {
      const float* locFrom = anIntensity.myKeys + size_t(k) * anIntensity.myKeySizeInFloats;
      float* locTo = locKeys + size_t(k) * locKeySize;
      locTo[0] = locFrom[0];
      locTo[1] = locFrom[1];
      for (int c = 0; c < 3; ++c)
      {
        float* locSlot = locTo + 2 + c * (1 + locParams);
        // Intensity 0.5 on a component of 0.8 gives 0.4, and 1.5 gives 0.8. The part above 1 is
        // not lost: CloseLight puts it into the light's factor.
        locSlot[0] = aColor[c] * std::min(locFrom[2], 1.0f);
        // The parameters are copied unscaled; only the value itself is multiplied by the colour.
        for (uint32_t p = 0; p < locParams; ++p)
          locSlot[1 + p] = locFrom[3 + p];
      }
    }
    locSpline->Clear();
    locSpline->myKeys = locKeys;
    locSpline->myKeySizeInFloats = locKeySize;
    locSpline->myNumChannels = 3;
    // Bits 0 to 2: all three channels are animated, so the spline needs no constant values.
    locSpline->myAnimatedChannels = 7;
    return locSpline;
  }

  // Reads the scene line by line. Lines act on the one open item, myOpen, until the next item line
  // or the end closes it. References between items are kept as numbers in myRecords, since a
  // parent may stand later in the file, and FinishScene resolves them. The loader owns the items
  // in myItems; Order moves them to myOrdered, which the caller has to empty.
  class SceneLoader
  {
  public:
    SceneLoader(KM_Movie& aMovie, const char* aFileName, bool aLoadBones, bool aSkipLights, bool aConeAngleBy90)
      : myMovie(aMovie), myFileName(aFileName), myLoadBones(aLoadBones), mySkipLights(aSkipLights),
        myConeFactor(aConeAngleBy90 ? 0.011111111f : 0.022222223f), myItems(64, 256, false),
        myRecords(64, 256, false), myOpen(nullptr), myOpenMessage(), myCounts{0, 0, 0, 0},
        myAmbient(0.0f, 0.0f, 0.0f), myAmbientIntensity(1.0f), myOrdered(64, 256, false)
    {
      memset(myBoneCounters, 0, sizeof(myBoneCounters));
    }
    ~SceneLoader()
    {
      // Frees the items of a load that failed. After a successful Order the list is empty and
      // nothing is deleted. A bone's payload is the model of its object, so it is left out here;
      // deleting it would free the model twice.
      for (int i = 0; i < myItems.Count(); ++i)
      {
        KM_MovieObject* locItem = myItems[i];
        if (locItem->myType == KM_MOVIEOBJECTTYPE_OBJECT)
          delete locItem->GetModel();
        else if (locItem->myType == KM_MOVIEOBJECTTYPE_LIGHT)
          delete locItem->GetLight();
        else if (locItem->myType == KM_MOVIEOBJECTTYPE_CAMERA)
          delete locItem->GetZoomSpline();
        delete locItem;
      }
      delete myLights.myColorSpline;
      delete myLights.myIntensitySpline;
    }

    bool Run(KF_File& aFile);

  private:
    bool ReadLine(KF_File& aFile, char* aLine);
    bool StartItem(uint32_t aType);
    void CloseItem();
    void CloseLight(KM_MovieObject& anItem);
    bool ReadItemLine(KF_File& aFile, const char* aLine, bool* aHandled);
    // The steps of Run: the two object lines, a camera's zoom, and what
    // follows the last line.
    bool LoadObjectLayer(const char* aLine);
    // The steps of ReadItemLine: the parent line, and the light lines (with
    // *aMatched false for a line that is none of them).
    bool ReadParentItem(const char* aLine);
    bool ReadLightLine(KF_File& aFile, const char* aLine, KR_Light& aLight, bool* aMatched);
    bool AddNullObject(const char* aLine);
    bool ReadZoomFactor(KF_File& aFile, const char* aLine);
    void ReadItemActive(const char* aLine);
    bool FinishScene();
    bool ReadMotion(KF_File& aFile, KR_SplinePath& aSpline, int anEnvelopes, const char* aMessage);
    void ResolveBones();
    void ResolveParents();
    bool Order();
    // For errors that let the load go on: logs, marks the movie, and returns true so that a caller
    // can return the result directly. Fatal errors log for themselves and return false.
    bool NoteError(const char* aWhat)
    {
      KC_ERROR("%s in movie %s", aWhat, myFileName);
      myMovie.myHasErrors = true;
      return true;
    }

    KM_Movie& myMovie;
    const char* myFileName;
    bool myLoadBones;
    bool mySkipLights;
    float myConeFactor;
    KC_GrowingArray<KM_MovieObject*> myItems;
    KC_GrowingArray<ItemRecord> myRecords;
    KM_MovieObject* myOpen;
    KC_String myOpenMessage;
    int myCounts[4];
    int myBoneCounters[MAX_BONE_PARENTS];
    KC_Vector3f myAmbient;
    float myAmbientIntensity;
    LightSettings myLights;

  public:
    // The finished list, parents first; handed to the movie.
    KC_GrowingArray<KM_MovieObject*> myOrdered;
  };

  // Closes the open item and opens a new one of the given type. Closing comes first, because
  // CloseItem works on the last record, which must still be that of the old item.
  bool SceneLoader::StartItem(uint32_t aType)
  {
    CloseItem();
    if (myItems.Count() >= MAX_ITEMS)
    {
      KC_ERROR("Movie %s has more than %d items", myFileName, int(MAX_ITEMS));
      return false;
    }
    myOpen = new KM_MovieObject();
    myOpen->myType = aType;
    myOpen->myBoneIndex = -1;
    // A light has its payload from the start, as the light lines write into it and CloseLight uses
    // it without a null test.
    if (aType == KM_MOVIEOBJECTTYPE_LIGHT)
      myOpen->myTypePtr = new KR_Light();
    // The item is added before its record, so Count() - 1 is the item's own index and both arrays
    // stay in step.
    if (!myItems.Add(myOpen) || !myRecords.Add(locNewRecord(myItems.Count() - 1)))
      return false;
    return true;
  }

  // Turns the settings collected so far into the final values of one light. It runs at the end of
  // the item, since colour, intensity and type may come in any order.
  void SceneLoader::CloseLight(KM_MovieObject& anItem)
  {
    KR_Light& locLight = *anItem.GetLight();
    // Intensity is split at 1: the colour takes the part up to 1 and the factor the part above it.
    // An intensity of 1.4 gives the full colour and factor 0.4, while 0.5 gives half the colour
    // and factor 0.
    locLight.myFactor = locClamp01(myLights.myIntensity - 1.0f);
    locLight.myColor = myLights.myColor * std::min(myLights.myIntensity, 1.0f);
    if (myLights.myColorSpline && !myLights.myIntensitySpline)
    {
      delete locLight.myColorSpline;
      locLight.myColorSpline = myLights.myColorSpline;
      // Ownership went to the light, so the settings must let go, or the spline would be deleted
      // twice.
      myLights.myColorSpline = nullptr;
    }
    else if (myLights.myColorSpline && myLights.myIntensitySpline)
    {
      // Neither spline is applied in this case; the light keeps its plain colour and the load goes
      // on with the error noted.
      KC_ERROR("Cinematics: Dont support color and intensity spline in same light");
      myMovie.myHasErrors = true;
    }
    else if (myLights.myIntensitySpline && myLights.myIntensitySpline->myKeys)
    {
      const KR_SplinePath& locIntensity = *myLights.myIntensitySpline;
      // Float 2 is the value of the first key, after its time and span type. The factor is a
      // single number, so it follows the first key and does not change with the animation.
      locLight.myFactor = locClamp01(locIntensity.myKeys[2] - 1.0f);
      delete locLight.myColorSpline;
      locLight.myColorSpline = locWidenIntensity(locIntensity, myLights.myColor);
    }
    if (myLights.myType == 0)
      locLight.myType = KR_LIGHTTYPE_DIRECTIONAL;
    else if (myLights.myType == 1)
      locLight.myType = KR_LIGHTTYPE_POINT;
    else if (myLights.myType == 2)
    {
      locLight.myType = KR_LIGHTTYPE_PROJECTED;
      locLight.SetProjectedTexture("surfaces/dummy", 0);
    }
    if (locLight.myRange == 0.0f)
      locLight.myRange = 100.0f;
    // Light n gets bit n. From light 32 on there is no bit left, and a shift by 32 or more would
    // be undefined, so the mask becomes 0.
    const int locNumber = myCounts[KM_MOVIEOBJECTTYPE_LIGHT];
    anItem.myLightMask = locNumber < 32 ? 1u << locNumber : 0u;
  }

  // Gives the item its number within its type and applies what had to wait for its last line. A
  // second call does nothing, since myOpen is null by then.
  void SceneLoader::CloseItem()
  {
    if (!myOpen)
      return;
    ItemRecord& locRecord = myRecords.GetLast();
    locRecord.myLWSBoneNum = myCounts[myOpen->myType]++;
    // The message about a missing model waits until here because an "ItemActive 0" line further
    // down may make it pointless and clear it.
    if (myOpen->myType == KM_MOVIEOBJECTTYPE_OBJECT && !myOpenMessage.IsEmpty())
    {
      KC_ERROR("%s", myOpenMessage.GetString());
      myMovie.myHasErrors = true;
    }
    if (myOpen->myType == KM_MOVIEOBJECTTYPE_LIGHT)
    {
      // CloseLight reads the light's number before the count moved on.
      --myCounts[KM_MOVIEOBJECTTYPE_LIGHT];
      CloseLight(*myOpen);
      ++myCounts[KM_MOVIEOBJECTTYPE_LIGHT];
    }
    myOpenMessage = "";
    myOpen = nullptr;
  }

  // Reads a spline from the lines after the keyword, with the file standing right behind it.
  // anEnvelopes is -1 for the motion of an item and otherwise the number of channels, 3 for a
  // colour and 1 for an intensity or zoom. A negative length is a failure.
  bool SceneLoader::ReadMotion(KF_File& aFile, KR_SplinePath& aSpline, int anEnvelopes, const char* aMessage)
  {
    const float locLength = LoadMovieLW6Motion(aSpline, aFile, anEnvelopes);
    if (locLength < 0.0f)
    {
      KC_ERROR("%s %s", aMessage, myOpen ? myOpen->myName : "");
      return false;
    }
    myRecords.GetLast().myLength = locLength;
    return true;
  }

  // Lines that act only while an item is open; *aHandled when one matched.
  // "ParentItem": the item's parent (type, bone and item in one hex word);
  // a bone counts its place among the bones of its object.
  bool SceneLoader::ReadParentItem(const char* aLine)
  {
    const KM_MovieObject& locItem = *myOpen;
    ItemRecord& locRecord = myRecords.GetLast();
    // The word 40020001 splits into type 4, bone 2 and item 1: the parent is the bone with ordinal
    // 2 of object 1. A word of 10000003 means object 3.
    const unsigned long locId = strtoul(aLine + 11, nullptr, 16);
    // The top digit must be 1 to 4, which becomes type 0 to 3 below. A number too large for the
    // word is refused here as well, since its upper part exceeds 4.
    if ((locId >> 28) < 1 || (locId >> 28) > 4)
    {
      KC_ERROR("Parent item %s of an item in movie %s has no known type", aLine + 11, myFileName);
      return false;
    }
    // The first parent stays and the second is only noted, so the load goes on.
    if (locRecord.myParentItem != -1)
      return NoteError("An item with two parents");
    locRecord.myParentItem = int(locId & 0xFFFF);
    locRecord.myParentBone = int((locId >> 16) & 0xFFF);
    locRecord.myParentType = int(locId >> 28) - 1;
    if (locItem.myType == KM_MOVIEOBJECTTYPE_BONE)
    {
      // The item number may be as high as 65535, but the counter array has 1024 entries, so it is
      // tested before it serves as an index.
      if (locRecord.myParentItem >= MAX_BONE_PARENTS)
      {
        KC_ERROR("A bone in movie %s hangs on object %d (objects 0 to %d can carry bones)", myFileName,
                 locRecord.myParentItem, int(MAX_BONE_PARENTS) - 1);
        return false;
      }
      // Ordinals count from 0 in the order of the ParentItem lines, so the third bone of an object
      // gets 2. Another bone refers to it by this number.
      locRecord.myBoneOrdinal = myBoneCounters[locRecord.myParentItem]++;
    }
    return true;
  }

  bool SceneLoader::ReadLightLine(KF_File& aFile, const char* aLine, KR_Light& aLight, bool* aMatched)
  {
    *aMatched = true;
    if (locPrefix(aLine, "LightColor "))
    {
      if (locPrefix(aLine + 11, "(envelope)"))
      {
        KR_SplinePath locScratch;
        // Read into a scratch spline first, so a failed read leaves the settings untouched. The
        // clone is needed because the scratch spline ends with this block.
        if (!ReadMotion(aFile, locScratch, 3, "Error loading color splinepath for light"))
          return false;
        delete myLights.myColorSpline;
        myLights.myColorSpline = new KR_SplinePath();
        myLights.myColorSpline->Clone(locScratch);
      }
      else
        sscanf(aLine + 11, "%f %f %f", &myLights.myColor.x, &myLights.myColor.y, &myLights.myColor.z);
      return true;
    }
    if (locPrefix(aLine, "LightIntensity "))
    {
      if (locPrefix(aLine + 15, "(envelope)"))
      {
        KR_SplinePath locScratch;
        if (!ReadMotion(aFile, locScratch, 1, "Error loading intensity splinepath for light"))
          return false;
        delete myLights.myIntensitySpline;
        myLights.myIntensitySpline = new KR_SplinePath();
        myLights.myIntensitySpline->Clone(locScratch);
      }
      else
        myLights.myIntensity = float(atof(aLine + 15));
      return true;
    }
    if (locPrefix(aLine, "LightType "))
      return myLights.myType = atoi(aLine + 10), true;
    // Range, cone angle and shadow go straight to this light and do not carry over to the next,
    // unlike colour, intensity and type.
    if (locPrefix(aLine, "LightRange "))
      return aLight.myRange = float(atof(aLine + 11)), true;
    // Matched but without effect, so the line is not offered to the later tests.
    if (locPrefix(aLine, "LightFalloffType "))
      return true;
    if (locPrefix(aLine, "LightConeAngle "))
    {
      const float locAngle = float(atof(aLine + 15));
      // Both values get the same angle, scaled by the factor chosen in the constructor: a cone of
      // 45 gives 0.5 with the smaller factor and 1 with the larger.
      aLight.myProjectedValueA = aLight.myProjectedValueB = locAngle * myConeFactor;
      return true;
    }
    if (locPrefix(aLine, "ShadowType"))
    {
      if (atoi(locColumn(aLine, 10)) != 0)
        aLight.myLightFlags |= KR_Light::LIGHTFLAG_SHADOW;
      return true;
    }
    *aMatched = false;
    return true;
  }

  // Handles the lines that belong to the open item, so myOpen must not be null; Run tests that. A
  // return of false ends the load, while an unknown line returns true with the flag cleared.
  bool SceneLoader::ReadItemLine(KF_File& aFile, const char* aLine, bool* aHandled)
  {
    *aHandled = true;
    KM_MovieObject& locItem = *myOpen;
    KR_Light* locLight = locItem.GetLight();
    if (locPrefix(aLine, "ParentItem "))
      return ReadParentItem(aLine);
    struct MotionLine
    {
      const char* myKeyword;
      uint32_t myType;
      const char* myMessage;
    };
    static const MotionLine ourMotions[] = {
      {"ObjectMotion", KM_MOVIEOBJECTTYPE_OBJECT, "Error loading splinepath for object"},
      {"BoneMotion", KM_MOVIEOBJECTTYPE_BONE, "Error loading splinepath for bone"},
      {"LightMotion", KM_MOVIEOBJECTTYPE_LIGHT, "Error loading splinepath for light"},
      {"CameraMotion", KM_MOVIEOBJECTTYPE_CAMERA, "Error loading splinepath for camera"},
    };
    for (const MotionLine& locMotion : ourMotions)
      if (KC_StrCmpNoCase(aLine, locMotion.myKeyword) == 0)
      {
        // A motion on the wrong type of item ends the load: its data was not consumed, and the
        // lines after it would be taken for scene lines.
        if (locItem.myType != locMotion.myType)
        {
          KC_ERROR("%s on an item of type %u in movie %s", locMotion.myKeyword, locItem.myType, myFileName);
          return false;
        }
        return ReadMotion(aFile, locItem.mySpline, -1, locMotion.myMessage);
      }
    if (locLight)
    {
      bool locMatched = false;
      const bool locOk = ReadLightLine(aFile, aLine, *locLight, &locMatched);
      // A line that ReadLightLine does not know falls through, which is how "LightName" reaches
      // the name keywords below.
      if (locMatched)
        return locOk;
    }
    if (locPrefix(aLine, "ExcludeLight") && locItem.myType == KM_MOVIEOBJECTTYPE_OBJECT)
    {
      const int locBit = atoi(locColumn(aLine, 13));
      // Numbers outside 0 to 31 have no bit and are ignored. "ExcludeLight 3" sets 0x8, and
      // several such lines add up.
      if (locBit >= 0 && locBit < 32)
        locItem.myLightMask |= 1u << locBit;
      return true;
    }
    static const char* const ourNames[] = {"LightName ", "CameraName ", "BoneName "};
    for (const char* locKeyword : ourNames)
      if (locPrefix(aLine, locKeyword))
      {
        const char* locName = aLine + strlen(locKeyword);
        // A name that is too long ends the load instead of being cut, since bones are found by
        // their full name.
        if (strlen(locName) > size_t(KM_Movie::MAX_NAME_LENGTH))
        {
          KC_ERROR("Item name of %u bytes in movie %s (at most %d)", unsigned(strlen(locName)), myFileName,
                   int(KM_Movie::MAX_NAME_LENGTH));
          return false;
        }
        locItem.SetName(locName);
        return true;
      }
    *aHandled = false;
    return true;
  }

  bool SceneLoader::ReadLine(KF_File& aFile, char* aLine)
  {
    return aFile.ReadLine(aLine, LINE_SIZE);
  }

  // The model of an object item: "name.krb"; false when it cannot be loaded.
  KR_MainObject* locLoadModel(const char* aFileName)
  {
    KR_MainObject* locModel = KR_MainObject::Create(aFileName);
    if (locModel)
      locModel->myColor = locModelColor;
    return locModel;
  }

  // "LoadObjectLayer": an object item of the model file named after column
  // 18, its extension made ".krb".
  bool SceneLoader::LoadObjectLayer(const char* aLine)
  {
    if (!StartItem(KM_MOVIEOBJECTTYPE_OBJECT))
      return false;
    // In "LoadObjectLayer 1 box.lwo" the name starts at column 18. A layer of two digits moves it
    // by one, and the loop below skips the blank that then stands there.
    const char* locName = locColumn(aLine, 18);
    while (*locName == ' ' || *locName == '\t')
      ++locName;
    char locModelName[LINE_SIZE];
    snprintf(locModelName, sizeof(locModelName), "%s", locName);
    const size_t locLength = strlen(locModelName);
    // Overwrites the last four characters, so "box.lwo" becomes "box.krb". A name of four
    // characters or fewer has no room for an extension and stays as it is.
    if (locLength > 4 && locLength + 1 < sizeof(locModelName))
      strcpy(locModelName + locLength - 4, ".krb");
    if (strlen(locModelName) > size_t(KM_Movie::MAX_NAME_LENGTH))
    {
      KC_ERROR("Model name of %u bytes in movie %s (at most %d)", unsigned(strlen(locModelName)), myFileName,
               int(KM_Movie::MAX_NAME_LENGTH));
      return false;
    }
    myOpen->SetName(locModelName);
    myOpen->myTypePtr = locLoadModel(locModelName);
    // A missing model is not fatal: the item stays, so the numbering and the children of later
    // lines still fit. The message is kept for CloseItem.
    if (!myOpen->myTypePtr)
      myOpenMessage.Format("Cinematics: Failed to load model with name %s from movie %s", locModelName,
                           myFileName);
    return true;
  }

  // "AddNullObject": an object item of the model named after the keyword.
  bool SceneLoader::AddNullObject(const char* aLine)
  {
    if (!StartItem(KM_MOVIEOBJECTTYPE_OBJECT))
      return false;
    const char* locName = aLine + 14;
    // Four characters are kept free for ".krb", so the model name stays within the limit too.
    if (strlen(locName) > size_t(KM_Movie::MAX_NAME_LENGTH) - 4)
    {
      KC_ERROR("Null object name of %u bytes in movie %s", unsigned(strlen(locName)), myFileName);
      return false;
    }
    myOpen->SetName(locName);
    char locModelName[KM_MovieObject::NAME_SIZE + 8];
    snprintf(locModelName, sizeof(locModelName), "%s.krb", locName);
    // A null object usually stands only for a place in the hierarchy, so a missing model gives no
    // message here, unlike in LoadObjectLayer. The item keeps its name without the extension.
    myOpen->myTypePtr = locLoadModel(locModelName);
    return true;
  }

  // "ItemActive 0" on an object drops its model, its name and its message.
  void SceneLoader::ReadItemActive(const char* aLine)
  {
    if (myOpen && myOpen->myType == KM_MOVIEOBJECTTYPE_OBJECT && atoi(locColumn(aLine, 11)) == 0)
    {
      // Only the model goes. The item itself stays in the list, because its number counts for the
      // objects after it and others may have it as their parent.
      delete myOpen->GetModel();
      myOpen->myTypePtr = nullptr;
      myOpen->SetName("");
      myOpenMessage = "";
    }
  }

  // A camera's zoom: a value, or an envelope read into a spline of its own.
  bool SceneLoader::ReadZoomFactor(KF_File& aFile, const char* aLine)
  {
    if (!myOpen || myOpen->myType != KM_MOVIEOBJECTTYPE_CAMERA)
    {
      KC_ERROR("ZoomFactor outside a camera in movie %s", myFileName);
      return false;
    }
    if (locPrefix(locColumn(aLine, 11), "(envelope)"))
    {
      KR_SplinePath locScratch;
      if (!ReadMotion(aFile, locScratch, 1, "Error loading splinepath for camera fov"))
        return false;
      KR_SplinePath* locZoom = new KR_SplinePath();
      locZoom->Clone(locScratch);
      // The previous zoom spline of this camera, if there is one, is freed before its pointer is
      // overwritten.
      delete myOpen->GetZoomSpline();
      myOpen->myTypePtr = locZoom;
    }
    else
      myOpen->myZoomFactor = float(atof(locColumn(aLine, 10)));
    return true;
  }

  // Closes the last item and derives the ambient colour, the bones, the
  // length, the parents and the draw order.
  bool SceneLoader::FinishScene()
  {
    // The last item has no following item line to close it. Without this call it would have no
    // number, and a light would miss its colour and type.
    CloseItem();
    const KC_Vector3f locAmbient = myAmbient * myAmbientIntensity;
    // Each component is clamped and cut to a whole number, so (1, 0.5, 0) packs to 0xFF7F00.
    // Colour and intensity are multiplied only here, as their lines may come in either order.
    myMovie.GetView()->myAmbientColor = uint32_t(locClamp01(locAmbient.x) * 255.0f) << 16 |
                                        uint32_t(locClamp01(locAmbient.y) * 255.0f) << 8 |
                                        uint32_t(locClamp01(locAmbient.z) * 255.0f);
    ResolveBones();
    // The movie is as long as its longest item motion; colour and zoom splines do not count. This
    // must happen before Order, which empties myItems.
    float locLength = 0.0f;
    for (int i = 0; i < myItems.Count(); ++i)
      locLength = std::max(locLength, myItems[i]->mySpline.GetLength());
    myMovie.myLength = locLength;
    ResolveParents();
    return Order();
  }

  // Tests the lines that open or close items first and offers the rest to the open item. Lines
  // that nothing matches are passed over, so scene settings without a use here do no harm.
  bool SceneLoader::Run(KF_File& aFile)
  {
    char locLine[LINE_SIZE];
    while (ReadLine(aFile, locLine))
    {
      if (locPrefix(locLine, "LoadObjectLayer "))
      {
        if (!LoadObjectLayer(locLine))
          return false;
        continue;
      }
      if (locPrefix(locLine, "AddNullObject "))
      {
        if (!AddNullObject(locLine))
          return false;
        continue;
      }
      if (KC_StrCmpNoCase(locLine, "AddBone") == 0)
      {
        if (myLoadBones)
        {
          if (!StartItem(KM_MOVIEOBJECTTYPE_BONE))
            return false;
        }
        else
          CloseItem();
        continue;
      }
      if (locPrefix(locLine, "AddCamera"))
      {
        if (!StartItem(KM_MOVIEOBJECTTYPE_CAMERA))
          return false;
        continue;
      }
      if (locPrefix(locLine, "AddLight"))
      {
        if (!mySkipLights)
        {
          if (!StartItem(KM_MOVIEOBJECTTYPE_LIGHT))
            return false;
        }
        else
          CloseItem();
        continue;
      }
      if (locPrefix(locLine, "ItemActive"))
      {
        ReadItemActive(locLine);
        continue;
      }
      if (locPrefix(locLine, "ZoomFactor"))
      {
        if (!ReadZoomFactor(aFile, locLine))
          return false;
        continue;
      }
      if (locPrefix(locLine, "AmbientColor "))
      {
        sscanf(locLine + 13, "%f %f %f", &myAmbient.x, &myAmbient.y, &myAmbient.z);
        continue;
      }
      if (locPrefix(locLine, "AmbientIntensity "))
      {
        myAmbientIntensity = float(atof(locLine + 17));
        continue;
      }
      // Without an open item the line has nothing to act on, which covers the lines of skipped
      // bones and lights.
      if (myOpen)
      {
        bool locHandled = false;
        if (!ReadItemLine(aFile, locLine, &locHandled))
          return false;
      }
    }
    return FinishScene();
  }

  // Connects each bone to the model of its object and finds the bone there by name. It runs after
  // the last line, when all objects have their numbers.
  void SceneLoader::ResolveBones()
  {
    for (int i = 0; i < myItems.Count(); ++i)
    {
      KM_MovieObject& locBone = *myItems[i];
      if (locBone.myType != KM_MOVIEOBJECTTYPE_BONE)
        continue;
      const ItemRecord& locRecord = myRecords[i];
      int locCarrier = -1;
      // For a bone, the item part of its parent word names the carrying object, even when the
      // parent itself is another bone.
      for (int j = 0; j < myItems.Count() && locCarrier < 0; ++j)
        if (myItems[j]->myType == KM_MOVIEOBJECTTYPE_OBJECT && myRecords[j].myLWSBoneNum == locRecord.myParentItem)
          locCarrier = j;
      if (locCarrier < 0)
      {
        KC_ERROR("Couldnt find parent krb %d for bone %s", locRecord.myParentItem, locBone.myName);
        myMovie.myHasErrors = true;
        continue;
      }
      KR_MainObject* locModel = myItems[locCarrier]->GetModel();
      // An object without a model leaves its bones with index -1 and no payload, and this is not
      // counted as an error.
      if (!locModel)
        continue;
      locBone.myBoneIndex = locModel->FindChild(locBone.myName);
      locBone.myTypePtr = locModel;
      if (locBone.myBoneIndex < 0)
      {
        KC_ERROR("Couldnt find object bone in krb %s for bone %s", myItems[locCarrier]->myName, locBone.myName);
        myMovie.myHasErrors = true;
      }
    }
  }

  // Turns the type and number of each parent into a position in myItems. A parent that is not
  // found leaves the item without one and marks the movie, but the load goes on.
  void SceneLoader::ResolveParents()
  {
    for (int i = 0; i < myItems.Count(); ++i)
    {
      ItemRecord& locRecord = myRecords[i];
      if (locRecord.myParentItem < 0)
        continue;
      for (int j = 0; j < myItems.Count() && locRecord.myParentIndex < 0; ++j)
      {
        const ItemRecord& locOther = myRecords[j];
        if (locRecord.myParentType == KM_MOVIEOBJECTTYPE_BONE)
        {
          // A bone has to match in both the object and the ordinal, since each object counts its
          // bones from 0.
          if (myItems[j]->myType == KM_MOVIEOBJECTTYPE_BONE && locOther.myParentItem == locRecord.myParentItem &&
              locOther.myBoneOrdinal == locRecord.myParentBone)
            locRecord.myParentIndex = j;
        }
        else if (int(myItems[j]->myType) == locRecord.myParentType && locOther.myLWSBoneNum == locRecord.myParentItem)
          locRecord.myParentIndex = j;
      }
      // An item that names itself would never settle in Order, so the link is cut and reported
      // below as a missing parent.
      if (locRecord.myParentIndex == i)
        locRecord.myParentIndex = -1;
      if (locRecord.myParentIndex >= 0)
        continue;
      if (locRecord.myParentType == KM_MOVIEOBJECTTYPE_BONE)
        KC_ERROR("Couldnt find parent bone %i in object %i for %s", locRecord.myParentBone, locRecord.myParentItem,
                 myItems[i]->myName);
      else
        KC_ERROR("Couldnt find parent object %i type %i for %s", locRecord.myParentItem, locRecord.myParentType,
                 myItems[i]->myName);
      myMovie.myHasErrors = true;
    }
  }

  // Parents first: items sorted by their parent's index, repeated until every
  // parent lies below its child. A parent cycle never settles.
  bool SceneLoader::Order()
  {
    const int locCount = myItems.Count();
    // Returns early because the sort takes the address of element 0, which an empty array does not
    // have.
    if (locCount == 0)
      return true;
    KC_GrowingArray<int> locOrder(locCount + 1, 16, false);
    for (int i = 0; i < locCount; ++i)
      locOrder.Add(i);
    KC_GrowingArray<int> locPosition(locCount + 1, 16, false);
    locPosition.Add(0, locCount);
    for (int locPass = 0; locPass < MAX_ORDER_PASSES; ++locPass)
    {
      for (int p = 0; p < locCount; ++p)
        locPosition[locOrder[p]] = p;
      // The key is the parent's position as it was before the sort, or -1 without a parent.
      // locPosition is not touched while sorting, so the comparison stays consistent throughout.
      auto locKey = [&](int anItem) {
        const int locParent = myRecords[anItem].myParentIndex;
        return locParent < 0 ? -1 : locPosition[locParent];
      };
      // The sort is stable, so items with the same parent keep the order of the scene. Items 0, 1
      // and 2 with parents 2, -1 and 1 have the keys 2, -1 and 1 and become 1, 2, 0, which is
      // settled after one pass.
      std::stable_sort(&locOrder[0], &locOrder[0] + locCount,
                       [&](int anA, int aB) { return locKey(anA) < locKey(aB); });
      // The positions must be renewed before the test, because the sort has moved the parents as
      // well.
      for (int p = 0; p < locCount; ++p)
        locPosition[locOrder[p]] = p;
      bool locOrdered = true;
      for (int p = 0; p < locCount && locOrdered; ++p)
        locOrdered = locKey(locOrder[p]) < p;
      if (!locOrdered)
        continue;
      for (int p = 0; p < locCount; ++p)
      {
        KM_MovieObject* locItem = myItems[locOrder[p]];
        // From here on the parent index refers to the place in the finished list and no longer to
        // the order of the scene.
        locItem->myParentIndex = locKey(locOrder[p]);
        myOrdered.Add(locItem);
      }
      // The items now belong to myOrdered. If they also stayed here, the destructor would delete
      // objects that the movie uses.
      myItems.RemoveAll();
      return true;
    }
    KC_ERROR("The parents of the items in movie %s form a cycle", myFileName);
    return false;
  }
}

// Replaces the movie by a scene text. A return of true can still come with myHasErrors set, for a
// missing model or parent for instance; false means that the load was given up.
bool KM_Movie::Load(const char* aFileName, bool aLoadBones, bool aSkipLights, bool aConeAngleBy90)
{
  KF_File locFile;
  if (!locFile.Open(aFileName, KF_File::OPEN_READ | KF_File::OPEN_STREAMING))
  {
    KC_ERROR("Could not open the movie %s", aFileName);
    return false;
  }
  char locLine[LINE_SIZE];
  // Both header lines are tested before anything is deleted, so a file of another kind leaves the
  // present movie as it was.
  if (!locFile.ReadLine(locLine, LINE_SIZE) || KC_StrCmpNoCase(locLine, "LWSC") != 0 ||
      !locFile.ReadLine(locLine, LINE_SIZE) || KC_StrCmpNoCase(locLine, "3") != 0)
  {
    KC_ERROR("%s is no LightWave scene of version 3", aFileName);
    return false;
  }
  DeleteObjects();
  // Cleared before the loader runs, since the loader only ever sets it.
  myHasErrors = false;
  SceneLoader locLoader(*this, aFileName, aLoadBones, aSkipLights, aConeAngleBy90);
  if (!locLoader.Run(locFile))
  {
    // The movie is already empty at this point and the loader frees its own items, so the length
    // is reset to match.
    myLength = 0.0f;
    return false;
  }
  // The parent indices count from 0, which holds because DeleteObjects emptied the list and the
  // order is kept here.
  for (int i = 0; i < locLoader.myOrdered.Count(); ++i)
    myObjects.Add(locLoader.myOrdered[i]);
  locLoader.myOrdered.RemoveAll();
  SetTime(0.0f);
  SetCamera(nullptr);
  return true;
}
