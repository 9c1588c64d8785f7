#pragma once
// A socket with the behaviour the stations' network code was designed around: one object is a
// TCP listener, a TCP connection (made or accepted) or a UDP socket, tells what happens through
// five events (connection request, connect, data arrival, close, error) and reports its state
// by the classic numbers. Text goes through as bytes, one byte a character, unchanged.
//
// Events are plain callbacks, called on the event loop's thread. A handler may close the socket,
// and may unload it with deleteLater(), but must not delete it outright.

#include <QObject>
#include <QPointer>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <utility>

class QTcpServer;
class QTcpSocket;
class QUdpSocket;

namespace ty {

// A socket operation that failed at once: the classic error number and its text.
struct SocketError : std::runtime_error {
    SocketError(int iNumber_, const std::string& sDescription)
        : std::runtime_error(sDescription), iNumber(iNumber_) {}
    int iNumber;
};

// The socket states.
enum SocketState : int16_t {
    sckClosed = 0,
    sckOpen = 1,
    sckListening = 2,
    sckConnectionPending = 3,
    sckResolvingHost = 4,
    sckHostResolved = 5,
    sckConnecting = 6,
    sckConnected = 7,
    sckClosing = 8,
    sckError = 9,
};

enum class SocketProtocol { TCP, UDP };

class SocketControl : public QObject {
    Q_OBJECT
public:
    explicit SocketControl(QObject* parent = nullptr);
    ~SocketControl() override;

    std::function<void(int32_t lRequestID)> ConnectionRequest;
    std::function<void()> Connect_Event;
    std::function<void(int32_t lBytesTotal)> DataArrival;
    std::function<void()> Close_Event;
    std::function<void(int16_t iNumber, const std::string& sDescription)> Error;

    SocketProtocol Protocol = SocketProtocol::TCP;
    int32_t LocalPort = 0;
    std::string RemoteHost; // UDP: where SendData sends (a dotted address or "255.255.255.255")
    int32_t RemotePort = 0;

    int16_t State() const;

    // TCP: listens on LocalPort on every IPv4 address of the station (0: a free port, which
    // LocalPort then tells). Raises SocketError when the port cannot be had.
    void Listen();
    // TCP: takes over the connection of a ConnectionRequest. Raises SocketError when the request
    // is no longer pending.
    void Accept(int32_t lRequestID);
    // TCP: connects to the host; Connect_Event or Error follows. sLocal_IP, when given, is the
    // local address the connection leaves from.
    void Connect(const std::string& sHost, int32_t lPort, const std::string& sLocal_IP = {});
    // UDP: binds LocalPort on every IPv4 address (0: a free port). Raises SocketError on failure.
    void Bind();
    // Ends whatever the socket does. Data already handed to a TCP connection still goes out.
    void Close();
    // TCP: writes to the connection and hands the bytes to the kernel at once (the connection
    // sends without delay: no coalescing of small writes). UDP: one datagram to RemoteHost:RemotePort. Raises
    // SocketError when the socket refuses.
    void SendData(const std::string& sData);
    // Takes everything that has arrived (UDP: one datagram).
    void GetData(std::string& sData);

    // The far end (a closed socket keeps the values of its last connection; a listener, those
    // of the request it reports).
    std::string RemoteHostIP() const { return msRemote_IP; }
    std::string RemoteHostName() const;
    int32_t RemotePortOfPeer() const { return mlRemote_Port; }

private:
    friend void gEnd_Send_Burst();
    void mFlush();
    void mAdopt(QTcpSocket* socket);
    void mDetach_Tcp(bool bGraceful);
    void mOn_New_Connection();
    void mOn_Tcp_Error();
    // Runs a close or error event of the socket now, or once SendData has returned when the
    // send itself found it.
    void mAfter_Send(QTcpSocket* socket, std::function<void()> event);

    QPointer<QTcpServer> mServer;
    QPointer<QTcpSocket> mTcp;
    QPointer<QUdpSocket> mUdp;
    bool mbPeer_Closed = false;
    bool mbError = false;
    bool mbSending = false;
    bool mbFlush_Pending = false;
    std::string msRemote_IP;
    std::string msRemote_Name;
    int32_t mlRemote_Port = 0;
    uint64_t mlDatagrams_Read = 0;
};

// A burst of sends: while one is open, what SendData writes on a TCP connection waits in the
// connection's buffer, and the end of the outermost burst hands every such connection's bytes
// to the kernel, each connection in one write. Open one around sends that belong together (a
// decision's items to every station), and end it before saving or repainting.
void gBegin_Send_Burst();
void gEnd_Send_Burst();
class SendBurst {
public:
    SendBurst() { gBegin_Send_Burst(); }
    ~SendBurst() { gEnd_Send_Burst(); }
    SendBurst(const SendBurst&) = delete;
    SendBurst& operator=(const SendBurst&) = delete;
};

// This station's host name and IPv4 address as the socket layer reports them: the first IPv4
// address of an interface that is up, loopback last. Tests may replace the source.
std::string gsLocal_Host_Name();
std::string gsLocal_IP();
using LocalAddressSource = std::function<std::pair<std::string, std::string>()>; // name, IP
LocalAddressSource gSet_Local_Address_Source(LocalAddressSource source);

} // namespace ty
