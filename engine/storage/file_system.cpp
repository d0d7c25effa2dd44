/*
 * Puts file operations behind a replaceable FileSystem: one implementation calls POSIX, the other
 * wraps another FileSystem and makes chosen calls fail. Operations return 0 or an errno value and
 * hand back results through reference parameters. FileSystem::Current() gives the instance in a
 * shared slot, or the POSIX one when the slot is empty. In the faulty one each operation goes
 * through Next, which counts the call and looks up an injected fault, before the base is reached.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <utility>

#include "engine/core/run.h"
#include "engine/storage/storage.h"

namespace engine {
namespace {

class PosixFileSystem final : public FileSystem {
  public:
    // O_EXCL makes an existing name fail with EEXIST, which AtomicWrite answers with a new name.
    // The handle stays -1 unless the open succeeds.
    int OpenNew(const std::string& path, int& handle) override {
        handle = -1;
        int fd;
        do {
            fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        } while (fd < 0 && errno == EINTR);
        if (fd < 0) return errno;
        handle = fd;
        return 0;
    }

    // May write less than all of data and still return 0; the caller has to go on from written.
    int Write(int handle, std::span<const std::uint8_t> data, std::size_t& written) override {
        written = 0;
        if (data.empty()) return 0;
        ssize_t n;
        do {
            n = ::write(handle, data.data(), data.size());
        } while (n < 0 && errno == EINTR);
        if (n < 0) return errno;
        written = static_cast<std::size_t>(n);
        return 0;
    }

    int Flush(int handle) override {
        int rc;
        do {
            rc = ::fsync(handle);
        } while (rc != 0 && errno == EINTR);
        return rc == 0 ? 0 : errno;
    }

    // No retry on EINTR: on Linux the descriptor is gone either way, and a retry could close another.
    int Close(int handle) override { return ::close(handle) == 0 ? 0 : errno; }

    int Rename(const std::string& from, const std::string& to) override {
        return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
    }

    int Remove(const std::string& path) override { return ::unlink(path.c_str()) == 0 ? 0 : errno; }

    int SyncDirectory(const std::string& path) override {
        const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) return errno;
        // The errno value is taken before close, which could overwrite it.
        int rc = ::fsync(fd) == 0 ? 0 : errno;
        ::close(fd);
        return rc;
    }

    int OpenRead(const std::string& path, int& handle) override {
        handle = -1;
        int fd;
        do {
            fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        } while (fd < 0 && errno == EINTR);
        if (fd < 0) return errno;
        struct stat st {};
        // Opening a folder for reading succeeds on POSIX and only the read fails, so the folder is
        // turned down here with EISDIR.
        if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
            ::close(fd);
            return EISDIR;
        }
        handle = fd;
        return 0;
    }

    // A return of 0 with got at 0 is the end of the file, provided the buffer is not empty.
    int Read(int handle, std::span<std::uint8_t> buffer, std::size_t& got) override {
        got = 0;
        ssize_t n;
        do {
            n = ::read(handle, buffer.data(), buffer.size());
        } while (n < 0 && errno == EINTR);
        if (n < 0) return errno;
        got = static_cast<std::size_t>(n);
        return 0;
    }
};

std::shared_ptr<FileSystem>& CurrentSlot() {
    static std::shared_ptr<FileSystem> current;
    // Initialised once, so the callback that empties the slot is registered a single time however
    // often the slot is used.
    static const bool registered = [] {
        OnNewRun([] { current.reset(); });
        return true;
    }();
    (void)registered;
    return current;
}

}  // namespace

FileSystem& FileSystem::Posix() {
    static PosixFileSystem posix;
    return posix;
}

// The reference does not keep the object alive, and AtomicWrite holds it for a whole write, so the
// slot must not be changed during an operation.
FileSystem& FileSystem::Current() {
    const auto& slot = CurrentSlot();
    return slot ? *slot : Posix();
}

void FileSystem::SetCurrent(std::shared_ptr<FileSystem> fs) {
    CurrentSlot() = std::move(fs);
}

FaultyFileSystem::FaultyFileSystem(FileSystem& base) : base_(base) {}

void FaultyFileSystem::InjectAt(Op op, int n, Fault fault, int error) {
    injections_.push_back({op, n, fault, error});
}

const FaultyFileSystem::Injection* FaultyFileSystem::Next(Op op) {
    // Counted before the comparison, so from a count of zero n = 1 means the first call of that
    // operation. Calls without a fault count too, and the first matching injection wins.
    const int n = ++counts_[static_cast<int>(op)];
    for (const Injection& i : injections_) {
        if (i.op == op && i.n == n) return &i;
    }
    return nullptr;
}

int FaultyFileSystem::OpenNew(const std::string& path, int& handle) {
    handle = -1;
    const Injection* fault = Next(Op::OpenNew);
    // A torn open would leave a file the caller never learns it owns; both kinds fail cleanly.
    if (fault) return fault->error;
    return base_.OpenNew(path, handle);
}

int FaultyFileSystem::Write(int handle, std::span<const std::uint8_t> data, std::size_t& written) {
    written = 0;
    const Injection* fault = Next(Op::Write);
    // The cap comes before the halving below: with maxWrite_ at 10, a torn write of 100 bytes
    // passes on 5. Zero means no cap.
    if (maxWrite_ > 0) data = data.first(std::min(data.size(), maxWrite_));
    if (fault && fault->fault == Fault::Fail) return fault->error;
    if (fault) {
        // The bytes that reached the file are not reported: a failed write() says nothing of them.
        std::size_t part = 0;
        (void)base_.Write(handle, data.first(data.size() / 2), part);
        return fault->error;
    }
    return base_.Write(handle, data, written);
}

int FaultyFileSystem::Flush(int handle) {
    const Injection* fault = Next(Op::Flush);
    if (fault && fault->fault == Fault::Fail) return fault->error;
    const int rc = base_.Flush(handle);
    return fault ? fault->error : rc;
}

int FaultyFileSystem::Close(int handle) {
    const Injection* fault = Next(Op::Close);
    // Close releases the handle whatever it reports, so even Fail closes the real one (no leak).
    const int rc = base_.Close(handle);
    return fault ? fault->error : rc;
}

int FaultyFileSystem::Rename(const std::string& from, const std::string& to) {
    const Injection* fault = Next(Op::Rename);
    if (fault && fault->fault == Fault::Fail) return fault->error;
    // For a fault other than Fail the rename really happens and the error is reported all the
    // same. AtomicWrite then finds its temporary file gone, which is why it accepts ENOENT.
    const int rc = base_.Rename(from, to);
    return fault ? fault->error : rc;
}

int FaultyFileSystem::Remove(const std::string& path) {
    const Injection* fault = Next(Op::Remove);
    if (fault && fault->fault == Fault::Fail) return fault->error;
    const int rc = base_.Remove(path);
    return fault ? fault->error : rc;
}

int FaultyFileSystem::SyncDirectory(const std::string& path) {
    const Injection* fault = Next(Op::SyncDirectory);
    if (fault && fault->fault == Fault::Fail) return fault->error;
    const int rc = base_.SyncDirectory(path);
    return fault ? fault->error : rc;
}

int FaultyFileSystem::OpenRead(const std::string& path, int& handle) {
    handle = -1;
    if (const Injection* fault = Next(Op::OpenRead)) return fault->error;
    return base_.OpenRead(path, handle);
}

int FaultyFileSystem::Read(int handle, std::span<std::uint8_t> buffer, std::size_t& got) {
    got = 0;
    const Injection* fault = Next(Op::Read);
    // Delivered once, to the next Read on whichever handle, and that call is counted as well. With
    // a 65536-byte buffer, a torn read gives at most 32768 bytes first and the error on the
    // following call.
    if (pendingReadError_ != 0) return std::exchange(pendingReadError_, 0);
    if (fault && fault->fault == Fault::Fail) return fault->error;
    if (fault) {
        // Half now, the error at the next call: as a read that stops part-way through a file.
        const int rc = base_.Read(handle, buffer.first(buffer.size() / 2), got);
        pendingReadError_ = fault->error;
        return rc;
    }
    return base_.Read(handle, buffer, got);
}

}  // namespace engine
