// The movie layer built without its decoder, as on a machine without
// libavformat and libavcodec: it says so, and every movie is refused with
// that reason instead of being half opened.
#include "vid_movie.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

TEST(VID_NoDecoder, EveryMovieIsRefusedWithTheReason)
{
  EXPECT_FALSE(VID_HasDecoder());
  const char locBytes[] = "\x1a\x45\xdf\xa3 a movie's first bytes";
  struct Reader
  {
    const char* myData;
    size_t myPos;
  } r = {locBytes, 0};
  const VID_Source locSource = {&r,
                                [](void* u, uint8_t* b, int n) -> int {
                                  Reader* f = static_cast<Reader*>(u);
                                  const size_t locLeft = sizeof(locBytes) - f->myPos;
                                  const size_t c = size_t(n) < locLeft ? size_t(n) : locLeft;
                                  memcpy(b, f->myData + f->myPos, c);
                                  f->myPos += c;
                                  return int(c);
                                },
                                [](void* u, int64_t o) {
                                  static_cast<Reader*>(u)->myPos = size_t(o);
                                  return true;
                                },
                                int64_t(sizeof(locBytes))};
  std::string locError;
  EXPECT_EQ(nullptr, VID_Open(locSource, &locError));
  EXPECT_EQ("no movie decoder in this build", locError);
}
