// The master never waits on a data folder that does not answer. Its data folder is on a share of the
// test's own (a FUSE file system) that stops answering: every call holds, as on a hard-mounted share
// whose server went, or every call answers an error only after 3 seconds, as on a soft-mounted share
// or sshfs whose server went. With a result waiting to be saved and with none, the operator records a
// lift, the retry and the look at the folder come and go, the master's close asks and does what its
// buttons say, Open Session is refused with a box, and Browse lists the volumes without the shares
// that do not answer; all the while a station that connects is answered within 1.5 s, and a ping on
// the control pipe too. Once the share answers again, every result the master acknowledged (and the
// operator did not choose to lose) is in its session files.
//
// A disk that goes while nothing is written or read is noticed all the same: the master's data
// folder on a disk of its own (a tmpfs in the master's mount namespace), pulled out and put back as a
// new file system (a fresh tmpfs with the disk's content: a bind mount of the same file system would
// keep the old lock's hold), is the master's again within 2 s, its lock held, so that a second
// program started on it is refused. The station selection, up while the disk is out, searches again
// when it is put back: its OK then starts the master on the disk, with the session left open there.
//
// Every program is the real one in a process of its own.

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sched.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "competition/held_file_system.h"
#include "competition/master_liveness.h"
#include "competition/open_session.h"
#include "competition/station_process.h"
#include "engine/athlete_data_string.h"
#include "engine/engine_state.h"
#include "engine/session_files.h"

using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace ty::competition {
namespace {

using Clock = std::chrono::steady_clock;

const char* const kNot_Read = "TallyMaster: data folder cannot be read";

// How the share stops answering.
enum class Fault {
    Hangs,               // every call holds (a hard-mounted share whose server went)
    Fails_After_3s,      // every call answers an error after 3 s (a soft mount, sshfs)
    Data_Hangs,          // the calls on data hold, those on attributes answer (an NFS or SMB client
                         // answering a stat from what it keeps for a while after its server went)
    Hangs_Cached,        // every call holds, the kernel keeping the attributes it was told for a
                         // second (sshfs and the like), the decision 0.2 s after
    Data_Fails_After_3s, // the calls on data answer an error after 3 s, those on attributes answer
    Save_Under_Way,      // the writes of a save hold once it has begun
};
// What the master has waiting to be saved while it does not answer.
enum class Waiting { Result, Nothing };

const char* const kFault_Names[] = {"Hangs",       "FailsAfter3s",     "DataHangs",
                                    "HangsCached", "DataFailsAfter3s", "SaveUnderWay"};
const char* const kWaiting_Names[] = {"ResultWaiting", "NothingWaiting"};

void PrintTo(Fault fault, std::ostream* os) {
    *os << kFault_Names[static_cast<int>(fault)];
}

void PrintTo(Waiting waiting, std::ostream* os) {
    *os << kWaiting_Names[static_cast<int>(waiting)];
}

void mStop_Answering(HeldFileSystem& share, Fault fault) {
    switch (fault) {
    case Fault::Hangs:
        share.gHold_Everything();
        break;
    case Fault::Fails_After_3s:
        share.gFail(EIO, 3s);
        break;
    case Fault::Data_Hangs:
        share.gHold_Data();
        break;
    case Fault::Hangs_Cached:
        share.gHold_Everything();
        std::this_thread::sleep_for(200ms);
        break;
    case Fault::Data_Fails_After_3s:
        share.gFail_Data(EIO, 3s);
        break;
    case Fault::Save_Under_Way:
        // The temporary file every save writes first.
        share.gHold(".~");
        break;
    }
}

// Its calls hold: nothing more reaches it while they do.
bool mbHolds(Fault fault) {
    return fault != Fault::Fails_After_3s && fault != Fault::Data_Fails_After_3s;
}

// It answers the questions about attributes (a volume's statistics among them).
bool mbAttributes_Answer(Fault fault) {
    return fault == Fault::Data_Hangs || fault == Fault::Data_Fails_After_3s ||
           fault == Fault::Save_Under_Way;
}

// The master's data folder on a share of the test's own; another share beside it, and one that
// answers, all mounted before the master starts, so that its mount namespace has them.
class ShareOfTheMaster : public ::testing::Test {
protected:
    // How long the kernel keeps the share's attributes and names, in seconds (0: not at all).
    virtual double mdAttribute_Cache() const { return 0; }

    void SetUp() override {
        mRoot = fs::temp_directory_path() / ("tyanswer-" + std::to_string(::getpid()));
        fs::remove_all(mRoot);
        for (const char* sFolder :
             {"share", "master", "other-share", "other", "answering-share", "answering", "home", "tmp"})
            fs::create_directories(mRoot / sFolder);
        gWrite_Open_Session(mRoot / "share" / "Ax_TY");
        mShare = std::make_unique<HeldFileSystem>((mRoot / "share").string(), (mRoot / "master").string(),
                                                  mdAttribute_Cache());
        if (!mShare->gbMounted())
            GTEST_SKIP() << "the share cannot be made here: " << mShare->gsWhy();
        mOther =
            std::make_unique<HeldFileSystem>((mRoot / "other-share").string(), (mRoot / "other").string());
        mAnswering = std::make_unique<HeldFileSystem>((mRoot / "answering-share").string(),
                                                      (mRoot / "answering").string());
        ASSERT_TRUE(mOther->gbMounted()) << mOther->gsWhy();
        ASSERT_TRUE(mAnswering->gbMounted()) << mAnswering->gsWhy();
        mNet = std::make_unique<PrivateNetwork>();
    }

    void TearDown() override {
        if (mLive) {
            // Those a step that failed half-way left unlooked at.
            mLive->gStop();
            mLive->gExpect_Answered(false);
            std::printf("The slowest answers of the master:\n%s", mLive->gsSlowest().c_str());
            mLive.reset();
        }
        for (std::unique_ptr<HeldFileSystem>* share : {&mShare, &mOther, &mAnswering})
            if (*share)
                (*share)->gRelease();
        gEnd_Left_Running(mMaster);
        mShare.reset();
        mOther.reset();
        mAnswering.reset();
        mNet.reset();
        if (!HasFailure())
            fs::remove_all(mRoot);
    }

    fs::path mBacking_Data() const { return mRoot / "share" / "Ax_TY"; }

    // The master starts in sStart (the share's mount point unless named): its data folder is the
    // Ax_TY there.
    void mStart_Master(const fs::path& start = {}) {
        mMaster = std::make_unique<StationProcess>("master", TY_STATION_PROGRAM, mNet->gsNamespace(1),
                                                   (start.empty() ? mRoot / "master" : start).string(),
                                                   (mRoot / "master.log").string(), gTest_Home(mRoot));
        mMaster->gStart();
        // What the shares do is done to the master alone: the other programs on this computer that
        // list its volumes meanwhile (other tests) are not the ones under test.
        mShare->gOnly_For(mMaster->gPid());
        mOther->gOnly_For(mMaster->gPid());
        ASSERT_NO_FATAL_FAILURE(gChoose_Master_Role(*mMaster, 60s));
        ASSERT_TRUE(gbWait_Text(*mMaster, "visible", "frmTallyMaster:cmdGoodLift", "1", 60s));
        mLive = std::make_unique<Liveness>(*mMaster, mNet->gsNamespace(2), PrivateNetwork::gsAddress(1),
                                           PrivateNetwork::gsAddress(2));
    }

    // The master started (in start, as mStart_Master), its first lift saved on the share while it
    // answers.
    void mStart_With_A_Saved_Lift(const fs::path& start = {}) {
        ASSERT_NO_FATAL_FAILURE(mStart_Master(start));
        mLive->gPhase("the master's role, its share answering", true);
        ASSERT_NO_FATAL_FAILURE(mGood_Lift());
        ASSERT_TRUE(gbWait_Until([&] { return gbResults_In(mBacking_Data(), 1); }, 60s))
            << "the first lift not saved";
        mLive->gExpect_Answered();
    }

    void mGood_Lift() {
        ASSERT_TRUE(gbWait_Text(*mMaster, "visible", "frmTallyMaster:cmdGoodLift", "1", 60s));
        mMaster->gDo("click frmTallyMaster:cmdGoodLift");
    }

    std::size_t mBoxes_With(const std::string& sPart) { return mMaster->gnBoxes_With(sPart); }

    bool mbWait_Boxes(const std::string& sPart, std::size_t n) {
        const bool ok = gbWait_Until([&] { return mBoxes_With(sPart) >= n; }, 60s);
        if (!ok)
            ADD_FAILURE() << "the master showed " << mBoxes_With(sPart) << " boxes with '" << sPart
                          << "', not " << n;
        return ok;
    }

    std::vector<std::string> mList(const std::string& sList) {
        const Reply r = mMaster->gCall("list " + sList);
        return r.bOK ? r.lines : std::vector<std::string>{"(" + r.sText + ")"};
    }

    // The question about results not saved, answered by the button of that caption.
    void mClose_Answering(const std::string& sButton) {
        mMaster->gDo("answer " + sButton);
        mMaster->gDo("close frmTallyMaster");
    }

    // Browse in the session manager: its list of volumes.
    std::vector<std::string> mBrowse() {
        // The session manager comes up once what it read (or could not) is known.
        if (!gbWait_Text(*mMaster, "visible", "frmTransfer:cmdBrowse", "1"))
            return {};
        mMaster->gDo("click frmTransfer:cmdBrowse");
        if (!gbWait_Text(*mMaster, "visible", "frmTransfer:drvSourceFolder", "1"))
            return {};
        return mList("frmTransfer:drvSourceFolder");
    }

    // Browse lists a share that answers its statistics within the list's short wait; on a loaded
    // machine a share the test serves may miss that wait once. So Browse is cancelled and made
    // again, up to three times, until every answering share named is listed; a share the program
    // leaves out for good is still missing at the third.
    std::vector<std::string> mBrowse_Listing(const std::vector<std::string>& answering) {
        std::vector<std::string> volumes;
        for (int iTry = 0; iTry < 3; ++iTry) {
            volumes = mBrowse();
            const bool bAll_Listed = std::all_of(answering.begin(), answering.end(), [&](const std::string& s) {
                return std::find(volumes.begin(), volumes.end(), s) != volumes.end();
            });
            if (bAll_Listed || iTry == 2)
                break;
            mMaster->gDo("click frmTransfer:cmdCancel");
            if (!gbWait_Text(*mMaster, "visible", "frmTransfer:lstAvailable", "1"))
                break;
        }
        return volumes;
    }

    // The station selection, up after the master's role stopped, and the master's window gone.
    void mExpect_Selection_Up() {
        EXPECT_TRUE(gbWait_Text(*mMaster, "enabled", "frmAdmin:cmdOK", "1", 60s));
        const std::string sWindows = mMaster->gCall("windows").sText;
        EXPECT_EQ(sWindows.find("frmTallyMaster "), std::string::npos) << sWindows;
    }

    fs::path mRoot;
    std::unique_ptr<HeldFileSystem> mShare, mOther, mAnswering;
    std::unique_ptr<PrivateNetwork> mNet;
    std::unique_ptr<StationProcess> mMaster;
    std::unique_ptr<Liveness> mLive;
};

class MasterOnAShareThatDoesNotAnswer : public ShareOfTheMaster,
                                        public ::testing::WithParamInterface<std::tuple<Fault, Waiting>> {
protected:
    double mdAttribute_Cache() const override {
        // A fixture of the plain tests too, which have no parameter.
        const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
        return info && info->value_param() && std::get<0>(GetParam()) == Fault::Hangs_Cached ? 1.0 : 0.0;
    }
};

TEST_P(MasterOnAShareThatDoesNotAnswer, StaysLiveAndSavesEveryResultOnceItAnswers) {
    const auto [fault, waiting] = GetParam();
    const std::string sFolder = (mRoot / "master" / "Ax_TY").string();
    const std::string sOther = (mRoot / "other").string(), sAnswering = (mRoot / "answering").string();
    ASSERT_NO_FATAL_FAILURE(mStart_With_A_Saved_Lift());

    if (waiting == Waiting::Nothing) {
        // Between sessions, the session manager up: nothing waits to be saved.
        mMaster->gDo("menu frmTallyMaster Close Session");
        ASSERT_TRUE(gbWait_Until(
            [&] { return mList("frmTransfer:lstAvailable") == std::vector<std::string>{"5 MAIN"}; }, 60s));
        // Browse while another share does not answer: it is left out (unless it still answers
        // what Browse asks, its statistics), the others are listed.
        mStop_Answering(*mOther, fault);
        mLive->gPhase("Browse, another share not answering", true);
        const std::vector<std::string> volumes = mBrowse_Listing({sAnswering, (mRoot / "master").string()});
        EXPECT_NE(std::find(volumes.begin(), volumes.end(), "/"), volumes.end())
            << ::testing::PrintToString(volumes);
        EXPECT_NE(std::find(volumes.begin(), volumes.end(), sAnswering), volumes.end())
            << ::testing::PrintToString(volumes);
        EXPECT_NE(std::find(volumes.begin(), volumes.end(), (mRoot / "master").string()), volumes.end())
            << ::testing::PrintToString(volumes);
        if (!mbAttributes_Answer(fault)) {
            EXPECT_EQ(std::find(volumes.begin(), volumes.end(), sOther), volumes.end())
                << ::testing::PrintToString(volumes);
        }
        mLive->gExpect_Answered();
        mMaster->gDo("click frmTransfer:cmdCancel");
        ASSERT_TRUE(gbWait_Text(*mMaster, "visible", "frmTransfer:lstAvailable", "1"));
    }

    // The share stops answering once the master has read what it reads of it: the list that
    // Cancel reads again, shown before it is read, must not meet the failure half-way.
    ASSERT_TRUE(mMaster->gCall("turn", 120s).bOK) << "the master's acts did not end";
    mStop_Answering(*mShare, fault);
    if (waiting == Waiting::Result) {
        // A lift: its save cannot be made, and the box says so.
        mLive->gPhase("a lift, the share not answering", true);
        ASSERT_NO_FATAL_FAILURE(mGood_Lift());
        ASSERT_TRUE(mbWait_Boxes(kNot_Saved, 1));
        const std::string sBox = gsBox_With(*mMaster, kNot_Saved);
        EXPECT_NE(sBox.find("in the data folder " + sFolder + ":"), std::string::npos) << sBox;
        mLive->gExpect_Answered();

        // The retry every 5 seconds, and the look at the folder beside it. A share that holds the
        // question asked of it is asked nothing more meanwhile, nor is a file closed there (a close
        // flushes on a FUSE share, and would hold as well).
        mLive->gPhase("the retry and the look, the share not answering", true);
        const int iCalls = mShare->giCalls();
        EXPECT_TRUE(gbWait_Writes_Begun(*mMaster, "CURRENT_D.txt", 2));
        mLive->gExpect_Answered();
        EXPECT_TRUE(gbResults_In(mBacking_Data(), 1));
        if (mbHolds(fault)) {
            EXPECT_EQ(mShare->giCalls(), iCalls) << "the share was asked again while it held a question";
        }

        // The master's close asks; "Keep the master open" keeps it.
        mLive->gPhase("the master's close, kept open", true);
        mClose_Answering("Keep the master open");
        ASSERT_TRUE(mbWait_Boxes(kQuestion, 1));
        const std::string sQuestion = gsBox_With(*mMaster, kQuestion);
        EXPECT_NE(sQuestion.find("These files are not saved in the data folder " + sFolder),
                  std::string::npos)
            << sQuestion;
        EXPECT_TRUE(gbWait_Text(*mMaster, "visible", "frmTallyMaster:cmdGoodLift", "1", 10s));
        mLive->gExpect_Answered();

        // The share answers again: every result reaches the session files, and one notice says so.
        mLive->gPhase("the share answering again", true);
        mShare->gRelease();
        EXPECT_TRUE(gbWait_Until([&] { return gbResults_In(mBacking_Data(), 2); }, 60s))
            << "the results are not in the share answering again";
        EXPECT_TRUE(mbWait_Boxes("saved now in the data folder " + sFolder + ":", 1));
        mLive->gExpect_Answered();

        // It stops answering again: "Close the master and lose them" closes the master.
        mStop_Answering(*mShare, fault);
        mLive->gPhase("a lift, the share not answering again", true);
        ASSERT_NO_FATAL_FAILURE(mGood_Lift());
        ASSERT_TRUE(mbWait_Boxes(kNot_Saved, 2));
        mLive->gExpect_Answered();
        // Its role ends with the close: a station connecting meanwhile may find it gone.
        mLive->gPhase("the master's close, the results lost", false);
        mClose_Answering("Close the master and lose them");
        ASSERT_TRUE(mbWait_Boxes(kQuestion, 2));
        EXPECT_TRUE(mbWait_Boxes("The master's role stops", 1));
        mLive->gPhase("the station selection after the master's close", false);
        mExpect_Selection_Up();
        mLive->gExpect_Answered();
    } else {
        // Open Session: the session manager reads nothing there, and says why.
        mLive->gPhase("Open Session, the share not answering", true);
        mMaster->gDo("close frmTransfer");
        ASSERT_TRUE(gbWait_Text(*mMaster, "visible", "frmTransfer", "0"));
        mMaster->gDo("menu frmTallyMaster Open Session");
        ASSERT_TRUE(mbWait_Boxes(kNot_Read, 1));
        const std::string sBox = gsBox_With(*mMaster, kNot_Read);
        EXPECT_NE(sBox.find("The data folder " + sFolder), std::string::npos) << sBox;
        EXPECT_EQ(mBoxes_With("ERROR in procedure"), 0u);
        EXPECT_EQ(mList("frmTransfer:lstAvailable"), std::vector<std::string>{});
        mLive->gExpect_Answered();

        // Browse: neither the data folder's share nor the other one is listed (the other one is
        // when it still answers its statistics).
        mLive->gPhase("Browse, both shares not answering", true);
        const std::vector<std::string> volumes = mBrowse_Listing({sAnswering});
        EXPECT_NE(std::find(volumes.begin(), volumes.end(), sAnswering), volumes.end())
            << ::testing::PrintToString(volumes);
        if (!mbAttributes_Answer(fault)) {
            EXPECT_EQ(std::find(volumes.begin(), volumes.end(), (mRoot / "master").string()), volumes.end())
                << ::testing::PrintToString(volumes);
            EXPECT_EQ(std::find(volumes.begin(), volumes.end(), sOther), volumes.end())
                << ::testing::PrintToString(volumes);
        }
        mMaster->gDo("click frmTransfer:cmdCancel");
        ASSERT_TRUE(gbWait_Text(*mMaster, "visible", "frmTransfer:lstAvailable", "1"));
        mLive->gExpect_Answered();

        // The look at the folder every 5 seconds, twice over.
        mLive->gPhase("the look, the share not answering", true);
        std::this_thread::sleep_for(11s);
        mLive->gExpect_Answered();

        // The master's close: nothing to ask; the station selection passes the folder over.
        mLive->gPhase("the master's close, nothing waiting", true);
        mMaster->gDo("close frmTransfer");
        ASSERT_TRUE(gbWait_Text(*mMaster, "visible", "frmTransfer", "0"));
        mMaster->gDo("close frmTallyMaster");
        mLive->gPhase("the station selection after the master's close", false);
        mExpect_Selection_Up();
        mLive->gExpect_Answered();
        EXPECT_EQ(mBoxes_With(kQuestion), 0u);
    }
    for (const std::string& note : mMaster->gNotes())
        EXPECT_EQ(note.find("no button"), std::string::npos) << note;

    // The share answers again: what the master acknowledged is there (the lift the operator chose
    // to lose excepted).
    mShare->gRelease();
    mOther->gRelease();
    mLive->gStop();
    ASSERT_EQ(::kill(mMaster->gPid(), SIGTERM), 0);
    EXPECT_EQ(mMaster->giWait_Exit(60s), 0) << "the master did not end by its own exit";
    if (waiting == Waiting::Nothing)
        EXPECT_EQ(giResults(mBacking_Data(), "SESS05MAIN_D.txt"), 1);
    else if (fault == Fault::Save_Under_Way)
        // The save of the lift given up had begun its writes, which no one can take back: the file
        // is whole, with it or without it.
        EXPECT_GE(giResults(mBacking_Data(), "SESS05MAIN_D.txt"), 2);
    else
        EXPECT_TRUE(gbResults_In(mBacking_Data(), 2));
}

std::string msFault_Row(const ::testing::TestParamInfo<std::tuple<Fault, Waiting>>& info) {
    return std::string(kFault_Names[static_cast<int>(std::get<0>(info.param))]) +
           kWaiting_Names[static_cast<int>(std::get<1>(info.param))];
}

INSTANTIATE_TEST_SUITE_P(Table, MasterOnAShareThatDoesNotAnswer,
                         ::testing::Combine(::testing::Values(Fault::Hangs, Fault::Fails_After_3s,
                                                              Fault::Data_Hangs, Fault::Hangs_Cached,
                                                              Fault::Data_Fails_After_3s),
                                            ::testing::Values(Waiting::Result, Waiting::Nothing)),
                         msFault_Row);
// A save under way: only with a result waiting, since nothing else is saved between sessions.
INSTANTIATE_TEST_SUITE_P(UnderWay, MasterOnAShareThatDoesNotAnswer,
                         ::testing::Values(std::make_tuple(Fault::Save_Under_Way, Waiting::Result)),
                         msFault_Row);

// The share works but answers every call late: the master is written to while it is slow, the
// program's thread waiting on none of it, and says nothing of results not saved; a result still
// waiting when the master closes is asked about, in words that say the share answers slowly; the
// master's start reads the session there, however slowly.
// A share late each call. At the slowest row its client keeps names and attributes a few seconds
// (as an NFS client does, 3 s at least), so that one call of the program is mostly one late call of
// the share, not one for each folder on its path: without, a single open was three late calls,
// 3.6 s, and a loaded machine's own delays took it past the 5 s after which a share does not
// answer. The faster rows keep nothing, so that the master's close still finds their save waiting.
class MasterOnASlowShare : public ShareOfTheMaster, public ::testing::WithParamInterface<int> {
protected:
    double mdAttribute_Cache() const override { return GetParam() >= 1200 ? 3.0 : 0.0; }
};

TEST_P(MasterOnASlowShare, WritesItWhileItIsSlow) {
    const std::chrono::milliseconds late(GetParam());
    ASSERT_NO_FATAL_FAILURE(mStart_With_A_Saved_Lift());

    mShare->gLate(late);
    mLive->gPhase("lifts, the share answering slowly", true);
    for (int i = 0; i < 3; ++i) {
        ASSERT_NO_FATAL_FAILURE(mGood_Lift());
        std::this_thread::sleep_for(2500ms);
    }
    const Clock::time_point last_lift = Clock::now();
    EXPECT_TRUE(gbWait_Until([&] { return gbResults_In(mBacking_Data(), 4); }, 40s))
        << "the results are not on the share within 40 s of the last lift";
    std::printf("On a share %ld ms late a call, the last lift was saved %ld ms after it.\n",
                static_cast<long>(late.count()), mlMilliseconds(Clock::now() - last_lift));
    mLive->gExpect_Answered();

    // A lift, and the master closed at once: while its save waits the close asks.
    mLive->gPhase("the master's close, a save waiting on the share", true);
    ASSERT_NO_FATAL_FAILURE(mGood_Lift());
    const Clock::time_point close = Clock::now();
    mClose_Answering("Keep the master open");
    // The close asks, or, the save made before it came, the station selection comes up unasked.
    ASSERT_TRUE(gbWait_Until(
        [&] { return mBoxes_With(kQuestion) > 0 || mMaster->gCall("enabled frmAdmin:cmdOK").sText == "1"; },
        60s))
        << "the close neither asked nor brought the station selection";
    const bool bAsked = mBoxes_With(kQuestion) > 0;
    if (bAsked) {
        const std::string sQuestion = gsBox_With(*mMaster, kQuestion);
        EXPECT_NE(sQuestion.find("answers slowly"), std::string::npos) << sQuestion;
        std::printf("The close asked %ld ms after it was asked for.\n", mlMilliseconds(Clock::now() - close));
        EXPECT_TRUE(gbWait_Text(*mMaster, "visible", "frmTallyMaster:cmdGoodLift", "1", 10s));
        EXPECT_TRUE(gbWait_Until([&] { return gbResults_In(mBacking_Data(), 5); }, 40s))
            << "the result waiting at the close is not on the share";
        mLive->gExpect_Answered();
        // On the share, the files are confirmed only once the folder's flush after their rename
        // has answered: until then the close asks again, and the master is kept open.
        mLive->gPhase("the master's close, nothing waiting", false);
        for (int i = 0; i < 30; ++i) {
            mClose_Answering("Keep the master open");
            if (gbWait_Until([&] { return mMaster->gCall("enabled frmAdmin:cmdOK").sText == "1"; }, 5s))
                break;
        }
    } else {
        // Saved before the close came: nothing to ask.
        mLive->gPhase("the master's close, nothing waiting", false);
        EXPECT_TRUE(gbResults_In(mBacking_Data(), 5));
    }
    mExpect_Selection_Up();
    mLive->gExpect_Answered();

    // The master's start reads the open session from the share, however slowly.
    mLive->gPhase("the master's start, the share answering slowly", false);
    // What the operator does waits while the selection reads the slow share.
    EXPECT_TRUE(mMaster->gCall("click frmAdmin:optTask_0", 600s).bOK);
    const Clock::time_point start = Clock::now();
    EXPECT_TRUE(mMaster->gCall("click frmAdmin:cmdOK", 600s).bOK);
    EXPECT_TRUE(gbWait_Text(*mMaster, "visible", "frmTallyMaster:cmdGoodLift", "1", 600s));
    std::printf("The master's window came %ld ms after the station selection's OK.\n",
                mlMilliseconds(Clock::now() - start));
    EXPECT_TRUE(gbWait_Until(
        [&] {
            int iResults = 0;
            for (const std::string& line : mMaster->gCall("dump").lines)
                if (line.rfind("ATH ", 0) == 0) {
                    AthleteRecord a;
                    gExtract_Athlete_Data_from_String(line.substr(4), a);
                    iResults += (a.sngSN_Result_1 != 0) + (a.sngSN_Result_2 != 0) + (a.sngSN_Result_3 != 0) +
                                (a.sngCJ_Result_1 != 0) + (a.sngCJ_Result_2 != 0) + (a.sngCJ_Result_3 != 0);
                }
            return iResults == 5;
        },
        120s))
        << "the master's start did not read the session's five results";
    mLive->gExpect_Answered();

    // A result not on the share 30 s after it was handed over was told (once a wait: the lifts'
    // saves, perhaps the close's), and only then; nothing said a result was not saved, nor that the
    // folder could not be read.
    if (late < 1200ms) {
        EXPECT_EQ(mBoxes_With("TallyMaster: data folder answers slowly"), 0u);
    } else {
        EXPECT_GE(mBoxes_With("TallyMaster: data folder answers slowly"), 1u);
        EXPECT_NE(
            gsBox_With(*mMaster, "TallyMaster: data folder answers slowly").find("Saving goes on by itself"),
            std::string::npos);
    }
    EXPECT_EQ(mBoxes_With(kNot_Saved), 0u);
    EXPECT_EQ(mBoxes_With(kNot_Read), 0u);
    EXPECT_EQ(mBoxes_With("does not answer"), 0u);
    mShare->gRelease();
    mLive->gStop();
    ASSERT_EQ(::kill(mMaster->gPid(), SIGTERM), 0);
    EXPECT_EQ(mMaster->giWait_Exit(60s), 0) << "the master did not end by its own exit";
    EXPECT_TRUE(gbResults_In(mBacking_Data(), 5));
}

INSTANTIATE_TEST_SUITE_P(Late, MasterOnASlowShare, ::testing::Values(50, 300, 1200),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return "Late" + std::to_string(info.param) + "ms";
                         });

// The master's close saves its settings and colours on the share. Its box names as not saved
// only what will not be written: a save merely slow goes on by itself after the close and is not
// named; one the share fails is.
class MasterClosingOnAShare : public ShareOfTheMaster, public ::testing::WithParamInterface<bool> {};

TEST_P(MasterClosingOnAShare, NamesOnlyTheFilesNotWritten) {
    const bool bFailing = GetParam();
    ASSERT_NO_FATAL_FAILURE(mStart_With_A_Saved_Lift());
    // What the close writes stands apart from what the share held before it.
    const char* const kFiles[] = {"Colors_TYM.txt", "TY_Admin.txt"};
    const std::string sEarlier = "left by an earlier run\r\n";
    for (const char* sFile : kFiles)
        std::ofstream(mBacking_Data() / sFile, std::ios::binary | std::ios::trunc) << sEarlier;

    if (bFailing)
        mShare->gFail(EIO);
    else
        // Each call there answers 1.5 s late: a save of many calls outlasts the close's wait.
        mShare->gLate(1500ms);
    mLive->gPhase("the master's close", false);
    mMaster->gDo("close frmTallyMaster");
    mExpect_Selection_Up();
    mLive->gExpect_Answered();

    if (bFailing) {
        ASSERT_TRUE(mbWait_Boxes("TallyMaster: files not saved", 1));
        const std::string sBox = gsBox_With(*mMaster, "TallyMaster: files not saved");
        for (const char* sFile : kFiles)
            EXPECT_NE(sBox.find(sFile), std::string::npos) << sBox;
        mShare->gRelease();
    } else {
        // Bound: the two saves, a few calls each at 1.5 s a call, one after the other.
        for (const char* sFile : kFiles)
            EXPECT_TRUE(gbWait_Until(
                [&] {
                    const std::string sNow = gsRead_Bytes((mBacking_Data() / sFile).string());
                    return sNow != sEarlier && sNow.ends_with("\r\n");
                },
                90s))
                << sFile << " is not written on the slow share after the close";
        for (const std::string& sBox : mMaster->gBoxes())
            for (const char* sFile : kFiles)
                EXPECT_EQ(sBox.find(sFile), std::string::npos) << sBox;
    }
    mLive->gStop();
    ASSERT_EQ(::kill(mMaster->gPid(), SIGTERM), 0);
    EXPECT_EQ(mMaster->giWait_Exit(60s), 0) << "the master did not end by its own exit";
}

INSTANTIATE_TEST_SUITE_P(Table, MasterClosingOnAShare, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "ShareFailing" : "ShareLate1500ms");
                         });

// Close Session while the share holds every call. Cancel in the close's wait for the folder ends the
// act: the session stays open and a notice says so, and the session manager does not come to wait on
// the same folder. Once the share has been silent for the close's wait, the close asks in front what
// it would lose and loses nothing unasked: kept open, nothing is told lost. Once the share answers,
// the close goes through whole: the group file saved, the working copy removed.
TEST_F(ShareOfTheMaster, CloseSessionOnASilentShareLosesNothingUnaskedAndCancelEndsIt) {
    ASSERT_NO_FATAL_FAILURE(mStart_With_A_Saved_Lift());
    ASSERT_TRUE(mMaster->gCall("turn", 120s).bOK) << "the master's acts did not end";
    const auto bSession_Open = [this] {
        const std::vector<std::string> lines = mMaster->gCall("dump").lines;
        return std::any_of(lines.begin(), lines.end(),
                           [](const std::string& s) { return s.rfind("SESSION 5 MAIN ", 0) == 0; });
    };
    const auto bManager_Up = [this] {
        return mMaster->gCall("windows").sText.find("frmTransfer ") != std::string::npos;
    };

    mShare->gHold_Everything();
    mLive->gPhase("Close Session, cancelled in its wait", true);
    mMaster->gDo("menu frmTallyMaster Close Session");
    ASSERT_TRUE(gbWait_Text(*mMaster, "visible", "frmShareWait", "1", 60s));
    mMaster->gDo("click frmShareWait:cmdCancel");
    ASSERT_TRUE(mbWait_Boxes("Session 5 MAIN was not closed: the disk or share holding the data folder", 1));
    ASSERT_TRUE(mMaster->gCall("turn", 120s).bOK) << "the cancelled close did not end";
    EXPECT_TRUE(bSession_Open());
    EXPECT_FALSE(bManager_Up());

    // The close again, the share silent still: its question is kept.
    mLive->gPhase("Close Session, the share silent, kept open", true);
    mMaster->gDo("answer Keep the session open");
    mMaster->gDo("menu frmTallyMaster Close Session");
    ASSERT_TRUE(mbWait_Boxes(kQuestion, 1));
    const std::string sQuestion = gsBox_With(*mMaster, kQuestion);
    EXPECT_NE(sQuestion.find("SESS05MAIN_D.txt"), std::string::npos) << sQuestion;
    ASSERT_TRUE(mMaster->gCall("turn", 120s).bOK) << "the close kept open did not end";
    EXPECT_TRUE(bSession_Open());
    EXPECT_FALSE(bManager_Up());

    // The share answers: the close goes through whole.
    mShare->gRelease();
    mLive->gPhase("Close Session, the share answering", true);
    mMaster->gDo("menu frmTallyMaster Close Session");
    EXPECT_TRUE(gbWait_Text(*mMaster, "visible", "frmTransfer:lstAvailable", "1", 60s));
    EXPECT_TRUE(gbWait_Until([&] { return !fs::exists(mBacking_Data() / "CURRENT_D.txt"); }, 60s))
        << "the closed session's working copy stayed behind";
    EXPECT_EQ(giResults(mBacking_Data(), "SESS05MAIN_D.txt"), 1);
    EXPECT_EQ(mBoxes_With("was closed"), 0u) << gsBox_With(*mMaster, "was closed");
    EXPECT_EQ(mBoxes_With(kQuestion), 1u);
    mLive->gExpect_Answered();
    mLive->gStop();
    ASSERT_EQ(::kill(mMaster->gPid(), SIGTERM), 0);
    EXPECT_EQ(mMaster->giWait_Exit(60s), 0) << "the master did not end by its own exit";
}

// The data folder reached through a link on the computer's own disk into the share: it is asked as
// the share it is, apart from the program's thread, by the look at its path and by the station
// selection's search as well.
TEST_F(ShareOfTheMaster, AFolderReachedThroughALinkIsAskedAsTheShare) {
    const fs::path linked = mRoot / "linked";
    fs::create_directories(linked);
    fs::create_directory_symlink(mRoot / "master" / "Ax_TY", linked / "Ax_TY");
    ASSERT_NO_FATAL_FAILURE(mStart_With_A_Saved_Lift(linked));

    mStop_Answering(*mShare, Fault::Hangs);
    mLive->gPhase("a lift, the share not answering", true);
    ASSERT_NO_FATAL_FAILURE(mGood_Lift());
    ASSERT_TRUE(mbWait_Boxes(kNot_Saved, 1));
    const std::string sBox = gsBox_With(*mMaster, kNot_Saved);
    // Named where it is, as every folder the program holds; the link is what to leave as it is, its
    // share still mounted.
    EXPECT_NE(sBox.find("in the data folder " + (mRoot / "master" / "Ax_TY").string() + ":"),
              std::string::npos)
        << sBox;
    EXPECT_NE(sBox.find("leave the disk or share holding the data folder at " + (linked / "Ax_TY").string() +
                        " as it is: it is still mounted"),
              std::string::npos)
        << sBox;
    mLive->gPhase("the look, the share not answering", true);
    std::this_thread::sleep_for(6s);
    mLive->gExpect_Answered();

    // The close, the results given up: the station selection searches again, through the link too.
    mLive->gPhase("the master's close and the station selection", false);
    mClose_Answering("Close the master and lose them");
    ASSERT_TRUE(mbWait_Boxes(kQuestion, 1));
    mExpect_Selection_Up();
    mLive->gExpect_Answered();

    mShare->gRelease();
    mLive->gStop();
    ASSERT_EQ(::kill(mMaster->gPid(), SIGTERM), 0);
    EXPECT_EQ(mMaster->giWait_Exit(60s), 0) << "the master did not end by its own exit";
    EXPECT_TRUE(gbResults_In(mBacking_Data(), 1));
}

// The share stops answering with a result waiting, and the operator mounts it again at its path
// (over the one that does not answer, which stays mounted beneath). The master takes the folder
// there back and lets go of its lock on the share beneath, whose close would hold as every call
// there does: it stays live all the while, and saves the result on the share mounted again.
TEST_F(ShareOfTheMaster, AShareMountedAgainOverItIsTakenWithoutWaitingOnTheOneBeneath) {
    if (std::system("command -v nsenter >/dev/null") != 0)
        GTEST_SKIP() << "a share cannot be mounted again in the master's mount namespace here (no nsenter)";
    const fs::path again = mRoot / "mounted-again";
    ASSERT_NO_FATAL_FAILURE(mStart_With_A_Saved_Lift());

    mStop_Answering(*mShare, Fault::Hangs);
    mLive->gPhase("a lift, the share not answering", true);
    ASSERT_NO_FATAL_FAILURE(mGood_Lift());
    ASSERT_TRUE(mbWait_Boxes(kNot_Saved, 1));
    mLive->gExpect_Answered();

    // What the share holds, as its server has it, mounted again at the share's path in the master's
    // mount namespace.
    mLive->gPhase("the share mounted again over the one not answering", true);
    fs::copy(mRoot / "share", again, fs::copy_options::recursive);
    ASSERT_TRUE(gbRun("nsenter -t " + std::to_string(mMaster->gPid()) + " -m mount --bind " + again.string() +
                      " " + (mRoot / "master").string()));
    EXPECT_TRUE(gbWait_Until([&] { return gbResults_In(again / "Ax_TY", 2); }, 60s))
        << "the result waiting is not on the share mounted again";
    mLive->gExpect_Answered();

    mShare->gRelease();
    mLive->gStop();
    ASSERT_EQ(::kill(mMaster->gPid(), SIGTERM), 0);
    EXPECT_EQ(mMaster->giWait_Exit(60s), 0) << "the master did not end by its own exit";
}

// The process a lock file names on its first line (0: none, or no file).
long mlNamed(const fs::path& lock) {
    std::istringstream in(gsRead_Bytes(lock));
    long lProcess = 0;
    in >> lProcess;
    return lProcess;
}

// Process iProcess holds a lock (flock) on the file: the kernel's table of locks says so. Asked of
// the table rather than by a lock of the test's own, which would stand in the master's way.
bool mbHeld_By(const fs::path& file, pid_t iProcess) {
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0)
        return false;
    char sFile[64];
    std::snprintf(sFile, sizeof sFile, "%02x:%02x:%lu", major(st.st_dev), minor(st.st_dev),
                  static_cast<unsigned long>(st.st_ino));
    std::istringstream in(gsRead_Bytes("/proc/locks"));
    for (std::string sLine; std::getline(in, sLine);) {
        // "1: FLOCK  ADVISORY  WRITE 1234 00:2e:5 0 EOF"
        std::istringstream fields(sLine);
        std::string sNumber, sKind, sAdvisory, sMode, sPid, sWhich;
        fields >> sNumber >> sKind >> sAdvisory >> sMode >> sPid >> sWhich;
        if (sKind == "FLOCK" && sPid == std::to_string(iProcess) && sWhich == sFile)
            return true;
    }
    return false;
}

// The master's data folder on a disk of its own: a tmpfs mounted in the master's own mount
// namespace, which the test pulls out (a lazy unmount) and puts back as a new tmpfs holding what the
// disk held.
class StickOfTheMaster : public ::testing::Test {
protected:
    void SetUp() override {
        mRoot = fs::temp_directory_path() / ("tystick-" + std::to_string(::getpid()));
        fs::remove_all(mRoot);
        for (const char* sFolder : {"home", "tmp", "media", "disk", "snapshot", "stage"})
            fs::create_directories(mRoot / sFolder);
        // Only a probe: its failure is the skip's reason, not a failure of the test.
        if (std::system(("unshare --mount --propagation private sh -c 'mount -t tmpfs typrobe " +
                         (mRoot / "media").string() + " && umount " + (mRoot / "media").string() +
                         "' 2>/dev/null")
                            .c_str()) != 0 ||
            std::system("command -v nsenter >/dev/null") != 0)
            GTEST_SKIP() << "a disk cannot be mounted here (mounts need root, and nsenter)";
        const fs::path script = mRoot / "on-its-stick.sh";
        std::ofstream(script) << "#!/bin/sh\n"
                                 "mount -t tmpfs -o size=16m tystick \"$TY_TEST_MOUNT\" || exit 97\n"
                                 "cp -a \"$TY_TEST_DISK/.\" \"$TY_TEST_MOUNT/\" || exit 97\n"
                                 "exec \"$TY_TEST_STATION\"\n";
        fs::permissions(script, fs::perms::owner_all);
        const fs::path beside = mRoot / "beside-the-master.sh";
        std::ofstream(beside) << "#!/bin/sh\n"
                                 "exec nsenter -t \"$TY_TEST_MASTER\" -m \"$TY_TEST_STATION\"\n";
        fs::permissions(beside, fs::perms::owner_all);
        gWrite_Open_Session(mRoot / "disk" / "Ax_TY");
        mNet = std::make_unique<PrivateNetwork>();
    }

    void TearDown() override {
        for (std::unique_ptr<StationProcess>* p : {&mMaster, &mOther})
            gEnd_Left_Running(*p);
        mNet.reset();
        if (!HasFailure())
            fs::remove_all(mRoot);
    }

    std::string msMedia() const { return (mRoot / "media").string(); }
    // The data folder at its path as the master sees it, in its own mount namespace.
    fs::path mSeen_Data() const {
        return fs::path("/proc/" + std::to_string(mMaster->gPid()) + "/root") / mRoot.relative_path() /
               "media" / "Ax_TY";
    }

    bool mbIn_Masters_Namespace(const std::string& sCommand) {
        return gbRun("nsenter -t " + std::to_string(mMaster->gPid()) + " -m sh -c '" + sCommand + "'");
    }

    void mStart_Master() {
        std::vector<std::string> environment = gTest_Home(mRoot);
        for (const std::string& s :
             {"TY_TEST_DISK=" + (mRoot / "disk").string(), "TY_TEST_MOUNT=" + msMedia(),
              std::string("TY_TEST_STATION=") + TY_STATION_PROGRAM})
            environment.push_back(s);
        mMaster = std::make_unique<StationProcess>("master", (mRoot / "on-its-stick.sh").string(),
                                                   mNet->gsNamespace(1), msMedia(),
                                                   (mRoot / "master.log").string(), environment);
        mMaster->gStart();
        ASSERT_NO_FATAL_FAILURE(gChoose_Master_Role(*mMaster, 60s));
        ASSERT_TRUE(gbWait_Text(*mMaster, "visible", "frmTallyMaster:cmdGoodLift", "1", 60s));
    }

    // The disk pulled out, what it held kept aside, with time for the master to see it go.
    void mPull() {
        ASSERT_TRUE(mbIn_Masters_Namespace("cp -a " + msMedia() + "/. " + (mRoot / "snapshot").string() +
                                           "/ && umount -l " + msMedia()));
        std::this_thread::sleep_for(1s);
        mMaster->gDo("ping");
    }

    // The disk put back as a new file system holding what it held: made ready beside, then mounted
    // at its path in one step. Returns when that step began.
    Clock::time_point mPut_Back() {
        const std::string sStage = (mRoot / "stage").string();
        EXPECT_TRUE(mbIn_Masters_Namespace("mount -t tmpfs -o size=16m tystick " + sStage + " && cp -a " +
                                           (mRoot / "snapshot").string() + "/. " + sStage + "/"));
        const Clock::time_point put_back = Clock::now();
        EXPECT_TRUE(mbIn_Masters_Namespace("mount --bind " + sStage + " " + msMedia()));
        return put_back;
    }

    // The lock file at the folder's path names the master, and the master holds it.
    bool mbLock_Masters() {
        const fs::path lock = mSeen_Data() / "TallyMaster.lock";
        return mlNamed(lock) == mMaster->gPid() && mbHeld_By(lock, mMaster->gPid());
    }

    // The results in the master's memory.
    int miResults_Shown() {
        int iResults = 0;
        for (const std::string& line : mMaster->gCall("dump").lines)
            if (line.rfind("ATH ", 0) == 0) {
                AthleteRecord a;
                gExtract_Athlete_Data_from_String(line.substr(4), a);
                for (float f : {a.sngSN_Result_1, a.sngSN_Result_2, a.sngSN_Result_3, a.sngCJ_Result_1,
                                a.sngCJ_Result_2, a.sngCJ_Result_3})
                    iResults += f != 0;
            }
        return iResults;
    }

    std::string msSession_Shown() {
        for (const std::string& line : mMaster->gCall("dump").lines)
            if (line.rfind("SESSION ", 0) == 0)
                return line.substr(8, line.rfind(' ') - 8);
        return {};
    }

    std::size_t mBoxes_With(const std::string& sPart) { return mMaster->gnBoxes_With(sPart); }

    fs::path mRoot;
    std::unique_ptr<PrivateNetwork> mNet;
    std::unique_ptr<StationProcess> mMaster, mOther;
};

// Pulled and put back while nothing is written or read: the master takes the folder on the disk put
// back at once, its lock first, so that a second program started on it is refused.
TEST_F(StickOfTheMaster, ADiskPutBackUnaskedIsTheMastersAgainAtOnce) {
    ASSERT_NO_FATAL_FAILURE(mStart_Master());
    ASSERT_TRUE(mbLock_Masters()) << "the master does not hold its lock from the start";
    ASSERT_NO_FATAL_FAILURE(mPull());
    const Clock::time_point put_back = mPut_Back();
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(put_back + 2s - Clock::now());
    EXPECT_TRUE(gbWait_Until([&] { return mbLock_Masters(); }, left, 20ms))
        << "the lock file at the path is not the master's, held, within 2 s of the put-back";
    std::printf("The master held the lock on the disk put back %ld ms after it was mounted.\n",
                mlMilliseconds(Clock::now() - put_back));

    const pid_t master = mMaster->gPid();
    std::vector<std::string> environment = gTest_Home(mRoot);
    environment.push_back("TY_TEST_MASTER=" + std::to_string(master));
    environment.push_back(std::string("TY_TEST_STATION=") + TY_STATION_PROGRAM);
    mOther = std::make_unique<StationProcess>("other", (mRoot / "beside-the-master.sh").string(),
                                              mNet->gsNamespace(2), msMedia(), (mRoot / "other.log").string(),
                                              environment);
    mOther->gStart();
    // Refused, it ends; let in, it comes to its splash window.
    EXPECT_TRUE(gbWait_Until(
        [&] {
            return !gsBox_With(*mOther, "Data Folder in Use").empty() ||
                   mOther->gCall("visible frmSplash:cmdGO", 10s).sText == "1";
        },
        120s))
        << mOther->gsLog_Tail();
    const std::string sRefusal = gsBox_With(*mOther, "Data Folder in Use");
    if (!sRefusal.empty()) {
        EXPECT_EQ(mOther->giWait_Exit(60s), 0) << mOther->gsLog_Tail();
    }
    EXPECT_NE(sRefusal.find("process " + std::to_string(master) + " (competition_station) on this computer"),
              std::string::npos)
        << "the second program was not refused: " << ::testing::PrintToString(mOther->gBoxes());

    // The master saves on the disk put back.
    mMaster->gDo("click frmTallyMaster:cmdGoodLift");
    EXPECT_TRUE(gbWait_Until([&] { return gbResults_In(mSeen_Data(), 1); }, 30s))
        << "the lift is not on the disk put back";
    ASSERT_EQ(::kill(master, SIGTERM), 0);
    EXPECT_EQ(mMaster->giWait_Exit(60s), 0) << "the master did not end";
}

// The master closed while the disk is out: the station selection passes its path over. The disk put
// back while the selection is up, its OK starts the master on the disk, with the session left open
// there.
TEST_F(StickOfTheMaster, TheSelectionsOKAfterAPutBackStartsTheMasterOnTheDisk) {
    const std::string sFolder = msMedia() + "/Ax_TY";
    ASSERT_NO_FATAL_FAILURE(mStart_Master());
    mMaster->gDo("click frmTallyMaster:cmdGoodLift");
    ASSERT_TRUE(gbWait_Until([&] { return gbResults_In(mSeen_Data(), 1); }, 60s)) << "the lift not saved";
    ASSERT_NO_FATAL_FAILURE(mPull());

    mMaster->gDo("close frmTallyMaster");
    ASSERT_TRUE(gbWait_Box(*mMaster, "Data Folder Changed"));
    const std::string sPassed_Over = gsBox_With(*mMaster, "Data Folder Changed");
    EXPECT_NE(sPassed_Over.find("The data folder " + sFolder +
                                " that this program has used until now is passed "
                                "over: it is on a disk or share that is no "
                                "longer mounted"),
              std::string::npos)
        << sPassed_Over;
    ASSERT_TRUE(gbWait_Text(*mMaster, "enabled", "frmAdmin:cmdOK", "1", 60s));

    mPut_Back();
    // The search again says which folder the program uses now.
    EXPECT_TRUE(gbWait_Until(
        [&] {
            const std::vector<std::string> boxes = mMaster->gBoxes();
            return mBoxes_With("Data Folder Changed") >= 2 &&
                   boxes.back().find("The program now uses the data folder " + sFolder + ",") !=
                       std::string::npos;
        },
        30s))
        << "no search after the put-back: " << ::testing::PrintToString(mMaster->gBoxes());
    ASSERT_TRUE(gbWait_Text(*mMaster, "enabled", "frmAdmin:cmdOK", "1", 60s));
    mMaster->gDo("click frmAdmin:optTask_0");
    mMaster->gDo("click frmAdmin:cmdOK");
    ASSERT_TRUE(gbWait_Text(*mMaster, "visible", "frmTallyMaster:grdSession", "1", 60s));
    EXPECT_TRUE(gbWait_Until([&] { return msSession_Shown() == "5 MAIN" && miResults_Shown() == 1; }, 30s))
        << "the master's session is not the one on the disk: " << msSession_Shown() << ", "
        << miResults_Shown() << " results";
    EXPECT_TRUE(mbLock_Masters());
    ASSERT_EQ(::kill(mMaster->gPid(), SIGTERM), 0);
    EXPECT_EQ(mMaster->giWait_Exit(60s), 0) << "the master did not end";
}

} // namespace
} // namespace ty::competition
