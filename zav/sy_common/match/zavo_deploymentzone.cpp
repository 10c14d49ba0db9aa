/*
 * Wraps one zone image, which the object owns and deletes, and answers lookups by texel. Create
 * loads the image through Init and returns null on failure, while CreateFromImage adopts one that
 * already exists.
 */
#include "zavo_deploymentzone.h"

#include "kc_debug.h"
#include "kc_image.h"

SYCO_DEFINE_PERSISTENT(ZAVO_DeploymentZone)

ZAVO_DeploymentZone* ZAVO_DeploymentZone::Create(const char* anImageFile)
{
  ZAVO_DeploymentZone* locZone = new ZAVO_DeploymentZone();
  if (!locZone->Init(anImageFile))
  {
    delete locZone;
    return nullptr;
  }
  return locZone;
}

// The image is taken over as it stands, without the mirroring Init applies, so it must already be
// in lookup orientation.
ZAVO_DeploymentZone* ZAVO_DeploymentZone::CreateFromImage(const char* aName, KC_Image* anImage)
{
  if (!anImage)
    return nullptr;
  ZAVO_DeploymentZone* locZone = new ZAVO_DeploymentZone();
  locZone->myImage = anImage;
  locZone->myFileName = aName ? aName : "";
  return locZone;
}

ZAVO_DeploymentZone::ZAVO_DeploymentZone() : myImage(nullptr), myValue(0), myFlag(0)
{
}

int ZAVO_DeploymentZone::GetValue(int anX, int aZ) const
{
  if (!myImage || anX < 0 || aZ < 0 || anX >= (int)myImage->GetWidth() || aZ >= (int)myImage->GetHeight())
    return 0;
  return myImage->GetData()[myImage->GetPixelOffset((unsigned)anX, (unsigned)aZ)];
}

ZAVO_DeploymentZone::~ZAVO_DeploymentZone()
{
  delete myImage;
}

bool ZAVO_DeploymentZone::Init(const char* anImageFile)
{
  if (!anImageFile || !anImageFile[0])
  {
    KC_ERROR("REZUVID: No filename set for deployment zone image");
    return false;
  }
  KC_Image* locImage = KC_Image::Load(anImageFile, 32);
  if (!locImage)
  {
    KC_ERROR("REZUVID: Could not load deployment zone image: '%s'", anImageFile);
    return false;
  }
  // The old image goes after the new one has loaded, so a failed Init leaves an earlier image and
  // its name in place.
  delete myImage;
  myImage = locImage;
  myFileName = anImageFile;
  myImage->FlipHorizontal();
  KC_DEBUG("Successfully loaded %s", anImageFile);
  return true;
}
