/*
 * Sets up and drives the editor's view renderer on top of SY3D_Render. Create makes the object and
 * calls Init, which loads the directory zek, starts the engine, runs the user's console script,
 * registers two console commands and places the camera. After that Update moves the camera from
 * the keyboard, RenderFrame draws and then calls the redraw callbacks, and SetRenderSize resets
 * the engine for a new size. One static pointer gives the console commands their way back to the
 * renderer. The destructor undoes the hooks into the config and the console before it frees what
 * they lead to.
 */
#include "zavedrender.h"

#include "commandmanager.h"
#include "guidispatcher.h"
#include "kc_assert.h"
#include "kc_debug.h"
#include "kc_image.h"
#include "kf_file.h"
#include "kr_render.h"
#include "kr_renderlock.h"
#include "ki_time.h"
#include "os_file.h"
#include "roadeditor.h"
#include "sy3d_console.h"
#include "sy3d_world.h"
#include "syco_directory.h"
#include "velmtype.h"
#include "zavedconfig.h"
#include "zaveddatabase.h"
#include "zavedfacade.h"
#include "zavedproblemhandler.h"
#include "zavedworld.h"
#include "zek.h"

#include <cmath>
#include <new>

// Set by the constructor and cleared by the destructor, so a second renderer would take the place
// of the first here.
ZavedRender* ZavedRender::ourZavedInstance = nullptr;
bool ZavedRender::ourNPCLabelFlag = false;
bool ZavedRender::ourNPCVisibleFlag = true;

namespace
{
  // "ZavEd Renderer.", "Failed to create zek", "Make sure you have the latest
  // version of ZavEd installed."; the engine: "Probably a bug in ZavEd ...".
  enum
  {
    OPERATION_RENDERER = 2,
    REASON_ZEK = 4,
    REASON_ENGINE = 21,
    SOLUTION_BUG = 1,
    SOLUTION_LATEST_VERSION = 3,
    // The editor command that opens the forest brush dialog.
    COMMAND_EDIT_FOREST_BRUSHES = 32,
  };

  const char* const locCleanDatabaseCommand = "CleanZavedDatabase";
  const char* const locEditForestBrushesCommand = "EditZavedForestBrushes";

  // Gives the default both for a null instance and for a missing member, so callers may pass a
  // configuration that was not found.
  int MemberInt(VelmType* anInstance, const char* aName, int aDefault)
  {
    VelmType* locMember = anInstance ? anInstance->FindMember(aName) : nullptr;
    return locMember ? locMember->GetValueInt() : aDefault;
  }

  float MemberFloat(VelmType* anInstance, const char* aName, float aDefault)
  {
    VelmType* locMember = anInstance ? anInstance->FindMember(aName) : nullptr;
    return locMember ? locMember->GetValueFloat() : aDefault;
  }
}

ZavedRender::ZavedRender()
  : myDirectoryZek(nullptr)
  , myGroundSource(nullptr)
  , myCameraPosition(1.0f, 0.0f, 1.0f)
  , myCameraPitch(0.0f)
  , myCameraHeading(0.0f)
  , myCameraHeight(0.0f)
  , myMinCameraHeightAboveGround(0.0f)
  , myMaxCameraHeight(0.0f)
  , myCameraSpeed(1)
  , myWidth(0)
  , myHeight(0)
{
  myRenderCallbacks.Init(1, 1, false);
  myRedrawCallbacks.Init(1, 1, false);
  myIconData.Init(8, 8, false);
  myQueuedIcons.Init(32, 32, false);
  ourZavedInstance = this;
  InstallIconQueues(true);
}

// Also runs after a failed Init, so each step has to cope with a renderer that has no zek, engine
// or world yet.
ZavedRender::~ZavedRender()
{
  KR_RenderLock locLock;
  KC_ASSERT_TEXT(ourZavedInstance, "ourInstance");
  // The config holds a pointer to TakeScreenImage and the console holds pointers to the two
  // commands. They are withdrawn first, so nothing calls in while the renderer is being taken
  // apart.
  ZavedConfig::SetScreenImageSource(nullptr);
  if (SY3D_Console::Exists())
  {
    SY3D_Console::Remove(locCleanDatabaseCommand);
    SY3D_Console::Remove(locEditForestBrushesCommand);
  }
  DropWorld();
  InstallIconQueues(false);
  DestroyIcons();
  delete myDirectoryZek;
  myDirectoryZek = nullptr;
  if (ourRenderFiles == myDirectoryZek)
    ourRenderFiles = nullptr;
  // This static was set to a member of the directory zek, which is now deleted, so it must not
  // keep its value.
  ourRenderFiles = nullptr;
  ourZavedInstance = nullptr;
}

void ZavedRender::DropWorld()
{
  // The destructor already holds this lock when it calls here, so the lock has to allow nesting on
  // one thread.
  KR_RenderLock locLock;
  // The road system lives as long as its map's world.
  RoadEditor::InstallGroundMapSources(false);
  RoadEditor::Destroy();
  SY3D_Render::DropWorld();
  // These pointers refer to the world just dropped; clearing them keeps later code from following
  // them.
  myGroundSource = nullptr;
  myZavedWorld = nullptr;
  myWorldGround.myWorld = nullptr;
}

// Returns a fully initialised renderer or null, never a half-made one. The third parameter is
// ignored. Without configured sizes the view starts at 800 x 600.
ZavedRender* ZavedRender::Create(const char* aDirectoryFile, VelmType* aRendererConfig, VelmType*, void* aWindow)
{
  ZavedRender* locRender = new (std::nothrow) ZavedRender();
  if (!locRender)
    return nullptr;
  const int locWidth = MemberInt(aRendererConfig, "myWidth", 800);
  const int locHeight = MemberInt(aRendererConfig, "myHeight", 600);
  if (!locRender->Init(aDirectoryFile, aRendererConfig, locWidth, locHeight, aWindow))
  {
    delete locRender;
    return nullptr;
  }
  return locRender;
}

void ZavedRender::SetRenderOptions(int aWidth, int aHeight)
{
  // Begins from a default object, so options not named below keep their defaults and nothing stays
  // from earlier settings.
  myRenderOptions = SY3D_GfxOptions();
  myRenderOptions.myUsePixelShaderVersion = 1;
  myRenderOptions.myUseVertexShaderVersion = 0;
  myRenderOptions.myFSAA.myValue = 0;
  myRenderOptions.myFullscreenFlag = false;
  myRenderOptions.myWidth = aWidth;
  myRenderOptions.myHeight = aHeight;
  myRenderOptions.myHighQualityTerrainFlag.myValue = true;
  myRenderOptions.myTerrainTextureQuality.myValue = 2;
  myRenderOptions.myTextureQuality.myValue = 1;
  myRenderOptions.myShadowQuality.myValue = 1;
  myRenderOptions.myPostFXBloomFlag.myValue = true;
  myRenderOptions.myPostFXFlag.myValue = true;
}

bool ZavedRender::Init(const char* aDirectoryFile, VelmType* aRendererConfig, int aWidth, int aHeight, void* aWindow)
{
  KR_RenderLock locLock;
  // A null or empty path skips the load and ends in the same error as a file that cannot be read.
  myDirectoryZek = aDirectoryFile && aDirectoryFile[0] ? Zek::Create(aDirectoryFile, true) : nullptr;
  if (!myDirectoryZek)
  {
    KC_String locText;
    locText.Format("Directory-file: %s could be missing or is invalid.", aDirectoryFile ? aDirectoryFile : "");
    KC_ERROR("%s", locText.GetString());
    ZavedAddError(0, OPERATION_RENDERER, REASON_ZEK, SOLUTION_LATEST_VERSION, locText);
    return false;
  }
  const Zek* locRenderFiles = myDirectoryZek->GetMember("myRenderFiles");
  if (!locRenderFiles)
  {
    KC_ERROR("Renderer config-file not found");
    ZavedAddError(0, OPERATION_RENDERER, REASON_ZEK, SOLUTION_LATEST_VERSION, "Renderer config-file not found");
    return false;
  }
  // Points into myDirectoryZek and owns nothing, so it is valid only as long as that zek.
  ourRenderFiles = const_cast<Zek*>(locRenderFiles);
  SetRenderOptions(aWidth, aHeight);
  myWidth = aWidth;
  myHeight = aHeight;

  // The support and role managers of the game layer are made by the map's
  // world when it needs them; the view renderer starts without.
  KC_DEBUG("Creating render engine...");
  // The font settings are optional: without the directory, the data or a member, the engine gets
  // an empty text instead of null.
  const Zek* locZavData = SYCO_Directory::Exists() ? SYCO_Directory::GetZavData() : nullptr;
  const char* locFont = locZavData ? locZavData->GetMemberValue("myFont", 2) : nullptr;
  const char* locFontDefinition = locZavData ? locZavData->GetMemberValue("myFontDefinition", 2) : nullptr;
  if (!InitEngine(&myRenderOptions, aWindow, locFont ? locFont : "", locFontDefinition ? locFontDefinition : "", 0))
  {
    KC_ERROR("The render engine could not be created");
    ZavedAddError(0, OPERATION_RENDERER, REASON_ENGINE, SOLUTION_BUG, nullptr);
    return false;
  }
  // The script runs before the editor's own two commands are registered, so its lines cannot count
  // on them.
  RunConsoleScript();
  RegisterConsoleCommands();

  myMinCameraHeightAboveGround = MemberFloat(aRendererConfig, "myMinCameraHeight", 0.0f);
  // The camera starts at the lowest height allowed. Both heights fall back to 0 when the
  // configuration lacks them.
  myCameraHeight = myMinCameraHeightAboveGround;
  myMaxCameraHeight = MemberFloat(aRendererConfig, "myMaxCameraHeight", 0.0f);
  ApplyCameraPosition();
  ApplyCameraOrientation();
  // Installed last, so a renderer whose Init failed is never offered as the source of screen
  // images.
  ZavedConfig::SetScreenImageSource(TakeScreenImage);
  return true;
}

void ZavedRender::RunConsoleScript()
{
  if (!SY3D_Console::Exists())
    return;
  // The script is the user's own file on disk, read past the file layer: a
  // mounted template or texture archive must not supply console commands.
  OS_FileHandle locFile = OS_FileOpen("zavedautoexec.txt", OS_FILE_OPEN_READ);
  if (locFile == OS_INVALID_FILE_HANDLE)
    return;
  KC_String locLine;
  char locBuffer[4096];
  size_t locRead = 0;
  // Trims every byte up to 32 at both ends, which also removes the carriage return of a Windows
  // line: "  fov 90\r" has a = 2 and b = 8 and runs as "fov 90". Blank lines and lines starting
  // with '/' or ';' are skipped. The cast to unsigned char keeps bytes above 127 from comparing as
  // negative and being trimmed. The line is emptied each time for the next one.
  auto locRun = [](KC_String& aLine) {
    int a = 0, b = aLine.GetLength();
    while (a < b && (unsigned char)aLine[a] <= 32)
      ++a;
    while (b > a && (unsigned char)aLine[b - 1] <= 32)
      --b;
    if (b > a && aLine[a] != '/' && aLine[a] != ';')
      SY3D_Console::ExecCommand(aLine.Mid(a, b - a), true);
    aLine.MakeEmpty();
  };
  // The line is kept across reads, so one that straddles two 4096-byte blocks still runs whole. A
  // failed read ends the script like the end of the file.
  while (OS_FileRead(locFile, locBuffer, sizeof(locBuffer), &locRead) && locRead > 0)
    for (size_t i = 0; i < locRead; ++i)
    {
      if (locBuffer[i] == '\n')
        locRun(locLine);
      else if (locBuffer[i] != 0)
        locLine += locBuffer[i];
    }
  // Runs a last line that has no newline after it; if there is none, the text is empty and nothing
  // happens.
  locRun(locLine);
  OS_FileClose(locFile);
}

void ZavedRender::RegisterConsoleCommands()
{
  if (!SY3D_Console::Exists())
    return;
  SY3D_Console::AddCommand(locCleanDatabaseCommand, CleanDatabaseCommand, 0, nullptr);
  SY3D_Console::AddCommand(locEditForestBrushesCommand, EditForestBrushesCommand, 0, nullptr);
}

bool ZavedRender::CleanDatabaseCommand(char* aBuffer)
{
  // The argument text is the output path of the cleaned copy.
  const KC_String locArgument(aBuffer);
  // The buffer is writable and is emptied in both commands, so the argument has to be taken before
  // this line.
  aBuffer[0] = 0;
  ZavedRender* locRender = ourZavedInstance;
  // The console can call this with no renderer or no map open, so each link is checked before the
  // next is followed.
  ZavedDatabase* locDatabase = locRender && locRender->HasZavedWorld() ? locRender->GetWorld()->GetDatabase() : nullptr;
  if (!locDatabase)
  {
    KC_ERROR("%s: no map is open", locCleanDatabaseCommand);
    return false;
  }
  if (locDatabase->CleanDatabase1(locArgument))
    return true;
  ZavedShowProblems(ZavedProblems::ZAVED_ERROR);
  return false;
}

bool ZavedRender::EditForestBrushesCommand(char* aBuffer)
{
  aBuffer[0] = 0;
  // Asks HasInstance first, so the command fails with a message when the console outlives the
  // facade.
  ZavedFacade* locFacade = ZavedFacade::HasInstance() ? ZavedFacade::GetInstance() : nullptr;
  if (!locFacade || !locFacade->HasCommandManager())
  {
    KC_ERROR("%s: the editor has no command manager", locEditForestBrushesCommand);
    return false;
  }
  // The command opens the dialog and leaves nothing to undo.
  locFacade->GetCommandManager()->ExecuteCommand(COMMAND_EDIT_FOREST_BRUSHES);
  return true;
}

void ZavedRender::Update()
{
  KR_RenderLock locLock;
  UpdateKeyboardCamera(float(KI_Time::ourElapsedTime));
  // The camera's viewport follows the screen, and the world the camera.
  UpdateViewport(1.0f, false);
}

bool ZavedRender::SetRenderSize(int aWidth, int aHeight)
{
  KR_RenderLock locLock;
  // An unchanged size succeeds at once, without a reset and without telling the dispatcher.
  if (aWidth == myWidth && aHeight == myHeight)
    return true;
  const int locOldWidth = myWidth;
  const int locOldHeight = myHeight;
  // Members and options carry the same size and change together before Reset. If 1024 x 768 is
  // refused after 800 x 600, both go back to 800 x 600, and neither the viewport nor the
  // dispatcher hears of the attempt.
  myRenderOptions.myWidth = myWidth = aWidth;
  myRenderOptions.myHeight = myHeight = aHeight;
  myRenderOptions.myFullscreenFlag = false;
  if (!Reset())
  {
    KC_ERROR("ZavedRender::SetRenderSize: the renderer refused %d x %d; it stays %d x %d", aWidth, aHeight,
             locOldWidth, locOldHeight);
    myRenderOptions.myWidth = myWidth = locOldWidth;
    myRenderOptions.myHeight = myHeight = locOldHeight;
    return false;
  }
  // The camera's viewport and aspect follow the new screen size.
  UpdateViewport(1.0f, false);
  // The view renderer lives inside the facade, whose dispatcher outlives it.
  if (ZavedFacade::HasInstance())
    ZavedFacade::GetInstance()->GetDispatcher()->NotifyRenderSizeChanged();
  return true;
}

bool ZavedRender::SetTextureQuality(int aQuality)
{
  KR_RenderLock locLock;
  myRenderOptions.myTextureQuality.myValue = aQuality;
  return Reset();
}

void ZavedRender::RenderFrame()
{
  // The open map's view looks through the editor camera, also in frames
  // drawn without the per-frame update (Update runs only while the view is
  // active).
  if (SY3D_World* locWorld = SY3D_Render::GetWorld())
    locWorld->SetCamera(GetMainCamera());
  Render(true, false);
  if (myRedrawCallbacks.Count() == 0)
    return;
  // A callback may unregister itself: walk a copy.
  KC_GrowingArray<ZavedRenderCallback> locCallbacks = myRedrawCallbacks;
  // A callback removed by an earlier one in this loop is still called from the copy, so its
  // argument must stay valid until the frame is done.
  for (int i = 0; i < locCallbacks.Count(); ++i)
    locCallbacks[i].myFunction(locCallbacks[i].myArgument);
}

KC_Image* ZavedRender::TakeScreenImage()
{
  KR_RenderLock locLock;
  KR_Render* locRender = KR_Render::GetInstance();
  return locRender ? locRender->GetScreenImage(true) : nullptr;
}

// Picks a coarser step as distance grows, on a logarithmic scale that starts 50 units away. With
// distance 1050 and scale 50 the factor is 20, and 1.7 * ln(5) = 2.74 gives frame 2, or frame 1 if
// there are only two. A scale of 0 gives factor 1 and so frame 0.
int ZavedRender::GetIconFrame(float aDistance, float aDistanceScale, int aFrames)
{
  float locFactor = aDistanceScale != 0.0f ? (aDistance - 50.0f) / aDistanceScale : 1.0f;
  // Written as a negated test so that a NaN also becomes 1; log then never sees zero or a negative
  // number.
  if (!(locFactor > 1.0f))
    locFactor = 1.0f;
  int locFrame = int(1.7f * std::log(0.25f * locFactor));
  if (locFrame > aFrames - 1)
    locFrame = aFrames - 1;
  // The lower limit comes last: factor 1 gives -2, and zero frames give -1, and both end as 0.
  return locFrame < 0 ? 0 : locFrame;
}

// Packs alpha, red, green and blue from the highest byte down, with components on a 0 to 255
// scale: red 255, green 128, blue 0 and alpha 255 give 0xFFFF8000. Fractions are cut off. Values
// outside the range wrap instead of being limited, so 256 becomes 0 and -1 becomes 255.
uint32_t ZavedRender::PackColor(float aRed, float aGreen, float aBlue, float anAlpha)
{
  auto locByte = [](float aValue) { return uint32_t(int64_t(aValue)) & 0xFFu; };
  return locByte(anAlpha) << 24 | locByte(aRed) << 16 | locByte(aGreen) << 8 | locByte(aBlue);
}
