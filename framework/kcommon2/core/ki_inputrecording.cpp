/*
 * Turns input devices and their per-frame changes into bytes and plays them back. The writing half
 * builds a header or a frame in a memory buffer and hands it to the stream with a single write.
 * The reading half loads the file into memory, where Load walks the device records and then the
 * frame records before any of them is used. CreateDevice and PlayFrame then work from the offsets
 * and the cursor that this walk left behind. Both halves must agree on field order and sizes, so a
 * change to WriteHeader or WriteFrame needs its counterpart in ReadDevice, CheckFrames and
 * PlayFrame.
 */
#include "ki_inputrecording.h"

#include "kc_assert.h"
#include "kc_bytereader.h"
#include "kc_debug.h"
#include "ki_inputdevice.h"
#include "ki_time.h"

#include <cmath>
#include <cstring>

namespace
{
  // Little-endian output assembled in memory and written in one go.
  class locWriter
  {
  public:
    // Keeps the low 16 bits of the value, low byte first: 0x1234 becomes 0x34, 0x12. Callers make
    // sure that larger values do not get here.
    void U16(uint32_t aValue)
    {
      myBytes.push_back(uint8_t(aValue));
      myBytes.push_back(uint8_t(aValue >> 8));
    }
    void U32(uint32_t aValue)
    {
      for (int i = 0; i < 4; ++i)
        myBytes.push_back(uint8_t(aValue >> (8 * i)));
    }
    void U64(uint64_t aValue)
    {
      for (int i = 0; i < 8; ++i)
        myBytes.push_back(uint8_t(aValue >> (8 * i)));
    }
    // Writes the bit pattern and not a converted number, so a replay gets back exactly the float
    // that was recorded. memcpy is the well-defined way to reach those bits.
    void F32(float aValue)
    {
      uint32_t locBits;
      memcpy(&locBits, &aValue, 4);
      U32(locBits);
    }
    void F64(double aValue)
    {
      uint64_t locBits;
      memcpy(&locBits, &aValue, 8);
      U64(locBits);
    }
    // Writes a fixed 128 units whatever the length of the name, so the source array must have at
    // least that many. The fixed size lets the reader find the following field without a length.
    void Name(const KC_LocChar* aName)
    {
      for (int i = 0; i < KI_InputRecording::NAME_BYTES / 2; ++i)
        U16(aName[i]);
    }
    // The null test comes first, so a missing stream fails even with nothing to write. A short
    // write counts as failure, although part of the bytes may already be in the stream.
    bool Flush(FILE* aFile)
    {
      if (!aFile)
        return false;
      if (myBytes.empty())
        return true;
      return fwrite(myBytes.data(), 1, myBytes.size(), aFile) == myBytes.size();
    }
    std::vector<uint8_t> myBytes;
  };

  // The caller must have checked that 256 bytes exist at aPos, and the target needs room for 128
  // units.
  void locReadName(const KC_ByteReader& aBytes, uint32_t aPos, KC_LocChar* aTarget)
  {
    for (int i = 0; i < KI_InputRecording::NAME_BYTES / 2; ++i)
      aTarget[i] = KC_LocChar(aBytes.U16At(aPos + 2 * i));
    // A name that fills the whole field has no terminator in the file, so the last unit is
    // overwritten to end the string in any case.
    aTarget[KI_InputRecording::NAME_BYTES / 2 - 1] = 0;
  }
}

// ---- Writing ----------------------------------------------------------------------------

bool KI_InputRecording::WriteHeader(FILE* aFile, uint32_t aSeed, KI_InputDevice* const* someDevices,
                                    uint32_t aNumDevices)
{
  // Version, seed and device count take bytes 0 to 11, and the device records start at byte 12,
  // where Load begins to read them.
  locWriter locOut;
  locOut.U32(KINPUT_FILEVERSION);
  locOut.U32(aSeed);
  locOut.U32(aNumDevices);
  for (uint32_t d = 0; d < aNumDevices; ++d)
  {
    const KI_InputDevice* locDevice = someDevices[d];
    locOut.Name(locDevice->myName);
    locOut.U32(uint32_t(locDevice->myType));
    locOut.U32(locDevice->myNumAxes);
    // An axis takes 260 bytes, 256 of name and 4 of scale. The two button counts follow the last
    // axis, so their place depends on the axis count.
    for (uint32_t a = 0; a < locDevice->myNumAxes; ++a)
    {
      locOut.Name(locDevice->myAxes[a].myName);
      locOut.F32(locDevice->myAxes[a].myScale);
    }
    locOut.U32(locDevice->myNumButtons);
    locOut.U32(locDevice->myNumDeviceButtons);
    for (uint32_t b = 0; b < locDevice->myNumButtons; ++b)
      locOut.Name(locDevice->myButtons[b].myName);
  }
  return locOut.Flush(aFile);
}

bool KI_InputRecording::WriteFrame(FILE* aFile, KI_InputDevice* const* someDevices, uint32_t aNumDevices)
{
  // The word with both counts precedes the records in the file, but the counts are known only
  // after the devices have been walked. Axes and buttons are therefore gathered apart and appended
  // afterwards.
  locWriter locAxes;
  locWriter locButtons;
  uint32_t numAxis = 0;
  uint32_t numButtons = 0;
  for (uint32_t d = 0; d < aNumDevices; ++d)
  {
    const KI_InputDevice* locDevice = someDevices[d];
    for (uint32_t a = 0; a < locDevice->myNumAxes && a < INDEX_LIMIT; ++a)
    {
      const float locValue = locDevice->myAxes[a].myValue;
      // An axis without a record means no change, and PlayFrame does not touch such an axis.
      if (locValue == 0.0f)
        continue;
      if (numAxis >= MAX_FRAME_AXES)
        break;
      // The 16-bit address has room for 32 devices: device 31 with axis 2047 gives 31 x 2048 +
      // 2047 = 65535. A device index of 32 would no longer fit.
      locAxes.U16(d * INDEX_LIMIT + a);
      locAxes.F32(locValue);
      ++numAxis;
    }
    // Buttons past the 8-bit index (the keyboard's combined keys) are not
    // recorded; a replay makes them again (KI_InputDevice::ResolveCombinedKeys).
    for (uint32_t b = 0; b < locDevice->myNumButtons && b < NARROW_BUTTON_LIMIT; ++b)
    {
      // A button that is merely held gets no record. Its state is carried by the frame in which it
      // went down and by the one in which it comes up.
      if (!locDevice->WasPressed(int(b)) && !locDevice->WasReleased(int(b)))
        continue;
      if (numButtons >= MAX_FRAME_BUTTONS)
        break;
      const KI_InputButton& locButton = locDevice->myButtons[b];
      // Button 30 of device 1, held down, becomes 2048 + 30 x 8 + 1 = 2289. Reading it back, 2289
      // / 2048 is device 1, the remainder 241 shifted right by 3 is button 30, and its low 3 bits
      // are the flag 1.
      locButtons.U16(d * INDEX_LIMIT + (b << NARROW_BUTTON_SHIFT) +
                     (locButton.myPressedAndReleased ? FLAG_PRESSED_AND_RELEASED : 0) +
                     (locButton.myReleasedAndPressed ? FLAG_RELEASED_AND_PRESSED : 0) +
                     (locButton.myIsDown ? FLAG_IS_DOWN : 0));
      ++numButtons;
    }
  }
  // A frame never holds more changes than the counts word can say; the rest
  // of such a frame is not recorded.
  KC_ASSERT(numAxis < 64 && numButtons < 1024);

  locWriter locOut;
  locOut.F32(KI_Time::ourElapsedTime);
  locOut.F32(KI_Time::ourCurrentTime);
  locOut.F64(KI_Time::ourRealElapsedTime);
  locOut.F64(KI_Time::ourRealCurrentTime);
  // Axes take the upper 6 bits and buttons the lower 10: 2 axes and 3 buttons give 2 x 1024 + 3 =
  // 2051. The limits 63 and 1023 are the largest values these bits can hold.
  locOut.U16((numAxis << 10) | numButtons);
  locOut.myBytes.insert(locOut.myBytes.end(), locAxes.myBytes.begin(), locAxes.myBytes.end());
  locOut.myBytes.insert(locOut.myBytes.end(), locButtons.myBytes.begin(), locButtons.myBytes.end());
  return locOut.Flush(aFile);
}

// ---- Reading ---------------------------------------------------------------------------------

KI_InputReplay::KI_InputReplay() : myVersion(0), mySeed(0), myFirstFrame(0), myCursor(0), myNumFrames(0)
{
}

// Returns false in every case so that a check can log and leave in one statement. Emptying the
// data also makes a later PlayFrame return false at once and CreateDevice return null.
bool KI_InputReplay::Fail(const char* aPath, const char* aReason, uint32_t anOffset)
{
  KC_ERROR("Input recording %s is damaged at byte %u: %s", aPath, anOffset, aReason);
  myData.clear();
  myDevices.clear();
  return false;
}

// Appends to myData, so Load has to empty it beforehand.
bool KI_InputReplay::ReadFile(const char* aPath)
{
  FILE* locFile = aPath ? fopen(aPath, "rb") : nullptr;
  if (!locFile)
  {
    KC_ERROR("Input recording %s cannot be opened", aPath ? aPath : "(null)");
    return false;
  }
  uint8_t locChunk[65536];
  size_t locRead;
  bool locTooLarge = false;
  while ((locRead = fread(locChunk, 1, sizeof(locChunk), locFile)) > 0)
  {
    // The cap keeps every offset within 32 bits, with room left to add a record size without
    // wrapping.
    if (myData.size() + locRead > 0x7FFFFFFFu)
    {
      locTooLarge = true;
      break;
    }
    myData.insert(myData.end(), locChunk, locChunk + locRead);
  }
  // fread returns 0 at the end of the file and on an error alike, and ferror tells them apart. It
  // has to be asked before fclose, after which the stream is gone.
  const bool locReadFailed = ferror(locFile) != 0;
  fclose(locFile);
  if (locReadFailed)
    return Fail(aPath, "the file cannot be read", uint32_t(myData.size()));
  if (locTooLarge)
    return Fail(aPath, "the file is larger than 2 GiB", 0x7FFFFFFFu);
  return true;
}

// Each size is tested as a subtraction from the bytes left, which cannot wrap because locPos never
// passes locSize. aPos moves only on success. For a device at byte 12 with 2 axes and 3 buttons,
// the axes start at 276, the button counts at 796 and the button names at 804, and the next record
// follows at 1572.
bool KI_InputReplay::ReadDevice(const char* aPath, uint32_t& aPos, DeviceInfo& anInfo)
{
  const uint32_t locSize = uint32_t(myData.size());
  const KC_ByteReader locBytes(myData.data(), locSize);
  uint32_t locPos = aPos;
  // The 8 bytes beyond the name are the type and the axis count, both read before the next size
  // test.
  if (locSize - locPos < KI_InputRecording::NAME_BYTES + 8)
    return Fail(aPath, "a device record is incomplete", locPos);
  anInfo.myNameOffset = locPos;
  locPos += KI_InputRecording::NAME_BYTES;
  const uint32_t locType = locBytes.U32At(locPos);
  // The comparison is unsigned, so a negative type written as a 32-bit value shows up as a huge
  // number and is refused too.
  if (locType > uint32_t(KI_InputDevice::TYPE_SPECIAL))
    return Fail(aPath, "unknown device type", locPos);
  anInfo.myType = int(locType);
  locPos += 4;
  anInfo.myNumAxes = locBytes.U32At(locPos);
  // Tested before the multiplication below: with at most 2048 axes the records take 532480 bytes,
  // so the product cannot overflow.
  if (anInfo.myNumAxes > KI_InputRecording::INDEX_LIMIT)
    return Fail(aPath, "too many axes", locPos);
  locPos += 4;
  const uint32_t locAxisBytes = anInfo.myNumAxes * (KI_InputRecording::NAME_BYTES + 4);
  // The extra 8 bytes cover the two button counts that follow the axes, so they can be read later
  // without another test.
  if (locSize - locPos < locAxisBytes + 8)
    return Fail(aPath, "the axis records are incomplete", locPos);
  anInfo.myAxesOffset = locPos;
  for (uint32_t a = 0; a < anInfo.myNumAxes; ++a)
  {
    const uint32_t locScaleAt = locPos + a * (KI_InputRecording::NAME_BYTES + 4) + KI_InputRecording::NAME_BYTES;
    if (!std::isfinite(locBytes.F32At(locScaleAt)))
      return Fail(aPath, "an axis scale is not a number", locScaleAt);
  }
  locPos += locAxisBytes;
  anInfo.myNumButtons = locBytes.U32At(locPos);
  if (anInfo.myNumButtons > KI_InputRecording::INDEX_LIMIT)
    return Fail(aPath, "too many buttons", locPos);
  anInfo.myNumDeviceButtons = locBytes.U32At(locPos + 4);
  if (anInfo.myNumDeviceButtons > anInfo.myNumButtons)
    return Fail(aPath, "more hardware buttons than buttons", locPos + 4);
  locPos += 8;
  const uint32_t locButtonBytes = anInfo.myNumButtons * KI_InputRecording::NAME_BYTES;
  if (locSize - locPos < locButtonBytes)
    return Fail(aPath, "the button records are incomplete", locPos);
  anInfo.myButtonsOffset = locPos;
  aPos = locPos + locButtonBytes;
  return true;
}

// An object can be loaded again, since the results of an earlier file are dropped first. The
// version must be known before CheckFrames runs, because the size of a button record depends on
// it.
bool KI_InputReplay::Load(const char* aPath)
{
  myData.clear();
  myDevices.clear();
  myNumFrames = 0;
  if (!ReadFile(aPath))
    return false;

  const uint32_t locSize = uint32_t(myData.size());
  const KC_ByteReader locBytes(myData.data(), uint32_t(myData.size()));
  if (locSize < 12)
    return Fail(aPath, "the header is incomplete", locSize);
  myVersion = locBytes.U32At(0);
  if (myVersion != KI_InputRecording::KINPUT_FILEVERSION && myVersion != KI_InputRecording::VERSION_WIDE_BUTTONS)
    return Fail(aPath, "unknown version", 0);
  mySeed = locBytes.U32At(4);
  const uint32_t locNumDevices = locBytes.U32At(8);
  // More devices could not be addressed by a record: 65536 / 2048 = 32.
  if (locNumDevices > 32)
    return Fail(aPath, "more than 32 devices", 8);

  uint32_t locPos = 12;
  for (uint32_t d = 0; d < locNumDevices; ++d)
  {
    DeviceInfo locInfo;
    if (!ReadDevice(aPath, locPos, locInfo))
      return false;
    myDevices.push_back(locInfo);
  }
  // The frames start where the last device record ended. A file that ends here is valid and has 0
  // frames.
  myFirstFrame = locPos;
  myCursor = locPos;
  return CheckFrames(aPath);
}

// Frames carry no length of their own, so each start is found from the counts of the frame before.
// One wrong count would shift all that follows, which is why the walk stops at the first bad
// record.
bool KI_InputReplay::CheckFrames(const char* aPath)
{
  const uint32_t locSize = uint32_t(myData.size());
  const KC_ByteReader locBytes(myData.data(), uint32_t(myData.size()));
  const uint32_t locButtonSize = GetButtonRecordSize();
  uint32_t locPos = myFirstFrame;
  while (locPos < locSize)
  {
    const uint32_t locFrameStart = locPos;
    if (locSize - locPos < KI_InputRecording::FRAME_TIMER_BYTES + 2)
      return Fail(aPath, "a frame record is incomplete", locPos);
    if (!std::isfinite(locBytes.F32At(locPos)) || !std::isfinite(locBytes.F32At(locPos + 4)) ||
        !std::isfinite(locBytes.F64At(locPos + 8)) || !std::isfinite(locBytes.F64At(locPos + 16)))
      return Fail(aPath, "a timer value is not a number", locPos);
    locPos += KI_InputRecording::FRAME_TIMER_BYTES;
    const uint32_t locCounts = locBytes.U16At(locPos);
    const uint32_t locNumAxes = locCounts >> 10;
    const uint32_t locNumButtons = locCounts & 1023;
    locPos += 2;
    // At most 63 x 6 + 1023 x 4 = 4470 bytes, so the sum cannot overflow. Once it fits, the loops
    // below need no size test per record.
    if (locSize - locPos < locNumAxes * 6 + locNumButtons * locButtonSize)
      return Fail(aPath, "the changes of a frame are incomplete", locFrameStart);
    for (uint32_t i = 0; i < locNumAxes; ++i, locPos += 6)
    {
      const uint32_t locAddress = locBytes.U16At(locPos);
      const uint32_t locDevice = locAddress / KI_InputRecording::INDEX_LIMIT;
      const uint32_t locAxis = locAddress % KI_InputRecording::INDEX_LIMIT;
      if (locDevice >= myDevices.size() || locAxis >= myDevices[locDevice].myNumAxes)
        return Fail(aPath, "an axis record names an axis that does not exist", locPos);
      if (!std::isfinite(locBytes.F32At(locPos + 2)))
        return Fail(aPath, "an axis change is not a number", locPos + 2);
    }
    for (uint32_t i = 0; i < locNumButtons; ++i, locPos += locButtonSize)
    {
      const uint32_t locWord = locBytes.U16At(locPos);
      uint32_t locDevice;
      uint32_t locButton;
      if (locButtonSize == 2)
      {
        locDevice = locWord / KI_InputRecording::INDEX_LIMIT;
        locButton = (locWord % KI_InputRecording::INDEX_LIMIT) >> KI_InputRecording::NARROW_BUTTON_SHIFT;
      }
      else
      {
        locDevice = locWord / KI_InputRecording::INDEX_LIMIT;
        locButton = locWord % KI_InputRecording::INDEX_LIMIT;
        // The three flags add up to at most 7. Version 1 needs no such test, as its flags are just
        // 3 bits wide.
        if (locBytes.U16At(locPos + 2) > 7)
          return Fail(aPath, "a button record has unknown flags", locPos + 2);
      }
      if (locDevice >= myDevices.size() || locButton >= myDevices[locDevice].myNumButtons)
        return Fail(aPath, "a button record names a button that does not exist", locPos);
    }
    ++myNumFrames;
  }
  return true;
}

// The caller owns the new device. An index past the last device gives null. The names and scales
// are read from myData at offsets that ReadDevice has already checked, so the file must still be
// loaded.
KI_InputDevice* KI_InputReplay::CreateDevice(uint32_t anIndex) const
{
  if (anIndex >= myDevices.size())
    return nullptr;
  const DeviceInfo& locInfo = myDevices[anIndex];
  const KC_ByteReader locBytes(myData.data(), uint32_t(myData.size()));
  KI_InputDevice* locDevice = new KI_InputDevice(locInfo.myType, int(locInfo.myNumAxes), int(locInfo.myNumButtons),
                                                 int(locInfo.myNumDeviceButtons));
  locReadName(locBytes, locInfo.myNameOffset, locDevice->myName);
  for (uint32_t a = 0; a < locInfo.myNumAxes; ++a)
  {
    const uint32_t locAxis = locInfo.myAxesOffset + a * (KI_InputRecording::NAME_BYTES + 4);
    locReadName(locBytes, locAxis, locDevice->myAxes[a].myName);
    locDevice->myAxes[a].myScale = locBytes.F32At(locAxis + KI_InputRecording::NAME_BYTES);
  }
  for (uint32_t b = 0; b < locInfo.myNumButtons; ++b)
    locReadName(locBytes, locInfo.myButtonsOffset + b * KI_InputRecording::NAME_BYTES, locDevice->myButtons[b].myName);
  return locDevice;
}

// Changes only what the frame has records for, so the state of other axes and buttons stays as the
// caller left it. Entries of someDevices up to aNumDevices must not be null.
bool KI_InputReplay::PlayFrame(KI_InputDevice* const* someDevices, uint32_t aNumDevices)
{
  const uint32_t locSize = uint32_t(myData.size());
  if (myCursor >= locSize || locSize - myCursor < KI_InputRecording::FRAME_TIMER_BYTES + 2)
    return false;
  const KC_ByteReader locBytes(myData.data(), uint32_t(myData.size()));
  // These are the values KI_Time::Update also writes, so an update of an existing timer after this
  // call replaces the recorded ones.
  KI_Time::ourElapsedTime = locBytes.F32At(myCursor);
  KI_Time::ourCurrentTime = locBytes.F32At(myCursor + 4);
  KI_Time::ourRealElapsedTime = locBytes.F64At(myCursor + 8);
  KI_Time::ourRealCurrentTime = locBytes.F64At(myCursor + 16);
  myCursor += KI_InputRecording::FRAME_TIMER_BYTES;
  const uint32_t locCounts = locBytes.U16At(myCursor);
  myCursor += 2;
  const uint32_t locNumAxes = locCounts >> 10;
  const uint32_t locNumButtons = locCounts & 1023;
  const uint32_t locButtonSize = GetButtonRecordSize();
  // Load checked every record; the checks here only guard against devices
  // that differ from the file's.
  if (locSize - myCursor < locNumAxes * 6 + locNumButtons * locButtonSize)
  {
    // Moving the cursor to the end makes every later call return false as well.
    myCursor = locSize;
    return false;
  }
  // The cursor advances in the loop header, so a record that is passed over with continue is still
  // stepped across and the next one is read from the right place.
  for (uint32_t i = 0; i < locNumAxes; ++i, myCursor += 6)
  {
    const uint32_t locAddress = locBytes.U16At(myCursor);
    const uint32_t locDevice = locAddress / KI_InputRecording::INDEX_LIMIT;
    const uint32_t locAxis = locAddress % KI_InputRecording::INDEX_LIMIT;
    if (locDevice >= aNumDevices || locAxis >= someDevices[locDevice]->myNumAxes)
      continue;
    KI_InputAxis& locTarget = someDevices[locDevice]->myAxes[locAxis];
    locTarget.myValue = locBytes.F32At(myCursor + 2);
    // A record holds the change of the frame. The position is not in the file and is built up
    // again by adding the changes.
    locTarget.myPosition += locTarget.myValue;
  }
  for (uint32_t i = 0; i < locNumButtons; ++i, myCursor += locButtonSize)
  {
    const uint32_t locWord = locBytes.U16At(myCursor);
    const uint32_t locDevice = locWord / KI_InputRecording::INDEX_LIMIT;
    uint32_t locButton;
    uint32_t locFlags;
    if (locButtonSize == 2)
    {
      locButton = (locWord % KI_InputRecording::INDEX_LIMIT) >> KI_InputRecording::NARROW_BUTTON_SHIFT;
      locFlags = locWord & ((1u << KI_InputRecording::NARROW_BUTTON_SHIFT) - 1);
    }
    else
    {
      locButton = locWord % KI_InputRecording::INDEX_LIMIT;
      locFlags = locBytes.U16At(myCursor + 2);
    }
    if (locDevice >= aNumDevices || locButton >= someDevices[locDevice]->myNumButtons)
      continue;
    KI_InputButton& locTarget = someDevices[locDevice]->myButtons[locButton];
    // All three flags are assigned, set or not, so a record replaces whatever an earlier frame
    // left in them.
    locTarget.myPressedAndReleased = (locFlags & KI_InputRecording::FLAG_PRESSED_AND_RELEASED) != 0;
    locTarget.myReleasedAndPressed = (locFlags & KI_InputRecording::FLAG_RELEASED_AND_PRESSED) != 0;
    locTarget.myIsDown = (locFlags & KI_InputRecording::FLAG_IS_DOWN) != 0;
  }
  // Version 1 leaves the keyboard's combined keys out: they follow their
  // left and right keys, as on the live keyboard.
  if (myVersion != KI_InputRecording::VERSION_WIDE_BUTTONS)
  {
    // Has to come after the button loop, when the left and right keys hold this frame's state.
    for (uint32_t d = 0; d < aNumDevices; ++d)
      someDevices[d]->ResolveCombinedKeys();
  }
  return true;
}
