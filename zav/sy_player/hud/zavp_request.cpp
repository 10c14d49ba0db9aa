/*
 * Keeps the requests players send each other and shows them as 3D markers, hoverable screen icons,
 * minimap flashes and event texts. Init reads the request types from the game data; AddRequest
 * then takes over each incoming request, announces it and keeps it only if it is persisting.
 * Update drops expired requests with their markers, and Draw places icons over the remaining world
 * requests and turns a click into an accept message. Requests and markers are separate lists
 * joined by the request id, so removing a request must also remove its markers. Contact with the
 * game, map and HUD runs through a Link, whose default methods are defined here.
 */
#include "zavp_request.h"

#include "kc_assert.h"
#include "kc_debug.h"
#include "kc_stringutils.h"
#include "kg_guidrawer.h"
#include "kg_manager.h"
#include "ki_time.h"
#include "syco_igame.h"
#include "syp_genericmodel.h"
#include "syp_uihandler.h"
#include "zavo_request.h"
#include "zavp_gameeventshandler.h"
#include "zavp_minimaphandler.h"
#include "zavp_root.h"
#include "zavp_scriptevent.h"
#include "zek.h"

#include <algorithm>
#include <cmath>

namespace
{
  // The index is the type number: Init reads myTypes[i] from the record named here, so the order
  // must match the type constants. Index 0 is "REQ_SORRY" and index 13, the last,
  // "REQ_WRITETOPOS".
  const char* const locTypeNames[ZAVP_Request::NUM_TYPES] = {
    "REQ_SORRY",        "REQ_THANKYOU",       "REQ_ATTENTION",         "REQ_IMGOINGHERE",    "REQ_ADVANCEHERE",
    "REQ_DEFENDHERE",   "REQ_CEASEFIRE",      "REQ_NEEDARTILLERY",     "REQ_NEEDANTIAIR",    "REQ_NEEDGROUNDSUPPORT",
    "REQ_NEEDAIRSUPPORT", "REQ_NEEDREPAIRS",  "REQ_TACAID",            "REQ_WRITETOPOS",
  };
  // Seconds. Draw's hover fade multiplies by 4, the inverse of this 0.25, so the two must change
  // together.
  const float locFadeOutTime = 0.25f;
  const float locIconLift = 15.0f;
  const float locRevealRate = 100.0f;

  // A missing record or member gives an empty text, so callers need no null check.
  ZAVP_Request::Text locLoc(const Zek* aRecord, const char* aMember)
  {
    const KC_LocChar* t = aRecord ? aRecord->GetMemberValueLocString(aMember, 0) : nullptr;
    return ZAVP_Request::Text(t ? t : u"");
  }
  const char* locNarrow(const Zek* aRecord, const char* aMember)
  {
    const char* t = aRecord ? aRecord->GetMemberValue(aMember, 0) : nullptr;
    return t ? t : "";
  }
  // Asks for the member first, so a value that is present in the data, even 0, wins over the
  // default.
  float locFloat(const Zek* aRecord, const char* aMember, float aDefault)
  {
    return aRecord && aRecord->GetMember(aMember, 0) ? aRecord->GetMemberValueFloat(aMember, 0) : aDefault;
  }
  ZAVP_Request::Text locFormat(const KC_LocChar* aFormat, const KC_LocChar* const* someTexts, int aCount)
  {
    KC_Str<KC_LocChar> locOut;
    SYP_UIHandler::FormatDataText(locOut, aFormat, someTexts, aCount, nullptr, 0);
    return locOut;
  }
}

// ---- Types --------------------------------------------------------------------------------------

bool ZAVP_RequestType::Read(const Zek* aRecord)
{
  // With a null record the helpers fill in empty texts and default values, and only the return
  // value tells that the type was missing.
  myName = locLoc(aRecord, "myName");
  myInfoString = locLoc(aRecord, "myInfoString");
  myInfoStringAtGrid = locLoc(aRecord, "myInfoStringAtGrid");
  myInfoStringAtUnit = locLoc(aRecord, "myInfoStringAtUnit");
  myGlobalScriptedEventName = locNarrow(aRecord, "myGlobalScriptedEventName");
  myIconPrefab = locNarrow(aRecord, "myIconPrefab");
  myMinimapFlashIcon = locNarrow(aRecord, "myMinimapFlashIcon");
  myMinimapFlashTime = locFloat(aRecord, "myMinimapFlashTime", 0.0f);
  myNumberOfMinimapFlashes = aRecord && aRecord->GetMember("myNumberOfMinimapFlashes", 0)
                               ? aRecord->GetMemberValueInt("myNumberOfMinimapFlashes", 0)
                               : 0;
  myIconScale = locFloat(aRecord, "myIconScale", 1.0f);
  myMegaMapIconScale = locFloat(aRecord, "myMegaMapIconScale", 1.0f);
  myMiniMapIconSize = locFloat(aRecord, "myMiniMapIconSize", 0.0f);
  myModel = locNarrow(aRecord, "myModel");
  myModelScale = locFloat(aRecord, "myModelScale", 1.0f);
  const Zek* locColor = aRecord ? aRecord->GetMember("myColor", 0) : nullptr;
  // ReadColor needs an existing record; without one the colour is opaque white.
  myColor = locColor ? ZAVP_GameEventsHandler::ReadColor(locColor) : 0xFFFFFFFFu;
  return aRecord != nullptr;
}

// ---- The base link ------------------------------------------------------------------------------

bool ZAVP_Request::Link::IsMegaMapOpen() const
{
  return ZAVP_Root::ourUIHandler && ZAVP_Root::ourUIHandler->IsMegaMapOpen();
}

// Gives null for an empty path or one that is not a data path, and AddRequest then keeps the
// request without a marker. A created model belongs to the caller.
SYP_GenericModel* ZAVP_Request::Link::CreateMarker(const char* aModelFile, const KC_Vector3f& aPosition, float aScale,
                                                   uint32_t aColor, int anId)
{
  if (!aModelFile || !*aModelFile || !SYP_GenericModel::IsDataPath(aModelFile))
    return nullptr;
  SYP_GenericModel* locModel =
    new SYP_GenericModel(aModelFile, aPosition, KC_Vector3f(0.0f, 0.0f, 1.0f), aScale, nullptr, anId);
  // The top byte is masked off, so only the lower 24 bits of the type's colour reach the model.
  locModel->SetColor(aColor & 0x00FFFFFFu);
  return locModel;
}

void ZAVP_Request::Link::FlashMinimap(const char* anIcon, const KC_Vector3f& aPosition, float aSize, uint32_t aColor,
                                      float aFlashTime, int aFlashes, float anExpiryTime)
{
  // The expiry is a point in time, while the map is given the time left: an expiry of 130 at time
  // 100 passes 30. Without an active minimap nothing happens.
  if (ZAVP_MiniMapHandler* locMap = ZAVP_MiniMapHandler::ourActive)
    locMap->AddTimedFlashMarker(aFlashes, anIcon, aPosition, aSize, aColor, aFlashTime,
                                anExpiryTime - KI_Time::ourCurrentTime);
}

void ZAVP_Request::Link::PostScriptEvent(const char* anEventName, const KC_LocChar* aText, int aRequestId)
{
  ZAVP_GameEventsHandler* locEvents = ZAVP_GameEventsHandler::ourLocalHandler;
  if (!locEvents)
    return;
  // The type's script event with the request's text; without its definition
  // the text is a line of the request colour.
  if (anEventName && *anEventName &&
      locEvents->AddScriptEvent(KC_Adler32Hash(anEventName), uint32_t(aRequestId), aText, ZAVP_SCRIPTEVENT_REQUEST,
                                uint32_t(aRequestId), nullptr))
    return;
  if (aText && *aText)
    locEvents->PostScreenMessage(aText, 7, 10.0f);
}

// The codes -1 and -6 count as having no usable screen point, and Draw then skips the icon for
// this frame. Without a projection service the output is left unset, so it may be read only after
// a true result.
bool ZAVP_Request::Link::Project(const KC_Vector3f& aPoint, float (&aScreenOut)[2]) const
{
  if (!SYP_UIHandler::ourServices.myProject)
    return false;
  const int locCode = SYP_UIHandler::ourServices.myProject(aPoint, false, aScreenOut);
  return locCode != -1 && locCode != -6;
}

void ZAVP_Request::Link::GetCursor(float& anXOut, float& aYOut) const
{
  // Screen positions are fractions from 0 to 1, so without a cursor service the cursor lies off
  // the screen.
  anXOut = aYOut = -1.0f;
  if (SYP_UIHandler::ourServices.myCursor)
    SYP_UIHandler::ourServices.myCursor(&anXOut, &aYOut);
}

void ZAVP_Request::Link::SendAccept(int aRequestId)
{
  if (ZAVP_Root::ourGame)
    ZAVP_Root::ourGame->AcceptRequest(ZAVP_Root::ourPlayer, aRequestId);
}

void ZAVP_Request::Link::ShowWrittenRequestInput(bool aShowFlag)
{
  if (ZAVP_Root::ourUIHandler)
    ZAVP_Root::ourUIHandler->ShowRequestTextInput(aShowFlag);
}

void ZAVP_Request::Link::SetRequestPageActive(bool anActiveFlag)
{
  if (!ZAVP_Root::ourUIHandler)
    return;
  if (anActiveFlag)
    ZAVP_Root::ourUIHandler->ActivateGuiByName("Request");
  else
    ZAVP_Root::ourUIHandler->DeactivateGuiByName("Request");
}

// ---- The requests -------------------------------------------------------------------------------

ZAVP_Request* ZAVP_Request::Create(const Zek* aDataRoot, Link* aLink)
{
  // Construction and loading are separate steps because Init can fail. Callers get either a fully
  // loaded object, which they must delete, or null.
  ZAVP_Request* locRequests = new ZAVP_Request(aDataRoot, aLink);
  if (!locRequests->Init())
  {
    delete locRequests;
    return nullptr;
  }
  return locRequests;
}

// Without a link the object uses its own default one, so myLink is never null and is used without
// checks. The destructor does not delete a link passed in; it must outlive this object.
ZAVP_Request::ZAVP_Request(const Zek* aDataRoot, Link* aLink)
  : myDataRoot(aDataRoot), myLink(aLink ? aLink : &myDefaultLink)
{
}

ZAVP_Request::~ZAVP_Request()
{
  // The list holds plain pointers that this class owns, so each request is deleted before the list
  // is emptied.
  for (ZAVO_Request* r : myRequests)
    delete r;
  myRequests.RemoveAll();
  for (Marker& m : myMarkers)
    if (m.myModel)
    {
      m.myModel->FadeOut(locFadeOutTime, true);
      delete m.myModel;
    }
  myMarkers.RemoveAll();
}

// All request types must be present: the first missing one makes Init fail, and Create then
// returns null. The request colour and the three texts are optional here.
bool ZAVP_Request::Init()
{
  const Zek* locMap = myDataRoot ? myDataRoot->GetMember("myPlayState.myStrategicMap", 0) : nullptr;
  if (!locMap)
  {
    KC_ERROR("ZAVP_Request::Init(): no \"myPlayState.myStrategicMap\" in the game data");
    return false;
  }
  if (const Zek* locColor = locMap->GetMember("myRequestTextColor", 0))
    myRequestTextColor = ZAVP_GameEventsHandler::ReadColor(locColor);
  // The texts sit beside the colour; older data has them at the root.
  auto locText = [&](const char* aMember) {
    return locMap->GetMember(aMember, 0) ? locLoc(locMap, aMember) : locLoc(myDataRoot, aMember);
  };
  myRequestAcceptedStringAtGrid = locText("myRequestAcceptedStringAtGrid");
  myAlliedUnitString = locText("myAlliedUnitString");
  myEnemyUnitString = locText("myEnemyUnitString");
  // myDataRoot cannot be null at this point, since the strategic map was found through it.
  const Zek* locTypes = myDataRoot->GetMember("myRequests", 0);
  for (int i = 0; i < NUM_TYPES; ++i)
  {
    const Zek* locType = locTypes ? locTypes->GetMember(locTypeNames[i], 0) : nullptr;
    if (!myTypes[i].Read(locType))
    {
      KC_ERROR("Missing request type %u", unsigned(i));
            return false;
    }
  }
  return true;
}

// A negative target means the request stands at its own myX and myZ. From 0 up the target is a
// unit number, and the position has to be looked up through the link.
bool ZAVP_Request::IsWorldRequest(const ZAVO_Request& aRequest)
{
  return aRequest.myTarget < 0;
}

// Guards the index into myTypes. AddRequest refuses types outside the range, but the text and
// position methods check again because they can be handed any request.
static bool locValidType(int aType)
{
  return aType >= 0 && aType < ZAVP_Request::NUM_TYPES;
}

// World requests take their height from the map. Unit requests follow the unit, so the result can
// change from call to call, and false means the link has no position for it. While the mega map is
// open, a unit request gives the point of the unit's icon there instead of the unit's real place.
bool ZAVP_Request::GetRequestPosition(const ZAVO_Request& aRequest, KC_Vector3f& anOut) const
{
  if (IsWorldRequest(aRequest))
  {
    anOut = KC_Vector3f(aRequest.myX, myLink->GetMapHeight(aRequest.myX, aRequest.myZ), aRequest.myZ);
    return true;
  }
  const int locUnit = int(aRequest.myTarget);
  KC_Vector3f locPosition;
  if (!myLink->GetUnitPosition(locUnit, locPosition))
    return false;
  if (!myLink->IsMegaMapOpen())
  {
    anOut = locPosition;
    return true;
  }
  // The icon height stays 0 when there is no drawer or no such prefab; the lookup below then gets
  // no offset for the icon. Otherwise it is the height as a screen fraction times the type's
  // scale: 0.04 at scale 1.5 gives 0.06.
  float w = 0.0f, h = 0.0f;
  if (KG_GuiDrawer* locDrawer = KG_GuiDrawer::GetInstance())
  {
    const int locPrefab = locValidType(aRequest.myType)
                            ? locDrawer->GetPrefabIndex(myTypes[aRequest.myType].myIconPrefab.GetString())
                            : -1;
    if (locPrefab >= 0)
      locDrawer->GetPrefabPartSize(uint32_t(locPrefab), 8, w, h);
    h = KG_GuiDrawer::ToRelativeY(h);
  }
  const float locScale = locValidType(aRequest.myType) ? myTypes[aRequest.myType].myMegaMapIconScale : 1.0f;
  KC_Vector3f locPoint;
  if (!myLink->GetMegaMapUnitPoint(locUnit, h * locScale, locPoint))
    return false;
  // Only x and z come from the mega map point; the height is read from the terrain there.
  anOut = KC_Vector3f(locPoint.x, myLink->GetMapHeight(locPoint.x, locPoint.z), locPoint.z);
  return true;
}

// Fills the type's format with texts in a fixed order. An unknown type, or a persisting request
// whose position cannot be found, gives an empty text. Draw asks for the version without position,
// AddRequest for the one with it.
ZAVP_Request::Text ZAVP_Request::BuildRequestText(const ZAVO_Request& aRequest, bool aWithPositionFlag) const
{
  if (!locValidType(aRequest.myType))
    return Text();
  const ZAVP_RequestType& t = myTypes[aRequest.myType];
  Text locName, locRole;
  myLink->GetPlayer(aRequest.mySecondId, locName, locRole);
  const Text& locFormatText =
    !aWithPositionFlag ? t.myInfoString : (IsWorldRequest(aRequest) ? t.myInfoStringAtGrid : t.myInfoStringAtUnit);
  // Requests that do not persist get just the player's name and role and return before any
  // position is looked up.
  if (!aRequest.IsPersisting())
  {
    const KC_LocChar* locTexts[] = {locName, locRole};
    return locFormat(locFormatText, locTexts, 2);
  }
  Text locExtra;
  bool locHasExtra = false;
  // A named support weapon takes precedence; the written text is used only when there is no value
  // or no name for it.
  if (aRequest.myValue != 0 && myLink->GetSupportWeaponName(aRequest.myValue, locExtra))
    locHasExtra = true;
  else if (!aRequest.myText.IsEmpty())
  {
    locExtra = aRequest.myText.GetString();
    locHasExtra = true;
  }
  KC_Vector3f locPosition;
  if (!GetRequestPosition(aRequest, locPosition))
    return Text();
  Text locGrid;
  myLink->GetGridText(locPosition, locGrid);
  // The order is name, role, extra, allied or enemy, grid. Optional entries are left out rather
  // than left blank, so later ones move up: a world request has its grid text at index 2, or at
  // index 3 with an extra. A unit request with an extra fills all five places.
  const KC_LocChar* locTexts[5];
  int n = 0;
  locTexts[n++] = locName;
  locTexts[n++] = locRole;
  if (locHasExtra)
    locTexts[n++] = locExtra;
  if (!IsWorldRequest(aRequest))
    locTexts[n++] = myLink->IsUnitAllied(int(aRequest.myTarget)) ? myAlliedUnitString : myEnemyUnitString;
  locTexts[n++] = locGrid;
  return locFormat(locFormatText, locTexts, n);
}

// Needs both players and a position; if one of them is missing the text is empty, and the default
// link then has no fallback line to post. The five texts keep fixed places, with an unknown type
// giving an empty name in the fourth.
ZAVP_Request::Text ZAVP_Request::BuildRequestAcceptedText(const ZAVO_Request& aRequest, int anAcceptingSlot) const
{
  if (!aRequest.IsPersisting())
  {
    KC_ERROR("Player %u accepted non-persisting request", unsigned(anAcceptingSlot));
    KC_ERROR("%s", "Someone accepted a non-persisting request???");
    return Text();
  }
  Text locAccepter, locAccepterRole, locCreator, locCreatorRole;
  KC_Vector3f locPosition;
  if (!myLink->GetPlayer(anAcceptingSlot, locAccepter, locAccepterRole) ||
      !myLink->GetPlayer(aRequest.mySecondId, locCreator, locCreatorRole) || !GetRequestPosition(aRequest, locPosition))
    return Text();
  Text locGrid;
  myLink->GetGridText(locPosition, locGrid);
  const KC_LocChar* locTexts[] = {locAccepter, locAccepterRole, locCreator,
                                  locValidType(aRequest.myType) ? myTypes[aRequest.myType].myName.GetString() : u"",
                                  locGrid};
  return locFormat(myRequestAcceptedStringAtGrid, locTexts, 5);
}

// Takes ownership of the request in every case: it is deleted here when it is refused, cannot be
// stored or does not persist, and otherwise by Update or the destructor. Callers must not use the
// pointer afterwards.
void ZAVP_Request::AddRequest(ZAVO_Request* aRequest)
{
  if (!aRequest)
    return;
  if (!locValidType(aRequest->myType))
  {
    KC_ERROR("ZAVP_Request::AddRequest(): request %d of unknown type %d refused", aRequest->myFirstId,
             aRequest->myType);
    delete aRequest;
    return;
  }
  const ZAVP_RequestType& t = myTypes[aRequest->myType];
  const bool locPersisting = aRequest->IsPersisting();
  if (locPersisting)
  {
    if (!myRequests.Add(aRequest))
    {
      KC_ERROR("ZAVP_Request::AddRequest(): request %d not kept", aRequest->myFirstId);
      delete aRequest;
      return;
    }
    if (IsWorldRequest(*aRequest))
    {
      const KC_Vector3f locAt(aRequest->myX, myLink->GetMapHeight(aRequest->myX, aRequest->myZ), aRequest->myZ);
      Marker m;
      m.myRequestId = aRequest->myFirstId;
      // The marker carries the request's id, which is how Draw and RemoveMarkers find it again.
      m.myModel = myLink->CreateMarker(t.myModel.GetString(), locAt, t.myModelScale, t.myColor, aRequest->myFirstId);
      if (!m.myModel)
        KC_ERROR("Could not create generic model %s!", t.myModel.GetString());
      else if (!myMarkers.Add(m))
      {
        m.myModel->FadeOut(locFadeOutTime, true);
        delete m.myModel;
      }
    }
    else
      KC_ERROR("%s", "Should not create 3d markers for requests with unit pos instead of world pos");
  }
  // Must come before the delete below, because the text is built from the request. Persisting and
  // passing requests are both announced.
  myLink->PostScriptEvent(t.myGlobalScriptedEventName.GetString(), BuildRequestText(*aRequest, true),
                          aRequest->myFirstId);
  if (!locPersisting)
  {
    delete aRequest;
    return;
  }
  // The strategic map blinks its cell as often as the minimap flashes it.
  aRequest->myBlinkCount = t.myNumberOfMinimapFlashes > 0 ? t.myNumberOfMinimapFlashes : 0;
  KC_Vector3f locPosition;
  // Only kept requests get this far, so passing ones never flash on the minimap. Without a
  // position there is no flash, but the request stays.
  if (GetRequestPosition(*aRequest, locPosition))
    myLink->FlashMinimap(t.myMinimapFlashIcon.GetString(), locPosition, t.myMiniMapIconSize, t.myColor,
                         t.myMinimapFlashTime, t.myNumberOfMinimapFlashes, aRequest->myExpiryTime);
}

// Called when a player has accepted a request. An unknown id, such as that of a request that has
// already expired here, is only logged.
void ZAVP_Request::RequestAccepted(int aRequestId, int anAcceptingSlot)
{
  ZAVO_Request* locRequest = nullptr;
  // The search runs to the end, so if an id occurred twice the later entry in the list would be
  // used.
  for (ZAVO_Request* r : myRequests)
    if (r->myFirstId == aRequestId)
      locRequest = r;
  if (!locRequest)
  {
    KC_DEBUG("Invalid accept request encountered; id = %u, player = %u", unsigned(aRequestId),
             unsigned(anAcceptingSlot));
    return;
  }
  const int locLocal = myLink->GetLocalSlot();
  if (anAcceptingSlot == locLocal && locRequest->mySecondId == locLocal)
    KC_ERROR("%s", "Accepted your own request?? Should not happen...");
  // Marks the request as accepted by the local player; Draw sends an accept only while this is 0.
  if (anAcceptingSlot == locLocal)
    locRequest->myCounter = 1;
  if (locRequest->IsPersisting())
    myLink->PostScriptEvent("myGlobalRequestAcceptedEvent", BuildRequestAcceptedText(*locRequest, anAcceptingSlot),
                            aRequestId);
  else
    KC_ERROR("%s", "Someone accepted a request that is not persistent??");
}

// Returns an index that holds only until the marker list next changes, or -1 when the request has
// no marker.
int ZAVP_Request::FindMarker(int aRequestId) const
{
  for (int i = 0; i < myMarkers.Count(); ++i)
    if (myMarkers[i].myRequestId == aRequestId)
      return i;
  return -1;
}

void ZAVP_Request::RemoveMarkers(int aRequestId)
{
  // Searches again after each removal, since removing an entry can move others. The loop ends when
  // no marker with this id is left.
  for (int i = FindMarker(aRequestId); i >= 0; i = FindMarker(aRequestId))
  {
    if (SYP_GenericModel* locModel = myMarkers[i].myModel)
    {
      locModel->FadeOut(locFadeOutTime, true);
      delete locModel;
    }
    myMarkers.RemoveCyclicAtIndex(i);
  }
}

void ZAVP_Request::Update()
{
  // The index moves on only past a request that stays. After a removal the same index is looked at
  // again, because another entry may have taken that place.
  for (int i = 0; i < myRequests.Count();)
  {
    ZAVO_Request* r = myRequests[i];
    // A request expires at the exact moment as well: with an expiry of 30.0 it is gone once the
    // clock reads 30.0.
    if (KI_Time::ourCurrentTime < r->myExpiryTime)
    {
      ++i;
      continue;
    }
    // Comes before the delete, since the id is read from the request.
    RemoveMarkers(r->myFirstId);
    delete r;
    myRequests.RemoveCyclicAtIndex(i);
  }
}

// Rebuilds myDrawnIcons from nothing on each call, so with the mega map open the list is empty. It
// also handles input: hovering reveals the text, and a click accepts. A null drawer is allowed;
// nothing is painted then, but the icons, with zero size, and the hover state are still worked
// out.
void ZAVP_Request::Draw(KG_GuiDrawer* aDrawer)
{
  myDrawnIcons.RemoveAll();
  if (myLink->IsMegaMapOpen())
    return;
  const float locNow = KI_Time::ourCurrentTime;
  float locCursor[2];
  myLink->GetCursor(locCursor[0], locCursor[1]);
  for (ZAVO_Request* r : myRequests)
  {
    if (!IsWorldRequest(*r) || !locValidType(r->myType))
      continue;
    const int locMarkerIndex = FindMarker(r->myFirstId);
    // A request whose marker could not be made is not drawn.
    if (locMarkerIndex < 0)
      continue;
    Marker& m = myMarkers[locMarkerIndex];
    const ZAVP_RequestType& t = myTypes[r->myType];
    KC_Vector3f locPoint = m.myModel->GetPosition();
    // Lifts the icon above the marker in world units, before the projection to the screen.
    locPoint.y += locIconLift;
    float locScreen[2];
    if (!myLink->Project(locPoint, locScreen))
      continue;
    const int locPrefab = aDrawer ? aDrawer->GetPrefabIndex(t.myIconPrefab.GetString()) : -1;
    float w = 0.0f, h = 0.0f;
    if (locPrefab >= 0)
      aDrawer->GetPrefabPartSize(uint32_t(locPrefab), 8, w, h);
    // The prefab's centre part in skin pixels, on the screen in fractions.
    w = KG_GuiDrawer::ToRelativeX(w) * t.myIconScale;
    h = KG_GuiDrawer::ToRelativeY(h) * t.myIconScale;
    const float locRect[4] = {locScreen[0] - w * 0.5f, locScreen[1] - h * 0.5f, locScreen[0] + w * 0.5f,
                              locScreen[1] + h * 0.5f};
    const bool locInside = locCursor[0] >= locRect[0] && locCursor[0] <= locRect[2] && locCursor[1] >= locRect[1] &&
                           locCursor[1] <= locRect[3];
    // At most one of the two hover times is set, and -1 means unset. The start is stamped on the
    // first frame inside and the end on the first frame outside; later frames leave them alone, so
    // the fades measure from the moment of change.
    if (locInside)
    {
      if (m.myHoverStart < 0.0f)
        m.myHoverStart = locNow;
      m.myHoverEnd = -1.0f;
    }
    else
    {
      if (m.myHoverStart >= 0.0f)
        m.myHoverEnd = locNow;
      m.myHoverStart = -1.0f;
    }
    // f is the highlight from 0 to 1, rising or falling over a quarter of a second. 0.1 seconds
    // after entering, f is 0.4 and the opacity 0.76; 0.1 seconds after leaving, f is 0.6 and the
    // opacity 0.84. At rest the icon has opacity 0.6.
    float f = 0.0f;
    if (m.myHoverStart >= 0.0f)
      f = std::min(1.0f, (locNow - m.myHoverStart) * 4.0f);
    else if (m.myHoverEnd >= 0.0f)
    {
      if (locNow - m.myHoverEnd < locFadeOutTime)
        f = std::max(0.0f, 1.0f - (locNow - m.myHoverEnd) * 4.0f);
      else
        m.myHoverEnd = -1.0f;
    }
    const float locAlpha = 0.6f + 0.4f * f;
    // The type's own top byte is replaced by the computed opacity: 0.76 gives 193 of 255.
    const uint32_t locColor = (t.myColor & 0x00FFFFFFu) | (uint32_t(locAlpha * 255.0f) << 24);
    if (locPrefab >= 0)
      aDrawer->DrawPrefab(uint32_t(locPrefab), locRect, locColor, false);
    DrawnIcon locDrawn;
    locDrawn.myRequestId = r->myFirstId;
    for (int k = 0; k < 4; ++k)
      locDrawn.myRect[k] = locRect[k];
    locDrawn.myAlpha = locAlpha;
    locDrawn.myHoveredFlag = m.myHoverStart >= 0.0f;
    if (locDrawn.myHoveredFlag)
    {
      // Typed out at a hundred characters a second (a thousandth of a
      // character of slack for the frame clock's rounding).
      const Text locFull = BuildRequestText(*r, false);
      // Never more than the text's length: after 0.25 seconds 25 characters show, and a text of 40
      // is complete after 0.4 seconds.
      const int locCount = std::min(locFull.GetLength(), int((locNow - m.myHoverStart) * locRevealRate + 0.001f));
      locDrawn.myText = Text(locFull.GetString(), std::max(0, locCount));
      if (aDrawer && locCount > 0)
      {
        // The text starts at the icon's right edge and has 0.3 of the screen width.
        const float locTextRect[4] = {locRect[2], locRect[1], locRect[2] + 0.3f, locRect[3]};
        const float locClip[4] = {0.0f, 0.0f, 1.0f, 1.0f};
        aDrawer->DrawText(0, locTextRect, locDrawn.myText, locClip, myRequestTextColor, 1.0f, false, false);
      }
      myLink->ShowPointingCursor();
      // No accept is sent in client mode, for the player's own request, or for one he has already
      // accepted. myCounter is not changed here but in RequestAccepted.
      if (myLink->WasClicked() && !ZAVP_Root::ourClientModeFlag && r->mySecondId != myLink->GetLocalSlot() &&
          r->myCounter == 0)
      {
        myLink->SendAccept(r->myFirstId);
        // For a tactical aid request the accept also opens the aids at the support weapon the
        // request carries in myValue.
        if (r->myType == REQ_TACAID)
          myLink->OpenTacticalAids(r->myValue);
      }
    }
    myDrawnIcons.Add(locDrawn);
  }
}

// Each call uses up one blink of every request and stops at 0, so a type with three minimap
// flashes blinks for three calls.
void ZAVP_Request::DecreaseBlinkCounts()
{
  for (int i = 0; i < myRequests.Count(); ++i)
    if (myRequests[i] && myRequests[i]->myBlinkCount > 0)
      --myRequests[i]->myBlinkCount;
}

// The pointer still belongs to this object and becomes invalid when Update removes the expired
// request, so it should not be kept between frames.
ZAVO_Request* ZAVP_Request::FindRequest(int anId) const
{
  for (int i = 0; i < myRequests.Count(); ++i)
    if (myRequests[i] && myRequests[i]->myFirstId == anId)
      return myRequests[i];
  return nullptr;
}

bool ZAVP_Request::SetRequestGuiActive(bool anActiveFlag)
{
  if (anActiveFlag == myRequestGuiActive)
    return true;
  // Stored before the link is called, so a nested call asking for the same state returns at once.
  myRequestGuiActive = anActiveFlag;
  if (anActiveFlag)
    myLink->SetRequestPageActive(true);
  else
  {
    // Closing the page also drops the chosen type, which ends a written request's text input and
    // clears the tactical aid weapon.
    SetRequestType(TYPE_NONE);
    myLink->SetRequestPageActive(false);
  }
  return true;
}

void ZAVP_Request::SetRequestType(int aType)
{
  // The chosen support weapon has meaning only for a tactical aid request, so changing to any
  // other type forgets it.
  if (aType != REQ_TACAID)
    myTacAidSupportWeapon = 0;
  // Read before the type is overwritten. The text input is switched only when the written state
  // changes, so choosing the written type twice does not open it again.
  const bool locWasWritten = myCurrentRequestType == REQ_WRITETOPOS;
  myCurrentRequestType = aType;
  myLink->RefreshCursor();
  // A written request starts with its text input and ends with it.
  if ((aType == REQ_WRITETOPOS) != locWasWritten)
    myLink->ShowWrittenRequestInput(aType == REQ_WRITETOPOS);
}
