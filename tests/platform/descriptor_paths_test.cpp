// A folder held open is reached through its descriptor's "/proc/self/fd/<n>": what the program
// shows names instead where that folder is now, renamed or removed, in a box, in the log of
// dropped boxes and on standard error.
#include "platform/descriptor_paths.h"

#include <QFile>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sched.h>
#include <sstream>
#include <string>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "platform/dropped_message_log.h"
#include "platform/event_handlers.h"
#include "platform/message_box.h"
#include "platform/standard_error.h"
#include "support/temporary_folder.h"
#include "support/wait_until.h"

namespace ty {

namespace {

namespace fs = std::filesystem;

// A folder opened as the data folder's lock opens it.
class HeldFolder {
public:
    explicit HeldFolder(const fs::path& folder) {
        fs::create_directories(folder);
        mFd = ::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    }
    ~HeldFolder() { close(); }
    HeldFolder(const HeldFolder&) = delete;
    HeldFolder& operator=(const HeldFolder&) = delete;
    void close() {
        if (mFd >= 0)
            ::close(mFd);
        mFd = -1;
    }
    int fd() const { return mFd; }
    std::string route() const { return "/proc/self/fd/" + std::to_string(mFd); }

private:
    int mFd = -1;
};

TEST(DescriptorPaths, AHeldFolderIsNamedWhereItIsNow) {
    test::TemporaryFolder root("ty_route_");
    ASSERT_FALSE(root.path().empty());
    const fs::path base = root.path();
    enum class Change { None, Renamed, Removed, Named_Deleted, Closed };
    struct Case {
        const char* sName;
        const char* sFolder; // under the test's folder
        Change change;
        const char* sShown; // the folder as shown, {root} the test's folder; "" the route kept
    };
    const Case cases[] = {
        {"in place", "Ax_TY", Change::None, "{root}/Ax_TY"},
        {"renamed", "FA/Ax_TY", Change::Renamed, "{root}/FA.old/Ax_TY"},
        {"removed", "FB/Ax_TY", Change::Removed, "{root}/FB/Ax_TY (removed)"},
        // A name of the kernel's own suffix, still there: only a folder without a link was removed.
        {"named like the kernel's suffix", "FC (deleted)", Change::Named_Deleted, "{root}/FC (deleted)"},
        {"let go", "FD", Change::Closed, ""},
        {"named in UTF-8", "Gewichtheben \xc3\xbc", Change::None, "{root}/Gewichtheben \xc3\xbc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sName);
        HeldFolder held(base / c.sFolder);
        ASSERT_GE(held.fd(), 0);
        const std::string sRoute = held.route();
        switch (c.change) {
        case Change::Renamed:
            fs::rename(base / "FA", base / "FA.old");
            break;
        case Change::Removed:
            fs::remove_all(base / "FB");
            break;
        case Change::Closed:
            held.close();
            break;
        case Change::None:
        case Change::Named_Deleted:
            break;
        }
        std::string sShown = c.sShown;
        if (const auto i = sShown.find("{root}"); i != std::string::npos)
            sShown.replace(i, 6, base.string());
        if (sShown.empty())
            sShown = sRoute;
        // Twice in one text, each followed by more of the path, and once at its end.
        const std::string sText =
            "Cannot write " + sRoute + "/CURRENT_D.txt, nor " + sRoute + "/SESS05MAIN_D.txt in " + sRoute;
        const std::string sWant =
            "Cannot write " + sShown + "/CURRENT_D.txt, nor " + sShown + "/SESS05MAIN_D.txt in " + sShown;
        EXPECT_EQ(gsWhere_Now(sText), sWant);
        EXPECT_EQ(gsWhere_Now(QString::fromUtf8(sText)), QString::fromUtf8(sWant));
    }

    // Not a folder of a file system: a socket's descriptor is left as it is, and so is a route
    // without a number or with another number run on.
    int sockets[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sockets), 0);
    for (const std::string& sText : {"/proc/self/fd/" + std::to_string(sockets[0]) + "/x",
                                     std::string("/proc/self/fd/"), std::string("at /proc/self/fd/x")}) {
        EXPECT_EQ(gsWhere_Now(sText), sText);
        EXPECT_EQ(gsWhere_Now(QString::fromStdString(sText)), QString::fromStdString(sText));
    }
    ::close(sockets[0]);
    ::close(sockets[1]);
}

// What a forked child with a mount namespace of its own (its mounts private: nothing mounted there
// is seen outside, nor the other way round) said; "skip: <why>" where none can be made. A mount
// namespace of its own is made only by a process of one thread: a child's.
std::string msIn_Own_Mount_Namespace(const std::function<std::string()>& fIn_Child) {
    int pipe_fds[2];
    if (::pipe(pipe_fds) != 0)
        return std::string("skip: ") + std::strerror(errno);
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipe_fds[0]);
        const std::string sSaid =
            ::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0
                ? std::string("skip: ") + std::strerror(errno)
                : fIn_Child();
        (void)!::write(pipe_fds[1], sSaid.data(), sSaid.size());
        ::_exit(0);
    }
    ::close(pipe_fds[1]);
    std::string sSaid;
    char buffer[4096];
    for (ssize_t n; (n = ::read(pipe_fds[0], buffer, sizeof buffer)) > 0;)
        sSaid.append(buffer, static_cast<std::size_t>(n));
    ::close(pipe_fds[0]);
    int iStatus = 0;
    ::waitpid(child, &iStatus, 0);
    return sSaid;
}

const char* const kNot_Mounted = " (the disk or share holding it is no longer mounted)";

// A disk pulled out and unmounted lazily: the kernel names a folder on it by its path inside the
// mount that is gone ("/Ax_TY"), which no one can find; it is named by the path it was taken at,
// with what happened, and told apart from one reachable or removed.
TEST(DescriptorPaths, AFolderWhoseMountIsDetachedIsNamedByThePathItWasTakenAt) {
    test::TemporaryFolder root("ty_detached_");
    ASSERT_FALSE(root.path().empty());
    const fs::path disk = root.path() / "disk", media = root.path() / "media";
    fs::create_directories(disk / "Ax_TY");
    fs::create_directories(media);
    const std::string sTaken_At = (media / "Ax_TY").string();
    const std::string sSaid = msIn_Own_Mount_Namespace([&]() -> std::string {
        if (::mount(disk.c_str(), media.c_str(), nullptr, MS_BIND, nullptr) != 0)
            return std::string("skip: ") + std::strerror(errno);
        HeldFolder held(media / "Ax_TY");
        gName_Taken_At(held.fd(), sTaken_At);
        const DescriptorPlace before = gDescriptor_Place(held.fd(), true);
        if (::umount2(media.c_str(), MNT_DETACH) != 0)
            return std::string("skip: ") + std::strerror(errno);
        const DescriptorPlace after = gDescriptor_Place(held.fd(), true);
        return std::to_string(static_cast<int>(before.reach)) + "|" + before.sPath + "|" +
               std::to_string(static_cast<int>(after.reach)) + "|" + gsShown(after) + "|" +
               gsWhere_Now(held.route() + "/CURRENT_D.txt");
    });
    if (sSaid.rfind("skip: ", 0) == 0)
        GTEST_SKIP() << "no mount namespace here: " << sSaid.substr(6);
    const std::string sShown = sTaken_At + kNot_Mounted;
    EXPECT_EQ(sSaid, std::to_string(static_cast<int>(Reach::Reachable)) + "|" + sTaken_At + "|" +
                         std::to_string(static_cast<int>(Reach::Detached)) + "|" + sShown + "|" + sShown +
                         "/CURRENT_D.txt");
}

Mount_Table_Read gpKernels_Read = nullptr;
int giTable_Reads = 0;

// The test's read of the mount table, the kernel's own back when the scope ends (a failed
// assertion included).
class TableReadScope {
public:
    explicit TableReadScope(Mount_Table_Read pRead) { gpKernels_Read = gSet_Mount_Table_Read(pRead); }
    ~TableReadScope() { gSet_Mount_Table_Read(gpKernels_Read); }
    TableReadScope(const TableReadScope&) = delete;
    TableReadScope& operator=(const TableReadScope&) = delete;
};

std::string msCounted_Read(int fdTable) {
    ++giTable_Reads;
    return gpKernels_Read(fdTable);
}

// The mount table is read once, and again only when it has changed: a folder looked at again and
// again is not read about again, while a detach between two looks, with no turn of the event loop
// between (as two writes inside one handler), is seen at the second. A folder put back on the
// same descriptor number (dup3) is looked up afresh when it is named as taken again.
TEST(DescriptorPaths, TheMountTableIsReadAgainOnlyWhenItChanged) {
    test::TemporaryFolder root("ty_table_");
    ASSERT_FALSE(root.path().empty());
    const fs::path disk = root.path() / "disk", disk_back = root.path() / "disk-back",
                   media = root.path() / "media";
    fs::create_directories(disk / "Ax_TY");
    fs::create_directories(disk_back / "Ax_TY");
    fs::create_directories(media);
    const std::string sTaken_At = (media / "Ax_TY").string();
    // The namespace is a copy of the machine's: a mount the machine's other programs (other tests
    // alongside) end under it can still touch its table while it is looked at. Such a look is
    // made again; a program that reads the table at every look fails every time.
    const auto in_namespace = [&]() -> std::string {
        if (::mount(disk.c_str(), media.c_str(), nullptr, MS_BIND, nullptr) != 0)
            return std::string("skip: ") + std::strerror(errno);
        const TableReadScope counted(msCounted_Read);
        HeldFolder held(media / "Ax_TY");
        gName_Taken_At(held.fd(), sTaken_At);
        const unsigned iPlaces_Taken = giPlaces_Changed();
        const int iReads_Taken = giTable_Reads;
        auto look = [&] {
            for (int i = 0; i < 5; ++i) {
                gDescriptor_Place(held.fd(), true);
                gsWhere_Now(held.route() + "/CURRENT_D.txt");
            }
            return gDescriptor_Place(held.fd());
        };
        std::string sTold = "taken: " + std::to_string(iReads_Taken) + " read(s)";
        const DescriptorPlace before = look();
        sTold += "; unchanged: " + std::to_string(static_cast<int>(before.reach)) + ", " +
                 std::to_string(giTable_Reads - iReads_Taken) + " more, places " +
                 (giPlaces_Changed() == iPlaces_Taken ? "same" : "changed");
        if (::umount2(media.c_str(), MNT_DETACH) != 0)
            return std::string("skip: ") + std::strerror(errno);
        const int iReads_Before = giTable_Reads;
        const DescriptorPlace detached = gDescriptor_Place(held.fd());
        const int iReads_At_Change = giTable_Reads - iReads_Before;
        const DescriptorPlace still = look();
        sTold += "; detached: " + std::to_string(static_cast<int>(detached.reach)) + " " + detached.sPath +
                 ", " + std::to_string(iReads_At_Change) + " read(s) then " +
                 std::to_string(giTable_Reads - iReads_Before - iReads_At_Change) + " more, " +
                 std::to_string(static_cast<int>(still.reach)) + ", places " +
                 (giPlaces_Changed() == iPlaces_Taken ? "same" : "changed");
        // Put back: another disk at the path, its folder put on the held number.
        if (::mount(disk_back.c_str(), media.c_str(), nullptr, MS_BIND, nullptr) != 0)
            return std::string("skip: ") + std::strerror(errno);
        const int fdBack = ::open(sTaken_At.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        if (fdBack < 0 || ::dup3(fdBack, held.fd(), O_CLOEXEC) < 0)
            return std::string("skip: ") + std::strerror(errno);
        ::close(fdBack);
        gName_Taken_At(held.fd(), sTaken_At);
        const DescriptorPlace back = gDescriptor_Place(held.fd(), true);
        sTold += "; back: " + std::to_string(static_cast<int>(back.reach)) + " " + gsShown(back);
        gName_Taken_At(held.fd(), {});
        return sTold;
    };
    const auto reach = [](Reach r) { return std::to_string(static_cast<int>(r)); };
    const std::string sExpected = "taken: 1 read(s); unchanged: " + reach(Reach::Reachable) +
                                  ", 0 more, places same" + "; detached: " + reach(Reach::Detached) + " " +
                                  sTaken_At + ", 1 read(s) then 0 more, " + reach(Reach::Detached) +
                                  ", places changed; back: " + reach(Reach::Reachable) + " " + sTaken_At;
    std::string sSaid;
    for (int iTry = 0; iTry < 3 && sSaid != sExpected && sSaid.rfind("skip: ", 0) != 0; ++iTry)
        sSaid = msIn_Own_Mount_Namespace(in_namespace);
    if (sSaid.rfind("skip: ", 0) == 0)
        GTEST_SKIP() << "no mount namespace here: " << sSaid.substr(6);
    EXPECT_EQ(sSaid, sExpected);
}

// The table as the test's rows make it, around the mount of the folder held.
enum class Table {
    As_Is,
    Without_It,            // its line gone
    Its_Id_Begins_Another, // its line's id made another that begins with it: 35 -> 350
    Its_Id_As_A_Parent,    // its line's id made another, its id left as that line's parent
    Unreadable,            // no /proc
};

int giHeld_Mount = -1;
Table gTable = Table::As_Is;

std::string msRow_Read(int fdTable) {
    const std::string sKernels = gpKernels_Read(fdTable);
    if (gTable == Table::Unreadable)
        return {};
    const std::string sHeld = std::to_string(giHeld_Mount) + " ";
    std::string sTable;
    std::istringstream in(sKernels);
    for (std::string sLine; std::getline(in, sLine);) {
        if (sLine.rfind(sHeld, 0) == 0)
            switch (gTable) {
            case Table::Without_It:
                continue;
            case Table::Its_Id_Begins_Another:
                sLine.insert(sHeld.size() - 1, "0");
                break;
            case Table::Its_Id_As_A_Parent:
                sLine =
                    "999999 " + std::to_string(giHeld_Mount) + sLine.substr(sLine.find(' ', sHeld.size()));
                break;
            case Table::As_Is:
            case Table::Unreadable:
                break;
            }
        sTable += sLine + "\n";
    }
    return sTable;
}

// The id of the mount the descriptor's file is on, as the kernel tells it.
int miMount_Id(int fd) {
    std::ifstream in("/proc/self/fdinfo/" + std::to_string(fd));
    for (std::string sLine; std::getline(in, sLine);)
        if (sLine.rfind("mnt_id:", 0) == 0)
            return std::stoi(sLine.substr(7));
    return -1;
}

// A folder is taken for detached when its mount, listed when the folder was taken, is listed no
// more, the table's ids read whole (mount 35 is not listed by a line of mount 350, nor as another
// mount's parent). A mount the table did not list when the folder was taken (the root of a plain
// chroot is never listed) is never taken for detached, nor is anything when the table cannot be
// read. A detached folder is named by the path it was taken at; any other by where it is.
TEST(DescriptorPaths, AFolderIsDetachedOnlyWhenItsMountListedAtItsTakingIsListedNoMore) {
    struct Case {
        const char* sName;
        Table at_taking, later;
        Reach want;
    };
    const Case cases[] = {
        {"listed then and now", Table::As_Is, Table::As_Is, Reach::Reachable},
        {"its line gone", Table::As_Is, Table::Without_It, Reach::Detached},
        {"a mount whose id begins with its id listed instead", Table::As_Is, Table::Its_Id_Begins_Another,
         Reach::Detached},
        {"its id left only as another mount's parent", Table::As_Is, Table::Its_Id_As_A_Parent,
         Reach::Detached},
        {"never listed, as a plain chroot's root", Table::Without_It, Table::Without_It, Reach::Reachable},
        {"never listed, then a mount whose id begins with its id", Table::Without_It,
         Table::Its_Id_Begins_Another, Reach::Reachable},
        {"the table no longer readable", Table::As_Is, Table::Unreadable, Reach::Reachable},
    };
    test::TemporaryFolder root("ty_table_rows_");
    ASSERT_FALSE(root.path().empty());
    const std::string sTaken_At = "/media/stick/Ax_TY";
    const TableReadScope rows(msRow_Read);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sName);
        HeldFolder held(root.path() / "Ax_TY");
        ASSERT_GE(held.fd(), 0);
        giHeld_Mount = miMount_Id(held.fd());
        ASSERT_GE(giHeld_Mount, 0);
        gTable = c.at_taking;
        gSet_Mount_Table_Read(msRow_Read); // read again at the next look
        gName_Taken_At(held.fd(), sTaken_At);
        gTable = c.later;
        gSet_Mount_Table_Read(msRow_Read);
        const DescriptorPlace place = gDescriptor_Place(held.fd());
        EXPECT_EQ(place.reach, c.want);
        const std::string sWhere =
            c.want == Reach::Detached ? sTaken_At + kNot_Mounted : (root.path() / "Ax_TY").string();
        EXPECT_EQ(gsWhere_Now(held.route() + "/CURRENT_D.txt"), sWhere + "/CURRENT_D.txt");
        gName_Taken_At(held.fd(), {});
    }
    gTable = Table::As_Is;
}

// The box is named before it is queued: the operator, the log of dropped boxes and standard error
// all read the folder where it is now, and the last box names the log where it is now, whether the
// log took the dropped boxes or not. A line written straight to standard error (as Qt's own
// messages, which name the lock file through the descriptor) is named so by the writer itself.
TEST(DescriptorPaths, BoxesTheirLogAndStandardErrorNameTheFolderWhereItIsNow) {
    struct Case {
        const char* sName;
        bool bLog_Takes_Them; // else a folder stands at the log's place
    };
    const Case cases[] = {{"the log takes the dropped boxes", true}, {"the log takes nothing", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sName);
        test::TemporaryFolder root("ty_route_box_");
        ASSERT_FALSE(root.path().empty());
        HeldFolder held(root.path() / "FA" / "Ax_TY");
        ASSERT_GE(held.fd(), 0);
        if (!c.bLog_Takes_Them)
            fs::create_directory(root.path() / "FA" / "Ax_TY" / "Dropped_Messages.txt");
        const QString sRoute = QString::fromStdString(held.route());
        gSet_Dropped_Message_Log(sRoute + "/Dropped_Messages.txt");
        fs::rename(root.path() / "FA", root.path() / "FA.old");
        const QString sNow = QString::fromStdString((root.path() / "FA.old" / "Ax_TY").string());

        std::vector<MsgBoxRequest> seen;
        const MsgBoxHandler previous = gSet_MsgBox_Handler([&seen](const MsgBoxRequest& r) {
            seen.push_back(r);
            return MsgBoxAnswer::Ok;
        });
        testing::internal::CaptureStderr();
        {
            HandlerScope scope;
            for (std::size_t i = 0; i <= kMax_Waiting_Message_Boxes; ++i)
                gMsgBox(MsgBoxKind::Critical, "Not saved in " + sRoute,
                        QStringLiteral("Box %1: %2/CURRENT_D.txt was not saved.").arg(i).arg(sRoute));
        }
        const bool bShown = test::gbWait_Until(
            [&] { return seen.size() >= kMax_Waiting_Message_Boxes && giWaiting_Message_Boxes() == 0; });
        gWrite_Stderr("QLockFile: cannot write " + held.route() + "/TallyMaster.lock");
        const std::string sErr = testing::internal::GetCapturedStderr();
        gSet_MsgBox_Handler(previous);
        gSet_Dropped_Message_Log({});
        ASSERT_TRUE(bShown) << seen.size() << " boxes";

        for (const MsgBoxRequest& r : seen) {
            EXPECT_EQ(r.sTitle, "Not saved in " + sNow);
            EXPECT_TRUE(r.sText.contains(sNow + "/CURRENT_D.txt")) << r.sText.toStdString();
            EXPECT_FALSE(r.sText.contains("/proc/")) << r.sText.toStdString();
        }
        const QString sLog = sNow + "/Dropped_Messages.txt";
        const QString sNote = c.bLog_Takes_Them
                                  ? "kept in this file: " + sLog
                                  : "not written to " + sLog + ": it is a folder, not a regular file.";
        EXPECT_TRUE(seen.back().sText.endsWith(sNote)) << seen.back().sText.toStdString();
        const std::string sDropped = QStringLiteral("Box %1: %2/CURRENT_D.txt was not saved.")
                                         .arg(kMax_Waiting_Message_Boxes)
                                         .arg(sNow)
                                         .toStdString();
        EXPECT_NE(sErr.find(sDropped), std::string::npos) << sErr;
        EXPECT_NE(sErr.find("QLockFile: cannot write " + sNow.toStdString() + "/TallyMaster.lock\n"),
                  std::string::npos)
            << sErr;
        EXPECT_EQ(sErr.find("/proc/"), std::string::npos) << sErr;
        if (!c.bLog_Takes_Them)
            continue;
        QFile log(sLog);
        ASSERT_TRUE(log.open(QIODevice::ReadOnly));
        const std::string sLogged = log.readAll().toStdString();
        EXPECT_NE(sLogged.find(sDropped), std::string::npos) << sLogged;
        EXPECT_EQ(sLogged.find("/proc/"), std::string::npos) << sLogged;
    }
}

} // namespace

} // namespace ty
