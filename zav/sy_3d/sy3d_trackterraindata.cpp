/*
 * Keeps a table of terrain types, read from a document and keyed by a hash of the material name,
 * and answers which type lies under a point. A query passes the position to the installed material
 * lookup, looks the result up in the table and falls back to the default type. The table owns its
 * records, so pointers handed out by queries end with Clear or Reload. The single instance loads
 * itself when first asked for and offers its values on the console. Reloading also redraws the
 * track-type texture, which has bump and diffuse strengths baked in.
 */
#include "sy3d_trackterraindata.h"

#include "kc_debug.h"
#include "kc_stringutils.h"
#include "sy3d_console.h"
#include "sy3d_render.h"
#include "sy3d_tracks.h"
#include "zek.h"

#include <cstdio>
#include <cstring>
#include <memory>

SY3D_TrackTerrainData* SY3D_TrackTerrainData::ourInstance = nullptr;
// While this is null, each position query gives the default type.
SY3D_TrackTerrainData::MaterialLookup SY3D_TrackTerrainData::ourMaterialLookup = nullptr;
int SY3D_TrackTerrainData::ourTracksMaxLength = 100;

namespace
{
  const int locConsoleFlags = 3;
  const char* const locDefaultMaterial = "GROUND_DEFAULT";

  // The console variables of a type, "Tracks.<material>.<member>".
  const char* const locVariableMembers[4] = {"myCrudBuildup", "myDiffuseIntensity", "myBumpIntensity", "myCrudColor"};

  // Used both to add and to remove variables, so a name cut off at 159 characters is cut the same
  // way both times. aMember runs from 0 to 3.
  void locVariableName(char (&aName)[160], const char* aMaterial, int aMember)
  {
    snprintf(aName, sizeof(aName), "Tracks.%s.%s", aMaterial, locVariableMembers[aMember]);
  }

  // A type leaves the console before its record is freed, so no variable
  // outlives the values it is bound to.
  void locDeleteType(SY3D_TrackTerrainType* aType)
  {
    if (!aType)
      return;
    if (!aType->myMaterial.IsEmpty())
    {
      char locName[160];
      for (int k = 0; k < 4; ++k)
      {
        locVariableName(locName, aType->myMaterial.GetString(), k);
        SY3D_Console::Remove(locName);
      }
    }
    delete aType;
  }

  // All bits set make a NaN, which compares unequal even to itself, so an unset colour must be
  // recognised by its bits or with isnan, not with ==.
  void locUnsetColor(float someColor[3])
  {
    const uint32_t locBits = 0xFFFFFFFFu;
    for (int i = 0; i < 3; ++i)
      memcpy(&someColor[i], &locBits, sizeof(float));
  }

  // "%f %f %f"; a component that does not parse keeps the unset pattern.
  void locReadColor(const char* aText, float someColor[3])
  {
    // sscanf stops at the first component it cannot read, so "0.5 0.2" sets two and leaves the
    // third unset.
    locUnsetColor(someColor);
    if (aText)
      sscanf(aText, "%f %f %f", &someColor[0], &someColor[1], &someColor[2]);
  }
}

SY3D_TrackTerrainData::SY3D_TrackTerrainData()
{
  // Set before loading, so that a GetInstance call made meanwhile finds this object and does not
  // make a second one.
  ourInstance = this;
  Load();
  // Registered even when the load failed, so ReloadTrackParams can try again later.
  SY3D_Console::AddCommand("RebuildTrackTex", &SY3D_TrackTerrainData::RebuildTrackTexCommand, 0, nullptr);
  SY3D_Console::AddCommand("ReloadTrackParams", &SY3D_TrackTerrainData::ReloadTrackParamsCommand, 0, nullptr);
  SY3D_Console::AddIntVariable("TracksMaxLength", &ourTracksMaxLength, locConsoleFlags);
}

SY3D_TrackTerrainData::~SY3D_TrackTerrainData()
{
  Clear(true);
  SY3D_Console::Remove("RebuildTrackTex");
  SY3D_Console::Remove("ReloadTrackParams");
  SY3D_Console::Remove("TracksMaxLength");
  if (ourInstance == this)
    ourInstance = nullptr;
}

SY3D_TrackTerrainData* SY3D_TrackTerrainData::GetInstance()
{
  // The constructor stores the pointer itself, so the result of new is not kept here.
  if (!ourInstance)
    new SY3D_TrackTerrainData();
  return ourInstance;
}

void SY3D_TrackTerrainData::Destroy()
{
  // The destructor clears ourInstance, so a later GetInstance makes and loads a new one.
  delete ourInstance;
}

bool SY3D_TrackTerrainData::Load()
{
  const Zek* locFiles = static_cast<const Zek*>(SY3D_Render::GetRenderFiles());
  const char* locName = locFiles ? locFiles->GetMemberValue("myUnitTracksTerrainData", 2) : nullptr;
  std::unique_ptr<Zek> locDocument(locName && locName[0] ? Zek::Create(locName, false) : nullptr);
  if (!locDocument)
  {
    // The document is data the map maker or the game's install may lack;
    // without it the tracks have no ground and none are made.
    KC_ERROR("TECHTEAM: the track terrain data \"%s\" could not be loaded; no unit tracks are made",
             locName ? locName : "(myUnitTracksTerrainData not set)");
    myLoadedFlag = false;
    return false;
  }
  return Load(*locDocument);
}

// Adds to the table without clearing it first; Reload does that. A document without the list still
// counts as loaded, and so does one with an empty list, which leaves the default as it was.
bool SY3D_TrackTerrainData::Load(const Zek& aDocument)
{
  const Zek* locList = aDocument.GetMember("DefaultTracks.myTerrainTypes", 2);
  const int locCount = locList ? locList->GetNumMembers() : 0;
  if (!locList)
  {
    // Without a list, one type with zero strengths and an unset colour serves as the default,
    // under key 0.
    SY3D_TrackTerrainType* locType = new SY3D_TrackTerrainType{0.0f, 0.0f, 0.0f, {0, 0, 0}, KC_String()};
    locUnsetColor(locType->myCrudColor);
    SY3D_TrackTerrainType*& locSlot = myTypes[0];
    locDeleteType(locSlot);
    locSlot = locType;
    myDefaultType = locType;
  }
  for (int i = 0; i < locCount; ++i)
  {
    const Zek* e = locList->GetMember((unsigned)i);
    if (!e)
      continue;
    const char* locMaterial = e->GetMemberValue("myMaterial", 2);
    SY3D_TrackTerrainType* locType = new SY3D_TrackTerrainType{
      e->GetMemberValueFloat("myBumpIntensity", 2), e->GetMemberValueFloat("myDiffuseIntensity", 2),
      e->GetMemberValueFloat("myCrudBuildup", 2), {0, 0, 0}, KC_String(locMaterial ? locMaterial : "")};
    locReadColor(e->GetMemberValue("myCrudColor", 2), locType->myCrudColor);
    // The installed lookup must return this same hash of the material name, or Find misses and the
    // default type is used.
    SY3D_TrackTerrainType*& locSlot = myTypes[(int)KC_Adler32Hash(locType->myMaterial.GetString())];
    // A repeated material replaces the earlier entry. If that was the default, the pointer is
    // dropped before the record is deleted.
    if (locSlot == myDefaultType)
      myDefaultType = nullptr;
    // Must come before the variables are added below: removal goes by name, and an entry for the
    // same material would take the new variables with it.
    locDeleteType(locSlot);
    locSlot = locType;
    if (locType->myMaterial == locDefaultMaterial)
      myDefaultType = locType;
    char locName[160];
    const char* locNameText = locType->myMaterial.GetString();
    locVariableName(locName, locNameText, 0);
    // The console is bound to fields inside the record. The table stores pointers, so records stay
    // put when it grows. A changed bump or diffuse strength shows in the track-type texture only
    // after RebuildTrackTex.
    SY3D_Console::AddFloatVariable(locName, &locType->myCrudBuildup, locConsoleFlags);
    locVariableName(locName, locNameText, 1);
    SY3D_Console::AddFloatVariable(locName, &locType->myDiffuseIntensity, locConsoleFlags);
    locVariableName(locName, locNameText, 2);
    SY3D_Console::AddFloatVariable(locName, &locType->myBumpIntensity, locConsoleFlags);
    locVariableName(locName, locNameText, 3);
    // Relies on KC_Vector3f being three consecutive floats, like the array.
    SY3D_Console::AddVector3Variable(locName, reinterpret_cast<KC_Vector3f*>(locType->myCrudColor), locConsoleFlags);
  }
  myLoadedFlag = true;
  return true;
}

void SY3D_TrackTerrainData::Clear(bool aShrinkFlag)
{
  for (KC_HashMapIterator<int, SY3D_TrackTerrainType*> it(myTypes); !it.IsDone(); it.Next())
    locDeleteType(it.GetValue());
  myTypes.RemoveAll(aShrinkFlag && myTypes.GetSize() > 6);
  // The default is one of the records just deleted.
  myDefaultType = nullptr;
}

// If loading fails, the table stays empty and the rebuilt texture is all zero.
void SY3D_TrackTerrainData::Reload()
{
  Clear(true);
  Load();
  if (SY3D_Tracks* locTracks = SY3D_Tracks::GetInstance())
    locTracks->RebuildTrackTypeTexture();
}

const SY3D_TrackTerrainType* SY3D_TrackTerrainData::Find(int aKey) const
{
  SY3D_TrackTerrainType* locType = nullptr;
  return myTypes.Find(aKey, locType) ? locType : nullptr;
}

const SY3D_TrackTerrainType* SY3D_TrackTerrainData::GetTerrainType(const KC_Vector3f& aPosition) const
{
  if (ourMaterialLookup)
    if (const SY3D_TrackTerrainType* locType = Find(ourMaterialLookup(aPosition.x, aPosition.z)))
      return locType;
  return myDefaultType;
}

bool SY3D_TrackTerrainData::RebuildTrackTexCommand(char*)
{
  if (SY3D_Tracks* locTracks = SY3D_Tracks::GetInstance())
    locTracks->RebuildTrackTypeTexture();
  return true;
}

bool SY3D_TrackTerrainData::ReloadTrackParamsCommand(char*)
{
  // Uses the pointer directly, so the command does not create an instance.
  if (ourInstance)
    ourInstance->Reload();
  return true;
}
