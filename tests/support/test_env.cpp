/*
 * Sets up and restores a test's surroundings. TempDir makes a unique folder with mkdtemp and
 * removes it when destroyed. ScopedEnv remembers a variable's earlier value and puts it back.
 * IsolatedUser points the config and program homes at two fresh folders.
 */
#include "support/test_env.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace quillon::test {

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "quillon-test-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("cannot make a temporary folder");
    m_path = pattern;
}

TempDir::~TempDir() {
    std::error_code ec;
    // The error_code overload keeps the destructor from throwing when removal fails.
    std::filesystem::remove_all(m_path, ec);
}

ScopedEnv::ScopedEnv(const char* name, std::optional<std::string> value) : m_name(name) {
    if (const char* old = std::getenv(name))
        m_old = old;
    if (value)
        setenv(name, value->c_str(), 1);
    else
        unsetenv(name);
}

ScopedEnv::~ScopedEnv() {
    if (m_old)
        setenv(m_name.c_str(), m_old->c_str(), 1);
    else
        unsetenv(m_name.c_str());
}

// Members are built in declaration order, so both folders exist before the variables name their
// paths.
IsolatedUser::IsolatedUser()
    : m_configEnv("XDG_CONFIG_HOME", m_config.path()), m_programEnv("QUILLON_HOME", m_program.path()) {}

void writeFile(const std::string& path, const std::string& content) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream out(path, std::ios::binary);
    out << content;
    if (!out)
        throw std::runtime_error("cannot write " + path);
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string unservedDisplay() {
    const std::string sockets = readFile("/proc/net/unix");
    for (int number = 4000;; ++number) {
        const std::string socket = "/tmp/.X11-unix/X" + std::to_string(number);
        // A display counts as taken if its socket path is listed in /proc/net/unix, where abstract
        // sockets also appear, or exists as a file. The search counts up from :4000.
        if (sockets.find(socket + "\n") == std::string::npos && !std::filesystem::exists(socket))
            return ":" + std::to_string(number);
    }
}

} // namespace quillon::test
