#include "os_secretstore.h"

#include <libsecret/secret.h>

#include <atomic>
#include <cstdio>

namespace
{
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
      g_error_free(anError);
    }
  }

  class DesktopSecretStore : public OS_SecretStore
  {
  public:
    bool Store(const char* anAccount, const std::string& aSecret) override
    {
      GError* locError = nullptr;
      const gboolean locOk = secret_password_store_sync(locSchema(), SECRET_COLLECTION_DEFAULT,
                                                        "Zavrona online-service password", aSecret.c_str(), nullptr,
                                                        &locError, "account", anAccount ? anAccount : "", nullptr);
      locReport("storing", locError);
      return locOk != FALSE;
    }
    bool Lookup(const char* anAccount, std::string& anOut) override
    {
      GError* locError = nullptr;
      gchar* locSecret =
        secret_password_lookup_sync(locSchema(), nullptr, &locError, "account", anAccount ? anAccount : "", nullptr);
      locReport("looking up", locError);
      if (!locSecret)
        return false;
      anOut = locSecret;
      secret_password_free(locSecret);
      return true;
    }
    bool Remove(const char* anAccount) override
    {
      GError* locError = nullptr;
      secret_password_clear_sync(locSchema(), nullptr, &locError, "account", anAccount ? anAccount : "", nullptr);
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
