#pragma once
// Whole text files read into memory: the programs parse their input files from one image.

#include <filesystem>
#include <string>

namespace fixedio {

enum class FileReadCode {
    Ok,
    Missing,     // no file of that name
    NotAFile,    // a directory or a device
    CannotOpen,  // exists but cannot be opened; the system's errno is given
    ReadError,   // failed while reading
};

// Reads the whole file at `path` into `bytes`. `systemError` receives errno for CannotOpen.
FileReadCode ReadWholeFile(const std::filesystem::path& path, std::string& bytes, int& systemError);

}  // namespace fixedio
