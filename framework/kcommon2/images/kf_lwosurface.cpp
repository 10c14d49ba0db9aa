// Surfaces (both forms), texture blocks and shaders of LightWave objects.
#include "kf_lworeader.h"

#include "kc_debug.h"

#include <cstring>

namespace
{
  typedef KF_LwoCursor Cursor;

  uint32_t locId(const char* aTag)
  {
    return KC_ByteReader(aTag, 4, "", KC_ByteOrder::BIG).U32At(0);
  }

  void locSetChannel(KF_LwoChannel& aChannel, float aValue)
  {
    aChannel.myValue = aValue;
  }

  void locReadChannel(Cursor& c, KF_LwoChannel& aChannel)
  {
    aChannel.myValue = c.F4();
    aChannel.myEnvelope = c.VX();
  }

  void locFreeTextures(KF_LwoTexture* aList)
  {
    while (aList)
    {
      KF_LwoTexture* locNext = aList->myNext;
      free(aList->myOrdinal);
      free(aList->myVertexMapName);
      free(aList->myFunctionName);
      free(aList->myFunctionData);
      free(aList->myParameterName);
      free(aList->myItemName);
      free(aList->myGradientKeys);
      free(aList->myInterpolations);
      free(aList->myMapping.myReferenceObject);
      free(aList);
      aList = locNext;
    }
  }

  // A list built front first, turned into reading order and then ordered by
  // ordinal string: each item after the items with an equal or smaller one.
  template <class T>
  bool locOrderByOrdinal(T*& aList, const char* (*anOrdinal)(const T*))
  {
    KF_LwoReverse(aList);
    return KF_LwoSortList(aList, [anOrdinal](const T* a, const T* b) {
      return strcmp(anOrdinal(a) ? anOrdinal(a) : "", anOrdinal(b) ? anOrdinal(b) : "") < 0;
    });
  }

  // The lists of a surface's channels that hold textures.
  template <class F>
  void locForEachTextureList(KF_LwoSurface* s, F aVisit)
  {
    aVisit(s->myColourTextures);
    KF_LwoChannel* locChannels[] = {&s->myLuminosity,  &s->myDiffuse,      &s->mySpecular,
                                    &s->myGlossiness,  &s->myReflection,   &s->myTransparency,
                                    &s->myRefractionIndex, &s->myTranslucency, &s->myBump};
    for (KF_LwoChannel* c : locChannels)
      aVisit(c->myTextures);
  }

  const char* locTextureOrdinal(const KF_LwoTexture* aTexture) { return aTexture->myOrdinal; }
  const char* locPluginOrdinal(const KF_LwoPlugin* aPlugin) { return aPlugin->myOrder; }

  bool locReadMapping(Cursor& aChunk, KF_LwoTextureMapping& aMapping)
  {
    uint32_t locSubId;
    Cursor c;
    while (aChunk.Remaining() > 0)
    {
      if (!aChunk.NextChunk(false, locSubId, c))
        return false;
      if (locSubId == locId("SIZE"))
      {
        c.F4s(aMapping.mySize, 3);
        aMapping.mySizeEnvelope = c.VX();
      }
      else if (locSubId == locId("CNTR"))
      {
        c.F4s(aMapping.myCentre, 3);
        aMapping.myCentreEnvelope = c.VX();
      }
      else if (locSubId == locId("ROTA"))
      {
        c.F4s(aMapping.myRotation, 3);
        aMapping.myRotationEnvelope = c.VX();
      }
      else if (locSubId == locId("FALL"))
      {
        aMapping.myFalloffType = (int)c.U2();
        c.F4s(aMapping.myFalloff, 3);
        aMapping.myFalloffEnvelope = c.VX();
      }
      else if (locSubId == locId("OREF"))
      {
        free(aMapping.myReferenceObject);
        aMapping.myReferenceObject = c.S0();
      }
      else if (locSubId == locId("CSYS"))
        aMapping.myCoordinateSystem = (int)c.U2();
      if (c.myFailed)
        return false;
    }
    return true;
  }

  KF_LwoTexture* locNewTexture(uint32_t aType)
  {
    KF_LwoTexture* t = KF_LwoAlloc<KF_LwoTexture>();
    if (!t)
      return nullptr;
    t->myType = aType;
    t->myOpacity = 1.0f;
    t->myEnabled = 1;
    for (int k = 0; k < 3; ++k)
      t->myMapping.mySize[k] = 1.0f;
    return t;
  }

  // The block header: the ordinal and the common fields.
  bool locReadTextureHeader(Cursor& aHeader, KF_LwoTexture* t)
  {
    t->myOrdinal = aHeader.S0();
    uint32_t locSubId;
    Cursor c;
    while (aHeader.Remaining() > 0)
    {
      if (!aHeader.NextChunk(false, locSubId, c))
        return false;
      if (locSubId == locId("CHAN"))
        t->myChannel = c.U4();
      else if (locSubId == locId("ENAB"))
        t->myEnabled = (int)c.U2();
      else if (locSubId == locId("OPAC"))
      {
        t->myOpacityType = (int)c.U2();
        t->myOpacity = c.F4();
        t->myOpacityEnvelope = c.VX();
      }
      else if (locSubId == locId("AXIS"))
        t->myAxis = (int)c.U2();
      else if (locSubId == locId("NEGA"))
        t->myNegative = (int)c.U2();
      if (c.myFailed)
        return false;
    }
    return !aHeader.myFailed;
  }

  // The sub-chunks of an image map.
  void locReadImageMapField(uint32_t aSubId, Cursor& c, KF_LwoTexture* t)
  {
    if (aSubId == locId("PROJ"))
      t->myProjection = (int)c.U2();
    else if (aSubId == locId("VMAP"))
    {
      free(t->myVertexMapName);
      t->myVertexMapName = c.S0();
    }
    else if (aSubId == locId("IMAG"))
      t->myClip = c.VX();
    else if (aSubId == locId("WRAP"))
    {
      t->myWrapWidth = (int)c.U2();
      t->myWrapHeight = (int)c.U2();
    }
    else if (aSubId == locId("WRPW"))
    {
      t->myWrapW = c.F4();
      t->myWrapWEnvelope = c.VX();
    }
    else if (aSubId == locId("WRPH"))
    {
      t->myWrapH = c.F4();
      t->myWrapHEnvelope = c.VX();
    }
    else if (aSubId == locId("AAST"))
    {
      t->myAntialiasFlags = (int)c.U2();
      t->myAntialiasStrength = c.F4();
    }
    else if (aSubId == locId("PIXB"))
      t->myPixelBlend = (int)c.U2();
    else if (aSubId == locId("STCK"))
    {
      t->myStick = c.F4();
      t->myStickEnvelope = c.VX();
    }
    else if (aSubId == locId("TAMP"))
    {
      t->myAmplitude = c.F4();
      t->myAmplitudeEnvelope = c.VX();
    }
  }

  // The sub-chunks of a procedural texture.
  void locReadProceduralField(uint32_t aSubId, Cursor& c, KF_LwoTexture* t)
  {
    if (aSubId == locId("VALU"))
    {
      const int locCount = (int)(c.Remaining() / 4) > 3 ? 3 : (int)(c.Remaining() / 4);
      c.F4s(t->myProceduralValue, locCount);
    }
    else if (aSubId == locId("FUNC"))
    {
      free(t->myFunctionName);
      free(t->myFunctionData);
      t->myFunctionName = c.S0();
      t->myFunctionData = c.Rest(t->myFunctionDataSize);
    }
  }

  // The sub-chunks of a gradient; false where its keys cannot be held.
  bool locReadGradientField(uint32_t aSubId, Cursor& c, KF_LwoTexture* t)
  {
    if (aSubId == locId("PNAM"))
    {
      free(t->myParameterName);
      t->myParameterName = c.S0();
    }
    else if (aSubId == locId("INAM"))
    {
      free(t->myItemName);
      t->myItemName = c.S0();
    }
    else if (aSubId == locId("GRST"))
      t->myGradientStart = c.F4();
    else if (aSubId == locId("GREN"))
      t->myGradientEnd = c.F4();
    else if (aSubId == locId("GRPT"))
      t->myRepeat = (int)c.U2();
    else if (aSubId == locId("FKEY"))
    {
      free(t->myGradientKeys);
      t->myNrOfGradientKeys = (int)(c.Remaining() / 20);
      t->myGradientKeys = KF_LwoAlloc<KF_LwoGradientKey>(t->myNrOfGradientKeys);
      if (!t->myGradientKeys)
        return false;
      for (int i = 0; i < t->myNrOfGradientKeys; ++i)
      {
        t->myGradientKeys[i].myPosition = c.F4();
        c.F4s(t->myGradientKeys[i].myValue, 4);
      }
    }
    else if (aSubId == locId("IKEY"))
    {
      free(t->myInterpolations);
      t->myNrOfInterpolations = (int)(c.Remaining() / 2);
      t->myInterpolations = KF_LwoAlloc<short>(t->myNrOfInterpolations);
      if (!t->myInterpolations)
        return false;
      for (int i = 0; i < t->myNrOfInterpolations; ++i)
        t->myInterpolations[i] = (short)c.U2();
    }
    return true;
  }

  bool locReadTextureField(uint32_t aSubId, Cursor& c, KF_LwoTexture* t)
  {
    if (aSubId == locId("TMAP"))
      return locReadMapping(c, t->myMapping);
    if (aSubId == locId("AXIS"))
      t->myAxis = (int)c.U2();
    else if (t->myType == locId("IMAP"))
      locReadImageMapField(aSubId, c, t);
    else if (t->myType == locId("PROC"))
      locReadProceduralField(aSubId, c, t);
    else if (t->myType == locId("GRAD") && !locReadGradientField(aSubId, c, t))
      return false;
    return !c.myFailed;
  }

  KF_LwoTexture* locReadTexture(Cursor& aBlock, Cursor& aHeader, uint32_t aType)
  {
    KF_LwoTexture* t = locNewTexture(aType);
    if (!t || !locReadTextureHeader(aHeader, t))
    {
      locFreeTextures(t);
      return nullptr;
    }
    uint32_t locSubId;
    Cursor c;
    while (aBlock.Remaining() > 0)
    {
      if (!aBlock.NextChunk(false, locSubId, c) || !locReadTextureField(locSubId, c, t))
      {
        locFreeTextures(t);
        return nullptr;
      }
    }
    return t;
  }

  KF_LwoPlugin* locReadShader(Cursor& aBlock, Cursor& aHeader)
  {
    KF_LwoPlugin* p = KF_LwoAlloc<KF_LwoPlugin>();
    if (!p)
      return nullptr;
    p->myOrder = aHeader.S0();
    uint32_t locSubId;
    Cursor c;
    bool locOk = !aHeader.myFailed;
    while (locOk && aHeader.Remaining() > 0)
    {
      locOk = aHeader.NextChunk(false, locSubId, c);
      if (locOk && locSubId == locId("ENAB"))
        p->myFlags = (int)c.U2();
      locOk = locOk && !c.myFailed;
    }
    while (locOk && aBlock.Remaining() > 0)
    {
      locOk = aBlock.NextChunk(false, locSubId, c);
      if (locOk && locSubId == locId("FUNC"))
      {
        free(p->myName);
        free(p->myData);
        p->myName = c.S0();
        p->myData = c.Rest(p->myDataSize);
      }
      locOk = locOk && !c.myFailed;
    }
    if (!locOk)
    {
      KF_LwoFreePlugins(p);
      return nullptr;
    }
    return p;
  }

  KF_LwoTexture** locChannelList(KF_LwoSurface* s, uint32_t aChannel)
  {
    if (aChannel == locId("COLR"))
      return &s->myColourTextures;
    if (aChannel == locId("DIFF"))
      return &s->myDiffuse.myTextures;
    if (aChannel == locId("LUMI"))
      return &s->myLuminosity.myTextures;
    if (aChannel == locId("SPEC"))
      return &s->mySpecular.myTextures;
    if (aChannel == locId("GLOS"))
      return &s->myGlossiness.myTextures;
    if (aChannel == locId("REFL"))
      return &s->myReflection.myTextures;
    if (aChannel == locId("TRAN"))
      return &s->myTransparency.myTextures;
    if (aChannel == locId("RIND"))
      return &s->myRefractionIndex.myTextures;
    if (aChannel == locId("TRNL"))
      return &s->myTranslucency.myTextures;
    if (aChannel == locId("BUMP"))
      return &s->myBump.myTextures;
    return nullptr;
  }

  bool locReadBlock(Cursor& aBlock, KF_LwoSurface* s)
  {
    uint32_t locType;
    Cursor locHeader;
    if (!aBlock.NextChunk(false, locType, locHeader))
      return false;
    if (locType == locId("IMAP") || locType == locId("PROC") || locType == locId("GRAD"))
    {
      KF_LwoTexture* t = locReadTexture(aBlock, locHeader, locType);
      if (!t)
        return false;
      // Lists are built front first and ordered when the surface is complete.
      KF_LwoTexture** locList = locChannelList(s, t->myChannel);
      if (locList)
        KF_LwoPrepend(*locList, t);
      else
        locFreeTextures(t);
      return true;
    }
    if (locType == locId("SHDR"))
    {
      KF_LwoPlugin* p = locReadShader(aBlock, locHeader);
      if (!p)
        return false;
      KF_LwoPrepend(s->myShaders, p);
      ++s->myNrOfShaders;
    }
    return true;
  }

  bool locReadSurfaceField(uint32_t anId, Cursor& c, KF_LwoSurface* s)
  {
    struct Named
    {
      const char* myTag;
      KF_LwoChannel KF_LwoSurface::*myChannel;
    };
    static const Named locChannels[] = {
      {"LUMI", &KF_LwoSurface::myLuminosity},       {"DIFF", &KF_LwoSurface::myDiffuse},
      {"SPEC", &KF_LwoSurface::mySpecular},         {"GLOS", &KF_LwoSurface::myGlossiness},
      {"REFL", &KF_LwoSurface::myReflection},       {"TRAN", &KF_LwoSurface::myTransparency},
      {"TRNL", &KF_LwoSurface::myTranslucency},     {"RIND", &KF_LwoSurface::myRefractionIndex},
      {"BUMP", &KF_LwoSurface::myBump},             {"CLRH", &KF_LwoSurface::myColourHighlights},
      {"CLRF", &KF_LwoSurface::myColourFilter},     {"ADTR", &KF_LwoSurface::myAdditiveTransparency},
      {"SHRP", &KF_LwoSurface::myDiffuseSharpness}, {"GVAL", &KF_LwoSurface::myGlow},
    };
    for (const Named& n : locChannels)
      if (anId == locId(n.myTag))
      {
        locReadChannel(c, s->*n.myChannel);
        return !c.myFailed;
      }
    if (anId == locId("COLR"))
    {
      c.F4s(s->myColour, 3);
      s->myColourEnvelope = c.VX();
    }
    else if (anId == locId("SMAN"))
      s->mySmoothingAngle = c.F4();
    else if (anId == locId("RSAN"))
      s->myReflectionSeamAngle = c.F4();
    else if (anId == locId("SIDE"))
      s->mySidedness = (int)c.U2();
    else if (anId == locId("RFOP"))
      s->myReflectionOptions = (int)c.U2();
    else if (anId == locId("TROP"))
      s->myTransparencyOptions = (int)c.U2();
    else if (anId == locId("RIMG"))
      s->myReflectionClip = c.VX();
    else if (anId == locId("TIMG"))
      s->myRefractionClip = c.VX();
    else if (anId == locId("ALPH"))
    {
      s->myAlphaMode = (int)c.U2();
      s->myAlpha = c.F4();
    }
    else if (anId == locId("AVAL"))
      s->myAlpha = c.F4();
    else if (anId == locId("LINE"))
    {
      const uint32_t locSize = c.Remaining();
      s->myLineFlag = 1;
      if (locSize > 1)
        s->myLineFlags = (int)c.U2();
      if (locSize > 5)
        s->myLineSize = c.F4();
      if (locSize > 7)
        s->myLineSizeEnvelope = c.VX();
    }
    else if (anId == locId("BLOK"))
      return locReadBlock(c, s);
    return !c.myFailed;
  }

  // ---- Old (LWOB) surfaces ---------------------------------------------------

  KF_LwoClip* locOldImageClip(const char* aName, KF_LwoObject* anObject, KF_LwoObjectEnds& someEnds)
  {
    KF_LwoClip* locClip = KF_LwoAlloc<KF_LwoClip>();
    if (!locClip)
      return nullptr;
    locClip->myContrast = locClip->myBrightness = locClip->mySaturation = locClip->myGamma = 1.0f;
    locClip->myName = strdup(aName ? aName : "");
    if (!locClip->myName)
    {
      free(locClip);
      return nullptr;
    }
    char* locSequence = strstr(locClip->myName, "(sequence)");
    if (locSequence)
    {
      *locSequence = 0;
      locClip->myType = locId("ISEQ");
    }
    else
      locClip->myType = locId("STIL");
    locClip->myIndex = ++anObject->myNrOfClips;
    KF_LwoAppend(anObject->myClips, locClip, someEnds.myClips);
    return locClip;
  }

  KF_LwoTexture* locOldTexture(const char* aName, uint32_t aChannel, KF_LwoSurface* s)
  {
    const bool locImage = aName && strstr(aName, "Image Map");
    KF_LwoTexture* t = locNewTexture(locImage ? locId("IMAP") : locId("PROC"));
    if (!t)
      return nullptr;
    t->myChannel = aChannel;
    if (locImage)
    {
      static const char* const locProjections[] = {"Planar", "Cylindrical", "Spherical", "Cubic", "Front"};
      for (int i = 0; i < 5; ++i)
        if (strstr(aName, locProjections[i]))
          t->myProjection = i;
    }
    else if (aName && !(t->myFunctionName = strdup(aName)))
    {
      locFreeTextures(t);
      return nullptr;
    }
    // Built front first; turned into reading order when the surface is complete.
    KF_LwoTexture** locList = locChannelList(s, aChannel);
    KF_LwoPrepend(*locList, t);
    return t;
  }

  bool locVelocityEnvelopes(KF_LwoTexture* t, const float* aVelocity, KF_LwoObject* anObject,
                            KF_LwoObjectEnds& someEnds)
  {
    static const char* const locNames[] = {"Position.X", "Position.Y", "Position.Z"};
    for (int k = 0; k < 3; ++k)
    {
      KF_LwoEnvelope* e = KF_LwoAlloc<KF_LwoEnvelope>();
      KF_LwoKey* a = KF_LwoAlloc<KF_LwoKey>();
      KF_LwoKey* b = KF_LwoAlloc<KF_LwoKey>();
      if (!e || !a || !b || !(e->myName = strdup(locNames[k])))
      {
        free(e);
        free(a);
        free(b);
        return false;
      }
      e->myIndex = ++anObject->myNrOfEnvelopes;
      e->myPreBehaviour = e->myPostBehaviour = 1;
      a->myShape = b->myShape = locId("LINE");
      a->myValue = t->myMapping.myCentre[k];
      b->myTime = 1.0f;
      b->myValue = t->myMapping.myCentre[k] + 30.0f * aVelocity[k];
      e->myKeys = a;
      a->myNext = b;
      b->myPrevious = a;
      e->myNrOfKeys = 2;
      KF_LwoAppend(anObject->myEnvelopes, e, someEnds.myEnvelopes);
      t->myMapping.myCentreEnvelope = e->myIndex;
    }
    return true;
  }

  // The old surface flag word: smoothing, highlights, filter, sharpness,
  // double sides and additive transparency.
  void locReadOldSurfaceFlags(Cursor& c, KF_LwoSurface* s)
  {
    const uint32_t f = c.U2();
    if (f & 4)
      s->mySmoothingAngle = 1.56207f;
    if (f & 8)
      s->myColourHighlights.myValue = 1.0f;
    if (f & 0x10)
      s->myColourFilter.myValue = 1.0f;
    if (f & 0x80)
      s->myDiffuseSharpness.myValue = 0.5f;
    if (f & 0x100)
      s->mySidedness = 3;
    if (f & 0x200)
      s->myAdditiveTransparency.myValue = 1.0f;
  }

  // A shader plug-in of the old surface: its name is the rest of the chunk.
  // False where memory runs out.
  bool locReadOldShader(Cursor& c, KF_LwoSurface* s)
  {
    KF_LwoPlugin* p = KF_LwoAlloc<KF_LwoPlugin>();
    if (!p)
      return false;
    int locSize = 0;
    unsigned char* locBytes = c.Rest(locSize);
    p->myName = (char*)calloc((size_t)locSize + 1, 1);
    if (!p->myName)
    {
      free(locBytes);
      free(p);
      return false;
    }
    if (locBytes)
      memcpy(p->myName, locBytes, (size_t)locSize);
    free(locBytes);
    // Built front first, so the last shader read is the first of the list.
    KF_LwoPrepend(s->myShaders, p);
    ++s->myNrOfShaders;
    return true;
  }

  // The image of the old surface's reflection (RIMG) or of its texture
  // (TIMG), as a clip of the object; false where the clip cannot be made.
  bool locReadOldImage(uint32_t anId, Cursor& c, KF_LwoSurface* s, KF_LwoTexture* aTexture, KF_LwoObject* anObject,
                       KF_LwoObjectEnds& someEnds)
  {
    char* locName = c.S0();
    KF_LwoClip* locClip = locOldImageClip(locName, anObject, someEnds);
    free(locName);
    if (!locClip)
      return false;
    if (anId == locId("RIMG"))
    {
      s->myReflectionClip = locClip->myIndex;
      s->myReflectionOptions = 3;
    }
    else
      aTexture->myClip = locClip->myIndex;
    return true;
  }

  // A sub-chunk of the texture the old surface is describing; false where a
  // velocity's envelopes cannot be made.
  bool locReadOldTextureField(uint32_t anId, Cursor& c, KF_LwoTexture* t, KF_LwoObject* anObject,
                              KF_LwoObjectEnds& someEnds)
  {
    const bool locImage = t->myType == locId("IMAP");
    if (anId == locId("TFLG"))
    {
      const uint32_t f = c.U2();
      t->myAxis = (f & 1) ? 0 : (f & 2) ? 1 : (f & 4) ? 2 : t->myAxis;
      t->myMapping.myCoordinateSystem = (f & 8) ? 1 : 0;
      t->myNegative = (f & 0x10) ? 1 : 0;
      t->myPixelBlend = (f & 0x20) ? 1 : 0;
      if (f & 0x40)
      {
        t->myAntialiasFlags = 1;
        t->myAntialiasStrength = 1.0f;
      }
    }
    else if (anId == locId("TSIZ"))
      c.F4s(t->myMapping.mySize, 3);
    else if (anId == locId("TCTR"))
      c.F4s(t->myMapping.myCentre, 3);
    else if (anId == locId("TFAL"))
      c.F4s(t->myMapping.myFalloff, 3);
    else if (anId == locId("TVEL"))
    {
      float locVelocity[3];
      c.F4s(locVelocity, 3);
      if (!c.myFailed && !locVelocityEnvelopes(t, locVelocity, anObject, someEnds))
        return false;
    }
    else if (anId == locId("TCLR") && !locImage)
      for (int k = 0; k < 3; ++k)
        t->myProceduralValue[k] = (float)c.U1() / 255.0f;
    else if (anId == locId("TVAL"))
      t->myProceduralValue[0] = (float)c.U2() / 256.0f;
    else if (anId == locId("TAMP") && locImage)
      t->myAmplitude = c.F4();
    else if ((anId == locId("TFP0") || anId == locId("TFP1")) && locImage)
      (anId == locId("TFP0") ? t->myWrapW : t->myWrapH) = c.F4();
    else if (anId == locId("TAAS"))
    {
      t->myAntialiasStrength = c.F4();
      t->myAntialiasFlags = 1;
    }
    else if (anId == locId("TREF"))
    {
      free(t->myMapping.myReferenceObject);
      t->myMapping.myReferenceObject = c.S0();
    }
    else if (anId == locId("TOPC"))
      t->myOpacity = c.F4();
    return true;
  }

  bool locReadOldSurfaceField(uint32_t anId, Cursor& c, KF_LwoSurface* s, KF_LwoTexture*& aTexture,
                              KF_LwoObject* anObject, KF_LwoObjectEnds& someEnds)
  {
    struct Channel
    {
      const char* myTag;
      uint32_t myChannel;
    };
    static const Channel locTextures[] = {{"CTEX", locId("COLR")}, {"DTEX", locId("DIFF")},
                                          {"STEX", locId("SPEC")}, {"RTEX", locId("REFL")},
                                          {"TTEX", locId("TRAN")}, {"LTEX", locId("LUMI")},
                                          {"BTEX", locId("BUMP")}};
    for (const Channel& t : locTextures)
      if (anId == locId(t.myTag))
      {
        char* locName = c.S0();
        aTexture = locOldTexture(locName, t.myChannel, s);
        free(locName);
        return aTexture != nullptr && !c.myFailed;
      }
    if (anId == locId("COLR"))
      for (int k = 0; k < 3; ++k)
        s->myColour[k] = (float)c.U1() / 255.0f;
    else if (anId == locId("FLAG"))
      locReadOldSurfaceFlags(c, s);
    else if (anId == locId("DIFF"))
      locSetChannel(s->myDiffuse, (float)c.U2() / 256.0f);
    else if (anId == locId("LUMI"))
      locSetChannel(s->myLuminosity, (float)c.U2() / 256.0f);
    else if (anId == locId("REFL"))
      locSetChannel(s->myReflection, (float)c.U2() / 256.0f);
    else if (anId == locId("SPEC"))
      locSetChannel(s->mySpecular, (float)c.U2() / 256.0f);
    else if (anId == locId("TRAN"))
      locSetChannel(s->myTransparency, (float)c.U2() / 256.0f);
    else if (anId == locId("VDIF"))
      s->myDiffuse.myValue = c.F4();
    else if (anId == locId("VLUM"))
      s->myLuminosity.myValue = c.F4();
    else if (anId == locId("VSPC"))
      s->mySpecular.myValue = c.F4();
    else if (anId == locId("GLOS"))
      s->myGlossiness.myValue = (float)c.U2() * 0.04808987f;
    else if (anId == locId("RFLT"))
      s->myReflectionOptions = (int)c.U2();
    else if (anId == locId("RIMG") || (anId == locId("TIMG") && aTexture))
    {
      if (!locReadOldImage(anId, c, s, aTexture, anObject, someEnds))
        return false;
    }
    else if (anId == locId("RSAN"))
      s->myReflectionSeamAngle = c.F4();
    else if (anId == locId("RIND"))
      s->myRefractionIndex.myValue = c.F4();
    else if (anId == locId("SMAN"))
      s->mySmoothingAngle = c.F4();
    else if (anId == locId("SHDR"))
    {
      if (!locReadOldShader(c, s))
        return false;
    }
    else if (anId == locId("SDAT") && s->myShaders)
    {
      KF_LwoPlugin* p = s->myShaders;
      free(p->myData);
      p->myData = c.Rest(p->myDataSize);
    }
    else if (aTexture && !locReadOldTextureField(anId, c, aTexture, anObject, someEnds))
      return false;
    return !c.myFailed;
  }
}

KF_LwoSurface* KF_LwoDefaultSurface()
{
  KF_LwoSurface* s = KF_LwoAlloc<KF_LwoSurface>();
  if (!s)
    return nullptr;
  for (int k = 0; k < 3; ++k)
    s->myColour[k] = 0.78431f;
  s->myDiffuse.myValue = 1.0f;
  s->myGlossiness.myValue = 0.4f;
  s->myRefractionIndex.myValue = 1.0f;
  s->myBump.myValue = 1.0f;
  s->mySidedness = 1;
  return s;
}

void KF_LwoFreeSurface(KF_LwoSurface* s)
{
  if (!s)
    return;
  free(s->myName);
  free(s->mySourceName);
  locForEachTextureList(s, [](KF_LwoTexture*& aList) { locFreeTextures(aList); });
  KF_LwoFreePlugins(s->myShaders);
  free(s);
}

KF_LwoSurface* KF_LwoReadSurface(KF_LwoCursor& aChunk)
{
  KF_LwoSurface* s = KF_LwoDefaultSurface();
  if (!s)
    return nullptr;
  s->myName = aChunk.S0();
  s->mySourceName = aChunk.S0();
  uint32_t locSubId;
  KF_LwoCursor c;
  bool locOk = !aChunk.myFailed;
  while (locOk && aChunk.Remaining() > 0)
    locOk = aChunk.NextChunk(false, locSubId, c) && locReadSurfaceField(locSubId, c, s);
  if (locOk)
  {
    locForEachTextureList(s, [&locOk](KF_LwoTexture*& aList) { locOk = locOrderByOrdinal(aList, locTextureOrdinal) && locOk; });
    locOk = locOrderByOrdinal(s->myShaders, locPluginOrdinal) && locOk;
    if (!locOk)
      KC_ERROR("Out of memory ordering the blocks of LightWave surface %s", s->myName ? s->myName : "");
  }
  if (!locOk)
  {
    KF_LwoFreeSurface(s);
    return nullptr;
  }
  return s;
}

KF_LwoSurface* KF_LwoReadOldSurface(KF_LwoCursor& aChunk, KF_LwoObject* anObject, KF_LwoObjectEnds& someEnds)
{
  KF_LwoSurface* s = KF_LwoDefaultSurface();
  if (!s)
    return nullptr;
  s->myName = aChunk.S0();
  uint32_t locSubId;
  KF_LwoCursor c;
  KF_LwoTexture* locTexture = nullptr;
  bool locOk = !aChunk.myFailed;
  while (locOk && aChunk.Remaining() > 0)
    locOk = aChunk.NextChunk(false, locSubId, c) &&
            locReadOldSurfaceField(locSubId, c, s, locTexture, anObject, someEnds);
  // Textures and shaders were put at the front of their lists; they stay in
  // the order they were read.
  locForEachTextureList(s, [](KF_LwoTexture*& aList) { KF_LwoReverse(aList); });
  KF_LwoReverse(s->myShaders);
  if (!locOk)
  {
    KF_LwoFreeSurface(s);
    return nullptr;
  }
  return s;
}
