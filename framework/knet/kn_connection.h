// The byte-stream connection the network clients use, with its 64 KB receive
// buffer and status codes, and the factory that makes outgoing connections.
// TCP (kn_tcpconnection.h) is the one implementation.
#pragma once

#include <cstdint>

#include "kc_string.h"
#include "net_socket.h"

class KN_IWriteableDataStream
{
public:
  virtual ~KN_IWriteableDataStream() {}
  virtual int Write(const void* someData, int aLength) = 0;
  virtual int GetMaxWriteSize() = 0;
};

class KN_Connection : public KN_IWriteableDataStream
{
public:
  // Status codes: data written or available, nothing happened, failure or closed.
  enum { STATUS_OK = 0, STATUS_NOTHING = 1, STATUS_FAILED = 2 };
  enum { RECEIVE_BUFFER_SIZE = 65536 };

  KN_Connection();
  int Write(const void* someData, int aLength) override = 0;
  int GetMaxWriteSize() override { return 65536; }
  ~KN_Connection() override;
  virtual int Receive() = 0;
  virtual void Disconnect() = 0;
  virtual int GetStatus() { return myStatus; }
  // Drops min(aCount, the buffered length) bytes from the front.
  virtual void ConsumeData(int aCount);
  virtual const uint8_t* GetData() { return myData; }
  virtual bool GetLocalAddress(NET_Address* anAddressOut);

  int GetDataLength() const { return myDataLength; }
  const char* GetAddressText() const { return myAddressText.GetString(); }

protected:
  KC_Str<char, 0> myAddressText;
  uint8_t myData[RECEIVE_BUFFER_SIZE];
  int myDataLength;
  int myStatus;
};

class KN_ClientConnectionFactory
{
public:
  virtual ~KN_ClientConnectionFactory() {}
  virtual bool IsAttemptingConnection() = 0;
  virtual bool CreateConnection(const char* aHost, uint32_t aPort) = 0;
  // Polled: true once the connection is made (the caller then owns it).
  virtual bool AwaitConnection(KN_Connection** aConnectionOut) = 0;
  virtual void CancelConnection() = 0;
};
