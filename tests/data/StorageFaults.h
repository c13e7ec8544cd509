// Storage that lets a test down: a tiny filesystem that can be filled up and emptied again, and a
// folder that can be made read-only and writable again (also when the tests run as root, who
// would otherwise write anyway: the test then acts as an ordinary user while it runs).
#pragma once

#include <fcntl.h>
#include <stdlib.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

namespace storagetest {

// A tmpfs of a given size mounted on `folder` (which is made when missing). Mounting needs root;
// without it, `unavailable()` says why and the test skips itself with that message.
class TinyFilesystem {
public:
    TinyFilesystem(const std::string& folder, size_t bytes) : folder_(folder) {
        std::filesystem::create_directories(folder_);
        const std::string options = "size=" + std::to_string(bytes) + ",mode=0755";
        if (::mount("rw-tiny", folder_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) != 0)
            unavailable_ = "cannot mount a small filesystem here (" + std::string(std::strerror(errno)) +
                           "); run the tests as root to cover a full disk";
        else
            mounted_ = true;
    }
    ~TinyFilesystem() {
        if (mounted_) ::umount2(folder_.c_str(), MNT_DETACH);
    }
    TinyFilesystem(const TinyFilesystem&) = delete;
    TinyFilesystem& operator=(const TinyFilesystem&) = delete;

    const std::string& unavailable() const { return unavailable_; }
    const std::string& folder() const { return folder_; }

    // Fills every free byte with a filler file; true when the disk is full.
    bool Fill() {
        const std::string filler = folder_ + "/.filler";
        int fd = ::open(filler.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        if (fd < 0) return false;
        std::vector<char> block(4096, 'x');
        bool full = false;
        for (size_t size = block.size(); size >= 1 && !full;) {
            ssize_t n = ::write(fd, block.data(), size);
            if (n < 0 && errno == ENOSPC) {
                size /= 2;  // the last partial page, if any
                if (size == 0) full = true;
            } else if (n < 0) {
                break;
            }
        }
        ::fsync(fd);
        ::close(fd);
        return full;
    }
    // Gives the space back.
    void Free() { ::unlink((folder_ + "/.filler").c_str()); }

private:
    std::string folder_;
    bool mounted_ = false;
    std::string unavailable_;
};

// While alive, the test runs as the ordinary user "nobody" when it was root, so that file
// permissions hold for it. Files made meanwhile belong to that user.
class OrdinaryUser {
public:
    static constexpr uid_t kNobody = 65534;
    // The folders are handed to the user first (a folder and the ones it lies in).
    explicit OrdinaryUser(std::initializer_list<std::string> folders) {
        if (::geteuid() != 0) return;
        for (const std::string& folder : folders)
            if (::chown(folder.c_str(), kNobody, kNobody) != 0) return;
        if (::setegid(kNobody) == 0 && ::seteuid(kNobody) == 0) switched_ = true;
    }
    ~OrdinaryUser() {
        if (switched_) {
            [[maybe_unused]] int a = ::seteuid(0);
            [[maybe_unused]] int b = ::setegid(0);
        }
    }
    OrdinaryUser(const OrdinaryUser&) = delete;
    OrdinaryUser& operator=(const OrdinaryUser&) = delete;

private:
    bool switched_ = false;
};

// Makes `folder` read-only (true) or writable again (false) for its owner.
inline void SetReadOnly(const std::string& folder, bool readOnly) {
    ::chmod(folder.c_str(), readOnly ? 0555 : 0755);
}

}  // namespace storagetest
