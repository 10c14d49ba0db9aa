// The sun: its data, the double-buffered occlusion queries on the coin, the
// response of every flare to the visibility, the three flare lists and the
// "Sun.Save" dump of the sun data.
#include "za3d_sun.h"

#include "kc_assert.h"
#include "kc_debug.h"
#include "kc_misc.h"
#include "kf_file.h"
#include "kr_mainobject.h"
#include "kr_render.h"
#include "kr_renderstates.h"
#include "kr_templateobject.h"
#include "kr_view.h"
#include "sy3d_console.h"
#include "zekbag.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>

ZA3D_Sun* ZA3D_Sun::ourInstance = nullptr;
bool ZA3D_Sun::ourCubeMapCaptureFlag = false;

namespace
{
  enum { CONSOLE_FLAGS = 3 };
  const char* const TWEAK_FILE = "sun_tweaks.txt";
  // Runs parallel to myLists: Create reads entry l into myLists[l] and FormatTweaks writes it back
  // under the same name, so both orders must change together.
  const char* const locListNames[3] = {"myEarlyFlareSetupList", "myPreBloomFlareSetupList", "myFlareSetupList"};

  // The twelve floats of a flare entry, in the data's order.
  struct FlareMember
  {
    const char* myName;
    float ZA3D_Sun::SunObject::*myMember;
  };
  // Setup reads through this table and FormatTweaks writes through it, so a float added here is
  // both loaded and saved. The shimmer pair stays out because it is optional in the data and would
  // be read as 0 when absent.
  const FlareMember locFlareFloats[] = {
    {"myLowLimit", &ZA3D_Sun::SunObject::myLowLimit},       {"myHighLimit", &ZA3D_Sun::SunObject::myHighLimit},
    {"myMinSizeX", &ZA3D_Sun::SunObject::myMinSizeX},       {"myMinSizeY", &ZA3D_Sun::SunObject::myMinSizeY},
    {"myMaxSizeX", &ZA3D_Sun::SunObject::myMaxSizeX},       {"myMaxSizeY", &ZA3D_Sun::SunObject::myMaxSizeY},
    {"myMinAlpha", &ZA3D_Sun::SunObject::myMinAlpha},       {"myMaxAlpha", &ZA3D_Sun::SunObject::myMaxAlpha},
    {"myGrowSpeed", &ZA3D_Sun::SunObject::myGrowSpeed},     {"myDecaySpeed", &ZA3D_Sun::SunObject::myDecaySpeed},
    {"myExponent", &ZA3D_Sun::SunObject::myExponent},       {"myDazzleFactor", &ZA3D_Sun::SunObject::myDazzleFactor},
  };
  // The flare's console floats after its enable flag.
  const FlareMember locFlareConsole[] = {
    {"myLowLimit", &ZA3D_Sun::SunObject::myLowLimit},
    {"myHighLimit", &ZA3D_Sun::SunObject::myHighLimit},
    {"myMinAlpha", &ZA3D_Sun::SunObject::myMinAlpha},
    {"myMaxAlpha", &ZA3D_Sun::SunObject::myMaxAlpha},
    {"myGrowSpeed", &ZA3D_Sun::SunObject::myGrowSpeed},
    {"myDecaySpeed", &ZA3D_Sun::SunObject::myDecaySpeed},
    {"myExponent", &ZA3D_Sun::SunObject::myExponent},
    {"myDazzleFactor", &ZA3D_Sun::SunObject::myDazzleFactor},
    {"myMinSize.x", &ZA3D_Sun::SunObject::myMinSizeX},
    {"myMinSize.y", &ZA3D_Sun::SunObject::myMinSizeY},
    {"myShimmerMagnitude", &ZA3D_Sun::SunObject::myShimmerMagnitude},
    {"myShimmerSpeed", &ZA3D_Sun::SunObject::myShimmerSpeed},
  };
  const FlareMember locAllConsole[] = {{"myMaxSize.x", &ZA3D_Sun::SunObject::myMaxSizeX},
                                       {"myMaxSize.y", &ZA3D_Sun::SunObject::myMaxSizeY}};

  // Adding and removing both build their names here, so an entry is taken out under the name it
  // went in with: index 2 and "myLowLimit" give "Sun.obj2.myLowLimit".
  KC_String locObjectName(int anIndex, const char* aMember)
  {
    char locName[96];
    std::snprintf(locName, sizeof(locName), "Sun.obj%d.%s", anIndex, aMember);
    return KC_String(locName);
  }

  void locAppendf(KC_String& anOut, const char* aFormat, ...) __attribute__((format(printf, 2, 3)));
  void locAppendf(KC_String& anOut, const char* aFormat, ...)
  {
    char locLine[1024];
    va_list locArgs;
    va_start(locArgs, aFormat);
    std::vsnprintf(locLine, sizeof(locLine), aFormat, locArgs);
    va_end(locArgs);
    anOut += locLine;
  }

  // Lifts the renderer's limit on updating distant objects while the sun
  // updates and draws its models.
  struct locFullUpdates
  {
    // The initialiser runs before the constructor's body, so this holds the caller's setting and
    // not the false written there. Putting back the saved value rather than true lets such scopes
    // nest.
    bool mySaved = KR_MainObject::ourUpdateLodEnabled;
    locFullUpdates() { KR_MainObject::ourUpdateLodEnabled = false; }
    ~locFullUpdates() { KR_MainObject::ourUpdateLodEnabled = mySaved; }
  };
}

// ---- Sun objects ----------------------------------------------------------------------------------------

ZA3D_Sun::SunObject::SunObject(int anIndex)
  : myModel(nullptr), myLowLimit(0.2f), myHighLimit(1.0f), myMinSizeX(0.0f), myMinSizeY(0.0f), myMaxSizeX(1.5f),
    myMaxSizeY(1.5f), myMinAlpha(1.0f), myMaxAlpha(1.0f), myGrowSpeed(30.0f), myDecaySpeed(30.0f), myExponent(1.0f),
    myDazzleFactor(0.5f), myEnable(1), myShimmerPhase(float(KC_Rand() & 0xFFF) * 0.01f), myShimmerMagnitude(0.025f),
    myShimmerSpeed(12.0f + 1.5f * (float(KC_Rand()) / 32767.0f)), myResponse(0.0f), myIndex(anIndex)
{
  // Comes after the initialisers because the names depend on myIndex. The console gets the
  // addresses of members, so the object has to stay where it is until the destructor removes them.
  RegisterConsole(true);
}

ZA3D_Sun::SunObject::~SunObject()
{
  RegisterConsole(false);
  delete myModel;
}

void ZA3D_Sun::SunObject::RegisterConsole(bool anAddFlag)
{
  if (myIndex > 0)
  {
    const KC_String locEnable = locObjectName(myIndex, "myEnableFlag----------");
    if (anAddFlag)
      SY3D_Console::AddIntVariable(locEnable.GetString(), &myEnable, CONSOLE_FLAGS);
    else
      SY3D_Console::Remove(locEnable.GetString());
    for (const FlareMember& m : locFlareConsole)
    {
      const KC_String locName = locObjectName(myIndex, m.myName);
      if (anAddFlag)
        SY3D_Console::AddFloatVariable(locName.GetString(), &(this->*m.myMember), CONSOLE_FLAGS);
      else
        SY3D_Console::Remove(locName.GetString());
    }
  }
  for (const FlareMember& m : locAllConsole)
  {
    const KC_String locName = locObjectName(myIndex, m.myName);
    if (anAddFlag)
      SY3D_Console::AddFloatVariable(locName.GetString(), &(this->*m.myMember), CONSOLE_FLAGS);
    else
      SY3D_Console::Remove(locName.GetString());
  }
}

const char* ZA3D_Sun::SunObject::GetFileName() const
{
  return myModel && myModel->GetTemplate() ? myModel->GetTemplate()->myName.GetString() : "";
}

bool ZA3D_Sun::SunObject::Setup(const KC_Bag& anEntry)
{
  const KC_Bag locFile = anEntry.GetMember("myFile", 2);
  const char* locName = locFile.IsValid() ? locFile.GetValue(2, "") : "";
  if (locName && locName[0])
    myModel = LoadModel(locName);
  if (!myModel)
  {
    KC_ERROR("Sun init error - could not load '%s'", locFile.IsValid() ? locName : "<no filename>");
    return false;
  }
  // The fallback is 0, so a member left out of the data ends up as 0 and not as the constructor's
  // default: without "myMaxAlpha" the maximum alpha is 0, not 1.
  for (const FlareMember& m : locFlareFloats)
    this->*m.myMember = anEntry.GetMemberValueFloat(m.myName, 2, 0.0f);
  if (anEntry.GetMember("myShimmerMagnitude", 2).IsValid())
    myShimmerMagnitude = anEntry.GetMemberValueFloat("myShimmerMagnitude", 2, myShimmerMagnitude);
  if (anEntry.GetMember("myShimmerSpeed", 2).IsValid())
    myShimmerSpeed = anEntry.GetMemberValueFloat("myShimmerSpeed", 2, myShimmerSpeed);
  return true;
}

float ZA3D_Sun::SunObject::Target(float aVisibility) const
{
  // Equal limits leave no range to map: the response steps at the limit.
  if (myHighLimit == myLowLimit)
    return aVisibility >= myLowLimit ? 1.0f : 0.0f;
  // Linear between the limits and clamped outside them: with limits 0.2 and 1.0 a visibility of
  // 0.6 gives 0.4 / 0.8 = 0.5, and 0.1 gives 0. A high limit below the low one reverses the slope.
  return std::min(std::max((aVisibility - myLowLimit) / (myHighLimit - myLowLimit), 0.0f), 1.0f);
}

// Advances myResponse and myShimmerPhase on every call, even one that answers false, so a second
// call in a frame would speed the flare up. The outputs are written only on true. The intensity is
// not capped at 1: full response, dazzle factor 0.5 and facing 1 give about 1.5, which takes the
// size past its maximum.
bool ZA3D_Sun::SunObject::ComputeLook(float aDeltaTime, float aVisibility, float aFacing, bool aCubeMapFlag,
                                      uint32_t& anAlphaByteOut, float& aSizeXOut, float& aSizeYOut)
{
  const float locTarget = Target(aVisibility);
  const float locRate = locTarget > myResponse ? myGrowSpeed : myDecaySpeed;
  // The share of the remaining distance covered now: speed 30 and a delta of 0.016 give 0.48, so a
  // response of 0 heading for 1 goes to 0.48 and then to about 0.73. The cap makes a long frame
  // land on the target instead of overshooting.
  const float locStep = std::min(locRate * aDeltaTime, 1.0f);
  myResponse = std::min(std::max(myResponse + (locTarget - myResponse) * locStep, 0.0f), 1.0f);
  // Wrapped at two pi so that the phase stays small and keeps its float precision over a long run.
  myShimmerPhase = float(std::fmod(double(myShimmerPhase + myShimmerSpeed * aDeltaTime), 6.2831854820251465));
  const float p = myShimmerPhase;
  // Four sines sum to at most 4 and the 0.25 brings that back to 1, so the shimmer changes the
  // intensity by no more than myShimmerMagnitude: 0.025 means 2.5 percent either way.
  float locIntensity = std::pow(myResponse, myExponent) * (1.0f + myDazzleFactor * aFacing) *
                       (1.0f + 0.25f * myShimmerMagnitude *
                                 (std::sin(2.72f * p + 3.0f) + std::sin(2.12f * p + 2.0f) + std::sin(1.7f * p + 1.0f) +
                                  std::sin(p)));
  if (aCubeMapFlag)
    locIntensity = 1.0f;
  // The negated comparison turns away a NaN along with zero and negative values.
  if (!(locIntensity > 0.0f))
    return false;
  const float locAlpha = aCubeMapFlag ? 1.0f : myMinAlpha + (myMaxAlpha - myMinAlpha) * locIntensity;
  if (!(locAlpha > 0.0f))
    return false;
  // An alpha of 0.5 becomes 128; 1.0 gives 256, which the cap brings to 255. Anything below 1/256
  // truncates to 0 and the flare is skipped.
  const uint32_t locByte = uint32_t(std::min(int(locAlpha * 256.0f), 255));
  if (locByte == 0)
    return false;
  anAlphaByteOut = locByte;
  const ZA3D_Sun* locSun = ZA3D_Sun::GetInstance();
  const float locScale = locSun ? locSun->myFlareSizeScale : 1.0f;
  if (aCubeMapFlag)
  {
    aSizeXOut = myMaxSizeX;
    aSizeYOut = myMaxSizeY;
  }
  else
  {
    aSizeXOut = (myMinSizeX + (myMaxSizeX - myMinSizeX) * locIntensity) * locScale;
    aSizeYOut = (myMinSizeY + (myMaxSizeY - myMinSizeY) * locIntensity) * locScale;
  }
  return true;
}

void ZA3D_Sun::SunObject::Draw(float aDeltaTime)
{
  ZA3D_Sun* locSun = ZA3D_Sun::GetInstance();
  KR_Render* locRender = KR_Render::GetInstance();
  // A disabled flare leaves before ComputeLook, so its response and phase stand still and it
  // carries on from the old values when enabled again.
  if (!myEnable || !locSun || !locRender)
    return;
  KR_RenderStates locStates;
  locStates.myDepthTest = false;
  locStates.myDepthWrite = false;
  locRender->ApplyRenderStates(locStates, ~0u);
  uint32_t locAlpha = 0;
  float locSizeX = 0.0f, locSizeY = 0.0f;
  if (!ComputeLook(aDeltaTime, locSun->myVisibilityFactor, locSun->myFacingFactor, ourCubeMapCaptureFlag, locAlpha,
                   locSizeX, locSizeY) ||
      !myModel)
    return;
  myModel->myColor = locAlpha << 24 | 0xFFFFFFu;
  locSun->PlaceModel(myModel, locSizeX, locSizeY, locSun->myNearPosition);
  myModel->Update(0);
  // The depth-off states above hold for this draw.
  myModel->myImmediateKeepStates = 1;
  myModel->Render(-1);
  myModel->myImmediateKeepStates = 0;
}

// ---- The sun ---------------------------------------------------------------------------------------------

ZA3D_Sun::ZA3D_Sun()
  : myFlareSizeScale(1.0f), myCoinSizeScale(1.0f), myCoin(nullptr), myFullQueries{-1, -1}, myVisibleQueries{-1, -1},
    myQuerySlot(0), myFullVisibilityPixelCount(-1), myOccludedVisibilityPixelCount(-1), myVisibilityFactor(0.0f),
    myFacingFactor(0.0f), myExtraOcclusion(0.0f), myEnable(1), myEarlyFlares(0, 4), myPreBloomFlares(0, 4),
    myFlares(0, 4), myOrientation(KC_Matrix33::Identity()), myFarPosition(0.0f, 0.0f, 0.0f),
    myNearPosition(0.0f, 0.0f, 0.0f), myLists{&myEarlyFlares, &myPreBloomFlares, &myFlares}
{
  const float k = 1.0f / std::sqrt(3.0f);
  myDirection = KC_Vector3f(k, k, k);
  KC_ASSERT(ourInstance == nullptr);
  ourInstance = this;
  RegisterConsole();
}

ZA3D_Sun::~ZA3D_Sun()
{
  RemoveConsole();
  Release();
  if (ourInstance == this)
    ourInstance = nullptr;
}

void ZA3D_Sun::RegisterConsole()
{
  SY3D_Console::AddIntVariable("Sun.myFullVisibilityPixelCount", &myFullVisibilityPixelCount, CONSOLE_FLAGS);
  SY3D_Console::AddIntVariable("Sun.myOccludedVisibilityPixelCount", &myOccludedVisibilityPixelCount, CONSOLE_FLAGS);
  SY3D_Console::AddFloatVariable("Sun.myVisibilityFactor", &myVisibilityFactor, CONSOLE_FLAGS);
  SY3D_Console::AddFloatVariable("Sun.myExtraOcclusion", &myExtraOcclusion, CONSOLE_FLAGS);
  SY3D_Console::AddIntVariable("Sun.Enable", &myEnable, CONSOLE_FLAGS);
  SY3D_Console::AddCommand("Sun.Save", &SaveTweaks, CONSOLE_FLAGS, "Writes the sun setup to sun_tweaks.txt");
}

void ZA3D_Sun::RemoveConsole()
{
  for (const char* locName : {"Sun.myFullVisibilityPixelCount", "Sun.myOccludedVisibilityPixelCount",
                              "Sun.myVisibilityFactor", "Sun.myExtraOcclusion", "Sun.Enable", "Sun.Save"})
    SY3D_Console::Remove(locName);
}

void ZA3D_Sun::Release()
{
  // Leaves the sun empty but reusable: queries at -1, lists at count 0 and the coin null, so a
  // second call finds nothing to free. Create and the destructor both rely on that.
  KR_Render* locRender = KR_Render::GetInstance();
  for (int* locQuery : {&myFullQueries[0], &myFullQueries[1], &myVisibleQueries[0], &myVisibleQueries[1]})
  {
    if (*locQuery >= 0 && locRender)
      locRender->DestroyOcclusionQuery(*locQuery);
    *locQuery = -1;
  }
  for (KC_GrowingArray<SunObject*>* locList : myLists)
  {
    for (int i = 0; i < locList->Count(); ++i)
      delete (*locList)[i];
    locList->SetCount(0);
  }
  delete myCoin;
  myCoin = nullptr;
}

KR_MainObject* ZA3D_Sun::LoadModel(const char* aFile)
{
  KR_TemplateObject* locTemplate = KR_TemplateObject::GetTemplate(aFile, -1);
  if (!locTemplate)
  {
    KC_ERROR("ZA3D_Sun::LoadModel: missing sun file %s", aFile);
    return nullptr;
  }
  KR_MainObject* locModel = new KR_MainObject(locTemplate);
  locTemplate->Release();
  // Drawn at once, with the default render states applied first.
  locModel->myImmediateDraw = 1;
  locModel->myImmediateKeepStates = 0;
  return locModel;
}

void ZA3D_Sun::CreateFromZek(const Zek* aNode)
{
  Create(aNode ? ZekBag::Wrap(aNode) : KC_Bag());
}

void ZA3D_Sun::Create(const KC_Bag& aBag)
{
  // Goes first so that the old flares remove their console names before new ones register under
  // the same indices, and the old queries are destroyed before their ids are overwritten.
  Release();
  if (KR_Render* locRender = KR_Render::GetInstance())
  {
    myFullQueries[0] = locRender->CreateOcclusionQuery();
    myFullQueries[1] = locRender->CreateOcclusionQuery();
    myVisibleQueries[0] = locRender->CreateOcclusionQuery();
    myVisibleQueries[1] = locRender->CreateOcclusionQuery();
    // The first reads find a result.
    for (int locQuery : {myFullQueries[0], myVisibleQueries[0]})
      if (locQuery >= 0)
      {
        // From the initial slot 0 the first frame flips to slot 1 and reads nothing, because the
        // counts are still -1. The second frame flips back to slot 0 and does read, so that slot
        // needs an ended query although nothing was drawn in it.
        locRender->BeginOcclusionQuery(locQuery);
        locRender->EndOcclusionQuery(locQuery);
      }
  }
  myFullVisibilityPixelCount = myOccludedVisibilityPixelCount = -1;
  myVisibilityFactor = myFacingFactor = myExtraOcclusion = 0.0f;
  if (!aBag.IsValid())
    return;
  const char* locCoin = aBag.GetMemberValue("myCoinFile", 2, "");
  if (!locCoin || !locCoin[0])
    return;
  KR_MainObject* locModel = LoadModel(locCoin);
  if (!locModel)
  {
    KC_ERROR("Sun init failed - could not load '%s'", locCoin);
    return;
  }
  myCoin = new SunObject(0);
  myCoin->myModel = locModel;
  myCoin->myMinSizeX = myCoin->myMinSizeY = 0.0f;
  myCoin->myMaxSizeX = aBag.GetMemberValueFloat("myCoinSizeX", 2, 0.0f);
  myCoin->myMaxSizeY = aBag.GetMemberValueFloat("myCoinSizeY", 2, 0.0f);
  int locNextIndex = 1;
  for (int l = 0; l < 3; ++l)
  {
    const KC_Bag locList = aBag.GetMember(locListNames[l], 2);
    if (!locList.IsValid())
      continue;
    for (int k = 0; k < locList.GetNumMembers(); ++k)
    {
      // Construction registers the console names. When Setup fails the delete removes them and
      // locNextIndex stays, so the next entry reuses the number and the indices run without gaps
      // across the three lists.
      SunObject* locObject = new SunObject(locNextIndex);
      if (locObject->Setup(locList.GetMember(k)))
      {
        myLists[l]->Add(locObject);
        ++locNextIndex;
      }
      else
        delete locObject;
    }
  }
}

void ZA3D_Sun::SetDirection(float anX, float aY, float aZ)
{
  // Stored without normalising, so callers have to pass unit length: Place multiplies it by
  // distances and raises its dot product to a power. It points from the sun towards the scene, as
  // Place walks against it to find the sun.
  myDirection = KC_Vector3f(anX, aY, aZ);
}

bool ZA3D_Sun::CanDraw() const
{
  // Each pass asks this first, because Place dereferences the current view and the passes the
  // renderer without another test.
  return myEnable != 0 && KR_Render::GetInstance() && KR_View::ourCurrentView;
}

void ZA3D_Sun::Place()
{
  // Flips once per sky pass, and the occlusion pass of that frame uses the same slot. A query is
  // therefore read two frames after it was issued, which gives the GPU time to finish it.
  myQuerySlot ^= 1;
  const KR_View& v = *KR_View::ourCurrentView;
  const KC_Matrix44& m = v.myCamera.myMatrix;
  const KC_Vector3f locRight(m.myM[0][0], m.myM[0][1], m.myM[0][2]);
  const KC_Vector3f locUp(m.myM[1][0], m.myM[1][1], m.myM[1][2]);
  const KC_Vector3f locForward(m.myM[2][0], m.myM[2][1], m.myM[2][2]);
  const KC_Vector3f locCamera(m.myM[3][0], m.myM[3][1], m.myM[3][2]);
  // The models turn with the camera, not towards the sun: one axis is the camera's reversed
  // forward, so they stay parallel to the screen.
  myOrientation = KC_Matrix33(locRight, KC_Vector3f(-locForward.x, -locForward.y, -locForward.z), locUp);
  const KC_Vector3f& s = myDirection;
  // At 0.9 of the far distance the coin stays inside the far plane yet behind most of the scene,
  // which can then hide it. Both positions move with the camera, so travelling never brings the
  // sun closer.
  const float locFar = 0.9f * v.myCamera.myFar;
  myFarPosition = KC_Vector3f(locCamera.x - s.x * locFar, locCamera.y - s.y * locFar, locCamera.z - s.z * locFar);
  myNearPosition = KC_Vector3f(locCamera.x - s.x * 20.0f, locCamera.y - s.y * 20.0f, locCamera.z - s.z * 20.0f);
  const float locDot = -(s.x * locForward.x + s.y * locForward.y + s.z * locForward.z);
  // The high power confines the dazzle to looking almost straight at the sun: a dot of 0.98 gives
  // about 0.49, and 0.9 only about 0.025. A sun behind the camera gives 0.
  myFacingFactor = locDot > 0.0f ? std::pow(locDot, 35.0f) : 0.0f;
}

void ZA3D_Sun::PlaceModel(KR_MainObject* aModel, float aSizeX, float aSizeY, const KC_Vector3f& aPosition) const
{
  KC_Matrix44& M = aModel->myMatrix;
  const float locScale[3] = {aSizeX, 1.0f, aSizeY};
  for (int r = 0; r < 3; ++r)
  {
    for (int c = 0; c < 3; ++c)
      M.myM[r][c] = myOrientation(r, c) * locScale[r];
    M.myM[r][3] = 0.0f;
  }
  M.myM[3][0] = aPosition.x;
  M.myM[3][1] = aPosition.y;
  M.myM[3][2] = aPosition.z;
  M.myM[3][3] = 1.0f;
}

void ZA3D_Sun::DrawList(const KC_GrowingArray<SunObject*>& aList, float aDeltaTime)
{
  // Data order is draw order; with the depth test off, a later flare lands on top of an earlier
  // one.
  for (int i = 0; i < aList.Count(); ++i)
    aList[i]->Draw(aDeltaTime);
}

void ZA3D_Sun::RenderSkyPass(float aDeltaTime)
{
  if (!CanDraw())
    return;
  locFullUpdates locUpdates;
  Place();
  KR_Render* locRender = KR_Render::GetInstance();
  if (myCoin && myCoin->myModel)
  {
    PlaceModel(myCoin->myModel, myCoinSizeScale * myCoin->myMaxSizeX, myCoinSizeScale * myCoin->myMaxSizeY,
               myFarPosition);
    myCoin->myModel->Update(0);
    const int locQuery = myFullQueries[myQuerySlot];
    // Reads the old result before BeginOcclusionQuery below reuses the same query. A count of -1
    // means nothing was read since Create, so this frame stores 0 and reading starts with the
    // next. A negative result counts as 0 pixels.
    if (myFullVisibilityPixelCount >= 0 && locQuery >= 0)
      myFullVisibilityPixelCount = std::max(locRender->GetOcclusionQueryResult(locQuery), 0);
    else
      myFullVisibilityPixelCount = 0;
    if (locQuery >= 0)
      locRender->BeginOcclusionQuery(locQuery);
    myCoin->myModel->Render(-1);
    if (locQuery >= 0)
      locRender->EndOcclusionQuery(locQuery);
  }
  // These flares come before this frame's occlusion pass, so they follow the visibility the
  // previous one left; the other two lists see the new value.
  DrawList(myEarlyFlares, aDeltaTime);
}

void ZA3D_Sun::UpdateVisibility(float aDeltaTime)
{
  // With 1200 pixels in the open and 300 past the scene the factor is 0.25, and an extra occlusion
  // of 0.5 then halves it to 0.125. A full count of 0, as on the first frame or with the sun off
  // screen, would divide by zero, so the old factor fades by the delta time instead.
  if (myFullVisibilityPixelCount != 0)
    myVisibilityFactor = float(myOccludedVisibilityPixelCount) / float(myFullVisibilityPixelCount);
  else
    myVisibilityFactor = std::max(myVisibilityFactor - aDeltaTime, 0.0f);
  myExtraOcclusion = std::min(std::max(myExtraOcclusion, 0.0f), 1.0f);
  myVisibilityFactor *= 1.0f - myExtraOcclusion;
}

void ZA3D_Sun::RenderOcclusionPass(float aDeltaTime)
{
  if (!CanDraw())
    return;
  locFullUpdates locUpdates;
  KR_Render* locRender = KR_Render::GetInstance();
  if (myCoin && myCoin->myModel)
  {
    KR_RenderStates locStates;
    locStates.myColorWriteMask = 0;
    locRender->ApplyRenderStates(locStates, ~0u);
    // The same slot as this frame's sky pass, so both counts stem from the same earlier frame and
    // can be compared. RenderSkyPass has to run first: it picks the slot and sets the coin's
    // matrix that the draw below reuses.
    const int locQuery = myVisibleQueries[myQuerySlot];
    if (myOccludedVisibilityPixelCount >= 0 && locQuery >= 0)
      myOccludedVisibilityPixelCount = std::max(locRender->GetOcclusionQueryResult(locQuery), 0);
    else
      myOccludedVisibilityPixelCount = 0;
    UpdateVisibility(aDeltaTime);
    if (locQuery >= 0)
      locRender->BeginOcclusionQuery(locQuery);
    myCoin->myModel->Render(-1);
    if (locQuery >= 0)
      locRender->EndOcclusionQuery(locQuery);
  }
  else
  {
    myExtraOcclusion = 0.0f;
    myOccludedVisibilityPixelCount = myFullVisibilityPixelCount;
    myVisibilityFactor = 1.0f;
  }
  DrawList(myPreBloomFlares, aDeltaTime);
  // Resets only the colour-write group, so that the zero mask set above cannot outlast this pass.
  locRender->ApplyRenderStates(KR_RenderStates(), KR_RenderStates::GROUP_COLORWRITE);
}

void ZA3D_Sun::RenderFlares(float aDeltaTime)
{
  if (!CanDraw())
    return;
  locFullUpdates locUpdates;
  // Uses the positions from RenderSkyPass and the visibility from RenderOcclusionPass, so it
  // belongs after both in the frame.
  DrawList(myFlares, aDeltaTime);
}

// ---- "Sun.Save" ------------------------------------------------------------------------------------------

void ZA3D_Sun::FormatTweaks(KC_String& anOut) const
{
  anOut = "";
  locAppendf(anOut, "\tmySunData\n\t{\n");
  // Without a coin the data names none: the file name reads "<empty>"
  // and the sizes 0, which load back as a sun without coin.
  const char* locCoin = myCoin ? myCoin->GetFileName() : "";
  locAppendf(anOut, "\t\t%s %s\n", "myCoinFile", locCoin[0] ? locCoin : "<empty>");
  locAppendf(anOut, "\t\t%s %.3f\n", "myCoinSizeX", myCoin ? double(myCoin->myMaxSizeX) : 0.0);
  locAppendf(anOut, "\t\t%s %.3f\n", "myCoinSizeY", myCoin ? double(myCoin->myMaxSizeY) : 0.0);
  for (int l = 0; l < 3; ++l)
  {
    locAppendf(anOut, "\t\t%s\n", locListNames[l]);
    locAppendf(anOut, "\t\t{\n");
    const KC_GrowingArray<SunObject*>& locList = *myLists[l];
    for (int i = 0; i < locList.Count(); ++i)
    {
      const SunObject& o = *locList[i];
      // The label is the flare's place in its list, a for the first and b for the second. Create
      // goes by member index and does not look at it.
      locAppendf(anOut, "\t\t\t%s %c\n", "SunFlareSetup", char('a' + i));
      locAppendf(anOut, "\t\t\t{\n");
      locAppendf(anOut, "\t\t\t\t%s %s\n", "myFile", o.GetFileName());
      for (const FlareMember& m : locFlareFloats)
        locAppendf(anOut, "\t\t\t\t%s %.3f\n", m.myName, double(o.*m.myMember));
      locAppendf(anOut, "\t\t\t\t%s %.3f\n", "myShimmerMagnitude", double(o.myShimmerMagnitude));
      // Three decimals are kept, so a random speed of 12.34567 loads back as 12.346.
      locAppendf(anOut, "\t\t\t\t%s %.3f\n", "myShimmerSpeed", double(o.myShimmerSpeed));
      locAppendf(anOut, "\t\t\t}\n\n");
    }
    locAppendf(anOut, "\t\t}\n\n");
  }
  locAppendf(anOut, "\t}\n\n");
}

bool ZA3D_Sun::SaveTweaks(char* aBuffer)
{
  (void)aBuffer;
  if (!SY3D_Console::Exists() || !ourInstance)
    return false;
  SY3D_Console::Printf("Dumping sun setup to %s", TWEAK_FILE);
  KC_String locText;
  ourInstance->FormatTweaks(locText);
  KF_File locFile;
  if (!locFile.Open(TWEAK_FILE, KF_File::OPEN_WRITE))
  {
    KC_ERROR("ZA3D_Sun::SaveTweaks: the sun setup cannot be written: %s does not open", TWEAK_FILE);
    return false;
  }
  const bool locWritten = locFile.Write(locText.GetString(), uint32_t(locText.GetLength()));
  // Close runs even after a failed write, and its own result counts too, since buffered data may
  // fail to reach the disk only then.
  const bool locClosed = locFile.Close();
  if (!locWritten || !locClosed)
  {
    KC_ERROR("ZA3D_Sun::SaveTweaks: %s was not written whole", TWEAK_FILE);
    return false;
  }
  return true;
}
