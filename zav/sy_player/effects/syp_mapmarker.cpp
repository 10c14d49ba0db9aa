/*
 * Keeps the state of a map marker that flashes a set number of times, and saves and restores it.
 * Both constructors register the same members, and the one taking a key then loads them from the
 * save. Restore wraps that constructor and drops markers whose loaded values make no sense. Update
 * toggles the shown flag against the game clock, and its result says whether the marker is to be
 * kept.
 */
#include "syp_mapmarker.h"

#include "kc_assert.h"
#include "kc_debug.h"
#include "ki_time.h"

SYCO_DEFINE_PERSISTENT(SYP_MapMarker)

bool (*SYP_MapMarker::ourIsCinematicCameraRunning)() = nullptr;

// The time to die is a moment on the game clock, while the flash time is a duration. The marker
// starts out shown, and its first change comes one flash time later.
SYP_MapMarker::SYP_MapMarker(int anId, const KC_Vector3f& aPosition, float aRadius, const LocString& aToolTip,
                             const char* anIconName, int aNumFlashes, uint32_t aColor,
                             bool aDeleteWhenFlashFinishedFlag, uint8_t aCreatorFlag, float aFlashTime,
                             float aTimeToDie)
  : SYCO_Persistent<SYP_MapMarker>(0)
  , myId(anId)
  , myPosition(aPosition)
  , myScale(1.0f, 1.0f, 1.0f)
  , myRadius(aRadius)
  , myToolTipText(aToolTip)
  , myIconName(anIconName ? anIconName : "")
  , myNumFlashes(aNumFlashes)
  , myTimeForNextFlash(KI_Time::ourCurrentTime + aFlashTime)
  , myFlashTime(aFlashTime)
  , myTimeToDie(aTimeToDie)
  , myIsEnabledFlag(1)
  , myColor(aColor)
  , myDeleteWhenFlashFinishedFlag(aDeleteWhenFlashFinishedFlag ? 1 : 0)
  , myShownFlag(1)
  , myCreatorFlag(aCreatorFlag)
  , myUnusedFlag(0)
{
  RegisterMembers();
  // A new marker needs at least one flash; zero is only reached by counting down, or by loading
  // such a marker.
  KC_ASSERT(myNumFlashes > 0);
  KC_ASSERT(myIconName[0]);
}

SYP_MapMarker::SYP_MapMarker(uint32_t aKey)
  : SYCO_Persistent<SYP_MapMarker>(aKey)
  , myId(0)
  , myPosition(0.0f, 0.0f, 0.0f)
  , myScale(1.0f, 1.0f, 1.0f)
  , myRadius(0.0f)
  , myNumFlashes(0)
  , myTimeForNextFlash(0.0f)
  , myFlashTime(0.5f)
  , myTimeToDie(0.0f)
  , myIsEnabledFlag(1)
  , myColor(0)
  , myDeleteWhenFlashFinishedFlag(0)
  , myShownFlag(1)
  , myCreatorFlag(0)
  , myUnusedFlag(0)
{
  // Loading gets no arguments and relies on the members registered just before. Scale, shown flag,
  // creator flag and unused flag are not registered and keep the values set above.
  RegisterMembers();
  LoadMembers();
}

SYP_MapMarker* SYP_MapMarker::Restore(uint32_t aKey)
{
  SYP_MapMarker* locMarker = new SYP_MapMarker(aKey);
  // Markers whose flashing ended are saved as well: 0 flashes is a valid
  // marker, only a marker without an icon or a negative count is not.
  if (!locMarker->myIconName[0])
  {
    KC_ERROR("SYP_MapMarker: map marker %d (key %u) of the save game has no icon name; marker dropped",
             locMarker->myId, aKey);
    delete locMarker;
    return nullptr;
  }
  if (locMarker->myNumFlashes < 0)
  {
    KC_ERROR("SYP_MapMarker: map marker %d (key %u) of the save game has %d flashes; marker dropped", locMarker->myId,
             aKey, locMarker->myNumFlashes);
    delete locMarker;
    return nullptr;
  }
  return locMarker;
}

SYP_MapMarker::~SYP_MapMarker() {}

void SYP_MapMarker::RegisterMembers()
{
  // The id goes under the name "myName".
  AddMemoryMember("myName", &myId, sizeof(myId));
  AddMemoryMember("myPosition", &myPosition, sizeof(float) * 3);
  AddMemoryMember("myRadius", &myRadius, sizeof(myRadius));
  AddLocStringMember("myToolTipText", myToolTipText);
  AddStringMember("myIconName", myIconName);
  AddMemoryMember("myNumFlashes", &myNumFlashes, sizeof(myNumFlashes));
  AddTimeMember("myTimeForNextFlash", myTimeForNextFlash);
  // A duration, not a moment: kept as it is (a time member would take the
  // time of saving off it).
  AddMemoryMember("myFlashTime", &myFlashTime, sizeof(myFlashTime));
  AddTimeMember("myTimeToDie", myTimeToDie);
  AddMemoryMember("myIsEnabledFlag", &myIsEnabledFlag, sizeof(myIsEnabledFlag));
  AddMemoryMember("myColor", &myColor, sizeof(myColor));
  AddMemoryMember("myDeleteWhenFlashFinishedFlag", &myDeleteWhenFlashFinishedFlag,
                  sizeof(myDeleteWhenFlashFinishedFlag));
}

bool SYP_MapMarker::Update()
{
  // The clock goes on while the marker is disabled or a cinematic runs, so a flash that fell due
  // meanwhile happens at the first update afterwards.
  if (!myIsEnabledFlag || (ourIsCinematicCameraRunning && ourIsCinematicCameraRunning()))
    return true;
  const float locNow = KI_Time::ourCurrentTime;
  // A time to die of 0 (none) comes back from a save as a negative time.
  if (myTimeToDie > 0.0f && locNow > myTimeToDie)
    return !myDeleteWhenFlashFinishedFlag;
  // A count of 0 means the flashing is over, and the marker stays as it is.
  if (myNumFlashes == 0 || locNow < myTimeForNextFlash)
    return true;
  if (myShownFlag)
    myShownFlag = 0;
  else
  {
    myShownFlag = 1;
    // A flash counts when the marker is shown again. With 2 flashes of 0.5 seconds from clock 10
    // it hides at 10.5, shows at 11, hides at 11.5 and shows at 12, where the count reaches 0. A
    // marker that is kept therefore ends up shown.
    if (--myNumFlashes == 0)
      return !myDeleteWhenFlashFinishedFlag;
  }
  // Measured from now and not from the planned moment, so a long frame is not followed by a burst
  // of catching up.
  myTimeForNextFlash = locNow + myFlashTime;
  return true;
}
