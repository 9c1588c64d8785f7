/*
 * Wraps Qt's sockets in one control that holds at most one of a TCP listener, a TCP connection or
 * a UDP socket, since Listen, Accept, Connect and Bind each begin with Close. A listener parks an
 * incoming connection in a shared table under a request id, and Accept, usually on another
 * control, takes it from there during the ConnectionRequest callback. Qt's signals are turned into
 * the control's callbacks, and Qt's errors into classic numbers. Sends are flushed at once, or
 * collected in a shared list while a burst is open. Callbacks may close or delete the control, so
 * the code rechecks its pointers after them.
 */
#include "platform/socket_control.h"

#include <QCoreApplication>
#include <QHostAddress>
#include <QHostInfo>
#include <QNetworkDatagram>
#include <QNetworkInterface>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUdpSocket>
#include <map>
#include <vector>

#include "platform/event_handlers.h"

namespace ty {

namespace {

// Connections a listener has reported and nobody has accepted yet, by request id.
std::map<int32_t, QPointer<QTcpSocket>>& pending() {
    // Being a local static, the table is built on first use. The entries are QPointers, so a
    // socket deleted meanwhile reads as null and Accept refuses it.
    static std::map<int32_t, QPointer<QTcpSocket>> m;
    return m;
}
// Raised before use, so the first request gets id 1. All listeners share the counter because they
// share the table.
int32_t glNext_Request_ID = 0;

// Open send bursts, and the connections written to during them.
int giBurst_Depth = 0;
// Holds each control once per burst, guarded by its mbFlush_Pending. A control deleted before the
// burst ends leaves a null entry that is skipped.
std::vector<QPointer<SocketControl>>& burst_sockets() {
    static std::vector<QPointer<SocketControl>> v;
    return v;
}

// A read buffer of this size keeps a peer that floods the connection from growing memory
// between two data-arrival events.
constexpr qint64 kRead_Buffer_Size = 256 * 1024;

// sText points to a string literal, so the value stays good after the socket it was read from is
// deleted.
struct WinsockError {
    int16_t iNumber;
    const char* sText;
};

// Errors without a case of their own fall to 10050. For example, a refused connection gives 10061,
// while a proxy error gives 10050.
WinsockError mWinsock_Error(QAbstractSocket::SocketError e) {
    switch (e) {
    case QAbstractSocket::ConnectionRefusedError:
        return {10061, "Connection is forcefully rejected"};
    case QAbstractSocket::HostNotFoundError:
        return {11001, "Authoritative answer: Host not found"};
    case QAbstractSocket::SocketAccessError:
        return {10013, "Permission denied"};
    case QAbstractSocket::SocketResourceError:
        return {10055, "No buffer space available"};
    case QAbstractSocket::SocketTimeoutError:
        return {10060, "Connection timed out"};
    case QAbstractSocket::NetworkError:
        return {10053, "Connection is aborted due to timeout or other failure"};
    case QAbstractSocket::AddressInUseError:
        return {10048, "Address in use"};
    case QAbstractSocket::SocketAddressNotAvailableError:
        return {10049, "Address is not available from the local machine"};
    case QAbstractSocket::UnsupportedSocketOperationError:
        return {10045, "Operation not supported"};
    case QAbstractSocket::RemoteHostClosedError:
        return {10054, "The connection is reset by remote side"};
    default:
        return {10050, "Network is down"};
    }
}

// Items are small and each must go at once: no waiting to fill a segment.
void mLow_Delay(QTcpSocket* socket) {
    socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
}

// An IPv4 address mapped into IPv6 is cut down to its dotted form, so ::ffff:a.b.c.d becomes
// a.b.c.d. An address with no IPv4 form is returned as Qt writes it.
std::string mPlain_IP(const QHostAddress& address) {
    bool bIPv4 = false;
    const quint32 l = address.toIPv4Address(&bIPv4);
    return bIPv4 ? QHostAddress(l).toString().toStdString() : address.toString().toStdString();
}

LocalAddressSource& local_source() {
    static LocalAddressSource s;
    return s;
}

// Gives the host name and address, from the replacement source if one is set. Otherwise the
// interfaces are scanned anew on each call, so a changed address shows up in the next one. With no
// IPv4 address on any interface that is up, the address is empty.
std::pair<std::string, std::string> mLocal_Address() {
    if (local_source())
        return local_source()();
    std::string sIP;
    std::string sLoopback;
    for (const QNetworkInterface& nic : QNetworkInterface::allInterfaces()) {
        if (!(nic.flags() & QNetworkInterface::IsUp))
            continue;
        for (const QNetworkAddressEntry& entry : nic.addressEntries()) {
            if (entry.ip().protocol() != QAbstractSocket::IPv4Protocol)
                continue;
            // Loopback is only remembered here, because it may be listed before a real address.
            // With loopback first and a network card second, the card's address is returned.
            if (entry.ip().isLoopback()) {
                if (sLoopback.empty())
                    sLoopback = entry.ip().toString().toStdString();
            } else if (sIP.empty()) {
                sIP = entry.ip().toString().toStdString();
            }
        }
    }
    return {QHostInfo::localHostName().toStdString(), sIP.empty() ? sLoopback : sIP};
}

} // namespace

SocketControl::SocketControl(QObject* parent) : QObject(parent) {}

// Only the connection needs handling: it is moved away from this object so that written data can
// still leave. A listener or UDP socket is a child and goes with the QObject.
SocketControl::~SocketControl() {
    if (mTcp)
        mDetach_Tcp(true);
}

// The order of the tests matters. The error and peer-closed flags come before the Qt state because
// mTcp stays set after a failure or a remote close, when Qt itself would report an unconnected
// socket. Both flags last until Close or the next adopted connection.
int16_t SocketControl::State() const {
    if (mServer)
        return mServer->isListening() ? sckListening : sckClosed;
    if (mUdp)
        return mUdp->state() == QAbstractSocket::BoundState ? sckOpen : sckClosed;
    if (mbError)
        return sckError;
    if (mbPeer_Closed)
        return sckClosing;
    if (!mTcp)
        return sckClosed;
    switch (mTcp->state()) {
    case QAbstractSocket::HostLookupState:
        return sckResolvingHost;
    case QAbstractSocket::ConnectingState:
        return sckConnecting;
    case QAbstractSocket::ConnectedState:
        return sckConnected;
    case QAbstractSocket::ClosingState:
        return sckClosing;
    default:
        return sckClosed;
    }
}

void SocketControl::Listen() {
    Close();
    Protocol = SocketProtocol::TCP;
    mServer = new QTcpServer(this);
    if (!mServer->listen(QHostAddress::AnyIPv4, static_cast<quint16>(LocalPort))) {
        // The error is read before the server is deleted. Deleting it at once is possible because
        // no handler is connected yet, and the QPointer then turns null, so State reports closed.
        const WinsockError e = mWinsock_Error(mServer->serverError());
        delete mServer.data();
        throw SocketError(e.iNumber, e.sText);
    }
    LocalPort = mServer->serverPort();
    gOn_Event(mServer.data(), &QTcpServer::newConnection, this, [this] { mOn_New_Connection(); });
    gOn_Event(mServer.data(), &QTcpServer::acceptError, this, [this](QAbstractSocket::SocketError error) {
        const WinsockError e = mWinsock_Error(error);
        if (Error)
            Error(e.iNumber, e.sText);
    });
}

// Handles every waiting connection in turn. ConnectionRequest may close or delete this listener,
// so self and mServer are tested again before each round.
void SocketControl::mOn_New_Connection() {
    QPointer<SocketControl> self(this);
    while (self && mServer && mServer->hasPendingConnections()) {
        QTcpSocket* socket = mServer->nextPendingConnection();
        if (!socket)
            break;
        // Without a parent the socket no longer depends on the server, so it survives if the
        // handler closes the listener, or accepts on the listener itself.
        socket->setParent(nullptr);
        const int32_t lID = ++glNext_Request_ID;
        pending()[lID] = socket;
        // While the request is handled, the listener tells who asks.
        msRemote_IP = mPlain_IP(socket->peerAddress());
        msRemote_Name = socket->peerName().toStdString();
        mlRemote_Port = socket->peerPort();
        if (ConnectionRequest)
            ConnectionRequest(lID);
        // A request nobody accepted is refused.
        auto it = pending().find(lID);
        // Accept removes the entry, so finding it here means the handler left the request alone.
        // Only the table is touched, not the members, as this object may be gone by now.
        if (it != pending().end()) {
            if (QTcpSocket* s = it->second) {
                s->abort();
                s->deleteLater();
            }
            pending().erase(it);
        }
    }
}

void SocketControl::Accept(int32_t lRequestID) {
    auto it = pending().find(lRequestID);
    if (it == pending().end() || !it->second)
        throw SocketError(10022, "Invalid argument");
    QTcpSocket* socket = it->second;
    // Removed before anything else happens, so that the listener does not find the entry after its
    // callback and abort the accepted connection.
    pending().erase(it);
    Close();
    Protocol = SocketProtocol::TCP;
    mAdopt(socket);
}

// Takes ownership of a socket and wires its signals, for accepted connections and for those about
// to connect. An accepted socket is already connected and will not signal it again, so its peer
// details are read here. For Connect they are read in the connected handler.
void SocketControl::mAdopt(QTcpSocket* socket) {
    socket->setParent(this);
    socket->setReadBufferSize(kRead_Buffer_Size);
    mTcp = socket;
    mbPeer_Closed = false;
    mbError = false;
    if (socket->state() == QAbstractSocket::ConnectedState) {
        mLow_Delay(socket);
        msRemote_IP = mPlain_IP(socket->peerAddress());
        msRemote_Name = socket->peerName().toStdString();
        mlRemote_Port = socket->peerPort();
    }
    gOn_Event(socket, &QTcpSocket::connected, this, [this] {
        if (!mTcp)
            return;
        mLow_Delay(mTcp);
        msRemote_IP = mPlain_IP(mTcp->peerAddress());
        msRemote_Name = mTcp->peerName().toStdString();
        mlRemote_Port = mTcp->peerPort();
        LocalPort = mTcp->localPort();
        if (Connect_Event)
            Connect_Event();
    });
    gOn_Event(socket, &QTcpSocket::readyRead, this, [this] {
        if (mTcp && DataArrival)
            DataArrival(static_cast<int32_t>(mTcp->bytesAvailable()));
    });
    // The socket is captured so that mAfter_Send can tell whether it is still the current one when
    // the event runs late. After a reported error no close event follows, so a handler gets one or
    // the other.
    gOn_Event(socket, &QTcpSocket::disconnected, this, [this, socket] {
        mAfter_Send(socket, [this] {
            if (mbError)
                return;
            mbPeer_Closed = true;
            if (Close_Event)
                Close_Event();
        });
    });
    gOn_Event(socket, &QTcpSocket::errorOccurred, this, [this, socket](QAbstractSocket::SocketError) {
        mAfter_Send(socket, [this] { mOn_Tcp_Error(); });
    });
    // Data that came with the connection is announced like any later arrival.
    if (socket->bytesAvailable() > 0)
        gSingle_Shot(0, this, [this] {
            // Checked again because, by the time the timer fires, the data may have been read or
            // the connection closed.
            if (mTcp && mTcp->bytesAvailable() > 0 && DataArrival)
                DataArrival(static_cast<int32_t>(mTcp->bytesAvailable()));
        });
}

void SocketControl::mOn_Tcp_Error() {
    if (!mTcp)
        return;
    // The far end closing (or resetting) the connection is a close, not an error.
    if (mTcp->error() == QAbstractSocket::RemoteHostClosedError)
        return;
    const WinsockError e = mWinsock_Error(mTcp->error());
    // Set before the callback, so that State already gives sckError inside the handler and the
    // disconnect that follows stays silent.
    mbError = true;
    if (Error)
        Error(e.iNumber, e.sText);
}

void SocketControl::Connect(const std::string& sHost, int32_t lPort, const std::string& sLocal_IP) {
    Close();
    Protocol = SocketProtocol::TCP;
    auto* socket = new QTcpSocket(this);
    // The handlers are wired before connectToHost, so an early failure is reported too.
    mAdopt(socket);
    RemotePort = lPort;
    // The host as given stands in for the peer's address until the connected handler replaces it
    // with the real one.
    msRemote_IP = sHost;
    mlRemote_Port = lPort;
    // The local address must be bound before connecting. Port 0 lets the system choose the local
    // port.
    if (!sLocal_IP.empty())
        socket->bind(QHostAddress(QString::fromStdString(sLocal_IP)), 0);
    socket->connectToHost(QString::fromStdString(sHost), static_cast<quint16>(lPort));
}

void SocketControl::Bind() {
    Close();
    Protocol = SocketProtocol::UDP;
    mUdp = new QUdpSocket(this);
    if (!mUdp->bind(QHostAddress::AnyIPv4, static_cast<quint16>(LocalPort),
                    QAbstractSocket::ShareAddress | QAbstractSocket::ReuseAddressHint)) {
        const WinsockError e = mWinsock_Error(mUdp->error());
        delete mUdp.data();
        throw SocketError(e.iNumber, e.sText);
    }
    LocalPort = mUdp->localPort();
    gOn_Event(mUdp.data(), &QUdpSocket::readyRead, this, [this] {
        // One event per datagram, as long as the handler takes them.
        QPointer<SocketControl> self(this);
        while (self && mUdp && mUdp->hasPendingDatagrams() && DataArrival) {
            const uint64_t lBefore = mlDatagrams_Read;
            DataArrival(static_cast<int32_t>(mUdp->pendingDatagramSize()));
            // Compares the count of datagrams read, which GetData raises. If the handler read
            // nothing, the same datagram would still be pending and the loop would never end. With
            // three waiting and one read per call, the handler is called three times.
            if (!self || mlDatagrams_Read == lBefore)
                break;
        }
    });
}

void SocketControl::mDetach_Tcp(bool bGraceful) {
    QTcpSocket* socket = mTcp;
    // Cleared first, so the control counts as closed from here on, and a delayed event of this
    // socket is dropped by the test in mAfter_Send.
    mTcp = nullptr;
    if (!socket)
        return;
    // Cuts the signals to this control before the socket is ended, so closing it oneself raises
    // neither Close_Event nor Error.
    socket->disconnect(this);
    if (!bGraceful || socket->state() != QAbstractSocket::ConnectedState) {
        socket->abort();
        socket->deleteLater();
        return;
    }
    // What was written still goes out; the socket then ends by itself. It lives under the
    // application so that unloading this control does not cut the data off.
    socket->setParent(QCoreApplication::instance());
    // Connected before disconnectFromHost, which can finish at once when nothing is left to write.
    // The timer ends a socket whose peer does not take the remaining data within five seconds, and
    // it lapses if the socket is deleted sooner.
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QTcpSocket::errorOccurred, socket, &QObject::deleteLater);
    QTimer::singleShot(5000, Qt::PreciseTimer, socket, [socket] {
        socket->abort();
        socket->deleteLater();
    });
    socket->disconnectFromHost();
}

void SocketControl::Close() {
    if (mTcp)
        mDetach_Tcp(true);
    // Deleted later: Close may be called from inside the socket's own event.
    if (mServer) {
        mServer->close();
        mServer->disconnect(this);
        mServer->deleteLater();
        mServer = nullptr;
    }
    if (mUdp) {
        mUdp->close();
        mUdp->disconnect(this);
        mUdp->deleteLater();
        mUdp = nullptr;
    }
    mbPeer_Closed = false;
    mbError = false;
}

void SocketControl::SendData(const std::string& sData) {
    if (mUdp) {
        QHostAddress to = RemoteHost == "255.255.255.255" ? QHostAddress(QHostAddress::Broadcast)
                                                          : QHostAddress(QString::fromStdString(RemoteHost));
        if (mUdp->writeDatagram(sData.data(), static_cast<qint64>(sData.size()), to,
                                static_cast<quint16>(RemotePort)) < 0) {
            const WinsockError e = mWinsock_Error(mUdp->error());
            throw SocketError(e.iNumber, e.sText);
        }
        return;
    }
    if (!mTcp || mTcp->state() != QAbstractSocket::ConnectedState)
        throw SocketError(40006,
                          "Wrong protocol or connection state for the requested transaction or request");
    if (mTcp->write(sData.data(), static_cast<qint64>(sData.size())) < 0) {
        const WinsockError e = mWinsock_Error(mTcp->error());
        throw SocketError(e.iNumber, e.sText);
    }
    // Handed to the kernel now (or at the end of the burst), not when the event loop next
    // turns: whatever the caller does next (a save, a repaint) must not hold the item back.
    if (giBurst_Depth > 0) {
        // The flag keeps a control from being listed twice: ten sends in one burst give one entry
        // and one flush.
        if (!mbFlush_Pending) {
            mbFlush_Pending = true;
            burst_sockets().push_back(this);
        }
        return;
    }
    mFlush();
}

void SocketControl::mFlush() {
    mbFlush_Pending = false;
    if (!mTcp)
        return;
    // What the kernel cannot take yet stays buffered and goes out with the loop. A failure
    // found here reaches the handlers once the send has returned, never inside it.
    const bool bWas_Sending = mbSending;
    // While this is set, mAfter_Send puts off close and error events. The earlier value is
    // restored rather than false, so that a nested flush does not end the outer one's protection.
    mbSending = true;
    mTcp->flush();
    mbSending = bWas_Sending;
}

void gBegin_Send_Burst() {
    ++giBurst_Depth;
}

void gEnd_Send_Burst() {
    // Only the outermost end goes on: with two bursts open, the first call takes the depth from 2
    // to 1 and returns, the second reaches 0 and flushes. A call with no burst open does nothing
    // and leaves the depth at 0.
    if (giBurst_Depth <= 0 || --giBurst_Depth > 0)
        return;
    std::vector<QPointer<SocketControl>> sockets;
    // The shared list is emptied before flushing, so a burst opened later starts with a fresh one
    // and cannot disturb this loop.
    sockets.swap(burst_sockets());
    for (const QPointer<SocketControl>& socket : sockets)
        if (socket)
            socket->mFlush();
}

void SocketControl::mAfter_Send(QTcpSocket* socket, std::function<void()> event) {
    if (!mbSending) {
        event();
        return;
    }
    QPointer<QTcpSocket> from(socket);
    gSingle_Shot(0, this, [this, from, event = std::move(event)] {
        // By the time this runs the control may have been closed or given another connection. An
        // event of the old socket must not mark the new one as failed or closed.
        if (from && mTcp == from)
            event();
    });
}

void SocketControl::GetData(std::string& sData) {
    sData.clear();
    if (mTcp) {
        const QByteArray bytes = mTcp->readAll();
        sData.assign(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    } else if (mUdp && mUdp->hasPendingDatagrams()) {
        const QNetworkDatagram datagram = mUdp->receiveDatagram();
        const QByteArray bytes = datagram.data();
        sData.assign(bytes.constData(), static_cast<std::size_t>(bytes.size()));
        // The UDP loop in Bind relies on this count to see that its handler took a datagram.
        ++mlDatagrams_Read;
        msRemote_IP = mPlain_IP(datagram.senderAddress());
        mlRemote_Port = datagram.senderPort();
    }
}

std::string SocketControl::RemoteHostName() const {
    return msRemote_Name.empty() ? msRemote_IP : msRemote_Name;
}

std::string gsLocal_Host_Name() {
    return mLocal_Address().first;
}

std::string gsLocal_IP() {
    return mLocal_Address().second;
}

// Returns the former source so that a test can put it back. Setting an empty one brings back the
// interface scan.
LocalAddressSource gSet_Local_Address_Source(LocalAddressSource source) {
    LocalAddressSource previous = std::move(local_source());
    local_source() = std::move(source);
    return previous;
}

} // namespace ty
