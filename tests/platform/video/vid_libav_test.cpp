// The movie libraries are opened by the first use of the movie layer, not
// at the program's start: the program does not name them among the
// libraries it needs, and after the first question about a decoder they are
// in the process.
#include "vid_aviwriter.h"
#include "vid_movie.h"

#include <gtest/gtest.h>

extern "C"
{
#include <libavcodec/version.h>
#include <libavformat/version.h>
#include <libavutil/version.h>
#include <libswscale/version.h>
}

#include <dlfcn.h>
#include <elf.h>
#include <link.h>

#include <string>
#include <vector>

namespace
{
#define VID_TEST_TEXT2(aValue) #aValue
#define VID_TEST_TEXT(aValue) VID_TEST_TEXT2(aValue)
const char* const ourLibraries[] = {
  "libavutil.so." VID_TEST_TEXT(LIBAVUTIL_VERSION_MAJOR),
  "libswscale.so." VID_TEST_TEXT(LIBSWSCALE_VERSION_MAJOR),
  "libavcodec.so." VID_TEST_TEXT(LIBAVCODEC_VERSION_MAJOR),
  "libavformat.so." VID_TEST_TEXT(LIBAVFORMAT_VERSION_MAJOR),
};

// The libraries this program's own file names as needed (its DT_NEEDED
// entries), read from its dynamic section as the loader relocated it.
std::vector<std::string> locNeededLibraries()
{
  std::vector<std::string> locNames;
  const char* locStrings = nullptr;
  for (const ElfW(Dyn)* d = _DYNAMIC; d->d_tag != DT_NULL; ++d)
  {
    if (d->d_tag == DT_STRTAB)
      locStrings = reinterpret_cast<const char*>(d->d_un.d_ptr);
  }
  if (!locStrings)
    return locNames;
  for (const ElfW(Dyn)* d = _DYNAMIC; d->d_tag != DT_NULL; ++d)
  {
    if (d->d_tag == DT_NEEDED)
      locNames.push_back(locStrings + d->d_un.d_val);
  }
  return locNames;
}
}

TEST(VID_Libav, TheProgramDoesNotNeedTheMovieLibrariesAndTheFirstQuestionOpensThem)
{
  const std::vector<std::string> locNeeded = locNeededLibraries();
  // The list is read right: the C library is always among them.
  bool locHasC = false;
  for (const std::string& n : locNeeded)
    locHasC = locHasC || n.rfind("libc.so.", 0) == 0;
  ASSERT_TRUE(locHasC) << "the program's needed libraries were not found";
  for (const std::string& n : locNeeded)
  {
    for (const char* l : ourLibraries)
      EXPECT_NE(n, l) << "the program loads " << l << " at its start";
  }

  ASSERT_TRUE(VID_HasDecoder());
  EXPECT_TRUE(VID_AviHasCodec(VID_AVI_CODEC_FFV1));
  for (const char* l : ourLibraries)
  {
    void* locHandle = dlopen(l, RTLD_NOW | RTLD_NOLOAD);
    EXPECT_NE(locHandle, nullptr) << l << " is not loaded after the decoder was asked for";
    if (locHandle)
      dlclose(locHandle);  // the reference RTLD_NOLOAD added
  }
}
