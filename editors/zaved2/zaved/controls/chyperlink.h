// A static text that looks and acts like a web link: blue, underlined, a
// hand cursor, and a click opens its address in the default browser. Only
// "http://" and "https://" addresses are opened; anything else (a file, a
// program, another scheme) is refused with a logged error.
#pragma once

#include "kc_string.h"

class CHyperlink
{
public:
  typedef bool (*OpenFunction)(const char* anAddress);

  void SetAddress(const char* anAddress) { myAddress = anAddress ? anAddress : ""; }
  const KC_String& GetAddress() const { return myAddress; }
  // The left button went up over the link: true when the address was opened.
  bool OnClick() const;

  static bool IsWebAddress(const char* anAddress);
  // Tests put their own in place of the browser.
  static void SetOpenFunction(OpenFunction aFunction);

private:
  KC_String myAddress;
  static OpenFunction ourOpenFunction;
};
