// TCP connections over loopback: 4,096-byte batches through KN_TcpConnection
// beside a plain blocking send and recv loop on a loopback pair made the same
// way, in one run; and one Speex voice frame coded and decoded.
#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <vector>

#include "kn_tcpconnection.h"
#include "kn_winsocknet.h"
#include "kvoip_audiocodecspeex.h"
#include "os_thread.h"

namespace
{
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

void BM_KnTcpConnectionBatches(benchmark::State& aState)
{
  KN_WinsockNet::Start(false);
  uint16_t locPort = 0;
  int locListener = Listen(&locPort);
  KN_Connection* locConnection = nullptr;
  {
    KN_TcpClientConnectionFactory locFactory;
    locFactory.CreateConnection("127.0.0.1", locPort);
    while (locFactory.IsAttemptingConnection() && !locFactory.AwaitConnection(&locConnection))
      OS_Sleep(1);
  }
  int locPeer = accept(locListener, nullptr, nullptr);
  std::vector<uint8_t> locBatch(4096, 0x42);
  std::vector<uint8_t> locIn(4096);
  for (auto _ : aState)
  {
    if (!locConnection || locConnection->Write(locBatch.data(), 4096) != KN_Connection::STATUS_OK ||
        !ReadAll(locPeer, locIn.data(), 4096))
    {
      aState.SkipWithError("the connection failed");
      break;
    }
  }
  aState.SetBytesProcessed((int64_t)aState.iterations() * 4096);
  delete locConnection;
  close(locPeer);
  close(locListener);
  KN_WinsockNet::Stop();
}
BENCHMARK(BM_KnTcpConnectionBatches);

void BM_PlainBlockingSendRecv(benchmark::State& aState)
{
  uint16_t locPort = 0;
  int locListener = Listen(&locPort);
  int locClient = socket(AF_INET, SOCK_STREAM, 0);
  int locOn = 1;
  int locBuffer = 65536;
  setsockopt(locClient, IPPROTO_TCP, TCP_NODELAY, &locOn, sizeof(locOn));
  setsockopt(locClient, SOL_SOCKET, SO_RCVBUF, &locBuffer, sizeof(locBuffer));
  setsockopt(locClient, SOL_SOCKET, SO_SNDBUF, &locBuffer, sizeof(locBuffer));
  sockaddr_in locAddress;
  memset(&locAddress, 0, sizeof(locAddress));
  locAddress.sin_family = AF_INET;
  locAddress.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  locAddress.sin_port = htons(locPort);
  connect(locClient, (sockaddr*)&locAddress, sizeof(locAddress));
  int locPeer = accept(locListener, nullptr, nullptr);
  std::vector<uint8_t> locBatch(4096, 0x42);
  std::vector<uint8_t> locIn(4096);
  for (auto _ : aState)
  {
    if (send(locClient, locBatch.data(), 4096, MSG_NOSIGNAL) != 4096 || !ReadAll(locPeer, locIn.data(), 4096))
    {
      aState.SkipWithError("the pair failed");
      break;
    }
  }
  aState.SetBytesProcessed((int64_t)aState.iterations() * 4096);
  close(locClient);
  close(locPeer);
  close(locListener);
}
BENCHMARK(BM_PlainBlockingSendRecv);

void BM_SpeexFrameCodedAndDecoded(benchmark::State& aState)
{
  KVoip_AudioCodecSpeex locCodec;
  locCodec.Setup(true, 1);
  std::vector<int16_t> locFrame(320);
  for (size_t i = 0; i < locFrame.size(); ++i)
    locFrame[i] = (int16_t)(8000.0 * ((i % 40) < 20 ? 1 : -1) * (0.5 + 0.5 * (double)(i % 97) / 97.0));
  uint8_t locEncoded[128];
  std::vector<int16_t> locDecoded(320);
  for (auto _ : aState)
  {
    KVoip_CodecData locIn = {locFrame.data(), locEncoded, 640, 128, 1.0f, 0, 0, 0};
    locCodec.Encode(&locIn);
    KVoip_CodecData locOut = {locEncoded, locDecoded.data(), locIn.myProduced, 640, 1.0f, 0, 0, 0};
    locCodec.Decode(&locOut);
    benchmark::DoNotOptimize(locDecoded.data());
  }
}
BENCHMARK(BM_SpeexFrameCodedAndDecoded);
}
