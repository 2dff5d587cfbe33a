#include "fixedio/files.h"

#include <cerrno>
#include <cstdio>
#include <system_error>

namespace fixedio {

FileReadCode ReadWholeFile(const std::filesystem::path& path,
                           std::string& bytes,
                           int& systemError) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) {
        return std::filesystem::exists(path, error) ? FileReadCode::NotAFile
                                                    : FileReadCode::Missing;
    }
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        systemError = errno;
        return FileReadCode::CannotOpen;
    }
    bytes.clear();
    std::string chunk(1 << 16, '\0');
    std::size_t n = 0;
    while ((n = std::fread(chunk.data(), 1, chunk.size(), file)) > 0) {
        bytes.append(chunk.data(), n);
    }
    const bool isRead = std::ferror(file) == 0;
    std::fclose(file);
    return isRead ? FileReadCode::Ok : FileReadCode::ReadError;
}

}  // namespace fixedio
