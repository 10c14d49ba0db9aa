// A caller's description of the textures of one texture stage of a surface
// instance: a kind, one or more texture names (an animation sequence) and the
// sequence's rate. A list without names means "use the surface's default
// textures for this stage".
#pragma once

class KR_SurfaceTextureList
{
public:
  enum { NAME_SIZE = 256 };
  typedef char Name[NAME_SIZE];

  // Empty, rate 1.0.
  KR_SurfaceTextureList();
  KR_SurfaceTextureList(const KR_SurfaceTextureList& anOther);
  KR_SurfaceTextureList& operator=(const KR_SurfaceTextureList& anOther);
  ~KR_SurfaceTextureList();

  // The name without a three-letter extension. A name ending in a frame
  // number 000d names a sequence: the frames after d that exist as .dds or
  // .tga files are added until one is missing, at the rate 20.0. Always true.
  bool SetTextureName(const char* aFileName);
  // The names given, each cut at 255 characters.
  void SetTextureNames(const char* const* someNames, int aCount);
  void Clear();

  int myKind;
  Name* myTextureNames;
  int myNumTextures;
  float myAnimationRate;
};
