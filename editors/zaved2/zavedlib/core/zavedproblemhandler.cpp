/*
 * Turns problem reports into a two-level tree and keeps the recent log lines beside it. Create
 * hooks the handler up to the error channel and the Velm log; from then on Print and Receive fill
 * two bounded line stores, while the ZavedAdd functions lead to Record, which files a
 * ZavedProblem. ShowProblems posts an event and then empties the line stores, but the problems
 * stay until ClearProblems or Destroy. One mutex covers the lines and another the problem lists,
 * and no method here takes one while holding the other.
 */
#include "zavedproblemhandler.h"

#include "kc_assert.h"
#include "kc_debug.h"
#include "velmlog.h"

#include <new>

ZavedProblemHandler* ZavedProblemHandler::ourInstance = nullptr;

namespace
{
// The position in the array is the code, so a new text belongs at the end: inserting one in the
// middle would change the meaning of each code after it. The numbers beside the entries are only a
// reading aid and take no part in the lookup.
const char* const ourOperationTexts[] = {
  "Unknown operation",  // 0
  "Configurating ZavEd",  // 1
  "ZavEd Renderer.",  // 2
  "ZavEd Mask Maker.",  // 3
  "ZavEd Wire System.",  // 4
  "Creation of new map.",  // 5
  "ZavEd World representation.",  // 6
  "ZavEd logical map representation.",  // 7
  "ZavEd internal database.",  // 8
  "Loading map.",  // 9
  "Loading map invisible",  // 10
  "Saving map.",  // 11
  "Saving ZavEd World represenation data",  // 12
  "Saving heightmap data.",  // 13
  "Saving zaved metadata",  // 14
  "Saving pending files",  // 15
  "Creating ZavEd heighmap brushes",  // 16
  "Script configuration",  // 17
  "Zaved metadata initialization",  // 18
  "Finalizing map.",  // 19
  "Speedtree finalizer",  // 20
  "Navpath finalizer",  // 21
  "DBbOptimizer finalizer",  // 22
  "Lods finalizer",  // 23
  "Cubemap finalizer",  // 24
  "Water finalizer",  // 25
  "Map review finalizer",  // 26
  "Deployment area mask generation.",  // 27
  "AI finalizer",  // 28
  "Extra heightmap finalizer",  // 29
  "Hit effect finalizer",  // 30
  "Set prop instance type",  // 31
  "Set agent instance type",  // 32
  "Set ambient sound instance type",  // 33
  "Lightwave (LWO) exporter",  // 34
  "Speed tree set configuration.",  // 35
  "Importing heightmap.",  // 36
  "Terrain Generation.",  // 37
  "Surround mesh editor",  // 38
  "Importing surround mesh.",  // 39
  "Changing surround mesh texture",  // 40
  "Generating surround mesh heightmap",  // 41
  "Road Editor",  // 42
  "Importing road mesh",  // 43
  "Applying road masks",  // 44
  "Ground texture splatting.",  // 45
  "Generating splatting masks.",  // 46
  "Setting up landscape texture shader.",  // 47
  "Blending ground textures.",  // 48
  "Shading ground textures.",  // 49
  "Generating ground color map",  // 50
  "Generating property maps",  // 51
  "Recalculating shadow map",  // 52
  "Splitting and saving textures",  // 53
  "Reloading property maps",  // 54
  "Korgrass.",  // 55
  "Splatting source texture setup",  // 56
  "Detail texture setup.",  // 57
  "Detail texture generation",  // 58
  "Detail surround texture generation",  // 59
  "Compressing textures",  // 60
  "Autoprop setup",  // 61
  "Mask import",  // 62
  "Mask launch",  // 63
  "Deleting instance",  // 64
  "Submit map",  // 65
  "Template system",  // 66
  "Compile map",  // 67
  "Saving Gameplay data",  // 68
  "Road intersection",  // 69
  "Tile blending",  // 70
};
// Reason codes run from 0 to 111 and are independent of the operation codes: 48 is "Load map
// failed" here but "Blending ground textures." in the table above.
const char* const ourReasonTexts[] = {
  "Unknown reason.",  // 0
  "Consequence of earlier problems",  // 1
  "Out of memory when trying to allocate memory for resources.",  // 2
  "Failed to Mount SDF.",  // 3
  "Failed to create zek",  // 4
  "Failed to convert velm to zek.",  // 5
  "Failed to find Zek member.",  // 6
  "Failed to compile velm file",  // 7
  "Failed to find velm member.",  // 8
  "Failed to clone velm member.",  // 9
  "Failed to remove velm member.",  // 10
  "Failed to persist velm file.",  // 11
  "Failed to create directory.zek",  // 12
  "Failed to create map folder",  // 13
  "Failed to create map metadata folder",  // 14
  "Failed to create cinematics map data folder",  // 15
  "Failed to create ZAV-game root data",  // 16
  "Failed to initialize Direct Input system.",  // 17
  "Failed to create Sound engine. Ambient sounds won´t be functional.",  // 18
  "Failed to create Support Manager.",  // 19
  "Failed to create Role Manager.",  // 20
  "Failed to initialize ZAV Renderer.",  // 21
  "Failed to switch working directory",  // 22
  "Finalizer setup failed",  // 23
  "Command manager setup failed",  // 24
  "Submit manager setup failed",  // 25
  "Failed to setup mask maker system.",  // 26
  "No wire types scripted in zaved.velm",  // 27
  "Failed to create a wire type",  // 28
  "Failed to create wire types",  // 29
  "Failed to save map",  // 30
  "Failed to save ZavEd world data",  // 31
  "Failed to save auto-generated python scripts",  // 32
  "Failed to save heightmap",  // 33
  "Failed to save surround meshes",  // 34
  "Failed to failed roads",  // 35
  "Failed to save ZavEd metadata.",  // 36
  "Failed to save pending files for this session.",  // 37
  "Failed to create Zaved world",  // 38
  "Failed to create Zaved database",  // 39
  "Failed to initialize Zaved metadata",  // 40
  "Failed to open file",  // 41
  "Failed to write to file",  // 42
  "Failed to get file info",  // 43
  "Failed to copy file",  // 44
  "Failed to create path",  // 45
  "Failed to save file",  // 46
  "Failed to delete file",  // 47
  "Load map failed",  // 48
  "Initializiation of mission info failed",  // 49
  "Logical zaved map failed",  // 50
  "Set environment failed",  // 51
  "Creation of speed tree dummy forest in memory failed",  // 52
  "Failed to render speed tree shadows.",  // 53
  "Failed to save speed tree forest file",  // 54
  "Speed tree initialization failed",  // 55
  "Failed to load map environment",  // 56
  "Failed to initialize 3d-world in engine",  // 57
  "Failed to load korgrass",  // 58
  "Failed to load wires",  // 59
  "Failed to load road",  // 60
  "No ZAVEd world set in finalizer",  // 61
  "DBOptimizer failed",  // 62
  "Lod subtiling failed",  // 63
  "Speed trees to close to each other",  // 64
  "Wire is invalid, probably too long or otherwise broken",  // 65
  "Speed tree shadow rendering failed",  // 66
  "Finalizer not enabled",  // 67
  "No brushes scripted in zaved.velm",  // 68
  "No allowed model folders set",  // 69
  "Failed to find prop type in database.",  // 70
  "Instance creation failed",  // 71
  "Empty string",  // 72
  "Invalid path",  // 73
  "LWO export of models failed",  // 74
  "LWO export of surround meshes failed",  // 75
  "Duplicate entry",  // 76
  "Entry not found",  // 77
  "Failed to create surround template meshes",  // 78
  "Failed to generate surround heightmap.",  // 79
  "Failed to update surround meshes.",  // 80
  "Failed to find surround mesh heightmap bone",  // 81
  "Failed to create surface",  // 82
  "Failed to load surround meshes",  // 83
  "Failed to load image file.",  // 84
  "Failed to save image file.",  // 85
  "Failed to create bitmap from source image",  // 86
  "Failed to show image",  // 87
  "Failed to generate layer playfield mask",  // 88
  "Failed to generate layer surround mask",  // 89
  "Failed to setup landscape shader.",  // 90
  "Failed to blend textures.",  // 91
  "Failed to shade textures.",  // 92
  "Failed to generate mask",  // 93
  "Failed to generate mini map",  // 94
  "Failed to generate specularity weight map",  // 95
  "Failed to generate hit effect map",  // 96
  "Failed to generate ground color map.",  // 97
  "Failed to generate autoprop maps.",  // 98
  "Failed to generate korgrass maps",  // 99
  "Failed to generate detail texture maps",  // 100
  "Failed to generate highend detail texture maps",  // 101
  "Properties not generated.",  // 102
  "Map is locked for submit by another user.",  // 103
  "Failed to acquire submit lock on upload server.",  // 104
  "Failed to unacquire submit lock on upload server.",  // 105
  "A dependent area is changed locally or remotely.",  // 106
  "The number of command points on this map if wrong.",  // 107
  "Zaved Tracker failed to track files.",  // 108
  "Failed to import template.",  // 109
  "Some tiles had the wrong resolution.",  // 110
  "Missing mid surround mesh tile.",  // 111
};
// Solution codes run from 0 to 24. The texts are returned as they stand; nothing here fills in the
// map name placeholder of the last one.
const char* const ourSolutionTexts[] = {
  "Unknown solution.",  // 0
  "Probably a bug in ZavEd, hard to solve by yourself.",  // 1
  "Try to free some RAM memory by closing programs or using lower ground texture resolutions.",  // 2
  "Make sure you have the latest version of ZavEd installed.",  // 3
  "Check so your hard drive is not full or not read only for target.",  // 4
  "Verify that file exists.",  // 5
  "Try installing a soundcard and drivers.",  // 6
  "Script at least one WireType into zaved.velm.",  // 7
  "Script at least one Brush into zaved.velm.",  // 8
  "Srcipt at least one allowed model folder into zaved.velm.",  // 9
  "Earlier error messages might give a solution.",  // 10
  "Update zaved propsdatabase: database/propsdatabase.velm.",  // 11
  "Update zav unit types database: units/unittypesexpansion.velm,.",  // 12
  "Update zaved ambient sounds database: ambientsounds.velm.",  // 13
  "Enter a valid path.",  // 14
  "Check details for problem info and try to resolve.",  // 15
  "Data need to be resyncronized. Dravsync could solve this.",  // 16
  "Make sure that exactly one bone in imported surround mesh has texture 'surrmeshtexture'",  // 17
  "Enable finalizer.",  // 18
  "Make sure upload server is up and running and that you have write access to it.",  // 19
  "Generate properties in texture generation.",  // 20
  "Try finishing the operation later.",  // 21
  "Submit the dependent area as well or make sure you have the latest files from the remote server",  // 22
  "Regenerate all ground textures with full quality.",  // 23
  "Regenerate surround mesh textures or add a surround mesh mid tile at /maps/<mapname>/metadata/surroundfader/SurrMeshTextureMid.tga.",  // 24
};

  // N is deduced from the array itself, so the upper bound follows the table when entries are
  // added. With the 71 operation texts, code 70 gives "Tile blending", while 71 and -1 give the
  // default. The parameter has to stay an array reference, since a plain pointer would carry no
  // size.
  template <int N>
  const char* Lookup(const char* const (&someTexts)[N], int aCode, const char* aDefault)
  {
    return aCode >= 0 && aCode < N ? someTexts[aCode] : aDefault;
  }
}

// Like the two lookups below, this returns a string literal: the pointer is never null, stays
// valid for the whole run and must not be freed.
const char* ZavedProblemHandler::GetOperationText(int aCode)
{
  return Lookup(ourOperationTexts, aCode, "Unknown operation.");
}

const char* ZavedProblemHandler::GetReasonText(int aCode)
{
  return Lookup(ourReasonTexts, aCode, "Unknown reason.");
}

const char* ZavedProblemHandler::GetSolutionText(int aCode)
{
  return Lookup(ourSolutionTexts, aCode, "Unknown solution.");
}

ZavedProblem::ZavedProblem(int aSeverity, int anOperation, int aReason, int aSolution)
  : mySeverity(aSeverity)
  , myOperation(anOperation)
  , myReason(aReason)
  , mySolution(aSolution)
  , myMessages(5, 5, true)
  , mySubProblems(5, 5, false)
{
}

// Deleting a problem deletes its details with it. Record attaches details only to top-level
// problems, so this goes one level down and ends there.
ZavedProblem::~ZavedProblem()
{
  for (ZavedProblem* locSub : mySubProblems)
    delete locSub;
}

ZavedCapturedLines::ZavedCapturedLines() : myLines(MAX_LINES, 10, true), myOldest(0), myDroppedCount(0) {}

void ZavedCapturedLines::Add(const KC_String& aLine)
{
  if (myLines.Count() < MAX_LINES)
  {
    myLines.Add(aLine);
    return;
  }
  myLines[myOldest] = aLine;
  myOldest = (myOldest + 1) % MAX_LINES;
  ++myDroppedCount;
}

KC_GrowingArray<KC_String> ZavedCapturedLines::Get() const
{
  // The extra place is for the note about dropped lines: after 258 lines the result has 257
  // entries, the note followed by 256 lines.
  KC_GrowingArray<KC_String> locOut(myLines.Count() + 1, 10, true);
  if (myDroppedCount > 0)
  {
    KC_String locNote;
    locNote.Format("(%d earlier lines were dropped)", myDroppedCount);
    locOut.Add(locNote);
  }
  // Starting at myOldest restores the order of arrival, in the 258-line case slots 2 to 255, then
  // 0 and 1. Before the store is full myOldest is 0 and this is a plain walk. An empty store never
  // enters the loop, so the modulo is never taken by zero.
  for (int i = 0; i < myLines.Count(); ++i)
    locOut.Add(myLines[(myOldest + i) % myLines.Count()]);
  return locOut;
}

// The index must go back to 0 together with the lines: Add does not touch it while the store
// refills, so a leftover value would make Get begin in the middle.
void ZavedCapturedLines::Clear()
{
  myLines.RemoveAll();
  myOldest = 0;
  myDroppedCount = 0;
}

ZavedProblemHandler::ZavedProblemHandler()
  : myErrors(5, 5, false)
  , myWarnings(5, 5, false)
  , myProblems(5, 5, false)
  , myCurrentProblem(nullptr)
  , myLastProblem(nullptr)
{
}

// Undoes only the Velm log subscription; the error channel is left to Create and Destroy, which
// remove the listener before they delete. ClearProblems(0) then frees the top-level problems and,
// through them, their details.
ZavedProblemHandler::~ZavedProblemHandler()
{
  VelmLog::GetPublisher().Unsubscribe(this);
  ClearProblems(0);
}

// The second step runs only if the first succeeds. When it fails, the Velm log subscription is
// still in place, and the destructor takes it back.
bool ZavedProblemHandler::Init()
{
  if (!VelmLog::GetPublisher().Subscribe(VelmLog::EVENT_ERROR, this))
    return false;
  return KC_Debug::AddErrorListener(this);
}

bool ZavedProblemHandler::Create()
{
  KC_ASSERT(!ourInstance);
  // A second call returns false and leaves the existing handler in use.
  if (ourInstance)
    return false;
  ZavedProblemHandler* locHandler = new (std::nothrow) ZavedProblemHandler();
  if (!locHandler)
    return false;
  if (!locHandler->Init())
  {
    // Init can fail before or after its attempt to add the listener; both cases end here, since
    // the destructor does not remove it from the error channel.
    KC_Debug::RemoveErrorListener(locHandler);
    delete locHandler;
    return false;
  }
  // Published only after Init has succeeded, so a ZavedAddError call made during the set-up finds
  // no handler and returns without recording.
  ourInstance = locHandler;
  return true;
}

// Does nothing without a handler, so a repeated call is harmless. The listener is removed before
// the delete because the error channel calls Print through that pointer.
void ZavedProblemHandler::Destroy()
{
  if (!ourInstance)
    return;
  KC_Debug::RemoveErrorListener(ourInstance);
  delete ourInstance;
  ourInstance = nullptr;
}

// Common path of AddError and AddWarning. It builds the problem, then hands it to exactly one
// owner: the current problem's detail list or myProblems. If memory runs out, or the owning list
// does not take it, the report is dropped silently.
void ZavedProblemHandler::Record(int aSeverity, int aGroup, int anOperation, int aReason, int aSolution,
                                 const KC_GrowingArray<KC_String>* someMessages, const char* aText)
{
  KC_ASSERT(aSeverity == ZavedProblems::ZAVED_ERROR || aSeverity == ZavedProblems::ZAVED_WARNING);
  ZavedProblem* locProblem = new (std::nothrow) ZavedProblem(aSeverity, anOperation, aReason, aSolution);
  if (!locProblem)
    return;
  // The lines are copied into the problem, so the caller keeps its list. This happens before the
  // lock is taken, so copying strings does not hold up other threads. The single text goes last,
  // after any captured lines.
  if (someMessages)
    for (const KC_String& locLine : *someMessages)
      locProblem->myMessages.Add(locLine);
  if (aText)
    locProblem->myMessages.Add(KC_String(aText));
  KT_MutexLock locLock(myProblemMutex);
  // A detail without a top-level problem to attach to becomes one itself.
  if (aGroup != 0 && myCurrentProblem)
  {
    // A detail goes only into this list, not into myErrors or myWarnings, whatever its severity: a
    // warning recorded under an error is reached through that error. myCurrentProblem stays as it
    // is, so the next detail becomes a sibling and not a child.
    if (!myCurrentProblem->mySubProblems.Add(locProblem))
    {
      delete locProblem;
      return;
    }
    myLastProblem = locProblem;
    return;
  }
  // This list owns the problem, so it comes first; the severity list filled next only points to
  // the same object and must never delete it.
  if (!myProblems.Add(locProblem))
  {
    delete locProblem;
    return;
  }
  (aSeverity == ZavedProblems::ZAVED_ERROR ? myErrors : myWarnings).Add(locProblem);
  // Later details attach to this problem until another top-level one is recorded or ClearProblems
  // removes it.
  myCurrentProblem = locProblem;
  myLastProblem = locProblem;
}

void ZavedProblemHandler::AddError(int aGroup, int anOperation, int aReason, int aSolution,
                                   const KC_GrowingArray<KC_String>* someMessages, const char* aText)
{
  Record(ZavedProblems::ZAVED_ERROR, aGroup, anOperation, aReason, aSolution, someMessages, aText);
}

// Unlike AddError, this also notifies the subscribers. The test looks at top-level warnings only:
// a warning filed as a detail of an error posts nothing while myWarnings is empty, but does post
// if an earlier top-level warning is still listed.
void ZavedProblemHandler::AddWarning(int aGroup, int anOperation, int aReason, int aSolution,
                                     const KC_GrowingArray<KC_String>* someMessages, const char* aText)
{
  Record(ZavedProblems::ZAVED_WARNING, aGroup, anOperation, aReason, aSolution, someMessages, aText);
  bool locAnyWarningFlag;
  {
    // The inner scope releases the mutex before Post, so subscribers do not run while this thread
    // holds it and can call back into methods that lock it, such as ClearProblems.
    KT_MutexLock locLock(myProblemMutex);
    locAnyWarningFlag = myWarnings.Count() > 0;
  }
  if (locAnyWarningFlag)
    Post(ZavedProblems::WARNING_RECORDED, 0);
}

// The event is chosen under the lock and posted after it is released. A kind without matching
// top-level problems posts nothing: with errors only, kind 2 stays quiet. Problems are not removed
// here.
void ZavedProblemHandler::ShowProblems(int aKind)
{
  ZavedProblems::ZavedProblemEventType locEvent = ZavedProblems::SHOW_ALL;
  bool locPostFlag = false;
  {
    KT_MutexLock locLock(myProblemMutex);
    if (aKind == 0 && myProblems.Count() > 0)
    {
      locEvent = ZavedProblems::SHOW_ALL;
      locPostFlag = true;
    }
    else if (aKind == ZavedProblems::ZAVED_ERROR && myErrors.Count() > 0)
    {
      locEvent = ZavedProblems::SHOW_ERRORS;
      locPostFlag = true;
    }
    else if (aKind == ZavedProblems::ZAVED_WARNING && myWarnings.Count() > 0)
    {
      locEvent = ZavedProblems::SHOW_WARNINGS;
      locPostFlag = true;
    }
  }
  if (locPostFlag)
    Post(locEvent, 0);
  // Cleared only once Post has returned, so a subscriber called from within it can still read the
  // lines. This runs even when nothing was posted.
  ClearCapturedMessages();
  ClearVelmMessages();
}

// Returns the live list and not a copy: later Record and ClearProblems calls change it, and a
// pointer taken from it dangles once ClearProblems has deleted that problem.
const KC_GrowingArray<ZavedProblem*>& ZavedProblemHandler::GetProblems(int aKind) const
{
  if (aKind == ZavedProblems::ZAVED_ERROR)
    return myErrors;
  if (aKind == ZavedProblems::ZAVED_WARNING)
    return myWarnings;
  return myProblems;
}

// Works on top-level severity. Clearing warnings also deletes error details filed under a warning,
// while warning details under an error survive. The lock is held throughout, because between the
// deletes and the final RemoveAll calls the severity lists still contain pointers to deleted
// problems.
void ZavedProblemHandler::ClearProblems(int aKind)
{
  KT_MutexLock locLock(myProblemMutex);
  for (int i = 0; i < myProblems.Count();)
  {
    ZavedProblem* locProblem = myProblems[i];
    // The index advances only past problems that are kept. After a removal, slot i holds an
    // element not yet looked at, so stepping on would skip it.
    if (aKind != 0 && locProblem->mySeverity != aKind)
    {
      ++i;
      continue;
    }
    // With the current problem gone, the next detail finds nothing to attach to and Record makes
    // it a top-level problem.
    if (locProblem == myCurrentProblem)
      myCurrentProblem = nullptr;
    // The last problem may be a detail of this one.
    if (locProblem == myLastProblem || locProblem->mySubProblems.Find(myLastProblem) >= 0)
      myLastProblem = nullptr;
    delete locProblem;
    myProblems.RemoveCyclicAtIndex(i);
  }
  // These lists own nothing, so they are emptied without deleting; their objects were freed in the
  // loop above.
  if (aKind == 0 || aKind == ZavedProblems::ZAVED_ERROR)
    myErrors.RemoveAll();
  if (aKind == 0 || aKind == ZavedProblems::ZAVED_WARNING)
    myWarnings.RemoveAll();
}

// The copy is made while the lock is held, so a line arriving from another thread is either wholly
// in it or not in it at all.
KC_GrowingArray<KC_String> ZavedProblemHandler::GetCapturedMessages() const
{
  KT_MutexLock locLock(myCaptureMutex);
  return myCapturedMessages.Get();
}

void ZavedProblemHandler::ClearCapturedMessages()
{
  KT_MutexLock locLock(myCaptureMutex);
  myCapturedMessages.Clear();
}

KC_GrowingArray<KC_String> ZavedProblemHandler::GetVelmMessages() const
{
  KT_MutexLock locLock(myCaptureMutex);
  return myVelmMessages.Get();
}

void ZavedProblemHandler::ClearVelmMessages()
{
  KT_MutexLock locLock(myCaptureMutex);
  myVelmMessages.Clear();
}

// Other event kinds are ignored, yet the result is true either way.
bool ZavedProblemHandler::Receive(int aKind, KC_String aText)
{
  if (aKind != VelmLog::EVENT_ERROR)
    return true;
  KT_MutexLock locLock(myCaptureMutex);
  myVelmMessages.Add(aText);
  return true;
}

// A null text is stored as an empty line and so still uses up one of the 256 places.
void ZavedProblemHandler::Print(const char* aText)
{
  KT_MutexLock locLock(myCaptureMutex);
  myCapturedMessages.Add(KC_String(aText ? aText : ""));
}

void ZavedAddError(int aGroup, int anOperation, int aReason, int aSolution, const char* aText,
                   bool aWithCapturedMessagesFlag)
{
  ZavedProblemHandler* locHandler = ZavedProblemHandler::GetInstance();
  if (!locHandler)
    return;
  if (aWithCapturedMessagesFlag)
  {
    // Copying the lines first means the capture mutex is already released when AddError takes the
    // problem mutex. The store is not emptied, so two errors in a row carry the same earlier lines
    // until ShowProblems or ClearCapturedMessages runs.
    const KC_GrowingArray<KC_String> locMessages = locHandler->GetCapturedMessages();
    locHandler->AddError(aGroup, anOperation, aReason, aSolution, &locMessages, aText);
  }
  else
    locHandler->AddError(aGroup, anOperation, aReason, aSolution, nullptr, aText);
}

void ZavedAddWarning(int aGroup, int anOperation, int aReason, int aSolution, const char* aText,
                     bool aWithCapturedMessagesFlag)
{
  ZavedProblemHandler* locHandler = ZavedProblemHandler::GetInstance();
  if (!locHandler)
    return;
  // Only error-channel lines are attached; Velm log lines have to be fetched through
  // GetVelmMessages before ShowProblems empties them.
  if (aWithCapturedMessagesFlag)
  {
    const KC_GrowingArray<KC_String> locMessages = locHandler->GetCapturedMessages();
    locHandler->AddWarning(aGroup, anOperation, aReason, aSolution, &locMessages, aText);
  }
  else
    locHandler->AddWarning(aGroup, anOperation, aReason, aSolution, nullptr, aText);
}

// Calling this twice shows the same problems again, since they stay recorded, but the captured
// lines are already gone the second time.
void ZavedShowProblems(int aKind)
{
  if (ZavedProblemHandler* locHandler = ZavedProblemHandler::GetInstance())
    locHandler->ShowProblems(aKind);
}
