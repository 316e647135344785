// Files on this machine named by the tools' paths: UTF-8 text on both
// builds, handed to the system in its own form (wide on Windows), so that a
// non-ASCII name never goes through a narrow code page.
#pragma once

#include <filesystem>
#include <string>

namespace package {

std::filesystem::path LocalPath(const std::string& path);

// Whether `path` names a regular file (through a link, as opening it would).
bool IsRegularFile(const std::string& path);

// A new, empty folder of the tools' own in the temporary folder, removed with
// all it holds when the owner goes. Path() is empty when none could be made.
class ScratchFolder {
public:
    explicit ScratchFolder(const std::string& prefix);
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

}  // namespace package
