// What a flood of unreadable items costs the master: its memory and the boxes the operator gets.
//
// The real master (the program's own start-up, the station selection window, the demonstration
// session) listens on its real port; one station identifies itself as the Marshal over a real
// socket and sends N items the master cannot read (an attempt number beyond 16 bits), then its
// summons. The operator does not answer the first box until the whole flood has come in, as an
// operator away from the desk would not; every later box is answered at once. It reports the
// master's resident memory before the flood, at its peak and after the boxes, how many boxes were
// shown and the last line of the first.
//
// Usage: bench_bad_item_flood [items]   (run inside scripts/netns.sh)

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

#include "app/program_wiring.h"
#include "engine/engine_state.h"
#include "network/tcp_transport.h"
#include "platform/message_box.h"
#include "platform/program_windows.h"
#include "shell/frm_admin.h"
#include "shell/frm_splash.h"
#include "shell/network_globals.h"
#include "shell/program_entry.h"

using Clock = std::chrono::steady_clock;

namespace {

// The run's data folder, removed also when the run fails (exit skips its destructor).
QTemporaryDir* gpRun_Folder = nullptr;

[[noreturn]] void mFail(const std::string& sWhy) {
    std::fprintf(stderr, "bench_bad_item_flood: %s\n", sWhy.c_str());
    if (gpRun_Folder)
        gpRun_Folder->remove();
    std::exit(1);
}

// Runs the master's event loop until the condition holds; false after iMax_ms.
template <class F> bool mbSpin_Until(F condition, int iMax_ms) {
    const auto end = Clock::now() + std::chrono::milliseconds(iMax_ms);
    while (!condition()) {
        if (Clock::now() > end)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    }
    return true;
}

// A line of /proc/self/status in kB ("VmRSS", "VmHWM").
long mlStatus_kB(const std::string& sKey) {
    std::ifstream in("/proc/self/status");
    std::string sLine;
    while (std::getline(in, sLine))
        if (sLine.rfind(sKey + ":", 0) == 0)
            return std::atol(sLine.c_str() + sKey.size() + 1);
    return -1;
}

// Resets the peak, so that VmHWM tells the flood's peak alone.
void mReset_Peak() {
    std::ofstream("/proc/self/clear_refs") << "5";
}

void mSend_All(int fd, const std::string& s) {
    size_t done = 0;
    while (done < s.size()) {
        const ssize_t n = ::send(fd, s.data() + done, s.size() - done, MSG_NOSIGNAL);
        if (n <= 0)
            mFail("send");
        done += static_cast<size_t>(n);
    }
}

} // namespace

int main(int argc, char** argv) {
    const long nItems = argc > 1 ? std::atol(argv[1]) : 500000;
    if (nItems < 1)
        mFail("usage: bench_bad_item_flood [items]");
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    app.setQuitOnLastWindowClosed(false);
    QTemporaryDir dir;
    gpRun_Folder = &dir;
    qputenv("TYFOLDER", dir.path().toLocal8Bit());

    int nBoxes = 0;
    QString sFirst;
    ty::gSet_MsgBox_Handler([&](const ty::MsgBoxRequest& r) {
        if (nBoxes++ == 0) {
            // The first box stays up, running the event loop as a real box does, until the
            // flood is in.
            mbSpin_Until([] { return ty::gbMarshal_Summons_TC; }, 600000);
            sFirst = r.sText;
        }
        return ty::MsgBoxAnswer::Ok;
    });
    ty::gSet_Quit_Handler([] {});

    ty::gWire_Program();
    ty::Main();
    ty::gfrmSplash().cmdGO->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ty::frmAdmin& admin = ty::gfrmAdmin();
    admin.tmrActivation_Timer();
    admin.optTask[0]->click();
    admin.chkDemo->setChecked(true);
    admin.cmdOK->click();
    if (!mbSpin_Until(
            [] {
                ty::TLYNetwork* net = ty::gTLY_Network_If_Loaded();
                return ty::gbNetwork_Valid && net && net->wsckDiscover->State() == ty::sckListening;
            },
            10000))
        mFail("the master does not listen (run inside scripts/netns.sh)");
    const std::string sMaster = ty::gMy_Host.sHostIP;
    const int lPort = ty::gTLY_Network().wsckDiscover->LocalPort;
    if (nBoxes > 0)
        mFail("a box came up before the flood: " + sFirst.toStdString());

    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    inet_pton(AF_INET, "127.0.0.11", &local.sin_addr);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0)
        mFail("bind 127.0.0.11");
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<uint16_t>(lPort));
    inet_pton(AF_INET, sMaster.c_str(), &to.sin_addr);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0)
        mFail("connect");
    mSend_All(fd, "[HIN]127.0.0.11:MARstation:MAR::[EOD]");
    if (!mbSpin_Until([] { return ty::gbMAR_Connected; }, 10000))
        mFail("the Marshal was not accepted");

    mbSpin_Until([] { return false; }, 300);
    const long lBefore = mlStatus_kB("VmRSS");
    mReset_Peak();
    const auto t0 = Clock::now();

    // What the master sends back is read and dropped on a thread of its own, so that the
    // master's sends never stall on a full socket.
    std::atomic<bool> stop{false};
    std::thread reader([&] {
        char buf[65536];
        while (!stop) {
            const ssize_t n = ::recv(fd, buf, sizeof buf, MSG_DONTWAIT);
            if (n == 0)
                break;
            if (n < 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    });
    std::thread sender([&] {
        const std::string sBad = "[ATC]4:1:70000:1:190[EOD]";
        std::string sChunk;
        for (int i = 0; i < 1000; ++i)
            sChunk += sBad;
        for (long sent = 0; sent < nItems; sent += 1000)
            mSend_All(fd, sent + 1000 <= nItems ? sChunk : sChunk.substr(0, (nItems - sent) * sBad.size()));
        mSend_All(fd, "[MST]X[EOD]");
    });

    if (!mbSpin_Until([&] { return nBoxes > 0 && ty::giWaiting_Message_Boxes() == 0 && !sFirst.isEmpty(); },
                      600000))
        mFail("the flood did not end in ten minutes");
    const double dSeconds = std::chrono::duration<double>(Clock::now() - t0).count();
    const long lPeak = mlStatus_kB("VmHWM");
    const long lAfter = mlStatus_kB("VmRSS");
    sender.join();
    stop = true;
    reader.join();

    const QString sLast = sFirst.section('\n', -1);
    std::printf("items %ld  boxes %d  first box ends \"%s\"  |  resident memory before %ld kB, peak %ld kB "
                "(+%ld), after %ld kB  |  %.1f s\n",
                nItems, nBoxes, sLast.toUtf8().constData(), lBefore, lPeak, lPeak - lBefore, lAfter,
                dSeconds);
    std::fflush(stdout);
    // The process ends at once, past the folder's own removal.
    dir.remove();
    std::_Exit(0);
}
