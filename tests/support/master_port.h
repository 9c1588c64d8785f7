#pragma once
// A TCP port of the range the station selection offers, with the two broadcast ports after it
// free, for a test's whole master started as the operator starts it. The ports are claimed until
// the claim goes: an abstract socket name is the namespace's own, so two test programs run side by
// side never pick the same ports in the moment between finding them free and the master binding
// them; and it leaves no file.

#include <QHostAddress>
#include <QLocalServer>
#include <QString>
#include <QTcpServer>
#include <QThread>
#include <QUdpSocket>
#include <algorithm>
#include <memory>
#include <random>
#include <vector>

#include "shell/station_settings.h"

namespace ty::test {

class MasterPortClaim {
public:
    // A port with its two broadcast ports, claimed; while other test programs hold every one, it
    // waits for one of them to end. 0 when none came free within a minute.
    int32_t gFree_Port() {
        for (int iTry = 0; iTry < 600; ++iTry) {
            if (const int32_t p = mFree_Port_Now())
                return p;
            QThread::msleep(100);
        }
        return 0;
    }

private:
    bool mbClaim(int32_t p) {
        auto claim = std::make_unique<QLocalServer>();
        claim->setSocketOptions(QLocalServer::AbstractNamespaceOption);
        if (!claim->listen(QStringLiteral("tallymaster-test-port-%1").arg(p)))
            return false;
        mClaims.push_back(std::move(claim));
        return true;
    }

    int32_t mFree_Port_Now() {
        std::vector<int32_t> ports;
        for (int32_t p = kLowest_TCP_Port; p + 2 <= kHighest_TCP_Port; ++p)
            if (p != kDefault_TCP_Port)
                ports.push_back(p);
        std::shuffle(ports.begin(), ports.end(), std::mt19937(std::random_device{}()));
        for (int32_t p : ports) {
            const std::size_t nClaimed = mClaims.size();
            if (!mbClaim(p) || !mbClaim(p + 1) || !mbClaim(p + 2)) {
                mClaims.resize(nClaimed);
                continue;
            }
            QTcpServer tcp;
            QUdpSocket u1, u2;
            if (tcp.listen(QHostAddress::AnyIPv4, static_cast<quint16>(p)) &&
                u1.bind(QHostAddress::AnyIPv4, static_cast<quint16>(p + 1)) &&
                u2.bind(QHostAddress::AnyIPv4, static_cast<quint16>(p + 2)))
                return p;
            mClaims.resize(nClaimed);
        }
        return 0;
    }

    std::vector<std::unique_ptr<QLocalServer>> mClaims;
};

} // namespace ty::test
