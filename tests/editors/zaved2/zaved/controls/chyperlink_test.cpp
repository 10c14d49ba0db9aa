/*
 * Checks which addresses CHyperlink passes on when clicked. A recording function replaces the one
 * that opens the address, so no browser starts.
 */
#include "chyperlink.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
  std::vector<std::string> locOpened;
  bool locOpen(const char* anAddress)
  {
    locOpened.push_back(anAddress);
    return true;
  }
}

TEST(CHyperlink, OnlyWebAddressesReachTheBrowser)
{
  CHyperlink::SetOpenFunction(&locOpen);
  struct Case
  {
    const char* myAddress;
    bool myOpened;
  } locCases[] = {
    {"http://www.example.com/zaved", true},
    {"https://example.com/a?b=c", true},
    {"HTTPS://EXAMPLE.COM", true},
    {"", false},                          // no address: a click does nothing
    {"http://", false},
    {"file:///etc/passwd", false},
    {"/usr/bin/xterm", false},
    {"javascript:alert(1)", false},
    {"mailto:someone@example.com", false},
    {"http://example.com/ -x", false},    // one plain address, no arguments
    {"https://example.com/\nrm", false},
    {"ftp://example.com", false},
  };
  for (const Case& locCase : locCases)
  {
    // Emptied for each case, so the size below is the number of calls made by this one click.
    locOpened.clear();
    CHyperlink locLink;
    locLink.SetAddress(locCase.myAddress);
    EXPECT_EQ(locLink.OnClick(), locCase.myOpened) << locCase.myAddress;
    // The return value alone is not enough: a refused address must not have reached the open
    // function either.
    EXPECT_EQ(locOpened.size(), locCase.myOpened ? 1u : 0u) << locCase.myAddress;
    if (locCase.myOpened)
    {
      // The address arrives unchanged, so the upper-case one is accepted without being turned to
      // lower case.
      EXPECT_EQ(locOpened[0], locCase.myAddress);
    }
  }
  CHyperlink::SetOpenFunction(nullptr);
}
