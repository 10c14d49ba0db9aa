// KM_Movie::SaveBinary and KM_Movie::LoadBinary: the ".kmb" form of a movie
// (layout in km_moviefile.h). The reader checks every count, index and length
// against the file before it allocates or writes.
#include "km_movie.h"

#include "kc_bytereader.h"
#include "kc_debug.h"
#include "kc_stringutils.h"
#include "kf_file.h"
#include "km_moviefile.h"
#include "km_moviestream.h"
#include "kr_light.h"
#include "kr_mainobject.h"
#include "kr_texture.h"
#include "kr_view.h"

#include <cmath>
#include <cstring>

namespace
{
  // Counts the set bits among the lowest aChannels bits and ignores the higher ones, so mask 0x5
  // with 3 channels gives 2. aChannels must not exceed 32, because the shift by i is undefined
  // beyond the word.
  int locBits(uint32_t aMask, uint32_t aChannels)
  {
    int locCount = 0;
    for (uint32_t i = 0; i < aChannels; ++i)
      locCount += (aMask >> i) & 1;
    return locCount;
  }

  // Little-endian fields into a growing byte image.
  class ByteSink
  {
  public:
    ByteSink() : myBytes(65536, 65536, false) {}
    void U8(uint8_t aValue) { myBytes.Add(aValue); }
    void U16(uint16_t aValue)
    {
      U8(uint8_t(aValue));
      U8(uint8_t(aValue >> 8));
    }
    // Writes the lowest byte first by shifting, so the file is the same whatever the byte order of
    // the machine: 0x01020304 becomes 04 03 02 01.
    void U32(uint32_t aValue)
    {
      for (int i = 0; i < 4; ++i)
        U8(uint8_t(aValue >> (8 * i)));
    }
    void F32(float aValue)
    {
      // The bit pattern is copied rather than converted. This matters for spline keys, whose
      // second float slot holds the bits of an integer span type.
      uint32_t locBits;
      memcpy(&locBits, &aValue, 4);
      U32(locBits);
    }
    void Floats(const float* someValues, size_t aCount)
    {
      for (size_t i = 0; i < aCount; ++i)
        F32(someValues[i]);
    }
    void Bytes(const void* someBytes, uint32_t aCount)
    {
      if (aCount)
        myBytes.Add(static_cast<const uint8_t*>(someBytes), int(aCount));
    }
    KC_GrowingArray<uint8_t> myBytes;
  };

  // Writes the keys of one spline for one second: the count, the index of the first key, then the
  // whole keys. A second without keys still writes its two numbers, so the splines keep their
  // fixed order within each second.
  void locWriteSegment(ByteSink& aSink, const KR_SplinePath& aSpline, uint32_t aSecond)
  {
    int32_t locFirst = 0;
    uint32_t locCount = 0;
    KM_MovieFile::ChooseSegment(aSpline.myKeys, aSpline.myKeySizeInFloats, aSpline.myNumKeys,
                                aSpline.myTimeScaleValue, aSecond, &locFirst, &locCount);
    aSink.U32(locCount);
    aSink.U32(uint32_t(locFirst));
    if (locCount)
      aSink.Floats(aSpline.myKeys + size_t(locFirst) * aSpline.myKeySizeInFloats,
                   size_t(locCount) * aSpline.myKeySizeInFloats);
  }

  // Writes one spline record in the field order that locReadSpline expects; a field added here
  // needs its counterpart there. In a segmented file the record ends with the keys of second 0
  // only, and SaveBinary appends the later seconds.
  void locWriteSpline(ByteSink& aSink, const KR_SplinePath& aSpline, bool aSegmented,
                      KC_GrowingArray<KR_SplinePath*>& someStreamed)
  {
    aSink.F32(aSpline.myTimeScaleValue);
    aSink.U32(aSpline.myKeySizeInFloats);
    aSink.U32(aSpline.myNumChannels);
    aSink.U32(aSpline.myAnimatedChannels);
    aSink.U32(aSpline.myNumTangents);
    aSink.U32(aSpline.myNumKeys);
    aSink.U8(aSpline.myIsLooping);
    aSink.F32(aSpline.myFirstPointTime);
    aSink.U8(aSegmented ? 1 : 0);
    // Constant values exist just for the channels that do not move: 3 channels with mask 0x1 leave
    // 2 constants. The reader derives the same count from the mask, so it is not stored.
    const int locConstants = int(aSpline.myNumChannels) - locBits(aSpline.myAnimatedChannels, aSpline.myNumChannels);
    const bool locHasConstants = locConstants > 0 && aSpline.myConstantValues;
    aSink.U8(locHasConstants ? 1 : 0);
    if (locHasConstants)
      aSink.Floats(aSpline.myConstantValues, size_t(locConstants));
    const bool locHasKeys = aSpline.myKeys && aSpline.myNumKeys > 0;
    aSink.U8(locHasKeys ? 1 : 0);
    // A spline without keys ends here and does not join someStreamed. The reader leaves at the
    // same point, which keeps the lists of both sides in the same order.
    if (!locHasKeys)
      return;
    if (aSegmented)
    {
      // The cast only fits the list type shared with the reader; SaveBinary reads the keys through
      // this pointer and changes nothing.
      someStreamed.Add(const_cast<KR_SplinePath*>(&aSpline));
      locWriteSegment(aSink, aSpline, 0);
    }
    else
      aSink.Floats(aSpline.myKeys, size_t(aSpline.myNumKeys) * aSpline.myKeySizeInFloats);
  }

  // A spline's key block: span types 0 to 5, finite times that do not fall.
  bool locCheckKeys(const KR_SplinePath& aSpline, uint32_t aFirst, uint32_t aCount, const char* aFileName)
  {
    // Starts below any time a movie would use, so the first key has no real predecessor to
    // satisfy. Equal neighbouring times pass, because the test below rejects only a smaller one.
    float locPrevious = -1e30f;
    for (uint32_t k = aFirst; k < aFirst + aCount; ++k)
    {
      const float* locKey = aSpline.myKeys + size_t(k) * aSpline.myKeySizeInFloats;
      // Float 0 of a key is its time, and float 1 holds the bits of an int32 span type, hence the
      // memcpy. Reading that slot as a number would give a meaningless value.
      int32_t locType;
      memcpy(&locType, locKey + 1, 4);
      // A key reads its span type's parameters after each value: a file
      // that stores fewer would have evaluation read past the keys.
      const bool locTypeOk = locType >= KR_SplinePath::SPAN_TCB && locType <= KR_SplinePath::SPAN_BEZIER2D &&
                             aSpline.myNumTangents >= KR_SplinePath::GetSpanParameters(locType);
      // The finite test comes first, since a NaN time compares false with everything and would
      // slip past the order test.
      if (!std::isfinite(locKey[0]) || locKey[0] < locPrevious || !locTypeOk)
      {
        KC_ERROR("Spline key %u in %s has time %g and span type %d", k, aFileName, double(locKey[0]), locType);
        return false;
      }
      locPrevious = locKey[0];
    }
    return true;
  }

  // The fixed fields in front of a spline record (the masks cut to 16 bits).
  struct SplineHeader
  {
    float myScale = 0.0f, myFirstTime = 0.0f;
    uint32_t myKeySize = 0, myChannels = 0, myMask = 0, myTangents = 0, myKeys = 0;
    uint8_t myLooping = 0, mySegmented = 0, myHasConstants = 0;
  };

  // False (logged) for a record cut short or with more channels or tangents
  // than a spline holds, or a time scale or first time that is no number.
  bool locReadSplineHeader(KC_ByteReader& aReader, SplineHeader& aHeader)
  {
    const char* locName = aReader.GetSourceName();
    // The reads stand in file order and stop at the first that fails, so regrouping them would
    // assign bytes to the wrong fields.
    if (!aReader.ReadF32(aHeader.myScale) || !aReader.ReadU32(aHeader.myKeySize) ||
        !aReader.ReadU32(aHeader.myChannels) || !aReader.ReadU32(aHeader.myMask) ||
        !aReader.ReadU32(aHeader.myTangents) || !aReader.ReadU32(aHeader.myKeys) || !aReader.ReadU8(aHeader.myLooping) ||
        !aReader.ReadF32(aHeader.myFirstTime) || !aReader.ReadU8(aHeader.mySegmented) ||
        !aReader.ReadU8(aHeader.myHasConstants))
    {
      KC_ERROR("Spline record cut short in %s", locName);
      return false;
    }
    // Both fields take 32 bits in the file but 16 in KR_SplinePath. They are cut before the limits
    // are tested, so a tangent count of 0x10002 is tested and kept as 2; the channel count is
    // tested whole.
    aHeader.myMask &= 0xFFFF;
    aHeader.myTangents &= 0xFFFF;
    if (aHeader.myChannels > KR_SplinePath::MAX_CHANNELS || aHeader.myTangents > KR_SplinePath::MAX_TANGENTS ||
        !std::isfinite(aHeader.myScale) || fabsf(aHeader.myScale) <= 0.00000001f || !std::isfinite(aHeader.myFirstTime))
    {
      KC_ERROR("Spline record in %s has %u channels, %u tangents and time scale %g", locName, aHeader.myChannels,
               aHeader.myTangents, double(aHeader.myScale));
      return false;
    }
    return true;
  }

  // The values of the aConstants channels that do not move: read when the
  // record has them, else zero.
  bool locReadSplineConstants(KC_ByteReader& aReader, KR_SplinePath& aSpline, bool aHasConstants, int aConstants)
  {
    if (aHasConstants)
    {
      // A record that claims constants although all its channels are animated is refused too. The
      // room test comes before the allocation, so a damaged count cannot ask for more memory than
      // the file could fill, and ReadBytes below needs no check of its own.
      if (aConstants <= 0 || !aReader.HasRoomFor(uint32_t(aConstants), 4))
      {
        KC_ERROR("Spline constants in %s: %d expected, the file ends first", aReader.GetSourceName(), aConstants);
        return false;
      }
      aSpline.myConstantValues = new float[aConstants];
      aReader.ReadBytes(aSpline.myConstantValues, uint32_t(aConstants) * 4);
    }
    else if (aConstants > 0)
    {
      // The trailing parentheses zero the array. Without them, still channels of a record that
      // stores no constants would take arbitrary values.
      aSpline.myConstantValues = new float[aConstants]();
    }
    return true;
  }

  // Fills aSpline step by step: header, constants, then keys. On failure the spline keeps what it
  // was given so far, and its owner frees it. aSegmentedFile is the flag of the movie's header and
  // decides whether all the keys follow or only those of second 0.
  bool locReadSpline(KC_ByteReader& aReader, KR_SplinePath& aSpline, bool aSegmentedFile,
                     KC_GrowingArray<KR_SplinePath*>& someStreamed)
  {
    const char* locName = aReader.GetSourceName();
    aSpline.Clear();
    SplineHeader locHeader;
    if (!locReadSplineHeader(aReader, locHeader))
      return false;
    const uint32_t locKeySize = locHeader.myKeySize, locChannels = locHeader.myChannels,
                   locTangents = locHeader.myTangents, locKeys = locHeader.myKeys;
    uint32_t locMask = locHeader.myMask;
    uint8_t locHasKeys = 0;
    // Drops mask bits beyond the channel count, for example 3 channels keep mask & 7. The header
    // check has already bounded locChannels, which keeps the shift in range.
    locMask &= (1u << locChannels) - 1;
    const int locAnimated = locBits(locMask, locChannels);
    const int locConstants = int(locChannels) - locAnimated;
    aSpline.myTimeScaleValue = locHeader.myScale;
    aSpline.myNumChannels = locChannels;
    aSpline.myAnimatedChannels = uint16_t(locMask);
    aSpline.myNumTangents = uint16_t(locTangents);
    aSpline.myIsLooping = locHeader.myLooping ? 1 : 0;
    aSpline.myFirstPointTime = locHeader.myFirstTime;
    // Until the key block is accepted the spline counts as one key of no size, so a spline without
    // keys, or one refused below, never announces keys that it does not hold.
    aSpline.myNumKeys = 1;
    aSpline.myKeySizeInFloats = 0;
    if (!locReadSplineConstants(aReader, aSpline, locHeader.myHasConstants != 0, locConstants))
      return false;
    if (!aReader.ReadU8(locHasKeys))
    {
      KC_ERROR("Spline record cut short in %s", locName);
      return false;
    }
    if (!locHasKeys)
      return true;
    // A key is its time, its span type, and for each animated channel a value with its tangent
    // parameters. With 3 animated channels and 2 tangents that makes 2 + 3 * (1 + 2) = 11 floats.
    const uint32_t locExpected = locAnimated > 0 ? 2 + uint32_t(locAnimated) * (1 + locTangents) : 0;
    // The product is taken in 64 bits, since two large 32-bit factors could wrap to a small number
    // and pass. Once it is known to fit the file size, the 32-bit product handed to ReadBytes
    // below cannot wrap either.
    if (locAnimated == 0 || locKeySize != locExpected || locKeys < 2 ||
        uint64_t(locKeys) * locKeySize * 4 > aReader.GetSize())
    {
      KC_ERROR("Spline keys in %s: %u keys of %u floats for %d animated channels (%u floats each expected) in a "
               "file of %u bytes",
               locName, locKeys, locKeySize, locAnimated, locExpected, aReader.GetSize());
      return false;
    }
    aSpline.myNumKeys = locKeys;
    aSpline.myKeySizeInFloats = locKeySize;
    aSpline.myKeys = new float[size_t(locKeys) * locKeySize]();
    if (!aSegmentedFile)
    {
      if (!aReader.ReadBytes(aSpline.myKeys, locKeys * locKeySize * 4))
      {
        KC_ERROR("Spline keys cut short in %s", locName);
        return false;
      }
      return locCheckKeys(aSpline, 0, locKeys, locName);
    }
    // Keys not yet read get placeholder times that do not fall as the index grows, so the array
    // stays sorted while segments are missing. Their other floats are zero from the allocation,
    // which includes the span type.
    for (uint32_t k = 0; k < locKeys; ++k)
      aSpline.myKeys[size_t(k) * locKeySize] = float(k + KM_MovieFile::UNREAD_KEY_TIME);
    // The list keeps a pointer, so the spline must stay at its address while it is listed. It
    // joins before the first segment is read; if that read fails, DropObject takes it out again.
    someStreamed.Add(&aSpline);
    return KM_MovieStream::ReadSegment(aReader, aSpline);
  }

  bool locReadName(KC_ByteReader& aReader, KM_MovieObject& anObject)
  {
    uint16_t locLength = 0;
    // The length must fit both the name buffer and the rest of the file. Both are settled here, so
    // the copy and the terminator written at index locLength need no further test. A length of
    // zero gives an empty name.
    if (!aReader.ReadU16(locLength) || locLength > KM_MovieFile::MAX_NAME_BYTES ||
        !aReader.HasRoomFor(locLength, 1))
    {
      KC_ERROR("Object name of %u bytes in %s (at most %u, and within the file)", unsigned(locLength),
               aReader.GetSourceName(), unsigned(KM_MovieFile::MAX_NAME_BYTES));
      return false;
    }
    aReader.ReadBytes(anObject.myName, locLength);
    anObject.myName[locLength] = 0;
    return true;
  }

  // Reads the payload of a light; the version decides how much of it the file holds. Fields that
  // an older file lacks keep the values of a new KR_Light.
  bool locReadLight(KC_ByteReader& aReader, uint32_t aVersion, KR_Light& aLight,
                    KC_GrowingArray<KR_SplinePath*>& someStreamed, bool aSegmented)
  {
    uint32_t locType = 0;
    bool locOk = aReader.ReadF32(aLight.myColor.x) && aReader.ReadF32(aLight.myColor.y) &&
                 aReader.ReadF32(aLight.myColor.z) && aReader.ReadF32(aLight.myFactor) && aReader.ReadU32(locType);
    if (locOk && aVersion >= KM_MovieFile::VERSION_AMBIENT)
      locOk = aReader.ReadF32(aLight.myRange) && aReader.ReadF32(aLight.myProjectedValueA) &&
              aReader.ReadF32(aLight.myProjectedValueB) && aReader.ReadU32(aLight.myLightFlags);
    if (!locOk)
    {
      KC_ERROR("Light record cut short in %s", aReader.GetSourceName());
      return false;
    }
    // The type is compared as the unsigned number from the file and stored only once it is one of
    // the four known values.
    if (locType != KR_LIGHTTYPE_DIRECTIONAL && locType != KR_LIGHTTYPE_POINT && locType != KR_LIGHTTYPE_SPOT &&
        locType != KR_LIGHTTYPE_PROJECTED)
    {
      KC_ERROR("Light of unknown type %u in %s", locType, aReader.GetSourceName());
      return false;
    }
    aLight.myType = int(locType);
    // A projected light gets the placeholder texture, since the light record stores no texture
    // name. SceneLoader::CloseLight does the same for text scenes.
    if (aLight.myType == KR_LIGHTTYPE_PROJECTED)
      aLight.SetProjectedTexture("surfaces/dummy", 0);
    if (aVersion < KM_MovieFile::VERSION_TIME_OFFSET)
      return true;
    uint8_t locHasSpline = 0;
    if (!aReader.ReadU8(locHasSpline))
    {
      KC_ERROR("Light record cut short in %s", aReader.GetSourceName());
      return false;
    }
    if (!locHasSpline)
      return true;
    // The spline is attached to the light before it is read, so a failed read leaves it with an
    // owner, and DropObject can recognise it in the streamed list by this pointer.
    aLight.myColorSpline = new KR_SplinePath();
    return locReadSpline(aReader, *aLight.myColorSpline, aSegmented, someStreamed);
  }

  // Keeps the texture streaming settings of a load and restores them.
  class StreamSettingsScope
  {
  public:
    // Both settings are global to KR_Texture, so they are saved before they are changed. The
    // destructor puts them back on every way out of LoadBinary, early failures included.
    StreamSettingsScope() : myDelay(KR_Texture::ourSwapOutMs), myLoad(KR_Texture::IsStreamingAllowedNow())
    {
      KR_Texture::ourSwapOutMs = 15000;
      KR_Texture::SetStreamingAllowedNow(false);
    }
    ~StreamSettingsScope()
    {
      KR_Texture::ourSwapOutMs = myDelay;
      KR_Texture::SetStreamingAllowedNow(myLoad);
    }

  private:
    int myDelay;
    bool myLoad;
  };
}

// Builds the whole movie as a byte image in memory, then writes it in one call. Nothing is opened
// until the image is complete. The order of the fields is the contract with locReadHeader,
// ReadObject and locReadLight.
bool KM_Movie::SaveBinary(const char* aFileName, bool aSegmented)
{
  // A movie that is still streaming can hold placeholder times for keys not yet read, and these
  // would be written as if they were real.
  KC_ASSERT_TEXT(!myStream, "!myStream");
  ByteSink locSink;
  KC_GrowingArray<KR_SplinePath*> locStreamed(16, 16, false);
  locSink.Bytes(KM_MovieFile::MAGIC, 4);
  // The newest version is written in every case, so the fields that the reader takes as optional
  // by version are all written unconditionally below.
  locSink.U32(KM_MovieFile::VERSION_WRITTEN);
  for (int i = 0; i < 3; ++i)
    locSink.U32(uint32_t(myClearColor[i]));
  locSink.F32(myLength);
  locSink.U32(myView->myAmbientColor);
  locSink.F32(myTimeOffset);
  locSink.U8(aSegmented ? 1 : 0);
  locSink.U32(uint32_t(myObjects.Count()));
  for (int i = 0; i < myObjects.Count(); ++i)
  {
    const KM_MovieObject& locObject = *myObjects[i];
    locSink.U32(locObject.myType);
    // A parent of -1 is stored as 0xFFFFFFFF and comes back as -1 through ReadI32. ReadObject
    // accepts only parents with a lower index than the object, so myObjects must already be in
    // that order.
    locSink.U32(uint32_t(locObject.myParentIndex));
    locSink.F32(locObject.myZoomFactor);
    locSink.Floats(locObject.myMatrix.GetData(), KM_MovieFile::MATRIX_FLOATS);
    // The length is measured within the buffer, and the terminator is not stored; the reader adds
    // it again.
    const size_t locNameLength = strnlen(locObject.myName, KM_MovieObject::NAME_SIZE - 1);
    locSink.U16(uint16_t(locNameLength));
    locSink.Bytes(locObject.myName, uint32_t(locNameLength));
    locSink.U32(uint32_t(locObject.myBoneIndex));
    locSink.U8(locObject.myObjectFlag);
    locSink.U32(locObject.myLightMask);
    locWriteSpline(locSink, locObject.mySpline, aSegmented, locStreamed);
    // Only lights and cameras have a payload after their spline. A model is created again from the
    // object's name, and a bone finds its model through its parent.
    if (const KR_Light* locLight = locObject.GetLight())
    {
      locSink.F32(locLight->myColor.x);
      locSink.F32(locLight->myColor.y);
      locSink.F32(locLight->myColor.z);
      locSink.F32(locLight->myFactor);
      locSink.U32(uint32_t(locLight->myType));
      locSink.F32(locLight->myRange);
      locSink.F32(locLight->myProjectedValueA);
      locSink.F32(locLight->myProjectedValueB);
      locSink.U32(locLight->myLightFlags);
      locSink.U8(locLight->myColorSpline ? 1 : 0);
      if (locLight->myColorSpline)
        locWriteSpline(locSink, *locLight->myColorSpline, aSegmented, locStreamed);
    }
    else if (locObject.myType == KM_MOVIEOBJECTTYPE_CAMERA)
    {
      const KR_SplinePath* locZoom = locObject.GetZoomSpline();
      locSink.U8(locZoom ? 1 : 0);
      if (locZoom)
        locWriteSpline(locSink, *locZoom, aSegmented, locStreamed);
    }
  }
  // Appends the later seconds, one segment for each streamed spline in the order the splines were
  // written. Second 0 already lies in the spline records. A length of 2.5 gives seconds 1, 2 and
  // 3, because 3 < 3.5. All splines of one second stand together, so they can be read forward as
  // time runs.
  if (aSegmented && myLength > 0.0f)
    for (uint32_t s = 1; float(s) < myLength + 1.0f; ++s)
      for (int i = 0; i < locStreamed.Count(); ++i)
        locWriteSegment(locSink, *locStreamed[i], s);
  KF_File locFile;
  if (!locFile.Open(aFileName, KF_File::OPEN_WRITE))
  {
    KC_ERROR("Error opening file %s to save kmb to", aFileName);
    return false;
  }
  // The test for an empty image guards the address of element 0, which does not exist in an empty
  // array.
  const bool locWritten = locSink.myBytes.Count() == 0 ||
                          locFile.Write(&locSink.myBytes[0], uint32_t(locSink.myBytes.Count()));
  // Close stands first in the condition so that it runs even after a failed write; with the
  // operands swapped the file would be left open in that case. A failed close counts as a failed
  // save.
  if (!locFile.Close() || !locWritten)
  {
    KC_ERROR("Could not write the movie %s", aFileName);
    return false;
  }
  return true;
}

namespace
{
  // The fields before the objects, as the file holds them.
  struct MovieHeader
  {
    uint32_t myVersion = 0;
    uint32_t myColor[3] = {0, 0, 0};
    uint32_t myAmbient = 0;
    uint32_t myCount = 0;
    float myLength = 0.0f;
    float myTimeOffset = 0.0f;
    uint8_t mySegmented = 0;
  };

  // The magic, the version and the movie's settings; aHeader.myAmbient comes
  // in as the value kept by files older than the ambient colour.
  bool locReadHeader(KC_ByteReader& aReader, const char* aFileName, MovieHeader& aHeader)
  {
    char locMagic[4] = {0, 0, 0, 0};
    // The version is tested before anything else is read, because the layout of the following
    // fields depends on it.
    if (!aReader.ReadBytes(locMagic, 4) || memcmp(locMagic, KM_MovieFile::MAGIC, 4) != 0 ||
        !aReader.ReadU32(aHeader.myVersion) || aHeader.myVersion < KM_MovieFile::VERSION_OLDEST ||
        aHeader.myVersion > KM_MovieFile::VERSION_WRITTEN)
    {
      KC_ERROR("%s is no binary movie of versions %u to %u", aFileName, unsigned(KM_MovieFile::VERSION_OLDEST),
               unsigned(KM_MovieFile::VERSION_WRITTEN));
      return false;
    }
    bool locOk = aReader.ReadU32(aHeader.myColor[0]) && aReader.ReadU32(aHeader.myColor[1]) &&
                 aReader.ReadU32(aHeader.myColor[2]) && aReader.ReadF32(aHeader.myLength);
    // An older file has no bytes for this field, so nothing is read and the value that LoadBinary
    // put there stays. The time offset works the same way and falls back to zero.
    if (locOk && aHeader.myVersion >= KM_MovieFile::VERSION_AMBIENT)
      locOk = aReader.ReadU32(aHeader.myAmbient);
    if (locOk && aHeader.myVersion >= KM_MovieFile::VERSION_TIME_OFFSET)
      locOk = aReader.ReadF32(aHeader.myTimeOffset);
    locOk = locOk && aReader.ReadU8(aHeader.mySegmented) && aReader.ReadU32(aHeader.myCount);
    // The object count must fit the bytes that remain, at the smallest size an object can have. A
    // damaged count is therefore refused here, before the present movie is deleted.
    if (!locOk || !std::isfinite(aHeader.myLength) || aHeader.myLength < 0.0f || !std::isfinite(aHeader.myTimeOffset) ||
        !aReader.HasRoomFor(aHeader.myCount, KM_MovieFile::MIN_OBJECT_BYTES))
    {
      KC_ERROR("The header of the movie %s is cut short or holds %u objects, length %g", aFileName, aHeader.myCount,
               double(aHeader.myLength));
      return false;
    }
    return true;
  }
}

// Replaces the movie by the contents of a file. A segmented file ends with a KM_MovieStream that
// supplies the later keys; otherwise everything is in memory on return. Failures up to and
// including the header leave the present objects as they were.
bool KM_Movie::LoadBinary(const char* aFileName)
{
  KC_ASSERT_TEXT(!myStream, "!myStream");
  StreamSettingsScope locScope;
  // Allocated on the heap because a stream may need it after this call. Each path that ends
  // without creating a stream deletes it here.
  KF_File* locFile = new KF_File();
  if (!locFile->Open(aFileName, KF_File::OPEN_READ))
  {
    KC_ERROR("Could not open the movie %s", aFileName);
    delete locFile;
    return false;
  }
  // The reader works on the buffer of locFile, so the file must outlive it.
  KC_ByteReader locReader(locFile->GetBuffer(), locFile->GetSize(), locFile->GetFileName().GetString());
  MovieHeader locHeader;
  // Preset with the present colour, which a file older than the ambient field then leaves
  // unchanged.
  locHeader.myAmbient = myView->myAmbientColor;
  if (!locReadHeader(locReader, aFileName, locHeader))
  {
    delete locFile;
    return false;
  }
  // The old objects go only after the header was accepted, and they must go before the loop, since
  // parent indices in the file count from the first object read.
  DeleteObjects();
  for (int i = 0; i < 3; ++i)
    myClearColor[i] = int32_t(locHeader.myColor[i]);
  myLength = locHeader.myLength;
  myTimeOffset = locHeader.myTimeOffset;
  myView->myAmbientColor = locHeader.myAmbient;
  const bool locStreaming = locHeader.mySegmented != 0;
  for (uint32_t a = 0; a < locHeader.myCount; ++a)
  {
    if (!ReadObject(locReader, a, locHeader.myVersion, locStreaming, aFileName))
    {
      delete locFile;
      // The objects read before the failure stay in the movie, but no stream will serve their
      // splines, so the list is emptied.
      myStreamedSplines.RemoveAll();
      KC_ERROR("The movie %s could not be read past object %u", aFileName, a);
      return false;
    }
  }
  if (locStreaming && myStreamedSplines.Count() > 0)
  {
    // After the last object the reader stands at the segments of second 1, where the stream goes
    // on. The stream gets the file together with the reader, and this function no longer deletes
    // it.
    myStream = new KM_MovieStream(this, locFile, locReader, myStreamedSplines);
    // A stream that does not start is logged but does not fail the load; the movie keeps the keys
    // of its first segments.
    if (!myStream->Start())
    {
      KC_ERROR("The key stream of the movie %s could not be started", aFileName);
      delete myStream;
      myStream = nullptr;
    }
  }
  else
    delete locFile;
  // Set only now, when all objects and a possible stream are in place.
  SetTime(0.0f);
  SetCamera(nullptr);
  return true;
}

// Reads one object and appends it to myObjects, so that it ends up at index anIndex. The object is
// appended only when complete; a failure at any step goes through DropObject, which also clears
// its splines from the streamed list.
bool KM_Movie::ReadObject(KC_ByteReader& aReader, uint32_t anIndex, uint32_t aVersion, bool aStreaming,
                          const char* aFileName)
{
  const uint32_t a = anIndex;
  KM_MovieObject* locObject = new KM_MovieObject();
  int32_t locParent = -1, locBone = -1;
  uint8_t locFlag = 0;
  bool locRead = aReader.ReadU32(locObject->myType) && aReader.ReadI32(locParent) &&
                 aReader.ReadF32(locObject->myZoomFactor) &&
                 aReader.ReadBytes(locObject->myMatrix.GetData(), KM_MovieFile::MATRIX_FLOATS * 4);
  // A parent must have been read already, which makes the lookup in myObjects valid and rules out
  // cycles. Object 0 can therefore only have parent -1, and object 3 takes -1 to 2.
  if (locRead && (locObject->myType > KM_MOVIEOBJECTTYPE_BONE || locParent < -1 || locParent >= int32_t(a)))
  {
    KC_ERROR("Object %u of %s has type %u and parent %d (types 0 to 3, parents below the object)", a, aFileName,
             locObject->myType, locParent);
    locRead = false;
  }
  locRead = locRead && locReadName(aReader, *locObject) && aReader.ReadI32(locBone) && aReader.ReadU8(locFlag);
  // Older files hold no light mask, and the object keeps the one it was created with.
  if (locRead && aVersion >= KM_MovieFile::VERSION_TIME_OFFSET)
    locRead = aReader.ReadU32(locObject->myLightMask);
  locObject->myParentIndex = locParent;
  locObject->myBoneIndex = locBone;
  locObject->myObjectFlag = locFlag;
  if (!locRead)
    KC_ERROR("Object %u of the movie %s is cut short or damaged", a, aFileName);
  locRead = locRead && locReadSpline(aReader, locObject->mySpline, aStreaming, myStreamedSplines);
  // The payload joins the object at once, so a failure below frees it.
  const uint32_t locType = locRead ? locObject->myType : uint32_t(KM_MOVIEOBJECTTYPE_BONE);
  // A bone's payload pointer is borrowed, so an object that failed before its payload was made is
  // turned into a bone. Cleaning it up then does not look for a light or a zoom spline of its own.
  if (!locRead)
    locObject->myType = KM_MOVIEOBJECTTYPE_BONE;
  // Called after a failure too: with type bone and locRead false it does nothing and returns
  // false, so one exit serves all errors.
  if (!ReadObjectPayload(aReader, *locObject, locType, locRead, aVersion, aStreaming))
  {
    DropObject(locObject);
    return false;
  }
  myObjects.Add(locObject);
  return true;
}

// Creates what myTypePtr points to for the type of the object. Lights and zoom splines are
// attached before they are read, so that DropObject finds them after a failure.
bool KM_Movie::ReadObjectPayload(KC_ByteReader& aReader, KM_MovieObject& anObject, uint32_t aType, bool aRead,
                                 uint32_t aVersion, bool aStreaming)
{
  bool locRead = aRead;
  if (aType == KM_MOVIEOBJECTTYPE_OBJECT)
  {
    // A model that cannot be created does not fail the load; the object stays with a null payload
    // and still serves as a parent.
    if (KR_MainObject* locModel = KR_MainObject::Create(anObject.myName))
    {
      locModel->myColor = 0xFF5A5A5A;
      anObject.myTypePtr = locModel;
    }
  }
  else if (aType == KM_MOVIEOBJECTTYPE_LIGHT)
  {
    KR_Light* locLight = new KR_Light();
    anObject.myTypePtr = locLight;
    locRead = locReadLight(aReader, aVersion, *locLight, myStreamedSplines, aStreaming);
  }
  else if (aType == KM_MOVIEOBJECTTYPE_CAMERA)
  {
    uint8_t locHasZoom = 0;
    locRead = aReader.ReadU8(locHasZoom);
    if (locRead && locHasZoom)
    {
      KR_SplinePath* locZoom = new KR_SplinePath();
      anObject.myTypePtr = locZoom;
      locRead = locReadSpline(aReader, *locZoom, aStreaming, myStreamedSplines);
    }
  }
  else if (locRead && aType == KM_MOVIEOBJECTTYPE_BONE && anObject.myParentIndex >= 0)
  {
    // The model belongs to the parent object and is only borrowed here. The parent index is valid
    // because ReadObject admits only parents that were already read.
    KR_MainObject* locModel = myObjects[anObject.myParentIndex]->GetModel();
    anObject.myTypePtr = locModel;
    // The bone is looked up again by name, which replaces the index from the file, so the result
    // fits the model as it is now. Without a model the stored index stays.
    if (locModel)
      anObject.myBoneIndex = locModel->FindChild(anObject.myName);
  }
  return locRead;
}

// Undoes a partly read object. The streamed list is cleaned before the payload is deleted, since
// the comparison needs the payload's pointers and the list must not keep the address of a freed
// spline.
void KM_Movie::DropObject(KM_MovieObject* anObject)
{
  // Splines of this object may have joined the streamed list.
  for (int s = myStreamedSplines.Count() - 1; s >= 0; --s)
  {
    const KR_SplinePath* locSpline = myStreamedSplines[s];
    const KR_Light* locLight = anObject->GetLight();
    if (locSpline == &anObject->mySpline || locSpline == anObject->GetZoomSpline() ||
        (locLight && locSpline == locLight->myColorSpline))
      myStreamedSplines.RemoveItemAtIndex(s);
  }
  DeletePayload(anObject);
  delete anObject;
}
