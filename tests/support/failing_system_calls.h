#pragma once
// System calls that fail with a chosen error, as they fail when the disk or share holding a file
// goes bad (a share that answers ESTALE or ENOTCONN, a disk that answers EIO): a seccomp filter
// answers them with that error before any file system is asked. The kernel keeps a filter to the
// thread that installs it, so the work runs on a thread of its own (the test's, or a file system's
// thread set to end after it: file_system_questions.h), which takes the filter with it when it
// ends: the test's own thread, and every later test, are left as they were.

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace ty::test {

// One kind of call that fails: its number (SYS_fsync...), and, when iArgument is 0 to 5, only the
// calls whose argument there equals uValue (bFlags false: a descriptor, say) or holds every bit
// of uValue (bFlags true: open flags). Only the argument's low 32 bits are compared.
struct FailingCall {
    long iNumber;
    int iArgument = -1;
    std::uint32_t uValue = 0;
    bool bFlags = false;
};

// The calls fail with iError on the calling thread from now on, for as long as it lives: run only
// on a thread that ends once its work is done. False, with why in sWhy, when the filter could not be
// installed (a kernel or sandbox without seccomp).
inline bool gbFail_Calls_On_This_Thread(const std::vector<FailingCall>& calls, int iError,
                                        std::string& sWhy) {
#if defined(__x86_64__)
    constexpr std::uint32_t kArch = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
    constexpr std::uint32_t kArch = AUDIT_ARCH_AARCH64;
#else
    constexpr std::uint32_t kArch = 0;
#endif
    if (kArch == 0) {
        sWhy = "no seccomp filter is made for this processor";
        return false;
    }
    std::vector<sock_filter> program;
    auto add = [&program](sock_filter f) { program.push_back(f); };
    const auto kAllow = static_cast<std::uint32_t>(SECCOMP_RET_ALLOW);
    const auto kFail =
        static_cast<std::uint32_t>(SECCOMP_RET_ERRNO | (static_cast<std::uint32_t>(iError) & 0xFFFF));
    // Another processor's calls bear other numbers: they are let through.
    add(BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)));
    add(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, kArch, 1, 0));
    add(BPF_STMT(BPF_RET | BPF_K, kAllow));
    for (const FailingCall& call : calls) {
        // One block a call; each test that does not hold jumps past the block's end.
        std::vector<sock_filter> block;
        std::vector<std::size_t> exits;
        block.push_back(BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)));
        exits.push_back(block.size());
        block.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, static_cast<std::uint32_t>(call.iNumber), 0, 0));
        if (call.iArgument >= 0 && call.iArgument < 6) {
            block.push_back(BPF_STMT(BPF_LD | BPF_W | BPF_ABS,
                                     static_cast<std::uint32_t>(offsetof(seccomp_data, args) +
                                                                sizeof(std::uint64_t) * call.iArgument)));
            if (call.bFlags)
                block.push_back(BPF_STMT(BPF_ALU | BPF_AND | BPF_K, call.uValue));
            exits.push_back(block.size());
            block.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, call.uValue, 0, 0));
        }
        block.push_back(BPF_STMT(BPF_RET | BPF_K, kFail));
        for (std::size_t i : exits)
            block[i].jf = static_cast<std::uint8_t>(block.size() - i - 1);
        program.insert(program.end(), block.begin(), block.end());
    }
    add(BPF_STMT(BPF_RET | BPF_K, kAllow));

    sock_fprog filter{static_cast<unsigned short>(program.size()), program.data()};
    // Both only for this thread: no new rights for it, which lets any user filter its calls.
    if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 ||
        ::syscall(SYS_seccomp, SECCOMP_SET_MODE_FILTER, 0, &filter) != 0) {
        sWhy = std::string("the seccomp filter cannot be installed: ") + std::strerror(errno);
        return false;
    }
    return true;
}

// Runs fWork on a thread of its own on which the calls fail with iError. False, with why in sWhy,
// when the filter could not be installed (a kernel or sandbox without seccomp): fWork has not run
// then, and the test skips itself with that reason (GTEST_SKIP() << sWhy).
inline bool gbRun_With_Failing_Calls(const std::vector<FailingCall>& calls, int iError,
                                     const std::function<void()>& fWork, std::string& sWhy) {
    bool bInstalled = false;
    std::thread worker([&] {
        bInstalled = gbFail_Calls_On_This_Thread(calls, iError, sWhy);
        if (bInstalled)
            fWork();
    });
    worker.join();
    return bInstalled;
}

// The errors by which a disk that fails (EIO) or a disk or share that is gone or does not answer
// tells a call so, a row each, named for a test's name.
struct DeviceError {
    const char* sName;
    int iErrno;
};

inline void PrintTo(const DeviceError& e, std::ostream* os) {
    *os << e.sName;
}

inline const DeviceError kDevice_Errors[] = {
    {"InputOutputError", EIO},         {"StaleHandle", ESTALE},
    {"NotConnected", ENOTCONN},        {"NoSuchDevice", ENODEV},
    {"NoSuchDeviceOrAddress", ENXIO},  {"HostDown", EHOSTDOWN},
    {"HostUnreachable", EHOSTUNREACH}, {"ConnectionAborted", ECONNABORTED},
};

// The test name of a row of kDevice_Errors (the last argument of INSTANTIATE_TEST_SUITE_P).
inline constexpr auto gsDevice_Error_Name = [](const auto& info) { return std::string(info.param.sName); };

} // namespace ty::test
