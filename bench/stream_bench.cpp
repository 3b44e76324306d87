// Much data through the module: from several threads at once, and as one long stream.
#include <malloc.h>

#include <fstream>
#include <future>
#include <stdexcept>

#include "bench/benchmarks.h"
#include "bench/session.h"

namespace bench {
namespace {

constexpr size_t kKiB = 1024;

// ---- Threads. They share one key, and their messages are short enough for a contended lock to show.

constexpr size_t kThreadCount = 4;
constexpr size_t kMessageSize = 16 * kKiB;
constexpr size_t kMessageCount = 512;

struct Worker {
    void Encrypt(size_t theCount) {
        for (size_t i = 0; i < theCount; ++i) session.Encrypt(CKM_GOST28147_CNT, key, input, output);
    }

    Session session;
    CK_OBJECT_HANDLE key;
    Bytes input = RandomBytes(kMessageSize);
    Bytes output = Bytes(kMessageSize);
};

void ShareMessages(std::span<Worker> theWorkers) {
    std::vector<std::future<void>> threads;
    for (Worker& worker : theWorkers) {
        threads.push_back(std::async(std::launch::async, &Worker::Encrypt, &worker, kMessageCount / theWorkers.size()));
    }
    for (std::future<void>& thread : threads) thread.get();
}

// ---- Memory

constexpr size_t kStreamSize = kKiB * kKiB * kKiB;
/// No whole number of blocks, so that the module has to hold bytes back between the calls.
constexpr size_t kPartSize = 64 * kKiB + 1;

size_t ReadPeakKiB() {
    std::ifstream status("/proc/self/status");
    std::string word;
    while (status >> word && word != "VmHWM:") {
    }
    size_t peak = 0;
    if (!(status >> peak)) throw std::runtime_error("cannot read the peak of resident memory");
    return peak;
}

/// By how much the resident memory rises at its highest, even if it falls again before the work ends.
size_t MeasureAddedKiB(const Work& theWork) {
    malloc_trim(0);  // Else the work could grow unseen into memory that was freed earlier.
    constexpr char kResetPeak = '5';
    if (!(std::ofstream("/proc/self/clear_refs") << kResetPeak << std::flush)) {
        throw std::runtime_error("cannot reset the peak of resident memory");
    }
    const size_t before = ReadPeakKiB();
    theWork();
    return std::max(ReadPeakKiB(), before) - before;
}

struct Stream {
    void Encrypt() {
        CK_MECHANISM mechanism{CKM_GOST28147_CNT, nullptr, 0};
        Check(module->C_EncryptInit(session, &mechanism, key));
        for (size_t done = 0; done < kStreamSize; done += part.size()) {
            CK_ULONG length = output.size();
            Check(module->C_EncryptUpdate(session, part.data(), part.size(), output.data(), &length));
        }
        Finish(module->C_EncryptFinal);
    }

    void Digest() {
        CK_MECHANISM mechanism{CKM_GOST34311, nullptr, 0};
        Check(module->C_DigestInit(session, &mechanism));
        for (size_t done = 0; done < kStreamSize; done += part.size()) {
            Check(module->C_DigestUpdate(session, part.data(), part.size()));
        }
        Finish(module->C_DigestFinal);
    }

    void Finish(CK_C_EncryptFinal theCall) {
        CK_ULONG length = output.size();
        Check(theCall(session, output.data(), &length));
    }

    const Module& module;
    Session session{module};
    CK_OBJECT_HANDLE key = session.CreateGostKey();
    Bytes part = RandomBytes(kPartSize);
    Bytes output = Bytes(2 * kPartSize);
};

}  // namespace

void AddThreadScaling(Report& theReport, const Module& theModule) {
    const CK_OBJECT_HANDLE key = Session(theModule).CreateGostKey();
    const auto workers = std::make_shared<std::vector<Worker>>();
    while (workers->size() < kThreadCount) workers->push_back({Session(theModule), key});
    const auto on = [&](size_t threads) -> Work { return [=] { ShareMessages(std::span(*workers).first(threads)); }; };
    theReport.comparisons.push_back({"C_Encrypt on four threads", kMessageCount * kMessageSize, Unit::kBytes,
                                     on(kThreadCount), "one thread", on(1), 3, Clock::kWall});
}

void AddStreamingMemory(Report& theReport, const Module& theModule) {
    const auto stream = std::make_shared<Stream>(theModule);
    const auto add = [&](const char* name, void (Stream::*operation)()) {
        const Work work = std::bind_front(operation, stream);
        theReport.limits.push_back({name, "KiB of memory", [work] { return MeasureAddedKiB(work); }, kKiB - 1});
    };
    add("1 GiB through C_EncryptUpdate", &Stream::Encrypt);
    add("1 GiB through C_DigestUpdate", &Stream::Digest);
}

}  // namespace bench
