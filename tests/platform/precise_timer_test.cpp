/*
 * Searches the program's sources for timers that may be coarse, then times real ones.
 * mCoarse_Timers matches plain text and does not parse C++, so comments and string literals count
 * as code too. The first test pins what the search reports and passes over; the second relies on
 * it for the files under src and app. The last runs timers from gNew_Timer in the event loop
 * against the steady clock.
 */
#include "platform/precise_timer.h"

#include <QTest>
#include <cctype>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace ty {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

std::string mRead(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The cast matters for bytes above 127, as in UTF-8 text: where char is signed they are negative,
// which isalnum does not accept.
bool mbWord_Char(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

// What in one source text would make a timer that is not precise, one entry per finding: a
// timer made anywhere but the one routine that makes them precise, a timer kind that does not
// go through QTimer, or a single shot with an interval that does not name the precise kind.
std::vector<std::string> mCoarse_Timers(const std::string& sText) {
    std::vector<std::string> found;
    // Calls check with the start and end of each match that begins a word, so a longer name ending
    // in sWhat is passed over. What follows the match is left to check.
    auto each = [&](const std::string& sWhat, auto&& check) {
        for (size_t p = sText.find(sWhat); p != std::string::npos; p = sText.find(sWhat, p + 1))
            if (p == 0 || !mbWord_Char(sText[p - 1]))
                check(p, p + sWhat.size());
    };
    for (const char* sKind : {"QBasicTimer", "QChronoTimer", "startTimer("})
        each(sKind, [&](size_t, size_t) { found.push_back(sKind); });
    each("new QTimer", [&](size_t, size_t) { found.push_back("new QTimer"); });
    // A QTimer held by value: the type, blanks, a name.
    each("QTimer", [&](size_t, size_t e) {
        size_t n = e;
        while (n < sText.size() && (sText[n] == ' ' || sText[n] == '\t'))
            ++n;
        // At least one blank must follow the type, so "QTimer*", "QTimer::" and "<QTimer>" stop
        // here with n == e. In "QTimer mTimer;" e is 6 and n is 7, at the 'm', which makes a
        // finding.
        if (n > e && n < sText.size() && mbWord_Char(sText[n]) && sText.compare(n, 6, "const ") != 0)
            found.push_back("QTimer by value");
    });
    // A single shot fires as soon as the loop turns (interval 0) or names the precise kind.
    each("singleShot(", [&](size_t, size_t e) {
        // The call is read up to its first semicolon, which may lie inside a lambda's body, so the
        // kind must be named before that. With no semicolon the rest of the text is taken.
        const std::string sCall = sText.substr(e, sText.find(';', e) - e);
        const size_t iFirst = sCall.find_first_not_of(" \t\n");
        // The 0 must be the whole first argument: the next character that is not blank has to be
        // the first comma. "0, this" passes, while "0ms, this" and "10, this" do not.
        const bool bAt_Once = iFirst != std::string::npos && sCall[iFirst] == '0' &&
                              sCall.find_first_not_of(" \t\n", iFirst + 1) == sCall.find(',', iFirst);
        if (!bAt_Once && sCall.find("Qt::PreciseTimer") == std::string::npos)
            found.push_back("singleShot(" + sCall.substr(0, 40));
    });
    return found;
}

TEST(PreciseTimer, TheScanFindsEveryWayToMakeACoarseTimer) {
    struct Case {
        const char* sText;
        size_t iFound;
    };
    // The counts are exact, so a timer reported by two of the searches fails as well: "new
    // QTimer(this)" must give 1, not 2.
    const Case cases[] = {
        {"t = new QTimer(this);", 1},
        {"QTimer mTimer;", 1},
        {"QTimer::singleShot(5000, socket, [] {});", 1},
        {"QTimer::singleShot(700,\n   this, f);", 1},
        {"startTimer(100);", 1},
        {"QBasicTimer b;", 1},
        {"t = gNew_Timer(this);", 0},
        {"QTimer* tmrBlink = nullptr;", 0},
        {"QTimer::singleShot(0, this, [this] { f(); });", 0},
        {"QTimer::singleShot(5000, Qt::PreciseTimer, socket, [] {});", 0},
        {"connect(t, &QTimer::timeout, this, f);", 0},
        {"#include <QTimer>\n", 0},
        {"QTimer::singleShot(10, this, f);", 1},
        {"void mEnable(QTimer* t);", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(mCoarse_Timers(c.sText).size(), c.iFound) << c.sText;
}

TEST(PreciseTimer, EveryTimerOfTheProgramIsMadePrecise) {
    const std::filesystem::path root = TY_SOURCE_DIR;
    size_t iFiles = 0;
    for (const char* sFolder : {"src", "app"})
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root / sFolder)) {
            const std::string sExt = entry.path().extension().string();
            if (!entry.is_regular_file() || (sExt != ".cpp" && sExt != ".h"))
                continue;
            ++iFiles;
            // The one file exempt from the search; it still counts in iFiles.
            if (entry.path().filename() == "precise_timer.cpp")
                continue;
            for (const std::string& s : mCoarse_Timers(mRead(entry.path())))
                ADD_FAILURE() << entry.path().string() << ": " << s;
        }
    // Without this, a search that met no source file would pass with nothing checked.
    EXPECT_GT(iFiles, 0u) << "the sources were not found under " << TY_SOURCE_DIR;
    QObject owner;
    EXPECT_EQ(gNew_Timer(&owner)->timerType(), Qt::PreciseTimer);
}

TEST(PreciseTimer, NoTimerFiresBeforeItsIntervalOnTheRealClock) {
    const int intervals[] = {100, 700, 1000, 2000};
    std::vector<Clock::duration> waited(std::size(intervals), Clock::duration::zero());
    QObject owner;
    int iFired = 0;
    for (size_t i = 0; i < std::size(intervals); ++i) {
        QTimer* t = gNew_Timer(&owner);
        t->setSingleShot(true);
        t->setInterval(intervals[i]);
        // Taken before start(), so the measured wait cannot come out shorter than the timer's own.
        // The slot copies it and i, as both belong to one turn of the loop.
        const Clock::time_point started = Clock::now();
        QObject::connect(t, &QTimer::timeout, [&, i, started] {
            waited[i] = Clock::now() - started;
            ++iFired;
        });
        t->start();
    }
    // The timers run side by side, so the longest, 2000 ms, sets the expected wait; 10000 ms is
    // only the bound for one that never fires.
    ASSERT_TRUE(QTest::qWaitFor([&] { return iFired == static_cast<int>(std::size(intervals)); }, 10000));
    for (size_t i = 0; i < std::size(intervals); ++i)
        EXPECT_GE(waited[i], milliseconds(intervals[i])) << intervals[i] << " ms";
}

} // namespace
} // namespace ty
