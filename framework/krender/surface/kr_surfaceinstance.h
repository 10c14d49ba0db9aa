// A surface bound to the textures of one use (a model, a decal, a terrain
// patch): one texture list per texture stage, taken from the caller or from
// the surface's default textures. The instance holds one reference to its
// surface and one to each of its textures.
#pragma once

#include <cstdint>

class KR_Surface;
class KR_Texture;

struct KR_SurfaceInstanceTextureList
{
  KR_Texture** myTextures;  // each holds one reference; entries may be null
  uint32_t myNumTextures;
  float myAnimationRate;
};

class KR_SurfaceInstance
{
public:
  enum { FLAG_HAS_LOWRES_COPY = 1 };

  // aSurface may be null (the surface's own default instance holds no
  // reference). Makes aNumLists empty lists.
  KR_SurfaceInstance(KR_Surface* aSurface, int aNumLists);
  // Forgets it as the current instance, releases the surface and the lists'
  // textures.
  ~KR_SurfaceInstance();
  KR_SurfaceInstance(const KR_SurfaceInstance&) = delete;
  KR_SurfaceInstance& operator=(const KR_SurfaceInstance&) = delete;

  // Replaces the one texture of a stage; false for a stage the instance
  // does not have. The stage must hold exactly one texture.
  bool SetTexture(int aStage, KR_Texture* aTexture);

  // Releases the textures of every list and makes aNumLists empty lists.
  void ResetLists(int aNumLists);
  // A list of aCount null textures at stage aStage (replacing its textures).
  void SetListSize(int aStage, int aCount, float anAnimationRate);

  int GetNumLists() const { return myNumLists; }
  KR_Texture* GetFirstTexture(int aStage) const;

  KR_Surface* mySurface;
  KR_SurfaceInstanceTextureList* myTextureList;
  int myNumLists;
  int myCustomPass;  // -1: the back end chooses the normal or the fade pass
  uint32_t myFlags;

  // The instance the back end set up last for drawing.
  static KR_SurfaceInstance* ourCurrentInstance;

private:
  void ReleaseLists();
};
