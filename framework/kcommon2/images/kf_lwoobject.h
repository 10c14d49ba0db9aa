// LightWave objects (the LWO2 format and the older LWOB, both IFF "FORM"
// files) read into one in-memory model: layers with points, polygons and
// vertex maps, tags, surfaces with their texture blocks, image clips and
// envelopes, plus the derived data users need (bounds, normals, which polygons
// use each point, which surface each polygon uses). Freed in one call.
#pragma once

#include <cstdint>

struct KF_LwoVertexMap;
struct KF_LwoSurface;

struct KF_LwoVertexMapRef
{
  KF_LwoVertexMap* myVertexMap;
  int myIndex;  // entry of the map
};

struct KF_LwoPoint
{
  float myPosition[3];
  int myNrOfPolygons;
  int* myPolygons;  // indices of the polygons that use the point, in order
  int myNrOfVertexMaps;
  KF_LwoVertexMapRef* myVertexMaps;
};

struct KF_LwoPolygonVertex
{
  int myIndex;  // point index
  float myNormal[3];
  int myNrOfVertexMaps;
  KF_LwoVertexMapRef* myVertexMaps;
};

struct KF_LwoPolygon
{
  KF_LwoSurface* mySurface;
  int mySurfaceTag;  // the tag index read from the file
  int myPartTag;
  int mySmoothingGroup;
  int myFlags;      // the top 6 bits of the corner count word
  uint32_t myType;  // FACE, CURV, PTCH, MBAL, BONE ...
  float myNormal[3];
  int myNrOfVertices;
  KF_LwoPolygonVertex* myVertices;  // into the layer's shared corner array
};

struct KF_LwoPointList
{
  int myCount;
  int myOffset;
  KF_LwoPoint* myPoints;
};

struct KF_LwoPolygonList
{
  int myCount;
  int myOffset;
  int myVertexCount;
  int myVertexOffset;
  KF_LwoPolygon* myPolygons;
  KF_LwoPolygonVertex* myVertices;  // the shared corner array
};

struct KF_LwoVertexMap
{
  KF_LwoVertexMap* myNext;
  KF_LwoVertexMap* myPrevious;
  char* myName;
  uint32_t myType;
  int myDimension;
  int myCount;
  int myPerPolygon;  // VMAD
  int* myPointIndices;
  int* myPolygonIndices;  // VMAD only
  float* myValues;        // myDimension per entry
};

struct KF_LwoTagList
{
  int myCount;
  int myOffset;
  char** myTags;
};

struct KF_LwoPlugin
{
  KF_LwoPlugin* myNext;
  KF_LwoPlugin* myPrevious;
  char* myOrder;
  char* myName;
  int myFlags;
  int myDataSize;
  unsigned char* myData;
};

struct KF_LwoKey
{
  KF_LwoKey* myNext;
  KF_LwoKey* myPrevious;
  float myValue;
  float myTime;
  uint32_t myShape;  // TCB, HERM, BEZI, BEZ2, LINE, STEP
  float myTension, myContinuity, myBias;
  float myParameters[4];
};

struct KF_LwoEnvelope
{
  KF_LwoEnvelope* myNext;
  KF_LwoEnvelope* myPrevious;
  int myIndex;
  int myType;
  char* myName;
  int myPreBehaviour, myPostBehaviour;  // 0 reset, 1 constant, 2 repeat, 3 oscillate, 4 offset, 5 linear
  KF_LwoKey* myKeys;
  int myNrOfKeys;
  KF_LwoPlugin* myModifiers;
  int myNrOfModifiers;
};

// A value with its envelope index, and where a channel exists its textures.
struct KF_LwoTexture;
struct KF_LwoChannel
{
  float myValue;
  int myEnvelope;
  KF_LwoTexture* myTextures;
};

struct KF_LwoTextureMapping
{
  float mySize[3];
  int mySizeEnvelope;
  float myCentre[3];
  int myCentreEnvelope;
  float myRotation[3];
  int myRotationEnvelope;
  float myFalloff[3];
  int myFalloffEnvelope;
  int myFalloffType;
  char* myReferenceObject;
  int myCoordinateSystem;
};

struct KF_LwoGradientKey
{
  float myPosition;
  float myValue[4];
};

struct KF_LwoTexture
{
  KF_LwoTexture* myNext;
  KF_LwoTexture* myPrevious;
  char* myOrdinal;
  uint32_t myType;     // IMAP, PROC, GRAD
  uint32_t myChannel;  // COLR, DIFF, ...
  float myOpacity;
  int myOpacityEnvelope;
  int myOpacityType;
  int myEnabled;
  int myNegative;
  int myAxis;
  // IMAP
  int myProjection;
  char* myVertexMapName;
  int myClip;
  int myWrapWidth, myWrapHeight;
  float myWrapW;
  int myWrapWEnvelope;
  float myWrapH;
  int myWrapHEnvelope;
  int myAntialiasFlags;
  float myAntialiasStrength;
  int myPixelBlend;
  float myStick;
  int myStickEnvelope;
  float myAmplitude;
  int myAmplitudeEnvelope;
  // PROC
  float myProceduralValue[3];
  char* myFunctionName;
  int myFunctionDataSize;
  unsigned char* myFunctionData;
  // GRAD
  char* myParameterName;
  char* myItemName;
  float myGradientStart, myGradientEnd;
  int myRepeat;
  int myNrOfGradientKeys;
  KF_LwoGradientKey* myGradientKeys;
  int myNrOfInterpolations;
  short* myInterpolations;
  KF_LwoTextureMapping myMapping;
};

struct KF_LwoSurface
{
  KF_LwoSurface* myNext;
  KF_LwoSurface* myPrevious;
  char* myName;
  char* mySourceName;
  float myColour[3];
  int myColourEnvelope;
  KF_LwoTexture* myColourTextures;
  KF_LwoChannel myLuminosity, myDiffuse, mySpecular, myGlossiness, myReflection;
  int myReflectionOptions;
  int myReflectionClip;
  float myReflectionSeamAngle;
  KF_LwoChannel myTransparency;
  int myTransparencyOptions;
  int myRefractionClip;
  KF_LwoChannel myRefractionIndex, myTranslucency, myBump;
  float mySmoothingAngle;  // radians
  int mySidedness;
  float myAlpha;
  int myAlphaMode;
  KF_LwoChannel myColourHighlights, myColourFilter, myAdditiveTransparency, myDiffuseSharpness, myGlow;
  int myLineFlag;
  int myLineFlags;
  float myLineSize;
  int myLineSizeEnvelope;
  KF_LwoPlugin* myShaders;
  int myNrOfShaders;
};

struct KF_LwoClip
{
  KF_LwoClip* myNext;
  KF_LwoClip* myPrevious;
  int myIndex;
  uint32_t myType;  // STIL, ISEQ, ANIM, XREF, STCC
  char* myName;     // the still's, sequence's prefix, animation's or reference's name
  // ISEQ
  int myDigits, mySequenceFlags, mySequenceOffset, mySequenceStart, mySequenceEnd;
  char* mySuffix;
  // ANIM
  char* myServer;
  int myAnimDataSize;
  unsigned char* myAnimData;
  // XREF
  int myReferenceIndex;
  // STCC
  int myCycleLow, myCycleHigh;
  float myStartTime, myDuration, myFrameRate;
  float myContrast, myBrightness, mySaturation, myHue, myGamma;
  int myContrastEnvelope, myBrightnessEnvelope, mySaturationEnvelope, myHueEnvelope, myGammaEnvelope;
  int myNegative;
  KF_LwoPlugin* myImageFilters;
  int myNrOfImageFilters;
  KF_LwoPlugin* myPixelFilters;
  int myNrOfPixelFilters;
};

struct KF_LwoLayer
{
  KF_LwoLayer* myNext;
  KF_LwoLayer* myPrevious;
  char* myName;
  int myIndex;
  int myParent;
  int myFlags;
  float myPivot[3];
  float myBoundingBox[6];  // min x, y, z, max x, y, z
  KF_LwoPointList myPoints;
  KF_LwoPolygonList myPolygons;
  int myNrOfVertexMaps;
  KF_LwoVertexMap* myVertexMaps;
};

struct KF_LwoObject
{
  KF_LwoLayer* myLayers;
  KF_LwoEnvelope* myEnvelopes;
  KF_LwoClip* myClips;
  KF_LwoSurface* mySurfaces;
  KF_LwoTagList myTags;
  int myNrOfLayers;
  int myNrOfEnvelopes;
  int myNrOfClips;
  int myNrOfSurfaces;
};

// How much of an object is read. Full: every chunk, per layer, with the
// derived data. Raw: only the geometry as the file stores it, for readers
// that apply rules of their own (the footprint grids): one point list for
// the whole file with the coordinates' bits as stored, FACE polygons with
// 2-byte point indices that are not checked, polygon tags of any type as
// surface tags (-1 where a polygon has none), the tags; every other chunk
// and the FORM's size are passed over, and nothing is derived.
enum KF_LwoReadMode
{
  KF_LWO_READ_FULL,
  KF_LWO_READ_RAW,
};

// Reads an LWO2 object (LWOB files are handed to KF_LoadLwobObject). Null on
// failure, with one logged error; then, when given, aFailId receives the id of
// the chunk being read and aFailPos the file position where reading stopped
// (12 for a file that is no FORM of type LWO2 or LWOB, aFailId unchanged).
KF_LwoObject* KF_LoadLwoObject(const char* aPath, uint32_t* aFailId, int* aFailPos,
                               KF_LwoReadMode aMode = KF_LWO_READ_FULL);
KF_LwoObject* KF_LoadLwobObject(const char* aPath, uint32_t* aFailId, int* aFailPos);
// The same over bytes in memory.
KF_LwoObject* KF_LoadLwoObjectFromMemory(const void* someData, uint32_t aSize, uint32_t* aFailId, int* aFailPos,
                                         KF_LwoReadMode aMode = KF_LWO_READ_FULL);

void KF_FreeLwoObject(KF_LwoObject* anObject);
void KF_FreeLwoLayer(KF_LwoLayer* aLayer);

// The value of an envelope at aTime.
float KF_EvaluateLwoEnvelope(const KF_LwoEnvelope* anEnvelope, float aTime);
