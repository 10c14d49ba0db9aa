#include "os_secretstore.h"

#include <libsecret/secret.h>

#include <dlfcn.h>

#include <atomic>
#include <cstdio>

namespace
{
  // libsecret and the GLib it stands on are opened when the store is first
  // used, not linked: a program that never keeps a secret (every test
  // program but a few) does not load and set up the dozen libraries at its
  // start.
  struct SecretCalls
  {
    decltype(&::secret_password_store_sync) myStore = nullptr;
    decltype(&::secret_password_lookup_sync) myLookup = nullptr;
    decltype(&::secret_password_clear_sync) myClear = nullptr;
    decltype(&::secret_password_free) myFree = nullptr;
    decltype(&::g_error_free) myErrorFree = nullptr;
  };

  template <typename T>
  bool locFind(void* aLibrary, const char* aName, T& aCall)
  {
    aCall = reinterpret_cast<T>(dlsym(aLibrary, aName));
    if (!aCall)
      fprintf(stderr, "secret store: libsecret has no function %s\n", aName);
    return aCall != nullptr;
  }

  SecretCalls* locLoad()
  {
    void* locLibrary = dlopen("libsecret-1.so.0", RTLD_NOW | RTLD_LOCAL);
    if (!locLibrary)
    {
      const char* locReason = dlerror();
      fprintf(stderr, "secret store: cannot load libsecret-1.so.0: %s\n", locReason ? locReason : "unknown reason");
      return nullptr;
    }
    SecretCalls locCalls;
    if (!locFind(locLibrary, "secret_password_store_sync", locCalls.myStore) ||
        !locFind(locLibrary, "secret_password_lookup_sync", locCalls.myLookup) ||
        !locFind(locLibrary, "secret_password_clear_sync", locCalls.myClear) ||
        !locFind(locLibrary, "secret_password_free", locCalls.myFree) ||
        !locFind(locLibrary, "g_error_free", locCalls.myErrorFree))
      return nullptr;
    return new SecretCalls(locCalls);  // kept for the process, as the library is
  }

  // The library's functions; null when it cannot be loaded (said once), and
  // then every call of the store fails.
  const SecretCalls* locSecret()
  {
    static const SecretCalls* ourCalls = locLoad();  // once, even with several threads
    return ourCalls;
  }

  // The online-service login of the player, by account.
  const SecretSchema* locSchema()
  {
    static const SecretSchema locValue = {
      "org.zavrona.OnlineService",
      SECRET_SCHEMA_NONE,
      {
        {"account", SECRET_SCHEMA_ATTRIBUTE_STRING},
        {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING},
      },
      0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    };
    return &locValue;
  }

  // Reports the store's refusal without the secret.
  void locReport(const char* aWhat, GError* anError)
  {
    if (anError)
    {
      fprintf(stderr, "secret store: %s failed: %s\n", aWhat, anError->message);
      locSecret()->myErrorFree(anError);
    }
  }

  class DesktopSecretStore : public OS_SecretStore
  {
  public:
    bool Store(const char* anAccount, const std::string& aSecret) override
    {
      if (!locSecret())
        return false;
      GError* locError = nullptr;
      const gboolean locOk = locSecret()->myStore(locSchema(), SECRET_COLLECTION_DEFAULT,
                                                        "Zavrona online-service password", aSecret.c_str(), nullptr,
                                                        &locError, "account", anAccount ? anAccount : "", nullptr);
      locReport("storing", locError);
      return locOk != FALSE;
    }
    bool Lookup(const char* anAccount, std::string& anOut) override
    {
      if (!locSecret())
        return false;
      GError* locError = nullptr;
      gchar* locValue =
        locSecret()->myLookup(locSchema(), nullptr, &locError, "account", anAccount ? anAccount : "", nullptr);
      locReport("looking up", locError);
      if (!locValue)
        return false;
      anOut = locValue;
      locSecret()->myFree(locValue);
      return true;
    }
    bool Remove(const char* anAccount) override
    {
      if (!locSecret())
        return false;
      GError* locError = nullptr;
      locSecret()->myClear(locSchema(), nullptr, &locError, "account", anAccount ? anAccount : "", nullptr);
      const bool locOk = locError == nullptr;
      locReport("removing", locError);
      return locOk;
    }
  };

  std::atomic<OS_SecretStore*> locOverride{nullptr};
}

OS_SecretStore* OS_SecretStore::Get()
{
  static DesktopSecretStore locDesktop;
  OS_SecretStore* locStore = locOverride.load();
  return locStore ? locStore : &locDesktop;
}

void OS_SecretStore::SetStore(OS_SecretStore* aStore)
{
  locOverride.store(aStore);
}
