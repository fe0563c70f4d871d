#pragma once

// A mount at a folder of its own for the length of a test: a tmpfs of a given
// size (a disk that fills up), or another folder seen read-only. Mounting needs
// root; Mounted() is false where it could not be done, and the test skips.

#include "tests/engine/storage/TemporaryDirectory.h"

#include <sys/mount.h>

#include <filesystem>
#include <memory>
#include <string>
#include <utility>

namespace furnish::testing {

class ScopedMount {
public:
    static ScopedMount Tmpfs(const std::string& size) {
        ScopedMount mount;
        mount._mounted = ::mount("tmpfs", mount.Path().c_str(), "tmpfs", 0, ("size=" + size).c_str()) == 0;
        return mount;
    }
    static ScopedMount ReadOnlyView(const std::filesystem::path& source) {
        ScopedMount mount;
        const char* at = mount.Path().c_str();
        mount._mounted = ::mount(source.c_str(), at, nullptr, MS_BIND, nullptr) == 0;
        if (mount._mounted && ::mount(nullptr, at, nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) != 0) {
            ::umount2(at, MNT_DETACH);
            mount._mounted = false;
        }
        return mount;
    }
    ScopedMount(ScopedMount&& other) noexcept
        : _directory(std::move(other._directory)), _mounted(std::exchange(other._mounted, false)) {}
    ~ScopedMount() {
        if (_mounted) {
            ::umount2(Path().c_str(), MNT_DETACH);
        }
    }

    bool Mounted() const { return _mounted; }
    const std::filesystem::path& Path() const { return _directory->Path(); }

private:
    ScopedMount() : _directory(std::make_unique<TemporaryDirectory>()) {}

    std::unique_ptr<TemporaryDirectory> _directory;
    bool _mounted = false;
};

} // namespace furnish::testing
