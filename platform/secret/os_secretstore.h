// Where the program keeps a secret the player asked it to remember (the
// online-service password): the desktop's secret store (the Secret Service
// over libsecret), never a file of the program. A store other than the
// desktop's can be put in its place, as the tests do; without a reachable
// store (no session bus) every call fails and nothing is kept.
#pragma once

#include <string>

class OS_SecretStore
{
public:
  virtual ~OS_SecretStore() {}
  // Keeps aSecret (UTF-8) for anAccount, replacing what was kept; false when
  // the store refused.
  virtual bool Store(const char* anAccount, const std::string& aSecret) = 0;
  // False when nothing is kept for anAccount or the store cannot be reached.
  virtual bool Lookup(const char* anAccount, std::string& anOut) = 0;
  // Forgets anAccount's secret; true when nothing is kept afterwards.
  virtual bool Remove(const char* anAccount) = 0;

  // The store in use: the one set with SetStore, else the desktop's.
  static OS_SecretStore* Get();
  // Null returns to the desktop's store; the caller keeps ownership.
  static void SetStore(OS_SecretStore* aStore);
};
