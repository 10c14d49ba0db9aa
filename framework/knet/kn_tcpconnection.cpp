/*
 * Carries a byte stream over a KN_TcpSocket and makes outgoing connections without blocking the
 * caller on the name lookup. CreateConnection opens a socket and asks KN_Resolver for the address;
 * AwaitConnection is then polled, repeating the question and the connect until the socket reports
 * that it is connected. At that point the socket moves into a new KN_TcpConnection, which deletes
 * it in its destructor. Until then the factory owns it, and a failure or a cancel deletes it.
 */
#include "kn_tcpconnection.h"

#include <cstdio>

#include "kc_assert.h"
#include "kc_debug.h"
#include "kn_resolver.h"
#include "kn_tcpsocket.h"
#include "kn_winsocknet.h"

KN_TcpConnection::KN_TcpConnection(KN_TcpSocket* aSocket, const char* anAddressText) : mySocket(aSocket)
{
  myAddressText = anAddressText ? anAddressText : "";
}

KN_TcpConnection::~KN_TcpConnection() { delete mySocket; }

int KN_TcpConnection::Write(const void* someData, int aLength)
{
  // An empty write is not a failure and leaves the socket untouched.
  if (!someData || aLength <= 0)
    myStatus = STATUS_NOTHING;
  else
    myStatus = mySocket->SendBuffer(someData, aLength) ? STATUS_OK : STATUS_FAILED;
  return myStatus;
}

int KN_TcpConnection::Receive()
{
  if (myDataLength >= RECEIVE_BUFFER_SIZE)
  {
    // A receive into no space would read as the peer's close; a peer that
    // fills the whole buffer without a packet ending is a protocol fault.
    KC_DEBUG("KN_TcpConnection::Receive(): the receive buffer is full (%d bytes) with no whole packet", myDataLength);
    mySocket->Close(false);
    myStatus = STATUS_FAILED;
    return myStatus;
  }
  int locReceived = 0;
  if (!mySocket->RecvBuffer(myData + myDataLength, RECEIVE_BUFFER_SIZE - myDataLength, &locReceived))
  {
    myStatus = STATUS_FAILED;
    return myStatus;
  }
  if (locReceived > 0)
  {
    myDataLength += locReceived;
    KC_ASSERT_TEXT(myDataLength <= (int)sizeof(myData), "myDataLength <= sizeof(myData)");
    KC_ASSERT_TEXT(myDataLength, "myDataLength");
  }
  // Unread bytes count as well as new ones: with 10 bytes left from before and none received now,
  // the status is STATUS_OK. It falls back to STATUS_NOTHING only after ConsumeData has emptied
  // the buffer.
  myStatus = myDataLength > 0 ? STATUS_OK : STATUS_NOTHING;
  return myStatus;
}

void KN_TcpConnection::Disconnect()
{
  // The socket object is closed but not freed, so mySocket stays valid until the destructor.
  mySocket->Close(true);
  myStatus = STATUS_FAILED;
}

bool KN_TcpConnection::GetLocalAddress(NET_Address* anAddressOut)
{
  KC_ASSERT_TEXT(mySocket, "mySocket is NULL");
  return mySocket && mySocket->GetLocalAddress(anAddressOut);
}

KN_TcpClientConnectionFactory::KN_TcpClientConnectionFactory()
  : myConnectingSocket(nullptr), myPort(0), myFailedFlag(false)
{
  KC_ASSERT_TEXT(KN_WinsockNet::Initialized(), "KN_WinsockNet::Initialized()");
}

KN_TcpClientConnectionFactory::~KN_TcpClientConnectionFactory() { CancelConnection(); }

bool KN_TcpClientConnectionFactory::IsAttemptingConnection() { return myConnectingSocket != nullptr; }

void KN_TcpClientConnectionFactory::CancelConnection()
{
  delete myConnectingSocket;
  myConnectingSocket = nullptr;
}

void KN_TcpClientConnectionFactory::Fail()
{
  CancelConnection();
  myFailedFlag = true;
}

bool KN_TcpClientConnectionFactory::CreateConnection(const char* aHost, uint32_t aPort)
{
  if (myConnectingSocket)
  {
    KC_DEBUG("already connecting");
    return false;
  }
  return AttemptConnection(aHost, aPort);
}

bool KN_TcpClientConnectionFactory::AttemptConnection(const char* aHost, uint32_t aPort)
{
  if (myConnectingSocket)
  {
    KC_DEBUG("KN_TcpClientConnectionFactory::AttemptConnection(): already had a connecting socket");
    return false;
  }
  myFailedFlag = false;
  myHost = aHost ? aHost : "";
  myPort = aPort;
  // The socket is made before the address is known, so IsAttemptingConnection is true during the
  // name lookup too.
  myConnectingSocket = KN_TcpSocket::Create(false);
  if (!myConnectingSocket)
  {
    KC_DEBUG("failed to create myConnectingSocket");
    myFailedFlag = true;
    return false;
  }
  NET_Address locAddress;
  switch (KN_Resolver::Resolve(myHost.GetString(), myPort, &locAddress))
  {
  case KN_Resolver::RESOLVING:
    // True means only that the attempt is under way; AwaitConnection does the connect once the
    // name is resolved.
    return true;
  case KN_Resolver::RESOLVED:
    if (myConnectingSocket->Connect(locAddress))
      return true;
    Fail();
    KC_DEBUG("KN_TcpClientConnectionFactory::AttemptConnection(): failed to send connection request");
    return false;
  default:
    KC_DEBUG("KN_TcpClientConnectionFactory::AttemptConnection(): failed to make address from %s:%u", myHost.GetString(),
             (unsigned)(uint16_t)myPort);
    Fail();
    return false;
  }
}

bool KN_TcpClientConnectionFactory::AwaitConnection(KN_Connection** aConnectionOut)
{
  KC_ASSERT_TEXT(aConnectionOut, "aConnectionTarget");
  if (!aConnectionOut)
    return false;
  *aConnectionOut = nullptr;
  // Polling after a failure or without an attempt is a normal question here.
  if (!myConnectingSocket || myFailedFlag)
  {
    KC_DEBUG("KN_TcpClientConnectionFactory::AwaitConnection(): no connecting socket");
    return false;
  }
  if (myConnectingSocket->IsConnected())
  {
    myConnectingSocket->DisableNagle(true);
    *aConnectionOut = NewConnection(myConnectingSocket);
    // The new connection owns the socket now; without this, CancelConnection or the destructor
    // would delete it a second time.
    myConnectingSocket = nullptr;
    return true;
  }
  NET_Address locAddress;
  switch (KN_Resolver::Resolve(myHost.GetString(), myPort, &locAddress))
  {
  case KN_Resolver::RESOLVING:
    return false;
  case KN_Resolver::RESOLVED:
    // Connect is called again on each poll until IsConnected reports true. A true result here only
    // means that the attempt goes on, so the caller still gets false.
    if (myConnectingSocket->Connect(locAddress))
      return false;
    KC_DEBUG("Connection attempt failed.");
    break;
  default:
    KC_DEBUG("Could not resolve target address %s", myHost.GetString());
    break;
  }
  // A failed attempt returns false just as a pending one does; the caller can tell them apart by
  // IsAttemptingConnection, which is false after this.
  Fail();
  return false;
}

KN_TcpConnection* KN_TcpClientConnectionFactory::NewConnection(KN_TcpSocket* aSocket)
{
  uint8_t locBytes[4];
  NET_GetAddressBytes(aSocket->GetPeerAddress(), locBytes);
  char locText[32];
  snprintf(locText, sizeof(locText), "%d.%d.%d.%d", locBytes[0], locBytes[1], locBytes[2], locBytes[3]);
  KN_TcpConnection* locConnection = new KN_TcpConnection(aSocket, locText);
  return locConnection;
}
