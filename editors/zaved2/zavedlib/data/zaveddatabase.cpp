/*
 * Loads the editor's type documents into one namespace per database and answers lookups by name
 * from the trees inside them. Init compiles the hub, copies the file names out of it and then runs
 * the compiles in a fixed order, giving up at the first failure. The prop and alternative-prop
 * documents are compiled with one shared type manager, which later also creates the prop types
 * made from speed trees. Speed trees and alternative props remember file stamps, so a lookup may
 * compile them again and replace the tree behind pointers handed out earlier. Loading a speed tree
 * set adds entries to the in-memory prop list and notes the set's name in an ordered list whose
 * first entry has a special role.
 */
#include "zaveddatabase.h"

#include "edc_iprogress.h"
#include "kc_assert.h"
#include "kc_debug.h"
#include "kf_file.h"
#include "velmcompiler.h"
#include "velminstanceignorer.h"
#include "velmtype.h"
#include "za3d_speedtreeforest.h"
#include "zavedproblemhandler.h"

#include <cstring>
#include <new>

const char* const ZavedDatabase::ourAltPropSuffix = "_ZAV_Alt_Prop";
const char* const ZavedDatabase::ourAltPropsFilePath = "database\\altpropsdatabase.velm";

namespace
{
  // Codes handed to ZavedAddError after its leading 0, in the order operation, reason, solution.
  enum
  {
    OPERATION_DATABASE = 8,
    REASON_COMPILE_FAILED = 7,
    REASON_MEMBER_MISSING = 8,
    REASON_PERSIST_FAILED = 11,
    REASON_FILE_INFO_FAILED = 43,
    REASON_DUMMY_FORESTS = 52,
    SOLUTION_LATEST_VERSION = 3,
    SOLUTION_CHECK_DISK = 4,
    SOLUTION_UPLOAD_SERVER = 19,
  };

  // The include of a cleaned prop database.
  const char* const locPropTypesInclude = "xed/xprop.velmtype";

  // Compares the exact type name, case included, so an instance of a type derived from "XPropType"
  // under another name does not count as one.
  bool locIsType(VelmType* anInstance, const char* aTypeName)
  {
    return strcmp(anInstance->GetTypeName(), aTypeName) == 0;
  }

  // The kinds a lookup by name can return. The same test serves the prop lists and the ambient
  // sounds.
  bool locIsEntry(VelmType* anInstance)
  {
    return locIsType(anInstance, "XPropType") || locIsType(anInstance, "KS_Sound") ||
           locIsType(anInstance, "KS_MultiSound");
  }

  // Containers that locFindEntry walks into. They are not results themselves, so a list that bears
  // the wanted name is passed over.
  bool locIsList(VelmType* anInstance)
  {
    return locIsType(anInstance, "XPropTypeList") || locIsType(anInstance, "KS_SoundGroup");
  }

  // Depth-first in member order: the first entry of that name (any entry when
  // aName is null and only prop types are wanted).
  VelmType* locFindEntry(VelmType* aList, const char* aName, bool aPropTypesOnlyFlag)
  {
    // The root pointers stay null until their database is loaded, so a lookup before that finds
    // nothing instead of failing.
    if (!aList)
      return nullptr;
    const int locCount = aList->GetNumMembers();
    for (int i = 0; i < locCount; ++i)
    {
      VelmType* locMember = aList->GetMember(i);
      if (!locMember)
        continue;
      // A nested list is searched at its own position. With members {list {Crate}, Crate}, the
      // Crate inside the list is returned, not the later one beside it.
      if (locIsList(locMember))
      {
        if (VelmType* locFound = locFindEntry(locMember, aName, aPropTypesOnlyFlag))
          return locFound;
      }
      else if (aPropTypesOnlyFlag ? locIsType(locMember, "XPropType") : locIsEntry(locMember))
      {
        if (!aName || strcmp(locMember->GetName(), aName) == 0)
          return locMember;
      }
    }
    return nullptr;
  }

  // Drops one trailing suffix. "Crate_ZAV_Alt_Prop" has 18 characters and the suffix 13, so the
  // first 5, "Crate", remain. The length is compared first because a shorter name would put the
  // compared pointer before the start of the text.
  KC_String locWithoutSuffix(const char* aName)
  {
    const size_t locLength = strlen(aName);
    const size_t locSuffix = strlen(ZavedDatabase::ourAltPropSuffix);
    if (locLength >= locSuffix && strcmp(aName + locLength - locSuffix, ZavedDatabase::ourAltPropSuffix) == 0)
      return KC_String(aName, (int)(locLength - locSuffix));
    return KC_String(aName);
  }

  // A missing "mySlotFile", an empty value and the text "<empty>" all count as having no slots.
  // Quotes are stripped before the comparison, so a quoted "<empty>" is recognised too.
  bool locHasNoSlots(VelmType* aPropType)
  {
    VelmType* locSlots = aPropType->FindMember("mySlotFile");
    if (!locSlots)
      return true;
    const KC_String locValue = VelmType::StripQuotes(locSlots->GetValue());
    return locValue.IsEmpty() || locValue == "<empty>";
  }

  // A copy of aPropType under aName without container slots.
  VelmType* locMakeAlternative(VelmType* aPropType, const char* aName)
  {
    // The new instance is not in any list yet. The caller has to add it to one or delete it.
    VelmType* locAlternative = aPropType->Instantiate(aName);
    if (!locAlternative)
      return nullptr;
    VelmType* locSlots = locAlternative->FindMember("mySlotFile");
    // The value is overwritten only when it names slots. A missing member or an already empty one
    // stays as it is.
    if (locSlots && !locHasNoSlots(locAlternative))
      locSlots->Assign("<empty>");
    return locAlternative;
  }
}

// One job for CompileDatabase: the hub member that holds the file name, the namespace to fill, the
// instance to look up in it and the field that receives that instance. The pointers lead to fields
// of the ZavedDatabase itself, so Init can keep these rows on its stack.
struct ZavedDatabase::Database
{
  const char* myHubMember;
  VelmNameSpace* mySpace;
  const char* myRoot;
  VelmType** myOut;
  // Set for the prop database alone, whose types must be known to myTypeManager because
  // AddSpeedTreeTypes creates "XPropType" members through it.
  bool myWithTypesFlag;
  // Set for all the rows but the add-on database, which is compiled without an ignorer.
  bool myWithIgnorerFlag;
  const char* myFailText;
};

// The speed tree stamps start at -2, a value apart from the -1 used for a file without readable
// info, and the stamp name starts empty. Together they make the first CompileSpeedTrees compile.
ZavedDatabase::ZavedDatabase(EDC_IProgress* aProgress)
  : myProgress(aProgress)
  , myPropTypes(nullptr)
  , myAltPropTypes(nullptr)
  , myPropAddOnTypes(nullptr)
  , myFortificationTypes(nullptr)
  , myWeathers(nullptr)
  , mySupportThings(nullptr)
  , myCharacters(nullptr)
  , myAgentTypes(nullptr)
  , myAmbientSounds(nullptr)
  , mySpeedTreeStampTime(-2)
  , mySpeedTreeStampSize(-2)
  , mySpeedTreeCompiles(0)
  , myAltPropsFileTime(0)
  , myTreeTypeFlags(17)
{
}

ZavedDatabase::~ZavedDatabase()
{
}

// The caller owns the result and deletes it. A half-initialised object is not handed out: when
// Init fails, the object is deleted here, after Init has reported the cause.
ZavedDatabase* ZavedDatabase::Create(const char* aHubPath, EDC_IProgress* aProgress)
{
  ZavedDatabase* locDatabase = new (std::nothrow) ZavedDatabase(aProgress);
  if (!locDatabase)
  {
    KC_ERROR("Cannot create the editor database: out of memory");
    return nullptr;
  }
  if (!locDatabase->Init(aHubPath))
  {
    delete locDatabase;
    return nullptr;
  }
  return locDatabase;
}

void ZavedDatabase::Step()
{
  if (myProgress)
    myProgress->StepSubTask();
}

namespace
{
  // The hub's file name under aMember; false (reported) when the hub lacks it.
  bool locHubFile(VelmNameSpace& aHub, const char* aHubPath, const char* aMember, KC_String& anOut)
  {
    VelmType* locFile = aHub.FindInstance(aMember, false);
    if (!locFile)
    {
      KC_String locText;
      locText.Format("The database hub '%s' has no member '%s'", aHubPath, aMember);
      KC_ERROR("%s", locText.GetString());
      ZavedAddError(0, OPERATION_DATABASE, REASON_MEMBER_MISSING, SOLUTION_LATEST_VERSION, locText);
      return false;
    }
    // The value may carry the quotes of its document text, while the file functions need the bare
    // name.
    anOut = VelmType::StripQuotes(locFile->GetValue());
    return true;
  }
}

// Only a missing member fails here. An empty file name passes, so a user of one of these names has
// to test for that itself, as CleanDatabase does. CompileSpeedTrees depends on mySpeedTreeFile
// being filled here first.
bool ZavedDatabase::ReadHubPaths(VelmNameSpace& aHub, const char* aHubPath)
{
  // Every file name of the hub, checked one by one.
  struct PathText
  {
    const char* myMember;
    KC_String* myOut;
  } const locPaths[] = {
    {"myDatabase.mySpeedTrees", &mySpeedTreeFile},
    {"myDatabase.myGamePropTypesFile", &myGamePropTypesFile},
    {"myDatabase.myGameSupportThingsFile", &myGameSupportThingsFile},
    {"myDatabase.myGameWeathersFile", &myGameWeathersFile},
    {"myDatabase.myGameCharactersFile", &myGameCharactersFile},
    {"myDatabase.myGameSoundFile", &myGameSoundFile},
    {"myDatabase.myAgentSoundsFile", &myAgentSoundsFile},
    {"myDatabase.myAgentTypes", &myAgentTypesFile},
    {"myDatabase.myAgentTypesSinglePlayer", &myAgentTypesSinglePlayer},
    {"myDatabase.myAmbientSoundsZek", &myAmbientSoundsZek},
  };
  for (const PathText& locPath : locPaths)
    if (!locHubFile(aHub, aHubPath, locPath.myMember, *locPath.myOut))
      return false;
  return true;
}

// Succeeds only when the hub names the file, the file compiles and the expected root instance is
// in it. Each of these failures is reported here or in locHubFile, so Init just returns false. The
// progress step is taken on success only.
bool ZavedDatabase::CompileDatabase(VelmNameSpace& aHub, const char* aHubPath, const Database& aDatabase)
{
  KC_String locFile;
  if (!locHubFile(aHub, aHubPath, aDatabase.myHubMember, locFile))
    return false;
  EverythingIgnorer locDatabaseIgnorer;
  aDatabase.mySpace->Clear();
  if (!VelmCompiler::Compile(*aDatabase.mySpace, locFile, aDatabase.myWithTypesFlag ? &myTypeManager : nullptr,
                             aDatabase.myWithIgnorerFlag ? &locDatabaseIgnorer : nullptr))
  {
    ZavedAddError(0, OPERATION_DATABASE, REASON_COMPILE_FAILED, SOLUTION_LATEST_VERSION, nullptr, true);
    KC_ERROR("Failed to compile %s '%s'", aDatabase.myFailText, locFile.GetString());
    return false;
  }
  *aDatabase.myOut = aDatabase.mySpace->FindInstance(aDatabase.myRoot, false);
  if (!*aDatabase.myOut)
  {
    KC_String locText;
    locText.Format("The database '%s' has no instance '%s'", locFile.GetString(), aDatabase.myRoot);
    KC_ERROR("%s", locText.GetString());
    ZavedAddError(0, OPERATION_DATABASE, REASON_MEMBER_MISSING, SOLUTION_LATEST_VERSION, locText);
    return false;
  }
  Step();
  return true;
}

// The order matters. The hub's names come first because the later steps read them, and the props
// are compiled before the alternatives, which use the same type manager.
bool ZavedDatabase::Init(const char* aHubPath)
{
  if (myProgress)
  {
    // The 11 steps are the hub, the props, the alternative props, the six databases of locLater,
    // the speed trees and the ambient sounds: 1 + 1 + 1 + 6 + 1 + 1. A database added to Init
    // needs this number raised.
    myProgress->SetSubTaskRange(11);
    myProgress->SetSubTaskPos(0);
    myProgress->SetSubTaskText("Creating database...");
  }
  VelmNameSpace locHub;
  EverythingIgnorer locIgnorer;
  if (!aHubPath || !VelmCompiler::Compile(locHub, aHubPath, nullptr, &locIgnorer))
  {
    ZavedAddError(0, OPERATION_DATABASE, REASON_COMPILE_FAILED, SOLUTION_LATEST_VERSION, nullptr, true);
    KC_ERROR("Failed to compile the database hub file '%s'", aHubPath ? aHubPath : "");
    return false;
  }
  if (!ReadHubPaths(locHub, aHubPath))
    return false;
  // Init loads no speed tree set. AddSpeedTreeTypes has to be called before
  // GetFirstLoadedSpeedTreeSet has a name to give.
  myLoadedSpeedTreeSets.Reinit(5, 2, true);
  Step();

  // Kept apart from locLater because CompileAltProps has to run between the props and the rest.
  const Database locProps = {"myDatabase.myPropTypes", &myPropSpace, "myPropTypes", &myPropTypes, true, true,
                             "propsdatabase"};
  const Database locLater[] = {
    {"myDatabase.myAddOnPropTypes", &myAddOnSpace, "myGroups", &myPropAddOnTypes, false, false,
     "propsaddon database"},
    {"myDatabase.myDefFortTypes", &myFortificationSpace, "myDefensiveFortificationTypeList", &myFortificationTypes,
     false, true, "fortification database"},
    {"myDatabase.myWeathers", &myWeatherSpace, "myWeathers", &myWeathers, false, true,
     "weather database"},
    {"myDatabase.mySupportThings", &mySupportSpace, "mySupportThings", &mySupportThings, false, true,
     "support weapon database"},
    {"myDatabase.myCharacters", &myCharacterSpace, "Characters", &myCharacters, false, true,
     "character database"},
    {"myDatabase.myAgentTypes", &myAgentSpace, "UnitTypes", &myAgentTypes, false, true,
     "agent database"},
  };
  const Database locAmbient = {"myDatabase.myAmbientSounds", &myAmbientSpace, "myAmbientSoundTypes",
                               &myAmbientSounds, false, true, "ambient sound database"};
  if (!CompileDatabase(locHub, aHubPath, locProps) || !CompileAltProps())
    return false;
  for (const Database& locDatabase : locLater)
    if (!CompileDatabase(locHub, aHubPath, locDatabase))
      return false;
  // CompileSpeedTrees reports nothing itself, so its failure is reported here, as
  // FindSpeedTreeTypes does for later calls.
  if (!CompileSpeedTrees())
  {
    ZavedAddError(0, OPERATION_DATABASE, REASON_COMPILE_FAILED, SOLUTION_LATEST_VERSION, nullptr, true);
    KC_ERROR("Failed to compile speed tree database '%s'", mySpeedTreeFile.GetString());
    return false;
  }
  Step();
  return CompileDatabase(locHub, aHubPath, locAmbient);
}

// Unlike the other databases, this one has a fixed path rather than one named by the hub. It also
// needs the file's time, which RecompileAltPropsDatabase compares later.
bool ZavedDatabase::CompileAltProps()
{
  uint32_t locTime = 0;
  if (!KF_File::GetFileInfo(ourAltPropsFilePath, &locTime))
  {
    KC_String locText;
    locText.Format("Failed to retrieve file info for altpropsdatabase '%s'", ourAltPropsFilePath);
    ZavedAddError(0, OPERATION_DATABASE, REASON_FILE_INFO_FAILED, SOLUTION_UPLOAD_SERVER, locText);
    KC_ERROR("Failed to retrieve altpropsdatabase file '%s', Upload server is probably down...", ourAltPropsFilePath);
    return false;
  }
  // The time is read before the compile. If the file is written after this reading, its new time
  // differs from the stored one and the next check compiles again.
  myAltPropsFileTime = locTime;
  EverythingIgnorer locIgnorer;
  myAltPropSpace.Clear();
  // The old pointer led into the namespace just cleared. Null also tells RecompileAltPropsDatabase
  // that nothing usable is loaded.
  myAltPropTypes = nullptr;
  if (!VelmCompiler::Compile(myAltPropSpace, ourAltPropsFilePath, &myTypeManager, &locIgnorer))
  {
    ZavedAddError(0, OPERATION_DATABASE, REASON_COMPILE_FAILED, SOLUTION_LATEST_VERSION, nullptr, true);
    KC_ERROR("Failed to compile alternative props database '%s'", ourAltPropsFilePath);
    return false;
  }
  myAltPropTypes = myAltPropSpace.FindInstance("myAltPropTypes", false);
  if (!myAltPropTypes)
  {
    KC_ERROR("The alternative props database '%s' has no instance 'myAltPropTypes'", ourAltPropsFilePath);
    ZavedAddError(0, OPERATION_DATABASE, REASON_MEMBER_MISSING, SOLUTION_LATEST_VERSION, ourAltPropsFilePath);
    return false;
  }
  Step();
  return true;
}

VelmNameSpace* ZavedDatabase::CompileSpeedTrees()
{
  uint32_t locTime = 0;
  uint32_t locSize = 0;
  // A file without readable info gets the stamp -1/-1. The compile is still tried, and if it
  // succeeds, that stamp counts as unchanged for as long as the info stays unreadable.
  int32_t locStampTime = -1;
  int32_t locStampSize = -1;
  if (KF_File::GetFileInfo(mySpeedTreeFile, &locTime, &locSize))
  {
    locStampTime = (int32_t)locTime;
    locStampSize = (int32_t)locSize;
  }
  // Any change of name, time or size compiles again.
  if (mySpeedTreeStampName == mySpeedTreeFile && mySpeedTreeStampTime == locStampTime &&
      mySpeedTreeStampSize == locStampSize && !mySpeedTreeStampName.IsEmpty())
    return &mySpeedTreeSpace;
  // Reached only when the stamp differs. Time 1000 and size 200 compile once; the same pair again
  // returns the namespace above with the count still 1; size 240 comes here and makes it 2.
  // Pointers taken from this namespace earlier must be fetched again after a compile.
  mySpeedTreeSpace.Clear();
  ++mySpeedTreeCompiles;
  if (!VelmCompiler::Compile(mySpeedTreeSpace, mySpeedTreeFile, nullptr, nullptr))
  {
    // Forgets the stamp, so the next call tries again even when the file has not changed since the
    // failure.
    mySpeedTreeStampTime = -2;
    mySpeedTreeStampSize = -2;
    mySpeedTreeStampName.MakeEmpty();
    return nullptr;
  }
  mySpeedTreeStampTime = locStampTime;
  mySpeedTreeStampSize = locStampSize;
  mySpeedTreeStampName = mySpeedTreeFile;
  return &mySpeedTreeSpace;
}

// May compile the document again, so the result should not be kept across other speed tree calls.
// A failed compile gives null without a report.
VelmType* ZavedDatabase::GetSpeedTreeForests()
{
  VelmNameSpace* locSpace = CompileSpeedTrees();
  return locSpace ? locSpace->FindInstance("mySpeedTreeForests", false) : nullptr;
}

VelmType* ZavedDatabase::GetAgentTypes() const
{
  // Init does not succeed without this root, so the assertion catches a use before or without a
  // successful Init.
  KC_ASSERT(myAgentTypes);
  return myAgentTypes;
}

VelmType* ZavedDatabase::GetPropAddOnTypes() const
{
  KC_ASSERT(myPropAddOnTypes);
  return myPropAddOnTypes;
}

const KC_String& ZavedDatabase::GetFirstLoadedSpeedTreeSet() const
{
  // Static, so that the reference returned for an empty list stays valid after the call.
  static const KC_String ourNone;
  KC_ASSERT(myLoadedSpeedTreeSets.Count() != 0);
  return myLoadedSpeedTreeSets.Count() != 0 ? myLoadedSpeedTreeSets[0] : ourNone;
}

// An alternative's name leads back to its base prop. A null name considers only "XPropType"
// entries, while a given name may match any entry kind, sounds included.
VelmType* ZavedDatabase::GetPropType(const char* aName)
{
  if (!aName)
    return locFindEntry(myPropTypes, nullptr, true);
  return locFindEntry(myPropTypes, locWithoutSuffix(aName), false);
}

// Replaces the whole tree of alternatives when the file's time has changed. Pointers from
// GetAltPropType or AddAltPropTypeFor must not be held across a call that compiles.
bool ZavedDatabase::RecompileAltPropsDatabase()
{
  uint32_t locTime = 0;
  // Without file info the loaded database stays in place, but the call fails, and lookups by name
  // that depend on it return null.
  if (!KF_File::GetFileInfo(ourAltPropsFilePath, &locTime))
  {
    KC_String locText;
    locText.Format("Failed to retrieve altpropsdatabase file '%s', Upload server is probably down...",
                   ourAltPropsFilePath);
    ZavedAddError(0, OPERATION_DATABASE, REASON_FILE_INFO_FAILED, SOLUTION_UPLOAD_SERVER, locText);
    KC_ERROR("%s", locText.GetString());
    return false;
  }
  // The time alone is not enough. When a document compiles but lacks its root, the new time is
  // stored and the root is null, and the second test makes the next call compile again.
  if (locTime == myAltPropsFileTime && myAltPropTypes)
    return true;
  myAltPropSpace.Clear();
  myAltPropTypes = nullptr;
  if (!VelmCompiler::Compile(myAltPropSpace, ourAltPropsFilePath, &myTypeManager, nullptr))
  {
    ZavedAddError(0, OPERATION_DATABASE, REASON_COMPILE_FAILED, SOLUTION_LATEST_VERSION, nullptr, true);
    KC_ERROR("Failed to recompile alternative props database '%s'", ourAltPropsFilePath);
    return false;
  }
  myAltPropsFileTime = locTime;
  myAltPropTypes = myAltPropSpace.FindInstance("myAltPropTypes", false);
  if (!myAltPropTypes)
  {
    KC_ERROR("The alternative props database '%s' has no instance 'myAltPropTypes'", ourAltPropsFilePath);
    return false;
  }
  return true;
}

VelmType* ZavedDatabase::GetAltPropType(const char* aName)
{
  // A null name takes the first prop type of what is loaded, without looking at the file first.
  if (!aName)
    return locFindEntry(myAltPropTypes, nullptr, true);
  if (!RecompileAltPropsDatabase())
  {
    KC_ERROR("Recomplation of altpropsdatabase failed");
    return nullptr;
  }
  // Stripping before appending keeps the suffix single: "Crate" and "Crate_ZAV_Alt_Prop" both
  // become "Crate_ZAV_Alt_Prop".
  KC_String locName = locWithoutSuffix(aName);
  locName += ourAltPropSuffix;
  return locFindEntry(myAltPropTypes, locName, false);
}

VelmType* ZavedDatabase::AddAltPropTypeFor(const char* aName)
{
  VelmType* locProp = aName ? GetPropType(aName) : nullptr;
  // An unknown or null name gives null here, while a prop without slots is returned itself and
  // nothing is created or saved.
  if (!locProp || locHasNoSlots(locProp))
    return locProp;
  // Has to come before the addition. The save below writes the whole namespace, so entries that
  // reached the file since the last compile must be in memory first. locProp stays valid because
  // it lies in the prop namespace, which this call does not clear.
  if (!RecompileAltPropsDatabase())
  {
    KC_ERROR("Recomplation of altpropsdatabase failed");
    return nullptr;
  }
  KC_String locName = locWithoutSuffix(aName);
  locName += ourAltPropSuffix;
  // One alternative per prop.
  if (VelmType* locExisting = locFindEntry(myAltPropTypes, locName, false))
    return locExisting;
  VelmType* locAlternative = locMakeAlternative(locProp, locName);
  if (!locAlternative || !myAltPropTypes->AddMember(locAlternative))
  {
    // An alternative that was not added still belongs to this function. When none was created, the
    // pointer is null and the delete does nothing.
    delete locAlternative;
    KC_ERROR("Cannot create the alternative prop '%s'", locName.GetString());
    return nullptr;
  }
  // A failed save is reported, yet the alternative stays in the loaded list and is still returned.
  if (!myAltPropSpace.Save(ourAltPropsFilePath))
  {
    KC_String locText;
    locText.Format("File: %s", ourAltPropsFilePath);
    ZavedAddError(0, OPERATION_DATABASE, REASON_PERSIST_FAILED, SOLUTION_CHECK_DISK, locText);
    KC_ERROR("Failed to persist altpropsdatabase to path '%s'", ourAltPropsFilePath);
  }
  // Our own save is no change to compile again for.
  KF_File::GetFileInfo(ourAltPropsFilePath, &myAltPropsFileTime);
  return locAlternative;
}

// Does more than write the file: it makes every alternative anew from its current base prop, so
// changes to the props reach their alternatives. One whose base prop is no longer found is
// dropped. Pointers to the old alternatives are invalid afterwards.
bool ZavedDatabase::SaveAltPropsDatabase()
{
  if (!myAltPropTypes)
    return false;
  KC_GrowingArray<VelmType*> locKept(50, 10, false);
  // Takes out member 0 until the list is empty. The new alternatives wait in locKept, because
  // adding them to the list here would keep the loop from ending.
  while (myAltPropTypes->GetNumMembers() > 0)
  {
    VelmType* locOld = myAltPropTypes->GetMember(0);
    myAltPropTypes->DetachMember(locOld);
    const char* locOldName = locOld->GetName();
    // Cuts at the first occurrence of the suffix. In "Crate_ZAV_Alt_Prop" that is index 5, which
    // gives "Crate"; a name without the suffix is looked up whole.
    const char* locSuffix = strstr(locOldName, ourAltPropSuffix);
    const KC_String locBase = locSuffix ? KC_String(locOldName, (int)(locSuffix - locOldName)) : KC_String(locOldName);
    VelmType* locProp = locFindEntry(myPropTypes, locBase, false);
    VelmType* locNew = locProp ? locMakeAlternative(locProp, locOldName) : nullptr;
    if (locNew)
      locKept.Add(locNew);
    // Comes last because locOldName is text obtained from locOld and is needed until the new
    // alternative has been made.
    delete locOld;
  }
  for (VelmType* locAlternative : locKept)
    if (!myAltPropTypes->AddMember(locAlternative))
      delete locAlternative;
  if (!myAltPropSpace.Save(ourAltPropsFilePath))
  {
    KC_String locText;
    locText.Format("File: %s", ourAltPropsFilePath);
    ZavedAddError(0, OPERATION_DATABASE, REASON_PERSIST_FAILED, SOLUTION_CHECK_DISK, locText);
    KC_ERROR("Failed to persist altpropsdatabase to path '%s'", ourAltPropsFilePath);
    return false;
  }
  // Takes over the time of this save, so that the next check does not compile the file just
  // written.
  KF_File::GetFileInfo(ourAltPropsFilePath, &myAltPropsFileTime);
  return true;
}

// Searches exactly two levels, the groups and their direct members. A group's own name does not
// match, and the first match in member order wins.
VelmType* ZavedDatabase::FindAddOnType(const char* aName)
{
  if (!myPropAddOnTypes || !aName)
    return nullptr;
  for (int i = 0; i < myPropAddOnTypes->GetNumMembers(); ++i)
  {
    VelmType* locGroup = myPropAddOnTypes->GetMember(i);
    const int locCount = locGroup ? locGroup->GetNumMembers() : 0;
    for (int k = 0; k < locCount; ++k)
    {
      VelmType* locType = locGroup->GetMember(k);
      if (locType && strcmp(locType->GetName(), aName) == 0)
        return locType;
    }
  }
  return nullptr;
}

// Looks at the direct members only, since this list is read without groups.
VelmType* ZavedDatabase::FindFortificationType(const char* aName)
{
  if (!myFortificationTypes || !aName)
    return nullptr;
  for (int i = 0; i < myFortificationTypes->GetNumMembers(); ++i)
  {
    VelmType* locType = myFortificationTypes->GetMember(i);
    if (locType && strcmp(locType->GetName(), aName) == 0)
      return locType;
  }
  return nullptr;
}

// Goes through locFindEntry, so sounds inside nested "KS_SoundGroup" lists are found too.
VelmType* ZavedDatabase::FindAmbientSound(const char* aName)
{
  return aName ? locFindEntry(myAmbientSounds, aName, false) : nullptr;
}

// ---- Speed-tree sets --------------------------------------------------------------------

VelmType* ZavedDatabase::FindSpeedTreeTypes(const char* aSetName)
{
  // Brings the document up to date first, so the returned list reflects the file at this call and
  // lasts only until the next compile.
  if (!CompileSpeedTrees())
  {
    ZavedAddError(0, OPERATION_DATABASE, REASON_COMPILE_FAILED, SOLUTION_LATEST_VERSION, nullptr, true);
    KC_ERROR("Failed to recompile speedtree database %s", mySpeedTreeFile.GetString());
    return nullptr;
  }
  KC_String locText;
  VelmType* locForests = mySpeedTreeSpace.FindInstance("mySpeedTreeForests", false);
  VelmType* locSet = locForests && aSetName ? locForests->FindMember(aSetName) : nullptr;
  VelmType* locTypes = locSet ? locSet->FindMember("mySpeedTreeTypes") : nullptr;
  // The chain is forests, set, types, and the text names the first link that is absent. A null set
  // name is reported as a set with an empty name.
  if (!locForests)
    locText = "Could not find any member named 'mySpeedTreeForests'";
  else if (!locSet)
    locText.Format("Could not find a speedtree set named '%s'", aSetName ? aSetName : "");
  else if (!locTypes)
    locText.Format("Could not find any speed tree types in set: '%s'", aSetName);
  else
    return locTypes;
  ZavedAddError(0, OPERATION_DATABASE, REASON_MEMBER_MISSING, SOLUTION_LATEST_VERSION, locText);
  KC_ERROR("%s", locText.GetString());
  return nullptr;
}

bool ZavedDatabase::AddSpeedTreeTypes(const char* aSetName, bool aToFrontFlag)
{
  VelmType* locTypes = FindSpeedTreeTypes(aSetName);
  if (!locTypes || !myPropTypes)
    return false;
  for (int i = 0; i < locTypes->GetNumMembers(); ++i)
  {
    VelmType* locTree = locTypes->GetMember(i);
    // A tree whose name already exists anywhere in the prop list is skipped, so sets that share a
    // tree get one prop type for it.
    if (!locTree || locFindEntry(myPropTypes, locTree->GetName(), false))
      continue;
    // Uses the type manager the prop database was compiled with, which is what makes "XPropType"
    // available here.
    VelmType* locProp = myTypeManager.AddScriptClassMember(myPropTypes, "XPropType", locTree->GetName());
    VelmType* locModel = locProp ? locProp->FindMember("myVisualModel") : nullptr;
    VelmType* locForest = locProp ? locProp->FindMember("myCreatesForestFlag") : nullptr;
    VelmType* locFile = locTree->FindMember("myFilename");
    VelmType* locCreates = locTree->FindMember("myCreatesForestFlag");
    if (!locModel || !locForest || !locFile || !locCreates || !locModel->Assign(locFile->GetValue()) ||
        !locForest->Assign(locCreates->GetValue()))
    {
      KC_ERROR("Cannot make the prop type of the speed tree '%s' of set '%s'", locTree->GetName(), aSetName);
      // Removes the incomplete prop type. Those finished earlier in the loop stay, and a repeated
      // call skips them by name.
      if (locProp)
        myPropTypes->DeleteMember(locProp);
      return false;
    }
  }
  // The name is noted only after all the trees have their prop types, so a set that failed halfway
  // is not listed as loaded.
  const KC_String locName(aSetName);
  const bool locAdded =
    aToFrontFlag ? myLoadedSpeedTreeSets.InsertItemAtIndex(0, locName) : myLoadedSpeedTreeSets.Add(locName);
  if (!locAdded)
    KC_ERROR("Cannot note the speed tree set '%s' as loaded", aSetName);
  return locAdded;
}

bool ZavedDatabase::RemoveSpeedTreeTypes(const char* aSetName)
{
  KC_ASSERT(myLoadedSpeedTreeSets.Count() != 0);
  // The first set is refused, as is any name while the list is empty. To remove the first set,
  // another one has to be moved to the front before.
  if (!aSetName || myLoadedSpeedTreeSets.Count() == 0 || myLoadedSpeedTreeSets[0] == aSetName)
    return false;
  VelmType* locTypes = FindSpeedTreeTypes(aSetName);
  if (!locTypes)
    return false;
  for (int i = 0; i < locTypes->GetNumMembers(); ++i)
  {
    VelmType* locTree = locTypes->GetMember(i);
    // Searches from the top again after each deletion, until no prop type of that name is left in
    // any nested list.
    while (VelmType* locProp = locTree ? locFindEntry(myPropTypes, locTree->GetName(), true) : nullptr)
    {
      // The prop type may sit in a nested list, so it is deleted through its own parent rather
      // than through myPropTypes. If the deletion fails, the loop must stop, or the same entry
      // would be found without end.
      VelmType* locParent = locProp->GetParent();
      if (!locParent || !locParent->DeleteMember(locProp))
        break;
    }
  }
  for (int i = 0; i < myLoadedSpeedTreeSets.Count(); ++i)
    if (myLoadedSpeedTreeSets[i] == aSetName)
    {
      myLoadedSpeedTreeSets.RemoveAtIndex(i);
      break;
    }
  return true;
}

bool ZavedDatabase::MoveSpeedTreeSetToFront(const char* aSetName)
{
  for (int i = 0; aSetName && i < myLoadedSpeedTreeSets.Count(); ++i)
    if (myLoadedSpeedTreeSets[i] == aSetName)
    {
      // Copies the name before the element is removed, as both the element and a caller's aSetName
      // taken from it end there. Moving C in {A, B, C} gives {C, A, B}.
      const KC_String locName(myLoadedSpeedTreeSets[i]);
      myLoadedSpeedTreeSets.RemoveAtIndex(i);
      return myLoadedSpeedTreeSets.InsertItemAtIndex(0, locName);
    }
  return false;
}

bool ZavedDatabase::CreateLoadedDummyForestsInMemory()
{
  // The tree manager reads the compiled form of the speed-tree document.
  KC_String locZek(mySpeedTreeFile);
  const int locDot = locZek.ReverseFind('.');
  // The dot counts as the start of an extension only after the last path separator.
  // "database/trees.velm" becomes "database/trees.zek", while "data.v2/trees" keeps its folder
  // name and becomes "data.v2/trees.zek".
  if (locDot > locZek.ReverseFind('/') && locDot > locZek.ReverseFind('\\'))
    locZek = locZek.Left(locDot);
  locZek += ".zek";
  ZA3D_SpeedTree* locTrees = ZA3D_SpeedTree::GetInstance();
  const KC_GrowingArray<KC_String> locSets(myLoadedSpeedTreeSets);
  if (!locTrees || !locTrees->Editors_CreateDummyForestInMemory(locZek, locSets))
  {
    ZavedAddError(0, OPERATION_DATABASE, REASON_DUMMY_FORESTS, SOLUTION_LATEST_VERSION, nullptr, true);
    KC_ERROR("Failed to create dummy forests sets in memory.");
    return false;
  }
  return true;
}

// ---- Clean-up ---------------------------------------------------------------------------

namespace
{
  // From the last member to the first: prop types the optimised database
  // lacks go; lists are walked the same way.
  bool locKeepOptimisedProps(VelmType* aList, VelmType* anOptimised)
  {
    // Counting down keeps the index right across deletions: removing member 3 of 5 moves only
    // member 4, and member 2 comes next as before.
    for (int i = aList->GetNumMembers() - 1; i >= 0; --i)
    {
      VelmType* locMember = aList->GetMember(i);
      if (!locMember)
        continue;
      if (locIsType(locMember, "XPropTypeList"))
      {
        // Only the contents of a nested list are reduced. The list itself stays, even when nothing
        // is left in it.
        if (!locKeepOptimisedProps(locMember, anOptimised))
          return false;
      }
      else if (!locIsType(locMember, "XPropType"))
      {
        // Anything other than a prop type or a list of them ends the clean-up, so no output is
        // written from a tree of unexpected content.
        KC_ASSERT(0 && "Invalid propsdatabase type");
        KC_ERROR("The prop database holds '%s' of type '%s'", locMember->GetName(), locMember->GetTypeName());
        return false;
      }
      else if (!anOptimised->FindMember(locMember->GetName()) && !aList->DeleteMember(locMember))
        return false;
    }
    return true;
  }
}

bool ZavedDatabase::CleanDatabase(const char* anOutputPath)
{
  KC_String locText;
  // Checked before any compile, because the optimised database is made by a separate step that may
  // not have run yet.
  if (myGamePropTypesFile.IsEmpty() || !KF_File::FileExists(myGamePropTypesFile))
  {
    locText.Format("Failed to find %s. Run DBOptimize before doing a cleanup!", myGamePropTypesFile.GetString());
    ZavedAddError(0, OPERATION_DATABASE, REASON_FILE_INFO_FAILED, SOLUTION_UPLOAD_SERVER, locText);
    KC_ERROR("%s", locText.GetString());
    return false;
  }
  VelmNameSpace locOptimisedSpace;
  // A type manager of its own keeps the declarations of the optimised database out of
  // myTypeManager.
  VelmTypeManager locOptimisedTypes;
  VelmType* locOptimised = nullptr;
  if (VelmCompiler::Compile(locOptimisedSpace, myGamePropTypesFile, &locOptimisedTypes, nullptr))
    locOptimised = locOptimisedSpace.FindInstance("myPropTypes", false);
  if (!locOptimised)
  {
    ZavedAddError(0, OPERATION_DATABASE, REASON_COMPILE_FAILED, SOLUTION_LATEST_VERSION, myGamePropTypesFile, true);
    KC_ERROR("Failed to compile optimized props db: '%s'", myGamePropTypesFile.GetString());
    return false;
  }
  VelmNameSpace locCleanSpace;
  // Works on a copy, since the reduction deletes members and the editor goes on using myPropTypes.
  VelmType* locClean = myPropTypes ? myPropTypes->Clone() : nullptr;
  if (!locClean || !locCleanSpace.AddInstance(locClean))
  {
    // Needed only on this path: once AddInstance succeeds, the namespace holds the copy and it
    // must not be deleted here.
    delete locClean;
    KC_ERROR("Cannot copy the prop database for its clean-up");
    return false;
  }
  if (!locKeepOptimisedProps(locClean, locOptimised))
    return false;
  // Only the prop list was copied, so the include of the prop type declarations has to be added
  // before the save.
  locCleanSpace.AddInclude(locPropTypesInclude);
  // A null or empty path takes the same route as a failed write and is reported as a disk problem.
  if (!anOutputPath || !anOutputPath[0] || !locCleanSpace.Save(anOutputPath))
  {
    locText.Format("File: %s", anOutputPath ? anOutputPath : "");
    ZavedAddError(0, OPERATION_DATABASE, REASON_PERSIST_FAILED, SOLUTION_CHECK_DISK, locText);
    KC_ERROR("Failed to persist cleaned db to: '%s'", anOutputPath ? anOutputPath : "");
    return false;
  }
  return true;
}

// ---- Tree-type flags --------------------------------------------------------------------

KC_String ZavedDatabase::TreeTypeKey(const char* aModelName)
{
  // Null is treated as an empty name, so both share one flag. "Oak_Big" and "oak_big" give the
  // same key, and the setter and the getter must both go through here to meet.
  KC_String locKey(aModelName ? aModelName : "");
  locKey.MakeLower();
  return locKey;
}

void ZavedDatabase::SetTreeTypeFlag(const char* aModelName, bool aValue)
{
  myTreeTypeFlags[TreeTypeKey(aModelName)] = aValue;
}

bool ZavedDatabase::GetTreeTypeFlag(const char* aModelName) const
{
  bool locValue = false;
  // A missing entry and a stored false give the same answer. Find is used so that asking does not
  // add an entry.
  return myTreeTypeFlags.Find(TreeTypeKey(aModelName), locValue) && locValue;
}
