#pragma once
// Questions to a file system that may not answer. A call to a share whose server went (a hard
// mounted NFS or SMB share) or to a FUSE file system that stopped waits in the kernel until it
// answers, and nothing can end that wait. Asked on the program's thread, it would freeze every
// window and every station's link with it. So such a question runs on a thread of its own, and the
// program's thread waits for it only so long: past that, the file system counts as not answering.
//
// One question at a time goes to each file system: while one is unanswered, nothing more is asked
// of it. One that did not answer in time is "slow" until a question answers in time again: the
// program's thread no longer waits for it (gbAsk_File_System answers false at once), and only
// questions not waited for (gbAsk_File_System_Later) ask it again.
//
// A question works only on what it captured: copies, and descriptors of its own (dup), which it
// closes itself, since the program may close or reuse its own while the question still waits.
//
// A file system named "disk ..." (descriptor_paths.h: one of this computer's own disks, which the
// kernel answers from memory) is asked at once, on the calling thread, at no more cost than the
// call itself: only shares and the like are asked on a thread of their own.

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

struct stat;

namespace ty {

// How long the program's thread waits for an answer.
inline constexpr std::chrono::milliseconds kFile_System_Patience{1000};

// Whether a question to sFile_System is asked at once, where the caller is: one of this computer's
// own disks, or any file system asked off the program's thread.
bool gbAnswers_At_Once(const std::string& sFile_System);

// Runs fQuestion on a thread of its own and waits for it at most the patience: true once it has
// run whole. False, having asked nothing, while a question to sFile_System is still unanswered or
// that file system is slow; false too when fQuestion did not end in time (it goes on on its own
// thread, and the file system is slow from then on). Off the program's thread (a thread that may
// wait: a test's own) the question runs there, at once, and true is returned.
bool gbAsk_File_System(const std::string& sFile_System, std::function<void()> fQuestion,
                       std::chrono::milliseconds patience = kFile_System_Patience);

// Several questions, each to the file system named with it, asked together and waited for
// together at most the patience: for each, whether it ran whole in time (false, as above, for one
// not asked).
std::vector<bool>
gAsk_File_Systems(const std::vector<std::pair<std::string, std::function<void()>>>& questions,
                  std::chrono::milliseconds patience = kFile_System_Patience);

// Runs fQuestion on a thread of its own without waiting: fAnswered(bIn_Time) runs on the program's
// thread once it has run, bIn_Time telling whether it ended within the patience. False, having
// asked nothing, while a question to sFile_System is still unanswered.
bool gbAsk_File_System_Later(const std::string& sFile_System, std::function<void()> fQuestion,
                             std::function<void(bool bIn_Time)> fAnswered);

// A question to sFile_System is still unanswered.
bool gbFile_System_Unanswered(const std::string& sFile_System);
// sFile_System did not answer the last question in time.
bool gbFile_System_Slow(const std::string& sFile_System);

// fLate runs on the program's thread each time a question the program's thread gave up waiting for
// has answered after all (its file system answers again). One listener; returns the one before.
using LateAnswer = std::function<void(const std::string& sFile_System)>;
LateAnswer gOn_Late_Answer(LateAnswer fLate);

// One of the program's descriptors, for a question to sFile_System to use. On a question's own
// thread it is a duplicate, closed when its last copy goes (the question has run, or was dropped
// unasked): the program may close or reuse its own meanwhile. A question run at once, where the
// caller waits for it, uses the program's own, and nothing is duplicated for it. -1 when iFd is -1
// or could not be duplicated.
class QuestionDescriptor {
public:
    QuestionDescriptor(int iFd, const std::string& sFile_System);
    int fd() const;

private:
    int mOwn = -1;
    std::shared_ptr<const int> mDuplicate;
};

// The attributes of the file open at iFd, as fstat gives them, asked of sFile_System as above: its
// error (ETIMEDOUT when it did not answer in time, or was not asked), or 0 and st filled.
int giStat_Bounded(const std::string& sFile_System, int iFd, struct stat& st);

// Closes iFd, open on sFile_System, where a close that waits on that file system (a FUSE share
// flushes at each close) holds no window: at once where questions to it are (gbAnswers_At_Once),
// else on a thread of its own. Left open when no thread can be had.
void gClose_Apart(const std::string& sFile_System, int iFd);

// For tests: forgets which file systems were slow (their unanswered questions still count).
void gForget_Slow_File_Systems();

} // namespace ty
