// Temporary folders and environment settings that tests set up and take down again.
#pragma once

#include <optional>
#include <string>

namespace quillon::test {

// A fresh folder below the system temporary folder, removed with everything in it.
class TempDir {
  public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return m_path; }
    std::string file(const std::string& name) const { return m_path + "/" + name; }

  private:
    std::string m_path;
};

// Sets (or, with nullopt, unsets) an environment variable for the lifetime of the object.
class ScopedEnv {
  public:
    ScopedEnv(const char* name, std::optional<std::string> value);
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

  private:
    std::string m_name;
    std::optional<std::string> m_old;
};

// An empty profile folder and an empty program folder, as on a machine where nothing was stored yet.
class IsolatedUser {
  public:
    IsolatedUser();
    const std::string& configHome() const { return m_config.path(); }
    const std::string& programHome() const { return m_program.path(); }

  private:
    TempDir m_config;
    TempDir m_program;
    ScopedEnv m_configEnv;
    ScopedEnv m_programEnv;
};

void writeFile(const std::string& path, const std::string& content);
std::string readFile(const std::string& path);

// An X display name (":n") that no server on this machine listens on, neither at its socket file
// nor at its abstract socket: a connection to it fails.
std::string unservedDisplay();

} // namespace quillon::test
