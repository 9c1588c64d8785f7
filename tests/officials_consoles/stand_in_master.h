#pragma once
// The master's end of a client station's connection on loopback, for the officials' consoles'
// tests over a real socket: one accepted client and all it sent.

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <string>

namespace ty::test {

// The master's end of the connection: one accepted client and all it sent.
class StandInMaster {
public:
    StandInMaster() {
        mServer.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&mServer, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* s = mServer.nextPendingConnection()) {
                mPeer = s;
                QObject::connect(s, &QTcpSocket::readyRead, [this, s] {
                    const QByteArray b = s->readAll();
                    sReceived.append(b.constData(), static_cast<size_t>(b.size()));
                });
            }
        });
    }
    ~StandInMaster() {
        if (mPeer)
            mPeer->abort();
    }
    int32_t lPort() const { return mServer.serverPort(); }
    bool gbWait_for_Client() {
        return QTest::qWaitFor([this] { return mPeer != nullptr; }, 5000);
    }
    // Waits until everything received since the last call ends with sEnd; gives it and
    // forgets it.
    std::string gsReceived_Up_To(const std::string& sEnd) {
        (void)QTest::qWaitFor([&] { return sReceived.find(sEnd) != std::string::npos; }, 5000);
        const size_t i = sReceived.find(sEnd);
        if (i == std::string::npos)
            return "(nothing ending " + sEnd + " in: " + sReceived + ")";
        std::string s = sReceived.substr(0, i + sEnd.size());
        sReceived.erase(0, i + sEnd.size());
        return s;
    }
    void gSend(const std::string& sText) {
        mPeer->write(sText.data(), static_cast<qint64>(sText.size()));
        mPeer->flush();
    }
    // Ends the accepted connection from the master's side.
    void gDrop_Client() {
        if (mPeer)
            mPeer->abort();
    }
    std::string sReceived;

private:
    QTcpServer mServer;
    QTcpSocket* mPeer = nullptr;
};

} // namespace ty::test
