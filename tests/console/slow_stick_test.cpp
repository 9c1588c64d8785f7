// The master's data folder on a USB stick whose every flush takes a second, with a decision every
// two seconds: the saves go to the stick's own thread, so each decision reaches the stations at once,
// the event loop (which answers a station that connects) turns all the while, and once the flushes
// have ended every result is on the stick as the master holds it.

#include <QTest>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include "console/frm_tally_master.h"
#include "console_fixture.h"
#include "engine/athlete_data_string.h"
#include "engine/engine_state.h"
#include "engine/pending_saves.h"
#include "engine/text_files.h"
#include "support/data_folder_wait.h"
#include "support/thread_times.h"

namespace ty {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// The stick: each flush waits a second before it is done.
constexpr auto kFlush = 1000ms;
std::atomic<int> gnFlushes{0};
std::atomic<bool> gbFlushed_On_Program_Thread{false};
pid_t giProgram_Thread = 0;

int mSlow_Flush(int fd) {
    if (::gettid() == giProgram_Thread)
        gbFlushed_On_Program_Thread = true;
    std::this_thread::sleep_for(kFlush);
    ++gnFlushes;
    return ::fsync(fd);
}

// Guards, not measures: far below the second a flush takes, so that a decision that waited for one
// fails them; the figures the stations see on a stick. They bound the time the program's thread was
// blocked (thread_times.h), which a flush waited for adds to and a loaded machine does not.
constexpr auto kTo_The_Stations = 200ms;
constexpr auto kStation_Answered = 500ms;

long mlMilliseconds(Clock::duration d) {
    return static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(d).count());
}

class SlowStick : public test::ConsoleTest {
protected:
    void SetUp() override {
        ConsoleTest::SetUp();
        giProgram_Thread = ::gettid();
        gnFlushes = 0;
        gbFlushed_On_Program_Thread = false;
    }
    void TearDown() override {
        gSet_File_Flush(nullptr);
        ConsoleTest::TearDown();
    }
};

TEST_F(SlowStick, EachDecisionReachesTheStationsAtOnceAndEveryResultIsOnTheStickOnceTheFlushesEnd) {
    gWrite_Athletes("SESS05RED_D.txt", test::gGroup(5, "RED", 3));
    frmTallyMaster* m = gStart_Master(false);
    ASSERT_NE(m, nullptr);
    giSession_Number = 5;
    gsSession_Platform = "RED";
    m->gTLY_Open_Session();
    gProcess_Deletes();
    ASSERT_TRUE(test::gWait_For_Data_Folder());
    gSet_File_Flush(mSlow_Flush);

    // The event loop's turns, as a station connecting would see them: the longest the program's
    // thread was blocked between two.
    Clock::duration longest{};
    test::ThreadTimes last = test::gThread_Times();
    QTimer tick;
    tick.setInterval(10);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        longest = std::max(longest, test::gBlocked_Since(last));
        last = test::gThread_Times();
    });
    tick.start();

    const int nDecisions = 4;
    for (int i = 0; i < nDecisions; ++i) {
        m->tmrButton_Disable_Timer();
        const std::size_t nCalls = fake.calls.size();
        const test::ThreadTimes start = test::gThread_Times();
        QTest::mouseClick(i % 2 == 0 ? m->cmdGoodLift : m->cmdNoLift, Qt::LeftButton);
        const Clock::duration blocked = test::gBlocked_Since(start);
        const bool bSent =
            std::any_of(fake.calls.begin() + static_cast<std::ptrdiff_t>(nCalls), fake.calls.end(),
                        [](const std::string& c) { return c.rfind("gTLY_Transmit", 0) == 0; });
        EXPECT_TRUE(bSent) << "decision " << i << " was not sent to the stations";
        EXPECT_LT(blocked, kTo_The_Stations)
            << "decision " << i << " reached the stations only after the program's thread was blocked "
            << mlMilliseconds(blocked) << " ms";
        QTest::qWait(2000);
    }
    tick.stop();
    EXPECT_LT(longest, kStation_Answered)
        << "the program's thread was blocked " << mlMilliseconds(longest)
        << " ms between two turns of the event loop: a station connecting then waited as long";
    EXPECT_FALSE(gbFlushed_On_Program_Thread) << "the program's thread flushed the stick";
    EXPECT_TRUE(fake.errors.empty()) << fake.errors[0];

    ASSERT_TRUE(test::gWait_For_Data_Folder());
    EXPECT_GE(gnFlushes.load(), 1);
    EXPECT_FALSE(gbSaves_Pending());
    EXPECT_EQ(gsRead_File("CURRENT_D.txt"), gsGroup_from_Memory());
    EXPECT_EQ(gsRead_File("SESS05RED_D.txt"), gsGroup_from_Memory());
}

} // namespace
} // namespace ty
