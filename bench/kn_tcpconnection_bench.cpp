// TCP connections over loopback: 4,096-byte batches through KN_TcpConnection
// beside a plain send and recv loop on the same loopback pair, in one run; and
// one Speex voice frame coded and decoded.
#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "kn_tcpconnection.h"
#include "kn_winsocknet.h"
#include "kvoip_audiocodecspeex.h"
#include "os_thread.h"

namespace
{
// Port 0, left by the memset, makes the kernel pick a free port. getsockname reads the choice
// back, and the caller gets it in host byte order along with ownership of the descriptor.
int Listen(uint16_t* aPortOut)
{
  int locListener = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in locAddress;
  memset(&locAddress, 0, sizeof(locAddress));
  locAddress.sin_family = AF_INET;
  locAddress.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(locListener, (sockaddr*)&locAddress, sizeof(locAddress));
  listen(locListener, 4);
  socklen_t locLength = sizeof(locAddress);
  getsockname(locListener, (sockaddr*)&locAddress, &locLength);
  *aPortOut = ntohs(locAddress.sin_port);
  return locListener;
}

// recv may return fewer bytes than asked for, so the loop goes on from locDone: 4,096 bytes that
// arrive as 1,000 and 3,096 take two passes. A return of 0 means the other end has closed, and it
// counts as failure like an error.
bool ReadAll(int aSocket, uint8_t* aBuffer, int aCount)
{
  for (int locDone = 0; locDone < aCount;)
  {
    ssize_t locRead = recv(aSocket, aBuffer + locDone, (size_t)(aCount - locDone), 0);
    if (locRead <= 0)
      return false;
    locDone += (int)locRead;
  }
  return true;
}

// One loopback pair for both loops: the connection made through the factory,
// its socket found again by its two addresses for the plain loop, and the peer
// accepted from the listener.
struct LoopbackPair
{
  LoopbackPair()
  {
    KN_WinsockNet::Start(false);
    uint16_t locPort = 0;
    // The listener must exist before the factory connects. The kernel completes the handshake from
    // the listen queue, so one thread can connect first and accept afterwards.
    myListener = Listen(&locPort);
    {
      KN_TcpClientConnectionFactory locFactory;
      locFactory.CreateConnection("127.0.0.1", locPort);
      while (locFactory.IsAttemptingConnection() && !locFactory.AwaitConnection(&myConnection))
        OS_Sleep(1);
    }
    myPeer = accept(myListener, nullptr, nullptr);
    sockaddr_in locPeerLocal, locPeerRemote;
    socklen_t locLength = sizeof(locPeerLocal);
    getsockname(myPeer, (sockaddr*)&locPeerLocal, &locLength);
    locLength = sizeof(locPeerRemote);
    getpeername(myPeer, (sockaddr*)&locPeerRemote, &locLength);
    // The connection's socket is the one whose own address is the peer's remote one.
    for (int locFd = 0; locFd < 1024 && myClient < 0; ++locFd)
    {
      sockaddr_in locLocal, locRemote;
      socklen_t locLocalLength = sizeof(locLocal), locRemoteLength = sizeof(locRemote);
      // getsockname fails on descriptors that are not sockets and getpeername on unconnected ones
      // such as the listener, so both kinds are passed over.
      if (locFd == myPeer || getsockname(locFd, (sockaddr*)&locLocal, &locLocalLength) != 0 ||
          getpeername(locFd, (sockaddr*)&locRemote, &locRemoteLength) != 0)
        continue;
      // Both sides are in network byte order and compare without conversion. If the client has
      // port 40000 and the listener 50000, the peer has 50000 as local and 40000 as remote, and
      // the client's socket shows the reverse.
      if (locLocal.sin_port == locPeerRemote.sin_port && locRemote.sin_port == locPeerLocal.sin_port)
        myClient = locFd;
    }
  }
  ~LoopbackPair()
  {
    // myClient is not closed here, because it is the number of the connection's own socket and not
    // a descriptor of this struct.
    delete myConnection;
    close(myPeer);
    close(myListener);
    KN_WinsockNet::Stop();
  }
  int myListener = -1;
  int myPeer = -1;
  int myClient = -1;
  KN_Connection* myConnection = nullptr;
};

LoopbackPair& Pair()
{
  // Built on the first call and kept until the process exits, so both benchmarks and their
  // repeated calls by the library share one connection.
  static LoopbackPair locPair;
  return locPair;
}

// Sends all of aCount on the connection's non-blocking socket, waiting for room.
bool SendAll(int aSocket, const uint8_t* someData, int aCount)
{
  for (int locDone = 0; locDone < aCount;)
  {
    // Without MSG_NOSIGNAL a send to a closed peer would raise SIGPIPE, which by default ends the
    // process.
    ssize_t locSent = send(aSocket, someData + locDone, (size_t)(aCount - locDone), MSG_NOSIGNAL);
    if (locSent < 0 && errno != EAGAIN && errno != EWOULDBLOCK)
      return false;
    if (locSent < 0)
    {
      pollfd locPoll = {aSocket, POLLOUT, 0};
      poll(&locPoll, 1, 1000);
      continue;
    }
    locDone += (int)locSent;
  }
  return true;
}

void BM_KnTcpConnectionBatches(benchmark::State& aState)
{
  LoopbackPair& locPair = Pair();
  std::vector<uint8_t> locBatch(4096, 0x42);
  std::vector<uint8_t> locIn(4096);
  for (auto _ : aState)
  {
    // The batch is read in full before the next is written, so one thread can play both ends
    // without batches piling up in the socket buffers.
    if (!locPair.myConnection ||
        locPair.myConnection->Write(locBatch.data(), 4096) != KN_Connection::STATUS_OK ||
        !ReadAll(locPair.myPeer, locIn.data(), 4096))
    {
      aState.SkipWithError("the connection failed");
      break;
    }
  }
  aState.SetBytesProcessed((int64_t)aState.iterations() * 4096);
}
BENCHMARK(BM_KnTcpConnectionBatches);

void BM_PlainSendRecvOnTheSamePair(benchmark::State& aState)
{
  LoopbackPair& locPair = Pair();
  std::vector<uint8_t> locBatch(4096, 0x42);
  std::vector<uint8_t> locIn(4096);
  if (locPair.myClient < 0)
  {
    aState.SkipWithError("the connection's socket was not found");
    return;
  }
  for (auto _ : aState)
  {
    if (!SendAll(locPair.myClient, locBatch.data(), 4096) || !ReadAll(locPair.myPeer, locIn.data(), 4096))
    {
      aState.SkipWithError("the pair failed");
      break;
    }
  }
  aState.SetBytesProcessed((int64_t)aState.iterations() * 4096);
}
BENCHMARK(BM_PlainSendRecvOnTheSamePair);

void BM_SpeexFrameCodedAndDecoded(benchmark::State& aState)
{
  KVoip_AudioCodecSpeex locCodec;
  locCodec.Setup(true, 1);
  std::vector<int16_t> locFrame(320);
  // A square wave with a period of 40 samples under a ramp from 0.5 to almost 1 that restarts
  // every 97. Sample 0 is 4000 and sample 20 is -4824; the peak stays below 8000, well inside 16
  // bits.
  for (size_t i = 0; i < locFrame.size(); ++i)
    locFrame[i] = (int16_t)(8000.0 * ((i % 40) < 20 ? 1 : -1) * (0.5 + 0.5 * (double)(i % 97) / 97.0));
  uint8_t locEncoded[128];
  std::vector<int16_t> locDecoded(320);
  for (auto _ : aState)
  {
    // Sizes are in bytes: 320 samples of 2 bytes make 640. Encode leaves the coded length in
    // myProduced, which becomes the input size for Decode, so the order of the two calls is fixed.
    KVoip_CodecData locIn = {locFrame.data(), locEncoded, 640, 128, 1.0f, 0, 0, 0};
    locCodec.Encode(&locIn);
    KVoip_CodecData locOut = {locEncoded, locDecoded.data(), locIn.myProduced, 640, 1.0f, 0, 0, 0};
    locCodec.Decode(&locOut);
    benchmark::DoNotOptimize(locDecoded.data());
  }
}
BENCHMARK(BM_SpeexFrameCodedAndDecoded);
}
