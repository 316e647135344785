// A file written under a temporary name beside its destination and renamed
// over it only when complete, so the destination is either as it was or
// whole. The temporary file goes with the owner unless it was put in place.
#pragma once

#include <string>

namespace tessaline {

class StagedFile {
public:
    StagedFile() = default;
    ~StagedFile();
    StagedFile(const StagedFile&) = delete;
    StagedFile& operator=(const StagedFile&) = delete;

    // Makes an empty temporary file in the folder of `destination`. False
    // and `error` set when that folder cannot take one.
    bool Create(const std::string& destination, std::string& error);
    const std::string& Path() const { return path_; }

    // Renames the temporary file over the destination, with the mode the
    // destination had (a new one: the mode a new file gets).
    bool PutInPlace(std::string& error);

private:
    std::string destination_;
    std::string path_;  // empty once put in place
};

}  // namespace tessaline
