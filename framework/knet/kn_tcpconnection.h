// The TCP connection over a KN_TcpSocket and the factory that resolves the
// host name in the background and completes a non-blocking connect by
// polling; the voice chat client is their user.
#pragma once

#include "kc_staticstring.h"
#include "kn_connection.h"

class KN_TcpSocket;

class KN_TcpConnection : public KN_Connection
{
public:
  // Owns aSocket.
  KN_TcpConnection(KN_TcpSocket* aSocket, const char* anAddressText);
  ~KN_TcpConnection() override;
  int Write(const void* someData, int aLength) override;
  int GetMaxWriteSize() override { return 4096; }
  int Receive() override;
  void Disconnect() override;
  bool GetLocalAddress(NET_Address* anAddressOut) override;

  KN_TcpSocket* GetSocket() { return mySocket; }

private:
  KN_TcpSocket* mySocket;
};

class KN_TcpClientConnectionFactory : public KN_ClientConnectionFactory
{
public:
  KN_TcpClientConnectionFactory();
  ~KN_TcpClientConnectionFactory() override;
  bool IsAttemptingConnection() override;
  bool CreateConnection(const char* aHost, uint32_t aPort) override;
  bool AwaitConnection(KN_Connection** aConnectionOut) override;
  void CancelConnection() override;
  virtual KN_TcpConnection* NewConnection(KN_TcpSocket* aSocket);

  bool HasFailed() const { return myFailedFlag; }

private:
  bool AttemptConnection(const char* aHost, uint32_t aPort);
  void Fail();

  KN_TcpSocket* myConnectingSocket;
  KC_StaticString<256> myHost;
  uint32_t myPort;
  bool myFailedFlag;
};
