/*
 * Gives every fuzz target a scratch folder that is made on the first call to scratchFolder() and
 * kept for the whole process. A function-local static Scratch creates it, points QUILLON_HOME,
 * XDG_CONFIG_HOME and XDG_CACHE_HOME below it, and removes it in its destructor, which runs on
 * normal exit but not after std::abort. Targets must call scratchFolder() or writeScratchFile()
 * before anything reads those variables.
 */
#include "fuzz_env.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace quillon::fuzz {

namespace {

class Scratch {
  public:
    Scratch() {
        if (const char* given = std::getenv("QUILLON_FUZZ_SCRATCH"); given && *given) {
            m_path = given;
            std::filesystem::create_directories(m_path);
        } else {
            const std::string base = std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : "/tmp";
            std::string pattern = base + "/quillon-fuzz-XXXXXX";
            // mkdtemp replaces the six X characters in place, so pattern itself becomes the new
            // folder's path.
            if (!::mkdtemp(pattern.data()))
                std::abort();
            m_path = pattern;
        }
        std::filesystem::create_directories(m_path + "/program");
        std::filesystem::create_directories(m_path + "/config");
        ::setenv("QUILLON_HOME", (m_path + "/program").c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (m_path + "/config").c_str(), 1);
        ::setenv("XDG_CACHE_HOME", (m_path + "/cache").c_str(), 1);
    }
    ~Scratch() {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    const std::string& path() const { return m_path; }

  private:
    std::string m_path;
};

} // namespace

const std::string& scratchFolder() {
    static const Scratch scratch;
    return scratch.path();
}

std::string writeScratchFile(const std::string& name, const unsigned char* data, std::size_t size) {
    const std::string path = scratchFolder() + "/" + name;
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        std::abort();
    // Nothing is written for zero bytes, since fwrite would then return 0 and look like a failure;
    // an empty input still leaves an empty file.
    if (size > 0 && std::fwrite(data, 1, size, file) != size)
        std::abort();
    std::fclose(file);
    return path;
}

} // namespace quillon::fuzz
