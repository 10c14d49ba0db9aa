/*
 * Keeps the mouse pointer's position, buttons, shape and tooltip, and shows the pointer either as
 * a hardware cursor or as a prefab of the GUI drawer. Create builds the single instance from the
 * cursor data, reading a prefab, a colour and a set of images for the shapes. In each frame Update
 * takes in the input and resets the shape to the standard one, SetCursor then asks for another
 * shape, and Draw shows the last one asked for. Mouse events are queued under a mutex and consumed
 * by Update. The functions at the end let the cameras read and move the cursor through their
 * hooks.
 */
#include "syp_cursor.h"

#include "kc_assert.h"
#include "kc_debug.h"
#include "kc_stringutils.h"
#include "kg_guidrawer.h"
#include "kg_tooltip.h"
#include "ki_input.h"
#include "ki_inputdevice.h"
#include "ki_time.h"
#include "kr_render.h"
#include "kr_renderd3d.h"
#include "kr_texture.h"
#include "os_cursor.h"
#include "os_systemmouse.h"
#include "syco_controlleroptions.h"
#include "syp_zavcamera.h"
#include "zek.h"

#include <cstdio>
#include <cstring>

// Set by Create once Init has succeeded, and cleared by the destructor.
SYP_Cursor* SYP_Cursor::ourInstance = nullptr;
// Belongs to the class and not to the instance, so it can be set before Create; Init already
// depends on it.
bool SYP_Cursor::ourHardwareModeFlag = false;

namespace
{
  // Image loads: 32-bit textures of the cursor file's images, stretched and
  // at full quality; a file that is not there answers null instead of the
  // default texture, so that an animation ends at its first missing number.
  const int locImageKind = KR_Texture::KIND_32BIT;
  const uint32_t locImageFlags = KR_TEXTUREFLAG_STRETCH | KR_TEXTUREFLAG_NOQUALITYREDUCTION2 | KR_TEXTUREFLAG_NODEFAULT;
  // Added or taken once per Draw: the way between 0.7 and 1.0 takes about six draws, so the pulse
  // follows the frame rate.
  const float locPulseStep = 0.05f;
  const float locPulseLow = 0.7f;

  // The table below is indexed by shape number, so its rows must stay in the order of the shape
  // enumeration.
  struct ShapeEntry
  {
    const char* myName;
    const char* myPrefab;
    const char* myColor;
  };

  // Name in the cursor file, software prefab member and colour member of each
  // shape (null: none).
  const ShapeEntry locShapeTable[SYP_Cursor::NUM_SHAPES] = {
    {"Standard", "myStandard", "myStandardColor"},
    {"Explicit", "myExplicit", "myStandardColor"},
    {"Attack", "myAttack", "myAttackColor"},
    {"AttackOOR", "myAttackOutOfRange", "myAttackOutOfRangeColor"},
    {"AttackOOLOF", nullptr, nullptr},
    {"Repair", "myRepair", "myRepairColor"},
    {"Enter", "myEnter", "myEnterColor"},
    {"SetLZ", "myLZ", "myLZColor"},
    {"SetLZOOZ", nullptr, nullptr},
    {"Follow", "myFollow", "myFollowColor"},
    {"Backwards", nullptr, nullptr},
    {"SupportWeapon", "mySupportWeapon", nullptr},
    {"SupportWeaponOOZ", nullptr, nullptr},
    {"Cancel", "myExplicit", nullptr},
    {"CamLeft", "myCamLeft", "myMeldColor"},
    {"CamRight", "myCamRight", "myMeldColor"},
    {"CamForward", "myCamForward", "myMeldColor"},
    {"CamBackward", "myCamBackward", "myMeldColor"},
    {"CamRotateLeft", "myCamRotateLeft", "myMeldColor"},
    {"CamRotateRight", "myCamRotateRight", "myMeldColor"},
    {"CamRotateUp", "myCamRotateUp", "myMeldColor"},
    {"CamRotateDown", "myCamRotateDown", "myMeldColor"},
    {"Wait", "myWait", "myMeldColor"},
    {"Hidden", nullptr, nullptr},
    {"DirectControl", nullptr, nullptr},
    {"MoveAllowed", nullptr, nullptr},
    {"MoveNotAllowed", nullptr, nullptr},
    {"PossibleToSelect", nullptr, nullptr},
    {"CoverPosition", nullptr, nullptr},
    {"Deploy", nullptr, nullptr},
    {"SupportWeaponNotAllowed", nullptr, nullptr},
  };

  // The camera and wait prefabs may be missing from the skin.
  bool locPrefabMayBeMissing(int aShape)
  {
    // Relies on the camera shapes and the wait shape standing next to each other in the
    // enumeration; a shape inserted between them would become optional too.
    return aShape >= SYP_Cursor::SHAPE_CAM_LEFT && aShape <= SYP_Cursor::SHAPE_WAIT;
  }

  // Packs the four members as alpha, red, green, blue from the top byte down, each cut to eight
  // bits: 255, 255, 128, 0 gives 0xFFFF8000.
  uint32_t locReadColor(const Zek* aColor)
  {
    const uint32_t a = uint32_t(aColor->GetMemberValueInt("myA", 2)) & 0xFF;
    const uint32_t r = uint32_t(aColor->GetMemberValueInt("myR", 2)) & 0xFF;
    const uint32_t g = uint32_t(aColor->GetMemberValueInt("myG", 2)) & 0xFF;
    const uint32_t b = uint32_t(aColor->GetMemberValueInt("myB", 2)) & 0xFF;
    return (a << 24) | (r << 16) | (g << 8) | b;
  }

  // Null when there is no renderer or when it is not the Direct3D one; the callers then leave out
  // the hardware cursor.
  KR_RenderD3D* locRenderer()
  {
    return dynamic_cast<KR_RenderD3D*>(KR_Render::GetInstance());
  }

  // Without a renderer the view counts as 640 by 480, so the position arithmetic still has a size
  // to work with.
  int locViewWidth()
  {
    return KR_Render::GetInstance() ? KR_Render::GetInstance()->GetSettings().myWidth : 640;
  }

  int locViewHeight()
  {
    return KR_Render::GetInstance() ? KR_Render::GetInstance()->GetSettings().myHeight : 480;
  }

  float locClamp01(float aValue)
  {
    return aValue < 0.0f ? 0.0f : (aValue > 1.0f ? 1.0f : aValue);
  }
}

// ---- Creation -------------------------------------------------------------------------------

bool SYP_Cursor::IsHardwareMode()
{
  return ourHardwareModeFlag;
}

void SYP_Cursor::SetHardwareMode(bool anOnFlag)
{
  ourHardwareModeFlag = anOnFlag;
}

// An unknown shape gives an empty text, never null.
const char* SYP_Cursor::GetShapeName(int aShape)
{
  return aShape >= 0 && aShape < NUM_SHAPES ? locShapeTable[aShape].myName : "";
}

// The last point starts at -1, outside the screen, so that the first point read in hardware mode
// counts as a movement. The tooltip pointers start as null because the destructor also runs after
// an Init that failed early.
SYP_Cursor::SYP_Cursor()
  : myEnabledFlag(true),
    myX(0.0f),
    myY(0.0f),
    mySavedX(0.0f),
    mySavedY(0.0f),
    myOptions(nullptr),
    myDeltaX(0.0f),
    myDeltaY(0.0f),
    myShape(SHAPE_STANDARD),
    myOverrideIndex(-1),
    myShapeSetFlag(false),
    myTintedFlag(false),
    myFrame(0),
    myNextFrameTime(0.0),
    myHardwareImage(nullptr),
    myHardwareCentredFlag(false),
    myBrightness(0.5f),
    myRisingFlag(true),
    myEvents(16, 16, true),
    myLastPointX(-1),
    myLastPointY(-1),
    myToolTip(nullptr),
    myDeviceRecord(nullptr)
{
  memset(myDown, 0, sizeof(myDown));
  memset(myPressed, 0, sizeof(myPressed));
  memset(myReleased, 0, sizeof(myReleased));
  memset(myWasDown, 0, sizeof(myWasDown));
  for (Shape& locShape : myShapes)
  {
    locShape.myPrefab = 0;
    // White stands for no tint: GetPulsedColor returns it unchanged.
    locShape.myColor = 0xFFFFFFFFu;
    locShape.myImages.Init(4, 4);
    locShape.myOverrides.Init(4, 4);
    locShape.myCentredFlag = false;
    locShape.myAnimationTime = 0.0f;
  }
}

// There can be one cursor at a time; a second call asserts and returns null, leaving the first in
// place. ourInstance stays null while Init runs, so nothing called from there can find the cursor
// through it.
SYP_Cursor* SYP_Cursor::Create(SYCO_ControllerOptions* someOptions, const Zek* aCursorData)
{
  if (ourInstance)
  {
    KC_ASSERT(0);
    return nullptr;
  }
  SYP_Cursor* locCursor = new SYP_Cursor();
  if (!locCursor->Init(someOptions, aCursorData))
  {
    // The destructor copes with a half-built cursor, whose image arrays hold just what was loaded
    // so far.
    delete locCursor;
    return nullptr;
  }
  ourInstance = locCursor;
  return locCursor;
}

SYP_Cursor::~SYP_Cursor()
{
  delete myToolTip;
  delete myDeviceRecord;
  for (Shape& locShape : myShapes)
  {
    ReleaseImages(locShape.myImages);
    ReleaseImages(locShape.myOverrides);
  }
  // A cursor whose Init failed was never published, hence the comparison.
  if (ourInstance == this)
    ourInstance = nullptr;
}

// Gives back one texture reference per entry. The array is emptied afterwards, so a second call
// does not release the same images again.
void SYP_Cursor::ReleaseImages(KC_GrowingArray<KR_Texture*>& someImages)
{
  for (KR_Texture* locImage : someImages)
    if (locImage)
      locImage->Release();
  someImages.RemoveAll();
}

// Any failure returns false at once and leaves the cleaning up to Create, which deletes the
// cursor.
bool SYP_Cursor::Init(SYCO_ControllerOptions* someOptions, const Zek* aCursorData)
{
  myOptions = someOptions;
  if (!aCursorData)
  {
    KC_ERROR("SYP_Cursor::Init: no cursor data");
    return false;
  }
  // Both objects are handed this cursor, and the cursor owns them.
  myToolTip = KG_ToolTip::Create(this, aCursorData);
  myDeviceRecord = KG_InfoTip::Create(this);
  if (!myToolTip || !myDeviceRecord)
  {
    KC_ERROR("SYP_Cursor::Init: could not create the tooltip");
    return false;
  }
  if (!ReadPrefabs(aCursorData))
    return false;
  myX = myY = 0.0f;
  if (!ReadCursorFile(aCursorData))
    return false;
  // SetCursor runs after the images are loaded, and only in hardware mode; -1 means no override
  // image.
  if (ourHardwareModeFlag)
    SetCursor(SHAPE_STANDARD, false, -1);
  else
    myHardwareImage = nullptr;
  return true;
}

// Fills in the software prefab and the colour of each shape. A shape whose table row names no
// prefab keeps index 0, while a camera or wait shape missing from the skin gets -1, for which Draw
// draws nothing. Any other missing prefab fails Init.
bool SYP_Cursor::ReadPrefabs(const Zek* aCursorData)
{
  KG_GuiDrawer* locDrawer = KG_GuiDrawer::GetInstance();
  KC_ASSERT(KG_GuiDrawer::GetInstance());
  for (int i = 0; i < NUM_SHAPES; ++i)
  {
    const ShapeEntry& locEntry = locShapeTable[i];
    Shape& locShape = myShapes[i];
    locShape.myPrefab = 0;
    locShape.myColor = 0xFFFFFFFFu;
    if (locEntry.myPrefab)
    {
      const char* locName = aCursorData->GetMemberValue(locEntry.myPrefab, 2);
      if (!locName && !locPrefabMayBeMissing(i))
      {
        KC_ERROR("SYP_Cursor::Init: the cursor data has no %s", locEntry.myPrefab);
        return false;
      }
      // Without a GUI drawer the index is -1 as well, so the first shape that must have a prefab
      // ends the reading.
      const int locIndex = locName && locDrawer ? locDrawer->GetPrefabIndex(locName) : -1;
      if (locIndex < 0 && !locPrefabMayBeMissing(i))
      {
        KC_ERROR("SYP_Cursor::Init: unknown prefab %s for cursor %s", locName ? locName : "", locEntry.myName);
        return false;
      }
      locShape.myPrefab = locIndex;
    }
    if (locEntry.myColor)
    {
      const Zek* locColor = aCursorData->GetMember(locEntry.myColor, 2);
      // A colour missing from the data is no error; the shape stays white and is not pulsed.
      if (locColor)
        locShape.myColor = locReadColor(locColor);
    }
  }
  return true;
}

// Each image returned holds a reference that ReleaseImages later gives back.
KR_Texture* SYP_Cursor::LoadImage(const char* aFileName)
{
  return KR_Texture::GetTexture(aFileName, locImageKind, locImageFlags, nullptr);
}

// Loads one image, or a row of numbered ones, and answers whether there is at least one. What the
// array held before is released first, so a fallback to Standard does not mix with images of the
// failed cursor.
bool SYP_Cursor::LoadCursorGfx(const Zek* anInstance, KC_GrowingArray<KR_Texture*>& someImages)
{
  ReleaseImages(someImages);
  const char* locName = anInstance ? anInstance->GetMemberValue("myFilename", 2) : nullptr;
  const int locLength = locName ? int(strlen(locName)) : 0;
  if (locLength == 0)
    return false;
  // "name0000.ext": an animation of the numbered images from 0000 on.
  if (locLength >= 8 && strncmp(locName + locLength - 8, "0000", 4) == 0)
  {
    // The eight characters cut off are four digits, the dot and a three-letter extension. For
    // "wait0000.tga", 12 characters long, the base is "wait" and the extension "tga", and the
    // files tried are wait0000.tga, wait0001.tga and so on.
    const KC_String locBase(locName, locLength - 8);
    const char* locExtension = locName + locLength - 3;
    char locFile[1024];
    for (unsigned i = 0; i < MAX_ANIMATION_FRAMES; ++i)
    {
      KC_SFormat(locFile, int(sizeof(locFile)), "%s%04u.%s", locBase.c_str(), i, locExtension);
      KR_Texture* locImage = LoadImage(locFile);
      // A gap in the numbers ends the animation. If 0000 itself is missing the array stays empty
      // and the method returns false.
      if (!locImage)
        break;
      someImages.Add(locImage);
    }
  }
  else
  {
    KR_Texture* locImage = LoadImage(locName);
    if (locImage)
      someImages.Add(locImage);
    else
      KC_ERROR("CODETEAM: Invalid cursor file %s", locName);
  }
  return someImages.Count() > 0;
}

// Opens the file named in the cursor data and fills in the images, the placement and the overrides
// of each shape. The file is owned here and deleted on every path after it opened; locCursors,
// locStandard and the instances are parts of it and must not be used after that.
bool SYP_Cursor::ReadCursorFile(const Zek* aCursorData)
{
  const char* locFileName = aCursorData->GetMemberValue("myHardwareMouseCursors", 2);
  Zek* locFile = locFileName && locFileName[0] ? Zek::Create(locFileName, false) : nullptr;
  if (!locFile)
  {
    KC_ERROR("Could not open mouse cursor file %s", locFileName ? locFileName : "");
    return false;
  }
  const Zek* locCursors = locFile->GetMember("MouseCursors", 2);
  if (!locCursors)
  {
    KC_ERROR("Could not find member MouseCursors in cursor file");
    delete locFile;
    return false;
  }
  // Required up front because every shape without usable images falls back to it.
  const Zek* locStandard = locCursors->GetMember("Standard", 2);
  if (!locStandard)
  {
    KC_ERROR("Mouse cursor file must contain an instance named Standard");
    delete locFile;
    return false;
  }
  bool locOk = true;
  for (int i = 0; i < NUM_SHAPES && locOk; ++i)
  {
    Shape& locShape = myShapes[i];
    const Zek* locInstance = locCursors->GetMember(locShapeTable[i].myName, 2);
    // locUsed is the instance the images come from, while locInstance stays the shape's own. Type
    // and animation time must match the images and so come from locUsed.
    const Zek* locUsed = locInstance;
    if (!locInstance)
      KC_ERROR("Cursor instance %s not found, using cursor Standard", locShapeTable[i].myName);
    if (locInstance && !LoadCursorGfx(locInstance, locShape.myImages))
    {
      KC_ERROR("CODETEAM: Could not load image for cursor %s, using cursor Standard", locShapeTable[i].myName);
      locUsed = nullptr;
    }
    if (!locUsed)
    {
      // Loads Standard again for this shape, so each shape holds its own references and can
      // release them without regard to the others.
      locUsed = locStandard;
      if (!LoadCursorGfx(locStandard, locShape.myImages))
      {
        KC_ERROR("Could not load cursor Standard");
        locOk = false;
        break;
      }
    }
    const char* locType = locUsed->GetMemberValue("myType", 2);
    // Anything other than "CENTER", a missing type included, counts as not centred.
    locShape.myCentredFlag = locType && strcmp(locType, "CENTER") == 0;
    locShape.myAnimationTime = locUsed->GetMemberValueFloat("myAnimationTime", 2);
    // Overrides are taken from the shape's own instance, even when its main image failed and
    // Standard stands in for it.
    const Zek* locOverrides = locInstance ? locInstance->GetMember("myOverrides", 2) : nullptr;
    const int locCount = locOverrides ? locOverrides->GetNumMembers() : 0;
    for (int o = 0; o < locCount; ++o)
    {
      const char* locOverride = locOverrides->GetMember(unsigned(o))->GetMemberValue("myFilename", 2);
      // A bad override is logged and left out, which moves the later ones down: if the second of
      // three fails, the third gets index 1.
      KR_Texture* locImage = locOverride && locOverride[0] ? LoadImage(locOverride) : nullptr;
      if (locImage)
        locShape.myOverrides.Add(locImage);
      else
        KC_ERROR("Invalid override cursor file %s", locOverride ? locOverride : "");
    }
  }
  delete locFile;
  return locOk;
}

// ---- The frame ------------------------------------------------------------------------------

bool SYP_Cursor::IsButtonDown(unsigned anIndex) const
{
  // A disabled cursor reports no button. The index is unsigned, so a negative number passed in
  // becomes a large one and is refused by the same test.
  return myEnabledFlag && anIndex < NUM_BUTTONS && myDown[anIndex];
}

bool SYP_Cursor::WasButtonPressed(unsigned anIndex) const
{
  return myEnabledFlag && anIndex < NUM_BUTTONS && myPressed[anIndex];
}

bool SYP_Cursor::WasButtonReleased(unsigned anIndex) const
{
  return myEnabledFlag && anIndex < NUM_BUTTONS && myReleased[anIndex];
}

bool SYP_Cursor::WasButtonDownBefore(unsigned anIndex) const
{
  // Does not look at myEnabledFlag; Update clears the array while the cursor is disabled.
  return anIndex < NUM_BUTTONS && myWasDown[anIndex];
}

// Reads the mouse device directly, not the controller options. Only the sign counts, and it is
// turned round: a positive axis value gives -1, a negative one 1. A mouse with two axes or fewer
// has no wheel.
int SYP_Cursor::GetWheel() const
{
  const KI_Input* locInput = KI_Input::GetInstance();
  const KI_InputDevice* locMouse = locInput ? locInput->GetDevice(KI_InputDevice::TYPE_MOUSE, 0) : nullptr;
  if (!locMouse || locMouse->myNumAxes <= 2)
    return 0;
  const float locWheel = locMouse->myAxes[2].myValue;
  return locWheel > 0.0f ? -1 : (locWheel < 0.0f ? 1 : 0);
}

// Works out this frame's button flags and position. The flags come from the controller options,
// and in hardware mode queued events add clicks the options did not show.
void SYP_Cursor::UpdateButtons()
{
  static const int locButtonActions[NUM_BUTTONS] = {SYCO_ControllerOptions::ACTION_CURSOR_BUTTON_0,
                                                    SYCO_ControllerOptions::ACTION_CURSOR_BUTTON_1};
  for (int b = 0; b < NUM_BUTTONS; ++b)
  {
    // Must be saved before myDown is overwritten, since the release test below compares the two.
    myWasDown[b] = myDown[b];
    myDown[b] = myOptions ? myOptions->myDownFlags[locButtonActions[b]] : 0;
    myPressed[b] = myOptions ? myOptions->myPressedFlags[locButtonActions[b]] : 0;
  }
  // Starting from the last point means no movement unless the system or an event says otherwise.
  int locPointX = myLastPointX, locPointY = myLastPointY;
  if (ourHardwareModeFlag)
  {
    int locButtons = 0;
    OS_GetCursorState(&locPointX, &locPointY, &locButtons);
  }
  {
    // QueueMouseEvent takes the same mutex, so no event can slip in between the loop and RemoveAll
    // and be lost unread.
    KT_MutexLock locLock(myEventMutex);
    if (ourHardwareModeFlag)
    {
      // The two swaps cancel out: the buttons are exchanged if either the system or the option
      // swaps them, but not if both do.
      const bool locSwap = OS_AreSystemMouseButtonsSwapped() != (myOptions && myOptions->IsCursorButtonSwapped());
      for (const MouseEvent& locEvent : myEvents)
      {
        if (locEvent.myType != EVENT_BUTTON)
          continue;
        int locButton = locEvent.myButton;
        if (locSwap && (locButton == 0 || locButton == 1))
          locButton = 1 - locButton;
        // Catches a press that came and went between two updates. It counts as down and pressed
        // for this frame only, so unless the options show it held, the next update reports the
        // release.
        if (locButton >= 0 && locButton < NUM_BUTTONS && locEvent.myDown && !myDown[locButton] &&
            !myWasDown[locButton])
          myDown[locButton] = myPressed[locButton] = 1;
        // The point of the last button event replaces the one read from the system, so a click
        // counts where it was made even if the mouse has moved on.
        locPointX = locEvent.myX;
        locPointY = locEvent.myY;
      }
    }
    // Has to follow the event loop, which may still have raised myDown.
    for (int b = 0; b < NUM_BUTTONS; ++b)
      myReleased[b] = myWasDown[b] && !myDown[b];
    // Emptied in software mode too, or unread events would pile up to the queue's limit.
    myEvents.RemoveAll();
  }
  if (ourHardwareModeFlag)
  {
    // Only a moved mouse sets the position; one given through SetPosition holds until then.
    if (locPointX != myLastPointX || locPointY != myLastPointY)
    {
      // The last pixel maps to exactly 1: at a width of 1920, pixel 0 gives 0.0 and pixel 1919
      // gives 1.0. A view one pixel wide gives 0 instead of dividing by zero.
      const int locW = locViewWidth() - 1, locH = locViewHeight() - 1;
      myX = locW > 0 ? float(locPointX) / float(locW) : 0.0f;
      myY = locH > 0 ? float(locPointY) / float(locH) : 0.0f;
      myLastPointX = locPointX;
      myLastPointY = locPointY;
    }
  }
  else
  {
    // Software mode adds up relative movement, so the position has to be clamped to the screen
    // here.
    const float locSpeed = myOptions ? myOptions->myMouseSensitivityFactor : 1.0f;
    myX = locClamp01(myX + locSpeed * myDeltaX);
    myY = locClamp01(myY + locSpeed * myDeltaY);
  }
}

// Must run before the frame's SetCursor calls and Draw, as it ends by resetting the shape.
void SYP_Cursor::Update()
{
  if (!myEnabledFlag)
  {
    memset(myDown, 0, sizeof(myDown));
    memset(myPressed, 0, sizeof(myPressed));
    memset(myReleased, 0, sizeof(myReleased));
    memset(myWasDown, 0, sizeof(myWasDown));
    myShapeSetFlag = false;
    // A disabled cursor is parked in the lower right corner; SetEnabled has kept the real position
    // and puts it back.
    myX = myY = 1.0f;
  }
  else
  {
    // Still the shape asked for since the previous Update, because the reset comes at the end.
    const Shape& locShape = myShapes[myShape];
    if (ourHardwareModeFlag && locShape.myAnimationTime > 0.0f && locShape.myImages.Count() > 0)
    {
      if (KI_Time::ourRealCurrentTime >= myNextFrameTime)
      {
        myFrame = myFrame + 1 >= locShape.myImages.Count() ? 0 : myFrame + 1;
        // The animation time covers the whole cycle: 0.8 seconds over four images shows each for
        // 0.2.
        myNextFrameTime = KI_Time::ourRealCurrentTime + locShape.myAnimationTime / float(locShape.myImages.Count());
      }
    }
    else
    {
      myFrame = 0;
      // With the time at zero, the next animated shape is due for a step at the first Update that
      // sees it.
      myNextFrameTime = 0.0;
    }
    const float* v = myOptions ? myOptions->myAnalogValues : nullptr;
    const float locLeft = v ? v[SYCO_ControllerOptions::ACTION_CURSOR_LEFT] : 0.0f;
    const float locRight = v ? v[SYCO_ControllerOptions::ACTION_CURSOR_RIGHT] : 0.0f;
    const float locUp = v ? v[SYCO_ControllerOptions::ACTION_CURSOR_UP] : 0.0f;
    const float locDownValue = v ? v[SYCO_ControllerOptions::ACTION_CURSOR_DOWN] : 0.0f;
    // Left wins over right, and up over down below, if both are active; they do not cancel out.
    myDeltaX = locLeft > 0.0f ? -locLeft : (locRight > 0.0f ? locRight : 0.0f);
    myDeltaY = locUp > 0.0f ? -locUp : (locDownValue > 0.0f ? locDownValue : 0.0f);
    // Needs the deltas just set, which move the cursor in software mode.
    UpdateButtons();
    myShapeSetFlag = false;
    myToolTip->Update();
  }
  // Shapes last one frame: whoever wants another one has to call SetCursor again after every
  // Update.
  myShape = SHAPE_STANDARD;
}

// ---- Drawing ----------------------------------------------------------------------------------

void SYP_Cursor::GetShapeRect(int aShape, float (&aRectOut)[4]) const
{
  // Places the rectangle so that the shape's active point lies on the cursor position, with y
  // growing downwards. The standard shape has its upper left corner there.
  float x = myX, y = myY;
  switch (aShape)
  {
  case SHAPE_STANDARD:
  case SHAPE_CAM_FORWARD:
  case SHAPE_CAM_ROTATE_UP: break;
  case SHAPE_CAM_LEFT:
  case SHAPE_CAM_BACKWARD:
  case SHAPE_CAM_ROTATE_LEFT:
  // The lower left corner is at the position.
  case SHAPE_CAM_ROTATE_DOWN: y -= RECT_HEIGHT; break;
  case SHAPE_CAM_RIGHT:
  // The upper right corner is at the position.
  case SHAPE_CAM_ROTATE_RIGHT: x -= RECT_WIDTH; break;
  default:
    // Every other shape is centred on the position.
    x -= RECT_WIDTH * 0.5f;
    y -= RECT_HEIGHT * 0.5f;
  }
  aRectOut[0] = x;
  aRectOut[1] = y;
  aRectOut[2] = x + RECT_WIDTH;
  aRectOut[3] = y + RECT_HEIGHT;
}

// Moves the brightness up and down between 0.7 and 1.0, turning at the limits. The constructor
// starts it at 0.5 and rising, so the first climb is longer than the later ones.
void SYP_Cursor::UpdatePulse()
{
  if (myRisingFlag)
  {
    myBrightness += locPulseStep;
    if (myBrightness >= 1.0f)
    {
      myBrightness = 1.0f;
      myRisingFlag = false;
    }
  }
  else
  {
    myBrightness -= locPulseStep;
    if (myBrightness <= locPulseLow)
    {
      myBrightness = locPulseLow;
      myRisingFlag = true;
    }
  }
}

// Scales red, green and blue by the brightness and leaves alpha alone. At 0.75, 0xFF804020 becomes
// 0xFF603018: 128 to 96, 64 to 48, 32 to 24.
uint32_t SYP_Cursor::GetPulsedColor(int aShape) const
{
  const uint32_t locColor = myShapes[aShape].myColor;
  if ((locColor & 0x00FFFFFFu) == 0x00FFFFFFu)
    return locColor;
  const uint32_t r = uint32_t(float((locColor >> 16) & 0xFF) * myBrightness);
  const uint32_t g = uint32_t(float((locColor >> 8) & 0xFF) * myBrightness);
  const uint32_t b = uint32_t(float(locColor & 0xFF) * myBrightness);
  return (locColor & 0xFF000000u) | (r << 16) | (g << 8) | b;
}

void SYP_Cursor::Draw()
{
  if (!myEnabledFlag || myShape == SHAPE_HIDDEN)
    return;
  float locRect[4];
  GetShapeRect(myShape, locRect);
  UpdatePulse();
  const uint32_t locColor = GetPulsedColor(myShape);
  const Shape& locShape = myShapes[myShape];
  if (ourHardwareModeFlag)
  {
    // The shape may have changed since Update stepped the frame, for instance from frame 5 of an
    // animation to a single image.
    if (myFrame >= locShape.myImages.Count())
      myFrame = 0;
    KR_Texture* locImage = locShape.myImages.Count() > 0 ? locShape.myImages[myFrame] : nullptr;
    if (locImage != myHardwareImage)
    {
      myHardwareImage = locImage;
      myHardwareCentredFlag = locShape.myCentredFlag;
    }
    // An override replaces only the image; the placement remains that of the shape. An index
    // outside the shape's list is ignored, so the normal image stays.
    if (myOverrideIndex >= 0 && myOverrideIndex < locShape.myOverrides.Count())
      myHardwareImage = locShape.myOverrides[myOverrideIndex];
    ApplyHardwareCursor();
  }
  else if (KG_GuiDrawer* locDrawer = KG_GuiDrawer::GetInstance())
  {
    // -1 marks a prefab missing from the skin, and the cast below must not see it. An untinted
    // request is drawn in plain white.
    if (locShape.myPrefab >= 0)
      locDrawer->DrawPrefab(uint32_t(locShape.myPrefab), locRect, myTintedFlag ? locColor : 0xFFFFFFFFu, false);
  }
  // Drawn after the cursor, in both modes.
  myToolTip->Draw();
}

void SYP_Cursor::ApplyHardwareCursor()
{
  if (KR_RenderD3D* locRender = locRenderer())
    locRender->SetHardwareCursor(true, myHardwareImage, myHardwareCentredFlag);
}

// ---- Requests -----------------------------------------------------------------------------------

void SYP_Cursor::SetCursor(int aShape, bool aTintedFlag, int anOverrideIndex)
{
  // An unknown shape is logged and changes nothing, so an earlier request of this frame stays. The
  // override index is not checked here but in Draw; the last call before Draw wins.
  if (aShape < 0 || aShape >= NUM_SHAPES)
  {
    KC_ERROR("SYP_Cursor::SetCursor: no cursor shape %d", aShape);
    return;
  }
  myShape = aShape;
  myOverrideIndex = anOverrideIndex;
  myShapeSetFlag = true;
  myTintedFlag = aTintedFlag;
}

// Takes the position as it is, without clamping, and does not move the system's pointer; in
// hardware mode WarpSystemCursor does that.
void SYP_Cursor::SetPosition(float anX, float aY)
{
  myX = anX;
  myY = aY;
}

// The position is saved and restored only when the state really changes. Otherwise a second
// disabling call would save the corner where Update has parked the cursor.
void SYP_Cursor::SetEnabled(bool anEnabledFlag)
{
  if (anEnabledFlag && !myEnabledFlag)
  {
    myX = mySavedX;
    myY = mySavedY;
  }
  else if (!anEnabledFlag && myEnabledFlag)
  {
    mySavedX = myX;
    mySavedY = myY;
  }
  myEnabledFlag = anEnabledFlag;
  if (ourHardwareModeFlag)
    if (KR_RenderD3D* locRender = locRenderer())
      locRender->SetHardwareCursor(anEnabledFlag, myHardwareImage, myHardwareCentredFlag);
}

void SYP_Cursor::SetSystemCursorVisible(bool aShowFlag)
{
  // Showing the cursor also takes back a mouse-look switch pressed in this frame, so code that
  // reads the flag later does not see it.
  if (aShowFlag && myOptions)
    myOptions->myPressedFlags[SYCO_ControllerOptions::ACTION_SWITCH_MOUSELOOK] = 0;
  if (KR_RenderD3D* locRender = locRenderer())
  {
    locRender->ForceSystemCursor(aShowFlag);
    if (ourHardwareModeFlag)
      locRender->SetHardwareCursor(aShowFlag, myHardwareImage, myHardwareCentredFlag);
  }
}

// Events that arrive while the cursor is disabled or the queue is full are dropped, not kept for
// later.
void SYP_Cursor::QueueMouseEvent(int aType, int anX, int aY, int aButton, int aDown)
{
  KT_MutexLock locLock(myEventMutex);
  if (myEnabledFlag && myEvents.Count() <= MAX_QUEUED_EVENTS)
    myEvents.Add(MouseEvent{aType, anX, aY, aButton, aDown});
}

int SYP_Cursor::GetQueuedEventCount()
{
  KT_MutexLock locLock(myEventMutex);
  return myEvents.Count();
}

// Answers -1, not 0, for a shape without overrides as well as for an unknown shape.
int SYP_Cursor::GetOverrideCount(int aShape) const
{
  if (aShape < 0 || aShape >= NUM_SHAPES || myShapes[aShape].myOverrides.Count() == 0)
    return -1;
  return myShapes[aShape].myOverrides.Count();
}

void SYP_Cursor::WarpSystemCursor()
{
  // The reverse of the mapping in UpdateButtons, with 0.5 added to round to the nearest pixel: 0.5
  // at a width of 1920 gives 959.5 and so pixel 960.
  OS_WarpCursor(int(myX * float(locViewWidth() - 1) + 0.5f), int(myY * float(locViewHeight() - 1) + 0.5f));
}

// ---- Tooltip ------------------------------------------------------------------------------------

void SYP_Cursor::ShowToolTip(const KC_LocChar* aText)
{
  // The tooltip is used without a test here and in the methods below, because Create hands out
  // only cursors whose Init has made it.
  myToolTip->Show(aText, true, false);
}

void SYP_Cursor::HideToolTip()
{
  myToolTip->Hide();
}

void SYP_Cursor::ClearToolTip()
{
  myToolTip->Clear();
}

void SYP_Cursor::SetToolTipText(const KC_LocChar* aText, bool aDelayedFlag)
{
  myToolTip->SetText(aText, aDelayedFlag, false);
}

void SYP_Cursor::SetToolTipLine(unsigned anIndex, const KC_LocChar* aText, bool aDelayedFlag, bool aFollowFlag)
{
  myToolTip->SetRow(anIndex, aText, aDelayedFlag, aFollowFlag);
}

// ---- The cameras' view of the cursor ------------------------------------------------------------

namespace
{
  // A null cursor means the single instance, which may itself be null, so callers must test the
  // result. The cast lets the reading hook share this function with the ones that change the
  // cursor.
  SYP_Cursor* locCursorOf(const SYP_Cursor* aCursor)
  {
    return aCursor ? const_cast<SYP_Cursor*>(aCursor) : SYP_Cursor::GetInstance();
  }

  // Returns false and leaves anOut untouched when there is no cursor. The buttons go through the
  // getters, so a disabled cursor shows none held.
  bool locCameraCursorState(const SYP_Cursor* aCursor, SYP_ZavCamera::CursorState& anOut)
  {
    const SYP_Cursor* c = locCursorOf(aCursor);
    if (!c)
      return false;
    anOut.myX = c->GetX();
    anOut.myY = c->GetY();
    anOut.myDeltaX = c->GetDeltaX();
    anOut.myDeltaY = c->GetDeltaY();
    anOut.myLeftHeld = c->IsButtonDown(0);
    anOut.myRightHeld = c->IsButtonDown(1);
    anOut.myRightReleased = c->WasButtonReleased(1);
    return true;
  }

  void locCameraCursorPosition(SYP_Cursor* aCursor, float anX, float aY)
  {
    SYP_Cursor* c = locCursorOf(aCursor);
    if (!c)
      return;
    c->SetPosition(anX, aY);
    // In hardware mode the system's pointer has to follow, or the next mouse movement would set
    // the position from the old place.
    if (SYP_Cursor::IsHardwareMode())
      c->WarpSystemCursor();
  }

  void locCameraCursorVisible(SYP_Cursor* aCursor, bool aVisibleFlag)
  {
    if (SYP_Cursor* c = locCursorOf(aCursor))
      c->SetSystemCursorVisible(aVisibleFlag);
  }

  void locCameraCursorShape(SYP_Cursor* aCursor, int aShape, bool aTintedFlag, int anOverrideIndex)
  {
    if (SYP_Cursor* c = locCursorOf(aCursor))
      c->SetCursor(aShape, aTintedFlag, anOverrideIndex);
  }
}

// The hooks are static and so serve every camera. SYP_CameraManager::Init calls this only while
// the state hook is unset, which keeps hooks that a caller installed earlier.
void SYP_Cursor::ConnectCameras()
{
  SYP_ZavCamera::ourHooks.myGetCursorState = locCameraCursorState;
  SYP_ZavCamera::ourHooks.mySetCursorPosition = locCameraCursorPosition;
  SYP_ZavCamera::ourHooks.mySetSystemCursorVisible = locCameraCursorVisible;
  SYP_ZavCamera::ourHooks.mySetCursorShape = locCameraCursorShape;
}
