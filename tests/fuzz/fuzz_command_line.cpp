// Command lines: the words (separated by zero bytes in the input) are parsed and, unless the usage
// text would be shown, stored as settings; what is stored must read back as given.
#include "fuzz_env.h"

#include "app/command_line.h"
#include "settings/settings.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    quillon::fuzz::scratchFolder();
    std::vector<std::string> words;
    std::string word;
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == 0) {
            words.push_back(word);
            word.clear();
        } else {
            word += static_cast<char>(data[i]);
        }
    }
    words.push_back(word);

    const quillon::ParsedCommandLine parsed = quillon::parseCommandLine(words);
    if (parsed.showUsage())
        return 0;
    const auto job = quillon::applyCommandLine(parsed.values);
    if (job && job->htmlPath.empty())
        std::abort();
    const auto& values = parsed.values;
    if (values.zoom >= 50 && values.zoom <= 200 &&
        quillon::settings::read(quillon::settings::Zoom) != values.zoom)
        std::abort();
    if (!values.userPassword.empty() &&
        quillon::settings::read(quillon::settings::UserPassword) != values.userPassword)
        std::abort();
    if (quillon::settings::read(quillon::settings::GenerateInOneHtmlPage) != values.oneHtmlPage)
        std::abort();
    return 0;
}
