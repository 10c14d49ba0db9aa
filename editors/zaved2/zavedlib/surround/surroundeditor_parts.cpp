/*
 * Gives the surround editor null-tolerant access to the map's data, its folders and the
 * application's services. Lookups on a missing world, member, configuration or facade yield null,
 * empty text or false, so callers can chain them without testing each step. The text helpers build
 * on each other: the map folder is read through the member lookup, and "<empty>" counts as unset.
 * The path check compares names only and never looks at the disk.
 */
#include "surroundeditor_parts.h"

#include "kc_debug.h"
#include "kc_stringutils.h"
#include "kf_file.h"
#include "velmtype.h"
#include "zavedconfig.h"
#include "zavedfacade.h"
#include "zavedworld.h"

#include <algorithm>
#include <cstring>
#include <string>

VelmType* SurroundMetadata(ZavedWorld* aWorld)
{
  return aWorld ? aWorld->GetMetadataVelm() : nullptr;
}

VelmType* SurroundMapData(ZavedWorld* aWorld)
{
  return aWorld ? aWorld->GetMapData() : nullptr;
}

// The text comes without its quotes. A missing member and an empty one both give "", so callers
// cannot tell them apart.
KC_String SurroundMemberText(VelmType* anOwner, const char* aMember)
{
  VelmType* locMember = anOwner ? anOwner->FindMember(aMember) : nullptr;
  return locMember && locMember->GetValue() ? VelmType::StripQuotes(locMember->GetValue()) : KC_String("");
}

// Changes existing members only; one that is missing is logged and not created.
bool SurroundSetMember(VelmType* anOwner, const char* aMember, const char* aValue)
{
  VelmType* locMember = anOwner ? anOwner->FindMember(aMember) : nullptr;
  if (locMember && locMember->Assign(aValue))
    return true;
  KC_ERROR("Cannot set %s of %s to %s", aMember, anOwner ? anOwner->GetName() : "(none)", aValue);
  return false;
}

// The folder in the metadata takes precedence, and the world's own is used only when that one is
// unset.
KC_String SurroundMapFolder(ZavedWorld* aWorld)
{
  const KC_String locDir = SurroundMemberText(SurroundMetadata(aWorld), "myMapDir");
  if (!SurroundIsUnset(locDir))
    return locDir;
  return aWorld ? aWorld->GetMapDir() : KC_String("");
}

KC_String SurroundContentFolder()
{
  return ZavedConfig::IsCreated() ? KC_String(ZavedConfig::GetInstance()->GetTempContentCreationDir()) : KC_String("");
}

// Keeps just the file name of aPath: "a/b/Hill.krb" with folder "temp" gives "temp/Hill.krb", or
// "temp/hill.krb" when lowered.
KC_String SurroundFileInFolder(const char* aFolder, const char* aPath, bool aLowerFileNameFlag)
{
  KC_String locName = KF_File::GetFileName(aPath ? aPath : "");
  if (aLowerFileNameFlag)
    locName.MakeLower();
  KC_String locOut;
  locOut.Format("%s/%s", aFolder ? aFolder : "", locName.GetString());
  return locOut;
}

bool SurroundIsUnset(const char* aValue)
{
  return !aValue || !aValue[0] || KC_StrCmpNoCase(aValue, "<empty>") == 0;
}

GuiDispatcher* SurroundDispatcher()
{
  return ZavedFacade::HasInstance() ? ZavedFacade::GetInstance()->GetDispatcher() : nullptr;
}

EDC_IProgress* SurroundProgress()
{
  return ZavedFacade::HasInstance() ? ZavedFacade::GetInstance()->GetProgress() : nullptr;
}

namespace
{
  std::string locSlashed(const char* aPath)
  {
    std::string locOut(aPath ? aPath : "");
    for (char& c : locOut)
      if (c == '\\')
        c = '/';
    return locOut;
  }
}

// With folder "maps/a", "maps/a/x.krb" passes, while "maps/ab/x.krb" fails because a slash must
// follow the folder's name. Paths that start with a slash or contain a colon are refused, and
// aFolder must not end in a slash.
bool SurroundIsInsideFolder(const char* aPath, const char* aFolder)
{
  const std::string locPath = locSlashed(aPath), locFolder = locSlashed(aFolder);
  const size_t locLength = locFolder.size();
  if (locLength == 0 || locPath.size() <= locLength + 1 || locPath[locLength] != '/' || locPath[0] == '/' ||
      locPath.find(':') != std::string::npos ||
      KC_StrnCmpNoCase(locPath.c_str(), locFolder.c_str(), int(locLength)) != 0)
    return false;
  // Every part of the path names a folder or file: none is empty, "." or "..".
  size_t locStart = 0;
  // The bound includes the path's size so that a trailing slash gives one last, empty part, which
  // is refused.
  while (locStart <= locPath.size())
  {
    const size_t locEnd = std::min(locPath.find('/', locStart), locPath.size());
    const std::string locPart = locPath.substr(locStart, locEnd - locStart);
    if (locPart.empty() || locPart == "." || locPart == "..")
      return false;
    locStart = locEnd + 1;
  }
  return true;
}


namespace
{
  SurroundMapLoadedCheck ourMapLoadedCheck = nullptr;
}

// A check that has been set replaces the facade's answer entirely.
bool SurroundIsMapLoaded()
{
  if (ourMapLoadedCheck)
    return ourMapLoadedCheck();
  return ZavedFacade::HasInstance() && ZavedFacade::GetInstance()->IsMapOpen();
}

// Null brings back the question to the facade.
void SurroundSetMapLoadedCheck(SurroundMapLoadedCheck aCheck)
{
  ourMapLoadedCheck = aCheck;
}
