// quillon: converts PDF files into browsable HTML sites, with its window or unattended.
#include "app/command_line.h"
#include "app/converter_app.h"

#include <cstdio>

int main(int argc, char** argv) {
    // Answered before any window or setting is touched, so it works without a display too.
    if (quillon::asksForVersion(std::vector<std::string>(argv + 1, argv + argc))) {
        std::fputs(quillon::versionText().c_str(), stdout);
        return std::fflush(stdout) == 0 ? 0 : 1;
    }
    quillon::CConverterApp app(argc, argv);
    return app.InitInstance();
}
