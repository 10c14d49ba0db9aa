/*
 * Puts a movie between a button's picture and its text rows. The widget keeps only an index into
 * the drawer's video cache and looks the movie up at each use, so it holds no movie pointer that
 * could go stale. Volume and pause state are kept in the widget and go to the drawer with each
 * draw of the movie. Page activation creates the movie's surface and deactivation releases it.
 */
#include "kg_video.h"

#include "kc_debug.h"
#include "kg_binkmovie.h"
#include "kg_factory.h"
#include "kg_guidrawer.h"
#include "kg_guivideo.h"

KG_Video::KG_Video(KG_Gui* aGui, int anId)
  : KG_Button(aGui, anId), myKeepAspectRatioFlag(true), myVideo(-1), myVolume(1.0f), myPausedFlag(false)
{
  // Videos play no press sound.
  mySoundFlag = false;
}

KG_Video::~KG_Video() = default;

KG_Video* KG_Video::Create(const KG_WidgetDescription& aDescription)
{
  KG_Video* locVideo = new KG_Video(aDescription.myParent, aDescription.myId);
  if (!locVideo->Init(aDescription))
  {
    delete locVideo;
    return nullptr;
  }
  return locVideo;
}

bool KG_Video::Init(const KG_WidgetDescription& d)
{
  if (!KG_Button::Init(d))
    return false;
  // The result is ignored, so a description whose movie fails to load still yields a button,
  // whereas CreateWithParameters returns null in that case.
  if (!d.myVideo.IsEmpty())
    SetVideo(d.myVideo.GetString());
  else
    myVideo = -1;
  myVolume = d.myVolume;
  myPausedFlag = d.myInitialPauseState;
  myKeepAspectRatioFlag = d.myKeepAspectRatioFlag;
  return true;
}

KG_Video* KG_Video::CreateWithParameters(KG_Gui* aGui, int anId, float anX, float aY, float aWidth, float aHeight,
                                         const char* aFontName, const char* anUpPrefab, const char* anInsidePrefab,
                                         const char* aDownPrefab, bool anIgnoreEventsFlag,
                                         const KC_LocChar* aToolTip, const char* aToolTipRef, bool aPausedFlag,
                                         float aVolume, bool aKeepAspectFlag, const char* aVideoPath)
{
  KG_Video* v = new KG_Video(aGui, anId);
  // The qualified name selects the button's member function, which KG_Video's static function of
  // the same name hides.
  if (!v->KG_Button::CreateWithParameters(aGui, anId, anX, aY, aWidth, aHeight, aFontName, "CENTER", "CENTER",
                                          anUpPrefab, anInsidePrefab, aDownPrefab, anIgnoreEventsFlag, aToolTip,
                                          aToolTipRef))
  {
    KC_ERROR("KG_Video::Init(): failed to init baseclass KG_Button");
    delete v;
    return nullptr;
  }
  v->myPausedFlag = aPausedFlag;
  v->myVolume = aVolume;
  v->myKeepAspectRatioFlag = aKeepAspectFlag;
  if (!v->SetVideo(aVideoPath))
  {
    KC_ERROR("KG_Video::Init(): failed to set video '%s'", aVideoPath ? aVideoPath : "");
    delete v;
    return nullptr;
  }
  return v;
}

bool KG_Video::SetVideo(const char* aPath)
{
  if (!aPath)
    return false;
  KG_GuiDrawer* d = KG_GuiDrawer::GetInstance();
  // A failed load leaves the widget without a movie, even if it had one before; myVideoPath
  // changes only on success.
  myVideo = d ? d->AddVideo(aPath) : -1;
  if (myVideo < 0)
  {
    KC_ERROR("Could not load video %s", aPath);
    return false;
  }
  myVideoPath = aPath;
  return true;
}

KG_BinkMovie* KG_Video::GetMovie() const
{
  KG_GuiDrawer* d = KG_GuiDrawer::GetInstance();
  KG_GuiVideo* v = d && myVideo >= 0 ? d->GetVideo(uint32_t(myVideo)) : nullptr;
  return v ? v->myMovie : nullptr;
}

void KG_Video::SetVolume(float aVolume)
{
  // Stored even without a movie, since Draw passes the value on each time; the direct call applies
  // it without waiting for the next draw.
  myVolume = aVolume;
  if (KG_BinkMovie* m = GetMovie())
    m->SetVolume(aVolume);
}

void KG_Video::SetPaused(bool aPausedFlag)
{
  myPausedFlag = aPausedFlag;
  if (KG_BinkMovie* m = GetMovie())
    m->SetPaused(aPausedFlag);
}

void KG_Video::GotoFrame(uint32_t aFrame)
{
  // Unlike volume and pause state, the frame is not stored, so without a movie the request is
  // dropped.
  if (KG_BinkMovie* m = GetMovie())
    m->Seek(aFrame);
}

void KG_Video::OnGuiActivated()
{
  if (KG_BinkMovie* m = GetMovie())
    m->CreateSurface();
}

void KG_Video::OnGuiDeactivated()
{
  if (KG_BinkMovie* m = GetMovie())
    m->ReleaseSurface();
}

void KG_Video::Draw()
{
  KG_GuiDrawer* d = KG_GuiDrawer::GetInstance();
  if (!d || myStatus == WIDGETSTATUS_HIDDEN)
    return;
  const float locRect[4] = {myX, myY, myX + myWidth, myY + myHeight};
  DrawPictureFace(d, locRect);
  if (myVideo >= 0)
    d->DrawVideo(uint32_t(myVideo), locRect, myVolume, myPausedFlag, myKeepAspectRatioFlag);
  // Disabled text keeps its colour but takes a fixed alpha of 0xA0: 0xFFFF0000 becomes 0xA0FF0000.
  const uint32_t locText =
    myStatus == WIDGETSTATUS_DISABLED ? ((myTextColor & 0x00FFFFFFu) | 0xA0000000u) : myTextColor;
  DrawRows(locText);
}
