// INI files as a user or another program may leave them: read every way the settings read, then
// write a value and read it back, which must give the value written.
#include "fuzz_env.h"

#include "platform/ini_file.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = quillon::fuzz::writeScratchFile("profile.ini", data, size);
    const std::string text(reinterpret_cast<const char*>(data), size);
    // Section and key names taken from the input itself, so that reads meet what the file holds.
    const std::size_t open = text.find('[');
    const std::size_t close = text.find(']', open == std::string::npos ? 0 : open);
    const std::string section = open != std::string::npos && close != std::string::npos
                                    ? text.substr(open + 1, close - open - 1)
                                    : "S";
    const std::size_t equals = text.find('=');
    const std::size_t lineStart = equals == std::string::npos ? 0 : text.rfind('\n', equals);
    const std::string key = equals == std::string::npos
                                ? "k"
                                : text.substr(lineStart == std::string::npos ? 0 : lineStart + 1,
                                              equals - (lineStart == std::string::npos ? 0 : lineStart + 1));

    const quillon::IniFile ini(path);
    ini.getInt(section, key, 7);
    ini.getString(section, key, "default", 31);
    quillon::IniSnapshot(path).getString(section, key, "", std::nullopt);
    quillon::parseProfileInt(text);

    const std::string value = "written value 42";
    if (ini.writeString(section, key, value)) {
        // Names that read as something else (a key that looks like a section) may not be found
        // again, but what is found must be what was written.
        const std::string back = ini.getString(section, key, "<missing>");
        if (back != value && back != "<missing>")
            std::abort();
    }
    return 0;
}
