/*
 * Checks a link's address on each click and passes it to the open function, by default the system
 * browser, only if it has the form of a web address.
 */
#include "chyperlink.h"

#include "kc_debug.h"
#include "kc_stringutils.h"
#include "ui_app.h"

CHyperlink::OpenFunction CHyperlink::ourOpenFunction = &UI_OpenInBrowser;

void CHyperlink::SetOpenFunction(OpenFunction aFunction)
{
  ourOpenFunction = aFunction ? aFunction : &UI_OpenInBrowser;
}

bool CHyperlink::IsWebAddress(const char* anAddress)
{
  if (!anAddress)
    return false;
  size_t locSchemeLength = 0;
  if (KC_StrnCmpNoCase(anAddress, "http://", 7) == 0)
    locSchemeLength = 7;
  else if (KC_StrnCmpNoCase(anAddress, "https://", 8) == 0)
    locSchemeLength = 8;
  if (locSchemeLength == 0 || anAddress[locSchemeLength] == 0)
    return false;
  // No control characters or blanks: the browser gets one plain address.
  for (const char* locAt = anAddress; *locAt; ++locAt)
    if ((unsigned char)*locAt <= ' ' || *locAt == 0x7F)
      return false;
  return true;
}

bool CHyperlink::OnClick() const
{
  // An empty address is simply a link with no target, so it is not logged as an error.
  if (myAddress.GetLength() == 0)
    return false;
  if (!IsWebAddress(myAddress))
  {
    KC_ERROR("CHyperlink::OnClick(): '%s' is no web address; not opened", myAddress.GetString());
    return false;
  }
  return ourOpenFunction(myAddress);
}
